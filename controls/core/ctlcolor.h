#pragma once
// Colours of a control asked from its parent, as WM_CTLCOLOR* asks them: the parent sets the
// text and background colours on the record and answers a brush (a const QBrush*).

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtGui/QBrush>
#include <QtGui/QColor>

#include <optional>

class QWidget;

namespace qx::controls {

// What wParam of a WM_CTLCOLOR* message points at.
struct QV_EXPORT CtlColorDC {
    std::optional<QColor> text;
    std::optional<QColor> background;
    void SetTextColor(const QColor& color) { text = color; }
    void SetBkColor(const QColor& color) { background = color; }
};

struct CtlColors {
    QBrush brush;
    QColor text;
    QColor background;
    bool answered = false; // the parent gave a brush of its own
};

// Asks the parent of the control (or the given window) for the colours of the message; what
// nobody answers comes from the system colours (window colours for edits and lists, button
// colours for the rest).
QV_EXPORT CtlColors QueryCtlColors(QWidget* control, UINT message, QWidget* askWindow = nullptr);
// Makes the widget paint itself with the colours its parent gives it: as its window colours
// (Base and Text) for WM_CTLCOLOREDIT and WM_CTLCOLORLISTBOX, else as its button colours.
QV_EXPORT void ApplyCtlColors(QWidget* control, UINT message);
// The same with the roles chosen: `windowRoles` puts the colours into Base and Text.
QV_EXPORT void ApplyCtlColors(QWidget* control, UINT message, bool windowRoles);

// A group box: a button of style BS_GROUPBOX, which asks for its colours as a button does.
QV_EXPORT bool IsGroupBox(const QWidget* control);

// Answer of a WM_CTLCOLOR* handler: sets the colours and returns the brush as the result.
inline LRESULT CtlColorAnswer(WPARAM dc, const QBrush& brush, const QColor& background,
                              const std::optional<QColor>& text)
{
    if (auto* record = reinterpret_cast<CtlColorDC*>(dc)) {
        record->SetBkColor(background);
        if (text)
            record->SetTextColor(*text);
    }
    return qx::ui::toLParam(&brush);
}

} // namespace qx::controls
