#pragma once
// "Dearchiwizacja danych": the restore of chosen databases from a complex archive. The user picks the
// archive and a working folder, marks the databases in the archive's list and may set each one's
// server and login; OK checks the logins and the archive's password and runs the restore in its
// progress dialog ("Dearchiwizacja zbiorcza"), which ends with the restore.

#include "controls/dialogs/flgdialog.h"
#include "controls/views/listboxes.h"
#include "interfaces/office.h"
#include "platform/ado/recordset.h"
#include "plugins/complex/backup/complexbackup.h"
#include "plugins/complex/dialogs/eventsink.h"
#include "plugins/complex/dialogs/restoregrid.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qx::complex {

class CoComplexBackup;

// The progress of one restore: it starts as the dialog shows and ends the dialog with 0 when the
// restore succeeded, IDCANCEL when it did not start, else the restore's HRESULT. "Przerwij" records
// an abort request that the restore's next progress event takes: a main one asks the restore to
// stop, a second-bar one answers S_FALSE.
class CComplexRestoreDlg : public controls::CFlgDialog, public TaskEventView {
public:
    CComplexRestoreDlg(IComplexBackup* backup, QWidget* parent);
    ~CComplexRestoreDlg() override;

    std::string m_strWorkingFolder;
    std::string m_strArchivePath;
    std::string m_strPassword;
    // The archive's folder (ending with '/') and its name without the extension, as the restore takes them.
    std::string m_strArchFolder;
    std::string m_strArchName;
    // The restore's own text of its outcome.
    const std::string& Outcome() const { return m_strOutcome; }
    const controls::CSummaryListBox& List() const { return m_list; }

    void OnMessage(const std::string&) override {}
    void OnPercent(long percent) override;
    void OnPercent2(long percent) override;
    void OnStarted(const std::string& task) override;
    void OnCompleted(const std::string& description) override;

protected:
    bool onInitDialog() override;
    void SubclassControls() override;
    // Splits the archive path into the two members and empties the list.
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void onDestroy() override;
    // The dialog ends with the restore alone: Enter or Escape would report databases being replaced
    // as a restore that never started.
    void HandleOK() override {}
    void HandleCancel() override {}

private:
    class AbortingSink;
    // On the worker: the restore with its events going to `sink`; the dialog's end code.
    int RunRestore(IComplexTaskEvents* sink, const std::string& folder, const std::string& name);

    std::atomic<bool> m_bAbort{false};
    com::ComPtr<IComplexBackup> m_pBackup;
    controls::CSummaryListBox m_list;
    std::string m_strOutcome;
    std::thread m_worker;
};

class CDearchiwizacjaDlg : public controls::CFlgDialog {
public:
    CDearchiwizacjaDlg(CoComplexBackup& backup, QWidget* parent);

    // Another profile than the plug-in's (tests, pictures).
    void SetProfile(std::filesystem::path profile) { m_profile = std::move(profile); }
    // Asks for the archive's password; false when the user gave up.
    std::function<bool(std::string& password)> m_askPassword;
    // Whether the server accepts the login of the row.
    std::function<bool(const DatabaseRow& row)> m_checkLogin;

    controls::CEditCnt* List() const { return m_pList; }
    CDearchiwizacjaChoiceGrid* Grid() const { return m_pGrid; }
    void SetArchivePath(const std::string& path);

    // The archive path (unless one was given) and the working folder of the last OK, from the profile.
    void LoadSettings();
    // Both values as they stand, also when the dialog refuses them.
    void SaveSettings();
    // The working folder when none is remembered: the system's temporary folder.
    static std::string GetInitialWorkingFolder();

protected:
    bool onInitDialog() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
    HRESULT OnUpdate() override;
    void AddFlexConstraints() override;

private:
    // Every change of the path reads the archive it names.
    void OnArchivePathChanged();
    // Reads the archive of the path shown, telling a file that is no archive; its list of databases.
    std::shared_ptr<ado::Recordset> LoadArchiveContents();
    // The servers the server cells offer.
    std::vector<std::string> KnownServers();
    // Whether the server of every database marked to be restored accepts its login; each tried row
    // keeps its outcome for its colour.
    bool CheckServers();

    CoComplexBackup& m_backup;
    std::filesystem::path m_profile;
    std::string m_strArchivePath;
    std::string m_strWorkingFolder;
    // The grid lives in the container, both children of the dialog.
    controls::CEditCnt* m_pList = nullptr;
    CDearchiwizacjaChoiceGrid* m_pGrid = nullptr;
};

// "Wprowadzanie hasła": the password of a protected archive.
class CDearchiwizacjaHasloDlg : public controls::CFlgDialog {
public:
    explicit CDearchiwizacjaHasloDlg(QWidget* parent);
    std::string m_strPassword;

protected:
    void OnSaveData(controls::CFlgDataExchange& dx) override;
};

// Asks for the password with the dialog "Wprowadzanie hasła".
bool askArchivePassword(QWidget* parent, std::string& password);
// The number of databases the server lists to the login; 0 when it refuses the login.
long ListServerDatabases(const std::string& server, const std::string& user, const std::string& password,
                         bool loginSecure);

} // namespace qx::complex
