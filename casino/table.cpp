/*
 * Seeds the generators of roulette tables block by block and runs the rounds that draw from them.
 * reopen copies a table's generators in and fills the opening history from the wheel, so the first
 * round draws after those results. bet_time_closed then either puts a round off once or hands it
 * to settle, which pays, records and swaps the two layouts. After the swap, repeat can still read
 * the settled chips through previous_layout.
 */
#include "casino/table.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace zizer::casino {

namespace {

constexpr std::uint32_t kResults = 37;
constexpr std::size_t kHistoryReserve = 256;  // the shown results and most sessions' rounds

// Decides whether a table has a timing generator at all. Seeding and reopen both use this test, so
// the two stay in agreement.
bool draws_timing(const Timing& timing) { return timing.miss_rate > 0 || timing.late_rate > 0; }

void check_rate(double rate, const char* what) {
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(rate >= 0 && rate <= 1))
    throw std::invalid_argument(std::string(what) + " must be 0 to 1, got " + std::to_string(rate));
}

}  // namespace

void check_timing(const Timing& timing) {
  check_rate(timing.miss_rate, "the miss rate");
  check_rate(timing.late_rate, "the late rate");
}

void check_seeds(std::uint64_t first_seed, std::size_t tables) {
  // Subtracts from the maximum because first_seed + tables - 1 could wrap around. From the maximum
  // - 9, 10 tables just fit and 11 throw. The test for 0 tables comes first, or tables - 1 would
  // wrap.
  if (tables > 0 && first_seed > std::numeric_limits<std::uint64_t>::max() - (tables - 1))
    throw std::invalid_argument("the last session's seed would pass 2**64 - 1");
}

void seed_tables(std::uint64_t first_seed, const Timing& timing, std::span<TableDraws> out) {
  constexpr std::size_t kLanes = Mersenne::kSideBySide;
  for (std::size_t first = 0; first < out.size(); first += kLanes) {
    const std::size_t count = std::min(kLanes, out.size() - first);
    std::array<Mersenne::SeedWords, kLanes> words{};
    // Low word first: seed 5 gives {5, 0, kTimingTag}. The high half stays even when it is 0,
    // since the tag sits above it.
    std::array<std::array<std::uint32_t, 3>, kLanes> timing_words{};
    std::array<Mersenne::Key, kLanes> wheel_keys{}, timing_keys{};
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t seed = first_seed + first + i;
      words[i] = Mersenne::words_of(seed);
      wheel_keys[i] = words[i].key();
      // random.Random(seed + kTimingTag * 2**64)
      timing_words[i] = {std::uint32_t(seed), std::uint32_t(seed >> 32), kTimingTag};
      timing_keys[i] = timing_words[i];
    }
    std::array<Mersenne*, kLanes> wheels{}, timings{};
    for (std::size_t i = 0; i < count; ++i) {
      TableDraws& draws = out[first + i];
      wheels[i] = &draws.wheel;
      // Entries of out may have been used before: a generator left from another timing is dropped,
      // or reopen would refuse the entry.
      if (!draws_timing(timing)) {
        draws.timing.reset();
      } else {
        if (!draws.timing) draws.timing.emplace();
        timings[i] = &*draws.timing;
      }
    }
    // A last block shorter than kLanes passes just its first count lanes; the pointers after them
    // are null.
    Mersenne::seed_all({wheel_keys.data(), count}, {wheels.data(), count});
    if (draws_timing(timing)) Mersenne::seed_all({timing_keys.data(), count}, {timings.data(), count});
  }
}

TableDraws table_draws(std::uint64_t seed, const Timing& timing) {
  TableDraws draws;
  seed_tables(seed, timing, {&draws, 1});
  return draws;
}

Table::Table(std::uint64_t seed, Timing timing, const PayoutRatios& payouts)
    : Table(table_draws(seed, timing), timing, payouts) {}

Table::Table(const TableDraws& draws, Timing timing, const PayoutRatios& payouts)
    : timing_(timing), payouts_(payouts) {
  check_timing(timing);
  history_.reserve(kHistoryReserve);
  reopen(draws);
}

void Table::reopen(const TableDraws& draws) {
  // Checked before any member changes, so a refused reopen leaves the table as it was.
  if (draws_timing(timing_) != draws.timing.has_value())
    throw std::invalid_argument("the table's generators are not those of its timing");
  wheel_ = draws.wheel;
  timing_draws_ = draws.timing;
  state_ = State::open;
  settled_ = false;
  queued_.clear();
  for (Layout& layout : layouts_) layout.clear();
  current_ = 0;
  chip_.reset();
  balance_ = Amount();
  round_ = 1;
  last_ = {};
  // Each entry is overwritten below, from the end: the first draw lands in the last place and is
  // what result(1) returns. Filling from the front would give another history for the same seed.
  history_.resize(kShownResults);
  // Drawn latest first.
  for (int back = 0; back < kShownResults; ++back)
    history_[kShownResults - 1 - back] = int(wheel_.below(kResults));
}

void Table::show_history(const std::vector<int>& latest_first) {
  // Leaves the wheel alone: the draws spent on the opening history stay spent.
  history_.assign(latest_first.rbegin(), latest_first.rend());
}

void Table::queue_results(const std::vector<int>& results) {
  // Reversed so that settle can pop from the back: {5, 17} is stored as {17, 5} and 5 comes up
  // first. Results still queued are discarded.
  queued_.assign(results.rbegin(), results.rend());
}

SpinLimitReached::SpinLimitReached(long long limit)
    : std::runtime_error("the session reached the spin limit of " + std::to_string(limit) +
                         " spins"),
      limit(limit) {}

bool Table::bet_time_closed(bool la_partage) {
  // round_ starts at 1, so a limit of 3 throws when round_ is 4, after three settlements.
  if (spin_limit_ > 0 && round_ > spin_limit_) throw SpinLimitReached(spin_limit_);
  // A late result is drawn for an open round alone; a late or missed round goes straight to
  // settle, so no round is put off twice.
  if (state_ == State::open && draw(timing_.late_rate)) {
    state_ = State::late;
    return false;
  }
  settle(la_partage);
  return true;
}

void Table::not_shown(std::size_t back) const {
  throw std::out_of_range("the table shows only " + std::to_string(history_.size()) +
                          " results, asked for " + std::to_string(back));
}

void Table::no_chip() {
  throw std::logic_error("no chip selected: call click_at_base_unit first");
}

void Table::repeat() {
  const Layout& previous = previous_layout();
  // Adds to chips already placed this round, and stake charges the balance for each spot.
  for (Spot spot : previous.spots()) stake(spot, previous.stake(spot));
}

void Table::double_up() {
  // Doubling adds to spots that hold chips: the spots stay as they are.
  for (Spot spot : layout().spots()) stake(spot, layout().stake(spot));
}

void Table::settle(bool la_partage) {
  int result = 0;
  if (!queued_.empty()) {
    // A queued result takes no wheel draw, so the wheel resumes where it stopped once the queue is
    // empty.
    result = queued_.back();
    queued_.pop_back();
  } else {
    result = int(wheel_.below(kResults));
  }
  // A result such as 40 is paid as kNoNumber, yet the history and the settlement record keep 40.
  const int number = result >= 0 && result <= 36 ? result : kNoNumber;
  const Amount paid = layout().payout(number, la_partage, payouts_);
  balance_ += paid;
  // Must come before the swap and the increment: layout() and round_ still mean the round being
  // settled.
  last_ = {round_, result, layout().total(), paid};
  current_ = 1 - current_;
  layouts_[current_].clear();
  history_.push_back(result);
  ++round_;
  state_ = State::open;
  settled_ = true;
}

}  // namespace zizer::casino
