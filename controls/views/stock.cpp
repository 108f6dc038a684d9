#include "controls/views/stock.h"

#include <QtGui/QBitmap>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

#include <array>
#include <memory>

namespace qx::controls {

namespace {

QColor blend(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

struct Stock {
    std::array<QColor, VEL_COLOR_COUNT> colors;
    std::array<QBrush, VEL_COLOR_COUNT> brushes;
    std::array<QPen, VEL_COLOR_COUNT> pens;
    std::array<QFont, 2> fonts;
    QBrush dotBrush;
    QCursor dropDownCursor{Qt::PointingHandCursor};

    Stock() { load(); }

    void load()
    {
        const QPalette p = QApplication::palette();
        const QColor window = p.color(QPalette::Base);
        const QColor face = p.color(QPalette::Button);
        const QColor buttonText = p.color(QPalette::ButtonText);
        // Which system colour each entry stands for.
        const QColor table[VEL_COLOR_COUNT] = {
            window, face, window, window, face, face.darker(104), face, face, window, window,
            buttonText, buttonText, p.color(QPalette::Light), buttonText, p.color(QPalette::Highlight),
            buttonText, p.color(QPalette::Mid), blend(window, face), p.color(QPalette::Text), buttonText, buttonText};
        for (int i = 0; i < VEL_COLOR_COUNT; ++i) {
            colors[i] = table[i];
            brushes[i] = QBrush(table[i]);
            pens[i] = QPen(table[i], 1);
        }
        QFont normal = QApplication::font();
        normal.setPointSize(8);
        QFont bold = normal;
        bold.setBold(true);
        fonts = {normal, bold};
    }
};

Stock& stock()
{
    static Stock s;
    return s;
}

int clampIndex(int index)
{
    return index >= 0 && index < VEL_COLOR_COUNT ? index : 0;
}

} // namespace

QColor CVelStock::GetColor(int index)
{
    return stock().colors[clampIndex(index)];
}

const QBrush& CVelStock::GetColorBrush(int index)
{
    return stock().brushes[clampIndex(index)];
}

const QPen& CVelStock::GetColorPen(int index)
{
    return stock().pens[clampIndex(index)];
}

const QBrush& CVelStock::GetHorzDotBrush(const QColor& textColor)
{
    static const QBitmap pattern = [] {
        // Pixels 0, 1, 4 and 5 of every row take the text colour, the others the background.
        const uchar rows[8] = {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33};
        return QBitmap::fromData(QSize(8, 8), rows, QImage::Format_MonoLSB);
    }();
    Stock& s = stock();
    s.dotBrush = QBrush(textColor, pattern);
    return s.dotBrush;
}

const QFont& CVelStock::GetFont(int index)
{
    return stock().fonts[index == VEL_FONT_BOLD ? 1 : 0];
}

const QCursor& CVelStock::GetVelCursor(int)
{
    return stock().dropDownCursor;
}

void CVelStock::ReloadStock()
{
    stock().load();
}

} // namespace qx::controls
