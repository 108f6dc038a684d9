/*
 * Draws a table cell as up to six lines held as bits of one number, finds the line nearest to a
 * click and edits the number in a dialog. The bits 0x01, 0x02 and 0x04 are the top, middle and
 * bottom lines, 0x10, 0x20 and 0x40 the left, middle and right ones. Clicks and dialog buttons
 * both change the control's value, which is then repainted. The dialog copies its numbers into the
 * control when it opens and takes the value back on OK.
 */
#include "print/grid/framelines.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>

#include <algorithm>
#include <cstdlib>

namespace qx::print {

namespace {

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

struct Line {
    int bit;
    int x1, y1, x2, y2; // sixths of the width and height
};

// Lines lie at one, three and five sixths, which leaves a margin of one sixth around the cell. The
// bits must agree with those FrameLineAt returns and the dialog's buttons use.
constexpr Line kLines[] = {
    {0x01, 1, 1, 5, 1}, {0x02, 1, 3, 5, 3}, {0x04, 1, 5, 5, 5},
    {0x10, 1, 1, 1, 5}, {0x20, 3, 1, 3, 5}, {0x40, 5, 1, 5, 5},
};

// The first entry names the window class that RegisterFrameLinesClass provides. The help button
// has no WS_VISIBLE, so the template creates it hidden.
ui::DialogTemplate RamkiTemplate()
{
    using D = CVelRpPrintGridRamkiDlg;
    return ui::DialogTemplate{
        "Ramki",
        {199, 101},
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        8,
        {
            {"VelFrameLines", "", D::idLines, {40, 10, 66, 56}, WS_CHILD | WS_VISIBLE},
            {"Button", "T", D::idTop, {20, 14, 16, 14}, kButton},
            {"Button", "M", D::idMiddleHorizontal, {20, 31, 16, 14}, kButton},
            {"Button", "B", D::idBottom, {20, 48, 16, 14}, kButton},
            {"Button", "L", D::idLeft, {44, 72, 16, 14}, kButton},
            {"Button", "M", D::idMiddleVertical, {65, 72, 16, 14}, kButton},
            {"Button", "R", D::idRight, {86, 72, 16, 14}, kButton},
            {"Button", "A", D::idAll, {112, 14, 16, 14}, kButton},
            {"Button", "F", D::idOuter, {112, 31, 16, 14}, kButton},
            {"Button", "N", D::idNone, {112, 48, 16, 14}, kButton},
            {"Button", "OK", IDOK, {142, 7, 50, 14}, kButton | BS_DEFPUSHBUTTON},
            {"Button", "Anuluj", IDCANCEL, {142, 24, 50, 14}, kButton},
            {"Button", "Pomo&c", D::idHelp, {142, 41, 50, 14}, WS_CHILD | WS_TABSTOP},
        }};
}

// Solid where the line is on, dotted where it is off; only the lines shown.
void DrawFrameLines(QPainter& painter, int w, int h, int value, int shown)
{
    for (const Line& line : kLines) {
        if (!(shown & line.bit))
            continue;
        painter.setPen(value & line.bit ? QPen(Qt::black, 1, Qt::SolidLine) : QPen(QColor(128, 128, 128), 1, Qt::DotLine));
        // Multiplying before dividing keeps the precision of whole numbers: at width 18 the lines
        // fall on 3, 9 and 15.
        painter.drawLine(line.x1 * w / 6, line.y1 * h / 6, line.x2 * w / 6, line.y2 * h / 6);
    }
}

// A button's picture: the cell with the lines the button sets drawn solid.
QIcon FrameLinesIcon(int lines)
{
    QPixmap picture(18, 18);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // With frameAll as the lines shown, those the button does not set still appear dotted and give
    // the cell its shape.
    DrawFrameLines(painter, picture.width(), picture.height(), lines, frameAll);
    return QIcon(picture);
}

} // namespace

int FrameLineAt(int x, int y, int width, int height)
{
    // In the middle third both ways the inner lines compete. In a 60 by 60 control, (22, 30) is 8
    // from the centre across and 0 down, so it lies along the horizontal line, 0x02; (30, 22)
    // gives 0x20. The exact centre goes to 0x02.
    if (2 * width / 6 <= x && x <= 4 * width / 6 && 2 * height / 6 <= y && y <= 4 * height / 6)
        return std::abs(width / 2 - x) >= std::abs(height / 2 - y) ? 0x02 : 0x20;
    const int right = width, bottom = height;
    // Outside the middle the nearest edge wins, and the comparisons are strict. At 60 by 60, (10,
    // 30) gives the left line, while (5, 5) is equally near to two edges and gives 0.
    const int dr = right - x, db = bottom - y;
    if (y > x && x < std::min(dr, db))
        return 0x10;
    if (y < x && y < std::min(dr, db))
        return 0x01;
    if (dr < x && dr < std::min(db, y))
        return 0x40;
    if (db < x && db < std::min(y, dr))
        return 0x04;
    return 0;
}

CVelFrameLinesCtrl::CVelFrameLinesCtrl(QWidget* parent) : QFrame(parent) {}

void CVelFrameLinesCtrl::Set(int frame)
{
    value = frame;
    update();
}

void CVelFrameLinesCtrl::Toggle(int bits)
{
    // If even one of the given bits is on, all of them are cleared; otherwise all are set. 0x55
    // toggled with 0x01 becomes 0x54.
    Set(value & bits ? value & ~bits : value | bits);
}

void CVelFrameLinesCtrl::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    DrawFrameLines(painter, width(), height(), value, shown);
}

void CVelFrameLinesCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const int line = FrameLineAt(at.x(), at.y(), width(), height());
    // The nearest line is found among all six first, so a click beside a line that is not allowed
    // does nothing instead of going to an allowed neighbour.
    if (line & allowed)
        Toggle(line);
}

void RegisterFrameLinesClass()
{
    ui::registerWindowClass("VelFrameLines", {{}, 0, [](QWidget* parent, DWORD) -> QWidget* {
                                return new CVelFrameLinesCtrl(parent);
                            }});
}

CVelRpPrintGridRamkiDlg::CVelRpPrintGridRamkiDlg(int value, int allowed, int shown, QWidget* parent)
    : ui::Dialog(parent), m_nValue(value), m_nAllowed(allowed), m_nShown(shown)
{
    RegisterFrameLinesClass();
    setDialogTemplate(RamkiTemplate());
    const struct {
        int id;
        int bit;
    } toggles[] = {{idTop, 0x01}, {idMiddleHorizontal, 0x02}, {idBottom, 0x04},
                   {idLeft, 0x10}, {idMiddleVertical, 0x20}, {idRight, 0x40}};
    // The bit is captured by value because the table is local to the constructor. The control is
    // looked up at the click, as it need not exist yet here.
    for (const auto& toggle : toggles)
        onControl(static_cast<UINT>(toggle.id), BN_CLICKED, [this, bit = toggle.bit] { Lines()->Toggle(bit); });
    onControl(idAll, BN_CLICKED, [this] { Lines()->SetAll(); });
    onControl(idOuter, BN_CLICKED, [this] { Lines()->SetOuter(); });
    onControl(idNone, BN_CLICKED, [this] { Lines()->SetNone(); });
}

CVelFrameLinesCtrl* CVelRpPrintGridRamkiDlg::Lines() const
{
    // Gives null when the item is missing or of another class. Callers use the result without a
    // test, so it must be called once the controls exist and idLines must remain a VelFrameLines.
    return dynamic_cast<CVelFrameLinesCtrl*>(item(idLines));
}

bool CVelRpPrintGridRamkiDlg::onInitDialog()
{
    CVelFrameLinesCtrl* lines = Lines();
    lines->value = m_nValue;
    lines->allowed = m_nAllowed;
    lines->shown = m_nShown;
    lines->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    const struct {
        int id;
        int bit;
    } buttons[] = {{idRight, 0x40}, {idMiddleVertical, 0x20}, {idLeft, 0x10}, {idTop, 0x01}, {idMiddleHorizontal, 0x02}, {idBottom, 0x04}};
    for (const auto& button : buttons)
        if (QWidget* widget = item(button.id))
            widget->setVisible((m_nAllowed & button.bit) != 0);
    const struct {
        int id;
        int lines;
    } pictures[] = {{idTop, 0x01}, {idMiddleHorizontal, 0x02}, {idBottom, 0x04}, {idLeft, 0x10}, {idMiddleVertical, 0x20},
                    {idRight, 0x40}, {idAll, frameAll}, {idOuter, frameOuter}, {idNone, 0}};
    for (const auto& picture : pictures)
        if (auto* button = qobject_cast<QAbstractButton*>(item(picture.id))) {
            // The picture says what the button does; its letter stays its name for the keyboard and readers.
            button->setAccessibleName(button->text());
            button->setText(QString());
            button->setIcon(FrameLinesIcon(picture.lines));
        }
    return true;
}

void CVelRpPrintGridRamkiDlg::onOK()
{
    // The edited value reaches m_nValue only here, so after Cancel a caller still finds the number
    // it passed in.
    m_nValue = Lines()->value;
    ui::Dialog::onOK();
}

} // namespace qx::print
