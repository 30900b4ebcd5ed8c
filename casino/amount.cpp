#include "casino/amount.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace zizer::casino {

namespace {

constexpr std::int64_t kTicksPerMillionth = Amount::kTicksPerUnit / 1'000'000;
constexpr int kPlaces = 6;  // decimals an amount may have
constexpr double kMillion = 1e6;
// Below 2**31 every float is within 2**-23 of the decimal it prints as, so a
// million times it rounds to that decimal's millionths whenever it has six
// places or fewer, and only decimals of six places or fewer read back.
constexpr double kFastLimit = 2147483648.0;

// The millionths a decimal text of a float stands for ("-12.5", "1e+20",
// "3.25e-05"), nullopt when it has more than six places or is out of range.
std::optional<std::int64_t> millionths_of(const char* first, const char* last) {
  bool negative = first != last && *first == '-';
  if (negative) ++first;
  std::int64_t digits = 0;
  int exponent = 0;  // the value is digits * 10**exponent
  int significant = 0;
  bool fraction = false;
  for (; first != last && *first != 'e'; ++first) {
    if (*first == '.') {
      fraction = true;
      continue;
    }
    if (++significant > 18) return std::nullopt;
    digits = digits * 10 + (*first - '0');
    if (fraction) --exponent;
  }
  if (first != last) {
    int shift = 0;
    const char* start = first + 1;
    if (*start == '+') ++start;
    std::from_chars(start, last, shift);
    exponent += shift;
  }
  exponent += kPlaces;
  for (; exponent < 0; ++exponent) {
    if (digits % 10 != 0) return std::nullopt;
    digits /= 10;
  }
  try {
    for (; exponent > 0; --exponent) digits = multiply_ticks(10, digits);
  } catch (const std::overflow_error&) {
    return std::nullopt;
  }
  return negative ? -digits : digits;
}

}  // namespace

Amount Amount::units(std::int64_t whole) { return Amount(multiply_ticks(kTicksPerUnit, whole)); }

Amount Amount::cents(std::int64_t hundredths) {
  return Amount(multiply_ticks(kTicksPerUnit / 100, hundredths));
}

std::optional<Amount> Amount::from_double(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  std::int64_t millionths = 0;
  if (std::fabs(value) < kFastLimit) {
    // The nearest whole number of millionths (below 2**51: adding and taking
    // away 1.5 * 2**52 rounds it, ties to even, where a tie reads back as no
    // amount either way).
    millionths = std::int64_t((value * kMillion + 0x1.8p52) - 0x1.8p52);
    if (double(millionths) / kMillion != value) return std::nullopt;
  } else {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    if (written.ec != std::errc()) return std::nullopt;
    std::optional<std::int64_t> read = millionths_of(text, written.ptr);
    if (!read) return std::nullopt;
    millionths = *read;
  }
  if (std::llabs(millionths) > std::numeric_limits<std::int64_t>::max() / kTicksPerMillionth)
    return std::nullopt;
  return Amount(millionths * kTicksPerMillionth);
}

Amount exact_amount(double value, std::string_view what) {
  const std::optional<Amount> amount = Amount::from_double(value);
  if (!amount) throw std::invalid_argument(std::string(what) + " must be a whole number of millionths");
  return *amount;
}

double Amount::to_double() const { return double(ticks_) / double(kTicksPerUnit); }

void ticks_out_of_range() { throw std::overflow_error("an amount beyond the casino's range"); }

void Amount::not_whole_millionths() {
  throw std::domain_error("half of an amount that is not whole millionths");
}

}  // namespace zizer::casino
