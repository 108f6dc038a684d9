/*
 * Asks a control's parent for colours by message and carries the answer into the control's
 * palette. QueryCtlColors starts from system colours and replaces only what the parent supplies;
 * ApplyCtlColors builds on it and chooses the palette roles to fill.
 */
#include "controls/core/ctlcolor.h"

#include "controls/views/stock.h"
#include "platform/ui/window.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QWidget>

namespace qx::controls {

bool IsGroupBox(const QWidget* control)
{
    // The button type is a value under a mask, so it is compared whole and not tested as a flag.
    return control && (qobject_cast<const QGroupBox*>(control) ||
                       (qx::ui::windowClass(control) == "Button" && (qx::ui::windowStyle(control) & BS_TYPEMASK) == BS_GROUPBOX));
}

CtlColors QueryCtlColors(QWidget* control, UINT message, QWidget* askWindow)
{
    const bool windowColours = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    CtlColors colours{CVelStock::GetColorBrush(windowColours ? VEL_COLOR_WINDOW : VEL_COLOR_BTNFACE),
                      CVelStock::GetColor(windowColours ? VEL_COLOR_WINDOWTEXT : VEL_COLOR_BTNTEXT),
                      CVelStock::GetColor(windowColours ? VEL_COLOR_WINDOW : VEL_COLOR_BTNFACE)};
    QWidget* parent = askWindow ? askWindow : (control ? control->parentWidget() : nullptr);
    if (!parent)
        return colours;
    CtlColorDC dc;
    // The record lives on this stack frame, so the parent may write to it only while the message
    // is being handled.
    const LRESULT brush = qx::ui::sendMessage(parent, message, reinterpret_cast<WPARAM>(&dc), qx::ui::toLParam(control));
    if (brush) {
        // The brush is copied here, so the result does not depend on how long the parent keeps its
        // own.
        colours.brush = *qx::ui::fromLParam<const QBrush>(brush);
        colours.answered = true;
    }
    if (dc.text)
        colours.text = *dc.text;
    if (dc.background)
        colours.background = *dc.background;
    else if (brush)
        colours.background = colours.brush.color();
    return colours;
}

void ApplyCtlColors(QWidget* control, UINT message)
{
    ApplyCtlColors(control, message, message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX);
}

void ApplyCtlColors(QWidget* control, UINT message, bool windowColours)
{
    const CtlColors colours = QueryCtlColors(control, message);
    QPalette palette = control->palette();
    const QPalette::ColorRole back = windowColours ? QPalette::Base : QPalette::Window;
    const QPalette::ColorRole fore = windowColours ? QPalette::Text : QPalette::WindowText;
    // Paint handlers call this, and a new palette itself asks for a repaint, so colours already in
    // place are left alone.
    if (palette.color(back) == colours.background && palette.color(fore) == colours.text &&
        palette.color(QPalette::ButtonText) == colours.text)
        return;
    palette.setColor(back, colours.background);
    // A disabled control keeps the style's grey text, as the system draws it whatever the parent answers.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, fore, colours.text);
        palette.setColor(group, QPalette::ButtonText, colours.text);
    }
    control->setPalette(palette);
}

} // namespace qx::controls
