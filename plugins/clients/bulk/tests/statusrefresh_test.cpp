// The refresh of the clients' database statuses after a log-in, and on request with their data.

#include "bulk_test_support.h"

#include "plugins/clients/bulk/operacje.h"
#include "plugins/clients/bulk/statusrefresh.h"
#include "interfaces/adminqx.h"

#include <QtCore/QCoreApplication>
#include <gtest/gtest.h>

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
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().clsid, IBazaStatus::iid);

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
