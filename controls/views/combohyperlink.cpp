/*
 * Turns list-box messages into operations on a QListWidget and builds on that a link whose
 * drop-down list supplies part of its text. Messages to the control enter at OnMessage, which
 * keeps the label, target and neutral values itself and hands list messages to ListBoxProcedure on
 * the drop window's list. A click or key reaches Activate, which opens or closes the list; a pick
 * there and a typed letter both end in Choose, which asks the parent and then keeps or undoes the
 * choice. The list's current row and m_nCurSel are separate states: the first may move while the
 * user browses, the second is the settled choice. HookWindow must have created the drop window
 * before there is a list to fill.
 */
#include "controls/views/combohyperlink.h"

#include "controls/core/windowhelpers.h"
#include "controls/views/framedraw.h"
#include "controls/views/infobtn.h"
#include "controls/views/menuxp.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/window.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qx::controls {

namespace {

// Room beyond the text's own width that MeasureListItem asks for. It includes the kTextLeft strip,
// so a text 100 wide asks for 154, of which 28 lie before the text and 26 after it.
constexpr int kDropExtra = 54;
// Left edge of the item text and of the separator line. The mark of the chosen item ends at offset
// 17, so the text stays clear of it.
constexpr int kTextLeft = 28;

// A null text gives an empty item, which the link treats as a separator. The data starts at 0,
// which is not one of the default neutral values, so an item chosen before LB_SETITEMDATA counts
// as a restricting choice.
QListWidgetItem* newItem(const char* text)
{
    auto* item = new QListWidgetItem(QString::fromUtf8(text ? text : ""));
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(0));
    return item;
}

LRESULT answer(qx::ui::MessageEvent& m, LRESULT value)
{
    m.result = value;
    return value;
}

// The first item from `start` + 1 (wrapping) whose text begins with, or equals, the given text,
// compared without regard to case.
int findItem(QListWidget* list, int start, const QString& text, bool exact)
{
    // The start row itself is tried last, at step == count. With 5 items, start −1 gives (−1 + 1 +
    // 5) % 5 = 0 and start 4 also gives 0; adding count keeps the sum from going negative for −1.
    // An empty list skips the loop and gives LB_ERR.
    const int count = list->count();
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step + count) % count;
        const QString item = list->item(index)->text();
        if (exact ? item.compare(text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive))
            return index;
    }
    return static_cast<int>(LB_ERR);
}

// QListWidget has no anchor, horizontal extent or locale of this kind, so they are kept as dynamic
// properties on the list and live as long as it does. A property not yet set reads as invalid,
// which the getters turn into a default.
constexpr const char* kAnchorProperty = "qxListAnchor";
constexpr const char* kExtentProperty = "qxListExtent";
constexpr const char* kLocaleProperty = "qxListLocale";
constexpr LRESULT kPolishLocaleId = 0x0415; // the user's locale: the office works in Polish

// The names of the folder's entries that match the path's pattern, appended: subfolders as
// "[name]" when asked for, files unless only folders are asked for, or, with DDL_EXCLUSIVE, only
// the files whose read-only and hidden marks are the asked ones. The index of the last name
// added, 0 when none, LB_ERR when the folder cannot be read.
LRESULT addDirectory(QListWidget* list, UINT attributes, const char* spec)
{
    const QFileInfo path(QString::fromUtf8(spec ? spec : ""));
    QDir folder = path.dir();
    if (!folder.exists())
        return LB_ERR;
    const QString pattern = path.fileName().isEmpty() ? QStringLiteral("*") : path.fileName();
    const bool exclusive = attributes & DDL_EXCLUSIVE;
    LRESULT last = 0;
    // NoDot drops "." but lets ".." through, so with the pattern "*" the parent folder can appear
    // as "[..]". The pattern applies to folder names too.
    const QFileInfoList entries = folder.entryInfoList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        QString name;
        if (entry.isDir()) {
            // Folders need DDL_DIRECTORY and nothing more: their read-only and hidden marks are
            // not compared, even with DDL_EXCLUSIVE.
            if (!(attributes & DDL_DIRECTORY))
                continue;
            name = QLatin1Char('[') + entry.fileName() + QLatin1Char(']');
        } else {
            if (exclusive && (attributes & DDL_DIRECTORY))
                continue;
            // The file's marks in the same bits as the request. With DDL_EXCLUSIVE | DDL_READONLY
            // a visible read-only file has marks 1 and is listed, while a writable one has 0 and
            // is skipped. Without DDL_EXCLUSIVE the marks do not matter.
            const UINT marks = (entry.isWritable() ? 0 : DDL_READONLY) | (entry.isHidden() ? DDL_HIDDEN : 0);
            if (exclusive && marks != (attributes & (DDL_READONLY | DDL_HIDDEN)))
                continue;
            name = entry.fileName();
        }
        list->addItem(newItem(name.toUtf8().constData()));
        last = list->count() - 1;
    }
    return last;
}

} // namespace

// The answer goes into m.result, while the return value says only whether the message was known. A
// known message with a bad index therefore still returns true, with LB_ERR as its result, and a
// caller must not pass it on to another handler.
bool ListBoxProcedure(QListWidget* list, qx::ui::MessageEvent& m)
{
    if (!list)
        return false;
    // Going through the signed LPARAM lets a wParam of −1 arrive as −1, which the searches,
    // LB_INSERTSTRING and LB_SETCURSEL depend on. For messages whose wParam is not a row, `valid`
    // has no meaning.
    const int index = static_cast<int>(static_cast<LPARAM>(m.wParam));
    const bool valid = index >= 0 && index < list->count();
    switch (m.message) {
    case LB_ADDSTRING:
        list->addItem(newItem(qx::ui::fromLParam<const char>(m.lParam)));
        answer(m, list->count() - 1);
        return true;
    case LB_INSERTSTRING: {
        // A negative index or one past the end appends: in a list of 3, both −1 and 7 become 3.
        // The answer is the row really used.
        const int at = index < 0 || index > list->count() ? list->count() : index;
        list->insertItem(at, newItem(qx::ui::fromLParam<const char>(m.lParam)));
        answer(m, at);
        return true;
    }
    case LB_DELETESTRING:
        // takeItem gives up the list's ownership of the item, so it has to be deleted here.
        if (valid)
            delete list->takeItem(index);
        answer(m, valid ? list->count() : LB_ERR);
        return true;
    case LB_RESETCONTENT:
        list->clear();
        answer(m, 0);
        return true;
    case LB_SETCURSEL:
        // An index of −1 is the way to clear the choice, yet it answers LB_ERR like any other
        // invalid index. The link's own LB_SETCURSEL case uses that result to drop its item text.
        list->setCurrentRow(valid ? index : -1);
        answer(m, valid ? index : LB_ERR);
        return true;
    case LB_GETCURSEL:
        // The current row alone is not enough: LB_SETCARETINDEX can make a row current without
        // selecting it, and such a row must not be reported as the selection.
        answer(m, list->currentRow() >= 0 && list->currentItem() && list->currentItem()->isSelected() ? list->currentRow()
                                                                                                     : LB_ERR);
        return true;
    case LB_GETCOUNT:
        answer(m, list->count());
        return true;
    case LB_GETTEXT:
        answer(m, valid ? static_cast<LRESULT>(qx::ui::copyTextToBuffer(list->item(index)->text().toStdString(),
                                                                      qx::ui::fromLParam<char>(m.lParam), SIZE_MAX))
                        : LB_ERR);
        return true;
    case LB_GETTEXTLEN:
        // Counts the bytes of the UTF-8 text, without a terminator, not its characters: "ą" counts
        // as 2.
        answer(m, valid ? static_cast<LRESULT>(list->item(index)->text().toStdString().size()) : LB_ERR);
        return true;
    case LB_GETITEMDATA:
        // An item that holds −1 gives the same answer as an invalid index, so a caller that stores
        // −1 has to check the index by other means.
        answer(m, valid ? static_cast<LRESULT>(list->item(index)->data(Qt::UserRole).toLongLong()) : LB_ERR);
        return true;
    case LB_SETITEMDATA:
        if (valid)
            list->item(index)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(m.lParam));
        answer(m, valid ? 0 : LB_ERR);
        return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        // The index is the row before the first one tried: −1 searches from the top, and the last
        // row found may be passed back to go on to the next match.
        answer(m, findItem(list, index, QString::fromUtf8(qx::ui::fromLParam<const char>(m.lParam)),
                           m.message == LB_FINDSTRINGEXACT));
        return true;
    case LB_SELECTSTRING: {
        const int found = findItem(list, index, QString::fromUtf8(qx::ui::fromLParam<const char>(m.lParam)), false);
        // Without a match the current row stays as it was.
        if (found >= 0)
            list->setCurrentRow(found);
        answer(m, found);
        return true;
    }
    case LB_GETSEL:
        answer(m, valid ? (list->item(index)->isSelected() ? 1 : 0) : LB_ERR);
        return true;
    case LB_GETCARETINDEX:
        // With no current row the caret is reported at 0, not as an error.
        answer(m, std::max(list->currentRow(), 0));
        return true;
    case LB_GETTOPINDEX: {
        const QModelIndex top = list->indexAt(QPoint(0, 0));
        answer(m, top.isValid() ? top.row() : 0);
        return true;
    }
    case LB_SETTOPINDEX:
        if (valid)
            list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
        answer(m, valid ? 0 : LB_ERR);
        return true;
    case LB_GETITEMRECT:
        if (valid && m.lParam)
            *qx::ui::fromLParam<QRect>(m.lParam) = list->visualItemRect(list->item(index));
        answer(m, valid ? 1 : LB_ERR);
        return true;
    case LB_GETITEMHEIGHT:
        answer(m, valid ? list->visualItemRect(list->item(index)).height() : LB_ERR);
        return true;
    case LB_ITEMFROMPOINT: {
        // The item at the point's height, else the nearest; the high word is 1 for a point
        // outside the list's client area.
        const QPoint point(static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam)));
        // The x is fixed at 0 so that only the height decides the row; the point's real x counts
        // just for the high word below.
        const QModelIndex hit = list->indexAt(QPoint(0, point.y()));
        const QModelIndex top = list->indexAt(QPoint(0, 0));
        // When no row lies at that height, a point above the list gives the top visible row and
        // one below the items gives the last row. With 10 short items, a point under them gives 9;
        // an empty list gives 0.
        const int row = hit.isValid() ? hit.row() : point.y() < 0 && top.isValid() ? top.row() : std::max(list->count() - 1, 0);
        answer(m, static_cast<LRESULT>(MAKEWPARAM(row, list->viewport()->rect().contains(point) ? 0 : 1)));
        return true;
    }
    case LB_SETITEMHEIGHT:
        // An owner-drawn list of varying heights keeps the height given to the item.
        if (valid && LOWORD(m.lParam) <= 255)
        {
            list->item(index)->setData(DROP_WND_HEIGHT_ROLE, static_cast<int>(LOWORD(m.lParam)));
            list->doItemsLayout();
        }
        answer(m, valid && LOWORD(m.lParam) <= 255 ? 0 : LB_ERR);
        return true;
    case LB_SETCARETINDEX:
        // NoUpdate moves the current item and leaves the selection alone, which a plain
        // setCurrentRow would change.
        if (valid)
            list->selectionModel()->setCurrentIndex(list->model()->index(index, 0), QItemSelectionModel::NoUpdate);
        answer(m, valid ? 0 : LB_ERR);
        return true;
    case LB_SETANCHORINDEX:
        // −1 is a valid anchor here and reads back the same as one that was never set.
        if (index >= -1 && index < list->count())
            list->setProperty(kAnchorProperty, index);
        answer(m, index >= -1 && index < list->count() ? 0 : LB_ERR);
        return true;
    case LB_GETANCHORINDEX:
        answer(m, list->property(kAnchorProperty).isValid() ? list->property(kAnchorProperty).toInt() : -1);
        return true;
    case LB_SETHORIZONTALEXTENT:
        // The value is an extent, not a row, so it is not checked against the count; it is stored
        // and read back without touching the view.
        list->setProperty(kExtentProperty, static_cast<int>(index));
        answer(m, 0);
        return true;
    case LB_GETHORIZONTALEXTENT:
        answer(m, list->property(kExtentProperty).toInt());
        return true;
    case LB_SETLOCALE: {
        // Any locale id with a language part; the previous one is the answer.
        const LRESULT previous = list->property(kLocaleProperty).isValid() ? list->property(kLocaleProperty).toLongLong()
                                                                           : kPolishLocaleId;
        // The low ten bits are the language: 0x0415 leaves 0x15 and is accepted, 0x0400 leaves 0
        // and is refused with the stored locale unchanged.
        if ((m.wParam & 0x3FF) == 0) {
            answer(m, LB_ERR);
            return true;
        }
        list->setProperty(kLocaleProperty, static_cast<qlonglong>(m.wParam & 0xFFFFFFFF));
        answer(m, previous);
        return true;
    }
    case LB_GETLOCALE:
        answer(m, list->property(kLocaleProperty).isValid() ? list->property(kLocaleProperty).toLongLong() : kPolishLocaleId);
        return true;
    case LB_INITSTORAGE:
        // Nothing is reserved; the answer is the capacity asked for on top of the present items.
        // With 3 items and 10 requested it is 13, and a negative request counts as 0.
        answer(m, list->count() + std::max(index, 0));
        return true;
    case LB_GETLISTBOXINFO: {
        // The items a page of the list holds, at least one.
        const int row = list->count() ? list->sizeHintForRow(0) : list->fontMetrics().height();
        answer(m, std::max(1, row > 0 ? list->viewport()->height() / row : 1));
        return true;
    }
    case LB_ADDFILE:
        list->addItem(newItem(qx::ui::fromLParam<const char>(m.lParam)));
        answer(m, list->count() - 1);
        return true;
    case LB_DIR:
        answer(m, addDirectory(list, static_cast<UINT>(m.wParam), qx::ui::fromLParam<const char>(m.lParam)));
        return true;
    case LB_SETTABSTOPS: // a list without tab stops
        answer(m, 0);
        return true;
    case LB_SETCOLUMNWIDTH: // one column: nothing to set
        answer(m, 0);
        return true;
    case LB_SETSEL:
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SETCOUNT:
        // Only a list of several selections, or one without data, knows these.
        answer(m, LB_ERR);
        return true;
    default:
        return false;
    }
}

CVelComboHyperlink::CVelComboHyperlink() = default;

// windowProc may already have destroyed the drop window when the link's own window went away; this
// covers an object that ends without that event.
CVelComboHyperlink::~CVelComboHyperlink()
{
    m_wndDrop.DestroyWindow();
}

bool CVelComboHyperlink::HookWindow(QWidget* window)
{
    const bool hooked = CVelLinkBase::HookWindow(window);
    if (!window)
        return hooked;
    // DROP_WND_CTRLID is the id by which OnMessage later recognises the drop window's WM_COMMAND.
    // The starting width is the link's own, and MeasureListItem widens it for longer items.
    if (m_wndDrop.Create(window, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, DROP_WND_CTRLID)) {
        qx::ui::setWindowExStyle(m_wndDrop.GetSafeHwnd(), qx::ui::windowExStyle(m_wndDrop.GetSafeHwnd()) | WS_EX_DLGMODALFRAME);
        m_wndDrop.GetListBox()->setFont(QApplication::font());
        m_wndDrop.SetWidth(window->width());
    }
    // The window title is the first source of the label and target, so it is parsed like a
    // WM_SETTEXT; SetText then writes the title back in the form of GetText.
    const std::string text = window->windowTitle().toStdString();
    SetText(text.c_str());
    return hooked;
}

// The first line feed divides label from target: "Status\nlist" gives "Status" and "list", while
// "Status" alone serves as both. Later line feeds stay in the target. The shown item text is
// dropped, but the selected row is not changed.
void CVelComboHyperlink::SetText(const char* text)
{
    m_strItem.clear();
    if (!text) {
        m_strText.clear();
        m_strTarget.clear();
    } else {
        const std::string value(text);
        const std::size_t feed = value.find('\n');
        m_strText = value.substr(0, feed);
        m_strTarget = feed == std::string::npos ? m_strText : value.substr(feed + 1);
    }
    Changed();
}

// Has to follow every change of label, target or item text, because the window title holds a copy
// of GetText and the layout depends on the text's width.
void CVelComboHyperlink::Changed()
{
    SetTitle(GetText());
    Relayout();
    window()->update();
}

// "Status" with the item "aktywny" gives "Status - aktywny"; an empty label gives the item without
// the dash. The item text is filled only under the HLS_MENUTEXT style.
std::string CVelComboHyperlink::DisplayText() const
{
    if (m_strItem.empty())
        return m_strText;
    return m_strText.empty() ? m_strItem : m_strText + " - " + m_strItem;
}

// This does not mirror SetText: the part before the line feed includes the chosen item, so setting
// this text again would make "Status - aktywny" the new label.
std::string CVelComboHyperlink::GetText() const
{
    return DisplayText() + "\n" + m_strTarget;
}

// An invalid row and a separator both give an empty string, which Choose uses to turn both away.
std::string CVelComboHyperlink::ItemText(int index) const
{
    QListWidget* list = List();
    return list && index >= 0 && index < list->count() ? list->item(index)->text().toStdString() : std::string();
}

bool CVelComboHyperlink::IsNeutralChoice() const
{
    QListWidget* list = List();
    if (!list)
        return true;
    // Without a selection the item data read is LB_ERR, neutral only while -1 is.
    const int selected = list->currentRow();
    // An item with data 0 is restricting by default. With no row selected the value is −1, so the
    // choice is neutral until CHLM_REMOVENEUTRAL takes −1 out of the list.
    const std::intptr_t data =
        selected < 0 ? -1 : static_cast<std::intptr_t>(list->item(selected)->data(Qt::UserRole).toLongLong());
    return std::find(m_lstNeutral.begin(), m_lstNeutral.end(), data) != m_lstNeutral.end();
}

// Built afresh from the list at each call, so items added by messages show their effect without
// any stored state. An empty list loses the triangle, hover box and underline, while
// reserveTriangle stays on.
CVelLinkBase::PaintOptions CVelComboHyperlink::Options() const
{
    const bool items = List() && List()->count() > 0;
    PaintOptions options;
    options.margin = 2;
    options.reserveTriangle = true;
    options.triangle = items;
    options.hoverBox = items;
    options.underline = items;
    options.mnemonic = false;
    options.alwaysFocus = true;
    options.emptyAsQq = true;
    options.fillWithBrush = true;
    if (m_bHighlightSel && List() && !IsNeutralChoice())
        options.forcedText = GetSysColor(COLOR_HIGHLIGHT);
    return options;
}

// Down is claimed only while the list is closed. Space and Enter are claimed in both states, as
// Activate also closes an open list.
bool CVelComboHyperlink::WantsKey(int key) const
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
           (key == Qt::Key_Down && !m_wndDrop.IsWindowVisible());
}

bool CVelComboHyperlink::windowProc(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // A typed character chooses the first item that begins with it, as a choice in the list.
        if (text.size() == 1 && text[0].isPrint() && !text[0].isSpace() && !(key->modifiers() & Qt::AltModifier)) {
            QListWidget* list = List();
            // The search starts at the top for each key, so pressing the same letter again finds
            // the same item instead of the next one.
            const int found = list && list->count() ? findItem(list, -1, text, false) : static_cast<int>(LB_ERR);
            if (found != LB_ERR) {
                list->setCurrentRow(found);
                Choose();
            }
            // The character is consumed even when no item begins with it.
            return true;
        }
    }
    // The drop window goes first, while the window it was created for is still being handled, and
    // the base class sees the event afterwards.
    if (event->type() == qx::ui::WindowDestroyEvent::eventType())
        m_wndDrop.DestroyWindow();
    return CVelLinkBase::windowProc(event);
}

// Cases here take precedence over ListBoxProcedure and CVelLinkBase, so a message that must also
// change the link's text, such as LB_SETCURSEL, has to stay above the default branch.
bool CVelComboHyperlink::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case WM_SETTEXT:
        SetText(qx::ui::fromLParam<const char>(m.lParam));
        m.result = 1;
        return true;
    case WM_GETTEXT:
        m.result = static_cast<LRESULT>(qx::ui::copyTextToBuffer(GetText(), qx::ui::fromLParam<char>(m.lParam), m.wParam));
        return true;
    case WM_GETTEXTLENGTH:
        // Must equal the size of GetText: " - " and the line feed make 4 when both label and item
        // are present, otherwise the line feed alone makes 1. For "Status", "aktywny" and "list"
        // that is 6 + 7 + 4 + 4 = 21.
        m.result = static_cast<LRESULT>(m_strText.size() + m_strItem.size() + m_strTarget.size() +
                                        (!m_strText.empty() && !m_strItem.empty() ? 4 : 1));
        return true;
    case LB_SETCURSEL: {
        m_nCurSel = static_cast<int>(static_cast<LPARAM>(m.wParam));
        // Tells a Choose in progress that the parent has made its own choice while handling
        // HLN_COMMAND, so that a refusal does not overwrite it.
        m_bSelSet = true;
        // The result decides the item text: LB_ERR, also the answer to −1, clears it. The sender
        // gets 0 either way, and no HLN_COMMAND is sent for a choice made by message.
        ListBoxProcedure(List(), m);
        if (m.result == LB_ERR)
            m_strItem.clear();
        else if (GetStyle() & HLS_MENUTEXT)
            m_strItem = ItemText(m_nCurSel);
        Changed();
        m.result = 0;
        return true;
    }
    case CB_SETDROPPEDWIDTH:
        m_wndDrop.SetWidth(static_cast<int>(m.wParam));
        m.result = 0;
        return true;
    case HLM_GETWIDTH:
        m.result = QFontMetrics(Font()).horizontalAdvance(QString::fromStdString(StripMnemonicAmpersands(DisplayText()))) + 15;
        return true;
    case CHLM_SETVISIBLEITEMS:
        m_wndDrop.SetItemVisible(static_cast<int>(m.wParam));
        m.result = 0;
        return true;
    case CHLM_REMOVENEUTRAL: {
        const auto value = static_cast<std::intptr_t>(m.wParam);
        // Removes one occurrence. CHLM_ADDNEUTRAL does not look for duplicates, so a value added
        // twice has to be removed twice.
        if (auto it = std::find(m_lstNeutral.begin(), m_lstNeutral.end(), value); it != m_lstNeutral.end())
            m_lstNeutral.erase(it);
        m.result = 0;
        return true;
    }
    case CHLM_ADDNEUTRAL:
        m_lstNeutral.push_back(static_cast<std::intptr_t>(m.wParam));
        m.result = 0;
        return true;
    case CHLM_CLEARNEUTRAL:
        m_lstNeutral.clear();
        m.result = 0;
        return true;
    case CHLM_HIGHLIGHTSEL:
        m_bHighlightSel = m.wParam != 0;
        m.result = 0;
        return true;
    case WM_COMMAND:
        // Calls CSubclassWnd directly, passing over CVelLinkBase. Choose then reads the list's
        // current row, which must be set by the time this notification arrives.
        CSubclassWnd::windowProc(&m);
        if (LOWORD(m.wParam) == DROP_WND_CTRLID && HIWORD(m.wParam) == DROP_WND_OK)
            Choose();
        return true;
    case WM_DRAWITEM:
        if (auto* item = qx::ui::fromLParam<DRAWITEMSTRUCT>(m.lParam); item && item->CtlType == ODT_LISTBOX)
            DrawListItem(*item);
        m.result = 1;
        return true;
    case WM_MEASUREITEM:
        if (auto* item = qx::ui::fromLParam<MEASUREITEMSTRUCT>(m.lParam))
            MeasureListItem(*item);
        m.result = 1;
        return true;
    // Kept away from CVelLinkBase, since the drop-down list is what this link opens.
    case HLM_SETMENU:
    case HLM_GETMENU:
        return false;
    default:
        // The bounds follow the LB_ numbers: 0x180 to 0x1A2, 0x1A5 to 0x1A9, and 0x1B2. A number
        // inside them that ListBoxProcedure does not know falls through to the base class.
        if (((m.message >= LB_ADDSTRING && m.message <= LB_FINDSTRINGEXACT) ||
             (m.message >= LB_SETLOCALE && m.message <= LB_ITEMFROMPOINT) || m.message == LB_GETLISTBOXINFO) &&
            ListBoxProcedure(List(), m))
            return true; // the link shows the change at its next painting
        return CVelLinkBase::OnMessage(m);
    }
}

// The parent hears of the activation first, and a non-zero answer stops the rest. The list is
// examined only after that, so a handler may fill it or disable the link just in time. The target
// pointer is borrowed from m_strTarget and holds only until that text changes.
void CVelComboHyperlink::Activate()
{
    NMHLACTIVATE activate;
    activate.pszTarget = m_strTarget.c_str();
    if (NotifyWnd(window(), window()->parentWidget(), HLN_ACTIVATE, &activate.hdr) != 0)
        return;
    QListWidget* list = List();
    if (!window()->isEnabled() || !list || list->count() == 0)
        return;
    if (m_wndDrop.IsWindowVisible()) {
        m_wndDrop.Hide();
        return;
    }
    // Browsing may have left the current row elsewhere without a choice; the list opens again on
    // the settled one, or on none for −1.
    list->setCurrentRow(m_nCurSel);
    m_wndDrop.Show();
}

void CVelComboHyperlink::Choose()
{
    QListWidget* list = List();
    const int index = list ? list->currentRow() : -1;
    // Nothing is sent for no row, for a separator, or for the row already chosen, unless
    // HLS_RESELECT asks to hear of the same choice again.
    if (index < 0 || (index == m_nCurSel && !(GetStyle() & HLS_RESELECT)) || ItemText(index).empty())
        return;
    const int oldIndex = m_nCurSel;
    const std::string oldItem = m_strItem;
    // The new state is in place before the parent is told, so a handler that asks for the text
    // gets the new choice; the old values are kept for a refusal. The window title follows only in
    // Changed.
    m_nCurSel = index;
    if (GetStyle() & HLS_MENUTEXT)
        m_strItem = ItemText(index);
    // Lowered just before the notification, so that if it is raised afterwards, LB_SETCURSEL came
    // from within the handler.
    m_bSelSet = false;
    NMCHLSELECT select;
    select.nIndex = index;
    select.dwItemData = static_cast<std::uintptr_t>(list->item(index)->data(Qt::UserRole).toLongLong());
    select.nOldIndex = oldIndex;
    const LRESULT refused = NotifyWnd(window(), window()->parentWidget(), HLN_COMMAND, &select.hdr);
    // Zero accepts. If the parent refused but set its own row, that message has already updated
    // text and title, and neither branch is needed.
    if (refused == 0) {
        Changed();
    } else if (!m_bSelSet) {
        // Refused: back to the previous choice, unless the parent chose one itself meanwhile.
        m_nCurSel = oldIndex;
        list->setCurrentRow(oldIndex);
        if (GetStyle() & HLS_MENUTEXT)
            m_strItem = oldItem;
        Changed();
    }
    m_bSelSet = false;
}

void CVelComboHyperlink::MeasureListItem(MEASUREITEMSTRUCT& item)
{
    QListWidget* list = List();
    if (!list || item.itemID < 0 || item.itemID >= list->count()) {
        item.itemHeight = kMenuSeparatorHeight;
        return;
    }
    // Only an empty text makes a separator, as choosing and painting have it: a choice may well
    // carry the value 0 (the client status "nieaktywny").
    const QString text = list->item(item.itemID)->text();
    if (text.isEmpty()) {
        item.itemHeight = kMenuSeparatorHeight;
        return;
    }
    const QFontMetrics metrics(list->font());
    // At least 16 high plus 4 of spacing: a font 13 high gives 20, one 20 high gives 24.
    item.itemHeight = std::max(metrics.height(), 16) + 4;
    const int wanted = metrics.horizontalAdvance(text) + kDropExtra;
    // Measuring also sizes the drop window. The width only grows here, so after all items are
    // measured the widest one fits.
    if (m_wndDrop.GetWidth() < wanted)
        m_wndDrop.SetWidth(wanted);
}

void CVelComboHyperlink::DrawListItem(const DRAWITEMSTRUCT& item)
{
    QPainter& p = *item.hDC;
    const QRect r = item.rcItem;
    QListWidget* list = List();
    const bool exists = list && item.itemID >= 0 && item.itemID < list->count();
    const QString text = exists ? list->item(item.itemID)->text() : QString();
    // A separator is drawn as one even when it is the selected row, so moving over it shows no
    // highlight.
    const bool separator = exists && text.isEmpty();
    const QColor window = GetSysColor(COLOR_WINDOW);
    const QColor highlight = GetSysColor(COLOR_HIGHLIGHT);
    const bool selected = item.itemState & ODS_SELECTED;
    p.save();
    if (selected && !separator) {
        p.setPen(highlight);
        p.setBrush(BlendColor(window, highlight, 20));
        DrawRectangle(p, r);
    } else {
        p.fillRect(QRect(r.x(), r.y(), kMenuIconBand, r.height()), BlendColor(GetSysColor(COLOR_3DFACE), window, 20));
        p.fillRect(QRect(r.x() + kMenuIconBand, r.y(), r.width() - kMenuIconBand, r.height()), BlendColor(window, GetSysColor(COLOR_MENU), 20));
        if (separator) {
            p.setPen(BlendColor(GetSysColor(COLOR_3DFACE), window, 20));
            const int y = r.y() + r.height() / 2;
            p.drawLine(r.x() + kTextLeft, y, r.x() + r.width() - 1, y);
            // This early exit needs its own restore to balance the save above.
            p.restore();
            return;
        }
    }
    if (exists) {
        p.setFont(list->font());
        p.setPen(GetSysColor(COLOR_MENUTEXT));
        p.drawText(QRect(r.x() + kTextLeft, r.y(), r.width() - kTextLeft, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    // Marks the settled choice, not the row under the cursor; the two can differ while the user
    // browses, and the fill changes when they coincide.
    if (exists && item.itemID == m_nCurSel) {
        p.setPen(highlight);
        p.setBrush(selected ? BlendColor(highlight, window, 20) : BlendColor(window, highlight, 20));
        // A QRect made from two points includes both, so the box covers offsets 1 to 17, and the
        // dot at offsets 6 to 12 sits in its horizontal middle. Antialiasing is switched on only
        // after the box, so it affects the dot alone.
        DrawRectangle(p, QRect(QPoint(r.x() + 1, r.y() + 1), QPoint(r.x() + 17, r.y() + r.height() - 2)));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0));
        p.drawEllipse(QRect(r.x() + 6, r.y() + 6, 7, 7));
    }
    p.restore();
}

// Puts two separate subclass objects on one window, the link first and CInfoBtnImpl after it.
// Neither pointer is kept, so nothing here deletes them.
void CombohyperlinkSubclassProc(QWidget* window, void*)
{
    (new CVelComboHyperlink)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
}

} // namespace qx::controls
