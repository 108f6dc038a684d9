#pragma once
// The view of a service that shows one list of database rows: the title and filter bands above a
// grid container of the grid kit (child 0xE900). The object commands the view answers act on the
// current row's record object; announced changes keep the grid in step; the filter's condition
// narrows the list and its description is the list's subtitle. A derived list view supplies only
// configuration: the record commands it answers, its record classes, the container's
// configuration, its filter and its condition.

#include "controls/grid/listcnt.h"
#include "framework/plugin/service/objectcommands.h"
#include "framework/plugin/service/serviceview.h"

#include <optional>
#include <string>
#include <vector>

namespace qx::flg {

class CFlgGridView : public CFlgServiceView, public CFlgListAccess, public CFlgGridViewCommOpHelper {
public:
    CFlgGridView(CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance, RecordCommandSet commands);
    ~CFlgGridView() override;

    // The list's condition; derived views answer their filter's GetWhere.
    virtual std::string GetUserWhere() { return {}; }
    // The container's find and selection panel parameters; none by default.
    virtual std::optional<std::vector<std::string>> GetFindParams() { return std::nullopt; }
    virtual std::optional<std::vector<std::string>> GetSelectParams() { return std::nullopt; }
    virtual qx::controls::CGridHtmlPreviewCallback* GetHtmlPreviewCallback() { return nullptr; }
    // The container's current row changed: wParam its id, lParam the new row's Variant*.
    virtual void OnRowChanged(WPARAM, LPARAM) {}
    virtual bool CreateGridContainer();
    // The user's condition reaches the container without a refresh.
    virtual void ApplyUserWhere();
    virtual void OnUpdateRecordCmd(qx::ui::CommandUpdate& update) { m_wndList.OnUpdateSvcCmds(update, TRUE); }
    virtual void OnUpdateListCmd(qx::ui::CommandUpdate& update) { m_wndList.OnUpdateSvcCmds(update, FALSE); }

    HRESULT OnFrameEvent(REFGUID id, long kind, const qx::com::Variant& data) override;
    // The container's keys first, wherever the focus is in the view, then the view's.
    bool preTranslateMessage(QEvent* event) override;
    bool LoadViewSettings() override;
    void RefreshData() override;
    bool CreateBars() override;
    void OnObjectAdd(UINT id) override { OnObjectCommand(id); }
    void OnObjectAddCopy(UINT id) override { OnObjectCommand(id); }
    void OnObjectDelete(UINT id) override { OnObjectCommand(id); }
    void OnObjectEdit(UINT id) override { OnObjectCommand(id); }
    void OnObjectShow(UINT id) override { OnObjectCommand(id); }
    void OnObjectPrint(UINT id) override { OnObjectCommand(id); }

    // CFlgListAccess over the container's grid.
    bool GetID(qx::com::Variant& id) override;
    bool PostAdd(const qx::com::Variant& id) override;
    bool PostEdit(const qx::com::Variant& id) override;
    bool PostDel(const qx::com::Variant& id) override;
    void RefreshGrid() override { m_wndList.RefreshGrid(); }
    QWidget* ListWindow() override { return &m_wndList; }

    qx::controls::CListCnt m_wndList;
};

} // namespace qx::flg
