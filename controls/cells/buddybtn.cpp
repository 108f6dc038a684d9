/*
 * Runs a small icon button that lets a user add, edit, delete or look up an entry for the control
 * beside it. The window class name picks a row of buddyKinds, and WM_VEL_BUDDYCONFIG must arrive
 * before an action has a buddy, class id, host and owner to work with. Mouse, Enter and Space go
 * through Click, the shortcut key through OnShortcut, and both meet in RunAction, which creates
 * the data object, runs its dialog and writes the outcome into the buddy. Adding and choosing also
 * store the key in m_vKey, which the parent fetches with WM_VEL_BUDDYKEY.
 */
#include "controls/cells/buddybtn.h"

#include "controls/cells/cellicons.h"
#include "controls/cells/sensesub.h"
#include "controls/core/ctlcolor.h"
#include "controls/core/windowhelpers.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/views/stock.h"
#include "controls/views/tooltip.h"
#include "platform/ado/com_objects.h"
#include "platform/com/bstr.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>

namespace qx::controls {

namespace {

// One row for each kind. The tip text also names the button in the warning that RunAction logs.
struct KindSpec {
    const char* className;
    const char* tip;
    CellIcon icon;
    int key;
};

// By the kind's number.
constexpr KindSpec buddyKinds[] = {
    {"vel_addbtn", "Dodaj", CellIcon::add, Qt::Key_Insert},
    {"vel_editbtn", "Popraw", CellIcon::edit, Qt::Key_F4},
    {"vel_listbtn", "Lista", CellIcon::list, Qt::Key_F2},
    {"vel_deletebtn", "Usuń", CellIcon::remove, Qt::Key_Delete},
};

CVelBuddyBtn::Kind kindOf(const std::string& className)
{
    // The 4 is the number of rows in buddyKinds and of values in Kind. A new kind needs the enum,
    // the table, this bound and the switch in RunAction changed together.
    for (int i = 0; i < 4; ++i)
        if (QString::fromStdString(className).compare(QLatin1String(buddyKinds[i].className), Qt::CaseInsensitive) == 0)
            return static_cast<CVelBuddyBtn::Kind>(i);
    // A class name that matches no row makes an add button.
    return CVelBuddyBtn::addKind;
}

// Every type but comboBuddy is taken for a list box, so callers first make sure the buddy is one
// of the two.
ListControl buddyListOf(QWidget* buddy, CVelBuddyBtn::BuddyType type)
{
    return ListControl(buddy, type == CVelBuddyBtn::comboBuddy ? ListKind::combo : ListKind::list);
}

} // namespace

// ---- CVelBuddyBtnKbd

bool CVelBuddyBtnKbd::windowProc(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return CSubclassWnd::windowProc(event);
    // The buddy acts on the key before the button does, so its own reaction to Insert, F2, F4 or
    // Delete has already happened when the action starts.
    const bool handled = CSubclassWnd::windowProc(event);
    if (!m_button.OnShortcut(static_cast<QKeyEvent*>(event)->key()))
        return handled;
    // The key was the button's: it goes no further up, where the tip it may have shown would close.
    event->accept();
    return true;
}

// ---- CVelBuddyBtn

CVelBuddyBtn::CVelBuddyBtn(const std::string& className)
    : CSubclassWnd(true), m_nKind(kindOf(className)), m_vContext(std::int32_t(0)), m_kbd(*this)
{
    const KindSpec& spec = buddyKinds[m_nKind];
    m_bitmap = CellIconPixmap(spec.icon);
    m_strTip = spec.tip;
}

CVelBuddyBtn::~CVelBuddyBtn()
{
    // m_kbd sits on the buddy's window and holds a reference to this button. It has to let go
    // here, because the buddy can outlive the button and would pass keys to a dead object.
    m_kbd.HookWindow(nullptr);
}

bool CVelBuddyBtn::HookWindow(QWidget* window)
{
    // The tool is registered under the old window, so it is removed while GetHwnd still returns
    // that window.
    if (!window && GetHwnd())
        CVelTooltip::DelTool(GetHwnd(), 0);
    const bool result = CSubclassWnd::HookWindow(window);
    if (window) {
        window->setFocusPolicy(Qt::StrongFocus);
        window->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN));
        RenewTooltip();
    }
    return result;
}

// The tip belongs to a fixed rectangle, so it is removed and added again with the current one.
// windowProc calls this after each resize; without that the tip would keep the old area.
void CVelBuddyBtn::RenewTooltip()
{
    QWidget* w = GetHwnd();
    CVelTooltip::DelTool(w, 0);
    CVelTooltip::AddTool(w, w->rect(), 0, m_strTip.c_str());
}

// Can run more than once: everything taken from an earlier configuration is replaced, including
// the keyboard hook.
void CVelBuddyBtn::Configure(const VEL_BUDDY_INFO& info)
{
    m_kbd.HookWindow(nullptr);
    m_hBuddy = info.hwndBuddy;
    // With no buddy the type stays noBuddy, which makes SelectedId fail and so turns edit and
    // delete into no-ops.
    m_nBuddyType = noBuddy;
    if (QWidget* buddy = info.hwndBuddy) {
        const std::string className = qx::ui::windowClass(buddy);
        QWidget* keys = buddy;
        if (className == "Edit") {
            m_nBuddyType = editBuddy;
        } else if (className == "ComboBox") {
            m_nBuddyType = comboBuddy;
            // In an editable combo box the inner line edit has the keyboard focus, so the hook
            // goes there. On the combo box itself it would miss the keys typed into the field.
            if (auto* combo = qobject_cast<QComboBox*>(buddy); combo && combo->lineEdit())
                keys = combo->lineEdit();
        } else {
            // An otherBuddy gets the caption as its window text, as an edit does, but has no
            // selection to edit or delete.
            m_nBuddyType = className == "ListBox" ? listBuddy : otherBuddy;
        }
        m_kbd.HookWindow(keys);
    }
    m_clsid = info.clsid;
    // Host and owner are optional: when one is missing or lacks the interface, a null pointer
    // replaces the previous one.
    qx::com::ComPtr<IUnknown> host(info.pHost);
    m_host.SetFactory(host ? host.tryAs<IFlgDataFactory>().get() : nullptr);
    qx::com::ComPtr<IUnknown> owner(info.pOwner);
    m_pOwner = owner ? owner.tryAs<IFlgWnd>() : qx::com::ComPtr<IFlgWnd>();
    // Without a context the old one becomes 0 as an integer does: a boolean keeps its type as false.
    if (info.pContext)
        m_vContext = *info.pContext;
    else
        m_vContext = m_vContext.vt() == VT_BOOL ? qx::com::Variant(false) : qx::com::Variant(std::int32_t(0));
}

bool CVelBuddyBtn::windowProc(QEvent* event)
{
    QWidget* w = GetHwnd();
    if (auto* m = qx::ui::asMessage(event)) {
        if (m->message == WM_VEL_BUDDYCONFIG) {
            // A null lParam changes nothing, yet the message still counts as handled with result
            // 0.
            if (const auto* info = qx::ui::fromLParam<const VEL_BUDDY_INFO>(m->lParam))
                Configure(*info);
        } else if (m->message == WM_VEL_BUDDYKEY) {
            if (auto* key = qx::ui::fromLParam<qx::com::Variant>(m->lParam))
                *key = m_vKey;
        } else {
            return CSubclassWnd::windowProc(event);
        }
        m->handled = true;
        m->result = 0;
        return true;
    }
    switch (event->type()) {
    case QEvent::Paint:
        Paint();
        return true;
    case QEvent::MouseButtonPress:
    // Qt sends a double-click event in place of the second press, so it has to start a press too.
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            w->setFocus(Qt::MouseFocusReason);
            m_bPressed = m_bInside = true;
            w->update();
        }
        return true;
    case QEvent::MouseMove:
        // Only crossing the edge repaints: the icon moves back when the pointer leaves with the
        // button held and shifts again when it returns.
        if (m_bPressed) {
            const bool inside = w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (inside != m_bInside) {
                m_bInside = inside;
                w->update();
            }
        }
        return true;
    case QEvent::MouseButtonRelease:
        // The pressed state is cleared before Click, because the action may run a dialog for a
        // long time and the button would look pressed behind it. A release outside the button runs
        // nothing.
        if (m_bPressed && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_bPressed = false;
            w->update();
            if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                Click();
        }
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool handled = CSubclassWnd::windowProc(event);
        // Alt makes a system key and Ctrl+Enter is the dialog's: both go on to the dialog.
        const Qt::KeyboardModifiers mods = key->modifiers();
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if ((mods & Qt::AltModifier) || (enter && (mods & Qt::ControlModifier)))
            return handled;
        if (enter || key->key() == Qt::Key_Space)
            Click();
        else if (!OnShortcut(key->key()))
            return handled;
        // The button takes the key whole: neither the dialog (Enter, its default button) nor the tip
        // the action may have shown, which closes on a key press, sees it again.
        key->accept();
        return true;
    }
    case QEvent::Resize: {
        const bool handled = CSubclassWnd::windowProc(event);
        RenewTooltip();
        return handled;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange: {
        const bool handled = CSubclassWnd::windowProc(event);
        w->update();
        return handled;
    }
    default:
        return CSubclassWnd::windowProc(event);
    }
}

void CVelBuddyBtn::Paint()
{
    QWidget* w = GetHwnd();
    QPainter p(w);
    p.setBrush(QueryCtlColors(w, WM_CTLCOLOREDIT).brush);
    p.setPen(CVelStock::GetColorPen(GetVisualStyle() == VEL_VS_FLATDOTTED ? VEL_COLOR_WINDOW : VEL_COLOR_SHADOW));
    p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    const QRect inner = w->rect().adjusted(2, 2, -2, -2);
    // The size is in device-independent pixels: a 32-pixel icon with a pixel ratio of 2 is centred
    // as 16 wide.
    const QSize size = m_bitmap.deviceIndependentSize().toSize();
    const int shift = m_bPressed && m_bInside ? 1 : 0;
    const QPoint at(inner.center().x() - size.width() / 2 + shift, inner.center().y() - size.height() / 2 + shift);
    if (w->isEnabled()) {
        p.drawPixmap(at, m_bitmap);
    } else {
        QStyleOption option;
        option.initFrom(w);
        p.drawPixmap(at, w->style()->generatedIconPixmap(QIcon::Disabled, m_bitmap, &option));
    }
    if (w->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(w);
        focus.rect = inner;
        w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, w);
    }
}

// The action runs first, so a parent that answers BN_CLICKED with WM_VEL_BUDDYKEY reads the new
// key. The notice is sent after a cancelled or failed action as well, so it is no proof of a
// change.
void CVelBuddyBtn::Click()
{
    RunAction();
    if (m_hBuddy)
        m_hBuddy->setFocus();
    // The window is asked for after the action and checked, since the dialogs may have outlived
    // it. m_hBuddy is a QPointer and becomes null by itself in the same case.
    QWidget* w = GetHwnd();
    if (w && w->parentWidget())
        CmdNotifyWnd(w, w->parentWidget(), BN_CLICKED);
}

// Modifiers are not looked at here. The result tells whether the key belongs to this kind, not
// whether the action achieved something, so the key is consumed even when no entry is selected.
bool CVelBuddyBtn::OnShortcut(int qtKey)
{
    if (qtKey != buddyKinds[m_nKind].key)
        return false;
    RunAction();
    return true;
}

void CVelBuddyBtn::RunAction()
{
    const WaitCursor wait;
    // A failure the data object reports is shown at the button by the action itself; anything
    // thrown only ends the action, the dialog goes on.
    try {
        switch (m_nKind) {
        case addKind: AddAction(); break;
        case editKind: EditAction(false); break;
        // Delete shares the path of edit, because both first need the selected entry loaded and
        // opened for editing.
        case deleteKind: EditAction(true); break;
        case listKind: ListAction(); break;
        }
    } catch (...) {
        qWarning("Przycisk \"%s\" przerwał działanie: %s", m_strTip.c_str(),
                 qx::ui::describeException(std::current_exception()));
    }
}

HRESULT CVelBuddyBtn::Tip(HRESULT hr, IUnknown* object)
{
    return m_host.Tip(GetHwnd(), hr, object, IFlgItem::iid, m_host.ProgramName());
}

// The caller keeps the object's IUnknown in the parameter and can ask it for further interfaces
// later, as AddAction and ListAction do. The returned pointer is null when creation fails or the
// interface is absent, so each caller tests it.
template <class Interface>
qx::com::ComPtr<Interface> CVelBuddyBtn::Create(qx::com::ComPtr<IUnknown>& object)
{
    // A data object that cannot be had ends the action without a word, to the user or the log.
    if (FAILED(object.createInstance(m_clsid)))
        return {};
    return object.tryAs<Interface>();
}

void CVelBuddyBtn::FillBuddy(const std::string& caption, const qx::com::Variant& key)
{
    if (!m_hBuddy)
        return;
    if (m_nBuddyType == comboBuddy || m_nBuddyType == listBuddy) {
        ListControl box = buddyListOf(m_hBuddy, m_nBuddyType);
        const int index = box.addString(caption);
        if (index != -1) {
            // Item data holds the key as 32 unsigned bits, so key -1 is stored as 4294967295.
            // SelectedId casts it back to a signed number and gets -1 again.
            box.setItemData(index, static_cast<std::uint32_t>(key.converted(VT_I4).get<VT_I4>()));
            box.setCurrentIndex(index);
        }
        return;
    }
    // An edit has no place for the key, so here the key can be had only through WM_VEL_BUDDYKEY.
    qx::ui::setWindowText(m_hBuddy, caption);
}

// Fails for an edit and for a list without a current entry; row and id may be used only after
// true.
bool CVelBuddyBtn::SelectedId(int& row, std::int32_t& id) const
{
    if (m_nBuddyType != comboBuddy && m_nBuddyType != listBuddy)
        return false;
    const ListControl box = buddyListOf(m_hBuddy, m_nBuddyType);
    row = box.currentIndex();
    if (row < 0)
        return false;
    id = static_cast<std::int32_t>(box.itemData(row));
    return true;
}

void CVelBuddyBtn::RemoveSelected(int row)
{
    // removeItem destroys the combo box entry, while takeItem only detaches a list item and hands
    // over its ownership, hence the delete.
    if (auto* combo = qobject_cast<QComboBox*>(m_hBuddy.data()))
        combo->removeItem(row);
    else if (auto* list = qobject_cast<QListWidget*>(m_hBuddy.data()))
        delete list->takeItem(row);
}

// The entry is removed and added again, so its position may change. The selection therefore
// follows the index addString returns and not the old row; the id stays the same.
void CVelBuddyBtn::ReplaceSelected(int row, const std::string& caption, std::int32_t id)
{
    RemoveSelected(row);
    ListControl box = buddyListOf(m_hBuddy, m_nBuddyType);
    const int index = box.addString(caption);
    if (index != -1) {
        box.setItemData(index, static_cast<std::uint32_t>(id));
        box.setCurrentIndex(index);
    }
}

void CVelBuddyBtn::AddAction()
{
    qx::com::ComPtr<IUnknown> object;
    auto item = Create<IFlgItem>(object);
    if (!item)
        return;
    const HRESULT hr = item->New(m_host.Factory(), m_vContext);
    if (FAILED(hr)) {
        Tip(hr, item.get());
        return;
    }
    // Only S_OK counts as accepted: S_FALSE is a success code too, and a test with FAILED would
    // let it through. Without a buddy the dialog still runs, but m_vKey keeps its old value.
    if (item.as<IFlgItemView>()->Edit(m_pOwner.get(), m_host.Instance().get()) != S_OK || !m_hBuddy)
        return;
    auto data = object.tryAs<IFlgData>();
    if (!data || !object.tryAs<IFlgText>())
        return;
    std::string caption;
    EntryKeyAndName(object.get(), m_vKey, caption);
    FillBuddy(caption, m_vKey);
}

void CVelBuddyBtn::EditAction(bool remove)
{
    int row = -1;
    std::int32_t id = 0;
    // The selection is checked before the object is created, so a button with nothing selected
    // costs nothing.
    if (!SelectedId(row, id))
        return;
    qx::com::ComPtr<IUnknown> object;
    auto item = Create<IFlgItem>(object);
    if (!item)
        return;
    // Load and the item's Edit form one step: the dialog opens only when both succeed, and the
    // first failure is the one shown.
    HRESULT hr = item->Load(m_host.Factory(), qx::com::Variant(id));
    if (SUCCEEDED(hr))
        hr = item->Edit();
    if (FAILED(hr)) {
        Tip(hr, item.get());
        return;
    }
    auto view = item.as<IFlgItemView>();
    hr = remove ? view->Delete(m_pOwner.get(), m_host.Instance().get()) : view->Edit(m_pOwner.get(), m_host.Instance().get());
    // EndEdit comes before the result is tested, so the editing begun above also ends when the
    // user cancels.
    item->EndEdit();
    if (hr != S_OK)
        return;
    if (remove) {
        RemoveSelected(row);
        return;
    }
    qx::com::Bstr name;
    item.as<IFlgText>()->GetText(0, &name);
    // A name that comes back null becomes an empty caption.
    ReplaceSelected(row, OneLine(name.c_str() ? name.c_str() : ""), id);
}

void CVelBuddyBtn::ListAction()
{
    qx::com::ComPtr<IUnknown> object;
    auto lookup = Create<IFlgLookup>(object);
    if (!lookup)
        return;
    lookup->Select(m_host.Factory(), m_vContext);
    if (object.as<IFlgView>()->Create(m_pOwner.get(), m_host.Instance().get()) != S_OK)
        return;
    if (!object.tryAs<IFlgLookupTarget>() || !m_hBuddy)
        return;
    qx::com::ComPtr<IDispatch> rows;
    lookup->GetRecordset(rows.put());
    const auto rs = qx::ado::recordsetOf(rows.get());
    if (!rs)
        return;
    // The recordset's current row supplies the result: its first column is the key, its second the
    // caption. A Null caption is written as empty text.
    m_vKey = rs->fields().item(0L).value();
    const qx::com::Variant caption = rs->fields().item(1L).value();
    FillBuddy(caption.isNull() ? std::string() : caption.toText(), m_vKey);
}

void BuddybtnSubclassProc(QWidget* window, void*)
{
    (new CVelBuddyBtn(qx::ui::windowClass(window)))->HookWindow(window);
}

} // namespace qx::controls
