#pragma once
// The archive parameters: a tabbed dialog ("Lokalizacja", "Kompresja", "Zabezpieczenia") in which
// the user sets where and how a company database is archived. In its run mode OK backs the database
// up at once with the progress dialog; in its parameters mode OK hands the values back. The values
// are remembered in the module's profile; the typed password never is.

#include "interfaces/backup.h"
#include "interfaces/host.h"
#include "login/backup/archivesettings.h"
#include "login/backup/propertypage.h"
#include "login/manager/serverlogin.h"
#include "platform/com/com_ptr.h"

#include <filesystem>
#include <string>

namespace qx::login {

class CArchiwExecDlg;

class CArchiwParamsPodstPP : public CFlgPropertyPage {
public:
    CArchiwParamsPodstPP(CArchiwExecDlg& sheet, ArchiveSettings& settings);
    void TakeValues();

protected:
    bool onInitDialog() override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    void ApplyNameRule();

    CArchiwExecDlg& m_sheet;
    ArchiveSettings& m_settings;
};

class CArchiwParamsDodatPP : public CFlgPropertyPage {
public:
    CArchiwParamsDodatPP(CArchiwExecDlg& sheet, ArchiveSettings& settings);
    void TakeValues();
    // Takes the shown controls' values and writes the page's settings to the profile, also for a
    // page never shown (what was loaded).
    void Save();

protected:
    bool onInitDialog() override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    void UpdateControls();

    CArchiwExecDlg& m_sheet;
    ArchiveSettings& m_settings;
};

class CArchiwParamsHasloPP : public CFlgPropertyPage {
public:
    CArchiwParamsHasloPP(CArchiwExecDlg& sheet, ArchiveSettings& settings);
    void TakeValues();

protected:
    bool onInitDialog() override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;

private:
    void UpdateControls();

    CArchiwExecDlg& m_sheet;
    ArchiveSettings& m_settings;
};

class CArchiwExecDlg : public controls::CFlgDialog {
public:
    enum class Mode { Run, Parameters };

    CArchiwExecDlg(Mode mode, QWidget* parent);

    void SetInstance(IUnknown* instance);
    void SetBackupManager(IDbBackupMan* manager) { m_pManager = com::ComPtr<IDbBackupMan>(manager); }
    void SetConnection(ServerLogin login, std::string database, std::string company);
    // Another profile than the module's (tests).
    void SetProfile(std::filesystem::path profile) { m_profile = std::move(profile); }
    const std::filesystem::path& Profile() const { return m_profile; }

    const ArchiveSettings& Settings() const { return m_settings; }
    Mode GetMode() const { return m_mode; }
    // Shows the page of the tab (0 to 2).
    void SelectPage(int index);
    CFlgPropertyPage* Page(int index);

    // The backup with its progress dialog: its result (IDOK after a complete backup).
    virtual int Execute();
    // What the manager said of the last backup that failed; empty when it said nothing.
    const std::string& Failure() const { return m_strFailure; }

protected:
    bool onInitDialog() override;
    // Ctrl+Page Down/Up and Ctrl+(Shift+)Tab step through the pages, as in every property sheet.
    bool preTranslateMessage(QEvent* event) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
    HRESULT OnUpdate() override;

private:
    // The password the archive is protected with; empty when none. False when the user rather
    // changes the parameters than archives without the password he chose.
    bool ResolvePassword(std::string& password);

    Mode m_mode;
    std::filesystem::path m_profile;
    ArchiveSettings m_settings;
    CArchiwParamsPodstPP m_location;
    CArchiwParamsDodatPP m_compression;
    CArchiwParamsHasloPP m_protection;
    int m_current = -1;
    com::ComPtr<IUnknown> m_pInstance;
    com::ComPtr<IDbBackupMan> m_pManager;
    ServerLogin m_login;
    std::string m_strDatabase;
    std::string m_strCompany;
    std::string m_strFailure;
};

} // namespace qx::login
