// The conversion of many client databases through the administration stand-in: the events of a run,
// a database that fails to convert, one out of reach, the stop, the rows of the operation log, and
// the versions each client's own log-in reads.

#include "controls/testing/loggedwarnings.h"
#include "framework/app/tests/test_support.h"
#include "platform/ado/com_objects.h"
#include "platform/com/error_info.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "platform/com/connection_point.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/cocomplexupgrade.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace qx::complex {
namespace {

// Event sink that keeps starts, ends and overall percentages in one list, in order of arrival, so
// a test compares a whole run with one expected list. Message texts and the progress within a
// database stay out of that list: texts are kept apart, and PercentComplete only calls its hook.
class RecordedTaskEvents : public com::Implements<IComplexTaskEvents> {
public:
    HRESULT Message(const char* text) override
    {
        ++messages;
        texts.emplace_back(text);
        return S_OK;
    }
    HRESULT PercentComplete(long) override
    {
        // The hook runs before the event returns, so an Abort made in it reaches the run while the
        // call that raised the event is still open. An empty std::function is skipped, since
        // calling one throws.
        if (onProgress)
            onProgress();
        return S_OK;
    }
    HRESULT PercentComplete2(long percent) override
    {
        // Recorded before the hook, so a stop made from onOverall still finds the percentage that
        // triggered it in the list.
        sequence.push_back(std::to_string(percent) + "%");
        if (onOverall)
            onOverall();
        return S_OK;
    }
    HRESULT ProcessStarted(const char* task) override
    {
        sequence.push_back(std::string("start ") + task);
        return S_OK;
    }
    HRESULT ProcessCompleted(const char* description) override
    {
        sequence.push_back(std::string("end ") + description);
        return S_OK;
    }

    // Nothing here empties it between runs; a test that runs twice clears it itself.
    std::vector<std::string> sequence;
    std::vector<std::string> texts;
    int messages = 0;
    std::function<void()> onProgress;
    std::function<void()> onOverall;
};

// Two databases that convert (_a, _b) and one that does not (_zla), each named by server_.name()
// plus its suffix. The suffix _brak used by some tests is never created, which is what makes that
// database unreachable.
class ComplexUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* suffix : {"_a", "_b"})
            sim::createCompanyDatabase(server_.connectionString(), server_.name() + suffix);
        // A database the company scripts cannot convert: it holds a table of their name already.
        server_.exec("CREATE DATABASE " + server_.name() + "_zla");
        // CREATE DATABASE above takes the name unquoted, and PostgreSQL folds such names to lower
        // case, so this connection finds the database only while server_.name() is a plain
        // lower-case identifier.
        connectTo("_zla")->executeNoRecords("CREATE TABLE pd_Firma (inna integer)");
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(com::advise(upgrade_->identity(), events_.get(), IComplexTaskEvents::iid, &cookie_), S_OK);
    }
    void TearDown() override
    {
        com::unadvise(upgrade_->identity(), IComplexTaskEvents::iid, cookie_);
        const auto server = server_.connect();
        for (const char* suffix : {"_a", "_b", "_zla"})
            ado::testing::dropTestDatabase(*server, server_.name() + suffix);
        // Roles belong to the whole server and outlive the databases. They go last because
        // PostgreSQL refuses to drop a role that still holds privileges, and the grants made in
        // ownLogIn disappear with their databases.
        for (const std::string& role : roles_)
            server_.exec("DROP ROLE IF EXISTS " + role);
    }

    std::shared_ptr<ado::Connection> connectTo(const std::string& suffix) const
    {
        // Only the catalog changes; server and credentials stay those of the test server, so this
        // connection can prepare tables and grants that a client's role could not.
        auto descriptor = ado::ConnectionString::parse(server_.connectionString());
        descriptor.catalog = server_.name() + suffix;
        auto connection = ado::Connection::create();
        connection->open(descriptor.format());
        return connection;
    }
    // A log-in let into the company database of `suffix` alone; the row that uses it.
    DatabaseRow ownLogIn(std::int32_t id, const std::string& suffix, const std::string& name)
    {
        const std::string role = server_.name() + suffix + "_r";
        const std::string database = server_.name() + suffix;
        server_.exec("CREATE ROLE " + role + " LOGIN PASSWORD 'Hasło" + suffix + "'");
        // Noted only after CREATE ROLE has succeeded, so TearDown has the roles that really exist
        // to drop.
        roles_.push_back(role);
        // PostgreSQL lets PUBLIC connect to a new database by default. Without the REVOKE, another
        // client's role could connect here too, and the borrowed log-in would no longer be turned
        // away at the connection.
        server_.exec("REVOKE CONNECT ON DATABASE " + database + " FROM PUBLIC; GRANT CONNECT ON DATABASE " +
                     database + " TO " + role);
        // Table grants must be made from inside the database that holds the tables. These two are
        // enough for the version to be read through this role.
        connectTo(suffix)->executeNoRecords("GRANT SELECT ON pd_Firma, pd_Parametr TO " + role);
        return {id, "(local)", role, "Hasło" + suffix, database, name, false};
    }

    // The counterpart of ownLogIn: user and password stay empty and the last flag is true instead
    // of false. The database is not checked, so a suffix that was never created is accepted.
    DatabaseRow row(std::int32_t id, const std::string& suffix, const std::string& name) const
    {
        return {id, "(local)", "", "", server_.name() + suffix, name, true};
    }
    HRESULT run(const std::vector<DatabaseRow>& rows)
    {
        // The wrapped recordset is a temporary that lives until the end of this statement, so the
        // pointer stays valid throughout the call.
        return upgrade_->Upgrade(ado::wrapRecordset(databasesRecordset(rows)).get());
    }
    // Uses a fresh AdminDatabases for each reading, so a version read after a run cannot come from
    // an object that read it before the run.
    std::string version(const DatabaseRow& database) { return AdminDatabases().Version(database); }

    // Members are destroyed in reverse order: events_ and upgrade_ are released before the class
    // registration in admin_, and server_ goes last.
    ado::testing::TestDatabase server_;
    std::vector<std::string> roles_;
    com::ClassRegistration admin_ = com::registerClass<sim::CAdminQX>();
    com::ComPtr<com::ComObject<CCoComplexUpgrade>> upgrade_ = com::makeObject<CCoComplexUpgrade>();
    com::ComPtr<com::ComObject<RecordedTaskEvents>> events_ = com::makeObject<RecordedTaskEvents>();
    DWORD cookie_ = 0;
};

TEST_F(ComplexUpgrade, ADatabaseThatFailsToConvertIsToldByItsEventsAndTheOthersAreConverted)
{
    // The failing database stands in the middle, so the conversion of the third shows that the run
    // went past it.
    const std::vector<DatabaseRow> rows{row(1, "_a", "Alfa"), row(2, "_zla", "Beta"), row(3, "_b", "Gamma")};
    ASSERT_EQ(version(rows[0]), "1.0");
    const controls::testing::LoggedWarnings warnings;
    EXPECT_EQ(run(rows), S_OK) << "the failure is told by its events, the run went through its list";
    EXPECT_EQ(warnings.collected(), std::vector<std::string>{}) << "told by its events and log row alone";
    // The percentages round down: one of three gives 33, two give 66, and the failed database
    // counts as done. The second 100% closes the run and follows the one for the third database.
    EXPECT_EQ(events_->sequence,
              (std::vector<std::string>{"start Konwersja podmiotu Alfa", "end Konwersja zakończona sukcesem", "33%",
                                        "start Konwersja podmiotu Beta", "end Konwersja nie powiodła się", "66%",
                                        "start Konwersja podmiotu Gamma", "end Konwersja zakończona sukcesem", "100%",
                                        "100%"}));
    EXPECT_EQ(version(rows[0]), sim::companySchemaVersion());
    EXPECT_EQ(version(rows[2]), sim::companySchemaVersion());
}

TEST_F(ComplexUpgrade, ADatabaseOutOfReachEndsTheRunThere)
{
    const std::vector<DatabaseRow> rows{row(1, "_a", "Alfa"), row(2, "_brak", "Beta"), row(3, "_b", "Gamma")};
    EXPECT_EQ(run(rows), entara::E_QX_DATABASE_GONE);
    // Unlike a failed conversion, an unreachable database gets a start but no end and no
    // percentage of its own; only the closing 100% follows.
    EXPECT_EQ(events_->sequence, (std::vector<std::string>{"start Konwersja podmiotu Alfa",
                                                           "end Konwersja zakończona sukcesem", "33%",
                                                           "start Konwersja podmiotu Beta", "100%"}));
    const std::string failure = failureText(entara::E_QX_DATABASE_GONE);
    EXPECT_EQ(failure.find("Gamma"), std::string::npos) << "the error tells its cause, no list of names: " << failure;
    // This database exists and can be converted, so the old version shows that the run never came
    // to it.
    EXPECT_EQ(version(rows[2]), "1.0");
}

TEST_F(ComplexUpgrade, StopDuringTheFirstDatabaseStartsNoOther)
{
    events_->onProgress = [this] { upgrade_->Abort(); };
    EXPECT_EQ(run({row(1, "_a", "Alfa"), row(2, "_b", "Beta")}), kComplexTaskAborted);
    // The stopped database is told as failed, with no percentage of its own: with two databases a
    // finished first one would have given 50%.
    EXPECT_EQ(events_->sequence,
              (std::vector<std::string>{"start Konwersja podmiotu Alfa", "end Konwersja nie powiodła się", "100%"}));
    EXPECT_FALSE(com::takeErrorInfo()) << "the run's own stop is its code alone";
}

// The stop comes from the user's thread while the conversion of the first database is under way and
// before it has reported any progress: it reaches the conversion in hand at once, not at a later event.
TEST_F(ComplexUpgrade, StopFromAnotherThreadReachesTheConversionInHandAtOnce)
{
    // The conversion waits for this lock on its record of scripts, inside its call.
    const auto holder = connectTo("_a");
    // LOCK TABLE needs a transaction, and the lock lasts until that transaction ends. ACCESS
    // EXCLUSIVE blocks even a plain SELECT, so the conversion waits at its first use of the table.
    holder->beginTrans();
    holder->executeNoRecords("LOCK TABLE pd_SkryptSchematu IN ACCESS EXCLUSIVE MODE");
    // Both progress and result are written on the converting thread and read here only after join,
    // so they need no lock.
    int progress = 0;
    events_->onProgress = [&] { ++progress; };
    HRESULT result = S_OK;
    std::thread converting([&] { result = run({row(1, "_a", "Alfa"), row(2, "_b", "Beta")}); });
    // True once a session in the _a database waits for a lock, which shows that the conversion has
    // reached the held table. count(*) is a 64-bit value in PostgreSQL, hence the conversion to
    // VT_I4.
    const auto waiting = [&] {
        return server_.connect()
                   ->execute("SELECT count(*) FROM pg_stat_activity WHERE datname = '" + server_.name() +
                             "_a' AND wait_event_type = 'Lock'")
                   ->fields()[0L]
                   .value()
                   .converted(VT_I4)
                   .get<VT_I4>() > 0;
    };
    // Polls up to 200 times with 50 ms pauses, about 10 seconds, then goes on whether or not a
    // waiting session was seen.
    for (int tries = 0; tries < 200 && !waiting(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Abort must come before the commit, while the conversion cannot move, and must return without
    // waiting for it, because this thread still holds the lock. No fatal assertion may leave the
    // test before join: destroying a joinable std::thread ends the process.
    EXPECT_EQ(upgrade_->Abort(), S_OK) << "the database in hand answers that its conversion runs";
    holder->commitTrans();
    converting.join();
    EXPECT_EQ(result, kComplexTaskAborted);
    EXPECT_EQ(progress, 0) << "the conversion stopped without waiting for a progress event";
    EXPECT_EQ(events_->sequence,
              (std::vector<std::string>{"start Konwersja podmiotu Alfa", "end Konwersja nie powiodła się", "100%"}));
    EXPECT_EQ(version(row(1, "_a", "Alfa")), "1.0");
}

TEST_F(ComplexUpgrade, StopWithNothingInHandLetsTheNextDatabaseConvertThenEndsTheRun)
{
    EXPECT_EQ(upgrade_->Abort(), E_POINTER);
    EXPECT_EQ(run({row(1, "_a", "Alfa")}), S_OK) << "a stop before the run does not reach it";
    events_->sequence.clear();
    HRESULT answer = S_OK;
    // The first overall event is the 33% after Alfa. Abort answers E_POINTER there, so answer is
    // no longer S_OK and later events do not call it again. The stop is still remembered: Gamma
    // converts, its 66% never comes, and Delta is not started.
    events_->onOverall = [&] {
        if (answer == S_OK)
            answer = upgrade_->Abort();
    };
    // Alfa was already converted by the run above; converting it again also ends in success.
    const std::vector<DatabaseRow> rows{row(1, "_a", "Alfa"), row(3, "_b", "Gamma"), row(4, "_zla", "Delta")};
    EXPECT_EQ(run(rows), kComplexTaskAborted);
    EXPECT_EQ(answer, E_POINTER) << "between databases nothing is being converted";
    EXPECT_EQ(events_->sequence,
              (std::vector<std::string>{"start Konwersja podmiotu Alfa", "end Konwersja zakończona sukcesem", "33%",
                                        "start Konwersja podmiotu Gamma", "end Konwersja zakończona sukcesem",
                                        "100%"}));
    EXPECT_FALSE(com::takeErrorInfo()) << "the run's own stop is its code alone";
    EXPECT_EQ(version(rows[1]), sim::companySchemaVersion());
}

TEST_F(ComplexUpgrade, EmptyOrMissingListAndInitArguments)
{
    EXPECT_EQ(run({}), S_OK);
    // The closing 100% is sent even when there is nothing to convert, and below also when the list
    // is missing.
    EXPECT_EQ(events_->sequence, (std::vector<std::string>{"100%"}));
    events_->sequence.clear();
    EXPECT_EQ(upgrade_->Upgrade(nullptr), E_POINTER);
    EXPECT_FALSE(com::takeErrorInfo()) << "no text of the object's own";
    EXPECT_EQ(events_->sequence, (std::vector<std::string>{"100%"}));

    EXPECT_EQ(upgrade_->Init(nullptr), E_INVALIDARG);
    EXPECT_EQ(upgrade_->Init(events_.get()), E_FAIL) << "an object that is no host";
}

// Clients on one server, each with a log-in let into its own database only, and between them one whose
// server does not answer: each version is read with the client's own log-in (never with another
// client's), and the server out of reach costs only its own row.
TEST_F(ComplexUpgrade, VersionsAreReadWithEachClientsOwnLogIn)
{
    // The middle row names the existing _b database, so its empty version comes from the server
    // that does not answer, not from a missing database.
    const std::vector<DatabaseRow> rows{ownLogIn(1, "_a", "Alfa"),
                                        {2, "127.0.0.1:1", "ktos", "x", server_.name() + "_b", "Beta", false},
                                        ownLogIn(3, "_b", "Gamma")};
    // One object reads all three rows, so a log-in or a failure carried over from one client to
    // the next would show in the versions.
    AdminDatabases admins;
    std::vector<std::string> versions;
    for (const DatabaseRow& client : rows)
        versions.push_back(admins.Version(client));
    EXPECT_EQ(versions, (std::vector<std::string>{"1.0", "", "1.0"}));
    // Only user and password are exchanged; server and database remain the third client's.
    DatabaseRow borrowed = rows[2];
    borrowed.sqlUser = rows[0].sqlUser;
    borrowed.sqlPassword = rows[0].sqlPassword;
    EXPECT_EQ(admins.Version(borrowed), "") << "the first client's log-in does not open the third's database";
}

// The log rows through the office's operation log: one per database, and the whole operation marked
// failed when the run ends early.
TEST_F(ComplexUpgrade, OperationLogRowsPerDatabaseAndTheEarlyEndMarksTheOperation)
{
    app::testing::OfficeDatabase office;
    app::testing::TestHost host;
    // The log rows checked below are read from this office database, so the host gets its
    // connection before the object is initialised with that host.
    ASSERT_EQ(host.factory().SetConnection(ado::wrapConnection(office.connect()).get()), S_OK);
    // Made after the host and gone before it: the object holds the host.
    const auto upgrade = com::makeObject<CCoComplexUpgrade>();
    ASSERT_EQ(upgrade->Init(host.app.Instance()), S_OK);
    // The log tests turn the report on explicitly, on an object of their own; the fixture's
    // upgrade_ has neither a host nor this switch.
    ASSERT_EQ(upgrade.as<IReportCreator>()->EnableReport(TRUE), S_OK);
    const auto convert = [&](const std::vector<DatabaseRow>& rows) {
        return upgrade->Upgrade(ado::wrapRecordset(databasesRecordset(rows)).get());
    };

    EXPECT_EQ(convert({row(1, "_a", "Alfa"), row(2, "_zla", "Beta")}), S_OK);
    EXPECT_EQ(convert({row(3, "_b", "Gamma"), row(4, "_brak", "Delta")}), entara::E_QX_DATABASE_GONE);
    // The first run returned S_OK, so Alfa keeps OK and only Beta is marked failed. The second
    // ended early at Delta: Gamma's row turns to failed although Gamma itself came before the
    // failure, and Delta, client 4, has no row.
    EXPECT_EQ(office.rows("(SELECT r.qrp_Id, r.qrp_Operacja, s.qrs_IdKontrahent, s.qrs_Opis FROM qrp_Raport r "
                          "JOIN qrp_RaportSzczegol s ON s.qrs_IdRaport = r.qrp_Id) AS wpisy",
                          "qrp_Id, qrs_IdKontrahent"),
              "1|Konwersja|1|OK|\n1|Konwersja|2|OPERACJA NIEUDANA|\n2|Konwersja|3|OPERACJA NIEUDANA|\n");
}

// A row the operation log refuses costs that row alone: the run goes on, and neither its events nor
// the error log say anything of it.
TEST_F(ComplexUpgrade, ALogRowThatCannotBeWrittenIsPassedOver)
{
    app::testing::OfficeDatabase office;
    office.database.exec("CREATE FUNCTION odrzuc_wiersz() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN RAISE EXCEPTION 'wiersz odrzucony'; END $$");
    // The WHEN condition limits the refusal to client 2; the row of client 1 is inserted as usual,
    // which gives the test one written and one refused row in the same run.
    office.database.exec("CREATE TRIGGER odrzuc_wiersz BEFORE INSERT ON qrp_RaportSzczegol FOR EACH ROW "
                         "WHEN (NEW.qrs_IdKontrahent = 2) EXECUTE FUNCTION odrzuc_wiersz()");
    app::testing::TestHost host;
    ASSERT_EQ(host.factory().SetConnection(ado::wrapConnection(office.connect()).get()), S_OK);
    const auto upgrade = com::makeObject<CCoComplexUpgrade>();
    ASSERT_EQ(upgrade->Init(host.app.Instance()), S_OK);
    ASSERT_EQ(upgrade.as<IReportCreator>()->EnableReport(TRUE), S_OK);
    // The fixture's events_ is connected to upgrade_, so the object made here needs a sink and a
    // cookie of its own.
    const auto events = com::makeObject<RecordedTaskEvents>();
    DWORD cookie = 0;
    ASSERT_EQ(com::advise(upgrade->identity(), events.get(), IComplexTaskEvents::iid, &cookie), S_OK);
    const controls::testing::LoggedWarnings warnings;
    EXPECT_EQ(upgrade->Upgrade(ado::wrapRecordset(databasesRecordset({row(1, "_a", "Alfa"), row(2, "_b", "Beta")})).get()),
              S_OK);
    com::unadvise(upgrade->identity(), IComplexTaskEvents::iid, cookie);
    for (const std::string& text : events->texts)
        EXPECT_EQ(text.find("dzienniku"), std::string::npos) << text;
    for (const std::string& text : controls::testing::LoggedWarnings::own())
        EXPECT_EQ(text.find("dzienniku"), std::string::npos) << text;
    // Only client 1 is listed: the refused row is absent, and the row written before it is kept.
    EXPECT_EQ(office.rows("(SELECT r.qrp_Operacja, s.qrs_IdKontrahent, s.qrs_Opis FROM qrp_Raport r "
                          "JOIN qrp_RaportSzczegol s ON s.qrs_IdRaport = r.qrp_Id) AS wpisy",
                          "qrs_IdKontrahent"),
              "Konwersja|1|OK|\n");
}

} // namespace
} // namespace qx::complex
