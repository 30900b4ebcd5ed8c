/*
 * Offers the ceiling solver and its session player to Python. Money arguments become exact amounts
 * on the calling thread; solving and playing then run on other threads while the caller waits in
 * watch, and the results are converted once that returns. A solved Ceiling is handed to Python,
 * and its properties, curve and play read from that one object.
 */
#include "ceiling/ceiling_py.hpp"

#include <nanobind/stl/optional.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/tuple.h>
#include <nanobind/stl/unique_ptr.h>
#include <nanobind/stl/vector.h>

#include <exception>
#include <memory>
#include <string>

#include "ceiling/ceiling.hpp"
#include "ceiling/player.hpp"
#include "workers/watch_py.hpp"
#include "workers/workers.hpp"

namespace zizer::py {

namespace {

namespace cl = zizer::ceiling;
namespace cs = zizer::casino;
using namespace nb::literals;

// Both conversion steps get `what`, the argument's name, so that either can name it in an error.
cs::Amount amount_of(nb::handle value, const char* what) {
  return cs::exact_amount(to_money(value, what).value(), what);
}

cl::Search search_of(const std::string& name) {
  if (name == "fast") return cl::Search::fast;
  if (name == "every-stake") return cl::Search::every_stake;
  throw nb::value_error(("search must be 'fast' or 'every-stake', got '" + name + "'").c_str());
}

cl::Money money_of(nb::handle balance, nb::handle goal, nb::handle max_loss) {
  // Braces evaluate from left to right, so with several bad amounts the balance is reported first.
  return {amount_of(balance, "balance"), amount_of(goal, "goal"), amount_of(max_loss, "max_loss")};
}

// Solves on a thread of its own, so that Ctrl+C reaches the caller.
std::unique_ptr<cl::Ceiling> solve(const std::string& table, nb::handle balance, nb::handle goal,
                                   nb::handle max_loss, const std::string& search) {
  // All that needs Python objects or can reject an argument by itself is done here, before a
  // thread exists; the thread then works on C++ values alone.
  const cl::Money money = money_of(balance, goal, max_loss);
  const cl::Search how = search_of(search);
  std::unique_ptr<cl::Ceiling> solved;
  // Declared after the result, the money and the search, so it is destroyed before them, also when
  // watch throws.
  workers::Workers worker(1);
  {
    // Released just for the start. The scope ends before watch, which is called with the GIL held
    // again.
    nb::gil_scoped_release released;
    worker.start(1, [&] {
      if (worker.next().count == 0) return;
      // The constructor does the whole solve and polls the stop flag, throwing casino::Interrupted
      // once it is raised. Until it returns, solved stays null.
      solved = std::make_unique<cl::Ceiling>(table, money, how, &worker.stopping());
      worker.done();
    });
  }
  watch(worker, 1, nb::none(), [] {});
  // Has to come before the return: an exception from the solve, such as std::invalid_argument for
  // too many balances, surfaces here, where nanobind turns it into a ValueError. Without this line
  // the caller would get a null pointer.
  worker.rethrow();
  return solved;
}

std::optional<std::tuple<std::string, std::string, double>> play_at(const cl::Ceiling& c,
                                                                    std::int64_t index) {
  const std::optional<cl::Play> play = c.play(index);
  // The empty optional reaches Python as None.
  if (!play) return std::nullopt;
  return std::make_tuple(std::string(cs::kind_label(cs::kind_of(play->spot))), cs::spot_name(play->spot),
                         play->stake.to_double());
}

nb::dict play(const cl::Ceiling& c, std::size_t sessions, std::uint64_t seed, unsigned threads,
              nb::handle progress) {
  // The seed comes before the sessions here, the other way round from this function's parameters.
  // Both are integers, so a swap would compile.
  cl::PlayedRun run(c, seed, sessions);
  {
    nb::gil_scoped_release released;
    run.start(threads);
  }
  watch(run, sessions, progress, [] {});
  nb::dict result;
  // The counts are read after watch has returned, not while sessions are being played.
  result["sessions"] = run.result().sessions;
  result["won"] = run.result().won;
  result["spins"] = run.result().spins;
  // Taken from the run and not from the argument, which may be 0 for every core.
  result["threads"] = run.threads();
  return result;
}

}  // namespace

void bind_ceiling(nb::module_& m) {
  std::vector<std::string> kinds;
  // The place in this list is the number that curve reports for a kind, so kSpotKinds and the
  // values of SpotKind must keep the same order.
  for (cs::SpotKind kind : cs::kSpotKinds) kinds.emplace_back(cs::kind_label(kind));
  m.attr("CEILING_KINDS") = kinds;
  m.attr("CEILING_MAX_BALANCES") = cl::kMaxBalances;

  // No constructor is bound: Python gets its objects from solve_ceiling, whose unique_ptr passes
  // ownership to the interpreter. Amounts leave as doubles, while the object keeps the exact ones.
  nb::class_<cl::Ceiling>(m, "Ceiling",
                          "The best chance that a play of one spot a spin reaches the goal before "
                          "the loss limit at a table, with its play at every balance of the grid.")
      .def_prop_ro("best", &cl::Ceiling::best, "The best chance from the initial balance, 0 to 1.")
      .def_prop_ro("bound", &cl::Ceiling::bound,
                   "(balance - floor) / (target - floor): no betting can beat it.")
      .def_prop_ro("la_partage", &cl::Ceiling::la_partage)
      .def_prop_ro("floor", [](const cl::Ceiling& c) { return c.grid().floor.to_double(); })
      .def_prop_ro("target", [](const cl::Ceiling& c) { return c.grid().target.to_double(); })
      .def_prop_ro("unit", [](const cl::Ceiling& c) { return c.grid().unit.to_double(); },
                   "The grid's step: the smallest chip, or half of it at a La Partage table.")
      .def_prop_ro("balances", [](const cl::Ceiling& c) { return c.grid().states + 1; },
                   "Balances of the grid from the floor to the target.")
      .def_prop_ro("start", [](const cl::Ceiling& c) { return c.grid().start; },
                   "The initial balance's index on the grid.")
      .def_prop_ro("sweeps",
                   [](const cl::Ceiling& c) {
                     const cl::Solution& s = c.solution();
                     nb::dict d;
                     d["every_stake"] = s.full_sweeps;
                     d["candidates"] = s.restricted_sweeps;
                     d["values"] = s.value_sweeps;
                     d["plays_scored"] = s.plays_scored;
                     return d;
                   },
                   "The policy iteration's sweeps: over every stake, over the candidates, of the "
                   "values; and the plays it scored.")
      .def("play_at", &play_at, "index"_a,
           "The play at a balance index: (kind, spot, stake), or None where no stake is possible.")
      .def("curve",
           [](const cl::Ceiling& c) {
             const cl::Grid& g = c.grid();
             // Four parallel lists: entry i of each belongs to balance index i, the same index
             // that play_at takes.
             std::vector<double> balances, values, stakes;
             std::vector<int> kinds;
             // Both ends count: a floor of 0, a target of 150 and a unit of 0.01 give states 15000
             // and 15001 entries. kMaxBalances keeps the lists bounded.
             for (std::int64_t i = 0; i <= g.states; ++i) {
               balances.push_back(g.balance(i).to_double());
               values.push_back(c.value(i));
               const std::optional<cl::Play> play = c.play(i);
               // CEILING_KINDS lists the kinds in the order of SpotKind.
               kinds.push_back(play ? static_cast<int>(cs::kind_of(play->spot)) : -1);
               // A balance without a play still gets an entry, -1 and 0.0, or the lists would fall
               // out of step.
               stakes.push_back(play ? play->stake.to_double() : 0.0);
             }
             return std::make_tuple(balances, values, kinds, stakes);
           },
           "(balances, best chances, play kinds as indexes of CEILING_KINDS or -1, stakes) for "
           "every balance of the grid.")
      .def("play", &play, "sessions"_a, "seed"_a, "threads"_a = 0, "progress"_a = nb::none(),
           "Plays the play table for `sessions` sessions, session i at the table seeded seed + i "
           "with the initial balance, over `threads` threads (0: every core): "
           "{sessions, won, spins, threads}. `progress(played, sessions)` is called now and then.");

  // none() lets a None argument through nanobind's dispatch to the money conversion, which then
  // decides on it, as for solve_ceiling below.
  m.def("ceiling_bound",
        [](nb::handle balance, nb::handle goal, nb::handle max_loss) {
          // Plain arithmetic without a solve, so it needs no thread and no table. Balance 100,
          // goal 50 and loss limit 40 give floor 60 and target 150, so 40 / 90, about 0.444; a
          // limit of 200 puts the floor at 0 and gives 100 / 150, about 0.667.
          return cl::bound(money_of(balance, goal, max_loss));
        },
        "balance"_a.none(), "goal"_a.none(), "max_loss"_a.none(),
        "(balance - floor) / (balance + goal - floor), the floor balance - max_loss (0 when that "
        "is below 0): the chance that no betting at all can beat. ValueError for an amount of 0 "
        "or below.");
  // After kw_only, `search` must be passed by name, so a fifth positional argument is refused.
  m.def("solve_ceiling", &solve, "table"_a, "balance"_a.none(), "goal"_a.none(), "max_loss"_a.none(),
        nb::kw_only(), "search"_a = "fast",
        "The ceiling of the table for the money (ints or floats): the best chance of reaching "
        "balance + goal before the loss limit with one spot a spin. `search`: 'fast' or "
        "'every-stake' (the reference, about balances**2 a sweep). Raises ValueError for an amount "
        "of 0 or below or beyond whole millionths, and beyond CEILING_MAX_BALANCES balances.");
}

}  // namespace zizer::py
