#pragma once
// The records of a report definition besides its cells: page, data tables, variables, groups and
// the smaller lists, each in the array class that keeps it. Lengths are HiMetric (0.01 mm).
// Members named only by number carry what the report subsystems put there; their order and types
// are those of the report file.

#include "report/core/ov_array.h"
#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <cstdint>
#include <vector>

namespace qx::report {

struct SCRIVEL_EXPORT rPage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t word3 = 0;
    std::int32_t sideMargin1 = 0;
    std::int32_t word5 = 0; // not stored in the file
    std::int32_t sideMargin2 = 0;
    std::int32_t topMargin = 0;
    std::int32_t bottomMargin = 0;
    std::int32_t word9 = 0;
    std::int32_t word10 = 0;
    std::int32_t word11 = 0;
    std::int32_t word12 = 0;
    std::int32_t word13 = 0;
    std::int32_t word14 = 0;
    std::int32_t word15 = 0;
    std::int32_t word16 = 0;
    std::int32_t word17 = 0;
    std::int32_t word18 = 0;
    std::int32_t word19 = 0;
    std::int32_t word20 = 0;
    std::int32_t word21 = 0;
    std::int32_t word22 = 0;
    std::int32_t word23 = 0;
    std::int32_t word24 = 0;
    std::int32_t word25 = 0;
    float float1 = 0;
    float float2 = 0;
    float float3 = 100.0f;
    std::int32_t words29to34[6] = {};

    // The page of a new report: A4 with margins of 1 cm.
    static rPage A4();
    bool operator==(const rPage&) const = default;
};

// A data table, or a field or parameter of one.
struct SCRIVEL_EXPORT rDBInfo {
    ov_string source; // a table's data source; a field's or parameter's name
    ov_string tableName;
    ov_string masterTable;
    std::int32_t tableNumber = 0;
    ov_string key1;
    ov_string expression1;
    ov_string expression2;
    ov_string expression3;
    ov_string expression4;
    ov_string key2;
    ov_string expression5;
    ov_string typeName;
    ov_string driver;
    ov_string text14;
    ov_string text15;
    std::int32_t word16 = 0;
    std::int32_t identifier = 0;
    std::int32_t word18 = 0; // not stored in the file
    std::uint32_t flags = 0;
};

struct SCRIVEL_EXPORT rVariable {
    // Kinds, tested as bit masks.
    static constexpr std::int32_t kField = 10;
    static constexpr std::int32_t kParameter = 15;
    static constexpr std::int32_t kTables[] = {40, 50, 60};
    static constexpr std::int32_t kNoParent = -101;

    // Tests of the kind as bit masks: each holds every bit of its kind.
    bool HoldsKind(std::int32_t bits) const { return (kind & bits) == bits; }
    // A row source of any of the three table kinds.
    bool StartsTable() const { return HoldsKind(kTables[0]) || HoldsKind(kTables[1]) || HoldsKind(kTables[2]); }
    bool IsField() const { return HoldsKind(kField) && kind != kParameter; }
    bool IsParameter() const { return HoldsKind(kParameter); }

    std::int32_t word1 = 0;
    std::int32_t parent = 0;
    std::int32_t word3 = 0;
    std::int32_t kind = 0;
    ov_string name;
    rDBInfo database;
    ov_string text7;
    ov_string text8;
    ov_string text9;
};

// A group (band) of the report.
struct SCRIVEL_EXPORT rGroup {
    std::int32_t id = 0;
    ov_string name;
    std::int32_t word3 = 0;
    std::int32_t flags = 0;
    ov_string expression1;
    ov_string expression2;
    ov_string text7;
    std::int32_t word8 = 0;
    std::uint32_t height = 0;
    std::uint32_t word10 = 0;
    std::uint32_t optionFlags = 0;
    ov_string text12;
    std::int32_t word13 = 0;
    std::int32_t word14 = 0;
    ov_string script1;
    ov_string script2;
};

struct SCRIVEL_EXPORT rRange {
    ov_string strings[4]; // two names and two expressions
};

struct SCRIVEL_EXPORT rFilter {
    ov_string strings[2];
};

struct SCRIVEL_EXPORT rTab {
    std::int32_t position = 0;
    std::int32_t word2 = 0;
    std::int32_t word3 = 0;
    std::uint32_t flags = 0;
    bool operator==(const rTab&) const = default;
};

// The report's snap grid: horizontal step, vertical step, a switch.
struct SCRIVEL_EXPORT rRaster {
    std::int32_t words[3] = {};
    bool operator==(const rRaster&) const = default;
};

struct SCRIVEL_EXPORT PRect {
    std::int32_t words[4] = {};
};

struct SCRIVEL_EXPORT RR7REC {
    std::int32_t words[3] = {};
};

struct SCRIVEL_EXPORT ExtraMdxType {
    std::int32_t word = 0;
    ov_string text;
};

struct SCRIVEL_EXPORT DBINFO {
    std::int32_t word1 = 0;
    ov_string text1;
    ov_string text2;
    std::int32_t words[3] = {};
    ov_string text3;
};

struct SCRIVEL_EXPORT ddTAGFILT {
    std::int32_t word1 = 0;
    ov_string text1;
    std::int32_t word2 = 0;
    ov_string text2;
    ov_string text3;
    std::int32_t word3 = 0;
    ov_string text4;
    std::int32_t word4 = 0;
    ov_string text5;
};

// A printer control code: a block of bytes owned by the record.
class SCRIVEL_EXPORT SControlCodeInfo {
public:
    void SetCode(const void* data, std::int32_t length);
    const std::uint8_t* GetCode(std::int32_t& length) const;

private:
    std::vector<std::uint8_t> m_code;
};

class SCRIVEL_EXPORT dbInfo_array : public ov_array<rDBInfo, 1> {
public:
    using ov_array::ov_array;
};
class SCRIVEL_EXPORT var_array : public ov_array<rVariable, 1> {
public:
    using ov_array::ov_array;
};
class SCRIVEL_EXPORT rrec_array : public ov_array<RR7REC, 1> {
public:
    using ov_array::ov_array;
};
class SCRIVEL_EXPORT grp_array : public ov_array<rGroup> {
public:
    using ov_array::ov_array;
};
class SCRIVEL_EXPORT filt_array : public ov_array<rFilter> {
public:
    using ov_array::ov_array;
};
class SCRIVEL_EXPORT tab_array : public ov_array<rTab> {
public:
    using ov_array::ov_array;
};
class SCRIVEL_EXPORT mdxType_array : public ov_array<ExtraMdxType> {
public:
    using ov_array::ov_array;
};
class SCRIVEL_EXPORT tagFilt_array : public ov_array<ddTAGFILT> {
public:
    using ov_array::ov_array;
};

} // namespace qx::report
