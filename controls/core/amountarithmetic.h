#pragma once
// Exact arithmetic on amounts kept as signed 64-bit counts of ten-thousandths (1.0000 is 10000), for
// the currency edit, the calculator and grid sums. Each function answers 0 on success and -1 on
// overflow, division by zero or bad arguments; on failure the result is left untouched. Rounding is
// half away from zero, symmetric about zero.

#include "controls/core/export.h"

#include <cstdint>

namespace qx::controls {

// Rounding addends of VelMul64C: half a unit of the fourth decimal rounds, none truncates.
inline constexpr unsigned velRoundAddend = 5000;
inline constexpr unsigned velTruncateAddend = 0;

// a × b at four decimals, the addend added to the product's magnitude before the cut: one of the
// two above, or any other bias the caller chooses.
QV_EXPORT int VelMul64C(std::int64_t a, std::int64_t b, std::int64_t& result, unsigned addend);
// a ÷ b at four decimals; a non-zero `truncate` cuts towards zero instead of rounding.
QV_EXPORT int VelDiv64C(std::int64_t a, std::int64_t b, std::int64_t& result, int truncate);
// The amount rounded to `decimals` places, -3 (thousands) to 3.
QV_EXPORT int VelRound64C(std::int64_t amount, int decimals, std::int64_t& result);
// Product and quotient rounded to `decimals` places: 4 rounds the full-scale result, -3..3 truncate
// it first and then round to the places.
QV_EXPORT int VelMulRound64C(std::int64_t a, std::int64_t b, std::int64_t& result, int decimals);
QV_EXPORT int VelDivRound64C(std::int64_t a, std::int64_t b, std::int64_t& result, int decimals);

} // namespace qx::controls
