// The campaigns of the strategy as the player set it up, for the command
// line's module `zizer_cli.native`: the plan converted as the backtest
// converts it (backtest_py.hpp), then played with the GIL released on worker
// threads while this thread waits, reports progress, hands on rows and lets
// Ctrl+C through.
#include "campaign/campaign_py.hpp"

#include <nanobind/stl/pair.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/vector.h>

#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "backtest/backtest_py.hpp"
#include "campaign/run.hpp"
#include "workers/watch_py.hpp"

namespace zizer::py {

namespace {

namespace cm = zizer::campaign;
namespace cs = zizer::casino;
using namespace nb::literals;

// None comes back as nullopt, which leaves the rule unset. Another value becomes an exact Amount,
// so that the rules compare amounts and not floats.
std::optional<cs::Amount> amount_of(nb::handle value, const char* what) {
  if (value.is_none()) return std::nullopt;
  return cs::exact_amount(to_money(value, what).value(), what);
}

// A string_view need not end in a null character, so its length goes with the pointer.
nb::str name_of(std::string_view name) { return nb::str(name.data(), name.size()); }

nb::list amounts_of(const std::vector<cs::Amount>& amounts) {
  nb::list list;
  for (cs::Amount amount : amounts) list.append(amount.to_double());
  return list;
}

// The sessions by backtest::Outcome, as the backtest's figures name them: in
// a campaign's figures (session_outcomes) and as the last columns of its row.
constexpr const char* kOutcomeKeys[] = {"won", "lost", "errors", "spin_limit"};
// report() reads a name for each outcome up to kOutcomeCount, so a missing name must stop the
// build.
static_assert(std::size(kOutcomeKeys) == backtest::kOutcomeCount, "a name for every outcome");

// The columns of a campaign's row (exported as CAMPAIGN_COLUMNS), in the order of row_values.
constexpr const char* kColumns[] = {"index",   "first_seed", "ending", "sessions", "final_balance",
                                    "spins",   "wagered",    "edge_paid", "won",   "lost",
                                    "errors",  "spin_limit"};

// A campaign's row: its index, the seed of its first session's table, why it
// ended, its sessions, the casino's balance at its end, its spins, what it
// wagered, the edge it paid, its sessions won, lost, ended by an error and
// stopped at the spin limit.
auto row_values(const cm::CampaignRow& row, std::uint64_t first_seed, std::size_t sessions) {
  const cm::Campaign& c = row.campaign;
  // The seed steps by K, the most sessions a campaign may play, not by those it did play: with
  // first_seed 7, K = 30 and index 2 it is 7 + 2 * 30 = 67, however early campaigns 0 and 1 ended.
  // The index is cast first so that the product is taken in 64 bits.
  return std::make_tuple(row.index, first_seed + std::uint64_t(row.index) * sessions,
                         name_of(cm::kEndingNames[std::size_t(c.ending)]), c.sessions,
                         c.final_balance.to_double(), c.spins, c.wagered.to_double(),
                         cs::edge_in_units(double(c.edge74)), c.outcomes[0], c.outcomes[1],
                         c.outcomes[2], c.outcomes[3]);
}
// Only the number of columns is checked. Two values swapped in row_values, or two names in
// kColumns, still compile, so their order has to be kept by hand.
static_assert(std::tuple_size_v<decltype(row_values(cm::CampaignRow{}, 0, 1))> == std::size(kColumns),
              "a name for every column of a row");

nb::list rows_of(const std::vector<cm::CampaignRow>& rows, std::uint64_t first_seed,
                 std::size_t sessions) {
  nb::list list;
  // std::apply spreads each std::tuple into the arguments of make_tuple, which gives one Python
  // tuple per campaign with its values in column order.
  for (const cm::CampaignRow& row : rows)
    list.append(std::apply([](const auto&... value) { return nb::make_tuple(value...); },
                           row_values(row, first_seed, sessions)));
  return list;
}

// Turns the run's tally into the dict that Python gets. The figures are worked out once, in the
// Summary; counted amounts such as final_balance go out as Distribution objects, which relies on
// bind_campaign having registered that class.
nb::dict report(const cm::CampaignRun& run) {
  const cm::Summary s(run.tally());
  nb::dict result;
  result["campaigns"] = s.campaigns;
  result["bankroll"] = run.bankroll().to_double();
  result["floor"] = run.rules().floor.to_double();
  result["ahead"] = s.ahead;
  nb::dict endings;
  // An ending that no campaign reached is listed with its count of 0, so the keys are the same for
  // every run.
  for (std::size_t k = 0; k < cm::kEndings; ++k) endings[name_of(cm::kEndingNames[k])] = s.endings[k];
  result["endings"] = endings;
  nb::dict sessions;
  for (std::size_t k = 0; k < backtest::kOutcomeCount; ++k) sessions[kOutcomeKeys[k]] = s.outcomes[k];
  result["session_outcomes"] = sessions;
  result["final_balance"] = s.final_balance;
  result["sessions"] = s.sessions;
  result["ruin_sessions"] = s.ruin_sessions;
  result["spins"] = s.spins;
  result["spins_total"] = s.spins_total;
  result["band_sessions"] = s.band_sessions;
  result["band_width"] = run.band().to_double();
  result["bands"] = s.bands;
  result["ruined_by"] = s.ruined_by;
  result["target_by"] = s.target_by;
  nb::dict net, wagered, edge, law;
  net["mean"] = s.result_mean;
  net["standard_error"] = s.result_standard_error;
  // With no campaign counted the divisor is 1, which keeps the means below from dividing by zero.
  const double n = s.campaigns > 0 ? double(s.campaigns) : 1.0;
  wagered["total"] = s.wagered_total;
  wagered["mean"] = s.wagered_total / n;
  edge["total"] = s.edge_total;
  edge["mean"] = s.edge_total / n;
  law["realised"] = s.result_mean;
  // The mean result is set against minus the mean edge paid: an edge total of 10 over 5 campaigns
  // gives an expected mean of -2.
  law["expected"] = -s.edge_total / n;
  law["standard_error"] = s.law_standard_error;
  law["z"] = s.law_z;
  law["campaigns"] = s.campaigns;
  result["net"] = net;
  result["wagered"] = wagered;
  result["edge_paid"] = edge;
  result["law"] = law;
  nb::dict errors;
  for (const auto& [message, count] : s.errors_by_message) errors[nb::str(message.c_str())] = count;
  result["error_messages"] = errors;
  nb::list paths;
  // One list per path, so the lists differ in length when campaigns ended after different numbers
  // of sessions.
  for (const std::vector<cs::Amount>& path : run.paths()) paths.append(amounts_of(path));
  result["paths"] = paths;
  result["threads"] = run.threads();
  return result;
}

// Converts the Python arguments first, while the GIL is held, then starts the workers, watches
// them from this thread and reports. The order matters: the conversions and the report handle
// Python objects, which needs the GIL.
nb::dict campaign(nb::handle settings, nb::handle casino_name, nb::handle table,
                  nb::handle currency, nb::handle base_unit, nb::handle initial_balance,
                  nb::handle goal, nb::handle max_loss, const std::string& placement,
                  std::size_t campaigns, std::size_t sessions, std::uint64_t seed,
                  unsigned threads, double miss_rate, double late_rate, long long spin_limit,
                  nb::handle la_partage,
                  nb::handle floor, nb::handle target, nb::handle stop_loss, nb::handle progress,
                  nb::handle rows, std::size_t paths, nb::handle payouts) {
  backtest::SessionPlan plan =
      plan_of(settings, casino_name, table, currency, base_unit, initial_balance, goal, max_loss,
              placement, miss_rate, late_rate, spin_limit, la_partage);
  plan.table.payouts = payouts_of(payouts);
  // The floor is left empty here and filled in next, because its default comes from the plan's max
  // loss.
  cm::Rules rules{sessions, {}, amount_of(target, "the target"), amount_of(stop_loss, "the stop-loss")};
  // Has to come before the plan is moved into the run, since it still reads plan.money.
  rules.floor = floor.is_none() ? cs::exact_amount(plan.money.max_loss.value(), "the max loss")
                                : *amount_of(floor, "the floor");
  // Rows are asked for only when the caller gave a callback for them. Rules, seeds or a number of
  // paths out of range throw here, before a worker starts.
  cm::CampaignRun run(std::move(plan), rules, seed, campaigns, !rows.is_none(), paths);
  {
    // The GIL is taken back at the end of this block, before the callbacks and the report.
    nb::gil_scoped_release released;
    run.start(threads);
  }
  // A CampaignRow holds no seed, so the lambda adds the run's seed and K, from which rows_of works
  // out the seed of each campaign's first table.
  watch_rows(run, campaigns, progress, rows, [&](const std::vector<cm::CampaignRow>& taken) {
    return rows_of(taken, seed, sessions);
  });
  return report(run);
}

}  // namespace

// The names are exported from the same arrays that rows_of and report use, so the constants that
// Python reads cannot drift from the figures. They go out as tuples, which a caller cannot change
// in place.
void bind_campaign(nb::module_& m) {
  nb::list columns;
  for (const char* column : kColumns) columns.append(column);
  m.attr("CAMPAIGN_COLUMNS") = nb::tuple(columns);
  nb::list endings;
  for (std::string_view name : cm::kEndingNames) endings.append(name_of(name));
  m.attr("CAMPAIGN_ENDINGS") = nb::tuple(endings);
  m.attr("CAMPAIGN_MAX_SESSIONS") = cm::kMaxSessions;

  // Without this class the Distribution values that report() puts in its dict could not be
  // converted to Python objects.
  nb::class_<cm::Distribution>(m, "Distribution",
                               "Values counted exactly (amounts to the tick, or in bins), for "
                               "their percentiles by nearest rank.")
      .def("total", &cm::Distribution::total, "How many values were counted.")
      .def("at_rank", &cm::Distribution::at_rank, "rank"_a,
           "The value of rank `rank` (1 the smallest; clamped to the values); 0 for none.")
      .def("percentile", &cm::Distribution::percentile, "per_mille"_a,
           "The smallest value that at least per_mille thousandths of the values do not "
           "exceed; 0 for none.")
      .def("pairs",
           [](const cm::Distribution& d) {
             // The counts are kept by bin key, and value() turns a key into its amount: keys -1, 0
             // and 1 with bins of 2 around 1000 give 998, 1000 and 1002.
             std::vector<std::pair<double, std::int64_t>> pairs;
             for (const auto& [key, count] : d.counts) pairs.emplace_back(d.value(key), count);
             return pairs;
           },
           "(value, count) pairs, smallest first.");

  // nanobind pairs these names with the parameters of campaign() by position, so both lists must
  // keep one order: miss_rate and late_rate swapped here would still compile. What follows kw_only
  // has to be passed by name.
  m.def("campaign", &campaign, "settings"_a, "casino"_a, "table"_a, "currency"_a, "base_unit"_a,
        "initial_balance"_a, "goal"_a, "max_loss"_a, nb::kw_only(), "placement"_a = "old-way",
        "campaigns"_a = 10000, "sessions_per_campaign"_a = 30, "seed"_a = 0, "threads"_a = 0,
        "miss_rate"_a = 0.0, "late_rate"_a = 0.0, "spin_limit"_a = backtest::kDefaultSpinLimit,
        "la_partage"_a = nb::none(), "floor"_a = nb::none(), "target"_a = nb::none(), "stop_loss"_a = nb::none(),
        "progress"_a = nb::none(), "rows"_a = nb::none(), "paths"_a = 0,
        "payouts"_a = nb::none(),
        "Plays `campaigns` campaigns of up to `sessions_per_campaign` (K) sessions of the "
        "strategy as `settings` set it up (the arguments of backtest), session k of campaign c "
        "at the table seeded seed + c K + k, from the casino's balance session k - 1 left "
        "(session 0: initial_balance, the bankroll), over `threads` threads (0: every core), "
        "and returns their figures. A campaign stops once the balance is below `floor` "
        "(default: max_loss), at or above bankroll + `target`, or at or below bankroll - "
        "`stop_loss`. `progress(played, campaigns)` is called now and then on this thread; "
        "`rows(list)` gets a row per campaign, its values named by CAMPAIGN_COLUMNS, in "
        "campaign order, while they play; a session that reaches `spin_limit` (0: none) ends "
        "there and the campaign goes on from the casino's balance, as after an error; "
        "sessions_per_campaign is at most CAMPAIGN_MAX_SESSIONS; `paths`: the balance after each session of the "
        "first `paths` campaigns. Amounts in the figures are Distribution objects where "
        "they are counted; `payouts` as backtest's.");
}

}  // namespace zizer::py
