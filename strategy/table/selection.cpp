/*
 * Turns open streets, a spin counter or an open double street into the positions or street indexes
 * a spin covers. Each selection starts from a fixed run of small numbers in a List, takes the open
 * values out and writes the rest into the caller's vector, replacing its contents. The
 * double-street selections end, depending on the setup, in plain or in with_half, which swaps the
 * double streets of one side for a single half. Where a missing value is an error, it is thrown
 * before the vector is touched.
 */
#include "strategy/table/selection.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "strategy/table/geometry.hpp"

namespace zizer::selection {

namespace {

// Double street d holds streets d - 1 and d, so these six cover the twelve streets once each.
constexpr int kDisjoint[] = {1, 3, 5, 7, 9, 11};
// Also the capacity of List, which counting(0, kStreets) fills completely.
constexpr int kStreets = 12;

[[noreturn]] void missing() { throw std::invalid_argument("list.remove(x): x not in list"); }

// A short list of numbers held in place, with the runtime's list.remove.
class List {
 public:
  List() = default;
  template <std::size_t N>
  explicit List(const int (&values)[N]) : size_(N) {
    std::copy(std::begin(values), std::end(values), values_.begin());
  }
  static List counting(int first, int count) {
    List list;
    list.size_ = std::size_t(count);
    std::iota(list.values_.begin(), list.values_.begin() + count, first);
    return list;
  }

  // Takes out the first element equal to `value`; false when there is none.
  bool remove_value(std::int64_t value) {
    // The 64-bit value is compared without narrowing, so an index far outside the layout matches
    // nothing.
    int* found = std::find(begin(), end(), value);
    if (found == end()) return false;
    erase(std::size_t(found - begin()));
    return true;
  }
  void remove_required(std::int64_t value) {
    if (!remove_value(value)) missing();
  }
  void erase(std::size_t i) {
    std::copy(begin() + i + 1, end(), begin() + i);
    --size_;
  }

  std::size_t size() const { return size_; }
  int operator[](std::size_t i) const { return values_[i]; }
  int* begin() { return values_.data(); }
  int* end() { return values_.data() + size_; }
  const int* begin() const { return values_.data(); }
  const int* end() const { return values_.data() + size_; }

 private:
  std::array<int, kStreets> values_{};
  std::size_t size_ = 0;
};

// The double streets that survive `keep`, then the half for the other side.
template <typename Keep>
void with_half(const List& double_streets, bool low_side_kept, Keep&& keep, Positions& out) {
  out.clear();
  if (!low_side_kept) out.push_back(Position::low());
  for (int d : double_streets)
    if (keep(d)) out.push_back(Position::street_pair(d));
  if (low_side_kept) out.push_back(Position::high());
}

void plain(const List& double_streets, Positions& out) {
  out.clear();
  for (int d : double_streets) out.push_back(Position::street_pair(d));
}

// Keeps the double streets that follow their predecessor by 2 or 3; an
// element moved into place by a removal is not compared again.
void thin_to_disjoint(List& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    const int step = list[i] - list[i - 1];
    // Moving on after a removal matters across wide gaps. With streets 5 and 7 open, 9 slides in
    // behind 3, a step of 6, and stays, giving 1, 3, 9, 11; comparing again would drop 9, 10 and
    // 11.
    if (step != 2 && step != 3) list.erase(i);
  }
}

void copy(const List& streets, std::vector<int>& out) { out.assign(streets.begin(), streets.end()); }

}  // namespace

void gp(StreetIndex street1, StreetIndex street2, Setup setup, Positions& out) {
  List list = List::counting(1, 11);
  if (street1 == 0) {
    list.remove_value(1);
  } else {
    // Street s lies in double streets s and s + 1. A value already gone or outside the layout is
    // no error here. Streets 0 and 5 leave 2, 3, 4, 7, 8, 9, 10, 11, which thin to 2, 4, 7, 9, 11.
    list.remove_value(street1);
    if (street1 < std::numeric_limits<StreetIndex>::max()) list.remove_value(street1 + 1);
  }
  if (street2 == 11) {
    list.remove_value(11);
  } else {
    list.remove_value(street2);
    if (street2 < std::numeric_limits<StreetIndex>::max()) list.remove_value(street2 + 1);
  }
  const bool one_double_street =
      street1 < std::numeric_limits<StreetIndex>::max() && street2 == street1 + 1;
  if (one_double_street) {
    // Streets 4 and 5 share double street 5, leaving 1, 3, 7, 9, 11. In the order 5, 4 the test
    // fails and thinning gives 1, 3, 8, 10.
    list = List(kDisjoint);
    list.remove_value(street2);
  } else {
    thin_to_disjoint(list);
  }
  if (setup != Setup::french) return plain(list, out);
  // Streets 0 to 5 are the numbers 1 to 18. Double street 6 straddles the halves (16 to 21), so
  // neither side keeps it.
  if (street1 <= 5) return with_half(list, true, [](int d) { return d <= 5; }, out);
  with_half(list, false, [](int d) { return d >= 7; }, out);
}

void slut(std::int64_t spin, Setup setup, Positions& out) {
  // (spin - 1) modulo 6 with the floor convention, without overflow.
  const int open = kDisjoint[(spin % 6 + 5) % 6];
  List list(kDisjoint);
  list.remove_value(open);
  if (setup != Setup::french) return plain(list, out);
  if (open < 7) return with_half(list, true, [](int d) { return d < 7; }, out);
  with_half(list, false, [](int d) { return d > 5; }, out);
}

int disjoint_double_street(int result) {
  const auto holding = geometry::find_double_streets(result);
  if (holding.size() == 1) return int(holding[0]);
  // Of the pair s and s + 1 the odd one is taken: 17 is in street 5 and gives 5, 20 is in street 6
  // and gives 7.
  return int(geometry::find_street(result) % 2 == 0 ? holding[1] : holding[0]);
}

void plague_without(std::optional<int> open, Setup setup, Positions& out) {
  List list(kDisjoint);
  // With nothing open the setup plays no part, so no half is added.
  if (!open) return plain(list, out);
  list.remove_required(*open);
  if (setup == Setup::regular) return plain(list, out);
  if (*open < 6) return with_half(list, true, [](int d) { return d < 6; }, out);
  with_half(list, false, [](int d) { return d >= 7; }, out);
}

OpenLabels open_labels(bool streets_change, int streets_group) {
  if (!streets_change) return OpenLabels::first;
  if (streets_group == 1) return OpenLabels::first;
  if (streets_group == 2) return OpenLabels::after_change;
  return OpenLabels::none;
}

void all_streets(std::vector<int>& out) { copy(List::counting(0, kStreets), out); }

void streets_without(const std::array<StreetIndex, 3>& open, std::vector<int>& out) {
  List streets = List::counting(0, kStreets);
  // A repeated index fails on its second removal, since the first took the value out.
  for (StreetIndex street : open) streets.remove_required(street);
  copy(streets, out);
}

}  // namespace zizer::selection
