/*
 * Keeps a date field's value and changes it in answer to keys, characters, clicks and text set by
 * the program. The format is split into parts, and m_nActive picks the one that takes digits.
 * Typed digits wait inside that part until ApplyTyped gives it the date to change, which is why
 * moving to another part does that first. A key goes through KeyDown, and only one it returns
 * false for should go on to Char. DisplayText then renders the parts from the date. m_dateSet
 * remembers the date set last, apart from the current one, so that SetText can ignore a repeat.
 */
#include "controls/cells/dateeditmodel.h"

#include "platform/com/locale.h"

#include <utility>

namespace qx::controls {

namespace {

// The user locale's short date as a format of this field: "dd.mm.rrrr" in Polish.
std::string localeShortFormat()
{
    // The separator comes from the locale as well, so a year-first locale with "-" gives
    // "rrrr-mm-dd".
    const com::Locale& locale = com::userLocale();
    const std::string sep(locale.dateSeparator);
    if (locale.dateOrder == com::DateOrder::yearMonthDay)
        return "rrrr" + sep + "mm" + sep + "dd";
    return "dd" + sep + "mm" + sep + "rrrr";
}

bool isSeparatorChar(char c) { return c == '-' || c == '.' || c == ':' || c == '/' || c == ','; }

} // namespace

DateEditModel::DateEditModel(DateClock clock)
    : m_clock(std::move(clock)), m_dateMin(1900, 1, 1), m_dateMax(2100, 12, 31)
{
    // The default format and lock flags come from the member initialisers, and the range must be
    // set by now because BuildTokens copies it into each part.
    BuildTokens();
}

void DateEditModel::SetParts(unsigned locks, const std::string* format)
{
    // AnyLocked reads these flags directly, so the today, tomorrow, yesterday and prefix keys obey
    // new locks at once, even while the parts keep their old ones.
    m_nLocks = locks;
    // Locks alone reach the parts only when they are built again.
    if (!format)
        return;
    std::string lowered;
    for (char c : *format)
        lowered += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    m_strFormat = lowered.empty() ? localeShortFormat() : lowered;
    BuildTokens();
}

void DateEditModel::BuildTokens()
{
    m_tokens = ParseDateFormat(m_strFormat, m_nLocks);
    // The indexes point into the old list and must be reset with it. A kind the format lacks stays
    // at -1, for which Part gives null; if a kind occurs twice, the last one counts.
    m_nActive = m_nYear = m_nMonth = m_nDay = -1;
    for (int i = 0; i < static_cast<int>(m_tokens.size()); ++i) {
        CDtToken* token = m_tokens[i].get();
        token->SetMin(m_dateMin);
        token->SetMax(m_dateMax);
        if (dynamic_cast<CDtTokenYear*>(token))
            m_nYear = i;
        else if (dynamic_cast<CDtTokenMonth*>(token))
            m_nMonth = i;
        else if (dynamic_cast<CDtTokenDay*>(token))
            m_nDay = i;
    }
}

bool DateEditModel::SetText(const std::string& text, bool* changed)
{
    bool moved = false;
    com::OleDateTime parsed;
    if (parsed.parseDateTime(text, VAR_DATEVALUEONLY)) {
        const com::OleDateTime day = DayOf(parsed);
        // Compared with the date set last, which the display's refresh renews: an emptied field
        // keeps the date it had as the one set.
        if (m_dateSet.isValid() && IsSameDate(day, m_dateSet)) {
            // Returning here leaves digits being typed and the active part untouched.
            if (changed)
                *changed = false;
            return true;
        }
        // IsSameDate is false for an invalid date, so filling an empty field counts as a move.
        moved = !IsSameDate(day, m_date);
        m_date = day;
        m_dateSet = day;
    } else if (text.empty()) {
        moved = m_date.isValid();
        m_date = com::OleDateTime::null();
        m_dateSet = com::OleDateTime::null();
    } else {
        // On refusal neither the date nor `changed` is written.
        return false;
    }
    for (auto& token : m_tokens)
        token->ClearInput();
    ActivateFirst();
    if (changed)
        *changed = moved;
    return true;
}

void DateEditModel::TakeShownAsSet()
{
    if (m_date.isValid())
        m_dateSet = m_date;
}

bool DateEditModel::SetDateFromCalendar(const com::OleDateTime& date)
{
    if (!date.isValid() || !InRange(DayOf(date)))
        return false;
    // Unlike SetText, this keeps the active part and leaves m_dateSet alone; TakeShownAsSet brings
    // that up to date.
    m_date = DayOf(date);
    for (auto& token : m_tokens)
        token->ClearInput();
    return true;
}

std::string DateEditModel::WindowText() const { return m_date.isValid() ? m_date.format() : std::string(); }

std::string DateEditModel::DisplayText()
{
    std::string text;
    for (auto& token : m_tokens)
        token->Format(m_date, text);
    // After BuildParts no part is active, so the first display picks one.
    if (m_nActive < 0 && !m_tokens.empty())
        ActivateFirst();
    return text;
}

// Both bounds belong to the range, and an invalid bound sets no limit.
bool DateEditModel::InRange(const com::OleDateTime& date) const
{
    if (m_dateMin.isValid() && date < m_dateMin)
        return false;
    if (m_dateMax.isValid() && date > m_dateMax)
        return false;
    return true;
}

bool DateEditModel::SetRange(const com::OleDateTime& minimum, const com::OleDateTime& maximum, unsigned flags)
{
    const bool withMin = flags & 1;
    const bool withMax = flags & 2;
    if (!withMin && !withMax)
        return false;
    if (withMin && !minimum.isValid())
        return false;
    if (withMax && !maximum.isValid())
        return false;
    // A bound not sent keeps its present value for the check. Nothing is stored until all checks
    // pass, so a refused call leaves the old range. With the initial maximum, 2100-12-31 sent
    // alone as minimum is refused, but sent as both bounds it is accepted.
    const com::OleDateTime low = withMin ? DayOf(minimum) : m_dateMin;
    const com::OleDateTime high = withMax ? DayOf(maximum) : m_dateMax;
    // Both bounds may be the same day; a bound set alone must lie strictly beyond the other.
    if (withMin && withMax ? high < low : (low.isValid() && high.isValid() && !(low < high)))
        return false;
    m_dateMin = low;
    m_dateMax = high;
    for (auto& token : m_tokens) {
        token->SetMin(m_dateMin);
        token->SetMax(m_dateMax);
    }
    if (m_date.isValid()) {
        if (m_dateMin.isValid() && m_date < m_dateMin)
            m_date = m_dateMin;
        else if (m_dateMax.isValid() && m_date > m_dateMax)
            m_date = m_dateMax;
    }
    return true;
}

int DateEditModel::ActiveStart() const { return Active() ? Active()->Start() : 0; }
int DateEditModel::ActiveEnd() const { return Active() ? Active()->End() : 0; }

bool DateEditModel::AnyLocked() const { return m_nLocks & (DTLOCK_YEAR | DTLOCK_MONTH | DTLOCK_DAY); }

void DateEditModel::SetToday()
{
    const com::OleDateTime today = m_clock();
    // With today out of range the old date stays, possibly none, so callers must look at m_date
    // afterwards.
    if (!InRange(today))
        return;
    m_date = today;
    for (auto& token : m_tokens)
        token->ClearInput();
}

void DateEditModel::Step(bool up)
{
    CDtToken* part = nullptr;
    // A prefix redirects the step to the year or month without changing the active part. Otherwise
    // pending digits are applied first, so that the step counts from what was typed.
    if (m_bPrefix) {
        part = Part(m_nPrefixPart == 0 ? m_nYear : m_nMonth);
    } else {
        ApplyTyped();
        part = Part(m_nActive);
    }
    if (!m_date.isValid())
        SetToday();
    if (part && !part->IsLocked() && m_date.isValid())
        up ? part->Increment(m_date) : part->Decrement(m_date);
}

bool DateEditModel::KeyDown(DateKey key)
{
    // Up and down keep the prefix, so repeated presses go on stepping the same year or month.
    if (key != DateKey::up && key != DateKey::down)
        m_bPrefix = false;
    // This must return before m_bMovedOn is cleared: a separator arrives as this key first, and
    // Char still needs the flag.
    if (key == DateKey::other)
        return false; // its character, if any, comes to Char
    m_bMovedOn = false;
    switch (key) {
    case DateKey::home:
    case DateKey::today:
        ApplyTyped();
        // Today replaces day, month and year together, so a single locked part blocks it.
        if (!AnyLocked())
            SetToday();
        return true;
    case DateKey::tomorrow:
    case DateKey::yesterday:
        if (!AnyLocked()) {
            SetToday();
            // SetToday may have refused; the comparison with the clock prevents stepping the old
            // date instead.
            if (CDtToken* day = Part(m_nDay); day && IsSameDate(m_date, m_clock()))
                key == DateKey::tomorrow ? day->Increment(m_date) : day->Decrement(m_date);
        }
        return true;
    case DateKey::monthPrefix:
    case DateKey::yearPrefix:
        if (!AnyLocked()) {
            m_bPrefix = true;
            m_nPrefixPart = key == DateKey::yearPrefix ? 0 : 1;
        }
        return true;
    case DateKey::up:
    case DateKey::down:
        Step(key == DateKey::up);
        return true;
    case DateKey::left:
        PrevField();
        return true;
    case DateKey::right:
        NextField();
        return true;
    case DateKey::clear:
        ClearDate();
        return true;
    case DateKey::other:
        break;
    }
    return false;
}

void DateEditModel::Char(char ch)
{
    // The flag lasts for one character. In "20-04-2024", if "0" completes the day, the month
    // becomes active and the "-" after it is swallowed; without the flag it would skip on to the
    // year.
    const bool movedOn = std::exchange(m_bMovedOn, false);
    if (isSeparatorChar(ch)) {
        if (!movedOn)
            NextField();
        return;
    }
    if (ch < '0' || ch > '9')
        return;
    CDtToken* active = Part(m_nActive);
    if (!active || active->IsLocked())
        return;
    if (!m_date.isValid()) {
        // Typing into an empty field starts from today, held inside the range.
        const com::OleDateTime today = m_clock();
        // Out of range means below the minimum or above the maximum, so the nearer bound is taken.
        m_date = InRange(today) ? today : (m_dateMin.isValid() && today < m_dateMin ? m_dateMin : m_dateMax);
    }
    if (active->TypeChar(ch)) {
        NextField();
        // Set after NextField, because ApplyTyped inside it clears the flag.
        m_bMovedOn = true;
    }
}

int DateEditModel::FindField(int from, int direction) const
{
    const int count = static_cast<int>(m_tokens.size());
    for (int step = 1; step <= count; ++step) {
        // Adding count before the second modulo keeps the index from going negative: from 0
        // backwards among 5 parts, -1 becomes 4. The last step returns to `from` itself, so a lone
        // unlocked field stays active.
        const int i = ((from + direction * step) % count + count) % count;
        const CDtToken* token = m_tokens[i].get();
        if (token->GetKind() == CDtToken::field && !token->IsLocked())
            return i;
    }
    return from;
}

void DateEditModel::NextField()
{
    if (m_nActive < 0) {
        ActivateFirst();
        return;
    }
    // Must come before m_nActive changes, since ApplyTyped works on the active part.
    ApplyTyped();
    m_nActive = FindField(m_nActive, 1);
}

void DateEditModel::PrevField()
{
    if (m_nActive < 0) {
        ActivateFirst();
        return;
    }
    ApplyTyped();
    m_nActive = FindField(m_nActive, -1);
}

void DateEditModel::ClearDate()
{
    // The active part stays, so typing can start again in the same place.
    m_bMovedOn = false;
    m_date = com::OleDateTime::null();
    for (auto& token : m_tokens)
        token->ClearInput();
}

void DateEditModel::ApplyTyped()
{
    m_bMovedOn = false;
    if (CDtToken* active = Part(m_nActive))
        active->ApplyInput(m_date);
}

void DateEditModel::ActivateAt(int position)
{
    m_bMovedOn = false;
    for (int i = 0; i < static_cast<int>(m_tokens.size()); ++i) {
        const CDtToken* token = m_tokens[i].get();
        // Both ends count, so a caret just behind a part still hits it; where two parts touch, the
        // earlier wins. A position in no unlocked field changes nothing but the flag.
        if (token->GetKind() == CDtToken::field && !token->IsLocked() && token->Start() <= position &&
            position <= token->End()) {
            if (i != m_nActive)
                ApplyTyped();
            m_nActive = i;
            return;
        }
    }
}

void DateEditModel::ActivateFirst()
{
    m_bMovedOn = false;
    m_nActive = -1;
    for (int i = 0; i < static_cast<int>(m_tokens.size()); ++i)
        if (m_tokens[i]->GetKind() == CDtToken::field && !m_tokens[i]->IsLocked()) {
            m_nActive = i;
            return;
        }
    // With every field locked the first part still becomes active, so there is something to
    // select; Char and Step check its lock themselves.
    if (!m_tokens.empty())
        m_nActive = 0;
}

} // namespace qx::controls
