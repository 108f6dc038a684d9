#include "dbman/core/damaged.h"
#include "dbman/core/properties.h"
#include "dbman/core/results.h"
#include "dbman/objects/creator.h"
#include "dbman/objects/proginfo.h"
#include "dbman/objects/server_checks.h"
#include "dbman/objects/validator.h"
#include "fixture.h"
#include "platform/ado/connection_string.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/dbsrv/catalog.h"
#include "platform/dbsrv/objects.h"
#include "platform/dbsrv/sessions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qx::dbman {
namespace {

using namespace testing;
using ::testing::HasSubstr;

const std::vector<sql::SchemaScript> kScripts = {
    {"001_a.sql", "CREATE TABLE t (id integer PRIMARY KEY, kwota numeric);"},
    {"002_b.sql", "ALTER TABLE t ADD COLUMN opis text;\ngo\nCREATE TABLE u (x integer);"},
    {"003_c.sql", "ALTER TABLE t ALTER COLUMN kwota TYPE numeric(19,4);\n"
                  "CREATE FUNCTION wersja() RETURNS text LANGUAGE sql AS 'SELECT ''C''';"},
};
const std::vector<VersionRecord> kVersions = {
    {"1.0.0", "1.0", "001_a.sql"}, {"1.1.0", "1.1", "002_b.sql"}, {"1.2.0", "1.2", ""}};

// A company database made by the program of version 1.0, with a few rows.
class Upgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingEvents quiet;
        CDbCreator creator(quiet, old_, {});
        creator.takeConnection(server_);
        creator.create({name_, "Firma Nowak", "velqvpdm", "true", "nazwa", "1.0.0", "1.0"});
        dbsrv::useDatabase(*server_, name_);
        prepare("INSERT INTO t VALUES (1, 10.5), (2, 20)");
    }

    // Runs set-up statements on a session of their own. A session ends on the server a moment after
    // its connection closes, and the upgrade refuses a database anyone is on, so the set-up's
    // sessions (the creator's too) are waited out before the test goes on.
    void prepare(const std::string& sql)
    {
        connectTo(name_)->executeNoRecords(sql);
        dbsrv::terminateSessions(*server_, name_);
    }

    HRESULT upgrade(const VersionedSchema& schema, std::shared_ptr<ado::Connection> connection = {},
                    std::function<void()> afterSteps = {})
    {
        CDbValidator validator(events_, schema);
        validator.setLogFolder(logFolder_.empty() ? logs_.path() : logFolder_);
        validator.takeConnection(connection ? connection : server_);
        return validator.updateDb({"(local)", "", "", true, name_, "Firma Nowak", "1.2", std::move(afterSteps)},
                                  errorText_);
    }

    std::string inCompany(const std::string& sql) { return scalar(*connectTo(name_), sql); }
    std::string property(const std::string& database, std::string_view name)
    {
        return readProperties(*server_, database)->text(name).value_or("(brak)");
    }

    std::optional<std::string> report()
    {
        return base::readFileIfExists(logs_.path() / (name_ + ".txt"));
    }

    std::shared_ptr<ado::Connection> server_ = serverConnection();
    std::string name_ = uniqueName("Firma");
    std::string copy_ = name_ + "-kopia";
    DropAtEnd drop_{{name_, copy_, copy_ + "_1", copy_ + "_2"}};
    VersionedSchema old_{{kScripts[0]}, {kVersions[0]}};
    VersionedSchema current_{kScripts, kVersions};
    RecordingEvents events_;
    TempFolder logs_;
    std::filesystem::path logFolder_; // the logs' own when empty
    std::string errorText_;
};

TEST_F(Upgrade, GoesThroughTwoVersionsKeepingACopy)
{
    EXPECT_EQ(upgrade(current_), S_OK) << errorText_;
    EXPECT_EQ(property(name_, "dbver"), "1.2");
    EXPECT_EQ(property(name_, "wer"), "1.2.0");
    EXPECT_EQ(inCompany("SELECT string_agg(id || '=' || kwota, ',' ORDER BY id) || ' ' || wersja() FROM t"),
              "1=10.5000,2=20.0000 C")
        << "the data came through both steps";
    EXPECT_EQ(server_->defaultDatabase(), name_) << "the caller's connection is where it was";

    EXPECT_EQ(property(copy_, "dbver"), "1.0");
    EXPECT_EQ(property(copy_, "nazwa"), "Firma Nowak (kopia z wersji 1.0)");
    EXPECT_EQ(property(name_, "nazwa"), "Firma Nowak");

    const auto report = base::readFileIfExists(logs_.path() / (name_ + ".txt"));
    ASSERT_TRUE(report);
    EXPECT_THAT(*report, HasSubstr("Aktualizacja podmiotu: " + name_ + " z wersji: 1.0 do wersji: 1.2 dnia: "));
    EXPECT_THAT(*report, HasSubstr("Zastosowano do podmiotu skrypt: 002_b.sql\nModyfikacja wartości wersji: 1.1\n"));
    EXPECT_THAT(*report, HasSubstr("Zastosowano do podmiotu skrypt: 003_c.sql\nModyfikacja wartości wersji: 1.2\n"));
    EXPECT_EQ(events_.log.front(), "Tworzenie kopii zapasowej podmiotu...");
    EXPECT_EQ(events_.log.back(), "Aktualizacja struktury podmiotu zakończona sukcesem");

    events_.log.clear();
    EXPECT_EQ(upgrade(current_), S_OK) << "nothing left to do";
    EXPECT_TRUE(events_.log.empty());
    EXPECT_FALSE(dbsrv::databaseExists(*server_, copy_ + "_1")) << "no copy when nothing changes";
}

TEST_F(Upgrade, AFailedStepPutsTheDatabaseBackAsItWas)
{
    const VersionedSchema failing({kScripts[0], kScripts[1], {"003_zly.sql", "SELECT 1;\ngo\nALTER TABLE t\n  DROP KOLUMNA kwota;"}},
                                  kVersions);
    EXPECT_EQ(upgrade(failing), kUpgradeFailed);
    EXPECT_THAT(errorText_, HasSubstr("Aktualizacja podmiotu nie powiodła się!"));
    EXPECT_THAT(errorText_, HasSubstr("Skrypt „003_zly.sql”, wiersz 4:"));
    EXPECT_THAT(errorText_, HasSubstr("Przywrócenie podmiotu powiodło się."));

    EXPECT_EQ(property(name_, "dbver"), "1.0") << "not the version of the step that did succeed";
    EXPECT_EQ(property(name_, "nazwa"), "Firma Nowak");
    EXPECT_EQ(inCompany("SELECT count(*) FROM pg_class WHERE relname = 'u'"), "0");
    EXPECT_EQ(inCompany("SELECT count(*) FROM t"), "2");
    EXPECT_FALSE(dbsrv::databaseExists(*server_, copy_)) << "the copy stands in the database's place";
    EXPECT_EQ(server_->defaultDatabase(), name_);
    const auto report = base::readFileIfExists(logs_.path() / (name_ + ".txt"));
    ASSERT_TRUE(report);
    EXPECT_THAT(*report, HasSubstr("Aktualizacja podmiotu nie powiodła się: 80040e14: Skrypt „003_zly.sql”"));
    EXPECT_THAT(*report, HasSubstr("Przywrócenie podmiotu powiodło się.\n"));
}

// The upgrade refuses no database of a pre-release program itself: the login asked before it.
TEST_F(Upgrade, ADatabaseOfAPreReleaseProgramIsUpgradedWhenAsked)
{
    changeProperties(*server_, name_, [](DatabaseProperties& properties) { properties.set("BETA", "1"); });
    EXPECT_EQ(upgrade(current_), S_OK) << errorText_;
    EXPECT_EQ(property(name_, "dbver"), "1.2");
}

// A step whose session the server ends cannot be rolled back: the report names the step's error
// before the database is put back.
TEST_F(Upgrade, ARollbackThatFailsIsReportedWithTheStepsError)
{
    const VersionedSchema cut({kScripts[0], kScripts[1], {"003_koniec.sql", "SELECT pg_terminate_backend(pg_backend_pid());"}},
                              kVersions);
    EXPECT_TRUE(FAILED(upgrade(cut)));
    const auto written = report();
    ASSERT_TRUE(written);
    EXPECT_THAT(*written, HasSubstr("Błąd w trakcie aktualizacji: "));
}

// The last step leaves the database with a description that is not the program's, so its versions
// cannot be written: the report says so and the upgrade goes on; the next one writes them.
TEST_F(Upgrade, AVersionThatCannotBeWrittenIsReportedAndTheNextUpgradeWritesIt)
{
    const VersionedSchema spoiling(
        {kScripts[0], kScripts[1],
         {"003_c.sql", kScripts[2].text + "\ngo\nDO $$ BEGIN EXECUTE format('COMMENT ON DATABASE %I IS %L', "
                                          "current_database(), 'obcy'); END $$;"}},
        kVersions);
    EXPECT_EQ(upgrade(spoiling), S_OK) << errorText_;
    EXPECT_EQ(inCompany("SELECT wersja()"), "C") << "the step stays";
    EXPECT_EQ(dbsrv::databaseComment(*server_, name_), "obcy");
    EXPECT_THAT(*report(), HasSubstr("Modyfikacja wartości wersji: 1.1\nWartość wersji została zmodyfikowana\n"));
    EXPECT_THAT(*report(), HasSubstr("Modyfikacja wartości wersji: 1.2\nBłąd modyfikacji wartości wersji: 80004005: "
                                     "Opis bazy danych „" + name_ + "” nie pochodzi z programu"));
    EXPECT_EQ(events_.log.back(), "Aktualizacja struktury podmiotu zakończona sukcesem");

    dbsrv::setDatabaseComment(*server_, name_, R"({"velqvpdm":"true","nazwa":"Firma Nowak","wer":"1.1.0","dbver":"1.1"})");
    EXPECT_EQ(upgrade(spoiling), S_OK) << "no script runs twice: " << errorText_;
    EXPECT_EQ(property(name_, "dbver"), "1.2");
    EXPECT_EQ(property(name_, "wer"), "1.2.0");
}

TEST_F(Upgrade, TheWorkHookedAfterTheStepsRunsOnceThenAndItsFailurePutsTheCopyBack)
{
    EXPECT_EQ(upgrade(current_, {}, [] { throw base::Error(E_ACCESSDENIED, "Praca po aktualizacji odmówiona."); }),
              kUpgradeFailed);
    EXPECT_THAT(errorText_, HasSubstr("Przywrócenie podmiotu powiodło się."));
    EXPECT_EQ(property(name_, "dbver"), "1.0");
    EXPECT_THAT(*report(), HasSubstr("Aktualizacja podmiotu nie powiodła się: 80070005: Praca po aktualizacji odmówiona."));

    events_.log.clear();
    std::vector<std::string> seen;
    EXPECT_EQ(upgrade(current_, {},
                      [&] {
                          seen.push_back(property(name_, "dbver") + " " +
                                         std::to_string(std::count(events_.log.begin(), events_.log.end(),
                                                                   "Odtwarzanie obiektów użytkownika...")));
                      }),
              S_OK)
        << errorText_;
    EXPECT_EQ(seen, std::vector<std::string>{"1.2 0"}) << "once, after the last step and before the user objects";
}

// The restore keeps the damaged database's company name; one whose name cannot be read is not
// restored at all, and the copy stays beside it.
TEST_F(Upgrade, ADatabaseWhoseNameCannotBeReadIsNotRestored)
{
    EXPECT_EQ(upgrade(current_, {},
                      [&] {
                          dbsrv::setDatabaseComment(*server_, name_, R"({"velqvpdm":"true"})");
                          throw base::Error(E_ACCESSDENIED, "Praca po aktualizacji odmówiona.");
                      }),
              kUpgradeFailed);
    EXPECT_THAT(errorText_, HasSubstr("Przywrócenie podmiotu nie udało się."));
    EXPECT_EQ(dbsrv::databaseComment(*server_, name_), R"({"velqvpdm":"true"})") << "left as the failure left it";
    EXPECT_TRUE(dbsrv::databaseExists(*server_, copy_));
    EXPECT_EQ(property(copy_, "nazwa"), "Firma Nowak (kopia z wersji 1.0)");
}

// The error text names the upgrade's report, with an empty path when none could be opened.
TEST_F(Upgrade, AFailureNamesTheReportEvenWhenNoneIsOpen)
{
    const auto blocked = logs_.path() / "plik";
    base::writeFileAtomically(blocked, "");
    logFolder_ = blocked / "Log";
    EXPECT_EQ(upgrade(current_, {}, [] { throw base::Error(E_ACCESSDENIED, "Praca po aktualizacji odmówiona."); }),
              kUpgradeFailed);
    EXPECT_THAT(errorText_, HasSubstr("\nRaport z aktualizacji utworzono w: \n"));
}

TEST_F(Upgrade, UserObjectsComeBackAfterTheSteps)
{
    prepare(R"(
        CREATE FUNCTION brutto(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS 'SELECT n * 1.23';
        CREATE VIEW "Kwoty brutto" AS SELECT id, brutto(kwota) AS brutto FROM t;
        CREATE FUNCTION pilnuj() RETURNS trigger LANGUAGE plpgsql AS $$
            BEGIN IF NEW.kwota < 0 THEN RAISE EXCEPTION 'ujemna'; END IF; RETURN NEW; END $$;
        CREATE TRIGGER pilnuj BEFORE INSERT OR UPDATE ON t FOR EACH ROW EXECUTE FUNCTION pilnuj();
    )");
    EXPECT_EQ(upgrade(current_), S_OK) << errorText_;
    auto company = connectTo(name_);
    EXPECT_EQ(scalar(*company, "SELECT brutto::text FROM \"Kwoty brutto\" WHERE id = 2"), "24.600000");
    EXPECT_THROW(company->executeNoRecords("INSERT INTO t VALUES (3, -1)"), ado::DbException) << "the trigger is back";
    const auto script = base::readFileIfExists(logs_.path() / (name_ + ".sql"));
    ASSERT_TRUE(script);
    EXPECT_LT(script->find("brutto(n numeric)"), script->find("\"Kwoty brutto\"")) << "a function before its view";
    EXPECT_NE(std::find(events_.log.begin(), events_.log.end(), "Odtworzono obiekty użytkownika"), events_.log.end());
}

TEST_F(Upgrade, AUserObjectTheStepsLeaveNoPlaceForIsKeptByPuttingTheCopyBack)
{
    prepare("CREATE VIEW kwoty AS SELECT id, kwota FROM t");
    const VersionedSchema dropping({kScripts[0], kScripts[1], {"003_c.sql", "ALTER TABLE t DROP COLUMN kwota;"}},
                                   kVersions);
    EXPECT_EQ(upgrade(dropping), kUpgradeFailed);
    EXPECT_THAT(errorText_, HasSubstr("Nie można odtworzyć obiektu „kwoty”"));
    EXPECT_THAT(errorText_, HasSubstr("Przywrócenie podmiotu powiodło się."));
    EXPECT_EQ(inCompany("SELECT sum(kwota)::text FROM kwoty"), "30.5") << "the view and its data are as before";
    EXPECT_EQ(property(name_, "dbver"), "1.0");
}

// Takes the name of the safety copy just before the copy is made, so that the server refuses it.
class CopyRefusingEvents : public RecordingEvents {
public:
    explicit CopyRefusingEvents(std::string copy) : copy_(std::move(copy)) {}
    void percentComplete(long percent) override
    {
        RecordingEvents::percentComplete(percent);
        if (percent == 40 && !taken_) {
            taken_ = true;
            dbsrv::createDatabase(*serverConnection(), copy_);
        }
    }

private:
    std::string copy_;
    bool taken_ = false;
};

TEST_F(Upgrade, WithoutACopyAFailedStepKeepsTheUserObjectsOfTheStepsBefore)
{
    prepare("CREATE VIEW kwoty AS SELECT id, kwota FROM t");
    CopyRefusingEvents events(copy_);
    events.answer = kIdYes;
    const VersionedSchema failing({kScripts[0], kScripts[1], {"003_zly.sql", "ALTER TABLE t DROP KOLUMNA kwota;"}},
                                  kVersions);
    CDbValidator validator(events, failing);
    validator.setLogFolder(logs_.path());
    validator.takeConnection(server_);
    EXPECT_EQ(validator.updateDb({"(local)", "", "", true, name_, "Firma Nowak", "1.2"}, errorText_), kUpgradeFailed);
    EXPECT_EQ(events.questions.size(), 2u) << "the copy was refused and the user went on without one";
    EXPECT_THAT(errorText_, Not(HasSubstr("Nie udało się odzyskać")));
    EXPECT_EQ(property(name_, "dbver"), "1.1") << "the step that committed stays";
    EXPECT_EQ(inCompany("SELECT sum(kwota)::text FROM kwoty"), "30.5") << "and the view it dropped is back";
}

TEST_F(Upgrade, ACircleOfUserObjectsIsRefusedBeforeAnythingHappens)
{
    prepare(R"(
        CREATE VIEW v1 AS SELECT 1 AS a;
        CREATE FUNCTION f() RETURNS integer LANGUAGE sql BEGIN ATOMIC SELECT a FROM v1; END;
        CREATE OR REPLACE VIEW v1 AS SELECT f() AS a;
    )");
    const HRESULT hr = upgrade(current_);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_THAT(errorText_, HasSubstr("f() → v1 → f()"));
    EXPECT_FALSE(dbsrv::databaseExists(*server_, copy_));
    EXPECT_EQ(property(name_, "dbver"), "1.0");
}

// Another program's session on the database stops it; a second connection of this program does not.
TEST_F(Upgrade, AnotherProgramsSessionOnTheDatabaseStopsItButThisProgramsOwnDoNot)
{
    {
        const dbsrv::testing::ForeignSession someone(name_);
        EXPECT_EQ(upgrade(current_), kDatabaseInUse);
        EXPECT_EQ(errorText_, "Podłączony jest użytkownik z komputera o nazwie: lokalnie\n");
        EXPECT_FALSE(dbsrv::databaseExists(*server_, copy_));
    }
    auto mine = connectTo(name_);
    EXPECT_EQ(upgrade(current_), S_OK) << errorText_;
    EXPECT_EQ(property(name_, "dbver"), "1.2");
}

// A look-up of the sessions that fails cannot rule anyone out: the database counts as in use, with the cause.
TEST(OtherHosts, AFailedLookUpCountsAsSomeoneConnected)
{
    const auto closed = ado::Connection::create();
    std::string hosts;
    EXPECT_NO_THROW(hosts = GetOtherHosts(*closed, "dowolna"));
    EXPECT_GT(hosts.size(), 1u) << "the cause is given";
}

// A log-in that may create databases but not copy this one, which it does not own.
class UpgradeWithoutCopy : public Upgrade {
protected:
    void SetUp() override
    {
        Upgrade::SetUp();
        dbsrv::useDatabase(*server_, "master");
        server_->executeNoRecords("CREATE ROLE \"" + role_ + "\" LOGIN CREATEDB PASSWORD 'Tajne-1'");
        prepare("GRANT SELECT ON ALL TABLES IN SCHEMA public TO \"" + role_ + "\"");
    }
    void TearDown() override
    {
        connectTo(name_)->executeNoRecords("DROP OWNED BY \"" + role_ + "\"");
        server_->executeNoRecords("DROP ROLE IF EXISTS \"" + role_ + "\"");
    }
    std::shared_ptr<ado::Connection> asRole()
    {
        ado::ConnectionString target;
        target.dataSource = "(local)";
        target.catalog = name_;
        target.userId = role_;
        target.password = "Tajne-1";
        auto connection = ado::Connection::create();
        connection->open(target.format());
        return connection;
    }
    HRESULT upgradeAsRole()
    {
        CDbValidator validator(events_, current_);
        validator.setLogFolder(logs_.path());
        validator.takeConnection(asRole());
        return validator.updateDb({"(local)", role_, "Tajne-1", false, name_, "Firma Nowak", "1.2"}, errorText_);
    }

    std::string role_ = uniqueName("qx_aktualizujacy");
};

TEST_F(UpgradeWithoutCopy, IsCancelledUnlessTheUserAgreesTwice)
{
    events_.answer = kIdNo;
    EXPECT_EQ(upgradeAsRole(), kUpgradeCancelled);
    EXPECT_EQ(events_.questions, std::vector<std::string>{CDbValidator::GetBackupFailedText()});
    EXPECT_FALSE(std::filesystem::exists(logs_.path() / (name_ + ".txt"))) << "no report of an upgrade not begun";

    events_.questions.clear();
    events_.answer = kIdYes;
    EXPECT_EQ(upgradeAsRole(), kUpgradeFailed) << "the role may not change the tables";
    EXPECT_EQ(events_.questions.size(), 2u);
    EXPECT_THAT(errorText_, Not(HasSubstr("Przywr"))) << "without a copy nothing is put back";
    EXPECT_EQ(property(name_, "dbver"), "1.0");
}

// An upgrade in a child process, stopped by SIGKILL where its events reach the chosen message.
class KilledUpgrade : public Upgrade {
protected:
    // The chosen occurrence of a message, or with `percent` the first report of that percentage after it.
    struct KillPoint {
        std::string message;
        int occurrence = 1;
        long percent = -1;
    };

    // Tells the parent through the pipe that the point is reached, and waits there for the kill.
    class StoppingEvents : public RecordingEvents {
    public:
        StoppingEvents(KillPoint point, int pipe) : point_(std::move(point)), pipe_(pipe) {}
        void message(const std::string& text) override
        {
            if (text == point_.message && ++seen_ == point_.occurrence && point_.percent < 0)
                Stop();
        }
        void percentComplete(long percent) override
        {
            if (point_.percent >= 0 && seen_ >= point_.occurrence && percent == point_.percent)
                Stop();
        }

    private:
        [[noreturn]] void Stop()
        {
            (void)::write(pipe_, "!", 1);
            for (;;)
                ::pause();
        }

        KillPoint point_;
        int pipe_;
        int seen_ = 0;
    };

    // Whether the child reached the point (or `killWhen` held, polled while the child runs); it is
    // killed either way (after `beforeKill`, when it reached the point), `afterKill` runs, and the
    // child's sessions are waited out.
    bool upgradeKilledAt(const KillPoint& point, const VersionedSchema& schema,
                         const std::function<bool()>& killWhen = {}, const std::function<void()>& afterKill = {},
                         const std::function<void()>& beforeKill = {})
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        dbsrv::useDatabase(*server_, "master"); // the upgrade refuses a database anyone else is on
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            try {
                StoppingEvents events(point, fds[1]);
                CDbValidator validator(events, schema);
                validator.setLogFolder(logs_.path());
                auto connection = serverConnection();
                dbsrv::useDatabase(*connection, name_);
                validator.takeConnection(connection);
                std::string text;
                validator.updateDb({"(local)", "", "", true, name_, "Firma Nowak", "1.2"}, text);
            } catch (...) {
            }
            ::_exit(0); // the point was never reached
        }
        ::close(fds[1]);
        char signal = 0;
        const bool reached = child > 0 && (killWhen ? runsUntil(child, killWhen) : ::read(fds[0], &signal, 1) == 1);
        ::close(fds[0]);
        if (reached && beforeKill)
            beforeKill();
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        if (afterKill)
            afterKill();
        dbsrv::terminateSessions(*server_, name_);
        dbsrv::useDatabase(*server_, name_);
        return reached;
    }

    // Whether `when` came to hold while the child still ran (left unreaped, so that its number stays
    // its own for the kill).
    static bool runsUntil(pid_t child, const std::function<bool()>& when)
    {
        for (;;) {
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
                return false;
            if (when())
                return true;
            ::usleep(2000);
        }
    }

    // No copy can pass for the database: each bears its own name as a copy of a version.
    void expectCopiesMarked()
    {
        for (const auto& entry : dbsrv::listDatabases(*server_)) {
            if (entry.name.rfind(copy_, 0) != 0)
                continue;
            const auto properties = readProperties(*server_, entry.name);
            ASSERT_TRUE(properties) << entry.name;
            EXPECT_THAT(properties->text("nazwa").value_or("(brak)"), HasSubstr("Firma Nowak (kopia z wersji 1."))
                << entry.name;
        }
        EXPECT_EQ(property(name_, "nazwa"), "Firma Nowak");
    }

    void addUserObjects()
    {
        prepare(R"(
            CREATE FUNCTION brutto(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS 'SELECT n * 1.23';
            CREATE VIEW "Kwoty brutto" AS SELECT id, brutto(kwota) AS brutto FROM t;
        )");
    }
    bool userViewWorks()
    {
        try {
            return inCompany("SELECT count(*) FROM \"Kwoty brutto\" WHERE id = 2 AND brutto = 24.6") == "1";
        } catch (const std::exception&) {
            return false;
        }
    }
    std::string keptCount()
    {
        if (inCompany("SELECT CASE WHEN to_regclass('pd_obiektuzytkownika') IS NULL THEN '-' ELSE '+' END") == "-")
            return "-";
        return inCompany("SELECT count(*) FROM pd_ObiektUzytkownika");
    }
};

struct KillCase {
    const char* name;
    std::string message; // the kill comes at this message of the upgrade's events
    int occurrence;
    bool failingStep;      // the last step's script fails, so the copy is being put back
    std::string versionLeft;
    std::string keptLeft;  // definitions the kill leaves kept in the database: "-" none, else how many
    bool nextIsLogIn;      // else the next upgrade
};

void PrintTo(const KillCase& c, std::ostream* out)
{
    *out << c.name;
}

class UpgradeKilled : public KilledUpgrade, public ::testing::WithParamInterface<KillCase> {};

TEST_P(UpgradeKilled, TheNextRunBringsTheUserObjectsBackAndNoCopyPassesForTheDatabase)
{
    const auto& c = GetParam();
    const VersionedSchema failing({kScripts[0], kScripts[1], {"003_zly.sql", "ALTER TABLE t DROP KOLUMNA kwota;"}},
                                  kVersions);
    addUserObjects();
    ASSERT_TRUE(upgradeKilledAt({c.message, c.occurrence}, c.failingStep ? failing : current_));
    EXPECT_EQ(property(name_, "dbver"), c.versionLeft);
    EXPECT_EQ(keptCount(), c.keptLeft);
    EXPECT_EQ(userViewWorks(), c.keptLeft == "-") << "an object is either there or kept";
    expectCopiesMarked();

    if (c.nextIsLogIn) {
        CDbValidator validator(events_, current_);
        validator.setLogFolder(logs_.path());
        validator.takeConnection(server_);
        EXPECT_EQ(validator.validate(name_, "velqvpdm"), "Firma Nowak");
    } else {
        EXPECT_EQ(upgrade(current_), S_OK) << errorText_;
    }
    EXPECT_EQ(property(name_, "dbver"), "1.2");
    EXPECT_TRUE(userViewWorks());
    EXPECT_EQ(keptCount(), "-") << "nothing waits any more";
    expectCopiesMarked();
    const auto log = report();
    ASSERT_TRUE(log);
    EXPECT_THAT(log->substr(log->rfind(std::string(72, '='))), HasSubstr("Odtworzono obiekty użytkownika\n"));
    const auto script = base::readFileIfExists(logs_.path() / (name_ + ".sql"));
    ASSERT_TRUE(script);
    if (c.keptLeft != "-") {
        EXPECT_LT(script->find("brutto(n numeric)"), script->find("\"Kwoty brutto\"")) << *script;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, UpgradeKilled,
    ::testing::Values(KillCase{"InTheFirstStepBeforeItsCommit", "Aktualizowanie podmiotu...", 1, false, "1.0", "-", false},
                      KillCase{"InTheSecondStepAfterTheFirstCommitted", "Aktualizowanie podmiotu...", 2, false, "1.1",
                               "2", false},
                      KillCase{"AfterTheLastCommitBeforeTheObjectsComeBack", "Odtwarzanie obiektów użytkownika...", 1,
                               false, "1.2", "2", true},
                      KillCase{"PuttingTheCopyBackAfterAFailedStep", "Przywracanie podmiotu...", 1, true, "1.1", "2",
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// Killed while the server copies the database: the server makes the copy all the same, and the next
// upgrade removes it and says so, rather than taking it for a copy or leaving it beside a new one.
TEST_F(KilledUpgrade, ACopyCutShortIsRemovedAndNamedByTheNextUpgrade)
{
    const std::string making = copy_ + "-tworzona";
    const DropAtEnd dropMaking({making});
    // A change of the database's comment under way holds the copy up; the kill comes meanwhile.
    const auto holder = serverConnection();
    holder->beginTrans();
    dbsrv::setDatabaseComment(*holder, name_, dbsrv::databaseComment(*holder, name_));
    // Not in a transaction, where the server would answer from the transaction's first look. Only
    // copies of this database count: other tests make databases on the server meanwhile.
    const auto watcher = serverConnection();
    std::string sourceLiteral = "'";
    for (const char c : name_)
        sourceLiteral += c == '\'' ? std::string("''") : std::string(1, c);
    sourceLiteral += "'";
    const auto copying = [&](const char* state) {
        return scalar(*watcher, "SELECT count(*) FROM pg_stat_activity WHERE query LIKE 'CREATE DATABASE %' "
                                "AND position('TEMPLATE ' || quote_ident(" + sourceLiteral + ") IN query) > 0 "
                                "AND backend_type = 'client backend' AND pid <> pg_backend_pid()" + std::string(state));
    };
    // The server goes on with the killed program's copy once the database is free, as nobody else is on it.
    // Other test programs on the shared server sweep copies cut short whose lock is free: the copy's lock,
    // taken as soon as the killed program's session lets it go, keeps the copy for this test's upgrade.
    bool ended = false;
    std::optional<dbsrv::ExclusiveLock> keptForTheUpgrade;
    const auto letItEnd = [&] {
        holder->rollbackTrans();
        for (int wait = 0; wait < 3000 && !keptForTheUpgrade; ++wait) {
            if (auto taken = dbsrv::ExclusiveLock::tryTake(watcher, "kopiowanie:" + making))
                keptForTheUpgrade.emplace(std::move(*taken));
            else
                ::usleep(10000);
        }
        for (int wait = 0; wait < 3000 && copying("") != "0"; ++wait)
            ::usleep(10000);
        ended = copying("") == "0";
    };
    ASSERT_TRUE(upgradeKilledAt({}, current_, [&] { return copying(" AND wait_event_type = 'Lock'") != "0"; }, letItEnd));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(dbsrv::databaseExists(*server_, making)) << "the whole copy, under the name it was made under";
    EXPECT_FALSE(dbsrv::databaseExists(*server_, copy_)) << "no copy under the copy's name without its description";
    // Let go only as the upgrade sets to work: let go sooner, another program's upgrade on the shared
    // server may sweep the copy first.
    events_.onProcessStarted = [&] { keptForTheUpgrade.reset(); };

    events_.log.clear();
    EXPECT_EQ(upgrade(current_), S_OK) << errorText_;
    EXPECT_THAT(events_.log, ::testing::Contains("Usunięto bazę danych „" + making +
                                      "” pozostawioną przez przerwane kopiowanie podmiotu."));
    EXPECT_FALSE(dbsrv::databaseExists(*server_, making));
    EXPECT_TRUE(dbsrv::databaseExists(*server_, copy_));
    EXPECT_FALSE(dbsrv::databaseExists(*server_, copy_ + "_1")) << "the name was free again";
    expectCopiesMarked();
    EXPECT_EQ(property(name_, "dbver"), "1.2");
}

// The damaged database set aside as the copy takes its place: what the sweeps of what runs left said
// of it, until it went. Programs beside this one sweep the server too, and may take it first.
std::vector<dbsrv::AbandonedDatabase> sweptUntilGone(ado::Connection& server, const std::string& damaged)
{
    std::vector<dbsrv::AbandonedDatabase> said;
    for (int sweep = 0; sweep < 3000 && dbsrv::databaseExists(server, damaged); ++sweep) {
        for (const auto& left : removeAbandonedDamaged(server.shared_from_this()))
            if (left.name == damaged)
                said.push_back(left);
        ::usleep(10000);
    }
    return said;
}

const VersionedSchema kFailingLastStep({kScripts[0], kScripts[1], {"003_zly.sql", "ALTER TABLE t DROP KOLUMNA kwota;"}},
                                       kVersions);

// Someone on the damaged database as the copy takes its place: it is not dropped under them, the
// upgrade says so, and the next sweep once nobody is on it removes it.
TEST_F(Upgrade, ADamagedDatabaseSomeoneIsOnStaysAndTheUpgradeSaysSo)
{
    const std::string damaged = name_ + "-uszkodzona";
    const DropAtEnd dropDamaged({damaged});
    std::shared_ptr<ado::Connection> onIt;
    bool restoring = false;
    events_.onMessage = [&](const std::string& text) { restoring = restoring || text == "Przywracanie podmiotu..."; };
    events_.onPercent = [&](long percent) {
        if (restoring && percent == 100 && !onIt)
            onIt = connectTo(damaged);
    };
    EXPECT_EQ(upgrade(kFailingLastStep), kUpgradeFailed);
    const std::string stays = "Uszkodzonej bazy danych „" + damaged + "” nie usunięto, ponieważ ktoś z niej korzysta";
    EXPECT_THAT(errorText_, HasSubstr("Przywrócenie podmiotu powiodło się.\n" + stays));
    EXPECT_THAT(events_.log, ::testing::Contains(HasSubstr(stays)));
    EXPECT_THAT(events_.log, ::testing::Each(Not(HasSubstr("Usuwanie")))) << "the restore has no status of its own";
    const auto log = report();
    ASSERT_TRUE(log);
    EXPECT_THAT(*log, HasSubstr(stays));
    EXPECT_EQ(property(name_, "dbver"), "1.0") << "the copy stands in the database's place";
    EXPECT_EQ(dbsrv::databaseComment(*server_, damaged), kDamagedComment) << "no company database";

    ASSERT_TRUE(onIt);
    onIt.reset();
    for (const auto& said : sweptUntilGone(*server_, damaged))
        EXPECT_TRUE(said.inUse || said.failure.empty()) << said.failure;
    EXPECT_FALSE(dbsrv::databaseExists(*server_, damaged));
}

// A copy an earlier version left without its description is named, not removed: nothing tells it
// from a database the user named so.
TEST_F(Upgrade, ACopyWithoutItsDescriptionIsNamedAndKept)
{
    dbsrv::createDatabase(*server_, copy_, {.templateName = "template0", .icuLocale = {}});
    EXPECT_EQ(upgrade(current_), S_OK) << errorText_;
    EXPECT_THAT(events_.log, ::testing::Contains("Baza danych „" + copy_ +
                                      "” nie ma opisu podmiotu: to zapewne kopia niedokończona przez przerwaną "
                                      "aktualizację. Można ją usunąć poleceniem DROP DATABASE na serwerze."));
    EXPECT_FALSE(dbsrv::databaseComment(*server_, copy_));
    EXPECT_EQ(property(copy_ + "_1", "nazwa"), "Firma Nowak (kopia z wersji 1.0)");
}

// Killed once the copy stands in the database's place: the damaged database it leaves aside passes
// for no company, stays while someone is on it and goes with the next sweep after.
TEST_F(KilledUpgrade, ADamagedDatabaseAKillLeavesAsideIsNoCompanyAndGoesWithTheNextSweep)
{
    const std::string damaged = name_ + "-uszkodzona";
    const DropAtEnd dropDamaged({damaged});
    // On it before the kill: no sweep of the programs beside this one drops it under the test.
    std::shared_ptr<ado::Connection> onIt;
    ASSERT_TRUE(upgradeKilledAt({"Przywracanie podmiotu...", 1, 100}, kFailingLastStep, {}, {},
                                [&] { onIt = connectTo(damaged); }));
    EXPECT_EQ(property(name_, "dbver"), "1.0");
    EXPECT_EQ(property(name_, "nazwa"), "Firma Nowak");
    EXPECT_EQ(inCompany("SELECT count(*) FROM t"), "2");
    EXPECT_EQ(dbsrv::databaseComment(*server_, damaged), kDamagedComment);
    EXPECT_FALSE(readProperties(*server_, damaged)) << "listed as no company database";

    // Once the killed program's session has let it go, a sweep names it and leaves it to its user.
    std::vector<dbsrv::AbandonedDatabase> said;
    for (int sweep = 0; sweep < 3000 && said.empty(); ++sweep, ::usleep(10000))
        for (const auto& left : removeAbandonedDamaged(server_))
            if (left.name == damaged)
                said.push_back(left);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said.front().inUse);
    EXPECT_TRUE(dbsrv::databaseExists(*server_, damaged));

    onIt.reset();
    for (const auto& left : sweptUntilGone(*server_, damaged))
        EXPECT_TRUE(left.inUse || left.failure.empty()) << left.failure;
    EXPECT_FALSE(dbsrv::databaseExists(*server_, damaged));
    EXPECT_EQ(upgrade(current_), S_OK) << errorText_;
}

TEST_F(KilledUpgrade, ObjectsThatCannotComeBackAreReportedOnceAndKeptUntilTheyCan)
{
    addUserObjects();
    const VersionedSchema dropping({kScripts[0], kScripts[1], {"003_c.sql", "ALTER TABLE t DROP COLUMN kwota;"}},
                                   kVersions);
    ASSERT_TRUE(upgradeKilledAt({"Odtwarzanie obiektów użytkownika...", 1}, dropping));

    CDbValidator validator(events_, dropping);
    validator.setLogFolder(logs_.path());
    validator.takeConnection(server_);
    try {
        validator.validate(name_, "velqvpdm");
        ADD_FAILURE() << "the log-in must say the view is missing";
    } catch (const base::Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("Nie można odtworzyć obiektu „\"Kwoty brutto\"”"));
        EXPECT_THAT(e.what(), HasSubstr(base::quotedPath(logs_.path() / (name_ + ".sql"))));
    }
    const auto log = report();
    ASSERT_TRUE(log);
    const std::string lastRun = log->substr(log->rfind(std::string(72, '=')));
    EXPECT_THAT(lastRun, HasSubstr("Nie udało się odzyskać obiektów uzytkownika."));
    EXPECT_THAT(lastRun, Not(HasSubstr("Odtworzono"))) << "the report never says they came back";
    const auto script = base::readFileIfExists(logs_.path() / (name_ + ".sql"));
    ASSERT_TRUE(script);
    EXPECT_THAT(*script, HasSubstr("CREATE VIEW \"Kwoty brutto\""));
    EXPECT_EQ(inCompany("SELECT count(*) FROM pg_proc WHERE proname = 'brutto'"), "1") << "what could come back did";
    EXPECT_EQ(keptCount(), "1");

    EXPECT_EQ(validator.validate(name_, "velqvpdm"), "Firma Nowak") << "said once, the log-in goes on";
    EXPECT_EQ(keptCount(), "1") << "the definition waits";

    prepare("ALTER TABLE t ADD COLUMN kwota numeric(19,4); UPDATE t SET kwota = 20 WHERE id = 2");
    EXPECT_EQ(validator.validate(name_, "velqvpdm"), "Firma Nowak");
    EXPECT_TRUE(userViewWorks()) << "once it can, it comes back";
    EXPECT_EQ(keptCount(), "-");
}

// An office made before the rights of the lists, the clients and the bulk operations were in its
// dictionary gets them on its next upgrade; its users keep what they could do, and each new right
// now has a box the head can untick.
TEST(OfficeUpgrade, TheRightsTheProgramChecksComeWithTheirUsersGrants)
{
    const std::string added = "204_uprawnienia_programu.sql";
    std::vector<sql::SchemaScript> previous;
    for (const auto& script : officeSchema().scripts())
        if (script.name != added)
            previous.push_back(script);
    ASSERT_EQ(previous.size() + 1, officeSchema().scripts().size());
    const VersionedSchema before(previous, officeSchema().versions());

    auto server = serverConnection();
    const std::string name = uniqueName("Biuro");
    DropAtEnd drop{{name, name + "-kopia"}};
    RecordingEvents events;
    CDbCreator creator(events, before, {});
    creator.takeConnection(server);
    creator.create({name, "Biuro Nowak", "velqvpdm", "true", "nazwa", "1.0.0", "1.0"});
    dbsrv::useDatabase(*server, name);
    connectTo(name)->executeNoRecords(
        "INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Identyfikator) VALUES (2, 'Nowak', 'an'), (3, 'Lis', 'ol');"
        "INSERT INTO qpd_UzytkUpraw VALUES (1, 2, 1200);"
        "INSERT INTO pd_Identyfikator VALUES ('qpd_UzytkUpraw', 1);");
    const auto missing = [&](long user) {
        return scalar(*connectTo(name), "SELECT string_agg(qupr_Id::text, ',' ORDER BY qupr_Id) FROM (" +
                                            permissionsSql(user) + ") r");
    };
    const std::string missingBefore[] = {missing(2), missing(3)};
    dbsrv::terminateSessions(*server, name);

    CDbValidator validator(events);
    validator.takeConnection(server);
    TempFolder logs;
    validator.setLogFolder(logs.path());
    std::string errorText;
    ASSERT_EQ(validator.updateDb({"(local)", "", "", true, name, "Biuro Nowak", "1.0"}, errorText), S_OK) << errorText;

    const auto office = connectTo(name);
    EXPECT_EQ(scalar(*office, "SELECT qupr_Modul || ': ' || qupr_Nazwa FROM qpd_Uprawnienie WHERE qupr_Id = 1401"),
              "Operacje zbiorcze: Naliczanie deklaracji skarbowych");
    EXPECT_EQ(scalar(*office, "SELECT count(*) FROM qpd_Uprawnienie WHERE qupr_Id IN (101, 1404)"), "2");
    EXPECT_EQ(missing(2), missingBefore[0]) << "he lost nothing he could do";
    EXPECT_EQ(missing(3), missingBefore[1]);
    EXPECT_EQ(scalar(*office, "SELECT count(*) FROM qpd_UzytkUpraw WHERE quup_IdUzytkownik = 1"), "0")
        << "the head holds every right by being the head";
    EXPECT_EQ(scalar(*office, "SELECT ((SELECT idn_Ostatni FROM pd_Identyfikator WHERE idn_Nazwa = 'qpd_UzytkUpraw') = "
                              "max(quup_Id))::text FROM qpd_UzytkUpraw"),
              "true")
        << "the next grant the head gives takes a key of its own";
}

} // namespace
} // namespace qx::dbman
