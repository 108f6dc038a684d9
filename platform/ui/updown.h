#pragma once
// The up-down control (msctls_updown32): two arrows that step the whole number of its buddy, the
// control created just before it, within the control's range; with UDS_ARROWKEYS the buddy's Up and
// Down keys step it too. With UDS_HORZ the arrows point left (down a step) and right. With
// UDS_ALIGNRIGHT it stands at the buddy's right edge and the buddy gives up its width.

#include "platform/ui/styles.h"
#include "platform/ui/windowbase.h"

#include <QtWidgets/QWidget>

namespace qx::ui {

// Styles. Every up-down here takes the control before it as its buddy and writes the number into
// it, so UDS_SETBUDDYINT and UDS_AUTOBUDDY only say what it does anyway.
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;   // the buddy's Up and Down keys step the number
constexpr DWORD UDS_NOTHOUSANDS = 0x0080; // the number is written without thousands separators, as always here

constexpr UINT UDM_SETRANGE32 = 0x046F; // wParam minimum, lParam maximum
constexpr UINT UDM_GETRANGE32 = 0x0470; // wParam, lParam int* receive minimum and maximum
constexpr UINT UDM_SETPOS32 = 0x0471;   // lParam the position; answers the previous one
constexpr UINT UDM_GETPOS32 = 0x0472;

class UpDown : public WindowT<QWidget> {
public:
    explicit UpDown(QWidget* parent, DWORD style = 0);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // The buddy's number (the minimum when it holds none).
    int position() const;
    void setPosition(int position);
    // One step up (+1) or down (-1), kept within the range.
    void step(int delta);
    QWidget* buddy() const;
    // Once it has its own size: with UDS_ALIGNRIGHT moves to the buddy's right edge, as tall as the
    // buddy, and makes the buddy narrower by its width.
    void alignWithBuddy();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool arrowKeys_ = false;
    bool alignRight_ = false;
    int minimum_ = 0;
    int maximum_ = 100;
};

} // namespace qx::ui
