#pragma once
// Months in a combo box: those of one accounting period of the company database (pd_Okres), with
// the months up to the lock date marked, the twelve months of a year by name, the months between two
// dates, and the years of the payrolls.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/dataexchange.h"
#include "platform/com/oledatetime.h"
#include "platform/com/variant.h"

#include <cstdint>

namespace qx::controls {

// Item data of a month: the year in the high 16 bits, the month in the low.
constexpr std::uint32_t MonthItemData(int year, int month)
{
    return static_cast<std::uint32_t>(year) << 16 | static_cast<std::uint32_t>(month);
}

// The months of the period, each with its own year, also when the period crosses a year end. A
// month is locked (" - miesiąc zablokowany") when `lockedUntil` is a date that reaches its last
// day; any other value locks nothing. With `selectToday` the month of today (kept within the
// period) is selected. 0 when the period cannot be read (the box then stays empty), else 1.
QV_EXPORT int CB_FillOkresMiesiace(IDispatch* connection, CFlgDataExchange& dx, int id, long periodId,
                                   const com::Variant& lockedUntil, int selectToday);
// "Styczeń" to "Grudzień" (with small initials when asked), item data 1 to 12. Always 1.
QV_EXPORT int CB_Fill_Miesiac(CFlgDataExchange& dx, int id, int lowerCase);

// The months from that of `first` to that of `last` as "styczeń 2005", with MonthItemData; none when
// `first` comes later. 0 when the box is missing.
QV_EXPORT int CB_FillMiesiace(CFlgDataExchange& dx, int id, DATE first, DATE last);
QV_EXPORT int LB_FillMiesiace(CFlgDataExchange& dx, int id, DATE first, DATE last);
// The years of the payrolls (of the pay cards when asked), the item data the year, the latest
// selected; 0 when there is none or they cannot be read.
QV_EXPORT int CB_FillLataWyplat(ConnectionPtr connection, CFlgDataExchange& dx, int id, int payCards);

} // namespace qx::controls
