#pragma once
// The sample of a list at the top of "Parametry listy": every shown column of the configuration
// being edited, with its caption, fonts, alignments, colours, cell control and format, filled with
// sample values chosen by the type of the column's field, a sample of the row headings, the grid
// lines and, when the container has one, the sum row. A label row and a label column name the
// areas. The sample only reads the configuration; widths the user drags stay in the sample.
//
// Layout: row 0 the labels (column 0 empty, column 1 "Nag. wierszy", then each column's id), row 1
// the headings, rows 2 to 7 data (row 7 the sums when the sum row shows); column 0 the labels,
// column 1 the row headings, then one column per shown column in the configuration's order.
//
// Clicking a cell tells the dialog which column and section to edit (0x802C); the dialog moves the
// current cell with SelectColumn and SelectSection.

#include "controls/cells/gridcell_delegate.h"
#include "controls/core/export.h"
#include "controls/grid/frozencolumns.h"
#include "controls/grid/gridinfo.h"
#include "platform/ado/enums.h"
#include "platform/com/oledatetime.h"
#include "platform/ui/message.h"

#include <QtWidgets/QTableWidget>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qx::controls {

class CBaseCnt;
class CBaseCustGridCfg;
class CScrollTipFollower;
class CVelGXScrollTip;

// Sections of a grid as the configuration dialog names them.
enum GridSection : int { kSectionData = 1, kSectionHeader = 2, kSectionSummary = 4 };

// To the dialog: the current cell moved (wParam the section, lParam MAKELONG(row, column)); the
// sample gained or lost the focus.
constexpr UINT WM_VEL_PREVIEWCELL = 0x802C;
constexpr UINT WM_VEL_PREVIEWFOCUS = 0x802D;

// The texts of the four sample rows of a column: by the field's type and defined size, the column's
// cell kind and format (dates are `now` in the format).
QV_EXPORT std::array<std::string, 4> SampleColumnTexts(ado::DataTypeEnum type, long size, VelFieldType cellType,
                                                       const std::string& format, const com::OleDateTime& now);
// The sum row's sample of an amount column: the function applied to the four sample amounts, with
// four decimals; empty without a function.
QV_EXPORT std::string ComputeSampleSummary(VelSumFunction function);

class QV_EXPORT CCustGrid : public QTableWidget, public GridCellSource {
public:
    static constexpr int kHeaderCols = 1;
    static constexpr int kRows = 8;

    explicit CCustGrid(QWidget* parent = nullptr);
    ~CCustGrid() override;

    // Set by the dialog before OnGridInitialUpdate; not owned.
    QWidget* m_pDlg = nullptr;
    CBaseCnt* m_pCnt = nullptr;
    CBaseCustGridCfg* m_pCfg = nullptr;

    // The first build; the number of rows and whether the last one is the sum row are fixed here.
    void OnGridInitialUpdate();

    int GetCfgIndexFromCol(int column) const;
    int GetColFromColumnID(long columnId) const;
    // The sort mark of the header cells of a sample column: the edited configuration's sort column
    // shows its direction, every other column none.
    SortState HeadingSortState(int column) const;
    void SelectColumn(long columnId);
    void SelectSection(int section);
    void ApplyColumn(int column, bool keepWidth);
    void ApplyListSettings();
    void RebuildColumns(bool keepWidths);
    void SetColumnCaption(int column, const std::string& text);
    void PlaceInitialCell();
    // The current cell; false when there is none.
    bool GetCurrentCell(int& row, int& column) const;
    void SetCurrentCell(int row, int column);

    bool IsSummaryShown() const { return m_bSummaryShown; }
    int FrozenCols() const { return m_nFrozenCols; }
    int LastRow() const { return kRows - 1; }
    std::string CellText(int row, int column) const;

    // GridCellSource: the style of a cell, colours by place where it has none.
    CellStyle CellStyleAt(int row, int column) const override;
    const std::vector<QPixmap>* ImageListAt(int list) const override;

    // Widths stretched to the client area after a drag of `column`, as autofit wants.
    void StretchColumnsAfter(int column);
    // Whether the width of a column may be dragged: the label and row-heading columns and every
    // shown column; a hidden one only when its record may be shown.
    BOOL OnTrackColWidth(int column) const;
    // A width drag of the column has ended.
    void OnEndTracking(int column);

    // While the vertical scroll box is dragged: the area of the row at the box ("Nagłówek", "Dane",
    // "Podsumowanie") and the heading of the current column.
    const CVelGXScrollTip* ScrollTip() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Widths are dragged on the column borders of the label row.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The frozen columns (the labels, the row headings and the configuration's frozen ones) stay in
    // place while the rest scroll sideways, column by column.
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

public:
    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void applyFrozenOffset();
    // The column whose right border in the label row lies at the point and may be dragged; -1 when none.
    int TrackedColumnAt(QPoint point) const;
    int ColumnLeft(int column) const;
    int ClientWidth() const;
    class Delegate;

    void BuildLabels();
    void labelStyle(int row, int column);
    void FillSampleColumn(int column, const CVelColInfoCustImpl& record);
    void StretchColumns();
    void ReportCurrentCell();
    QString VerticalScrollTipText(int value) const;
    void setText(int row, int column, const std::string& text);
    int section(int row) const;
    int lastDataRow() const { return m_bSummaryShown ? LastRow() - 1 : LastRow(); }
    bool drawsLines(bool horizontal) const { return horizontal ? m_bHorLines : m_bVerLines; }
    friend class Delegate;

    std::unique_ptr<Delegate> delegate_;
    CScrollTipFollower* scrollTips_ = nullptr; // a child of the grid
    std::map<std::pair<int, int>, CellStyle> styles_;
    std::vector<QPixmap> images_;
    std::string m_strImages;
    bool m_bSummaryShown = false;
    bool m_bHorLines = true;
    bool m_bVerLines = true;
    bool m_bTracking = false;
    int m_nDragCol = -1;
    int m_nFrozenCols = 0;
    CFrozenColumns frozen_{*this};
    int m_nLastRow = -1;
    int m_nLastCol = -1;
    int m_nMinStretchWidth = 100;
};

} // namespace qx::controls
