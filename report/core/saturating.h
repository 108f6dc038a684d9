#pragma once
// 32-bit lengths from report files can be anything: sums of them saturate instead of overflowing.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qx::report::detail {

inline std::int32_t Saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

inline std::int32_t Add(std::int64_t a, std::int64_t b)
{
    return Saturate(a + b);
}

} // namespace qx::report::detail
