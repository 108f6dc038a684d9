// The operation log object and the complex task's summary written through it.

#include "framework/plugin/service/reportcreator.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "plugins/reports/log/raport.h"
#include "interfaces/testing/datafactorystandin.h"
#include "plugins/reports/tests/vantel_test_support.h"

#include <gtest/gtest.h>

namespace qx::vantel {
namespace {

using com::OleDateTime;
using testing::OfficeFixture;

// Base for the tests of the log object. The fixture's database and clock are shared by the logs of
// a test: a log gets the time through a callback that reads now, so a test that moves now changes
// the date of operations opened later. The logs must be gone before the fixture, whose member the
// callback reads.
class OperationLog : public ::testing::Test {
protected:
    // With init false the log has the clock but neither connection nor user. Such a log is for
    // tests that supply a connection themselves, expect the lack of one to fail, or use the object
    // as a single entry through IFlgItem.
    com::ComPtr<com::ComObject<CCoRaport>> newLog(bool init = true)
    {
        auto log = com::makeObject<CCoRaport>();
        log->m_clock = [this] { return now; };
        if (init) {
            // EXPECT rather than ASSERT, because the fatal gtest macros need a function returning
            // void and this one returns the log.
            EXPECT_EQ(log->Init(db.instance()), S_OK);
        }
        return log;
    }

    // The 7 is the user that the host reports; it comes back below as qrp_IdUzytkownik.
    OfficeFixture db{7};
    // Two seconds before the end of a leap day, so that a test can step over into 1 March.
    OleDateTime now{2008, 2, 29, 23, 59, 58};
};

TEST_F(OperationLog, TextsAreStoredAsGivenAndTheUserOfTheHostSignsTheOperation)
{
    const auto log = newLog();
    long id = 0;
    // Both texts hold apostrophes, which would end an SQL literal if they were pasted into the
    // statement as they are.
    ASSERT_EQ(log->NowaOperacja("Archiwizacja 'zbiorcza'", "luty '08", &id), S_OK);
    ASSERT_GE(id, 1);
    EXPECT_EQ(log->DodajSzczegol(id, kOfficeDatabaseClient, "OK"), S_OK);
    // This text carries a quote and a whole statement. The queries that follow read both tables,
    // so they would fail if any part of it ran as SQL.
    EXPECT_EQ(log->DodajSzczegol(id, 12, "Błąd: brak bazy 'x'; DROP TABLE qrp_Raport;--"), S_OK);

    EXPECT_EQ(db.query("SELECT qrp_Operacja, qrp_Okres, qrp_Data, qrp_IdUzytkownik FROM qrp_Raport"),
              "Archiwizacja 'zbiorcza'|luty '08|29.02.2008 23:59:58|7\n");
    // The comparison with id happens in SQL, so the expected text needs no generated key. True
    // prints as -1: the first -1 of a row means "belongs to this operation", and the second -1, in
    // the first row, is kOfficeDatabaseClient.
    EXPECT_EQ(db.query("SELECT qrs_IdRaport = " + std::to_string(id) +
                       ", qrs_IdKontrahent, qrs_Opis FROM qrp_RaportSzczegol ORDER BY qrs_Id"),
              "-1|-1|OK\n-1|12|Błąd: brak bazy 'x'; DROP TABLE qrp_Raport;--\n");
    // Open log views hear of the new operation.
    const auto& heard = db.notifications();
    // The two rows added above announce nothing, hence one notification. ASSERT stops the test
    // before heard[0] is read from an empty list.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].clsid, CLSID_CoRaport);
    EXPECT_EQ(heard[0].kind, 1);
    EXPECT_EQ(heard[0].id.get<VT_I4>(), id);
}

TEST_F(OperationLog, AnOperationWithoutAUserIsStoredWithoutOne)
{
    const auto log = newLog(false);
    ASSERT_EQ(log->put_Connection(com::ComPtr<IDispatch>(ado::wrapConnection(db.office.connect())).get()), S_OK);
    // kNoLogUser reaches the table as NULL, not as a number.
    ASSERT_EQ(log->put_IdUzytkownik(kNoLogUser), S_OK);
    long id = 0;
    // Null texts are accepted and stored as empty strings: the expected line has two empty
    // columns, while a NULL prints as the word.
    ASSERT_EQ(log->NowaOperacja(nullptr, nullptr, &id), S_OK);
    EXPECT_EQ(db.query("SELECT qrp_Operacja, qrp_Okres, qrp_IdUzytkownik FROM qrp_Raport"), "||NULL\n");
    // A log without a host announces nothing.
    EXPECT_TRUE(db.notifications().empty());
}

TEST_F(OperationLog, EachOperationIsDatedWhenOpenedUnlessADateWasFixed)
{
    const auto log = newLog();
    long first = 0, second = 0, third = 0;
    log->NowaOperacja("A", "", &first);
    // Two seconds after the first date; B must take the new time although the log object is the
    // same.
    now = OleDateTime(2008, 3, 1, 0, 0, 0);
    log->NowaOperacja("B", "", &second);
    // From here the fixed date wins over the clock. It holds for more than one operation: C and D
    // both get 05.03.2007 although now says 2009.
    log->put_Data(OleDateTime(2007, 3, 5, 12, 0, 0).value());
    now = OleDateTime(2009, 1, 1, 0, 0, 0);
    log->NowaOperacja("C", "", &third);
    log->NowaOperacja("D", "", &third);
    // A date at exactly midnight prints without its time, hence the short date for B.
    EXPECT_EQ(db.query("SELECT qrp_Operacja, qrp_Data FROM qrp_Raport ORDER BY qrp_Id"),
              "A|29.02.2008 23:59:58\nB|01.03.2008\nC|05.03.2007 12:00:00\nD|05.03.2007 12:00:00\n");
}

TEST_F(OperationLog, CallsWithoutAConnectionFailAndWriteNothing)
{
    const auto log = newLog(false);
    // 42 is a marker: the failed call must leave the caller's id as it was.
    long id = 42;
    EXPECT_TRUE(FAILED(log->NowaOperacja("A", "", &id)));
    EXPECT_EQ(id, 42);
    EXPECT_EQ(log->DodajSzczegol(1, 1, "OK"), E_POINTER);
    EXPECT_EQ(log->UstawStatusy(1, "OK"), E_POINTER);
    // A missing host is refused as a bad argument, unlike the missing connection above, which
    // gives E_POINTER.
    EXPECT_EQ(log->Init(nullptr), E_INVALIDARG);
    EXPECT_EQ(db.query("SELECT count(*) FROM qrp_Raport"), "0\n");
}

// A host that hands out its connection but keeps no login.
class FactoryWithoutLogin : public com::Implements<interfaces::testing::DataFactoryStandIn> {
public:
    explicit FactoryWithoutLogin(std::shared_ptr<ado::Connection> connection) : connection_(std::move(connection)) {}
    // Each call wraps the shared connection in a new COM object. detach passes the reference on to
    // the caller, as COM expects of an out parameter; without it the object would be released on
    // return.
    HRESULT GetDefaultConnection(IDispatch** connection) override
    {
        *connection = com::ComPtr<IDispatch>(ado::wrapConnection(connection_)).detach();
        return S_OK;
    }

private:
    std::shared_ptr<ado::Connection> connection_;
};

TEST_F(OperationLog, InitWithoutTheHostsLoginFailsButKeepsTheConnection)
{
    const auto log = newLog(false);
    const auto host = com::makeObject<FactoryWithoutLogin>(db.office.connect());
    // Init takes the connection before it asks for the login, so the failure code does not mean
    // that the log is unusable: the operation opened next is stored, with NULL as its user.
    EXPECT_EQ(log->Init(host.get()), E_POINTER);
    long id = 0;
    ASSERT_EQ(log->NowaOperacja("A", "", &id), S_OK);
    EXPECT_EQ(db.query("SELECT qrp_Operacja, qrp_IdUzytkownik FROM qrp_Raport"), "A|NULL\n");
}

TEST_F(OperationLog, StatusesChangeOnlyTheRowsOfTheirOperation)
{
    const auto log = newLog();
    long first = 0, second = 0, empty = 0;
    log->NowaOperacja("A", "", &first);
    log->NowaOperacja("B", "", &second);
    log->NowaOperacja("C", "", &empty);
    log->DodajSzczegol(first, 1, "OK");
    log->DodajSzczegol(first, 2, "OK");
    // Client 1 now has a row under both operations, so a change that selected rows by client would
    // show in the last row expected below.
    log->DodajSzczegol(second, 1, "OK");
    EXPECT_EQ(log->UstawStatusy(first, "Przerwano 'ręcznie'"), S_OK);
    // An operation without rows is no error.
    EXPECT_EQ(log->UstawStatusy(empty, "X"), S_OK);
    EXPECT_EQ(db.query("SELECT qrs_IdKontrahent, qrs_Opis FROM qrp_RaportSzczegol ORDER BY qrs_Id"),
              "1|Przerwano 'ręcznie'\n2|Przerwano 'ręcznie'\n1|OK\n");
}

TEST_F(OperationLog, DeletingAnEntryTakesItsRowsWithIt)
{
    const auto log = newLog();
    long first = 0, second = 0;
    log->NowaOperacja("A", "", &first);
    log->NowaOperacja("B", "", &second);
    log->DodajSzczegol(first, 1, "OK");
    log->DodajSzczegol(second, 2, "OK");
    const auto entry = newLog(false);
    // Delete is called on an entry that was not loaded: the key in the Variant says what to
    // delete. The cast to 32 bits fixes the Variant's type, as long is wider on some platforms.
    ASSERT_EQ(static_cast<IFlgItem*>(entry.get())->Delete(db.instance(), com::Variant(std::int32_t(first))), S_OK);
    EXPECT_EQ(db.query("SELECT qrp_Operacja FROM qrp_Raport"), "B\n");
    EXPECT_EQ(db.query("SELECT qrs_IdKontrahent FROM qrp_RaportSzczegol"), "2\n");
}

TEST_F(OperationLog, ANewEntryIsDatedAndSignedByTheHostsUser)
{
    const auto entry = newLog(false);
    // New gets the connection and the user from the host passed to it; the time still comes from
    // the clock that newLog set.
    ASSERT_EQ(static_cast<IFlgItem*>(entry.get())->New(db.instance(), com::Variant()), S_OK);
    const auto row = entry->Rows(0);
    EXPECT_EQ(row->fields()["qrp_Data"].value().toText(), "29.02.2008 23:59:58");
    EXPECT_EQ(row->fields()["qrp_IdUzytkownik"].value().get<VT_I4>(), 7);
}

// A run's operation bears the running mark until its run closes it; one whose session ended first
// (its program killed) is marked interrupted by the next run that opens one, never one that goes on,
// and so is one whose run stopped before its end.
TEST_F(OperationLog, ARunningOperationIsMarkedUntilItsRunClosesItAndAKilledRunsIsMarkedInterrupted)
{
    // Each run gets a session of its own, since the end of the session is what tells a killed run
    // from one that goes on. These logs have no host, so they announce nothing.
    const auto onSession = [&](const std::shared_ptr<ado::Connection>& connection) {
        auto log = newLog(false);
        EXPECT_EQ(log->put_Connection(com::ComPtr<IDispatch>(ado::wrapConnection(connection)).get()), S_OK);
        return log;
    };
    const auto going = onSession(db.office.connect());
    long goingId = 0;
    ASSERT_EQ(going->OtworzOperacje("Archiwizacja zbiorcza", "", &goingId), S_OK);
    const auto killedSession = db.office.connect();
    const auto killed = onSession(killedSession);
    long killedId = 0;
    ASSERT_EQ(killed->OtworzOperacje("Dearchiwizacja 'zbiorcza'", "", &killedId), S_OK);
    EXPECT_EQ(killed->DodajSzczegol(killedId, 3, "OK"), S_OK);
    // The process number has to be asked on the session itself, while it still lives.
    const std::string pid = killedSession->execute("SELECT pg_backend_pid()")->fields()[0].value().toText();
    // The second argument makes the server wait up to 10000 ms for the process to end. Without the
    // wait the next run could still find the session alive and leave the mark as it was.
    db.exec("SELECT pg_terminate_backend(" + pid + ", 10000)");
    const auto names = [&] { return db.query("SELECT qrp_Operacja FROM qrp_Raport ORDER BY qrp_Id"); };
    // The end of a session renames nothing by itself; both operations still read as running.
    EXPECT_EQ(names(), "Archiwizacja zbiorcza (w toku)\nDearchiwizacja 'zbiorcza' (w toku)\n");

    const auto next = newLog();
    long nextId = 0;
    // Opening an operation also looks through the earlier ones: the killed run's is renamed, the
    // one whose session lives is left alone.
    ASSERT_EQ(next->OtworzOperacje("Konwersja", "", &nextId), S_OK);
    EXPECT_EQ(names(), "Archiwizacja zbiorcza (w toku)\nDearchiwizacja 'zbiorcza' (przerwana)\nKonwersja (w toku)\n");

    EXPECT_EQ(going->ZamknijOperacje(goingId), S_OK);
    EXPECT_EQ(next->PrzerwijOperacje(nextId), S_OK) << "stopped by its user";
    EXPECT_EQ(going->ZamknijOperacje(goingId), S_OK) << "closed twice";
    // The first ending counts. Later calls succeed but change nothing, so the name stays without a
    // mark.
    EXPECT_EQ(going->PrzerwijOperacje(goingId), S_OK) << "stopped after it was closed";
    EXPECT_EQ(going->ZamknijOperacje(killedId), S_OK) << "another's";
    EXPECT_EQ(names(), "Archiwizacja zbiorcza\nDearchiwizacja 'zbiorcza' (przerwana)\nKonwersja (przerwana)\n");
    EXPECT_EQ(db.query("SELECT qrs_IdKontrahent, qrs_Opis FROM qrp_RaportSzczegol"), "3|OK\n") << "its rows stay";
    // The views heard of each operation opened and closed.
    std::vector<long> kinds;
    for (const auto& heard : db.notifications())
        kinds.push_back(heard.kind);
    // Both notifications come from next, which has a host: 1 for opening and 2 for ending. The
    // runs without a host add none, and neither does the marking of the killed one.
    EXPECT_EQ(kinds, (std::vector<long>{1, 2}));
}

// An operation is read with its rows, and carried into a copy of the log only onto the same
// operation there (key, date and user), all at once.
TEST_F(OperationLog, AnOperationIsCarriedOntoTheSameOperationOfACopyWithItsRows)
{
    const auto log = newLog();
    long id = 0;
    ASSERT_EQ(log->OtworzOperacje("Archiwizacja zbiorcza", "", &id), S_OK);
    ASSERT_EQ(log->DodajSzczegol(id, kOfficeDatabaseClient, "OK"), S_OK);
    LoggedOperation running;
    ASSERT_EQ(log->PodajOperacje(id, &running), S_OK);
    // The operation is read as stored, so its name still bears the running mark.
    EXPECT_EQ(running.name, "Archiwizacja zbiorcza (w toku)");
    EXPECT_EQ(running.user, 7);
    EXPECT_EQ(OleDateTime(running.date), now);

    LoggedOperation ended = running;
    ended.name = "Archiwizacja zbiorcza";
    // Three rows against the one in the log. The result has exactly these three, so the carried
    // rows replace the old ones instead of joining them.
    ended.rows = {{kOfficeDatabaseClient, "OK"}, {10, "OK"}, {20, "OPERACJA NIEUDANA"}};
    LoggedOperation other = ended;
    other.date = OleDateTime(2008, 2, 29, 23, 0, 0).value();
    EXPECT_EQ(log->PrzeniesOperacje(other), S_FALSE) << "another date: another operation";
    // Starts again from ended, so that the user is the one difference.
    other = ended;
    other.user = kNoLogUser;
    EXPECT_EQ(log->PrzeniesOperacje(other), S_FALSE) << "another user";
    EXPECT_EQ(db.query("SELECT qrp_Operacja FROM qrp_Raport"), "Archiwizacja zbiorcza (w toku)\n");

    ASSERT_EQ(log->PrzeniesOperacje(ended), S_OK);
    EXPECT_EQ(db.query("SELECT qrp_Operacja FROM qrp_Raport"), "Archiwizacja zbiorcza\n");
    EXPECT_EQ(db.query("SELECT qrs_IdKontrahent, qrs_Opis FROM qrp_RaportSzczegol ORDER BY qrs_Id"),
              "-1|OK\n10|OK\n20|OPERACJA NIEUDANA\n");
    LoggedOperation none;
    // An unknown key gives S_FALSE, which is not a failure code: callers that test with FAILED
    // alone would miss it.
    EXPECT_EQ(log->PodajOperacje(id + 1, &none), S_FALSE);
}

// A complex task that writes its summary through the log created by its CLSID.
class Task : public qx::com::ObjectRoot, public flg::CReportCreator {
public:
    using CReportCreator::AddDetail;
    using CReportCreator::BeginOperation;
    using CReportCreator::EndOperation;
    using CReportCreator::SetFailed;

protected:
    // The task offers IReportCreator through this map, which is how task.as<IReportCreator>() gets
    // to EnableReport.
    IUnknown* findInterface(REFIID iid) override { return qx::com::interfaceFromMap<IReportCreator>(this, iid); }
};

class TaskSummary : public OperationLog {
protected:
    com::ComPtr<com::ComObject<Task>> task = com::makeObject<Task>();
};

TEST_F(TaskSummary, NothingIsWrittenUnlessTheStarterSwitchedItOn)
{
    task->BeginOperation(db.instance(), "Archiwizacja zbiorcza");
    task->AddDetail(1, "OK");
    task->SetFailed();
    // -1 means that no operation is open.
    EXPECT_EQ(task->OperationId(), -1);
    EXPECT_EQ(db.query("SELECT count(*) FROM qrp_Raport"), "0\n");
}

TEST_F(TaskSummary, AFailedRunIsMarkedOnceAndWritesNothingAfterwards)
{
    // The switch comes before BeginOperation; as the test above shows, a task without it opens no
    // operation.
    ASSERT_EQ(task.as<IReportCreator>()->EnableReport(TRUE), S_OK);
    task->BeginOperation(db.instance(), "Dearchiwizacja zbiorcza");
    const long first = task->OperationId();
    ASSERT_GE(first, 1);
    task->AddDetail(kOfficeDatabaseClient, "OK");
    task->AddDetail(3, "OK");
    task->SetFailed();
    task->AddDetail(4, "OK");
    task->SetFailed();
    // SetFailed rewrites the rows already written, both of which said OK. Client 4, added after
    // the failure, is missing, and the second SetFailed changes nothing more.
    EXPECT_EQ(db.query("SELECT qrs_IdKontrahent, qrs_Opis FROM qrp_RaportSzczegol ORDER BY qrs_Id"),
              "-1|OPERACJA NIEUDANA\n3|OPERACJA NIEUDANA\n");

    // A second operation of the same task takes the rows that follow.
    task->BeginOperation(com::ComPtr<IDispatch>(ado::wrapConnection(db.office.connect())).get(), kNoLogUser,
                         "Konwersja");
    ASSERT_GT(task->OperationId(), first);
    task->AddDetail(5, "OK");
    // The id must be taken before EndOperation, which puts it back to -1.
    const long second = task->OperationId();
    task->EndOperation();
    EXPECT_EQ(task->OperationId(), -1);
    EXPECT_EQ(db.query("SELECT qrp_Operacja, qrp_IdUzytkownik, qrs_IdKontrahent, qrs_Opis FROM qrp_Raport "
                       "JOIN qrp_RaportSzczegol ON qrs_IdRaport = qrp_Id WHERE qrp_Id = " + std::to_string(second)),
              "Konwersja|NULL|5|OK\n");
}

} // namespace
} // namespace qx::vantel
