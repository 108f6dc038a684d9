#include "plugins/clients/bulk/operacje.h"

#include "interfaces/data.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "plugins/clients/bulk/outsidecalls.h"
#include "plugins/clients/bulk/statusrefresh.h"
#include "plugins/clients/bulk/wizard.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <memory>
#include <mutex>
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

// The one background refresh of the process; a new request while it runs is answered by it.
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
        m_thread = std::thread([this, host, office, activeOnly, user] {
            try {
                const auto clients = ReadClientLinks(*office, activeOnly, user);
                const auto readings = ReadTimePoints(clients, DefaultRefreshParallelism(), &m_stop);
                if (!WriteStatuses(*office, clients, readings).empty())
                    announce(m_receiver.get(), host);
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

private:
    // The services refresh on the main thread, as everything that touches windows. The call is
    // addressed to an object of this module, so that one still queued when the module unloads goes
    // with it instead of running code that is no longer there.
    static void announce(QObject* receiver, IFlgInstance* host)
    {
        QMetaObject::invokeMethod(receiver, [host] { host->RefreshAllServices(IBazaStatus::iid, 0, Variant()); },
                                  Qt::QueuedConnection);
    }

    std::mutex m_lock;
    std::unique_ptr<QObject> m_receiver; // made on the main thread, which runs the calls
    std::thread m_thread;
    bool m_running = false;
    std::atomic<bool> m_stop{false};
};

HRESULT wizardOperation(IFlgInstance* instance, QWidget* parent, long right, WizardKind kind)
{
    if (!instance)
        return E_INVALIDARG;
    if (FAILED(instance->CheckRight(right, nullptr))) {
        instance->ShowRightDenied(right, parent);
        return S_FALSE;
    }
    return com::guarded([&]() -> HRESULT {
        CAkcjaWizard wizard(kind, instance, parent);
        return wizard.exec() == QDialog::Rejected ? S_FALSE : S_OK;
    });
}

} // namespace

HRESULT CCoOperacjeQv::DeklaracjeSkarbowe(IFlgInstance* instance, QWidget* parent)
{
    return wizardOperation(instance, parent, kRightTaxDeclarations, WizardKind::taxes);
}
HRESULT CCoOperacjeQv::DeklaracjeZUS(IFlgInstance* instance, QWidget* parent)
{
    return wizardOperation(instance, parent, kRightZusDeclarations, WizardKind::zus);
}
HRESULT CCoOperacjeQv::WydrukKPiR(IFlgInstance* instance, QWidget* parent)
{
    return wizardOperation(instance, parent, kRightLedgerPrintout, WizardKind::ledger);
}
HRESULT CCoOperacjeQv::ParametrySlowniki(IFlgInstance* instance, QWidget* parent)
{
    return wizardOperation(instance, parent, kRightParameters, WizardKind::parameters);
}

HRESULT CCoOperacjeQv::AktualizacjaDanychKlienta(IFlgInstance* instance, const Variant& clientId)
{
    if (!instance)
        return E_INVALIDARG;
    return com::guarded([&]() -> HRESULT {
        ComPtr<IFlgItem> client;
        raiseFailure(com::createInstance(kPodmiot.clsid, nullptr, IFlgItem::iid, client.putVoid()));
        const auto podmiot = client.as<IPodmiot>();
        raiseFailure(client->Load(instance, clientId));
        raiseFailure(client->Edit());
        // The record's lock goes with the object on every early return.
        raiseFailure(podmiot->Synchronizuj());
        raiseFailure(client->Validate());
        raiseFailure(client->Save());
        client->EndEdit();
        return S_OK;
    });
}

HRESULT CCoOperacjeQv::ZbiorczaAktualizacjaDanych(IFlgInstance* instance, VARIANT_BOOL statuses,
                                                  VARIANT_BOOL clientData, VARIANT_BOOL activeOnly)
{
    if (!instance)
        return E_INVALIDARG;
    if (statuses == VARIANT_FALSE)
        return S_OK;
    return com::guarded([&]() -> HRESULT {
        const bool active = activeOnly != VARIANT_FALSE;
        const std::int32_t user = restrictedUser(instance);
        if (clientData == VARIANT_FALSE) {
            BackgroundRefresh::instance().start(
                instance, interfaces::RequireOfficeConnection(instance, interfaces::OfficeLink::own), active, user);
            return S_OK;
        }
        const auto office = interfaces::RequireOfficeConnection(instance);
        const auto clients = ReadClientLinks(*office, active, user);
        if (clients.empty())
            return S_OK;
        const auto progress = ComPtr<IFlgInstance>(instance).tryAs<IFlgProgress>();
        if (progress) {
            progress->Start();
            progress->SetText("Aktualizacja danych");
            progress->Init("", 1, static_cast<short>(std::min<std::size_t>(clients.size(), 32767)));
        }
        const auto readings = ReadTimePoints(clients, DefaultRefreshParallelism());
        const auto written = WriteStatuses(*office, clients, readings);
        for (std::int32_t id : written)
            instance->RefreshAllServices(IBazaStatus::iid, 2, Variant(id));
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (readings[i].reached())
                AktualizacjaDanychKlienta(instance, Variant(clients[i].id));
            if (progress)
                progress->SetPos(0xFFFFFFFFu);
        }
        if (progress) {
            progress->Clear();
            progress->Update();
            progress->Stop();
        }
        return S_OK;
    });
}

void WaitForStatusRefresh() { BackgroundRefresh::instance().wait(); }

} // namespace qx::entara
