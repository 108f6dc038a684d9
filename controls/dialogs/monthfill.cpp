/*
 * Fills combo and list boxes with months or years and gives the items numeric data. Date ranges
 * become month indexes, single integers that forEachMonth walks and splits back into year and
 * month, so a range across a year end is a plain loop. The period fill reads its range from the
 * database and marks locked months, FillMonthRange serves the combo and list forms alike, and the
 * year fill takes its items from a query. The box is emptied before anything is read, so a failed
 * read leaves no old items behind.
 */
#include "controls/dialogs/monthfill.h"

#include "controls/core/calendarutils.h"
#include "controls/core/inflection.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/listcontrol.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/base/textcase.h"
#include "platform/com/com_error.h"
#include "platform/ui/guard.h"

#include <QtCore/QDebug>

#include <algorithm>

namespace qx::controls {

namespace {

constexpr const char* lockedSuffix = " - miesiąc zablokowany";

// Months counted from the start of the era, so that ranges across a year end compare.
int monthIndex(int year, int month)
{
    // December 2005 gives 2005 * 12 + 11 = 24071 and January 2006 gives 24072, so neighbouring
    // months differ by one.
    return year * 12 + (month - 1);
}

// The last month index that the lock date closes: its own month when it reaches the month's last
// day, else the month before; -1 when nothing is locked.
int lastLockedMonth(const com::Variant& lockedUntil)
{
    // No conversion is tried: a null, empty or text value locks nothing.
    if (lockedUntil.vt() != VT_DATE)
        return -1;
    const com::OleDateTime lock(lockedUntil.get<VT_DATE>());
    if (!lock.isValid())
        return -1;
    // A lock date of 31 March 2005 gives 24062, March itself; 15 March gives 24061, February,
    // because March is still partly open.
    const int index = monthIndex(lock.year(), lock.month());
    return CCalendarUtils::IsLastDayOfMonth(lock.year(), lock.month(), lock.day()) ? index : index - 1;
}

// Calls `month(index, year, month)` for every month index from `first` to `last`.
template <class Body>
void forEachMonth(int first, int last, Body&& body)
{
    // Index 24071 splits into year 2005 and month 11 + 1 = 12. When `first` lies after `last` the
    // body is not called.
    for (int index = first; index <= last; ++index)
        body(index, index / 12, index % 12 + 1);
}

struct Period {
    com::OleDateTime start;
    com::OleDateTime end;
};

Period readPeriod(const ConnectionPtr& connection, long periodId)
{
    auto command = ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText("SELECT okr_DataOd, okr_DataDo FROM pd_Okres WHERE okr_Id = ?");
    command->parameters().append(
        ado::Command::createParameter("id", ado::adInteger, ado::adParamInput, 4, static_cast<std::int32_t>(periodId)));
    auto rows = command->execute();
    // A missing period raises, as does an invalid date below, so the caller has one failure path
    // for both.
    if (rows->eof())
        throw com::ComError(E_FAIL);
    const auto dateOf = [&](const char* name) {
        return com::OleDateTime(rows->fields()[name].value().converted(VT_DATE).get<VT_DATE>());
    };
    // Both dates are copied out before the recordset is closed.
    Period period{dateOf("okr_DataOd"), dateOf("okr_DataDo")};
    rows->close();
    if (!period.start.isValid() || !period.end.isValid())
        throw com::ComError(E_FAIL);
    return period;
}

} // namespace

int CB_FillOkresMiesiace(IDispatch* connection, CFlgDataExchange& dx, int id, long periodId,
                         const com::Variant& lockedUntil, int selectToday)
{
    CB_ResetContent(dx, static_cast<UINT>(id));
    Period period;
    try {
        period = readPeriod(ado::connectionOf(connection), periodId);
    } catch (...) {
        qWarning("Nie można odczytać okresu %ld: %s", periodId, qx::ui::describeException(std::current_exception()));
        return 0;
    }
    const int first = monthIndex(period.start.year(), period.start.month());
    const int last = monthIndex(period.end.year(), period.end.month());
    const int locked = lastLockedMonth(lockedUntil);
    forEachMonth(first, last, [&](int index, int year, int month) {
        std::string text = NazwaMiesiaca(month);
        if (index <= locked)
            text += lockedSuffix;
        CB_Add(dx, id, text.c_str(), MonthItemData(year, month));
    });
    // A period that ends before it starts lists no month and has none to select.
    if (selectToday && first <= last) {
        const com::OleDateTime today = com::OleDateTime::now();
        const int now = monthIndex(today.year(), today.month());
        // Items are added in month order, so an item's position is its month index minus `first`;
        // this needs a box that keeps insertion order. For a period from 24060 to 24071 and a
        // current month of 24075, the clamp gives 24071 and position 11.
        DLX_CBIndex(dx, id, std::clamp(now, first, last) - first);
    }
    return 1;
}

int CB_Fill_Miesiac(CFlgDataExchange& dx, int id, int lowerCase)
{
    CB_ResetContent(dx, static_cast<UINT>(id));
    for (int month = 1; month <= 12; ++month) {
        // The name function counts months from 0, the item data from 1.
        std::string name = CCalendarUtils::GetPolishMonthName(month - 1);
        if (lowerCase)
            name = base::toLower(name);
        CB_Add(dx, id, name.c_str(), static_cast<std::uint32_t>(month));
    }
    return 1;
}

namespace {

int FillMonthRange(ListKind kind, CFlgDataExchange& dx, int id, DATE first, DATE last)
{
    // Only a missing box gives 0; invalid dates leave the box empty and still give 1.
    ListControl box(dx.Control(id), kind);
    if (!box.valid())
        return 0;
    const com::OleDateTime from(first);
    const com::OleDateTime to(last);
    box.reset();
    if (!from.isValid() || !to.isValid())
        return 1;
    forEachMonth(monthIndex(from.year(), from.month()), monthIndex(to.year(), to.month()), [&](int, int year, int month) {
        const std::string text = base::toLower(NazwaMiesiaca(month)) + " " + std::to_string(year);
        // A sorted box may put the text anywhere, so the data goes to the index addString returns
        // and not to the last item.
        const int at = box.addString(text);
        if (at >= 0)
            box.setItemData(at, MonthItemData(year, month));
    });
    return 1;
}

// The reading loop takes the first column as the year and the last row as the latest one, so both
// queries need that column first and ascending order.
constexpr const char* kPayrollYears =
    "SELECT DISTINCT CAST(EXTRACT(YEAR FROM lp_Data) AS integer) AS rok FROM pl_ListaPlac ORDER BY rok";
constexpr const char* kPayCardYears = "SELECT DISTINCT DATA FROM vwSolvCRKartaWynagrodzenDaty ORDER BY DATA";

} // namespace

int CB_FillMiesiace(CFlgDataExchange& dx, int id, DATE first, DATE last)
{
    return FillMonthRange(ListKind::combo, dx, id, first, last);
}

int LB_FillMiesiace(CFlgDataExchange& dx, int id, DATE first, DATE last)
{
    return FillMonthRange(ListKind::list, dx, id, first, last);
}

int CB_FillLataWyplat(ConnectionPtr connection, CFlgDataExchange& dx, int id, int payCards)
{
    CB_ResetContent(dx, static_cast<UINT>(id));
    RecordsetPtr years;
    // A static cursor knows its row count. In ADO a forward-only one reports -1, which the test
    // below would take for no years.
    if (FAILED(OpenRS(connection, years, payCards ? kPayCardYears : kPayrollYears, ado::adOpenStatic,
                      ado::adLockReadOnly)))
        return 0;
    try {
        if (years->recordCount() < 1)
            return 0;
        std::int32_t latest = 0;
        for (years->moveFirst(); !years->eof(); years->moveNext()) {
            latest = years->fields()[0L].value().converted(VT_I4).get<VT_I4>();
            CB_Add(dx, id, std::to_string(latest).c_str(), static_cast<std::uint32_t>(latest));
        }
        // Overwritten on each row, `latest` now holds the last and highest year; the item is
        // selected by its data, not by position.
        DLX_CBIdent(dx, id, latest);
        return 1;
    } catch (...) {
        qWarning("Nie można odczytać lat wypłat: %s", qx::ui::describeException(std::current_exception()));
        return 0;
    }
}

} // namespace qx::controls
