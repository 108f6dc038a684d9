#pragma once
// The tagged value of the report script: empty, integer, string, number, currency, date or array,
// with a flag that fixes the type so that later assignments convert into it. Every mismatch of
// types throws the engine's type error (code 4) and leaves the receiver unchanged.

#include "report/core/ov_array.h"
#include "report/core/ov_date.h"
#include "report/core/ov_number.h"
#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <cstdint>
#include <memory>
#include <variant>

namespace qx::report {

class variant_array;

// Head of an outside object that a variant can reference (type 20); copies add to its count.
struct ov_shared_object {
    std::uint32_t word0 = 0;
    std::int32_t refCount = 0;
};

class SCRIVEL_EXPORT ov_variant {
public:
    // Type codes. Codes 1, 2 and 4-8 count as numeric but hold no value here.
    static constexpr unsigned short vtEmpty = 0;
    static constexpr unsigned short vtLong = 3;
    static constexpr unsigned short vtString = 13;
    static constexpr unsigned short vtNumber = 14;
    static constexpr unsigned short vtDate = 15;
    static constexpr unsigned short vtArray = 18;
    static constexpr unsigned short vtPlainInt = 19;   // an integer that is not numeric
    static constexpr unsigned short vtShared = 20;     // a reference to an outside object
    static constexpr unsigned short vtNumericInt = 21; // a further numeric integer
    static constexpr unsigned short vtCurrency = 22;
    static constexpr unsigned short kFixed = 0x1000;
    static constexpr unsigned short kFlagBits = 0xF000;
    static constexpr unsigned short kCodeBits = 0x0FFF;
    static constexpr unsigned short kAssignedBit = 0x8000; // cleared by assignments into fixed variants

    explicit ov_variant(unsigned short type = vtEmpty, int fixed = 0);
    ov_variant(const ov_variant& src);
    ov_variant(ov_variant&& src) noexcept;
    ~ov_variant();

    void Reset(unsigned short type, int fixed = 0);
    void Clear();
    unsigned short GetType() const { return m_type & kCodeBits; }
    unsigned short SetTypeFlag(unsigned short type, int fixed);
    unsigned short UnFixType();
    int IsTypeFixed() const { return (m_type & kFixed) ? 1 : 0; }
    void SetFlag(unsigned short bits, int on);
    unsigned short IsFlagOn(unsigned short bits) const { return m_type & bits; }
    unsigned short GetFlags() const { return m_type & kFlagBits; }
    void SetFlags(unsigned short flags);
    void SetSharedObject(ov_shared_object* object); // becomes type 20; the count stays the caller's

    ov_variant& operator=(const ov_variant& src);
    ov_variant& operator=(ov_variant&& src);
    ov_variant& operator=(long value);
    ov_variant& operator=(int value);
    ov_variant& operator=(double value);
    ov_variant& operator=(const ov_string& text);
    ov_variant& operator=(const char* text);
    ov_variant& operator=(const ov_number& number);
    ov_variant& operator=(const ov_date& date);
    ov_variant& operator=(const variant_array& array);

    explicit operator long() const;
    explicit operator ov_string() const;
    explicit operator ov_number() const;
    explicit operator ov_date() const;
    explicit operator variant_array&();
    ov_variant& operator[](int i);
    ov_variant operator[](int i) const;
    // Calls through a variant are not served by the engine core: both forms answer no result.
    ov_variant* operator()(unsigned long, unsigned char*, variant_array*) { return nullptr; }
    ov_variant* operator()(const ov_string&, variant_array*) { return nullptr; }

    ov_variant& operator+=(long value);
    ov_variant& operator+=(int value) { return *this += static_cast<long>(value); }
    ov_variant& operator+=(char c);
    ov_variant& operator+=(const ov_string& text);
    ov_variant& operator+=(const char* text) { return *this += ov_string(text); }
    ov_variant& operator+=(const ov_number& number);
    ov_variant& operator+=(const ov_date& date);
    ov_variant& operator+=(const ov_variant& other);
    ov_variant& operator-=(long value);
    ov_variant& operator-=(const ov_number& number);
    ov_variant& operator-=(const ov_date& date);
    ov_variant& operator-=(const ov_variant& other);
    ov_variant& operator*=(long value);
    ov_variant& operator*=(const ov_number& number);
    ov_variant& operator*=(const ov_variant& other);
    ov_variant& operator/=(long value); // an integer division by 0 gives 0
    ov_variant& operator/=(const ov_number& number);
    ov_variant& operator/=(const ov_variant& other);
    ov_variant& operator%=(long value); // a remainder by 0 gives 0
    ov_variant& operator%=(const ov_number& number);
    ov_variant& operator%=(const ov_variant& other);

    int IsNumeric() const;

private:
    enum class IntOp { multiply, divide, remainder };
    void SetType(unsigned short type);
    void CopyFrom(const ov_variant& src);
    [[noreturn]] static void TypeError();
    void AfterFixedAssignment();
    std::int32_t& IntValue();
    std::int32_t IntValueOr0() const;
    ov_string& StringHolder();
    ov_number& NumberHolder();
    ov_date& DateHolder();
    variant_array& ArrayHolder();
    const ov_number* NumberOrNull() const;
    void ApplyIntOp(IntOp op, std::int32_t operand);
    ov_variant& NumberOp(IntOp op, const ov_number& number);
    ov_variant& VariantOp(IntOp op, const ov_variant& other);

    friend int CompareVariant(int op, const ov_variant& a, const ov_variant& b);
    friend int CompareVariant(int op, const ov_variant& a, long b, bool reversed);
    friend int CompareVariant(int op, const ov_variant& a, const ov_string& b, bool reversed);
    friend int CompareVariant(int op, const ov_variant& a, const ov_number& b, bool reversed);
    friend int CompareVariant(int op, const ov_variant& a, const ov_date& b, bool reversed);

    using Value = std::variant<std::monostate, std::int32_t, ov_string, ov_number, ov_date,
                               std::unique_ptr<variant_array>, ov_shared_object*>;
    std::uint16_t m_type = 0;
    Value m_value;
};

class SCRIVEL_EXPORT variant_array : public ov_array<ov_variant> {
public:
    using ov_array::ov_array;
};

// Comparisons give 1 or 0; two variants compare only when neither is empty.
#define QX_OV_VARIANT_COMPARISON(op)                                                  \
    SCRIVEL_EXPORT bool operator op(const ov_variant& a, const ov_variant& b);        \
    SCRIVEL_EXPORT bool operator op(const ov_variant& a, long b);                     \
    SCRIVEL_EXPORT bool operator op(long a, const ov_variant& b);                     \
    SCRIVEL_EXPORT bool operator op(const ov_variant& a, const ov_string& b);         \
    SCRIVEL_EXPORT bool operator op(const ov_string& a, const ov_variant& b);         \
    SCRIVEL_EXPORT bool operator op(const ov_variant& a, const ov_number& b);         \
    SCRIVEL_EXPORT bool operator op(const ov_number& a, const ov_variant& b);         \
    SCRIVEL_EXPORT bool operator op(const ov_variant& a, const ov_date& b);           \
    SCRIVEL_EXPORT bool operator op(const ov_date& a, const ov_variant& b);
QX_OV_VARIANT_COMPARISON(==)
QX_OV_VARIANT_COMPARISON(!=)
QX_OV_VARIANT_COMPARISON(<)
QX_OV_VARIANT_COMPARISON(<=)
QX_OV_VARIANT_COMPARISON(>)
QX_OV_VARIANT_COMPARISON(>=)
#undef QX_OV_VARIANT_COMPARISON

// A copy of the left operand with the compound operator applied; x op v first makes x a variant.
#define QX_OV_VARIANT_ARITHMETIC(op)                                                         \
    SCRIVEL_EXPORT ov_variant operator op(const ov_variant& v, long x);                      \
    SCRIVEL_EXPORT ov_variant operator op(const ov_variant& v, const ov_number& x);          \
    SCRIVEL_EXPORT ov_variant operator op(const ov_variant& v, const ov_variant& w);         \
    SCRIVEL_EXPORT ov_variant operator op(long x, const ov_variant& v);                      \
    SCRIVEL_EXPORT ov_variant operator op(const ov_number& x, const ov_variant& v);
QX_OV_VARIANT_ARITHMETIC(+)
QX_OV_VARIANT_ARITHMETIC(-)
QX_OV_VARIANT_ARITHMETIC(*)
QX_OV_VARIANT_ARITHMETIC(/)
QX_OV_VARIANT_ARITHMETIC(%)
#undef QX_OV_VARIANT_ARITHMETIC
SCRIVEL_EXPORT ov_variant operator+(const ov_variant& v, const ov_date& x);
SCRIVEL_EXPORT ov_variant operator-(const ov_variant& v, const ov_date& x);
SCRIVEL_EXPORT ov_variant operator+(const ov_date& x, const ov_variant& v);
SCRIVEL_EXPORT ov_variant operator-(const ov_date& x, const ov_variant& v);
SCRIVEL_EXPORT ov_variant operator+(const ov_variant& v, const ov_string& x);

// Bitwise or and and of two long variants.
SCRIVEL_EXPORT ov_variant operator|(const ov_variant& a, const ov_variant& b);
SCRIVEL_EXPORT ov_variant operator&(const ov_variant& a, const ov_variant& b);

} // namespace qx::report
