#pragma once
// Dates and times as OLE keeps them: a double counting days from 1899-12-30 00:00, with a status.
// Before the epoch the integer part is still the day and the fraction still the positive time of
// day, so -1.25 is 1899-12-29 06:00 (not 1899-12-28 18:00); arithmetic and comparison therefore go
// through the continuous time line, never through the raw double. Valid dates run from 0100-01-01
// to 9999-12-31; parts are read rounded to the nearest second.

#include "platform/com/locale.h"
#include "platform/com/oleauto.h"

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx::com {

struct CivilDateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend auto operator<=>(const CivilDateTime&, const CivilDateTime&) = default;
};

// A length of time in days (fraction = part of a day), with a status.
class OleDateTimeSpan {
public:
    constexpr OleDateTimeSpan() = default;
    constexpr explicit OleDateTimeSpan(double days) : days_(days) {}
    OleDateTimeSpan(std::int64_t days, int hours, int minutes, int seconds);
    static OleDateTimeSpan null();

    ValueStatus status() const { return status_; }
    void setStatus(ValueStatus status) { status_ = status; }
    bool isValid() const { return status_ == ValueStatus::valid; }

    double totalDays() const { return days_; }
    double totalHours() const { return days_ * 24; }
    double totalMinutes() const { return days_ * 24 * 60; }
    double totalSeconds() const { return days_ * 24 * 60 * 60; }
    // The span rounded to the second, split into whole days and the rest; a negative span gives
    // negative parts.
    std::int64_t days() const;
    int hours() const;
    int minutes() const;
    int seconds() const;

    friend OleDateTimeSpan operator+(const OleDateTimeSpan& a, const OleDateTimeSpan& b);
    friend OleDateTimeSpan operator-(const OleDateTimeSpan& a, const OleDateTimeSpan& b);
    OleDateTimeSpan operator-() const;

    friend bool operator==(const OleDateTimeSpan&, const OleDateTimeSpan&) = default;
    friend std::partial_ordering operator<=>(const OleDateTimeSpan& a, const OleDateTimeSpan& b)
    {
        return a.days_ <=> b.days_;
    }

private:
    double days_ = 0;
    ValueStatus status_ = ValueStatus::valid;
};

class OleDateTime {
public:
    static constexpr int minYear = 100;
    static constexpr int maxYear = 9999;

    // The epoch, valid.
    constexpr OleDateTime() = default;
    // Invalid outside 0100-01-01 .. 9999-12-31 23:59:59.
    explicit OleDateTime(DATE value);
    // Invalid when the parts are no date and time (2023-02-29, 24:00, month 13).
    OleDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    explicit OleDateTime(const CivilDateTime& civil);
    static OleDateTime null();
    // The local date and time to the second.
    static OleDateTime now();
    static OleDateTime fromLocalTime(std::chrono::local_seconds time);

    DATE value() const { return value_; }
    ValueStatus status() const { return status_; }
    void setStatus(ValueStatus status) { status_ = status; }
    bool isValid() const { return status_ == ValueStatus::valid; }

    // Each returns false and leaves the value invalid when the parts are no date or time.
    bool setDateTime(int year, int month, int day, int hour, int minute, int second);
    bool setDate(int year, int month, int day); // at 00:00
    bool setTime(int hour, int minute, int second); // on the epoch day, as OLE keeps a bare time

    // Rounded to the second; nullopt unless valid.
    std::optional<CivilDateTime> civil() const;
    std::optional<std::chrono::local_seconds> localTime() const;
    // Parts of a valid value; -1 otherwise.
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int dayOfWeek() const; // 1 Sunday .. 7 Saturday
    int dayOfYear() const; // 1 .. 366

    // OLE's text of a date in the locale: the date, then the time unless it is midnight; a value
    // on the epoch day shows the time alone. VAR_DATEVALUEONLY or VAR_TIMEVALUEONLY keep one half.
    // A null value gives an empty text, an invalid one "Invalid DateTime".
    std::string format(unsigned flags = 0, const Locale& locale = userLocale()) const;
    // strftime-like codes: %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%.
    // %B names the month standing alone ("marzec"), %#B as it stands after a day ("5 marca"); '#'
    // also drops leading zeros from numbers and makes %c and %x long ("5 marca 2024").
    std::string format(std::string_view pattern, const Locale& locale = userLocale()) const;

    // Reads a date and/or time typed in the locale: "05.03.2024", "5.3.24", "5.3" (this year),
    // "2024-03-05", "5 marca 2024", each optionally followed by a time "14:30[:15]" (also after a
    // "T"), or a time alone (on the epoch day). A year of one or two digits means 1930..2029.
    // VAR_DATEVALUEONLY drops the time, VAR_TIMEVALUEONLY the date. On failure the value becomes
    // invalid and the result is false.
    bool parseDateTime(std::string_view text, unsigned flags = 0, const Locale& locale = userLocale());
    // Reads text laid out by a pattern of the codes of format: %d %m %y %Y %H %I %M %S %p %b %B
    // (any form of a month name) and %%; a blank matches any run of blanks, every other character
    // itself. Fields that the pattern lacks are taken from the epoch day when it has no date field,
    // and as day 1, month 1 and this year otherwise.
    bool parseExact(std::string_view text, std::string_view pattern, const Locale& locale = userLocale());

    // A null operand makes the result null, an invalid one invalid; so does leaving the range.
    friend OleDateTime operator+(const OleDateTime& date, const OleDateTimeSpan& span);
    friend OleDateTime operator-(const OleDateTime& date, const OleDateTimeSpan& span);
    friend OleDateTimeSpan operator-(const OleDateTime& a, const OleDateTime& b);
    OleDateTime& operator+=(const OleDateTimeSpan& span) { return *this = *this + span; }
    OleDateTime& operator-=(const OleDateTimeSpan& span) { return *this = *this - span; }

    // Valid values compare as the moments they stand for (-0.5 and 0.5 are both 12:00 on the epoch
    // day); values that are not valid are equal only to values of their status.
    friend bool operator==(const OleDateTime& a, const OleDateTime& b);
    friend std::partial_ordering operator<=>(const OleDateTime& a, const OleDateTime& b);

private:
    DATE value_ = 0;
    ValueStatus status_ = ValueStatus::valid;
};

} // namespace qx::com
