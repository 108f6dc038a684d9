#pragma once
// Records that the script debugger, the paper library and the report manager keep in the engine's
// arrays: breakpoints, watches, call frames, pens and prepared page buffers. Their fields mean what
// those users make of them.

#include "report/core/ov_array.h"
#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <cstdint>

namespace qx::report {

struct SCRIVEL_EXPORT BreakpointInfo {
    std::int32_t words[2] = {};
};

struct SCRIVEL_EXPORT WatchInfo {
    ov_string texts[2];
};

struct SCRIVEL_EXPORT FunctionCallInfo {
    ov_string name;
    std::int32_t word = 0;
};

struct SCRIVEL_EXPORT penInfo {
    ov_string text1;
    ov_string text2;
    std::int32_t word3 = 0;
    std::int32_t word4 = 0;
    ov_string text5;
    std::int32_t word6 = 0;
    std::int32_t word7 = 0;
    std::int32_t word8 = 0;
};

struct SCRIVEL_EXPORT pageBufferData {
    std::int32_t words[17] = {};
};

class SCRIVEL_EXPORT breakpoint_array : public ov_array<BreakpointInfo> {
public:
    using ov_array::ov_array;
};
class SCRIVEL_EXPORT watch_array : public ov_array<WatchInfo> {
public:
    using ov_array::ov_array;
};
class SCRIVEL_EXPORT pen_array : public ov_array<penInfo> {
public:
    using ov_array::ov_array;
};
class SCRIVEL_EXPORT pagebuf_array : public ov_array<pageBufferData> {
public:
    using ov_array::ov_array;
};

} // namespace qx::report
