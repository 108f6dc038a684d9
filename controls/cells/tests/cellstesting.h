#pragma once
// Fixtures of the value-control tests: a parent window that records what its controls tell it,
// and controls created by window class inside it.

#include "controls/core/subclasswnd.h"
#include "controls/views/subclassfind.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <string>
#include <vector>

namespace qx::controls::testing {

struct Notice {
    UINT message;  // WM_NOTIFY or WM_COMMAND
    int id;        // control id
    UINT code;     // notification code
    std::string text; // the value text of a record that carries one
};

// Attached to the parent window: records every WM_NOTIFY and WM_COMMAND.
class NoticeLog : public CSubclassWnd {
public:
    NoticeLog() : CSubclassWnd(false) {}
    bool windowProc(QEvent* event) override;
    std::vector<Notice> notices;
    // The codes received, in order, of the one message kind.
    std::vector<UINT> codes(UINT message) const;
    void clear() { notices.clear(); }
};

// A shown top-level window holding the controls under test, with a notice log.
class Host {
public:
    Host();
    ~Host();
    QWidget* create(const std::string& className, const std::string& text, DWORD style, int id,
                    QRect rect = QRect(10, 10, 160, 24), DWORD exStyle = 0);
    QWidget window;
    NoticeLog log;
};

// A view whose accelerators take Enter, Down and Esc (as a list's "Popraw" takes Enter), around a
// dialog placed inside it, as a title window is; the controls under test go into the dialog.
class ViewWithDialog : public qx::ui::WindowT<QWidget> {
public:
    ViewWithDialog();
    ~ViewWithDialog() override { log.HookWindow(nullptr); }
    bool preTranslateMessage(QEvent* event) override;
    bool windowProc(qx::ui::MessageEvent& m) override;
    QWidget* create(const std::string& className, int id);

    qx::ui::Dialog dialog;
    qx::ui::AcceleratorTable accelerators;
    NoticeLog log;             // on the dialog
    std::vector<UINT> accelerated; // the commands the accelerators gave
};

// The text a control gives the program (WM_GETTEXT into a buffer of `size` characters).
std::string textOf(QWidget* control, std::size_t size = 64);
// The text an edit control shows.
std::string shown(QWidget* edit);

} // namespace qx::controls::testing
