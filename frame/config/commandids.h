#pragma once
// The command identifiers the frame, its configuration and the plug-in framework share, and the
// child identifiers of the main window's parts.

#include "platform/ui/message.h"

namespace qx::frame {

// Configured commands: the builders hand identifiers out from the first of each range.
inline constexpr UINT ID_HOME = 12288;
inline constexpr UINT ID_VIEW_FIRST = 12289;
inline constexpr UINT ID_VIEW_LAST = 12543;
inline constexpr UINT ID_INSERT_BUTTON = 12800;
inline constexpr UINT ID_INSERT_FIRST = 12801;
inline constexpr UINT ID_INSERT_LAST = 13055;
inline constexpr UINT ID_TREE_FIRST = 20480;
inline constexpr UINT ID_TREE_LAST = 22527;
inline constexpr UINT ID_BAR_FIRST = 22528;
inline constexpr UINT ID_BAR_LAST = 24575;

// History: the first id of each range is the menu command, the second the first entry of the
// drop-down list.
inline constexpr UINT ID_BACK = 12544;
inline constexpr UINT ID_BACK_LIST = 12545;
inline constexpr UINT ID_BACK_LAST = 12559;
inline constexpr UINT ID_FORWARD = 12784;
inline constexpr UINT ID_FORWARD_LIST = 12785;
inline constexpr UINT ID_FORWARD_LAST = 12799;

// Commands of the visible service.
inline constexpr UINT ID_SERVICE_FIRST = 13312;
inline constexpr UINT ID_SERVICE_LAST = 20479;

// Program-wide commands.
inline constexpr UINT ID_NEW_INSTANCE = 13056;
inline constexpr UINT ID_LAUNCH_FIRST = 13057;
inline constexpr UINT ID_LAUNCH_LAST = 13062;
inline constexpr UINT ID_COMPANY_DATA = 24576;
inline constexpr UINT ID_FINISH_DIRECT_LOGIN = 24577;
inline constexpr UINT ID_VIEW_SHORTCUTBAR = 24578;
inline constexpr UINT ID_VIEW_PROGRAMBAR = 24579;
inline constexpr UINT ID_VIEW_MODULEBAR = 24580;
inline constexpr UINT ID_CHANGE_USER = 24581;
inline constexpr UINT ID_CHANGE_PASSWORD = 24582;
inline constexpr UINT ID_RECONNECT = 24583;
inline constexpr UINT ID_CONNECT = 24584;
inline constexpr UINT ID_LOGIN = 24585;
inline constexpr UINT ID_LOGIN_IGNORED = 24586;
inline constexpr UINT ID_REFRESH = 24587;
inline constexpr UINT ID_OUTSIDE_VIEW_1 = 24589;
inline constexpr UINT ID_FORGET_SERVER = 24591;
inline constexpr UINT ID_CONNECTION_TOOL = 24592;
inline constexpr UINT ID_ARCHIVE = 24593;
inline constexpr UINT ID_OUTSIDE_VIEW_2 = 24594;
inline constexpr UINT ID_PRESENTATION = 24595;
inline constexpr UINT ID_FOCUS_MODULE_TREE = 24596;
inline constexpr UINT ID_NEWS = 24597;
inline constexpr UINT ID_CREDITS_MATRIX = 24598;
inline constexpr UINT ID_CREDITS_STARS = 24599;
inline constexpr UINT ID_CLIENT_PROGRAM = 24600;
inline constexpr UINT ID_REFRESH_HOOK = 24601;

// Online-service panes, worker reports and the parameters dialog.
inline constexpr UINT ID_PANE_NEWS = 24612;
inline constexpr UINT ID_PANE_VERSION = 24613;
inline constexpr UINT ID_PANE_RATES = 24614;
inline constexpr UINT ID_PANE_NOTICE = 24615;
inline constexpr UINT ID_FEED_NEWER_KNOWN = 24618;
inline constexpr UINT ID_FEED_NOTHING_KNOWN = 24619;
inline constexpr UINT ID_FEED_NEWER_UNKNOWN = 24620;
inline constexpr UINT ID_FEED_NOTHING_UNKNOWN = 24621;
inline constexpr UINT ID_FEED_FAILED = 24622;
inline constexpr UINT ID_UPDATE_FINISHED = 24623;
inline constexpr UINT ID_NET_PARAMETERS = 24624;
inline constexpr UINT ID_NET_PARAMETERS_FIRST_TIME = 24625;

// Status panes of the date and the program user.
inline constexpr UINT ID_PANE_DATE = 28672;
inline constexpr UINT ID_PANE_USER = 28673;

// Product commands.
inline constexpr UINT ID_DECLARATIONS_TAX = 32789;
inline constexpr UINT ID_DECLARATIONS_ZUS = 32790;
inline constexpr UINT ID_LEDGER_PRINTOUT = 32791;
inline constexpr UINT ID_PARAMETERS_DICTIONARIES = 32794;
inline constexpr UINT ID_RESTORE_DEFAULT_MODULES = 32772;

// The class library's standard commands.
inline constexpr UINT ID_EDIT_COPY = 0xE122;
inline constexpr UINT ID_EDIT_CUT = 0xE123;
inline constexpr UINT ID_EDIT_PASTE = 0xE125;
inline constexpr UINT ID_EDIT_UNDO = 0xE12B;
inline constexpr UINT ID_NEXT_PANE = 0xE150;
inline constexpr UINT ID_PREV_PANE = 0xE151;
inline constexpr UINT ID_APP_ABOUT = 0xE140;
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
inline constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;

// Child windows of the main window: the bars and the view pane.
inline constexpr int AFX_IDW_TOOLBAR = 0xE800;
inline constexpr int IDW_SHORTCUTBAR = 0xE801;
inline constexpr int IDW_MODULEBAR = 0xE802;
inline constexpr int IDW_PROGRAMBAR = 0xE803;
inline constexpr int IDW_STATUSBAR = 0xE804;
inline constexpr int AFX_IDW_PANE_FIRST = 0xE900;

// Private messages of the main window.
inline constexpr UINT WM_CONNECTION_LOST = 0x80D3;
inline constexpr UINT WM_START_RESTORE = 0x80D4;
inline constexpr UINT WM_NEW_CONNECTION = 0x8065;

} // namespace qx::frame
