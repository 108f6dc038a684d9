/*
 * List boxes that draw each row as a title with a description, and optionally an image, on top of
 * a QListWidget. COwnerListBox hooks the list and installs a delegate that hands painting back to
 * the DrawItem of the derived class. The derived classes keep their records in m_aItems, parallel
 * to the rows, so rows have to be added through AddString. A row's height is fixed when it is
 * inserted, so SetLines belongs before the first AddString. While drawing, each part removes its
 * rectangle from a region of what is still unpainted, and FinishItem fills what is left.
 */
#include "controls/views/listboxes.h"

#include "controls/core/drawing.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "platform/com/com_error.h"
#include "platform/ado/recordset.h"
#include "platform/ui/window.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

namespace qx::controls {

// Lists refer to these records by address, see SetLinesRecord, so a record has to outlive the
// lists that use it.
const LBLINES LINES_COMPACT{0, 0, 2, 2, 0, 30, 1, 4, 6, 4, 2, 6, 12, 14};
const LBLINES LINES_TWO{10, 3, 10, 3, 60, 44, 1, 10, 22, 10, 4, 4, 12, 26};
const LBLINES LINES_THREE{10, 9, 10, 9, 60, 44, 2, 10, 22, 10, 4, 4, 12, 38};
const LBLINES LINES_PLAIN{0, 0, 0, 0, 0, 28, 0, 2, 10, 4, 0, 0, 0, 28};

namespace {

// The right and bottom edges are exclusive: 10, 5, 30, 25 gives a rectangle of 20 by 20. Crossed
// edges give an empty rectangle rather than a negative size.
QRect fromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Fills the bounding rectangle under a clip, so areas with holes come out right; save and restore
// bring back the caller's clip.
void fillRegion(QPainter& p, const QRegion& area, const QBrush& brush)
{
    p.save();
    p.setClipRegion(area);
    p.fillRect(area.boundingRect(), brush);
    p.restore();
}

} // namespace

// Hands the list's painting and measuring to the owner object.
class COwnerListBox::Delegate : public QStyledItemDelegate {
public:
    Delegate(COwnerListBox* owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The current row can carry the focus state, but the ring is wanted just while the list
        // itself holds the keyboard focus.
        const bool focused = (option.state & QStyle::State_HasFocus) && owner_->List()->hasFocus();
        // DrawItem changes the pen and background; restoring them keeps one row's settings from
        // reaching the next.
        painter->save();
        owner_->DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected, focused);
        painter->restore();
    }
    // An item keeps the height it was measured with when it was added.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant measured = index.data(Qt::SizeHintRole);
        return QSize(option.rect.width(), measured.isValid() ? measured.toSize().height() : owner_->Lines().ItemHeight());
    }

private:
    COwnerListBox* owner_;
};

COwnerListBox::COwnerListBox() : m_pLines(&LINES_THREE)
{
    // The object is not deleted along with the list window; its creator keeps ownership.
    SetAutoDelete(false);
}

COwnerListBox::~COwnerListBox()
{
    // The measuring lambda holds a pointer to this object, so it must not be called after this
    // point.
    QObject::disconnect(m_measure);
    // A Qt view does not own its delegate. The list has to let go of it before it is deleted,
    // unless another delegate has been set since.
    if (QListWidget* list = List(); list && list->itemDelegate() == m_delegate)
        list->setItemDelegate(nullptr);
    delete m_delegate;
}

QListWidget* COwnerListBox::List() const
{
    return qobject_cast<QListWidget*>(window());
}

bool COwnerListBox::SubclassDlgItem(int id, QWidget* dialog)
{
    // A null dialog, an unknown id and a control that is not a list all end as null here and make
    // the call return false.
    auto* list = qobject_cast<QListWidget*>(dialog ? qx::ui::dialogItem(dialog, id) : nullptr);
    return list && HookWindow(list);
}

QListWidget* COwnerListBox::Create(QWidget* parent, const QRect& rect, int id, DWORD style)
{
    // A list made in code is owner-drawn with strings, as template lists say themselves.
    auto* list = qobject_cast<QListWidget*>(
        qx::ui::createWindow("ListBox", "", style | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, 0, rect, parent, id));
    if (list) {
        // Polishing can change the palette, so it is done before HookWindow sets the colour below
        // the items.
        list->ensurePolished();
        HookWindow(list);
    }
    return list;
}

bool COwnerListBox::HookWindow(QWidget* window)
{
    const bool hooked = CViewportSubclass::HookWindow(window);
    if (auto* list = qobject_cast<QListWidget*>(window)) {
        // Hooking again reuses the delegate, and the old measuring connection is dropped so that
        // rows are not measured through two of them.
        if (!m_delegate)
            m_delegate = new Delegate(this, nullptr);
        list->setItemDelegate(m_delegate);
        // Items are measured as they come, in the line metrics of that moment.
        QObject::disconnect(m_measure);
        // Rows that already have a size hint keep it. The width of 0 does not matter, because the
        // delegate takes the width from the view.
        const auto measure = [this, list](int first, int last) {
            for (int row = first; row <= last; ++row)
                if (QListWidgetItem* item = list->item(row); item && !item->data(Qt::SizeHintRole).isValid())
                    item->setSizeHint(QSize(0, Lines().ItemHeight()));
        };
        // With the list as context object, Qt drops the connection when the list is destroyed
        // first; the destructor covers the other order.
        m_measure = QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                                     [measure](const QModelIndex&, int first, int last) { measure(first, last); });
        // Rows present before hooking raised no signal, so they are measured now. For an empty
        // list the range is 0 to -1 and the loop does not run.
        measure(0, list->count() - 1);
        // In this mode the scroll bar value counts rows, not pixels, which GetInvisibleHeight and
        // the wheel handling rely on.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        list->setUniformItemSizes(false);
        QPalette palette = list->viewport()->palette();
        // BelowItemsColor is virtual, so a derived class can supply its own colour here, as
        // CWizListBox does.
        palette.setColor(QPalette::Base, BelowItemsColor());
        list->viewport()->setPalette(palette);
    }
    return hooked;
}

int COwnerListBox::GetCount() const
{
    return List() ? List()->count() : 0;
}

QColor COwnerListBox::BelowItemsColor() const
{
    return GetSysColor(COLOR_WINDOW);
}

// Keeps the address, not a copy. Rows already measured keep their height, although they are drawn
// with the new metrics.
void COwnerListBox::SetLinesRecord(const LBLINES& lines)
{
    m_pLines = &lines;
}

bool COwnerListBox::SetBitmaps(const QPixmap& images, const QPixmap& images2, const QPixmap& back, int columns, int count,
                               int rows)
{
    // Both counts are divisors below; a refused call leaves the earlier images in place.
    if (columns < 1 || rows < 1)
        return false;
    m_bmpImages = images;
    m_bmpImages2 = images2;
    m_bmpBack = back;
    m_nImageCols = columns;
    m_nImageCount = count;
    m_nImageRows = rows;
    // Integer division drops a remainder: a strip 100 pixels wide with 3 columns gives cells of
    // 33.
    m_cell = QSize(images.width() / columns, images.height() / rows);
    return true;
}

int COwnerListBox::AddLine(const std::string& text, std::uintptr_t data)
{
    QListWidget* list = List();
    if (!list)
        return -1;
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    list->addItem(item);
    // Asks the list for the row instead of assuming the last one, since a sorting list may insert
    // the item elsewhere.
    return list->row(item);
}

// Height of the rows scrolled off the top, taking each as high as the current metrics say: 3 rows
// at a height of 50 give 150. Without a list it is 0.
int COwnerListBox::GetInvisibleHeight() const
{
    QListWidget* list = List();
    return list ? list->verticalScrollBar()->value() * Lines().ItemHeight() : 0;
}

// Returns true when it has set the link cursor; otherwise the cursor is left for the caller to
// choose.
bool COwnerListBox::OnSetCursor(QWidget*, UINT hitTest, UINT)
{
    QListWidget* list = List();
    if (!list || hitTest != HTCLIENT)
        return false;
    QWidget* viewport = list->viewport();
    if (!PtInHyperlink(viewport->mapFromGlobal(QCursor::pos())))
        return false;
    viewport->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN));
    return true;
}

// The point is in viewport coordinates. The whole area right of the image and inside the margins
// counts as the link, not just the letters; a point below the last row has no item and fails.
bool COwnerListBox::PtInHyperlink(QPoint point) const
{
    QListWidget* list = List();
    QListWidgetItem* item = list ? list->itemAt(point) : nullptr;
    if (!item)
        return false;
    const LBLINES& m = Lines();
    const QRect r = list->visualItemRect(item);
    return fromEdges(r.x() + m.nMarginLeft + m.nImageWidth, r.y() + m.nMarginTop, rightOf(r) - m.nMarginRight,
                     bottomOf(r) - m.nMarginBottom)
        .contains(point);
}

// Cuts a title that is too long at the edge of its rectangle, then removes that rectangle from the
// remaining region, so that later background fills do not paint over the text.
void COwnerListBox::DrawTitle(QPainter& p, const QRect& r, const std::string& title, QRegion& remaining) const
{
    const LBLINES& m = Lines();
    const int top = r.y() + m.nTitleTop;
    const QRect rect = fromEdges(m.nMarginLeft + m.nMarginRight + m.nImageWidth + m.nTitleIndent, top,
                                 rightOf(r) - m.nTextRight, top + m.nTitleHeight);
    p.save();
    p.setClipRect(rect);
    p.setFont(CVelStock::GetFont(VEL_FONT_BOLD));
    p.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, QString::fromStdString(title));
    p.restore();
    remaining -= QRegion(rect);
}

void COwnerListBox::DrawDescription(QPainter& p, const QRect& r, const std::string& text, int top, QRegion& remaining) const
{
    const LBLINES& m = Lines();
    QRect rect = fromEdges(m.nMarginLeft + m.nMarginRight + m.nImageWidth + m.nTextIndent, top, rightOf(r) - m.nTextRight,
                           bottomOf(r) - m.nTextBottom);
    // Keeps the rectangle as computed for the clip and the region, independent of what the drawing
    // call does with rect.
    const QRect area = rect;
    p.save();
    p.setClipRect(area);
    p.setFont(CVelStock::GetFont(VEL_FONT_NORMAL));
    DrawJustifiedTextRaw(p, withLineFeeds(text), rect, ETO_OPAQUE | ETO_CLIPPED);
    p.restore();
    remaining -= QRegion(area);
}

void COwnerListBox::FinishItem(QPainter& p, const QRect& item, const QRegion& remaining, const QColor& background,
                               bool focusRing) const
{
    // The row's outermost pixel is kept for the focus ring: a row of 200 by 50 has an inner part
    // of 198 by 48. Without focus the ring takes the background colour, which also wipes an
    // earlier ring.
    const QRect r = item.adjusted(1, 1, -1, -1);
    fillRegion(p, remaining & QRegion(r), background);
    fillRegion(p, QRegion(item) - QRegion(r), focusRing ? GetSysColor(COLOR_HIGHLIGHT) : background);
}

bool COwnerListBox::windowProc(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const bool handled = CViewportSubclass::windowProc(event);
        // The text rectangles depend on the row width, so the whole viewport is repainted, not
        // just the newly exposed strip.
        if (List())
            List()->viewport()->update();
        return handled;
    }
    return CViewportSubclass::windowProc(event);
}

void COwnerListBox::DrawImageFill(QPainter& painter, const QPixmap*, const QRect& rect, int)
{
    painter.fillRect(rect, Qt::white);
}

// Mode 2 limits painting to the rectangle; other modes switch clipping off altogether.
void COwnerListBox::RestoreRgn(QPainter& painter, int mode, const QRect& rect)
{
    if (mode == 2)
        painter.setClipRect(rect);
    else
        painter.setClipping(false);
}

bool COwnerListBox::viewportProc(QWidget* viewport, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        // Without rows the delegate is not called, so the empty area is painted here and the event
        // consumed to keep the view from painting it again.
        if (GetCount() == 0) {
            QPainter p(viewport);
            DrawImageFill(p, nullptr, viewport->rect(), 0);
            return true;
        }
        return false;
    case QEvent::Wheel: {
        // One item per notch, whatever the delta.
        QScrollBar* bar = List()->verticalScrollBar();
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A delta of 120 or 360 alike moves up by one row, a negative one down by one. A purely
        // horizontal wheel event has a delta of 0 and moves nothing, but is still consumed.
        if (delta != 0)
            bar->setValue(bar->value() + (delta > 0 ? -1 : 1));
        return true;
    }
    default:
        return false;
    }
}

// ---- CWizListBox

int CWizListBox::AddString(const WLB_ITEM_INFO& info)
{
    const int index = AddLine(info.strTitle, info.dwData);
    if (index < 0)
        return 0;
    // The record goes in at the row the list reported, which keeps both sequences parallel; the
    // minimum keeps the position within the vector. The result is 1 for success and 0 without a
    // list, not a row number.
    m_aItems.insert(m_aItems.begin() + std::min<std::size_t>(index, m_aItems.size()), info);
    return 1;
}

bool CWizListBox::GetItemInfo(int index, WLB_ITEM_INFO& info) const
{
    // Differing counts mean that rows were changed past AddString, and an index could then name
    // the wrong record, so nothing is returned.
    if (index < 0 || index >= GetCount() || static_cast<int>(m_aItems.size()) != GetCount())
        return false;
    info = m_aItems[index];
    return true;
}

void CWizListBox::SetLines(int lines)
{
    // Values other than 1 and 2 choose the three-line layout.
    SetLinesRecord(lines == 1 ? LINES_COMPACT : lines == 2 ? LINES_TWO : LINES_THREE);
}

bool CWizListBox::windowProc(QEvent* event)
{
    // Nothing is chosen with the keys. Tab, Escape, Enter and the Alt mnemonics are the dialog's:
    // they go on to it, as a dialog takes them before its list box would see them.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool dialogKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape ||
                               key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               (key->modifiers() & Qt::AltModifier);
        return dialogKey ? COwnerListBox::windowProc(event) : true;
    }
    return COwnerListBox::windowProc(event);
}

// The same colour that DrawItem gives unselected rows, so the space below them blends in.
QColor CWizListBox::BelowItemsColor() const
{
    return GetSysColor(COLOR_BTNFACE);
}

// Clicks are consumed before the list sees them and so do not change the selection; the wheel
// still scrolls through the base class.
bool CWizListBox::viewportProc(QWidget* viewport, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::MouseButtonRelease)
        return true;
    return COwnerListBox::viewportProc(viewport, event);
}

void CWizListBox::DrawItem(QPainter& p, const QRect& item, int index, bool selected, bool focused)
{
    // AddLine inserts the row before AddString stores its record, so a row can exist for a moment
    // without one.
    if (index < 0 || index >= static_cast<int>(m_aItems.size()))
        return;
    const LBLINES& m = Lines();
    const QRect r = item.adjusted(1, 1, -1, -1);
    const QColor background = selected ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
    p.fillRect(item, background);
    p.setPen(GetSysColor(COLOR_WINDOWTEXT));
    p.setBackground(background);
    QRegion remaining(r);
    DrawTitle(p, r, m_aItems[index].strTitle, remaining);
    // The description is placed from the bottom up: with the bottom edge at 100, a bottom margin
    // of 4 and a text height of 12 it starts at 100 - 4 - 12 + 2 = 86.
    DrawDescription(p, r, m_aItems[index].strText, bottomOf(r) - m.nTextBottom - m.nTextHeight + 2, remaining);
    FinishItem(p, item, remaining, background, focused);
}

// ---- CZestListBox

int CZestListBox::AddString(const ZLB_ITEM_INFO& info)
{
    const int index = AddLine(info.strTitle, info.dwData);
    if (index < 0)
        return 0;
    // Same pairing of record and row as in CWizListBox, which GetItemInfo and DrawItem index by
    // row.
    m_aItems.insert(m_aItems.begin() + std::min<std::size_t>(index, m_aItems.size()), info);
    return 1;
}

bool CZestListBox::GetItemInfo(int index, ZLB_ITEM_INFO& info) const
{
    if (index < 0 || index >= GetCount() || static_cast<int>(m_aItems.size()) != GetCount())
        return false;
    info = m_aItems[index];
    return true;
}

void CZestListBox::SetLines(int lines)
{
    // There is no compact layout here: 1 gives three lines like other values.
    SetLinesRecord(lines == 2 ? LINES_TWO : LINES_THREE);
}

void CZestListBox::OnLbnDblclk()
{
    QListWidget* list = List();
    // A Qt list can have a current row that is not selected, so both are tested before the parent
    // gets its command.
    if (list && list->currentRow() >= 0 && !list->selectedItems().isEmpty())
        qx::ui::sendMessage(list->parentWidget(), WM_COMMAND, 1, 0);
}

bool CZestListBox::viewportProc(QWidget* viewport, QEvent* event)
{
    QListWidget* list = List();
    switch (event->type()) {
    // OnSetCursor sets the cursor over the link area alone, so the arrow has to be restored on
    // moves elsewhere. The event then continues to the list.
    case QEvent::MouseMove:
        // Qt has no WM_SETCURSOR: each move asks it.
        if (!OnSetCursor(list, HTCLIENT, WM_MOUSEMOVE))
            viewport->setCursor(Qt::ArrowCursor);
        return false;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // One left click on the text is reported as a double click. The message is posted, not
        // sent, so the parent handles it after the list has processed the press and updated its
        // selection.
        if (mouse->button() == Qt::LeftButton && PtInHyperlink(at))
            qx::ui::postMessage(list->parentWidget(), WM_COMMAND, MAKEWPARAM(qx::ui::controlId(list), LBN_DBLCLK),
                                qx::ui::toLParam(list));
        // The right button makes the row under the pointer current; below the last row the current
        // one stays.
        if (mouse->button() == Qt::RightButton)
            if (QListWidgetItem* item = list->itemAt(at))
                list->setCurrentItem(item);
        return false;
    }
    default:
        return COwnerListBox::viewportProc(viewport, event);
    }
}

void CZestListBox::DrawItem(QPainter& p, const QRect& item, int index, bool selected, bool focused)
{
    if (index < 0 || index >= static_cast<int>(m_aItems.size()))
        return;
    const ZLB_ITEM_INFO& info = m_aItems[index];
    const LBLINES& m = Lines();
    const QRect r = item.adjusted(1, 1, -1, -1);
    QColor background;
    // Selection takes precedence over the striping, in which rows 1, 3, 5 have the plain window
    // colour and rows 0, 2, 4 a blend with the face colour.
    if (selected)
        background = BlendColor(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_HIGHLIGHT), 25);
    else if (index % 2 == 1)
        background = GetSysColor(COLOR_WINDOW);
    else
        background = BlendColor(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_3DFACE), 25);
    QRegion remaining(r);
    const QRect cell(r.x() + m.nMarginLeft, r.y() + m.nMarginTop, m_cell.width(), m_cell.height());
    // While the cell size is empty, neither image nor frame is drawn.
    if (!cell.isEmpty()) {
        p.fillRect(cell, Qt::white);
        // The transparent colour is the strip's top-left pixel, whichever cell is drawn; a strip
        // that carries its own transparency there keeps it.
        const auto draw = [&](const QPixmap& strip, int sx, int sy) {
            const QColor corner = strip.isNull() ? QColor() : QColor::fromRgba(strip.toImage().pixel(0, 0));
            DrawTransparent(p, strip, cell.x(), cell.y(), cell.width(), cell.height(), sx, sy,
                            corner.isValid() && corner.alpha() != 0 ? &corner : nullptr);
        };
        // A negative nImage takes the cell from the grid in the first strip, otherwise nImage
        // counts along the second. With cells of 32 by 32, column 2 and row 1 start at (64, 32),
        // while nImage 3 starts at (96, 0).
        if (info.nImage < 0)
            draw(m_bmpImages, m_cell.width() * info.nImageCol, m_cell.height() * info.nImageRow);
        else
            draw(m_bmpImages2, m_cell.width() * info.nImage, 0);
        // Removing the cell protects the image from the fills below. The one-pixel frame around it
        // is limited to the remaining region, so it cannot leave the row's inner part.
        remaining -= QRegion(cell);
        const QRect ring = cell.adjusted(-1, -1, 1, 1);
        fillRegion(p, (QRegion(ring) - QRegion(cell)) & remaining, BlendColor(background, QColor(0, 0, 0), 50));
        remaining -= QRegion(ring);
    }
    p.save();
    // The background goes down before the texts, clipped so that image and frame survive.
    // FinishItem later repeats the same colour in the gaps and adds the outer ring.
    p.setClipRegion(remaining);
    p.fillRect(r, background);
    p.restore();
    p.setPen(GetSysColor(COLOR_WINDOWTEXT));
    p.setBackground(background);
    DrawTitle(p, r, info.strTitle, remaining);
    DrawDescription(p, r, info.strText, bottomOf(r) - m.nTextBottom - m.nTextHeight, remaining);
    FinishItem(p, item, remaining, background, focused);
}

} // namespace qx::controls
