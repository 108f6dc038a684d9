#pragma once
// The painting of grid cells by their control: plain text, amounts fitted to the column, blind
// amounts with their digits masked, check
// boxes, images from the column's image list, progress bars, minutes as clock or working days and
// empty cells; and the headings with the sort mark of the sort column. A cell's look (colours,
// font, alignment, control and attributes) comes from the grid that owns the view.

#include "controls/core/export.h"
#include "controls/cells/gridcell_geometry.h"
#include "controls/grid/cellstyle.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

#include <vector>

namespace qx::controls {

// Controls of the library's own cells beside those of cellstyle.h.
enum GridCellControl : std::uint16_t {
    kCtrlEmptyStatic = 31,
    kCtrlTimeStatic = 34,
    kCtrlTimeDaysStatic = 35,
};

// Attributes of a progress cell: its lower and upper limits.
enum ProgressAttribute : int { kAttrProgressMin = 0xC751, kAttrProgressMax = 0xC752 };

// What the painting asks of the grid.
class GridCellSource {
public:
    virtual ~GridCellSource() = default;
    // The whole look of a data cell (model row and column).
    virtual CellStyle CellStyleAt(int row, int column) const = 0;
    // The images of an image list named by a cell's attribute; null when there is none.
    virtual const std::vector<QPixmap>* ImageListAt(int list) const = 0;
};

class QV_EXPORT CGridCellDelegate : public QStyledItemDelegate {
public:
    CGridCellDelegate(const GridCellSource& source, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The text a cell shows for its value: the wording of a check box, the description of an image,
    // a blind amount masked, clock or working-day forms of minutes; the value itself otherwise.
    static QString ShownText(const CellStyle& style, const QString& value);
    // The text a cell gives the clipboard: what it shows, except that minutes go as the number of
    // minutes a spreadsheet can count with, not as a clock or working days.
    static QString CopiedText(const CellStyle& style, const QString& value);
    // The key a cell sorts by, compared as text: the value, and for an empty image cell "0".
    static QString GetSortKey(const CellStyle& style, const QString& value);
    // The width a cell of `style` needs to paint `value` whole: an amount unshortened, any other
    // value as ShownText gives it; 0 for an empty value.
    static int WholeWidth(const CellStyle& style, const QString& value, const QFont& fallback);
    // Whether the grid's selected rows show strong: it (or a cell editor in it) has the keyboard, or
    // it is the focus of its window while another window is active (a question asked over it).
    static bool ShowsFocus(const QWidget* grid);
    // The colour of a cell's text: the style's, or the selection's (strong while ShowsFocus).
    static QColor TextColour(const CellStyle& style, bool selected, const QWidget* grid);
    // Paints one cell of `style` showing `value` in `rect` (also used by the sum row).
    static void PaintCell(QPainter& painter, const QRect& rect, const CellStyle& style, const QString& value,
                          bool selected, const std::vector<QPixmap>* images, const QWidget* widget);

private:
    const GridCellSource& source_;
};

// Headings with the sort mark: the grid tells the state of each column.
class QV_EXPORT CVelHeaderView : public QHeaderView {
public:
    using SortOf = std::function<SortState(int section)>;
    using StyleOf = std::function<CellStyle(int section)>;

    CVelHeaderView(SortOf sortOf, StyleOf styleOf, QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    SortOf sortOf_;
    StyleOf styleOf_;
};

// The width a heading's caption takes in `font` with its margins, in whole pixels rounded up, as it
// is drawn (LayOutHeader's `captionWidth`).
QV_EXPORT int HeadingCaptionWidth(const QFont& font, const QString& caption);
// The caption's width, line height and the top of its capitals in `font` (LayOutHeader's `caption`).
QV_EXPORT CaptionExtent HeadingCaptionExtent(const QFont& font, const QString& caption);
// How a heading's caption goes into a cell `width` wide. A caption wider than its margins allow
// gives them up and is centred; a short one (a narrow column's abbreviation) then gives up to
// two fifths of its size. What still does not fit is clipped where it is painted.
struct HeadingCaption {
    QFont font;
    QString text;
    bool withoutMargins = false;
};
QV_EXPORT HeadingCaption FitHeadingCaption(const QFont& font, const QString& caption, int width);
// The caption in `content` (LayOutHeader) in the painter's font, fitted so, and never beyond it.
QV_EXPORT void PaintHeadingCaption(QPainter& painter, const QRect& content, Qt::Alignment alignment, const QString& caption);

// The sort mark of a heading in its place (LayOutHeader), filled with the heading's own `fill`;
// nothing for an empty place or no sort.
QV_EXPORT void PaintSortMark(QPainter& painter, const QRect& place, SortState state, int inset, const QColor& fill);

// A font of a cell style; the application's font where the style names none.
QV_EXPORT QFont CellQFont(const CellStyle& style, const QFont& fallback);

} // namespace qx::controls
