#include "ceiling/solver.hpp"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "casino/interrupted.hpp"

namespace zizer::ceiling {

namespace {

using Index = std::int64_t;

// Stakes scored together in one vector pass, and skipped together.
constexpr Index kBlock = 32;
// The best stakes of each bet that a sweep over every stake keeps as
// candidates of a balance.
constexpr std::size_t kKept = 4;
// Far more Gauss-Seidel sweeps than a play table takes; a game ends with a
// chance of at least 1/37 a spin within target / step_units spins.
constexpr long long kMaxValueSweeps = 1'000'000;
// A change of a few units in the last place of a value below 1: the sweeps
// have settled.
constexpr double kRoundoff = 4e-16;

void check(const Game& game) {
  if (game.target < 1) throw std::invalid_argument("the target must be at least 1 grid unit");
  if (game.step_units < 1) throw std::invalid_argument("a stake step must be at least 1 grid unit");
  if (game.bets.empty()) throw std::invalid_argument("a game needs a bet");
  for (const Bet& bet : game.bets) {
    if (bet.outcomes.size() < 2 || bet.outcomes.size() > 3)
      throw std::invalid_argument("a bet has two or three outcomes");
    double total = 0;
    int gains = 0;
    bool loses_stake = false;
    for (const Outcome& o : bet.outcomes) {
      if (!(o.probability > 0)) throw std::invalid_argument("an outcome's probability must be above 0");
      if (o.move == 0) throw std::invalid_argument("every outcome moves the balance");
      if (o.move < -game.step_units) throw std::invalid_argument("an outcome loses more than the stake");
      total += o.probability;
      gains += o.move > 0;
      loses_stake |= o.move == -game.step_units;
    }
    if (gains != 1 || !loses_stake || std::abs(total - 1) > 1e-12)
      throw std::invalid_argument(
          "a bet needs one outcome that gains, one that loses the stake, and probabilities adding up to 1");
    if (bet.max_steps < 1) throw std::invalid_argument("a bet's largest stake must be at least 1 step");
  }
}

Index gain_of(const Bet& bet) {
  for (const Outcome& o : bet.outcomes)
    if (o.move > 0) return o.move;
  return 0;
}

bool same(const Choice& a, const Choice& b) { return a.bet == b.bet && a.steps == b.steps; }

// The values and the play table, with the scoring of a play.
class Problem {
 public:
  Problem(const Game& game, Search search, const std::atomic<bool>* stop)
      : game_(game), search_(search), stop_(stop) {
    Index pad = 0;
    for (const Bet& bet : game.bets) pad = std::max(pad, gain_of(bet));
    value_.assign(std::size_t(game.target + pad + 1), 1.0);
    std::fill(value_.begin(), value_.begin() + game.target, 0.0);
    play_.assign(std::size_t(game.target), Choice{});
    // The first bet at its boldest stake.
    for (Index x = 1; x < game.target; ++x)
      if (const Index steps = largest_steps(0, x)) play_[std::size_t(x)] = {0, steps};
  }

  // The largest stake of `bet` at x, in steps (0: none).
  Index largest_steps(int bet, Index x) const {
    const Bet& b = game_.bets[std::size_t(bet)];
    Index steps = std::min(x / game_.step_units, b.max_steps);
    if (search_ == Search::fast) {
      const Index gain = gain_of(b);
      steps = std::min(steps, (game_.target - x + gain - 1) / gain);
    }
    return steps;
  }

  double score(Index x, const Choice& c) const {
    double sum = 0;
    for (const Outcome& o : game_.bets[std::size_t(c.bet)].outcomes)
      sum += o.probability * value_[std::size_t(std::min(x + o.move * c.steps, game_.target))];
    return sum;
  }

  void check_stop() const {
    if (stop_ && *stop_) throw casino::Interrupted();
  }

  // Gauss-Seidel sweeps over the play table until the values settle. (A sweep
  // whose changes are small is no sign of values close to the table's: where
  // the changes shrink by a ratio r a sweep, a change d leaves d r / (1 - r)
  // to come, which is 100 d for small stakes on even money.)
  void evaluate(Solution& stats) {
    for (double moved = 1;;) {
      check_stop();
      if (++stats.value_sweeps > kMaxValueSweeps)
        throw std::runtime_error("the values of the play table do not settle");
      moved = 0;
      for (Index x = 1; x < game_.target; ++x) {
        const Choice& c = play_[std::size_t(x)];
        const double v = c.bet < 0 ? 0.0 : score(x, c);
        moved = std::max(moved, std::abs(v - value_[std::size_t(x)]));
        value_[std::size_t(x)] = v;
      }
      if (moved <= kRoundoff) return;
    }
  }

  // The best play found at x, started from the play that stands.
  struct Pick {
    double score;
    Choice choice;
  };
  Pick pick(Index x) const { return {value(x) + kImprovement, play(x)}; }
  // A play replaces the pick where it scores more: a play beats the one that
  // stands only by more than kImprovement.
  void consider(Index x, const Choice& c, Pick& pick, Solution& stats) const {
    ++stats.plays_scored;
    if (const double v = score(x, c); v > pick.score) pick = {v, c};
  }
  // Takes the pick, and the balance takes the score of its play at once
  // (Gauss-Seidel), so that the balances after x score their plays with it.
  // Whether the play changed.
  bool take(Index x, const Pick& pick) {
    Choice& play = play_[std::size_t(x)];
    const bool changed = !same(play, pick.choice);
    play = pick.choice;
    value_[std::size_t(x)] = changed ? pick.score : play.bet < 0 ? 0.0 : score(x, play);
    return changed;
  }
  template <class Candidates>
  bool improve(Index x, const Candidates& candidates, Solution& stats) {
    Pick best = pick(x);
    candidates.each(x, [&](const Choice& c) { consider(x, c, best, stats); });
    return take(x, best);
  }

  const Game& game() const { return game_; }
  double value(Index x) const { return value_[std::size_t(x)]; }
  const std::vector<double>& values() const { return value_; }
  const Choice& play(Index x) const { return play_[std::size_t(x)]; }
  std::vector<Choice>& plays() { return play_; }

 private:
  const Game& game_;
  const Search search_;
  const std::atomic<bool>* stop_;
  std::vector<double> value_;  // 0 .. target - 1, then 1 up to every reachable win
  std::vector<Choice> play_;
};

// Policy iteration improving over every stake the balance allows.
void every_stake(Problem& p, Solution& stats) {
  for (bool changed = true; changed;) {
    p.evaluate(stats);
    ++stats.full_sweeps;
    changed = false;
    for (Index x = 1; x < p.game().target; ++x) {
      if (x % 64 == 0) p.check_stop();
      Problem::Pick best = p.pick(x);
      for (int bet = 0; bet < int(p.game().bets.size()); ++bet)
        for (Index steps = 1, last = p.largest_steps(bet, x); steps <= last; ++steps)
          p.consider(x, {bet, steps}, best, stats);
      changed |= p.take(x, best);
    }
  }
}

// The values along one move, laid out so that the values that a balance x
// reaches by that move with 1, 2, 3, ... steps lie side by side: for a move
// m > 0 the values at x + m, x + 2m, ...; for m < 0 at x - |m|, x - 2|m|, ....
class Strided {
 public:
  Strided(const std::vector<double>& values, Index move)
      : move_(move), stride_(std::abs(move)), last_(Index(values.size()) - 1) {
    start_.resize(std::size_t(stride_));
    data_.reserve(values.size());
    for (Index phase = 0; phase < stride_; ++phase) {
      start_[std::size_t(phase)] = Index(data_.size());
      for (Index i = phase; i <= last_; i += stride_)
        data_.push_back(values[std::size_t(move > 0 ? i : last_ - i)]);
    }
  }

  Index move() const { return move_; }
  // The value reached from x with `steps` steps is at(x)[steps].
  const double* at(Index x) const { return data_.data() + position(x); }
  void set(Index x, double value) { data_[std::size_t(position(x))] = value; }

 private:
  Index position(Index x) const {
    const Index from = move_ > 0 ? x : last_ - x;  // x's place in this direction
    return start_[std::size_t(from % stride_)] + from / stride_;
  }

  Index move_, stride_, last_;
  std::vector<Index> start_;
  std::vector<double> data_;
};

// Each bet's best stakes at each balance in the last sweep over every stake,
// and a bound on the score of every other stake of the bet there.
class Candidates {
 public:
  Candidates(Index balances, std::size_t bets)
      : bets_(bets), steps_(std::size_t(balances) * bets * kKept), count_(std::size_t(balances) * bets),
        outside_(std::size_t(balances) * bets, 2.0) {}

  void clear(Index x, int bet) { count_[slot(x, bet)] = 0; }
  void add(Index x, int bet, Index steps) {
    const std::size_t s = slot(x, bet);
    steps_[s * kKept + count_[s]++] = std::int32_t(steps);
  }
  double& outside(Index x, int bet) { return outside_[slot(x, bet)]; }

  // The candidates at x, as choices passed to `use`.
  template <class Use>
  void each(Index x, Use use) const {
    for (std::size_t bet = 0; bet < bets_; ++bet) {
      const std::size_t s = slot(x, int(bet));
      for (std::size_t k = 0; k < count_[s]; ++k) use(Choice{int(bet), steps_[s * kKept + k]});
    }
  }

 private:
  std::size_t slot(Index x, int bet) const { return std::size_t(x) * bets_ + std::size_t(bet); }

  std::size_t bets_;
  std::vector<std::int32_t> steps_;
  std::vector<std::uint8_t> count_;
  std::vector<double> outside_;  // 2: not bounded yet
};

// The values along every move of the game's bets, each move once, and each
// bet's lines in the order of its outcomes.
class MoveLines {
 public:
  explicit MoveLines(const Problem& p) : along_(p.game().bets.size()) {
    const std::vector<Bet>& bets = p.game().bets;
    lines_.reserve(bets.size() * 3);  // the pointers of along_ stay valid
    for (const Bet& bet : bets)
      for (const Outcome& o : bet.outcomes)
        if (!line_of(o.move)) lines_.emplace_back(p.values(), o.move);
    for (std::size_t b = 0; b < bets.size(); ++b)
      for (const Outcome& o : bets[b].outcomes) along_[b].push_back(line_of(o.move));
  }

  const std::vector<const Strided*>& of(int bet) const { return along_[std::size_t(bet)]; }
  // The balance x took the value.
  void set(Index x, double value) {
    for (Strided& line : lines_) line.set(x, value);
  }

 private:
  const Strided* line_of(Index move) const {
    for (const Strided& line : lines_)
      if (line.move() == move) return &line;
    return nullptr;
  }

  std::vector<Strided> lines_;
  std::vector<std::vector<const Strided*>> along_;
};

// The storage of scan_stakes, kept from one scan to the next: a block's
// scores, the rows of values that a bet's outcomes reach at the balance, and
// the bet's best scores and stakes there, best first.
struct StakeScan {
  Eigen::ArrayXd scores = Eigen::ArrayXd(kBlock);
  std::vector<const double*> rows;
  std::vector<std::pair<double, Index>> best;
};

// Scans every stake of `bet` at x that can matter (up to the one that just
// reaches the target) along the bet's `lines`, a block of kBlock stakes at a
// time, and makes the kKept best the bet's candidates there. A block of
// stakes [a, b] is skipped when none of it can enter the bet's best: none
// scores more than the gain of b with the other outcomes of a. Returns a
// bound on the score of every stake of the bet outside its candidates.
double scan_stakes(const Problem& p, Index x, int bet, const std::vector<const Strided*>& lines,
                   StakeScan& scan, Candidates& candidates, Solution& stats) {
  const std::vector<Outcome>& outcomes = p.game().bets[std::size_t(bet)].outcomes;
  std::vector<const double*>& rows = scan.rows;
  std::vector<std::pair<double, Index>>& best = scan.best;
  rows.clear();
  for (const Strided* line : lines) rows.push_back(line->at(x));
  best.clear();
  double outside = 0;
  auto entry = [&] { return best.size() < kKept ? -1.0 : best.back().first; };
  for (Index first = 1, last = p.largest_steps(bet, x); first <= last; first += kBlock) {
    const Index end = std::min(last, first + kBlock - 1), n = end - first + 1;
    double bound = 0;
    for (std::size_t o = 0; o < outcomes.size(); ++o)
      bound += outcomes[o].probability * rows[o][outcomes[o].move > 0 ? end : first];
    if (bound <= entry()) {
      outside = std::max(outside, bound);
      continue;
    }
    auto line = [&](std::size_t o) {
      return outcomes[o].probability * Eigen::Map<const Eigen::ArrayXd>(rows[o] + first, n);
    };
    auto block = scan.scores.head(n);
    if (outcomes.size() == 2)
      block = line(0) + line(1);
    else
      block = line(0) + line(1) + line(2);
    stats.plays_scored += n;
    if (const double top = block.maxCoeff(); top <= entry()) {
      outside = std::max(outside, top);
      continue;
    }
    for (Index i = 0; i < n; ++i) {
      if (block[i] <= entry()) {
        outside = std::max(outside, block[i]);
        continue;
      }
      best.insert(std::find_if(best.begin(), best.end(), [&](const auto& e) { return e.first < block[i]; }),
                  {block[i], first + i});
      if (best.size() > kKept) {
        outside = std::max(outside, best.back().first);
        best.pop_back();
      }
    }
  }
  candidates.clear(x, bet);
  for (const auto& [score, steps] : best) candidates.add(x, bet, steps);
  return outside;
}

// A sweep over every stake that can matter (scan_stakes): each bet's kKept best
// stakes at a balance become its candidates, and the balance takes the best
// of them where it beats its value. A bet is skipped at a balance when no
// stake outside its candidates can beat the balance's value: since the last
// sweep over every stake, no value rose by more than `risen`, nor then did
// any score. Returns whether any play changed.
bool full_sweep(Problem& p, Candidates& candidates, double risen, Solution& stats) {
  const double risen0 = risen;
  const Game& game = p.game();
  MoveLines lines(p);
  StakeScan scan;
  bool changed = false;
  for (Index x = 1; x < game.target; ++x) {
    if (x % 1024 == 0) p.check_stop();
    const double beat = p.value(x) + kImprovement;
    for (int bet = 0; bet < int(game.bets.size()); ++bet) {
      double& outside = candidates.outside(x, bet);
      if (outside + risen <= beat) {
        outside += risen;
        ++stats.bets_skipped;
        continue;
      }
      outside = scan_stakes(p, x, bet, lines.of(bet), scan, candidates, stats);
    }
    const double before = p.value(x);
    changed |= p.improve(x, candidates, stats);
    if (p.value(x) != before) {
      lines.set(x, p.value(x));
      risen = std::max(risen, risen0 + std::abs(p.value(x) - before));
    }
  }
  return changed;
}

// Policy iteration over the candidates alone, until none improves.
void over_candidates(Problem& p, const Candidates& candidates, Solution& stats) {
  for (bool changed = true; changed;) {
    p.evaluate(stats);
    ++stats.restricted_sweeps;
    changed = false;
    for (Index x = 1; x < p.game().target; ++x) changed |= p.improve(x, candidates, stats);
  }
}

}  // namespace

Solution solve(const Game& game, Search search, const std::atomic<bool>* stop) {
  check(game);
  Problem p(game, search, stop);
  Solution solution;
  if (search == Search::every_stake) {
    every_stake(p, solution);
  } else {
    Candidates candidates(game.target, game.bets.size());
    // The values when the last sweep over every stake began and ended: each
    // value it scored with was one of the two.
    std::vector<double> began, ended;
    for (;;) {
      p.evaluate(solution);
      ++solution.full_sweeps;
      double risen = 2;
      if (!began.empty()) {
        risen = 0;
        for (Index x = 0; x < game.target; ++x)
          risen = std::max({risen, std::abs(p.value(x) - began[std::size_t(x)]),
                            std::abs(p.value(x) - ended[std::size_t(x)])});
      }
      began.assign(p.values().begin(), p.values().begin() + game.target);
      const bool changed = full_sweep(p, candidates, risen, solution);
      ended.assign(p.values().begin(), p.values().begin() + game.target);
      if (!changed) break;
      over_candidates(p, candidates, solution);
    }
  }
  solution.value.assign(p.values().begin(), p.values().begin() + game.target + 1);
  solution.play = std::move(p.plays());
  return solution;
}

}  // namespace zizer::ceiling
