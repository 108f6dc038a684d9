#pragma once
// The library's one stock of drawing resources: 21 colours taken from the system colours, a
// brush and a one-pixel pen per colour, six fonts made from the system's message font, three
// cursors and the dotted pattern brush. Callers never delete or keep what they get: after a
// change of the system colours ReloadStock gives the colours, brushes and pens new values, while
// the fonts stay the same objects.

#include "controls/core/export.h"

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QFont>
#include <QtGui/QPen>

namespace qx::controls {

// Entries of the colour table; controls name an entry by its role, the table decides the colour.
enum VEL_COLORS : int {
    VEL_COLOR_WINDOW = 0,
    VEL_COLOR_FACE = 1,
    VEL_COLOR_EDITBKGND = 2,
    VEL_COLOR_LISTBKGND = 3,
    VEL_COLOR_BAR = 4,
    VEL_COLOR_SCROLLBAR = 5,
    VEL_COLOR_BTNFACE = 6,
    VEL_COLOR_RED = 7,
    VEL_COLOR_CELLBKGND = 8,
    VEL_COLOR_GRIDBKGND = 9,
    VEL_COLOR_TEXT = 10,
    VEL_COLOR_DAYTEXT = 11,
    VEL_COLOR_LIGHT = 12,
    VEL_COLOR_LABELTEXT = 13,
    VEL_COLOR_HIGHLIGHT = 14,
    VEL_COLOR_FRAMETEXT = 15,
    VEL_COLOR_SHADOW = 16,
    VEL_COLOR_BLEND = 17,
    VEL_COLOR_WINDOWTEXT = 18,
    VEL_COLOR_BTNTEXT = 19,
    VEL_COLOR_LINKTEXT = 20,
    VEL_COLOR_COUNT = 21
};

enum VEL_FONTS : int {
    VEL_FONT_NORMAL = 0,    // message font, 8 pt
    VEL_FONT_BOLD = 1,      // 8 pt, bold
    VEL_FONT_SEMIBOLD = 2,  // 8.5 pt, semibold
    VEL_FONT_LARGE = 3,     // 9 pt, normal
    VEL_FONT_ARIAL16 = 4,   // "Arial" 16 pt, bold
    VEL_FONT_ARIAL7 = 5,    // "Arial" 7 pt, normal
    VEL_FONT_COUNT = 6
};

enum VEL_CURSORS : int {
    VEL_CURSOR_DROPDOWN = 0,  // the hand over links and drop buttons
    VEL_CURSOR_SPLITV = 1,
    VEL_CURSOR_SPLITH = 2,
    VEL_CURSOR_COUNT = 3
};

class QV_EXPORT CVelStock {
public:
    static QColor GetColor(int index);
    static const QBrush& GetColorBrush(int index);
    static const QPen& GetColorPen(int index);
    // 8 × 8 monochrome pattern whose rows are 0x33: the set bits take the given colour, the others
    // the painter's background (opaque background mode).
    static const QBrush& GetHorzDotBrush(const QColor& textColor);
    static const QFont& GetFont(int index);
    static const QCursor& GetVelCursor(int index);
    // Takes the colours again from the system colours and rebuilds brushes and pens.
    static void ReloadStock();

    CVelStock() = delete;
};

} // namespace qx::controls
