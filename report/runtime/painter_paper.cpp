#include "report/runtime/painter_paper.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <cmath>

namespace qx::report {

namespace {

constexpr unsigned kAlignRight = 2;
constexpr unsigned kAlignCentre = 6;
// A frame width unit is a tenth of a millimetre.
constexpr int kHiMetricPerWidthUnit = 10;

QString Utf8(const char* text, std::size_t length)
{
    return QString::fromUtf8(text, static_cast<qsizetype>(length));
}

} // namespace

CPainterPaper::CPainterPaper(QPainter* painter) : m_painter(painter)
{
    SetHiMetricToLogFactor(1000, 1000);
}

QColor CPainterPaper::Colour(std::uint32_t colourRef)
{
    return QColor(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF);
}

QString CPainterPaper::Family(std::string_view name)
{
    QString family = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed();
    if (family.endsWith(QLatin1String(" CE")))
        family.chop(3);
    return family.isEmpty() ? QStringLiteral("Arial") : family;
}

void CPainterPaper::SetFontName(const char* name)
{
    if (!name)
        name = "";
    if (m_fontName != name) {
        m_fontName = name;
        m_metrics.reset();
    }
}

void CPainterPaper::SetFontAttr(unsigned attributes)
{
    if ((attributes & 0xF) != (m_fontAttr & 0xF))
        m_metrics.reset();
    m_fontAttr = attributes;
}

void CPainterPaper::SetFontSize(unsigned points)
{
    if (points != m_fontSize) {
        m_fontSize = points;
        m_metrics.reset();
    }
}

const QFontMetricsF& CPainterPaper::Metrics()
{
    if (!m_metrics) {
        m_font = QFont(Family(m_fontName));
        m_font.setPixelSize(std::max(1, static_cast<int>(std::lround(m_fontSize * kHiMetricPerPoint))));
        m_font.setBold(m_fontAttr & kBold);
        m_font.setItalic(m_fontAttr & kItalic);
        m_font.setUnderline(m_fontAttr & kUnderline);
        m_font.setStrikeOut(m_fontAttr & kStrikeOut);
        m_font.setHintingPreference(QFont::PreferNoHinting);
        m_metrics.emplace(m_font);
        // Every text asks for these; the metrics look the font's engine up again for each.
        m_height = m_metrics->height();
        m_ascent = m_metrics->ascent();
        m_deviceFontDpi = 0;
    }
    return *m_metrics;
}

// A layout handed a font made for another resolution copies it, and the copy looks its glyph engine
// up again for every text: the font is made for the device once.
const QFont& CPainterPaper::DeviceFont()
{
    Metrics();
    const int dpi = m_painter->device()->logicalDpiY();
    if (dpi != m_deviceFontDpi) {
        m_deviceFont = QFont(m_font, m_painter->device());
        m_deviceFontDpi = dpi;
        m_layout.reset();
    }
    return m_deviceFont;
}

int CPainterPaper::GetTextHeight(const char*)
{
    Metrics();
    return static_cast<int>(std::ceil(m_height));
}

int CPainterPaper::GetTextWidth(const char* text)
{
    return static_cast<int>(std::ceil(Metrics().horizontalAdvance(QString::fromUtf8(text ? text : ""))));
}

unsigned CPainterPaper::SetTextAlign(unsigned alignment)
{
    const unsigned previous = m_align;
    m_align = alignment;
    return previous;
}

int CPainterPaper::ExtTextOutA(int x, int y, unsigned, const rect* clip, const char* text, unsigned length, int*)
{
    if (!m_painter || !text)
        return 0;
    Metrics();
    const QFont& font = DeviceFont();
    // One layout gives the width the alignment needs and draws the glyphs: the text is shaped once.
    // The text is one line, as it was measured: a line separator in it (pasted into a field) would
    // end the layout's line there and leave the rest undrawn, so it becomes the zero-width character
    // it is when measured.
    QString content = Utf8(text, length);
    content.replace(QChar::LineSeparator, QChar(0x200B));
    // One layout serves every text of the font: a new one would build its engine each time.
    if (!m_layout) {
        m_layout.emplace(QString(), font, m_painter->device());
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
    }
    QTextLayout& layout = *m_layout;
    layout.setText(content);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return 1;
    const double width = line.naturalTextWidth();
    double left = x;
    if (m_align == kAlignRight)
        left -= width;
    else if (m_align == kAlignCentre)
        left -= width / 2;
    const QRectF box(left, y, width, m_height);
    // A clip costs a saved painter state and, in a PDF, its state written into the page: only text
    // that leaves its cell gets one.
    const QRectF cell = clip ? QRectF(clip->GetLeft(), clip->GetTop(), clip->GetWidth() + 1, clip->GetHeight() + 1)
                             : QRectF();
    const bool clipped = clip && !cell.contains(box);
    if (clipped) {
        m_painter->save();
        m_painter->setClipRect(cell, Qt::IntersectClip);
    }
    UseTextPen();
    line.draw(m_painter, QPointF(left, y + m_ascent - line.ascent()));
    if (clipped)
        m_painter->restore();
    return 1;
}

void CPainterPaper::UseTextPen()
{
    // Text takes only the pen's colour. Keeping the rest of a solid pen (a frame's width) spares a
    // PDF the pen written anew before every text and again before every frame.
    const QColor colour = Colour(m_fontColour);
    const QPen& current = m_painter->pen();
    const bool solid = current.style() == Qt::SolidLine && current.brush().style() == Qt::SolidPattern;
    if (solid && current.color() == colour)
        return;
    QPen pen = solid ? current : QPen();
    pen.setColor(colour);
    m_painter->setPen(pen);
}

void CPainterPaper::SetLineColor(int colour)
{
    m_lineColour = static_cast<std::uint32_t>(colour);
}

void CPainterPaper::SetLineWidth(int width)
{
    m_lineWidth = width;
}

void CPainterPaper::SetLineStyle(int style)
{
    m_lineStyle = style;
}

// Attributes that make the same pen give the same key (a colour is its low three bytes): a frame
// sets them anew for every side and back to its background line for every cell, and the pen they
// give is nearly always the last one.
CPainterPaper::PenKey CPainterPaper::LineKey() const
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine};
    if (m_lineStyle == kNullPen)
        return {0, 0, Qt::NoPen};
    return {m_lineColour & 0xFFFFFF, std::max(1, m_lineWidth),
            m_lineStyle >= 0 && m_lineStyle < 5 ? kStyles[m_lineStyle] : Qt::SolidLine};
}

const QPen& CPainterPaper::Pen(const PenKey& key)
{
    if (m_pen && m_penKey == key)
        return *m_pen;
    m_penKey = key;
    if (key.style == Qt::NoPen)
        return m_pen.emplace(Qt::NoPen);
    QPen& pen = m_pen.emplace(Colour(key.colour));
    pen.setWidthF(key.width * kHiMetricPerWidthUnit);
    pen.setStyle(key.style);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// A PDF writes a path and its stroke for every call, which costs more than the segments: the solid
// sides of a frame that share a pen go out in one call, in the order they were drawn. Stroked by one
// solid pen, the segments of one path cover what they cover drawn one by one; a dashed side keeps a
// call of its own, where its pattern starts.
void CPainterPaper::BeginFrame()
{
    m_inFrame = true;
}

void CPainterPaper::EndFrame()
{
    DrawFrameSides();
    m_inFrame = false;
}

void CPainterPaper::DrawFrameSides()
{
    if (m_frameSides.empty())
        return;
    if (m_painter) {
        m_painter->setPen(Pen(m_frameSidesKey));
        m_painter->drawLines(m_frameSides.data(), static_cast<int>(m_frameSides.size()));
    }
    m_frameSides.clear();
}

point CPainterPaper::MoveTo(int x, int y)
{
    const point previous = m_current;
    m_current = {x, y};
    return previous;
}

int CPainterPaper::LineTo(int x, int y)
{
    const point to{x, y};
    if (m_painter && m_lineStyle != kNullPen && m_lineWidth > 0) {
        const PenKey key = LineKey();
        const QLineF line(m_current.x, m_current.y, to.x, to.y);
        if (m_inFrame && key.style == Qt::SolidLine) {
            if (!m_frameSides.empty() && !(key == m_frameSidesKey))
                DrawFrameSides();
            m_frameSidesKey = key;
            m_frameSides.push_back(line);
        } else {
            DrawFrameSides();
            m_painter->setPen(Pen(key));
            m_painter->drawLine(line);
        }
    }
    m_current = to;
    return 1;
}

int CPainterPaper::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, int mode)
{
    if (!m_painter)
        return 0;
    const QRectF area(left, top, right - left, bottom - top);
    if (mode == 0) {
        // Only an opaque cell paints its background: by default text stands on the page.
        if (m_fontAttr & kOpaque)
            m_painter->fillRect(area, Colour(m_fill));
        return 1;
    }
    DrawFrameSides();
    m_painter->setPen(Pen(LineKey()));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(area);
    return 1;
}

int CPainterPaper::DrawSpecial(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                               std::int32_t, const void* data, std::int32_t size, const ov_string&, std::int32_t)
{
    if (!m_painter || !data || size <= 0)
        return 0;
    const QImage picture = QImage::fromData(static_cast<const uchar*>(data), size);
    if (picture.isNull())
        return 0;
    m_painter->drawImage(QRectF(left, top, right - left, bottom - top), picture);
    return 1;
}

void CPainterPaper::DrawFixedText(std::int32_t x, std::int32_t y, std::int32_t cellWidth, std::int32_t cellHeight,
                                  std::string_view line, const std::string& family, bool bold)
{
    if (!m_painter)
        return;
    QFont font(Family(family));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(bold);
    font.setPixelSize(std::max(1, cellHeight * 4 / 5));
    m_painter->save();
    m_painter->setFont(font);
    m_painter->setPen(Qt::black);
    const QFontMetricsF metrics(font);
    // Each character in its own cell: a proportional fallback face still keeps the columns.
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        m_painter->drawText(QPointF(x + i * cellWidth, y + metrics.ascent()), text.mid(i, 1));
    m_painter->restore();
}

} // namespace qx::report
