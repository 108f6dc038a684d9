/*
 * Keeps the shortcuts group by group, shows one group in a list and turns a chosen row into a
 * command for the top-level window. Messages reach windowProc, which fills m_groups and the list
 * together, so a row's place in the list equals its place in its group. A group button comes back
 * as WM_COMMAND and ShowGroup refills the list. The command is computed from the position when it
 * is needed, so the order in which groups and shortcuts arrive decides the numbers. The list, its
 * delegate and the bar share the header width and list colour held by the bar.
 */
#include "frame/window/shortcutbar.h"

#include "controls/views/stock.h"
#include "frame/config/commandids.h"
#include "controls/views/sysinfo.h"
#include "framework/app/winapp.h"
#include "framework/app/windowhelpers.h"
#include "platform/base/error.h"
#include "platform/base/profile.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

namespace qx::frame {

namespace {

// Names the profile section for both the base class and the group entry; changing it loses the
// saved group.
constexpr const char* kShortcutBarSection = "Pasek skrótów";
constexpr const char* kGroupEntry = "Grupa";

using qx::controls::BlendColor;
using qx::controls::GetSysColor;

// Leaves measuring and painting to the bar and contributes the row's shortcut and state, so the
// rules for both stay in ItemHeight and DrawItem.
class ShortcutDelegate : public QStyledItemDelegate {
public:
    // The list is passed as the Qt parent and deletes the delegate, which keeps the references
    // valid for the delegate's life.
    ShortcutDelegate(CRtShortcutBar& bar, CRtShotcutLBox& list) : QStyledItemDelegate(&list), m_bar(bar), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return QSize(m_list.viewport()->width(), m_bar.ItemHeight(m_list.ShortcutAt(index.row())));
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = m_list.hasFocus() && (option.state & QStyle::State_HasFocus);
        m_bar.DrawItem(*painter, option.rect, m_list.ShortcutAt(index.row()), selected, focused);
    }

private:
    CRtShortcutBar& m_bar;
    CRtShotcutLBox& m_list;
};

// The label broken into lines of at most `width`: at the last space that fits, inside a word only
// when no space fits (a word wider than the bar would otherwise run out of it).
QString WrapLabel(const QString& label, const QFont& font, int width)
{
    // The layout does the breaking and the lines are read back as text, so that ItemHeight and
    // DrawItem work from the same breaks.
    QTextLayout layout(label, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before textLength is read, since it decides how much text the line
        // takes. Trimming drops the space at the break, which would push a centred line off
        // centre.
        line.setLineWidth(width);
        lines << label.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join('\n');
}

} // namespace

// Runs while the bar is still being constructed, so the bar is just stored and used as the parent
// here; none of its own methods may be called yet.
CRtShotcutLBox::CRtShotcutLBox(CRtShortcutBar& bar) : QListWidget(&bar), m_bar(bar)
{
    setFrameShape(QFrame::NoFrame);
    // The scroll bar is hidden but still keeps its range and value, which the bar's arrows read
    // and step.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling per item makes one step of the scroll bar one shortcut, whatever its height.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(false);
    // Without tracking, moves arrive just while a button is held and the cursor would not change
    // over a shortcut.
    setMouseTracking(true);
    // A press is no choice and takes no focus.
    setFocusPolicy(Qt::TabFocus);
    setItemDelegate(new ShortcutDelegate(bar, *this));
    qx::ui::setControlId(this, CRtShortcutBar::kListId);
}

std::optional<CRtShortcut> CRtShotcutLBox::ShortcutAt(int row) const
{
    // item() gives null for a row outside the list; the nullopt then makes ItemHeight answer 3 and
    // DrawItem paint bare background.
    const QListWidgetItem* entry = item(row);
    if (!entry) return std::nullopt;
    return CRtShortcut{entry->data(kLabelRole).toString().toStdString(), entry->data(kImageRole).toInt()};
}

// A press selects nothing: the shortcut is chosen when the button comes up on it.
void CRtShotcutLBox::mousePressEvent(QMouseEvent*) {}

// Qt delivers the second press of a double click here. The empty body keeps the base class from
// selecting or activating on it; the release that follows still goes through mouseReleaseEvent.
void CRtShotcutLBox::mouseDoubleClickEvent(QMouseEvent*) {}

// The item under the pointer at the release counts, not the one that was pressed, so dragging off
// the shortcuts before letting go cancels the choice.
void CRtShotcutLBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    QListWidgetItem* entry = itemAt(event->position().toPoint());
    if (!entry) return;
    // The row must be current before ActivateSelection, which reads it. A click on the row that is
    // already current skips this step but still posts the command again.
    if (currentItem() != entry) {
        setCurrentItem(entry);
        // Making an item current can scroll it into view, so the bar's arrows may have to appear
        // or vanish.
        m_bar.update();
    }
    m_bar.ActivateSelection();
}

void CRtShotcutLBox::mouseMoveEvent(QMouseEvent* event)
{
    if (itemAt(event->position().toPoint()))
        setCursor(qx::controls::CVelStock::GetVelCursor(qx::controls::VEL_CURSOR_DROPDOWN));
    else unsetCursor();
}

void CRtShotcutLBox::keyPressEvent(QKeyEvent* event)
{
    // Other keys go to the base class, so the arrow keys move the current row without posting
    // anything.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) m_bar.ActivateSelection();
    else QListWidget::keyPressEvent(event);
}

CRtShortcutBar::CRtShortcutBar()
    : CRtOutlineBar(kShortcutBarSection), m_pList(new CRtShotcutLBox(*this)), m_pUpper(new CRtToolBar("", 30, 82)),
      m_pLower(new CRtToolBar("", 31, 83))
{
    // Both tool bars get the same control id; their buttons are told apart by command, numbered on
    // from the upper bar to the lower.
    for (CRtToolBar* groups : {m_pUpper, m_pLower}) {
        groups->CreateBar(this, kGroupBarId);
        groups->setFont(qx::controls::CVelStock::GetFont(qx::controls::VEL_FONT_ARIAL7));
    }
    // ItemHeight measures with this font and DrawItem paints with it, so a change here alters both
    // alike.
    m_pList->setFont(QFont("Liberation Sans", 8));
    setCursor(Qt::ArrowCursor);
    // Comes last because it lays out the list and repaints its viewport.
    LoadSkin();
}

CRtShortcutBar::~CRtShortcutBar() = default;

void CRtShortcutBar::LoadSkin()
{
    m_header = SkinBitmap(29, 0);
    m_bottom = SkinBitmap(30, 0);
    m_icons = SkinBitmap(18, -1);
    // Without a header picture the sizes stay as they were, 90 by 26 at first.
    if (!m_header.isNull()) {
        m_nHeaderWidth = m_header.width();
        m_nHeaderHeight = m_header.height();
    }
    const QImage bottom = m_bottom.toImage();
    m_bottomColour = QColor(bottom.pixel(0, 1));
    // Labels wrap to the header width, so a new width can change the height of the items.
    m_pList->doItemsLayout();
    m_pList->viewport()->update();
}

// Cuts a strip of the header's width off the left edge. With 1000 by 700 remaining and a header 90
// wide, the bar gets x 0 to 89 at full height and the rest starts at 90 with 910 left. The own
// rectangle must be taken before the left edge moves.
bool CRtShortcutBar::CalcLayout(QRect& remaining, QRect& own)
{
    own = QRect(remaining.left(), remaining.top(), m_nHeaderWidth, remaining.height());
    remaining.setLeft(remaining.left() + m_nHeaderWidth);
    return true;
}

bool CRtShortcutBar::windowProc(qx::ui::MessageEvent& message)
{
    switch (message.message) {
    case WM_BAR_REMOVEALL:
        RemoveAll();
        break;
    case WM_BAR_ADDGROUP:
        // The caption is copied into a string, so the sender's buffer has to last just for the
        // call.
        AddGroup(static_cast<int>(message.wParam), reinterpret_cast<const char*>(message.lParam));
        break;
    case WM_BAR_ADDITEM:
        if (const auto* node = reinterpret_cast<const CRtCfgNode*>(message.lParam)) AddShortcut(*node);
        break;
    case WM_COMMAND: {
        const UINT id = LOWORD(message.wParam);
        // Ids 1000 to 1007 are group buttons, so 1003 shows group 3; 1008 already goes to the base
        // class.
        if (id < kFirstGroupCommand || id >= kFirstGroupCommand + kMostGroups)
            return CRtOutlineBar::windowProc(message);
        ShowGroup(static_cast<int>(id - kFirstGroupCommand));
        break;
    }
    default:
        return CRtOutlineBar::windowProc(message);
    }
    message.result = 0;
    return true;
}

// m_nCurrentGroup is left alone on purpose of the refill: AddGroup reads the profile just while it
// is negative, so the group shown before a reload is shown again after it.
void CRtShortcutBar::RemoveAll()
{
    m_groups.clear();
    m_captions.clear();
    m_pUpper->RemoveAllButtons();
    m_pLower->RemoveAllButtons();
    m_pList->clear();
}

void CRtShortcutBar::AddGroup(int image, const std::string& caption)
{
    // The first group added reads the saved choice. Without an application object the index stays
    // -1 and no group is current.
    if (m_nCurrentGroup < 0)
        if (auto* app = qx::app::CRtWinApp::GetApp()) m_nCurrentGroup = app->Profile().readInt(kShortcutBarSection, kGroupEntry, 0);
    const int index = GroupCount();
    m_groups.emplace_back();
    m_captions.push_back(caption);
    // Groups 0 to 3 go to the upper bar, later ones to the lower.
    CRtToolBar* bar = index < kGroupsPerBar ? m_pUpper : m_pLower;
    bar->AddButton(kFirstGroupCommand + static_cast<UINT>(index), SkinBitmap(static_cast<unsigned>(84 + image), -1),
                   nullptr, caption, 0);
    // The button just added is the last part of its bar. The repaint brings the group's caption
    // into the header.
    if (index == m_nCurrentGroup) {
        bar->Parts().back()->state |= CRtToolBar::kChecked;
        update();
    }
}

void CRtShortcutBar::AddShortcut(const CRtCfgNode& node)
{
    CRtShortcut shortcut{node.GetPath(false), node.m_nImage};
    // Before the first group arrives the bar is ungrouped: the shortcut is held by the list alone
    // and m_groups stays empty.
    if (m_groups.empty()) {
        AppendToList(shortcut);
        return;
    }
    m_groups.back().push_back(shortcut);
    // Shortcuts join the last group added, so the list grows with it just when that group is the
    // current one.
    if (GroupCount() - 1 == m_nCurrentGroup) AppendToList(shortcut);
}

void CRtShortcutBar::AppendToList(const CRtShortcut& shortcut)
{
    // Giving the list to the constructor appends the item and makes the list its owner; clear()
    // deletes it.
    auto* entry = new QListWidgetItem(m_pList);
    entry->setData(CRtShotcutLBox::kLabelRole, QString::fromStdString(shortcut.label));
    entry->setData(CRtShotcutLBox::kImageRole, shortcut.image);
}

void CRtShortcutBar::ShowGroup(int index)
{
    if (index < 0 || index >= GroupCount()) return;
    m_nCurrentGroup = index;
    // Updates are off while the rows are replaced, so the list does not repaint for the
    // half-filled states.
    m_pList->setUpdatesEnabled(false);
    // Clearing also drops the current row, so SelectedCommand gives 0 until a shortcut of the new
    // group is chosen.
    m_pList->clear();
    for (const CRtShortcut& shortcut : m_groups[static_cast<std::size_t>(index)]) AppendToList(shortcut);
    m_pList->setUpdatesEnabled(true);
    // Both bars are walked, since the button to uncheck may be on the other one. The remaining
    // state bits are kept.
    for (CRtToolBar* bar : {m_pUpper, m_pLower})
        for (const auto& part : bar->Parts()) {
            const bool current = part->id == kFirstGroupCommand + static_cast<UINT>(index);
            part->state = current ? part->state | CRtToolBar::kChecked : part->state & ~CRtToolBar::kChecked;
        }
    m_pUpper->update();
    m_pLower->update();
    update();
    if (auto* app = qx::app::CRtWinApp::GetApp()) {
        try {
            app->Profile().writeInt(kShortcutBarSection, kGroupEntry, index);
        } catch (const qx::base::Error&) {
            // The bar shows its previous group next time.
        }
    }
}

// Counts the shortcuts of the groups before the current one. With groups of 5, 3 and 4 and group 2
// current, the result is ID_BAR_FIRST + 8. Without a current group the loop does not run and the
// result is ID_BAR_FIRST.
UINT CRtShortcutBar::FirstShownCommand() const
{
    std::size_t before = 0;
    for (int group = 0; group < m_nCurrentGroup && group < GroupCount(); ++group)
        before += m_groups[static_cast<std::size_t>(group)].size();
    return ID_BAR_FIRST + static_cast<UINT>(before);
}

UINT CRtShortcutBar::SelectedCommand() const
{
    const int row = m_pList->currentRow();
    // No current row gives -1; 0 then tells ActivateSelection to post nothing.
    if (row < 0) return 0;
    return FirstShownCommand() + static_cast<UINT>(row);
}

QRect CRtShortcutBar::ShownShortcutRect(const std::function<bool(UINT command)>& matches) const
{
    if (!m_pList->isVisible()) return {};
    const UINT first = FirstShownCommand();
    QWidget* rows = m_pList->viewport();
    for (int row = 0; row < m_pList->count(); ++row) {
        if (!matches(first + static_cast<UINT>(row))) continue;
        // A row scrolled out of the viewport yields an empty intersection and is passed over; a
        // partly shown row yields its visible part.
        const QRect shown = m_pList->visualItemRect(m_pList->item(row)).intersected(rows->rect());
        if (!shown.isEmpty()) return {rows->mapToGlobal(shown.topLeft()), shown.size()};
    }
    return {};
}

void CRtShortcutBar::ActivateSelection()
{
    // The command is posted, not run here, so the list's mouse or key handler can finish before
    // the command changes anything.
    if (const UINT command = SelectedCommand()) qx::ui::postMessage(window(), WM_COMMAND, command, 0);
}

// Must agree with the steps in DrawItem. A label 26 high gives 26 + 5 = 31, and with a picture 31
// + 24 + 2 = 57.
int CRtShortcutBar::ItemHeight(const std::optional<CRtShortcut>& shortcut) const
{
    if (!shortcut) return 3;
    const QFontMetrics metrics(m_pList->font());
    const QString label = WrapLabel(QString::fromStdString(shortcut->label), m_pList->font(), m_nHeaderWidth - 2);
    int height = metrics.boundingRect(QRect(0, 0, m_nHeaderWidth - 2, 1000), Qt::AlignHCenter, label).height() + 5;
    if (shortcut->image >= 0) height += kIconHeight + 2;
    return height;
}

void CRtShortcutBar::DrawItem(QPainter& painter, const QRect& rect, const std::optional<CRtShortcut>& shortcut,
                              bool selected, bool focused) const
{
    // The whole item is filled first, so nothing of an earlier state shows through.
    painter.fillRect(rect, m_listColour);
    if (!shortcut) return;
    const QString label = QString::fromStdString(shortcut->label);
    if (focused && selected && !label.isEmpty()) {
        painter.setPen(QPen(GetSysColor(qx::controls::COLOR_WINDOWTEXT), 1, Qt::DotLine));
        // The rectangle is shrunk by one because drawRect with a one-pixel pen reaches a pixel
        // past the given width and height.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    int top = rect.top() + 2;
    if (shortcut->image >= 0) {
        // The pictures lie side by side in one strip: image 3 starts at x = 198. In an item 90
        // wide it is drawn 12 from the left.
        const QRect cell(shortcut->image * kIconWidth, 0, kIconWidth, kIconHeight);
        painter.drawPixmap(rect.left() + (rect.width() - kIconWidth) / 2, top, m_icons, cell.x(), cell.y(), cell.width(),
                           cell.height());
        top += kIconHeight + 2;
    }
    // A shortcut without a label is a separator: a line across the middle and no text.
    if (label.isEmpty()) {
        const int middle = rect.center().y();
        painter.setPen(BlendColor(GetSysColor(qx::controls::COLOR_BTNFACE), GetSysColor(qx::controls::COLOR_WINDOW), 20));
        painter.drawLine(rect.left(), middle, rect.right(), middle);
        return;
    }
    painter.setFont(m_pList->font());
    painter.setPen(selected && focused ? GetSysColor(qx::controls::COLOR_HIGHLIGHT)
                                       : BlendColor(m_listColour, GetSysColor(qx::controls::COLOR_WINDOWTEXT), 80));
    painter.drawText(QRect(rect.left() + 1, top, rect.width() - 2, rect.bottom() - top), Qt::AlignHCenter,
                     WrapLabel(label, m_pList->font(), m_nHeaderWidth - 2));
}

QRect CRtShortcutBar::UpZone() const
{
    // With a header 26 high this is y 26 to 40, the strip resizeEvent leaves free above the list.
    return QRect(0, m_nHeaderHeight, width(), kArrowZone);
}

QRect CRtShortcutBar::DownZone() const
{
    // Lies directly above the two group bars: in a bar 700 high it starts at 700 - 40 - 15 = 645.
    return QRect(0, height() - 2 * kGroupBarHeight - kArrowZone, width(), kArrowZone);
}

bool CRtShortcutBar::CanScrollUp() const
{
    return m_pList->verticalScrollBar()->value() > 0;
}

bool CRtShortcutBar::CanScrollDown() const
{
    const QScrollBar* scroll = m_pList->verticalScrollBar();
    return scroll->value() < scroll->maximum();
}

void CRtShortcutBar::resizeEvent(QResizeEvent* event)
{
    const int w = width();
    const int h = height();
    m_pLower->setGeometry(0, h - kGroupBarHeight, w, kGroupBarHeight);
    m_pUpper->setGeometry(0, h - 2 * kGroupBarHeight, w, kGroupBarHeight);
    const int top = m_nHeaderHeight + kArrowZone;
    // Fills what lies between the two arrow zones. At height 700 and a header of 26 it starts at
    // 41 and is 604 high, ending where DownZone begins. A bar too low for that gets a list of
    // height 0, not a negative one.
    m_pList->setGeometry(0, top, w, std::max(0, h - 2 * kGroupBarHeight - kArrowZone - top));
    CRtOutlineBar::resizeEvent(event);
}

void CRtShortcutBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage header = m_header.toImage();
    const bool grouped = m_nCurrentGroup >= 0;
    // The colour that continues the header is sampled from the picture: its second row when a
    // group is current, its last row otherwise.
    if (!header.isNull())
        m_headerColour = QColor(grouped ? header.pixel(0, 1) : header.pixel(0, header.height() - 1));
    painter.fillRect(rect(), m_headerColour);
    painter.drawPixmap(0, 0, m_header);
    // The current index can lie past the groups, for instance between RemoveAll and the refill,
    // and must not reach m_captions then.
    if (grouped && m_nCurrentGroup < GroupCount()) {
        painter.setFont(qx::controls::CVelStock::GetFont(qx::controls::VEL_FONT_BOLD));
        painter.setPen(GetSysColor(qx::controls::COLOR_BTNSHADOW));
        painter.drawText(QRect(0, 0, width(), m_nHeaderHeight), Qt::AlignCenter,
                         QString::fromStdString(m_captions[static_cast<std::size_t>(m_nCurrentGroup)]));
    }
    painter.drawPixmap(0, height() - 2 * kGroupBarHeight, m_bottom);
    const QColor list = BlendColor(m_headerColour, m_bottomColour, 50);
    // The palette is set just on a change, as setting it makes the list repaint. DrawItem reads
    // m_listColour, so the viewport is refreshed with it.
    if (list != m_listColour) {
        m_listColour = list;
        QPalette palette = m_pList->palette();
        palette.setColor(QPalette::Base, list);
        m_pList->setPalette(palette);
        m_pList->viewport()->update();
    }
    const QColor arrow = GetSysColor(qx::controls::COLOR_BTNTEXT);
    // Draws an arrow 12 wide and 7 high around the zone's centre: pointing up, the base is 3 below
    // the centre and the tip 4 above; pointing down, the reverse.
    const auto triangle = [&](const QRect& zone, bool up) {
        const int x = zone.center().x() - 6;
        const int y = zone.center().y() + (up ? 3 : -4);
        const QPolygon shape = up ? QPolygon({QPoint(x, y), QPoint(x + 12, y), QPoint(x + 6, y - 7)})
                                  : QPolygon({QPoint(x, y), QPoint(x + 12, y), QPoint(x + 6, y + 7)});
        painter.setPen(Qt::NoPen);
        painter.setBrush(arrow);
        painter.drawPolygon(shape);
    };
    // The gradients run from the header's colour to the list's and from there to the foot's, so
    // they need the colours worked out above.
    qx::app::FillGradientRect(painter, UpZone(), m_headerColour, m_listColour);
    if (CanScrollUp()) triangle(UpZone(), true);
    qx::app::FillGradientRect(painter, DownZone(), m_listColour, m_bottomColour);
    if (CanScrollDown()) triangle(DownZone(), false);
}

void CRtShortcutBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    QScrollBar* scroll = m_pList->verticalScrollBar();
    // One step is one shortcut, as the list scrolls per item. The update below redraws the arrows,
    // which vanish at either end.
    if (UpZone().contains(point) && CanScrollUp()) scroll->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (DownZone().contains(point) && CanScrollDown()) scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    update();
}

void CRtShortcutBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The same conditions as for a press, so the cursor changes just where a click would scroll.
    const bool active = (UpZone().contains(point) && CanScrollUp()) || (DownZone().contains(point) && CanScrollDown());
    if (active) setCursor(qx::controls::CVelStock::GetVelCursor(qx::controls::VEL_CURSOR_DROPDOWN));
    else setCursor(Qt::ArrowCursor);
}

void CRtShortcutBar::changeEvent(QEvent* event)
{
    // Pictures drawn in the current colours keep those of the moment they were rendered, so a new
    // palette means loading them again.
    if (event->type() == QEvent::PaletteChange) LoadSkin();
    CRtOutlineBar::changeEvent(event);
}

} // namespace qx::frame
