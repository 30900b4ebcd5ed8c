#include "strategy/table/selection.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "strategy/table/geometry.hpp"

namespace zizer::selection {

namespace {

constexpr int kDisjoint[] = {1, 3, 5, 7, 9, 11};
constexpr double kZeroPause = 0.5;
constexpr int kLookBack = 13;

[[noreturn]] void missing() { throw std::invalid_argument("list.remove(x): x not in list"); }

std::vector<int> disjoint() { return {std::begin(kDisjoint), std::end(kDisjoint)}; }

// Takes out the first element equal to `value`; false when there is none.
bool remove_value(std::vector<int>& list, std::int64_t value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

void remove_required(std::vector<int>& list, std::int64_t value) {
  if (!remove_value(list, value)) missing();
}

// The double streets that survive `keep`, then the half for the other side.
Positions with_half(const std::vector<int>& double_streets, bool low_side_kept,
                    const std::function<bool(int)>& keep) {
  Positions positions;
  if (!low_side_kept) positions.push_back(Position::low());
  for (int d : double_streets)
    if (keep(d)) positions.push_back(Position::street_pair(d));
  if (low_side_kept) positions.push_back(Position::high());
  return positions;
}

Positions plain(const std::vector<int>& double_streets) {
  Positions positions;
  for (int d : double_streets) positions.push_back(Position::street_pair(d));
  return positions;
}

// Keeps the double streets that follow their predecessor by 2 or 3; an
// element moved into place by a removal is not compared again.
void thin_to_disjoint(std::vector<int>& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    const int step = list[i] - list[i - 1];
    if (step != 2 && step != 3) list.erase(list.begin() + std::ptrdiff_t(i));
  }
}

}  // namespace

Positions gp(StreetIndex street1, StreetIndex street2, Setup setup) {
  std::vector<int> list(11);
  std::iota(list.begin(), list.end(), 1);
  if (street1 == 0) {
    remove_value(list, 1);
  } else {
    remove_value(list, street1);
    if (street1 < std::numeric_limits<StreetIndex>::max()) remove_value(list, street1 + 1);
  }
  if (street2 == 11) {
    remove_value(list, 11);
  } else {
    remove_value(list, street2);
    if (street2 < std::numeric_limits<StreetIndex>::max()) remove_value(list, street2 + 1);
  }
  const bool one_double_street =
      street1 < std::numeric_limits<StreetIndex>::max() && street2 == street1 + 1;
  if (one_double_street) {
    list = disjoint();
    remove_value(list, street2);
  } else {
    thin_to_disjoint(list);
  }
  if (setup != Setup::french) return plain(list);
  if (street1 <= 5) return with_half(list, true, [](int d) { return d <= 5; });
  return with_half(list, false, [](int d) { return d >= 7; });
}

Positions slut(std::int64_t spin, Setup setup) {
  // (spin - 1) modulo 6 with the floor convention, without overflow.
  const int open = kDisjoint[(spin % 6 + 5) % 6];
  std::vector<int> list = disjoint();
  remove_value(list, open);
  if (setup != Setup::french) return plain(list);
  if (open < 7) return with_half(list, true, [](int d) { return d < 7; });
  return with_half(list, false, [](int d) { return d > 5; });
}

int disjoint_double_street(int result) {
  const std::vector<std::int64_t> holding = geometry::find_double_streets(result);
  if (holding.size() == 1) return int(holding[0]);
  return int(geometry::find_street(result) % 2 == 0 ? holding[1] : holding[0]);
}

Positions plague(TableHost& host, Platform& platform, Setup setup,
                 const DisjointDoubleStreetOf& double_street_of) {
  std::vector<int> list = disjoint();
  for (int k = 1; k <= kLookBack; ++k) {
    platform.check_interrupt();
    const int result = host.result_check(k);
    if (result == 0) {
      platform.sleep(kZeroPause);
      continue;
    }
    const int open = double_street_of(result);
    remove_required(list, open);
    if (setup == Setup::regular) return plain(list);
    if (open < 6) return with_half(list, true, [](int d) { return d < 6; });
    return with_half(list, false, [](int d) { return d >= 7; });
  }
  return plain(list);
}

OpenLabels open_labels(bool streets_change, int streets_group) {
  if (!streets_change) return OpenLabels::first;
  if (streets_group == 1) return OpenLabels::first;
  if (streets_group == 2) return OpenLabels::after_change;
  return OpenLabels::none;
}

std::vector<int> all_streets() {
  std::vector<int> streets(12);
  std::iota(streets.begin(), streets.end(), 0);
  return streets;
}

std::vector<int> streets_without(const std::array<StreetIndex, 3>& open) {
  std::vector<int> streets = all_streets();
  for (StreetIndex street : open) remove_required(streets, street);
  return streets;
}

}  // namespace zizer::selection
