#pragma once
// The processes service's view: the clients a process is assigned to, with their state of it in the
// working period, narrowed to a range of states; a state set for every selected client at once.

#include "framework/plugin/service/filterdlg.h"
#include "framework/plugin/service/gridview.h"
#include "framework/plugin/service/titlewnd.h"
#include "platform/ado/connection.h"
#include "platform/ui/commandupdate.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

#include <memory>
#include <string>
#include <vector>

namespace qx::entara {

// Commands of the view: 16600 + i sets the i-th entry of the states menu ("0. (nieustalony)" first).
inline constexpr UINT ID_SET_PROCESS_STATE = 16600;
inline constexpr UINT ID_SET_PROCESS_STATE_LAST = 17600;
// Opens the dictionary of processes and their states.
inline constexpr UINT ID_PROCESS_DICTIONARY = 16500;

enum ProcessesViewIds : UINT {
    kProcessesFilterTemplate = 1042,
    kProcessesTitleTemplate = 1043,
    kProcessCombo = 1225,
    kLowerStateCombo = 1226,
    kUpperStateCombo = 1227,
};

class CAtrybutyFilterDlg : public flg::CFlgFilterDlg {
public:
    explicit CAtrybutyFilterDlg(QWidget* parent);

    void SetConnection(std::shared_ptr<ado::Connection> connection) { m_pConnection = std::move(connection); }
    std::string GetWhere() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

    // A change of the process dictionary (or of everything) refills the lists and marks the filter
    // modified, which rebuilds the view's list.
    void OnFrameEvent(REFGUID id);

    // Process, lower and upper state: three 32-bit values.
    bool LoadFilterCfg(IStream* stream);
    bool SaveFilterCfg(IStream* stream);

    // One entry per state of the lower-state list, its command 16600 + position, its data the state.
    QMenu& StatesMenu() { return m_statesMenu; }
    bool m_bStatesMenuRebuilt = false;

    // kAnyId until chosen: the lists then take their first process, "0. (nieustalony)" and the
    // last state.
    long m_nProcess;
    long m_nLowerState;
    long m_nUpperState;

private:
    void FillProcesses(controls::CFlgDataExchange& dx);
    void FillStatesFrom(controls::CFlgDataExchange& dx);
    void FillStatesTo(controls::CFlgDataExchange& dx);
    void BuildStatesMenu();
    void OnChoice(UINT control, long chosen);

    std::shared_ptr<ado::Connection> m_pConnection;
    QMenu m_statesMenu;
};

class CAtrybutyTitleWnd : public flg::CFlgTitleWnd {
public:
    explicit CAtrybutyTitleWnd(QWidget* parent);
    // The states pop-up of the "Ustaw stan realizacji" link, a copy of the filter's.
    QMenu m_statesMenu;

protected:
    bool onInitDialog() override;

private:
    // Its pop-up of the sibling programs hangs on the "Uruchom" link.
    std::unique_ptr<QMenu> m_pMenu;
};

class CAtrybutySvcView : public flg::CFlgGridView {
public:
    CAtrybutySvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);

    std::string GetTitle(long) override { return "Procesy"; }
    QWidget* GetTitleWnd() override;
    QWidget* GetFilterWnd() override;
    bool LoadViewConfig(IStream* stream, long version) override;
    bool SaveViewConfig(IStream* stream) override;
    std::string GetUserWhere() override;
    void RefreshData() override;
    bool CreateBars() override;
    HRESULT OnFrameEvent(REFGUID id, long kind, const com::Variant& data) override;
    void OpenDictionary(REFCLSID clsid, const com::Variant& number) override;
    // The caption's associated service, for the current row's client.
    HRESULT OpenAssociation(REFCLSID clsid, const com::Variant& params) override;

    // Sets the state of menu entry `command` for the selected clients.
    void OnSetState(UINT command);
    // The list for the host's working period.
    void BuildList();

    CAtrybutyFilterDlg m_wndFilter;
    CAtrybutyTitleWnd m_wndTitle;
    long m_nClientKind;
    int m_nYear = 2006;
    int m_nMonth = 5;

private:
    void SyncStatesMenu();
    void CopyStatesMenu(QMenu& target);
    // The list's context menu: the view's commands, "Ustaw stan realizacji" opening the states.
    void SetContextMenu();
    void OnUpdateSetState(ui::CommandUpdate& update);
    void RebuildRows();

    std::shared_ptr<ado::Recordset> m_pList;
    std::shared_ptr<ado::Connection> m_pConnection;
    std::int32_t m_nUserRestriction;
    bool m_bFilterCreated = false;
    // The states pop-ups the menus' "Ustaw stan realizacji" opens; the menus own them.
    std::vector<QPointer<QMenu>> m_menuStates;
};

} // namespace qx::entara
