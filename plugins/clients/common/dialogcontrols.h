#pragma once
// What the client's dialog and the new-client wizard share in their templates: the styles of their
// controls, and the numbers of the controls on the server page and of the company list.

#include "platform/ui/styles.h"

namespace qx::entara {

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kTab = kChild | WS_TABSTOP;
// The number of a label that no code refers to.
inline constexpr int kStatic = 0xFFFF;

enum : int {
    IDC_LISTA = 1151,
    IDC_SERWER = 1214,
    IDC_AUT_WINDOWS = 1215,
    IDC_UZYTKOWNIK = 1216,
    IDC_HASLO = 1217,
};

} // namespace qx::entara
