#include "controls/dialogs/monthfill.h"

#include "controls/core/calendarutils.h"
#include "controls/core/inflection.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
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
    return year * 12 + (month - 1);
}

// The last month index that the lock date closes: its own month when it reaches the month's last
// day, else the month before; -1 when nothing is locked.
int lastLockedMonth(const com::Variant& lockedUntil)
{
    if (lockedUntil.vt() != VT_DATE)
        return -1;
    const com::OleDateTime lock(lockedUntil.get<VT_DATE>());
    if (!lock.isValid())
        return -1;
    const int index = monthIndex(lock.year(), lock.month());
    return CCalendarUtils::IsLastDayOfMonth(lock.year(), lock.month(), lock.day()) ? index : index - 1;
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
    if (rows->eof())
        throw com::ComError(E_FAIL);
    const auto dateOf = [&](const char* name) {
        return com::OleDateTime(rows->fields()[name].value().converted(VT_DATE).get<VT_DATE>());
    };
    Period period{dateOf("okr_DataOd"), dateOf("okr_DataDo")};
    rows->close();
    if (!period.start.isValid() || !period.end.isValid())
        throw com::ComError(E_FAIL);
    return period;
}

} // namespace

int CB_FillOkresMiesiace(ConnectionPtr connection, CFlgDataExchange& dx, int id, long periodId,
                         const com::Variant& lockedUntil, int selectToday)
{
    return CB_FillOkresMiesiace(std::move(connection), dx, id, periodId, lockedUntil, selectToday,
                                com::OleDateTime::now());
}

int CB_FillOkresMiesiace(ConnectionPtr connection, CFlgDataExchange& dx, int id, long periodId,
                         const com::Variant& lockedUntil, int selectToday, const com::OleDateTime& today)
{
    CB_ResetContent(dx, static_cast<UINT>(id));
    Period period;
    try {
        period = readPeriod(connection, periodId);
    } catch (...) {
        qWarning("Nie można odczytać okresu %ld: %s", periodId, qx::ui::describeException(std::current_exception()));
        return 0;
    }
    const int first = monthIndex(period.start.year(), period.start.month());
    const int last = monthIndex(period.end.year(), period.end.month());
    const int locked = lastLockedMonth(lockedUntil);
    for (int index = first; index <= last; ++index) {
        const int year = index / 12;
        const int month = index % 12 + 1;
        std::string text = NazwaMiesiaca(month);
        if (index <= locked)
            text += lockedSuffix;
        CB_Add(dx, id, text.c_str(), MonthItemData(year, month));
    }
    if (selectToday) {
        const int now = monthIndex(today.year(), today.month());
        DLX_CBIndex(dx, id, std::clamp(now, first, last) - first);
    }
    return 1;
}

int CB_Fill_Miesiac(CFlgDataExchange& dx, int id, int lowerCase)
{
    CB_ResetContent(dx, static_cast<UINT>(id));
    for (int month = 1; month <= 12; ++month) {
        std::string name = CCalendarUtils::GetPolishMonthName(month - 1);
        if (lowerCase)
            name = base::toLower(name);
        CB_Add(dx, id, name.c_str(), static_cast<std::uint32_t>(month));
    }
    return 1;
}

} // namespace qx::controls
