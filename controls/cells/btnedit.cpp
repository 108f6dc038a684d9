/*
 * Puts buttons into an edit and turns their commands into virtual calls. Installation walks one
 * table, giving each wanted button its icon, key and command code; a click comes back to the edit
 * as WM_COMMAND, passes through windowProc to OnCommand and ends in the handler for that code,
 * which by default notifies the parent. The list variant adds a drop-down it holds by reference,
 * opens it from the combo handler, and answers the owner-draw messages for its rows. Removal has
 * to end with unhooking the edit, since that may delete the object.
 */
#include "controls/cells/btnedit.h"

#include "controls/cells/cellicons.h"
#include "controls/cells/cellwindow.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QListWidget>

namespace qx::controls {

namespace {

// Function keys have consecutive codes, so each is F1 plus an offset.
constexpr int VK_F2 = VK_F1 + 1;
constexpr int VK_F4 = VK_F1 + 3;
constexpr int VK_F6 = VK_F1 + 5;

// The button is a plain int because the Button enum is protected in CVelBtnEdit and cannot be
// named here. Its value must equal the enumerator's, as it indexes both the GUIDs and the buttons.
struct ButtonSpec {
    int button; // CVelBtnEdit::Button
    CellIcon icon;
    const char* tip;
    int key;
    bool alt;
    UINT code;
};

// In the order of installation, which is also their order from the right edge to the left.
constexpr ButtonSpec buttonTable[] = {
    {1, CellIcon::list, "Lista", VK_F2, false, BTN_LIST},
    {0, CellIcon::add, "Dodaj", VK_INSERT, false, BTN_ADD},
    {2, CellIcon::more, "Więcej", VK_F6, false, BTN_MORE},
    {3, CellIcon::combo, "Rozwiń", VK_DOWN, true, BTN_COMBO},
    {6, CellIcon::remove, "Usuń", VK_DELETE, false, BTN_DELETE},
    {4, CellIcon::edit, "Popraw", VK_F4, false, BTN_EDIT},
    {5, CellIcon::show, "Pokaż", kShowKey, false, BTN_SHOW},
};

} // namespace

CVelBtnEdit::CVelBtnEdit() : CSubclassWnd(true)
{
    // The buttons are members of this object, so they must not delete themselves when they are
    // unhooked.
    for (CVelEditBtnSub* button : Buttons())
        button->SetAutoDelete(false);
}

CVelBtnEdit::~CVelBtnEdit() = default;

bool CVelBtnEdit::Install(QWidget* edit, const GUID& add, const GUID& list, const GUID& more, const GUID& combo,
                          const GUID& editItem, const GUID& show, const GUID& remove)
{
    m_guidAdd = add;
    m_guidList = list;
    m_guidMore = more;
    m_guidCombo = combo;
    m_guidEdit = editItem;
    m_guidShow = show;
    m_guidDelete = remove;
    // The order must follow the Button enum: the delete row holds 6, which has to lead to
    // m_guidDelete here and to m_btnDelete in ButtonOf.
    const GUID* guids[buttonCount] = {&m_guidAdd, &m_guidList, &m_guidMore, &m_guidCombo, &m_guidEdit, &m_guidShow,
                                      &m_guidDelete};
    for (const ButtonSpec& spec : buttonTable)
        if (*guids[spec.button] != GUID{})
            ButtonOf(static_cast<Button>(spec.button))
                .StdInstall(edit, CellIconPixmap(spec.icon), spec.code, spec.tip, static_cast<UINT>(spec.key), false,
                            false, spec.alt);
    // The edit object stands in front of its buttons.
    return CSubclassWnd::HookWindow(edit);
}

void CVelBtnEdit::UnInstall()
{
    const GUID* guids[buttonCount] = {&m_guidAdd, &m_guidList, &m_guidMore, &m_guidCombo, &m_guidEdit, &m_guidShow,
                                      &m_guidDelete};
    // Repeats the test made in Install on the stored GUIDs, so exactly the installed buttons are
    // removed. A GUID changed in between would break that match.
    for (const ButtonSpec& spec : buttonTable)
        if (*guids[spec.button] != GUID{})
            ButtonOf(static_cast<Button>(spec.button)).UnInstall();
    CSubclassWnd::HookWindow(nullptr); // may delete this object
}

void CVelBtnEdit::SendNotification(UINT code)
{
    QWidget* edit = GetHwnd();
    // Without an edit or a parent the notification is dropped. The code is cut to 16 bits because
    // it travels in the high word of wParam.
    if (edit && edit->parentWidget())
        CmdNotifyWnd(edit, edit->parentWidget(), static_cast<std::uint16_t>(code));
}

bool CVelBtnEdit::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_COMMAND) {
        OnCommand(HIWORD(m->wParam), LOWORD(m->wParam), qx::ui::fromLParam<QWidget>(m->lParam));
        // A handler that has already marked the message as handled keeps its own result; otherwise
        // the answer is 0.
        if (!m->handled) {
            m->handled = true;
            m->result = 0;
        }
        return true;
    }
    return CSubclassWnd::windowProc(event);
}

void CVelBtnEdit::OnCommand(UINT code, UINT, QWidget* sender)
{
    QWidget* edit = GetHwnd();
    // Button commands name the edit itself as sender, so commands from other widgets take the
    // default path. So do all commands while the edit is disabled or read-only, which leaves the
    // buttons without effect.
    if (!edit->isEnabled() || IsReadOnlyWindow(edit) || sender != edit) {
        Default();
        return;
    }
    switch (code) {
    case BTN_LIST: OnBtnList(); break;
    case BTN_ADD: OnBtnAdd(); break;
    case BTN_MORE: OnBtnMore(); break;
    case BTN_COMBO: OnBtnCombo(); break;
    case BTN_EDIT: OnBtnEdit(); break;
    case BTN_DELETE: OnBtnDel(); break;
    case BTN_SHOW: OnBtnShow(); break;
    default: break; // another code from the edit to itself is dropped
    }
}

// ---- CVelBtnEditWithList

DWORD CVelBtnEditWithList::GetDropWndStyle() const
{
    // LBS_HASSTRINGS makes the list keep the texts although the edit draws the items; OnDrawItem
    // reads them back by index.
    return WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
}

void CVelBtnEditWithList::UnInstall()
{
    // The drop-down goes first, because the base call may delete this object and the reference
    // with it.
    m_dropWnd.DestroyWindow();
    CVelBtnEdit::UnInstall();
}

void CVelBtnEditWithList::OnBtnCombo()
{
    // The parent gets BTN_COMBO before the list opens or closes, so it can still act on the old
    // state.
    CVelBtnEdit::OnBtnCombo();
    SwitchDropDown();
}

void CVelBtnEditWithList::SwitchDropDown()
{
    // Checked here as well because this method can be called directly, without passing OnCommand.
    if (!GetHwnd()->isEnabled())
        return;
    if (m_dropWnd.IsWindowVisible())
        m_dropWnd.Hide();
    else
        m_dropWnd.Show();
}

bool CVelBtnEditWithList::windowProc(QEvent* event)
{
    // The four owner-draw messages end here with their result set; any other message goes on to
    // the base class, which picks out WM_COMMAND.
    if (auto* m = qx::ui::asMessage(event)) {
        switch (m->message) {
        case WM_DRAWITEM:
            OnDrawItem(qx::ui::fromLParam<DRAWITEMSTRUCT>(m->lParam));
            m->handled = true;
            m->result = 0;
            return true;
        case WM_MEASUREITEM:
            OnMeasureItem(qx::ui::fromLParam<MEASUREITEMSTRUCT>(m->lParam));
            m->handled = true;
            m->result = 0;
            return true;
        case WM_DELETEITEM:
            OnDeleteItem(qx::ui::fromLParam<DELETEITEMSTRUCT>(m->lParam));
            m->handled = true;
            m->result = 0;
            return true;
        case WM_COMPAREITEM:
            m->result = OnCompareItem(qx::ui::fromLParam<COMPAREITEMSTRUCT>(m->lParam));
            m->handled = true;
            return true;
        default:
            break;
        }
    }
    switch (event->type()) {
    case QEvent::FontChange:
        // Keeps an existing list in the edit's font; the event then still reaches the base class.
        if (QListWidget* list = m_dropWnd.GetListBox())
            list->setFont(GetHwnd()->font());
        break;
    case QEvent::Wheel:
        // While the list is open the wheel scrolls it, even with the pointer over the edit. The
        // event goes to the viewport, where a Qt scroll area receives its wheel input.
        if (m_dropWnd.IsWindowVisible() && m_dropWnd.GetListBox()) {
            QCoreApplication::sendEvent(m_dropWnd.GetListBox()->viewport(), event);
            return true;
        }
        break;
    default:
        break;
    }
    return CVelBtnEdit::windowProc(event);
}

void CVelBtnEditWithList::OnMeasureItem(MEASUREITEMSTRUCT* item)
{
    const QListWidget* list = m_dropWnd.GetListBox();
    // The edit's font stands in while there is no list box. The sample has a capital and a
    // descender, so a row fits both, with two pixels to spare.
    const QFontMetrics metrics(list ? list->font() : GetHwnd()->font());
    item->itemHeight = metrics.boundingRect(QStringLiteral("Qq")).height() + 2;
}

void CVelBtnEditWithList::OnDrawItem(DRAWITEMSTRUCT* item)
{
    QPainter& p = *item->hDC;
    const QRect r = item->rcItem;
    // A negative index means there is no item, and the row is drawn with empty text.
    const std::string text = item->itemID >= 0 ? m_dropWnd.GetText(item->itemID) : std::string();
    if (const QListWidget* list = m_dropWnd.GetListBox())
        p.setFont(list->font());
    if (item->itemState & ODS_SELECTED) {
        p.setPen(GetSysColor(COLOR_HIGHLIGHT));
        p.setBrush(BlendColor(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_HIGHLIGHT), 20));
        // The outline is drawn one pixel short on the right and bottom so that it stays within the
        // row; its brush fills the whole row, strip included.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        // The strip ends at x = 18 wherever the row starts: a left edge of 2 gives a width of 16.
        const QRect strip(r.left(), r.top(), 18 - r.left(), r.height());
        p.fillRect(strip, BlendColor(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW), 20));
        // QRect::right() is the last pixel inside, hence the + 1: a row from 0 with width 200 has
        // right 199, leaving 182 pixels after the strip.
        p.fillRect(QRect(18, r.top(), r.right() + 1 - 18, r.height()),
                   BlendColor(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_MENU), 20));
    }
    // Sets the pen again because the selected branch leaves it in the highlight colour. The text
    // starts at 26, eight pixels past the strip, in both states.
    p.setPen(GetSysColor(COLOR_WINDOWTEXT));
    p.drawText(QRect(26, r.top(), r.right() + 1 - 26, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(text));
}

} // namespace qx::controls
