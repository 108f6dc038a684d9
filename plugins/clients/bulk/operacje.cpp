#include "plugins/clients/bulk/operacje.h"

#include "interfaces/data.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/module.h"
#include "plugins/clients/bulk/outsidecalls.h"
#include "plugins/clients/bulk/statusrefresh.h"
#include "plugins/clients/bulk/wizard.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

namespace qx::entara {

using com::ComError;
using com::ComPtr;
using com::Variant;

namespace {

constexpr long kRightTaxDeclarations = 1401;
constexpr long kRightZusDeclarations = 1402;
constexpr long kRightLedgerPrintout = 1403;
constexpr long kRightParameters = 1404;

std::int32_t restrictedUser(IFlgInstance* instance)
{
    if (SUCCEEDED(instance->CheckRight(kRightAllClients, nullptr)))
        return kNoneId;
    long id = kNoneId;
    if (const auto login = ComPtr<IFlgInstance>(instance).tryAs<IFlgLoginInfo>())
        login->get_UserId(&id);
    return static_cast<std::int32_t>(id);
}

constexpr const char* kRefreshText = "Aktualizacja danych";

// The host's progress window over a walk of the clients: "Aktualizacja danych" and a step a client,
// ended on every way out. Nothing without the host's progress.
class RefreshProgress {
public:
    RefreshProgress(IFlgInstance* host, std::size_t clients)
        : m_progress(ComPtr<IFlgInstance>(host).tryAs<IFlgProgress>())
    {
        if (!m_progress)
            return;
        m_progress->Start();
        m_progress->SetText(kRefreshText);
        m_progress->Init("", 1, static_cast<short>(std::min<std::size_t>(clients, 32767)));
    }
    ~RefreshProgress()
    {
        if (!m_progress)
            return;
        m_progress->Clear();
        m_progress->Update();
        m_progress->Stop();
    }
    RefreshProgress(const RefreshProgress&) = delete;
    RefreshProgress& operator=(const RefreshProgress&) = delete;

    void Step()
    {
        if (m_progress)
            m_progress->SetPos(0xFFFFFFFFu);
    }

private:
    ComPtr<IFlgProgress> m_progress;
};

// The readings of a refresh as they land, waited for one by one in the list's order.
class LandedReadings {
public:
    // `mainWaits`: the main thread waits for the readings, and is woken through its event queue.
    LandedReadings(std::size_t count, bool mainWaits) : m_readings(count), m_landed(count, false), m_mainWaits(mainWaits) {}

    void Land(std::size_t index, const TimePointReading& reading)
    {
        {
            std::lock_guard lock(m_lock);
            m_readings[index] = reading;
            m_landed[index] = true;
        }
        Wake();
    }
    // The readers failed: what did not land by now never will.
    void Fail(std::exception_ptr failure)
    {
        {
            std::lock_guard lock(m_lock);
            m_failure = std::move(failure);
        }
        Wake();
    }
    // On the main thread, whose windows (the progress window's among them) paint meanwhile: its
    // events are handled, but for the user's input, until the reading lands. Throws the readers'
    // failure for a reading that never lands.
    TimePointReading WaitFor(std::size_t index)
    {
        std::unique_lock lock(m_lock);
        while (!m_landed[index]) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            if (!QCoreApplication::instance()) {
                m_changed.wait(lock);
                continue;
            }
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
            lock.lock();
        }
        return m_readings[index];
    }
    // Once nothing lands any more: the readings of the clients before the first one left unread.
    std::vector<TimePointReading> Walked()
    {
        std::lock_guard lock(m_lock);
        const auto unread = std::find(m_landed.begin(), m_landed.end(), false);
        return {m_readings.begin(), m_readings.begin() + (unread - m_landed.begin())};
    }

private:
    // The waiting main thread hears of a landing through its event queue.
    void Wake()
    {
        m_changed.notify_all();
        if (!m_mainWaits)
            return;
        if (auto* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, [] {}, Qt::QueuedConnection);
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<TimePointReading> m_readings;
    std::vector<bool> m_landed;
    const bool m_mainWaits;
    std::exception_ptr m_failure;
};

// The time points read on threads of their own while the caller takes the readings in order; the
// readers are stopped and waited for however the caller leaves.
class BackgroundReaders {
public:
    explicit BackgroundReaders(const std::vector<ClientLinkRow>& clients) : m_landed(clients.size(), true)
    {
        m_thread = std::thread([this, &clients] {
            try {
                ReadTimePoints(clients, DefaultRefreshParallelism(), &m_stop,
                               [this](std::size_t index, const TimePointReading& reading) { m_landed.Land(index, reading); });
            } catch (...) {
                m_landed.Fail(std::current_exception());
            }
        });
    }
    ~BackgroundReaders()
    {
        m_stop = true;
        m_thread.join();
    }
    BackgroundReaders(const BackgroundReaders&) = delete;
    BackgroundReaders& operator=(const BackgroundReaders&) = delete;

    TimePointReading WaitFor(std::size_t index) { return m_landed.WaitFor(index); }

private:
    std::atomic<bool> m_stop{false};
    LandedReadings m_landed;
    std::thread m_thread;
};

// The one background refresh of the process; a new request while it runs is answered by it. Its
// progress is shown in the host's window through calls queued to the main thread.
class BackgroundRefresh {
public:
    static BackgroundRefresh& instance()
    {
        static BackgroundRefresh refresh;
        return refresh;
    }
    ~BackgroundRefresh()
    {
        m_stop = true;
        wait();
    }

    // The host lives as long as the application, whose main thread alone uses it.
    void start(IFlgInstance* host, std::shared_ptr<ado::Connection> office, bool activeOnly, std::int32_t user)
    {
        std::lock_guard lock(m_lock);
        if (m_running)
            return;
        if (m_thread.joinable())
            m_thread.join();
        m_running = true;
        m_stop = false;
        if (!m_receiver)
            m_receiver = std::make_unique<QObject>();
        // Ended on the main thread before the plug-in goes, while the host still lives.
        com::moduleEndWork = [] { instance().finish(); };
        m_thread = std::thread([this, host, office, activeOnly, user] {
            try {
                run(host, *office, activeOnly, user);
            } catch (const std::exception& e) {
                qWarning("Odświeżenie stanu baz danych klientów nie powiodło się: %s", e.what());
            }
            std::lock_guard lock(m_lock);
            m_running = false;
        });
    }

    void wait()
    {
        std::thread finished;
        {
            std::lock_guard lock(m_lock);
            finished = std::move(m_thread);
        }
        if (finished.joinable())
            finished.join();
    }

    // On the main thread: the refresh in hand stops after the clients in hand, and what it queued for
    // the progress window is done now, so that the window is free for the caller.
    void finish()
    {
        m_stop = true;
        wait();
        if (m_receiver)
            QCoreApplication::sendPostedEvents(m_receiver.get(), QEvent::MetaCall);
        m_display.reset();
    }

private:
    void run(IFlgInstance* host, ado::Connection& office, bool activeOnly, std::int32_t user)
    {
        const auto clients = ReadClientLinks(office, activeOnly, user);
        if (clients.empty())
            return;
        onMain([this, host, count = clients.size()] { m_display.emplace(host, count); });
        // Ended however the run ends.
        struct Shown {
            BackgroundRefresh& refresh;
            ~Shown()
            {
                refresh.onMain([display = &refresh.m_display] { display->reset(); });
            }
        } shown{*this};
        // As in the run in the foreground, the readers' failure ends the refresh after the statuses
        // of the clients taken before the first one left unread are written. Nobody waits on the main
        // thread here: its queue, which may be ending with the program, is left alone.
        LandedReadings landed(clients.size(), false);
        std::vector<TimePointReading> readings;
        std::exception_ptr failure;
        try {
            readings = ReadTimePoints(clients, DefaultRefreshParallelism(), &m_stop,
                                      [this, &landed](std::size_t index, const TimePointReading& reading) {
                                          landed.Land(index, reading);
                                          onMain([this] {
                                              if (m_display)
                                                  m_display->Step();
                                          });
                                      });
        } catch (...) {
            failure = std::current_exception();
            readings = landed.Walked();
        }
        StoredStatuses stored = ReadStoredStatuses(office);
        for (std::int32_t id : WriteStatuses(office, std::span(clients.data(), readings.size()), readings, stored))
            announce(host, id);
        if (failure)
            std::rethrow_exception(failure);
    }

    // Windows are touched on the main thread alone. The call is addressed to an object of this
    // module, so that one still queued when the module unloads goes with it instead of running code
    // that is no longer there.
    void onMain(std::function<void()> call)
    {
        QMetaObject::invokeMethod(m_receiver.get(), std::move(call), Qt::QueuedConnection);
    }

    // Each written status as its own change, as the status object announces one, so that an open
    // client list places the row.
    void announce(IFlgInstance* host, std::int32_t client)
    {
        onMain([host, client] { host->RefreshAllServices(IBazaStatus::iid, 2, Variant(client)); });
    }

    std::mutex m_lock;
    std::unique_ptr<QObject> m_receiver; // made on the main thread, which runs the calls
    std::optional<RefreshProgress> m_display; // the main thread's alone
    std::thread m_thread;
    bool m_running = false;
    std::atomic<bool> m_stop{false};
};

// The host instance's IFlgInstance; a failing query is raised.
ComPtr<IFlgInstance> hostOf(IUnknown* instance)
{
    ComPtr<IFlgInstance> host;
    com::check(instance->QueryInterface(IFlgInstance::iid, host.putVoid()));
    return host;
}

template <class Sheet>
HRESULT wizardOperation(IUnknown* hostInstance, QWidget* parent, long right)
{
    if (!hostInstance)
        return E_INVALIDARG;
    ComPtr<IFlgInstance> host;
    if (const HRESULT hr = hostInstance->QueryInterface(IFlgInstance::iid, host.putVoid()); FAILED(hr))
        return hr;
    IFlgInstance* instance = host.get();
    if (FAILED(instance->CheckRight(right, nullptr))) {
        instance->ShowRightDenied(right, parent);
        return S_FALSE;
    }
    return com::guarded([&]() -> HRESULT {
        Sheet wizard(instance, parent);
        return wizard.DoModal() == IDCANCEL ? S_FALSE : S_OK;
    });
}

} // namespace

HRESULT CCoOperacjeQv::DeklaracjeSkarbowe(IUnknown* instance, QWidget* parent)
{
    return wizardOperation<CAkcjaWizDlg_Skarbowe>(instance, parent, kRightTaxDeclarations);
}
HRESULT CCoOperacjeQv::DeklaracjeZUS(IUnknown* instance, QWidget* parent)
{
    return wizardOperation<CAkcjaWizDlg_ZUS>(instance, parent, kRightZusDeclarations);
}
HRESULT CCoOperacjeQv::WydrukKPiR(IUnknown* instance, QWidget* parent)
{
    return wizardOperation<CAkcjaWizDlg_KPiR>(instance, parent, kRightLedgerPrintout);
}
HRESULT CCoOperacjeQv::ParametrySlowniki(IUnknown* instance, QWidget* parent)
{
    return wizardOperation<CAkcjaWizDlg_Parametry>(instance, parent, kRightParameters);
}

HRESULT CCoOperacjeQv::AktualizacjaDanychKlienta(IUnknown* hostInstance, const Variant& vId)
{
    if (!hostInstance)
        return E_INVALIDARG;
    return com::guarded([&]() -> HRESULT {
        const ComPtr<IFlgInstance> host = hostOf(hostInstance);
        IFlgInstance* pInstance = host.get();
        ComPtr<IFlgItem> client;
        raiseFailure(com::createInstance(kPodmiot.clsid, nullptr, IFlgItem::iid, client.putVoid()));
        const auto podmiot = client.as<IPodmiot>();
        raiseFailure(client->Load(pInstance, vId));
        raiseFailure(client->Edit());
        // The record's lock goes with the object on every early return.
        raiseFailure(podmiot->Synchronizuj());
        raiseFailure(client->Validate());
        raiseFailure(client->Save());
        client->EndEdit();
        return S_OK;
    });
}

HRESULT CCoOperacjeQv::ZbiorczaAktualizacjaDanych(IUnknown* hostInstance, VARIANT_BOOL bStatusyBD,
                                                  VARIANT_BOOL bDaneKlienta, VARIANT_BOOL bTylkoAktywne)
{
    if (!hostInstance)
        return E_INVALIDARG;
    return com::guarded([&]() -> HRESULT {
        const ComPtr<IFlgInstance> host = hostOf(hostInstance);
        IFlgInstance* pInstance = host.get();
        const bool active = bTylkoAktywne != VARIANT_FALSE;
        const std::int32_t user = restrictedUser(pInstance);
        if (bStatusyBD != VARIANT_FALSE && bDaneKlienta == VARIANT_FALSE) {
            BackgroundRefresh::instance().start(
                pInstance, interfaces::RequireOfficeConnection(pInstance, interfaces::OfficeLink::own), active, user);
            return S_OK;
        }
        BackgroundRefresh::instance().finish();
        const auto office = interfaces::RequireOfficeConnection(pInstance);
        const auto clients = ReadClientLinks(*office, active, user);
        if (clients.empty())
            return S_OK;
        RefreshProgress progress(pInstance, clients.size());
        if (bStatusyBD == VARIANT_FALSE) {
            for (std::size_t i = 0; i < clients.size(); ++i)
                progress.Step();
            return S_OK;
        }
        // The clients are taken in the list's order, each client's status written before its data
        // are refreshed; the readers' failure ends the run at the first client left unread.
        StoredStatuses stored = ReadStoredStatuses(*office);
        BackgroundReaders readers(clients);
        for (std::size_t i = 0; i < clients.size(); ++i) {
            const TimePointReading reading = readers.WaitFor(i);
            const std::span client(clients.data() + i, 1);
            for (std::int32_t id : WriteStatuses(*office, client, std::span(&reading, 1), stored))
                pInstance->RefreshAllServices(IBazaStatus::iid, 2, Variant(id));
            if (reading.reached() && bDaneKlienta != VARIANT_FALSE)
                AktualizacjaDanychKlienta(pInstance, Variant(clients[i].id));
            progress.Step();
        }
        return S_OK;
    });
}

void WaitForStatusRefresh() { BackgroundRefresh::instance().wait(); }

} // namespace qx::entara
