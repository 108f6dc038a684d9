/*
 * Turns a period code and a given moment into a from/to pair and keeps the task list's filter in
 * step with it. A choice goes through choosePeriod, which asks a dialog or presetPeriod for dates
 * and stores code and dates together, so the two describe the same period. periodText then derives
 * the caption from that state. save and load carry the state as an untagged run of bytes, so both
 * must go through the fields in the same order.
 */
#include "plugins/clients/tasks/taskperiod.h"

#include "controls/core/calendarutils.h"
#include "controls/core/dateonly.h"
#include "platform/base/format.h"
#include "plugins/clients/common/helpers.h"

#include <cstring>

namespace qx::entara {

using com::OleDateTime;
using com::OleDateTimeSpan;
using controls::CCalendarUtils;
using controls::GetDateOnly;

namespace {

// Bounds of the packed month codes: 0x10001 is month 1 of year 1, and 0xD0000 is month 13 with
// year 0, one past month 12 of year 65535. The small preset codes and the separator's 0 fall below
// the range.
constexpr long kFirstMonthItem = 0x10001;
constexpr long kPastLastMonthItem = 0xD0000;

// The last second of the day.
OleDateTime dayEnd(const OleDateTime& day)
{
    return GetDateOnly(0, day) + OleDateTimeSpan(0, 23, 59, 59);
}

TaskPeriod spanOfDays(const OleDateTime& first, const OleDateTime& last)
{
    return {GetDateOnly(0, first), dayEnd(last)};
}

std::string monthText(int month, int year)
{
    // The name lookup counts months from 0, while months here run from 1. A null name becomes an
    // empty string, so the formatter never gets a null pointer.
    const char* name = CCalendarUtils::GetPolishMonthName(month - 1);
    return base::format("%s %d", name ? name : "", year);
}

// Little-endian raw values, as the view configuration keeps them.
class RawWriter {
public:
    void put32(std::int32_t value) { putBytes(&value, sizeof value); }
    void putDate(const OleDateTime& date)
    {
        const double value = date.value();
        putBytes(&value, sizeof value);
        put32(static_cast<std::int32_t>(date.status()));
    }
    std::vector<std::uint8_t> bytes;

private:
    void putBytes(const void* data, std::size_t size)
    {
        const auto* first = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
    }
};

// Reads fields in sequence and leaves the target untouched when too few bytes remain. A short read
// also drops the remainder, so that a later, smaller field cannot pick up the tail of a truncated
// one.
class RawReader {
public:
    explicit RawReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    void get32(long& value)
    {
        std::int32_t raw;
        if (getBytes(&raw, sizeof raw)) value = raw;
    }
    void getDate(OleDateTime& date)
    {
        double value;
        std::int32_t status;
        // Value and status are taken together or not at all: with 10 bytes left, the 12-byte date
        // is skipped and the old one stays whole.
        if (bytes_.size() < sizeof value + sizeof status) {
            bytes_ = {};
            return;
        }
        getBytes(&value, sizeof value);
        getBytes(&status, sizeof status);
        date = OleDateTime(value);
        // Set after construction, so the saved status replaces the one the constructor gave.
        date.setStatus(static_cast<com::ValueStatus>(status));
    }

private:
    bool getBytes(void* target, std::size_t size)
    {
        if (bytes_.size() < size) {
            bytes_ = {};
            return false;
        }
        std::memcpy(target, bytes_.data(), size);
        bytes_ = bytes_.subspan(size);
        return true;
    }
    std::span<const std::uint8_t> bytes_;
};

} // namespace

long monthItemCode(int month, int year)
{
    // March 2024 gives 3 * 65536 + 2024 = 198632; dividing by 65536 returns 3 and the remainder is
    // 2024. This holds for years below 65536.
    return long(month) * 65536 + year;
}

bool isMonthItem(long code)
{
    return code >= kFirstMonthItem && code < kPastLastMonthItem;
}

TaskPeriod monthPeriod(int year, int month)
{
    return {OleDateTime(year, month, 1), OleDateTime(year, month, CCalendarUtils::GetLastDayOfMonth(year, month), 23, 59, 59)};
}

std::optional<TaskPeriod> presetPeriod(long code, const OleDateTime& now)
{
    using namespace controls;
    switch (code) {
    case tpToday: return spanOfDays(now, now);
    case tpWeek: return spanOfDays(GetDateOnly(DATE_WEEK_START, now), GetDateOnly(DATE_WEEK_END, now));
    case tpMonth: return spanOfDays(GetDateOnly(DATE_MONTH_START, now), GetDateOnly(DATE_MONTH_END, now));
    case tpQuarter: return spanOfDays(GetDateOnly(DATE_QUARTER_START, now), GetDateOnly(DATE_QUARTER_END, now));
    case tpYear: return spanOfDays(GetDateOnly(DATE_YEAR_START, now), GetDateOnly(DATE_YEAR_END, now));
    // Today counts as the first of the seven days, hence 6 is added and not 7.
    case tpNextSevenDays: return spanOfDays(now, now + OleDateTimeSpan(6, 0, 0, 0));
    default:
        if (isMonthItem(code))
            return monthPeriod(int(code % 65536), int(code / 65536));
        return std::nullopt;
    }
}

std::vector<TaskPeriodEntry> taskPeriodEntries(int workingYear)
{
    std::vector<TaskPeriodEntry> entries{{"bieżący dzień", tpToday},     {"bieżący tydzień", tpWeek},
                                         {"bieżący miesiąc", tpMonth},   {"bieżący kwartał", tpQuarter},
                                         {"bieżący rok", tpYear},        {"", 0}};
    for (int month = 1; month <= 12; ++month)
        entries.push_back({monthText(month, workingYear), monthItemCode(month, workingYear)});
    entries.insert(entries.end(), {{"", 0}, {"następne 7 dni", tpNextSevenDays}, {"", 0},
                                   {"dowolny miesiąc", tpAnyMonth}, {"dowolny okres", tpAnyPeriod}});
    return entries;
}

TaskFilterState TaskFilterState::initial(long performer, int workingYear, const OleDateTime& now)
{
    const TaskPeriod today = *presetPeriod(tpToday, now);
    return {performer, tpToday, today.from, today.to, kAnyId, kNoneId, workingYear};
}

bool TaskFilterState::choosePeriod(long code, const OleDateTime& now, const TaskPeriodDialogs& dialogs)
{
    std::optional<TaskPeriod> chosen;
    // Without a callback the code falls through to presetPeriod, which has no dates for it, so the
    // choice is refused like a cancelled dialog.
    if (code == tpAnyMonth && dialogs.anyMonth)
        chosen = dialogs.anyMonth({from, to});
    else if (code == tpAnyPeriod && dialogs.anyPeriod)
        chosen = dialogs.anyPeriod({from, to});
    else
        chosen = presetPeriod(code, now);
    if (!chosen)
        return false;
    periodCode = code;
    from = chosen->from;
    to = chosen->to;
    return true;
}

std::string TaskFilterState::periodText() const
{
    if (periodCode == tpAnyMonth)
        return monthText(from.month(), from.year());
    if (periodCode == tpAnyPeriod)
        return "od " + from.format("%Y-%m-%d") + " do " + to.format("%Y-%m-%d");
    if (isMonthItem(periodCode))
        return monthText(int(periodCode / 65536), int(periodCode % 65536));
    for (const auto& entry : taskPeriodEntries(workingYear))
        if (entry.code == periodCode)
            return entry.text;
    return {};
}

void TaskFilterState::setWorkingYear(int year)
{
    if (year == workingYear)
        return;
    workingYear = year;
    // The period list offers month items of the working year only. With March 2024 chosen and the
    // year set to 2025, the code becomes tpAnyMonth and the caption, now taken from the dates,
    // still names March 2024.
    if (isMonthItem(periodCode) && from.year() != year)
        periodCode = tpAnyMonth;
}

std::vector<std::uint8_t> TaskFilterState::save(bool clientShown) const
{
    RawWriter writer;
    writer.put32(std::int32_t(performer));
    writer.put32(std::int32_t(periodCode));
    writer.putDate(from);
    writer.putDate(to);
    writer.put32(std::int32_t(state));
    // The client goes last, so leaving it out shifts no other field: 36 bytes without it, 40 with
    // it.
    if (clientShown)
        writer.put32(std::int32_t(client));
    return std::move(writer.bytes);
}

void TaskFilterState::load(std::span<const std::uint8_t> bytes, bool clientShown)
{
    RawReader reader(bytes);
    reader.get32(performer);
    reader.get32(periodCode);
    reader.getDate(from);
    reader.getDate(to);
    reader.get32(state);
    if (clientShown)
        reader.get32(client);
    if (!isMonthItem(periodCode) || (from.year() == workingYear && from.year() == to.year()))
        return;
    // A valid start date decides the month; the code's month is only the fallback. A March 2024
    // item loaded in working year 2025 becomes code 198633, from 1 March 2025 to 31 March
    // 23:59:59.
    const int month = from.isValid() ? from.month() : int(periodCode / 65536);
    periodCode = monthItemCode(month, workingYear);
    const TaskPeriod moved = monthPeriod(workingYear, month);
    from = moved.from;
    to = moved.to;
}

} // namespace qx::entara
