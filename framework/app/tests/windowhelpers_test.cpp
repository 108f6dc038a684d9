#include "framework/app/windowhelpers.h"

#include "test_support.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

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

} // namespace
} // namespace qx::app
