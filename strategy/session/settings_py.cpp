// read_data_from_file and process_data: the settings file and its record.
#include <string>

#include "strategy/frame/operations.hpp"
#include "strategy/frame/runtime_py.hpp"
#include "strategy/session/settings.hpp"

namespace zizer::py {

namespace {

namespace st = zizer::settings;

// Returns the parsed JSON value of the file, or None for an empty file.
nb::object read_data_from_file(nb::handle file_path) {
  // The size is checked first because json.load raises on an empty file, whereas the caller needs
  // None to recognise one.
  nb::object size = bound("os").attr("path").attr("getsize")(file_path);
  if (equals(size, nb::int_(0))) return nb::none();
  nb::object file = nb::module_::import_("builtins").attr("open")(file_path, "r");
  nb::object data;
  try {
    data = bound("json").attr("load")(file);
  } catch (...) {
    // Closes the file on the failing path too, then passes the parser's own error on.
    file.attr("close")();
    throw;
  }
  file.attr("close")();
  return data;
}

// For a dict, get answers None for a missing key, so an absent setting ends up as None in the
// record instead of raising here.
nb::object lookup(nb::handle data, std::string_view key) {
  return data.attr("get")(nb::str(key.data(), key.size()));
}

nb::list process_data(nb::handle data) {
  std::array<nb::object, st::kRecordSize> record;
  // Positions 20 and 21 are left out here and looked up after the French keys, which fixes the
  // order of the get calls the mapping sees.
  for (std::size_t i = 0; i < st::kRecordSize; ++i)
    if (i != st::first_street_5DS && i != st::second_street_5DS)
      record[i] = lookup(data, st::kRecordKeys[i]);
  std::array<nb::object, 4> french;
  for (std::size_t i = 0; i < french.size(); ++i) french[i] = lookup(data, st::kFrenchKeys[i]);
  record[st::first_street_5DS] = lookup(data, st::kRecordKeys[st::first_street_5DS]);
  record[st::second_street_5DS] = lookup(data, st::kRecordKeys[st::second_street_5DS]);

  // A pair counts only when both values are true: with a low pair of "1-3" and "" and a filled
  // high pair, the high pair overwrites 20 and 21. In the regular case the values already looked
  // up stay.
  switch (st::choose_street_source([&](st::FrenchKey key) { return truth(french[key]); })) {
    case st::StreetSource::french_low:
      record[st::first_street_5DS] = french[st::low_first];
      record[st::second_street_5DS] = french[st::low_second];
      break;
    case st::StreetSource::french_high:
      record[st::first_street_5DS] = french[st::high_first];
      record[st::second_street_5DS] = french[st::high_second];
      break;
    case st::StreetSource::regular:
      break;
  }
  nb::list result;
  for (auto& value : record) result.append(value);
  return result;
}

}  // namespace

void bind_settings(nb::module_& m) {
  using namespace nb::literals;
  publish(m, "read_data_from_file", &read_data_from_file, "file_path"_a,
          "Reads the strategy settings file; returns its parsed JSON value, or None for an "
          "empty file.");
  publish(m, "process_data", &process_data, "data"_a,
          "Turns the settings mapping into the 37-value settings record.");
}

}  // namespace zizer::py
