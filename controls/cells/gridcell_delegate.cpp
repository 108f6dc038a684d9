/*
 * Paints grid cells and headings from a style record and a value. The view calls paint, which
 * fetches the cell's style and image list from the source and hands them to the static PaintCell;
 * that fills the background, sets pen and font, then branches on the style's control. ShownText
 * turns a raw value into display text and also serves copying and width measuring, so the three
 * stay in step. Headings run apart: paintSection lays out the section, then draws caption and sort
 * mark. Measuring and painting share one text margin, and helpers read the painter's current font,
 * so the font must be set before they run.
 */
#include "controls/cells/gridcell_delegate.h"

#include "controls/cells/gridcell_texts.h"
#include "controls/core/visualstyles.h"
#include "controls/grid/gridlook.h"
#include "controls/views/framedraw.h"
#include "controls/views/sysinfo.h"

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyleOptionProgressBar>
#include <QtWidgets/qdrawutil.h>

#include <cmath>
#include <limits>

namespace qx::controls {

namespace {

// Pixels kept free on the left and right of a text. WholeWidth and HeadingCaptionWidth add it
// twice and the painting takes it off twice, so a measured width fits only while both sides use
// this same value.
constexpr int kTextMargin = 3;

// Wrapped text is left to the painter to break into lines and gets no ellipsis. Otherwise the text
// is first reduced by the number of lines that fit the height, then cut with an ellipsis at the
// inner width.
void paintText(QPainter& painter, const QRect& rect, const CellStyle& style, const QString& text)
{
    const QRect inner = rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    if (style.wrapText) {
        painter.drawText(inner, static_cast<int>(cellAlignmentOf(style)) | Qt::TextWordWrap, text);
        return;
    }
    // Only whole lines count: a height of 40 with a line spacing of 16 gives 2, and a row lower
    // than one line gives 0. The lower bound of 1 keeps the division from failing on a font that
    // reports no spacing.
    const int linesThatFit = inner.height() / std::max(painter.fontMetrics().lineSpacing(), 1);
    const QString shown = QString::fromStdString(CellLinesText(text.toStdString(), linesThatFit));
    painter.drawText(inner, static_cast<int>(cellAlignmentOf(style)),
                     painter.fontMetrics().elidedText(shown, Qt::ElideRight, inner.width()));
}

// An amount's text, already fitted or masked: what is still too wide (hash marks in a very narrow
// column) is clipped at its alignment, not cut with an ellipsis, so that its unit stays in view.
void paintClipped(QPainter& painter, const QRect& rect, const CellStyle& style, const QString& text)
{
    painter.drawText(rect.adjusted(kTextMargin, 0, -kTextMargin, 0), static_cast<int>(cellAlignmentOf(style)), text);
}

// The box alone: the column's yes/no wording is the cell's text for copying and tips, never painted.
// Themed, the style draws it; otherwise the classic sunken box.
void paintCheckBox(QPainter& painter, const QRect& rect, const QString& value, const QWidget* widget)
{
    // The box is at most 13 pixels a side and shrinks in low rows to leave 2 pixels of height: a
    // row of 20 gets 13, a row of 12 gets 10.
    const int side = std::min(13, rect.height() - 2);
    const QRect box(ImageOrigin(rect, QSize(side, side), vaCenter, true), QSize(side, side));
    const bool checked = CheckCellValue(value.toStdString());
    if (CVisualStylesXP::IsAppThemed() && CVisualStylesXP::IsThemeActive()) {
        QStyleOptionButton option;
        option.rect = box;
        option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
        return;
    }
    DrawCheckFrame(painter, box, checked, false, false);
}

// The value is looked up in the style's code list to get a position in the image strip. A value
// with no position is painted as text instead; an empty one leaves just the background PaintCell
// has filled.
void paintImage(QPainter& painter, const QRect& rect, const CellStyle& style, const QString& value,
                const std::vector<QPixmap>* images, const QColor& back)
{
    if (value.isEmpty())
        return;
    // The picture's size comes from the style's attributes, not from the pixmap, and serves to
    // place it. The pixmap itself is drawn at its own size from that origin, unscaled.
    const QSize size(std::atoi(userAttributeText(style, kAttrImageWidth).c_str()), std::atoi(userAttributeText(style, kAttrImageHeight).c_str()));
    const QPoint origin = ImageOrigin(rect, size, style.horizontalAlignment.value_or(vaLeft), style.verticallyCentred);
    const std::optional<int> index =
        ConvertValueToBitmapIndex(ImageCellCode(value.toStdString()), userAttributeText(style, kAttrImageCodes));
    if (!index) {
        // Where the picture would start, on the cell's own background and never outside the cell.
        painter.save();
        // Intersecting keeps a clip the caller has already set, where replacing it could let the
        // text run outside the area being repainted.
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(back);
        painter.drawText(QRect(origin, rect.bottomRight()), Qt::AlignLeft | Qt::AlignTop, value);
        painter.restore();
    }
    // A code with a place in the strip draws that picture, or nothing when the strip lacks it.
    else if (images && *index < static_cast<int>(images->size()))
        painter.drawPixmap(origin, (*images)[static_cast<std::size_t>(*index)]);
}

// Draws the bar through the application's style, one pixel inside the cell on each side so that
// the optional frame, painted last, has room around it.
void paintProgress(QPainter& painter, const QRect& rect, const CellStyle& style, const QString& value,
                   const QWidget* widget)
{
    QStyleOptionProgressBar option;
    option.rect = rect.adjusted(1, 1, -1, -1);
    option.minimum = std::atoi(userAttributeText(style, kAttrProgressMin).c_str());
    option.maximum = std::atoi(userAttributeText(style, kAttrProgressMax).c_str());
    // std::clamp needs its lower bound not above its upper one, so the upper is raised when the
    // attributes are reversed: limits of 10 and 0 clamp to 10..10. A value that is no whole number
    // reads as 0 and is then brought into the range.
    option.progress = std::clamp(value.toInt(), option.minimum, std::max(option.minimum, option.maximum));
    option.text = value;
    // A caption wider than the cell is left out; the bar stays.
    option.textVisible = !value.isEmpty() && painter.fontMetrics().horizontalAdvance(value) <= rect.width();
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, widget);
    // A draw3dFrame of 1 gives a raised panel and 2 a sunken one; other values draw no frame, nor
    // does a cell one pixel wide or less.
    if (rect.width() > 1 && (style.draw3dFrame == 1 || style.draw3dFrame == 2))
        qDrawWinPanel(&painter, rect, widget ? widget->palette() : QApplication::palette(), style.draw3dFrame == 2);
}

} // namespace

// Starts from the fallback, so an empty face or a size of 0 keeps the fallback's own. Bold, italic
// and underline are different: once the style has a font, they overwrite the fallback's, so a bold
// fallback turns normal under a weight of 400. Any weight above 400 becomes plain bold.
QFont CellQFont(const CellStyle& style, const QFont& fallback)
{
    if (!style.font)
        return fallback;
    QFont font(fallback);
    if (!style.font->face.empty())
        font.setFamily(QString::fromStdString(style.font->face));
    if (style.font->points > 0)
        font.setPointSize(style.font->points);
    font.setBold(style.font->weight > 400);
    font.setItalic(style.font->italic);
    font.setUnderline(style.font->underline);
    return font;
}

// The source is held by reference and not owned; it must outlive the delegate, since paint asks it
// for each cell.
CGridCellDelegate::CGridCellDelegate(const GridCellSource& source, QObject* parent)
    : QStyledItemDelegate(parent), source_(source)
{
}

// A style without a control counts as static and gives its value unchanged. So does
// kCtrlCurrencyStatic, because its form depends on the column's width, which is not known here;
// PaintCell and WholeWidth fit it themselves.
QString CGridCellDelegate::ShownText(const CellStyle& style, const QString& value)
{
    const std::string text = value.toStdString();
    switch (style.control.value_or(kCtrlStatic)) {
    case kCtrlCheckBox:
    // A check value that has no wording gives an empty text, whereas an image code without a
    // description below falls back to the raw value.
    case kCtrlCheckBoxEx: {
        const std::optional<std::string> wording = CheckCellText(text, userAttributeText(style, kAttrFieldFormat));
        return wording ? QString::fromStdString(*wording) : QString();
    }
    case kCtrlImage: {
        const std::optional<std::string> description = ConvertValueToDescription(
            ImageCellCode(text), userAttributeText(style, kAttrImageCodes), userAttributeText(style, kAttrFieldFormat));
        return description ? QString::fromStdString(*description) : value;
    }
    case kCtrlCurrencyEdit:
    case kCtrlCurrencyEditBlind: {
        // The whole amount in the column's form; the blind cell hides every digit behind a bullet.
        const std::string whole = FitAmountText(text, userAttributeText(style, kAttrFieldFormat), std::numeric_limits<int>::max(),
                                                [](const std::string&) { return 0; });
        return QString::fromStdString(style.control == kCtrlCurrencyEdit ? whole : BlindAmountText(whole));
    }
    case kCtrlTimeStatic: return QString::fromStdString(MinutesAsClock(text));
    case kCtrlTimeDaysStatic: return QString::fromStdString(MinutesAsWorkDays(text));
    case kCtrlEmptyStatic: return {};
    default: return value;
    }
}

// An empty image cell thus sorts together with cells that hold the code 0, not ahead of them.
QString CGridCellDelegate::GetSortKey(const CellStyle& style, const QString& value)
{
    return value.isEmpty() && style.control == kCtrlImage ? QStringLiteral("0") : value;
}

// A duration of 90 minutes is copied as "90". Everything else goes through ShownText, so a blind
// amount reaches the clipboard masked as well.
QString CGridCellDelegate::CopiedText(const CellStyle& style, const QString& value)
{
    switch (style.control.value_or(kCtrlStatic)) {
    case kCtrlTimeStatic:
    case kCtrlTimeDaysStatic: return value;
    default: return ShownText(style, value);
    }
}

// Both margins and one spare pixel are added to the text: a text of 50 asks for 57, which leaves
// 51 inside the margins. Unmasked amounts are fitted here with unlimited room because ShownText
// leaves the static ones raw; a blind amount is measured by its masked text.
int CGridCellDelegate::WholeWidth(const CellStyle& style, const QString& value, const QFont& fallback)
{
    if (value.isEmpty())
        return 0;
    const QFontMetrics metrics(CellQFont(style, fallback));
    const auto measure = [&](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    };
    const auto control = style.control.value_or(kCtrlStatic);
    const QString shown = control == kCtrlCurrencyStatic || control == kCtrlCurrencyEdit
                              ? QString::fromStdString(FitAmountText(value.toStdString(),
                                                                     userAttributeText(style, kAttrFieldFormat),
                                                                     std::numeric_limits<int>::max(), measure))
                              : ShownText(style, value);
    // An amount shows whole only where it is narrower than the room inside the margins.
    return metrics.horizontalAdvance(shown) + 2 * kTextMargin + 1;
}

bool CGridCellDelegate::ShowsFocus(const QWidget* grid)
{
    if (!grid)
        return false;
    if (grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()))
        return true;
    // A question over the grid's window is about its current row, which stays marked meanwhile.
    const QWidget* top = grid->window();
    // A window remembers its focus widget while inactive, whereas QApplication::focusWidget then
    // names a widget elsewhere or none. That memory is what lets the grid be recognised behind a
    // dialog.
    const QWidget* focus = top ? top->focusWidget() : nullptr;
    return focus && !top->isActiveWindow() && (focus == grid || grid->isAncestorOf(focus));
}

// Selected text follows the same ShowsFocus test as the background in PaintCell, so the two
// colours change together and stay readable on each other. An unselected cell without a colour
// gets black.
QColor CGridCellDelegate::TextColour(const CellStyle& style, bool selected, const QWidget* grid)
{
    if (!selected)
        return ToQColor(style.textColour.value_or(0));
    const QPalette& palette = grid ? grid->palette() : QApplication::palette();
    return ShowsFocus(grid) ? palette.color(QPalette::HighlightedText) : ToQColor(UnfocusedSelectionColours().text);
}

// Colour, pen and font are set before the branch on the control, since the helpers draw and
// measure with what the painter holds. The save and restore around it all keep one cell's
// settings, such as the red pen below, from reaching the next cell.
void CGridCellDelegate::PaintCell(QPainter& painter, const QRect& rect, const CellStyle& style, const QString& value,
                                  bool selected, const std::vector<QPixmap>* images, const QWidget* widget)
{
    painter.save();
    const QPalette& palette = widget ? widget->palette() : QApplication::palette();
    // A selected row is strong only while its grid (or the cell editor in it) has the keyboard, as
    // in list views, so that the user sees where Tab went.
    QColor back = ToQColor(style.interior.value_or(0xFFFFFF));
    if (selected)
        back = ShowsFocus(widget) ? palette.color(QPalette::Highlight) : ToQColor(UnfocusedSelectionColours().interior);
    painter.fillRect(rect, back);
    painter.setPen(TextColour(style, selected, widget));
    painter.setFont(CellQFont(style, widget ? widget->font() : QApplication::font()));
    switch (style.control.value_or(kCtrlStatic)) {
    case kCtrlCurrencyStatic: {
        // Taken after setFont, so the amount is measured in the font it is drawn in. The room is
        // the width less both margins: a column of 80 leaves 74.
        const QFontMetrics metrics = painter.fontMetrics();
        const std::string fitted = FitAmountText(value.toStdString(), userAttributeText(style, kAttrFieldFormat),
                                                 rect.width() - 2 * kTextMargin,
                                                 [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromStdString(t)); });
        paintClipped(painter, rect, style, QString::fromStdString(fitted));
        break;
    }
    // An amount that can be edited shows whole in its column's form, clipped, without the static
    // cell's units.
    case kCtrlCurrencyEdit:
    case kCtrlCurrencyEditBlind: paintClipped(painter, rect, style, ShownText(style, value)); break;
    case kCtrlCheckBox:
    case kCtrlCheckBoxEx: paintCheckBox(painter, rect, value, widget); break;
    case kCtrlImage: paintImage(painter, rect, style, value, images, back); break;
    case kCtrlProgress: paintProgress(painter, rect, style, value, widget); break;
    case kCtrlEmptyStatic: break;
    // Durations are clipped as static cells are, never cut with an ellipsis.
    case kCtrlTimeStatic: paintClipped(painter, rect, style, ShownText(style, value)); break;
    case kCtrlTimeDaysStatic:
        // Negative working days turn red even in a selected row, replacing the selection's text
        // colour. The sign is read from the raw value, before it is reworded.
        if (value.startsWith('-'))
            painter.setPen(QColor(255, 0, 0));
        paintClipped(painter, rect, style, ShownText(style, value));
        break;
    default: paintText(painter, rect, style, ShownText(style, value));
    }
    painter.restore();
}

// Replaces the base class's painting entirely, so no focus frame or hover effect of the style
// appears. A cell without an image list attribute passes null, and PaintCell then draws no picture
// for a known code.
void CGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CellStyle style = source_.CellStyleAt(index.row(), index.column());
    const std::string* list = style.userAttribute(kAttrImageList);
    const bool selected = option.state & QStyle::State_Selected;
    PaintCell(*painter, option.rect, style, index.data(Qt::DisplayRole).toString(), selected,
              list ? source_.ImageListAt(std::atoi(list->c_str())) : nullptr, option.widget);
}

// Both callbacks are called for each section painted and must not be empty, as calling an empty
// std::function throws. What they capture has to live as long as the header.
CVelHeaderView::CVelHeaderView(SortOf sortOf, StyleOf styleOf, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), sortOf_(std::move(sortOf)), styleOf_(std::move(styleOf))
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

// The caption is measured first, because the layout divides the section between caption and sort
// mark by that extent. Painting then goes from back to front: fill, right and bottom lines,
// caption, mark.
void CVelHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const CellStyle style = styleOf_(logicalIndex);
    const QString caption = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const QFont font = CellQFont(style, this->font());
    const HeaderLayout layout = LayOutHeader(rect, sortOf_(logicalIndex), HeadingCaptionExtent(font, caption));
    const QColor back = ToQColor(style.interior.value_or(ToColorRef(GetSysColor(COLOR_BTNFACE))));
    painter->save();
    painter->fillRect(rect, back);
    painter->setPen(ToQColor(ToColorRef(GetSysColor(COLOR_BTNSHADOW))));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(ToQColor(style.textColour.value_or(0)));
    // PaintHeadingCaption takes its font from the painter, so this must come before it and match
    // the font the layout was measured with.
    painter->setFont(font);
    PaintHeadingCaption(*painter, layout.content, cellAlignmentOf(style), caption);
    PaintSortMark(*painter, layout.triangle, sortOf_(logicalIndex), layout.inset, back);
    painter->restore();
}

// Rounded up so that a caption given exactly this width is not treated as too wide: 40.2 becomes
// 41, plus 6 for the margins makes 47, and FitHeadingCaption finds 41 inside for 40.2.
int HeadingCaptionWidth(const QFont& font, const QString& caption)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(caption))) + 2 * kTextMargin;
}

CaptionExtent HeadingCaptionExtent(const QFont& font, const QString& caption)
{
    const QFontMetrics metrics(font);
    // The last value is the gap between the top of the line and the top of the capitals: an ascent
    // of 12 with capitals 9 high gives 3.
    return {HeadingCaptionWidth(font, caption), metrics.height(), metrics.ascent() - metrics.capHeight()};
}

// With a width of 40 the margins leave 34. A caption of 34 or less stays as it is; a longer one of
// 37 drops the margins; one of 50 keeps margins and alignment and is clipped when painted, unless
// it is an abbreviation, which shrinks and is centred in any case.
HeadingCaption FitHeadingCaption(const QFont& font, const QString& caption, int width)
{
    HeadingCaption fitted{font, caption};
    const qreal inner = width - 2 * kTextMargin;
    qreal needed = QFontMetricsF(font).horizontalAdvance(caption);
    if (needed <= inner)
        return fitted;
    // "BD" clipped to "B" would say nothing at all: an abbreviation shrinks first.
    const bool abbreviation = caption.size() <= 3 && !caption.contains(' ');
    // QFontInfo gives the size in pixels even for a font set in points, where QFont::pixelSize
    // would return -1.
    const int size = QFontInfo(font).pixelSize();
    // Goes down a pixel at a time until the caption fits the full width, margins not counted, or
    // three fifths of the size is reached: from 10 pixels it tries 9, 8, 7 and 6, as 5 * 6 still
    // equals 3 * 10, and stops before 5.
    for (int smaller = size - 1; abbreviation && needed > width && 5 * smaller >= 3 * size; --smaller) {
        fitted.font.setPixelSize(smaller);
        needed = QFontMetricsF(fitted.font).horizontalAdvance(caption);
    }
    fitted.withoutMargins = abbreviation || needed <= width;
    return fitted;
}

void PaintHeadingCaption(QPainter& painter, const QRect& content, Qt::Alignment alignment, const QString& caption)
{
    const HeadingCaption fitted = FitHeadingCaption(painter.font(), caption, content.width());
    painter.save();
    painter.setClipRect(content, Qt::IntersectClip);
    painter.setFont(fitted.font);
    // Without margins only the horizontal alignment is replaced by centring; the vertical part of
    // the style's alignment is kept.
    if (fitted.withoutMargins)
        painter.drawText(content, static_cast<int>((alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter), fitted.text);
    else
        painter.drawText(content.adjusted(kTextMargin, 0, -kTextMargin, 0), static_cast<int>(alignment), fitted.text);
    painter.restore();
}

// The triangle is filled first without a pen, then its edges are drawn over the fill in a light
// and a dark system colour, which makes it look raised or engraved on the heading.
void PaintSortMark(QPainter& painter, const QRect& place, SortState state, int inset, const QColor& fill)
{
    if (place.isEmpty() || state == kSortNone)
        return;
    const Triangle mark = SortTriangle(place, state, inset);
    const QColor light = GetSysColor(COLOR_3DHILIGHT);
    const QColor dark = GetSysColor(COLOR_BTNSHADOW);
    painter.save();
    QPolygon polygon;
    polygon << mark.a << mark.b << mark.c;
    painter.setBrush(fill);
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(polygon);
    // Each direction draws two edges as one line and the third separately in the other colour.
    // Ascending has a-b-c light and c-a dark; descending has b-a-c dark and c-b light.
    if (state == kSortAscending) {
        painter.setPen(light);
        painter.drawPolyline(QPolygon() << mark.a << mark.b << mark.c);
        painter.setPen(dark);
        painter.drawLine(mark.c, mark.a);
    } else {
        painter.setPen(dark);
        painter.drawPolyline(QPolygon() << mark.b << mark.a << mark.c);
        painter.setPen(light);
        painter.drawLine(mark.c, mark.b);
    }
    painter.restore();
}

} // namespace qx::controls
