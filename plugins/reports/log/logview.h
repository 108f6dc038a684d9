#pragma once
// The operation log service's view: every entry of the log, newest first, narrowed by the filter
// band to one user and one period; an entry opens in its dialog, selected entries are deleted.

#include "framework/plugin/service/filterdlg.h"
#include "framework/plugin/service/gridview.h"
#include "framework/plugin/service/titlewnd.h"
#include "plugins/reports/log/logfilter.h"

#include <QtWidgets/QMenu>

#include <memory>
#include <string>

namespace qx::vantel {

enum LogViewIds : UINT {
    kLogTitleTemplate = 7042,
    kLogFilterTemplate = 7044,
    kLogMenuContext = 7045,
    kLogMenuService = 7046,
    kLogCaption = 7100,
    kLogPeriodLink = 7104,
    kLogUserLink = 7106,
};

// The service's menu (the log's pop-up under "&Raport") and the grid's (under "Raport").
std::unique_ptr<QMenu> LoadLogMenu(UINT id);
// The question asked before `count` entries are deleted.
std::string DeleteQuestion(std::size_t count);

class CRaportyFilterDlg : public flg::CFlgFilterDlg {
public:
    CRaportyFilterDlg(IFlgInstance* instance, QWidget* parent);

    std::string GetWhere() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

    bool LoadState(IStream* stream);
    bool SaveState(IStream* stream);
    // The user list follows the personnel dictionary.
    void OnRefresh(REFGUID clsid);
    // The period's list was chosen from: false refuses the choice.
    bool OnPeriodChanged(std::int32_t kind);
    // A preset kind (today … this year) takes its bounds around the filter's clock; others keep theirs.
    void ComputePresetBounds();

    LogFilterState m_state;
    // The clock of the presets; tests set their own.
    std::function<com::OleDateTime()> m_clock = [] { return com::OleDateTime::now(); };

protected:
    // The dialogs of a chosen range and month; false when cancelled.
    virtual bool AskRange(com::OleDateTime& first, com::OleDateTime& last);
    virtual bool AskMonth(int& year, int& month);

private:
    void FillUsers();
    void ShowPeriodText();

    com::ComPtr<IFlgInstance> m_pInstance;
};

class CRaportyTitleWnd : public flg::CFlgTitleWnd {
public:
    explicit CRaportyTitleWnd(QWidget* parent);

protected:
    bool onCmdMsg(ui::CommandMessage& message) override;
};

class CRaportySvcView : public flg::CFlgGridView {
public:
    CRaportySvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    std::string GetTitle(long) override { return "Raporty"; }
    QWidget* GetTitleWnd() override;
    QWidget* GetFilterWnd() override;
    bool LoadViewConfig(IStream* stream, long version) override;
    bool SaveViewConfig(IStream* stream) override;
    std::string GetUserWhere() override { return m_wndFilter.GetWhere(); }
    void OnObjectDelete(UINT) override { DeleteSelected(); }
    HRESULT OnFrameEvent(REFGUID id, long kind, const com::Variant& data) override;
    // The caption's associated service, as the frame's own entries open it.
    HRESULT OpenAssociation(REFCLSID clsid, const com::Variant& params) override
    {
        return FireService(Frame(), clsid, params);
    }
    // Entries of runs that ended without closing them are marked interrupted before they are shown:
    // when the list is first read and whenever it is read again.
    bool CreateGridContainer() override;
    void RefreshData() override;

    // Asks once, then deletes every selected entry, going on past one that fails.
    void DeleteSelected();

    CRaportyFilterDlg m_wndFilter;
    CRaportyTitleWnd m_wndTitle;

protected:
    virtual bool ConfirmDelete(std::size_t count);

private:
    void MarkInterrupted();

    std::unique_ptr<QMenu> m_pContextMenu;
    bool m_bFilterCreated = false;
    bool m_bTitleCreated = false;
};

} // namespace qx::vantel
