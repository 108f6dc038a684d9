#pragma once
// The task-templates service's view: the office's tasks themselves, narrowed to one performer, with
// the record commands of the task.

#include "framework/plugin/service/filterdlg.h"
#include "framework/plugin/service/gridview.h"
#include "plugins/clients/tasks/tasktitles.h"

namespace qx::entara {

enum TaskViewIds : UINT {
    kTemplatesFilterTemplate = 1063,
    kPerformerCombo = 1265,
};

// The performer chosen in a combo link: kAnyId for every one.
class CZadaniaWzorceFilterDlg : public flg::CFlgFilterDlg {
public:
    CZadaniaWzorceFilterDlg(IFlgInstance* instance, QWidget* parent);

    std::string GetWhere() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

    long m_nPerformer;

private:
    com::ComPtr<IFlgInstance> m_pInstance;
};

class CZadaniaWzorceSvcView : public flg::CFlgGridView {
public:
    CZadaniaWzorceSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    std::string GetTitle(long) override { return "Wzorce zadań"; }
    QWidget* GetTitleWnd() override;
    QWidget* GetFilterWnd() override;
    std::string GetUserWhere() override { return m_wndFilter.GetWhere(); }
    // The caption's associated service, as the frame's own entries open it: a task stands for no
    // one client.
    HRESULT OpenAssociation(REFCLSID clsid, const com::Variant& params) override
    {
        return FireService(Frame(), clsid, params);
    }
    // The view keeps no state of its own (the grid keeps its layout): its configuration is stored
    // with nothing after the version.
    bool SaveViewConfig(IStream*) override { return true; }

    CZadaniaWzorceTitleWnd m_wndTitle;
    CZadaniaWzorceFilterDlg m_wndFilter;

private:
    bool m_bFilterCreated = false;
};

} // namespace qx::entara
