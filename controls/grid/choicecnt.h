#pragma once
// A list in which the user ticks records: every row's header cell holds a check box, and the grid
// keeps the ticked records by their identifiers, so the ticks survive sorting and reading the list
// again. A tick is a pair (identifier, subset): one grid may hold several sets, the current one
// shown and changed by the user; the plug-ins use subset 0 and walk the ticked identifiers with
// GetFirstCheckedID and GetNextCheckedID.

#include "controls/core/export.h"
#include "controls/grid/listcnt.h"

#include <cstdint>
#include <vector>

namespace qx::controls {

using BYTE = std::uint8_t;

class CChoiceGrid;

class QV_EXPORT CChoiceCnt : public CListCnt {
public:
    using CListCnt::CListCnt;

    int RequireHeaderCol() override { return TRUE; }
    CBaseGrid* CreateGridWnd() override;

    long GetCheckedCount() const;
    void SelectAll();
    void RemoveAll();
    void AddId(long id, BYTE subset);
    void RemoveId(long id, BYTE subset);

private:
    CChoiceGrid* choiceGrid() const;
};

class QV_EXPORT CChoiceGrid : public CListGrid {
public:
    // With `singleChoice` the current row is the choice the iteration gives; ticks are still kept.
    explicit CChoiceGrid(int singleChoice = 0, QWidget* parent = nullptr);

    // Entries of the set, every subset counted; a pair added twice counts twice.
    long GetCheckedCount() const { return static_cast<long>(m_ticked.size()); }
    void AddId(long id, BYTE subset);
    void RemoveId(long id, BYTE subset);
    void RemoveAll();
    // Ticks every record of the list in subset 0.
    void SelectAll();
    // Whether the identifier is ticked in the subset.
    bool IsSelected(long id, BYTE subset) const;
    void SetSubSetId(BYTE subset);
    BYTE SubSetId() const { return m_nSubSet; }
    BOOL GetFirstCheckedID(long& id, BYTE subset);
    BOOL GetNextCheckedID(long& id, BYTE subset);

    // The list grid's, the look again, then no type-to-find: typed characters are not searched.
    void OnGridInitialUpdate() override;
    void Customize() override;
    void DoSortVel(ROWCOL column) override;
    // A dialog only shown keeps the list to scroll and read, but the user's ticks no longer change.
    long OnSetReadOnly(int readOnly) override;

    // The record of a grid row (its identifier); 0 for the heading and rows past the records.
    long ROW2ID(DWORD row);
    // Ticks the selected rows, or unticks them when all are ticked.
    void ToggleRangeList();
    void ExcludeRangeList();
    void IncludeRangeList();
    // A click on the check box of a row. A tick the user changes (here or by ToggleRangeList)
    // tells the parent, as an edit in an edit grid does (0x8028), so the dialog counts it a change.
    virtual void OnCheckClicked(ROWCOL row);

protected:
    BOOL DoGetNextCheckedID(long& id, BYTE subset);
    // A space ticks the selected rows (or unticks them); other keys are the list's.
    bool ProcessKeys(const QKeyEvent* key) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A press on a row already selected starts no new selection, so that a double click
    // toggles all the selected rows rather than the one clicked.
    BOOL OnStartSelection(ROWCOL row, ROWCOL column, Qt::KeyboardModifiers flags, QPoint point) const;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    // A run of ticked rows (identifiers) of one subset.
    struct Ticked {
        long first;
        long last;
        BYTE subset;
    };
    bool ticked(long id, BYTE subset) const;
    std::vector<std::pair<ROWCOL, ROWCOL>> selectedRanges() const;
    void redrawChecks();
    void TellTicksChanged();

    int m_bSingleChoice;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bIdMode = TRUE;
    std::vector<Ticked> m_ticked;
    BYTE m_nSubSet = 0;
    std::vector<long> m_aFirst;
    std::vector<long> m_aLast;
    long m_nRange = -1;
    long m_nPos = 0;
};

} // namespace qx::controls
