#pragma once
// Exact decimal number: a 64-bit mantissa over a power-of-ten factor, so that amounts add and
// compare without the errors of binary floating point. The number formats of the report script
// (format names or a custom pattern) and the group and decimal symbols are process-wide settings.

#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <cstdint>

namespace qx::report {

class SCRIVEL_EXPORT ov_number {
public:
    static constexpr std::int32_t kDefaultFactor = 10000;
    static constexpr int kDefaultDigits = 4;

    ov_number() = default;
    ov_number(std::int64_t mantissa, std::int32_t factor, int digits);
    explicit ov_number(long value);
    ov_number(double value, std::int32_t factor, int digits);
    ov_number(const ov_number&) = default;
    // Keeps this number's factor, digits and currency flag; the value is scaled to the factor.
    ov_number& operator=(const ov_number& other);
    ov_number& operator=(double value);
    void InitData(std::int32_t factor, int digits);

    ov_number operator+(const ov_number& b) const;
    ov_number operator-(const ov_number& b) const;
    ov_number operator*(const ov_number& b) const;
    ov_number operator/(const ov_number& b) const; // 0 when b is 0
    ov_number operator%(const ov_number& b) const; // 0 when b's integer part is 0
    ov_number& operator+=(const ov_number& b);
    ov_number& operator-=(const ov_number& b);
    ov_number& operator*=(const ov_number& b);
    ov_number& operator/=(const ov_number& b);
    ov_number& operator%=(const ov_number& b);

    ov_number operator+(double d) const;
    ov_number operator-(double d) const;
    ov_number operator*(double d) const;
    ov_number operator/(double d) const; // 0 when d is 0
    ov_number& operator+=(double d);
    ov_number& operator-=(double d);
    ov_number& operator*=(double d);
    ov_number& operator/=(double d);

    // The other number is scaled to this number's factor, then the mantissas compare.
    bool operator==(const ov_number& b) const { return m_mantissa == GetCompatibleNumber(b); }
    bool operator!=(const ov_number& b) const { return m_mantissa != GetCompatibleNumber(b); }
    bool operator<(const ov_number& b) const { return m_mantissa < GetCompatibleNumber(b); }
    bool operator>(const ov_number& b) const { return m_mantissa > GetCompatibleNumber(b); }
    bool operator<=(const ov_number& b) const { return m_mantissa <= GetCompatibleNumber(b); }
    bool operator>=(const ov_number& b) const { return m_mantissa >= GetCompatibleNumber(b); }

    explicit operator double() const { return GetDouble(); }
    explicit operator long() const; // toward zero
    double GetDouble() const;
    long GetInteger() const; // the largest integer not above the value
    std::int64_t GetNumber() const { return m_mantissa; }
    std::int64_t* GetNumberMemPtr() { return &m_mantissa; }
    std::int32_t GetFactor() const { return m_factor; }
    int GetDigits() const { return m_digits; }
    void FormatAsCurrency(int on) { m_currency = on; }

    std::int64_t GetCompatibleNumber(const ov_number& other) const;
    std::int64_t GetCompatibleNumber(double d) const;
    std::int64_t GetCompatibleNumber(long v) const;

    ov_string GetStr() const;
    explicit operator ov_string() const;
    ov_string GetFormattedString() const;
    ov_string InsertRangeSeparators(const char* text) const;

    static void SetFormatString(const ov_string& format, const ov_string& separators);
    static void SetFormatSeparators(const ov_string& separators);
    static ov_string GetFormatString();
    static ov_string GetFormatSeparators();
    static void SetFormatMode(long mode);
    static long GetFormatMode();
    static void SetCurrencyFormatChars(char group, char comma, int groupDigits, int fractDigits);
    static void GetCurrencyFormatChars(char& group, char& comma, int& groupDigits, int& fractDigits);
    static void SetNumberFormatChars(char group, char comma, int groupDigits, int fractDigits);
    static void GetNumberFormatChars(char& group, char& comma, int& groupDigits, int& fractDigits);
    static void SetDecimalSep(char c);
    static char GetDecimalSep();
    // Puts every process-wide setting back to its initial value.
    static void ResetSettings();

private:
    double GetRoundedValue(int decimals) const;
    std::string WithSeparators(std::string text) const;
    std::string FormattedText() const;
    std::string CustomPatternText() const;

    std::int64_t m_mantissa = 0;
    std::int32_t m_factor = kDefaultFactor;
    std::int32_t m_digits = kDefaultDigits;
    std::int32_t m_currency = 0;
};

} // namespace qx::report
