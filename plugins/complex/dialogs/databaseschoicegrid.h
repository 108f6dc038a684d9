#pragma once
// The grid of the database choice whose first row is the office's own database: that row shows grey
// and its tick is not the user's to change by a click or a double click, nor by Space on that row
// alone; Space on a wider selection ticks or unticks every selected row, the office's too.

#include "controls/grid/choicecnt.h"

namespace qx::complex {

class CDatabasesChoiceGrid : public controls::CChoiceGrid {
public:
    explicit CDatabasesChoiceGrid(QWidget* parent = nullptr) : CChoiceGrid(0, parent) {}

    void GetStyleRowCol(controls::ROWCOL row, controls::ROWCOL column, controls::CellStyle& style) override;
    void OnCheckClicked(controls::ROWCOL row) override;
    // The first range of the selection is the office's row alone.
    bool IsOfficeRowSelected() const;

protected:
    bool ProcessKeys(const QKeyEvent* key) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace qx::complex
