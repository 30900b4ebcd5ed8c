// The stand-in casino's tables: chip values, table maxima and La Partage.
//
// Table maxima by position: 0 straight-up, 1 split, 2 corner, 3 street,
// 4 double street, 5 dozen, 6 even chance.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "casino/amount.hpp"
#include "casino/layout.hpp"

namespace zizer::casino {

// An amount of the table data, with how the host lists it: whole amounts as
// integers (1, 25, 100), the others as floats (0.01, 0.5).
struct Listed {
  Amount amount;
  bool whole;
};

struct TableData {
  std::string_view name;
  std::vector<Listed> chips;  // ascending, as get_base_units lists them
  std::array<Listed, 7> max_bets;
};

// The amounts of a table's chips, ascending.
std::vector<Amount> chip_amounts(const TableData& table);

// The position in max_bets of the maximum of a spot kind.
std::size_t max_bet_position(SpotKind kind);

// The tables the casino knows, then the data of every other table name.
std::span<const TableData> known_tables();
const TableData& default_table();
// The data of a table by name: a known table's, else the default.
const TableData& table_data(std::string_view name);

// Tables where a zero gives back half of every even-money stake.
std::span<const std::string_view> la_partage_tables();
bool is_la_partage(std::string_view table);

// The casinos the strategy knows, each with the table it plays there.
struct CasinoTable {
  std::string_view casino, table;
};
std::span<const CasinoTable> casino_tables();

inline constexpr std::string_view kCurrency = "USD";

}  // namespace zizer::casino
