#pragma once
// The two workers of the online services and their starts on the main thread. The message-feed
// worker pings the services and says by a command to the main window whether the office is
// recognised and whether newer messages wait; the update worker fetches the messages, stores them
// and writes what it learnt (versions, rates date, parameters version) into `net_Info` in one
// statement, then says so by command 24623. Workers meet the main thread only through their
// parameter block, copied at their start, and the posted command.

#include "frame/config/commandids.h"
#include "frame/net/netsession.h"
#include "frame/net/soapclient.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qx::frame {

// The office as the services know it; an empty NIP makes the workers fail.
struct OfficeIdentity {
    std::string nip;
    std::string code;
};

// What a worker reads: the office database, the office, and the window its command goes to.
struct NetBlock {
    std::string connectionString;
    OfficeIdentity office;
    QPointer<QWidget> window;
};

struct FeedOutcome {
    UINT command = ID_FEED_FAILED;
    HRESULT code = E_FAIL; // S_OK recognised, S_FALSE not recognised, else the failure
};

// The message-feed worker's run, on the calling thread.
FeedOutcome MessageFeedWorker(const NetBlock& block, const SoapEndpoint& endpoint);
// The update worker's run, on the calling thread: S_OK or the failure, after which `net_Info` is
// as it was.
HRESULT UpdateWorker(const NetBlock& block, const SoapEndpoint& endpoint);

// Worker threads, known by the number the state object keeps (0 is none).
class NetWorkers {
public:
    static NetWorkers& Instance();
    ~NetWorkers();

    // Starts the body on its own thread; 0 when it cannot start.
    long Start(std::function<void(const std::atomic<bool>& stop)> body);
    // True when the worker has ended within the wait; it is then forgotten.
    bool Wait(long worker, std::chrono::milliseconds wait);
    // Stops every call of the services under way and waits for every worker: the program ends.
    void StopAll();

private:
    struct Worker;
    void ForgetEnded();

    std::mutex m_mutex;
    std::map<long, std::shared_ptr<Worker>> m_workers;
    long m_nLast = 0;
    std::atomic<bool> m_bStop{false};
};

// Each worker on its own thread with the services' current endpoint, its command posted to the
// block's window when it ends; the worker's number, 0 when it cannot start.
long StartMessageFeedWorker(const NetBlock& block);
long StartUpdateWorker(const NetBlock& block);

// The timer's check: 0 when a feed worker started, 1 when there was nothing to do, else a failure.
// `online` answers whether the computer reaches a network; `office` reads the office's identity.
HRESULT CheckMessageFeed(CRtNetSession& session, const std::function<HRESULT(OfficeIdentity&)>& office,
                         const std::function<bool()>& online);
// After a feed that found newer messages, in a program with online services: S_OK when an update worker started, 1 when there was
// nothing to do, else a failure.
HRESULT StartUpdate(CRtNetSession& session, const std::function<HRESULT(OfficeIdentity&)>& office,
                    const std::function<bool()>& online);
// Command 24623: 1 while the worker has not ended, else the update actions' result.
HRESULT OnUpdateFinished(CRtNetSession& session);

// Whether an interface other than the loopback is up with an address.
bool IsInternetConnected();

} // namespace qx::frame
