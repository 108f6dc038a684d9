// The login's state, the host's login information in and out, the roads and the progress sink.

#include "login/manager/loginengine.h"

#include "interfaces/officeconnection.h"
#include "login/backup/leftovers.h"

#include "login/manager/results.h"
#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "platform/com/com_error.h"
#include "platform/com/object.h"

#include <algorithm>
#include <iterator>

namespace qx::login {

namespace {

// One row of the table below; text points to a literal, so nobody frees it.
struct CodeText {
    HRESULT code;
    const char* text;
};

// The login's own codes; the rest come from the error texts the control library installs.
constexpr CodeText kCodeTexts[] = {
    {kServerVersionRefused, "Wersja serwera bazy danych nie jest obsługiwana przez program."},
    {kConnectionBroken, "Połączenie z serwerem zostało przerwane podczas zakładania podmiotu."},
    {kBetaDatabase, "Baza danych pochodzi z wersji testowej programu."},
    {static_cast<HRESULT>(0x80040F18u), "Wersja bazy danych jest nowsza niż wersja programu."},
    {kDatabaseLocked, "Inny program zablokował podmiot na wyłączność."},
    {kUpgradeNotConfirmed, "Nie potwierdzono aktualizacji bazy danych."},
    {kHeadPasswordWrong, "Nieprawidłowe hasło."},
    {static_cast<HRESULT>(0x800411B7u), "Aktualizację przerwano, ponieważ nie udało się wykonać kopii bazy danych."},
    {kUpgradeFailed, "Nieudana aktualizacja."},
    {static_cast<HRESULT>(0x800411C6u), "Login nie ma na serwerze uprawnień potrzebnych do aktualizacji."},
};

std::string textOf(const com::Bstr& text)
{
    return text.str();
}

} // namespace

// The table is searched first, so the login's own wording wins; a code that is not in it gets the
// text of com::errorText.
std::string DescribeCode(HRESULT code)
{
    const auto found = std::find_if(std::begin(kCodeTexts), std::end(kCodeTexts),
                                    [code](const CodeText& entry) { return entry.code == code; });
    return found != std::end(kCodeTexts) ? found->text : com::errorText(code);
}

// The sink the product's objects fire their progress at; it outlives the engine safely, as the
// engine cuts it off when it goes.
class CLoginEngine::EventsSink : public com::Implements<IDbLoginEvents2> {
public:
    explicit EventsSink(CLoginEngine* engine) : engine_(engine) {}
    // From here on the sink has no engine: progress events return S_OK and do nothing, and
    // MessageBox returns S_FALSE.
    void Detach() { engine_ = nullptr; }

    HRESULT Message(const char* msg) override
    {
        // A null text becomes an empty one, as a std::string cannot be made from a null pointer.
        return forward([&] { engine_->OnMessage(msg ? msg : ""); });
    }
    HRESULT PercentComplete(long percent) override
    {
        return forward([&] { engine_->OnPercentComplete(percent); });
    }
    HRESULT SecondPercentComplete(long percent) override
    {
        return forward([&] { engine_->OnSecondPercentComplete(percent); });
    }
    HRESULT ProcessStarted() override
    {
        return forward([&] { engine_->OnProcessStarted(); });
    }
    HRESULT ProcessCompleted() override
    {
        return forward([&] { engine_->OnProcessCompleted(); });
    }
    HRESULT MessageBox(const char* msg, long flags, long* answer) override
    {
        // S_FALSE tells the caller that nobody was asked; answer is left untouched, as it is in
        // OnMessageBox.
        if (!engine_)
            return S_FALSE;
        return com::guarded([&] { return engine_->OnMessageBox(msg ? msg : "", flags, answer); });
    }

private:
    // Common path of the progress events: it drops them once the engine is gone and runs the rest
    // through com::guarded, so that an exception of the wizard does not cross the COM interface.
    template <class Work>
    HRESULT forward(Work&& work)
    {
        if (!engine_)
            return S_OK;
        return com::guarded(std::forward<Work>(work));
    }

    // Not owned; null after Detach, so it is tested before each use.
    CLoginEngine* engine_;
};

CLoginEngine::CLoginEngine(LoginSettings settings) : settings_(std::move(settings)) {}

CLoginEngine::~CLoginEngine()
{
    // The product's objects may still hold references to the sink, so it is cut off rather than
    // just released. The cast is right because EventSink fills sink_ with an EventsSink.
    if (sink_)
        static_cast<EventsSink*>(sink_.get())->Detach();
}

// Makes the sink on first use and gives the same one afterwards. The returned pointer is borrowed:
// sink_ keeps the object alive.
IDbLoginEvents2* CLoginEngine::EventSink()
{
    if (!sink_)
        sink_ = com::makeObject<EventsSink>(this);
    return sink_.get();
}

// Shows the text only on an interactive run with a window. Several steps set interactive_ from
// their own parameter, so what is shown depends on the step that ran last.
void CLoginEngine::Status(const std::string& text, int pauseMilliseconds)
{
    if (interactive_ && WizardShown())
        wizard_->ShowStatus(text, pauseMilliseconds);
}

// True only when the page was shown and the user went on from it. Without a window the result is
// false, which lets the loops that repeat a step after an error come to an end.
bool CLoginEngine::ShowError(const std::string& title, const std::string& text, const std::string& cause)
{
    return WizardShown() && wizard_->ShowError(title, text, cause) == StepEnd::Next;
}

// Asks in the wizard's window if there is one, else through the host's message box. With neither
// the answer is kIdNo, so a question put to nobody changes nothing.
long CLoginEngine::AskApplication(const std::string& text, long flags)
{
    if (WizardShown())
        return wizard_->MessageBox(text, flags);
    return applicationMessageBox_ ? applicationMessageBox_(text, flags) : kIdNo;
}

void CLoginEngine::LogError(const std::string& text, HRESULT code, const std::string& cause)
{
    // A host without an error repository simply gets no entry; logging must not make the login
    // fail.
    if (const auto errors = loginInfo_.tryAs<IFlgErrorRepository>())
        errors->AddError(text.c_str(), code, GUID{}, cause.c_str());
}

void CLoginEngine::RememberLastUsed(std::string_view entry, std::string_view value)
{
    // A value that cannot be remembered changes nothing of the login.
    try {
        settings_.WriteLastUsed(entry, value);
    } catch (const std::exception& e) {
        // Only base::Error carries a code of its own; other exceptions are logged with E_FAIL.
        const auto* known = dynamic_cast<const base::Error*>(&e);
        LogError("Nie można zapamiętać ustawień ostatniego logowania.", known ? known->hr() : E_FAIL, e.what());
    }
}

// ---- the host's login information

HRESULT CLoginEngine::ReadLoginInfo(IUnknown* loginInfo)
{
    // Kept for the whole run: WriteBack and LogError reach the host through it later.
    loginInfo_ = com::ComPtr<IUnknown>(loginInfo);
    HRESULT hr = S_OK;
    // An object that lacks the interface is reported as E_POINTER, other failures with their own
    // code. Both are thrown, so nothing below runs without params.
    const auto params = loginInfo_.tryAs<ILoginParams2>(&hr);
    if (!params)
        com::check(hr == E_NOINTERFACE ? E_POINTER : hr);
    // One of each per process; a missing one shows where it is needed.
    creator_.reset();
    // The results of these calls are not checked. Each pointer is emptied first, so that an object
    // from an earlier read is not taken for one of this host.
    params->GetDbCreator(creator_.put());
    validator_.reset();
    params->GetDbValidator(validator_.put());
    progInfo_.reset();
    params->GetProgInfo(progInfo_.put());
    srvManager_.reset();
    params->GetSrvManager(srvManager_.put());
    usersManager_.reset();
    params->GetUsersManager(usersManager_.put());

    // The same Bstr receives each text in turn; textOf copies the value into state_ before the
    // next call overwrites it.
    const auto info = loginInfo_.as<IFlgLoginInfo>();
    com::Bstr text;
    com::check(info->get_Server(&text));
    state_.server = textOf(text);
    com::check(info->get_SqlLogin(&text));
    state_.sqlLogin = textOf(text);
    com::check(info->get_SqlPassword(&text));
    state_.sqlPassword = textOf(text);
    com::check(info->get_ProgramPath(&text));
    state_.programPath = textOf(text);
    long number = 0;
    com::check(info->get_WindowsAuth(&number));
    // Only exactly 1 turns it on; WriteBack gives the host 1 or 0.
    state_.windowsAuth = number == 1;
    // 0 means a login to a company, anything else one to the server alone. ConnectStep also treats
    // exactly 1 as an order to show the server page.
    com::check(info->get_FurtherNumber(&state_.serverOnly));

    if (state_.serverOnly == 0) {
        com::check(info->get_Database(&text));
        state_.dbName = textOf(text);
        com::check(info->get_CompanyName(&text));
        state_.companyName = textOf(text);
        // Given the database "Firma" and no company name, companyName becomes "Firma" and dbName
        // what the creator's conversion makes of it. If that fails, dbName stays empty:
        // OpenConnection then returns E_FAIL, and on the interactive road SelectDatabaseStep asks
        // for the company.
        if (state_.companyName.empty()) {
            // A single name from the host is the company's.
            state_.companyName = state_.dbName;
            state_.dbName.clear();
            if (const auto manager = creator_.tryAs<IDbManager2>()) {
                com::Bstr converted;
                if (SUCCEEDED(manager->ConvertPdm2DbName(state_.companyName.c_str(), &converted)))
                    state_.dbName = converted.str();
            }
        }
        com::check(info->get_UserName(&text));
        state_.operatorName = textOf(text);
        com::check(info->get_UserPassword(&text));
        state_.operatorPassword = textOf(text);
        com::check(info->get_UserId(&state_.operatorId));
        TakeHostConnection();
    } else {
        state_.dbName = "master";
    }

    // Tested after the login values have been read, so state_ already holds them when this fails.
    if (!progInfo_)
        return E_FAIL;
    // The call fills four numbers and three texts, but only the texts are kept.
    long v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    com::Bstr program, database, name;
    if (FAILED(progInfo_->GetVersions(&v1, &v2, &v3, &v4, &program, &database, &name)))
        return E_FAIL;
    state_.programVersion = program.str();
    state_.dbVersion = database.str();
    state_.versionName = name.str();
    return S_OK;
}

// The result may be null; OpenConnection then creates a connection of its own.
void CLoginEngine::TakeHostConnection()
{
    connection_ = interfaces::OfficeConnectionIfAny(loginInfo_.get());
}

// Hands the outcome to the host in the order below and stops at the first failure; values put
// before it stay with the host.
HRESULT CLoginEngine::WriteBack()
{
    return com::guarded([&] {
        const auto info = loginInfo_.as<IFlgLoginInfo>();
        com::check(info->put_Server(state_.server.c_str()));
        com::check(info->put_SqlLogin(state_.sqlLogin.c_str()));
        com::check(info->put_SqlPassword(state_.sqlPassword.c_str()));
        com::check(info->put_Database(state_.dbName.c_str()));
        com::check(info->put_CompanyName(state_.companyName.c_str()));
        com::check(info->put_WindowsAuth(state_.windowsAuth ? 1 : 0));
        com::check(info->put_FurtherNumber(state_.serverOnly));
        com::check(info->put_SecondNumber(state_.databaseOutcome));
        com::check(info->put_ThirdNumber(state_.sampleData ? 1 : 0));
        // A login to the server alone has no operator and no rights to pass on.
        if (state_.serverOnly != 0)
            return;
        com::check(info->put_UserName(state_.operatorName.c_str()));
        com::check(info->put_UserPassword(state_.operatorPassword.c_str()));
        com::check(info->put_UserId(state_.operatorId));
        com::check(info->put_FurtherText(""));
        com::Bstr sql;
        // The product supplies the query for this operator's rights, and its rows go to the host.
        // Without product information, a connection or a query this part is skipped and the write
        // still succeeds, while a failure of the query itself makes it fail.
        if (progInfo_ && connection_ && SUCCEEDED(progInfo_->GetPermissionsSQL(state_.operatorId, &sql))) {
            const auto rights = connection_->execute(sql.str());
            com::check(info->LoadRights(ado::wrapRecordset(rights).get()));
        }
    });
}

// What killed runs of the program left goes as the program starts, and the office's operation log
// says what went; a log that cannot be written reaches the host's error log with the sentences.
void CLoginEngine::SweepLeftovers()
{
    // The leftovers are looked for through a company's connection, so a login to the server alone
    // has nothing to do here.
    if (state_.serverOnly != 0 || !connection_)
        return;
    // The namespace is needed: inside this method the plain name would find the method itself, not
    // the free function that does the work.
    const SweptLeftovers swept = login::SweepLeftovers(connection_, connection_, state_.operatorId);
    if (SUCCEEDED(swept.logged) && SUCCEEDED(swept.marked))
        return;
    // The entry carries the sentences about what was removed, so they are not lost with the
    // operation log. When both steps failed, the failure to write the log decides the text and the
    // code.
    std::string detail;
    for (const std::string& sentence : swept.Told())
        detail += sentence + "\n";
    LogError(FAILED(swept.logged) ? "Nie można zapisać w dzienniku operacji, co usunięto z pozostałości "
                                    "przerwanych operacji."
                                  : "Nie można oznaczyć w dzienniku operacji operacji przerwanych.",
             FAILED(swept.logged) ? swept.logged : swept.marked, detail);
}

// ---- the roads

HRESULT CLoginEngine::Login(IUnknown* loginInfo)
{
    // Without a window nobody can be asked: interactive_ goes off first, an empty server is an
    // error and a failed step ends the login with its code.
    if (!WizardShown()) {
        interactive_ = false;
        if (!loginInfo)
            return E_INVALIDARG;
        return com::guarded([&]() -> HRESULT {
            const HRESULT read = ReadLoginInfo(loginInfo);
            if (FAILED(read))
                return read;
            if (state_.server.empty())
                return E_INVALIDARG;
            UseBuiltInLoginWhenNone();
            const long result = state_.serverOnly != 0 ? ConnectMaster() : LoginSilent();
            if (result != kGoOn)
                return static_cast<HRESULT>(result);
            const HRESULT written = WriteBack();
            // Leftovers are swept only once the host has all its values, so a login that fails
            // leaves them alone.
            if (SUCCEEDED(written))
                SweepLeftovers();
            return written;
        });
    }

    interactive_ = true;
    if (!loginInfo)
        return E_INVALIDARG;
    return com::guarded([&]() -> HRESULT {
        HRESULT read = S_OK;
        // An exception of the host's interfaces does not end an interactive login: read stays S_OK
        // and the company road goes on with what state_ got so far. A failure that is returned,
        // such as missing version data, does end it.
        try {
            read = ReadLoginInfo(loginInfo);
        } catch (const com::ComError&) {
            state_.serverOnly = 0;
        }
        if (FAILED(read))
            return read;
        if (state_.server.empty())
            state_.askServer = true;
        UseBuiltInLoginWhenNone();
        // The key brings up the server page even when the host has named a server.
        if (wizard_->AskServerKeyHeld())
            state_.askServer = true;
        const long result = state_.serverOnly != 0 ? ConnectStep() : CompanyRoad();
        if (result != kGoOn)
            return static_cast<HRESULT>(result);
        const HRESULT written = WriteBack();
        // Passed on without an error page; other failures are shown to the user first.
        if (written == E_ACCESSDENIED)
            return written;
        if (FAILED(written)) {
            ShowError("Nie można pobrać wymaganych informacji!", "");
            return written;
        }
        SweepLeftovers();
        Status("Program gotowy do pracy", 1000);
        return S_OK;
    });
}

// First tries the company's database directly. If that fails or the server is to be asked for, it
// goes the long way: server, version check, choice and opening of the company. Both ways meet at
// the validation and the password.
long CLoginEngine::CompanyRoad()
{
    if (WizardShown())
        wizard_->ShowCompanyLabel(true);
    Status("Otwieranie połączenia");
    bool connected = false;
    // Only kGoOn counts. A refusal with 916 is positive too, but must lead to the long way.
    if (!state_.askServer)
        connected = OpenConnection(state_.dbName) == kGoOn;
    if (!connected) {
        const long connect = ConnectStep();
        if (connect == kGaveUp || connect < 0)
            return connect;
        const HRESULT version = ServerVersionCheck();
        if (FAILED(version))
            return version;
        const long company = OpenCompanyDatabase(state_.askServer);
        if (company == kGaveUp || company < 0)
            return company;
    }
    const long valid = ValidateDatabase(true);
    if (valid < 0)
        return valid;
    return CheckPassword(state_.askServer);
}

// Opens the company without asking anything, trying a little more each time: directly, then after
// ConnectMaster has reached the server, then after CheckDatabaseState has brought an offline
// database back online.
long CLoginEngine::LoginSilent()
{
    long opened = OpenConnection(state_.dbName);
    // This code is positive and would slip through the test below; trying again would not give the
    // login the missing right.
    if (opened == kNoAccessToDatabase)
        return kNoAccessToDatabase;
    if (opened < 0) {
        const long master = ConnectMaster();
        if (master < 0)
            return master;
        opened = OpenConnection(state_.dbName);
        if (opened == kNoAccessToDatabase)
            return kNoAccessToDatabase;
        if (opened < 0) {
            const long checked = CheckDatabaseState(false);
            if (checked < 0)
                return checked;
            opened = OpenConnection(state_.dbName);
            if (opened < 0)
                return opened;
        }
    }
    const long valid = ValidateDatabase(false);
    if (valid < 0)
        return valid;
    const long password = CheckPassword(false);
    if (password != kGoOn)
        return password;
    return kGoOn;
}

namespace {

// The login values for a road beside the wizard: a failure of the host's interfaces is swallowed.
HRESULT readForRoad(CLoginEngine& engine, IUnknown* loginInfo, bool serverOnlyOnError)
{
    // Returning S_OK after an exception lets the road go on. The flag then decides what WriteBack
    // passes on: ChangeServer sets it to 1, the roads of a company set it to 0.
    try {
        return engine.ReadLoginInfo(loginInfo);
    } catch (const std::exception&) {
        engine.State().serverOnly = serverOnlyOnError ? 1 : 0;
        return S_OK;
    }
}

} // namespace

// Login and password belong together, so a password that came without a login is dropped. A login
// given by the host is left as it is.
void CLoginEngine::UseBuiltInLoginWhenNone()
{
    if (!state_.sqlLogin.empty())
        return;
    state_.sqlLogin = settings_.BuiltInSqlLogin();
    state_.sqlPassword.clear();
}

HRESULT CLoginEngine::ChangeServer(IUnknown* loginInfo)
{
    if (!WizardShown())
        return E_NOTIMPL;
    return com::guarded([&]() -> HRESULT {
        const HRESULT read = readForRoad(*this, loginInfo, true);
        if (FAILED(read))
            return read;
        UseBuiltInLoginWhenNone();
        // Makes ConnectStep show the server page even though the host has already named a server.
        state_.askServer = true;
        long result = ConnectStep();
        if (result == kGoOn)
            result = WriteBack();
        interactive_ = false;
        return static_cast<HRESULT>(result);
    });
}

HRESULT CLoginEngine::ChangeCompany(IUnknown* loginInfo)
{
    if (!WizardShown())
        return E_NOTIMPL;
    return com::guarded([&]() -> HRESULT {
        const HRESULT read = readForRoad(*this, loginInfo, false);
        if (FAILED(read))
            return read;
        // Taken again because ReadLoginInfo does so only for a company login, and may have thrown
        // before it got there.
        TakeHostConnection();
        long result = OpenCompanyDatabase(true);
        if (result == kGaveUp || result < 0)
            return static_cast<HRESULT>(result);
        result = ValidateDatabase(true);
        if (result < 0)
            return static_cast<HRESULT>(result);
        result = CheckPassword(false);
        if (result != kGoOn)
            return static_cast<HRESULT>(result);
        return WriteBack();
    });
}

HRESULT CLoginEngine::ChangeOperator(IUnknown* loginInfo)
{
    if (!WizardShown())
        return E_NOTIMPL;
    // Keeps the company: nothing is opened or validated here, only the operator's password is
    // asked for on the host's connection, and the result is written back.
    return com::guarded([&]() -> HRESULT {
        const HRESULT read = readForRoad(*this, loginInfo, false);
        if (FAILED(read))
            return read;
        UseBuiltInLoginWhenNone();
        TakeHostConnection();
        state_.operatorChange = true;
        const long result = CheckPassword(true);
        if (result != kGoOn)
            return static_cast<HRESULT>(result);
        return WriteBack();
    });
}

// ---- progress of the product's objects

void CLoginEngine::OnMessage(const std::string& text)
{
    Status(text);
}

void CLoginEngine::OnPercentComplete(long percent)
{
    // The window can go while the product is still working, so it is tested at each event and not
    // just at the start.
    if (interactive_ && WizardShown())
        wizard_->PercentComplete(percent);
}

void CLoginEngine::OnSecondPercentComplete(long percent)
{
    if (interactive_ && WizardShown())
        wizard_->SecondPercentComplete(percent);
}

void CLoginEngine::OnProcessStarted()
{
    if (interactive_ && WizardShown())
        wizard_->ProcessStarted();
}

void CLoginEngine::OnProcessCompleted()
{
    if (interactive_ && WizardShown())
        wizard_->ProcessCompleted();
}

HRESULT CLoginEngine::OnMessageBox(const std::string& text, long flags, long* answer)
{
    // On a silent run the product's question is not shown; S_FALSE tells it that answer holds
    // nothing new.
    if (!interactive_ || !WizardShown())
        return S_FALSE;
    const long pressed = wizard_->MessageBox(text, flags);
    if (answer)
        *answer = pressed;
    return S_OK;
}

} // namespace qx::login
