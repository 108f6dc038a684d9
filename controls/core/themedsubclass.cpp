/*
 * Paints and colours standard controls in the product's own look by hooking their event handling.
 * Each class sees a control's events first and either answers them itself or passes them to
 * CSubclassWnd. Colours travel by message: a control asks through QueryCtlColors or
 * ApplyCtlColors, and CDialogSubclass answers from a table of stock colours. Many of the drawing
 * methods step in only while the application is not themed. Where both the control and this code
 * paint, the base call comes first and the own drawing goes over it.
 */
#include "controls/core/themedsubclass.h"

#include "controls/core/ctlcolor.h"
#include "controls/core/drawing.h"
#include "controls/core/visualstyles.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/window.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

namespace qx::controls {

namespace {

// Ties a colour message to stock colour numbers: background serves for both the brush and the
// plain colour of the answer.
struct ColorEntry {
    UINT message;
    int background;
    int text;   // -1: the text colour stays
};

// Colours a dialog gives its controls.
constexpr ColorEntry dialogColors[] = {
    {WM_CTLCOLOREDIT, VEL_COLOR_EDITBKGND, VEL_COLOR_WINDOWTEXT},
    {WM_CTLCOLORLISTBOX, VEL_COLOR_LISTBKGND, VEL_COLOR_WINDOWTEXT},
    {WM_CTLCOLORBTN, VEL_COLOR_BTNFACE, VEL_COLOR_BTNTEXT},
    {WM_CTLCOLORSCROLLBAR, VEL_COLOR_SCROLLBAR, -1},
    {WM_VEL_BKGNDCOLOR, VEL_COLOR_BLEND, -1},
};

// The class name is read six characters deep, so "#32770" and longer names that begin with it
// count as dialogs.
bool isDialogClass(const QWidget* window)
{
    return QString::fromStdString(qx::ui::windowClass(window)).left(6).compare("#32770", Qt::CaseInsensitive) == 0;
}

// Either kind of border is enough: the plain one is in the window style, the sunken one in the
// extended style.
bool hasFrameStyle(const QWidget* window)
{
    return (qx::ui::windowStyle(window) & WS_BORDER) || (qx::ui::windowExStyle(window) & WS_EX_CLIENTEDGE);
}

// True for labels whose static type is one of the text kinds. The mask strips the other style bits
// first, since the type is a number within the style and not a set of flags.
bool isTextStatic(const QWidget* window)
{
    if (!qobject_cast<const QLabel*>(window))
        return false;
    switch (qx::ui::windowStyle(window) & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return true;
    default: return false;
    }
}

} // namespace

// ---- CDialogSubclass

bool CDialogSubclass::windowProc(QEvent* event)
{
    // A move only tells the children (their information icons follow the dialog); the dialog
    // itself does not see it.
    if (event->type() == QEvent::Move) {
        qx::ui::sendMessageToChildren(window(), PLDM_PARENTMOVED);
        return true;
    }
    auto* m = qx::ui::asMessage(event);
    if (!m)
        return CSubclassWnd::windowProc(event);
    // A dialog told by its own parent passes the message on, so the notice travels down through
    // nested dialogs.
    if (m->message == PLDM_PARENTMOVED) {
        qx::ui::sendMessageToChildren(window(), PLDM_PARENTMOVED);
        m->result = 0;
        return true;
    }
    // Messages not in the table, WM_CTLCOLORSTATIC among them, fall through to the base class.
    for (const ColorEntry& entry : dialogColors) {
        if (entry.message != m->message)
            continue;
        // Stays empty for entries with a text of -1, so the answer then carries no text colour.
        std::optional<QColor> text;
        if (entry.text >= 0)
            // Grey only for a dialog disabled itself, not for one inside a disabled window.
            text = window()->testAttribute(Qt::WA_ForceDisabled)
                       ? QApplication::palette().color(QPalette::Disabled, QPalette::Text)
                       : CVelStock::GetColor(entry.text);
        m->result = CtlColorAnswer(m->wParam, CVelStock::GetColorBrush(entry.background),
                                   CVelStock::GetColor(entry.background), text);
        return true;
    }
    return CSubclassWnd::windowProc(event);
}

void CDialogSubclass::SetVisualStyle(VEL_VISUAL_STYLE style)
{
    CSubclassWnd::SetVisualStyle(style);
    SetChildrenVisualStyle(window(), style);
}

void CDialogSubclass::SetChildrenVisualStyle(QWidget* window, VEL_VISUAL_STYLE style)
{
    // Works on any window's children; CListviewSubclass uses it as well. A child that is itself a
    // dialog is passed over.
    for (QWidget* child : qx::ui::childWindows(window)) {
        if (isDialogClass(child))
            continue;
        // Several subclass objects can be hooked to one window, so the whole chain is walked and
        // not only the first object found.
        for (CSubclassWnd* object = CSubclassWndMap::Lookup(child); object; object = object->GetNextHook())
            object->SetVisualStyle(style);
    }
}

// ---- CButtonSubclass

bool CButtonSubclass::HookWindow(QWidget* window)
{
    const bool result = CSubclassWnd::HookWindow(window);
    if (window) {
        // Group boxes are recognised once, at hooking; painting and enabling later look only at
        // the flag.
        if (qx::controls::IsGroupBox(window))
            m_bGroupBox = true;
        else if (qx::ui::windowStyle(window) & BS_FLAT)
            CVisualStylesXP::SetWindowTheme(window, nullptr, "");
    }
    return result;
}

bool CButtonSubclass::windowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        // A group box is drawn completely here and the event ends. Other buttons only take over
        // the parent's colours first and then paint themselves as usual.
        if (m_bGroupBox) {
            DrawGroupBox();
            return true;
        }
        ApplyCtlColors(window(), WM_CTLCOLORBTN);
        break;
    case QEvent::EnabledChange:
        if (m_bGroupBox) {
            // The base class handles the change first; the repaint is then requested because the
            // caption's colour depends on what the parent answers at painting time.
            const bool handled = CSubclassWnd::windowProc(event);
            window()->update();
            return handled;
        }
        break;
    default:
        break;
    }
    return CSubclassWnd::windowProc(event);
}

// Drops single ampersands and turns a doubled one into one: "&Save && exit" becomes "Save & exit".
// An ampersand at the very end is dropped too. Going byte by byte is fine for UTF-8, where this
// character is never part of a longer sequence.
std::string CButtonSubclass::StripMnemonics(const std::string& caption)
{
    std::string result;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                result += '&';
                ++i;
            }
            continue;
        }
        result += caption[i];
    }
    return result;
}

void CButtonSubclass::DrawGroupBox()
{
    QWidget* w = window();
    QPainter p(w);
    // The added spaces keep the frame line from touching the first and last letter once the
    // caption's background is filled.
    const QString caption = QString::fromStdString(" " + GetWindowText() + " ");
    // The "&" of a mnemonic is never drawn; its letter is underlined only when the style says so
    // (Alt held on some platforms).
    const int mnemonic =
        w->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, w) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    const CtlColors colours = QueryCtlColors(w, WM_CTLCOLORBTN);
    const QRect r = w->rect();
    p.fillRect(r, colours.brush);
    p.setFont(w->font());
    // The line height is measured on letters that reach up and down, so it does not change with
    // the caption; the top line of the frame runs through its middle.
    const int h = p.fontMetrics().boundingRect(QStringLiteral("Qq")).height();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    p.setBrush(Qt::NoBrush);
    // With h = 16 and a box 100 high, the frame starts at 8.5 and is 91 high, ending at 99.5. The
    // halves put the one-pixel line on the middle of the pixels, where antialiasing keeps its
    // straight parts sharp.
    p.drawRoundedRect(QRectF(r.left() + 0.5, r.top() + h / 2 + 0.5, r.width() - 1.0, r.height() - h / 2 - 1.0), 3, 3);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The caption is drawn opaque over the frame line, which leaves it broken behind the text.
    const QRect textRect(r.left() + 10, r.top(), r.width() - 20, h + 2);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | mnemonic;
    // A caption wider than the box less 20 pixels is shortened with an ellipsis. The mnemonic flag
    // is passed along so that the width is measured as the text will be drawn.
    const QString shown = p.fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width(), mnemonic);
    // Only the area the shown text takes up is filled, so the frame line stays whole to its right.
    // Filling all of textRect would wipe out most of the top line.
    QRect used = p.fontMetrics().boundingRect(textRect, flags, shown);
    p.fillRect(used, colours.background);
    // The caption takes the colours the parent chose: grey only while the dialog itself is disabled.
    p.setPen(colours.text);
    p.drawText(textRect, flags, shown);
}

// ---- CStaticSubclass

bool CStaticSubclass::windowProc(QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return CSubclassWnd::windowProc(event);
    // The order matters: the parent's colours are set first, then the background is filled, then
    // the control paints its text, and a dotted frame goes on top of that.
    ApplyCtlColors(window(), WM_CTLCOLORSTATIC);
    // A text static fills itself with the brush its parent gives, wherever it lies: on a dialog's
    // band as below it.
    if (isTextStatic(window())) {
        const CtlColors colours = QueryCtlColors(window(), WM_CTLCOLORSTATIC);
        // Without an answer from the parent the background is left alone. The painter is a
        // temporary that ends with its statement, because Qt allows only one active painter on a
        // widget and the control is about to paint itself.
        if (colours.answered)
            QPainter(window()).fillRect(window()->rect(), colours.brush);
    }
    const bool handled = CSubclassWnd::windowProc(event);
    // Only this style, and only a static that has a border, gets the dotted frame. It has to come
    // after the base call, which would otherwise paint over it.
    if (GetVisualStyle() == VEL_VS_FLATDOTTED && hasFrameStyle(window())) {
        QPainter p(window());
        const CtlColors colours = QueryCtlColors(window(), WM_CTLCOLORSTATIC);
        p.setBrush(colours.brush);
        p.setBackground(colours.background);
        const int bw = GetHBorderWidth(window());
        const int bh = GetVBorderWidth(window());
        DrawNoneFrame(p, window()->rect(), bh, bw, false);
        p.setPen(CVelStock::GetColor(VEL_COLOR_SHADOW));
        DrawDotFrame(p, window()->rect(), bh, bw);
    }
    return handled;
}

// ---- CHeaderSubclass

void CHeaderSubclass::SetVisualStyle(VEL_VISUAL_STYLE style)
{
    CSubclassWnd::SetVisualStyle(style);
    // Only the dotted flat style in an application without theming changes the header; in the
    // other cases the base class has done all there is to do.
    if (style != VEL_VS_FLATDOTTED || CVisualStylesXP::IsAppThemed())
        return;
    // The window style and the Qt widget are separate records of the same property, so both are
    // changed.
    SetStyle(GetStyle() & ~HDS_BUTTONS);
    if (auto* header = qobject_cast<QHeaderView*>(window()))
        header->setSectionsClickable(false);
}

// ---- CUpdownSubclass

namespace {

// An arrow button of a spin control: without theming its parent paints it.
class CUpdownArrowSubclass : public CSubclassWnd {
public:
    bool windowProc(QEvent* event) override
    {
        // Reporting the event as handled leaves the arrow's area without drawing of its own, so
        // what CUpdownSubclass painted beneath it stays visible.
        if (event->type() == QEvent::Paint && !CVisualStylesXP::IsAppThemed())
            return true;
        return CSubclassWnd::windowProc(event);
    }
};

void drawTriangle(QPainter& p, QPoint a, QPoint b, QPoint c)
{
    const QPoint points[] = {a, b, c};
    p.drawPolygon(points, 3);
}

} // namespace

bool CUpdownSubclass::HookWindow(QWidget* window)
{
    const bool hooked = CSubclassWnd::HookWindow(window);
    // Only direct children are taken as arrow buttons, and each one gets its own subclass object.
    // Without these hooks the buttons would paint over the arrows drawn by the parent.
    if (window)
        for (QWidget* arrow : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            (new CUpdownArrowSubclass)->HookWindow(arrow);
    return hooked;
}

bool CUpdownSubclass::windowProc(QEvent* event)
{
    // With theming the control paints itself; without it Paint() replaces that drawing entirely
    // and the base class never sees the event.
    if (event->type() != QEvent::Paint || CVisualStylesXP::IsAppThemed())
        return CSubclassWnd::windowProc(event);
    Paint();
    return true;
}

void CUpdownSubclass::Paint()
{
    QWidget* w = window();
    QPainter p(w);
    const QRect client = w->rect();
    p.fillRect(client, CVelStock::GetColorBrush(VEL_COLOR_BTNFACE));
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    p.setBrush(CVelStock::GetColorBrush(VEL_COLOR_BTNFACE));
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so it is made smaller to
    // keep the right and bottom lines inside the control.
    p.drawRect(client.adjusted(0, 0, -1, -1));
    if (GetStyle() & UDS_HORZ)
        DrawHorzArrows(p, client);
    else
        DrawVertArrows(p, client);
}

// Draws a dividing line at half height and an arrow in the middle of each half. For a control 16
// wide and 20 high, d is 2: the upper arrow has its tip at (8, 3) and its base at y 7 from x 4 to
// 12, the lower one its tip at (8, 17) and its base at y 13. Below a height of 10, d is 0 and the
// arrows shrink to flat lines.
void CUpdownSubclass::DrawVertArrows(QPainter& p, const QRect& client)
{
    const int w = client.width();
    const int h = client.height();
    const int d = h / 10;
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    p.drawLine(0, h / 2, w - 1, h / 2);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    drawTriangle(p, {w / 2, h / 4 - d}, {3 * w / 4, h / 4 + d}, {w / 4, h / 4 + d});
    drawTriangle(p, {w / 2, 3 * h / 4 + d}, {3 * w / 4, 3 * h / 4 - d}, {w / 4, 3 * h / 4 - d});
}

// The same drawing turned on its side, with d taken from the width. At 20 wide and 16 high, the
// left arrow has its tip at (3, 8) and the right one at (17, 8).
void CUpdownSubclass::DrawHorzArrows(QPainter& p, const QRect& client)
{
    const int w = client.width();
    const int h = client.height();
    const int d = w / 10;
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    p.drawLine(w / 2, 0, w / 2, h - 1);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    drawTriangle(p, {w / 4 - d, h / 2}, {w / 4 + d, 3 * h / 4}, {w / 4 + d, h / 4});
    drawTriangle(p, {3 * w / 4 + d, h / 2}, {3 * w / 4 - d, 3 * h / 4}, {3 * w / 4 - d, h / 4});
}

// ---- CScrollbarSubclass

bool CScrollbarSubclass::windowProc(QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return CSubclassWnd::windowProc(event);
    // The bar paints itself first; the flat track and thumb then cover its middle, while the parts
    // outside the groove stay as the style drew them.
    const bool handled = CSubclassWnd::windowProc(event);
    if (!CVisualStylesXP::IsAppThemed())
        DrawFlatThumb();
    return handled;
}

void CScrollbarSubclass::DrawFlatThumb()
{
    auto* bar = qobject_cast<QScrollBar*>(window());
    // The hook may sit on a window that is no QScrollBar; there is then nothing to draw.
    if (!bar)
        return;
    // The style finds the groove and the thumb from this record alone, so it has to describe the
    // bar fully. A value left out here, such as the page step, would put the flat thumb somewhere
    // other than where the mouse finds it.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    // While the thumb is dragged on a bar without tracking, the slider position moves and the
    // value does not, so both are passed.
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    const QStyle* style = bar->style();
    const QRect track = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    const QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    QPainter p(bar);
    // The track is filled before the test below, so a bar that cannot scroll still loses the thumb
    // that the style has drawn.
    p.fillRect(track, CVelStock::GetColorBrush(VEL_COLOR_SCROLLBAR));
    // A bar that cannot scroll shows no thumb.
    if (!bar->isEnabled() || bar->maximum() <= bar->minimum() || thumb.isEmpty())
        return;
    const QColor face = CVelStock::GetColor(VEL_COLOR_BTNFACE);
    const QColor shadow = CVelStock::GetColor(VEL_COLOR_SHADOW);
    // A thumb held with the mouse gets another mixture of the two colours, which shows that it is
    // pressed.
    p.fillRect(thumb, BlendColor(face, shadow, bar->isSliderDown() ? 80 : 50));
    p.setPen(shadow);
    p.drawRect(thumb.adjusted(0, 0, -1, -1));
}

// ---- CDefBorderVSSubclass, CVelBorderVSSubclass

bool CDefBorderVSSubclass::windowProc(QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return CSubclassWnd::windowProc(event);
    // The control paints first, because its own frame would otherwise cover the border drawn here.
    const bool handled = CSubclassWnd::windowProc(event);
    DrawBorder();
    return handled;
}

// Draws nothing when the application is themed or the control has no border; CVelBorderVSSubclass
// adds the themed case.
void CDefBorderVSSubclass::DrawBorder()
{
    if (CVisualStylesXP::IsAppThemed() || !hasFrameStyle(window()))
        return;
    DrawFlatBorder();
}

void CDefBorderVSSubclass::DrawFlatBorder()
{
    QWidget* w = window();
    QPainter p(w);
    const QRect r = w->rect();
    // Leaves only a ring two pixels wide open to painting: in a control of 100 by 20, the inner 96
    // by 16 stays untouched. Without it the fill below would wipe out the contents just painted.
    ExcludeClipRect(p, r.adjusted(2, 2, -2, -2));
    const CtlColors colours = QueryCtlColors(w, WM_CTLCOLOREDIT);
    // The ring first takes the edit colour, which removes the old frame, also at the corners that
    // the rounded line leaves free.
    p.fillRect(r, colours.brush);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(CVelStock::GetColorPen(VEL_COLOR_SHADOW));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
}

// Without theming the flat border of the base class is used; with it the theme draws the border of
// an edit field. In both cases a control without a border style gets none.
void CVelBorderVSSubclass::DrawBorder()
{
    if (!CVisualStylesXP::IsAppThemed()) {
        CDefBorderVSSubclass::DrawBorder();
        return;
    }
    if (hasFrameStyle(window()))
        DrawThemedBorder();
}

void CVelBorderVSSubclass::DrawThemedBorder()
{
    QWidget* w = window();
    HTHEME theme = CVisualStylesXP::OpenThemeData(w, "Edit");
    QPainter p(w);
    // As with the flat border, only the outer two pixels may be painted, because the theme part is
    // drawn over the whole rectangle.
    ExcludeClipRect(p, w->rect().adjusted(2, 2, -2, -2));
    CVisualStylesXP::DrawThemeBackground(theme, &p, EP_EDITTEXT, w->isEnabled() ? ETS_NORMAL : ETS_DISABLED, w->rect());
    // The handle opened above is closed here, so a return added in between would have to close it
    // as well.
    CVisualStylesXP::CloseThemeData(theme);
}

bool CListviewSubclass::HookWindow(QWidget* window)
{
    const bool hooked = CSubclassWnd::HookWindow(window);
    // Qt would otherwise emphasise the header sections of the columns that hold the selection. The
    // setting is made once, at hooking.
    if (auto* table = qobject_cast<QTableView*>(window))
        table->horizontalHeader()->setHighlightSections(false);
    return hooked;
}

void CListviewSubclass::SetVisualStyle(VEL_VISUAL_STYLE style)
{
    CSubclassWnd::SetVisualStyle(style);
    // Passes the style on to the windows inside the list, so a subclassed header there changes
    // together with it.
    CDialogSubclass::SetChildrenVisualStyle(window(), style);
}

} // namespace qx::controls
