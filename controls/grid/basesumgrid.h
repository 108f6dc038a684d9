#pragma once
// The strip of one row under a list's data grid: a summary value per shown column (sum, average,
// minimum or maximum), lined up with the grid's columns, scrolled with it, with the horizontal
// scroll bar of the pair. The derived strips give the values (GetStyleRowCol); the base strip only
// lays them out in their colours. It never keeps the focus.

#include "controls/core/export.h"
#include "controls/grid/basegrid.h"

#include <QtWidgets/QWidget>

class QScrollBar;

namespace qx::controls {

class QV_EXPORT CBaseSumGrid : public ui::WindowT<QWidget> {
public:
    explicit CBaseSumGrid(QWidget* parent = nullptr);

    virtual void UpdateWindowCfg();
    virtual void SetRecordset(ado::Recordset*) {}
    virtual void Customize();
    virtual void Requery();
    virtual HRESULT CustomizeColumn(ROWCOL column, CellStyle& style);
    virtual void RegisterUserControls() {}
    // The look of the strip's cell: the column's, in the strip's colours while the container and
    // the strip are enabled, the disabled ones otherwise. A derived strip puts the value into the
    // style (CellStyle::value); false when the cell has no style.
    virtual bool GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style);

    void SetContainer(CBaseCnt* container) { m_pCnt = container; }
    void InitColumns();
    int CalcCurrentWidth() const;
    // The text and look of the strip's cell of data column `column` (1 the first).
    bool CellAt(ROWCOL column, std::string& text, CellStyle& style);
    int RowHeight() const;
    // Follows the data grid's horizontal scrolling and column widths.
    void SyncWithGrid();
    // The width each column (0 the row headings) needs for its sum to show whole; 0 for one
    // without a sum.
    std::vector<int> WholeWidths();
    // The sums were computed anew: the columns make room for them, and the strip repaints.
    void SumsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    LRESULT OnResizeParent(LPARAM layout);

    CBaseCnt* m_pCnt = nullptr;
    int m_nSumRows = 1;

private:
    CBaseGrid* grid() const;
    std::vector<CellStyle> styles_;
    QScrollBar* scroll_ = nullptr;
};

} // namespace qx::controls
