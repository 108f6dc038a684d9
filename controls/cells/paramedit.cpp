/*
 * Puts one button into a right-aligned, read-only line edit and turns the button's WM_COMMAND into
 * a BN_CLICKED notification to the edit's parent.
 */
#include "controls/cells/paramedit.h"

#include "controls/cells/cellicons.h"
#include "controls/core/controlsubclass.h"
#include "controls/core/themedsubclass.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/infobtn.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/window.h"

#include <QtWidgets/QLineEdit>

namespace qx::controls {

namespace {
constexpr UINT kEditButton = 1;
}

CParamEditSubclass::CParamEditSubclass() : CSubclassWnd(true), m_btnEdit(false)
{
    // HookWindow makes the edit read-only, and the button must still work then.
    m_btnEdit.SetActiveWhenReadOnly(true);
}

CParamEditSubclass::~CParamEditSubclass() = default;

bool CParamEditSubclass::HookWindow(QWidget* window)
{
    const bool result = CSubclassWnd::HookWindow(window);
    auto* edit = qobject_cast<QLineEdit*>(window);
    // A window that is no QLineEdit stays hooked but gets neither style nor button.
    if (!edit)
        return result;
    qx::ui::setWindowStyle(edit, qx::ui::windowStyle(edit) | ES_RIGHT);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setReadOnly(true);
    // VK_F1 + 3 is 0x70 + 3 = 0x73, the code of F4.
    m_btnEdit.StdInstall(edit, CellIconPixmap(CellIcon::edit), kEditButton, "Popraw", VK_F1 + 3, false, false, false);
    return result;
}

bool CParamEditSubclass::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_COMMAND) {
        QWidget* edit = GetHwnd();
        // The high word of wParam carries the button's number and lParam the edit. Other commands,
        // and those for a disabled edit, go on to the base class.
        if (edit->isEnabled() && qx::ui::fromLParam<QWidget>(m->lParam) == edit && HIWORD(m->wParam) == kEditButton) {
            CmdNotifyWnd(edit, edit->parentWidget(), BN_CLICKED);
            m->handled = true;
            m->result = 0;
            return true;
        }
    }
    return CSubclassWnd::windowProc(event);
}

void ParameditSubclassProc(QWidget* window, void*)
{
    (new CParamEditSubclass)->HookWindow(window);
    (new CDefBorderVSSubclass)->HookWindow(window);
    (new CEditSubclass)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
}

} // namespace qx::controls
