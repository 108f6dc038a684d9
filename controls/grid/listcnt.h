#pragma once
// The read-only list that plug-ins place in their views and dialogs: a container that opens its rows
// from the configuration's SQL and shows, once the list is older than a timeout, a line offering a
// refresh; a grid that turns the view's keys into commands, sorts by reading the list again and
// marks selected rows by focus; a sum row; and an enumerator of selected rows.

#include "controls/core/export.h"
#include "controls/core/subclasswnd.h"
#include "controls/grid/basecnt.h"
#include "controls/grid/basesumgrid.h"
#include "controls/grid/gridlook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QKeyEvent;

namespace qx::controls {

class CVelSearchEdit;

// Commands the list grid sends to its view for keys.
enum ListCommand : UINT {
    ID_LIST_ADD = 0x3400,
    ID_LIST_EDIT = 0x3410,
    ID_LIST_DELETE = 0x3420,
    ID_LIST_SHOW = 0x3440,
    ID_LIST_CTRL_D = 0x3450,
};

inline constexpr std::uint32_t kRefreshWatchOff = 0xFFFFFFFFu;
inline constexpr int kRefreshWatchId = 100;

// The refresh line's text for a list last read `ageMs` milliseconds ago.
QV_EXPORT std::string RefreshWatchText(std::uint32_t ageMs);

// The sum row's text of a sum the grid computed: an amount as a plain number ("%.13g", with the
// user's decimal separator, as the amount cell reads it), nothing for any other value. False when
// there is no amount.
QV_EXPORT bool GridSumText(const com::Variant& value, std::string& text);

// The colours of a selected data cell: the list's selection colours while the grid has the focus,
// a greyed blend otherwise.
QV_EXPORT CellColours ListSelectionColours(const ListColours& colours, bool focused);

// The refresh line: a hyperlink window in the system's message font that takes a band across the
// bottom of the container's free area; its click reaches the container as the hyperlink's
// activation notice.
class QV_EXPORT CListRefreshWatchWnd : public CSubclassWnd {
public:
    CListRefreshWatchWnd();
    virtual BOOL Create(const char* text, QWidget* parent, DWORD style, UINT id);
    bool windowProc(QEvent* event) override;

private:
    QFont m_font;
};

class QV_EXPORT CListCnt : public CBaseCnt {
public:
    explicit CListCnt(QWidget* parent = nullptr);
    ~CListCnt() override;

    void SetRefreshTimeout(std::uint32_t milliseconds) { m_nRefreshTimeout = milliseconds; }
    void ResetRefreshWatch();
    void OnTimer();
    void OnRefreshWatchClicked();
    // The refresh line; null until the list first grew older than the timeout.
    QWidget* RefreshWatch() const { return m_pRefreshWatch ? m_pRefreshWatch->GetHwnd() : nullptr; }
    // The clock of the watch in milliseconds (tests set their own).
    void SetTickSource(std::function<std::uint32_t()> ticks);

    void UstawObslugeKlawiszySpecjalnych(BOOL on) { m_bSpecialKeys = on; }
    BOOL CzyObslugiwacKlawiszeSpecjalne() const { return m_bSpecialKeys; }
    void UstatawWmuszonoLiczenieSumyZGrida(BOOL on) { m_bForceGridSum = on; }
    BOOL CzyWmuszonoLiczenieSumyZGrida() const { return m_bForceGridSum; }

    void SetMulitSel(int on) override;
    CBaseGrid* CreateGridWnd() override;
    CBaseSumGrid* CreateSumWnd() override;
    ado::Recordset* GetRS() override;
    ado::Recordset* GetCalcRS() override;
    void OnGridRefreshed() override;

protected:
    long InitSumRecordset(RecordsetPtr& rs) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void placeRefreshWatch();

    BOOL m_bSpecialKeys = TRUE;
    BOOL m_bForceGridSum = FALSE;
    int m_nRefreshTimer = 0;
    std::unique_ptr<CListRefreshWatchWnd> m_pRefreshWatch;
    std::function<std::uint32_t()> ticks_;
    std::uint32_t m_nLastRefresh = 0;
    std::uint32_t m_nRefreshTimeout = 60000;
};

class QV_EXPORT CListGrid : public CBaseGrid {
public:
    explicit CListGrid(QWidget* parent = nullptr);

    // The base's, then a read-only grid of whole rows with the first row current and selected.
    void OnGridInitialUpdate() override;
    void Customize() override;
    void GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style) override;
    void DoSortVel(ROWCOL column) override;

    // Type-to-find: typed characters open the search edit in a list sorted by a searchable column.
    void SetIncrementalSearch(BOOL on) { m_bIncrementalSearch = on; }
    CVelSearchEdit* SearchEdit() const { return m_pSearchEdit; }

protected:
    // An image column is an image cell even where it got no pictures: its codes then draw as text,
    // and it still copies the description of each code.
    HRESULT CustomizeColumn(ROWCOL column, CellStyle& columnStyle, CellStyle& headerStyle, ado::Field* field) override;
    bool preTranslateMessage(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void DoLButtonUp(bool onHeading, bool overCell);
    // A key the list's own keys left: a typed character may start the search. True when taken.
    virtual bool ProcessKeys(const QKeyEvent* key);

private:
    CListCnt* listContainer() const;
    void sortByRequery(ROWCOL column);

    CVelSearchEdit* m_pSearchEdit;
    BOOL m_bIncrementalSearch = TRUE;
};

class QV_EXPORT CListSumGrid : public CBaseSumGrid {
public:
    using CBaseSumGrid::CBaseSumGrid;

    void SetRecordset(ado::Recordset* rs) override;
    void Requery() override;
    // The value of a sum: the container's GetCalcString, else the sum query's field behind the
    // column; summed from the grid when the container forces it or has no sum query of its own.
    bool GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style) override;
    ado::Recordset* Recordset() const { return m_pSumRS; }

private:
    ado::Recordset* m_pSumRS = nullptr;
};

// Walks the selected rows of a grid, range by range (rows counted from 1).
class QV_EXPORT CListEnum {
public:
    BOOL Reset(CBaseGrid* grid, long* count = nullptr);
    // Ranges given directly, first and last rows pairwise.
    BOOL Reset(std::vector<ROWCOL> firsts, std::vector<ROWCOL> lasts, long* count = nullptr);
    BOOL Next(DWORD& row);
    BOOL Skip(long) { return FALSE; }

private:
    std::vector<ROWCOL> m_aFirst;
    std::vector<ROWCOL> m_aLast;
    long m_nPos = -1;
    long m_nRange = -1;
};

} // namespace qx::controls
