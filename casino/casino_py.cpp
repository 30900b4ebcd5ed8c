/*
 * Fills a Python module with the casino's table, spots, chip plans and table data through
 * nanobind. Amounts cross as integer ticks: incoming ones are wrapped with Amount::of_ticks and
 * outgoing ones read with ticks(), so floats enter the money side only in exact_ticks, which
 * judges them. The helpers in the unnamed namespace turn lists, names and table records into
 * Python values for bind_casino. A chip plan that cannot be made comes back as None, while an
 * argument out of range raises.
 */
#include "casino/casino_py.hpp"

#include <nanobind/stl/optional.h>
#include <nanobind/stl/pair.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <array>

#include "casino/chips.hpp"
#include "casino/host.hpp"
#include "casino/table.hpp"
#include "casino/tables.hpp"
#include "strategy/common/wheel.hpp"

namespace zizer::py {

namespace {

namespace nb = nanobind;
namespace cs = zizer::casino;
using namespace nb::literals;

using Ticks = std::int64_t;
using Listed = std::pair<Ticks, bool>;  // (ticks, listed as a whole number)

std::vector<cs::Amount> amounts(const std::vector<Ticks>& ticks) {
  std::vector<cs::Amount> result;
  result.reserve(ticks.size());
  for (Ticks t : ticks) result.push_back(cs::Amount::of_ticks(t));
  return result;
}

// The flag travels with the ticks because the ticks alone cannot tell an amount listed as 1 from
// one listed as 1.0.
std::vector<Listed> listed(std::span<const cs::Listed> values) {
  std::vector<Listed> result;
  for (const cs::Listed& v : values) result.emplace_back(v.amount.ticks(), v.whole);
  return result;
}

// The length is passed along because a string_view need not end in a null character.
nb::str name_of(std::string_view name) { return nb::str(name.data(), name.size()); }

nb::tuple table_data(const cs::TableData& data) {
  return nb::make_tuple(listed(data.chips), listed(data.max_bets));
}

// A numbered kind (dozen, six, triple, number) by its name.
cs::SpotKind numbered_kind(const std::string& name) {
  // The empty result has to be tested before it is read. An unknown name and the even chances,
  // which go by field in even_chance_spot, both raise ValueError.
  const std::optional<cs::SpotKind> kind = cs::kind_named(name);
  if (!kind || *kind == cs::SpotKind::even_chance)
    throw nb::value_error(("no numbered spot of the kind '" + name + "'").c_str());
  return *kind;
}

}  // namespace

// The attributes are worked out once, when this runs, as Python objects of their own; changing one
// of those lists in Python leaves the casino's data as it was.
void bind_casino(nb::module_& m) {
  m.attr("TICKS_PER_UNIT") = cs::Amount::kTicksPerUnit;
  m.attr("SHOWN_RESULTS") = zizer::kShownResults;
  m.attr("CURRENCY") = std::string(cs::kCurrency);
  m.attr("START_TIME") = cs::VirtualPlatform::kStartTime;
  m.def("exact_ticks",
        [](double amount) -> std::optional<Ticks> {
          // 0.1 gives a tenth of TICKS_PER_UNIT; 0.1 + 0.2 prints as 0.30000000000000004 and gives
          // None.
          const std::optional<cs::Amount> exact = cs::Amount::from_double(amount);
          return exact ? std::optional<Ticks>(exact->ticks()) : std::nullopt;
        },
        "amount"_a,
        "The ticks of an amount as the casino holds it (the decimal the runtime prints for the "
        "float, in whole millionths), or None where it has more than six decimals or lies "
        "beyond the casino's range.");
  nb::list even_chances;  // the spot names of EvenChance's fields, in its order
  // Both ends belong to the range, hence the <= in the loop.
  const auto [first_field, last_field] = cs::index_range(cs::SpotKind::even_chance);
  for (int field = first_field; field <= last_field; ++field)
    even_chances.append(cs::spot_name(cs::even_chance_spot(EvenChance(field))));
  m.attr("EVEN_CHANCES") = nb::tuple(even_chances);

  // A SpinLimitReached thrown inside a bound method reaches Python as this subclass of
  // RuntimeError.
  nb::exception<cs::SpinLimitReached>(m, "SpinLimitReached", PyExc_RuntimeError);

  nb::class_<cs::Table>(m, "Table",
                        "A roulette table in rounds, seeded like random.Random(seed); amounts in "
                        "ticks (TICKS_PER_UNIT to the currency unit).")
      .def("__init__",
           [](cs::Table* self, std::uint64_t seed, double miss_rate, double late_rate,
              long long spin_limit) {
             // Refused before the object is built, so a bad limit leaves nothing to destroy.
             if (spin_limit < 0) throw nb::value_error("spin_limit must be 0 (none) or more");
             // nanobind hands over raw storage for self, so the table is constructed in place;
             // only then may the limit be set on it.
             new (self) cs::Table(seed, cs::Timing{miss_rate, late_rate});
             self->limit_spins(spin_limit);
           },
           "seed"_a, "miss_rate"_a = 0.0, "late_rate"_a = 0.0, "spin_limit"_a = 0)
      .def("show_history", &cs::Table::show_history, "latest_first"_a)
      .def("queue_results", &cs::Table::queue_results, "results"_a)
      .def("can_I_bet", &cs::Table::can_I_bet)
      .def("bet_time_closed", &cs::Table::bet_time_closed, "la_partage"_a)
      .def("result", &cs::Table::result, "back"_a)
      .def("history",
           [](const cs::Table& t) {
             std::vector<int> latest_first;
             // Positions count from 1, the latest result, and results_shown() keeps result() from
             // being asked past the end, where it throws.
             for (std::size_t back = 1; back <= t.results_shown(); ++back)
               latest_first.push_back(t.result(back));
             return latest_first;
           })
      .def("select_chip", [](cs::Table& t, Ticks chip) { t.select_chip(cs::Amount::of_ticks(chip)); },
           "ticks"_a)
      .def_prop_ro("has_chip", &cs::Table::has_chip)
      .def("place", [](cs::Table& t, int spot) {
             if (spot < 0 || spot >= cs::kSpots) throw nb::index_error("no such spot");
             t.place(cs::Spot(spot));
           }, "spot"_a)
      .def("repeat", &cs::Table::repeat)
      .def("double_up", &cs::Table::double_up)
      .def_prop_rw("balance", [](const cs::Table& t) { return t.balance().ticks(); },
                   [](cs::Table& t, Ticks ticks) { t.set_balance(cs::Amount::of_ticks(ticks)); })
      .def("layout",
           [](const cs::Table& t) {
             // A list of pairs keeps the order in which the spots first got a chip.
             std::vector<std::pair<std::string, Ticks>> chips;
             for (cs::Spot spot : t.layout().spots())
               chips.emplace_back(cs::spot_name(spot), t.layout().stake(spot).ticks());
             return chips;
           })
      .def_prop_ro("round", &cs::Table::round)
      .def_prop_ro("last_settlement", [](const cs::Table& t) {
        const cs::Settlement& s = t.last_settlement();
        return nb::make_tuple(s.round, s.result, s.staked.ticks(), s.paid.ticks());
      });

  m.def("even_chance_spot", [](int field) {
    // Tested before the cast, so that only the six fields ever become an EvenChance.
    if (field < 0 || field > 5) throw nb::value_error("an even chance is 0 to 5");
    return int(cs::even_chance_spot(EvenChance(field)));
  }, "field"_a);
  m.def("spot", [](const std::string& kind, long long index) {
    // numbered_spot checks the index for the kind: dozen 4 or six 0 raises ValueError.
    return int(cs::numbered_spot(numbered_kind(kind), index));
  }, "kind"_a, "index"_a, "The spot of a numbered kind (dozen, six, triple, number) and index.");
  m.def("wheel_section", [](int number, int length) {
    // `out` ends with this call, so the numbers are copied into a vector before returning; number
    // 0 with length 5 gives 3, 26, 0, 32, 15.
    std::array<int, 37> out{};
    std::span<const int> section = cs::wheel_section(number, length, out);
    return std::vector<int>(section.begin(), section.end());
  }, "number"_a, "length"_a);
  m.def("greedy_chips",
        [](Ticks amount, const std::vector<Ticks>& chips)
            -> std::optional<std::vector<std::pair<std::size_t, long long>>> {
          std::optional<std::vector<cs::ChipRun>> runs =
              cs::greedy_chips(cs::Amount::of_ticks(amount), amounts(chips));
          // None and an empty list differ: an amount of 0 is made from no chips and gives the
          // empty list.
          if (!runs) return std::nullopt;
          std::vector<std::pair<std::size_t, long long>> pairs;
          for (const cs::ChipRun& run : *runs) pairs.emplace_back(run.chip, run.count);
          return pairs;
        },
        "amount"_a, "chips"_a,
        "(chip position, count) pairs making up the amount, largest chip first; None when the "
        "chips cannot make it.");
  m.def("doubling_plan",
        [](Ticks unit, const std::vector<Ticks>& chips)
            -> std::optional<std::pair<std::vector<std::size_t>, std::vector<long long>>> {
          std::optional<cs::DoublingPlan> plan =
              cs::doubling_plan(cs::Amount::of_ticks(unit), amounts(chips));
          if (!plan) return std::nullopt;
          // The two lists run in step: a unit of 0.40 with 0.05 at position 1 can give ([1], [3]),
          // one chip doubled three times.
          return std::make_pair(plan->bets, plan->doubles);
        },
        "unit"_a, "chips"_a,
        "The plan (chip positions, double presses) that puts the unit on every spot; None when "
        "the chips cannot make it.");

  nb::dict ranges;
  for (cs::SpotKind kind : cs::kSpotKinds)
    if (kind != cs::SpotKind::even_chance) ranges[name_of(cs::kind_name(kind))] = cs::index_range(kind);
  m.attr("SPOT_RANGES") = ranges;
  m.attr("WHEEL_SIZE") = int(zizer::kWheel.size());

  nb::list tables;
  for (const cs::TableData& data : cs::known_tables())
    tables.append(nb::make_tuple(std::string(data.name), table_data(data)));
  m.attr("TABLES") = tables;
  // Carries no name: it is what a lookup by an unknown table name falls back on.
  m.attr("DEFAULT_TABLE") = table_data(cs::default_table());
  nb::list la_partage;
  // Views become std::string first, as only the caster for std::string is included above.
  for (std::string_view name : cs::la_partage_tables()) la_partage.append(std::string(name));
  m.attr("LA_PARTAGE_TABLES") = la_partage;
  nb::list casinos;
  for (const cs::CasinoTable& c : cs::casino_tables())
    casinos.append(nb::make_tuple(std::string(c.casino), std::string(c.table)));
  m.attr("CASINO_TABLES") = casinos;
}

}  // namespace zizer::py
