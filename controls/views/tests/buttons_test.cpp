/*
 * Drives the library's buttons, check box, picture button and pie control the way a user and a
 * parent dialog would, then checks return values, check states, notifications and painted pixels.
 * Blocking calls set the order of the code: a button click or a modal dialog runs its own event
 * loop, so the events or timers that will end it have to be queued before the call. Wrapper
 * objects are attached to ready-made child windows by dialog item id and unhooked before they go
 * out of scope, while the controls with their own window class are reached through window
 * messages. Painting is checked on small images whose sample points are worked out from the
 * rectangles passed in. The tests share no widgets, but some move the real cursor or change the
 * active window.
 */
#include "controls/core/ctlcolor.h"
#include "controls/tests/controlstesting.h"
#include "controls/testing/paintcounter.h"
#include "controls/views/checkbox.h"
#include "controls/views/drawbutton.h"
#include "controls/views/drawhelpers.h"
#include "controls/views/ownerbuttons.h"
#include "controls/views/picturebutton.h"
#include "controls/views/piepercent.h"
#include "controls/views/stock.h"
#include "controls/views/subclassfind.h"
#include "controls/views/sysinfo.h"
#include "controls/views/velbmpbutton.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace qx::controls;
using namespace qx::ui;

namespace {

using qx::controls::testing::kTabStopChild;

// Records the commands a parent receives, and the check state of the control that sent each.
class CommandSink : public QWidget {
public:
    // The two lists match index by index as long as every command names its control in lParam; a
    // command without one adds to commands alone.
    std::vector<WPARAM> commands;
    std::vector<LRESULT> checks;
    int presses = 0;
    bool event(QEvent* event) override
    {
        // Counted before the event is passed on. A press on a child arrives here if the child
        // ignores it, because Qt then offers it to the parent, so this tells whether a child kept
        // a press to itself.
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        if (auto* m = asMessage(event); m && m->message == WM_COMMAND) {
            commands.push_back(m->wParam);
            // The state is read while the notification is being handled, so the list shows whether
            // the control changed its state before or after telling its parent.
            if (auto* control = fromLParam<QWidget>(m->lParam))
                checks.push_back(sendMessage(control, BM_GETCHECK));
            m->handled = true;
            return true;
        }
        return QWidget::event(event);
    }
};

// Queues a mouse event that is delivered once an event loop runs, which here means inside the
// click under test. The queue owns and deletes the event. A release reports no button held; other
// types report the given button as held, so a posted move looks like a drag with the left button
// down.
void post(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint global = target->mapToGlobal(at);
    QCoreApplication::postEvent(target, new QMouseEvent(type, QPointF(at), QPointF(global), button,
                                                        type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                                                        Qt::NoModifier));
}

// A host that counts the mouse presses and moves that reach it.
class MouseCounter : public QWidget {
public:
    int presses = 0;
    std::vector<QPoint> moves;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Moves with a button held are left out, so a drag cannot pass for the plain hover move
        // that the cursor test waits for.
        if (event->buttons() == Qt::NoButton)
            moves.push_back(event->position().toPoint());
    }
};

// The last column of a face with dark ink in it, away from its top and bottom edges; -1 for none.
int inkEnd(const QImage& face)
{
    // Scans from the right, so the first dark pixel found gives the answer. Rows 0 and 1 and the
    // last two are skipped so that a dark frame line along the top or bottom is not taken for
    // text.
    for (int x = face.width() - 1; x >= 0; --x)
        for (int y = 2; y < face.height() - 2; ++y)
            if (qGray(face.pixel(x, y)) < 60)
                return x;
    return -1;
}

// Paints the button alone on white, so a pixel that is still white was not touched. State 0 shows
// the button by its own style; another value is drawn without changing the button, which is const
// here.
QImage drawn(const CDrawButton& button, unsigned long state, QSize size = QSize(20, 20))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    button.Draw(painter, state);
    return image;
}

} // namespace

TEST(CDrawButton, ClickResultFollowsWhereTheButtonIsReleased)
{
    CommandSink parent;
    parent.resize(100, 60);
    QWidget* host = new QWidget(&parent);
    host->setGeometry(0, 0, 100, 60);
    parent.show();
    CDrawButton arrow(CDrawButton::KindDown, QRect(10, 10, 16, 16));
    CDrawButton spin(CDrawButton::KindSpin, QRect(40, 10, 16, 20));

    // The release is already waiting when Click starts. The arrow covers columns and rows 10 to
    // 25, so (15, 15) is inside and the result is the kind with the pressed flag added.
    post(host, QEvent::MouseButtonRelease, QPoint(15, 15));
    EXPECT_EQ(arrow.Click(host, QPoint(15, 15)), static_cast<unsigned long>(CDrawButton::KindDown | CDrawButton::Pressed));

    // The drag ends at (80, 50), outside 10 to 25 both ways, so the press that began inside comes
    // to nothing.
    post(host, QEvent::MouseMove, QPoint(80, 50));
    post(host, QEvent::MouseButtonRelease, QPoint(80, 50));
    EXPECT_EQ(arrow.Click(host, QPoint(15, 15)), 0u) << "released outside";
    EXPECT_EQ(arrow.Style(), static_cast<unsigned long>(CDrawButton::KindDown)) << "the pressed state is not kept";

    // The spin covers rows 10 to 29 and its halves meet at 10 + 20 / 2 = 20, so row 20 is the
    // first row of the lower half.
    post(host, QEvent::MouseButtonRelease, QPoint(45, 20));
    EXPECT_EQ(spin.Click(host, QPoint(45, 20)), static_cast<unsigned long>(CDrawButton::KindSpin | CDrawButton::PressedLower))
        << "the middle row belongs to the lower half";

    // No release is queued this time, so the call can return only because of a key. The letter
    // comes first to show that it does not disturb the click.
    QCoreApplication::postEvent(host, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    QCoreApplication::postEvent(host, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(arrow.Click(host, QPoint(15, 15)), 0u) << "Escape cancels; other keys are swallowed";

    // Nothing is queued at all: a disabled button has to answer 0 at once, since waiting for a
    // release would block the test.
    CDrawButton disabled(CDrawButton::KindUp | CDrawButton::Disabled, QRect(10, 10, 16, 16));
    EXPECT_EQ(disabled.Click(host, QPoint(15, 15)), 0u);
}

// While a press lasts the button is drawn pressed over its host, and only in that drawing: its style
// never holds the pressed state. A spin pressed in its upper half draws that half alone.
TEST(CDrawButton, ThePressIsDrawnOverTheHostAndNeverStored)
{
    class PaintingHost : public QWidget {
    public:
        const CDrawButton* button = nullptr;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), Qt::white);
            // The host passes state 0 in every paint, so a pressed look in the grabbed picture can
            // come only from the click that is running.
            button->Draw(p, 0);
        }
    };
    PaintingHost host;
    host.resize(100, 60);
    CDrawButton spin(CDrawButton::KindSpin, QRect(40, 10, 16, 20));
    host.button = &spin;
    host.show();
    unsigned long during = 0;
    QImage seen;
    // The timer fires inside the event loop that Click runs. The style and the picture are taken
    // first and the release is posted last, so both belong to the time of the press; without that
    // release Click would not return.
    QTimer::singleShot(0, &host, [&] {
        during = spin.Style();
        seen = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
        post(&host, QEvent::MouseButtonRelease, QPoint(45, 12));
    });
    EXPECT_EQ(spin.Click(&host, QPoint(45, 12)), static_cast<unsigned long>(CDrawButton::KindSpin | CDrawButton::Pressed));
    EXPECT_EQ(during, static_cast<unsigned long>(CDrawButton::KindSpin));
    // Reference pictures of the same size as the host, so the same coordinates can be compared
    // directly.
    const QImage pressed = drawn(spin, CDrawButton::KindSpin | CDrawButton::Pressed, host.size());
    const QImage resting = drawn(spin, 0, host.size());
    ASSERT_EQ(seen.size(), host.size());
    // The press at row 12 is in the upper half, so rows 10 to 19 must match the pressed drawing
    // and rows 20 to 29 the resting one.
    for (int y = 10; y < 30; ++y)
        for (int x = 40; x < 56; ++x)
            ASSERT_EQ(seen.pixel(x, y), (y < 20 ? pressed : resting).pixel(x, y)) << x << ',' << y;
}

// The cross's strokes run corner to corner in a rectangle of any shape.
TEST(CDrawButton, TheCrossReachesItsCornersInAWideButton)
{
    CDrawButton cross(CDrawButton::KindCross, QRect(0, 0, 40, 12));
    const QImage image = drawn(cross, 0, QSize(40, 12));
    const QRgb glyph = GetSysColor(COLOR_BTNTEXT).rgb();
    bool nearTheEnd = false;
    // A stroke from (0, 0) to (40, 12) moves about 3.3 columns a row, so it passes near column 23
    // in row 7 and near column 27 in row 8. A 45 degree stroke through the centre (20, 6) would be
    // at columns 21 and 22 there, outside the sampled range.
    for (int y = 7; y < 9; ++y)
        for (int x = 23; x < 28; ++x)
            nearTheEnd = nearTheEnd || image.pixel(x, y) == glyph;
    EXPECT_TRUE(nearTheEnd) << "the strokes from the top left end at the bottom right";
}

TEST(CDrawButton, OtherButtonsDuringAClickReachTheHost)
{
    MouseCounter host;
    host.resize(100, 60);
    host.show();
    CDrawButton arrow(CDrawButton::KindDown, QRect(10, 10, 16, 16));
    // The middle press is queued ahead of the left release, so it arrives while the click is still
    // waiting. It must go through to the host and must not end the click.
    post(&host, QEvent::MouseButtonPress, QPoint(15, 15), Qt::MiddleButton);
    post(&host, QEvent::MouseButtonRelease, QPoint(15, 15));
    EXPECT_EQ(arrow.Click(&host, QPoint(15, 15)), static_cast<unsigned long>(CDrawButton::KindDown | CDrawButton::Pressed));
    EXPECT_EQ(host.presses, 1) << "the middle button is not the click's to swallow";
}

TEST(CDrawButton, EmbeddedBorderStaysInsideTheRectangle)
{
    CDrawButton button(CDrawButton::KindUp | CDrawButton::Embedded, QRect(2, 2, 16, 16));
    const QImage image = drawn(button, 0);
    // The rectangle starts at 2 and is 16 high, so row 17 is its last row and row 18 the first one
    // below it.
    EXPECT_EQ(image.pixelColor(2, 17), GetSysColor(COLOR_BTNFACE).toRgb()) << "the left border runs down the button";
    EXPECT_EQ(image.pixelColor(2, 18), QColor(Qt::white)) << "and stops at its bottom edge";
}

TEST(CDrawButton, LeavingOverAnotherWindowMovesTheHostsMouse)
{
    // The test moves the real system cursor, so its position is kept and put back afterwards.
    const QPoint cursorWas = QCursor::pos();
    MouseCounter host;
    host.setMouseTracking(true);  // a host of hot buttons follows the mouse
    host.setGeometry(0, 0, 100, 60);
    host.show();
    CDrawButton button(CDrawButton::KindCross | CDrawButton::Flat, QRect(10, 10, 16, 16));
    // The cursor is really placed over the button, not just reported there, because the later
    // check depends on where the system says the cursor is.
    QCursor::setPos(host.mapToGlobal(QPoint(15, 15)));
    button.CheckForMouseOver(&host, QPoint(15, 15));
    ASSERT_TRUE(button.Style() & CDrawButton::Hot);
    // Moves caused by placing the cursor are delivered and then dropped, so what is recorded
    // afterwards comes from leaving.
    QCoreApplication::processEvents();
    host.moves.clear();
    const QPoint away(400, 300);
    QCursor::setPos(away);
    // The move comes from the hover timer: the cursor now lies over no window that could send one.
    const QPoint expected = host.mapFromGlobal(away);
    // Looks for the exact point anywhere in the list, since other moves may arrive before or after
    // it.
    const auto told = [&] { return std::find(host.moves.begin(), host.moves.end(), expected) != host.moves.end(); };
    // A timer fires only while events are processed, so the loop keeps pumping until the move is
    // seen, with five seconds as the limit before it gives up.
    QDeadlineTimer deadline(5000);
    while (!told() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCursor::setPos(cursorWas);
    EXPECT_TRUE(told()) << "the host hears of the cursor, in its client coordinates";
    EXPECT_TRUE(button.Style() & CDrawButton::Hot) << "the host's own handling decides";
}

TEST(CDrawButton, FlatLookShowsOnlyWhenHot)
{
    const QRect rect(2, 2, 16, 16);
    // The hot states below are built from this whole style with Hot added, so the flat and
    // frameless flags stay in force while the hot look is drawn.
    const unsigned long flat = CDrawButton::KindCross | CDrawButton::Flat | CDrawButton::NoFrameUnlessHot;
    CDrawButton button(flat, rect);
    const QImage cold = drawn(button, 0);
    // The corner (2, 2) is the first pixel of the rectangle, where a frame would have to show. It
    // stays white when cold and takes the highlight colour when hot.
    EXPECT_EQ(cold.pixelColor(2, 2), QColor(Qt::white)) << "no frame until hot";
    const QImage hot = drawn(button, flat | CDrawButton::Hot);
    EXPECT_EQ(hot.pixelColor(2, 2), GetSysColor(COLOR_HIGHLIGHT).toRgb());
    EXPECT_EQ(hot.pixel(15, 4), HLS_TRANSFORM(GetSysColor(COLOR_HIGHLIGHT), 70, -57).rgb()) << "the light hot fill";
    EXPECT_EQ(button.GlyphColor(flat | CDrawButton::Hot), QColor(0, 0, 0));
    EXPECT_EQ(button.GlyphColor(flat | CDrawButton::Hot | CDrawButton::Pressed), QColor(240, 240, 240));
}

TEST(CBmpButton, FlatFaceHighlightAndSize)
{
    QWidget dialog;
    QWidget* pushButton = createWindow("Button", "Kolumny", kTabStopChild, 0, QRect(10, 10, 40, 30), &dialog, 1201);
    dialog.show();
    CBmpButton button;
    ASSERT_TRUE(button.SubclassDlgItem(1201, &dialog));
    // A failed lookup must leave the earlier attachment to item 1201 in place, because the rest of
    // the test goes on using it.
    EXPECT_FALSE(button.SubclassDlgItem(999, &dialog));
    button.SetFlat(true);
    QPixmap bitmap(16, 12);
    bitmap.fill(Qt::white);
    {
        QPainter p(&bitmap);
        // The green patch sits in the middle of the bitmap. Centred in a 40 by 30 face, the 16 by
        // 12 bitmap starts at (12, 9), so face pixel (20, 15) is bitmap pixel (8, 6), which is
        // green.
        p.fillRect(4, 3, 8, 6, Qt::darkGreen);
    }
    button.SetBitmap(bitmap);
    QImage face(40, 30, QImage::Format_RGB32);
    {
        QPainter p(&face);
        button.DrawItem(p, QRect(0, 0, 40, 30), 0);
    }
    EXPECT_EQ(face.pixelColor(0, 0), GetSysColor(COLOR_BTNFACE).toRgb()) << "a flat button away from the mouse has no frame";
    EXPECT_EQ(face.pixelColor(20, 15), QColor(Qt::darkGreen)) << "the bitmap is centred";
    button.Highlight(true);
    {
        QPainter p(&face);
        button.DrawItem(p, QRect(0, 0, 40, 30), ODS_SELECTED);
    }
    // The exclusive or flips the three colour bytes and leaves the alpha byte alone: dark green
    // 0xFF008000 becomes 0xFFFF7FFF.
    EXPECT_EQ(face.pixel(20, 15), QColor(Qt::darkGreen).rgb() ^ 0xFFFFFF) << "a pressed button is inverted, bitmap and all";
    // Hidden first, so that finding it visible afterwards proves that SizeToContent showed it.
    pushButton->hide();
    button.SizeToContent();
    EXPECT_EQ(pushButton->size(), QSize(16, 30)) << "the height is kept";
    EXPECT_TRUE(pushButton->isVisible()) << "resizing to the content shows the button";
    button.DisplayCaption(true);
    button.SizeToContent();
    // The width is the bitmap's 16, the width of the caption in the application font, and 5 more.
    EXPECT_EQ(pushButton->width(), 16 + QFontMetrics(QApplication::font()).horizontalAdvance("Kolumny") + 5);

    // The caption is written in the same colour whether the button is enabled or not.
    button.Highlight(false);
    // Returns only the part to the right of 16 + 5 = 21, the remaining 120 - 21 = 99 columns, so
    // the two states are compared by their caption and not by their bitmap. The picture starts
    // with undefined pixels, so DrawItem has to cover the whole rectangle.
    const auto captionPicture = [&](unsigned itemState) {
        QImage picture(120, 30, QImage::Format_RGB32);
        QPainter p(&picture);
        button.DrawItem(p, QRect(0, 0, 120, 30), itemState);
        return picture.copy(21, 0, 99, 30);
    };
    EXPECT_EQ(captionPicture(ODS_DISABLED), captionPicture(0));

    // The enter event is made by hand, so the hover cursor is checked without moving the real
    // mouse.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(pushButton->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(pushButton, &enter);
    EXPECT_EQ(pushButton->cursor().shape(), CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN).shape());
    button.SetFlat(false);
    EXPECT_EQ(pushButton->cursor().shape(), Qt::ArrowCursor) << "a button that is no longer flat has the ordinary cursor";

    // The image message answers with the image it replaces.
    QPixmap small(6, 6);
    // The bitmap goes in by address and the answer is the address of the one held before, here the
    // 16 by 12 one. Passing 0 next takes the 6 by 6 one out and leaves the button without an
    // image, so the last two calls answer 0.
    const auto replaced = sendMessage(pushButton, BM_SETIMAGE, IMAGE_BITMAP, toLParam(&small));
    ASSERT_NE(replaced, 0);
    EXPECT_EQ(fromLParam<QPixmap>(replaced)->size(), QSize(16, 12));
    EXPECT_EQ(fromLParam<QPixmap>(sendMessage(pushButton, BM_SETIMAGE, IMAGE_BITMAP, 0))->size(), QSize(6, 6));
    EXPECT_EQ(sendMessage(pushButton, BM_SETIMAGE, IMAGE_BITMAP, 0), 0) << "there was none";
    EXPECT_EQ(sendMessage(pushButton, BM_GETIMAGE, IMAGE_BITMAP), 0);
    // The wrapper is declared after the dialog and is destroyed before it, so it must let go of
    // the window while both still exist.
    button.Unhook();
}

TEST(COwnerDrawCheckBox, ClicksWalkTheStates)
{
    CommandSink dialog;
    QWidget* box = createWindow("Button", "Aktywny", kTabStopChild, 0, QRect(10, 10, 120, 20), &dialog, 1400);
    dialog.show();
    COwnerDrawCheckBox check;
    ASSERT_TRUE(check.SubclassDlgItem(1400, &dialog));
    // The button is clicked through Qt's own interface, so the wrapper has to see a click that did
    // not start as a mouse message.
    auto* button = static_cast<QAbstractButton*>(box);
    button->click();
    EXPECT_EQ(sendMessage(box, BM_GETCHECK), 1);
    button->click();
    EXPECT_EQ(sendMessage(box, BM_GETCHECK), 0) << "two states: back to unchecked";
    EXPECT_EQ(dialog.checks, (std::vector<LRESULT>{1, 0})) << "the parent hears of the click after the state changed";
    // The box stands at 0 here, so two clicks with three states take it through 1 to 2, the
    // indeterminate state drawn below.
    check.Set3State(true);
    button->click();
    button->click();
    EXPECT_EQ(check.GetCheck(), 2);
    QImage picture(120, 20, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        check.DrawItem(p, QRect(0, 0, 120, 20), 0);
    }
    ASSERT_TRUE(check.QuestionFont().has_value());
    // The box is 20 pixels high and the font 18, two less than the height.
    EXPECT_EQ(check.QuestionFont()->pixelSize(), 18);
    check.Set3State(false);
    EXPECT_EQ(check.GetCheck(), 0) << "no longer three-state: indeterminate becomes unchecked";
    // The earlier clicks were recorded too, so both lists are emptied before the double click is
    // counted.
    dialog.commands.clear();
    dialog.checks.clear();
    const int before = check.GetCheck();
    // Only the double click event is sent, with no press or release around it, so both
    // notifications must come from it. Starting from 0, the box goes to 1 and back to 0, and the
    // parent reads 1 and then 0.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(box->mapToGlobal(QPoint(5, 5))),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &doubleClick);
    EXPECT_EQ(dialog.commands, (std::vector<WPARAM>{MAKEWPARAM(1400, BN_CLICKED), MAKEWPARAM(1400, BN_CLICKED)}))
        << "a double click counts as two clicks";
    EXPECT_EQ(dialog.checks, (std::vector<LRESULT>{1 - before, before})) << "each after its step";
    EXPECT_EQ(check.GetCheck(), before) << "two steps of a two-state box";
    check.Unhook();

    // Height 0 asks for the default size, not a one-pixel font; the first height holds.
    COwnerDrawCheckBox fresh;
    // If the second call replaced the font, its pixel size would be 18. Both kinds of size are
    // compared because a QFont set in points reports -1 for its pixel size, and one set in pixels
    // reports -1 for its point size.
    fresh.CreateFontA(0);
    fresh.CreateFontA(18);
    ASSERT_TRUE(fresh.QuestionFont().has_value());
    EXPECT_EQ(fresh.QuestionFont()->pixelSize(), QApplication::font().pixelSize());
    EXPECT_EQ(fresh.QuestionFont()->pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_TRUE(fresh.QuestionFont()->bold());
}

namespace {

// Makes the painting steps of the shortcut button reachable.
class ShortcutProbe : public CShortcutButton {
public:
    int draws = 0;
    void Fill(QPainter& p, const QRect& rect, const QColor& left, const QColor& right) { GradientFill(p, rect, left, right); }

protected:
    void OnDraw(QPainter& p) override
    {
        // Counts the call and then lets the base class paint, since the pixel checks need the real
        // picture.
        ++draws;
        CShortcutButton::OnDraw(p);
    }
};

} // namespace

TEST(CShortcutButton, PaintsThroughOnDrawWithAGradientThatWarmsUnderTheMouse)
{
    QWidget dialog;
    QWidget* push = createWindow("Button", "Zapisz", kTabStopChild, 0, QRect(0, 0, 80, 20), &dialog, 1300);
    dialog.show();
    ShortcutProbe button;
    ASSERT_TRUE(button.SubclassDlgItem(1300, &dialog));
    const QImage normal = push->grab().toImage();
    EXPECT_GE(button.draws, 1) << "the paint goes through the overridable OnDraw";
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(push->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(push, &enter);
    ASSERT_TRUE(button.MouseOver());
    const QImage hovered = push->grab().toImage();
    // Column 1 lies left of column 2, where the icon or the caption begins, so it shows the
    // background gradient alone.
    EXPECT_NE(hovered.pixel(1, 10), normal.pixel(1, 10)) << "the left end takes the caption tint under the mouse";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(push, &leave);
    EXPECT_EQ(push->grab().toImage().pixel(1, 10), normal.pixel(1, 10));

    // A strip of five 16-pixel images: the first is drawn at 2, the caption starts at 16 + 2.
    const auto inkStart = [&](const QImage& face) {
        // The counterpart of inkEnd: it scans from the left with the same row limits and the same
        // darkness limit.
        for (int x = 0; x < face.width(); ++x)
            for (int y = 2; y < face.height() - 2; ++y)
                if (qGray(face.pixel(x, y)) < 60)
                    return x;
        return -1;
    };
    const int plainStart = inkStart(push->grab().toImage());
    EXPECT_GE(plainStart, 2);
    EXPECT_LT(plainStart, 18) << "without a strip the caption starts at 2";
    QPixmap icons(80, 16);
    icons.fill(Qt::white);
    {
        QPainter p(&icons);
        // Red fills most of the first image and blue fills the other four, columns 16 to 79, so
        // any blue on the button means that too much of the strip was drawn. Red has a gray value
        // of 87, above the limit of 60, so the icon is not taken for the start of the caption.
        p.fillRect(1, 1, 15, 15, Qt::red);
        p.fillRect(16, 0, 64, 16, Qt::blue);
    }
    button.SetIconBitmap(icons);
    const QImage withIcon = push->grab().toImage();
    // With the image drawn at column 2, button column 10 shows image column 8, well inside the
    // red.
    EXPECT_EQ(withIcon.pixel(10, 10), QColor(Qt::red).rgb()) << "the first image of the strip";
    for (int x = 0; x < withIcon.width(); ++x)
        EXPECT_NE(withIcon.pixel(x, 10), QColor(Qt::blue).rgb()) << "only the first image of the five, x " << x;
    EXPECT_EQ(inkStart(withIcon), plainStart + 16);

    // "&" marks the key's letter and is not written: the caption ends where the plain one does.
    const int plainEnd = inkEnd(push->grab().toImage());
    setWindowText(push, "&Zapisz");
    EXPECT_EQ(inkEnd(push->grab().toImage()), plainEnd);
    setWindowText(push, "Zapisz");

    QImage strip(100, 1, QImage::Format_RGB32);
    {
        QPainter p(&strip);
        button.Fill(p, strip.rect(), Qt::red, Qt::blue);
    }
    // Each end is its own colour, to within the step of one pixel.
    EXPECT_GE(strip.pixelColor(0, 0).red(), 250);
    EXPECT_LE(strip.pixelColor(0, 0).blue(), 5);
    EXPECT_GE(strip.pixelColor(99, 0).blue(), 250);
    EXPECT_LE(strip.pixelColor(99, 0).red(), 5);
    button.Unhook();
}

TEST(CPictureButton, PicturesFollowTheirLongerSide)
{
    const QRect client(0, 0, 200, 100);  // inner area 192 × 92
    // The longer side sets the scale: 192 / 400 = 0.48, so the height becomes 300 × 0.48 = 144,
    // more than the 92 available.
    EXPECT_EQ(CPictureButton::PictureRect(client, QSize(400, 300)), QRect(4, 4, 192, 144))
        << "a wide picture is fitted to the width, even when its height then spills over";
    // Here the height is longer: 92 / 400 = 0.23, which makes the width 300 × 0.23 = 69.
    EXPECT_EQ(CPictureButton::PictureRect(client, QSize(300, 400)), QRect(4, 4, 69, 92)) << "a tall one to the height";
    // A margin of 4 on each side leaves 200 by 150, so the picture is halved to 200 by 50. In the
    // next case 192 / 800 = 0.24 gives a height of 24.
    EXPECT_EQ(CPictureButton::PictureRect(QRect(0, 0, 208, 158), QSize(400, 100)), QRect(4, 4, 200, 50));
    EXPECT_EQ(CPictureButton::PictureRect(client, QSize(800, 100)), QRect(4, 4, 192, 24));
    EXPECT_EQ(CPictureButton::PictureRect(client, QSize(50, 40)), QRect(4, 4, 50, 40)) << "a small picture keeps its size";
}

TEST(CPictureButton, EraseDrawsTheFocusRectangleOnlyWhileFocused)
{
    QWidget parent;
    // The parent owns the button and deletes it at the end of the test.
    auto* picture = new CPictureButton(&parent);
    picture->setGeometry(0, 0, 40, 30);
    parent.show();
    // Keyboard focus goes to a widget of the active window, so the window is made active before
    // setFocus is relied on.
    QApplication::setActiveWindow(&parent);
    const auto erased = [&] {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        EXPECT_TRUE(picture->OnEraseBkgnd(p));
        // The painter has to finish before the image it draws on is handed back.
        p.end();
        return image;
    };
    QImage blank(40, 30, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(erased(), blank) << "not focused: nothing drawn";
    parent.setAttribute(Qt::WA_KeyboardFocusChange);  // focus came by keyboard: the style shows it
    picture->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(picture->hasFocus());
    const QImage focused = erased();
    EXPECT_NE(focused, blank);
    // Rows 0 and 1 must match the blank picture, so the rectangle can begin at row 2 at the
    // earliest.
    EXPECT_EQ(focused.copy(0, 0, 40, 2), blank.copy(0, 0, 40, 2)) << "the rectangle lies 2 pixels inside";
}

TEST(CPictureButton, OnlyTheLeftButtonTakesTheFocus)
{
    QWidget parent;
    auto* field = createWindow("Edit", "", kTabStopChild, 0, QRect(0, 40, 60, 20), &parent, 1);
    auto* picture = new CPictureButton(&parent);
    picture->setGeometry(0, 0, 40, 30);
    parent.show();
    QApplication::setActiveWindow(&parent);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The focus is put in the edit field first, so that a button which wrongly takes it is
    // noticed.
    field->setFocus();
    for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(picture, other);
        EXPECT_EQ(QApplication::focusWidget(), field) << other;
    }
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), picture);
}

TEST(CVelBmpButton, ClicksChecksAndImages)
{
    CommandSink dialog;
    dialog.resize(200, 100);
    QWidget* push = createWindow("vel_bmpbutton", "Dodaj", kTabStopChild, 0, QRect(10, 10, 80, 24), &dialog, 1500);
    QWidget* box = createWindow("vel_bmpbutton", "Suma", kTabStopChild | BS_AUTOCHECKBOX, 0, QRect(10, 40, 80, 24), &dialog, 1501);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The check is forced on by message, because a push style does not keep one through a click.
    // The click must bring it back to 0.
    sendMessage(push, BM_SETCHECK, 1);
    QTest::mouseClick(push, Qt::LeftButton);
    EXPECT_EQ(sendMessage(push, BM_GETCHECK), 0) << "a push style resets its check";
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0], MAKEWPARAM(1500, BN_CLICKED));

    // Starts from the indeterminate state: the first click gives 1 and the second 0, so clicking
    // does not lead back to 2.
    sendMessage(box, BM_SETCHECK, 2);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(sendMessage(box, BM_GETCHECK), 1) << "indeterminate becomes checked";
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(sendMessage(box, BM_GETCHECK), 0);

    dialog.commands.clear();
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The positions are relative to the box, which is 80 wide, so 150 is well past its right edge
    // although the press began inside.
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(150, 5));
    EXPECT_TRUE(dialog.commands.empty()) << "released outside: no notification";
    // Events are built by hand so that the held buttons can be stated exactly: the right button is
    // pressed and released while the left one stays down, and that must neither click nor cancel
    // the left press.
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent mouse(type, QPointF(5, 5), QPointF(push->mapToGlobal(QPoint(5, 5))), button, held, Qt::NoModifier);
        QApplication::sendEvent(push, &mouse);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.commands.empty()) << "only the left button's release clicks";
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(dialog.commands, std::vector<WPARAM>{MAKEWPARAM(1500, BN_CLICKED)});
    dialog.commands.clear();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(dialog.commands.size(), 1u) << "one click for a space press and release";
    // The count is not cleared after the space key, so it must still be 1.
    sendMessage(box, BM_CLICK);
    EXPECT_EQ(dialog.commands.size(), 1u) << "BM_CLICK does nothing";

    auto* strip = new QPixmap(40, 10);
    EXPECT_EQ(sendMessage(box, BM_SETIMAGE, IMAGE_BITMAP, toLParam(strip)), 0);
    EXPECT_EQ(sendMessage(box, BM_GETIMAGE, IMAGE_BITMAP), toLParam(strip));
    // Passing 0 takes the image away from the control and returns the same pointer. The caller
    // deletes it only after that, when the control no longer refers to it.
    const LRESULT old = sendMessage(box, BM_SETIMAGE, IMAGE_BITMAP, 0);
    EXPECT_EQ(old, toLParam(strip)) << "the old image goes back to the caller";
    delete strip;
    EXPECT_EQ(sendMessage(box, BM_GETIMAGE, IMAGE_BITMAP), 0);

    // "&" marks the key's letter and is not written: the caption ends where the plain one does.
    const int plainEnd = inkEnd(push->grab().toImage());
    sendMessage(push, WM_SETTEXT, 0, toLParam("&Dodaj"));
    EXPECT_EQ(inkEnd(push->grab().toImage()), plainEnd);
}

TEST(CVelBmpButton, TabStopsOnlyWhereTheTemplateSaysAndImagesWaitForThePaint)
{
    QWidget dialog;
    QWidget* first = createWindow("Edit", "", kTabStopChild, 0, QRect(5, 5, 60, 20), &dialog, 1510);
    // This child is created without the tab stop style, unlike the two edit fields around it, so
    // Tab from the first must land on the last.
    QWidget* button = createWindow("vel_bmpbutton", "Suma", qx::controls::testing::kChild, 0, QRect(5, 30, 60, 20), &dialog, 1511);
    QWidget* last = createWindow("Edit", "", kTabStopChild, 0, QRect(5, 55, 60, 20), &dialog, 1512);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last) << "no tab stop: Tab passes over the button";
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(QApplication::focusWidget(), last) << "only the left button takes the focus";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), button) << "a click still focuses it";

    qx::controls::testing::PaintCounter counter;
    // Paints left over from showing the window and moving the focus are delivered before the
    // counter is installed, so any paint counted later would be caused by the image calls.
    QApplication::processEvents();
    button->installEventFilter(&counter);
    auto* strip = new QPixmap(40, 10);
    EXPECT_EQ(sendMessage(button, BM_SETIMAGE, IMAGE_BITMAP, toLParam(strip)), 0);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "a new image shows at the next paint";
    auto* control = FindSubclass<CVelBmpButton>(button);
    // The low word of 0x10007 is 7, so image 7 is loaded. The pixmap returned below is held by the
    // button, and its size is read before the next load.
    ASSERT_TRUE(control->LoadBitmapVel(0x10007u)) << "the numbered image is found by the id's low word";
    const auto* numbered = fromLParam<QPixmap>(sendMessage(button, BM_GETIMAGE, IMAGE_BITMAP));
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->size(), QSize(8, 2));
    EXPECT_FALSE(control->LoadBitmapVel(8u)) << "no such numbered image";
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    // A failed load still drops the image held before, so a caller cannot count on keeping the old
    // one.
    EXPECT_EQ(sendMessage(button, BM_GETIMAGE, IMAGE_BITMAP), 0) << "the old image is gone all the same";
    button->removeEventFilter(&counter);
}

TEST(CVelBmpButton, TabEscAndEnterReachTheDialog)
{
    const DialogTemplate form{"Przyciski",
                              {160, 60},
                              WS_POPUP | WS_CAPTION,
                              8,
                              {{"vel_bmpbutton", "Suma", 1500, {5, 5, 60, 14}, kTabStopChild | BS_AUTOCHECKBOX},
                               {"Edit", "", 1501, {70, 5, 60, 12}, kTabStopChild | WS_BORDER},
                               {"Button", "OK", IDOK, {5, 40, 50, 14}, kTabStopChild | BS_DEFPUSHBUTTON},
                               {"Button", "Anuluj", IDCANCEL, {60, 40, 50, 14}, kTabStopChild}}};
    struct Case {
        Qt::Key key;
        int result;
    };
    // Each key gets a fresh dialog, because the key is expected to close it. Both are pressed
    // while the check box has the focus, so they must pass from it to the dialog, where Enter
    // picks the default button.
    for (const Case c : {Case{Qt::Key_Escape, IDCANCEL}, Case{Qt::Key_Return, IDOK}}) {
        Dialog dialog(form);
        bool tabReachedTheEdit = false;
        bool backtabCameBack = false;
        // doModal blocks, so the steps are queued beforehand and run inside the dialog's own loop.
        // The outcomes go into flags that are checked after it returns.
        QTimer::singleShot(0, [&] {
            QApplication::setActiveWindow(&dialog);
            QWidget* button = dialog.item(1500);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Tab);
            tabReachedTheEdit = QApplication::focusWidget() == dialog.item(1501);
            QTest::keyClick(dialog.item(1501), Qt::Key_Backtab, Qt::ShiftModifier);
            backtabCameBack = QApplication::focusWidget() == button;
            QTest::keyClick(button, c.key);
            // If the key did not close the dialog, it is ended here with -2, which matches neither
            // expected result, so the test fails instead of hanging.
            if (dialog.isVisible())
                dialog.endDialog(-2);
        });
        EXPECT_EQ(dialog.doModal(), c.result) << c.key;
        EXPECT_TRUE(tabReachedTheEdit);
        EXPECT_TRUE(backtabCameBack);
    }
}

TEST(CPiePercentWnd, TextIsTheFraction)
{
    CommandSink dialog;
    QWidget* pie = createWindow("vel_piepercent", "0.9", WS_CHILD | WS_VISIBLE, 0, QRect(10, 10, 40, 40), &dialog, 1600);
    dialog.show();
    EXPECT_TRUE(pie->testAttribute(Qt::WA_SetCursor)) << "the hand over it, before any button is held";
    EXPECT_EQ(pie->cursor().shape(), CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN).shape());
    char buffer[32] = {};
    // The answer is the number of characters without the closing zero: "0.500000" has 8. The value
    // is still 0.5 although the window was created with the caption "0.9".
    EXPECT_EQ(sendMessage(pie, WM_GETTEXT, sizeof buffer, toLParam(buffer)), 8);
    EXPECT_STREQ(buffer, "0.500000") << "the template's caption does not reach the fraction";
    sendMessage(pie, WM_SETTEXT, 0, toLParam("0.25"));
    EXPECT_EQ(sendMessage(pie, WM_GETTEXTLENGTH), 8);
    sendMessage(pie, WM_GETTEXT, sizeof buffer, toLParam(buffer));
    EXPECT_STREQ(buffer, "0.250000");
    char shortBuffer[4];
    // Four bytes hold three characters and the closing zero, so the text is cut to "0.2" and the
    // answer is 3.
    EXPECT_EQ(sendMessage(pie, WM_GETTEXT, sizeof shortBuffer, toLParam(shortBuffer)), 3);
    EXPECT_STREQ(shortBuffer, "0.2");
    // Text that does not begin with a number counts as 0; it is not refused and does not keep the
    // former value.
    sendMessage(pie, WM_SETTEXT, 0, toLParam("abc"));
    EXPECT_EQ(FindSubclass<CPiePercentWnd>(pie)->Fraction(), 0);
    // Leading blanks and a plus sign are accepted, and reading stops at the first character that
    // does not belong to the number. For the same reason "0,5" below gives 0, while "0x1p-2" is
    // hexadecimal for 1 × 2^-2 = 0.25.
    EXPECT_EQ(CPiePercentWnd::ParseFraction(" +0.75xyz"), 0.75);
    // Read and written as the C library does in the C locale.
    for (const auto& [text, fraction] : std::vector<std::pair<const char*, double>>{
             {"\r\v0.5", 0.5}, {"0x1p-2", 0.25}, {"-0.5", -0.5}, {"1e300", 1e300}, {"0,5", 0}})
        EXPECT_EQ(CPiePercentWnd::ParseFraction(text), fraction) << text;
    // 1e300 has 301 digits before the point, and the point with six decimals adds 7. The nearest
    // double is slightly more than 1e300, which is why other digits appear after the zeros.
    const std::string large = CPiePercentWnd::FormatFraction(1e300);
    EXPECT_EQ(large.size(), 301u + 7u) << "any size, written in full";
    EXPECT_EQ(large.substr(0, 20), "10000000000000000525");
    EXPECT_EQ(large.substr(301), ".000000");
    // The largest double has 309 digits before the point, and the minus sign adds one character.
    EXPECT_EQ(CPiePercentWnd::FormatFraction(-std::numeric_limits<double>::max()).size(), 1u + 309u + 7u);

    // The parent counts a press only if the pie lets it through, so the right press raises the
    // count to 1 and the left one must leave it there.
    QTest::mouseClick(pie, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(dialog.commands.empty());
    EXPECT_EQ(dialog.presses, 1) << "a right press has its default handling";
    QTest::mouseClick(pie, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dialog.commands, std::vector<WPARAM>{MAKEWPARAM(1600, BN_CLICKED)});
    EXPECT_EQ(dialog.presses, 1) << "the left press is the pie's";

    const QRect square(2, 2, 36, 36);
    // The centre is (20, 20) and the radius 18, so a quarter turn clockwise from the top reaches
    // column 20 + 18 = 38. A row just under 20 is cut to 19, not rounded.
    EXPECT_EQ(CPiePercentWnd::SectorEnd(square, 0.25), QPoint(38, 19)) << "three o'clock, truncated";
    // So small a fraction would be truncated to (20, 2), the point where the sector starts. The
    // end is moved one column to the right, so start and end never coincide.
    EXPECT_EQ(CPiePercentWnd::SectorEnd(square, 0.000001), QPoint(21, 2)) << "never twelve o'clock itself";
}

// The pie's rings and sectors are one-pixel shapes: each must show its own colour, not a blend with
// its neighbours.
TEST(CPiePercentWnd, RingsAndSectorKeepTheirColours)
{
    class WhiteParent : public QWidget {
    public:
        // Kept as a member so that the brush given in the answer lives as long as the parent.
        QBrush white{Qt::white};
        bool event(QEvent* event) override
        {
            // The pie asks its parent for its background by this message. Answering white gives
            // the blends below a known second colour.
            if (auto* m = asMessage(event); m && m->message == WM_CTLCOLORSTATIC) {
                m->result = CtlColorAnswer(m->wParam, white, Qt::white, std::nullopt);
                m->handled = true;
                return true;
            }
            return QWidget::event(event);
        }
    } dialog;
    QWidget* pie = createWindow("vel_piepercent", "", WS_CHILD | WS_VISIBLE, 0, QRect(0, 0, 60, 40), &dialog, 1601);
    dialog.show();
    // Checked once here because the loop below uses the pointer without testing it.
    ASSERT_NE(FindSubclass<CPiePercentWnd>(pie), nullptr);
    struct Case {
        bool enabled;
        const char* fraction;
        QPoint filled;  // a pixel of the filled sector
        QPoint empty;   // a pixel of the circle left in the background
    };
    // The pie fills the 40 by 40 square at the left, with its centre at (20, 20). The tiny
    // fraction fills a sliver just right of the top, so column 20 is filled and column 18 is not.
    // A quarter fills the upper right, so (28, 12) is inside and (12, 28), opposite it, is not.
    for (const Case c : {Case{true, "0.000001", {20, 3}, {18, 3}}, Case{false, "0.25", {28, 12}, {12, 28}}}) {
        pie->setEnabled(c.enabled);
        sendMessage(pie, WM_SETTEXT, 0, toLParam(c.fraction));
        QImage picture(60, 40, QImage::Format_RGB32);
        // Black appears in none of the expected background pixels, so an area that Paint leaves
        // out shows up at once.
        picture.fill(Qt::black);
        {
            QPainter p(&picture);
            FindSubclass<CPiePercentWnd>(pie)->Paint(p);
        }
        // The enabled state picks one system colour, which is used pure for the inner ring and
        // mixed with white for the outer ring and the sector.
        const QColor sys = GetSysColor(c.enabled ? COLOR_3DSHADOW : COLOR_BTNFACE);
        const QColor white(Qt::white);
        EXPECT_EQ(picture.pixel(20, 1), sys.rgb()) << c.fraction << ": the inner ring";
        // The order of the colours matters: the ring passes the system colour first with 35, the
        // sector passes white first with 50.
        EXPECT_EQ(picture.pixel(20, 0), BlendColor(sys, white, 35).rgb()) << c.fraction << ": the outer ring";
        EXPECT_EQ(picture.pixel(c.filled), BlendColor(white, sys, 50).rgb()) << c.fraction << ": the sector";
        EXPECT_EQ(picture.pixel(c.empty), white.rgb()) << c.fraction;
        EXPECT_EQ(picture.pixel(50, 20), white.rgb()) << "right of the top-left square: the parent's background";
    }
}
