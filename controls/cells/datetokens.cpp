/*
 * Splits a date format into fields and separators, writes them one after another into a display
 * text, and changes a date from typed digits or single steps. ParseDateFormat gives the parts in
 * display order; every Format appends to the same string, so they must run in that order for their
 * positions to hold. Digits gather in m_strTyped until ApplyInput uses them up, and the parts
 * write a new date only through Take, after its validity and range checks.
 */
#include "controls/cells/datetokens.h"

#include "controls/cells/datesteps.h"
#include "controls/core/calendarutils.h"
#include "platform/base/format.h"
#include "platform/base/utf8.h"

namespace qx::controls {

namespace {

int characters(const std::string& text)
{
    // decodeUtf8 moves pos past one whole character, so the loop has no step of its own. "paź"
    // counts 3, though it holds 4 bytes.
    int count = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        qx::base::decodeUtf8(text, pos);
        ++count;
    }
    return count;
}

const com::OleDateTime defaultMinimum(1900, 1, 1);
const com::OleDateTime defaultMaximum(2100, 12, 31);

} // namespace

// ---- CDtToken

CDtToken::CDtToken(Kind kind) : m_nKind(kind), m_dateMin(defaultMinimum), m_dateMax(defaultMaximum) {}

bool CDtToken::ApplyInput(com::OleDateTime&) { return false; }

bool CDtToken::InRange(const com::OleDateTime& date) const
{
    if (m_dateMin.isValid() && date < m_dateMin)
        return false;
    if (m_dateMax.isValid() && date > m_dateMax)
        return false;
    return true;
}

bool CDtToken::Take(com::OleDateTime& date, const com::OleDateTime& candidate) const
{
    if (!candidate.isValid() || !InRange(candidate))
        return false;
    date = candidate;
    return true;
}

// ---- CDtTokenActive

CDtTokenActive::CDtTokenActive(std::string pattern) : CDtToken(field), m_strPattern(std::move(pattern)) {}

int CDtTokenActive::TypedNumber() const { return m_strTyped.empty() ? 0 : std::stoi(m_strTyped); }

void CDtTokenActive::Format(const com::OleDateTime& date, std::string& text)
{
    m_nStart = characters(text);
    if (date.isValid()) {
        // While digits are pending they replace the date's own text, padded with zeros: a typed 5
        // shows as 05 in a day and 0005 in a year.
        if (!m_strTyped.empty())
            text += qx::base::format("%0*d", TypedWidth(), TypedNumber());
        else
            text += date.format(m_strPattern);
    }
    m_nEnd = characters(text);
}

bool CDtTokenActive::TypeChar(char digit)
{
    m_strTyped += digit;
    return false;
}

// ---- CDtTokenDay

bool CDtTokenDay::TypeChar(char digit)
{
    CDtTokenActive::TypeChar(digit);
    // A first digit of 4 or more cannot begin a two-digit day, so the day is complete; 3 still
    // waits for 30 or 31.
    return m_strTyped.size() >= 2 || (m_strTyped.size() == 1 && digit >= '4');
}

bool CDtTokenDay::ApplyInput(com::OleDateTime& date)
{
    const int n = TypedNumber();
    const bool typed = !m_strTyped.empty();
    // Cleared only after n and typed are read from it, and before the checks, so refused digits do
    // not linger into the next entry.
    ClearInput();
    if (!typed || !date.isValid())
        return false;
    // With 31 typed in April last is 30: 31 fails the first test, passes the second and gives 30
    // April. A typed 0 or 32 is refused.
    const int last = CCalendarUtils::GetLastDayOfMonth(date.year(), date.month());
    int day = 0;
    if (n >= 1 && n <= last)
        day = n;
    else if (n >= 29 && n <= 31)
        day = last;
    else
        return false;
    return Take(date, com::OleDateTime(date.year(), date.month(), day));
}

bool CDtTokenDay::Increment(com::OleDateTime& date)
{
    ClearInput();
    return Take(date, AddDays(date, 1));
}

bool CDtTokenDay::Decrement(com::OleDateTime& date)
{
    ClearInput();
    return Take(date, AddDays(date, -1));
}

// ---- CDtTokenMonth

bool CDtTokenMonth::TypeChar(char digit)
{
    CDtTokenActive::TypeChar(digit);
    return m_strTyped.size() >= 2 || (m_strTyped.size() == 1 && digit >= '2');
}

bool CDtTokenMonth::ApplyInput(com::OleDateTime& date)
{
    const int n = TypedNumber();
    const bool typed = !m_strTyped.empty();
    ClearInput();
    if (!typed || !date.isValid())
        return false;
    if (n < 1 || n > 12)
        return true;
    // A day the month lacks is lowered to the month's last day.
    const int day = std::min(date.day(), CCalendarUtils::GetLastDayOfMonth(date.year(), n));
    // 31 March with 4 typed gives min(31, 30), so 30 April.
    return Take(date, com::OleDateTime(date.year(), n, day));
}

bool CDtTokenMonth::Increment(com::OleDateTime& date)
{
    ClearInput();
    // Unlike a typed month, a step keeps the month's end: 30 April goes to 31 May, while typing 5
    // gives 30 May.
    return Take(date, AddMonths(date, 1));
}

bool CDtTokenMonth::Decrement(com::OleDateTime& date)
{
    ClearInput();
    return Take(date, AddMonths(date, -1));
}

// ---- CDtTokenYear

bool CDtTokenYear::TypeChar(char digit)
{
    // A leading zero is dropped: the year waits for its first significant digit.
    if (m_strTyped.empty() && digit == '0')
        return false;
    CDtTokenActive::TypeChar(digit);
    return m_strTyped.size() >= 4;
}

bool CDtTokenYear::ApplyInput(com::OleDateTime& date)
{
    const int n = TypedNumber();
    const bool typed = !m_strTyped.empty();
    ClearInput();
    if (!typed || !date.isValid())
        return false;
    if (n < com::OleDateTime::minYear || n > com::OleDateTime::maxYear)
        return true;
    // 29 February only in a leap year: otherwise the date stays.
    return Take(date, com::OleDateTime(n, date.month(), date.day()));
}

bool CDtTokenYear::Increment(com::OleDateTime& date)
{
    ClearInput();
    return Take(date, AddYears(date, 1));
}

bool CDtTokenYear::Decrement(com::OleDateTime& date)
{
    ClearInput();
    return Take(date, AddYears(date, -1));
}

// ---- CDtTokenSep

void CDtTokenSep::Format(const com::OleDateTime& date, std::string& text)
{
    if (date.isValid())
        text += m_strText;
    // A separator keeps the empty span 0 to 0, so its place in the text cannot be read from Start
    // and End.
    m_nStart = m_nEnd = 0;
}

// ---- ParseDateFormat

std::vector<std::unique_ptr<CDtToken>> ParseDateFormat(const std::string& format, unsigned locks)
{
    std::string lowered;
    for (char c : format) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        lowered += c == 'y' ? 'r' : c;
    }
    std::vector<std::unique_ptr<CDtToken>> tokens;
    std::string pending; // a separator waiting for the field after it
    for (std::size_t i = 0; i < lowered.size();) {
        const char c = lowered[i];
        std::size_t j = i;
        // dd-mm-yyyy is lowered to dd-mm-rrrr and falls into runs of 2, 1, 2, 1 and 4: five parts.
        while (j < lowered.size() && lowered[j] == c)
            ++j;
        const std::size_t run = j - i;
        std::unique_ptr<CDtToken> fieldToken;
        if (c == 'd') {
            fieldToken = std::make_unique<CDtTokenDay>(run <= 2 ? "%d" : run == 3 ? "%a" : "%A");
            // The lock is only stored; Increment, Decrement and ApplyInput do not ask for it, so
            // the caller has to check IsLocked.
            fieldToken->SetLocked(locks & DTLOCK_DAY);
        } else if (c == 'm') {
            fieldToken = std::make_unique<CDtTokenMonth>(run <= 2 ? "%m" : run == 3 ? "%b" : "%B");
            fieldToken->SetLocked(locks & DTLOCK_MONTH);
        } else if (c == 'r') {
            fieldToken = std::make_unique<CDtTokenYear>(run <= 2 ? "%y" : "%Y");
            fieldToken->SetLocked(locks & DTLOCK_YEAR);
        }
        if (fieldToken) {
            // Different separator characters in a row, such as a dot and a space, have gathered in
            // pending and become one part here.
            if (!pending.empty())
                tokens.push_back(std::make_unique<CDtTokenSep>(pending));
            pending.clear();
            tokens.push_back(std::move(fieldToken));
        } else {
            pending += lowered.substr(i, run);
        }
        i = j;
    }
    return tokens;
}

} // namespace qx::controls
