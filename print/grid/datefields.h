#pragma once
// The date of the date combo as the user edits it: day, month and year shown in the locale's
// order, separator and digit widths, edited field by field with digits, increments and
// decrements, kept within 1 January 1900 and 31 December 2100. The control (datecombo.h) only
// turns keys into these operations and shows the text with the current field selected.

#include "print/grid/mirrel_export.h"

#include <functional>
#include <string>
#include <utility>

namespace qx::print {

class MIRREL_EXPORT DateFields {
public:
    enum Field { day = 0, month = 1, year = 2 };
    enum Order { monthDayYear = 0, dayMonthYear = 1, yearMonthDay = 2 };
    struct Format {
        Order order = dayMonthYear;
        bool dayNoLeadingZero = false;
        bool monthNoLeadingZero = false;
        bool twoDigitYear = false;
        std::string separator = ".";
    };
    struct Ymd {
        int year = 0, month = 0, day = 0;
        bool operator==(const Ymd&) const = default;
    };
    using Clock = std::function<Ymd()>;

    static constexpr Ymd kMinimum{1900, 1, 1};
    static constexpr Ymd kMaximum{2100, 12, 31};

    DateFields();
    explicit DateFields(Format format, Clock today = {});
    // The user's locale (the application's default one): its short date's order, separator and
    // digit widths.
    static Format LocaleFormat();
    static bool Valid(int year, int month, int day);
    static int DaysInMonth(int year, int month);
    // A two-digit year in the window around the current year.
    static int ExpandTwoDigitYear(int value, int currentYear);

    const Format& GetFormat() const { return m_format; }
    void SetFormat(Format format);
    bool Empty() const { return m_empty; }
    Ymd Date() const { return {m_year, m_month, m_day}; }
    Field Current() const { return m_current; }
    int DigitsTyped() const { return m_typed; }

    // (0, 0, 0) empties; an invalid or out-of-range date is ignored (false).
    bool SetDate(int year, int month, int day);
    // Reads a date text as the platform reads a date of the user's locale, a time in it dropped;
    // false, with nothing changed, for text that is no date.
    bool SetText(const std::string& text);
    std::string Text() const;
    // The characters of a field in the text: [first, last).
    std::pair<int, int> FieldSpan(Field field) const;
    Field FieldAt(int position) const;

    void NextField();
    void PreviousField();
    void SelectField(Field field);
    // A digit typed into the current field; false when it was rejected.
    bool Digit(int value);
    void Increment();
    void Decrement();
    // Into the allowed range; true when the date changed.
    bool PullIntoRange();
    // A year left unfinished, or shown with two digits, read as a two-digit year and bounded to
    // the allowed years; true when the date changed.
    bool SettleYear();
    void Today();
    void AddDays(int days);

private:
    int Width(Field field) const;
    Field FirstField() const;
    void TakeTodayIfEmpty();
    Ymd TodayDate() const;

    Format m_format;
    Clock m_today;
    int m_day = 1, m_month = 1, m_year = 1900;
    bool m_empty = false;
    Field m_current = day;
    int m_typed = 0;
    bool m_startedWithZero = false;
};

} // namespace qx::print
