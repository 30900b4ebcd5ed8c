// The command line's native module `zizer_cli.native`: the simulated casino's
// table rules for the stand-in host, and the backtest of the strategy as the
// player set it up. A backtest converts its settings here, in Python, then
// plays with the GIL released on worker threads; this thread waits, reports
// progress and lets Ctrl+C through.
#include <nanobind/nanobind.h>
#include <nanobind/stl/string.h>

#include <cmath>
#include <string>

#include "backtest/run.hpp"
#include "backtest/settings_py.hpp"
#include "backtest/watch_py.hpp"
#include "casino/casino_py.hpp"
#include "ceiling/ceiling_py.hpp"

namespace zizer::py {

namespace {

namespace bt = zizer::backtest;
using namespace nb::literals;

constexpr const char* kEngineNames[] = {"DIZ_Five_Double_Streets", "DIZ_Nine_Streets"};
constexpr const char* kOutcomes[] = {"Won", "Lost", "error"};

std::string text(nb::handle value, const char* what) {
  if (!PyUnicode_Check(value.ptr())) {
    PyErr_Format(PyExc_TypeError, "%s must be a str, not %.200s", what, Py_TYPE(value.ptr())->tp_name);
    raise_pending();
  }
  return nb::cast<std::string>(value);
}

casino::Placement placement_of(const std::string& name) {
  if (name == "old-way") return casino::Placement::old_way;
  if (name == "plan") return casino::Placement::plan;
  throw nb::value_error(("placement must be 'old-way' or 'plan', got '" + name + "'").c_str());
}

bt::SessionPlan plan_of(nb::handle settings, nb::handle casino_name, nb::handle table,
                        nb::handle currency, nb::handle base_unit, nb::handle initial_balance,
                        nb::handle goal, nb::handle max_loss, const std::string& placement,
                        double miss_rate, double late_rate, nb::handle la_partage) {
  // The conversions look the strategy module's operations up by name.
  set_module(nb::module_::import_("Zizer_By_Ovellio"));
  bt::SessionPlan plan;
  plan.money = {to_money(base_unit, "base_unit"), to_money(initial_balance, "initial_balance"),
                to_money(goal, "goal"), to_money(max_loss, "max_loss")};
  std::optional<casino::Amount> balance =
      casino::Amount::from_double(plan.money.initial_balance.value());
  if (!balance)
    throw nb::value_error("the initial balance must be a whole number of millionths");
  plan.casino_balance = *balance;
  plan.table.casino = text(casino_name, "casino");
  plan.table.table = text(table, "table");
  text(currency, "currency");  // the chips are the table's in every currency
  plan.table.placement = placement_of(placement);
  plan.table.timing = {miss_rate, late_rate};
  plan.table.la_partage = la_partage.is_none() ? casino::is_la_partage(plan.table.table)
                                               : contains(la_partage, table);
  plan.strategy = convert_setup(settings);
  return plan;
}

nb::dict spread_of(const bt::Spread& s) {
  nb::dict d;
  d["median"] = s.median;
  d["p90"] = s.p90;
  d["p99"] = s.p99;
  d["max"] = s.max;
  return d;
}

nb::dict report(const bt::Backtest& run, std::uint64_t first_seed, bool rows, bool trace) {
  const bt::Summary summary = bt::summarize(run.rows());
  nb::dict result;
  result["sessions"] = summary.sessions;
  result["won"] = summary.won;
  result["lost"] = summary.lost;
  result["errors"] = summary.errors;
  nb::dict spins = spread_of(summary.spins);
  spins["total"] = summary.spins_total;
  result["spins"] = spins;
  result["drawdown"] = spread_of(summary.drawdown);
  nb::dict books;
  for (std::size_t k = 0; k < bt::kDifferences; ++k)
    books[nb::str(bt::kDifferenceNames[k].data(), bt::kDifferenceNames[k].size())] =
        summary.books_differ[k];
  result["books_differ"] = books;
  nb::dict recoveries;
  for (std::size_t k = 0; k < bt::kEngines; ++k) {
    const bt::RecoveryTally& t = run.totals().recoveries[k];
    nb::dict tally;
    tally["runs"] = t.runs;
    tally["won_back"] = t.won_back;
    tally["loss_limit"] = t.loss_limit;
    tally["table_limit"] = t.table_limit;
    tally["errors"] = t.errors;
    recoveries[kEngineNames[k]] = tally;
  }
  result["recoveries"] = recoveries;
  nb::dict errors;
  for (const auto& [message, count] : run.totals().errors) errors[nb::str(message.c_str())] = count;
  result["error_messages"] = errors;
  result["virtual_seconds"] = run.totals().seconds;
  result["threads"] = run.threads();
  if (rows) {
    nb::list list;
    for (std::size_t i = 0; i < run.rows().size(); ++i) {
      const bt::SessionRow& row = run.rows()[i];
      list.append(nb::make_tuple(i, first_seed + i, kOutcomes[static_cast<int>(row.outcome)],
                                 row.balance, row.spins));
    }
    result["rows"] = list;
  }
  if (trace) {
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

nb::dict backtest(nb::handle settings, nb::handle casino_name, nb::handle table,
                  nb::handle currency, nb::handle base_unit, nb::handle initial_balance,
                  nb::handle goal, nb::handle max_loss, const std::string& placement,
                  std::size_t sessions, std::uint64_t seed, unsigned threads, double miss_rate,
                  double late_rate, nb::handle la_partage, nb::handle progress, bool rows,
                  bool trace) {
  bt::SessionPlan plan =
      plan_of(settings, casino_name, table, currency, base_unit, initial_balance, goal, max_loss,
              placement, miss_rate, late_rate, la_partage);
  bt::Backtest run(std::move(plan), seed, sessions, trace);
  {
    nb::gil_scoped_release released;
    run.start(threads);
  }
  watch(run, sessions, progress);
  return report(run, seed, rows, trace);
}

}  // namespace

}  // namespace zizer::py

NB_MODULE(native, m) {
  namespace nb = nanobind;
  using namespace nb::literals;
  m.doc() = "The simulated casino's table rules, the backtest of the strategy as played, and the ceiling.";
  // The stand-in host keeps its table for the whole process.
  nb::set_leak_warnings(false);
  zizer::py::bind_casino(m);
  zizer::py::bind_ceiling(m);
  m.def("backtest", &zizer::py::backtest, "settings"_a, "casino"_a, "table"_a, "currency"_a,
        "base_unit"_a, "initial_balance"_a, "goal"_a, "max_loss"_a, nb::kw_only(),
        "placement"_a = "old-way", "sessions"_a = 10000, "seed"_a = 0, "threads"_a = 0,
        "miss_rate"_a = 0.0, "late_rate"_a = 0.0, "la_partage"_a = nb::none(),
        "progress"_a = nb::none(), "rows"_a = false, "trace"_a = false,
        "Plays `sessions` sessions of the strategy as `settings` (the settings file's mapping) "
        "set it up, session i at the table seeded seed + i, over `threads` threads (0: every "
        "core), and returns their figures. `la_partage`: the tables where a zero gives back "
        "half of the even-money stakes (default: the casino's). `progress(played, sessions)` "
        "is called now and then on this thread. `rows`: a row per session (index, seed, "
        "outcome, final balance, spins); `trace`: every settled round of every session "
        "(round, result, staked, paid).");
}
