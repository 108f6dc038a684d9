/*
 * Runs a list's container from the reading of its rows to the refresh line and the sums below
 * them. Opening the rows through GetRS restarts the age count; a timer compares that age with the
 * timeout and, once it is exceeded, creates the line and then keeps its text current. A click on
 * the line or a finished refresh restarts the count and takes the line away. The sum row draws
 * from a separate sum query or from sums computed by the grid, so both sources share a cache that
 * is cleared whenever the sum recordset changes. The enumerator at the end depends only on a
 * grid's selection or on given ranges.
 */
#include "controls/grid/listcnt.h"

#include "controls/core/windowhelpers.h"
#include "controls/grid/gridtimer.h"
#include "controls/grid/valuetext.h"
#include "controls/views/hyperlink.h"
#include "controls/views/sysinfo.h"
#include "platform/ado/recordset.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>

#include <array>
#include <cstdio>

namespace qx::controls {

namespace {

// Once a second, because seconds are the smallest unit the refresh line shows.
constexpr int kRefreshPeriodMs = 1000;

} // namespace

// The font is kept as a member because it serves twice: Create sends it to the hyperlink, and
// windowProc measures the band's height with it.
CListRefreshWatchWnd::CListRefreshWatchWnd() : CSubclassWnd(false), m_font(QApplication::font("QMessageBox")) {}

BOOL CListRefreshWatchWnd::Create(const char* text, QWidget* parent, DWORD style, UINT id)
{
    QWidget* window = ui::createWindow("vel_hyperlink", text, style, 0, QRect(), parent, static_cast<int>(id));
    if (!window)
        return FALSE;
    HookWindow(window);
    ui::sendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(&m_font), 1);
    // A child made after its parent is shown shows only when told.
    if (style & WS_VISIBLE)
        window->show();
    return TRUE;
}

// A band across the whole free width, as high as the word "Odśwież" plus four pixels.
bool CListRefreshWatchWnd::windowProc(QEvent* event)
{
    auto* m = ui::asMessage(event);
    if (!m || m->message != WM_VEL_LAYOUT)
        return CSubclassWnd::windowProc(event);
    m->handled = true;
    QWidget* watch = window();
    // A hidden line answers 0 and leaves the free area whole, which is why hiding it must be
    // followed by RecalcLayout to give the band back.
    if (watch->isHidden()) {
        m->result = 0;
        return true;
    }
    auto* record = ui::fromLParam<LayoutRecord>(m->lParam);
    const int height = QFontMetrics(m_font).boundingRect(QStringLiteral("Odśwież")).height() + 4;
    // QRect's bottom() is the last row inside the rectangle, hence the + 1. With a free area of
    // rows 0 to 99 and a height of 20, the band starts at row 80 and the free area then ends at
    // row 79.
    watch->setGeometry(record->free.left(), record->free.bottom() + 1 - height, record->free.width(), height);
    record->free.setBottom(record->free.bottom() - height);
    m->result = 1;
    return true;
}

// Whole seconds are split by division, fractions dropped: 3725000 ms is 3725 s, so 1 hour, 2
// minutes and 5 seconds, shown as 01:02:05. Leading zero units are left out, so 125000 ms shows as
// 02:05 and 45000 ms as 45 s.
std::string RefreshWatchText(std::uint32_t ageMs)
{
    const unsigned long seconds = ageMs / 1000;
    const unsigned long hours = seconds / 3600;
    const unsigned long minutes = (seconds - 3600 * hours) / 60;
    const unsigned long rest = seconds - 3600 * hours - 60 * minutes;
    std::array<char, 96> text{};
    if (hours > 0)
        std::snprintf(text.data(), text.size(), "Odśwież listę [F5] (ostatnie odświeżenie %02lu:%02lu:%02lu)", hours,
                      minutes, rest);
    else if (minutes > 0)
        std::snprintf(text.data(), text.size(), "Odśwież listę [F5] (ostatnie odświeżenie %02lu:%02lu)", minutes, rest);
    else
        std::snprintf(text.data(), text.size(), "Odśwież listę [F5] (ostatnie odświeżenie %lu s)", rest);
    return text.data();
}

// The text is emptied first, so a caller that gets FALSE holds no leftover from an earlier cell.
// Only VT_CY counts as an amount; an integer or a double sum is refused too.
bool GridSumText(const com::Variant& value, std::string& text)
{
    text.clear();
    if (value.vt() != VT_CY)
        return false;
    text = PrintedNumber("%.13g", value.get<VT_CY>().toDouble());
    return true;
}

CellColours ListSelectionColours(const ListColours& colours, bool focused)
{
    if (!focused)
        return UnfocusedSelectionColours();
    const COLORREF window = ToColorRef(GetSysColor(COLOR_WINDOW));
    const COLORREF windowText = ToColorRef(GetSysColor(COLOR_WINDOWTEXT));
    const COLORREF back = colours[lcSelectionBack];
    const COLORREF text = colours[lcSelectionText];
    // Background and text fall back separately: a configured colour is used unblended, even when
    // the other one is still the default.
    return {back == kDefaultColor ? BlendColor(window, ToColorRef(GetSysColor(COLOR_HIGHLIGHT)), 25) : back,
            text == kDefaultColor ? windowText : text};
}

// The container.

CListCnt::CListCnt(QWidget* parent) : CBaseCnt(parent), ticks_(SystemTicks)
{
    m_nLastRefresh = ticks_();
    onControl(kRefreshWatchId, ui::notifyCommandCode(HLN_ACTIVATE), [this] { OnRefreshWatchClicked(); });
}

CListCnt::~CListCnt()
{
    // The window is deleted here, while the object hooked to it still exists; that object goes
    // afterwards with the container's members.
    if (m_pRefreshWatch)
        delete m_pRefreshWatch->GetHwnd();
}

// The age restarts on the new clock, since a difference between readings of two clocks would mean
// nothing. The function is called at once, so it must not be empty.
void CListCnt::SetTickSource(std::function<std::uint32_t()> ticks)
{
    ticks_ = std::move(ticks);
    m_nLastRefresh = ticks_();
}

// Besides restarting the age, this is the place that starts the timer. A timeout changed from
// kRefreshWatchOff to a real value therefore takes effect only after the next reset, or the next
// reading of the list's own SQL.
void CListCnt::ResetRefreshWatch()
{
    m_nLastRefresh = ticks_();
    // Killing the timer drops its queued ticks, so a reset is never followed by a stale one.
    if (m_nRefreshTimer)
        killTimer(m_nRefreshTimer);
    m_nRefreshTimer = m_nRefreshTimeout == kRefreshWatchOff ? 0 : startTimer(kRefreshPeriodMs);
}

void CListCnt::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nRefreshTimer)
        ui::guarded(this, [this] { OnTimer(); });
    else
        CBaseCnt::timerEvent(event);
}

void CListCnt::OnTimer()
{
    // Unsigned subtraction stays right when the 32-bit tick count wraps: a last refresh at
    // 0xFFFFFF00 and a present tick of 0x100 give 0x200, that is 512 ms.
    const std::uint32_t age = ticks_() - m_nLastRefresh;
    if (age <= m_nRefreshTimeout)
        return;
    const std::string text = RefreshWatchText(age);
    if (!m_pRefreshWatch) {
        auto watch = std::make_unique<CListRefreshWatchWnd>();
        if (!watch->Create(text.c_str(), this, WS_CHILD | WS_VISIBLE | 0x200, kRefreshWatchId))
            return;
        m_pRefreshWatch = std::move(watch);
        placeRefreshWatch();
        RecalcLayout();
        return;
    }
    ui::sendMessage(RefreshWatch(), WM_SETTEXT, 0, ui::toLParam(text.c_str()));
    if (RefreshWatch()->isVisible()) {
        placeRefreshWatch();
        RecalcLayout();
    }
}

// Laid out after the sum row, so the line sits above it.
void CListCnt::placeRefreshWatch()
{
    if (m_pSum)
        RefreshWatch()->stackUnder(m_pSum);
    else
        RefreshWatch()->raise();
}

void CListCnt::OnRefreshWatchClicked()
{
    ResetRefreshWatch();
    Refresh();
    // Tested again after Refresh, because OnGridRefreshed may have released the line in the
    // meantime.
    if (m_pRefreshWatch && RefreshWatch()->isVisible()) {
        RefreshWatch()->hide();
        RecalcLayout();
    }
}

void CListCnt::OnGridRefreshed()
{
    if (m_pRefreshWatch && RefreshWatch()->isVisible()) {
        // Destroyed once the click that may have led here is over: the hyperlink is still in it.
        RefreshWatch()->hide();
        // Must come before the reset below, as RefreshWatch() finds the window through
        // m_pRefreshWatch.
        RefreshWatch()->deleteLater();
        m_pRefreshWatch.reset();
        RecalcLayout();
    }
    ResetRefreshWatch();
}

void CListCnt::SetMulitSel(int on)
{
    CBaseCustGridCfg* cfg = GetCfg();
    // Both sides are compared as truth values, so any nonzero `on` means the same mode. Switching
    // on also needs the configuration's consent; switching off does not.
    if (!m_pGrid || !cfg || (cfg->IsMultiSelMode() != 0) == (on != 0) || (on && !cfg->AllowMultiSelMode()))
        return;
    cfg->SetMultiSel(on ? 1 : 0);
    m_pGrid->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

CBaseGrid* CListCnt::CreateGridWnd()
{
    auto* grid = new CListGrid(this);
    m_bOwnGrid = 1;
    return grid;
}

CBaseSumGrid* CListCnt::CreateSumWnd()
{
    m_bOwnSum = 0;
    auto* sum = new CListSumGrid(this);
    m_bOwnSum = 1;
    return sum;
}

// With its own SQL the container keeps the recordset in m_pMainRS and hands out a bare pointer, so
// a caller that needs it beyond the next reading must take a shared one.
ado::Recordset* CListCnt::GetRS()
{
    if (!IsOwnSQL())
        return CBaseCnt::GetRS();
    if (!GetCfg())
        return nullptr;
    // Every reading of the list counts as its refresh.
    ResetRefreshWatch();
    m_pMainRS = OpenListSql();
    return m_pMainRS.get();
}

ado::Recordset* CListCnt::GetCalcRS()
{
    if (!IsOwnSQL())
        return CBaseCnt::GetCalcRS();
    CBaseCustGridCfg* cfg = GetCfg();
    std::string sql;
    if (!cfg || FAILED(cfg->MakeCalcSQL(sql)))
        return nullptr;
    // The sums failing to open leave the list's rows and its message alone.
    const std::string listError = m_strOpenError;
    ado::Recordset* rs = GetRecordset(sql, m_pCalcRS);
    m_strOpenError = listError;
    if (m_pGrid)
        m_pGrid->SetErrorText(listError);
    return rs;
}

// Having no sums is not an error: rs becomes null and the result is still S_OK. The cached sums go
// because they belong to the previous reading.
long CListCnt::InitSumRecordset(RecordsetPtr& rs)
{
    ado::Recordset* sums = GetCalcRS();
    rs = sums ? sums->shared_from_this() : nullptr;
    ClearSumCacheMap();
    return S_OK;
}

// The sum row.

void CListSumGrid::SetRecordset(ado::Recordset* rs)
{
    if (m_pCnt)
        m_pCnt->ClearSumCacheMap();
    m_pSumRS = rs;
}

bool CListSumGrid::GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style)
{
    if (!CBaseSumGrid::GetStyleRowCol(row, column, style))
        return false;
    const auto* list = dynamic_cast<CListCnt*>(m_pCnt);
    const bool forced = list && list->CzyWmuszonoLiczenieSumyZGrida();
    std::string text;
    // IsOwnSQL is asked first so that a list with its own SQL does not open its sum query again
    // for every cell drawn.
    if (!forced && (m_pCnt->IsOwnSQL() || m_pCnt->GetCalcRS())) {
        if (m_pCnt->GetCalcString(row, column, text, style)) {
            style.value = text;
            return true;
        }
        const long field = m_pCnt->Grid() ? m_pCnt->Grid()->FieldOfColumn(column) : -1;
        // A sum query without rows has eof and bof both set; the cell then stays without a value
        // instead of reading a missing record.
        if (m_pSumRS && column > 0 && field >= 0 && m_pSumRS->state() == ado::adStateOpen &&
            !(m_pSumRS->eof() && m_pSumRS->bof()) && m_pCnt->ConvertValueToString(text, *m_pSumRS, static_cast<int>(field), style))
            style.value = text;
        return true;
    }
    com::Variant sum;
    if (m_pCnt->CachedColumnSum(column, sum) && GridSumText(sum, text))
        style.value = text;
    return true;
}

void CListSumGrid::Requery()
{
    if (!m_pCnt)
        return;
    SetRecordset(m_pCnt->GetCalcRS());
    if (m_pSumRS && isVisible())
        SumsChanged();
}

// Selected rows.

BOOL CListEnum::Reset(CBaseGrid* grid, long* count)
{
    if (count)
        *count = 0;
    if (!grid || !grid->selectionModel())
        return FALSE;
    std::vector<ROWCOL> firsts;
    std::vector<ROWCOL> lasts;
    QItemSelection selection = grid->selectionModel()->selection();
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : selection)
        ranges.emplace_back(range.top(), range.bottom());
    // With nothing selected, the current row stands in for the selection.
    if (ranges.empty())
        if (const QModelIndex current = grid->currentIndex(); current.isValid())
            ranges.emplace_back(current.row(), current.row());
    for (const auto& [top, bottom] : ranges) {
        // Qt counts rows from 0, the grid's ROWCOL from 1. The ranges keep the selection model's
        // order; they are not sorted by row.
        firsts.push_back(static_cast<ROWCOL>(top) + 1);
        lasts.push_back(static_cast<ROWCOL>(bottom) + 1);
    }
    return Reset(std::move(firsts), std::move(lasts), count);
}

BOOL CListEnum::Reset(std::vector<ROWCOL> firsts, std::vector<ROWCOL> lasts, long* count)
{
    if (firsts.size() != lasts.size())
        return FALSE;
    m_aFirst = std::move(firsts);
    m_aLast = std::move(lasts);
    // Position and range are -1 when there is nothing to walk, which Next takes as the end.
    m_nPos = m_nRange = m_aFirst.empty() ? -1 : 0;
    if (count) {
        *count = 0;
        // Both ends belong to a range: 2 to 4 and 7 to 7 count as 3 + 1 = 4 rows.
        for (std::size_t i = 0; i < m_aFirst.size(); ++i)
            *count += static_cast<long>(m_aLast[i] - m_aFirst[i] + 1);
    }
    return TRUE;
}

// m_nPos is the offset of the next row within range m_nRange. For the ranges 2 to 4 and 7 to 7 it
// gives 2, 3, 4; then 5 lies past the end, so the walk moves on and gives 7. The call after that
// returns FALSE with 8 left in `row`, so `row` counts only when the result is TRUE.
BOOL CListEnum::Next(DWORD& row)
{
    if (m_nRange < 0)
        return FALSE;
    row = static_cast<DWORD>(m_aFirst[static_cast<std::size_t>(m_nRange)] + static_cast<ROWCOL>(m_nPos));
    ++m_nPos;
    if (row <= m_aLast[static_cast<std::size_t>(m_nRange)])
        return TRUE;
    m_nPos = 0;
    if (++m_nRange >= static_cast<long>(m_aFirst.size())) {
        m_nPos = m_nRange = -1;
        return FALSE;
    }
    // The first row of a range is given without comparing it with the last, so each range needs
    // first <= last. The offset goes to 1 because row 0 of the range is already used.
    row = static_cast<DWORD>(m_aFirst[static_cast<std::size_t>(m_nRange)]);
    m_nPos = 1;
    return TRUE;
}

} // namespace qx::controls
