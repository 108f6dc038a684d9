#pragma once
// The databases service's view: the clients' company databases, each with what the database itself
// says (company name, version, last archive) read through the administration object, narrowed by the
// client list's filter and the link status. From here the bulk conversion, backup and restore of the
// databases are started, the scheduled bulk backup kept, and the selected clients' databases backed
// up and restored.

#include "framework/plugin/service/titlewnd.h"
#include "platform/ado/connection.h"
#include "plugins/clients/databases/databaselist.h"
#include "plugins/clients/views/podmioty.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct IComplexBackupTaskManager;
struct IRaport;

namespace qx::entara {

enum DatabasesViewIds : UINT {
    kBazyTitleTemplate = 1033,
    kBazyFilterTemplate = 11082,
    kCtlFilterLinkStatus = 1159,
};

inline constexpr const char* kBazySection = "Tarvik.Bazy";
inline constexpr const char* kBackupTaskName = "Archiwizacja zbiorcza programu Quillon QX";

// Rights of the view's commands.
enum DatabasesRight : long {
    kRightBackupMany = 1021,
    kRightRestoreMany = 1022,
    kRightBackupClient = 1023,
    kRightRestoreClient = 1024,
    kRightBackupSchedule = 1025,
    kRightConversion = 1026,
};

// The client list's filter with the link status of the client's database.
class CBazyFilterDlg : public CPodmiotyFilterDlg {
public:
    explicit CBazyFilterDlg(IFlgInstance* instance);

    std::string GetWhere() override;
    // The client list's four choices, then the link status.
    bool LoadFilterCfg(IStream* stream);
    bool SaveFilterCfg(IStream* stream);

    // kAnyLinkStatus, or a value of qkh_StatusBD (kNoneId: none recorded).
    long m_nLinkStatus = kAnyLinkStatus;
    // The link-status list emptied and given its four entries.
    void FillLinkStatusList(controls::CFlgDataExchange& dx);

protected:
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    // The link shows the value, or "any" when it has no such entry.
    void ShowLinkStatus();
};

class CBazyTitleWnd : public flg::CFlgTitleWnd {
public:
    CBazyTitleWnd();
};

class CBazySvcView : public flg::CFlgGridView {
public:
    CBazySvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance);
    ~CBazySvcView() override;

    std::string GetTitle(long) override { return "Bazy danych"; }
    QWidget* GetTitleWnd() override;
    QWidget* GetFilterWnd() override;
    bool LoadViewConfig(IStream* stream, long version) override;
    bool SaveViewConfig(IStream* stream) override;
    std::string GetUserWhere() override { return m_wndFilter.GetWhere(); }
    void RefreshData() override;
    bool CreateBars() override;
    HRESULT OnFrameEvent(REFGUID id, long kind, const com::Variant& data) override;
    // The caption's associated service, for the current row's client.
    HRESULT OpenAssociation(REFCLSID clsid, const com::Variant& params) override;

    // Rebuilds the list; false without the office's connection. A list that cannot be read raises its
    // error, the grid keeping its rows.
    bool ReloadList();
    // "WHERE Ident IN ( -1, <id>, … )" of the selected rows.
    std::string BuildSelectionWhere();
    // The selected clients' rows of vwBazyPodmiotow.
    std::shared_ptr<ado::Recordset> OpenSelectedDatabases();

    void OnKonwersja();
    void OnArchiwizacjaZbiorcza();
    void OnArchiwizacjaPodmiotu();
    void OnDearchiwizacjaZbiorcza();
    void OnDearchiwizacjaPodmiotu();
    void OnHarmonogramDodaj();
    void OnHarmonogramEdytuj();
    void OnHarmonogramUsun();

    // Whether the scheduled bulk backup exists.
    bool HasScheduledBackup() const { return m_bScheduled; }

    CBazyFilterDlg m_wndFilter;
    CBazyTitleWnd m_wndTitle;
    // Asks a yes/no question; tests answer it.
    std::function<bool(const std::string& text)> m_askYesNo;

private:
    bool CheckRight(long right);
    // The selection's rows; null (and the cause logged) when they cannot be read.
    std::shared_ptr<ado::Recordset> SelectedDatabases();
    // The operation log of a backup or restore; null when it cannot be made.
    com::ComPtr<IRaport> OpenLog();
    // The id of a new entry of the log; none when the log refuses it.
    static std::optional<long> NewEntry(IRaport& log, const char* operation);
    void BackupOneClient(ado::Recordset& row, IRaport& log, const std::string& userName);
    void BackupManyClients(const std::shared_ptr<ado::Recordset>& rows, const com::ComPtr<IRaport>& log,
                           const std::string& userName);
    // The password of the archives of a backup of many clients: the user's (0), the head's (1) or
    // the typed one (ptUser).
    std::string ArchivePassword(long passwordType, const std::string& typed);
    std::string ProgramUserName();
    // Says, before a schedule is set, that no scheduler runs it on this computer.
    void WarnIfSchedulerStopped();

    std::shared_ptr<ado::Connection> m_pConnection;
    std::shared_ptr<ado::Recordset> m_pList;
    com::ComPtr<IComplexBackupTaskManager> m_pTaskManager;
    bool m_bScheduled = false;
    // Why a scheduled backup would not run here; empty when the scheduler runs.
    std::string m_strSchedulerStopped;
    bool m_bFilterCreated = false;
};

} // namespace qx::entara
