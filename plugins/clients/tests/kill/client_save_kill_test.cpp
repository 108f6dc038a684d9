// Client saves killed (SIGKILL) at chosen points, in a process of their own, then the program started
// again: a committed save is there whole, an uncommitted one left nothing, and the record lock and
// session rows of the killed program stand in no one's way and go with the next edit and log-in.

#include "framework/app/tests/test_support.h"
#include "platform/ado/recordset.h"
#include "platform/base/testing/killed_worker.h"
#include "platform/dbsrv/testing/server_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qx::entara {
namespace {

using base::testing::WorkerRun;

// Every client with its basic contact, contacts, features, processes and status rows, then how many
// rows each child table holds in all: a row no client owns shows there.
constexpr const char* kClients =
    "SELECT coalesce(string_agg(concat_ws('|', k.qkh_Nazwa, o.qpk_Nazwisko,"
    " (SELECT string_agg(qpk_Nazwisko, ',' ORDER BY qpk_Nazwisko) FROM qkh_OsobaKontakt WHERE qpk_IdKontrahent = k.qkh_Id),"
    " (SELECT string_agg(qck_IdCecha::text, ',' ORDER BY qck_IdCecha) FROM qkh_Cecha WHERE qck_IdKontrahent = k.qkh_Id),"
    " (SELECT string_agg(qak_IdAtrybut::text, ',' ORDER BY qak_IdAtrybut) FROM qkh_Atrybut WHERE qak_IdKontrahent = k.qkh_Id),"
    " (SELECT count(*) FROM qkh_StatusBD WHERE qsb_IdKontrahent = k.qkh_Id)), ';' ORDER BY k.qkh_Id), '')"
    " || ' / ' || concat_ws(' ', (SELECT count(*) FROM qkh_OsobaKontakt), (SELECT count(*) FROM qkh_Cecha),"
    " (SELECT count(*) FROM qkh_Atrybut), (SELECT count(*) FROM qkh_StatusBD))"
    " FROM qkh__Kontrahent k LEFT JOIN qkh_OsobaKontakt o ON o.qpk_Id = k.qkh_IdOsobaKontakt";

// What the worker's two saves store.
const std::string kNone = " / 0 0 0 0";
const std::string kNew = "Piekarnia „Łania”|Ewa Żak|Ewa Żak,Jan Kos|1,3|2|1 / 2 2 1 1";
const std::string kEdited = "Piekarnia „Łania” i syn|Olga Wiśniewska|Ewa Żak,Olga Wiśniewska|2|1,3|1 / 2 1 2 1";

// The save of the processes waits on the table's lock with the client's contacts already written in
// its transaction.
constexpr const char* kRowsOnTheWay =
    "SELECT count(*) FROM pg_locks w JOIN pg_locks h ON h.pid = w.pid"
    " WHERE w.relation = 'qkh_atrybut'::regclass AND NOT w.granted"
    " AND h.relation = 'qkh_osobakontakt'::regclass AND h.mode = 'RowExclusiveLock' AND h.granted";

class KilledClientSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        office_.database.exec("INSERT INTO qsl_CechaKh VALUES (1, 'VAT-UE'), (2, 'Sezonowy'), (3, 'Ł-zakład');"
                              "INSERT INTO qsl_Atrybut VALUES (1, 'VAT-7', 0), (2, 'PIT roczny', 1), (3, 'ZUS', 0)");
    }

    // The worker as the program: its connections are the system's sessions.
    WorkerRun run(std::vector<std::string> arguments, const std::function<bool()>& killWhen = {}) const
    {
        arguments.insert(arguments.begin(), office_.database.connectionString() + "Application Name=Velmora QX;");
        return base::testing::runWorker("qx_client_save_worker", arguments, killWhen);
    }

    std::string scalar(const std::string& sql) const
    {
        const auto value = watcher_->execute(sql)->fields()[0].value();
        return value.isNull() ? "NULL" : value.toText();
    }

    // A program killed leaves its server processes to notice it; the office's next start comes after.
    void awaitSessionsEnded() const
    {
        ASSERT_TRUE(dbsrv::testing::sessionsEnd("datname = '" + office_.database.name() +
                                                "' AND application_name = 'Velmora QX'"))
            << "the killed program's sessions did not end";
    }

    static std::string clientId(const WorkerRun& run)
    {
        const auto at = run.output.find("KLIENT ");
        return at == std::string::npos ? "" : run.output.substr(at + 7, run.output.find('\n', at) - at - 7);
    }

    app::testing::OfficeDatabase office_;
    std::shared_ptr<ado::Connection> watcher_ = office_.database.connect();
};

TEST_F(KilledClientSave, AKilledSaveLeavesTheClientAsCommittedAndTheNextEditSavesIt)
{
    struct KillPoint {
        const char* what;
        bool edit;         // the stored client edited, else a new one saved
        const char* step;  // the worker's step; none: killed with its rows on the way
        bool committed;
    };
    const KillPoint points[] = {
        {"a new client, its rows on the way", false, "", false},
        {"a new client, every row written, not committed", false, "zapis", false},
        {"a new client, committed", false, "zapisany", true},
        {"an edit, its rows on the way", true, "", false},
        {"an edit, every row written, not committed", true, "zapis", false},
        {"an edit, committed, its record lock held", true, "zapisany", true},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.what);
        office_.database.exec("DELETE FROM qkh__Kontrahent");
        std::string id;
        if (point.edit) {
            const WorkerRun stored = run({"new"});
            ASSERT_EQ(stored.exitCode, 0) << stored.output;
            id = clientId(stored);
        }
        const std::string before = point.edit ? kNew : kNone;
        ASSERT_EQ(scalar(kClients), before);

        const bool rowsWait = !*point.step;
        const auto locker = office_.database.connect();
        const auto lockChecks = office_.database.connect();
        if (rowsWait) {
            locker->beginTrans();
            locker->executeNoRecords("LOCK TABLE qkh_Atrybut IN EXCLUSIVE MODE");
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool late = false;
        const auto rowsOnTheWay = [&] {
            late = std::chrono::steady_clock::now() > deadline;
            return late || lockChecks->execute(kRowsOnTheWay)->fields()[0].value().toText() != "0";
        };
        std::vector<std::string> arguments{point.edit ? "edit" : "new"};
        if (point.edit)
            arguments.push_back(id);
        arguments.push_back(point.step);
        const WorkerRun killed = run(arguments, rowsWait ? std::function<bool()>(rowsOnTheWay) : nullptr);
        if (rowsWait)
            locker->rollbackTrans();
        ASSERT_TRUE(killed.killed) << killed.output;
        ASSERT_FALSE(late) << "the save never waited with its rows on the way";
        if (!point.edit && point.committed)
            id = clientId(killed);
        ASSERT_NO_FATAL_FAILURE(awaitSessionsEnded());

        // The restart: the database holds the save whole or not at all.
        const std::string committed = point.committed ? (point.edit ? kEdited : kNew) : before;
        EXPECT_EQ(scalar(kClients), committed);
        EXPECT_EQ(scalar("SELECT count(*) FROM vel_blokada"), point.edit ? "1" : "0")
            << "an edit's record lock stays behind its killed program";
        const std::string killedSessions = scalar("SELECT string_agg(ss_spid::text, ',') FROM pd_Sesja");

        // The client is saved again: edited, the killed program's lock taken over, or stored anew.
        std::vector<std::string> again{id.empty() ? "new" : "edit"};
        if (!id.empty())
            again.push_back(id);
        const WorkerRun restarted = run(again);
        ASSERT_EQ(restarted.exitCode, 0) << restarted.output;
        EXPECT_EQ(scalar(kClients), id.empty() ? kNew : kEdited);
        EXPECT_EQ(scalar("SELECT count(*) FROM vel_blokada"), "0");
        EXPECT_EQ(scalar("SELECT count(*) FROM pd_Sesja WHERE ss_spid = ANY('{" + killedSessions + "}'::integer[])"),
                  "0")
            << "the killed program's session rows went with the next log-in";
    }
}

} // namespace
} // namespace qx::entara
