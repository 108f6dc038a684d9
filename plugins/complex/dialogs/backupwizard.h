#pragma once
// "Archiwizacja zbiorcza": the wizard that backs up the office database and the chosen clients'
// databases into one complex archive. Pages: the databases (the office's always among them), the
// archive's place and name, compression and part size, the password, and the run. The settings of
// the middle pages are remembered in the profile; the typed password never is.

#include "interfaces/host.h"
#include "interfaces/office.h"
#include "login/backup/archivesettings.h"
#include "platform/ado/connection.h"
#include "plugins/complex/dialogs/databaseselection.h"
#include "plugins/complex/dialogs/taskwizard.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace qx::complex {

// The session as the wizard needs it: the office's own database and connection, the user.
struct WizardSession {
    com::ComPtr<IFlgInstance> instance;
    std::shared_ptr<ado::Connection> connection;
    DatabaseRow office;
    std::optional<long> onlyUser;
    std::string userPassword;
};

class CComplexDatabasesPage : public CComplexTaskPage {
public:
    CComplexDatabasesPage(const WizardSession& session, std::string title, std::string info, bool withOfficeRow,
                          std::span<const controls::CVelColInfo> columns = databaseChoiceColumns());

    std::vector<DatabaseRow> Chosen() const { return m_chosen; }
    DatabaseSelection* Selection() { return m_selection.get(); }

    bool Leave() override;

protected:
    // False when the list could not be read.
    bool onInitDialog() override;
    void AddFlexConstraints() override;
    // The chosen databases; an empty choice is an error at the list.
    void OnSaveData(controls::CFlgDataExchange& dx) override;
    // The rows listed: the office's first when it is shown, then the clients' the user may see.
    // Throws base::Error.
    virtual std::vector<ListedDatabase> LoadList();

    const WizardSession& m_session;

private:
    bool m_bWithOffice;
    std::span<const controls::CVelColInfo> m_columns;
    std::unique_ptr<DatabaseSelection> m_selection;
    std::vector<DatabaseRow> m_chosen;
};

class CComplexLocationPage : public CComplexTaskPage {
public:
    CComplexLocationPage(login::ArchiveSettings& settings, const std::filesystem::path& profile);
    void Enter() override;
    bool Leave() override;

protected:
    void AddFlexConstraints() override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    void ApplyNameRule();

    login::ArchiveSettings& m_settings;
    const std::filesystem::path& m_profile;
};

class CComplexCompressionPage : public CComplexTaskPage {
public:
    CComplexCompressionPage(login::ArchiveSettings& settings, const std::filesystem::path& profile);
    void Enter() override;
    bool Leave() override;

protected:
    bool onInitDialog() override;

private:
    void UpdateControls();

    login::ArchiveSettings& m_settings;
    const std::filesystem::path& m_profile;
    // The size typed in MB as the edit shows it, whichever kind of size is chosen.
    double m_dMegabytes = 0;
};

class CComplexSecurityPage : public CComplexTaskPage {
public:
    CComplexSecurityPage(login::ArchiveSettings& settings, const std::filesystem::path& profile);
    void Enter() override;
    bool Leave() override;

protected:
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    void UpdateControls();

    login::ArchiveSettings& m_settings;
    const std::filesystem::path& m_profile;
};

class CComplexBackupDlg : public CComplexTaskDlg {
public:
    CComplexBackupDlg(IComplexBackup* backup, WizardSession session, QWidget* parent = nullptr);
    // Another profile than the plug-in's (tests, pictures).
    void SetProfile(std::filesystem::path profile);

    // What the run hands to the backup.
    std::string ArchiveName() const;
    std::string ArchivePassword() const;
    const login::ArchiveSettings& Settings() const { return m_settings; }

    CComplexDatabasesPage& DatabasesPage() { return m_databases; }
    CComplexLocationPage& LocationPage() { return m_location; }
    CRunPage& RunPage() { return m_run; }

protected:
    HRESULT RunTask(IComplexTaskEvents* sink, std::string& message) override;
    // The backup is asked to stop at once, not at its next progress event: a database's dump can
    // run long without one.
    void OnAbortRequested() override;
    // The run page shows the steps and how they ended; why the run failed goes to the error log.
    void OnTaskFailed(HRESULT hr, const std::string& cause) override;
    std::vector<std::string> DatabaseNames() override;

private:
    com::ComPtr<IComplexBackup> m_pBackup;
    WizardSession m_session;
    // The session's server runs on this computer: an empty working folder may be the temporary one.
    bool m_bServerIsLocal;
    std::filesystem::path m_profile;
    login::ArchiveSettings m_settings;
    CComplexDatabasesPage m_databases;
    CComplexLocationPage m_location;
    CComplexCompressionPage m_compression;
    CComplexSecurityPage m_security;
    CRunPage m_run;
};

// The plug-in's profile, where the wizard and the restore dialog keep their settings.
std::filesystem::path complexProfile();
// The wizard's settings from the profile; nothing stored means no archive folder, no compression,
// and the temporary working folder only for a server on this computer.
login::ArchiveSettings loadComplexSettings(const std::filesystem::path& profile, bool serverIsLocal);

} // namespace qx::complex
