#pragma once
// The locale data that OLE conversions between values and text depend on. Only two locales exist:
// the user's (Polish, as the system's users are) and an invariant one for values that programs
// exchange (SQL literals, XML, files), which reads and writes like the US English locale on
// Windows but with ISO dates. Nothing here reads the process's C locale.

#include <array>
#include <string_view>

namespace qx::com {

struct CalendarNames {
    std::array<std::string_view, 12> months;         // the nominative, standing alone: "styczeń 2024"
    std::array<std::string_view, 12> monthsGenitive; // with a day: "5 stycznia 2024"
    std::array<std::string_view, 12> monthsShort;
    std::array<std::string_view, 7> days; // Sunday first, as day-of-week numbers count
    std::array<std::string_view, 7> daysShort;
};

enum class DateOrder { dayMonthYear, yearMonthDay };

struct Locale {
    std::string_view decimalSeparator;
    std::string_view groupSeparator;                  // written when an amount is grouped
    std::array<std::string_view, 3> groupSeparatorsRead; // accepted between digits on input
    std::string_view negativeSign;
    std::string_view currencySymbol;
    int currencyDigits; // decimals an amount is shown with
    std::string_view trueName;
    std::string_view falseName;
    DateOrder dateOrder;
    std::string_view dateSeparator;
    std::string_view amName;
    std::string_view pmName;
    // Where week 1 of a year begins: 0 on 1 January, 1 on the first Monday, 2 in the first week
    // with four days of the year.
    int firstWeekOfYear;
    const CalendarNames& names;

    static const Locale& polish();
    static const Locale& invariant();
};

// The user's default locale.
inline const Locale& userLocale() { return Locale::polish(); }

} // namespace qx::com
