// The base dialog's side of validation errors: marks and tips on the controls, the focus on the
// first control in error, and the errors window with its docking.
#include "controls/dialogs/flgdialog.h"

#include "controls/core/errorinfo.h"
#include "platform/base/textcase.h"
#include "platform/ui/window.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

namespace qx::controls {

namespace {

// Half the width of a band: it reaches this far to both sides of an edge. For a bottom edge at y
// 400 the band runs from 375 up to, but not including, 425.
constexpr int dockBand = 25;
constexpr int errorsWndHeight = 100;

bool isNestedDialog(const QWidget* window)
{
    return base::equalNoCase(qx::ui::windowClass(window), "#32770");
}

// The message without its line breaks: the errors window lists one line per error.
std::string oneLine(std::string text)
{
    // The pair goes first: taking out "\n" alone would leave a stray "\r" behind. Nothing is put
    // in place of a break, so "a\r\nb" becomes "ab".
    for (const char* brk : {"\r\n", "\n"})
        for (std::size_t pos; (pos = text.find(brk)) != std::string::npos;)
            text.erase(pos, std::char_traits<char>::length(brk));
    return text;
}

} // namespace

// Finds the dialog an error belongs to: this one for an empty or own key, then a nested CFlgDialog
// with the same key, then a descendant whose control id is the template's number. The fallback
// comes back when all of these fail; IndicateErrorControl passes null to notice that,
// SendErrorMsgToCtrl passes this dialog.
QWidget* CFlgDialog::TargetDialogOf(const std::string& key, QWidget* fallback)
{
    if (key.empty() || key == m_strTemplate)
        return this;
    const UINT id = TemplateIdOf(key);
    for (auto* page : findChildren<CFlgDialog*>())
        if (page->GetTemplateName() == key)
            return page;
    if (id != 0)
        if (QWidget* page = qx::ui::findDescendant(this, static_cast<int>(id)))
            return page;
    return fallback;
}

// Old marks go before the array is tested, so they disappear even when no array is set. Every
// error is then sent to its control, but only the first one with a control id gets the focus or
// the tip. RemoveErrors also empties the errors window's list, which is filled separately by
// AddErrorsToToolWnd.
void CFlgDialog::ShowErrors()
{
    RemoveErrors();
    if (!m_pErrors)
        return;
    for (FLG_OBJECT_ERROR_INFO& info : *m_pErrors)
        SendErrorMsgToCtrl(info);
    for (const FLG_OBJECT_ERROR_INFO& info : *m_pErrors)
        if (info.nCtrlID != 0) {
            IndicateErrorControl(info.lpszTemplate, info.hDlg, info.nCtrlID);
            return;
        }
    IndicateErrorControl({}, this, 0);
}

void CFlgDialog::SendErrorMsgToCtrl(FLG_OBJECT_ERROR_INFO& info)
{
    const bool own = info.lpszTemplate.empty() || info.lpszTemplate == m_strTemplate;
    // An error of this dialog without a control has nothing to mark, so its text is shown in a
    // message box instead.
    if (own && info.nCtrlID == 0) {
        TipMsgBox(this, info.strCaption, info.strMessage, MB_ICONHAND);
        return;
    }
    QWidget* target = TargetDialogOf(info.lpszTemplate, this);
    QWidget* control = qx::ui::dialogItem(target, static_cast<int>(info.nCtrlID));
    if (!control)
        return;
    qx::ui::sendMessage(control, WM_FLG_ERRORMARK, 1, 0);
    // The tip is a local that only borrows the strings of info, so a receiver that needs the text
    // after the call has to copy it.
    FLG_ERROR_TIP tip{info.strCaption.c_str(), info.strMessage.c_str(), static_cast<int>(info.nIconID)};
    qx::ui::sendMessage(control, WM_FLG_ERRORTIPTEXT, 0, qx::ui::toLParam(&tip));
}

// A foreign key is looked up first and the given dialog serves only when that fails; for an empty
// or own key the given dialog is used directly, or this one when it is null.
void CFlgDialog::IndicateErrorControl(const std::string& dialogKey, QWidget* dialog, UINT controlId)
{
    QWidget* target = nullptr;
    if (!dialogKey.empty() && dialogKey != m_strTemplate)
        target = TargetDialogOf(dialogKey, nullptr);
    if (!target)
        target = dialog ? dialog : this;
    QWidget* control = qx::ui::dialogItem(target, static_cast<int>(controlId));
    if (!control)
        return;
    // A control whose child has the keyboard (a list's grid in its container) has it already: focusing
    // it again would bring no focus event to open the tip.
    QWidget* focus = QApplication::focusWidget();
    // A disabled control cannot take the focus, so it too gets the tip by message.
    if (focus != control && !control->isAncestorOf(focus) && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
    else
        qx::ui::sendMessage(control, WM_FLG_ERRORTIP, 1, 0);
}

void CFlgDialog::RemoveErrors()
{
    RemoveErrorsFromWnd(this);
    RemoveErrorsFromToolWnd();
}

// Clears the window itself, then its direct children; a nested dialog is handled by a recursive
// call, which reaches its own controls in turn. The errors window is left out.
void CFlgDialog::RemoveErrorsFromWnd(QWidget* window)
{
    qx::ui::sendMessage(window, WM_FLG_ERRORMARK, 0, 0);
    qx::ui::sendMessage(window, WM_FLG_ERRORTIP, 0, 0);
    // Taking a mark off may destroy the control's icon window: each child is looked at only while it exists.
    std::vector<QPointer<QWidget>> children;
    for (QWidget* child : qx::ui::childWindows(window))
        children.emplace_back(child);
    for (const QPointer<QWidget>& guarded : children) {
        QWidget* child = guarded.data();
        if (!child || child == m_ErrorsWnd.data())
            continue;
        if (isNestedDialog(child)) {
            RemoveErrorsFromWnd(child);
            continue;
        }
        qx::ui::sendMessage(child, WM_FLG_ERRORMARK, 0, 0);
        qx::ui::sendMessage(child, WM_FLG_ERRORTIP, 0, 0);
    }
}

// Only a pop-up dialog may have an errors window; one embedded as a child shows its errors on the
// controls alone.
bool CFlgDialog::CanShowErrorsWnd() const
{
    return (qx::ui::windowStyle(this) & WS_POPUP) && !m_bNoErrorsWnd;
}

void CFlgDialog::RemoveErrorsFromToolWnd()
{
    if (CanShowErrorsWnd() && m_ErrorsWnd)
        m_ErrorsWnd->GetListBox()->clear();
}

// Appends one row per error in array order without clearing first, so a second call with no
// RemoveErrorsFromToolWnd in between would double the rows.
void CFlgDialog::AddErrorsToToolWnd()
{
    if (!CanShowErrorsWnd() || !m_ErrorsWnd || !m_pErrors)
        return;
    for (const FLG_OBJECT_ERROR_INFO& info : *m_pErrors)
        m_ErrorsWnd->GetListBox()->addItem(QString::fromStdString(oneLine(info.strMessage)));
}

void CFlgDialog::ToggleErrorsWnd()
{
    if (!CanShowErrorsWnd())
        return;
    if (m_ErrorsWnd && m_ErrorsWnd->isVisible()) {
        // The QPointer becomes null with the deletion, so the next call creates a new window.
        delete m_ErrorsWnd.data();
        return;
    }
    if (m_ErrorsWnd) {
        m_ErrorsWnd->show();
        return;
    }
    const QRect frame = frameGeometry();
    auto* errors = new CErrorsWnd;
    errors->Create("Błędy", QRect(frame.left(), frame.top() + frame.height(), frame.width(), errorsWndHeight), this,
                   CErrorsWnd::m_nID);
    // Must be set before the list is filled, because AddErrorsToToolWnd does nothing without it.
    m_ErrorsWnd = errors;
    AddErrorsToToolWnd();
    errors->show();
}

// For a dialog at (100,100) of 400x300 and an errors window of 400x100, the bottom gives
// (100,400), left (-300,100), top (100,0) and right (500,100).
QPoint CFlgDialog::DockedPlace(DockEdge edge, const QRect& dialog, const QSize& errors)
{
    // Computed from the width because QRect::right() is one pixel less than left plus width; the
    // same holds for bottom.
    const int right = dialog.left() + dialog.width();
    const int bottom = dialog.top() + dialog.height();
    switch (edge) {
    case DE_BOTTOM:
        return {dialog.left(), bottom};
    case DE_LEFT:
        return {dialog.left() - errors.width(), dialog.top()};
    case DE_TOP:
        return {dialog.left(), dialog.top() - errors.height()};
    case DE_RIGHT:
        return {right, dialog.top()};
    case DE_NONE:
        break;
    }
    return {};
}

CFlgDialog::DockEdge CFlgDialog::DockEdgeFor(const QPoint& cursor, const QRect& dialog, const QSize& errors,
                                             QPoint& place)
{
    const int left = dialog.left();
    const int top = dialog.top();
    const int right = left + dialog.width();
    const int bottom = top + dialog.height();
    // Right and bottom limits are exclusive, as rectangles of the window system are.
    const auto inBand = [&](int x0, int x1, int y0, int y1) {
        return cursor.x() >= x0 && cursor.x() < x1 && cursor.y() >= y0 && cursor.y() < y1;
    };
    struct Band {
        DockEdge edge;
        bool hit;
    };
    const Band bands[] = {
        {DE_BOTTOM, inBand(left, right, bottom - dockBand, bottom + dockBand)},
        {DE_LEFT, inBand(left - dockBand, left + dockBand, top, bottom)},
        {DE_TOP, inBand(left, right, top - dockBand, top + dockBand)},
        {DE_RIGHT, inBand(right - dockBand, right + dockBand, top, bottom)},
    };
    // Bands overlap at the corners and the first hit wins, in the order bottom, left, top, right.
    // With the dialog at (100,100) of 400x300, a cursor at (110,390) lies in both the bottom and
    // the left band and docks at the bottom. Without a hit, place stays untouched.
    for (const Band& band : bands)
        if (band.hit) {
            place = DockedPlace(band.edge, dialog, errors);
            return band.edge;
        }
    return DE_NONE;
}

CFlgDialog::DockEdge CFlgDialog::GetErrorsWndDockEdge(QPoint& point) const
{
    if (!m_ErrorsWnd)
        return DE_NONE;
    return DockEdgeFor(QCursor::pos(), frameGeometry(), m_ErrorsWnd->frameGeometry().size(), point);
}

void CFlgDialog::OnDockErrorsWnd()
{
    QPoint place;
    // DE_NONE is stored as well: the window then floats, and PlaceErrorsWnd leaves it where it is.
    m_nDockEdge = GetErrorsWndDockEdge(place);
    if (m_nDockEdge != DE_NONE && m_ErrorsWnd)
        m_ErrorsWnd->MoveQuietly(place);
}

// Puts the errors window back beside the remembered edge from the dialog's current frame, without
// looking at the cursor.
void CFlgDialog::PlaceErrorsWnd()
{
    if (!m_ErrorsWnd || m_nDockEdge == DE_NONE)
        return;
    m_ErrorsWnd->MoveQuietly(DockedPlace(m_nDockEdge, frameGeometry(), m_ErrorsWnd->frameGeometry().size()));
}

void CFlgDialog::OnErrorSelected(WPARAM index)
{
    // The index is unsigned, so a -1 passed as WPARAM becomes a huge value and is turned away by
    // the size test.
    if (!CanShowErrorsWnd() || !m_ErrorsWnd || !m_pErrors || index >= m_pErrors->size())
        return;
    const FLG_OBJECT_ERROR_INFO& info = (*m_pErrors)[index];
    IndicateErrorControl(info.lpszTemplate, info.hDlg, info.nCtrlID);
}

} // namespace qx::controls
