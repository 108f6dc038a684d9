/*
 * Lets the user choose a colour through a picker that shows the current one and a palette of cells
 * that it opens below itself or that stands in a dialog on its own. The picker sends its colour to
 * the palette with CPM_SETCOLOR before showing it; a choice comes back as WM_NOTIFY, which the
 * picker stores and sends on to its owner under its own id. Whether a palette is a drop-down is
 * settled once, in its HookWindow, from the extended styles. A drop-down takes no focus, so it
 * installs keyboard and mouse hooks when shown and removes them when hidden.
 */
#include "controls/views/colorpicker.h"

#include "controls/cells/cellwindow.h"
#include "controls/core/ctlcolor.h"
#include "controls/core/themedsubclass.h"
#include "controls/core/visualstyles.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/framedraw.h"
#include "controls/views/infobtn.h"
#include "controls/views/stock.h"
#include "controls/views/subclassfind.h"
#include "controls/views/tooltip.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/guard.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>

namespace qx::controls {

namespace {

// The palette is created with this id, and the picker takes only notifications that carry it as
// the palette's.
constexpr int kPopupId = 1;
constexpr UINT kTrackTimer = 1;
// The palette polls the cursor at this interval while the mouse is tracked, to find out that it
// has left.
constexpr int kTrackMs = 10;

// How DrawCell is to show a cell for the mouse or keyboard. Being selected is separate and kept in
// the cell itself, so a hot cell can be selected too.
enum CellState { Normal, Hot, Pressed };

struct NamedColor {
    int r, g, b;
    const char* name;
};

// The order is the layout: eight to a row, with entry i becoming cell i + 1. Moving an entry
// therefore moves its swatch and changes where the arrow keys lead. The names serve as tooltips
// and need not be unique.
constexpr std::array<NamedColor, 40> namedColors{{
    {0, 0, 0, "Czarny"},
    {165, 42, 0, "Brązowy"},
    {0, 64, 64, "Ciemna oliwkowa zieleń"},
    {0, 85, 0, "Ciemna zieleń"},
    {0, 0, 94, "Szarobłękitny"},
    {0, 0, 139, "Ciemny niebieski"},
    {75, 0, 130, "Indygo"},
    {40, 40, 40, "Szary 80%"},
    {139, 0, 0, "Ciemnoczerwony"},
    {255, 104, 32, "Pomarańczowy"},
    {139, 139, 0, "Ciemnożółty"},
    {0, 147, 0, "Zielony"},
    {56, 142, 142, "Ciemnobłękitny"},
    {0, 0, 255, "Niebieski"},
    {123, 123, 192, "Niebieskoszary"},
    {127, 127, 127, "Szary - 50%"},
    {255, 0, 0, "Czerwony"},
    {255, 173, 91, "Jasnopomarańczowy"},
    {50, 205, 50, "Zielony"},
    {60, 179, 113, "Morski"},
    {127, 255, 212, "Błękitny"},
    {125, 158, 192, "Jasnoniebieski"},
    {128, 0, 128, "Fioletowy"},
    {102, 102, 102, "Szary - 40%"},
    {255, 192, 203, "Różowy"},
    {255, 215, 0, "Złoty"},
    {255, 255, 0, "Żółty"},
    {0, 255, 0, "Jasnozielony"},
    {64, 224, 208, "Turkusowy"},
    {192, 255, 255, "Lazurowy"},
    {72, 0, 72, "Śliwkowy"},
    {192, 192, 192, "Szary - 25%"},
    {255, 228, 225, "Różany"},
    {210, 180, 140, "Beżowy"},
    {255, 255, 224, "Jasnożółty"},
    {152, 251, 152, "Bladozielony"},
    {175, 238, 238, "Pastelowobłękitny"},
    {104, 131, 139, "Bladoniebieski"},
    {230, 230, 250, "Liliowy"},
    {255, 255, 255, "Biały"},
}};

// One function shared by all palettes, made on first use and returned by reference so that
// SetColorDialogFunction can replace it. An empty result means that the user cancelled.
ColorDialogFunction& colorDialog()
{
    static ColorDialogFunction function = [](const QColor& initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, nullptr, QString(), QColorDialog::DontUseNativeDialog);
        // QColorDialog reports a cancelled dialog as an invalid colour.
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
    return function;
}

// The button face colour stands in m_clrCurrent when the choice is automatic, so a reader of the
// colour alone still gets a usable value.
COLORREF faceColor()
{
    return ToColorRef(GetSysColor(COLOR_BTNFACE));
}

} // namespace

void SetColorDialogFunction(ColorDialogFunction function)
{
    colorDialog() = std::move(function);
}

// ---- CVelColorPopup

class CVelColorPopup::MouseClient : public CHookProcForwarder {
public:
    // Hands hooked mouse input to the palette. It keeps a plain pointer, which holds because the
    // palette owns this object.
    explicit MouseClient(CVelColorPopup* popup) : popup_(popup) {}
    bool Forward(int code, WPARAM message, LPARAM event, LRESULT* result) override
    {
        return popup_->ForwardMouse(code, message, event, result);
    }

private:
    CVelColorPopup* popup_;
};

// Builds the 42 cells once; each palette copies them and keeps its own selection marks. The
// rectangles leave out the window's frame, so whoever uses them must shift them by FrameSize().
const std::array<CVelColorPopup::Cell, CVelColorPopup::CellCount>& CVelColorPopup::DefaultCells()
{
    static const std::array<Cell, CellCount> cells = [] {
        std::array<Cell, CellCount> c;
        const int m = Margin;
        c[0] = Cell{0, "Automatyczny", "Kolor automatyczny", false, false, QRect(m, m, 144, 24)};
        for (int i = 1; i <= 40; ++i) {
            const NamedColor& named = namedColors[i - 1];
            // Cell 10, for example, is in row 1 and column 1, so its swatch lies at x = m + 18 and
            // y = m + 42. The five rows end at m + 114, and the last cell starts one margin below.
            const int row = (i - 1) / 8;
            const int col = (i - 1) % 8;
            c[i] = Cell{RGB(named.r, named.g, named.b), "", named.name, false, true,
                        QRect(m + 18 * col, m + 24 + 18 * row, 18, 18)};
        }
        c[41] = Cell{0, "Więcej kolorów...", "Więcej kolorów...", false, false, QRect(m, 2 * m + 114, 144, 24)};
        return c;
    }();
    return cells;
}

QSize CVelColorPopup::ClientSize()
{
    // The width is eight swatches of 18 plus a margin on each side. The last cell ends at 2 *
    // Margin + 138, which leaves two margins below it.
    return QSize(2 * Margin + 144, 4 * Margin + 138);
}

// The palette paints its own frame area, so cell positions start after this offset. Painting, hit
// testing and tooltips must all use it, or clicks would land beside the cells seen.
QPoint CVelColorPopup::FrameSize() const
{
    const QWidget* w = window();
    if (!w)
        return {};
    // A border line excludes the other two frames; without it, the client edge and the dialog
    // frame add up.
    if (qx::ui::windowStyle(w) & WS_BORDER)
        return {GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)};
    const DWORD ex = qx::ui::windowExStyle(w);
    QPoint frame;
    if (ex & WS_EX_CLIENTEDGE)
        frame += QPoint(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    if (ex & WS_EX_DLGMODALFRAME)
        frame += QPoint(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
    return frame;
}

// Moves through the cells as one ring of 0 to 41, with up and down stepping by a row of eight. Any
// other key leaves the index as it is.
int CVelColorPopup::NextKeyboardIndex(int index, int key)
{
    int step = 0;
    switch (key) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -8;
        break;
    case Qt::Key_Down:
        step = 8;
        break;
    default:
        return index;
    }
    // The automatic cell spans the whole width and has no column: right and down enter the
    // swatches at cell 1, left and up wrap round to the last cell.
    if (index == AutomaticCell)
        return step > 0 ? 1 : MoreColorsCell;
    // Steps beyond an end stop at the wide cell there: up from 5 gives -3 and so 0, down from 36
    // gives 44 and so 41. Only from 41 itself does a step past the end wrap to 0.
    const int next = index + step;
    if (next < 0)
        return 0;
    if (next > MoreColorsCell)
        return index == MoreColorsCell ? 0 : MoreColorsCell;
    return next;
}

// Returns -1 for a colour that is no swatch. The wide cells are not searched, so black finds cell
// 1 although cell 0 of the defaults also holds colour 0.
int CVelColorPopup::CellOfColor(bool automatic, COLORREF colour)
{
    if (automatic)
        return AutomaticCell;
    const auto& cells = DefaultCells();
    for (int i = 1; i <= 40; ++i)
        if (cells[i].colour == colour)
            return i;
    return -1;
}

CVelColorPopup::CVelColorPopup()
    : CSubclassWnd(true), m_cells(DefaultCells()), m_clrCurrent(faceColor()), m_mouseClient(std::make_unique<MouseClient>(this))
{
    // The cells are this palette's own copy, so marking one selected here leaves the shared
    // defaults untouched.
    m_cells[0].colour = ToColorRef(CVelStock::GetColor(VEL_COLOR_BTNFACE));
    m_cells[AutomaticCell].selected = true;
}

CVelColorPopup::~CVelColorPopup()
{
    // The connection's context is the window, which may outlive this object, and its lambda uses
    // this.
    QObject::disconnect(m_appState);
    // A hidden drop-down has already given up its hooks in OnShow, so they are removed here only
    // if it is still showing.
    if (m_bDropDown && window() && window()->isVisible()) {
        PldUnhookKeyboard();
        PldUnhookMouse();
    }
}

bool CVelColorPopup::HookWindow(QWidget* window)
{
    const bool hooked = CSubclassWnd::HookWindow(window);
    if (!window)
        return hooked;
    const DWORD ex = qx::ui::windowExStyle(window);
    // Both styles together make a drop-down. The flag decides on focus, hooks, and whether a
    // choice closes the palette.
    m_bDropDown = (ex & WS_EX_TOOLWINDOW) && (ex & WS_EX_TOPMOST);
    // A border line takes the place of the client edge and the dialog frame.
    if (qx::ui::windowStyle(window) & WS_BORDER)
        qx::ui::setWindowExStyle(window, ex & ~(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME));
    // Read only after the styles were changed above, since FrameSize() works from them.
    const QPoint frame = FrameSize();
    window->resize(ClientSize() + QSize(2 * frame.x(), 2 * frame.y()));
    // A drop-down leaves the focus where it is and gets its keys through the keyboard hook; a
    // palette in a dialog takes part in the focus order.
    window->setFocusPolicy(m_bDropDown ? Qt::NoFocus : Qt::StrongFocus);
    window->setMouseTracking(true);
    m_font = window->font();
    if (m_bDropDown) {
        // The new flags turn the child into a top-level window, so its geometry is in screen
        // coordinates from here on, as ForwardMouse needs.
        window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        // A drop-down does not hold the focus, so it cannot learn from a lost focus that the user
        // went to another application; the application state tells it, and it closes as cancelled.
        m_appState = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, window, [this](Qt::ApplicationState s) {
            if (s != Qt::ApplicationActive && this->window() && this->window()->isVisible())
                qx::ui::guarded(this->window(), [&] { HideDropDown(CPN_CANCEL); });
        });
    }
    // The tool ids are the cell indexes, and the areas are shifted by the same frame as in
    // HitTest.
    for (int i = 0; i < CellCount; ++i)
        CVelTooltip::AddTool(window, m_cells[i].rect.translated(frame), static_cast<UINT>(i),
                             m_cells[i].tip.c_str());
    return hooked;
}

// Messages go to OnMessage first and to the base class if it declines them. Of the plain events,
// painting, keys and mouse input end here, while the others also reach the base class.
bool CVelColorPopup::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (OnMessage(*m)) {
            m->handled = true;
            return true;
        }
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::Paint:
        Paint();
        return true;
    case QEvent::Show:
    case QEvent::Hide: {
        // The base class sees the event first; then a drop-down installs or removes its input
        // hooks. A palette in a dialog gets its input directly and needs none.
        const bool handled = CSubclassWnd::windowProc(event);
        if (m_bDropDown)
            OnShow(event->type() == QEvent::Show);
        return handled;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange: {
        const bool handled = CSubclassWnd::windowProc(event);
        // Paint() draws the focus frame and picks the background by the enabled state, so either
        // change needs a repaint.
        window()->update();
        return handled;
    }
    case QEvent::FontChange:
        m_font = window()->font();
        return CSubclassWnd::windowProc(event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        OnKey(event->type(), static_cast<QKeyEvent*>(event)->key());
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        OnMouse(event);
        return true;
    default:
        return CSubclassWnd::windowProc(event);
    }
}

bool CVelColorPopup::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case CPM_SETCOLOR:
        SetColor(m.wParam != 0, static_cast<COLORREF>(m.lParam));
        return true;
    case CPM_GETCOLOR:
        // The caller may want just one of the two values; a null pointer skips the other.
        if (auto* automatic = reinterpret_cast<int*>(m.wParam))
            *automatic = m_bAutomatic ? 1 : 0;
        if (auto* colour = qx::ui::fromLParam<COLORREF>(m.lParam))
            *colour = m_clrCurrent;
        return true;
    case WM_GETDLGCODE:
        // Focused, the palette gives Tab and Esc to the dialog; it takes every key while a cell is hot.
        if (!window()->hasFocus())
            m.result = DLGC_BUTTON | DLGC_WANTARROWS;
        else if (m.wParam == static_cast<WPARAM>(VK_TAB) || m.wParam == static_cast<WPARAM>(VK_ESCAPE))
            return false;
        else
            m.result = m_nHot >= 0 ? DLGC_WANTALLKEYS : DLGC_BUTTON | DLGC_WANTARROWS;
        return true;
    case WM_TIMER:
        if (m.wParam != kTrackTimer)
            return false;
        // Once the cursor is outside, the timer stops itself and the hot cell is cleared.
        // Resetting m_bTracking lets the next mouse move start the timer again.
        if (!window()->rect().contains(window()->mapFromGlobal(QCursor::pos()))) {
            qx::ui::killTimer(window(), kTrackTimer);
            m_bTracking = false;
            if (m_nHot >= 0)
                SetHot(-1);
        }
        return true;
    default:
        return false;
    }
}

// Takes over a colour without notifying anybody. A colour that matches no swatch leaves no cell
// selected, and the arrow keys then start from cell 0.
void CVelColorPopup::SetColor(bool automatic, COLORREF colour)
{
    m_bAutomatic = automatic;
    m_clrCurrent = colour;
    const int found = CellOfColor(automatic, colour);
    // The flag in the cell and m_nSelected must change together: DrawCell reads the flag, Paint()
    // the index.
    if (found != m_nSelected) {
        if (m_nSelected >= 0)
            m_cells[m_nSelected].selected = false;
        if (found >= 0)
            m_cells[found].selected = true;
        m_nSelected = found;
    }
    m_nHot = -1;
    m_nKeyIndex = found >= 0 ? found : 0;
    if (window() && window()->isVisible())
        window()->update();
}

// Makes the cell's colour the current one and returns false only if the colour dialog was
// cancelled, in which case colour and selection are unchanged.
bool CVelColorPopup::Choose(int index)
{
    if (index == MoreColorsCell) {
        // Hiding runs OnShow(false) and so removes the hooks. With them in place, ForwardMouse
        // would swallow the clicks meant for the dialog.
        if (m_bDropDown)
            window()->hide();
        const std::optional<QColor> chosen = colorDialog()(ToQColor(m_clrCurrent));
        if (!chosen)
            return false;
        m_clrCurrent = ToColorRef(*chosen);
        m_bAutomatic = false;
        // A colour from the dialog that equals a swatch selects that swatch; any other leaves no
        // cell selected.
        const int found = CellOfColor(false, m_clrCurrent);
        if (m_nSelected >= 0)
            m_cells[m_nSelected].selected = false;
        if (found >= 0)
            m_cells[found].selected = true;
        m_nSelected = found;
        window()->update();
        return true;
    }
    if (index == AutomaticCell) {
        m_bAutomatic = true;
        m_clrCurrent = faceColor();
    } else {
        m_bAutomatic = false;
        m_clrCurrent = m_cells[index].colour;
    }
    // A drop-down keeps its marking until its colour is set again.
    if (!m_bDropDown) {
        if (m_nSelected >= 0)
            m_cells[m_nSelected].selected = false;
        m_cells[index].selected = true;
        m_nSelected = index;
        window()->update();
    }
    return true;
}

// Reports the choice first and closes afterwards, so the picker already holds the new colour when
// CPN_CLOSEUP arrives. A cancelled colour dialog gives CPN_CANCEL and no change.
void CVelColorPopup::ChooseAndNotify(int index)
{
    if (!Choose(index)) {
        Notify(CPN_CANCEL);
        return;
    }
    Notify(CPN_SELCHANGE, m_clrCurrent, m_bAutomatic);
    if (m_bDropDown)
        HideDropDown(CPN_CLOSEUP);
}

void CVelColorPopup::Notify(UINT code, COLORREF colour, bool automatic)
{
    // The picker casts the header back to this struct, so hdr has to stay its first member. The
    // struct lives only for this call; a receiver that needs the colour later must copy it.
    NMCOLORCHANGE change;
    change.clr = colour;
    change.bAutomatic = automatic ? 1 : 0;
    NotifyWnd(window(), GetOwner(), code, &change.hdr);
}

// Hides before it notifies, so the hooks are already gone when the owner reacts.
void CVelColorPopup::HideDropDown(UINT code)
{
    window()->hide();
    Notify(code);
}

void CVelColorPopup::SetHot(int index)
{
    m_nHot = index;
    window()->update();
}

// Returns the cell at a position in the window, or -1. A hit also moves m_nKeyIndex, so that the
// arrow keys go on from the cell last under the mouse.
int CVelColorPopup::HitTest(QPoint pos)
{
    const QPoint frame = FrameSize();
    for (int i = 0; i < CellCount; ++i)
        if (m_cells[i].rect.translated(frame).contains(pos)) {
            m_nKeyIndex = i;
            return i;
        }
    return -1;
}

void CVelColorPopup::OnKey(QEvent::Type type, int key)
{
    if (m_bDropDown) {
        // Escape and Tab close on press or release, F4 on the press alone. The picker opens the
        // palette on the press of F4, so the release that follows must not close it again.
        if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
            (key == Qt::Key_F4 && type == QEvent::KeyPress)) {
            HideDropDown(CPN_CANCEL);
            return;
        }
        if (key == Qt::Key_F4)
            return;
    }
    if (type != QEvent::KeyPress)
        return;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_nKeyIndex = NextKeyboardIndex(m_nKeyIndex, key);
        SetHot(m_nKeyIndex);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_nHot >= 0) {
            // The index is copied because a palette in a dialog drops its highlight before the
            // choice is made.
            const int hot = m_nHot;
            if (!m_bDropDown)
                m_nHot = -1;
            ChooseAndNotify(hot);
        } else if (m_bDropDown) {
            // Enter with no hot cell closes the drop-down with no CPN_SELCHANGE, so the picker
            // keeps its colour.
            HideDropDown(CPN_CLOSEUP);
        }
        return;
    default:
        return;
    }
}

void CVelColorPopup::OnMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseMove: {
        const int under = HitTest(pos);
        // Moves within one cell change nothing, so they cause no repaint.
        if (under != m_nHot)
            SetHot(under);
        if (!m_bTracking) {
            m_bTracking = true;
            qx::ui::setTimer(window(), kTrackTimer, kTrackMs);
        }
        return;
    }
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return;
        // A drop-down must not take the focus from the window that opened it.
        if (!m_bDropDown)
            window()->setFocus(Qt::MouseFocusReason);
        // A press between the cells leaves m_bPressed unset, and the release after it then chooses
        // nothing.
        if (const int under = HitTest(pos); under >= 0) {
            m_bPressed = true;
            SetHot(under);
        }
        return;
    case QEvent::MouseButtonRelease: {
        if (mouse->button() != Qt::LeftButton || !m_bPressed)
            return;
        // Cleared before the choice, which may run a whole colour dialog before it returns.
        m_bPressed = false;
        // The cell under the release counts: pressing on 3 and letting go on 5 chooses 5, and
        // letting go off the cells chooses none.
        const int under = HitTest(pos);
        if (under >= 0)
            ChooseAndNotify(under);
        return;
    }
    default:
        return;
    }
}

// Called for drop-downs only. Each show installs the two hooks and each hide removes them, so
// every way of closing the palette must go through hiding its window.
void CVelColorPopup::OnShow(bool shown)
{
    if (shown) {
        PldHookKeyboard(window());
        PldHookMouse(m_mouseClient.get());
        CVelTooltip::MakeTopmost();
    } else {
        PldUnhookKeyboard();
        PldUnhookMouse();
    }
}

// Returns false for input over the palette, which then takes its normal way to OnMouse. Other
// mouse input is swallowed by returning true with a result of 1.
bool CVelColorPopup::ForwardMouse(int, WPARAM message, LPARAM event, LRESULT* result)
{
    QWidget* popup = window();
    auto* mouse = qx::ui::fromLParam<QMouseEvent>(event);
    if (!popup || !mouse || popup->geometry().contains(mouse->globalPosition().toPoint()))
        return false;
    // Input aimed elsewhere never arrives there; a press closes the palette first.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        HideDropDown(CPN_CANCEL);
    *result = 1;
    return true;
}

void CVelColorPopup::DrawCell(QPainter& p, int index, int state) const
{
    const Cell& cell = m_cells[index];
    const QRect r = cell.rect.translated(FrameSize());
    p.fillRect(r, window()->isEnabled() ? CVelStock::GetColor(VEL_COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    const QRect inner = r.adjusted(3, 3, -3, -3);
    if (cell.swatch) {
        p.setBrush(ToQColor(cell.colour));
        // A swatch cell is 18 by 18 and loses 3 on each side, which leaves a square of 12. The
        // rectangle is one less because a pen of one pixel draws past its right and bottom edge.
        p.drawRect(QRect(inner.left(), inner.top(), inner.height(), inner.height()).adjusted(0, 0, -1, -1));
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawRect(inner.adjusted(0, 0, -1, -1));
        p.setPen(GetSysColor(COLOR_BTNTEXT));
        p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(cell.name));
    }
    // A selected cell looks sunken in every state and a pressed one does too. Only a hot cell that
    // is not selected is raised; a plain one gets no edge.
    const bool sunken = state == Pressed || ((state == Hot || state == Normal) && cell.selected);
    const bool raised = state == Hot && !cell.selected;
    if (sunken || raised)
        DrawEdge(p, r, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
}

void CVelColorPopup::Paint()
{
    QWidget* w = window();
    QPainter p(w);
    p.setFont(m_font);
    p.fillRect(w->rect(), w->isEnabled() ? CVelStock::GetColor(VEL_COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
    if (qx::ui::windowStyle(w) & WS_BORDER) {
        p.setPen(GetSysColor(COLOR_BTNSHADOW));
        p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    }
    // All cells are drawn in their normal state first; the hot one is then drawn again on top,
    // which works because DrawCell fills its whole rectangle. A selected hot cell would look the
    // same, so it is left out.
    for (int i = 0; i < CellCount; ++i)
        DrawCell(p, i, Normal);
    if (m_nHot >= 0 && m_nHot != m_nSelected)
        DrawCell(p, m_nHot, m_bPressed ? Pressed : Hot);
    if (w->isEnabled() && w->hasFocus()) {
        const QRect inside = w->rect().adjusted(1, 1, -1, -1);
        p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
        p.setBrush(Qt::NoBrush);
        p.drawRect(inside.adjusted(0, 0, -1, -1));
        DrawFocusRect(p, inside, w);
    }
}

// ---- CVelColorPicker

CVelColorPicker::CVelColorPicker() : CSubclassWnd(true), m_clrCurrent(faceColor()) {}

CVelColorPicker::~CVelColorPicker()
{
    // The palette belongs to the picker and goes with it.
    delete m_hPopup.data();
}

bool CVelColorPicker::HookWindow(QWidget* window)
{
    const bool hooked = CSubclassWnd::HookWindow(window);
    if (window) {
        window->setFocusPolicy(Qt::StrongFocus);
        window->setMouseTracking(true);
        // Sets up the button area and its tooltip at once, without waiting for a first resize
        // event.
        OnResize();
    }
    return hooked;
}

bool CVelColorPicker::IsPopupVisible() const
{
    return m_hPopup && m_hPopup->isVisible();
}

// The drop-down button is a strip as wide as a scroll bar along the right edge: 100 wide with a
// bar of 17 gives x 83 to 99. Its tooltip is removed and added again to follow the new place.
void CVelColorPicker::OnResize()
{
    QWidget* w = window();
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    m_rcButton = QRect(w->width() - button, 0, button, w->height());
    CVelTooltip::DelTool(w, 0);
    CVelTooltip::AddTool(w, m_rcButton, 0, "Rozwiń");
}

bool CVelColorPicker::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (OnMessage(*m)) {
            m->handled = true;
            return true;
        }
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::Resize: {
        const bool handled = CSubclassWnd::windowProc(event);
        OnResize();
        return handled;
    }
    case QEvent::Paint:
        Paint();
        return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange: {
        const bool handled = CSubclassWnd::windowProc(event);
        window()->update();
        return handled;
    }
    case QEvent::MouseMove:
        window()->setCursor(m_rcButton.contains(static_cast<QMouseEvent*>(event)->position().toPoint())
                                ? CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN)
                                : QCursor(Qt::ArrowCursor));
        return CSubclassWnd::windowProc(event);
    case QEvent::MouseButtonPress: {
        const bool handled = CSubclassWnd::windowProc(event);
        window()->setFocus(Qt::MouseFocusReason);
        // If another widget holds the mouse after the focus change, or the press lies outside, the
        // palette stays closed.
        if (QWidget::mouseGrabber() || !window()->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            return handled;
        // The press that opens the palette ends here: passed on to the dialog, it would reach the
        // palette's mouse hook as a press outside the palette and close it at once.
        OpenPopup();
        event->accept();
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        // F4 toggles the palette, Alt+Down opens it and Alt+Up closes it. Alt+F4 is left alone, as
        // it commonly closes the window.
        if (key->key() == Qt::Key_F4 && !alt) {
            IsPopupVisible() ? ClosePopup() : OpenPopup();
            return true;
        }
        if (alt && key->key() == Qt::Key_Down) {
            OpenPopup();
            return true;
        }
        if (alt && key->key() == Qt::Key_Up) {
            ClosePopup();
            return true;
        }
        return CSubclassWnd::windowProc(event);
    }
    default:
        if (event->type() == qx::ui::WindowDestroyEvent::eventType())
            delete m_hPopup.data();
        return CSubclassWnd::windowProc(event);
    }
}

bool CVelColorPicker::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case CPM_SETCOLOR:
        m_bAutomatic = m.wParam != 0;
        // For an automatic colour the value in lParam is ignored and the face colour is stored.
        m_clrCurrent = m_bAutomatic ? faceColor() : static_cast<COLORREF>(m.lParam);
        if (window()->isVisible())
            window()->update();
        return true;
    case CPM_GETCOLOR:
        if (auto* automatic = reinterpret_cast<int*>(m.wParam))
            *automatic = m_bAutomatic ? 1 : 0;
        if (auto* colour = qx::ui::fromLParam<COLORREF>(m.lParam))
            *colour = m_clrCurrent;
        return true;
    case WM_NOTIFY: {
        auto* header = qx::ui::fromLParam<NMHDR>(m.lParam);
        if (!header || header->idFrom != kPopupId)
            return false;
        const bool chosen = header->code == CPN_SELCHANGE;
        if (chosen) {
            const auto* change = reinterpret_cast<const NMCOLORCHANGE*>(header);
            // Stored before the notification goes on, so an owner that answers it with
            // CPM_GETCOLOR reads the new colour.
            m_clrCurrent = change->clr;
            m_bAutomatic = change->bAutomatic != 0;
            window()->update();
        }
        // Every notification of the palette reaches the owner as the picker's own; the owner's
        // answer is not the palette's.
        header->hwndFrom = window();
        // The header is rewritten in place, and lParam still points to it, so the owner receives
        // the whole struct, colour included.
        header->idFrom = static_cast<std::uintptr_t>(qx::ui::controlId(window()));
        qx::ui::sendMessage(GetOwner(), WM_NOTIFY, header->idFrom, m.lParam);
        if (!chosen)
            return false;
        m.result = 0;
        return true;
    }
    default:
        return false;
    }
}

// Creates the palette on the first call and uses it again afterwards. Font, owner and colour are
// sent each time, as they may have changed since.
void CVelColorPicker::OpenPopup()
{
    QWidget* w = window();
    if (!m_hPopup) {
        // A window of the picker's own (its tool window): a modal dialog lets the mouse reach its
        // windows, no others.
        m_hPopup = qx::ui::createWindow("vel_colorpopup", "", WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER,
                                        WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, QRect(0, 0, 100, 100),
                                        w, kPopupId);
        if (!m_hPopup)
            return;
        // The palette's object is needed now, before Qt would polish it.
        ColorpopupSubclassProc(m_hPopup, nullptr);
    }
    m_hPopup->setFont(w->font());
    qx::ui::sendMessage(m_hPopup, WM_VEL_SETOWNER, reinterpret_cast<WPARAM>(w));
    // Sent before the palette is shown, so it appears with the right cell selected and the arrow
    // keys starting there.
    qx::ui::sendMessage(m_hPopup, CPM_SETCOLOR, m_bAutomatic ? 1 : 0, static_cast<LPARAM>(m_clrCurrent));
    const QRect anchor(w->mapToGlobal(QPoint(0, 0)), w->size());
    // Only the position is used; the palette keeps the size its HookWindow gave it.
    const QRect placed = GetDropDownRect(anchor, m_hPopup->size(), true);
    m_hPopup->move(placed.topLeft());
    m_hPopup->show();
}

// Just hides the palette, which also removes its hooks. No notification is sent, unlike when the
// palette closes itself.
void CVelColorPicker::ClosePopup()
{
    if (m_hPopup)
        m_hPopup->hide();
}

void CVelColorPicker::Paint()
{
    QWidget* w = window();
    QPainter p(w);
    // A disabled picker asks for the colours of static text, an enabled one for those of an edit
    // field.
    const CtlColors colours = QueryCtlColors(w, w->isEnabled() ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    p.fillRect(w->rect(), colours.brush);
    const QPoint c(m_rcButton.left() + m_rcButton.width() / 2, m_rcButton.top() + m_rcButton.height() / 2);
    QPainterPath arrow;
    // A triangle pointing down: around a centre of (50, 10) its corners are (45, 9), (53, 9) and
    // (49, 13).
    arrow.addPolygon(QPolygonF(QPolygon({QPoint(c.x() - 5, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x() - 1, c.y() + 3)})));
    arrow.closeSubpath();
    const QColor text = colours.text;
    p.setPen(text);
    p.setBrush(text);
    p.drawPath(arrow);
    const QRect sample = w->rect().adjusted(2, 2, -2, -2);
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    // An automatic colour leaves the sample unfilled, and the text below names it instead.
    p.setBrush(m_bAutomatic ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_clrCurrent)));
    p.drawRect(sample.adjusted(0, 0, -1, -1));
    if (w->hasFocus())
        DrawFocusRect(p, w->rect().adjusted(3, 3, -3, -3), w);
    if (m_bAutomatic) {
        p.setFont(CVelStock::GetFont(VEL_FONT_NORMAL));
        p.setPen(text);
        p.drawText(w->rect().adjusted(6, 5, -6, -5), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QStringLiteral("Automatyczny"));
    }
}

void ColorpickerSubclassProc(QWidget* window, void*)
{
    (new CVelColorPicker)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
    (new CVelBorderVSSubclass)->HookWindow(window);
}

void ColorpopupSubclassProc(QWidget* window, void*)
{
    // OpenPopup calls this directly and the window may come here again when Qt polishes it; a
    // second palette object on it would handle every event twice.
    if (FindSubclass<CVelColorPopup>(window))
        return;
    (new CVelColorPopup)->HookWindow(window);
    (new CVelBorderVSSubclass)->HookWindow(window);
}

} // namespace qx::controls
