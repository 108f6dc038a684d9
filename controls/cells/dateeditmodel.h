#pragma once
// The value of a date field and what its keys do: the date (or none), the parts built from the
// format, the active part, the range and the locked parts. The edit shows DisplayText and selects
// the active part's range; the keys and characters come here first.

#include "controls/cells/datesteps.h"
#include "controls/cells/datetokens.h"
#include "controls/core/export.h"

#include <memory>
#include <string>
#include <vector>

namespace qx::controls {

enum class DateKey { home, today, tomorrow, yesterday, monthPrefix, yearPrefix, up, down, left, right, clear, other };

class QV_EXPORT DateEditModel {
public:
    explicit DateEditModel(DateClock clock = CurrentDate);

    // The format, lower case; an empty one is the user locale's short date ("dd.mm.rrrr").
    const std::string& Format() const { return m_strFormat; }
    // The lock flags (DTLOCK_*) and, when given, a new format, from which the parts are built again;
    // without a format the parts keep their locks until they are built again.
    void SetParts(unsigned locks, const std::string* format);
    // Builds the parts from the format anew, with the lock flags; none is active then.
    void BuildParts() { BuildTokens(); }

    const com::OleDateTime& Date() const { return m_date; }
    bool IsEmpty() const { return !m_date.isValid(); }
    const com::OleDateTime& Minimum() const { return m_dateMin; }
    const com::OleDateTime& Maximum() const { return m_dateMax; }

    // Text set by the program: a date in the user's locale becomes the value (without its time),
    // an empty text empties it, anything else is refused (false). The first part becomes active.
    // The date set last (by the program, or by the display's refresh) changes nothing.
    // True also when the date stays; `changed` says whether it moved.
    bool SetText(const std::string& text, bool* changed = nullptr);
    // The field's text was set anew from its date (the display refreshed after a key, a click or a
    // calendar choice): that date is then the last one set, so only another date set changes it.
    void TakeShownAsSet();
    // The date of a calendar choice: taken when in range (true).
    bool SetDateFromCalendar(const com::OleDateTime& date);
    // The user locale's text of the date; empty without one.
    std::string WindowText() const;
    // The parts' text for the date; empty without one (the edit shows the format as a prompt).
    std::string DisplayText();

    // The range, as the range message carries it: accepted when each bound it carries is a date
    // and the minimum is not after the maximum (a bound sent alone strictly before or after the
    // other); a date outside a new bound is moved onto it.
    bool SetRange(const com::OleDateTime& minimum, const com::OleDateTime& maximum, unsigned flags);

    // The active part's place in the display text; (0, 0) without one.
    int ActiveStart() const;
    int ActiveEnd() const;
    const CDtToken* Active() const { return m_nActive >= 0 ? m_tokens[m_nActive].get() : nullptr; }
    const std::vector<std::unique_ptr<CDtToken>>& Tokens() const { return m_tokens; }

    // A key; true when it was the field's own (its character is then not typed as well).
    bool KeyDown(DateKey key);
    // A typed character: digits go to the active part, "-", ".", ":", "/" and "," go to the next.
    void Char(char ch);
    void NextField();
    void PrevField();
    void ClearDate();
    // The focus leaves: typed digits are applied.
    void ApplyTyped();
    // A click: the first unlocked field whose range holds the position becomes active.
    void ActivateAt(int position);
    // Makes the first part active (the focus comes, or the text was set).
    void ActivateFirst();

private:
    void BuildTokens();
    CDtToken* Part(int index) const { return index >= 0 ? m_tokens[index].get() : nullptr; }
    bool AnyLocked() const;
    bool InRange(const com::OleDateTime& date) const;
    void SetToday();
    void Step(bool up);
    int FindField(int from, int direction) const;

    DateClock m_clock;
    std::string m_strFormat = "dd-mm-rrrr";
    unsigned m_nLocks = 0;
    com::OleDateTime m_date = com::OleDateTime::null();
    com::OleDateTime m_dateSet = com::OleDateTime::null(); // the last date set as the field's text
    com::OleDateTime m_dateMin;
    com::OleDateTime m_dateMax;
    std::vector<std::unique_ptr<CDtToken>> m_tokens;
    int m_nActive = -1;
    int m_nYear = -1;
    int m_nMonth = -1;
    int m_nDay = -1;
    bool m_bPrefix = false;
    int m_nPrefixPart = 0; // 0 year, 1 month
    // The active part was reached because the one before it completed itself: a separator typed
    // next (as in "20-04-2024") confirms that move rather than making another.
    bool m_bMovedOn = false;
};

} // namespace qx::controls
