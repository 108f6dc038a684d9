// The container's life, configuration, recordsets and values.

#include "controls/grid/basecnt.h"

#include "controls/grid/basesumgrid.h"
#include "controls/grid/mapcustgridcfg.h"
#include "controls/grid/positionguards.h"
#include "controls/grid/recordsetdup.h"
#include "controls/grid/valuetext.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/error.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace qx::controls {

namespace {

GridDialogProvider* g_dialogs = nullptr;

constexpr const char* kCfgUnsaved = "Nie można zapisać ustawień listy.";
constexpr const char* kCfgUnread = "Nie można wczytać ustawień listy.";

// The description a failed call left as the thread's error information.
std::string takenDescription()
{
    const com::ComPtr<IErrorInfo> info = com::takeErrorInfo();
    com::Bstr description;
    if (info && SUCCEEDED(info->GetDescription(&description)))
        return description.str();
    return {};
}

// The interface of the host, or none when the host has not got it; any other failure is raised.
template <class Interface>
com::ComPtr<Interface> queried(const com::ComPtr<IFlgInstance>& host)
{
    HRESULT hr = S_OK;
    com::ComPtr<Interface> result = host.tryAs<Interface>(&hr);
    if (FAILED(hr) && hr != E_NOINTERFACE)
        com::throwComError(hr);
    return result;
}

// The library's list description of a container given none: every default.
const CVelListInfo kDefaultListInfo{0, 0, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 30, 15, nullptr, kDefaultColor,
                                    kDefaultColor, nullptr, nullptr, 1, nullptr, 0};

} // namespace

// The provider is held as a plain pointer and not deleted here, so whoever installs one keeps it
// alive and passes null before it goes.
void SetGridDialogProvider(GridDialogProvider* provider)
{
    g_dialogs = provider;
}

GridDialogProvider* GetGridDialogProvider()
{
    return g_dialogs;
}

CBaseCnt::CBaseCnt(QWidget* parent) : CResizeChildrenWnd(parent)
{
    ui::setWindowClass(this, "vel_gridcnt");
    ui::setWindowExStyle(this, ui::windowExStyle(this) | 0x10000);
    setFocusPolicy(Qt::StrongFocus);
    for (const ACCEL& entry : GridAccelerators())
        m_hAccel.add(entry);
    registerCommands();
}

CBaseCnt::~CBaseCnt()
{
    // Saved while the list's connection is still held.
    if (const long hr = SaveCfg(); FAILED(hr))
        ReportCfgFailure(kCfgUnsaved, com::ComError(hr, com::takeErrorInfo()), true);
    // The owned sum row and grid are deleted before the configuration, so neither outlives the
    // settings it was built from.
    ReleaseSumObject();
    // The find and filter bars point at the grid: they go before it.
    m_pFindDlg.reset();
    // Passing null deletes a filter window the container owns and merely forgets one that was lent
    // with `own` 0.
    SetGridInstynktFilterDlg(nullptr, 1);
    ReleaseGridObject();
    ReleaseCfg();
}

// A grid or strip the caller attached stays the caller's, and stays attached.
void CBaseCnt::ReleaseGridObject()
{
    // Without ownership even the pointer stays. AttachStructs calls this on each new set of
    // descriptions, and an attached grid must still be there for InitGridWindow to use instead of
    // creating one.
    if (!m_bOwnGrid)
        return;
    delete m_pGrid;
    m_pGrid = nullptr;
    m_bOwnGrid = 0;
}

void CBaseCnt::ReleaseSumObject()
{
    if (!m_bOwnSum)
        return;
    delete m_pSum;
    m_pSum = nullptr;
    m_bOwnSum = 0;
}

// Unlike the grid and the sum row, a configuration owned by the caller is dropped here as well:
// the pointer is cleared without deleting the object.
void CBaseCnt::ReleaseCfg()
{
    if (m_bOwnCfg)
        delete m_pCfg;
    m_pCfg = nullptr;
    m_bOwnCfg = 0;
}

void CBaseCnt::InvalidateRect(const QRect* rect, int)
{
    // Qt paints an item view's cells in its viewport, a separate child widget, so the grid needs
    // both updates. The rectangle is applied unchanged in each window's own coordinates.
    const auto invalidate = [rect](QWidget* window) { rect ? window->update(*rect) : window->update(); };
    invalidate(this);
    if (m_pGrid) {
        invalidate(m_pGrid);
        invalidate(m_pGrid->viewport());
    }
    if (m_pSum)
        invalidate(m_pSum);
}

// An owned grid is deleted before the pointer changes, so the argument must not be the grid the
// container created itself. With the flag at 0, later releases leave the new one alone.
void CBaseCnt::AttachGrid(CBaseGrid* grid)
{
    ReleaseGridObject();
    m_pGrid = grid;
    m_bOwnGrid = 0;
}

void CBaseCnt::AttachSum(CBaseSumGrid* sum)
{
    ReleaseSumObject();
    m_pSum = sum;
    m_bOwnSum = 0;
}

// Configuration.

void CBaseCnt::SetConfig(const CVelListInfo* list, const CVelColInfo* columns, int columnCount,
                         const CVelTableInfo* tables, int tableCount, IFlgInstance* instance, const char* section)
{
    // The order matters: AttachStructs makes the configuration, SetInstance supplies the
    // connection and the user, and the section names the saved row. LoadCfg needs all of these and
    // gives up if the connection, the name or the user is absent.
    AttachStructs(list, columns, columnCount, tables, tableCount);
    SetInstance(instance);
    m_strGridID = section ? section : "";
    LoadCfg();
}

void CBaseCnt::SetConfig(CBaseCustGridCfg* cfg, IFlgInstance* instance, const char* section)
{
    SetConfig(cfg);
    SetInstance(instance);
    m_strGridID = section ? section : "";
    // The result is not checked: when nothing can be loaded, the configuration stays as the caller
    // built it.
    LoadCfg();
}

// The caller keeps ownership. The flag cleared by ReleaseCfg stays 0, so AttachStructs later fills
// this object in place instead of replacing it.
void CBaseCnt::SetConfig(CBaseCustGridCfg* cfg)
{
    ReleaseCfg();
    m_pCfg = cfg;
}

void CBaseCnt::AttachStructs(const CVelListInfo* list, const CVelColInfo* columns, int columnCount,
                             const CVelTableInfo* tables, int tableCount)
{
    // Only the pointers are kept. LoadCfg and InitCfgWithDefaults read the arrays again later, so
    // the plug-in's descriptions must live as long as the container uses them.
    m_pListInfo = list;
    m_pColInfo = columns;
    m_nColInfo = columnCount;
    m_pTableInfo = tables;
    m_nTableInfo = tableCount;
    // A configuration lent by the caller is updated in place, so the caller's pointer remains
    // valid. One made by the container is thrown away and built anew.
    if (m_pCfg && !m_bOwnCfg) {
        m_pCfg->SetTables(tables, tableCount);
        m_pCfg->SetColumns(columns, columnCount);
        m_pCfg->SetList(list);
    } else {
        ReleaseCfg();
        m_pCfg = new CMapCustGridCfg(list, columns, columnCount, tables, tableCount);
        m_bOwnCfg = 1;
    }
    // An owned grid and sum row belong to the previous descriptions. They go now, and the next
    // Init creates new ones.
    ReleaseGridObject();
    ReleaseSumObject();
    // With no column descriptions the columns are taken from the main recordset. If that is not
    // set yet nothing happens here, and GenerateGrid can do it later.
    if (!columns)
        GenerateColumnsInfo();
}

void CBaseCnt::SetInstance(IFlgInstance* instance)
{
    // A null host changes nothing: the earlier host, connection and user remain.
    if (!instance)
        return;
    m_pInstance = instance;
    const com::ComPtr<IFlgInstance> host(instance);
    m_pSkin = queried<IFlgSkin>(host);
    if (const auto factory = queried<IFlgDataFactory>(host)) {
        com::ComPtr<IDispatch> connection;
        // A host that gives no connection leaves the one already held in place.
        if (SUCCEEDED(factory->GetConnection(3, connection.put())) && connection)
            m_pConnection = ado::connectionOf(connection.get());
    }
    if (const auto login = queried<IFlgLoginInfo>(host)) {
        // -1 stands for "no user", which stops both loading and saving. The member is overwritten
        // only on success, so a user given through SetUser survives a host without login data.
        long user = -1;
        if (SUCCEEDED(login->get_UserId(&user)))
            m_nUser = user;
    }
}

long CBaseCnt::LoadCfg()
{
    // The saved row is found by connection, grid name and user together, so without any one of
    // them there is nothing to look up.
    if (!m_pConnection || m_strGridID.empty() || m_nUser == -1)
        return E_FAIL;
    if (m_bUseCfgFlag) {
        // No saved row answers without a cause: the plug-in's layout stands, and nothing is wrong.
        com::setErrorInfo(nullptr);
        // This stays E_FAIL when the configuration is built below, because a constructor returns
        // no code. The check after it then depends on the error object alone: one left by the load
        // is reported, and none means there was simply no saved row.
        long hr = E_FAIL;
        if (m_pCfg) {
            hr = m_pCfg->LoadCfg(m_pConnection, m_strGridID.c_str(), m_nUser);
        } else {
            // A configuration of the stored descriptions, which loads the saved one as it is made.
            m_pCfg = new CMapCustGridCfg(m_pListInfo, m_pColInfo, m_nColInfo, m_pTableInfo, m_nTableInfo, m_pConnection,
                                         m_strGridID.c_str(), m_nUser);
            m_bOwnCfg = 1;
        }
        if (FAILED(hr))
            if (auto cause = com::takeErrorInfo())
                ReportCfgFailure(kCfgUnread, com::ComError(hr, std::move(cause)), false);
    }
    // Reached with no configuration only when the use of saved settings is switched off; the list
    // then gets one from the stored descriptions.
    if (!m_pCfg)
        AttachStructs(m_pListInfo, m_pColInfo, m_nColInfo, m_pTableInfo, m_nTableInfo);
    return S_OK;
}

long CBaseCnt::SaveCfg()
{
    // Having nothing to save counts as success, so the destructor reports no failure for a
    // container that was never configured or has no user.
    if (!m_bUseCfgFlag || !m_pCfg || !m_pConnection || m_strGridID.empty() || m_nUser == -1)
        return 0;
    // A session the server ended (a restart) gives way to a new one, so that the layout is kept.
    try {
        m_pConnection->reconnectIfLost();
    } catch (const base::Error& e) {
        // The exception becomes a failure code because the destructor calls this method, and an
        // exception leaving a destructor would end the program.
        return com::reportError(e.hr(), e.what());
    }
    return m_pCfg->SaveCfg(m_pConnection, m_strGridID.c_str(), m_nUser);
}

void CBaseCnt::ReportCfgFailure(const char* what, const com::ComError& failure, bool tellUser) const
{
    const std::string cause = failure.description();
    const auto errors = m_pInstance.tryAs<IFlgErrorRepository>();
    if (errors)
        errors->AddError(what, failure.hr(), GUID{}, (m_strGridID + ": " + cause).c_str());
    else
        qWarning("%s (%s) %s", what, m_strGridID.c_str(), cause.c_str());
    // The destructor asks for the tip, since the user's changes are lost. LoadCfg does not, as the
    // list still opens with its default layout.
    if (tellUser && m_pInstance)
        m_pInstance->ShowTip(what, cause.c_str(), nullptr);
}

const CVelListInfo* CBaseCnt::GetDefaultListInfo()
{
    return &kDefaultListInfo;
}

void CBaseCnt::GenerateColumnsInfo()
{
    // The field is read directly, not through GetRS, so a derived container that keeps its rows
    // elsewhere must override this method to get generated columns.
    if (m_pCfg && m_pMainRS)
        m_pCfg->GenerateDefaultColumnsInfo(m_pMainRS);
}

// Returns the previous setting so that a caller can restore it. Init reads the flag when it
// decides whether to create the sum row, so it should be set before then.
int CBaseCnt::SetSummaryGrid(int on)
{
    return std::exchange(m_bSummaryGrid, on);
}

// Used the next time GetRecordset opens a query; a recordset that is already open keeps its modes.
void CBaseCnt::SetOpenRecordsetParams(ado::CursorTypeEnum cursor, ado::LockTypeEnum lock)
{
    m_nCursorType = cursor;
    m_nLockType = lock;
}

BOOL CBaseCnt::SetHtmlPreviewCallback(CGridHtmlPreviewCallback* callback)
{
    m_pHtmlPreviewCallback = callback;
    return TRUE;
}

void CBaseCnt::SetGridInstynktFilterDlg(CGridDockWindow* filterDlg, int own)
{
    // Passing the window already held does not delete it; only its ownership flag changes.
    if (m_bOwnFilterDlg && m_pFilterDlg != filterDlg)
        delete m_pFilterDlg;
    m_pFilterDlg = filterDlg;
    m_bOwnFilterDlg = own;
}

void CBaseCnt::SetRowHeight(unsigned long height)
{
    if (m_pCfg)
        m_pCfg->SetRowHeight(height);
}

void CBaseCnt::SetHeadColWidth(unsigned long width)
{
    if (m_pCfg)
        m_pCfg->SetRowHeaderWidth(width);
}

void CBaseCnt::SetHeadRowHeight(unsigned long height)
{
    if (m_pCfg)
        m_pCfg->SetColHeaderHeight(height);
}

int CBaseCnt::IsShadowMode() const
{
    return m_pCfg ? m_pCfg->IsShadowMode() : 0;
}

int CBaseCnt::IsColsWidthsFitToGrid() const
{
    return m_pCfg ? m_pCfg->IsAutoStretchColumns() : 0;
}

long CBaseCnt::GetImageColumnNr() const
{
    return m_pCfg ? m_pCfg->GetImageColumnsCount() : 0;
}

long CBaseCnt::SetTableWhere(unsigned long table, const char* where)
{
    return m_pCfg ? m_pCfg->SetTableWhere(table, where) : E_FAIL;
}

long CBaseCnt::SetCalcUserWhere(const char* where)
{
    return m_pCfg ? m_pCfg->SetCalcUserWhere(where) : E_FAIL;
}

long CBaseCnt::SetUserWhere(const char* where)
{
    // A new condition selects other rows, so sums cached for the old ones no longer apply. Nothing
    // here runs the query; a refresh does that.
    ClearSumCacheMap();
    return m_pCfg ? m_pCfg->SetUserWhere(where) : E_FAIL;
}

std::string CBaseCnt::GetUserWhere() const
{
    std::string where;
    if (m_pCfg)
        m_pCfg->GetUserWhere(where);
    return where;
}

bool CBaseCnt::HasRight(long right) const
{
    if (!m_pInstance)
        return false;
    com::Bstr message;
    // The host's message is dropped, so a caller that must explain a refusal to the user needs its
    // own text.
    return SUCCEEDED(m_pInstance->CheckRight(right, &message));
}

// Creation.

long CBaseCnt::Init(QWidget* placeholder)
{
    return InitCntWindow(placeholder);
}

// Widgets given a parent join the end of the focus chain: Tab would reach the list after the
// dialog's last control. The list goes after the last control before its placeholder that takes the focus.
void CBaseCnt::TakeTabPlaceAfter(QWidget* before)
{
    if (!before)
        return;
    // The walk begins with the container and goes on only through its descendants. It moves the
    // first one that accepts Tab, and stops at the first widget outside.
    for (QWidget* own = this; own == this || isAncestorOf(own); own = own->nextInFocusChain()) {
        if (own->focusPolicy() & Qt::TabFocus) {
            QWidget::setTabOrder(before, own);
            return;
        }
    }
}

long CBaseCnt::InitCntWindow(QWidget* placeholder)
{
    QWidget* parent = placeholder ? placeholder->parentWidget() : nullptr;
    if (!parent)
        return E_FAIL;
    // Click focus counts too: an option button not chosen still stands in its group's place.
    QWidget* before = placeholder->previousInFocusChain();
    // The search runs before setParent adds the container to the dialog's focus chain, where it
    // could be found itself. Reaching the window means that no earlier control takes the focus.
    while (before != placeholder->window() && before->focusPolicy() == Qt::NoFocus)
        before = before->previousInFocusChain();
    // Qt hides a widget when its parent changes, which is why show() follows.
    setParent(parent);
    setGeometry(placeholder->geometry());
    // The number must be set before Init, which derives the others from it: with a placeholder
    // numbered 1000, the grid gets 1000 and the sum row 1002.
    ui::setControlId(this, ui::controlId(placeholder));
    setEnabled(placeholder->isEnabled());
    show();
    const bool created = SUCCEEDED(Init());
    TakeTabPlaceAfter(before == placeholder->window() ? nullptr : before);
    BindLabelBefore(placeholder);
    // A container that did not come up leaves its placeholder where it was.
    if (!created)
        return E_FAIL;
    // The container takes the placeholder's position in the stacking order. The placeholder is
    // deleted only when control returns to the event loop, but callers should drop their pointers
    // to it now.
    stackUnder(placeholder);
    placeholder->hide();
    placeholder->deleteLater();
    return S_OK;
}

// The dialog gave the letter of the label before the placeholder to the next control Tab reaches;
// that control is now the list.
void CBaseCnt::BindLabelBefore(QWidget* placeholder)
{
    // Children are listed in creation order unless restacked, and the last match before the
    // placeholder wins: with "&Name", an edit field, "&Items" and then the placeholder, the label
    // "&Items" is chosen.
    QLabel* label = nullptr;
    for (QObject* child : placeholder->parentWidget()->children()) {
        if (child == placeholder)
            break;
        if (auto* candidate = qobject_cast<QLabel*>(child); candidate && candidate->text().contains(u'&'))
            label = candidate;
    }
    if (label && m_pGrid)
        label->setBuddy(m_pGrid);
}

long CBaseCnt::Init()
{
    // Init without SetConfig still works: the default description is used with no columns, so they
    // come from the main recordset if it was set beforehand.
    if (!m_pCfg)
        AttachStructs(GetDefaultListInfo(), nullptr, 0, nullptr, 0);
    if (const long hr = InitGridWindow(); FAILED(hr))
        return hr;
    if (!IsSummaryGridPresent()) {
        RecalcLayout();
        return S_OK;
    }
    const long hr = InitSumWindow();
    if (SUCCEEDED(hr))
        RecalcLayout();
    return hr;
}

// There are three outcomes. An open recordset gives a working grid and S_OK. A recorded query
// error gives a visible grid with the message, yet E_FAIL. With neither, E_FAIL comes back before
// any grid is created.
long CBaseCnt::InitGridWindow()
{
    ado::Recordset* rs = GetRS();
    const bool open = rs && rs->state() == ado::adStateOpen;
    // A list whose query fails still gets its grid, which tells the user why it is empty.
    if (!open && m_strOpenError.empty())
        return E_FAIL;
    // An attached grid is used as it is. Otherwise a derived container must supply one, because
    // the base CreateGridWnd returns null and initialisation then fails.
    if (!m_pGrid) {
        m_pGrid = CreateGridWnd();
        m_bOwnGrid = m_pGrid ? 1 : 0;
    }
    if (!m_pGrid)
        return E_FAIL;
    m_pGrid->SetContainer(this);
    m_pGrid->setParent(this);
    // Made after its container, the grid would join the end of the window's tab order, behind the
    // controls that follow the list: it takes its turn where the container stands.
    QWidget::setTabOrder(this, m_pGrid);
    ui::setControlId(m_pGrid, ui::controlId(this));
    // The grid taking the focus brings its record into the preview.
    onControl(static_cast<UINT>(ui::controlId(this)), EN_SETFOCUS, [this] {
        com::Variant id;
        if (m_pHtmlPreviewCallback && m_pGrid && m_pGrid->GetID(id))
            HtmlPreview(id, 1);
    });
    // The grid gets shared ownership of the recordset, so GetRS must return one that a shared
    // pointer already manages.
    m_pGrid->SetRecordset(open ? rs->shared_from_this() : nullptr);
    m_pGrid->OnGridInitialUpdate();
    if (!open)
        m_pGrid->SetErrorText(m_strOpenError);
    m_pGrid->show();
    // From here on, focus given to the container goes straight to the grid.
    setFocusProxy(m_pGrid);
    return open ? S_OK : E_FAIL;
}

// This factory sets the ownership flag itself, whereas InitGridWindow sets it for CreateGridWnd.
// An override must set m_bOwnSum to 1 if the container is to delete its sum row.
CBaseSumGrid* CBaseCnt::CreateSumWnd()
{
    m_bOwnSum = 0;
    auto* sum = new CBaseSumGrid(this);
    m_bOwnSum = 1;
    return sum;
}

long CBaseCnt::InitSumRecordset(RecordsetPtr&)
{
    return E_NOTIMPL;
}

long CBaseCnt::InitSumWindow()
{
    RecordsetPtr rs;
    // A container that opens no sums (the base answers E_NOTIMPL) shows no sum row.
    const long hr = InitSumRecordset(rs);
    if (FAILED(hr))
        return hr;
    if (!m_pSum)
        m_pSum = CreateSumWnd();
    if (!m_pSum)
        return E_FAIL;
    m_pSum->SetContainer(this);
    m_pSum->setParent(this);
    ui::setControlId(m_pSum, ui::controlId(this) + 2);
    m_pSum->SetRecordset(rs.get());
    m_pSum->Customize();
    return hr;
}

void CBaseCnt::changeEvent(QEvent* event)
{
    CResizeChildrenWnd::changeEvent(event);
    // The grid and its sum row are enabled and disabled with the container.
    if (event->type() == QEvent::EnabledChange && m_pGrid) {
        m_pGrid->setEnabled(isEnabled());
        if (m_pSum)
            m_pSum->setEnabled(isEnabled());
    }
}

void CBaseCnt::focusInEvent(QFocusEvent* event)
{
    CResizeChildrenWnd::focusInEvent(event);
    if (m_pGrid)
        m_pGrid->setFocus();
}

bool CBaseCnt::preTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Returning true means an accelerator used the key; otherwise the key press goes on to the
    // focused widget as usual.
    return m_hAccel.translate(this, *static_cast<QKeyEvent*>(event));
}

QWidget* CBaseCnt::GetParentWnd() const
{
    return m_bUseExactParent ? parentWidget() : PopupAncestorOrMainWindow(parentWidget());
}

// Recordsets.

ado::Recordset* CBaseCnt::GetRecordset(const std::string& sql, RecordsetPtr& rs)
{
    // `rs` is both input and output: an empty pointer receives a new client-side recordset, and an
    // existing one is closed and reused. The returned pointer is borrowed from `rs` and is valid
    // only while that holds it.
    if (!rs) {
        rs = ado::Recordset::create();
        rs->setCursorLocation(ado::adUseClient);
    }
    if (!m_pConnection)
        return nullptr;
    // ADO refuses to open a recordset that is already open.
    if (rs->state() == ado::adStateOpen)
        rs->close();
    try {
        // A session the server ended (a restart) gives way to a new one: the list reads again.
        m_pConnection->reconnectIfLost();
        rs->open(sql, m_pConnection, m_nCursorType, m_nLockType, ado::adCmdText);
    } catch (const base::Error& error) {
        // The text is kept as well as shown, because the query often runs before the grid exists;
        // InitGridWindow then puts it in the new grid.
        m_strOpenError = std::string("Nie można otworzyć listy: ") + error.what();
        if (m_pGrid)
            m_pGrid->SetErrorText(m_strOpenError);
        return nullptr;
    }
    m_strOpenError.clear();
    return rs.get();
}

RecordsetPtr CBaseCnt::OpenListSql(bool includeHidden)
{
    std::string sql;
    com::setErrorInfo(nullptr); // a cause is the query's own, or there is none
    if (!m_pCfg || FAILED(m_pCfg->MakeSQL(sql, includeHidden))) {
        m_strOpenError = "Nie można zbudować zapytania listy. " + takenDescription();
        if (m_pGrid)
            m_pGrid->SetErrorText(m_strOpenError);
        return nullptr;
    }
    RecordsetPtr rs;
    if (!GetRecordset(sql, rs))
        return nullptr;
    // GetRecordset has cleared the stored error, but the grid may still show the message of an
    // earlier failed attempt.
    if (m_pGrid)
        m_pGrid->SetErrorText({});
    return rs;
}

RecordsetPtr CBaseCnt::GetFullRS()
{
    // When the rows come from the configuration's SQL, they are queried again with the hidden
    // columns included. A recordset supplied by the plug-in can only be duplicated, with the
    // fields it has.
    if (m_bOwnSQL)
        return m_pCfg ? OpenListSql(true) : nullptr;
    if (!m_pMainRS)
        return nullptr;
    RecordsetPtr copy;
    DupcliacateRecordset(m_pMainRS, copy, 0);
    return copy;
}

void CBaseCnt::SetMainRecordset(RecordsetPtr rs)
{
    m_pMainRS = std::move(rs);
    // The rows now count as supplied from outside, which makes GetFullRS copy them instead of
    // running the list's SQL. SetMainRecordsetNoFlag replaces the rows without this change.
    m_bOwnSQL = 0;
    ClearSumCacheMap();
}

void CBaseCnt::ReplaceMainRecordset(RecordsetPtr rs, int redraw)
{
    if (!rs)
        return;
    SetMainRecordset(rs);
    if (!m_pGrid)
        return;
    // The grid is rebound only when it holds a different recordset. If the plug-in changed the
    // rows of the same one, the requery below is enough.
    if (m_pGrid->GetRecordset() != rs) {
        // Binding the new rows moves no current cell: the user stays where they were.
        ROWCOL row = 0;
        ROWCOL column = 0;
        const bool hadCell = m_pGrid->GetCurrentCell(row, column);
        m_pGrid->SetRecordset(rs);
        m_pGrid->OpenRecordset();
        if (hadCell)
            m_pGrid->SetCurrentCell(row, column);
    }
    {
        // The inner block ends the update lock before the sum row is told to change.
        const CGridLockUpdater lock(m_pGrid);
        m_pGrid->RequeryDisconnected();
    }
    // With a separate calculation recordset the sums do not come from these rows; SetCalcRecordset
    // announces their change instead.
    if (redraw && m_pSum && IsSummaryGridPresent() && !m_pCalcRS)
        m_pSum->SumsChanged();
}

void CBaseCnt::SetCalcRecordset(RecordsetPtr rs)
{
    m_pCalcRS = std::move(rs);
    if (m_pSum) {
        m_pSum->SetRecordset(m_pCalcRS.get());
        m_pSum->SumsChanged();
    }
}

int CBaseCnt::ConvertValueToString(std::string& text, ado::Recordset& rs, int field, const CellStyle& style)
{
    // The qualified name is needed: inside the class the member hides the free function of the
    // same name.
    return controls::ConvertValueToString(text, rs, field, style.userAttribute(kAttrFieldFormat)) ? TRUE : FALSE;
}

int CBaseCnt::GetCalcString(ROWCOL, ROWCOL, std::string&, CellStyle&)
{
    return FALSE;
}

bool CBaseCnt::CachedColumnSum(ROWCOL column, com::Variant& sum)
{
    if (const auto found = m_mapSumCache.find(column); found != m_mapSumCache.end()) {
        sum = found->second;
        return true;
    }
    if (!m_pGrid || !m_pGrid->CalculateColumn(column, sum))
        return false;
    // Only successful sums are stored, so a failed one is tried again on the next call. The key is
    // the column's position, not its ID, so the cache must be cleared when columns move, as
    // ApplyConfiguration does.
    m_mapSumCache[column] = sum;
    return true;
}

// Values.

long CBaseCnt::GetValueFromRow(ROWCOL row, const com::Variant& field, com::Variant& value)
{
    return m_pGrid ? m_pGrid->GetValueFromRow(row, field, value) : E_FAIL;
}

long CBaseCnt::PutValueToRow(ROWCOL row, const com::Variant& field, const com::Variant& value)
{
    return m_pGrid ? m_pGrid->SetValueToRow(row, field, value) : E_FAIL;
}

long CBaseCnt::GetValueFromCurrentRow(const com::Variant& field, com::Variant& value)
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    // A current cell is required, and on failure `value` is left untouched.
    if (!m_pGrid || !m_pGrid->GetRecordset() || !m_pGrid->GetCurrentCell(row, column))
        return E_FAIL;
    return m_pGrid->GetValueFromRow(row, field, value);
}

long CBaseCnt::PutValueToCurrentRow(const com::Variant& field, const com::Variant& value)
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (!m_pGrid || !m_pGrid->GetRecordset() || !m_pGrid->GetCurrentCell(row, column))
        return E_FAIL;
    return m_pGrid->SetValueToRow(row, field, value);
}

long CBaseCnt::GetValueFromID(const com::Variant& id, const com::Variant& field, com::Variant& value)
{
    const RecordsetPtr rs = m_pGrid ? m_pGrid->GetRecordset() : nullptr;
    // Only a 32-bit integer ID is accepted, because it is written into the criterion as a plain
    // number.
    if (!rs || id.vt() != VT_I4)
        return E_FAIL;
    try {
        // The search below moves the position of the recordset the grid itself uses, so the guard
        // must be created before the first move.
        const CRecordsetBookmark keep(rs);
        if ((rs->eof() && rs->bof()) || rs->recordCount() < 1)
            return E_FAIL;
        // The list's first field is taken as its key: for a field named ID and the value 42 the
        // criterion is "[ID]=42".
        const std::string criterion = "[" + rs->fields().item(0).name() + "]=" + std::to_string(id.get<VT_I4>());
        // ADO's find searches forward from the current row, so without this step a match above it
        // would be missed. On an empty recordset moveFirst would fail, hence the check above.
        rs->moveFirst();
        rs->find(criterion);
        if (rs->eof())
            return E_FAIL;
        // The field is given either by name, as a string, or by its position, counted from 0.
        value = field.vt() == VT_BSTR ? rs->fields().item(field.get<VT_BSTR>().str()).value()
                                      : rs->fields().item(field.get<VT_I4>()).value();
        return S_OK;
    } catch (const base::Error& error) {
        return error.hr();
    }
}

void CBaseCnt::SelectRowsFromIDs(const std::vector<long>& ids)
{
    if (!m_pGrid || ids.empty())
        return;
    SetMulitSel(1);
    long count = 0;
    if (!m_pGrid->GetRecordCountFromRecordset(count) || count < 1)
        return;
    // Rows already selected stay so. A row selected only for being current is the current cell's
    // mark, which moves to the first row found.
    const QModelIndexList marked = m_pGrid->selectionModel()->selectedRows();
    if (marked.size() == 1 && marked.front().row() == m_pGrid->currentIndex().row())
        m_pGrid->selectionModel()->select(marked.front(), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    bool first = true;
    for (const long id : ids) {
        ROWCOL row = 0;
        // IDs that are not in the list are skipped, and the remaining ones are still selected.
        if (!m_pGrid->GetRowFromID(com::Variant(static_cast<std::int32_t>(id)), row))
            continue;
        m_pGrid->selectionModel()->select(m_pGrid->Model().index(static_cast<int>(row) - 1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (std::exchange(first, false)) {
            // Grid rows count from 1 and model rows from 0, so grid row 5 is model row 4. NoUpdate
            // moves the current cell without touching the selection; only the first row found gets
            // it.
            m_pGrid->selectionModel()->setCurrentIndex(m_pGrid->Model().index(static_cast<int>(row) - 1, 0),
                                                       QItemSelectionModel::NoUpdate);
            m_pGrid->scrollTo(m_pGrid->currentIndex());
        }
    }
}

// Refreshing.

void CBaseCnt::RefreshGrid()
{
    ClearSumCacheMap();
    if (m_pGrid) {
        const CGridLockUpdater lock(m_pGrid);
        m_pGrid->Requery();
    }
    // The sums of the rows read again, so that their columns make room for them.
    if (m_pSum && IsSummaryGridPresent())
        m_pSum->Requery();
    // The preview comes last, since after the requery the current record may be another one or may
    // have new contents.
    com::Variant id;
    if (m_pGrid && m_pHtmlPreviewCallback && m_pGrid->GetID(id))
        HtmlPreview(id, 1);
}

// Goes through the virtual command handler, so a derived container's own refresh handling runs.
// RefreshGrid requeries directly.
void CBaseCnt::Refresh()
{
    ClearSumCacheMap();
    if (m_pGrid)
        OnRecordContextMenu(ID_GRID_REFRESH);
}

// Configuration changes.

void CBaseCnt::InitCfgWithDefaults(CBaseCustGridCfg* cfg)
{
    if (!cfg)
        return;
    std::string userWhere;
    std::string calcWhere;
    // The user's conditions are read out before the descriptions are set again and are put back at
    // the end. With m_bReplaceUserWhere on, whatever the descriptions bring stays.
    if (!m_bReplaceUserWhere) {
        cfg->GetUserWhere(userWhere);
        cfg->GetCalcUserWhere(calcWhere);
    }
    if (m_pListInfo)
        cfg->SetList(m_pListInfo);
    cfg->SetTables(m_pTableInfo, m_nTableInfo);
    // Columns are generated only when the plug-in described none; a failure with real descriptions
    // does not replace them with generated ones.
    if (FAILED(cfg->SetColumns(m_pColInfo, m_nColInfo)) && (!m_pColInfo || m_nColInfo < 1) && m_pMainRS)
        cfg->GenerateDefaultColumnsInfo(m_pMainRS);
    if (!m_bReplaceUserWhere) {
        cfg->SetUserWhere(userWhere.c_str());
        cfg->SetCalcUserWhere(calcWhere.c_str());
    }
}

void CBaseCnt::ApplyConfiguration(CBaseCustGridCfg& cfg, int copy)
{
    ClearSumCacheMap();
    // A dialog edits a copy, which is cloned back here. With `copy` 0 the argument is not read at
    // all: the container's own configuration has already been changed, as in ShowColumn.
    if (copy && m_pCfg && &cfg != m_pCfg)
        m_pCfg->Clone(&cfg);
    if (m_pCfg)
        m_pCfg->VerifySortInfo();
    // The strip lines up with the grid's new columns, so the grid goes first.
    UpdateGridWndCfg();
    if (IsSummaryGridPresent())
        UpdateSumWndCfg();
    OnCfgChanged();
}

long CBaseCnt::UpdateGridWndCfg()
{
    ado::Recordset* rs = GetRS();
    if (!rs || !m_pGrid)
        return E_FAIL;
    m_pGrid->SetRecordset(rs->shared_from_this());
    m_pGrid->UpdateWindowCfg();
    RecalcLayout();
    return S_OK;
}

long CBaseCnt::UpdateSumWndCfg()
{
    if (!m_pSum)
        return E_FAIL;
    RecordsetPtr rs;
    // The sums are opened again because the new configuration may show other columns. A container
    // that opens none returns here with its strip unchanged.
    const long hr = InitSumRecordset(rs);
    if (FAILED(hr))
        return hr;
    m_pSum->SetRecordset(rs.get());
    m_pSum->UpdateWindowCfg();
    return hr;
}

// Meant for a list whose columns come from its recordset: call it once the main recordset is set
// and the grid exists.
long CBaseCnt::GenerateGrid()
{
    GenerateColumnsInfo();
    return UpdateGridWndCfg();
}

int CBaseCnt::ShowColumn(long columnId, int show)
{
    if (!m_pCfg)
        return FALSE;
    const int index = m_pCfg->GetColumnIndexFromColumnID(columnId);
    const CVelColInfoCustImpl* record = m_pCfg->GetColumnInfo(index);
    // The lookup by ID may answer with a different record, so the record's own ID is compared
    // before anything changes.
    if (!record || record->nColumnID != columnId)
        return FALSE;
    std::vector<int> order;
    std::vector<int> visible;
    m_pCfg->FillColumnsTranslationsArrays(order, visible);
    // The arrays run in parallel: order[i] is a record's index and visible[i] its flag. With order
    // {2, 0, 1} and the wanted column in record 0, the match is at i = 1, so visible[1] is set.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const CVelColInfoCustImpl* entry = m_pCfg->GetColumnInfo(order[i]);
        if (entry && entry->nColumnID == columnId && i < visible.size()) {
            visible[i] = show;
            m_pCfg->ApplyColumnTranslation(order, visible);
            ApplyConfiguration(*m_pCfg, 0);
            return TRUE;
        }
    }
    return FALSE;
}

void CBaseCnt::SetColumnCaption(long columnId, const char* caption)
{
    if (!m_pCfg)
        return;
    CVelColInfoCustImpl* record = m_pCfg->GetColumnInfo(m_pCfg->GetColumnIndexFromColumnID(columnId));
    if (!record || record->nColumnID != columnId)
        return;
    // The caption is stored even for a hidden column, which has no header to update now but will
    // use the text when it is shown.
    record->strCaption = caption ? caption : "";
    if (m_pGrid && record->shown()) {
        const ROWCOL column = m_pGrid->GetColumnFromColumnId(columnId);
        // Grid column 0 is the row header and the model counts from 0, so grid column 3 is model
        // column 2.
        if (column != 0 && column != kNoRowCol)
            m_pGrid->Model().setHeaderCaption(static_cast<int>(column) - 1, m_pCfg->GetColCaption(*record));
    }
}

void CBaseCnt::SetColWidth(ROWCOL column, unsigned long width)
{
    if (!m_pCfg)
        return;
    // Column 0 is the row header, whose width is stored apart from the data columns. Both branches
    // change only the configuration; nothing here resizes the visible grid.
    if (column == 0) {
        m_pCfg->SetRowHeaderWidth(width);
        return;
    }
    if (CVelColInfoCustImpl* record = m_pGrid ? m_pGrid->ColumnRecord(column) : nullptr)
        record->nWidth = static_cast<std::int32_t>(width);
}

} // namespace qx::controls
