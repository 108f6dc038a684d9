#pragma once
// The login engine: the state of one login and the steps of its roads (login through the wizard or
// silently, change of server, company database or operator). It works over one connection of its
// own, drives the product's database objects that the host hands over through ILoginParams2, and
// talks to the user only through the wizard it is given (none: a silent login, every page ends at
// once). Each step answers a long: negative a failure that ends the road, 0 go on, 1 the user gave up,
// 916 the login may not use the company database.

#include "interfaces/host.h"
#include "interfaces/login.h"
#include "login/manager/loginsettings.h"
#include "login/manager/loginwizard.h"
#include "platform/ado/connection.h"
#include "platform/com/com_ptr.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qx::login {

// What one login knows: the server and its log-in, the company database, the operator and the
// product's objects.
struct LoginState {
    std::string server;
    std::string sqlLogin;
    std::string sqlPassword;
    bool windowsAuth = false;
    long serverOnly = 0;     // non-zero: the server alone ("master"), no company database, no operator
    std::string companyName; // as users see it
    std::string dbName;      // the database's name on the server
    std::string programPath; // kept for the wizard
    std::string operatorName;
    std::string operatorPassword;
    long operatorId = 0;
    bool operatorHasPassword = false;
    // 0 the company database was opened as it was, 1 it was made during the login, 2 it was older
    // than the program.
    long databaseOutcome = 0;
    bool sampleData = false;
    bool askServer = false;     // the server page must be shown
    bool operatorChange = false;
    bool createNew = false;     // the user asked for a new company database
    bool singleDatabase = false; // the program has one company database per server
    bool reopen = true;         // the server changed: the connection opens afresh

    std::string programVersion;
    std::string dbVersion;      // the structure version the program works with
    std::string versionName;
};

class CLoginEngine {
public:
    explicit CLoginEngine(LoginSettings settings = LoginSettings());
    ~CLoginEngine();
    CLoginEngine(const CLoginEngine&) = delete;
    CLoginEngine& operator=(const CLoginEngine&) = delete;

    // The wizard of the login window; null while there is none (silent roads).
    void SetWizard(LoginWizard* wizard) { wizard_ = wizard; }
    LoginWizard* Wizard() const { return wizard_; }
    // Shows the application's wait cursor for the life of what it returns; the steps that wait for
    // the server hold one, on every road. Without it the engine shows none.
    using WaitCursorFactory = std::function<std::shared_ptr<void>()>;
    void SetWaitCursor(WaitCursorFactory show) { waitCursor_ = std::move(show); }
    // The application's message box, for a question of a step that has no wizard window to ask in;
    // it answers the button pressed. Without one such a question is answered No.
    using MessageBoxFunction = std::function<long(const std::string& text, long flags)>;
    void SetApplicationMessageBox(MessageBoxFunction box) { applicationMessageBox_ = std::move(box); }

    // The roads. `loginInfo` answers IFlgLoginInfo, IFlgDataFactory and ILoginParams2.
    HRESULT Login(IUnknown* loginInfo);
    HRESULT ChangeServer(IUnknown* loginInfo);
    HRESULT ChangeCompany(IUnknown* loginInfo);
    HRESULT ChangeOperator(IUnknown* loginInfo);
    // The login's connection; null before one was opened.
    std::shared_ptr<ado::Connection> Connection() const { return connection_; }

    // The sink the product's objects report their progress to while their long calls run; it shows
    // the progress only while the login is interactive.
    IDbLoginEvents2* EventSink();
    bool Interactive() const { return interactive_; }
    // False while a company database is being created: the window may not close then.
    bool MayClose() const { return mayClose_; }

    LoginState& State() { return state_; }
    const LoginState& State() const { return state_; }
    LoginSettings& Settings() { return settings_; }
    IUsersManager2* UsersManager() const { return usersManager_.get(); }
    // The database manager of the product's creator; null when it offers none.
    com::ComPtr<IDbManager2> DatabaseManager() const { return creator_.tryAs<IDbManager2>(); }

    // The host's login information read into the state, and written back after a road. Host
    // failures throw com::ComError.
    HRESULT ReadLoginInfo(IUnknown* loginInfo);
    HRESULT WriteBack();
    // Removes what killed runs left (at start-up) and writes it into the office's operation log.
    void SweepLeftovers();

    // The steps, each as its own unit.
    long ConnectStep();                         // choose the server and connect to it
    HRESULT ServerState(bool interactive);      // find the server's state, start the local one
    long SelectServerStep(bool withCredentials);
    void ShowLoginHeader(const std::string& server, const std::string& company);
    bool LoadServerList(bool interactive);
    long OpenConnection(const std::string& catalog);
    long ConnectMaster();
    long CheckDatabaseState(bool interactive);
    HRESULT ServerVersionCheck();
    bool DatabaseMissing();
    HRESULT CreateCompanyDatabase(bool interactive);
    long OpenCompanyDatabase(bool choose);
    long SelectDatabaseStep(bool choose);
    long ListCompanyDatabases(bool interactive);
    bool IsProgramDatabase();
    long ValidateDatabase(bool interactive);
    long CheckPassword(bool showPage);
    bool LoadOperators();
    bool SelectOperatorStep(bool showPage);
    long LoginSilent();

    // The sink's work, also for a host object that receives the events itself.
    void OnMessage(const std::string& text);
    void OnPercentComplete(long percent);
    void OnSecondPercentComplete(long percent);
    void OnProcessStarted();
    void OnProcessCompleted();
    // S_FALSE while the login is not interactive (nobody to ask).
    HRESULT OnMessageBox(const std::string& text, long flags, long* answer);

private:
    class EventsSink;

    long CompanyRoad();
    // A host that names no SQL login gets the server's built-in one, without a password.
    void UseBuiltInLoginWhenNone();
    bool WizardShown() const { return wizard_ && wizard_->Exists(); }
    std::shared_ptr<void> WaitCursor() const { return waitCursor_ ? waitCursor_() : nullptr; }
    void Status(const std::string& text, int pauseMilliseconds = 200);
    // The error page; false when it ended without Next (or there is no window). The cause, when
    // given, is the failure's own words, which the page shows where it has room for them.
    bool ShowError(const std::string& title, const std::string& text, const std::string& cause = {});
    // A question in the wizard's window, else in the application's message box.
    long AskApplication(const std::string& text, long flags);
    // An error into the host's error log, with its cause.
    void LogError(const std::string& text, HRESULT code, const std::string& cause);
    // Writes a "LastUsed" value; a failed write goes to the error log and the login goes on.
    void RememberLastUsed(std::string_view entry, std::string_view value);
    // The upgrade question and page: consent and the head's password.
    bool AskUpgrade(const std::string& dbVersion, bool& confirmed, bool& passwordRight);
    long ReportValidationFailure(HRESULT code, const std::string& description, const std::string& upgradeText);
    std::string ConnectionString(const std::string& catalog) const;
    void TakeHostConnection();
    std::string PdmType() const;
    bool MayCreateDatabases();
    bool ConnectionBroken();

    LoginSettings settings_;
    LoginWizard* wizard_ = nullptr;
    WaitCursorFactory waitCursor_;
    MessageBoxFunction applicationMessageBox_;
    LoginState state_;
    bool interactive_ = false;
    bool mayClose_ = true;
    std::shared_ptr<ado::Connection> connection_;
    std::shared_ptr<ado::Recordset> serverList_;
    std::shared_ptr<ado::Recordset> databaseList_;
    std::shared_ptr<ado::Recordset> operatorList_;
    std::string lastFailure_; // the cause of the last failed opening

    com::ComPtr<IUnknown> loginInfo_;
    com::ComPtr<IDbCreator2> creator_;
    com::ComPtr<IDbValidator2> validator_;
    com::ComPtr<ISrvManager2> srvManager_;
    com::ComPtr<IProgInfo2> progInfo_;
    com::ComPtr<IUsersManager2> usersManager_;
    com::ComPtr<IDbLoginEvents2> sink_;
};

// The Polish description of a failure code, as the error pages show it.
std::string DescribeCode(HRESULT code);

} // namespace qx::login
