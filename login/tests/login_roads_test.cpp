// The login's roads on the test run's server, one scenario at a time: the wizard's pages are
// scripted, the database objects are the product's own.

#include "dbman/core/schema_versions.h"
#include "login/manager/loginengine.h"
#include "login/manager/results.h"
#include "login_fixture.h"
#include "platform/ado/testing/silent_socket.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/machine.h"
#include "platform/base/profile.h"
#include "platform/base/textcase.h"
#include "platform/base/workfolder.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/sessions.h"
#include "platform/dbsrv/testing/server_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace qx::login {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr HRESULT kFailed = E_FAIL;

class LoginRoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ado::testing::useTestCluster();
        host_ = com::makeObject<TestHost>();
        host_->server = "(local)";
        host_->database = db_.name();
        host_->companyName = "Biuro „Zając” Sp. z o.o.";
    }
    void TearDown() override { std::filesystem::remove(profile_); }

    // A silent login (no window), or one through the scripted wizard.
    HRESULT silent() { return engine_.Login(host_->identity()); }
    HRESULT throughWizard()
    {
        engine_.SetWizard(&wizard_);
        return engine_.Login(host_->identity());
    }

    CompanyDatabase db_;
    com::ComPtr<com::ComObject<TestHost>> host_;
    ScriptedWizard wizard_;
    std::filesystem::path profile_ = profileFile();
    CLoginEngine engine_{LoginSettings(profile_)};
};

TEST_F(LoginRoads, ASilentLoginOpensTheDatabaseAndHandsTheHostItsValues)
{
    EXPECT_EQ(silent(), S_OK);
    EXPECT_EQ(host_->userName, "Szef") << "the one operator without a password needs no page";
    EXPECT_EQ(host_->userId, 1);
    EXPECT_EQ(host_->outcome, 0);
    EXPECT_EQ(host_->missingRights, 0) << "the head user lacks no right";
    EXPECT_EQ(host_->server, base::toUpper(base::computerName())) << "\"(local)\" is this computer";
    ASSERT_TRUE(engine_.Connection());
    EXPECT_EQ(engine_.Connection()->defaultDatabase(), db_.name());
    EXPECT_TRUE(wizard_.pages.empty());
}

// After the server went away and came back (the frame logs in again on the same engine), the
// engine's connection to it is dead: the next login opens a new one instead of failing on the old.
TEST_F(LoginRoads, ALoginAfterTheConnectionWasLostOpensANewOne)
{
    ASSERT_EQ(silent(), S_OK);
    const int lost = engine_.Connection()->serverProcessId();
    db_.exec("SELECT pg_terminate_backend(" + std::to_string(lost) + ", 10000)");
    EXPECT_EQ(silent(), S_OK);
    ASSERT_TRUE(engine_.Connection());
    EXPECT_NE(engine_.Connection()->serverProcessId(), lost);
    EXPECT_EQ(engine_.Connection()->defaultDatabase(), db_.name());
}

// A log-in again on the host's open connection (the frame's re-login, a change of company) logs in
// afresh with the information's values: the session is new and the profile's time-outs hold.
TEST_F(LoginRoads, ALoginOnTheHostsOpenConnectionOpensItAgain)
{
    host_->hostConnection = db_.connect();
    host_->hostConnection->setCommandTimeout(5);
    const int hosts = host_->hostConnection->serverProcessId();
    base::Profile(profile_).writeInt("Connection Properties", "Command Timeout", 77);
    EXPECT_EQ(silent(), S_OK);
    ASSERT_EQ(engine_.Connection(), host_->hostConnection);
    EXPECT_NE(engine_.Connection()->serverProcessId(), hosts);
    EXPECT_EQ(engine_.Connection()->commandTimeout(), 77);
    EXPECT_EQ(engine_.Connection()->defaultDatabase(), db_.name());
}

// What a program killed in the middle of a backup left, in a folder nobody backs up into again, goes
// when the program starts again.
TEST_F(LoginRoads, ALoginRemovesWhatAKilledBackupLeftWhereverItWorked)
{
    const auto root = std::filesystem::temp_directory_path() / dbsrv::testing::uniqueName("qx-start");
    std::filesystem::create_directories(root / "archiwa");
    ::setenv("XDG_STATE_HOME", (root / "stan").c_str(), 1);
    const pid_t child = ::fork();
    if (child == 0) {
        const base::WorkFolder partial(root / "archiwa", ".qx-zapis-");
        ::raise(SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    ASSERT_FALSE(std::filesystem::is_empty(root / "archiwa"));

    EXPECT_EQ(silent(), S_OK);
    EXPECT_TRUE(std::filesystem::is_empty(root / "archiwa"));
    ::unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(root);
}

TEST_F(LoginRoads, ThreeWrongPasswordsEndTheLogin)
{
    db_.addUser(2, "Nowak", "Anna", "Zażółć 'gęślą'");
    host_->userName = "nowak anna";
    host_->userPassword = "zle";
    const auto wrong = [](WizardValues& v) {
        v.operatorPassword = "Zażółć 'gęśla'";
        return StepEnd::Next;
    };
    wizard_.Next("błąd: Nieprawidłowe hasło!");
    wizard_.Next("operator", wrong);
    wizard_.Next("błąd: Nieprawidłowe hasło!");
    wizard_.Next("operator", wrong);
    wizard_.Next("błąd: Nieprawidłowe hasło!");
    EXPECT_EQ(throughWizard(), kFailed);
    EXPECT_THAT(wizard_.errorTexts, ElementsAre("Wprowadzono nieprawidłowe hasło.\nSpróbuj ponownie.",
                                                "Wprowadzono nieprawidłowe hasło.\nSpróbuj ponownie.",
                                                "Trzykrotnie wprowadzono nieprawidłowe hasło.\nProgram zakończy pracę."));
    EXPECT_EQ(host_->userId, 0) << "nothing written back";
    for (const auto& status : wizard_.statuses)
        EXPECT_THAT(status, Not(HasSubstr("gęś"))) << "no password in a status line";
}

// Two users of one name: the name stands for the first of them, whose password lets the user in.
TEST_F(LoginRoads, AnOperatorNameOfTwoUsersIsTheFirstOfThem)
{
    db_.addUser(2, "Nowak", "Anna", "tajne");
    db_.addUser(3, "Nowak", "Anna", "inne");
    host_->userName = "Nowak Anna";
    host_->userPassword = "tajne";
    EXPECT_EQ(throughWizard(), S_OK);
    EXPECT_EQ(host_->userId, 2);
}

TEST_F(LoginRoads, APasswordWithPolishLettersAndQuotesLogsIn)
{
    db_.addUser(2, "O'Brien", "Łucja", "Zażółć 'gęślą' \"jaźń\"");
    host_->userName = "O'Brien Łucja";
    host_->userPassword = "zle";
    wizard_.Next("błąd: Nieprawidłowe hasło!");
    wizard_.Next("operator", [](WizardValues& v) {
        EXPECT_EQ(v.operatorName, "O'Brien Łucja");
        v.operatorPassword = "Zażółć 'gęślą' \"jaźń\"";
        return StepEnd::Next;
    });
    EXPECT_EQ(throughWizard(), S_OK);
    EXPECT_EQ(host_->userId, 2);
    EXPECT_EQ(host_->userName, "O'Brien Łucja");
}

TEST_F(LoginRoads, ASilentLoginWithAWrongPasswordFailsWithoutAsking)
{
    db_.addUser(2, "Nowak", "Anna", "tajne");
    host_->userName = "Nowak Anna";
    host_->userPassword = "Tajne";
    EXPECT_EQ(silent(), kFailed);
    host_->userPassword = "tajne";
    EXPECT_EQ(silent(), S_OK);
    EXPECT_EQ(host_->userId, 2);
}

TEST_F(LoginRoads, ALoginThatMayNotOpenTheDatabaseIsTold)
{
    TestRole role;
    CompanyDatabase closed;
    closed.exec("REVOKE CONNECT ON DATABASE " + closed.name() + " FROM PUBLIC");
    host_->server = serverBySocket();
    host_->sqlLogin = role.name;
    host_->sqlPassword = role.password;
    host_->database = closed.name();
    EXPECT_EQ(silent(), kNoAccessToDatabase);

    wizard_.GiveUp("błąd: Użytkownik nie ma uprawnień do podmiotu.");
    EXPECT_EQ(throughWizard(), kGaveUp);
    EXPECT_THAT(wizard_.errorTexts.back(), HasSubstr("Wybierz inny podmiot z listy i spróbuj ponownie."));
}

TEST_F(LoginRoads, ADatabaseHeldExclusivelyByAnotherProgramIsRefused)
{
    const auto other = db_.connect();
    auto held = dbsrv::ExclusiveLock::tryTake(other, db_.name());
    ASSERT_TRUE(held);
    EXPECT_EQ(silent(), kDatabaseLocked);

    wizard_.GiveUp("błąd: Inny program zablokował podmiot na wyłączność.");
    EXPECT_EQ(throughWizard(), kGaveUp);
    // The page says what to do, and nothing goes to the error log.
    EXPECT_THAT(wizard_.errorTexts, ElementsAre("Wybierz inny podmiot z listy i spróbuj ponownie."));
    EXPECT_THAT(host_->loggedErrors, ::testing::Not(::testing::Contains(HasSubstr("zablokował"))));

    held.reset();
    EXPECT_EQ(silent(), S_OK) << "free again";
}

TEST_F(LoginRoads, AnOfflineDatabaseIsBroughtOnline)
{
    auto server = dbsrv::testing::serverConnection();
    dbsrv::setOnline(*server, db_.name(), false);
    EXPECT_EQ(silent(), S_OK);
    const auto databases = dbsrv::listDatabases(*server);
    const auto found = std::find_if(databases.begin(), databases.end(),
                                    [&](const dbsrv::DatabaseEntry& d) { return d.name == db_.name(); });
    ASSERT_NE(found, databases.end());
    EXPECT_TRUE(found->online);
}

TEST_F(LoginRoads, AnOldDatabaseIsUpgradedSilently)
{
    db_.makeOlder();
    EXPECT_EQ(silent(), S_OK);
    EXPECT_EQ(host_->outcome, 2);
    EXPECT_EQ(db_.scalar("SELECT count(*) FROM pd_SkryptSchematu WHERE sks_Nazwa = '040_szef.sql'"), "1");
    EXPECT_TRUE(dbsrv::databaseExists(*dbsrv::testing::serverConnection(), db_.name() + "-kopia"))
        << "the safety copy stays";
}

TEST_F(LoginRoads, AnOldDatabaseIsUpgradedThroughTheWizardOnlyWithConsentAndTheHeadsPassword)
{
    db_.makeOlder();
    db_.setPassword(1, "Szefowa 'tajemnica'");
    struct Case {
        bool tick;
        std::string password;
        HRESULT result;
        const char* errorTitle;
    } cases[] = {
        {false, "Szefowa 'tajemnica'", kUpgradeNotConfirmed, "błąd: Nieprawidłowa struktura."},
        {true, "szefowa 'tajemnica'", kHeadPasswordWrong, "błąd: Nieprawidłowe hasło."},
    };
    for (const auto& c : cases) {
        ScriptedWizard wizard;
        wizard.Next("aktualizacja", [&](WizardValues& v) {
            EXPECT_THAT(v.upgradeQuestion, HasSubstr("jest starsza od wersji programu"));
            v.upgradeConfirmed = c.tick;
            v.headPassword = c.password;
            return StepEnd::Next;
        });
        wizard.Next(c.errorTitle);
        CLoginEngine engine{LoginSettings(profile_)};
        engine.SetWizard(&wizard);
        EXPECT_EQ(engine.Login(host_->identity()), c.result) << c.password;
        EXPECT_EQ(db_.scalar("SELECT count(*) FROM pd_SkryptSchematu WHERE sks_Nazwa = '040_szef.sql'"), "0")
            << "not upgraded";
    }
    wizard_.Next("aktualizacja", [](WizardValues& v) {
        v.upgradeConfirmed = true;
        v.headPassword = "Szefowa 'tajemnica'";
        return StepEnd::Next;
    });
    host_->userPassword = "Szefowa 'tajemnica'";
    EXPECT_EQ(throughWizard(), S_OK);
    EXPECT_EQ(host_->outcome, 2);
    EXPECT_EQ(db_.scalar("SELECT count(*) FROM pd_SkryptSchematu WHERE sks_Nazwa = '040_szef.sql'"), "1");
    EXPECT_GT(wizard_.processes, 0) << "the upgrade's progress reached the wizard";
}

// What the test's upgrade does: it notes the version it is asked for, then fails with no words of its
// own or runs the product's.
struct UpgradeWatch {
    bool failsSilently = true;
    std::vector<std::string> versions;
};

// The product's validator with the test's upgrade.
class WatchedUpgrade : public com::Implements<IDbValidator2> {
public:
    WatchedUpgrade(com::ComPtr<IDbValidator2> product, UpgradeWatch& watch) : product_(std::move(product)), watch_(watch)
    {
    }
    HRESULT IsVelPdm(IDispatch* c, const char* db, const char* type, long* result) override
    {
        return product_->IsVelPdm(c, db, type, result);
    }
    HRESULT Validate(IDispatch* c, const char* server, const char* db, const char* version, const char* user,
                     const char* password, const char* type, com::Bstr* name) override
    {
        return product_->Validate(c, server, db, version, user, password, type, name);
    }
    HRESULT IsUpgradeNeeded(IDispatch* c, const char* version, VARIANT_BOOL* needed, VARIANT_BOOL* beta,
                            com::Bstr* current) override
    {
        return product_->IsUpgradeNeeded(c, version, needed, beta, current);
    }
    HRESULT UpdateDb(IDispatch* c, const char* server, const char* user, const char* password, VARIANT_BOOL secure,
                     const char* db, const char* company, const char* version, com::Bstr* message) override
    {
        watch_.versions.push_back(version ? version : "");
        if (!watch_.failsSilently)
            return product_->UpdateDb(c, server, user, password, secure, db, company, version, message);
        *message = com::Bstr("");
        return kUpgradeFailed;
    }
    HRESULT PostUpdate() override { return product_->PostUpdate(); }

private:
    com::ComPtr<IDbValidator2> product_;
    UpgradeWatch& watch_;
};

struct HostOfAWatchedUpgrade : TestHost {
    UpgradeWatch watch;
    HRESULT GetDbValidator(IDbValidator2** out) override
    {
        com::ComPtr<IDbValidator2> product;
        if (const HRESULT hr = TestHost::GetDbValidator(product.put()); FAILED(hr))
            return hr;
        *out = com::makeObject<WatchedUpgrade>(product, watch).detach();
        return S_OK;
    }
};

TEST_F(LoginRoads, AFailedUpgradeShowsTheUpgradesOwnMessageEvenAnEmptyOne)
{
    db_.makeOlder();
    auto host = com::makeObject<HostOfAWatchedUpgrade>();
    host->server = "(local)";
    host->database = db_.name();
    wizard_.Next("aktualizacja", [](WizardValues& v) {
        v.upgradeConfirmed = true;
        v.headPassword = "";
        return StepEnd::Next;
    });
    wizard_.Next("błąd: Nieudana aktualizacja");
    engine_.SetWizard(&wizard_);
    EXPECT_EQ(engine_.Login(host->identity()), kUpgradeFailed);
    EXPECT_THAT(wizard_.errorTexts, ElementsAre(""));
}

// The upgrade is asked for the structure version the program makes, not for the program's own version:
// the validator compares it with the database's structure version, and a program version of another
// numbering would read as a structure older or newer than the one the program makes.
TEST_F(LoginRoads, TheUpgradeIsAskedForTheStructureVersionTheProgramMakes)
{
    db_.makeOlder();
    auto host = com::makeObject<HostOfAWatchedUpgrade>();
    host->server = "(local)";
    host->database = db_.name();
    host->watch.failsSilently = false;
    EXPECT_EQ(engine_.Login(host->identity()), S_OK);
    EXPECT_THAT(host->watch.versions, ElementsAre(dbman::officeSchema().newest().dbVersion));
    EXPECT_EQ(db_.scalar("SELECT count(*) FROM pd_SkryptSchematu WHERE sks_Nazwa = '040_szef.sql'"), "1");
}

// A product that cannot name its company databases' type: the road's caller gets the failure, the
// structure is not blamed.
class ProductWithoutType : public ProductOfManyCompanies {
public:
    using ProductOfManyCompanies::ProductOfManyCompanies;
    HRESULT GetPdmType(com::Bstr*) override { return kNoType; }
    static constexpr HRESULT kNoType = static_cast<HRESULT>(0x80040F55u);
};

struct HostOfProductWithoutType : TestHost {
    HRESULT GetProgInfo(IProgInfo2** out) override
    {
        com::ComPtr<IProgInfo2> product;
        if (const HRESULT hr = TestHost::GetProgInfo(product.put()); FAILED(hr))
            return hr;
        *out = com::makeObject<ProductWithoutType>(product, true, false).detach();
        return S_OK;
    }
};

TEST_F(LoginRoads, ATypeTheProductCannotTellIsNoFaultOfTheStructure)
{
    auto host = com::makeObject<HostOfProductWithoutType>();
    host->server = "(local)";
    host->database = db_.name();
    engine_.SetWizard(&wizard_);
    EXPECT_EQ(engine_.Login(host->identity()), ProductWithoutType::kNoType);
    EXPECT_THAT(wizard_.pages, ::testing::IsEmpty()) << "no page about the structure";
}

TEST_F(LoginRoads, ADatabaseOfAPreReleaseProgramIsRefused)
{
    auto server = dbsrv::testing::serverConnection();
    auto comment = dbsrv::databaseComment(*server, db_.name());
    ASSERT_TRUE(comment);
    comment->insert(1, "\"BETA\":\"1\",");
    dbsrv::setDatabaseComment(*server, db_.name(), comment);
    EXPECT_EQ(silent(), kBetaDatabase);

    wizard_.Next("błąd: Nieprawidłowa struktura.");
    EXPECT_EQ(throughWizard(), kBetaDatabase);
    EXPECT_THAT(wizard_.errorTexts.back(), HasSubstr("jest nieprawidłowa."));
}

TEST_F(LoginRoads, WithoutAServerTheWizardAsksForOne)
{
    host_->server.clear();
    wizard_.Next("serwer i hasło", [](WizardValues& v) {
        EXPECT_TRUE(v.serverList && v.serverList->fields()["Name"].value().toText() == "(local)")
            << "the local server first";
        v.server = "(local)";
        return StepEnd::Next;
    });
    wizard_.Next("operator");
    EXPECT_EQ(throughWizard(), S_OK);
    EXPECT_EQ(engine_.Settings().ReadLastUsed(kLastServer), "(local)");

    ScriptedWizard another;
    another.ctrlHeld = true;
    another.Next("serwer i hasło");
    another.Next("operator");
    CLoginEngine engine{LoginSettings(profile_)};
    engine.SetWizard(&another);
    EXPECT_EQ(engine.Login(host_->identity()), S_OK) << "Ctrl asks for the server page with a server known";
}

TEST_F(LoginRoads, AWrongSqlPasswordShowsTheRefusalAndTheServerPageAgain)
{
    TestRole role;
    host_->server = serverBySocket();
    host_->sqlLogin = role.name;
    host_->sqlPassword = "zle";
    host_->database = db_.name();
    const std::string socket = host_->server;
    wizard_.ctrlHeld = true;
    wizard_.Next("serwer i hasło", [](WizardValues& v) {
        v.sqlPassword = "zle";
        return StepEnd::Next;
    });
    wizard_.Next("błąd: Odmowa dostępu.");
    wizard_.Next("serwer i hasło", [&](WizardValues& v) {
        EXPECT_EQ(v.server, socket) << "a socket folder keeps its case";
        v.sqlPassword = role.password;
        return StepEnd::Next;
    });
    // The role may not read the office's tables: the road goes on to the structure and stops there.
    wizard_.Next("błąd: Nieprawidłowa struktura.");
    EXPECT_NE(throughWizard(), S_OK);
    EXPECT_THAT(wizard_.errorTexts.front(), HasSubstr("użytkownik '" + role.name + "'"));
    EXPECT_EQ(engine_.Settings().ReadLastUsed(kLastSqlLogin), role.name);
    EXPECT_EQ(engine_.Settings().ReadLastUsed(kLastWindowsAuth), "0");
}

TEST_F(LoginRoads, AServerThatDoesNotAnswerIsToldAfterABoundedWait)
{
    host_->server = "127.0.0.1:1";
    host_->sqlLogin = "nikt";
    wizard_.GiveUp("błąd: Nie można uzyskać połączenia z serwerem '127.0.0.1:1'.");
    EXPECT_EQ(throughWizard(), kGaveUp);
    EXPECT_THAT(wizard_.statuses, ::testing::Contains("Serwer jest zatrzymany"));
}

// What waits for the server waits under the wait cursor: the list of servers, each opening of the
// login's connection and the look at the server's state, up to its last status; none is left after.
TEST_F(LoginRoads, TheServerIsWaitedForUnderTheWaitCursor)
{
    struct WatchingWizard : ScriptedWizard {
        int held = 0;
        std::vector<std::string> waited; // the statuses shown under the cursor
        void ShowStatus(const std::string& text, int pause) override
        {
            if (held > 0)
                waited.push_back(text);
            ScriptedWizard::ShowStatus(text, pause);
        }
    } wizard;
    int shown = 0;
    CLoginEngine engine{LoginSettings(profile_)};
    engine.SetWaitCursor([&] {
        ++shown;
        ++wizard.held;
        return std::shared_ptr<void>(nullptr, [&](void*) { --wizard.held; });
    });
    engine.SetWizard(&wizard);
    host_->server = "127.0.0.1:1";
    host_->sqlLogin = "nikt";
    wizard.ctrlHeld = true;
    wizard.Next("serwer i hasło");
    wizard.GiveUp("błąd: Nie można uzyskać połączenia z serwerem '127.0.0.1:1'.");
    EXPECT_EQ(engine.Login(host_->identity()), kGaveUp);
    EXPECT_EQ(shown, 4) << "the list, two openings and the server's state";
    EXPECT_EQ(wizard.held, 0);
    EXPECT_THAT(wizard.waited, ElementsAre("Pobieranie listy serwerów", "Sprawdzanie stanu serwera...",
                                           "Serwer jest zatrzymany"));
}

// A server that refuses for too many connections: the page's possible causes do not name it, so the
// server's own words go to the error log and to the page.
TEST_F(LoginRoads, AServerWithTooManyConnectionsSaysSoInTheLogAndOnThePage)
{
    TestRole role;
    db_.exec("ALTER ROLE \"" + role.name + "\" CONNECTION LIMIT 0");
    host_->server = serverBySocket();
    host_->sqlLogin = role.name;
    host_->sqlPassword = role.password;
    host_->database = db_.name();
    wizard_.GiveUp("błąd: Nie można uzyskać połączenia z serwerem '" + host_->server + "'.");
    EXPECT_EQ(throughWizard(), kGaveUp);
    ASSERT_EQ(wizard_.errorCauses.size(), 1u);
    EXPECT_EQ(wizard_.errorCauses[0], "too many connections for role \"" + role.name + "\"") << "the server's words";
    EXPECT_THAT(host_->loggedErrors,
                ::testing::Contains(::testing::AllOf(HasSubstr("Nie można uzyskać połączenia z serwerem"),
                                                     HasSubstr("too many connections"))));
}

// A local server that takes connections without answering them is busy: the log-in's look at the
// server's state neither starts a server in its place nor stops it, logs why, and the log-in ends on
// its error page.
TEST_F(LoginRoads, ABusyLocalServerIsLeftAsItIs)
{
    const auto root = std::filesystem::temp_directory_path() / dbsrv::testing::uniqueName("qx-zajety");
    ado::ClusterLocation busy = ado::testing::testClusterLocation();
    busy.socketDir = root;
    busy.dataDir = root / "dane";
    std::filesystem::create_directories(root);
    {
        const ado::testing::SilentSocket silent(busy);
        ado::LocalServer::replaceCurrent(busy);
        base::Profile(profile_).writeInt("Connection Properties", "Connection Timeout", 2);
        wizard_.GiveUp("błąd: Nie można uzyskać połączenia z serwerem '" + base::toUpper(base::computerName()) + "'.");
        EXPECT_EQ(throughWizard(), kGaveUp);
        ado::testing::useTestCluster();
    }
    EXPECT_THAT(wizard_.statuses, ::testing::Contains("Stan serwera nieznany"));
    EXPECT_THAT(host_->loggedErrors, ::testing::Contains(HasSubstr("nie odpowiada (jest zajęty")));
    EXPECT_FALSE(std::filesystem::exists(busy.dataDir)) << "a cluster was made in the busy server's place";
    ado::LocalServer(busy).destroy();
    std::filesystem::remove_all(root);
}

TEST_F(LoginRoads, AMissingCompanyDatabaseIsMadeWhenTheUserAgrees)
{
    const std::string name = db_.name() + "_nowa";
    dbsrv::testing::DropAtEnd drop({name});
    host_->database = name;
    host_->companyName.clear();
    wizard_.answers = {kIdNo};
    EXPECT_EQ(throughWizard(), kFailed);
    EXPECT_FALSE(dbsrv::databaseExists(*dbsrv::testing::serverConnection(), name));

    ScriptedWizard agreeing;
    agreeing.answers = {kIdYes};
    CLoginEngine engine{LoginSettings(profile_)};
    engine.SetWizard(&agreeing);
    EXPECT_EQ(engine.Login(host_->identity()), S_OK);
    EXPECT_THAT(agreeing.questions, ElementsAre("Podmiot dla tego programu nie istnieje na serwerze.\n"
                                                "Czy założyć nowy podmiot?"));
    EXPECT_EQ(host_->outcome, 1);
    EXPECT_EQ(host_->companyName, "Quillon QX");
    EXPECT_EQ(host_->database, name);
    EXPECT_TRUE(engine.MayClose());
}

// No company database of the product on the server and none may be made: the user is told once and
// the login ends with the failure.
TEST_F(LoginRoads, NoCompanyDatabaseToChooseEndsTheLoginAfterSayingSo)
{
    auto host = com::makeObject<HostOfManyCompanies>();
    host->server = "(local)";
    wizard_.Next("błąd: Brak dostępnych podmiotów.");
    engine_.SetWizard(&wizard_);
    EXPECT_EQ(engine_.Login(host->identity()), kFailed);
    EXPECT_THAT(wizard_.pages, ElementsAre("błąd: Brak dostępnych podmiotów."));
    EXPECT_THAT(wizard_.errorTexts, ElementsAre("Aby utworzyć podmiot należy uruchomić program wiodący."));
}

// A chosen company database that cannot be opened: the page says what to do, the user chooses again,
// and the choice runs once more as the road asked for it: the list comes a second time.
TEST_F(LoginRoads, ACompanyThatCannotBeOpenedIsChosenAgainAsTheRoadAsked)
{
    auto host = com::makeObject<HostOfManyCompanies>();
    host->listed = true;
    const auto choose = [](const std::string& database) {
        return [database](WizardValues& v) {
            v.createNew = false;
            v.dbName = database;
            v.companyName = "Firma " + database;
            return StepEnd::Next;
        };
    };
    wizard_.Next("serwer i hasło", [](WizardValues& v) {
        v.server = "(local)";
        return StepEnd::Next;
    });
    wizard_.Next("podmiot", choose(db_.name() + "_brak"));
    wizard_.Next("błąd: Podmiot nie istnieje.");
    wizard_.Next("podmiot", choose(db_.name()));
    wizard_.Next("podmiot", choose(db_.name()));
    wizard_.Next("operator");
    engine_.SetWizard(&wizard_);
    EXPECT_EQ(engine_.Login(host->identity()), S_OK);
    EXPECT_THAT(wizard_.errorTexts, ElementsAre("Wybierz inny podmiot z listy i spróbuj ponownie."));
    EXPECT_TRUE(wizard_.script.empty());
    EXPECT_EQ(host->database, db_.name());
}

// A database that keeps going offline while it is opened: each time it is there (brought online),
// the company step begins again, until it opens; no limit of tries ends the login.
TEST_F(LoginRoads, ACompanyDatabaseThatIsThereIsOpenedAgainEachTime)
{
    auto server = dbsrv::testing::serverConnection();
    int offlineAgain = 10;
    engine_.SetWaitCursor([&] {
        if (offlineAgain > 0) {
            --offlineAgain;
            dbsrv::setOnline(*server, db_.name(), false);
        }
        return std::shared_ptr<void>();
    });
    EXPECT_EQ(throughWizard(), S_OK);
    EXPECT_EQ(offlineAgain, 0);
    EXPECT_THAT(wizard_.pages, ::testing::IsEmpty());
}

// The company page, and the error page about its answer, come back however they ended while the
// window lives; once it is gone, the step ends as no choice (0x80004005), not as given up.
TEST_F(LoginRoads, TheCompanyListComesBackUntilAChoiceOrTheWindowGoes)
{
    auto host = com::makeObject<HostOfManyCompanies>();
    host->listed = true;
    const auto serverPage = [](WizardValues& v) {
        v.server = "(local)";
        return StepEnd::Next;
    };
    const auto choose = [](const std::string& database, bool createNew) {
        return [database, createNew](WizardValues& v) {
            v.createNew = createNew;
            v.dbName = database;
            v.companyName = createNew ? "" : "Firma " + database;
            return StepEnd::Next;
        };
    };
    wizard_.Next("serwer i hasło", serverPage);
    wizard_.GiveUp("podmiot");
    wizard_.Next("podmiot", choose("", true));
    wizard_.GiveUp("błąd: Należy podać nazwę podmiotu!");
    wizard_.Next("podmiot", choose(db_.name(), false));
    wizard_.Next("operator");
    engine_.SetWizard(&wizard_);
    EXPECT_EQ(engine_.Login(host->identity()), S_OK);
    EXPECT_TRUE(wizard_.script.empty());
    EXPECT_EQ(host->database, db_.name());

    ScriptedWizard closing;
    closing.Next("serwer i hasło", serverPage);
    closing.Next("podmiot", choose(db_.name() + "_brak", false));
    closing.script.emplace_back("błąd: Podmiot nie istnieje.", [&closing](WizardValues&) {
        closing.exists = false;
        return StepEnd::GaveUp;
    });
    CLoginEngine engine{LoginSettings(profile_)};
    engine.SetWizard(&closing);
    auto another = com::makeObject<HostOfManyCompanies>();
    another->listed = true;
    EXPECT_EQ(engine.Login(another->identity()), kFailed);
}

// The program's one company database is missing and the wizard's window went: the question comes in
// the application's message box.
TEST_F(LoginRoads, WithoutTheWindowTheMissingDatabaseIsAskedAboutInTheApplicationsBox)
{
    struct ClosingWizard : ScriptedWizard {
        void ShowStatus(const std::string& text, int pause) override
        {
            ScriptedWizard::ShowStatus(text, pause);
            if (text == "Połączenie otwarte")
                exists = false;
        }
    } wizard;
    std::vector<std::string> asked;
    engine_.SetApplicationMessageBox([&](const std::string& text, long) {
        asked.push_back(text);
        return kIdNo;
    });
    host_->database = db_.name() + "_nowa";
    engine_.SetWizard(&wizard);
    EXPECT_EQ(engine_.Login(host_->identity()), kFailed);
    EXPECT_THAT(asked, ElementsAre("Podmiot dla tego programu nie istnieje na serwerze.\nCzy założyć nowy podmiot?"));
    EXPECT_FALSE(dbsrv::databaseExists(*dbsrv::testing::serverConnection(), host_->database));
}

// The program's one company database goes between its check and its opening: after the page that
// says so comes the question whether to make it, as always when it is missing; giving up on the page
// does not end the login as a user's choice.
TEST_F(LoginRoads, AOneDatabaseThatWentBeforeItsOpeningIsAskedAboutAfterItsPage)
{
    auto server = dbsrv::testing::serverConnection();
    const std::string away = db_.name() + "_gdzie";
    struct HeaderWatchingWizard : ScriptedWizard {
        bool companyShown = false;
        void ShowLoginHeader(const std::string& server, const std::string& company, const std::string& version) override
        {
            ScriptedWizard::ShowLoginHeader(server, company, version);
            companyShown = companyShown || !company.empty();
        }
    } wizard;
    bool renamed = false;
    // Offline, the first opening fails and the company step runs; once it has checked the database
    // and shown its name, the next opening finds it gone.
    dbsrv::setOnline(*server, db_.name(), false);
    engine_.SetWaitCursor([&] {
        if (wizard.companyShown && !renamed) {
            renamed = true;
            dbsrv::renameDatabase(*server, db_.name(), away);
        }
        return std::shared_ptr<void>();
    });
    wizard.GiveUp("błąd: Podmiot nie istnieje.");
    wizard.answers.push_back(kIdNo);
    engine_.SetWizard(&wizard);
    const HRESULT result = engine_.Login(host_->identity());
    if (renamed)
        dbsrv::renameDatabase(*server, away, db_.name());
    EXPECT_TRUE(renamed);
    EXPECT_EQ(result, kFailed);
    EXPECT_THAT(wizard.pages, ElementsAre("błąd: Podmiot nie istnieje."));
    EXPECT_THAT(wizard.questions,
                ElementsAre("Podmiot dla tego programu nie istnieje na serwerze.\nCzy założyć nowy podmiot?"));
}

TEST_F(LoginRoads, ChangingTheOperatorAlwaysAsks)
{
    host_->hostConnection = db_.connect();
    EXPECT_EQ(engine_.ChangeOperator(host_->identity()), E_NOTIMPL) << "no login window";
    wizard_.Next("operator", [this](WizardValues& v) {
        EXPECT_TRUE(v.operatorChange);
        EXPECT_FALSE(engine_.Interactive()) << "the road set the interactive flag itself";
        return StepEnd::Next;
    });
    engine_.SetWizard(&wizard_);
    EXPECT_EQ(engine_.ChangeOperator(host_->identity()), S_OK);
    EXPECT_EQ(engine_.Connection(), host_->hostConnection) << "the host's own connection";
    EXPECT_EQ(host_->userName, "Szef");
    EXPECT_EQ(engine_.Settings().ReadLastUsed(kLastOperator), "Szef");
    // A host without a connection leaves the login none either.
    host_->hostConnection = nullptr;
    wizard_.Next("operator", [](WizardValues&) { return StepEnd::GaveUp; });
    EXPECT_TRUE(FAILED(engine_.ChangeOperator(host_->identity())));
    EXPECT_EQ(engine_.Connection(), nullptr);
}

// The operator page starts empty: neither the logged-in user's password nor a wrong one typed before
// is offered again, so choosing another user does not send the previous user's password.
TEST_F(LoginRoads, TheOperatorPageNeverOffersAPassword)
{
    db_.addUser(2, "Nowak", "Anna", "tajne");
    host_->hostConnection = db_.connect();
    host_->userName = "Nowak Anna";
    host_->userPassword = "tajne";
    std::vector<std::string> offered;
    const auto typing = [&offered](std::string typed) {
        return [&offered, typed](WizardValues& v) {
            offered.push_back(v.operatorPassword);
            v.operatorPassword = typed;
            return StepEnd::Next;
        };
    };
    wizard_.Next("operator", typing("zle"));
    wizard_.Next("błąd: Nieprawidłowe hasło!");
    wizard_.Next("operator", typing("tajne"));
    engine_.SetWizard(&wizard_);
    EXPECT_EQ(engine_.ChangeOperator(host_->identity()), S_OK);
    EXPECT_THAT(offered, ElementsAre("", ""));
    EXPECT_EQ(host_->userId, 2);
}

// A remembered value that cannot be written changes nothing of the login: the road goes on, and the
// cause is in the error log.
TEST_F(LoginRoads, AProfileThatCannotBeWrittenLeavesTheLoginAsItIs)
{
    const std::filesystem::path folder = profile_.string() + ".folder";
    std::filesystem::create_directories(folder);
    CLoginEngine engine{LoginSettings(folder)};
    host_->hostConnection = db_.connect();
    wizard_.Next("operator");
    engine.SetWizard(&wizard_);
    EXPECT_EQ(engine.ChangeOperator(host_->identity()), S_OK);
    EXPECT_EQ(host_->userName, "Szef");
    EXPECT_FALSE(host_->loggedErrors.empty());
    std::filesystem::remove_all(folder);
}

TEST(LoginEntry, SilentLoginNeedsItsInformationAndAServer)
{
    CLoginEngine engine{LoginSettings(profileFile())};
    EXPECT_EQ(engine.Login(nullptr), E_INVALIDARG);
    auto host = com::makeObject<TestHost>();
    EXPECT_EQ(engine.Login(host->identity()), E_INVALIDARG) << "no server";
    EXPECT_FALSE(engine.Connection());
    EXPECT_EQ(engine.ChangeServer(host->identity()), E_NOTIMPL);
}

} // namespace
} // namespace qx::login
