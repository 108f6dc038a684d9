#pragma once
// The records and numbers by which the date controls speak with their owners: the system's
// month-calendar messages and notifications, and the library's range and date-parts messages.

#include "controls/core/export.h"
#include "platform/com/oledatetime.h"
#include "platform/ui/message.h"
#include "platform/ui/styles.h"

#include <cstdint>

namespace qx::controls {

using WORD = std::uint16_t;

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// lParam of the range messages 0x8009 and 0x800A.
struct DTSETRANGE {
    SYSTEMTIME stMin;
    SYSTEMTIME stMax;
    DWORD dwFlags = 0; // 1 the minimum is set, 2 the maximum
};

// lParam of 0x8016, the parts of a date edit.
struct VEL_DATEPARTS {
    DWORD dwLocks = 0; // 1 year, 2 month, 4 day cannot be changed
    const char* pszFormat = nullptr;
};

constexpr UINT WM_VEL_SETRANGE = 0x8009;  // lParam DTSETRANGE*
constexpr UINT WM_VEL_GETRANGE = 0x800A;  // lParam DTSETRANGE*
constexpr UINT WM_VEL_SETPARTS = 0x8016;  // lParam VEL_DATEPARTS*
constexpr UINT MCM_GETCURSEL = 0x1001;
constexpr UINT MCM_SETCURSEL = 0x1002;
constexpr UINT MCN_SELECT = notifyCode(-746);
constexpr UINT MCN_SELCHANGE = notifyCode(-749);
constexpr UINT NM_CLICK = notifyCode(-2);
constexpr UINT CALN_CLOSEUP = notifyCode(-5001);
constexpr UINT CALN_CANCEL = notifyCode(-5002);
constexpr UINT WM_VEL_SETCONTEXTMENU = 0x8001; // wParam QMenu*, lParam default command

struct NMSELCHANGE {
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};

// The date and time of the record; invalid when they are no date (a day beyond its month).
QV_EXPORT com::OleDateTime DateFromSystemTime(const SYSTEMTIME& time);
// Date only: year, month, day of week and day, the time fields 0. False for an invalid date.
QV_EXPORT bool DateToSystemTime(const com::OleDateTime& date, SYSTEMTIME& time);

} // namespace qx::controls
