/*
 * Holds the fixed data of the roulette tables and answers lookups by name. The list is built once,
 * and its last entry stands for names that match no other; known_tables leaves that entry out and
 * default_table returns it, so its place matters. La Partage tables and the casinos' tables are
 * separate lists that refer to tables by the same names.
 */
#include "casino/tables.hpp"

#include <algorithm>

#include "strategy/common/casinos.hpp"

namespace zizer::casino {

namespace {

Listed cents(std::int64_t hundredths) { return {Amount::cents(hundredths), false}; }
Listed units(std::int64_t whole) { return {Amount::units(whole), true}; }

// The parameters are in the order of the positions in max_bets, corner before street. All are
// integers, so two swapped arguments would still compile.
std::array<Listed, 7> maxima(std::int64_t straight_up, std::int64_t split, std::int64_t corner,
                             std::int64_t street, std::int64_t double_street,
                             std::int64_t dozen, std::int64_t even_chance) {
  return {units(straight_up), units(split),  units(corner),     units(street),
          units(double_street), units(dozen), units(even_chance)};
}

// Chips below 0.1 ("fine chips"): the strategy then sizes recoveries in hundredths.
std::vector<Listed> fine_chips() {
  return {cents(1), cents(2), cents(5), cents(10), cents(20), cents(50),
          units(1), units(2), units(5), units(10), units(25), units(100)};
}

std::vector<Listed> tenth_chips() {
  return {cents(10), cents(20), cents(50), units(1),  units(2),
          units(5),  units(10), units(25), units(100), units(500)};
}

const std::vector<TableData>& tables() {
  // Built on the first call and kept until the program ends, so the spans and references handed
  // out stay valid.
  static const std::vector<TableData> data = {
      {kStakeUsTable, fine_chips(), maxima(100, 200, 400, 300, 600, 1000, 2000)},
      {"Immersive Roulette", tenth_chips(), maxima(500, 1000, 2000, 1500, 3000, 5000, 10000)},
      {"French Roulette Gold",
       {cents(10), cents(50), units(1), units(5), units(10), units(25), units(100), units(500)},
       maxima(250, 500, 1000, 750, 1500, 2500, 5000)},
      // Every other table name.
      {"", tenth_chips(), maxima(500, 1000, 2000, 1500, 3000, 5000, 10000)},
  };
  return data;
}

constexpr std::string_view kLaPartage[] = {"French Roulette Gold"};

constexpr CasinoTable kCasinos[] = {
    {kStakeUsCasino, kStakeUsTable},
    {"BCGame", "Immersive Roulette"},
    {"Coral", "French Roulette Gold"},
};

}  // namespace

std::vector<Amount> chip_amounts(const TableData& table) {
  std::vector<Amount> amounts;
  for (const Listed& chip : table.chips) amounts.push_back(chip.amount);
  return amounts;
}

// Turns a spot kind into an index of max_bets: a dozen gives 5, which is 1000 in the first table's
// maxima. Positions 1 and 2, split and corner, are never returned.
std::size_t max_bet_position(SpotKind kind) {
  switch (kind) {
    case SpotKind::even_chance:
      return 6;
    case SpotKind::dozen:
      return 5;
    case SpotKind::six:
      return 4;
    case SpotKind::triple:
      return 3;
    case SpotKind::number:
      break;
  }
  return 0;
}

// One less than the size, to leave out the default entry at the end. A new table has to go before
// that entry.
std::span<const TableData> known_tables() { return {tables().data(), tables().size() - 1}; }

const TableData& default_table() { return tables().back(); }

const TableData& table_data(std::string_view name) {
  for (const TableData& table : known_tables())
    if (table.name == name) return table;
  return default_table();
}

std::span<const std::string_view> la_partage_tables() { return kLaPartage; }

bool is_la_partage(std::string_view table) {
  // The whole name must match, case included.
  return std::find(std::begin(kLaPartage), std::end(kLaPartage), table) != std::end(kLaPartage);
}

std::span<const CasinoTable> casino_tables() { return kCasinos; }

}  // namespace zizer::casino
