/*
 * Converts dates to and from SYSTEMTIME records, dropping the time on the way out.
 */
#include "controls/cells/dateprotocol.h"

namespace qx::controls {

com::OleDateTime DateFromSystemTime(const SYSTEMTIME& time)
{
    return com::OleDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
}

bool DateToSystemTime(const com::OleDateTime& date, SYSTEMTIME& time)
{
    if (!date.isValid())
        return false;
    time = SYSTEMTIME{};
    time.wYear = static_cast<WORD>(date.year());
    time.wMonth = static_cast<WORD>(date.month());
    // SYSTEMTIME numbers Sunday 0 and the date class numbers it 1, hence the subtraction.
    time.wDayOfWeek = static_cast<WORD>(date.dayOfWeek() - 1);
    time.wDay = static_cast<WORD>(date.day());
    return true;
}

} // namespace qx::controls
