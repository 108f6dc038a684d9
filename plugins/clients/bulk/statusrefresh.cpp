/*
 * Collects the links to the clients' databases, reads each client's company time point on several
 * threads and writes back the statuses that changed. The readers share one ReadingQueue, whose
 * mutex guards its changing state and is released while a database is read or the caller is told.
 * The first client taken under a log-in is its trial: others under it are held back until the
 * trial is settled, then released for reading or marked refused. WriteStatuses pairs clients with
 * readings by index, so both must keep the same order, and compares them with what
 * ReadStoredStatuses returned.
 */
#include "plugins/clients/bulk/statusrefresh.h"

#include "framework/plugin/service/flgutil.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/error_info.h"
#include "plugins/clients/bulk/outsidecalls.h"
#include "interfaces/adminqx.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/storedpassword.h"
#include "plugins/clients/common/interfaces.h"
#include "plugins/clients/common/variantvalues.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace qx::entara {

using com::Variant;

std::vector<ClientLinkRow> ReadClientLinks(ado::Connection& office, bool activeOnly, std::int32_t restrictedUser)
{
    std::string where = activeOnly ? "qkh_Aktywny" : "";
    AppendWhere(where, GetUserClientsWhere(restrictedUser));
    // The order puts clients with the same log-in next to each other.
    const auto rows = office.execute(
        "SELECT qkh_Id,qkh_Serwer,qkh_SQLAutWindows,qkh_SQLUzytkownik,qkh_SQLHaslo,qkh_BazaPodmiotu "
        "FROM qkh__Kontrahent" +
        (where.empty() ? std::string() : " WHERE " + where) +
        " ORDER BY qkh_Serwer,qkh_SQLAutWindows,qkh_SQLUzytkownik,qkh_SQLHaslo,qkh_Id");
    std::vector<ClientLinkRow> clients;
    std::map<std::string, std::string> plain; // one decoding per stored password
    for (; !rows->eof(); rows->moveNext()) {
        auto& fields = rows->fields();
        ClientLinkRow client{fields["qkh_Id"].value().converted(VT_I4).get<VT_I4>(), {}};
        client.link.server = fields["qkh_Serwer"].value().toText();
        const Variant windows = fields["qkh_SQLAutWindows"].value();
        // A null or a value of another type counts as no Windows log-in, so the user and password
        // are then read.
        client.link.windowsAuth = windows.vt() == VT_BOOL && windows.get<VT_BOOL>() != VARIANT_FALSE;
        if (!client.link.windowsAuth) {
            client.link.user = fields["qkh_SQLUzytkownik"].value().toText();
            const std::string stored = fields["qkh_SQLHaslo"].value().toText();
            auto known = plain.find(stored);
            if (known == plain.end())
                known = plain.emplace(stored, DecodeStoredPassword(stored)).first;
            client.link.password = known->second;
        }
        client.link.database = fields["qkh_BazaPodmiotu"].value().toText();
        clients.push_back(std::move(client));
    }
    return clients;
}

namespace {

// The readers' shared state: which client comes next, and what each log-in is known to do.
class ReadingQueue {
public:
    // The queue keeps references to the clients and to the callback, so both must outlive it. The
    // readings are sized at once, so each client's index is its slot from the start.
    ReadingQueue(const std::vector<ClientLinkRow>& clients, const std::atomic<bool>* stop,
                 const ReadingLanded& onRead)
        : clients_(clients), stop_(stop), onRead_(onRead), readings_(clients.size())
    {
    }

    // A reader that fails ends the reading for all: the others take no further client, and the
    // failure goes to the caller of ReadTimePoints.
    void Work()
    {
        try {
            Read();
        } catch (...) {
            Fail(std::current_exception());
        }
    }

    void Fail(std::exception_ptr failure)
    {
        {
            const std::lock_guard guard(lock_);
            // The first failure is kept; those that follow from other readers are dropped.
            if (!failure_)
                failure_ = std::move(failure);
        }
        changed_.notify_all();
    }

    std::vector<TimePointReading> Readings()
    {
        // Read without the lock, so it may be called once every reader has ended.
        if (failure_)
            std::rethrow_exception(failure_);
        return std::move(readings_);
    }

private:
    void Read()
    {
        std::unique_lock lock(lock_);
        for (;;) {
            const auto index = Take(lock);
            if (!index)
                return;
            // A log-in seen for the first time is created here in the state unknown.
            Login& login = logins_[KeyOf(*index)];
            if (login.state == Login::refused) {
                Land(lock, *index, E_QX_SERVER_REFUSED);
                continue;
            }
            if (login.state == Login::trying) {
                // The reader moves on to another client; Settle later lands this one or releases
                // it.
                login.waiting.push_back(*index);
                continue;
            }
            const bool trial = login.state == Login::unknown;
            if (trial) {
                login.state = Login::trying;
                ++trials_;
            }
            // The connection is made without the lock, or the readers would work one after
            // another.
            lock.unlock();
            DATE time = 0;
            const HRESULT result = ReadCompanyTimePoint(clients_[*index].link, &time);
            com::takeErrorInfo(); // the reading's text is not kept
            lock.lock();
            readings_[*index].time = time;
            // Settled before this client lands, so the clients held back need not wait for its
            // callback.
            Settle(lock, KeyOf(*index), result == E_QX_SERVER_REFUSED, trial);
            Land(lock, *index, result);
        }
    }

    struct Login {
        enum State { unknown, trying, answered, refused } state = unknown;
        std::vector<std::size_t> waiting; // clients under the log-in, held back while it is tried
    };

    std::string KeyOf(std::size_t index) const { return clients_[index].link.loginKey(); }

    // The next client to read; nothing when all are taken and no log-in on trial holds any back.
    std::optional<std::size_t> Take(std::unique_lock<std::mutex>& lock)
    {
        for (;;) {
            std::optional<std::size_t> index;
            if (failure_) {
                return std::nullopt;
            } else if (!released_.empty()) {
                // Released clients go before new ones; their log-in has answered, so they need no
                // trial.
                index = released_.back();
                released_.pop_back();
            } else if (next_ < clients_.size()) {
                index = next_++;
            } else if (trials_ > 0) {
                // A trial may still release clients, so the reader waits instead of ending; Settle
                // and Fail wake it.
                changed_.wait(lock);
                continue;
            } else {
                return std::nullopt;
            }
            // Tested after a client is taken, so a stop marks each remaining client E_ABORT, one
            // per turn, until none is left.
            if (!stop_ || !*stop_)
                return index;
            Land(lock, *index, E_ABORT);
        }
    }

    void Settle(std::unique_lock<std::mutex>& lock, const std::string& key, bool refused, bool trial)
    {
        Login& login = logins_[key];
        // A refusal counts even outside a trial, while a success outside one changes nothing and
        // so cannot undo another reader's refusal.
        if (refused)
            login.state = Login::refused;
        else if (trial)
            login.state = Login::answered;
        if (!trial)
            return;
        --trials_;
        // Moved out first, because Land gives up the lock inside the loop below.
        auto waiting = std::move(login.waiting);
        login.waiting.clear();
        for (const std::size_t index : waiting) {
            if (refused)
                Land(lock, index, E_QX_SERVER_REFUSED);
            else
                released_.push_back(index);
        }
        // Waiting readers must look again even if nothing was released: with no trial left they
        // can end.
        changed_.notify_all();
    }

    void Land(std::unique_lock<std::mutex>& lock, std::size_t index, HRESULT result)
    {
        readings_[index].result = result;
        if (!onRead_)
            return;
        const TimePointReading landed = readings_[index];
        // The callback runs unlocked, so calls from several readers may overlap. If it throws, the
        // lock is already free for Fail to take.
        lock.unlock();
        onRead_(index, landed);
        lock.lock();
    }

    const std::vector<ClientLinkRow>& clients_;
    const std::atomic<bool>* stop_;
    const ReadingLanded& onRead_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<TimePointReading> readings_;
    std::map<std::string, Login> logins_;
    std::vector<std::size_t> released_;
    // Clients below this index have been taken once, whether read, landed or held back.
    std::size_t next_ = 0;
    int trials_ = 0;
    std::exception_ptr failure_;
};

} // namespace

std::vector<TimePointReading> ReadTimePoints(const std::vector<ClientLinkRow>& clients, unsigned parallel,
                                             const std::atomic<bool>* stop,
                                             const ReadingLanded& onRead)
{
    ReadingQueue queue(clients, stop, onRead);
    // The calling thread is one of the readers. For 3 clients and parallel 8 this gives 3, hence
    // two extra threads; for no clients or parallel 0 it gives 1, the caller alone.
    const unsigned threads = std::max(1u, std::min<unsigned>(parallel, static_cast<unsigned>(clients.size())));
    std::vector<std::thread> workers;
    try {
        for (unsigned t = 1; t < threads; ++t)
            workers.emplace_back([&] { queue.Work(); });
    } catch (...) {
        // A thread that cannot start is recorded as a failure, so the threads already running end
        // and are joined below; destroying them unjoined would terminate the process.
        queue.Fail(std::current_exception());
    }
    queue.Work();
    for (auto& worker : workers)
        worker.join();
    return queue.Readings();
}

StoredStatuses ReadStoredStatuses(ado::Connection& office)
{
    StoredStatuses stored;
    for (const auto rows = office.execute("SELECT qsb_IdKontrahent,qsb_Status,qsb_Czas FROM qkh_StatusBD");
         !rows->eof(); rows->moveNext()) {
        const Variant when = rows->fields()[2L].value();
        stored[rows->fields()[0L].value().converted(VT_I4).get<VT_I4>()] = {
            rows->fields()[1L].value().converted(VT_I4).get<VT_I4>(),
            when.isNull() ? 0.0 : when.converted(VT_DATE).get<VT_DATE>()};
    }
    return stored;
}

std::vector<std::int32_t> WriteStatuses(ado::Connection& office, std::span<const ClientLinkRow> clients,
                                        std::span<const TimePointReading> readings, StoredStatuses& stored)
{
    std::vector<std::int32_t> written;
    std::vector<long> writtenStatuses;
    std::string ids;
    std::string statuses;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        // A client left unread keeps its stored status.
        if (readings[i].result == E_ABORT)
            continue;
        const auto known = stored.find(clients[i].id);
        // Without a row the time counts as 0, so a company time of 0 agrees; the row is still
        // written, since the test below skips known clients alone.
        const StoredStatus before = known == stored.end() ? StoredStatus{kNoneId, 0.0} : known->second;
        const long status = !readings[i].reached()           ? kStatusFailed
                            : readings[i].time == before.time ? kStatusAgrees
                                                              : kStatusDiffers;
        if (known != stored.end() && status == before.status)
            continue;
        // Both lists grow together, as unnest pairs them by position: clients 4 and 9 with
        // statuses 0 and 2 give "4,9" and "0,2". A client may occur once, as PostgreSQL refuses to
        // update a row twice in one such statement.
        ids += (ids.empty() ? "" : ",") + std::to_string(clients[i].id);
        statuses += (statuses.empty() ? "" : ",") + std::to_string(status);
        written.push_back(clients[i].id);
        writtenStatuses.push_back(status);
    }
    if (written.empty())
        return written;
    // One statement for all of them: one round trip, and all written or none.
    std::shared_ptr<ado::Connection> connection(&office, [](ado::Connection*) {});
    // The time column is not named, so an existing row keeps its time point. The shared pointer
    // does not own the connection: its deleter does nothing.
    flg::boundCommand(connection,
                      "INSERT INTO qkh_StatusBD (qsb_IdKontrahent,qsb_Status) "
                      "SELECT * FROM unnest(?::integer[],?::integer[]) "
                      "ON CONFLICT (qsb_IdKontrahent) DO UPDATE SET qsb_Status=EXCLUDED.qsb_Status",
                      {Variant("{" + ids + "}"), Variant("{" + statuses + "}")})
        ->execute(nullptr, ado::adExecuteNoRecords);
    // A row made here has no time point.
    for (std::size_t i = 0; i < written.size(); ++i)
        stored.try_emplace(written[i], StoredStatus{0, 0.0}).first->second.status = writtenStatuses[i];
    return written;
}

// The library may answer 0 for an unknown count, which becomes 2; 6 stays 6 and 16 becomes 8.
unsigned DefaultRefreshParallelism() { return std::clamp(std::thread::hardware_concurrency(), 2u, 8u); }

} // namespace qx::entara
