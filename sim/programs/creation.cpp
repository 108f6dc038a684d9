/*
 * Runs the creation of a company database, or the adding of payroll to an existing one, on a
 * worker thread behind the program-run interfaces. startCreationRun() starts the thread at once;
 * the caller polls get_Dziala() until it reports the end, then reads the outcome from get_Wynik().
 * The thread, the run object and the automation objects share one RunState, whose mutex guards
 * what passes between them. The database name reaches the caller through the automation objects or
 * createdDatabase(). Closing or releasing the run waits for the thread.
 */
#include "sim/programs/creation.h"

#include "platform/ado/connection_string.h"
#include "platform/ado/identifier.h"
#include "platform/base/textcase.h"
#include "platform/com/bstr.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"
#include "sim/companydb/statements.h"
#include "sql/schema.h"

#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

namespace qx::sim {

using namespace entara;

namespace {

// Polish letters as their plain Latin ones, for database names.
constexpr std::pair<const char*, char> kPlainLetters[] = {{"ą", 'a'}, {"ć", 'c'}, {"ę", 'e'}, {"ł", 'l'}, {"ń", 'n'},
                                                          {"ó", 'o'}, {"ś", 's'}, {"ź", 'z'}, {"ż", 'z'}};

// The bookkeeping and payroll forms a program of the kind gives its company.
struct Forms {
    long bookkeeping;
    long payroll;
};
// A form of -1 means the kind gives none, and both writers turn it into 0 before storing it.
// kCodeSolvane has {-1, 2}, so a new company gets 0 for bookkeeping and 2 for payroll.
Forms formsOf(const ProgramKind& kind)
{
    switch (kind.code) {
    case kCodeTammer: return {1, -1};
    case kCodeKelvex: return {3, -1};
    case kCodeSolvane: return {-1, 2};
    case kCodeBrisel: return {-1, 1};
    default: return {-1, -1};
    }
}

// The login and password go into the string only without Windows authentication.
std::string serverConnectionString(const StarterSettings& settings)
{
    ado::ConnectionString descriptor;
    descriptor.provider = "SQLOLEDB.1";
    descriptor.dataSource = settings.server;
    descriptor.trusted = settings.windowsAuth;
    if (!settings.windowsAuth) {
        descriptor.userId = settings.sqlLogin;
        descriptor.password = settings.sqlPassword;
    }
    return descriptor.format();
}

CAdminQX::Login loginFor(const StarterSettings& settings)
{
    return {settings.server, settings.sqlLogin, settings.sqlPassword, settings.windowsAuth};
}

// Held through shared_ptr by the worker, the run and the automation objects, so it lives as long
// as the last of them. The result counts only once running is false; until then it still holds the
// initial S_OK.
struct RunState {
    std::mutex mutex;
    std::condition_variable changed;
    bool running = true;
    bool stopped = false;
    HRESULT result = S_OK;
    std::string database;
};

// Makes the database (a new name when one of the company's is taken) and marks it as the program's.
void createCompany(const StarterSettings& settings, const ProgramKind& kind, RunState& state)
{
    const std::string server = serverConnectionString(settings);
    const std::string base = companyDatabaseName(settings.database);
    std::string name = base;
    // createDatabaseIfMissing() returns false for a name already taken, and the loop then tries
    // the next suffix: "biuro", "biuro_2", "biuro_3". The suffix is added to the base each time,
    // not to the previous attempt.
    for (int next = 2; !qx::sql::createDatabaseIfMissing(server, name); ++next)
        name = base + "_" + std::to_string(next);
    {
        // The name is published before the schema is applied, so it can be read while the run goes
        // on and stays set if a later step fails.
        const std::lock_guard lock(state.mutex);
        state.database = name;
    }
    auto connection = logOn(loginFor(settings), name);
    applyCompanySchema(*connection);
    connection->executeNoRecords("COMMENT ON DATABASE " + ado::quotedIdentifier(name) + " IS '" +
                                 companyMarker(long(kind.flag)) + "'");
    const Forms forms = formsOf(kind);
    // Both names take the company name as it was given, not the simplified database name.
    runBound(connection, "UPDATE pd_Firma SET fi_Nazwa = ?, fi_NazwaPelna = ?, fi_FormaKsieg = ?, fi_FormaKdrPl = ?",
             {com::Variant(settings.database), com::Variant(settings.database),
              com::Variant(std::int32_t(std::max(forms.bookkeeping, 0L))),
              com::Variant(std::int32_t(std::max(forms.payroll, 0L)))});
}

void addPayroll(const StarterSettings& settings, const ProgramKind& kind, RunState& state)
{
    // In this mode the constructor set the database name before the thread started, and nothing
    // writes it afterwards. Only the payroll form is changed; the company's names and bookkeeping
    // form stay as they were.
    auto connection = logOn(loginFor(settings), state.database);
    runBound(connection, "UPDATE pd_Firma SET fi_FormaKdrPl = ?",
             {com::Variant(std::int32_t(std::max(formsOf(kind).payroll, 0L)))});
}

// The company a run works on: the database it made, or the one it added to.
class CFirmaProgramuQX : public com::Implements<IFirmaProgramuQX> {
public:
    explicit CFirmaProgramuQX(std::shared_ptr<RunState> state) : m_state(std::move(state)) {}

    // The name is empty until createCompany() has made the database; an early call still succeeds.
    HRESULT get_NazwaBazy(com::Bstr* database) override
    {
        if (!database)
            return E_POINTER;
        const std::lock_guard lock(m_state->mutex);
        *database = com::Bstr(m_state->database);
        return S_OK;
    }

private:
    std::shared_ptr<RunState> m_state;
};

class CAutomatyzacjaQX : public com::Implements<IAutomatyzacjaQX> {
public:
    explicit CAutomatyzacjaQX(std::shared_ptr<RunState> state) : m_state(std::move(state)) {}

    // The result is cleared first, so a refused identifier leaves a null pointer. The object
    // handed out shares the run's state and stays usable after the run itself is released.
    HRESULT PodajObiekt(REFGUID object, IUnknown** result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (object != kFirmaProgramuQX)
            return com::reportError(E_NOINTERFACE, "Program nie ma takiego obiektu.", IAutomatyzacjaQX::iid);
        *result = com::ComPtr<IFirmaProgramuQX>(com::makeObject<CFirmaProgramuQX>(m_state)).detach();
        return S_OK;
    }

private:
    std::shared_ptr<RunState> m_state;
};

class CCreationRunQX : public com::ObjectRoot,
                       public com::SupportsErrorInfo<IProgramRunQX>,
                       public IProgramQX,
                       public IProgramRunQX {
public:
    // The settings are copied into the thread but the kind is captured by reference, so it must
    // outlive the run. The database argument is used only when payroll is added; when a company is
    // created the name is found by the worker.
    CCreationRunQX(const StarterSettings& settings, const ProgramKind& kind, long mode, const std::string& database)
        : m_state(std::make_shared<RunState>())
    {
        if (mode == kStartToAddPayroll)
            m_state->database = database;
        const char* test = std::getenv("QX_SIM_CREATION");
        const std::string behaviour = test ? test : "";
        // "mute": the program runs but cannot be asked whether it still does.
        m_bMute = behaviour == "mute";
        m_thread = std::thread([state = m_state, settings, &kind, mode, behaviour] {
            try {
                if (behaviour == "hang") {
                    // Waits until Stop() sets the flag. The exception releases this lock on its
                    // way out, which the handler below depends on, as it locks the same
                    // non-recursive mutex.
                    std::unique_lock lock(state->mutex);
                    state->changed.wait(lock, [&] { return state->stopped; });
                    throw base::Error(E_ABORT, "Program zatrzymano.");
                }
                if (behaviour == "fail")
                    throw base::Error(E_FAIL, "nie można założyć bazy danych.");
                if (mode == kStartToCreateCompany)
                    createCompany(settings, kind, *state);
                else
                    addPayroll(settings, kind, *state);
            } catch (const std::exception& e) {
                const auto* error = dynamic_cast<const base::Error*>(&e);
                const std::lock_guard lock(state->mutex);
                // A base::Error keeps its own code if that is a failure; anything else becomes
                // E_FAIL, so a caught exception can never be read as success.
                state->result = error && FAILED(error->hr()) ? error->hr() : E_FAIL;
                // The program says why in its own window; the stand-in has only its error stream.
                std::cerr << kind.name << ": " << e.what() << '\n';
            }
            // Cleared last, after any failure code is stored, so whoever sees the run ended also
            // sees its final result.
            const std::lock_guard lock(state->mutex);
            state->running = false;
        });
    }
    ~CCreationRunQX() override { Stop(); }

    HRESULT OtworzPodmiot(IStarterQX*) override { return E_NOTIMPL; }
    // Only the "hang" behaviour reacts to the stop flag. Work on a database is not interrupted, so
    // this call blocks until it is finished.
    HRESULT Zamknij(long*) override
    {
        Stop();
        return S_OK;
    }
    HRESULT get_Dziala(VARIANT_BOOL* running) override
    {
        if (!running)
            return E_POINTER;
        if (m_bMute)
            return com::reportError(RPC_E_DISCONNECTED, "Program nie odpowiada.", IProgramRunQX::iid);
        const std::lock_guard lock(m_state->mutex);
        *running = m_state->running ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // The call's own return value tells whether a result is available: E_PENDING while the thread
    // runs. The outcome of the work comes through the out parameter, so a failed creation still
    // returns S_OK here.
    HRESULT get_Wynik(long* result) override
    {
        if (!result)
            return E_POINTER;
        const std::lock_guard lock(m_state->mutex);
        if (m_state->running)
            return com::reportError(E_PENDING, "Program jeszcze działa.", IProgramRunQX::iid);
        *result = long(m_state->result);
        return S_OK;
    }
    HRESULT get_Automatyzacja(IAutomatyzacjaQX** automation) override
    {
        if (!automation)
            return E_POINTER;
        *automation = com::ComPtr<IAutomatyzacjaQX>(com::makeObject<CAutomatyzacjaQX>(m_state)).detach();
        return S_OK;
    }
    std::string Database() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->database;
    }

protected:
    // IUnknown is reachable through more than one base. It is answered through IProgramQX each
    // time, because COM requires one identity pointer per object.
    IUnknown* findInterface(REFIID iid) override
    {
        if (iid == IProgramRunQX::iid)
            return static_cast<IProgramRunQX*>(this);
        if (iid == IProgramQX::iid || iid == IID_IUnknown)
            return static_cast<IProgramQX*>(this);
        if (iid == ISupportErrorInfo::iid)
            return static_cast<ISupportErrorInfo*>(this);
        return nullptr;
    }

private:
    // The flag is set under the mutex so that a waiting thread cannot miss the notification. The
    // join comes after the lock is released, because the worker needs that mutex to finish. A
    // second call, such as the destructor after Zamknij(), finds nothing left to join.
    void Stop()
    {
        {
            const std::lock_guard lock(m_state->mutex);
            m_state->stopped = true;
        }
        m_state->changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    bool m_bMute = false;
    std::shared_ptr<RunState> m_state;
    std::thread m_thread;
};

} // namespace

// Turns "zakład nr 5" into "zaklad_nr_5": Polish letters lose their marks, and each run of other
// characters becomes one underscore, with none at the start.
std::string companyDatabaseName(const std::string& company)
{
    std::string text = base::toLower(company);
    // The table has lower-case letters only, hence the lowering first. A letter takes several
    // bytes in UTF-8, so its full length is replaced by the one plain character.
    for (const auto& [letter, plain] : kPlainLetters)
        for (std::size_t at = text.find(letter); at != std::string::npos; at = text.find(letter, at + 1))
            text.replace(at, std::char_traits<char>::length(letter), 1, plain);
    std::string name;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (kept)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    if (name.size() > 40)
        name.resize(40);
    // A name must not be empty or start with a digit: "7 dni" gives "firma_7_dni". The prefix is
    // added after the cut to 40 characters, so such a name can reach 46.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        name = "firma_" + name;
    return name;
}

// Gives an empty string for a run of another class, and for a creation that has no database yet.
std::string createdDatabase(IProgramRunQX& run)
{
    const auto* own = dynamic_cast<const CCreationRunQX*>(&run);
    return own ? own->Database() : std::string();
}

com::ComPtr<IProgramRunQX> startCreationRun(const StarterSettings& settings, const ProgramKind& kind, long mode,
                                            const std::string& database)
{
    return com::makeObject<CCreationRunQX>(settings, kind, mode, database);
}

} // namespace qx::sim
