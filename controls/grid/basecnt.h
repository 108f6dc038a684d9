#pragma once
// The grid container: the window a plug-in places on its view or dialog to show a list. It holds
// the list's configuration (from the plug-in's descriptions and the user's saved row), the host
// instance and the list's connection, the recordsets, the data grid and the sum row under it, the
// list commands with their accelerators, rights and context menu, the find and filter windows that
// dock in it, and printing. The user's configuration is saved when the container goes, while its
// connection is still open.
//
// A plug-in drives it in this order: SetConfig, optional settings, Init (or Create) in place of a
// placeholder, then commands, refreshes and values; the derived containers create the grid
// (CreateGridWnd) and open the list.

#include "controls/core/export.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/gridcommands.h"
#include "controls/grid/resizechildrenwnd.h"
#include "interfaces/host.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"

#include <QtWidgets/QMenu>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qx::controls {

class CBaseCnt;
class CBaseSumGrid;

// A print object that a plug-in hands the container in place of the grid printing.
class CPrintGridHelper {
public:
    virtual ~CPrintGridHelper() = default;
    virtual void PrintGrid(CBaseCnt* container) = 0;
};

// The source of the preview of the current record; nonzero when it filled `preview`.
class CGridHtmlPreviewCallback {
public:
    virtual ~CGridHtmlPreviewCallback() = default;
    virtual int GetPreview(CBaseCnt* container, com::Variant& id, com::Variant& preview) = 0;
};

// The find and the filter window that dock in the container (the grid dialogs build them).
class CGridDockWindow {
public:
    virtual ~CGridDockWindow() = default;
    virtual QWidget* Window() = 0;
    virtual void Attach(CBaseGrid* grid, CBaseCustGridCfg* cfg) = 0;
    // The find window's parameters or the filter window's criteria, replacing earlier ones.
    virtual void SetParams(const std::vector<std::string>& params) = 0;
    virtual void HideSelf() = 0;
    virtual bool HasAppliedCriteria() const = 0;
    virtual void ClearFilter() = 0;
    virtual void SetFilter(const char* filter) = 0;
};

// The dialogs of the container that the grid dialogs supply; a call answers false when the user
// cancelled or no provider is installed.
class GridDialogProvider {
public:
    virtual ~GridDialogProvider() = default;
    enum class Dock { Find, Filter };
    virtual std::unique_ptr<CGridDockWindow> CreateDockWindow(Dock kind, CBaseCnt& container) = 0;
    // "Parametry listy" on a copy of the configuration; `wholeView` when the change concerns the view.
    virtual bool ConfigureList(CBaseCnt& container, CBaseCustGridCfg& edited, bool& wholeView) = 0;
    // "Lista kolumn": the order and the visibility of the columns.
    virtual bool ChooseColumns(CBaseCnt& container, std::vector<int>& order, std::vector<int>& visible) = 0;
    virtual void FindText(CBaseCnt& container) = 0;
};
QV_EXPORT void SetGridDialogProvider(GridDialogProvider* provider);
QV_EXPORT GridDialogProvider* GetGridDialogProvider();

// The grid printing entry: prints a grid with a report header file, title and subtitle.
using GridPrintEntry = std::function<void(CBaseGrid* grid, const std::string& headerFile, const std::string& title,
                                          const std::string& subTitle, const ConnectionPtr& connection)>;
QV_EXPORT void SetGridPrintEntry(GridPrintEntry entry);

class QV_EXPORT CBaseCnt : public CResizeChildrenWnd {
public:
    explicit CBaseCnt(QWidget* parent = nullptr);
    ~CBaseCnt() override;

    // The container's own operations, in the order derived containers rely on.
    virtual CPrintGridHelper* GetPrintObject() { return m_pPrintObject; }
    virtual bool IsPrintListAvaliable() { return true; }
    virtual long GetValueFromCurrentRow(const com::Variant& field, com::Variant& value);
    virtual long PutValueToCurrentRow(const com::Variant& field, const com::Variant& value);
    virtual void SetMulitSel(int) {}
    virtual int RequireHeaderCol() { return 0; }
    virtual int IsSummaryGridPresent() const { return m_bSummaryGrid; }
    virtual CBaseGrid* CreateGridWnd() { return nullptr; }
    virtual CBaseSumGrid* CreateSumWnd();
    virtual const CVelListInfo* GetDefaultListInfo();
    virtual ado::Recordset* GetRS() { return m_pMainRS.get(); }
    // Why the list's query could not be opened; empty when it was.
    const std::string& OpenError() const { return m_strOpenError; }
    virtual RecordsetPtr GetFullRS();
    virtual ado::Recordset* GetCalcRS() { return m_pCalcRS.get(); }
    virtual void DoDefaultAction();
    virtual void Refresh();
    virtual void OnGridRefreshed() {}
    virtual void OnHeaderContextMenuUpdate(QMenu&) {}
    virtual void OnRecordContextMenuUpdate(QMenu& menu);
    virtual void OnRecordContextMenuSortUpdate(QMenu&) {}
    virtual void OnRecordContextMenu(UINT command);
    virtual void GenerateColumnsInfo();
    virtual void OnCfgChanged() {}
    virtual void OnRowChanged(ROWCOL previousRow, ROWCOL row);
    virtual ado::Recordset* GetRecordset(const std::string& sql, RecordsetPtr& rs);
    virtual void SetMainRecordset(RecordsetPtr rs);
    virtual void SetMainRecordsetNoFlag(RecordsetPtr rs) { m_pMainRS = std::move(rs); }
    virtual void ReplaceMainRecordset(RecordsetPtr rs, int redraw);
    virtual void SetCalcRecordset(RecordsetPtr rs);
    virtual int ConvertValueToString(std::string& text, ado::Recordset& rs, int field, const CellStyle& style);
    virtual int GetCalcString(ROWCOL row, ROWCOL column, std::string& text, CellStyle& style);
    virtual long InitCntWindow(QWidget* placeholder);
    virtual long InitGridWindow();
    virtual long InitSumWindow();
    virtual long InitSumRecordset(RecordsetPtr& rs);

    // Configuration.
    void SetConfig(const CVelListInfo* list, const CVelColInfo* columns, int columnCount, const CVelTableInfo* tables,
                   int tableCount, IFlgInstance* instance, const char* section);
    void SetConfig(CBaseCustGridCfg* cfg, IFlgInstance* instance, const char* section);
    void SetConfig(CBaseCustGridCfg* cfg);
    CBaseCustGridCfg* GetCfg() const { return m_pCfg; }
    long Init(QWidget* placeholder);
    long Init();

    // Settings.
    void SetUseExactParent(bool exact) { m_bUseExactParent = exact; }
    void SetUseCR(bool on) { m_bNoCR = !on; }
    void SetPrintObject(CPrintGridHelper* print) { m_pPrintObject = print; }
    void SetIDDefaultAction(UINT id) { m_nIDDefaultAction = id; }
    bool HasDefaultAction() const { return m_nIDDefaultAction != 0xFFFFFFFF; }
    int SetSummaryGrid(int on);
    CBaseGrid* Grid() const { return m_pGrid; }
    CBaseGrid*& GridByRef() { return m_pGrid; }
    CBaseSumGrid* Sum() const { return m_pSum; }
    const std::string& GetGridID() const { return m_strGridID; }
    // The plug-in's list description; null before SetConfig.
    const CVelListInfo* GetListInfo() const { return m_pListInfo; }
    void SetUser(long user) { m_nUser = user; }
    long GetUser() const { return m_nUser; }
    void SetUseCfgFlag(int use) { m_bUseCfgFlag = use; }
    int GetUseCfgFlag() const { return m_bUseCfgFlag; }
    void SetAllowShowPopupMenu(int allow) { m_bAllowShowPopupMenu = allow; }
    int GetAllowShowPopupMenu() const { return m_bAllowShowPopupMenu; }
    void SetAllowCustomizeGrid(int allow) { m_bAllowCustomizeGrid = allow; }
    int GetAllowCustomizeGrid() const { return m_bAllowCustomizeGrid; }
    void SetAllowCustomizeColumns(int allow) { m_bAllowCustomizeColumns = allow; }
    int GetAllowCustomizeColumns() const { return m_bAllowCustomizeColumns; }
    void SetReplaceUserWhere(int replace) { m_bReplaceUserWhere = replace; }
    void SetOpenRecordsetParams(ado::CursorTypeEnum cursor, ado::LockTypeEnum lock);
    void SetTitle(const char* title) { m_strTitle = title ? title : ""; }
    const std::string& GetTitle() const { return m_strTitle; }
    void SetSubTitle(const char* title) { m_strSubTitle = title ? title : ""; }
    const std::string& GetSubTitle() const { return m_strSubTitle; }
    BOOL SetHtmlPreviewCallback(CGridHtmlPreviewCallback* callback);
    // A filter window made elsewhere; `own` makes the container delete it. An owned one it had goes first.
    void SetGridInstynktFilterDlg(CGridDockWindow* filterDlg, int own);
    const ListColours& GetListColours() const { return m_aColors; }

    // Configuration shortcuts.
    void SetRowHeight(unsigned long height);
    void SetHeadColWidth(unsigned long width);
    void SetHeadRowHeight(unsigned long height);
    int IsShadowMode() const;
    int IsColsWidthsFitToGrid() const;
    long GetImageColumnNr() const;
    long SetTableWhere(unsigned long table, const char* where);
    long SetCalcUserWhere(const char* where);
    long SetUserWhere(const char* where);
    std::string GetUserWhere() const;

    const ConnectionPtr& GetConnection() const { return m_pConnection; }
    IFlgInstance* GetInstance() const { return m_pInstance.get(); }
    IFlgSkin* GetSkin() const { return m_pSkin.get(); }
    // Whether the host grants the right; false without a host.
    bool HasRight(long right) const;

    void AttachGrid(CBaseGrid* grid);
    void AttachSum(CBaseSumGrid* sum);
    void TipMsgBox(const char* text, const char* title, unsigned short flags);
    // The container, and its grid and sum row when they exist; the whole of each without a rectangle.
    void InvalidateRect(const QRect* rect, int erase);
    BOOL HasSelectedRows() const;
    void GetSelectedRowIDs(std::vector<long>& ids);

    // Values and records.
    long GetValueFromRow(ROWCOL row, const com::Variant& field, com::Variant& value);
    long PutValueToRow(ROWCOL row, const com::Variant& field, const com::Variant& value);
    long GetValueFromID(const com::Variant& id, const com::Variant& field, com::Variant& value);
    void SelectRowsFromIDs(const std::vector<long>& ids);
    void RefreshGrid();
    void ClearSumCacheMap() { m_mapSumCache.clear(); }
    // The sum of a data column for the sum row, computed once per refresh.
    bool CachedColumnSum(ROWCOL column, com::Variant& sum);

    // Configuration changes.
    void InitCfgWithDefaults(CBaseCustGridCfg* cfg);
    void ApplyConfiguration(CBaseCustGridCfg& cfg, int copy);
    long UpdateGridWndCfg();
    long UpdateSumWndCfg();
    long GenerateGrid();
    void ConfigureGrid();
    void ColumnsInGrid();
    int ShowColumn(long columnId, int show);
    void SetColumnCaption(long columnId, const char* caption);
    void SetColWidth(ROWCOL column, unsigned long width);

    // Commands and menus.
    void AddContextMenuEntry(UINT id, const char* caption);
    void AddContextMenuExtraElements(QMenu& menu);
    void RemoveExtraMenuEntrys();
    // A copy of the pop-up at `subMenuPos` of the menu resource (none for 0), or of the menu, goes
    // at the top of the record menu; `defaultAction` is the double click's command.
    void SetViewAppendMenu(UINT menuResource, int subMenuPos, UINT defaultAction);
    void SetViewAppendMenu(const QMenu* menu, UINT defaultAction);
    void HtmlPreview(com::Variant& id, unsigned long mode);
    void CopyToClipboard(int selectedOnly);
    void FindInGrid();
    int SetFindParams(const std::vector<std::string>& params);
    int SetSelectParams(const std::vector<std::string>& criteria);
    void ShowSelectDlg(const char* filter);
    void OnUpdateSvcCmds(ui::CommandUpdate& update, int single);
    // Runs the update rules of the commands on a menu's items (enabled state and radio marks).
    void UpdateMenuCommands(QMenu& menu);

    // Printing and print templates.
    void PrintGrid();
    std::string GenCRTemplateTypeName() const { return "(CR) " + m_strGridID; }
    BOOL EmptyCRTemplatesList();
    // Prints the marked records through the list's template; false when it did not print.
    BOOL PrintCR();
    // The templates of the list's type, to manage.
    void CRTemplates();
    // A new template of the list's type, through the template component's own dialog.
    BOOL AddCRTemplate();
    // Asks for the file, then writes the list's field definitions; true when cancelled.
    BOOL ExportCRDefs();
    BOOL ExportCRDefs(const std::string& file);
    static std::string DBTypeToTTXFileType(ado::DataTypeEnum type);

    // Saves the user's configuration (also when the container goes).
    long SaveCfg();
    // Whether the list's rows come from the configuration's SQL (not from a plug-in's recordset).
    int IsOwnSQL() const { return m_bOwnSQL; }
    // Opens the configuration's list SQL on the container's connection; empty, with the cause shown
    // in the grid, when it cannot be built or opened.
    RecordsetPtr OpenListSql(bool includeHidden = false);

protected:
    // The extra entries of the record menu, newest first.
    struct CCtxMenuEntry {
        std::string strCaption;
        UINT nID = 0;
    };
    struct CCtxMenuSupport {
        int nPos = 0;
        std::vector<CCtxMenuEntry> aEntries;
    };
    // Made at first use; none while the list has no extra entries.
    CCtxMenuSupport* MenuSupport();

    long LoadCfg();
    void SetGridID(const char* id) { m_strGridID = id ? id : ""; }
    // A configuration the container could not save as it went (the user hears why) or could not
    // read (the list opens with its default layout); the error log keeps which list it was.
    void ReportCfgFailure(const char* what, const com::ComError& failure, bool tellUser) const;
    void AttachStructs(const CVelListInfo* list, const CVelColInfo* columns, int columnCount,
                       const CVelTableInfo* tables, int tableCount);
    void SetInstance(IFlgInstance* instance);
    QWidget* GetParentWnd() const;
    bool UseCR() const;
    BOOL PermitCR();
    // Opens a query with one bound parameter, the list's template type name.
    RecordsetPtr OpenTemplateTypeQuery(const char* sql);
    void showDock(CGridDockWindow* dock, CGridDockWindow* other, bool show);
    void ShowFindWnd(bool show);
    void ShowSelectWnd(bool show);
    void OnGridCmdFind();
    void OnGridCmdSelect();
    LRESULT OnSetGridReadonly(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetModified(WPARAM wParam, LPARAM lParam);
    LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam);
    void OnGridCmdHtmlPreview();
    // The command states of the list's commands.
    void OnUpdateGridCmdFind(ui::CommandUpdate& cmdUI);
    void OnUpdateGridCmdSelect(ui::CommandUpdate& cmdUI);
    void OnUpdateGridCmdHtmlPreview(ui::CommandUpdate& cmdUI);
    void OnUpdateKopiujListe(ui::CommandUpdate& cmdUI);
    void OnUpdateDrukujListe(ui::CommandUpdate& cmdUI);
    void OnUpdateColumnsList(ui::CommandUpdate& cmdUI);
    void OnUpdateParamListy(ui::CommandUpdate& cmdUI);
    void OnUpdateSearchCmd(ui::CommandUpdate& cmdUI);
    void OnUpdateListCmds(ui::CommandUpdate& cmdUI);
    void OnUpdate_CRPrint_CRTemplates(ui::CommandUpdate& cmdUI);
    bool preTranslateMessage(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    std::unique_ptr<CCtxMenuSupport> m_pMenuSupport;
    bool m_bExtraMenuEntries = false;
    const CVelListInfo* m_pListInfo = nullptr;
    const CVelColInfo* m_pColInfo = nullptr;
    int m_nColInfo = 0;
    const CVelTableInfo* m_pTableInfo = nullptr;
    int m_nTableInfo = 0;
    ado::CursorTypeEnum m_nCursorType = ado::adOpenKeyset;
    ado::LockTypeEnum m_nLockType = ado::adLockReadOnly;
    std::unique_ptr<QMenu> m_pAppendMenu;
    UINT m_nIDDefaultAction = 0xFFFFFFFF;
    std::string m_strGridID;
    int m_bAllowShowPopupMenu = 1;
    int m_bAllowCustomizeGrid = 1;
    int m_bAllowCustomizeColumns = 1;
    ui::AcceleratorTable m_hAccel;
    long m_nUser = -1;
    RecordsetPtr m_pMainRS;
    RecordsetPtr m_pCalcRS;
    int m_bUseCfgFlag = 1;
    CBaseGrid* m_pGrid = nullptr;
    CBaseSumGrid* m_pSum = nullptr;
    int m_bOwnGrid = 0;
    int m_bOwnSum = 0;
    int m_bOwnCfg = 0;
    int m_bSummaryGrid = 0;
    int m_bReplaceUserWhere = 0;
    com::ComPtr<IFlgInstance> m_pInstance;
    ConnectionPtr m_pConnection;
    com::ComPtr<IFlgSkin> m_pSkin;
    bool m_bUseExactParent = false;
    bool m_bNoCR = false;
    CPrintGridHelper* m_pPrintObject = nullptr;
    std::map<ROWCOL, com::Variant> m_mapSumCache;
    int m_bOwnSQL = 1;
    CBaseCustGridCfg* m_pCfg = nullptr;
    ListColours m_aColors = DefaultListColours();
    std::string m_strTitle;
    std::string m_strSubTitle;
    std::unique_ptr<CGridDockWindow> m_pFindDlg;
    CGridDockWindow* m_pFilterDlg = nullptr;
    int m_bOwnFilterDlg = 1;
    CGridHtmlPreviewCallback* m_pHtmlPreviewCallback = nullptr;

    // Why the list's query could not be opened; empty once it opened.
    std::string m_strOpenError;

private:
    void TakeTabPlaceAfter(QWidget* before);
    void BindLabelBefore(QWidget* placeholder);
    void ReleaseGridObject();
    void ReleaseSumObject();
    void ReleaseCfg();
    void registerCommands();
    bool saved_ = false;
};

} // namespace qx::controls
