/*
 * Keeps one date as separate day, month and year numbers and applies typed digits, steps and field
 * moves to it. The format sets order, padding and separator, and text, spans and hit tests measure
 * fields through the same Width, so positions agree with the text. The editing state is the
 * current field and the count of digits typed in it; moves and steps reset that count. A year may
 * be out of bounds while being typed, so bounds are applied when an entry completes or the field
 * is left. SettleYear has to run before such a move if a short year is to be expanded.
 */
#include "print/grid/datefields.h"

#include "platform/com/oleauto.h"
#include "platform/com/oledatetime.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>

#include <algorithm>
#include <array>

namespace qx::print {

namespace {

constexpr std::array<DateFields::Field, 3> DisplayOrder(DateFields::Order order)
{
    switch (order) {
    case DateFields::monthDayYear: return {DateFields::month, DateFields::day, DateFields::year};
    case DateFields::yearMonthDay: return {DateFields::year, DateFields::month, DateFields::day};
    default: return {DateFields::day, DateFields::month, DateFields::year};
    }
}

// Packs the date so that plain number order is date order: 5 March 2024 becomes 20240305, which is
// above 20240229.
long Serial(const DateFields::Ymd& date)
{
    return date.year * 10000L + date.month * 100L + date.day;
}

std::string Padded(int value, int width)
{
    std::string text = std::to_string(value);
    // The zero floor matters when the number is already wider than asked: a negative count
    // converted to size_t would request a huge string. Padded(5, 2) gives "05", Padded(2024, 2)
    // stays "2024".
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

} // namespace

DateFields::DateFields() : DateFields(Format{}) {}

// The clock is called during construction, so it must already work then. m_format and m_today are
// initialised first because TodayDate and FirstField read them. An empty clock means the system
// date.
DateFields::DateFields(Format format, Clock today) : m_format(std::move(format)), m_today(std::move(today))
{
    const Ymd now = TodayDate();
    m_year = now.year;
    m_month = now.month;
    m_day = now.day;
    m_current = FirstField();
}

DateFields::Format DateFields::LocaleFormat()
{
    const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    Format format;
    const qsizetype d = pattern.indexOf('d'), m = pattern.indexOf('M'), y = pattern.indexOf('y');
    // Whichever letter comes first in the pattern decides. "M/d/yy" has no year in front and M
    // before d, so it gives monthDayYear, both numbers unpadded, a two-digit year and "/" as
    // separator.
    format.order = y < m && y < d ? yearMonthDay : m < d ? monthDayYear : dayMonthYear;
    format.dayNoLeadingZero = !pattern.contains(QStringLiteral("dd"));
    format.monthNoLeadingZero = !pattern.contains(QStringLiteral("MM"));
    format.twoDigitYear = !pattern.contains(QStringLiteral("yyyy"));
    for (const QChar c : pattern)
        if (!c.isLetter()) {
            format.separator = QString(c).toStdString();
            break;
        }
    return format;
}

bool DateFields::Valid(int year, int month, int day)
{
    // The month is tested before DaysInMonth is called, because that function indexes its table
    // with it.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// The month must be 1 to 12, otherwise the table is read out of bounds. 1900 and 2100 are not leap
// years, 2000 is.
int DateFields::DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Chooses the century that puts the year near the current one. In 2024, 75 gives 1975 (49 years
// back) but 74 would be 50 back and gives 2074. In 2060, 5 gives 2105 (45 ahead) while 20 gives
// 2020. Only the last two digits of the value count, which Digit relies on.
int DateFields::ExpandTwoDigitYear(int value, int currentYear)
{
    const int y = value % 100;
    const int century = currentYear - currentYear % 100;
    if (currentYear % 100 < 50)
        return y >= 50 && currentYear - (century - 100 + y) < 50 ? century - 100 + y : century + y;
    return y < 50 && (century + 100 + y) - currentYear < 50 ? century + 100 + y : century + y;
}

DateFields::Ymd DateFields::TodayDate() const
{
    if (m_today)
        return m_today();
    const QDate today = QDate::currentDate();
    return {today.year(), today.month(), today.day()};
}

void DateFields::SetFormat(Format format)
{
    m_format = std::move(format);
}

DateFields::Field DateFields::FirstField() const
{
    return DisplayOrder(m_format.order)[0];
}

bool DateFields::SetDate(int year, int month, int day)
{
    if (year == 0 && month == 0 && day == 0) {
        m_empty = true;
        m_year = m_month = m_day = 0;
        // Qualified because the parameter named year hides the enumerator here.
        m_current = DateFields::year;
        m_typed = 0;
        return true;
    }
    const Ymd date{year, month, day};
    // A refused date leaves the fields, the empty flag and the current field as they were.
    if (!Valid(year, month, day) || Serial(date) < Serial(kMinimum) || Serial(date) > Serial(kMaximum))
        return false;
    m_empty = false;
    m_year = year;
    m_month = month;
    m_day = day;
    return true;
}

bool DateFields::SetText(const std::string& text)
{
    // The date alone, as the platform reads a date typed in the user's locale.
    com::OleDateTime date;
    if (!date.parseDateTime(text, VAR_DATEVALUEONLY))
        return false;
    m_empty = false;
    m_year = date.year();
    m_month = date.month();
    m_day = date.day();
    return true;
}

// The width follows the present value: an unpadded day takes one character up to 9 and two from
// 10, so spans have to be asked for again after each change.
int DateFields::Width(Field field) const
{
    switch (field) {
    case day: return m_format.dayNoLeadingZero && m_day < 10 ? 1 : 2;
    case month: return m_format.monthNoLeadingZero && m_month < 10 ? 1 : 2;
    default: return m_format.twoDigitYear ? 2 : 4;
    }
}

std::string DateFields::Text() const
{
    if (m_empty)
        return {};
    std::string text;
    for (Field field : DisplayOrder(m_format.order)) {
        if (!text.empty())
            text += m_format.separator;
        // The two-digit form only affects what is shown; m_year keeps the full year.
        const int value = field == day ? m_day : field == month ? m_month : m_format.twoDigitYear ? m_year % 100 : m_year;
        text += Padded(value, Width(field));
    }
    return text;
}

// For "5.12.2024" with an unpadded day the spans are day [0, 1), month [2, 4) and year [5, 9). An
// empty date has no text, so its span is [0, 0).
std::pair<int, int> DateFields::FieldSpan(Field field) const
{
    if (m_empty)
        return {0, 0};
    const int separator = static_cast<int>(m_format.separator.size());
    int start = 0;
    for (Field shown : DisplayOrder(m_format.order)) {
        if (shown == field)
            return {start, start + Width(field)};
        start += Width(shown) + separator;
    }
    return {0, 0};
}

DateFields::Field DateFields::FieldAt(int position) const
{
    const auto order = DisplayOrder(m_format.order);
    const int separator = static_cast<int>(m_format.separator.size());
    // A separator belongs to the field before it.
    if (position < Width(order[0]) + separator)
        return order[0];
    if (position < Width(order[0]) + Width(order[1]) + 2 * separator)
        return order[1];
    return order[2];
}

void DateFields::SelectField(Field field)
{
    m_current = field;
    // With the count at zero the next digit starts the field anew instead of being appended to the
    // old value.
    m_typed = 0;
}

void DateFields::NextField()
{
    // An unfinished year is below the minimum, so the whole date would become 1 January 1900. A
    // caller that wants 98 taken as 1998 calls SettleYear first. An empty date is skipped, since
    // its zeros would be pulled up too.
    if (!m_empty)
        PullIntoRange();
    const auto order = DisplayOrder(m_format.order);
    const auto at = std::find(order.begin(), order.end(), m_current) - order.begin();
    m_current = order[static_cast<std::size_t>((at + 1) % 3)];
    m_typed = 0;
}

void DateFields::PreviousField()
{
    if (!m_empty)
        PullIntoRange();
    const auto order = DisplayOrder(m_format.order);
    const auto at = std::find(order.begin(), order.end(), m_current) - order.begin();
    // Adding 2 steps back by one modulo 3 without a negative remainder.
    m_current = order[static_cast<std::size_t>((at + 2) % 3)];
    m_typed = 0;
}

bool DateFields::PullIntoRange()
{
    const Ymd date = Date();
    // The date is replaced as a whole, not only its year: 15 June 2101 becomes 31 December 2100.
    const Ymd pulled = Serial(date) > Serial(kMaximum) ? kMaximum : Serial(date) < Serial(kMinimum) ? kMinimum : date;
    if (pulled == date)
        return false;
    m_year = pulled.year;
    m_month = pulled.month;
    m_day = pulled.day;
    return true;
}

bool DateFields::SettleYear()
{
    // With four digits shown, a year within the bounds is taken as finished. With two digits it is
    // expanded again, because the user sees nothing but those two.
    if (m_empty || (!m_format.twoDigitYear && m_year >= kMinimum.year && m_year <= kMaximum.year))
        return false;
    // In 2024 a year left at 98 becomes 1998. The clamp is needed because late in a century the
    // window can reach past 2100.
    const int year = std::clamp(ExpandTwoDigitYear(m_year, TodayDate().year), kMinimum.year, kMaximum.year);
    // 29 February is not moved to a year that lacks it; the year then stays unsettled.
    if (year == m_year || !Valid(year, m_month, m_day))
        return false;
    m_year = year;
    return true;
}

void DateFields::TakeTodayIfEmpty()
{
    if (!m_empty)
        return;
    const Ymd today = TodayDate();
    SetDate(today.year, today.month, today.day);
}

// Builds the new value from the digits so far and stores it only if the whole date stays valid. A
// rejected digit leaves the date alone but resets the count, so the next digit begins a new entry.
bool DateFields::Digit(int v)
{
    TakeTodayIfEmpty();
    const auto reject = [&] {
        m_typed = 0;
        return false;
    };
    switch (m_current) {
    case day:
    case month: {
        int& value = m_current == day ? m_day : m_month;
        const bool noZero = m_current == day ? m_format.dayNoLeadingZero : m_format.monthNoLeadingZero;
        // The largest first digit that can still start a two-digit value: 3 for a day, 2 in
        // February, 1 for a month.
        const int completing = m_current == day ? (m_month == 2 ? 2 : 3) : 1;
        int next = 0;
        if (m_typed == 0) {
            if (v == 0) {
                m_typed = 1;
                // A leading zero counts as typed but is not stored, as day or month 0 is invalid.
                // The old value stays until the second digit, which then replaces it; a second
                // zero is rejected by Valid.
                m_startedWithZero = true;
                return true;
            }
            m_startedWithZero = false;
            next = v;
        } else if (m_typed == 1) {
            next = m_startedWithZero ? v : 10 * value + v;
        } else {
            return reject();
        }
        const int y = m_year, mo = m_current == month ? next : m_month, d = m_current == day ? next : m_day;
        if (!Valid(y, mo, d))
            return reject();
        value = next;
        ++m_typed;
        // When zeros are not shown, a first digit that cannot be followed by another finishes the
        // field: 4 as a day counts as two digits typed, while 3 still waits for 30 or 31.
        if (m_typed == 1 && noZero && v > completing)
            m_typed = 2;
        if (m_typed >= 2)
            PullIntoRange();
        return true;
    }
    case year: {
        const int digits = m_format.twoDigitYear ? 2 : 4;
        int next = m_typed == 0 ? v : m_typed < digits ? 10 * m_year + v : 1900;
        // Expansion after every digit works because it drops the hundreds. In 2024, typing 2 gives
        // 2002, then 5 gives 20025, whose last two digits make 2025.
        if (m_format.twoDigitYear)
            next = ExpandTwoDigitYear(next, TodayDate().year);
        if ((m_typed == 0 && next == 0) || !Valid(next, m_month, m_day))
            return reject();
        m_year = next;
        ++m_typed;
        if (m_typed >= digits) {
            // A finished year outside the bounds is not pulled to the limit; the count restarts so
            // that it can be typed again.
            if (m_year >= kMinimum.year && m_year <= kMaximum.year)
                PullIntoRange();
            else
                m_typed = 0;
        }
        return true;
    }
    }
    return false;
}

void DateFields::Increment()
{
    TakeTodayIfEmpty();
    switch (m_current) {
    case day:
        // After the last day of a month the date rolls into the next month or year, and 31
        // December 2100 stays put.
        if (Valid(m_year, m_month, m_day + 1)) {
            ++m_day;
        } else if (m_month < 12) {
            ++m_month;
            m_day = 1;
        } else if (m_year + 1 <= kMaximum.year) {
            ++m_year;
            m_month = m_day = 1;
        }
        break;
    case month:
        if (m_month == 12) {
            ++m_year;
            m_month = 1;
        } else {
            ++m_month;
        }
        // A day the new month lacks becomes 1: 31 January steps to 1 February.
        if (!Valid(m_year, m_month, m_day))
            m_day = 1;
        break;
    case year:
        // A step that would leave 29 February in a common year is not made.
        if (Valid(m_year + 1, m_month, m_day) && Serial({m_year + 1, m_month, m_day}) <= Serial(kMaximum))
            ++m_year;
        break;
    }
    m_typed = 0;
    // Catches the month step from December 2100, which lands in 2101 and is brought back to 31
    // December 2100.
    PullIntoRange();
}

void DateFields::Decrement()
{
    TakeTodayIfEmpty();
    switch (m_current) {
    case day:
        if (m_day > 1) {
            --m_day;
        } else {
            if (m_month == 1) {
                --m_year;
                m_month = 12;
            } else {
                --m_month;
            }
            // Month and year are changed first, so that the length is that of the month stepped
            // into: 1 March 2024 goes to 29 February.
            m_day = DaysInMonth(m_year, m_month);
        }
        break;
    case month:
        if (m_month == 1) {
            --m_year;
            m_month = 12;
        } else {
            --m_month;
        }
        if (!Valid(m_year, m_month, m_day))
            m_day = 1;
        break;
    case year:
        if (Valid(m_year - 1, m_month, m_day) && Serial({m_year - 1, m_month, m_day}) >= Serial(kMinimum))
            --m_year;
        break;
    }
    m_typed = 0;
    PullIntoRange();
}

void DateFields::Today()
{
    const Ymd today = TodayDate();
    SetDate(today.year, today.month, today.day);
}

// Counts from today, not from the date held. A result outside the bounds is refused by SetDate and
// the held date stays.
void DateFields::AddDays(int days)
{
    const Ymd today = TodayDate();
    const QDate date = QDate(today.year, today.month, today.day).addDays(days);
    SetDate(date.year(), date.month(), date.day());
}

} // namespace qx::print
