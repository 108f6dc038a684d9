/*
 * Extends the OLE date with conversions from other time formats, calendar arithmetic and a period
 * of two dates. The constructors turn each source into a day count or calendar fields and mark
 * what cannot be converted as invalid. Adding days and weeks works on a time span, while months
 * and years work out a target year, month and day and leave it to SetDateFallingBack to find a day
 * that exists. The adding methods leave a value that is not valid as it is.
 */
#include "controls/views/veldatetime.h"

#include "controls/cells/dateprotocol.h"
#include "controls/core/calendarutils.h"

#include <chrono>
#include <cmath>

namespace qx::controls {

namespace {

// 1601-01-01, the origin of file times, as an OLE day count.
constexpr double kFileTimeEpochDays = -109205.0;
// File times count in steps of 100 ns: 86400 seconds times 10,000,000.
constexpr std::uint64_t kFileTimeTicksPerDay = 864000000000ULL;

// Brings every status other than valid down to invalid, so the constructors using it end in one of
// these two.
com::OleDateTime dateOrInvalid(com::OleDateTime date)
{
    if (!date.isValid())
        date.setStatus(com::ValueStatus::invalid);
    return date;
}

} // namespace

CVelOleDateTime::CVelOleDateTime(double days) : com::OleDateTime(days) {}

CVelOleDateTime::CVelOleDateTime(const com::Variant& value)
{
    com::Variant date;
    if (com::changeType(date, value, VT_DATE) == S_OK)
        static_cast<com::OleDateTime&>(*this) = com::OleDateTime(date.get<VT_DATE>());
    else
        setStatus(com::ValueStatus::invalid);
}

CVelOleDateTime::CVelOleDateTime(const SYSTEMTIME& time) : com::OleDateTime(dateOrInvalid(DateFromSystemTime(time))) {}

CVelOleDateTime::CVelOleDateTime(const FILETIME& time)
{
    // The high half is widened before the shift; in 32 bits, shifting by 32 is undefined. One day
    // and 36,610,000,000 ticks gives days 1 and 3661 seconds: 1601-01-02 01:01:01, with no time
    // zone applied.
    const std::uint64_t ticks = (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    const std::uint64_t days = ticks / kFileTimeTicksPerDay;
    const std::uint64_t rest = ticks % kFileTimeTicksPerDay;
    // Whole seconds, as a system time holds them.
    const int seconds = static_cast<int>(rest / 10000000ULL);
    com::OleDateTime day(kFileTimeEpochDays + static_cast<double>(days));
    if (!day.isValid()) {
        setStatus(com::ValueStatus::invalid);
        return;
    }
    // Built from fields, not by adding a fraction to the day count: before 1899-12-30 an OLE
    // fraction counts away from zero, so -109205 + 0.25 would read as 18:00 on the next day.
    static_cast<com::OleDateTime&>(*this) =
        com::OleDateTime(day.year(), day.month(), day.day(), seconds / 3600, seconds / 60 % 60, seconds % 60);
}

CVelOleDateTime::CVelOleDateTime(std::time_t time)
{
    std::tm local{};
    if (!localtime_r(&time, &local)) {
        setStatus(com::ValueStatus::invalid);
        return;
    }
    // Gives local time, unlike the file time constructor. tm counts years from 1900 and months
    // from 0, and a leap second of 60 is held at 59.
    static_cast<com::OleDateTime&>(*this) = dateOrInvalid(com::OleDateTime(
        local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)));
}

CVelOleDateTime::CVelOleDateTime(std::uint16_t dosDate, std::uint16_t dosTime)
{
    // Both words are packed bit fields, with seconds in steps of two. 0x5821 gives 44, 1 and 1, so
    // 2024-01-01; 0x6C3D gives 13, 33 and 29, so 13:33:58.
    const int year = 1980 + (dosDate >> 9);
    const int month = (dosDate >> 5) & 0x0F;
    const int day = dosDate & 0x1F;
    const int hour = dosTime >> 11;
    const int minute = (dosTime >> 5) & 0x3F;
    const int second = (dosTime & 0x1F) * 2;
    static_cast<com::OleDateTime&>(*this) = dateOrInvalid(com::OleDateTime(year, month, day, hour, minute, second));
}

CVelOleDateTime::CVelOleDateTime(int year, int month, int day, int hour, int minute, int second)
    : com::OleDateTime(dateOrInvalid(com::OleDateTime(year, month, day, hour, minute, second)))
{
}

com::OleDateTime& CVelOleDateTime::AddDays(int days)
{
    if (days == 0 || !isValid())
        return *this;
    // The member keeps the last span added. AddWeeks sets it too, as it comes through here; a call
    // with 0 days leaves it alone.
    m_span = com::OleDateTimeSpan(days, 0, 0, 0);
    *this += m_span;
    return *this;
}

CVelOleDateTime& CVelOleDateTime::AddWeeks(int weeks)
{
    if (weeks != 0 && isValid())
        AddDays(7 * weeks);
    return *this;
}

void CVelOleDateTime::SetDateFallingBack(int year, int month, int day)
{
    // Tries the day and then earlier ones until the date exists: 31 April becomes 30 April. The
    // time of day becomes midnight. If even day 1 is refused, the value ends invalid.
    while (!setDateTime(year, month, day, 0, 0, 0) && day > 1)
        --day;
    if (!isValid())
        setStatus(com::ValueStatus::invalid);
}

CVelOleDateTime& CVelOleDateTime::AddMonths(int months, const com::OleDateTime* reference)
{
    if (months == 0 || !isValid())
        return *this;
    int year = this->year();
    int month = this->month() + months;
    // A multiple of 12 leaves month 0 here, which the next block puts right: December plus 12 is
    // 24, giving year + 2 and month 0, then t = 12 takes one year back and gives month 12. March
    // minus 5 is -2, so t = 14 and the result is October of the year before.
    if (month > 12) {
        year += month / 12;
        month %= 12;
    }
    if (month < 1) {
        const int t = 12 - month;
        year -= t / 12;
        month = 12 - t % 12;
    }
    int day = this->day();
    // The reference keeps the wanted day through short months. From 28 February 2023, one month on
    // is 31 March, as a month end stays a month end; with 30 January as the reference it is 30
    // March.
    if (reference) {
        const bool monthEnd = reference->isValid() && IsLastDayOfMonth(reference->year(), reference->month(), reference->day());
        day = monthEnd ? GetLastDayOfMonth(year, month) : reference->day();
    } else if (IsLastDayOfMonth(this->year(), this->month(), this->day())) {
        day = GetLastDayOfMonth(year, month);
    } else if (month == 2) {
        day = std::min(day, GetLastDayOfMonth(year, 2));
    }
    SetDateFallingBack(year, month, day);
    return *this;
}

CVelOleDateTime& CVelOleDateTime::AddYears(int years)
{
    // A month end is not kept here: 28 February 2023 plus one year is 28 February 2024, where
    // AddMonths(12) gives the 29th. 29 February falls back to the 28th in a common year.
    if (years != 0 && isValid())
        SetDateFallingBack(year() + years, month(), day());
    return *this;
}

bool CVelOleDateTime::IsSameDate(const com::OleDateTime& a, const com::OleDateTime& b)
{
    // year(), month() and day() answer -1 for a value that is not valid.
    return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

void CVelOleDateTime::MakeDateOnly()
{
    // Saved because the assignment replaces the status too. Truncating towards zero also keeps the
    // day for negative values: -1.25 becomes -1, the same day, where rounding down would give -2.
    const com::ValueStatus status = this->status();
    static_cast<com::OleDateTime&>(*this) = com::OleDateTime(std::trunc(value()));
    setStatus(status);
}

CVelOleDateTime CVelOleDateTime::GetCurrentDate()
{
    CVelOleDateTime today(com::OleDateTime::now());
    today.MakeDateOnly();
    return today;
}

com::Variant CVelOleDateTime::GetVariant() const
{
    if (status() == com::ValueStatus::null)
        return com::Variant::null();
    return com::Variant::make<VT_DATE>(value());
}

void CVelOleDateTime::SetVariant(const com::Variant& value)
{
    // Takes only a real date and converts nothing, unlike the constructor from a variant. With
    // another type just the status changes, to null.
    if (value.vt() == VT_DATE) {
        static_cast<com::OleDateTime&>(*this) = com::OleDateTime(value.get<VT_DATE>());
        setStatus(com::ValueStatus::valid);
        m_span = com::OleDateTimeSpan();
    } else {
        setStatus(com::ValueStatus::null);
    }
}

bool CVelOleDateTime::IsLastDayOfMonth(int year, int month, int day) { return CCalendarUtils::IsLastDayOfMonth(year, month, day); }
int CVelOleDateTime::GetLastDayOfMonth(int year, int month) { return CCalendarUtils::GetLastDayOfMonth(year, month); }
bool CVelOleDateTime::IsLeapYear(int year) { return CCalendarUtils::IsLeapYear(year); }

bool CVelOleDateTimePeriod::operator==(const CVelOleDateTimePeriod& other) const
{
    const auto same = [](const com::OleDateTime& a, const com::OleDateTime& b) {
        // Null equals only null, and an invalid end equals nothing, so a period with one is not
        // equal even to itself.
        if (a.status() == com::ValueStatus::null || b.status() == com::ValueStatus::null)
            return a.status() == b.status();
        return a.isValid() && b.isValid() && a.value() == b.value();
    };
    return same(m_start, other.m_start) && same(m_end, other.m_end);
}

void CVelOleDateTimePeriod::toString(std::string& text) const
{
    constexpr const char* pattern = "%d-%m-%Y";
    // Equal ends print as one date. The whole value counts, time included, so two times on one day
    // print that date twice with the arrow between.
    const bool sameEnds = m_start.status() == m_end.status() &&
                          (m_start.status() == com::ValueStatus::null || (m_start.isValid() && m_start.value() == m_end.value()));
    text = m_start.format(pattern);
    if (!sameEnds)
        text += " -> " + m_end.format(pattern);
}

} // namespace qx::controls
