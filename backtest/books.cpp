#include "backtest/books.hpp"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace zizer::backtest {

namespace {

using casino::Amount;
using casino::Layout;
using casino::SpotKind;

constexpr std::int64_t kCent = Amount::kTicksPerUnit / 100;
constexpr std::int64_t kHalfCent = kCent / 2;
constexpr long long kBookedUnits = 5;  // a five-double-street wager is booked as five units
constexpr long long kSectionNumbers = 10;  // a step-3 wager: two sections of five numbers

struct FiveDoubleStreetChips {
  std::int64_t unit;  // the stake on one double street
  long long units;    // units on the layout, a half counting three
  bool half;          // an even-money half among them
};

// The chips of a five-double-street wager: double streets, maybe one half.
std::optional<FiveDoubleStreetChips> five_double_street_chips(const Layout& chips) {
  std::int64_t unit = 0;
  bool half = false;
  for (casino::Spot spot : chips.spots()) {
    const SpotKind kind = casino::kind_of(spot);
    if (kind == SpotKind::six) {
      const std::int64_t stake = chips.stake(spot).ticks();
      if (unit == 0 || stake < unit) unit = stake;
    } else if (kind == SpotKind::even_chance &&
               (spot == casino::even_chance_spot(EvenChance::first_half) ||
                spot == casino::even_chance_spot(EvenChance::second_half))) {
      half = true;
    } else {
      return std::nullopt;
    }
  }
  const std::int64_t total = chips.total().ticks();
  if (unit <= 0 || total % unit != 0) return std::nullopt;
  return FiveDoubleStreetChips{unit, total / unit, half};
}

// What the casino took beyond what the engine booked for the chips.
std::int64_t unit_difference(const Layout& chips) {
  std::optional<FiveDoubleStreetChips> wager = five_double_street_chips(chips);
  return wager ? (kBookedUnits - wager->units) * wager->unit : 0;
}

bool numbers_only(const Layout& chips) {
  for (casino::Spot spot : chips.spots())
    if (casino::kind_of(spot) != SpotKind::number) return false;
  return !chips.empty();
}

std::int64_t ticks_of(Money tracked) {
  return std::llround(tracked.value() * double(Amount::kTicksPerUnit));
}

// Whether `rest` is made of `ties` half cents, each either way.
bool tied_halves(std::int64_t rest, long long ties) {
  const long long halves = rest / kHalfCent;
  return rest % kHalfCent == 0 && std::llabs(halves) <= ties && (ties - std::llabs(halves)) % 2 == 0;
}

}  // namespace

void Books::settled(const casino::Settlement& settlement, const Layout& chips, bool la_partage) {
  if (numbers_only(chips)) {
    // The driver books one win of 36 times a section's chip, the table pays
    // every chip on the number.
    const std::int64_t total = settlement.staked.ticks();
    const int result = settlement.result;
    if (total % kSectionNumbers == 0 && result >= 0 && result <= 36) {
      const casino::Spot spot = casino::numbered_spot(SpotKind::number, result);
      const std::int64_t on_result = chips.stake(spot).ticks();
      if (on_result > 0) settled_[wheel_section_seam] += 36 * (on_result - total / kSectionNumbers);
    }
    return;
  }
  std::optional<FiveDoubleStreetChips> wager = five_double_street_chips(chips);
  if (!wager) return;
  settled_[five_double_street_units] += (kBookedUnits - wager->units) * wager->unit;
  if (la_partage && wager->half && settlement.result == 0) {
    // The table gives back 1.5 units exactly; the engine books them rounded to the cent.
    const std::int64_t rest = (3 * wager->unit / 2) % kCent;
    if (rest == kHalfCent)
      ++tied_refunds_;
    else
      settled_[la_partage_half_refund] += rest < kHalfCent ? rest : rest - kCent;
  }
}

Books::Split Books::split(Money tracked, const Mark& since) const {
  Split s;
  s.now = {table_.balance().ticks() - ticks_of(tracked), settled_, unit_difference(table_.layout()),
           tied_refunds_};
  std::int64_t explained = 0;
  for (std::size_t kind = 0; kind < unexplained; ++kind) {
    s.named[kind] = settled_[kind] - since.settled[kind];
    if (kind == five_double_street_units) s.named[kind] += s.now.on_layout - since.on_layout;
    explained += s.named[kind];
  }
  // What is left must be half cents, one for each tied refund, either way.
  s.rest = (s.now.difference - since.difference) - explained;
  s.accounted = tied_halves(s.rest, tied_refunds_ - since.tied_refunds);
  return s;
}

std::array<std::int64_t, kDifferences> Books::gap(Money tracked) const {
  const Split s = split(tracked, Mark{});
  std::array<std::int64_t, kDifferences> by_kind = s.named;
  by_kind[s.accounted ? la_partage_half_refund : unexplained] += s.rest;
  return by_kind;
}

void Books::check(Money tracked) {
  const Split s = split(tracked, at_check_);
  if (s.accounted) {
    for (std::size_t kind = 0; kind < unexplained; ++kind)
      if (s.named[kind] != 0) differed_[kind] = true;
    if (s.rest != 0) differed_[la_partage_half_refund] = true;
  } else {
    differed_[unexplained] = true;
  }
  at_check_ = s.now;
}

}  // namespace zizer::backtest
