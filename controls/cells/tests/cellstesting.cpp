/*
 * Creates controls by window class inside a shown parent and records what they report to it. A log
 * hooked on the parent turns each WM_NOTIFY and WM_COMMAND into a notice and passes the event on,
 * so the parent still handles it. The second fixture puts a dialog between the view and the
 * control: keys offered to the view's accelerators come back to it as commands and are listed
 * apart from the dialog's log.
 */
#include "controls/cells/tests/cellstesting.h"

#include "controls/cells/calculator.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

namespace qx::controls::testing {

bool NoticeLog::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (m->message == WM_NOTIFY) {
            const auto* header = qx::ui::fromLParam<NMHDR>(m->lParam);
            Notice n{WM_NOTIFY, static_cast<int>(header->idFrom), header->code, {}};
            // Notification codes are unique just within a control class, so the class is checked
            // too. The cast to the longer record is valid for these two codes of the calculator
            // alone.
            if ((header->code == CLCN_VALUECHANGED || header->code == CLCN_CLOSEUP) &&
                qx::ui::windowClass(header->hwndFrom) == "vel_calculator")
                n.text = reinterpret_cast<const NMCLCVALUECHANGE*>(header)->pszValue;
            notices.push_back(n);
        } else if (m->message == WM_COMMAND) {
            notices.push_back({WM_COMMAND, static_cast<int>(LOWORD(m->wParam)), HIWORD(m->wParam), {}});
        }
    }
    return CSubclassWnd::windowProc(event);
}

std::vector<UINT> NoticeLog::codes(UINT message) const
{
    std::vector<UINT> result;
    for (const Notice& n : notices)
        if (n.message == message)
            result.push_back(n.code);
    return result;
}

Host::Host()
{
    window.resize(400, 300);
    log.HookWindow(&window);
    window.show();
    // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << "the cells' host window was never shown";
}

// Unhooks while the window and the log both still exist; members are destroyed after this body.
Host::~Host() { log.HookWindow(nullptr); }

ViewWithDialog::ViewWithDialog()
    : accelerators({{FVIRTKEY, VK_RETURN, 101}, {FVIRTKEY, VK_DOWN, 102}, {FVIRTKEY, VK_ESCAPE, 103}})
{
    dialog.setParent(this);
    // The plain widget flag makes the dialog a child area of the view instead of a window of its
    // own.
    dialog.setWindowFlags(Qt::Widget);
    dialog.setGeometry(0, 0, 300, 60);
    log.HookWindow(&dialog);
    resize(320, 80);
    show();
    QApplication::setActiveWindow(this);
    EXPECT_TRUE(QTest::qWaitForWindowActive(this)) << "the view was never activated";
}

bool ViewWithDialog::preTranslateMessage(QEvent* event)
{
    // The type is tested first, so the cast is reached for key events alone.
    return event->type() == QEvent::KeyPress && accelerators.translate(this, *static_cast<QKeyEvent*>(event));
}

bool ViewWithDialog::windowProc(qx::ui::MessageEvent& m)
{
    // A high word of 1 marks a command from an accelerator; Enter, for example, arrives as 101
    // with 1 above it. Other messages go to the base.
    if (m.message != WM_COMMAND || HIWORD(m.wParam) != 1)
        return WindowT<QWidget>::windowProc(m);
    accelerated.push_back(LOWORD(m.wParam));
    m.handled = true;
    return true;
}

QWidget* ViewWithDialog::create(const std::string& className, int id)
{
    QWidget* w = qx::ui::createWindow(className, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, QRect(10, 10, 220, 24),
                                      &dialog, id);
    w->show();
    w->setFocus();
    return w;
}

std::string textOf(QWidget* control, std::size_t size)
{
    std::string buffer(size, '\0');
    const auto n = qx::ui::sendMessage(control, WM_GETTEXT, size, qx::ui::toLParam(buffer.data()));
    // The size passed counts the terminating null, so 64 leaves room for 63 characters. The result
    // is cut to the count returned.
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

std::string shown(QWidget* edit) { return static_cast<QLineEdit*>(edit)->text().toStdString(); }

QWidget* Host::create(const std::string& className, const std::string& text, DWORD style, int id, QRect rect,
                      DWORD exStyle)
{
    QWidget* w = qx::ui::createWindow(className, text, style | WS_CHILD | WS_VISIBLE, exStyle, rect, &window, id);
    w->ensurePolished();
    w->show();
    return w;
}

} // namespace qx::controls::testing
