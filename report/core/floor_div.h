#pragma once
// Integer division rounded toward negative infinity: days before the epoch and negative amounts fall
// into the unit below, not toward zero.

#include <cstdint>

namespace qx::report::detail {

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace qx::report::detail
