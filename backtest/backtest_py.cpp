// The backtest of the strategy as the player set it up, for the command line's
// module `zizer_cli.native`. A backtest converts its settings here, in Python,
// then plays with the GIL released on worker threads; this thread waits,
// reports progress and lets Ctrl+C through.
#include "backtest/backtest_py.hpp"

#include <nanobind/stl/pair.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "backtest/run.hpp"
#include "backtest/settings_py.hpp"
#include "workers/watch_py.hpp"

namespace zizer::py {

namespace {

namespace bt = zizer::backtest;
using namespace nb::literals;

// By bt::Outcome: the session record's words, an error, the spin limit.
constexpr const char* kOutcomes[] = {session::outcome_word(true), session::outcome_word(false),
                                     "error", "spin limit"};

// Only a str passes. None, bytes or a number raises a TypeError that names the argument and the
// type it got, cut at 200 characters, instead of being turned into text.
std::string text(nb::handle value, const char* what) {
  if (!PyUnicode_Check(value.ptr())) {
    PyErr_Format(PyExc_TypeError, "%s must be a str, not %.200s", what, Py_TYPE(value.ptr())->tp_name);
    raise_pending();
  }
  return nb::cast<std::string>(value);
}

// The host's placement answers by the names the command line gives them; the
// first is the default.
constexpr std::pair<const char*, casino::Placement> kPlacements[] = {
    {"old-way", casino::Placement::old_way}, {"plan", casino::Placement::plan}};

// The match is exact, capitals included. The message below spells out both names, so a new entry
// in kPlacements needs the message changed as well.
casino::Placement placement_of(const std::string& name) {
  for (const auto& [known, placement] : kPlacements)
    if (name == known) return placement;
  throw nb::value_error(("placement must be 'old-way' or 'plan', got '" + name + "'").c_str());
}

}  // namespace

// Turns the Python arguments into C++ values, so the GIL must be held throughout. The order of the
// steps decides which error is raised when several arguments are bad: the amounts first, then the
// names, the placement and the spin limit, with the settings last. The payout ratios are not set
// here; `backtest` adds them to the plan afterwards.
bt::SessionPlan plan_of(nb::handle settings, nb::handle casino_name, nb::handle table,
                        nb::handle currency, nb::handle base_unit, nb::handle initial_balance,
                        nb::handle goal, nb::handle max_loss, const std::string& placement,
                        double miss_rate, double late_rate, long long spin_limit,
                        nb::handle la_partage) {
  // The conversions look the strategy module's operations up by name.
  set_module(nb::module_::import_("Zizer_By_Ovellio"));
  bt::SessionPlan plan;
  // The braces fill the fields by position and are evaluated left to right, so this order has to
  // stay that of the fields. A bad base unit is reported before a bad goal.
  plan.money = {to_money(base_unit, "base_unit"), to_money(initial_balance, "initial_balance"),
                to_money(goal, "goal"), to_money(max_loss, "max_loss")};
  // The casino starts from the same amount as the strategy. The books compare the two balances
  // from then on, so a different start would show up as an unexplained difference in each session.
  plan.casino_balance = casino::exact_amount(plan.money.initial_balance.value(), "the initial balance");
  plan.table.casino = text(casino_name, "casino");
  plan.table.table = text(table, "table");
  // The result is dropped: the call is there for its type check, so that a currency that is not a
  // str is still refused.
  text(currency, "currency");  // the chips are the table's in every currency
  plan.table.placement = placement_of(placement);
  plan.table.timing = {miss_rate, late_rate};
  // Zero already means no limit, so a negative number has no meaning left and is refused before it
  // reaches the plan.
  if (spin_limit < 0) throw nb::value_error("spin_limit must be 0 (none) or more");
  plan.spin_limit = spin_limit;
  // Only None falls back to the casino's own tables. A given collection replaces them altogether
  // and is not added to them, so a table the casino lists loses the rule if the collection leaves
  // it out.
  plan.table.la_partage = la_partage.is_none() ? casino::is_la_partage(plan.table.table)
                                               : contains(la_partage, table);
  plan.strategy = convert_setup(settings);
  return plan;
}

// Starts from the wheel's ratios and overwrites the kinds the dict names: {"dozen": 3} changes the
// dozens and leaves the other kinds alone. An empty dict therefore gives the same ratios as None.
casino::PayoutRatios payouts_of(nb::handle given) {
  casino::PayoutRatios ratios = casino::kWheelPayouts;
  if (given.is_none()) return ratios;
  nb::dict mapping;
  // try_cast answers false where a plain cast would throw, which lets the error name the argument.
  if (!nb::try_cast(given, mapping)) throw nb::type_error("payouts must be a dict");
  for (auto [kind, ratio] : mapping) {
    const std::string name = text(kind, "a payout's spot kind");
    const std::optional<casino::SpotKind> named = casino::kind_named(name);
    if (!named) throw nb::value_error(("no spot kind '" + name + "'").c_str());
    int value = 0;
    // A number too large for an int fails the cast and a negative one fails the second test; both
    // get the same message. Zero is accepted, for a kind that wins nothing.
    if (!nb::try_cast(ratio, value) || value < 0)
      throw nb::value_error(("the payout of " + name + " must be a whole number 0 to 2**31 - 1").c_str());
    // The enum's value is the index into the ratios, so the order of SpotKind and that of the
    // ratios have to agree.
    ratios[static_cast<std::size_t>(*named)] = value;
  }
  return ratios;
}

namespace {

// Takes whatever type has these four fields. The dict is new on each call, so callers add keys of
// their own to it, such as the mean or the total.
template <typename Quantiles>
nb::dict quantiles_of(const Quantiles& q) {
  nb::dict d;
  d["median"] = q.median;
  d["p90"] = q.p90;
  d["p99"] = q.p99;
  d["max"] = q.max;
  return d;
}

// An empty optional becomes None, so that Python can tell a mean that does not exist from a mean
// of 0.
nb::object maybe(const std::optional<double>& value) {
  return value ? nb::cast(*value) : nb::none();
}

// A string_view need not end in a null character, so the length is passed along with the pointer.
nb::str name_of(std::string_view name) { return nb::str(name.data(), name.size()); }

// Builds the keys net, wagered, edge_paid and law, which `report` merges into the top level of its
// result.
nb::dict money_of(const bt::Summary& s) {
  nb::dict net = quantiles_of(s.result);
  net["mean"] = s.result_mean;
  net["standard_error"] = s.result_standard_error;
  net["per_spin"] = s.result_per_spin;
  net["won_mean"] = maybe(s.won_mean);
  net["lost_mean"] = maybe(s.lost_mean);
  nb::dict wagered, edge, law;
  wagered["mean"] = s.wagered_mean;
  wagered["total"] = s.wagered_total;
  edge["mean"] = s.edge_mean;
  edge["total"] = s.edge_total;
  edge["ended_mean"] = s.edge_ended_mean;
  // Without the test, a run that wagered nothing would divide 0 by 0 and report a NaN. An edge of
  // 54 on 2000 wagered gives 2.7.
  edge["percent_of_wagered"] = s.wagered_total > 0 ? 100 * s.edge_total / s.wagered_total : 0.0;
  law["realised"] = s.result_mean;
  // The edge is counted as what the player pays, so its sign is turned to compare it with the
  // realised result: a mean edge of 2.5 is an expected result of -2.5.
  law["expected"] = -s.edge_mean;
  law["standard_error"] = s.law_standard_error;
  law["z"] = s.law_z;
  law["sessions"] = s.sessions;
  nb::dict money;
  money["net"] = net;
  money["wagered"] = wagered;
  money["edge_paid"] = edge;
  money["law"] = law;
  return money;
}

// Names and figures are paired by index, so kDifferenceNames must keep the order of the Difference
// enum. The loop takes in `unexplained` too, because kDifferences comes after it.
nb::dict books_of(const bt::Summary& s) {
  nb::dict differ, gap, by_kind;
  for (std::size_t k = 0; k < bt::kDifferences; ++k) {
    differ[name_of(bt::kDifferenceNames[k])] = s.books_differ[k];
    nb::dict kind;
    kind["total"] = s.books_gap_by_kind[k].total;
    kind["largest"] = s.books_gap_by_kind[k].largest;
    by_kind[name_of(bt::kDifferenceNames[k])] = kind;
  }
  gap["total"] = s.books_gap.total;
  gap["largest"] = s.books_gap.largest;
  gap["by_difference"] = by_kind;
  nb::dict books;
  books["books_differ"] = differ;
  books["books_gap"] = gap;
  return books;
}

// To be called once the run is over and with the GIL held. run.tally() rethrows what stopped a
// worker, so a failed run raises before a dict is built.
nb::dict report(const bt::Backtest& run, bool histograms) {
  const bt::Summary summary(run.tally());
  nb::dict result;
  result["sessions"] = summary.sessions;
  result["won"] = summary.won;
  result["lost"] = summary.lost;
  result["errors"] = summary.errors;
  result["spin_limit"] = summary.spin_limited;
  nb::dict spins = quantiles_of(summary.spins);
  spins["total"] = summary.spins_total;
  result["spins"] = spins;
  result["drawdown"] = quantiles_of(summary.drawdown);
  // update() replaces a key that is already there without complaint, so the keys of money_of and
  // books_of must stay different from those set here.
  result.update(money_of(summary));
  result.update(books_of(summary));
  nb::dict recoveries;
  for (session::Engine engine : session::kEngines) {
    const bt::RecoveryTally& t = summary.recoveries[std::size_t(engine)];
    nb::dict tally;
    tally["runs"] = t.runs;
    tally["won_back"] = t.won_back;
    tally["loss_limit"] = t.loss_limit;
    tally["table_limit"] = t.table_limit;
    tally["errors"] = t.errors;
    tally["spin_limit"] = t.spin_limit;
    recoveries[session::engine_name(engine)] = tally;
  }
  result["recoveries"] = recoveries;
  nb::dict errors;
  for (const auto& [message, count] : summary.errors_by_message) errors[nb::str(message.c_str())] = count;
  result["error_messages"] = errors;
  result["virtual_seconds"] = summary.seconds;
  result["threads"] = run.threads();
  if (histograms) {
    nb::dict counts;
    counts["spins"] = summary.spin_counts;
    counts["net"] = summary.result_counts;
    result["histograms"] = counts;
  }
  // The traces hold one list per session if a trace was asked for and are empty otherwise. A
  // traced run of 0 sessions thus has no `traces` key either.
  if (!run.traces().empty()) {
    nb::list traces;
    for (const auto& rounds : run.traces()) {
      nb::list settled;
      for (const casino::Settlement& s : rounds)
        settled.append(nb::make_tuple(s.round, s.result, s.staked.to_double(), s.paid.to_double()));
      traces.append(settled);
    }
    result["traces"] = traces;
  }
  return result;
}

// The columns of a session's row (exported as ROW_COLUMNS), in the order of
// row_values.
constexpr const char* kRowColumns[] = {"index",   "seed",      "outcome",        "final_balance",
                                       "spins",   "wagered",   "edge_paid",      "casino_balance",
                                       "even_money_wagered"};

// A session's row: its index in the run, its table's seed, its outcome, the
// strategy's tracked balance, its spins, what it wagered, the edge it paid,
// the casino's balance and the even-money stakes among its wagers.
auto row_values(const bt::SessionRow& row, std::uint64_t first_seed) {
  // The index is worked back from the seed: with a first seed of 1000, seed 1007 is session 7. The
  // outcome's value indexes kOutcomes, so that array must follow the order of bt::Outcome.
  return std::make_tuple(row.seed - first_seed, row.seed, kOutcomes[static_cast<int>(row.outcome)],
                         row.balance, row.spins, row.wagered.to_double(),
                         casino::edge_in_units(double(row.edge74)), row.casino_balance.to_double(),
                         row.even_money_wagered.to_double());
}
// This compares the counts only. Two columns swapped in one place but not in the other would still
// compile, with values under the wrong names.
static_assert(std::tuple_size_v<decltype(row_values(bt::SessionRow{}, 0))> == std::size(kRowColumns),
              "a name for every column of a row");

// std::apply spreads the row's tuple into arguments for make_tuple, so a new column needs no
// change here.
nb::list rows_of(const std::vector<bt::SessionRow>& rows, std::uint64_t first_seed) {
  nb::list list;
  for (const bt::SessionRow& row : rows)
    list.append(std::apply([](const auto&... value) { return nb::make_tuple(value...); },
                           row_values(row, first_seed)));
  return list;
}

nb::dict backtest(nb::handle settings, nb::handle casino_name, nb::handle table,
                  nb::handle currency, nb::handle base_unit, nb::handle initial_balance,
                  nb::handle goal, nb::handle max_loss, const std::string& placement,
                  std::size_t sessions, std::uint64_t seed, unsigned threads, double miss_rate,
                  double late_rate, long long spin_limit, nb::handle la_partage, nb::handle progress, nb::handle rows,
                  bool trace, bool histograms, nb::handle payouts) {
  bt::SessionPlan plan =
      plan_of(settings, casino_name, table, currency, base_unit, initial_balance, goal, max_loss,
              placement, miss_rate, late_rate, spin_limit, la_partage);
  plan.table.payouts = payouts_of(payouts);
  nb::list collected;
  // `rows` is compared with None and False themselves and not tested for truth, so a callable
  // object that happens to be falsy still receives its rows.
  const bool keep_rows = !rows.is_none() && !(PyBool_Check(rows.ptr()) && rows.ptr() == Py_False);
  const bool collect = keep_rows && PyBool_Check(rows.ptr());
  // For True the sink is the bound `extend` of the collected list, so both ways of asking for rows
  // hand lists to a callable.
  nb::object sink = collect ? nb::object(collected.attr("extend")) : nb::borrow(rows);
  bt::Backtest run(std::move(plan), seed, sessions, keep_rows, trace);
  {
    // The braces end the release before watch_rows, which needs the GIL again for the progress and
    // row callbacks.
    nb::gil_scoped_release released;
    run.start(threads);
  }
  // Workers that keep rows wait when their window is full, so the rows must be taken while the
  // sessions play and not after.
  watch_rows(run, sessions, progress, keep_rows ? nb::handle(sink) : nb::handle(nb::none()),
             [&](const std::vector<bt::SessionRow>& taken) { return rows_of(taken, seed); });
  nb::dict result = report(run, histograms);
  if (collect) result["rows"] = collected;
  return result;
}

}  // namespace

// The constants are built from the arrays the code itself uses, so Python sees a new column,
// placement or outcome without a second list to maintain.
void bind_backtest(nb::module_& m) {
  nb::list columns;
  for (const char* column : kRowColumns) columns.append(column);
  m.attr("ROW_COLUMNS") = nb::tuple(columns);
  nb::list placements, outcomes;
  for (const auto& placement : kPlacements) placements.append(placement.first);
  for (const char* outcome : kOutcomes) outcomes.append(outcome);
  m.attr("PLACEMENTS") = nb::tuple(placements);  // the names `placement` takes, the default first
  m.attr("OUTCOMES") = nb::tuple(outcomes);      // a row's outcome: won, lost, error, spin limit
  m.attr("DEFAULT_SPIN_LIMIT") = bt::kDefaultSpinLimit;
  // The names are matched to the parameters of `backtest` by position, so both lists must change
  // together. Those after kw_only() can be given by name only.
  m.def("backtest", &backtest, "settings"_a, "casino"_a, "table"_a, "currency"_a,
        "base_unit"_a, "initial_balance"_a, "goal"_a, "max_loss"_a, nb::kw_only(),
        "placement"_a = kPlacements[0].first, "sessions"_a = 10000, "seed"_a = 0, "threads"_a = 0,
        "miss_rate"_a = 0.0, "late_rate"_a = 0.0, "spin_limit"_a = bt::kDefaultSpinLimit,
        "la_partage"_a = nb::none(),
        "progress"_a = nb::none(), "rows"_a = false, "trace"_a = false,
        "histograms"_a = false, "payouts"_a = nb::none(),
        "Plays `sessions` sessions of the strategy as `settings` (the settings file's mapping) "
        "set it up, session i at the table seeded seed + i, over `threads` threads (0: every "
        "core), and returns their figures. A session that has settled `spin_limit` rounds "
        "without ending is ended there, its outcome 'spin limit' (0: no limit). `la_partage`: the tables where a zero gives back "
        "half of the even-money stakes (default: the casino's). `progress(played, sessions)` "
        "is called now and then on this thread. `rows`: a row per session, its values named by "
        "ROW_COLUMNS (final_balance is the strategy's tracked balance): True returns them as "
        "`rows`, a callable gets them in seed order, a list at a time, while the sessions play. "
        "`trace`: every settled round of every session (round, result, staked, paid). "
        "`histograms`: the sessions by spins and by result, as (value, sessions) pairs. "
        "`payouts`: what the table pays by spot kind (even_chance, dozen, six, triple, "
        "number), for checks of the wheel's law; default the wheel's.");
}

}  // namespace zizer::py
