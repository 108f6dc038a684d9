#pragma once
// Plain records that describe a database schema to programs outside the system: tables, fields,
// parameters, relations with their field pairs, indexes with their fields, and queries. Nothing in
// the system fills or reads them; their fields are named by position.

#include "report/core/ov_string.h"
#include "report/data/datrel_export.h"

#include <cstdint>

namespace qx::report {

struct DATREL_EXPORT CTblInfo {
    ov_string text1, text2;
    std::int32_t word3 = 0, word4 = 0, word5 = 0;
};

struct DATREL_EXPORT CFldInfo {
    ov_string text1;
    std::int32_t word2 = 0, word3 = 0;
};

struct DATREL_EXPORT CParamInfo {
    ov_string text1;
    std::int32_t word2 = 0;
};

struct DATREL_EXPORT CRelationFieldInfo {
    ov_string text1, text2;
};

struct DATREL_EXPORT CRelInfo {
    ov_string text1, text2, text3;
    std::int32_t word4 = 0, word5 = 0, word6 = 0;
};

struct DATREL_EXPORT CIndexFieldInfo {
    ov_string text1;
    std::int32_t word2 = 0;
};

struct DATREL_EXPORT CIdxInfo {
    ov_string text1;
    std::int32_t word2 = 0;
    std::int16_t word3 = 0;
    std::int32_t word4 = 0, word5 = 0;
};

struct DATREL_EXPORT CQueryInfo {
    ov_string text1;
    std::int16_t word2 = 0;
    std::int32_t word3 = 0, word4 = 0;
    ov_string text5, text6;
    std::int16_t word7 = 0;
};

} // namespace qx::report
