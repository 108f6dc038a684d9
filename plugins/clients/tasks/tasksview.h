#pragma once
// The tasks service's view: the occurrences of the office's tasks in a chosen period, one row per
// client and month, with their done state; filtered by performer, period, client and state, kept
// per user; an occurrence is marked done from the list.

#include "framework/plugin/service/filterdlg.h"
#include "controls/grid/listcnt.h"
#include "framework/plugin/service/serviceview.h"
#include "plugins/clients/tasks/taskperiod.h"
#include "plugins/clients/tasks/tasktitles.h"

namespace qx::entara {


enum TasksFilterIds : UINT {
    kTasksFilterTemplate = 1065,
    kTasksPerformerCombo = 1265,
    kTasksPeriodCombo = 1228,
    kTasksClientCombo = 1218,
    kTasksClientLabel = 1276,
    kTasksStateCombo = 1156,
};

class CZadaniaFilterDlg : public flg::CFlgFilterDlg {
public:
    CZadaniaFilterDlg(IFlgInstance* instance, bool clientShown, QWidget* parent);

    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

    // The working year of the month items; refills the period list.
    void SetWorkingYear(int year);
    bool LoadState(IStream* stream);
    bool SaveState(IStream* stream);
    // The choice of the period entry `code`; false when refused.
    bool ChoosePeriod(long code);

    TaskFilterState m_state;
    bool m_bClientShown;
    // The moment "current" periods are computed from; the clock by default.
    std::function<com::OleDateTime()> m_now = [] { return com::OleDateTime::now(); };

private:
    void FillPeriods();
    void ShowPeriodText(QWidget* combo);
    com::ComPtr<IFlgInstance> m_pInstance;
    std::shared_ptr<ado::Connection> m_pConnection;
    std::int32_t m_nUserRestriction;
};

enum TasksPageIds : UINT {
    kTasksPageTemplate = 1046,
    kTasksPageFilter = 1263,
    kTasksPageList = 1151,
};

// The occurrence list of the tasks view: the filter panel above the list, which is computed into a
// recordset of its own; from it an occurrence is marked done and its task added, changed or shown.
class CKlientZadaniaDlg : public controls::CFlgDialog {
public:
    // `clientShown`: whether the filter offers the client choice; only then is the list configured.
    CKlientZadaniaDlg(IFlgInstance* instance, bool clientShown, QWidget* parent);

    void Rebuild();
    // A task state of the client changed.
    void OnStateChanged(long client);
    // Marks the current row's occurrence done.
    void OnDone();
    void OnAdd();
    void OnEdit();
    void OnShow();

    void AddFlexConstraints() override;
    void SubclassControls() override;
    void OnLoadData(controls::CFlgDataExchange&) override { Rebuild(); }
    using CFlgDialog::LoadDlgCfg;
    using CFlgDialog::SaveDlgCfg;
    bool LoadDlgCfg(com::ComPtr<IStream> stream, long version) override;
    bool SaveDlgCfg(com::ComPtr<IStream> stream) override;
    void OnRefreshDlg() override { Rebuild(); }

    // The filter panel; its window is made on first use, a child of the page.
    virtual CZadaniaFilterDlg* GetFilterDlg();
    virtual void ApplyFilter();
    virtual void OnUpdateItemCmd(ui::CommandUpdate& update);

    // What the task dialogs open over (the view's service); none: no owner.
    IUnknown* m_pItemOwner = nullptr;

    com::ComPtr<IFlgInstance> m_pInstance;
    controls::CListCnt m_wndList;
    CZadaniaFilterDlg m_wndFilter;

private:
    // The occurrences of the filter; S_OK, or the failure that ended it with the rows built so far.
    HRESULT BuildList();
    // The task `id` (none: a new one) opened for editing, or shown.
    void OpenTask(std::optional<std::int32_t> id, bool show);

    std::shared_ptr<ado::Recordset> m_pList;
    std::shared_ptr<ado::Connection> m_pConnection;
    std::int32_t m_nUserRestriction;
};

class CZadaniaSvcView : public flg::CFlgServiceView {
public:
    CZadaniaSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    HRESULT OnFrameEvent(REFGUID id, long kind, const com::Variant& data) override;
    std::string GetTitle(long) override { return "Zadania"; }
    QWidget* GetTitleWnd() override;
    bool LoadViewConfig(IStream* stream, long version) override;
    bool SaveViewConfig(IStream* stream) override;
    void RecalcLayout() override;
    // The list's keys reach the view as the record commands; the page answers them.
    void OnObjectAdd(UINT) override { m_wndPage.OnAdd(); }
    void OnObjectEdit(UINT) override { m_wndPage.OnEdit(); }
    void OnObjectShow(UINT) override { m_wndPage.OnShow(); }

    // The caption's associated service, for the client of the current occurrence.
    HRESULT OpenAssociation(REFCLSID clsid, const com::Variant& params) override;

    // The page, made on first use a plain child filling the view below the title.
    virtual QWidget* GetBodyWnd();

    CZadaniaTitleWnd m_wndTitle;
    CKlientZadaniaDlg m_wndPage;
};

} // namespace qx::entara
