/*
 * Checks the drawing helpers: colour arithmetic, the shared stock of colours and fonts, the scope
 * objects that change a painter for a while, and the tracker of mouse enter and leave. The colour
 * functions are compared with tables of exact results, since truncation at each step is part of
 * what they return. The stock is shared by the whole program and filled from the application
 * palette, so a test that changes the palette has to put it back and reload. The scope objects are
 * judged by the pixels and the painter state they leave once they are gone.
 */
#include "controls/views/drawhelpers.h"
#include "controls/views/hover.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace qx::controls;

namespace {

// Packs hue into the lowest byte, lightness into the second and saturation into the third:
// HLS(170, 127, 255) is 0xFF7FAA.
std::uint32_t HLS(int h, int l, int s)
{
    return static_cast<std::uint32_t>(h | l << 8 | s << 16);
}

} // namespace

TEST(HlsColours, ConversionsKeepTheirSinglePrecisionSteps)
{
    // Hue runs round the circle in 255 steps: green at 85, blue at 170, and red at 255 rather than
    // 0. Halves are cut off: yellow's 42.5 becomes 42, and the lightness of a pure colour, 127.5,
    // becomes 127. Greys have hue and saturation 0.
    const struct {
        COLORREF rgb;
        std::uint32_t hls;
    } toHls[] = {
        {RGB(0, 0, 0), HLS(0, 0, 0)},         {RGB(255, 255, 255), HLS(0, 255, 0)}, {RGB(128, 128, 128), HLS(0, 128, 0)},
        {RGB(255, 0, 0), HLS(255, 127, 255)}, {RGB(0, 0, 255), HLS(170, 127, 255)}, {RGB(0, 255, 0), HLS(85, 127, 255)},
        {RGB(255, 255, 0), HLS(42, 127, 255)},
    };
    for (const auto& c : toHls)
        EXPECT_EQ(RGB2HLS(c.rgb), c.hls) << std::hex << c.rgb;

    // The lightness was cut from 127.5 to 127, and twice 127 is 254, so full red loses one step on
    // the way back.
    EXPECT_EQ(HLS2RGB(HLS(255, 127, 255)), RGB(254, 0, 0)) << "the conversions are not exact inverses";
    for (int hue : {0, 100, 255})
        EXPECT_EQ(HLS2RGB(HLS(hue, 77, 0)), RGB(77, 77, 77)) << "no saturation gives the lightness byte";
}

TEST(HlsColours, TransformLightensAndDesaturates)
{
    // dL and dS are percentages. A positive dL moves lightness that part of the way to 255, a
    // negative dS takes that part of the saturation away. For blue with 50 and -50, lightness goes
    // from 127 to 191 and saturation from 255 to 127, which gives 159, 159, 222. The last row
    // changes nothing and still shows the loss of the round trip.
    const struct {
        COLORREF colour;
        int dL, dS;
        COLORREF expected;
    } cases[] = {
        {RGB(0, 0, 255), 50, -50, RGB(159, 159, 222)},
        {RGB(0, 0, 255), 70, -57, RGB(199, 199, 232)},
        {RGB(10, 36, 106), 50, -50, RGB(115, 138, 196)},
        {RGB(10, 36, 106), 70, -57, RGB(173, 185, 216)},
        {RGB(255, 0, 0), 0, 0, RGB(254, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HLS_TRANSFORM(c.colour, c.dL, c.dS), c.expected) << std::hex << c.colour << " " << c.dL;
}

TEST(BlendColor, MixesEachChannelAndTruncates)
{
    // The last argument is the percentage of the second colour: 255 * 80 / 100 = 204, which is
    // 0xCC.
    EXPECT_EQ(BlendColor(0xFFFFFFu, 0x000000u, 20), 0xCCCCCCu);
    EXPECT_EQ(BlendColor(RGB(10, 20, 30), RGB(200, 100, 50), 0), RGB(10, 20, 30));
    EXPECT_EQ(BlendColor(RGB(10, 20, 30), RGB(200, 100, 50), 100), RGB(200, 100, 50));
    EXPECT_EQ(BlendColor(RGB(0, 0, 0), RGB(3, 3, 3), 50), RGB(1, 1, 1)) << "1.5 truncates";
}

TEST(CVelStock, ReloadTakesTheNewSchemeAndKeepsTheFonts)
{
    const QPalette original = QApplication::palette();
    // Both the address and a copy of the value are kept, as a reload must change neither: a
    // reference to a stock font stays good across it.
    const QFont* fontBefore = &CVelStock::GetFont(VEL_FONT_BOLD);
    const QFont boldBefore = *fontBefore;

    QPalette scheme = original;
    scheme.setColor(QPalette::Base, QColor(250, 240, 200));
    scheme.setColor(QPalette::Button, QColor(100, 120, 140));
    QApplication::setPalette(scheme);
    CVelStock::ReloadStock();
    // 80 parts of the window colour and 20 of the button colour; red is 250 * 0.8 + 100 * 0.2 =
    // 220.
    const QColor blend = BlendColor(QColor(250, 240, 200), QColor(100, 120, 140), 20);
    EXPECT_EQ(CVelStock::GetColor(VEL_COLOR_BLEND), blend);
    EXPECT_EQ(blend, QColor(220, 216, 188));
    EXPECT_EQ(CVelStock::GetColorBrush(VEL_COLOR_BTNFACE).color(), QColor(100, 120, 140));
    EXPECT_EQ(CVelStock::GetColorPen(VEL_COLOR_WINDOW).color(), QColor(250, 240, 200));
    EXPECT_EQ(CVelStock::GetColor(VEL_COLOR_RED), QColor(255, 0, 0)) << "red whatever the scheme";
    EXPECT_EQ(&CVelStock::GetFont(VEL_FONT_BOLD), fontBefore);
    EXPECT_EQ(CVelStock::GetFont(VEL_FONT_BOLD), boldBefore);

    // The palette and the stock outlive this test, so both go back to what later tests expect.
    QApplication::setPalette(original);
    CVelStock::ReloadStock();
    EXPECT_EQ(CVelStock::GetColor(VEL_COLOR_WINDOW), original.color(QPalette::Active, QPalette::Base));
}

TEST(CVelStock, FontsFollowTheirRows)
{
    QFont normal = CVelStock::GetFont(VEL_FONT_NORMAL);
    QFont larger = CVelStock::GetFont(VEL_FONT_LARGE);
    // The sizes are compared with each other, not with fixed numbers.
    EXPECT_LT(normal.pixelSize(), larger.pixelSize());
    EXPECT_EQ(normal.family(), larger.family());
    EXPECT_EQ(CVelStock::GetFont(VEL_FONT_BOLD).weight(), QFont::Bold);
    EXPECT_EQ(CVelStock::GetFont(VEL_FONT_SEMIBOLD).weight(), QFont::DemiBold);
    EXPECT_EQ(larger.weight(), QFont::Normal);
    for (int arial : {VEL_FONT_ARIAL16, VEL_FONT_ARIAL7})
        EXPECT_EQ(CVelStock::GetFont(arial).family(), QStringLiteral("Arial")) << arial;
    EXPECT_EQ(CVelStock::GetFont(VEL_FONT_ARIAL16).weight(), QFont::Bold);
    EXPECT_EQ(CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN).shape(), Qt::PointingHandCursor);
}

TEST(PaintScopes, BufferPenBrushAndBoldRestoreWhatTheyChange)
{
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        const QPen before = painter.pen();
        {
            // Covers x 10 to 29 and y 5 to 14 of the target. Drawing uses the target's own
            // coordinates and reaches it by the time the buffer's scope ends, so the pixels are
            // read after that.
            CBufferDC buffer(painter, QRect(10, 5, 20, 10));
            buffer.fillRect(0, 0, 40, 30, Qt::red);  // clipped to the buffered rectangle
            CPenDC pen(buffer, QColor(0, 0, 255));
            EXPECT_EQ(pen.Color(), QColor(0, 0, 255));
        }
        EXPECT_EQ(painter.pen(), before);
        {
            CBrushDC none(painter, CBrushDC::NullBrush);
            // Without a pen only the brush could colour the pixel read at (2, 2).
            painter.setPen(Qt::NoPen);
            painter.drawRect(0, 0, 5, 5);
        }
        QFont bold = painter.font();
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
        {
            CBoldDC normal(painter, false);
            EXPECT_TRUE(normal.Replaced());
            EXPECT_EQ(painter.font().weight(), QFont::Normal);
            // The font is already normal here, so this inner object replaces nothing and leaves it
            // to the outer one to bring the bold font back.
            CBoldDC alreadyBold(painter, false);
            EXPECT_FALSE(alreadyBold.Replaced()) << "a normal font asked to be normal is kept";
        }
        EXPECT_EQ(painter.font().weight(), QFont::Bold);
    }
    EXPECT_EQ(target.pixelColor(15, 10), QColor(255, 0, 0));
    EXPECT_EQ(target.pixelColor(5, 10), QColor(255, 255, 255)) << "outside the buffered rectangle nothing reaches the target";
    EXPECT_EQ(target.pixelColor(2, 2), QColor(255, 255, 255)) << "the null brush fills nothing";
}

TEST(CMouseMgr, TracksEnterAndLeaveOnce)
{
    QWidget owner;
    QWidget other;
    CMouseMgr tracker;
    EXPECT_FALSE(tracker.OnMouseOut()) << "a leave before any move";
    tracker.Init(&owner, 0);
    EXPECT_TRUE(tracker.OnMouseMove());
    EXPECT_FALSE(tracker.OnMouseMove()) << "a second move while over";
    // A leave reported for another window is ignored: the tracker still counts the mouse as over
    // its owner.
    EXPECT_FALSE(tracker.OnMouseOut(&other)) << "a leave of a window not tracked";
    EXPECT_TRUE(tracker.MouseOver());
    EXPECT_TRUE(tracker.OnMouseOut());
    EXPECT_FALSE(tracker.MouseOver());
}
