#pragma once
// The grid that edits the rows of a recordset in place: the detail rows of a dialog's data object,
// with edit, amount, date, check and combo cells, new records in the append row, records deleted
// with Delete, and every change announced to the dialog. The recordset comes from the data object
// (SetDataSet) or is handed over (SetMainRecordset); the container may run on the dialog's own
// connection so that the dialog's transaction covers the grid's changes.
//
// A cell's text is stored when the user leaves the cell; a record the database refuses is given
// back as it was, with the cause shown at the cell.

#include "controls/core/export.h"
#include "controls/grid/basecnt.h"
#include "controls/grid/basesumgrid.h"
#include "controls/grid/cellcontrol.h"
#include "interfaces/data.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qx::controls {

class CEditCellDelegate;

class QV_EXPORT CEditCnt : public CBaseCnt {
public:
    explicit CEditCnt(QWidget* parent = nullptr);
    ~CEditCnt() override;

    BOOL SetAllowAdd(BOOL allow);
    BOOL SetAllowDel(BOOL allow);
    BOOL GetAllowAdd() const { return m_bAllowAdd; }
    BOOL GetAllowDel() const { return m_bAllowDel; }
    com::Variant GetParentId() const { return m_vtParentId; }
    long GetDataSetRecordsetNr() const { return m_nDataSetRecordsetNr; }
    long GetUseDataSet() const { return m_nUseDataSet; }
    IFlgDataSet* GetDataSet() const { return m_pDataSet.get(); }

    // Edits recordset `recordsetNr` of the data object, whose rows belong to `parentId`.
    long SetDataSet(IUnknown* data, long recordsetNr, const com::Variant& parentId);
    void SetColumnReadOnly(long columnId, BOOL readOnly);

    virtual void SetConnection(IDispatch* connection);
    // Stores the row being edited; false, with the cause in `message` when given, when it cannot be.
    virtual BOOL UpdateIfNeeded(std::string* message);

    bool IsPrintListAvaliable() override { return false; }
    CBaseGrid* CreateGridWnd() override;
    CBaseSumGrid* CreateSumWnd() override;
    ado::Recordset* GetRS() override;

protected:
    long InitSumRecordset(RecordsetPtr& rs) override;

private:
    long m_nDataSetRecordsetNr = 0;
    com::Variant m_vtParentId;
    BOOL m_bAllowDel = TRUE;
    BOOL m_bAllowAdd = TRUE;
    long m_nUseDataSet = 0;
    com::ComPtr<IFlgDataSet> m_pDataSet;
};

class QV_EXPORT CEditGrid : public CBaseGrid {
public:
    explicit CEditGrid(QWidget* parent = nullptr);
    ~CEditGrid() override;
    using CBaseGrid::edit; // the view's public edit(index) beside the override below

    BOOL UpdateIfNeeded(std::string* message) override;
    virtual void OnDelete();
    virtual void OnDeleteRow(ROWCOL row);
    // Deletes the records of the row ranges (first and last rows pairwise); `result` is 1 when all
    // were deleted.
    virtual void DeleteRows(const std::vector<ROWCOL>& firsts, const std::vector<ROWCOL>& lasts, int* result = nullptr);
    // Called once for each edit of a cell, before the cell changes: tells the dialog it is modified.
    virtual void OnModifyCell(ROWCOL row, ROWCOL column);

    long OnSetReadOnly(int readOnly) override;
    void Customize() override;
    HRESULT CustomizeColumn(ROWCOL column, CellStyle& columnStyle, CellStyle& headerStyle, ado::Field* field) override;
    void RegisterUserControls() override;
    // The base's, then cell selection; a grid that may add starts in its append row, one that may
    // not on its first record.
    void OnGridInitialUpdate() override;
    void OpenRecordset() override;
    // A read-only column is written in the button shadow, a grid only shown on the window colour in
    // grey; a column's own colours still win.
    void ComposeStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style) override;
    // The base's look; the selected current cell of a grid that has the keys is drawn unselected,
    // in the window's colours, as the cell being edited.
    void GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style) override;
    std::string CellText(ado::Recordset& rs, long field, const CellStyle& style) override;

    // Cell controls by id; the grid owns them.
    void RegisterControl(std::uint16_t id, std::unique_ptr<CGridCellControl> control);
    CGridCellControl* GetRegisteredControl(std::uint16_t id) const;
    CGridCellControl* ControlOf(ROWCOL column) const;

    // Stores a typed or pasted text into a cell, as the cell's control reads it; false, with the
    // cause at the cell, when the text is no value of the cell. The value waits with the record's
    // other changes until the record is written (WriteRecord).
    virtual bool StoreText(ROWCOL row, ROWCOL column, const std::string& text);
    // The kit's record update: the changes of the record being edited written to the recordset
    // (a new record added); false, the changes kept and the cause shown at the cell and put into
    // `message` when given, when the record cannot be written. True with nothing pending.
    bool WriteRecord(std::string* message = nullptr);
    // The changes of the record being edited thrown away; a new record is not added.
    void DropRecord();
    // The row whose record has changes not yet written; 0 for none.
    ROWCOL PendingRow() const { return pending_.row; }
    // The row for a new record (counted from 1); 0 when adding is not allowed.
    ROWCOL AppendRow() const;
    int IsReadOnly() const { return m_bReadOnly; }
    // Why the last text could not be stored; empty when it was.
    const std::string& LastStoreError() const { return lastStoreError_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // A refused edit keeps its editor open over the cell, with the text the user typed.
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Whether the grid shows a row for new records at its next opening.
    virtual bool AllowsAppendRow() const;
    // As the user erasing or typing it: the dialog hears of the edit, the record is written.
    bool SetCellText(ROWCOL row, ROWCOL column, const std::string& text, std::string& why) override;
    // Starts the new record that a text typed into the append row `row` goes to; a data object gives
    // it its key and its link to the parent first. False, nothing added, when the object cannot.
    virtual bool PreUpdateRecordset(ROWCOL row);
    // The value a cell control's editor left in a cell, with the text the editor shows.
    virtual bool StoreEditorValue(ROWCOL row, ROWCOL column, const std::string& editorText, const std::string& value);
    // Leaving the record being edited writes it; a record that cannot be written keeps the user there.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class CEditCellDelegate;
    CEditCnt* editContainer() const;
    bool editable(ROWCOL row, ROWCOL column) const;
    std::string editText(ROWCOL row, ROWCOL column) const;
    // Ticks a clear check-box cell or clears a ticked one, as the user's edit of the cell.
    void toggleCheckCell(ROWCOL row, ROWCOL column);
    bool storeValue(ROWCOL row, ROWCOL column, const std::string& value);
    void refuse(ROWCOL row, ROWCOL column, const std::string& why);
    void moveAfterDelete(ROWCOL firstDeleted, ROWCOL row, ROWCOL column);

    // The record being edited: its grid row and the values its cells took, by column.
    struct PendingRecord {
        ROWCOL row = 0;
        std::map<ROWCOL, std::string> values;
    };
    std::optional<QString> pendingText(ROWCOL row, ROWCOL column) const;
    // The record being edited as it will be written: a copy of its fields in memory, so that its
    // cells read through CellText as every other record's do.
    ado::Recordset* pendingRows() const;

    PendingRecord pending_;
    mutable RecordsetPtr pendingRows_;
    bool writing_ = false;
    std::map<std::uint16_t, std::unique_ptr<CGridCellControl>> controls_;
    std::unique_ptr<CEditCellDelegate> editDelegate_;
    std::string lastStoreError_;
    bool editRefused_ = false;
    int m_bReadOnly = 0;
};

// The sum row under an edit grid: the grid's own aggregate of each column, computed afresh.
class QV_EXPORT CEditSumGrid : public CBaseSumGrid {
public:
    using CBaseSumGrid::CBaseSumGrid;
    HRESULT CustomizeColumn(ROWCOL column, CellStyle& style) override;
    // The grid's own summary cell when it gives one (GetStyleRowColForSummary), else its aggregate
    // of the column, worked out at every paint: the sums follow every change of the grid.
    bool GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style) override;
};

} // namespace qx::controls
