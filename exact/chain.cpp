#include "exact/chain.hpp"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace zizer::exact {

namespace {

// Results out of 37 for each outcome of a turn.
constexpr int kWheel = 37;

enum class Kind : std::uint8_t { kStep1, kStep2, kStep3, kRecovery4, kRecovery5 };

struct State {
  Kind kind;
  Cents x;        // balance - reference
  int level = 0;  // recoveries: the stake is the first stake doubled `level` times
};

// Where a transition leads: a state of the chain, or the end of the run.
struct Target {
  bool ends;
  bool yes;  // the verdict, when the run ends
  State state;
};

struct Edge {
  int weight;  // out of kWheel
  Target to;
};

class Model {
 public:
  explicit Model(const Stakes& s) : s_(s), u_(s.base_unit) {}

  Target start() const { return main_state(Kind::kStep1, 0); }

  // The turn played in `state`: up to four outcomes, weights summing to 37.
  int turn(const State& st, Edge (&out)[4]) const {
    const Cents x = st.x;
    switch (st.kind) {
      case Kind::kStep1:  // 10u on each of odd, black and high
        out[0] = {14, begin_recovery(Kind::kRecovery4, x - 10 * u_)};  // one hit
        out[1] = {14, main_state(Kind::kStep2, x + 10 * u_)};          // two hits
        out[2] = {5, begin_recovery(Kind::kRecovery5, x - 30 * u_)};   // no hit
        out[3] = {4, main_state(Kind::kStep3, x + 30 * u_)};           // three hits
        return 4;
      case Kind::kStep2:  // 20u on each of the first and third dozen
        out[0] = {24, main_state(Kind::kStep3, x + 20 * u_)};
        out[1] = {13, begin_recovery(Kind::kRecovery5, x - 40 * u_)};
        return 2;
      case Kind::kStep3:  // 3u on each of ten numbers
        out[0] = {10, main_state(Kind::kStep1, x + 78 * u_)};
        out[1] = {27, main_state(Kind::kStep1, x - 30 * u_)};
        return 2;
      case Kind::kRecovery4:
      case Kind::kRecovery5: {
        const bool five = st.kind == Kind::kRecovery4;
        const Cents stake = first_stake(st.kind) << st.level;
        // Net gain of a winning turn: 6 * stake / 5 - stake, 12 * stake / 9 - stake.
        const Cents gain = five ? stake / 5 : stake / 3;
        const int wins = five ? 30 : 27;
        out[0] = {wins, recovery_state(st.kind, x + gain, st.level)};
        out[1] = {kWheel - wins, recovery_state(st.kind, x - stake, st.level + 1)};
        return 2;
      }
    }
    return 0;
  }

 private:
  static Target ended(bool yes) { return {true, yes, {}}; }
  Target verdict(Cents x) const { return ended(x >= s_.goal); }
  bool main_loop_goes_on(Cents x) const { return x >= 30 * u_ - s_.max_loss && x < s_.goal; }

  Cents first_stake(Kind kind) const { return (kind == Kind::kRecovery4 ? 50 : 90) * u_; }
  Cents target(Kind kind) const { return (kind == Kind::kRecovery4 ? 10 : 30) * u_; }

  Target main_state(Kind step, Cents x) const {
    if (!main_loop_goes_on(x)) return verdict(x);
    return {false, false, {step, x, 0}};
  }

  // Steps 4 and 5: the main loop's bound test, then the recovery from a
  // reference moved to the balance.
  Target begin_recovery(Kind kind, Cents x) const {
    if (!main_loop_goes_on(x)) return verdict(x);
    return recovery_state(kind, 0, 0);
  }

  Target recovery_state(Kind kind, Cents x, int level) const {
    const Cents stake = first_stake(kind) << level;
    if (x >= stake - s_.max_loss && x < target(kind)) return {false, false, {kind, x, level}};
    if (x >= target(kind)) return main_state(Kind::kStep1, x);  // won back
    return verdict(x);                                          // the next stake breaks the limit
  }

  Stakes s_;
  Cents u_;
};

// A state's key: x in base units (every x is a multiple of the unit), its level
// and kind.
std::int64_t key_of(const State& st, Cents unit) {
  return ((st.x / unit) * 64 + st.level) * 8 + static_cast<int>(st.kind);
}

// The elimination order that keeps the LU factors sparse: main states by
// falling x, then the recoveries' inner states in the order they are played,
// their two starting states last.
auto order_key(const State& st) {
  const bool main = st.kind <= Kind::kStep3;
  const bool recovery_start = !main && st.level == 0 && st.x == 0;
  return std::make_tuple(recovery_start, !main, main ? -st.x : 0, static_cast<int>(st.kind),
                         st.level, st.x);
}

}  // namespace

std::int64_t span_units(const Stakes& s) {
  if (s.base_unit <= 0) throw std::invalid_argument("base unit must be positive");
  const Cents low = 30 * s.base_unit - s.max_loss;
  if (!(0 >= low && 0 < s.goal)) return 0;
  return (s.goal + s.max_loss) / s.base_unit;
}

double success_probability(const Stakes& stakes) {
  if (span_units(stakes) > kMaxSpanUnits)
    throw state_space_too_large("(goal + max_loss) / base_unit is above the exact solver's limit of " +
                                std::to_string(kMaxSpanUnits) + " base units");
  const Model model(stakes);
  const Target start = model.start();
  if (start.ends) return start.yes ? 1.0 : 0.0;

  // Enumerate the states reachable from the start, with their turns.
  std::vector<State> states{start.state};
  std::unordered_map<std::int64_t, int> index{{key_of(start.state, stakes.base_unit), 0}};
  std::vector<std::tuple<int, int, int>> moves;  // (from, to or -1 for a "yes" end, weight)
  Edge out[4];
  for (std::size_t i = 0; i < states.size(); ++i) {
    const int n = model.turn(states[i], out);
    for (int e = 0; e < n; ++e) {
      const Target& to = out[e].to;
      if (to.ends) {
        if (to.yes) moves.emplace_back(int(i), -1, out[e].weight);
        continue;
      }
      const auto [it, fresh] = index.try_emplace(key_of(to.state, stakes.base_unit), int(states.size()));
      if (fresh) states.push_back(to.state);
      moves.emplace_back(int(i), it->second, out[e].weight);
    }
  }

  const int n = int(states.size());
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return order_key(states[a]) < order_key(states[b]); });
  std::vector<int> position(n);
  for (int p = 0; p < n; ++p) position[order[p]] = p;

  // (I - Q) p = r: p the probability of "yes" from each state, Q the moves
  // between states, r the probability of ending at once with "yes".
  std::vector<Eigen::Triplet<double>> entries;
  entries.reserve(moves.size() + n);
  Eigen::VectorXd r = Eigen::VectorXd::Zero(n);
  for (int i = 0; i < n; ++i) entries.emplace_back(i, i, 1.0);
  for (const auto& [from, to, weight] : moves) {
    const double p = double(weight) / kWheel;
    if (to < 0)
      r[position[from]] += p;
    else
      entries.emplace_back(position[from], position[to], -p);
  }
  Eigen::SparseMatrix<double> a(n, n);
  a.setFromTriplets(entries.begin(), entries.end());
  entries = {};
  moves = {};

  Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::NaturalOrdering<int>> lu;
  lu.setPivotThreshold(0.0);  // diagonal pivots, in the order above
  lu.compute(a);
  if (lu.info() != Eigen::Success) throw std::runtime_error("the chain's system could not be factorised");
  const Eigen::VectorXd p = lu.solve(r);
  return std::clamp(p[position[0]], 0.0, 1.0);
}

}  // namespace zizer::exact
