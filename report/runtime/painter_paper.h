#pragma once
// A paper that draws on a QPainter in HiMetric units (0.01 mm): the painter's transform maps them
// to the device, whatever it is (a PDF page, a printer, the preview). Text is measured with the
// font at a pixel size in the same units, so a layout made once fits every device. Without a
// painter the paper only measures.

#include "report/core/paper.h"
#include "report/runtime/runtime_export.h"

#include <QtCore/QLineF>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPen>
#include <QtGui/QTextLayout>

#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace qx::report {

class RUNTIME_EXPORT CPainterPaper : public CPaper {
public:
    static constexpr double kHiMetricPerPoint = 2540.0 / 72.0;
    // Font attribute bits of a cell.
    static constexpr unsigned kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8, kOpaque = 0x10000;

    explicit CPainterPaper(QPainter* painter = nullptr);
    void SetPainter(QPainter* painter) { m_painter = painter; }
    QPainter* Painter() const { return m_painter; }

    // A Windows colour value (red in the low byte) as a Qt colour.
    static QColor Colour(std::uint32_t colourRef);
    // The typeface a report names, without the code-page suffix of its fonts ("Arial CE").
    static QString Family(std::string_view name);

    int ExtTextOutA(int x, int y, unsigned options, const rect* clip, const char* text, unsigned length,
                    int* spacing) override;
    point MoveTo(int x, int y) override;
    int LineTo(int x, int y) override;
    int Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, int mode) override;
    int DrawSpecial(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t frameType,
                    const void* data, std::int32_t size, const ov_string& text, std::int32_t extra) override;
    void SetFontName(const char* name) override;
    void SetFontColor(int colour) override { m_fontColour = static_cast<std::uint32_t>(colour); }
    void SetFontAttr(unsigned attributes) override;
    void SetFontSize(unsigned points) override;
    void SetFillColor(int colour) override { m_fill = static_cast<std::uint32_t>(colour); }
    void SetLineColor(int colour) override;
    void SetLineWidth(int width) override;
    void SetLineStyle(int style) override;
    void BeginFrame() override;
    void EndFrame() override;
    int GetTextHeight(const char* text) override;
    int GetTextWidth(const char* text) override;
    unsigned SetTextAlign(unsigned alignment) override;
    int GetPaperKind() override { return 0; }

    // A line of text in a fixed-pitch face: text pages drawn on a graphic device.
    void DrawFixedText(std::int32_t x, std::int32_t y, std::int32_t cellWidth, std::int32_t cellHeight,
                       std::string_view line, const std::string& family, bool bold);

private:
    const QFontMetricsF& Metrics();
    const QFont& DeviceFont();
    struct PenKey {
        std::uint32_t colour;
        int width;
        Qt::PenStyle style;
        bool operator==(const PenKey&) const = default;
    };
    PenKey LineKey() const;
    // The pen of the key, made again only when the key is not the last one's.
    const QPen& Pen(const PenKey& key);
    void UseTextPen();
    // Draws the sides a frame has gathered so far.
    void DrawFrameSides();

    QPainter* m_painter;
    std::string m_fontName = "Arial";
    unsigned m_fontSize = 10;
    unsigned m_fontAttr = 0;
    std::uint32_t m_fontColour = 0;
    std::uint32_t m_fill = 0xFFFFFF;
    std::uint32_t m_lineColour = 0;
    int m_lineWidth = 1;
    int m_lineStyle = 0;
    unsigned m_align = 0;
    point m_current;
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
    qreal m_height = 0, m_ascent = 0; // of m_metrics
    QFont m_deviceFont; // m_font for the painter's device, made again when the font or the resolution changes
    int m_deviceFontDpi = 0;
    std::optional<QTextLayout> m_layout; // in m_deviceFont
    std::optional<QPen> m_pen;
    PenKey m_penKey{};
    // Within a frame: its solid sides with the pen they share, drawn as one path when the pen changes
    // or the frame ends.
    bool m_inFrame = false;
    std::vector<QLineF> m_frameSides;
    PenKey m_frameSidesKey{};
};

} // namespace qx::report
