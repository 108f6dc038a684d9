/*
 * Turns a choice of user and period into day bounds, an SQL condition and a 32-byte record, and
 * reads that record back. The bounds run from the start of the first day to 23:59:59 of the last,
 * whichever method sets them; where() and periodText() only read them. None of the setters changes
 * the kind, so the caller sets it first, above all before computePresetBounds(), which finds its
 * preset by it.
 */
#include "plugins/reports/log/logfilter.h"

#include "controls/core/calendarutils.h"
#include "controls/core/dateonly.h"
#include "platform/base/format.h"

#include <bit>
#include <cstring>

namespace qx::vantel {

using com::OleDateTime;
using com::OleDateTimeSpan;
using namespace controls;

namespace {

// From a day's start to its last second.
const OleDateTimeSpan kDaySpan(0, 23, 59, 59);

// The moment as a timestamp literal; NULL for a moment that is no date, so that nothing matches.
std::string timestamp(const OleDateTime& moment)
{
    if (!moment.isValid())
        return "NULL";
    return "CAST('" + moment.format("%Y-%m-%d %H:%M:%S", com::Locale::invariant()) + "' AS timestamp)";
}

struct PresetBounds {
    std::int32_t kind;
    int fromMode;
    int toMode;            // the last day's mode
    std::int64_t extraDays;  // days after the last day's mode
};

// The presets: the first day, and the last day from its own mode (a week ends six days on).
constexpr PresetBounds kPresets[] = {
    {kPeriodToday, 0, 0, 0},
    {kPeriodWeek, DATE_WEEK_START, DATE_WEEK_START, 6},
    {kPeriodMonth, DATE_MONTH_START, DATE_MONTH_END, 0},
    {kPeriodQuarter, DATE_QUARTER_START, DATE_QUARTER_END, 0},
    {kPeriodYear, DATE_YEAR_START, DATE_YEAR_END, 0},
};

void put32(std::uint8_t* at, std::int32_t value) { std::memcpy(at, &value, 4); }
void putDate(std::uint8_t* at, const OleDateTime& date)
{
    // memcpy rather than a cast, because the second date starts at byte 20 of the record, where a
    // double is not aligned.
    const double value = date.value();
    std::memcpy(at, &value, 8);
    put32(at + 8, std::int32_t(date.status()));
}
std::int32_t get32(const std::uint8_t* at)
{
    std::int32_t value;
    std::memcpy(&value, at, 4);
    return value;
}
OleDateTime getDate(const std::uint8_t* at)
{
    double value;
    std::memcpy(&value, at, 8);
    OleDateTime date(value);
    const std::int32_t status = get32(at + 8);
    // Status 0 keeps the date built from the value; 2 restores a null date and other codes an
    // invalid one, which where() then writes as NULL.
    if (status != 0)
        date.setStatus(status == 2 ? com::ValueStatus::null : com::ValueStatus::invalid);
    return date;
}

static_assert(std::endian::native == std::endian::little, "the stored state is little-endian");

} // namespace

LogFilterState LogFilterState::initial(const OleDateTime& now)
{
    LogFilterState state;
    state.from = GetDateOnly(0, now);
    state.to = state.from + kDaySpan;
    return state;
}

void LogFilterState::computePresetBounds(const OleDateTime& now)
{
    for (const PresetBounds& preset : kPresets)
        if (preset.kind == kind) {
            // On 15 May 2024 the month preset gives 1 May 00:00:00 to 31 May 23:59:59; a week
            // starting on the 13th ends on the 19th (13 + 6) at 23:59:59.
            from = GetDateOnly(preset.fromMode, now);
            to = GetDateOnly(preset.toMode, now) + OleDateTimeSpan(preset.extraDays, 0, 0, 0) + kDaySpan;
        }
}

void LogFilterState::setChosenMonth(int year, int month)
{
    from = OleDateTime(year, month, 1);
    to = OleDateTime(year, month, CCalendarUtils::GetLastDayOfMonth(year, month)) + kDaySpan;
}

void LogFilterState::setRange(const OleDateTime& first, const OleDateTime& last)
{
    from = first;
    // `last` must be the start of a day: 31 May 23:59:59 passed here would end on 1 June at
    // 23:59:58.
    to = last + kDaySpan;
}

std::string LogFilterState::where() const
{
    std::string condition;
    if (user == kNoUser)
        condition = "qrp_IdUzytkownik IS NULL";
    else if (user != kAnyUser)
        condition = base::format("qrp_IdUzytkownik=%d", int(user));
    if (kind != kPeriodAny) {
        if (!condition.empty())
            condition += " AND ";
        condition += "qrp_Data BETWEEN " + timestamp(from) + " AND " + timestamp(to);
    }
    return condition;
}

std::string LogFilterState::periodText(const std::string& entryText) const
{
    const com::Locale& plain = com::Locale::invariant();
    if (kind == kPeriodChosenMonth)
        return from.format("%B %Y");
    if (kind == kPeriodRange)
        return "od " + from.format("%Y-%m-%d", plain) + " do " + to.format("%Y-%m-%d", plain);
    return entryText;
}

std::array<std::uint8_t, 32> LogFilterState::save() const
{
    std::array<std::uint8_t, 32> bytes{};
    // User at 0, kind at 4, then two dates of 12 bytes at 8 and 20, 32 in all. load() reads the
    // same offsets, so both change together.
    put32(&bytes[0], user);
    put32(&bytes[4], kind);
    putDate(&bytes[8], from);
    putDate(&bytes[20], to);
    return bytes;
}

std::optional<LogFilterState> LogFilterState::load(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes || size < 32)
        return std::nullopt;
    LogFilterState state;
    state.user = get32(bytes);
    state.kind = get32(bytes + 4);
    state.from = getDate(bytes + 8);
    state.to = getDate(bytes + 20);
    return state;
}

} // namespace qx::vantel
