#pragma once
// The base of every service a plug-in offers the frame: IFlgService (start-up with the host and a
// context), IFlgServiceView (its window, commands, activation), IFlgText (caption) and IFlgRefresh
// (change notifications, held back while the service is inactive or hidden). A concrete service
// supplies its class identifier, its view class, its menu, tool buttons and menu tables.

#include "interfaces/services.h"
#include "framework/plugin/service/serviceview.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

#include <QtCore/QPointer>

#include <vector>

namespace qx::flg {

// An entry of "Parametr&y i słowniki": with `isObject` the object of `clsid` whose key is `params`
// opens in its edit dialog, else the dictionary numbered `params` is shown. Null text: a separator.
struct FLG_PARAM_ENTRY {
    const char* text;
    CLSID clsid;
    qx::com::Variant params;
    bool isObject;
};

// An entry of "&Zestawienia": `service` is fired, or with `sqlSummaryId` the generic SQL summary
// service with that number as its context. Null text: a separator.
struct FLG_SUMMARY_ENTRY {
    const char* text;
    const CLSID* service;
    long sqlSummaryId;
};

// A tool button of the service; flags bit 0: a drop-down, the sub-menu `subMenu` of menu
// `menuResource` (LoadMenu of the service).
struct FLG_TOOL_BUTTON {
    UINT command;
    UINT image;
    UINT menuResource;
    UINT subMenu;
    const char* text;
    DWORD flags;
};

// A notification held back while the service is inactive or hidden.
struct REFRESH_DATA {
    CLSID clsid;
    long kind;
    qx::com::Variant id;
    // The same kind of change of the class came since with another identifier, which the entry
    // does not keep.
    bool several = false;
};

class CComFlgService : public qx::com::ObjectRoot,
                       public IFlgRefresh,
                       public IFlgService,
                       public IFlgServiceView,
                       public IFlgText,
                       public IFlgServiceCtx,
                       public ISupportErrorInfo {
public:
    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // IFlgService
    HRESULT Init(IUnknown* host, const qx::com::Variant& context) override;
    HRESULT IsSame(REFGUID clsid, const qx::com::Variant& context) override;

    // IFlgServiceView
    HRESULT GetWindow(QWidget** window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Create(IFlgFrame* frame, IFlgInstance* instance) override;
    HRESULT Destroy() override;
    HRESULT OpenItem(REFCLSID clsid, const qx::com::Variant& key) override;
    HRESULT AddItem() override;
    HRESULT ExecCommand(UINT id, BOOL queryOnly) override;
    HRESULT UpdateCommandUI(UINT id, IFlgCmdUI* update) override;
    HRESULT Activate() override;
    HRESULT Deactivate() override;
    HRESULT CanClose() override;
    HRESULT PreTranslateMessage(MSG* message) override;

    // IFlgText
    HRESULT GetText(long id, qx::com::Bstr* text) override;
    HRESULT GetObjectText(const qx::com::Variant&, IUnknown*, qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT GetObjectTextSql(const qx::com::Variant&, qx::com::Bstr*) override { return E_NOTIMPL; }

    // IFlgRefresh
    HRESULT Refresh(REFGUID clsid, long kind, const qx::com::Variant& id) override;
    HRESULT SetActive(BOOL active) override;

    // IFlgServiceCtx (reached through the service object, not its map)
    HRESULT QueryContext(long which, long* result) override;
    HRESULT GetContext(long* context) override;
    HRESULT SetContext(long context) override;

    // Own operations of a concrete service.
    virtual bool OnCmdMsg(qx::ui::CommandMessage&) { return false; }
    virtual QMenu* GetServiceMenu();
    virtual const FLG_PARAM_ENTRY* GetParamEntries(int* count, int* position);
    virtual const FLG_SUMMARY_ENTRY* GetSummaryEntries(int* count, int* position);
    virtual void BuildMenu(QMenu* menu);
    virtual void BuildSummaryMenu(QMenu* menu);
    virtual CFlgServiceView* CreateViewObject() { return nullptr; }
    virtual CLSID GetClassId() const { return GUID_NULL; }
    virtual const FLG_TOOL_BUTTON* GetToolButtons(int* count);
    virtual const UINT* GetStatusTexts(int* count);
    virtual HRESULT OnBeforeCreate(IFlgFrame*, IFlgInstance*) { return S_OK; }
    virtual HRESULT OnRefresh(REFGUID clsid, long kind, const qx::com::Variant& id);
    virtual void FlushRefreshes();
    // A menu of the plug-in by its number (drop-downs of tool buttons); owned by the caller.
    virtual QMenu* LoadMenu(UINT) { return nullptr; }

    bool IsRefreshActive() const { return m_bActive; }
    // True while the frame offers a key through PreTranslateMessage.
    bool IsTranslatingKey() const { return m_bTranslatingKey; }
    CFlgServiceView* View() const { return m_pView.data(); }
    // The context the service was started with (Init).
    const qx::com::Variant& ServiceContext() const { return m_varContext; }
    IUnknown* Host() const { return m_pHost.get(); }
    IFlgFrame* Frame() const { return m_pFrame.get(); }
    IFlgInstance* Instance() const { return m_pInstance.get(); }
    const std::vector<REFRESH_DATA>& RefreshQueue() const { return m_queue; }

protected:
    CComFlgService() = default;
    ~CComFlgService() override;

    // A concrete service answers its own interface first, then calls this.
    IUnknown* findInterface(REFIID iid) override;

    long m_nRequiredRight = 0;

private:
    HRESULT CheckRequiredRight();
    // Appends a pop-up of `entries` (at most 16 with text) to the sub-menu at `position`, with
    // commands from `firstCommand`.
    void AppendEntryPopup(QMenu* menu, int position, const char* title, UINT firstCommand,
                          const std::vector<const char*>& texts, bool alwaysSeparate);

    bool m_bRefreshPending = false;
    bool m_bActive = true;
    bool m_bTranslatingKey = false;
    std::vector<REFRESH_DATA> m_queue;
    qx::com::ComPtr<IUnknown> m_pHost;
    qx::com::ComPtr<IFlgFrame> m_pFrame;
    qx::com::ComPtr<IFlgInstance> m_pInstance;
    qx::com::Variant m_varContext;
    QPointer<CFlgServiceView> m_pView;
};

} // namespace qx::flg
