#include "plugins/complex/com/cocomplexupgrade.h"

#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/runlog.h"
#include "plugins/complex/dialogs/complexdialogs.h"

#include <QtCore/QtGlobal>

namespace qx::complex {

namespace {

constexpr const char* kOperation = "Konwersja";
constexpr const char* kConverted = "Konwersja zakończona sukcesem";
constexpr const char* kNotConverted = "Konwersja nie powiodła się";

std::string nameOf(const DatabaseRow& row)
{
    return row.fullName.empty() ? row.database : row.fullName;
}

std::string listed(std::string text, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        text += "\n- " + name;
    return text;
}

} // namespace

// The conversion's own events as the object's progress (the database's) and messages.
class CoComplexUpgrade::Relay : public com::Implements<entara::IKonwersjaZdarzenie> {
public:
    explicit Relay(com::ConnectionPoint<IComplexTaskEvents>& point) : point_(point) {}
    HRESULT Zdarzenie1() override { return E_NOTIMPL; }
    HRESULT Zdarzenie2() override { return E_NOTIMPL; }
    HRESULT Postep(long percent) override
    {
        point_.fire([&](IComplexTaskEvents* sink) { return sink->PercentComplete(percent); });
        return S_OK;
    }
    HRESULT Komunikat(const char* text) override
    {
        point_.fire([&](IComplexTaskEvents* sink) { return sink->Message(text ? text : ""); });
        return S_OK;
    }

private:
    com::ConnectionPoint<IComplexTaskEvents>& point_;
};

IUnknown* CoComplexUpgrade::findInterface(REFIID iid)
{
    if (iid == IReportCreator::iid)
        return static_cast<IReportCreator*>(this);
    return Implements::findInterface(iid);
}

HRESULT CoComplexUpgrade::Init(IUnknown* instance)
{
    if (!instance)
        return E_INVALIDARG;
    instance_ = {};
    if (FAILED(instance->QueryInterface(IFlgInstance::iid, instance_.putVoid())) || !instance_)
        return E_FAIL;
    return S_OK;
}

void CoComplexUpgrade::SetCurrent(com::ComPtr<entara::IBazaQX> database)
{
    const std::lock_guard lock(currentLock_);
    current_ = std::move(database);
}

void CoComplexUpgrade::Overall(long percent)
{
    point_.fire([&](IComplexTaskEvents* sink) { return sink->PercentComplete2(percent); });
}

HRESULT CoComplexUpgrade::KonwertujBaze(const DatabaseRow& row, std::string& cause)
{
    const auto database = admins_.Open(row);
    SetCurrent(database);
    const auto relay = com::makeObject<Relay>(point_);
    DWORD cookie = 0;
    const HRESULT advised = com::advise(database.get(), relay.get(), entara::IKonwersjaZdarzenie::iid, &cookie);
    const HRESULT hr = database->Konwertuj();
    if (hr != S_OK)
        cause = FAILED(hr) ? failureText(hr) : "baza danych nie została przekonwertowana";
    if (SUCCEEDED(advised))
        com::unadvise(database.get(), entara::IKonwersjaZdarzenie::iid, cookie);
    return hr;
}

HRESULT CoComplexUpgrade::Upgrade(IDispatch* databases)
{
    abort_ = false;
    SetCurrent({});
    RunLog log(*this, [this](const std::string& name) {
        if (instance_)
            BeginOperation(instance_.get(), name);
    });
    log.Open(kOperation);
    std::vector<DatabaseRow> rows;
    std::vector<std::string> failed;
    std::size_t handled = 0;
    try {
        const auto rs = ado::recordsetOf(databases);
        if (!rs)
            throw base::Error(E_POINTER, "Nie podano listy baz danych do konwersji.");
        rows = databaseRows(*rs);
        for (const DatabaseRow& row : rows) {
            point_.fire([&](IComplexTaskEvents* sink) {
                return sink->ProcessStarted(("Konwersja podmiotu " + row.fullName).c_str());
            });
            std::string cause;
            const HRESULT hr = KonwertujBaze(row, cause);
            ++handled;
            log.AddRow(row.id, hr == S_OK ? kStatusOk : kOperationFailedStatus);
            point_.fire([&](IComplexTaskEvents* sink) { return sink->ProcessCompleted(hr == S_OK ? kConverted : kNotConverted); });
            if (hr != S_OK) {
                // The run goes on and ends in success; the sinks and the log told the failure, the error
                // log keeps its cause.
                failed.push_back(nameOf(row) + ": " + cause);
                qWarning("Konwersja podmiotu %s: %s", nameOf(row).c_str(), cause.c_str());
            }
            SetCurrent({});
            if (abort_)
                throw base::Error(kComplexTaskAborted, "Konwersję przerwał użytkownik.");
            Overall(static_cast<long>(handled * 100 / rows.size()));
        }
        Overall(100);
    } catch (const base::Error& e) {
        SetCurrent({});
        Overall(100);
        log.Close(false);
        std::vector<std::string> notDone = failed;
        for (std::size_t i = handled; i < rows.size(); ++i)
            notDone.push_back(nameOf(rows[i]));
        const std::string message = notDone.empty() ? std::string(e.what())
                                                    : listed(std::string(e.what()) + "\nNie przekonwertowano:", notDone);
        return com::reportError(e.hr(), message, IComplexUpgrade::iid);
    }
    log.Close(true);
    return S_OK;
}

HRESULT CoComplexUpgrade::Abort()
{
    abort_ = true;
    const std::lock_guard lock(currentLock_);
    if (!current_)
        return E_POINTER;
    return current_->Zatrzymaj();
}

HRESULT CoComplexUpgrade::UpgradeUI()
{
    if (!instance_)
        return com::reportError(E_FAIL, "Konwersja wymaga zalogowania do programu.", IComplexUpgrade::iid);
    return runUpgradeWizard(*this);
}

} // namespace qx::complex
