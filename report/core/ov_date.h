#pragma once
// Date and time to the minute, packed into one 32-bit word (year above month above day above
// minute of the day, so packed values order chronologically), with a validity flag. The Polish
// names, separators and patterns that turn dates into report text are process-wide settings.

#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace qx::report {

class SCRIVEL_EXPORT ov_date {
public:
    static constexpr int kFirstYear = 1600;
    static constexpr int kLastYear = 1600 + 4095;

    ov_date();
    ov_date(int year, int month, int day, int hour, int minute); // month 1..12
    explicit ov_date(std::time_t t);                              // local time of a moment
    explicit ov_date(const ov_string& text);                      // "yyyymmdd" or "yyyy-mm-dd"
    ov_date& operator=(std::time_t t);
    ov_date& operator=(const ov_string& text);

    int GetYear() const { return static_cast<int>(Bits(20, 12)) + kFirstYear; }
    int GetMonth() const { return static_cast<int>(Bits(16, 4)); } // 0..11
    int GetDay() const { return static_cast<int>(Bits(11, 5)); }
    int GetQuarter() const { return GetMonth() / 3 + 1; }
    int GetMinuteofDay() const { return static_cast<int>(Bits(0, 11)); }
    int GetHour() const { return GetMinuteofDay() / 60; }
    int GetMinute() const { return GetMinuteofDay() % 60; }
    int LeapYear() const { return LeapYear(GetYear()); }
    static int LeapYear(int year);
    int GetLastDay() const { return GetLastDay(GetMonth()); }
    int GetLastDay(int month) const;
    int GetDayOfYear() const;
    int GetDayOfWeek() const; // 0 Sunday .. 6 Saturday
    const char* GetNameDay() const;
    const char* GetAbbrevDayName() const;
    const char* GetNameMonth() const;
    const char* GetAbbrevMonthName() const;
    int IsValidStatus() const { return m_valid; }
    int CheckValidDate() const;
    std::uint32_t GetPacked() const { return m_packed; }

    // Comparisons give 0 whenever either date is invalid, so two invalid dates are neither equal
    // nor unequal.
    int operator==(const ov_date& other) const;
    int operator!=(const ov_date& other) const;
    int operator<=(const ov_date& other) const;
    int operator>=(const ov_date& other) const;
    int operator==(std::time_t t) const { return *this == ov_date(t); }
    int operator!=(std::time_t t) const { return *this != ov_date(t); }
    int operator<=(std::time_t t) const { return *this <= ov_date(t); }
    int operator>=(std::time_t t) const { return *this >= ov_date(t); }
    int IdenticalDate(const ov_date& other) const;
    int IdenticalTime(const ov_date& other) const;

    // Setters leave the validity flag alone and ignore values out of range.
    void SetYear(int year);
    void SetMonth(int month); // 0..11, 12 taken as January of the same year
    void SetDay(int day);
    void SetMinuteofDay(int minute); // 0..1440, 1440 taken as 0
    void SetHour(int hour);     // the time becomes hour:00
    void SetMinute(int minute); // the time becomes 00:minute
    void SetDateTime(int year, int month, int day, int hour, int minute); // month 1..12

    // Moves that would leave the years 1600..5695 change nothing.
    void AddYear(int n);
    void AddMonth(int n);
    void AddDay(int n);
    void AddHour(int n);
    void AddMinute(int n);
    void SubYear(int n);
    void SubMonth(int n);
    void SubDay(int n);
    void SubHour(int n);
    void SubMinute(int n);
    ov_date AddDateTime(int years, int months, int days, int hours, int minutes) const;
    ov_date SubDateTime(int years, int months, int days, int hours, int minutes) const;

    ov_string GetFormattedShortDate() const;
    ov_string GetFormattedLongDate() const;
    ov_string GetFormattedShortTime() const;
    ov_string GetFormattedMediumTime() const;
    ov_string GetFormattedGeneralDate() const;
    ov_string AddFullDateTime() const;
    void Format(ov_string& out, int mode) const;
    ov_string FormatDateByStr(const ov_string& pattern) const;
    // The text by the process-wide format; valid until the next conversion or pattern formatting.
    operator const char*() const;

    static void SetFormatString(const ov_string& format, const ov_string& separators);
    static void SetFormatSeparators(const ov_string& separators);
    static ov_string GetFormatString();
    static ov_string GetFormatSeparators();
    static void KeepFormat(int keep);
    static void SetMonthName(int i, const ov_string& name);
    static void SetAbbrevMonthName(int i, const ov_string& name);
    static void SetDayName(int i, const ov_string& name);
    static void SetAbbrevDayName(int i, const ov_string& name);
    static ov_string& GetMonthName(int i);
    static ov_string& GetAbbrevMonthName(int i);
    static ov_string& GetDayName(int i);
    static ov_string& GetAbbrevDayName(int i);
    static void SetAMPMSymbols(const ov_string& am, const ov_string& pm, const ov_string& amShort,
                               const ov_string& pmShort);
    static void GetAMPMSymbols(ov_string& am, ov_string& pm, ov_string& amShort, ov_string& pmShort);
    static void SetShortDateFormat(const ov_string& pattern);
    static void SetLongDateFormat(const ov_string& pattern);
    static ov_string& GetShortDateFormat();
    static ov_string& GetLongDateFormat();
    // Puts every process-wide setting back to its initial value.
    static void ResetSettings();

private:
    std::uint32_t Bits(unsigned low, unsigned count) const;
    void SetBits(unsigned low, unsigned count, std::uint32_t value);
    void Pack(int year, int month0, int day, int minuteOfDay);
    void TestDay();
    bool MoveDays(std::int64_t days);
    void MoveMonths(std::int64_t months);
    void MoveMinutes(std::int64_t minutes);
    std::string FormatPattern(std::string_view pattern, bool nested) const;

    std::uint32_t m_packed = 0;
    std::int32_t m_valid = 1;
};

} // namespace qx::report
