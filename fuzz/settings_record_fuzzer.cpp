// Coverage-guided fuzzing of the settings record builder: the choice of the
// street pair for the five-double-street positions, and the order in which it
// asks for truth values (the runtime's short-circuit order, since asking runs
// host code).
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

#include "strategy/session/settings.hpp"

namespace {

namespace st = zizer::settings;

void require(bool condition) {
  if (!condition) std::abort();
}

// The record's keys are distinct, end in "_OV", and none is a French key.
bool keys_are_sound() {
  std::set<std::string_view> keys(st::kRecordKeys.begin(), st::kRecordKeys.end());
  for (std::string_view key : st::kFrenchKeys) keys.insert(key);
  if (keys.size() != st::kRecordSize + st::kFrenchKeys.size()) return false;
  for (std::string_view key : keys)
    if (key.size() < 3 || key.substr(key.size() - 3) != "_OV") return false;
  return true;
}

const bool kKeysAreSound = keys_are_sound();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  require(kKeysAreSound);
  FuzzedDataProvider input(data, size);
  std::array<bool, 4> filled{};
  for (bool& value : filled) value = input.ConsumeBool();

  std::vector<st::FrenchKey> asked;
  const st::StreetSource source = st::choose_street_source([&](st::FrenchKey key) {
    require(key < filled.size());
    asked.push_back(key);
    return filled[key];
  });

  const bool low = filled[st::low_first] && filled[st::low_second];
  const bool high = filled[st::high_first] && filled[st::high_second];
  require(source == (low    ? st::StreetSource::french_low
                     : high ? st::StreetSource::french_high
                            : st::StreetSource::regular));

  // a and b, then (unless both held) c and d, each second value only after
  // a true first one.
  std::vector<st::FrenchKey> expected{st::low_first};
  if (filled[st::low_first]) expected.push_back(st::low_second);
  if (!low) {
    expected.push_back(st::high_first);
    if (filled[st::high_first]) expected.push_back(st::high_second);
  }
  require(asked == expected);
  return 0;
}
