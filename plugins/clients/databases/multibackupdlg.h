#pragma once
// "Archiwizacja danych": backs up the chosen clients' databases one after another, each into an
// archive of its own through the backup manager, with the manager's progress shown and "Przerwij"
// stopping its running step. One row per database goes into the operation the caller opened in the
// operation log, and the cause of each failure into the error log; the dialog closes itself after the
// last database (IDOK). A run broken off by an error ends with the result of its last backup or
// compression (S_OK when none ran).

#include "controls/dialogs/flgdialog.h"
#include "controls/views/listboxes.h"
#include "controls/views/stepprogress.h"
#include "interfaces/backup.h"
#include "interfaces/office.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_ptr.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace qx::entara {

// How the archives of one run are made, as the backup manager's parameters dialog chose them.
struct MultiBackupSettings {
    std::string archiveFolder;
    std::string workingFolder;
    // The base name of the archives for antUserName.
    std::string archiveUserName;
    long nameType = antPdmName;
    bool overwrite = false;
    bool compress = true;
    unsigned long maxSectors = 0;
    // Empty: the archives are not protected.
    std::string password;
    // The program user recorded in each database as the one who archived it last.
    std::string userName;
};

class CMultiBackupDlg : public controls::CFlgDialog {
public:
    explicit CMultiBackupDlg(QWidget* parent = nullptr);
    ~CMultiBackupDlg() override;

    // Set before DoModal.
    com::ComPtr<IDbBackupMan> m_pBackupMan;
    com::ComPtr<IRaport> m_pRaport;
    long m_nOperation = 0;
    // "Ident", "PdmFullName", "Server", "SQLUser", "SQLPass", "DbName", "LoginSecure".
    std::shared_ptr<ado::Recordset> m_pDatabases;
    // Turns the stored "SQLPass" into the plain one; without it the field is taken as it is. What it
    // throws ends the run.
    std::function<std::string(const std::string& stored)> m_decodePassword;
    MultiBackupSettings m_settings;

    // The archive's name for the database by the name type; `sequence` numbers the archives of
    // antUserName and grows with each. An unknown name type throws base::Error (E_FAIL): it ends the run.
    static std::string ArchiveName(long nameType, const std::string& database, const std::string& userName,
                                   long& sequence, std::time_t now);

protected:
    bool onInitDialog() override;
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void AddFlexConstraints() override;

private:
    class Events;

    // "Przerwij": the backup manager asks first and stops the step at work.
    void OnAbort();
    void Run();
    // One database; its failure's cause, or empty when it was backed up.
    std::string BackUp(ado::Fields& row, const std::string& archivePath);
    HRESULT Advised(const std::function<HRESULT()>& call);

    controls::CSummaryListBox m_list;
    controls::CStepProgress m_step;
    // The result of the last backup or compression; S_OK until one has run.
    HRESULT m_lastStep = S_OK;
    com::ComPtr<IDbBackupManEvents> m_pEvents;
};

} // namespace qx::entara
