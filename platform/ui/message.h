#pragma once
// Window messages kept with their Windows numbers. Modules that speak through private messages
// (0x8000 and up) and WM_NOTIFY codes send them to widgets as custom events; sendMessage is
// synchronous and returns the receiver's result, postMessage is queued.

#include <QtCore/QEvent>

#include <cstdint>
#include <exception>

class QWidget;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT = std::uint32_t;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCPAINT = 0x0085;
// A control asked by its dialog which keys it takes itself (wParam: the virtual key).
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_BUTTON = 0x2000;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_UPDATEUISTATE = 0x0128;
constexpr UINT WM_QUERYUISTATE = 0x0129;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_SIZEPARENT = 0x0361;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Edit, button, list and combo messages that standard controls answer (standardprocedure.cpp).
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_SETCURSEL = 0x014E;

// Notification codes carried in the high word of WM_COMMAND's wParam.
constexpr UINT BN_CLICKED = 0;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_EDITCHANGE = 5;

// WM_NOTIFY codes are negative numbers stored in an unsigned field, as Windows stores them.
constexpr UINT notifyCode(int code) { return static_cast<UINT>(code); }
constexpr UINT TCN_SELCHANGE = notifyCode(-551);
constexpr UINT TCN_SELCHANGING = notifyCode(-552);
constexpr UINT TTN_NEEDTEXTA = notifyCode(-520);
constexpr UINT TTN_NEEDTEXTW = notifyCode(-530);

constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) { return (low & 0xFFFFu) | ((WPARAM(high) & 0xFFFFu) << 16); }
constexpr unsigned LOWORD(std::uintptr_t v) { return v & 0xFFFFu; }
constexpr unsigned HIWORD(std::uintptr_t v) { return (v >> 16) & 0xFFFFu; }

// The header of every WM_NOTIFY record; larger records begin with it.
struct NMHDR {
    QWidget* hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    UINT code = 0;
};

namespace qx::ui {

// A window message travelling as a Qt event.
class MessageEvent : public QEvent {
public:
    MessageEvent(UINT message, WPARAM wParam, LPARAM lParam);

    static QEvent::Type eventType();

    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    // Set once some window procedure (a behaviour, the widget's own or its standard class
    // procedure) answered the message; an unanswered message gives 0.
    bool handled = false;
    // Set once the widget's standard class procedure had its turn.
    bool standardDone = false;
    // Sent synchronously (sendMessage) rather than posted.
    bool sent = false;
    // An exception thrown by a receiver of a sent message; sendMessage rethrows it to the sender.
    std::exception_ptr exception;
};

inline MessageEvent* asMessage(QEvent* e)
{
    return e->type() == MessageEvent::eventType() ? static_cast<MessageEvent*>(e) : nullptr;
}

// Sends the message through the widget's behaviour chain to its own procedure and returns the
// result. A null widget gives 0. Exceptions thrown by the receiver reach the sender.
LRESULT sendMessage(QWidget* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Queues the message; false for a null widget. The widget may be gone by delivery time, in
// which case the message is dropped with it.
bool postMessage(QWidget* target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Sends the message to every direct child widget, in z-order from the top; with deep, to their
// descendants too (each parent before its children).
void sendMessageToChildren(QWidget* parent, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, bool deep = false);

// Pointers travel in lParam as they do on Windows.
template <class T>
LPARAM toLParam(T* pointer)
{
    return reinterpret_cast<LPARAM>(pointer);
}
template <class T>
T* fromLParam(LPARAM value)
{
    return reinterpret_cast<T*>(value);
}

} // namespace qx::ui
