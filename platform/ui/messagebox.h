#pragma once
// Message boxes with Windows' MB_* flags and ID* results, in Polish. Each button carries its
// result as control id.

#include "platform/ui/message.h"

#include <string>

class QWidget;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDHELP = 9;

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

namespace qx::ui {

// Shows the message modally over the owner (or the active window) and returns the button
// chosen. Escape and the close box answer IDCANCEL where a Cancel button exists, else IDNO where No
// does (a question can always be closed), IDOK for a lone OK button, and do nothing otherwise. An
// empty caption becomes "Błąd", as Windows titles an untitled box "Error". A Yes/No question
// without an icon of its own shows the question mark.
int messageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT type);

// The program's title, which the questions the window framework asks for the program carry as
// their caption. Set once at start-up; until then the application's name.
void setProgramTitle(const std::string& title);
std::string programTitle();

} // namespace qx::ui
