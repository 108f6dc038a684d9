#pragma once
// The date value of the date controls: an OLE date with calendar steps whose month ends stay month
// ends (30 April + 1 month = 31 May; 31 March + 1 month = 30 April), a same-day test that counts
// every value that is not valid as one day, and periods of days with a list of them.

#include "controls/core/export.h"
#include "platform/com/oledatetime.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <ctime>
#include <list>
#include <string>

namespace qx::controls {

struct SYSTEMTIME;

struct FILETIME {
    std::uint32_t dwLowDateTime = 0;
    std::uint32_t dwHighDateTime = 0;
};

class QV_EXPORT CVelOleDateTime : public com::OleDateTime {
public:
    CVelOleDateTime() = default;
    CVelOleDateTime(const com::OleDateTime& date) : com::OleDateTime(date) {}
    explicit CVelOleDateTime(double days);
    // Invalid when the variant is no date.
    explicit CVelOleDateTime(const com::Variant& value);
    // Invalid when the day does not exist in its month.
    explicit CVelOleDateTime(const SYSTEMTIME& time);
    // A file time as it stands, without a time-zone change.
    explicit CVelOleDateTime(const FILETIME& time);
    // Seconds since 1970 in local time.
    explicit CVelOleDateTime(std::time_t time);
    // An MS-DOS date and time.
    CVelOleDateTime(std::uint16_t dosDate, std::uint16_t dosTime);
    CVelOleDateTime(int year, int month, int day, int hour, int minute, int second);

    // Each leaves a value that is not valid, and a step of 0, as it is.
    com::OleDateTime& AddDays(int days);
    CVelOleDateTime& AddWeeks(int weeks);
    // The day follows the reference date when one is given (its month end gives the target's
    // month end), otherwise the value's own day; a day the target month lacks falls to its last.
    // The time of day is dropped.
    CVelOleDateTime& AddMonths(int months, const com::OleDateTime* reference = nullptr);
    CVelOleDateTime& AddYears(int years);

    // By year, month and day; every value that is not valid counts as one and the same day.
    static bool IsSameDate(const com::OleDateTime& a, const com::OleDateTime& b);
    bool IsSameDate(const com::OleDateTime& other) const { return IsSameDate(*this, other); }
    // Truncates the day count toward zero, which keeps the day also before 1899.
    void MakeDateOnly();
    static CVelOleDateTime GetCurrentDate();

    // VT_NULL for a null value, otherwise VT_DATE with the day count.
    com::Variant GetVariant() const;
    // A VT_DATE sets the value; any other type makes it null, keeping the day count.
    void SetVariant(const com::Variant& value);

    static bool IsLastDayOfMonth(int year, int month, int day);
    static int GetLastDayOfMonth(int year, int month);
    static bool IsLeapYear(int year);

private:
    // Sets the date at 00:00, lowering the day until the month has it.
    void SetDateFallingBack(int year, int month, int day);

    com::OleDateTimeSpan m_span;
};

// The days from start to end, both included; not normalised.
class QV_EXPORT CVelOleDateTimePeriod {
public:
    CVelOleDateTimePeriod() = default;
    CVelOleDateTimePeriod(CVelOleDateTime start, CVelOleDateTime end) : m_start(start), m_end(end) {}

    // Both ends equal as OLE dates: an invalid end equals nothing.
    bool operator==(const CVelOleDateTimePeriod& other) const;
    // "10-05-2006 -> 12-05-2006", or the start alone when the ends are the same.
    void toString(std::string& text) const;

    CVelOleDateTime m_start;
    CVelOleDateTime m_end;
};

class QV_EXPORT CVelOleDateTimePeriodList {
public:
    void AddDay(CVelOleDateTime day) { m_periods.emplace_back(day, day); }
    void AddPeriod(CVelOleDateTime start, CVelOleDateTime end) { m_periods.emplace_back(start, end); }
    // The head period, valid until it is removed; null for an empty list.
    CVelOleDateTimePeriod* GetFirstPeriod() { return m_periods.empty() ? nullptr : &m_periods.front(); }

    int GetCount() const { return static_cast<int>(m_periods.size()); }
    bool IsEmpty() const { return m_periods.empty(); }
    void RemoveAll() { m_periods.clear(); }
    auto begin() const { return m_periods.begin(); }
    auto end() const { return m_periods.end(); }

private:
    std::list<CVelOleDateTimePeriod> m_periods;
};

} // namespace qx::controls
