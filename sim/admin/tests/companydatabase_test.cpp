// A company database as the administration stand-in keeps it: its time point and its conversion.

#include "platform/ado/testing/test_database.h"
#include "platform/com/connection_point.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qx::sim {
namespace {

using namespace entara;
using com::ComPtr;

// Gives each test a company database on the test cluster and reaches it as a client does: log on,
// take the company collection, then open by name, either as IBazaQX for the time point and
// conversion or as IFirmaQX for the company's data.
class CompanyDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { createCompanyDatabase(server.connectionString(), company()); }
    void TearDown() override
    {
        // The second name is created by one test only; IF EXISTS lets the same clean-up serve the
        // others.
        for (const auto& name : {company(), server.name() + "_nowa"})
            server.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }
    std::string company() const { return server.name() + "_firma"; }

    // A null login means the system's own log-in; otherwise the given user is tried with a fixed
    // password. Taking the collection must succeed even for a user the server does not know, so a
    // refusal shows up when a database is opened.
    ComPtr<IFirmyQX> companies(const char* login)
    {
        auto admin = com::makeObject<CAdminQX>();
        admin->put_Serwer("(local)");
        admin->put_AutWindows(login ? 0 : 1);
        if (login) {
            admin->put_Uzytkownik(login);
            admin->put_Haslo("x");
        }
        ComPtr<IFirmyQX> companies;
        EXPECT_EQ(admin->get_Firmy(companies.put()), S_OK);
        return companies;
    }
    // The collection of companies is asked for its IBazyQX interface, so both ways of opening
    // start from the same object and log-in.
    HRESULT open(const std::string& database, ComPtr<IBazaQX>& item, const char* login = nullptr)
    {
        return companies(login).as<IBazyQX>()->get_Item(database.c_str(), item.put());
    }
    // The company's data, as the databases view reads it.
    HRESULT openData(const std::string& database, const char* login = nullptr)
    {
        ComPtr<IFirmaQX> data;
        return companies(login)->Otworz(database.c_str(), data.put());
    }

    ado::testing::TestDatabase server;
};

TEST_F(CompanyDatabaseTest, TimePointIsMissingUntilWrittenThenReadBack)
{
    ComPtr<IBazaQX> item;
    ASSERT_EQ(open(company(), item), S_OK);
    DATE time = 0;
    EXPECT_EQ(item->get_PunktCzasowy(&time), E_QX_NO_TIMEPOINT);
    const DATE written = com::OleDateTime(2006, 3, 5, 14, 30, 15).value();
    // A DATE counts days, so the passes write 5 March and then 6 March at the same hour. Reading
    // back written + 1 shows that the later value replaced the earlier.
    for (int pass = 0; pass < 2; ++pass) // the second write replaces the one row
        ASSERT_EQ(item->put_PunktCzasowy(written + pass), S_OK);
    ASSERT_EQ(item->get_PunktCzasowy(&time), S_OK);
    EXPECT_EQ(com::OleDateTime(time), com::OleDateTime(written + 1));
}

// The clients keep their databases' names in upper case; the server's own name is lower case.
TEST_F(CompanyDatabaseTest, TheTimePointIsReachedByTheNameInAnyCase)
{
    std::string upper = company();
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Without a lower-case letter in the name both spellings would be equal and the test would
    // prove nothing.
    ASSERT_NE(upper, company());
    ComPtr<IBazaQX> byUpper;
    ASSERT_EQ(open(upper, byUpper), S_OK);
    const DATE written = com::OleDateTime(2006, 3, 5, 14, 30, 15).value();
    ASSERT_EQ(byUpper->put_PunktCzasowy(written), S_OK);
    ComPtr<IBazaQX> byOwn;
    // Written under one spelling and read under the other, over two connections: both names must
    // lead to the same database.
    ASSERT_EQ(open(company(), byOwn), S_OK);
    DATE time = 0;
    ASSERT_EQ(byOwn->get_PunktCzasowy(&time), S_OK);
    EXPECT_EQ(com::OleDateTime(time), com::OleDateTime(written));
}

TEST_F(CompanyDatabaseTest, DatabaseOutOfReachAnswersWhetherTheServerRefused)
{
    ComPtr<IBazaQX> item;
    EXPECT_EQ(open(server.name() + "_brak", item), E_QX_DATABASE_GONE);
    // A failed open leaves the pointer empty, so the next open can use it again.
    EXPECT_FALSE(item);
    EXPECT_EQ(open(company(), item, "nie_ma_takiego_loginu"), E_QX_SERVER_REFUSED);
    // The company's data tell the same apart, so that a caller tries a refusing server once.
    EXPECT_EQ(openData(server.name() + "_brak"), E_QX_DATABASE_GONE);
    EXPECT_EQ(openData(company(), "nie_ma_takiego_loginu"), E_QX_SERVER_REFUSED);
    EXPECT_EQ(openData(company()), S_OK);
}

// The local server's socket in front of the test cluster's: its first connection is let through only
// after `firstDelay`, as a busy server answers; later ones at once.
class LateLocalServer {
public:
    LateLocalServer(const ado::ClusterLocation& cluster, std::chrono::milliseconds firstDelay)
        : m_cluster(cluster), m_firstDelay(firstDelay)
    {
        m_location = cluster;
        // The socket's address is worked out from the location, so another folder is enough to
        // give this server a socket of its own beside the cluster's.
        m_location.socketDir = m_folder.path;
        // A file where the data folder would be: should anything try to start a server here, it fails
        // at once instead of making a cluster.
        m_location.dataDir = m_folder.path / "data";
        std::ofstream(m_location.dataDir) << "x";
        const sockaddr_un name = ado::socketAddressOf(m_location);
        // Listening begins before the constructor returns, so a client that connects at once is
        // queued rather than refused.
        if (!m_listening.valid() || ::bind(m_listening.fd, reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0 ||
            ::listen(m_listening.fd, 16) != 0)
            throw std::runtime_error("the socket cannot listen");
        // Started last, when all that the thread uses is ready. A throw above therefore leaves no
        // running thread behind.
        m_acceptor = std::thread([this] { acceptAll(); });
    }
    ~LateLocalServer()
    {
        {
            // Set under the lock so that a relay cannot check the flag, miss the notification and
            // then sleep out its whole delay.
            const std::lock_guard guard(m_lock);
            m_stop = true;
        }
        m_stopped.notify_all();
        // The acceptor goes first because it adds to m_relays; once it has ended, the vector no
        // longer changes and can be walked.
        m_acceptor.join();
        for (auto& relay : m_relays)
            relay.join();
    }
    LateLocalServer(const LateLocalServer&) = delete;
    LateLocalServer& operator=(const LateLocalServer&) = delete;

    const ado::ClusterLocation& location() const { return m_location; }

private:
    // Owns one descriptor and closes it on leaving scope; a negative value means that none was
    // obtained.
    struct Socket {
        Socket() : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
        explicit Socket(int taken) : fd(taken) {}
        ~Socket()
        {
            if (fd >= 0)
                ::close(fd);
        }
        Socket(const Socket&) = delete;
        Socket& operator=(const Socket&) = delete;
        bool valid() const { return fd >= 0; }
        int fd;
    };
    struct Folder {
        Folder()
        {
            // An array, not a pointer to a literal, because mkdtemp writes the chosen name over
            // the X characters.
            char name[] = "/tmp/qx-late-server-XXXXXX";
            if (!::mkdtemp(name))
                throw std::runtime_error("no folder for the socket");
            path = name;
        }
        ~Folder() { std::filesystem::remove_all(path); }
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        std::filesystem::path path;
    };
    // Waits in slices of 50 ms so that a stop is noticed soon even when no client comes. False is
    // returned only for a stop.
    bool waitReadable(int socket) const
    {
        pollfd ready{socket, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&ready, 1, 50) > 0)
                return true;
        }
        return false;
    }
    void acceptAll()
    {
        // The first round alone passes true to its relay; the value is captured by copy, so later
        // rounds do not change it. The loop ends when waitReadable reports a stop.
        for (bool first = true; waitReadable(m_listening.fd); first = false) {
            const int client = ::accept4(m_listening.fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                m_relays.emplace_back([this, client, first] { relay(client, first); });
        }
    }
    void relay(int accepted, bool first)
    {
        // Takes over the accepted descriptor, so the connection is closed on whichever path the
        // relay leaves.
        const Socket client(accepted);
        if (first) {
            std::unique_lock guard(m_lock);
            // The client is already connected but hears nothing during the delay, as with a busy
            // server. A true result means that a stop came first, and the relay gives up.
            if (m_stopped.wait_for(guard, m_firstDelay, [this] { return m_stop.load(); }))
                return;
        }
        // The cluster is contacted only now, after the delay, so its own log-in time limit does
        // not run meanwhile.
        const Socket server;
        const sockaddr_un name = ado::socketAddressOf(m_cluster);
        if (!server.valid() || ::connect(server.fd, reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0)
            return;
        pollfd ends[2] = {{client.fd, POLLIN, 0}, {server.fd, POLLIN, 0}};
        char buffer[8192];
        for (bool open = true; open && !m_stop;) {
            // A time-out goes round again, which is where the stop flag gets looked at.
            if (::poll(ends, 2, 50) <= 0)
                continue;
            for (int from = 0; from < 2 && open; ++from) {
                // Any event counts, a hang-up included: the read then returns 0 or an error and
                // closes the relay.
                if (!ends[from].revents)
                    continue;
                const ssize_t read = ::read(ends[from].fd, buffer, sizeof buffer);
                // 1 - from is the other end: bytes read from the client at 0 go to the server at
                // 1, and back. End of stream, an error or a short write ends the relay in both
                // directions.
                open = read > 0 && ::write(ends[1 - from].fd, buffer, static_cast<std::size_t>(read)) == read;
            }
        }
    }

    ado::ClusterLocation m_cluster;
    std::chrono::milliseconds m_firstDelay;
    Folder m_folder; // removed last, after the socket in it is closed
    ado::ClusterLocation m_location;
    Socket m_listening;
    std::mutex m_lock;
    std::condition_variable m_stopped;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_relays; // the acceptor's alone until it is joined
    std::thread m_acceptor;
};

// A local server slow to answer (busy, not down: one that is down refuses at once) is waited for
// longer than a server elsewhere that does not answer, which a status refresh gives up on soon.
TEST_F(CompanyDatabaseTest, ALocalServerSlowToAnswerIsWaitedFor)
{
    // The test tells the two waits apart only while this delay is longer than the wait for a
    // server elsewhere and shorter than the one for the local server.
    const LateLocalServer late(ado::testing::testClusterLocation(), std::chrono::seconds(7));
    // Replaces the local server that "(local)" leads to. The destructor puts the test cluster back
    // even when an ASSERT leaves the test early, and it runs before `late` goes, being declared
    // after it.
    struct Resolved {
        explicit Resolved(const ado::ClusterLocation& location) { ado::LocalServer::replaceCurrent(location); }
        ~Resolved() { ado::testing::useTestCluster(); }
    } local(late.location());
    ComPtr<IBazaQX> item;
    ASSERT_EQ(open(company(), item), S_OK);
    DATE time = 0;
    // This code needs a query that ran and found no row, so it shows that data as well as the
    // log-on passed through the relay.
    EXPECT_EQ(item->get_PunktCzasowy(&time), E_QX_NO_TIMEPOINT) << "read through the late socket";
}

// Records what a conversion reports. The -1 tells "no progress event yet" from a real 0 percent.
class ConversionEvents : public com::Implements<IKonwersjaZdarzenie> {
public:
    HRESULT Zdarzenie1() override { return E_NOTIMPL; }
    HRESULT Zdarzenie2() override { return E_NOTIMPL; }
    HRESULT Postep(long percent) override
    {
        last = percent;
        return S_OK;
    }
    HRESULT Komunikat(const char*) override
    {
        ++messages;
        return S_OK;
    }
    long last = -1;
    int messages = 0;
};

TEST_F(CompanyDatabaseTest, ConversionRunsTheScriptsNotYetRunWithProgress)
{
    // A bare database, in which no company script has run yet, so all of them are due.
    server.exec("CREATE DATABASE " + server.name() + "_nowa");
    ComPtr<IBazaQX> item;
    ASSERT_EQ(open(server.name() + "_nowa", item), S_OK);
    auto events = com::makeObject<ConversionEvents>();
    DWORD cookie = 0;
    ASSERT_EQ(com::advise(item.get(), events.get(), IKonwersjaZdarzenie::iid, &cookie), S_OK);
    ASSERT_EQ(item->Konwertuj(), S_OK);
    EXPECT_EQ(events->last, 100);
    // A message is sent for a script that is run, not for one skipped, so the count equals the
    // number of scripts now and stays 0 in the second conversion.
    EXPECT_EQ(events->messages, static_cast<int>(companyScripts().size()));
    events->messages = 0;
    ASSERT_EQ(item->Konwertuj(), S_OK) << "a converted database is left as it is";
    EXPECT_EQ(events->messages, 0);
    EXPECT_EQ(com::unadvise(item.get(), IKonwersjaZdarzenie::iid, cookie), S_OK);
    DATE time = 0;
    EXPECT_EQ(item->get_PunktCzasowy(&time), E_QX_NO_TIMEPOINT) << "the converted database has its time-point table";
}

TEST_F(CompanyDatabaseTest, ConversionStampsTheCurrentVersion)
{
    // Makes a new administration object and opens the company afresh for each reading, so the
    // version comes from the database and not from an object held since before the conversion. The
    // log-in mode is left at its default, the system's own.
    const auto version = [&] {
        auto admin = com::makeObject<CAdminQX>();
        admin->put_Serwer("(local)");
        ComPtr<IFirmyQX> companies;
        EXPECT_EQ(admin->get_Firmy(companies.put()), S_OK);
        ComPtr<IFirmaQX> data;
        EXPECT_EQ(companies->Otworz(company().c_str(), data.put()), S_OK);
        com::Bstr text;
        EXPECT_EQ(data->get_Wersja(&text), S_OK);
        return text.str();
    };
    ASSERT_EQ(version(), "1.0");
    ComPtr<IBazaQX> item;
    ASSERT_EQ(open(company(), item), S_OK);
    ASSERT_EQ(item->Konwertuj(), S_OK);
    EXPECT_EQ(version(), companySchemaVersion());
    // Were the current version still 1.0, the check above would hold even if nothing had been
    // stamped.
    EXPECT_NE(companySchemaVersion(), "1.0");
}

// The caller may stop the database it holds before the conversion has begun (another thread, or
// just before the call): that stop must not be lost when the conversion starts.
TEST_F(CompanyDatabaseTest, StopAskedBeforeTheConversionStartsStopsItOnce)
{
    ComPtr<IBazaQX> item;
    ASSERT_EQ(open(company(), item), S_OK);
    EXPECT_EQ(item->Zatrzymaj(), S_FALSE) << "nothing runs yet";
    // The flag is met before the first script, so this call ends without running one, and it
    // clears the flag for the next.
    EXPECT_EQ(item->Konwertuj(), E_ABORT);
    EXPECT_EQ(item->Konwertuj(), S_OK) << "the stop is used up by the conversion it stopped";
}

TEST_F(CompanyDatabaseTest, StopDuringTheConversionEndsItAndAnswersThatOneRan)
{
    // Asks for the stop from inside the first progress event, while Konwertuj is still running. No
    // second thread or timing is involved, so the stop lands at the same place in each run.
    class StoppingEvents : public ConversionEvents {
    public:
        HRESULT Postep(long percent) override
        {
            if (!asked) {
                asked = true;
                answer = item->Zatrzymaj();
            }
            return ConversionEvents::Postep(percent);
        }
        // A plain pointer: the test's ComPtr keeps the database alive, while a counted one here
        // would form a circle with the database that holds this sink.
        IBazaQX* item = nullptr;
        bool asked = false;
        // Starts as a failure code, so a stop that was never asked cannot pass for S_OK.
        HRESULT answer = E_UNEXPECTED;
    };
    ComPtr<IBazaQX> item;
    ASSERT_EQ(open(company(), item), S_OK);
    auto events = com::makeObject<StoppingEvents>();
    events->item = item.get();
    DWORD cookie = 0;
    ASSERT_EQ(com::advise(item.get(), events.get(), IKonwersjaZdarzenie::iid, &cookie), S_OK);
    EXPECT_EQ(item->Konwertuj(), E_ABORT);
    EXPECT_EQ(events->answer, S_OK);
    // The first event carries 100 divided by the number of scripts, and the stop is taken before
    // the second script. With four scripts the last value would be 25.
    EXPECT_LT(events->last, 100);
    EXPECT_EQ(com::unadvise(item.get(), IKonwersjaZdarzenie::iid, cookie), S_OK);
}

} // namespace
} // namespace qx::sim
