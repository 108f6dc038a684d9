/*
 * Collects a starter's settings and turns them into a running program or a creation run. Uruchom
 * finds the kind by its code, checks that it is installed, connects to the company database and
 * hands out a program object, with a window process in the user's mode. That object and the module
 * providers it gives out share one ProgramState, so a closing or a new period reaches them all.
 * The installed flags and the edit window's answer are shared by the whole process.
 */
#include "sim/programs/programs.h"

#include "platform/ado/error.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"
#include "sim/admin/companydatabase.h"
#include "sim/companydb/companydb.h"
#include "sim/programs/creation.h"
#include "sim/programs/programstate.h"
#include "sql/schema.h"

#include <array>
#include <csignal>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace qx::sim {

using namespace entara;

namespace {

// Packs rows into a bit set with row 17 at bit 0: rows({17, 18, 19}) is 7 and rows({18, 19}) is 6.
// In the constant table below, a row under 17 would be a negative shift and fail to compile.
constexpr unsigned rows(std::initializer_list<int> list)
{
    unsigned bits = 0;
    for (int row : list)
        bits |= 1u << (row - 17);
    return bits;
}

// clang-format off
constexpr std::array<ProgramKind, 5> kKinds{{
    //  code          flag name          period taxes  zus    ledger parameter rows                      parameters object
    {kCodeDravo,   1,  "Dravo QX",   false, false, false, false, 0,                                  GUID{}},
    {kCodeTammer,  2,  "Tammer QX",  true,  true,  false, true,  rows({17, 18, 19, 20}),             kParametryTammer},
    {kCodeKelvex,  8,  "Kelvex QX",  true,  true,  false, true,  rows({17, 18, 19}),                 kParametryKelvex},
    {kCodeSolvane, 16, "Solvane QX", false, true,  true,  false, rows({17, 18, 19, 21, 22, 23}),     kParametrySolvane},
    {kCodeBrisel,  4,  "Brisel QX",  false, true,  true,  false, rows({18, 19}),                     kParametryBrisel},
}};
// Indexed by row - 17: row 17 has 8 values, row 20 has 2 and row 23 has 14. The range test in
// parameterCount must match the length of this array.
constexpr std::array<long, 7> kParameterCounts{8, 13, 13, 2, 9, 7, 14};
// clang-format on

unsigned installedFromEnvironment()
{
    // An unset variable installs all five programs, flags 31 together; one that is set but empty
    // installs none. Codes that programKind does not know are skipped.
    const char* listed = std::getenv("QX_SIM_PROGRAMS");
    if (!listed)
        return 1 | 2 | 4 | 8 | 16;
    unsigned flags = 0;
    std::istringstream codes(listed);
    for (std::string code; std::getline(codes, code, ',');)
        if (const auto* kind = programKind(std::atol(code.c_str())))
            flags |= kind->flag;
    return flags;
}

// The environment is read once, on the first call. Later changes of the variable have no effect;
// setInstalledPrograms is the way to change the flags.
std::atomic<unsigned>& installed()
{
    static std::atomic<unsigned> flags{installedFromEnvironment()};
    return flags;
}

EditWindowAnswer& parameterWindow()
{
    static EditWindowAnswer answer;
    return answer;
}

// Null becomes empty text, because assigning a null pointer to a std::string is undefined.
HRESULT storeText(std::string& target, const char* value)
{
    target = value ? value : "";
    return S_OK;
}

// The program user and that user's password are not part of the database logon; they stay in the
// settings.
CAdminQX::Login loginOf(const StarterSettings& settings)
{
    return {settings.server, settings.sqlLogin, settings.sqlPassword, settings.windowsAuth};
}

// Connects to the company the settings name; the database must have run every company script
// (a database of an older version needs its conversion first).
std::shared_ptr<ado::Connection> openCompany(const StarterSettings& settings)
{
    auto connection = logOn(loginOf(settings), settings.database);
    const auto done = qx::sql::scriptsRun(*connection);
    // Only missing scripts count; names in `done` beyond the program's own list are ignored. One
    // missing script is enough to refuse the database.
    for (const auto& script : companyScripts())
        if (!done.contains(script.name))
            throw base::Error(E_FAIL, "Baza danych " + settings.database +
                                          " wymaga konwersji do bieżącej wersji programu.");
    return connection;
}

// The program's own interface: the module provider and, for the bookkeeping programs, the period.
class CModulyQX : public com::Implements<IModulyQX> {
public:
    explicit CModulyQX(std::shared_ptr<ProgramState> state) : m_state(std::move(state)) {}

    HRESULT PodajObiekt(REFGUID module, IUnknown** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Tested on each call, since a provider can outlive the closing of its program.
        if (m_state->closed)
            return com::reportError(E_QX_PROGRAM_CLOSED, "Program został zamknięty.", IModulyQX::iid);
        auto found = makeModule(m_state, module);
        if (!found)
            return com::reportError(E_NOINTERFACE,
                                    std::string("Program ") + m_state->kind->name + " nie ma takiego modułu.",
                                    IModulyQX::iid);
        *object = found.detach();
        return S_OK;
    }

private:
    // Shared with the program object, so the state lives on while a client holds just this
    // provider.
    std::shared_ptr<ProgramState> m_state;
};

// One class stands for all five programs: it inherits every program's interface, but findInterface
// admits only the one that belongs to the kind in its state. Clients therefore see different
// programs although the object's type is the same.
class CProgramQX : public com::ObjectRoot,
                   public com::SupportsErrorInfo<IProgramQX>,
                   public IProgramQX,
                   public IDravoQX,
                   public ITammerQX,
                   public IBriselQX,
                   public IKelvexQX,
                   public ISolvaneQX,
                   public IOkresQX {
public:
    CProgramQX(std::shared_ptr<ProgramState> state, std::optional<base::Process> window)
        : m_state(std::move(state)), m_window(std::move(window))
    {
    }

    HRESULT OtworzPodmiot(IStarterQX* starter) override
    {
        // The settings come through an interface of this library, so a starter that does not offer
        // it is refused as an invalid argument.
        com::ComPtr<IStarterSettingsQX> settings;
        if (!starter || FAILED(starter->QueryInterface(IStarterSettingsQX::iid, settings.putVoid())))
            return E_INVALIDARG;
        if (m_state->closed)
            return com::reportError(E_QX_PROGRAM_CLOSED, "Program został zamknięty.", IProgramQX::iid);
        const StarterSettings& wanted = settings->Settings();
        // The kind is fixed when the program starts; another company may be opened, but not with
        // the settings of a different program.
        if (wanted.code != m_state->kind->code)
            return com::reportError(E_INVALIDARG,
                                    std::string("Program ") + m_state->kind->name +
                                        " nie otwiera podmiotów innego programu.",
                                    IProgramQX::iid);
        try {
            // openCompany may throw, so it runs before anything is changed: after a failure the
            // program still has its former connection, database and user, all belonging together.
            m_state->connection = openCompany(wanted);
            m_state->database = wanted.database;
            m_state->user = wanted.user;
            return S_OK;
        } catch (const ado::DbException& e) {
            // Database errors get a result of their own from companyAccessResult; the handler
            // below reports the rest as E_FAIL.
            return com::reportError(companyAccessResult(e), e.what(), IProgramQX::iid);
        } catch (const std::exception& e) {
            return com::reportError(E_FAIL, e.what(), IProgramQX::iid);
        }
    }

    HRESULT Zamknij(long* ignored) override
    {
        if (ignored)
            *ignored = 0;
        // Nothing sets this back, so a closed program cannot be revived through OtworzPodmiot. A
        // second Zamknij finds neither connection nor window and succeeds again.
        m_state->closed = true;
        m_state->connection.reset();
        // Present only when the program was started for the user.
        if (m_window) {
            ::kill(m_window->pid(), SIGTERM);
            m_window.reset();
        }
        return S_OK;
    }

    // Each call makes a new provider over the same state. A closed program still hands one out,
    // and its PodajObiekt then refuses.
    HRESULT get_Moduly(IModulyQX** modules) override
    {
        if (!modules)
            return E_POINTER;
        *modules = com::makeObject<CModulyQX>(m_state).detach();
        return S_OK;
    }

    // Stored for whatever kind, but clients reach this method only where findInterface admits
    // IOkresQX.
    HRESULT UstawOkres(DATE firstDay) override
    {
        m_state->period = firstDay;
        return S_OK;
    }

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        // COM identity needs the same IUnknown pointer on every query. Several bases derive from
        // IUnknown, so the cast goes through IProgramQX each time.
        if (iid == IID_IUnknown || iid == IProgramQX::iid)
            return static_cast<IProgramQX*>(this);
        if (iid == ISupportErrorInfo::iid)
            return static_cast<ISupportErrorInfo*>(this);
        if (iid == IOkresQX::iid && m_state->kind->workingPeriod)
            return static_cast<IOkresQX*>(this);
        // The cases are the flags in kKinds, with 16 left to the default. A new kind without a
        // case of its own would answer as ISolvaneQX.
        switch (m_state->kind->flag) {
        case 1:
            return iid == IDravoQX::iid ? static_cast<IDravoQX*>(this) : nullptr;
        case 2:
            return iid == ITammerQX::iid ? static_cast<ITammerQX*>(this) : nullptr;
        case 4:
            return iid == IBriselQX::iid ? static_cast<IBriselQX*>(this) : nullptr;
        case 8:
            return iid == IKelvexQX::iid ? static_cast<IKelvexQX*>(this) : nullptr;
        default:
            return iid == ISolvaneQX::iid ? static_cast<ISolvaneQX*>(this) : nullptr;
        }
    }

private:
    std::shared_ptr<ProgramState> m_state;
    std::optional<base::Process> m_window;
};

base::Process startWindow(const StarterSettings& settings)
{
    const auto program = base::executableFolder() / "qx_sim_program";
    base::ProcessOptions options;
    // Both lines are written whichever logon is used, so the SQL password is always the second,
    // even when it is empty.
    options.input = settings.password + "\n" + settings.sqlPassword + "\n";
    const auto arguments = windowArguments(settings);
    return base::Process::start(program, arguments, options);
}

} // namespace

// Gives a reference to the state's own pointer, which Zamknij resets. A caller that needs the
// connection beyond that must copy the shared_ptr.
const std::shared_ptr<ado::Connection>& ProgramState::company() const
{
    if (closed || !connection)
        throw base::Error(E_QX_PROGRAM_CLOSED, "Program został zamknięty.");
    return connection;
}

// Keeps the result code of a base::Error only when it is a failure code; a success code there
// would tell the client that the call worked. Other exceptions become E_FAIL.
HRESULT moduleFailure(const std::exception& failure, REFIID module)
{
    const auto* error = dynamic_cast<const base::Error*>(&failure);
    return com::reportError(error && FAILED(error->hr()) ? error->hr() : E_FAIL, failure.what(), module);
}

// The pointer leads into a constant table, so ProgramState can keep it without owning it.
const ProgramKind* programKind(long code)
{
    for (const auto& kind : kKinds)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

unsigned installedPrograms() { return installed().load(); }
void setInstalledPrograms(unsigned flags) { installed() = flags; }

void setParameterWindow(EditWindowAnswer answer) { parameterWindow() = std::move(answer); }

long parameterWindowAnswer() { return parameterWindow() ? parameterWindow()() : 0; }

long parameterCount(long row) { return row >= 17 && row <= 23 ? kParameterCounts[static_cast<std::size_t>(row - 17)] : 0; }

std::vector<std::string> windowArguments(const StarterSettings& settings)
{
    std::vector<std::string> arguments{"--program", std::to_string(settings.code), "--server", settings.server,
                                       "--database", settings.database, "--user", settings.user};
    // Under Windows authentication the SQL login is left out even if one was set.
    if (settings.windowsAuth)
        arguments.push_back("--windows-auth");
    else
        arguments.insert(arguments.end(), {"--sql-login", settings.sqlLogin});
    return arguments;
}

HRESULT CStarterQX::put_Uzytkownik(const char* user) { return storeText(m_settings.user, user); }
HRESULT CStarterQX::put_Haslo(const char* password) { return storeText(m_settings.password, password); }
HRESULT CStarterQX::put_Serwer(const char* server) { return storeText(m_settings.server, server); }
HRESULT CStarterQX::put_Baza(const char* database) { return storeText(m_settings.database, database); }
HRESULT CStarterQX::put_SQLUzytkownik(const char* login) { return storeText(m_settings.sqlLogin, login); }
HRESULT CStarterQX::put_SQLHaslo(const char* password) { return storeText(m_settings.sqlPassword, password); }

HRESULT CStarterQX::put_AutWindows(long windowsAuth)
{
    // Any non-zero value means true, including the -1 of VARIANT_TRUE.
    m_settings.windowsAuth = windowsAuth != 0;
    return S_OK;
}

HRESULT CStarterQX::get_Program(long* code)
{
    if (!code)
        return E_POINTER;
    *code = m_settings.code;
    return S_OK;
}

// Accepts any code; InstalledKind judges it at the start, so the properties can be set in any
// order.
HRESULT CStarterQX::put_Program(long code)
{
    m_settings.code = code;
    return S_OK;
}

// Sets the error information itself, so callers only return E_QX_PROGRAM_MISSING on nullptr and
// must not report again. An unknown code and a program not installed differ in the text alone.
const ProgramKind* CStarterQX::InstalledKind()
{
    const ProgramKind* kind = programKind(m_settings.code);
    if (!kind) {
        com::reportError(E_QX_PROGRAM_MISSING, "Nieznany kod programu: " + std::to_string(m_settings.code) + ".",
                         IStarterQX::iid);
        return nullptr;
    }
    if (!(installedPrograms() & kind->flag)) {
        com::reportError(E_QX_PROGRAM_MISSING, std::string("Program ") + kind->name + " nie jest zainstalowany.",
                         IStarterQX::iid);
        return nullptr;
    }
    return kind;
}

HRESULT CStarterQX::Start(long reserved, long mode, IProgramRunQX** run)
{
    if (!run)
        return E_POINTER;
    *run = nullptr;
    if (reserved != 0 || (mode != kStartToCreateCompany && mode != kStartToAddPayroll))
        return com::reportError(E_INVALIDARG,
                                "Nieznany tryb uruchomienia programu: " + std::to_string(reserved) + ", " +
                                    std::to_string(mode) + ".",
                                IStarterQX::iid);
    const ProgramKind* kind = InstalledKind();
    if (!kind)
        return E_QX_PROGRAM_MISSING;
    // The payroll part goes into the database the last creation run made.
    const std::string created = m_lastRun ? createdDatabase(*m_lastRun) : std::string();
    // A starter that has made no run yet has an empty name here, so a payroll start must follow a
    // creation on the same starter.
    if (mode == kStartToAddPayroll && created.empty())
        return com::reportError(E_INVALIDARG, "Program płacowy nie ma bazy danych, do której się dopisze.",
                                IStarterQX::iid);
    // Replaces the remembered run in either mode, which is why `created` was read from the old one
    // first. The temporary pointer below adds a reference for the client, while m_lastRun keeps
    // its own.
    m_lastRun = startCreationRun(m_settings, *kind, mode, created);
    *run = com::ComPtr<IProgramRunQX>(m_lastRun).detach();
    return S_OK;
}

HRESULT CStarterQX::Uruchom(long mode, IProgramQX** program)
{
    if (!program)
        return E_POINTER;
    *program = nullptr;
    if (mode != kStartForUser && mode != kStartForAutomation)
        return com::reportError(E_INVALIDARG, "Nieznany tryb uruchomienia programu: " + std::to_string(mode) + ".",
                                IStarterQX::iid);
    const ProgramKind* kind = InstalledKind();
    if (!kind)
        return E_QX_PROGRAM_MISSING;
    try {
        // The state is filled before any program object exists; if a step throws, the client's
        // pointer stays null.
        auto state = std::make_shared<ProgramState>();
        state->kind = kind;
        state->user = m_settings.user;
        state->database = m_settings.database;
        state->connection = openCompany(m_settings);
        // Started only after the connection succeeded, so a refused logon opens no window. The
        // process then moves into the program object, where Zamknij can end it.
        std::optional<base::Process> window;
        if (mode == kStartForUser)
            window.emplace(startWindow(m_settings));
        *program = com::makeObject<CProgramQX>(std::move(state), std::move(window)).detach();
        return S_OK;
    } catch (const ado::DbException& e) {
        return com::reportError(companyAccessResult(e),
                                std::string("Nie można uruchomić programu ") + kind->name + ": " + e.what(),
                                IStarterQX::iid);
    } catch (const std::exception& e) {
        return com::reportError(E_FAIL, std::string("Nie można uruchomić programu ") + kind->name + ": " + e.what(),
                                IStarterQX::iid);
    }
}

} // namespace qx::sim
