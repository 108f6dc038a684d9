/*
 * Restyles list, combo, edit and tab controls by acting before or after the control handles its
 * events. Each windowProc picks the events it cares about and passes the rest to CSubclassWnd.
 * Scroll areas paint and take the mouse in a separate viewport, so an event filter, Relay, carries
 * those events to viewportProc, where true means the event is used up. Combos and edits first take
 * their parent's colours into the palette, then let the control paint, then draw frames, cue or
 * ruled lines on top; a tab bar is drawn whole instead. Tooltip texts are kept in members because
 * the tooltip calls receive raw pointers to them.
 */
#include "controls/core/controlsubclass.h"

#include "controls/cells/cellwindow.h"
#include "controls/core/ctlcolor.h"
#include "controls/core/drawing.h"
#include "controls/core/themedsubclass.h"
#include "controls/core/visualstyles.h"
#include "controls/views/stock.h"
#include "controls/views/tooltip.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>


namespace qx::controls {

namespace {

constexpr int cueMarginX = 3;
constexpr int cueMarginY = 2;

int scrollBarWidth(const QWidget* w)
{
    return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
}

} // namespace

// ---- viewport relay

class CViewportSubclass::Relay : public QObject {
public:
    // The relay has no QObject parent: the subclass that creates it owns it and deletes it.
    Relay(CViewportSubclass* owner, QWidget* viewport) : owner_(owner), viewport_(viewport)
    {
        viewport->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != viewport_)
            return false;
        // The relay delivers the event itself so the subclass can act after the viewport.
        return owner_->viewportProc(viewport_, event);
    }
    // Sends the event straight to the viewport. The filter is taken off for the duration, since
    // sendEvent would otherwise enter eventFilter again, and with it viewportProc, without end. It
    // must be put back before returning or later events would bypass the subclass.
    bool deliver(QEvent* event)
    {
        viewport_->removeEventFilter(this);
        const bool handled = QCoreApplication::sendEvent(viewport_, event);
        viewport_->installEventFilter(this);
        return handled;
    }
    QWidget* viewport() const { return viewport_; }

private:
    CViewportSubclass* owner_;
    QWidget* viewport_;
};

bool CViewportSubclass::HookWindow(QWidget* window)
{
    const bool result = CSubclassWnd::HookWindow(window);
    if (window)
        if (auto* area = qobject_cast<QAbstractScrollArea*>(window); area && !m_pRelay) {
            // Windows controls see every mouse move over them.
            area->viewport()->setMouseTracking(true);
            // A control that is not a scroll area gets no relay: Viewport() then gives null,
            // DeliverToViewport gives false, and viewportProc receives no events.
            m_pRelay = new Relay(this, area->viewport());
        }
    return result;
}

CViewportSubclass::~CViewportSubclass()
{
    // Destroying a QObject also removes it from the viewport's event filters, so no event can
    // reach the relay afterwards.
    delete m_pRelay;
}

QWidget* CViewportSubclass::Viewport() const
{
    return m_pRelay ? m_pRelay->viewport() : nullptr;
}

bool CViewportSubclass::DeliverToViewport(QEvent* event)
{
    return m_pRelay && m_pRelay->deliver(event);
}

// ---- CListboxSubclass

bool CListboxSubclass::IsOwnerDrawn() const
{
    // Either flag means that the items' look is drawn by other code, so their text says nothing
    // about what fits; such lists get no tips here.
    return GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
}

std::string CListboxSubclass::ItemTipText(int item) const
{
    // A list box is a list widget, a combo's drop-down list a plain list view on the combo's model.
    auto* list = qobject_cast<QListView*>(window());
    // The row count is taken under the list's root index, as the item itself is below, so a view
    // on a subtree of its model is measured by its own rows.
    if (!list || !list->model() || item < 0 || item >= list->model()->rowCount(list->rootIndex()))
        return {};
    // The margin is counted on both sides: in a viewport 100 pixels wide a text of 94 fits (94 + 6
    // = 100) and gives an empty tip, while one of 95 gives its full text.
    const QString text = list->model()->index(item, list->modelColumn(), list->rootIndex()).data().toString();
    // A text that fits its row (as wide as the client area) needs no tip.
    return list->fontMetrics().horizontalAdvance(text) + 2 * cueMarginX <= list->viewport()->width() ? std::string()
                                                                                       : text.toStdString();
}

void CListboxSubclass::ForgetTip()
{
    CVelTooltip::Pop();
    CVelTooltip::DelTool(Viewport(), 0);
    // Resetting the item makes the next move over the same row register its tip again.
    m_nTipItem = -1;
}

void CListboxSubclass::KeepNoItemCurrent()
{
    // Qt makes the first item current when a list without one takes the focus, so that the first
    // Down went on to the second. The drop-down list of a combo with nothing chosen keeps none.
    auto* list = qobject_cast<QAbstractItemView*>(window());
    if (list && qx::ui::isComboDropDown(list) && !list->currentIndex().isValid())
        list->setCurrentIndex(QModelIndex());
}

// Tracks the row under the mouse and registers a tool over just that row when it changes. It
// returns false throughout, so the viewport still handles each event itself.
bool CListboxSubclass::viewportProc(QWidget* viewport, QEvent* event)
{
    auto* list = qobject_cast<QListView*>(window());
    if (IsOwnerDrawn() || !list || event->type() != QEvent::MouseMove)
        return false;
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QModelIndex under = list->indexAt(pos);
    const int item = under.isValid() ? under.row() : -1;
    if (item == -1) {
        ForgetTip();
    } else if (item != m_nTipItem) {
        // The text goes into a member because the tool is given a pointer to it that has to
        // outlive this call.
        m_strTip = ItemTipText(item);
        CVelTooltip::AddTool(viewport, list->visualRect(under), 0, m_strTip.c_str());
        m_nTipItem = item;
        // Leaving the list brings no further mouse move here, so a timer checks whether the cursor
        // is still inside; windowProc receives its ticks.
        qx::ui::setTimer(window(), m_nTimerId, 500);
    }
    return false;
}

bool CListboxSubclass::windowProc(QEvent* event)
{
    // This has to come before the base handles the focus event, because that is when Qt would
    // choose the first item.
    if (event->type() == QEvent::FocusIn)
        KeepNoItemCurrent();
    if (event->type() == qx::ui::WindowDestroyEvent::eventType()) {
        CVelTooltip::Pop();
        return CSubclassWnd::windowProc(event);
    }
    auto* m = qx::ui::asMessage(event);
    // Only this list's own timer is treated below; other timers and messages go to the base
    // untouched.
    if (IsOwnerDrawn() || !m || m->message != WM_TIMER || m->wParam != m_nTimerId)
        return CSubclassWnd::windowProc(event);
    const bool handled = CSubclassWnd::windowProc(event);
    // The cursor is compared in the window's coordinates. Once it is outside, or the list is
    // hidden, polling stops until a move over another item starts it again.
    if (!window()->isVisible() || !window()->rect().contains(window()->mapFromGlobal(QCursor::pos()))) {
        qx::ui::killTimer(window(), m_nTimerId);
        ForgetTip();
    }
    m->handled = true;
    return handled;
}

// ---- CComboboxSubclass

bool CComboboxSubclass::IsSimple() const
{
    // The combo type is a value within a mask, not a flag: CBS_DROPDOWNLIST is 3 and contains the
    // bit of CBS_SIMPLE, which is 1, so testing the bit alone would take it for a simple combo.
    return (GetStyle() & CBS_TYPEMASK) == CBS_SIMPLE;
}

// The button is as wide as a scroll bar and lies inside the two-pixel frame. In a combo 100 pixels
// wide with a scroll bar of 17, the inner area spans x 2 to 97 and the button 81 to 97, since
// QRect::right() is the last pixel; TextRect then ends at 80.
QRect CComboboxSubclass::ButtonRect() const
{
    const QRect r = window()->rect().adjusted(2, 2, -2, -2);
    const int width = scrollBarWidth(window());
    return QRect(r.right() - width + 1, r.top(), width, r.height());
}

QRect CComboboxSubclass::TextRect() const
{
    QRect r = window()->rect().adjusted(2, 2, -2, -2);
    r.setRight(ButtonRect().left() - 1);
    return r;
}

bool CComboboxSubclass::HookWindow(QWidget* window)
{
    const bool result = CSubclassWnd::HookWindow(window);
    if (!window || IsSimple())
        return result;
    if (auto* combo = qobject_cast<QComboBox*>(window)) {
        // Passing the combo as context ends the connection together with it.
        QObject::connect(combo, &QComboBox::highlighted, combo, [] { CVelTooltip::Update(); });
        // A combo being made may not have its style yet: its tools come when it is shown, once a
        // simple one is known to want none.
        if (window->isVisible())
            RegisterTools();
    }
    return result;
}

// Runs again on each show and resize, so the old tools are dropped before the new rectangles are
// added. Mouse tracking is switched on because the cursor shape depends on moves made without a
// button held. Tool 0 asks for its text when the tip is needed, which windowProc answers with the
// combo's current text; tool 1 has a fixed one.
void CComboboxSubclass::RegisterTools()
{
    window()->setMouseTracking(true);
    CVelTooltip::DelTool(window());
    CVelTooltip::AddTool(window(), TextRect(), 0, LPSTR_TEXTCALLBACK);
    CVelTooltip::AddTool(window(), ButtonRect(), 1, "Rozwiń");
}

bool CComboboxSubclass::windowProc(QEvent* event)
{
    if (IsSimple())
        return CSubclassWnd::windowProc(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize: {
        const bool handled = CSubclassWnd::windowProc(event);
        RegisterTools();
        return handled;
    }
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (ButtonRect().contains(pos))
            window()->setCursor(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN));
        else
            window()->unsetCursor();
        return CSubclassWnd::windowProc(event);
    }
    case QEvent::MouseButtonPress: {
        const bool handled = CSubclassWnd::windowProc(event);
        window()->unsetCursor();
        return handled;
    }
    case QEvent::Paint: {
        // The colours must be in the palette before the base paints the control, and the frame
        // comes after it, or the control's own painting would cover the frame.
        ApplyCtlColors(window(), window()->isEnabled() ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
        const bool handled = CSubclassWnd::windowProc(event);
        if (GetVisualStyle() == VEL_VS_FLATDOTTED)
            PaintDotted();
        else
            PaintFlat();
        return handled;
    }
    default:
        break;
    }
    if (event->type() == qx::ui::WindowDestroyEvent::eventType()) {
        CVelTooltip::Pop();
        return CSubclassWnd::windowProc(event);
    }
    auto* m = qx::ui::asMessage(event);
    if (m && m->message == WM_NOTIFY) {
        const bool handled = CSubclassWnd::windowProc(event);
        auto* info = qx::ui::fromLParam<NMTTDISPINFO>(m->lParam);
        // Only tool 0, the text part, is answered. Its text goes into m_strTip because lpszText is
        // read after this handler has returned.
        if (info && (info->hdr.code == TTN_NEEDTEXTA || info->hdr.code == TTN_NEEDTEXTW) && info->hdr.idFrom == 0) {
            m_strTip = GetWindowText();
            info->lpszText = m_strTip.c_str();
            m->handled = true;
        }
        return handled;
    }
    // The edit inside a combo asks its parent, which is the combo, for colours. In the dotted
    // style the question is passed on to the combo's own parent, so both take the same answer.
    if (m && m->message == WM_CTLCOLOREDIT && GetVisualStyle() == VEL_VS_FLATDOTTED) {
        m->result = qx::ui::sendMessage(window()->parentWidget(), m->message, m->wParam, m->lParam);
        return true;
    }
    return CSubclassWnd::windowProc(event);
}

void CComboboxSubclass::PaintDotted()
{
    QWidget* w = window();
    QPainter p(w);
    const CtlColors colours = QueryCtlColors(w, WM_CTLCOLOREDIT);
    p.setBrush(colours.brush);
    p.setBackground(colours.background);
    p.setPen(CVelStock::GetColor(VEL_COLOR_SHADOW));
    // The frame's thickness of 2 matches the inset that ButtonRect and TextRect assume.
    DrawDotFrame(p, w->rect(), 2, 2);
    DrawComboArrow(p, ButtonRect(), w);
}

void CComboboxSubclass::PaintFlat()
{
    QWidget* w = window();
    QPainter p(w);
    const CtlColors colours = QueryCtlColors(w, w->isEnabled() ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    // The order is clip, fill, outline, then arrow. For a combo 100 pixels wide the fill covers x
    // 1 to 98 and the clip removes 2 to 97, so only the ring at 1 and 98 is filled, and the
    // outline takes 0 and 99.
    p.setBackground(colours.background);
    const QRect r = w->rect();
    // Only the two-pixel bands: the control's own painting inside them stays.
    ExcludeClipRect(p, r.adjusted(2, 2, -2, -2));
    // A rounded rectangle with corners of 2 × 2: the outline and the fill leave each corner's own
    // pixel out.
    p.fillRect(r.adjusted(1, 1, -1, -1), colours.brush);
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    p.drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
    p.drawLine(r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
    p.drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 1);
    p.drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 1);
    // The arrow lies in the area just excluded and would not show with the clip still on.
    p.setClipping(false);
    p.setBrush(colours.brush);
    DrawComboArrow(p, ButtonRect(), w);
}

// ---- CEditSubclass

bool CEditSubclass::IsMultiLine() const
{
    // Either sign is enough: the widget's class or the edit style. An edit known only by its style
    // may have no viewport, which DrawCue allows for.
    return qobject_cast<QPlainTextEdit*>(window()) != nullptr || (GetStyle() & ES_MULTILINE);
}

bool CEditSubclass::windowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        // As the system's edit: one that cannot be typed into (read-only, as a dialog that only
        // shows its record makes it, or disabled) takes the colours of static text.
        const bool typable = window()->isEnabled() && !IsReadOnlyWindow(window());
        // The last argument puts even the static colours into Base and Text, the roles an edit
        // paints its field with; by the message alone they would go to Window and WindowText.
        ApplyCtlColors(window(), typable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, true);
        const bool handled = CSubclassWnd::windowProc(event);
        if (GetVisualStyle() == VEL_VS_FLATDOTTED) {
            DrawDottedBorder();
            // A multi-line edit's text is its viewport's: its cue is drawn there, with the ruled lines.
            if (!IsMultiLine())
                DrawCue();
        }
        return handled;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress: {
        const bool handled = CSubclassWnd::windowProc(event);
        // The control may refresh only a part of itself on these events, so a full update redraws
        // the border and the cue along with it.
        if (GetVisualStyle() == VEL_VS_FLATDOTTED)
            window()->update();
        return handled;
    }
    default:
        break;
    }
    auto* m = qx::ui::asMessage(event);
    if (!m)
        return CSubclassWnd::windowProc(event);
    switch (m->message) {
    case WM_VEL_SETCUE:
        // A null pointer clears the cue. The text is copied into the member, so the sender may
        // release its buffer afterwards.
        m_strCue = m->lParam ? qx::ui::fromLParam<const char>(m->lParam) : "";
        window()->update();
        m->result = 0;
        return true;
    case WM_VEL_GETCUE:
        m->result = static_cast<LRESULT>(qx::ui::copyTextToBuffer(m_strCue, qx::ui::fromLParam<char>(m->lParam), m->wParam));
        return true;
    case WM_VEL_GETCUELENGTH:
        // Counts bytes of UTF-8 without a terminator, not characters: "żółw" gives 7.
        m->result = static_cast<LRESULT>(m_strCue.size());
        return true;
    }
    return CSubclassWnd::windowProc(event);
}

bool CEditSubclass::viewportProc(QWidget* viewport, QEvent* event)
{
    if (event->type() != QEvent::Paint || GetVisualStyle() != VEL_VS_FLATDOTTED)
        return false;
    // The text paints first; the ruled lines go over its background.
    DeliverToViewport(event);
    DrawDottedBorderLines(viewport);
    DrawCue();
    // The viewport has already had the event through DeliverToViewport; returning false would
    // paint it a second time, over the lines and the cue.
    return true;
}

// Called while the surface that shows the text paints: the edit itself for one line, the viewport
// of a multi-line edit.
void CEditSubclass::DrawCue()
{
    // The cue stands in only for missing text, so a single character typed is enough to suppress
    // it.
    if (m_strCue.empty() || !GetWindowText().empty())
        return;
    QWidget* w = window();
    QWidget* surface = IsMultiLine() ? Viewport() : w;
    // The surface is null when the style says multi-line but the control is not a scroll area.
    if (!surface)
        return;
    QPainter p(surface);
    QFont italic = w->font();
    italic.setItalic(true);
    p.setFont(italic);
    p.setPen(w->palette().color(QPalette::Disabled, QPalette::Text));
    const QRect r = surface->rect().adjusted(cueMarginX, cueMarginY, -cueMarginX, -cueMarginY);
    p.setClipRect(r);
    // One line shows the cue where its text stands; a multi-line edit on its first line.
    const Qt::Alignment vertical = IsMultiLine() ? Qt::AlignTop : Qt::AlignVCenter;
    p.drawText(r, Qt::AlignLeft | vertical | Qt::TextSingleLine, QString::fromStdString(m_strCue));
}

void CEditSubclass::DrawDottedBorderLines(QWidget* surface)
{
    QPainter p(surface);
    const int lineHeight = surface->fontMetrics().height();
    // Besides having nothing to rule, a height of zero would keep the loop below from advancing.
    if (lineHeight <= 0)
        return;
    p.setPen(CVelStock::GetColor(VEL_COLOR_SHADOW));
    p.setBackground(CVelStock::GetColor(VEL_COLOR_WINDOW));
    const QRect r = surface->rect();
    int offset = 0;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(window()))
        offset = static_cast<int>(edit->document()->documentMargin());
    // Each line falls just under a row of text. With a document margin of 4 and a line height of
    // 16 the lines stand at y 21, 37, 53 and so on, while they are inside the surface.
    for (int y = r.top() + offset + lineHeight + 1; y < bottomOf(r); y += lineHeight)
        DrawHorzDotLine(p, r.left(), r.right() + 1, y);
}

void CEditSubclass::DrawDottedBorder()
{
    QWidget* w = window();
    QPainter p(w);
    const CtlColors colours = QueryCtlColors(w, WM_CTLCOLOREDIT);
    p.setBrush(colours.brush);
    p.setBackground(colours.background);
    // The toolkit draws a frame of its own inside every edit, where the system's edit shows its
    // background: the edit's brush covers it before the border band is drawn.
    const int own = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    if (own > 0)
        DrawNoneFrame(p, w->rect(), own, own, false);
    // Both frame calls take the vertical border's width first, then the horizontal one's.
    const int bw = GetHBorderWidth(w);
    const int bh = GetVBorderWidth(w);
    DrawNoneFrame(p, w->rect(), bh, bw, false);
    // A multi-line edit keeps the plain border band; its dots are the ruled lines that
    // viewportProc draws in the viewport.
    if (IsMultiLine())
        return;
    p.setPen(CVelStock::GetColor(VEL_COLOR_SHADOW));
    DrawDotFrame(p, w->rect(), bh, bw);
}

// ---- CTabctrlSubclass

std::vector<int> CTabctrlSubclass::DrawOrder(int count, int selected)
{
    std::vector<int> order;
    for (int i = 0; i < selected && i < count; ++i)
        order.push_back(i);
    for (int i = count - 1; i > selected; --i)
        order.push_back(i);
    if (selected >= 0 && selected < count)
        order.push_back(selected);
    return order;
}

bool CTabctrlSubclass::HookWindow(QWidget* window)
{
    const bool result = CSubclassWnd::HookWindow(window);
    if (window)
        SetStyle(GetStyle() | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    return result;
}

void CTabctrlSubclass::SetVisualStyle(VEL_VISUAL_STYLE style)
{
    CSubclassWnd::SetVisualStyle(style);
    // The style is handed on to the children as well, so controls placed on the tab control change
    // together with it.
    CDialogSubclass::SetChildrenVisualStyle(window(), style);
}

bool CTabctrlSubclass::windowProc(QEvent* event)
{
    // Only a real QTabBar is painted here, because OnPaint and DrawTab cast the window to one
    // without checking. Returning true keeps the bar's own painting from running.
    if (event->type() == QEvent::Paint && qobject_cast<QTabBar*>(window())) {
        OnPaint();
        return true;
    }
    return CSubclassWnd::windowProc(event);
}

void CTabctrlSubclass::OnPaint()
{
    auto* tabs = static_cast<QTabBar*>(window());
    // The buffer is sized in device pixels and told the ratio, so the drawing below uses the same
    // logical coordinates as the bar and stays sharp on scaled screens.
    QPixmap buffer(tabs->size() * tabs->devicePixelRatio());
    buffer.setDevicePixelRatio(tabs->devicePixelRatio());
    const CtlColors button = QueryCtlColors(tabs, WM_CTLCOLORBTN);
    const CtlColors page = QueryCtlColors(tabs, WM_CTLCOLORSTATIC);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // pixmap is drawn to the bar.
        QPainter p(&buffer);
        const QRect client = tabs->rect();
        p.fillRect(client, button.brush);
        p.setFont(tabs->font());
        const QPen shadow = CVelStock::GetColorPen(VEL_COLOR_SHADOW);
        const bool bottom = GetStyle() & TCS_BOTTOM;
        const int selected = tabs->currentIndex();
        // The selected tab takes the page's brush, so it runs into the page area below it, while
        // the others keep the button colour.
        for (int i : DrawOrder(tabs->count(), selected))
            DrawTab(p, i, i == selected ? page.brush : button.brush, button.text);
        if (selected >= 0) {
            // In the system's counting a rectangle's right and bottom lie one past its last pixel:
            // the line runs just below the selected tab, along the control's last row and column,
            // and back towards the tab's right edge less two, a point a line leaves undrawn.
            const QRect s = tabs->tabRect(selected);
            const int y = bottom ? s.top() : bottomOf(s);
            const int e = bottom ? client.top() + 1 : bottomOf(client) - 1;
            const int right = rightOf(client) - 1;
            // With tabs at the bottom the page lies above them, so y is greater than e and the two
            // must be ordered. In a bar 200 by 40, a selected top tab 22 high gives y 22 and e 39,
            // filling rows 22 to 38; a bottom tab starting at 18 gives y 18 and e 1, filling rows
            // 1 to 17.
            p.fillRect(QRect(QPoint(client.left(), std::min(y, e)), QPoint(right - 1, std::max(y, e) - 1)), page.brush);
            p.setPen(shadow);
            const QPoint frame[6] = {{s.left(), y}, {client.left(), y}, {client.left(), e}, {right, e},
                                     {right, y},    {rightOf(s) - 1, y}};
            p.drawPolyline(frame, 6);
        }
    }
    QPainter(tabs).drawPixmap(0, 0, buffer);
}

void CTabctrlSubclass::DrawTab(QPainter& p, int i, const QBrush& brush, const QColor& textColour)
{
    auto* tabs = static_cast<QTabBar*>(window());
    QRect r = tabs->tabRect(i);
    // A tab that starts left of the bar, as after scrolling, is left out whole rather than drawn
    // cut.
    if (r.left() < 0)
        return;
    const bool bottom = GetStyle() & TCS_BOTTOM;
    // Leaves a gap of two pixels before the next tab: one spanning x 50 to 99 is painted from 50
    // to 97.
    r.setRight(r.right() - 2);
    p.fillRect(r, brush);
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    // The path starts and ends on the side facing the page, so that side stays open: the lower one
    // for tabs at the top, the upper one for tabs at the bottom.
    const QPoint corners[4] = {bottom ? r.topLeft() : r.bottomLeft(), bottom ? r.bottomLeft() : r.topLeft(),
                               bottom ? r.bottomRight() : r.topRight(), bottom ? r.topRight() : r.bottomRight()};
    p.drawPolyline(corners, 4);
    const QRect text = r.adjusted(3, 0, -3, 0);
    p.setPen(textColour);
    // The text is measured with the painter's font, which OnPaint set to the bar's. A tab painted
    // 48 pixels wide leaves 42 for its text.
    p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(tabs->tabText(i), Qt::ElideRight, text.width()));
    if (tabs->hasFocus() && i == tabs->currentIndex()) {
        p.setPen(QPen(textColour, 1, Qt::DotLine));
        p.drawRect(text.adjusted(-1, 2, 0, -1));
    }
}

} // namespace qx::controls
