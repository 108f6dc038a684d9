#pragma once
// OLE Automation primitives at their Windows values: stored data, peers and the system's own tables
// compare these numbers, so they stay global like HRESULT.

#include <cstdint>

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using SCODE = std::int32_t;
// Days since 1899-12-30 00:00; the fraction is the time of day (see OleDateTime for negative days).
using DATE = double;

// A currency amount: a signed count of ten-thousandths.
struct CY {
    std::int64_t int64 = 0;
};

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_CARRAY = 28,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_FILETIME = 64,
    VT_BLOB = 65,
    VT_STREAM = 66,
    VT_STORAGE = 67,
    VT_STREAMED_OBJECT = 68,
    VT_STORED_OBJECT = 69,
    VT_BLOB_OBJECT = 70,
    VT_CF = 71,
    VT_CLSID = 72,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// Flags of variant conversion (ChangeType).
constexpr unsigned short VARIANT_ALPHABOOL = 0x02; // a truth value becomes "True" or "False"
constexpr unsigned short VARIANT_LOCALBOOL = 0x10; // ... or the locale's words, and is read back from them

// Flags of date conversion to and from text.
constexpr unsigned VAR_TIMEVALUEONLY = 0x01;
constexpr unsigned VAR_DATEVALUEONLY = 0x02;

namespace qx::com {

// The status that dates, spans and amounts carry beside their value, at the class library's values.
enum class ValueStatus : std::int32_t { valid = 0, invalid = 1, null = 2 };

// The status of a result of two operands: null wins over invalid, invalid over valid.
constexpr ValueStatus combinedStatus(ValueStatus a, ValueStatus b)
{
    if (a == ValueStatus::null || b == ValueStatus::null)
        return ValueStatus::null;
    if (a == ValueStatus::invalid || b == ValueStatus::invalid)
        return ValueStatus::invalid;
    return ValueStatus::valid;
}

} // namespace qx::com
