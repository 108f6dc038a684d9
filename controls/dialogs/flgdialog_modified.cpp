// Read-only mode and modified tracking of the base dialog.
#include "controls/dialogs/flgdialog.h"

#include "platform/base/textcase.h"
#include "platform/ui/window.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <vector>

namespace qx::controls {

void CFlgDialog::AddCtrlNoDisable(UINT id)
{
    m_arrNoDisable.push_back(id);
}

void CFlgDialog::AddCtrlNoDisable(const UINT* ids, int count)
{
    // A null array or a count of zero or less adds nothing.
    for (int i = 0; ids && i < count; ++i)
        AddCtrlNoDisable(ids[i]);
}

void CFlgDialog::SetCtrlIdsForModified(const CTRL_ID_TO_CMD* records, int count)
{
    for (int i = 0; records && i < count; ++i)
        AddCtrlIdForModified(records[i]);
}

void CFlgDialog::AddCtrlIdForModified(const CTRL_ID_TO_CMD& record)
{
    // Codes are kept as their low 16 bits, the same cut that lookup and removal make: 0x10300 is
    // stored as 0x300. A code already present is not added again, so one removal is enough.
    const UINT code = record.nCmd & 0xFFFF;
    CVelUIntArray& codes = m_mapModifiedCmds[record.nCtrlID];
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
}

void CFlgDialog::RemoveCtrlIdForModified(const CTRL_ID_TO_CMD& record)
{
    const auto it = m_mapModifiedCmds.find(record.nCtrlID);
    if (it == m_mapModifiedCmds.end())
        return;
    CVelUIntArray& codes = it->second;
    const auto code = std::find(codes.begin(), codes.end(), record.nCmd & 0xFFFF);
    if (code == codes.end())
        return;
    codes.erase(code);
    // The entry goes with its last code, so no control id stays in the map with an empty list.
    if (codes.empty())
        m_mapModifiedCmds.erase(it);
}

bool CFlgDialog::IsCtrlIdForModified(UINT id, UINT code) const
{
    const auto it = m_mapModifiedCmds.find(id);
    return it != m_mapModifiedCmds.end() &&
           std::find(it->second.begin(), it->second.end(), code & 0xFFFF) != it->second.end();
}

// Notifications count only once m_bNoModifiedCheck is off, and it starts on. This path only sets
// the flag; it does not clear it.
void CFlgDialog::CheckIfModified(UINT controlId, UINT code)
{
    if (!m_bNoModifiedCheck && IsCtrlIdForModified(controlId, code))
        SetModified(true);
}

// The parent is told without comparing old and new values, and clearing is passed on too, as 0.
// The lParam names the dialog that changed.
void CFlgDialog::SetModified(bool modified)
{
    m_bModified = modified;
    // A nested dialog tells its parent every time, so a change anywhere marks the outer dialog.
    if ((qx::ui::windowStyle(this) & WS_CHILD) && parentWidget())
        qx::ui::sendMessage(parentWidget(), WM_FLG_SETMODIFIED, modified ? 1 : 0, qx::ui::toLParam(this));
}

// True means the control may be disabled; ids given to AddCtrlNoDisable, cut to 16 bits, are
// exempt.
bool CFlgDialog::OnSetCtrlsReadOnly(QWidget* control)
{
    const UINT id = static_cast<UINT>(qx::ui::controlId(control));
    return std::none_of(m_arrNoDisable.begin(), m_arrNoDisable.end(), [id](UINT exempt) { return (exempt & 0xFFFF) == id; });
}

// Tries the mildest way first: a control that answers EM_SETREADONLY or WM_FLG_SETREADONLY with
// nonzero is done, and only the rest are disabled. The exemption list is therefore asked just for
// static controls and for those that answer neither message.
void CFlgDialog::SetCtrlsReadOnly(bool readOnly)
{
    std::vector<QPointer<QWidget>> controls;
    for (QWidget* control : qx::ui::childWindows(this))
        controls.emplace_back(control);
    for (const QPointer<QWidget>& guarded : controls) {
        QWidget* control = guarded.data();
        if (!control)
            continue;
        const std::string cls = qx::ui::windowClass(control);
        // Nested dialogs are passed over, together with the controls inside them.
        if (base::equalNoCase(cls, "#32770"))
            continue;
        if (base::equalNoCase(cls, "Static")) {
            // Leaving read-only mode enables every static control; entering it disables those that
            // are not exempt.
            control->setEnabled(!(readOnly && OnSetCtrlsReadOnly(control)));
            continue;
        }
        if (qx::ui::sendMessage(control, EM_SETREADONLY, readOnly ? 1 : 0, 0))
            continue;
        if (qx::ui::sendMessage(control, WM_FLG_SETREADONLY, readOnly ? 1 : 0, 0))
            continue;
        if (OnSetCtrlsReadOnly(control))
            control->setEnabled(!readOnly);
    }
    // The buttons change only when read-only mode is turned on. Cancel has passed through the loop
    // like the others, so an entry in m_arrNoDisable is what exempts it from being disabled there.
    if (!readOnly)
        return;
    if (QWidget* ok = item(IDOK))
        ok->hide();
    if (QWidget* cancel = item(IDCANCEL))
        qx::ui::setWindowText(cancel, "Zamknij");
}

} // namespace qx::controls
