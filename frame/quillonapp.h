#pragma once
// The product application of the main program. It names the program, presets the session's SQL
// login from the settings, and hands the restart after a crash to the watchdog. Until the host frame
// exists it logs in directly to the office database and shows a plain main window.

#include "framework/app/watchdog.h"
#include "framework/app/winapp.h"

#include <memory>

namespace quillon {

class PlainMainWindow;

class CQuillonApp : public qx::app::CRtWinApp {
public:
    CQuillonApp(int& argc, char** argv);
    ~CQuillonApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    std::unique_ptr<qx::app::CRtInfo> CreateInfo() override;
    HRESULT QueryHostSwitch(VARIANT_BOOL* value) override;
    BOOL OnConnected() override;
    void OnUnhandledException(const char* reportPath) override;

private:
    void startWatchdog();
    // False when the log-in failed; the cause is then in the error log and shown.
    bool logIn();

    qx::app::CRtWatchdog m_watchdog;
    std::unique_ptr<PlainMainWindow> m_pMainWindow;
};

// Profile section and entries of the SQL login the session starts with; "sa" with an empty
// password unless set.
inline constexpr const char* kLoginSection = "Logowanie";
inline constexpr const char* kSqlLoginEntry = "LoginSql";
inline constexpr const char* kSqlPasswordEntry = "HasloSql";

} // namespace quillon
