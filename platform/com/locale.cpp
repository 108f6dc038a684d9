#include "platform/com/locale.h"

namespace qx::com {

namespace {

const CalendarNames polishNames{
    {"styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec", "lipiec", "sierpień", "wrzesień",
     "październik", "listopad", "grudzień"},
    {"stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca", "lipca", "sierpnia", "września",
     "października", "listopada", "grudnia"},
    {"sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru"},
    {"niedziela", "poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota"},
    // The short day names of the desktop's Polish locale: a letter or two, so that a calendar's
    // narrow columns show them whole.
    {"N", "Pn", "Wt", "Śr", "Cz", "Pt", "So"},
};

const CalendarNames englishNames{
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
};

// Amounts are grouped with a plain space on output, as the system shows them; typed or pasted text
// may carry the no-break spaces that other programs put there.
const Locale polishLocale{
    .decimalSeparator = ",",
    .groupSeparator = " ",
    .groupSeparatorsRead = {" ", "\u00A0", "\u202F"},
    .negativeSign = "-",
    .currencySymbol = "zł",
    .currencyDigits = 2,
    .trueName = "Prawda",
    .falseName = "Fałsz",
    .dateOrder = DateOrder::dayMonthYear,
    .dateSeparator = ".",
    // Polish has no AM/PM of its own; a pattern that asks for a 12-hour clock still gets a marker.
    .amName = "AM",
    .pmName = "PM",
    .firstWeekOfYear = 2,
    .names = polishNames,
};

const Locale invariantLocale{
    .decimalSeparator = ".",
    .groupSeparator = ",",
    .groupSeparatorsRead = {},
    .negativeSign = "-",
    .currencySymbol = "",
    .currencyDigits = 2,
    .trueName = "True",
    .falseName = "False",
    .dateOrder = DateOrder::yearMonthDay,
    .dateSeparator = "-",
    .amName = "AM",
    .pmName = "PM",
    .firstWeekOfYear = 0,
    .names = englishNames,
};

} // namespace

const Locale& Locale::polish() { return polishLocale; }
const Locale& Locale::invariant() { return invariantLocale; }

} // namespace qx::com
