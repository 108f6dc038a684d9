#pragma once
// The library's shared colours, brushes, pens, fonts and cursors, taken from the application's
// palette and rebuilt when the system colours change. Callers never delete what they get.

#include "controls/core/export.h"

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QFont>
#include <QtGui/QPen>

namespace qx::controls {

// Indices of the colour table (21 entries).
enum VEL_COLORS : int {
    VEL_COLOR_WINDOW = 0,
    VEL_COLOR_EDITBKGND = 2,
    VEL_COLOR_LISTBKGND = 3,
    VEL_COLOR_SCROLLBAR = 5,
    VEL_COLOR_BTNFACE = 6,
    VEL_COLOR_LIGHT = 12,
    VEL_COLOR_HIGHLIGHT = 14,
    VEL_COLOR_FRAMETEXT = 15,
    VEL_COLOR_SHADOW = 16,
    VEL_COLOR_BLEND = 17,
    VEL_COLOR_WINDOWTEXT = 18,
    VEL_COLOR_BTNTEXT = 19,
    VEL_COLOR_COUNT = 21
};

enum VEL_FONTS : int { VEL_FONT_NORMAL = 0, VEL_FONT_BOLD = 1 };
enum VEL_CURSORS : int { VEL_CURSOR_DROPDOWN = 0 };

class QV_EXPORT CVelStock {
public:
    static QColor GetColor(int index);
    static const QBrush& GetColorBrush(int index);
    static const QPen& GetColorPen(int index);
    // 8 × 8 monochrome pattern whose rows are 0x33: painted with the pen's colour for the set
    // bits and the painter's background for the others (opaque background mode).
    static const QBrush& GetHorzDotBrush(const QColor& textColor);
    static const QFont& GetFont(int index);
    static const QCursor& GetVelCursor(int index);
    static void ReloadStock();
};

} // namespace qx::controls
