#pragma once
// Locale-independent number texts for the value types: the process's C locale never decides a
// decimal point here.

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::report::detail {

std::string DecimalText(std::int64_t value);
std::string UnsignedText(std::uint64_t value);
// Fixed notation with the given decimals, as "%.Nf" prints in the C locale.
std::string FixedText(double value, int decimals);
// "%.6E" in the C locale: one digit, point, six decimals, 'E', sign and at least two exponent digits.
std::string ScientificText(double value);
// A printf format applied to one double, without the dangers of printf: only the floating
// conversions (f F e E g G with flags, width and precision) take the value, once; any other
// conversion is copied as text.
std::string PrintfDouble(std::string_view format, double value);
// A leading '0' below 10, as "%02d".
std::string TwoDigits(int value);

} // namespace qx::report::detail
