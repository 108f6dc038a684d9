/*
 * Stands in for the host and the user around a login under test, and makes the databases and roles
 * it logs in to. A host builds its dbman objects on first request and keeps them, while the
 * connection and the rights the login passes in stay on the host for a test to read. The wizard
 * takes each page it is shown from the front of a queue the test filled beforehand, and records
 * what it was shown. Databases come from one template made on first use and copied per object.
 * Names carry the process id and, where several are made, a counter, so parallel runs do not
 * collide.
 */
#include "login_fixture.h"

#include "dbman/com/coclasses.h"
#include "dbman/core/events.h"
#include "dbman/core/schema_versions.h"
#include "dbman/objects/creator.h"
#include "dbman/objects/proginfo.h"
#include "login/archive/scrambler.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/ado/local_server.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/paths.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/copy.h"
#include "platform/dbsrv/testing/server_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <mutex>

namespace qx::login::testing {

namespace {

// Makes the object on the first request and returns that same one afterwards, so state the login
// leaves in it is still there at the next request. A null `out` is refused before anything is
// made.
template <class Class, class Interface>
HRESULT handOut(com::ComPtr<Interface>& kept, Interface** out)
{
    if (!out)
        return E_INVALIDARG;
    if (!kept)
        kept = com::makeObject<Class>();
    *out = kept.get();
    // The host keeps its own reference in `kept`; this one belongs to the caller, whose Release
    // would otherwise take the host's.
    kept->AddRef();
    return S_OK;
}

// Lets the template be created silently; a question gets 7, the value ScriptedWizard::MessageBox
// also returns when no answer is queued.
class NoEvents : public dbman::CDbEvents {
public:
    void message(const std::string&) override {}
    void percentComplete(long) override {}
    void secondPercentComplete(long) override {}
    void processStarted() override {}
    void processCompleted() override {}
    long messageBox(const std::string&, long) override { return 7; }
};

// The company database every test copies: made once by the product's creator, dropped when the
// run's cluster goes.
const std::string& templateDatabase()
{
    // A static's initializer runs once per process even when threads race for it; should creation
    // throw, the name stays unset and the next call tries again.
    static const std::string name = [] {
        auto server = dbsrv::testing::serverConnection();
        const std::string made = "login_wzor_" + std::to_string(::getpid());
        NoEvents events;
        dbman::CDbCreator creator(events);
        creator.takeConnection(server);
        // Created at the newest schema version, the state from which makeOlder steps back.
        creator.create({made, "Biuro „Zając” Sp. z o.o.", std::string(dbman::kPdmType), "true", "nazwa",
                        dbman::programVersion().text, dbman::officeSchema().newest().dbVersion});
        return made;
    }();
    return name;
}

} // namespace

HRESULT TestHost::LoadRights(IUnknown* recordset)
{
    const auto rows = ado::recordsetOf(recordset);
    // An object that is no recordset leaves -1, as if no rights had been handed over; a recordset
    // without rows gives 0, a user who lacks nothing.
    missingRights = rows ? rows->recordCount() : -1;
    return S_OK;
}

HRESULT TestHost::SetConnection(IDispatch* connection)
{
    hostConnection = ado::connectionOf(connection);
    return S_OK;
}

HRESULT TestHost::GetDefaultConnection(IDispatch** connection)
{
    if (!connection)
        return E_INVALIDARG;
    *connection = nullptr;
    // S_FALSE counts as success for FAILED, so a caller tells a missing connection by the null
    // pointer, not by the result alone.
    if (!hostConnection)
        return S_FALSE;
    // QueryInterface adds the reference that the caller must release.
    return ado::wrapConnection(hostConnection)->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(connection));
}

HRESULT TestHost::GetDbCreator(IDbCreator2** out) { return handOut<dbman::CoQvDbCreator>(creator_, out); }
HRESULT TestHost::GetDbValidator(IDbValidator2** out) { return handOut<dbman::CoQvDbValidator>(validator_, out); }
HRESULT TestHost::GetSrvManager(ISrvManager2** out) { return handOut<dbman::CoQvSrvManager>(srvManager_, out); }
HRESULT TestHost::GetProgInfo(IProgInfo2** out) { return handOut<dbman::CoQvProgInfo>(progInfo_, out); }
HRESULT TestHost::GetUsersManager(IUsersManager2** out)
{
    return handOut<dbman::CoQvUsersManager>(usersManager_, out);
}

// ---- a product of many company databases

ProductOfManyCompanies::ProductOfManyCompanies(com::ComPtr<IProgInfo2> product, bool listed, bool mayCreate)
    : product_(std::move(product)), listed_(listed), mayCreate_(mayCreate)
{
}

HRESULT ProductOfManyCompanies::GetProgName(com::Bstr* name) { return product_->GetProgName(name); }

HRESULT ProductOfManyCompanies::GetVersions(long* v1, long* v2, long* v3, long* v4, com::Bstr* version,
                                            com::Bstr* dbVersion, com::Bstr* versionName)
{
    return product_->GetVersions(v1, v2, v3, v4, version, dbVersion, versionName);
}

HRESULT ProductOfManyCompanies::GetProgramVer(com::Bstr* version) { return product_->GetProgramVer(version); }
HRESULT ProductOfManyCompanies::GetVerFlag(long* flag) { return product_->GetVerFlag(flag); }

HRESULT ProductOfManyCompanies::CanRun(IDispatch* connection, com::Bstr* message)
{
    return product_->CanRun(connection, message);
}

HRESULT ProductOfManyCompanies::GetPdmType(com::Bstr* type)
{
    // Only the type differs between the two cases; name, versions and permissions still come from
    // the wrapped product.
    if (listed_)
        return product_->GetPdmType(type);
    *type = com::Bstr("qx-program=zaden");
    return S_OK;
}

HRESULT ProductOfManyCompanies::CanCreateNewPdm(VARIANT_BOOL* allowed)
{
    *allowed = mayCreate_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ProductOfManyCompanies::SinglePdm(VARIANT_BOOL* single)
{
    *single = VARIANT_FALSE;
    return S_OK;
}

HRESULT ProductOfManyCompanies::DemoDataEvailable(long* available) { return product_->DemoDataEvailable(available); }

HRESULT ProductOfManyCompanies::GetPermissionsSQL(long userId, com::Bstr* sql)
{
    return product_->GetPermissionsSQL(userId, sql);
}

// Each call wraps the one kept product in a new object. The flags are copied into it at that
// moment, so a test sets `listed` and `mayCreate` before the login asks; later changes do not
// reach wrappers already handed out.
HRESULT HostOfManyCompanies::GetProgInfo(IProgInfo2** out)
{
    com::ComPtr<IProgInfo2> product;
    if (const HRESULT hr = TestHost::GetProgInfo(product.put()); FAILED(hr))
        return hr;
    *out = com::makeObject<ProductOfManyCompanies>(product, listed, mayCreate).detach();
    return S_OK;
}

// ---- the scripted wizard

StepEnd ScriptedWizard::page(const std::string& name)
{
    // Recorded before the check, so an unexpected page shows up in `pages` too.
    pages.push_back(name);
    // A mismatch fails the test but leaves the expected step at the front of the queue.
    if (!exists || script.empty() || script.front().first != name) {
        ADD_FAILURE() << "unexpected page " << name;
        return StepEnd::GaveUp;
    }
    // Moved out before the pop destroys the entry, and popped before the answer runs, so an answer
    // may itself queue further steps.
    auto [expected, answer] = std::move(script.front());
    script.pop_front();
    if (!answer)
        return StepEnd::Next;
    return answer(values);
}

// An error page uses up a script step like any other: for the title "X" the test queues "błąd: X".
StepEnd ScriptedWizard::ShowError(const std::string& title, const std::string& text, const std::string& cause)
{
    errorTexts.push_back(text);
    errorCauses.push_back(cause);
    return page("błąd: " + title);
}

// Questions have a queue of their own, so their order relative to the pages is not checked.
long ScriptedWizard::MessageBox(const std::string& text, long)
{
    questions.push_back(text);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question " << text;
        return 7;
    }
    const long answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedWizard::Next(const std::string& expectedPage, Answer answer)
{
    script.emplace_back(expectedPage, std::move(answer));
}

void ScriptedWizard::GiveUp(const std::string& expectedPage)
{
    script.emplace_back(expectedPage, [](WizardValues&) { return StepEnd::GaveUp; });
}

// ---- databases and roles

std::filesystem::path profileFile()
{
    static std::atomic<int> counter{0};
    // Only a path is built, no file is made: in process 4711 the first two calls end in
    // qx-login-4711-0.ini and qx-login-4711-1.ini.
    return base::temporaryFolder() /
           ("qx-login-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".ini");
}

CompanyDatabase::CompanyDatabase()
{
    const std::string& source = templateDatabase();
    static std::atomic<int> counter{0};
    name_ = "login_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    auto server = dbsrv::testing::serverConnection();
    dbsrv::copyDatabase(*server, source, name_);
}

CompanyDatabase::~CompanyDatabase()
{
    // The drop happens when this local goes out of scope, at the end of the destructor.
    dbsrv::testing::DropAtEnd drop({name_, name_ + "-kopia"});
}

std::shared_ptr<ado::Connection> CompanyDatabase::connect() const
{
    return dbsrv::testing::connectTo(name_);
}

void CompanyDatabase::exec(const std::string& sql) const
{
    // The connection is asked for anew on each call, so a transaction or session setting must not
    // be expected to carry over to the next one.
    connect()->executeNoRecords(sql);
}

std::string CompanyDatabase::scalar(const std::string& sql) const
{
    // Gives the first column of the first row as text; the query must return a row.
    return connect()->execute(sql)->fields()[0].value().toText();
}

void CompanyDatabase::addUser(long id, const std::string& surname, const std::string& firstName,
                              const std::string& password) const
{
    const auto connection = connect();
    auto command = ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Imie, quz_Identyfikator, quz_Haslo) "
                            "VALUES (CAST(? AS integer), ?, ?, ?, ?)");
    // Values bind by position, in the order of the column list. All go as text, hence the CAST for
    // the id; the identifier joins surname and id, so "Nowak" with 5 becomes "Nowak5".
    for (const std::string& value : {std::to_string(id), surname, firstName, surname + std::to_string(id),
                                    archive::EncodeStoredText(password)})
        command->parameters().append(ado::Command::createParameter("", ado::adVarChar, ado::adParamInput, 0, value));
    command->execute(nullptr, ado::adExecuteNoRecords);
}

void CompanyDatabase::setPassword(long id, const std::string& password) const
{
    const auto connection = connect();
    auto command = ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText("UPDATE qpd_Uzytkownik SET quz_Haslo = ? WHERE quz_Id = CAST(? AS integer)");
    // The password comes first here, following the placeholders. An id that no user has updates
    // nothing and raises no error.
    for (const std::string& value : {archive::EncodeStoredText(password), std::to_string(id)})
        command->parameters().append(ado::Command::createParameter("", ado::adVarChar, ado::adParamInput, 0, value));
    command->execute(nullptr, ado::adExecuteNoRecords);
}

// The trigger must go before its function, which PostgreSQL will not drop while the trigger
// depends on it. Deleting the script's rows from both tables makes it count as not yet run.
void CompanyDatabase::makeOlder() const
{
    // The head user's guard came with the newest script.
    exec("DROP TRIGGER qpd_Uzytkownik_szef ON qpd_Uzytkownik; DROP FUNCTION qpd_SzefZostaje(); "
         "DELETE FROM pd_ObiektSchematu WHERE obs_Skrypt = '040_szef.sql'; "
         "DELETE FROM pd_SkryptSchematu WHERE sks_Nazwa = '040_szef.sql'");
}

std::string serverBySocket()
{
    // Must come first, so that the current server is the test cluster when its socket folder is
    // read.
    ado::testing::useTestCluster();
    return ado::LocalServer::current().socketDir.string();
}

TestRole::TestRole()
{
    static std::atomic<int> counter{0};
    name = "operator_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    auto server = dbsrv::testing::serverConnection();
    // CREATE ROLE takes no bound parameters, so the password is written as a literal with each
    // apostrophe doubled: 'z' becomes ''z''. The closing quote is added in the statement below.
    std::string quoted = "'";
    for (const char c : password)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    server->executeNoRecords("CREATE ROLE " + name + " LOGIN PASSWORD " + quoted + "'");
}

TestRole::~TestRole()
{
    // An exception leaving a destructor would end the whole test process, so a failed drop is
    // swallowed.
    try {
        dbsrv::testing::serverConnection()->executeNoRecords("DROP ROLE IF EXISTS " + name);
    } catch (const std::exception&) {
        // the run's cluster goes away with its fixture anyway
    }
}

} // namespace qx::login::testing
