#include "platform/base/files.h"
#include "platform/base/process.h"
#include "report/core/text_cell.h"
#include "report/runtime/painter_paper.h"

#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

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
            const point side[2] = {{c.x, 900}, {c.x + 2000, 900}};
            paper.SetLineStyle(c.frameStyle);
            paper.SetLineColor(static_cast<int>(c.frameColour));
            paper.DrawLines(side, 1);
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

// A paper that hands a frame's sides to the painter one by one.
class OneSideAtATimePaper : public CPainterPaper {
public:
    using CPainterPaper::CPainterPaper;
    void DrawLines(const point* ends, int lineCount) override { CPaper::DrawLines(ends, lineCount); }
};

// Two rows of three framed cells that share their sides; the middle cell of the first row has a
// wider, dashed, red right side and no left side, the last cell of the second row wider sides.
template <class Paper>
void DrawFramedTable(QPainter& painter)
{
    Paper paper(&painter);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            CXTextCell cell;
            if (row == 0 && column == 1) {
                cell.SetFrameType(1, 1);
                cell.SetFrameColor(0x0000FF, 4);
                cell.SetFrameStyle(1, 4);
                cell.SetFrameWidth(3, 4);
                cell.SetFrameAttr(15 & ~4);
            } else if (row == 1 && column == 2) {
                cell.SetFrameWidth(3, 0);
            }
            cell.DrawFrame(&paper, 200 + column * 1000, 200 + row * 500, 1000, 500, cell.sides, cell.GetFrameAttr(),
                           cell.frameType);
        }
}

template <class Paper>
QImage FramedTable(double scale, bool antialiased)
{
    QImage image(static_cast<int>(3400 * scale), static_cast<int>(1400 * scale), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.scale(scale, scale);
    DrawFramedTable<Paper>(painter);
    return image;
}

// The table written into a small PDF page, and that page as the PDF renderer draws it.
template <class Paper>
std::string FramedTableInPdf(const std::string& name, int dpi)
{
    const std::filesystem::path pdf =
        std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
    {
        QPdfWriter writer(QString::fromStdString(pdf.string()));
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QSizeF(40, 20), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.scale(1200 / 2540.0, 1200 / 2540.0);
        DrawFramedTable<Paper>(painter);
    }
    const std::filesystem::path picture = pdf.string() + ".pgm";
    const std::vector<std::string> arguments{"-r", std::to_string(dpi), "-gray", "-singlefile", pdf.string(),
                                             pdf.string()};
    const qx::base::ProcessResult rendered = qx::base::runProcess("pdftoppm", arguments);
    EXPECT_EQ(rendered.exitCode, 0) << rendered.errors;
    std::string pixels = qx::base::readFileIfExists(picture).value_or("");
    std::filesystem::remove(pdf);
    std::filesystem::remove(picture);
    return pixels;
}

TEST(PainterPaper, FrameSidesDrawnTogetherLookAsDrawnOneByOne)
{
    // Sides two pixels wide without smoothing, hairlines as the preview smooths them at 100 %, and smoothed
    // sides whose edges fall inside pixels.
    const struct {
        double scale;
        bool antialiased;
    } looks[] = {{0.2, false}, {96 / 2540.0, true}, {0.537, true}};
    for (const auto& look : looks) {
        const QImage together = FramedTable<CPainterPaper>(look.scale, look.antialiased);
        EXPECT_EQ(together, FramedTable<OneSideAtATimePaper>(look.scale, look.antialiased)) << look.scale;
        EXPECT_LT(qGray(together.pixel(static_cast<int>(200 * look.scale), static_cast<int>(500 * look.scale))), 200)
            << "the left side is drawn";
    }
}

TEST(PainterPaper, FramesInAPdfLookAsDrawnOneByOne)
{
    // A PDF gets the sides of a cell that share a pen as one path; rendered, they are what separate paths were.
    for (const int dpi : {72, 150, 600}) {
        const std::string together = FramedTableInPdf<CPainterPaper>("ramki.pdf", dpi);
        ASSERT_FALSE(together.empty());
        EXPECT_TRUE(together == FramedTableInPdf<OneSideAtATimePaper>("ramki-po-kolei.pdf", dpi)) << dpi << " dpi";
    }
}

} // namespace
