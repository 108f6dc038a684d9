/*
 * Polls the online services and stores their news on background threads, each run with a database
 * connection of its own. The main thread checks whether a run is due, copies what it needs into a
 * block and keeps the thread's number in the session's state object, where a number other than 0
 * holds back a second run. An update asks the services first, stores the messages next and writes
 * net_Info last, so a failure leaves the state from which the next run starts again. After its
 * command, OnUpdateFinished joins the thread, clears its number and refreshes the session.
 */
#include "frame/net/networkers.h"

#include "controls/core/xmldatetime.h"
#include "frame/app/component.h"
#include "frame/net/netmessage.h"
#include "frame/net/netsql.h"
#include "interfaces/officeconnection.h"
#include "interfaces/services.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "platform/com/oledatetime.h"
#include "platform/ui/message.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <thread>

namespace qx::frame {

using qx::com::ComPtr;
using qx::com::OleDateTime;
using qx::com::Variant;

namespace {

// The tables are joined without a condition, so one row in each gives one row, and an empty table
// on either side gives none, which firstRow reports.
constexpr const char* kFeedState = "SELECT nei_IdOstatniejWiadomosci, nep_Odstep FROM net_Info, net_Parametr";
constexpr const char* kStoreInterval = "UPDATE net_Parametr SET nep_Odstep = ?";
constexpr const char* kUpdateState = "SELECT nei_OstatniePolaczenie, nei_IdOstatniejWiadomosci FROM net_Info";
constexpr const char* kRatesProvider = "NBP";
// A new message of one of these categories makes the update ask again for the program versions,
// the rates date or the parameters version, in this order.
constexpr long kCategoryVersion = 2;
constexpr long kCategoryRates = 3;
constexpr long kCategoryParameters = 4;
// A worker posts its command shortly before it counts as ended; this wait covers the gap.
constexpr std::chrono::milliseconds kUpdateWait{1000};

// The NIP and the code are both sent in this form: 123-456-78-90 becomes 1234567890.
std::string withoutDashes(std::string text)
{
    std::erase(text, '-');
    return text;
}

// Runs inside the workers' try blocks, so what it throws becomes their result instead of leaving
// the thread. The office code is not checked.
void checkBlock(const NetBlock& block)
{
    if (block.connectionString.empty() || block.office.nip.empty() || block.window.isNull())
        throw qx::base::Error(E_INVALIDARG, "Usługi internetowe: brak połączenia z bazą, numeru NIP biura lub okna programu.");
}

std::shared_ptr<qx::ado::Connection> openOwnConnection(const std::string& connectionString)
{
    auto connection = qx::ado::Connection::create();
    connection->open(connectionString);
    return connection;
}

std::shared_ptr<qx::ado::Recordset> firstRow(const std::shared_ptr<qx::ado::Connection>& connection, const char* sql)
{
    auto rows = connection->execute(sql);
    if (rows->eof()) throw qx::base::Error(E_FAIL, "Usługi internetowe: tabele net_Info i net_Parametr są puste.");
    return rows;
}

// An integer column; -1 for NULL or anything else.
long storedNumber(const Variant& value, long otherwise = -1)
{
    // With -1 for a missing message number, an answer of 0 already counts as newer and the update
    // asks from message 0 on.
    if (value.isNull() || value.vt() == VT_EMPTY) return otherwise;
    return value.converted(VT_I4).get<VT_I4>();
}

// The first ten characters as year, month and day at midnight, each number read as a message's date
// is read; a shorter text or an impossible date gives an invalid date.
OleDateTime ratesDate(const std::optional<std::string>& text)
{
    // A full timestamp such as 2024-05-17T08:15:00 is cut to 2024-05-17 before it is parsed. The
    // invalid status lets the caller stop before net_Info is written.
    OleDateTime date;
    if (!text || !qx::controls::ParseDateTimeXML(date, std::string_view(*text).substr(0, 10)))
        date.setStatus(qx::com::ValueStatus::invalid);
    return date;
}

// A date that cannot be read is replaced by the present moment, so it does not keep the message
// from being stored.
DATE messageDate(const std::string& text)
{
    OleDateTime date;
    if (!qx::controls::ParseDateTimeXML(date, text)) date = OleDateTime::now();
    return date.value();
}

// The pointer belongs to the given text and is good only while that text lives unchanged. A
// missing text gives null, an empty one a pointer to an empty string.
const char* orNull(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

// Every step is checked and throws on failure, so a refused attachment ends the run before Save is
// reached.
void storeMessage(const MessageFeedService::Message& message, IDispatch* connection)
{
    const auto writer = CreateComponent<INetMessage>(CLSID_NetMessage);
    qx::com::check(writer->Add(message.id, message.sender.type, orNull(message.sender.nip), orNull(message.sender.user),
                               orNull(message.recipient), message.category, orNull(message.title),
                               orNull(message.text), messageDate(message.date)));
    for (const auto& attachment : message.attachments)
        qx::com::check(writer->AddAttachment(orNull(attachment.name), orNull(attachment.url)));
    qx::com::check(writer->Save(connection));
}

HRESULT failureOf(const std::exception& e)
{
    if (const auto* com = dynamic_cast<const qx::com::ComError*>(&e)) return com->error();
    if (const auto* base = dynamic_cast<const qx::base::Error*>(&e)) return base->hr();
    return E_FAIL;
}

// The command reaches the window on the main thread, unless the window is gone by then.
void postCommand(const QPointer<QWidget>& window, UINT command)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    // The lambda runs on the application object's thread, where the window is also destroyed, so
    // the window cannot vanish between the test of the pointer and its use. A test on the worker's
    // thread would not give that.
    QMetaObject::invokeMethod(
        application,
        [window, command] {
            if (window) qx::ui::postMessage(window.data(), WM_COMMAND, command, 0);
        },
        Qt::QueuedConnection);
}

QWidget* mainWindow(IFlgInstance& host)
{
    ComPtr<IFlgFrame> frame;
    qx::com::check(host.GetFrame(frame.put()));
    if (!frame) qx::com::throwComError(E_POINTER);
    QWidget* window = nullptr;
    qx::com::check(frame->GetWindow(&window));
    return window;
}

// The parameter block of a worker, filled on the main thread; a failure to read the office stops.
HRESULT fillBlock(CRtNetSession& session, const std::function<HRESULT(OfficeIdentity&)>& office, NetBlock& block)
{
    IFlgInstance& host = *session.Host();
    block.connectionString = qx::interfaces::RequireOfficeConnection(&host)->connectionString();
    block.window = mainWindow(host);
    // The office reader answers by HRESULT, while the steps above throw, so callers have to handle
    // both.
    return office(block.office);
}

} // namespace

FeedOutcome MessageFeedWorker(const NetBlock& block, const SoapEndpoint& endpoint)
{
    try {
        checkBlock(block);
        const auto connection = openOwnConnection(block.connectionString);
        long storedId = -1;
        long storedInterval = -1;
        {
            // The recordset lives only within these braces and is released before the service
            // call, which may take as long as the endpoint's timeout.
            const auto row = firstRow(connection, kFeedState);
            storedId = storedNumber(row->fields()[0].value());
            storedInterval = storedNumber(row->fields()[1].value());
        }
        const auto response = MessageFeedService::CMessageFeedServiceT(endpoint).ping(
            withoutDashes(block.office.nip), withoutDashes(block.office.code));
        if (response.delay != storedInterval) RunBound(connection, kStoreInterval, {BoundInt(response.delay)});
        // With 41 stored, an answer of 42 is newer and 41 is not. The feed only reports this; the
        // stored number is moved by the update, once it has the messages.
        const bool newer = response.lastMessageId > storedId;
        if (response.validUser) return {newer ? ID_FEED_NEWER_KNOWN : ID_FEED_NOTHING_KNOWN, S_OK};
        return {newer ? ID_FEED_NEWER_UNKNOWN : ID_FEED_NOTHING_UNKNOWN, S_FALSE};
    } catch (const std::exception& e) {
        return {ID_FEED_FAILED, failureOf(e)};
    }
}

HRESULT UpdateWorker(const NetBlock& block, const SoapEndpoint& endpoint)
{
    try {
        checkBlock(block);
        const std::string nip = withoutDashes(block.office.nip);
        const std::string code = withoutDashes(block.office.code);
        const auto connection = openOwnConnection(block.connectionString);
        bool firstRun = true;
        long storedId = -1;
        {
            const auto row = firstRow(connection, kUpdateState);
            // Without a date of last contact all three follow-up questions are asked, whatever
            // messages arrive.
            firstRun = row->fields()[0].value().vt() != VT_DATE;
            storedId = storedNumber(row->fields()[1].value());
        }
        MessageFeedService::CMessageFeedServiceT feed(endpoint);
        // An unrecognised office does not stop the update; the answer is only recorded in
        // nei_ZnanyNIP.
        const bool validUser = feed.ping(nip, code).validUser;
        const auto messages = feed.getMessages(nip, code, storedId + 1);

        long newestId = -1;
        bool versionsWanted = firstRun, ratesWanted = firstRun, parametersWanted = firstRun;
        for (const auto& message : messages) {
            // Tested here and again at the storing, so an answer that also holds older messages
            // neither stores them again nor sets off further questions.
            if (message.id <= storedId) continue;
            versionsWanted = versionsWanted || message.category == kCategoryVersion;
            ratesWanted = ratesWanted || message.category == kCategoryRates;
            parametersWanted = parametersWanted || message.category == kCategoryParameters;
            newestId = std::max(newestId, message.id);
        }

        std::string statement = "UPDATE net_Info SET nei_ZnanyNIP = ?, nei_OstatniePolaczenie = ?";
        std::vector<NetSqlValue> values = {BoundInt(validUser ? 1 : 0), BoundTime(OleDateTime::now())};
        // Column and value are appended together, so the n-th question mark belongs to the n-th
        // value. With new messages up to 45 and only the rates wanted, nei_IdOstatniejWiadomosci
        // and nei_KursyData follow the two fixed columns and four values are bound.
        const auto set = [&](const char* column, NetSqlValue value) {
            statement += std::string(", ") + column + " = ?";
            values.push_back(std::move(value));
        };
        if (newestId > storedId) set("nei_IdOstatniejWiadomosci", BoundInt(newestId));
        if (versionsWanted) {
            ParametersService::CParametersServiceT parameters(endpoint);
            const auto latest = parameters.getLatestVersion();
            const auto paid = parameters.getLatestPayVersion();
            set("nei_WersjaProgramuNr", BoundText(latest.internal));
            set("nei_WersjaProgramuNazwa", BoundText(latest.official));
            set("nei_WersjaProgramuPlatnaNr", BoundText(paid.internal));
            set("nei_WersjaProgramuPlatnaNazwa", BoundText(paid.official));
        }
        std::optional<std::string> ratesText;
        OleDateTime rates;
        if (ratesWanted) {
            ratesText = FXRatesService::CFXRatesServiceT(endpoint).getLastUpdateDate(kRatesProvider);
            rates = ratesDate(ratesText);
            set("nei_KursyData", BoundTime(rates));
        }
        if (parametersWanted)
            set("nei_WersjaParametrow", BoundText(ParametersService::CParametersServiceT(endpoint).getParametersVersion()));

        // The services have answered everything by now, so a failed call has written nothing. If a
        // message cannot be stored, the old number stays in net_Info and the next run asks for the
        // same messages.
        if (newestId > storedId) {
            const auto wrapped = qx::ado::wrapConnection(connection);
            for (const auto& message : messages)
                if (message.id > storedId) storeMessage(message, wrapped.get());
        }
        // An unreadable rates date fails the statement alone: the messages stored above stay stored and
        // net_Info keeps its state, so the next run asks again.
        if (ratesWanted && !rates.isValid())
            throw qx::base::Error(E_FAIL, "Usługi internetowe: nieprawidłowa data kursów walut „" +
                                              ratesText.value_or("") + "”.");
        RunBound(connection, statement, values);
        return S_OK;
    } catch (const std::exception& e) {
        return failureOf(e);
    }
}

// ---- worker threads

struct NetWorkers::Worker {
    // Has to be joined before the last reference to this object goes, because destroying a
    // joinable std::thread ends the program. The map and the thread's own lambda share the object.
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended;
    // Written and read under the mutex, and set only after the body has returned.
    bool done = false;
};

NetWorkers& NetWorkers::Instance()
{
    static NetWorkers workers;
    return workers;
}

NetWorkers::~NetWorkers()
{
    StopAll();
}

// Ended threads are joined first, so workers that nobody waits for do not pile up. The body must
// not let an exception out, since that would end the program.
long NetWorkers::Start(std::function<void(const std::atomic<bool>& stop)> body)
{
    ForgetEnded();
    auto worker = std::make_shared<Worker>();
    // Held until the entry is in the map, so worker->thread is complete before Wait or StopAll can
    // find it. ForgetEnded takes the same mutex and therefore has to run before this line.
    std::lock_guard lock(m_mutex);
    try {
        worker->thread = std::thread([this, worker, body = std::move(body)] {
            body(m_bStop);
            std::lock_guard done(worker->mutex);
            worker->done = true;
            worker->ended.notify_all();
        });
    } catch (const std::system_error&) {
        return 0;
    }
    // Numbers start at 1, since 0 stands for no worker.
    const long id = ++m_nLast;
    m_workers.emplace(id, std::move(worker));
    return id;
}

bool NetWorkers::Wait(long id, std::chrono::milliseconds wait)
{
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_workers.find(id);
        // An unknown number counts as ended, because ForgetEnded may already have joined and
        // dropped the worker.
        if (found == m_workers.end()) return true;
        worker = found->second;
    }
    {
        std::unique_lock lock(worker->mutex);
        // The predicate also covers a worker that ended before the wait began. After a timeout the
        // worker stays in the map and can be waited for again.
        if (!worker->ended.wait_for(lock, wait, [&] { return worker->done; })) return false;
    }
    worker->thread.join();
    std::lock_guard lock(m_mutex);
    m_workers.erase(id);
    return true;
}

void NetWorkers::ForgetEnded()
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_workers, [](auto& entry) {
        // Once done is seen under this mutex, the thread has already released it, so the join
        // below cannot deadlock and lasts only for the thread's last steps.
        std::lock_guard done(entry.second->mutex);
        if (!entry.second->done) return false;
        entry.second->thread.join();
        return true;
    });
}

void NetWorkers::StopAll()
{
    // A service call under way sees the flag in curl's progress callback and breaks off.
    m_bStop = true;
    std::map<long, std::shared_ptr<Worker>> workers;
    {
        std::lock_guard lock(m_mutex);
        // The map is emptied under the lock, but the joins run outside it, since they may take
        // long.
        workers.swap(m_workers);
    }
    for (auto& [id, worker] : workers)
        if (worker->thread.joinable()) worker->thread.join();
    // Workers started later need the flag down, or their calls would be broken off too.
    m_bStop = false;
}

// ---- the starts on the main thread

namespace {

// The worker's run on its own thread; the command it answers goes to the block's window.
long startWorker(const NetBlock& block, UINT (*run)(const NetBlock&, const SoapEndpoint&))
{
    return NetWorkers::Instance().Start(
        [block, run, endpoint = CurrentSoapEndpoint()](const std::atomic<bool>& stop) mutable {
            // The address was read on the starting thread; only the stop flag, which the thread is
            // handed when it runs, is added here.
            endpoint.stop = &stop;
            postCommand(block.window, run(block, endpoint));
        });
}

} // namespace

long StartMessageFeedWorker(const NetBlock& block)
{
    return startWorker(block, [](const NetBlock& b, const SoapEndpoint& e) { return MessageFeedWorker(b, e).command; });
}

long StartUpdateWorker(const NetBlock& block)
{
    return startWorker(block, [](const NetBlock& b, const SoapEndpoint& e) {
        // The HRESULT is dropped, so the command says that the run has ended, not how.
        UpdateWorker(b, e);
        return ID_UPDATE_FINISHED;
    });
}

HRESULT CheckMessageFeed(CRtNetSession& session, const std::function<HRESULT(OfficeIdentity&)>& office,
                         const std::function<bool()>& online)
{
    if (!session.Host()) return E_FAIL;
    try {
        if (!online()) return S_FALSE;
        BOOL automatic = FALSE;
        long interval = 0;
        if (const HRESULT hr = session.ReadNetParameters(&automatic, &interval); FAILED(hr)) return hr;
        if (!automatic) return S_FALSE;
        if (const Variant last = session.ReadLastContact(); last.vt() == VT_DATE) {
            const double days = OleDateTime::now().value() - last.get<VT_DATE>();
            // OLE dates count days. With an interval of 3600, a contact 0.03 days ago is 2592
            // seconds away and nothing starts, while 0.05 days gives 4320 and the check goes on.
            // The absolute value lets a contact dated far in the future, after a change of the
            // clock, count as due.
            if (std::llround(std::fabs(days) * 86400.0) < interval) return S_FALSE;
        }
        long running = 0;
        qx::com::check(session.RequireState().GetFeedWorker(&running));
        // The number kept in the state decides, not whether the thread still runs; StartUpdate
        // sets it back to 0.
        if (running != 0) return S_FALSE;
        NetBlock block;
        if (const HRESULT hr = fillBlock(session, office, block); FAILED(hr)) return hr;
        qx::com::check(session.RequireState().SetFeedWorker(StartMessageFeedWorker(block)));
        return S_OK;
    } catch (const std::exception& e) {
        return failureOf(e);
    }
}

HRESULT StartUpdate(CRtNetSession& session, const std::function<HRESULT(OfficeIdentity&)>& office,
                    const std::function<bool()>& online)
{
    if (!session.Host()) return E_FAIL;
    try {
        INetInfoState& state = session.RequireState();
        // Cleared ahead of the early returns, so a later timer check may start a feed even if no
        // update starts now.
        qx::com::check(state.SetFeedWorker(0));
        long running = 0;
        qx::com::check(state.GetUpdateWorker(&running));
        if (running != 0 || !online()) return S_FALSE;
        NetBlock block;
        if (const HRESULT hr = fillBlock(session, office, block); FAILED(hr)) return hr;
        // Runs before the thread exists, so a failure here leaves no worker started and no number
        // stored.
        if (const HRESULT hr = state.BeforeUpdate(session.Host()); FAILED(hr)) return hr;
        qx::com::check(state.SetUpdateWorker(StartUpdateWorker(block)));
        return S_OK;
    } catch (const std::exception& e) {
        return failureOf(e);
    }
}

HRESULT OnUpdateFinished(CRtNetSession& session)
{
    if (!session.Host()) return E_FAIL;
    try {
        INetInfoState& state = session.RequireState();
        state.AfterUpdate(session.Host());
        long worker = 0;
        qx::com::check(state.GetUpdateWorker(&worker));
        // After a timeout the number stays in the state, so StartUpdate still refuses a second
        // run.
        if (worker == 0 || !NetWorkers::Instance().Wait(worker, kUpdateWait)) return S_FALSE;
        qx::com::check(state.SetUpdateWorker(0));
        session.RefreshNetState();
        return session.RunNetActions();
    } catch (const std::exception& e) {
        return failureOf(e);
    }
}

// Looks at the local interfaces only and sends nothing, so true does not mean that a service can
// be reached.
bool IsInternetConnected()
{
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return false;
    bool connected = false;
    for (const ifaddrs* entry = interfaces; entry && !connected; entry = entry->ifa_next)
        connected = entry->ifa_addr && (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING) &&
                    !(entry->ifa_flags & IFF_LOOPBACK) &&
                    (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
    ::freeifaddrs(interfaces);
    return connected;
}

} // namespace qx::frame
