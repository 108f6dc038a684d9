#pragma once
// The tasks service's view: the occurrences of the office's tasks in a chosen period, one row per
// client and month, with their done state; filtered by performer, period, client and state, kept
// per user; an occurrence is marked done from the list.

#include "framework/plugin/service/filterdlg.h"
#include "framework/plugin/service/gridview.h"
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

class CZadaniaSvcView : public flg::CFlgGridView {
public:
    CZadaniaSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    std::string GetTitle(long) override { return "Zadania"; }
    QWidget* GetTitleWnd() override;
    QWidget* GetFilterWnd() override;
    bool LoadViewConfig(IStream* stream, long version) override;
    bool SaveViewConfig(IStream* stream) override;
    void RefreshData() override;
    bool CreateBars() override;
    HRESULT OnFrameEvent(REFGUID id, long kind, const com::Variant& data) override;

    // Rebuilds the occurrences for the filter.
    void Rebuild();
    // Marks the current row's occurrence done.
    void OnDone();

    CZadaniaTitleWnd m_wndTitle;
    CZadaniaFilterDlg m_wndFilter;

private:
    void BuildList();
    // BuildList; a failure ends it unshown, with its cause in the error log, and the rows built so far stay.
    void BuildListLoggingError();

    std::shared_ptr<ado::Recordset> m_pList;
    std::shared_ptr<ado::Connection> m_pConnection;
    std::int32_t m_nUserRestriction;
    bool m_bFilterCreated = false;
};

} // namespace qx::entara
