// The refresh of the clients' database statuses after a log-in, and on request with their data.

#include "bulk_test_support.h"

#include "controls/testing/loggedwarnings.h"
#include "framework/app/tests/test_support.h"
#include "interfaces/adminqx.h"
#include "interfaces/testing/adminstandin.h"
#include "platform/com/module.h"
#include "plugins/clients/bulk/operacje.h"
#include "plugins/clients/bulk/statusrefresh.h"
#include "plugins/clients/common/helpers.h"

#include <QtCore/QCoreApplication>
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <set>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace qx::entara::testing {
namespace {

using com::Variant;

class StatusRefreshTest : public ::testing::Test {
protected:
    std::string statuses()
    {
        return db.scalar("SELECT string_agg(qsb_IdKontrahent || '=' || qsb_Status, ' ' ORDER BY qsb_IdKontrahent) "
                         "FROM qkh_StatusBD");
    }
    BulkDatabase db;
};

TEST_F(StatusRefreshTest, StatusesAreRefreshedInTheBackgroundAndAnnounced)
{
    const std::string agrees = db.company("a"), differs = db.company("b");
    db.client(1, agrees, 3, 0);
    db.client(2, differs, 3, 0);
    db.client(3, db.office.database.name() + "_nie_ma", 3, 0);
    db.client(4, agrees + "_nieaktywny", 3, 0, false);
    // Two clients under a log-in the server refuses: the second is not tried again.
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu, qkh_SQLAutWindows, "
            "qkh_SQLUzytkownik) VALUES (5, 'Odmowa 1', '(local)', 'x1', false, 'nie_ma_takiego'), "
            "(6, 'Odmowa 2', '(local)', 'x2', false, 'nie_ma_takiego')");
    db.exec("INSERT INTO qkh_StatusBD VALUES (1, 1, NULL), (2, 0, '2006-03-05 12:00:00'), (5, 1, NULL)");
    db.companyScalar(differs, "INSERT INTO pd_PunktCzasowy VALUES (true, '2006-03-05 12:00:01') RETURNING 1");

    auto operations = com::makeObject<CCoOperacjeQv>();
    EXPECT_EQ(operations->ZbiorczaAktualizacjaDanych(nullptr, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE), E_INVALIDARG);
    ASSERT_EQ(operations->ZbiorczaAktualizacjaDanych(db.host.instance(), VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE),
              S_OK);
    WaitForStatusRefresh();
    EXPECT_EQ(statuses(), "1=0 2=2 3=1 5=1 6=1") << "the inactive client is left alone";
    QCoreApplication::processEvents();
    const auto& notes = db.host.app.notifications;
    std::set<std::int32_t> announced;
    for (const auto& note : notes) {
        EXPECT_EQ(note.clsid, IBazaStatus::iid);
        EXPECT_EQ(note.kind, 2) << "each client's status as a change of its own";
        if (note.id.vt() == VT_I4)
            announced.insert(note.id.get<VT_I4>());
    }
    EXPECT_EQ(announced, (std::set<std::int32_t>{1, 2, 3, 6})) << "the clients whose status was written";

    // A second refresh finds nothing changed and announces nothing.
    const auto before = notes.size();
    ASSERT_EQ(operations->ZbiorczaAktualizacjaDanych(db.host.instance(), VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE),
              S_OK);
    WaitForStatusRefresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(notes.size(), before);
}

// Before the log-in the host has no office connection: both refreshes refuse at once with the cause,
// and none starts a reading in the background.
TEST(StatusRefreshWithoutOffice, IsRefusedWithTheCauseBeforeAnythingRuns)
{
    flg::testing::FlgHost host;
    auto operations = com::makeObject<CCoOperacjeQv>();
    for (const VARIANT_BOOL clientData : {VARIANT_FALSE, VARIANT_TRUE}) {
        EXPECT_TRUE(FAILED(operations->ZbiorczaAktualizacjaDanych(host.instance(), VARIANT_TRUE, clientData, VARIANT_TRUE)))
            << "with the clients' data: " << (clientData != VARIANT_FALSE);
        const auto info = com::takeErrorInfo();
        ASSERT_TRUE(info);
        com::Bstr description;
        info->GetDescription(&description);
        EXPECT_EQ(description.str(), "Brak połączenia z bazą danych biura.");
        WaitForStatusRefresh();
    }
}

TEST_F(StatusRefreshTest, RefusedLoginMarksItsClientsAndStopLeavesTheRestUnread)
{
    std::vector<ClientLinkRow> clients;
    for (std::int32_t id = 1; id <= 3; ++id)
        clients.push_back({id, {"(local)", false, "nie_ma_takiego", "", "x" + std::to_string(id)}});
    clients.push_back({4, {"(local)", false, "inny_login", "", "x4"}});
    const auto readings = ReadTimePoints(clients, 1);
    for (const auto& reading : readings)
        EXPECT_EQ(reading.result, E_QX_SERVER_REFUSED);
    std::atomic<bool> stop{true};
    EXPECT_EQ(ReadTimePoints(clients, 2, &stop).front().result, E_ABORT);
}

// A server that takes connections and never answers: each log-in waits for its whole time-out.
class SilentServer {
public:
    SilentServer() : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_socket, 64) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no listening socket");
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_socket); }
    std::string name() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    int m_socket;
    int m_port = 0;
};

TEST_F(StatusRefreshTest, StopDuringARunLeavesOnlyTheClientsInHandToFinish)
{
    // Every client under a log-in of its own, so that none is skipped as refused before its turn.
    const SilentServer server;
    constexpr unsigned kParallel = 3;
    std::vector<ClientLinkRow> clients;
    for (std::int32_t id = 1; id <= 30; ++id)
        clients.push_back({id, {server.name(), false, "uzytkownik_" + std::to_string(id), "", "x"}});
    std::atomic<bool> stop{false};
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    const auto readings = ReadTimePoints(clients, kParallel, &stop);
    std::size_t tried = 0;
    for (const auto& reading : readings) {
        if (reading.result != E_ABORT) {
            EXPECT_EQ(reading.result, E_QX_SERVER_REFUSED);
            ++tried;
        }
    }
    EXPECT_EQ(tried, kParallel) << "only the clients begun before the stop were waited for";
}

// The time points as the test scripts them: an administration object under the real one's class,
// which counts the attempts on each server, refuses the servers named so, and holds the reading of
// one database until the test's condition holds (ten seconds at most: a fault then shows as a count).
struct ScriptedTimePoints {
    std::mutex lock;
    std::condition_variable changed;
    std::map<std::string, int> attempts; // by server
    std::set<std::string> refusing;      // servers
    std::string held;                    // a server whose readings wait
    std::string failing;                 // a server whose reading fails the reader itself
    std::function<bool()> release;       // under the lock
    bool releasedInTime = false;

    void Poke()
    {
        { const std::lock_guard guard(lock); }
        changed.notify_all();
    }
    HRESULT Read(const std::string& server)
    {
        std::unique_lock guard(lock);
        ++attempts[server];
        changed.notify_all();
        if (server == held)
            releasedInTime = changed.wait_for(guard, std::chrono::seconds(10), [&] { return release(); });
        if (server == failing)
            throw std::bad_alloc();
        return refusing.count(server) ? E_QX_SERVER_REFUSED : S_OK;
    }
    int AttemptsOn(const std::string& server)
    {
        const std::lock_guard guard(lock);
        return attempts[server];
    }
};
ScriptedTimePoints* g_script = nullptr;

class ScriptedDatabase : public com::Implements<IBazaQX> {
public:
    HRESULT get_PunktCzasowy(DATE* time) override
    {
        *time = com::OleDateTime(2006, 3, 5, 12, 0, 0).value();
        return S_OK;
    }
    HRESULT put_PunktCzasowy(DATE) override { return E_NOTIMPL; }
    HRESULT Konwertuj() override { return E_NOTIMPL; }
    HRESULT Zatrzymaj() override { return E_NOTIMPL; }
};

class ScriptedAdmin : public interfaces::testing::AdminStandIn<IBazyQX> {
public:
    HRESULT get_Item(const char*, IBazaQX** item) override
    {
        const HRESULT hr = g_script->Read(m_server);
        if (SUCCEEDED(hr))
            *item = com::makeObject<ScriptedDatabase>().detach();
        return hr;
    }
};

// The host's progress window as the refresh drives it, one word a call; each step pokes the script.
class RecordedProgress : public app::testing::RecordingProgress {
public:
    HRESULT Start() override { return Note("Start"); }
    HRESULT Stop() override { return Note("Stop"); }
    HRESULT Init(const char* label, short minimum, short maximum) override
    {
        return Note("Init " + std::string(label) + std::to_string(minimum) + "-" + std::to_string(maximum));
    }
    HRESULT SetPos(std::uint32_t position) override
    {
        EXPECT_EQ(position, 0xFFFFFFFFu);
        ++steps;
        g_script->Poke();
        return Note("Krok");
    }
    HRESULT Clear() override { return Note("Clear"); }
    HRESULT AddText(const char* text) override { return Note(text); }
    HRESULT Update() override { return Note("Update"); }

    // The calls, a run of steps as one "Krok×n".
    std::string Calls() const
    {
        std::string text;
        for (std::size_t i = 0; i < calls.size();) {
            std::size_t same = i;
            while (same < calls.size() && calls[same] == calls[i])
                ++same;
            text += (text.empty() ? "" : ", ") + calls[i] + (calls[i] == "Krok" ? "×" + std::to_string(same - i) : "");
            i = calls[i] == "Krok" ? same : i + 1;
        }
        return text;
    }

    std::vector<std::string> calls;
    std::atomic<int> steps{0};

private:
    HRESULT Note(std::string call)
    {
        calls.push_back(std::move(call));
        return S_OK;
    }
};

class ScriptedRefresh : public StatusRefreshTest {
protected:
    ScriptedRefresh()
    {
        g_script = &script;
        auto recorded = std::make_unique<RecordedProgress>();
        progress = recorded.get();
        db.host.app.m_pProgress = std::move(recorded);
    }
    ~ScriptedRefresh() override { g_script = nullptr; }

    // Clients `first`… `last` on `server` under one SQL log-in.
    void clients(long first, long last, const std::string& server)
    {
        for (long id = first; id <= last; ++id)
            db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu, qkh_SQLAutWindows, "
                    "qkh_SQLUzytkownik, qkh_SQLHaslo, qkh_Aktywny) VALUES (" + std::to_string(id) + ", 'Klient " +
                    std::to_string(id) + "', '" + server + "', 'baza" + std::to_string(id) + "', false, 'ksiegowa', '', true)");
    }
    std::vector<ClientLinkRow> links() { return ReadClientLinks(*db.office.connect(), true, kNoneId); }

    ScriptedTimePoints script;
    com::ClassRegistration admin = com::registerClass<ScriptedAdmin>();
    RecordedProgress* progress = nullptr;
};

// A server that refuses a log-in is tried once under it, however many readers run at once: the
// others go on with the clients of other servers meanwhile, and its clients are marked refused.
TEST_F(ScriptedRefresh, ARefusingServerIsTriedOnceUnderALogInHoweverManyReadersRun)
{
    clients(1, 6, "odmowa");
    clients(7, 12, "zwykly");
    script.refusing = {"odmowa"};
    script.held = "odmowa";
    // The refusal is answered once the other server's clients are read, or once a second attempt
    // under the refused log-in comes.
    script.release = [&] { return script.attempts["zwykly"] == 6 || script.attempts["odmowa"] > 1; };
    const auto readings = ReadTimePoints(links(), 4);
    EXPECT_EQ(script.AttemptsOn("odmowa"), 1);
    EXPECT_TRUE(script.releasedInTime);
    ASSERT_EQ(readings.size(), 12u);
    for (std::size_t i = 0; i < readings.size(); ++i)
        EXPECT_EQ(readings[i].result, i < 6 ? E_QX_SERVER_REFUSED : S_OK) << i;
}

// With the clients' data the refresh takes the readings in order as they land: the window shows a
// step for each client read while the last one is still being read, and the program's events (its
// windows' painting) are handled while it waits.
TEST_F(ScriptedRefresh, TheProgressAdvancesWhileTimePointsAreRead)
{
    clients(1, 3, "alfa");
    clients(4, 4, "omega");
    script.held = "omega";
    int stepsAtRelease = -1;
    std::atomic<bool> eventHandled{false};
    script.release = [&] {
        stepsAtRelease = progress->steps;
        return stepsAtRelease == 3 && eventHandled;
    };
    QTimer::singleShot(0, [&] {
        eventHandled = true;
        script.Poke();
    });
    auto operations = com::makeObject<CCoOperacjeQv>();
    ASSERT_EQ(operations->ZbiorczaAktualizacjaDanych(db.host.instance(), VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE), S_OK);
    EXPECT_EQ(stepsAtRelease, 3) << "the three clients read before were shown while the fourth was read";
    EXPECT_TRUE(eventHandled);
    EXPECT_TRUE(script.releasedInTime);
    EXPECT_EQ(progress->Calls(), "Start, Aktualizacja danych, Init 1-4, Krok×4, Clear, Update, Stop");
    EXPECT_EQ(statuses(), "1=2 2=2 3=2 4=2") << "read, and unlike the office's (none)";
}

// Readers that fail as a whole end the run with their failure: the clients taken before it keep
// the statuses written for them, the one that failed and those after it get none.
TEST_F(ScriptedRefresh, AFailureOfTheReadersEndsTheRunWithItsCode)
{
    clients(1, 2, "alfa");
    clients(3, 3, "awaria");
    clients(4, 5, "omega");
    script.failing = script.held = "awaria";
    script.release = [&] { return progress->steps == 2; };
    auto operations = com::makeObject<CCoOperacjeQv>();
    EXPECT_EQ(operations->ZbiorczaAktualizacjaDanych(db.host.instance(), VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE),
              E_OUTOFMEMORY);
    EXPECT_TRUE(script.releasedInTime);
    EXPECT_EQ(statuses(), "1=2 2=2");
    EXPECT_EQ(progress->Calls(), "Start, Aktualizacja danych, Init 1-5, Krok×2, Clear, Update, Stop");
}

// Without statuses the refresh walks the list with its progress and does nothing else.
TEST_F(ScriptedRefresh, WithoutStatusesTheListIsWalkedWithItsProgressAndNothingElse)
{
    clients(1, 3, "zwykly");
    auto operations = com::makeObject<CCoOperacjeQv>();
    ASSERT_EQ(operations->ZbiorczaAktualizacjaDanych(db.host.instance(), VARIANT_FALSE, VARIANT_TRUE, VARIANT_TRUE),
              S_OK);
    EXPECT_EQ(progress->Calls(), "Start, Aktualizacja danych, Init 1-3, Krok×3, Clear, Update, Stop");
    EXPECT_EQ(script.AttemptsOn("zwykly"), 0);
    EXPECT_EQ(statuses(), "NULL") << "none written";
}

// A refresh that fails after its progress was shown ends the progress all the same: the stored
// statuses cannot be read, so no client is walked.
TEST_F(ScriptedRefresh, AFailedWriteEndsTheProgress)
{
    clients(1, 2, "zwykly");
    db.exec("ALTER TABLE qkh_StatusBD RENAME TO qkh_StatusBD_gdzie_indziej");
    auto operations = com::makeObject<CCoOperacjeQv>();
    EXPECT_TRUE(FAILED(operations->ZbiorczaAktualizacjaDanych(db.host.instance(), VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE)));
    com::takeErrorInfo();
    db.exec("ALTER TABLE qkh_StatusBD_gdzie_indziej RENAME TO qkh_StatusBD");
    EXPECT_EQ(progress->Calls(), "Start, Aktualizacja danych, Init 1-2, Clear, Update, Stop");
}

// The refresh after a log-in runs in the background and shows "Aktualizacja danych" with a step a
// client in the host's window, through the main thread's queue.
TEST_F(ScriptedRefresh, TheRefreshAfterALogInShowsItsProgress)
{
    clients(1, 3, "zwykly");
    auto operations = com::makeObject<CCoOperacjeQv>();
    ASSERT_EQ(operations->ZbiorczaAktualizacjaDanych(db.host.instance(), VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE), S_OK);
    WaitForStatusRefresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(progress->Calls(), "Start, Aktualizacja danych, Init 1-3, Krok×3, Clear, Update, Stop");
    EXPECT_EQ(statuses(), "1=2 2=2 3=2");
}

// So does the refresh after a log-in, in the background: the failure goes to the error log, and the
// clients before the one that failed keep the statuses written for them.
TEST_F(ScriptedRefresh, AFailureOfTheReadersAfterALogInKeepsTheStatusesOfTheClientsBeforeIt)
{
    clients(1, 2, "alfa");
    clients(3, 3, "awaria");
    clients(4, 5, "omega");
    script.failing = script.held = "awaria";
    script.release = [&] { return script.attempts["alfa"] == 2; };
    const controls::testing::LoggedWarnings warnings;
    auto operations = com::makeObject<CCoOperacjeQv>();
    ASSERT_EQ(operations->ZbiorczaAktualizacjaDanych(db.host.instance(), VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE), S_OK);
    WaitForStatusRefresh();
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.releasedInTime);
    EXPECT_EQ(statuses(), "1=2 2=2");
    ASSERT_EQ(warnings.collected().size(), 1u);
    EXPECT_NE(warnings.collected()[0].find("bad_alloc"), std::string::npos) << warnings.collected()[0];
    EXPECT_TRUE(progress->Calls().ends_with("Clear, Update, Stop")) << progress->Calls();
}

// Before the plug-in goes, the refresh after a log-in is stopped and waited for on the main thread,
// and its progress ended there while the host lives: waited for in the unload itself, its readers
// would hang with it.
TEST_F(ScriptedRefresh, ARefreshInTheBackgroundEndsBeforeThePluginGoes)
{
    clients(1, 3, "zwykly");
    auto operations = com::makeObject<CCoOperacjeQv>();
    ASSERT_EQ(operations->ZbiorczaAktualizacjaDanych(db.host.instance(), VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE), S_OK);
    ASSERT_NE(com::moduleEndWork, nullptr) << "the plug-in leaves its refresh running";
    com::moduleEndWork();
    EXPECT_TRUE(progress->Calls().ends_with("Clear, Update, Stop")) << progress->Calls();
}

// With the clients' data, a client's status is written before its data are refreshed from its
// company database.
TEST_F(StatusRefreshTest, AClientsStatusIsWrittenBeforeItsDataAreRefreshed)
{
    db.client(1, db.company("a"), 3, 0);
    db.client(2, db.company("b"), 3, 0);
    auto operations = com::makeObject<CCoOperacjeQv>();
    ASSERT_EQ(operations->ZbiorczaAktualizacjaDanych(db.host.instance(), VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE), S_OK);
    std::string order;
    for (const auto& note : db.host.app.notifications)
        order += (order.empty() ? "" : " ") + std::string(note.clsid == IBazaStatus::iid ? "status" : "dane") +
                 std::to_string(note.id.get<VT_I4>());
    EXPECT_EQ(order, "status1 dane1 status2 dane2");
}

TEST_F(StatusRefreshTest, UserWithoutTheRightToAllClientsRefreshesOnlyHis)
{
    db.exec("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator) VALUES (5, 'Ewa', 'Nowak', 'EN')");
    db.client(1, db.office.database.name() + "_x1", 3, 0);
    db.client(2, db.office.database.name() + "_x2", 3, 0);
    db.client(3, db.office.database.name() + "_x3", 3, 0);
    db.exec("UPDATE qkh__Kontrahent SET qkh_IdUzytkownik = 5 WHERE qkh_Id = 1; "
            "UPDATE qkh__Kontrahent SET qkh_IdUzytkownik = 1 WHERE qkh_Id = 2");
    const auto clients = ReadClientLinks(*db.office.connect(), true, 5);
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_EQ(clients[0].id, 1);
    EXPECT_EQ(clients[1].id, 3);
}

} // namespace
} // namespace qx::entara::testing
