/*
 * Builds and paints a small sample of a configured list: a label row and column around a heading
 * row, data rows with sample values and, where wanted, a summary row. OnGridInitialUpdate comes
 * first: it sizes the table, applies the list settings, builds the columns and then the labels.
 * Texts live in the table's items and looks in styles_, and the delegate joins them at paint time
 * through CellStyleAt, which settles the colours a style leaves open. Moves of the current cell
 * and changes of focus go to the dialog as messages, while drags in the label row change column
 * widths.
 */
#include "controls/grid/custgrid.h"

#include "controls/core/localeinfo.h"
#include "controls/grid/basecnt.h"
#include "controls/grid/basecustgridcfg.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/basesumgrid.h"
#include "controls/grid/columnstyle.h"
#include "controls/grid/gridlook.h"
#include "controls/grid/scrolltip.h"
#include "controls/views/sysinfo.h"
#include "platform/base/error.h"
#include "platform/com/currency.h"
#include "platform/ui/guard.h"
#include "platform/ui/message.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace qx::controls {

namespace {

// Sizes are in pixels. Row 0 takes the label height, row 1 the heading height and the rows from 2
// on the data height.
constexpr int kLabelColWidth = 95;
constexpr int kRowHeaderColWidth = 50;
constexpr int kLabelRowHeight = 28;
constexpr int kHeaderRowHeight = 30;
constexpr int kDataRowHeight = 18;
// Entries are parted by line feeds. FillSampleColumn repeats the first four as the cell texts of
// integer combo-box columns, so a change here has to be made there too.
constexpr const char* kChoiceSample = "Jeden\nDwa\nTrzy\nCztery\nPięć";
constexpr const char* kTextSample = "Przykładowy tekst...";

// The sample amounts, in ten-thousandths: 123.0012, 324989234.1000, 41.0123, 3145.9231.
constexpr std::array<std::int64_t, 4> kSampleAmounts{1'230'012, 3'249'892'341'000, 410'123, 31'459'231};

// The amount comes as a scaled integer, so no digit is lost in a binary fraction: 410'123 stands
// for 41.0123, and four decimals show it whole.
std::string GetCurrencyDispText(std::int64_t tenThousandths)
{
    return CLocaleInfo::GetTheLocaleInfo().CurrencyToDispText(com::Currency::fromTenThousandths(tenThousandths), 4, "", 0);
}

// Four small images for the sample image cells (codes 0 to 3): a circle, a square, a diamond and a
// triangle, each in its own colour.
std::vector<QPixmap> sampleImages()
{
    const std::array<QColor, 4> colours{QColor(0, 128, 0), QColor(0, 64, 192), QColor(192, 128, 0), QColor(192, 0, 0)};
    std::vector<QPixmap> images;
    for (std::size_t k = 0; k < colours.size(); ++k) {
        QPixmap image(16, 16);
        // A new QPixmap has undefined contents, so it is cleared before the shape is drawn.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(colours[k].darker(150));
        painter.setBrush(colours[k]);
        switch (k) {
        case 0: painter.drawEllipse(QRectF(2, 2, 12, 12)); break;
        // With antialiasing, a one-pixel pen centred on a half coordinate covers whole pixels, so
        // the straight edges of the square stay sharp.
        case 1: painter.drawRect(QRectF(2.5, 2.5, 11, 11)); break;
        case 2: painter.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14.5, 8), QPointF(8, 14.5), QPointF(1.5, 8)})); break;
        default: painter.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14.5, 14), QPointF(1.5, 14)})); break;
        }
        images.push_back(image);
    }
    return images;
}

} // namespace

// Decides by the database type first and the cell type second. Types without a case, adEmpty among
// them, leave the four texts empty, which is how a field of unknown type ends up blank.
std::array<std::string, 4> SampleColumnTexts(ado::DataTypeEnum type, long size, VelFieldType cellType,
                                             const std::string& format, const com::OleDateTime& now)
{
    std::array<std::string, 4> texts;
    switch (type) {
    case ado::adInteger:
    case ado::adUnsignedTinyInt:
        if (cellType == vftImage || cellType == vftComboBox)
            texts = {"0", "1", "2", "3"};
        else
            texts.fill("123");
        break;
    case ado::adCurrency:
        // Row k shows amount k of the table that ComputeSampleSummary works on, so the summary row
        // agrees with the amounts above it.
        for (std::size_t k = 0; k < texts.size(); ++k)
            texts[k] = GetCurrencyDispText(kSampleAmounts[k]);
        break;
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp:
        // Without a format the date cells stay blank; with one, the four rows show the same
        // moment, the caller's now.
        texts.fill(format.empty() ? std::string() : now.format(format));
        break;
    case ado::adBoolean:
        // A boolean field gets samples in image cells only; under other cell types its texts stay
        // empty.
        if (cellType == vftImage)
            texts = {"TRUE", "FALSE", "TRUE", "FALSE"};
        break;
    // A variable text: bounded as adVarChar, unbounded (citext, text) as adLongVarChar here.
    case ado::adVarChar:
    case ado::adLongVarChar: {
        const QString sample = QString::fromUtf8(kTextSample);
        // The cut counts QString characters, not UTF-8 bytes, so a two-byte letter is not split.
        // The sample has 20 characters: size 6 gives "Przykł", size 0 an empty text, and a
        // negative size or one of 20 and more the whole text.
        texts.fill(size >= 0 && size < sample.size() ? sample.left(static_cast<int>(size)).toStdString()
                                                     : sample.toStdString());
        break;
    }
    default: break;
    }
    return texts;
}

namespace {

// A shaded data row of the sample by its row number: odd rows in the list's odd-row colours, even
// ones in its even-row colours; automatic ones the sample's own.
CellColours ShadedSampleColours(const ListColours& colours, int row)
{
    // Background and text are settled apart, so a row may join a configured text colour with the
    // sample's own background.
    const auto either = [](COLORREF own, COLORREF automatic) { return IsDefaultColor(own) ? automatic : own; };
    const COLORREF window = GetSysColorRef(COLOR_WINDOW);
    const COLORREF text = GetSysColorRef(COLOR_WINDOWTEXT);
    // Data rows start at table row 2, so the first of them takes the even-row colours.
    if (row % 2 != 0)
        return {either(colours[lcOddBack], window), either(colours[lcOddText], text)};
    return {either(colours[lcEvenBack], BlendColor(window, GetSysColorRef(COLOR_3DFACE), 20)),
            either(colours[lcEvenText], text)};
}

} // namespace

// Works in ten-thousandths throughout. The sum is 3249925440366, shown as 324992544.0366; the
// average divides that by 4 and drops the remaining half unit, giving 81248136.0091. Minimum and
// maximum are 41.0123 and 324989234.1000. A function without a case gives an empty text.
std::string ComputeSampleSummary(VelSumFunction function)
{
    std::int64_t sum = 0;
    for (const std::int64_t amount : kSampleAmounts)
        sum += amount;
    switch (function) {
    case vsfSum: return GetCurrencyDispText(sum);
    case vsfAvg: return GetCurrencyDispText(sum / static_cast<std::int64_t>(kSampleAmounts.size()));
    case vsfMin: return GetCurrencyDispText(*std::min_element(kSampleAmounts.begin(), kSampleAmounts.end()));
    case vsfMax: return GetCurrencyDispText(*std::max_element(kSampleAmounts.begin(), kSampleAmounts.end()));
    default: return {};
    }
}

// Cells painted by their style; heading cells as headings, the grid lines as the list has them and
// the current cell framed rather than filled, so its own colours stay visible.
class CCustGrid::Delegate : public CGridCellDelegate {
public:
    explicit Delegate(CCustGrid& grid) : CGridCellDelegate(grid, &grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CellStyle style = grid_.CellStyleAt(index.row(), index.column());
        const QString value = index.data(Qt::DisplayRole).toString();
        const QRect rect = option.rect;
        const bool label = index.row() == 0 || index.column() == 0;
        // The label row and the headings are the list's header cells: the sort column's carry its mark.
        const QFont font = CellQFont(style, painter->font());
        // A sort state is passed for the label row and for header cells. A data cell of the sorted
        // column is laid out with kSortNone and keeps its full width.
        const HeaderLayout heading =
            LayOutHeader(rect, index.row() == 0 || style.control == kCtrlHeader ? grid_.HeadingSortState(index.column()) : kSortNone,
                         HeadingCaptionExtent(font, value));
        if (style.control == kCtrlHeader) {
            paintHeading(*painter, rect, heading.content, style, font, value);
        } else {
            // The attribute holds the list number as text. An empty one has to be ruled out before
            // atoi, which would read it as 0 and pick the sample images.
            const std::string* list = style.userAttribute(kAttrImageList);
            // A label under the sort mark keeps clear of it.
            if (heading.content != rect)
                painter->fillRect(rect, ToQColor(style.interior.value_or(0xFFFFFF)));
            // A label whose lines stand taller than its cell gives up the blank above its capitals,
            // not the foot of its last line.
            QRect content = heading.content;
            // For instance, text 32 pixels high in a cell of 28 is 4 over; with an ascent of 12
            // and capitals of 9 the top rises by 3, since more would cut into the letters.
            if (label && style.wrapText) {
                const QFontMetrics metrics(font);
                const int over = metrics.boundingRect(content.adjusted(3, 0, -3, 0), Qt::TextWordWrap, value).height() -
                                 content.height();
                if (over > 0)
                    content.setTop(content.top() - std::min(over, metrics.ascent() - metrics.capHeight()));
            }
            painter->save();
            // The content may start above the cell by now, so the clip keeps raised text out of
            // the row above.
            painter->setClipRect(rect);
            PaintCell(*painter, content, style, value, false,
                      list && !list->empty() ? grid_.ImageListAt(std::atoi(list->c_str())) : nullptr, option.widget);
            painter->restore();
        }
        PaintSortMark(*painter, heading.triangle, grid_.HeadingSortState(index.column()), heading.inset,
                      ToQColor(style.interior.value_or(style.control == kCtrlHeader ? GetSysColorRef(COLOR_BTNFACE) : 0xFFFFFF)));
        painter->save();
        // Label cells draw both lines whatever the list settings say; other cells ask drawsLines,
        // with false for the vertical line and true for the horizontal one. Each cell draws its
        // right and bottom edge, so neighbours do not double a line.
        painter->setPen(ToQColor(GetSysColorRef(label ? COLOR_BTNSHADOW : COLOR_3DLIGHT)));
        if (label || grid_.drawsLines(false))
            painter->drawLine(rect.topRight(), rect.bottomRight());
        if (label || grid_.drawsLines(true))
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        if (index == grid_.currentIndex()) {
            // The frame's pen is two pixels wide, so its rectangle is drawn one pixel inside the
            // cell to keep the whole stroke within it.
            painter->setPen(QPen(ToQColor(GetSysColorRef(COLOR_HIGHLIGHT)), 2));
            painter->drawRect(rect.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }

private:
    // Light lines along the top and left give the heading a raised edge. Its right and bottom
    // lines are left to paint, which draws them for headings and other cells alike.
    static void paintHeading(QPainter& painter, const QRect& rect, const QRect& content, const CellStyle& style,
                             const QFont& font, const QString& value)
    {
        painter.save();
        painter.fillRect(rect, ToQColor(style.interior.value_or(GetSysColorRef(COLOR_BTNFACE))));
        painter.setPen(ToQColor(GetSysColorRef(COLOR_3DHILIGHT)));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(ToQColor(style.textColour.value_or(GetSysColorRef(COLOR_BTNTEXT))));
        painter.setFont(font);
        const VelAlign align = style.horizontalAlignment.value_or(vaLeft);
        PaintHeadingCaption(painter, content,
                            (align == vaRight ? Qt::AlignRight : align == vaCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                            value);
        painter.restore();
    }

    CCustGrid& grid_;
};

CCustGrid::CCustGrid(QWidget* parent) : QTableWidget(parent), delegate_(std::make_unique<Delegate>(*this))
{
    // A view does not take ownership of its item delegate, so delegate_ keeps it alive.
    setItemDelegate(delegate_.get());
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Qt's default minimum would stop a column from being dragged or stretched down to nothing,
    // and the style's minimum row height could exceed the 18 pixels of a data row.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The delegate draws the grid lines; Qt's own would come on top of them.
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    scrollTips_ = new CScrollTipFollower(*this, Qt::Vertical,
                                         [this](Qt::Orientation, int value) { return VerticalScrollTipText(value); });
    // Without tracking, moves with no button down would not arrive and mouseMoveEvent could not
    // show the resize cursor over a border.
    setMouseTracking(true);
}

// Defined here because delegate_ can delete a Delegate only where that class is complete.
CCustGrid::~CCustGrid() = default;

// The order matters: the images and m_strImages are ready before image columns are styled,
// m_bSummaryShown is set before ApplyColumn and FillSampleColumn read it, and the columns exist
// before a current cell is placed among them.
void CCustGrid::OnGridInitialUpdate()
{
    images_ = sampleImages();
    m_strImages = "0";
    const long shown = m_pCfg ? m_pCfg->GetMaxVisibleColumns() : 0;
    setRowCount(kRows);
    // Column 0 holds the labels, the heading columns follow, and the configured columns come after
    // those.
    setColumnCount(static_cast<int>(shown) + 1 + kHeaderCols);
    for (int row = 0; row < kRows; ++row)
        setRowHeight(row, row == 0 ? kLabelRowHeight : row == 1 ? kHeaderRowHeight : kDataRowHeight);
    setColumnWidth(0, kLabelColWidth);
    setColumnWidth(1, kRowHeaderColWidth);
    // The control marks rows of column 1 as headings for the delegate. RebuildColumns spares these
    // entries, so they are set once.
    for (int row = 1; row < kRows; ++row)
        styles_[{row, 1}].control = kCtrlHeader;
    ApplyListSettings();
    const CBaseSumGrid* sum = m_pCnt ? m_pCnt->Sum() : nullptr;
    m_bSummaryShown = sum && sum->isVisible();
    // A sum grid hidden now still makes the sum row's label, as the real list will show one.
    RebuildColumns(false);
    PlaceInitialCell();
    BuildLabels();
}

void CCustGrid::labelStyle(int row, int column)
{
    CellStyle& style = styles_[{row, column}];
    ApplyColumnStyle(style, kDefaultFontText, "", vaCenter, kDefaultColor, kDefaultColor,
                     GetSysColorRef(COLOR_WINDOWTEXT), GetSysColorRef(COLOR_WINDOW));
    // A label wider than its cell ("Nag. wierszy" over the narrow row headings) breaks into lines,
    // as the grid's cell texts do by default, rather than losing its end.
    style.wrapText = true;
}

// Runs after the columns are built, since it walks the final column count and needs the
// configuration to name the column numbers.
void CCustGrid::BuildLabels()
{
    for (int column = 0; column < columnCount(); ++column)
        labelStyle(0, column);
    for (int row = 1; row < kRows; ++row)
        labelStyle(row, 0);
    setText(1, 0, "Nagłówek");
    const bool summaryLabel = m_pCnt && m_pCnt->IsSummaryGridPresent();
    const int lastData = summaryLabel ? LastRow() - 1 : LastRow();
    if (summaryLabel)
        setText(LastRow(), 0, "Podsumowanie");
    // The data label covers rows 2 to lastData, which is lastData - 1 rows: with lastData at 5 it
    // spans the 4 rows from 2 to 5.
    setSpan(2, 0, lastData - 1, 1);
    setText(2, 0, "Dane");
    setText(0, 1, "Nag. wierszy");
    for (int column = 1 + kHeaderCols; column < columnCount(); ++column)
        if (const CVelColInfoCustImpl* record = m_pCfg ? m_pCfg->GetColumnInfo(GetCfgIndexFromCol(column)) : nullptr)
            setText(0, column, std::to_string(record->nColumnID));
}

// Can be called again after a settings change. It touches lines, the row headings and the frozen
// count, but neither column texts nor column styles.
void CCustGrid::ApplyListSettings()
{
    if (!m_pCfg)
        return;
    m_bHorLines = m_pCfg->IsHorLinesVisible() != 0;
    m_bVerLines = m_pCfg->IsVerLinesVisible() != 0;
    setColumnHidden(1, !m_pCfg->IsRowHeaderVisible());
    // The row headings count among the frozen columns; an autofit list freezes none.
    m_nFrozenCols = static_cast<int>(m_pCfg->ConvertFrozenColNumberToColumnPosition()) + kHeaderCols;
    // The label column stays with them.
    if (frozen_.Count() != m_nFrozenCols + 1) {
        // The bar goes back to 0 while the old count still holds. Its unit then changes from
        // pixels to columns, so an old value would mean another place, and updateGeometries sets
        // the range that fits the new count.
        horizontalScrollBar()->setValue(0);
        frozen_.SetCount(m_nFrozenCols + 1);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        updateGeometries();
    }
    viewport()->update();
}

// Turns a table column into a configuration index, or -1 for label and heading columns, for
// columns past the configured ones and without a configuration. With one heading column, table
// column 2 is position 0.
int CCustGrid::GetCfgIndexFromCol(int column) const
{
    const int position = column - 1 - kHeaderCols;
    if (!m_pCfg || position < 0 || position >= m_pCfg->GetMaxVisibleColumns())
        return -1;
    return m_pCfg->GetIndexFromColWoH(static_cast<unsigned long>(position));
}

SortState CCustGrid::HeadingSortState(int column) const
{
    const CVelColInfoCustImpl* record = m_pCfg && column > kHeaderCols ? m_pCfg->GetColumnInfo(GetCfgIndexFromCol(column)) : nullptr;
    // A record exists only when m_pCfg does, so the later uses of m_pCfg need no test of their
    // own. A sort column number of 0 or less means that the list is unsorted.
    const long sorted = record ? m_pCfg->GetSortColumnID() : 0;
    if (sorted <= 0 || record->nColumnID != sorted)
        return kSortNone;
    return m_pCfg->GetAscending() ? kSortAscending : kSortDescending;
}

// The reverse of GetCfgIndexFromCol's shift: with one heading column, position 0 becomes table
// column 2. The configuration reports an unknown number as -1 in an unsigned type, which is turned
// into a plain -1 before anything is added to it.
int CCustGrid::GetColFromColumnID(long columnId) const
{
    const unsigned long position = m_pCfg ? m_pCfg->GetColFromColumnIdWoH(columnId) : static_cast<unsigned long>(-1);
    return position == static_cast<unsigned long>(-1) ? -1 : static_cast<int>(position) + kHeaderCols + 1;
}

// Widths are kept by position, not by column number: after a reorder the third place keeps its
// width whichever column now stands there. Places beyond the old count take the configured width.
void CCustGrid::RebuildColumns(bool keepWidths)
{
    const long shown = m_pCfg ? m_pCfg->GetMaxVisibleColumns() : 0;
    std::vector<int> widths;
    for (int column = 1 + kHeaderCols; column < columnCount(); ++column)
        widths.push_back(columnWidth(column));
    // Drops the looks of the configured columns from row 1 down, so columns that no longer exist
    // leave nothing behind. Label row, label column and row headings keep theirs.
    for (auto it = styles_.begin(); it != styles_.end();)
        it = it->first.second > kHeaderCols && it->first.first > 0 ? styles_.erase(it) : std::next(it);
    setColumnCount(static_cast<int>(shown) + 1 + kHeaderCols);
    m_bTracking = true;
    for (int column = 1 + kHeaderCols; column < columnCount(); ++column) {
        const std::size_t k = static_cast<std::size_t>(column - 1 - kHeaderCols);
        if (keepWidths && k < widths.size())
            setColumnWidth(column, widths[k]);
        ApplyColumn(column, keepWidths && k < widths.size());
    }
    m_bTracking = false;
    // Stretching comes last because it shares out the space by the widths set in the loop above.
    if (m_pCfg && m_pCfg->IsAutoStretchColumns())
        StretchColumns();
    viewport()->update();
}

// Brings one column in line with its record: visibility, width, caption, styles and then sample
// texts. It also works alone, without RebuildColumns, when a single record changed.
void CCustGrid::ApplyColumn(int column, bool keepWidth)
{
    CVelColInfoCustImpl* record = m_pCfg ? m_pCfg->GetColumnInfo(GetCfgIndexFromCol(column)) : nullptr;
    if (!record)
        return;
    // The former value is put back rather than false, so a call from inside RebuildColumns does
    // not lower the flag before its loop ends.
    const bool guard = std::exchange(m_bTracking, true);
    if (record->shown()) {
        setColumnHidden(column, false);
        if (!keepWidth)
            setColumnWidth(column, record->nWidth);
    } else {
        setColumnHidden(column, true);
    }
    m_bTracking = guard;

    setText(1, column, m_pCfg->GetColCaption(*record));
    CellStyle& heading = styles_[{1, column}];
    // Starting from an empty style removes what an earlier setting left, and the cells below do
    // the same: a column that was an image column would otherwise keep its control and image
    // attributes.
    heading = CellStyle{};
    // A configured cell's automatic colours are the system's fixed ones; only the label cells and the
    // row-header column take the list's colours by place.
    const COLORREF windowText = GetSysColorRef(COLOR_WINDOWTEXT);
    const COLORREF window = GetSysColorRef(COLOR_WINDOW);
    ApplyColumnStyle(heading, kDefaultFontText, record->strHeaderFont, record->nHeaderAlign, record->clrHeaderText,
                     record->clrHeaderBack, windowText, GetSysColorRef(COLOR_3DFACE));

    const auto type = static_cast<VelFieldType>(record->nCellType);
    for (int row = 2; row <= lastDataRow(); ++row) {
        CellStyle& style = styles_[{row, column}];
        style = CellStyle{};
        ApplyColumnStyle(style, kDefaultFontText, record->strRowFont, record->nRowAlign, record->clrRowText,
                         record->clrRowBack, windowText, window);
        switch (type) {
        case vftAmount:
            style.control = kCtrlCurrencyStatic;
            style.userAttributes[kAttrFieldFormat] = record->strFormat;
            break;
        case vftComboBox:
            style.control = kCtrlComboBox;
            style.choiceList = kChoiceSample;
            break;
        case vftImage:
            style.control = kCtrlImage;
            style.userAttributes[kAttrImageList] = m_strImages;
            style.userAttributes[kAttrImageWidth] = "16";
            style.userAttributes[kAttrImageHeight] = "16";
            // The codes match the texts "0" to "3" that SampleColumnTexts gives an integer image
            // column, so each of the four rows finds its own picture.
            style.userAttributes[kAttrImageCodes] = "0\n1\n2\n3";
            break;
        default: break;
        }
    }
    if (m_bSummaryShown) {
        CellStyle& sum = styles_[{LastRow(), column}];
        sum = CellStyle{};
        ApplyColumnStyle(sum, kDefaultFontText, record->strSumFont, record->nSumAlign, record->clrSumText,
                         record->clrSumBack, windowText, window);
        // Of the cell types only amounts shape the summary cell; choices and images have no
        // meaning for a total.
        if (type == vftAmount) {
            sum.control = kCtrlCurrencyStatic;
            sum.userAttributes[kAttrFieldFormat] = record->strFormat;
        }
    }
    FillSampleColumn(column, *record);
    viewport()->update();
}

// Needs m_pCfg to be set, which holds for ApplyColumn since it took the record from there.
void CCustGrid::FillSampleColumn(int column, const CVelColInfoCustImpl& record)
{
    labelStyle(0, column);
    setText(0, column, std::to_string(record.nColumnID));
    ado::DataTypeEnum type = ado::adEmpty;
    long size = 0;
    RecordsetPtr rs;
    // The list's recordset is passed along when there is a grid; otherwise rs stays null and the
    // field type has to come from the configuration and the connection.
    if (m_pCnt && m_pCnt->Grid())
        rs = m_pCnt->Grid()->GetRecordset();
    // A field whose type cannot be learnt shows no samples; the sample stays usable.
    try {
        // A failed result and a thrown base::Error end the same way, as adEmpty, and
        // SampleColumnTexts then returns blanks.
        if (FAILED(m_pCfg->GetFieldType(GetCfgIndexFromCol(column), 1, m_pCnt ? m_pCnt->GetConnection() : nullptr, rs,
                                        type, size)))
            type = ado::adEmpty;
    } catch (const base::Error&) {
        type = ado::adEmpty;
    }
    const auto cellType = static_cast<VelFieldType>(record.nCellType);
    std::array<std::string, 4> texts = SampleColumnTexts(type, size, cellType, record.strFormat, com::OleDateTime::now());
    // Combo-box cells show the text of a choice rather than its key, and the sample has no source
    // to look keys up in, so the keys "0" to "3" are replaced by texts here.
    if (cellType == vftComboBox && (type == ado::adInteger || type == ado::adUnsignedTinyInt))
        texts = {"Jeden", "Dwa", "Trzy", "Cztery"};
    // The four texts go to rows 2 to 5. Empty ones are written as well, to wipe what the column
    // showed before.
    for (std::size_t k = 0; k < texts.size(); ++k)
        setText(static_cast<int>(k) + 2, column, texts[k]);
    if (m_bSummaryShown)
        setText(LastRow(), column,
                type == ado::adCurrency ? ComputeSampleSummary(static_cast<VelSumFunction>(record.nSumFunction)) : "");
}

// Changes the shown caption but not the record, so the next ApplyColumn brings the configured
// caption back. Label and heading columns and columns out of range are ignored.
void CCustGrid::SetColumnCaption(int column, const std::string& text)
{
    if (column > kHeaderCols && column < columnCount())
        setText(1, column, text);
}

void CCustGrid::setText(int row, int column, const std::string& text)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        // Items are made when a cell first gets a text, and setItem hands them to the table. The
        // flags leave out editing.
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, cell);
    }
    cell->setText(QString::fromStdString(text));
}

std::string CCustGrid::CellText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text().toStdString() : std::string();
}

const CVelGXScrollTip* CCustGrid::ScrollTip() const
{
    return scrollTips_->Tip();
}

QString CCustGrid::VerticalScrollTipText(int value) const
{
    // The bar's range leaves out the rows that fit; the box's place along it stands for a row of
    // the whole sample, so at the bottom it names the last row, as the sections list them.
    const QScrollBar& bar = *verticalScrollBar();
    const int span = bar.maximum() - bar.minimum();
    // With seven rows and a bar from 0 to 3, value 1 gives 1/3 of 6, row 2, and value 3 gives row
    // 6, the last. A bar without range counts as the top, which also avoids a division by zero.
    const double along = span > 0 ? static_cast<double>(value - bar.minimum()) / span : 0.0;
    const int row = static_cast<int>(std::lround(along * (rowCount() - 1)));
    const char* area = row <= 1 ? "Nagłówek" : section(row) == kSectionSummary ? "Podsumowanie" : "Dane";
    QString text = QString::fromUtf8(area);
    int currentRow = 0;
    int currentColumn = 0;
    if (GetCurrentCell(currentRow, currentColumn))
        text += QChar(' ') + QString::fromStdString(CellText(1, currentColumn));
    return text;
}

// Row 0 falls through to the data section, so callers that can meet the label row test for it
// themselves. While the summary is not shown, the last row counts as data too.
int CCustGrid::section(int row) const
{
    if (row == 1)
        return kSectionHeader;
    if (m_bSummaryShown && row == LastRow())
        return kSectionSummary;
    return kSectionData;
}

// Returns a copy with both colours filled in. A colour in the stored style wins over the one
// chosen by place, except on a disabled grid, where both are replaced.
CellStyle CCustGrid::CellStyleAt(int row, int column) const
{
    const auto found = styles_.find({row, column});
    CellStyle style = found == styles_.end() ? CellStyle{} : found->second;
    if (style.interior && style.textColour && isEnabled())
        return style;
    const ListColours colours = m_pCnt ? m_pCnt->GetListColours() : DefaultListColours();
    CellColours place;
    // The tests run from the widest case to the narrowest. The label row and column have to come
    // before section, which would take row 0 for data.
    if (!isEnabled())
        place = {GetSysColorRef(COLOR_BTNFACE), ResolveListColour(colours, lcDisabledText)};
    else if (row == 0 || column == 0)
        place = {GetSysColorRef(COLOR_WINDOW), GetSysColorRef(COLOR_WINDOWTEXT)};
    else if (row == 1)
        place = HeaderCellColours(colours, true, nullptr, 0);
    else if (section(row) == kSectionSummary)
        place = SumCellColours(colours, m_pCfg && m_pCfg->IsShadowMode(), true, nullptr);
    else if (m_pCfg && m_pCfg->IsShadowMode())
        place = ShadedSampleColours(colours, row);
    else
        place = DataCellColours(colours, false, row, true, true, nullptr, 0);
    if (!isEnabled() || !style.interior)
        style.interior = place.interior;
    if (!isEnabled() || !style.textColour)
        style.textColour = place.text;
    return style;
}

// Only list 0 exists, and only once OnGridInitialUpdate has filled it. The pointer leads into
// images_ and holds until that vector is assigned again.
const std::vector<QPixmap>* CCustGrid::ImageListAt(int list) const
{
    return list == 0 && !images_.empty() ? &images_ : nullptr;
}

// The current cell and what the dialog hears of it.

bool CCustGrid::GetCurrentCell(int& row, int& column) const
{
    // On false the arguments keep their values, so callers can preset the cell they want when
    // there is no current one.
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    row = current.row();
    column = current.column();
    return true;
}

// A cell outside the table is ignored. A real move leads through currentChanged to
// ReportCurrentCell.
void CCustGrid::SetCurrentCell(int row, int column)
{
    const QModelIndex index = model()->index(row, column);
    if (index.isValid())
        setCurrentIndex(index);
}

void CCustGrid::PlaceInitialCell()
{
    const int shown = m_pCfg ? static_cast<int>(m_pCfg->GetMaxVisibleColumns()) : 0;
    SetCurrentCell(2, shown);
    // The move may land where the cell already was: the dialog still hears of it.
    ReportCurrentCell();
}

// The whole viewport is repainted because the delegate draws the current-cell frame, and the cell
// that lost it must be drawn afresh as well.
void CCustGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableWidget::currentChanged(current, previous);
    ui::guarded(this, [&] { ReportCurrentCell(); });
    viewport()->update();
}

void CCustGrid::ReportCurrentCell()
{
    int row = 0;
    int column = 0;
    if (!m_pDlg || !GetCurrentCell(row, column) || column <= kHeaderCols || row == 0)
        return;
    // A cell already reported is not sent again, so PlaceInitialCell may call this right after a
    // move that has reported itself.
    if (row == m_nLastRow && column == m_nLastCol)
        return;
    // Remembered before sending, so a handler that leads back here for the same cell does not
    // cause a second message.
    m_nLastRow = row;
    m_nLastCol = column;
    // The section travels in WPARAM; LPARAM packs the row into the low word and the column into
    // the high one. Row 3, column 4 arrives as 0x00040003.
    ui::sendMessage(m_pDlg, WM_VEL_PREVIEWCELL, static_cast<WPARAM>(section(row)),
                    static_cast<LPARAM>(MAKEWPARAM(static_cast<unsigned>(row), static_cast<unsigned>(column))));
}

// Moves to the column but stays in the current row, or takes row 2 when there is no current cell.
// An unknown column number changes nothing.
void CCustGrid::SelectColumn(long columnId)
{
    const int column = GetColFromColumnID(columnId);
    if (column < 0)
        return;
    int row = 2;
    int current = 0;
    if (!GetCurrentCell(row, current))
        row = 2;
    SetCurrentCell(row, column);
}

void CCustGrid::SelectSection(int code)
{
    if (code == kSectionSummary && !m_bSummaryShown)
        return;
    // The -1 survives only when there is no current cell and the code is unknown, and then no move
    // is made.
    int row = -1;
    int column = 2;
    if (!GetCurrentCell(row, column))
        column = 2;
    switch (code) {
    case kSectionSummary: row = LastRow(); break;
    case kSectionData:
        // A current cell already among the data rows stays where it is; from the label, heading or
        // summary row the move goes to the first data row.
        if (row < 2 || section(row) != kSectionData)
            row = 2;
        break;
    case kSectionHeader: row = 1; break;
    default: break;
    }
    if (row >= 0)
        SetCurrentCell(row, column);
}

// Widths.

// The width inside the frame and a shown vertical scroll bar: known as soon as the preview is
// placed, where Qt lays out the viewport of a hidden preview only when it is first shown.
int CCustGrid::ClientWidth() const
{
    // The size without scroll bars already leaves out one that is always on.
    const QScrollBar* bar = verticalScrollBar();
    // With room for 400 pixels and a bar 17 wide on show, the result is 383. An always-on bar is
    // not subtracted a second time.
    const bool barShown = verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn && bar && bar->isVisible();
    return maximumViewportSize().width() - (barShown ? bar->width() : 0);
}

// With 300 pixels available and widths of 100, 50 and 50, the first two become 150 and 75 and the
// last 300 - 225 - 1 = 74. Hidden columns count as 0 and get no share.
void CCustGrid::StretchColumns()
{
    const int first = 1 + kHeaderCols;
    if (columnCount() <= first)
        return;
    const int available = ClientWidth() - columnWidth(0) - (isColumnHidden(1) ? 0 : columnWidth(1));
    // Below the minimum the widths stay as they are, so a very narrow preview does not crush its
    // columns.
    if (available < m_nMinStretchWidth)
        return;
    std::vector<int> widths;
    for (int column = first; column < columnCount(); ++column)
        widths.push_back(isColumnHidden(column) ? 0 : columnWidth(column));
    // A total of zero means that each column is hidden or has no width; there is no proportion to
    // keep and the division must not run.
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (total <= 0)
        return;
    // Every column but the last in proportion; the last takes what is left but one pixel.
    int given = 0;
    for (std::size_t k = 0; k + 1 < widths.size(); ++k) {
        // MulDiv multiplies in 64 bits and rounds to the nearest. The rounded shares can therefore
        // add up to slightly more than the space, and the width is held at 0 or above when it is
        // set.
        widths[k] = MulDiv(available, widths[k], total);
        given += widths[k];
    }
    widths.back() = available - given - 1;
    const bool guard = std::exchange(m_bTracking, true);
    for (std::size_t k = 0; k < widths.size(); ++k)
        if (!isColumnHidden(first + static_cast<int>(k)))
            setColumnWidth(first + static_cast<int>(k), std::max(widths[k], 0));
    m_bTracking = guard;
    viewport()->update();
}

// After a drag, the dragged column and those to its left keep their widths and only the shown
// columns to the right are changed. When StretchColumnsRightOf gives no result, the drag stands as
// it was made.
void CCustGrid::StretchColumnsAfter(int column)
{
    std::vector<int> current;
    for (int c = 0; c < columnCount(); ++c)
        current.push_back(isColumnHidden(c) ? 0 : columnWidth(c));
    const auto widths = StretchColumnsRightOf(ClientWidth(), current, static_cast<std::size_t>(column));
    if (!widths)
        return;
    const bool guard = std::exchange(m_bTracking, true);
    for (std::size_t c = static_cast<std::size_t>(column) + 1; c < widths->size(); ++c)
        if (!isColumnHidden(static_cast<int>(c)))
            setColumnWidth(static_cast<int>(c), (*widths)[c]);
    m_bTracking = guard;
    viewport()->update();
}

// Shown columns may be dragged, as may the label and heading columns. A hidden configured column
// can be pulled open only when its record has both bAllowShow and bVisible.
BOOL CCustGrid::OnTrackColWidth(int column) const
{
    if (column <= kHeaderCols || !isColumnHidden(column))
        return TRUE;
    const CVelColInfoCustImpl* record = m_pCfg ? m_pCfg->GetColumnInfo(GetCfgIndexFromCol(column)) : nullptr;
    return record && record->bAllowShow && record->bVisible;
}

void CCustGrid::OnEndTracking(int column)
{
    if (m_pCfg && m_pCfg->IsAutoStretchColumns())
        StretchColumnsAfter(column);
}

// Qt sets the header's offset from the scroll value on its own when it scrolls or lays out, so the
// offset the frozen columns need is put back from each of those places and before painting.
void CCustGrid::applyFrozenOffset()
{
    if (!frozen_.StandOver())
        return;
    // The comparison is essential: paintEvent calls this too, and an unconditional update would
    // ask for another paint from within each paint.
    if (const int offset = frozen_.WantedOffset(); horizontalHeader()->offset() != offset) {
        horizontalHeader()->setOffset(offset);
        viewport()->update();
    }
}

// The offset is corrected before the base class paints, or the scrolled cells would be drawn in
// the wrong place.
void CCustGrid::paintEvent(QPaintEvent* event)
{
    applyFrozenOffset();
    QTableWidget::paintEvent(event);
    // The frozen columns over what scrolled under them; the delegate draws their lines.
    QPainter painter(viewport());
    frozen_.Paint(painter, GridLineKinds{});
}

void CCustGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    applyFrozenOffset();
    // Qt moves the painted picture by dx, frozen columns included, so they have to be drawn again
    // in full.
    if (dx != 0 && frozen_.Active())
        viewport()->update();
}

void CCustGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    // The base call has just computed a range of its own, so this one must follow it. The largest
    // value comes from the frozen layout, since the frozen columns take room from the scrolled
    // ones.
    if (frozen_.Active())
        horizontalScrollBar()->setRange(0, frozen_.LastScrollValue());
    applyFrozenOffset();
}

// A point over the frozen columns also lies on cells scrolled beneath them. The frozen column is
// asked first, so a click reaches the cell the user sees.
QModelIndex CCustGrid::indexAt(const QPoint& point) const
{
    if (const int column = frozen_.ColumnAt(point.x()); column >= 0) {
        const int row = rowAt(point.y());
        return row >= 0 ? model()->index(row, column) : QModelIndex();
    }
    return QTableWidget::indexAt(point);
}

// An empty rectangle means that the cell is not frozen, and Qt's own answer holds.
QRect CCustGrid::visualRect(const QModelIndex& index) const
{
    const QRect frozen = frozen_.CellRect(index);
    return frozen.isEmpty() ? QTableWidget::visualRect(index) : frozen;
}

void CCustGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Worked out before the base call, which moves the horizontal bar without regard to the frozen
    // columns. That call is still needed for the vertical direction; its horizontal result is then
    // replaced.
    const int value = frozen_.ScrollValueShowing(index.column());
    QTableWidget::scrollTo(index, hint);
    if (frozen_.Active())
        horizontalScrollBar()->setValue(value);
}

// The column may equal columnCount(), which gives the right edge of the last one. With widths 95,
// 50 and 80 and no scrolling, column 2 starts at 145 and "column" 3 at 225.
int CCustGrid::ColumnLeft(int column) const
{
    if (frozen_.StandOver())
        return frozen_.ColumnLeft(column);
    int left = -horizontalOffset();
    for (int c = 0; c < column; ++c)
        left += isColumnHidden(c) ? 0 : columnWidth(c);
    return left;
}

int CCustGrid::TrackedColumnAt(QPoint point) const
{
    constexpr int kGrip = 3;
    // Borders can be gripped in the label row only, at its scrolled position; elsewhere a press
    // goes to the table as usual.
    if (point.y() < rowViewportPosition(0) || point.y() >= rowViewportPosition(0) + rowHeight(0))
        return -1;
    // A hidden column's border lies on its neighbour's: the rightmost one that may be dragged wins.
    for (int column = columnCount() - 1; column >= 0; --column) {
        const int right = ColumnLeft(column + 1);
        // A border at 145 answers from x = 142 to 148.
        if (std::abs(point.x() - right) <= kGrip && OnTrackColWidth(column))
            return column;
    }
    return -1;
}

// A press on a border starts the drag and is kept from the table, so the current cell does not
// move with it.
void CCustGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const int column = TrackedColumnAt(event->position().toPoint()); column >= 0) {
            m_nDragCol = column;
            return;
        }
    }
    QTableWidget::mousePressEvent(event);
}

void CCustGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // With no drag under way, the move just chooses the cursor; m_nDragCol is -1 then.
    if (m_nDragCol < 0) {
        if (TrackedColumnAt(point) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
        QTableWidget::mouseMoveEvent(event);
        return;
    }
    const bool guard = std::exchange(m_bTracking, true);
    // The column is shown first, because setting the width of a hidden section changes its stored
    // size but nothing on screen.
    if (isColumnHidden(m_nDragCol))
        showColumn(m_nDragCol);
    // The width runs from the column's left edge to the mouse: an edge at 145 and the mouse at 200
    // give 55. A mouse left of the edge gives 0, not a negative width.
    setColumnWidth(m_nDragCol, std::max(0, point.x() - ColumnLeft(m_nDragCol)));
    m_bTracking = guard;
    viewport()->update();
}

void CCustGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_nDragCol < 0) {
        QTableWidget::mouseReleaseEvent(event);
        return;
    }
    // The drag is over before OnEndTracking runs, so nothing it sets off can find a drag still in
    // progress.
    const int column = std::exchange(m_nDragCol, -1);
    ui::guarded(this, [&] { OnEndTracking(column); });
}

// Gaining and losing focus send the same message without arguments, so it tells the dialog that
// the focus changed, not in which direction.
void CCustGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    if (m_pDlg)
        ui::sendMessage(m_pDlg, WM_VEL_PREVIEWFOCUS, 0, 0);
}

void CCustGrid::focusOutEvent(QFocusEvent* event)
{
    QTableWidget::focusOutEvent(event);
    if (m_pDlg)
        ui::sendMessage(m_pDlg, WM_VEL_PREVIEWFOCUS, 0, 0);
}

} // namespace qx::controls
