/*
 * Wraps the optional results of the platform's amount functions into status codes with an output
 * parameter, and builds the combined multiply-round and divide-round operations from the simple
 * ones.
 */
#include "controls/core/amountarithmetic.h"

#include "platform/com/currency.h"

#include <optional>

namespace qx::controls {

namespace {

constexpr int fullScale = 4;

// The result is written only when there is a value, which keeps the caller's old number on
// failure.
int store(std::optional<std::int64_t> value, std::int64_t& result)
{
    if (!value)
        return -1;
    result = *value;
    return 0;
}

} // namespace

int VelMul64C(std::int64_t a, std::int64_t b, std::int64_t& result, unsigned addend)
{
    return store(com::multiplyAmounts(a, b, static_cast<std::uint32_t>(addend)), result);
}

int VelDiv64C(std::int64_t a, std::int64_t b, std::int64_t& result, int truncate)
{
    const auto rounding = truncate ? com::Rounding::towardZero : com::Rounding::halfAwayFromZero;
    return store(com::divideAmounts(a, b, rounding), result);
}

int VelRound64C(std::int64_t amount, int decimals, std::int64_t& result)
{
    return store(com::roundAmount(amount, decimals), result);
}

int VelMulRound64C(std::int64_t a, std::int64_t b, std::int64_t& result, int decimals)
{
    if (decimals == fullScale)
        return VelMul64C(a, b, result, velRoundAddend);
    // Cutting first avoids rounding twice: 0.0990 × 0.0500 is 49.5 units, cut to 49, which gives
    // 0.00 at two decimals. Rounding to 50 first would give 0.01.
    std::int64_t product = 0;
    if (VelMul64C(a, b, product, velTruncateAddend) != 0)
        return -1;
    return VelRound64C(product, decimals, result);
}

int VelDivRound64C(std::int64_t a, std::int64_t b, std::int64_t& result, int decimals)
{
    if (decimals == fullScale)
        return VelDiv64C(a, b, result, 0);
    // Kept in a local, so a quotient whose rounding then fails never reaches the caller.
    std::int64_t quotient = 0;
    if (VelDiv64C(a, b, quotient, 1) != 0)
        return -1;
    return VelRound64C(quotient, decimals, result);
}

} // namespace qx::controls
