#include "framework/app/windowhelpers.h"

#include "test_support.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace qx::app {
namespace {

TEST(WindowHelpers, KeyNames)
{
    const std::pair<const char*, int> cases[] = {
        {"k", 0x4B}, {"K", 0x4B}, {"7", 0x37}, {"Spacja", 0x20}, {"spacja", -1}, {"Dół", 0x28}, {"F12", 0x7B}, {"F13", -1},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(KeyNameToVirtualKey(name), code) << name;
}

class PaintingTest : public ::testing::Test {
protected:
    testing::TestHost host; // the GUI application that pixmaps need
    QImage image{40, 40, QImage::Format_RGB32};
};

TEST_F(PaintingTest, GradientBands)
{
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        FillGradientRect(painter, QRect(0, 0, 10, 10), QColor(0, 0, 0), QColor(255, 0, 0));
        FillGradientRect(painter, QRect(20, 0, 10, 10), QColor(10, 20, 30), QColor(10, 20, 30));
        // Halves round away from zero both ways, so a darkening band mirrors a lightening one.
        FillGradientRect(painter, QRect(0, 20, 4, 2), QColor(0, 0, 0), QColor(3, 0, 0));
        FillGradientRect(painter, QRect(10, 20, 4, 2), QColor(3, 0, 0), QColor(0, 0, 0));
    }
    for (int y = 0; y < 10; ++y) EXPECT_EQ(qRed(image.pixel(5, y)), (255 * (y + 1) + 5) / 10) << "one band a pixel";
    EXPECT_EQ(image.pixel(25, 5), QColor(10, 20, 30).rgb());
    EXPECT_EQ(qRed(image.pixel(1, 20)), 2);
    EXPECT_EQ(qRed(image.pixel(11, 20)), 1);
    EXPECT_EQ(qRed(image.pixel(11, 21)), 0);
}

TEST_F(PaintingTest, AlignedBitmapAndItsClip)
{
    QPixmap bitmap(16, 16);
    bitmap.fill(Qt::blue);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setClipRect(image.rect());
        EXPECT_EQ(BlitAlignedBitmap(painter, 20, 20, bitmap, BAB_HCENTER | BAB_VCENTER), 16u | 16u << 16);
        painter.fillRect(image.rect(), Qt::green); // the drawn bitmap is outside the clip now
    }
    EXPECT_EQ(image.pixel(12, 12), QColor(Qt::blue).rgb());
    EXPECT_EQ(image.pixel(27, 27), QColor(Qt::blue).rgb());
    EXPECT_EQ(image.pixel(28, 28), QColor(Qt::green).rgb());
    EXPECT_EQ(image.pixel(11, 11), QColor(Qt::green).rgb());
}

// Index i of the palette runs from black to the face colour over the first three quarters, then
// on to white (option 1).
TEST_F(PaintingTest, PaletteBitmapFollowsTheColours)
{
    QImage indexed(256, 1, QImage::Format_Indexed8);
    indexed.setColorCount(256);
    for (int i = 0; i < 256; ++i) {
        indexed.setColor(i, qRgb(i, i, i));
        indexed.setPixel(i, 0, static_cast<uint>(i));
    }
    const qx::base::TempFile file(".bmp");
    ASSERT_TRUE(indexed.save(QString::fromStdString(file.path().string()), "BMP"));
    const QImage loaded = LoadResourceBitmapEx(QString::fromStdString(file.path().string()), 1).toImage();
    ASSERT_EQ(loaded.width(), 256);
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    EXPECT_EQ(QColor(loaded.pixel(0, 0)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(loaded.pixel(192, 0)), face);
    const auto towardsWhite = [](int channel) { return (channel + 63 * 255) / 64; };
    EXPECT_EQ(QColor(loaded.pixel(255, 0)), QColor(towardsWhite(face.red()), towardsWhite(face.green()),
                                                   towardsWhite(face.blue())));
    EXPECT_TRUE(LoadResourceBitmapEx(":/nie/ma.bmp", 0).isNull());
}

// Half way through, the window shows part of itself; the call returns with the final state. The
// sample at 100 ms falls due before the animation's eighth step of fourteen however late the
// process runs, since a step never moves the window on by more than its own share.
TEST_F(PaintingTest, AnimationsRunTheirCourseBeforeReturning)
{
    struct Case {
        std::uint32_t flags;
        bool shownBefore;
        bool leftStrip; // the strip seen half way runs from the left side
    };
    const Case cases[] = {
        {AW_SLIDE | AW_ACTIVATE | AW_HOR_POSITIVE, false, true},
        {AW_SLIDE | AW_HIDE | AW_HOR_NEGATIVE, true, true},
        {AW_SLIDE | AW_HIDE | AW_HOR_POSITIVE, true, false},
        {AW_BLEND, false, false},
        {AW_BLEND | AW_HIDE, true, false},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(200, 100);
        if (c.shownBefore) window.show();
        bool visibleMidway = false;
        QRect strip;
        double opacity = 1.0;
        QTimer::singleShot(100, &window, [&] {
            visibleMidway = window.isVisible();
            strip = window.mask().boundingRect();
            opacity = window.windowOpacity();
        });
        AnimateWindowCompat(&window, c.flags);
        EXPECT_TRUE(visibleMidway) << c.flags;
        if (c.flags & AW_BLEND) {
            EXPECT_GT(opacity, 0.0) << c.flags;
            EXPECT_LT(opacity, 1.0) << c.flags;
        } else {
            EXPECT_GT(strip.width(), 0) << c.flags;
            EXPECT_LT(strip.width(), 200) << c.flags;
            EXPECT_EQ(strip.left() == 0, c.leftStrip) << c.flags;
        }
        EXPECT_EQ(window.isVisible(), !(c.flags & AW_HIDE)) << c.flags;
        EXPECT_TRUE(window.mask().isEmpty()) << c.flags;
        EXPECT_EQ(window.windowOpacity(), 1.0) << c.flags;
    }
}

TEST_F(PaintingTest, HidingFollowsTheMenuAnimationSetting)
{
    const bool general = QApplication::isEffectEnabled(Qt::UI_General);
    const bool animate = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
    const bool fade = QApplication::isEffectEnabled(Qt::UI_FadeMenu);
    QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, true);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    QWidget window;
    window.resize(200, 100);
    window.show();
    QRect strip;
    QTimer::singleShot(100, &window, [&] { strip = window.mask().boundingRect(); });
    AnimateHideWindow(&window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(strip.left(), 0);
    EXPECT_GT(strip.width(), 0);

    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    window.show();
    strip = {};
    QTimer::singleShot(0, &window, [&] { strip = QRect(0, 0, 1, 1); });
    AnimateHideWindow(&window); // at once: no animation runs the timer
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(strip.isNull());
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, animate);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, fade);
    QApplication::setEffectEnabled(Qt::UI_General, general);
}

} // namespace
} // namespace qx::app
