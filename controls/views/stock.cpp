/*
 * Builds all colours, brushes, pens, fonts and cursors in one Stock object on the first call of a
 * getter and hands them out by table index. The tables at the top decide what each index means, so
 * they must keep the order of the enums in the header. An index outside its table gives entry 0.
 * The constructor reads the application font, so no getter may run before the QApplication exists.
 * References returned earlier stay valid, but ReloadStock changes the colours, brushes and pens
 * behind them.
 */
#include "controls/views/stock.h"

#include "controls/core/drawing.h"
#include "controls/views/sysinfo.h"

#include <QtGui/QBitmap>
#include <QtWidgets/QApplication>

#include <array>

namespace qx::controls {

namespace {

// Marks below zero cannot collide with the system colour indices, which count from 0.
constexpr int kBlend = -1;  // entry 17: the window colour with 20 % of the face colour
constexpr int kRed = -2;    // entry 7: red whatever the scheme

// The system colour behind each entry of the table.
constexpr std::array<int, VEL_COLOR_COUNT> stockColorSources{
    COLOR_WINDOW,  COLOR_BTNFACE, COLOR_WINDOW,  COLOR_WINDOW,   COLOR_BTNFACE,   COLOR_SCROLLBAR, COLOR_BTNFACE,
    kRed,          COLOR_WINDOW,  COLOR_WINDOW,  COLOR_BTNTEXT,  COLOR_BTNTEXT,   COLOR_3DLIGHT,   COLOR_BTNTEXT,
    COLOR_HIGHLIGHT, COLOR_BTNTEXT, COLOR_BTNSHADOW, kBlend,     COLOR_WINDOWTEXT, COLOR_BTNTEXT,  COLOR_BTNTEXT};

struct FontRow {
    const char* face;  // null: the message font's face
    // Tenths keep half points in an integer: 85 is 8.5 pt.
    int tenthsOfPoint;
    int weight;        // 0: the message font's weight
};

// Each row changes only what it names; the rest comes from the message font.
constexpr std::array<FontRow, VEL_FONT_COUNT> fontRows{{
    {nullptr, 80, 0},
    {nullptr, 80, 700},
    {nullptr, 85, 600},
    {nullptr, 90, 400},
    {"Arial", 160, 700},
    {"Arial", 70, 400},
}};

constexpr std::array<Qt::CursorShape, VEL_CURSOR_COUNT> cursorShapes{Qt::PointingHandCursor, Qt::SplitVCursor,
                                                                     Qt::SplitHCursor};

// The two marks are tested first because GetSysColor knows no negative index.
QColor colorOf(int source)
{
    if (source == kRed)
        return QColor(255, 0, 0);
    if (source == kBlend)
        return BlendColor(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNFACE), 20);
    return GetSysColor(source);
}

// Qt 6 counts weights on the Windows scale, 400 for normal and 700 for bold, so the number passes
// unchanged.
QFont::Weight qtWeight(int windowsWeight)
{
    return static_cast<QFont::Weight>(windowsWeight);
}

class Stock {
public:
    // A local static is built on the first call, not at program start, when there would be no
    // application font to read.
    static Stock& instance()
    {
        static Stock stock;
        return stock;
    }

    // Assigns into the existing elements, so that a reference a caller already holds shows the new
    // colour.
    void loadColors()
    {
        for (int i = 0; i < VEL_COLOR_COUNT; ++i) {
            colors[i] = colorOf(stockColorSources[i]);
            brushes[i] = QBrush(colors[i]);
            pens[i] = QPen(colors[i], 1);
        }
    }

    std::array<QColor, VEL_COLOR_COUNT> colors;
    std::array<QBrush, VEL_COLOR_COUNT> brushes;
    std::array<QPen, VEL_COLOR_COUNT> pens;
    std::array<QFont, VEL_FONT_COUNT> fonts;
    std::array<QCursor, VEL_CURSOR_COUNT> cursors;
    // Shared by all callers of GetHorzDotBrush and overwritten by each call.
    QBrush dotBrush;

private:
    Stock()
    {
        loadColors();
        const QFont message = QApplication::font();
        for (int i = 0; i < VEL_FONT_COUNT; ++i) {
            const FontRow& row = fontRows[i];
            QFont font = CreatePointFont(message, row.tenthsOfPoint);
            if (row.face)
                font.setFamily(QString::fromLatin1(row.face));
            if (row.weight)
                font.setWeight(qtWeight(row.weight));
            fonts[i] = font;
        }
        for (int i = 0; i < VEL_CURSOR_COUNT; ++i)
            cursors[i] = QCursor(cursorShapes[i]);
    }
};

// Both -1 and 21 become 0, the window colour.
int colorIndex(int index)
{
    return index >= 0 && index < VEL_COLOR_COUNT ? index : 0;
}

} // namespace

QColor CVelStock::GetColor(int index)
{
    return Stock::instance().colors[colorIndex(index)];
}

const QBrush& CVelStock::GetColorBrush(int index)
{
    return Stock::instance().brushes[colorIndex(index)];
}

const QPen& CVelStock::GetColorPen(int index)
{
    return Stock::instance().pens[colorIndex(index)];
}

const QBrush& CVelStock::GetHorzDotBrush(const QColor& textColor)
{
    static const QBitmap pattern = [] {
        // Pixels 2, 3, 6 and 7 of every row are set (0x33 read from the high bit).
        const uchar rows[8] = {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33};
        return QBitmap::fromData(QSize(8, 8), rows, QImage::Format_Mono);
    }();
    Stock& stock = Stock::instance();
    // A reference from an earlier call takes this colour too; a caller needing two colours at once
    // must copy the brush.
    stock.dotBrush = QBrush(textColor, pattern);
    return stock.dotBrush;
}

const QFont& CVelStock::GetFont(int index)
{
    return Stock::instance().fonts[index >= 0 && index < VEL_FONT_COUNT ? index : 0];
}

const QCursor& CVelStock::GetVelCursor(int index)
{
    return Stock::instance().cursors[index >= 0 && index < VEL_CURSOR_COUNT ? index : 0];
}

// Only the stored values change; repainting the windows is left to the caller.
void CVelStock::ReloadStock()
{
    Stock::instance().loadColors();
}

} // namespace qx::controls
