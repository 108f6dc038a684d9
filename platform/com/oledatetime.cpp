/*
 * Converts between OLE day numbers and calendar parts, and adds, subtracts and compares dates and
 * spans. Reading a date turns the raw double into whole seconds from the epoch and splits those
 * into parts, so the parts agree on one rounded moment. Writing checks the parts first and then
 * encodes them back into a day number. Arithmetic takes a detour through the continuous line,
 * because raw values before the epoch run their time of day backwards. Failures travel as a status
 * beside the value, so the readers of parts look at the status before they convert.
 */
#include "platform/com/oledatetime.h"

#include <cmath>
#include <ctime>

namespace qx::com {

namespace {

using namespace std::chrono;

constexpr std::int64_t secondsPerDay = 24 * 60 * 60;
constexpr sys_days epochDay = sys_days{1899y / December / 30};
// Beyond these the day number alone is out of range, whatever the time.
constexpr double firstDayOut = -657435.0; // 0099-12-31
constexpr double lastDayOut = 2958466.0;  // 10000-01-01

// Rounds the quotient down where plain division rounds towards zero. For -64800 seconds, division
// by 86400 gives 0, but the moment belongs to day -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Seconds since the epoch of the moment a raw value stands for, rounded to the second.
std::int64_t momentSeconds(DATE value)
{
    const double day = std::trunc(value);
    // The distance from the day is taken without its sign, as the time is positive on both sides
    // of the epoch: -1.25 gives day -1 and 21600 seconds, in all -64800. A time that rounds up to
    // 86400 carries into the next day by the addition.
    const auto timeOfDay = static_cast<std::int64_t>(std::llround(std::fabs(value - day) * secondsPerDay));
    return static_cast<std::int64_t>(day) * secondsPerDay + timeOfDay;
}

// The continuous time line: -1.25 (1899-12-29 06:00) lies at -0.75.
double continuous(DATE value)
{
    if (value >= 0)
        return value;
    const double day = std::trunc(value);
    return day + (day - value);
}

// Inverse of continuous: -0.75 has floor -1 and time 0.25, which is stored as -1.25.
DATE fromContinuous(double days)
{
    if (days >= 0)
        return days;
    const double day = std::floor(days);
    const double time = days - day;
    return time == 0 ? day : day - time;
}

// The fraction moves away from zero on either side, so day -1 at 06:00 becomes -1.25.
DATE encode(std::int64_t day, double fractionOfDay) { return day >= 0 ? day + fractionOfDay : day - fractionOfDay; }

bool isTimeOfDay(int hour, int minute, int second)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

std::optional<DATE> encodeCivil(const CivilDateTime& c)
{
    const year_month_day date{year{c.year}, month(static_cast<unsigned>(c.month)), day(static_cast<unsigned>(c.day))};
    // The year is tested as the plain int, and the day is counted only after ok() has accepted the
    // date, which refuses 29 February in a common year.
    if (c.year < OleDateTime::minYear || c.year > OleDateTime::maxYear || !date.ok() ||
        !isTimeOfDay(c.hour, c.minute, c.second))
        return std::nullopt;
    const std::int64_t dayNumber = (sys_days{date} - epochDay).count();
    const int seconds = (c.hour * 60 + c.minute) * 60 + c.second;
    return encode(dayNumber, static_cast<double>(seconds) / secondsPerDay);
}

CivilDateTime civilOfSeconds(std::int64_t seconds)
{
    // Rounding down keeps the time of day within 0 to 86399 for moments before the epoch too.
    const std::int64_t dayNumber = floorDiv(seconds, secondsPerDay);
    const auto timeOfDay = static_cast<int>(seconds - dayNumber * secondsPerDay);
    const year_month_day date{epochDay + days{dayNumber}};
    return CivilDateTime{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                         static_cast<int>(static_cast<unsigned>(date.day())), timeOfDay / 3600, timeOfDay / 60 % 60,
                         timeOfDay % 60};
}

bool inRange(DATE value)
{
    // Written as a negated conjunction so that NaN fails as well. It must come first, since it
    // bounds the value before momentSeconds casts it to an integer.
    if (!(value > firstDayOut && value < lastDayOut))
        return false;
    const int year = civilOfSeconds(momentSeconds(value)).year; // 23:59:59.6 on the last day rounds out
    return year >= OleDateTime::minYear && year <= OleDateTime::maxYear;
}

OleDateTime withStatus(ValueStatus status)
{
    OleDateTime result;
    result.setStatus(status);
    return result;
}

OleDateTime shifted(const OleDateTime& date, const OleDateTimeSpan& span, double sign)
{
    const ValueStatus status = combinedStatus(date.status(), span.status());
    if (status != ValueStatus::valid)
        return withStatus(status);
    // Moves along the continuous line and lets the constructor check the range. One day before
    // 0.25 is -0.75 there, stored as -1.25.
    return OleDateTime(fromContinuous(continuous(date.value()) + sign * span.totalDays()));
}

// The parts of a span all divide this one rounded total, so they carry together: 1.999999 days is
// 172800 seconds and reads as 2 days 00:00:00, not 1 day 23:59:60.
std::int64_t spanSeconds(double days) { return std::llround(days * secondsPerDay); }

} // namespace

// The parts are summed, not checked against a range: 36 hours make 1.5 days. The 60.0 factors keep
// the sum in floating point.
OleDateTimeSpan::OleDateTimeSpan(std::int64_t days, int hours, int minutes, int seconds)
    : days_(static_cast<double>(days) + ((hours * 60.0 + minutes) * 60.0 + seconds) / secondsPerDay)
{
}

OleDateTimeSpan OleDateTimeSpan::null()
{
    OleDateTimeSpan span;
    span.status_ = ValueStatus::null;
    return span;
}

std::int64_t OleDateTimeSpan::days() const { return spanSeconds(days_) / secondsPerDay; }
int OleDateTimeSpan::hours() const { return static_cast<int>(spanSeconds(days_) % secondsPerDay / 3600); }
int OleDateTimeSpan::minutes() const { return static_cast<int>(spanSeconds(days_) % 3600 / 60); }
int OleDateTimeSpan::seconds() const { return static_cast<int>(spanSeconds(days_) % 60); }

OleDateTimeSpan operator+(const OleDateTimeSpan& a, const OleDateTimeSpan& b)
{
    OleDateTimeSpan result(a.days_ + b.days_);
    result.status_ = combinedStatus(a.status_, b.status_);
    return result;
}

// Negation carries the status along, so the sum still sees a null or invalid right operand.
OleDateTimeSpan operator-(const OleDateTimeSpan& a, const OleDateTimeSpan& b) { return a + -b; }

OleDateTimeSpan OleDateTimeSpan::operator-() const
{
    OleDateTimeSpan result(-days_);
    result.status_ = status_;
    return result;
}

// A value out of range is kept as given; only the status marks it.
OleDateTime::OleDateTime(DATE value) : value_(value)
{
    if (!inRange(value))
        status_ = ValueStatus::invalid;
}

OleDateTime::OleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    setDateTime(year, month, day, hour, minute, second);
}

OleDateTime::OleDateTime(const CivilDateTime& c) { setDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second); }

OleDateTime OleDateTime::null() { return withStatus(ValueStatus::null); }

OleDateTime OleDateTime::now()
{
    const std::time_t time = std::time(nullptr);
    std::tm local{};
    localtime_r(&time, &local);
    // tm_sec can be 60 in a leap second, which isTimeOfDay would refuse.
    return OleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       std::min(local.tm_sec, 59));
}

OleDateTime OleDateTime::fromLocalTime(local_seconds time)
{
    const auto seconds = (time - local_seconds{local_days{1899y / December / 30}}).count();
    const CivilDateTime c = civilOfSeconds(seconds);
    return OleDateTime(c);
}

bool OleDateTime::setDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const auto value = encodeCivil(CivilDateTime{year, month, day, hour, minute, second});
    // Failure resets the value to the epoch, and either outcome overwrites the earlier status,
    // null included.
    value_ = value.value_or(0);
    status_ = value ? ValueStatus::valid : ValueStatus::invalid;
    return value.has_value();
}

bool OleDateTime::setDate(int year, int month, int day) { return setDateTime(year, month, day, 0, 0, 0); }

bool OleDateTime::setTime(int hour, int minute, int second) { return setDateTime(1899, 12, 30, hour, minute, second); }

std::optional<CivilDateTime> OleDateTime::civil() const
{
    if (!isValid())
        return std::nullopt;
    return civilOfSeconds(momentSeconds(value_));
}

std::optional<local_seconds> OleDateTime::localTime() const
{
    if (!isValid())
        return std::nullopt;
    return local_seconds{local_days{1899y / December / 30}} + seconds{momentSeconds(value_)};
}

// Each of these accessors repeats the whole conversion, so code that needs several parts does
// better to call civil() once.
int OleDateTime::year() const { return isValid() ? civil()->year : -1; }
int OleDateTime::month() const { return isValid() ? civil()->month : -1; }
int OleDateTime::day() const { return isValid() ? civil()->day : -1; }
int OleDateTime::hour() const { return isValid() ? civil()->hour : -1; }
int OleDateTime::minute() const { return isValid() ? civil()->minute : -1; }
int OleDateTime::second() const { return isValid() ? civil()->second : -1; }

int OleDateTime::dayOfWeek() const
{
    if (!isValid())
        return -1;
    const std::int64_t dayNumber = floorDiv(momentSeconds(value_), secondsPerDay);
    // c_encoding counts Sunday as 0, hence the 1 added. The epoch, a Saturday, gives 7.
    return static_cast<int>(weekday{epochDay + days{dayNumber}}.c_encoding()) + 1;
}

int OleDateTime::dayOfYear() const
{
    const auto c = civil();
    if (!c)
        return -1;
    // Qualified because the member function year() hides the chrono type inside this class.
    const std::chrono::year civilYear{c->year};
    const sys_days date{civilYear / c->month / c->day};
    const sys_days first{civilYear / January / 1};
    return static_cast<int>((date - first).count()) + 1;
}

OleDateTime operator+(const OleDateTime& date, const OleDateTimeSpan& span) { return shifted(date, span, 1); }

OleDateTime operator-(const OleDateTime& date, const OleDateTimeSpan& span) { return shifted(date, span, -1); }

OleDateTimeSpan operator-(const OleDateTime& a, const OleDateTime& b)
{
    const ValueStatus status = combinedStatus(a.status(), b.status());
    if (status != ValueStatus::valid) {
        OleDateTimeSpan span;
        span.setStatus(status);
        return span;
    }
    // The raw doubles would mislead across the epoch: from -1.25 to 0.25 is 0.25 + 0.75 = 1 day,
    // not 1.5.
    return OleDateTimeSpan(continuous(a.value()) - continuous(b.value()));
}

bool operator==(const OleDateTime& a, const OleDateTime& b)
{
    if (a.status() != b.status())
        return false;
    // Two dates that share a status other than valid are equal whatever their values. Valid ones
    // are compared unrounded, so dates that show the same second can still differ.
    return !a.isValid() || continuous(a.value()) == continuous(b.value());
}

std::partial_ordering operator<=>(const OleDateTime& a, const OleDateTime& b)
{
    return continuous(a.value()) <=> continuous(b.value());
}

} // namespace qx::com
