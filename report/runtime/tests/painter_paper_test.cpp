#include "report/runtime/painter_paper.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace qx::report;

namespace {

constexpr double kScale = 0.05; // device pixels per HiMetric unit

QImage Blank()
{
    QImage image(600, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// The columns, in device pixels, that hold any ink.
std::pair<int, int> InkColumns(const QImage& image)
{
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// Draws one text through the paper: aligned on x, clipped to [clipLeft, clipRight] when it leaves them.
QImage Drawn(const char* text, int x, unsigned align, int clipLeft, int clipRight)
{
    QImage image = Blank();
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    CPainterPaper paper(&painter);
    paper.SetFontSize(10);
    paper.SetTextAlign(align);
    const rect clip(clipLeft, 0, clipRight, 1000);
    paper.ExtTextOutA(x, 100, 0, &clip, text, static_cast<unsigned>(std::strlen(text)), nullptr);
    EXPECT_FALSE(painter.hasClipping()) << "the cell's clip ends with its text";
    return image;
}

// The same text drawn straight by the painter in the paper's font, starting at `left`, or ending
// there when `rightAligned`.
QImage DrawnByPainter(const char* text, int left, bool rightAligned = false)
{
    QImage image = Blank();
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(static_cast<int>(std::lround(10 * CPainterPaper::kHiMetricPerPoint)));
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString line = QString::fromUtf8(text);
    painter.drawText(QPointF(left - (rightAligned ? metrics.horizontalAdvance(line) : 0), 100 + metrics.ascent()), line);
    return image;
}

TEST(PainterPaper, TextIsDrawnWhereItsAlignmentPutsItAndCutAtItsCell)
{
    const char* text = "Zażółć gęślą jaźń — usługa";
    // Text that fits is drawn as the painter draws it, glyph for glyph.
    const QImage left = Drawn(text, 1000, 0, 0, 11000);
    EXPECT_EQ(left, DrawnByPainter(text, 1000));

    // Right alignment ends the text at its reference.
    const auto [rightFirst, rightLast] = InkColumns(Drawn(text, 10000, 2, 0, 11000));
    EXPECT_LE(rightLast, 10000 * kScale + 1);
    EXPECT_GE(rightLast, 10000 * kScale - 3);
    EXPECT_EQ(rightLast - rightFirst, InkColumns(left).second - InkColumns(left).first);

    // Text wider than its cell keeps to the cell.
    const auto [cutFirst, cutLast] = InkColumns(Drawn(text, 1000, 0, 0, 4000));
    EXPECT_EQ(cutFirst, InkColumns(left).first);
    EXPECT_LE(cutLast, 4001 * kScale);
}

// A line separator pasted into a field's text is one character of its one line, as the text was
// measured: what follows it is drawn too, and the text ends where its alignment puts it.
TEST(PainterPaper, TextWithALineSeparatorIsDrawnWhole)
{
    const char* text = "Faktura\u2028korygująca nr 12";
    EXPECT_EQ(Drawn(text, 1000, 0, 0, 11000), DrawnByPainter(text, 1000));
    EXPECT_EQ(Drawn(text, 10000, 2, 0, 11000), DrawnByPainter(text, 10000, true));
}

TEST(PainterPaper, EachTextHasTheFontSetBeforeIt)
{
    struct Text {
        unsigned points, attributes;
        int x;
    };
    const Text texts[] = {{10, 0, 1000}, {16, CPainterPaper::kBold, 4000}, {10, 0, 8000}};
    QImage byPaper = Blank(), byPainter = Blank();
    {
        QPainter painter(&byPaper);
        painter.scale(kScale, kScale);
        CPainterPaper paper(&painter);
        for (const Text& text : texts) {
            paper.SetFontSize(text.points);
            paper.SetFontAttr(text.attributes);
            paper.ExtTextOutA(text.x, 100, 0, nullptr, "Abc", 3, nullptr);
        }
    }
    {
        QPainter painter(&byPainter);
        painter.scale(kScale, kScale);
        for (const Text& text : texts) {
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(static_cast<int>(std::lround(text.points * CPainterPaper::kHiMetricPerPoint)));
            font.setBold(text.attributes & CPainterPaper::kBold);
            font.setHintingPreference(QFont::PreferNoHinting);
            painter.setFont(font);
            painter.drawText(QPointF(text.x, 100 + QFontMetricsF(font).ascent()), QStringLiteral("Abc"));
        }
    }
    EXPECT_EQ(byPaper, byPainter);
}

TEST(PainterPaper, TextHasItsOwnColourWhateverPenAFrameLeft)
{
    constexpr std::uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kBlack = 0;
    const struct {
        int frameStyle;
        std::uint32_t frameColour, textColour;
        int x;
    } cases[] = {{0, kRed, kBlack, 1000}, {1, kRed, kBlue, 3500}, {0, kBlue, kBlue, 6000}, {0, kBlue, kBlack, 8500}};
    QImage image = Blank();
    {
        QPainter painter(&image);
        painter.scale(kScale, kScale);
        CPainterPaper paper(&painter);
        for (const auto& c : cases) {
            paper.SetLineStyle(c.frameStyle);
            paper.SetLineColor(static_cast<int>(c.frameColour));
            paper.MoveTo(c.x, 900);
            paper.LineTo(c.x + 2000, 900);
            paper.SetFontColor(static_cast<int>(c.textColour));
            paper.ExtTextOutA(c.x, 100, 0, nullptr, "Abc", 3, nullptr);
        }
    }
    for (const auto& c : cases) {
        int ink = 0;
        for (int y = 0; y < 800 * kScale; ++y)
            for (int x = static_cast<int>(c.x * kScale); x < (c.x + 2000) * kScale; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == qRgb(255, 255, 255))
                    continue;
                ++ink;
                // Over white, black ink stays grey and blue ink keeps its blue (give or take rounding).
                ASSERT_NEAR(qRed(pixel), qGreen(pixel), 2) << c.x;
                ASSERT_NEAR(qBlue(pixel), c.textColour == kBlue ? 255 : qGreen(pixel), 2) << c.x;
            }
        EXPECT_GT(ink, 20) << c.x;
    }
}

// A frame's sides drawn together come out as each drawn on its own, in its order and with its own pen:
// sides that share a solid pen may go out as one path, a dashed one keeps its pattern.
TEST(PainterPaper, FrameSidesAreDrawnEachWithItsPen)
{
    constexpr std::uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kBlack = 0;
    const struct {
        std::uint32_t colour;
        int style, width;
        int x1, y1, x2, y2;
    } sides[] = {{kRed, 0, 3, 1000, 200, 9000, 200},
                 {kRed, 0, 3, 9000, 200, 9000, 1000},
                 {kBlack, 0, 1, 1000, 200, 1000, 1000},
                 {kBlue, 1, 1, 1000, 1000, 9000, 1000},
                 {kBlack, 0, 1, 1000, 600, 9000, 600}};
    QImage byPaper = Blank(), byPainter = Blank();
    {
        QPainter painter(&byPaper);
        painter.scale(kScale, kScale);
        CPainterPaper paper(&painter);
        paper.BeginFrame();
        for (const auto& side : sides) {
            paper.SetLineColor(static_cast<int>(side.colour));
            paper.SetLineStyle(side.style);
            paper.SetLineWidth(side.width);
            paper.MoveTo(side.x1, side.y1);
            paper.LineTo(side.x2, side.y2);
        }
        paper.EndFrame();
    }
    {
        QPainter painter(&byPainter);
        painter.scale(kScale, kScale);
        for (const auto& side : sides) {
            QPen pen(CPainterPaper::Colour(side.colour));
            pen.setWidthF(side.width * 10.0);
            pen.setStyle(side.style == 1 ? Qt::DashLine : Qt::SolidLine);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(QLineF(side.x1, side.y1, side.x2, side.y2));
        }
    }
    EXPECT_EQ(byPaper, byPainter);
}

} // namespace
