/*
 * Converts the databases of a recordset one after another and turns each outcome into events, a
 * log row and a share of the run's progress. Upgrade reads the rows first and hands them one at a
 * time to KonwertujBaze, which opens the database, publishes it as the current one and runs its
 * conversion while a relay object passes its events on to the sinks. Abort may come from another
 * thread and meets the run in two shared members: the atomic flag, read after each database, and
 * the current database, guarded by the mutex. UpgradeUI needs an earlier successful Init; Upgrade
 * does without, but then begins no operation.
 */
#include "plugins/complex/com/cocomplexupgrade.h"

#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "platform/com/error_info.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/runlog.h"
#include "plugins/complex/dialogs/complexdialogs.h"


namespace qx::complex {

namespace {

constexpr const char* kOperation = "Konwersja";
constexpr const char* kConverted = "Konwersja zakończona sukcesem";
constexpr const char* kNotConverted = "Konwersja nie powiodła się";

} // namespace

// The conversion's own events as the object's progress (the database's) and messages.
class CCoComplexUpgrade::KonwersjaZdarzenie : public com::Implements<entara::IKonwersjaZdarzenie> {
public:
    explicit KonwersjaZdarzenie(com::ConnectionPoint<IComplexTaskEvents>& point) : point_(point) {}
    HRESULT Zdarzenie1() override { return E_NOTIMPL; }
    HRESULT Zdarzenie2() override { return E_NOTIMPL; }
    HRESULT Postep(long percent) override
    {
        // This percentage is that of the database in hand; the share of the whole run goes out
        // separately as PercentComplete2.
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

IUnknown* CCoComplexUpgrade::findInterface(REFIID iid)
{
    // IReportCreator is inherited through CReportCreator and is not in the Implements list, so it
    // is answered here before the base looks through its own interfaces.
    if (iid == IReportCreator::iid)
        return static_cast<IReportCreator*>(this);
    return Implements::findInterface(iid);
}

HRESULT CCoComplexUpgrade::Init(IUnknown* pInstance)
{
    if (!pInstance)
        return E_INVALIDARG;
    // The old instance goes first, so a failed Init leaves the object without one instead of with
    // the previous one.
    instance_ = {};
    if (FAILED(pInstance->QueryInterface(IFlgInstance::iid, instance_.putVoid())) || !instance_)
        return E_FAIL;
    return S_OK;
}

void CCoComplexUpgrade::SetCurrent(com::ComPtr<entara::IBazaQX> database)
{
    // Abort takes the same lock, so it sees either the old database or the new one, never a
    // pointer that is being replaced.
    const std::lock_guard lock(currentLock_);
    current_ = std::move(database);
}

void CCoComplexUpgrade::Overall(long percent)
{
    point_.fire([&](IComplexTaskEvents* sink) { return sink->PercentComplete2(percent); });
}

HRESULT CCoComplexUpgrade::KonwertujBaze(const DatabaseRow& row)
{
    const auto database = admins_.Open(row);
    // Published before the conversion starts, so that Abort can reach the database while Konwertuj
    // is running.
    SetCurrent(database);
    const auto relay = com::makeObject<KonwersjaZdarzenie>(point_);
    DWORD cookie = 0;
    // A failed advise does not stop the conversion; it then runs without relayed progress, and
    // only the matching unadvise is left out.
    const HRESULT advised = com::advise(database.get(), relay.get(), entara::IKonwersjaZdarzenie::iid, &cookie);
    const HRESULT hr = database->Konwertuj();
    // The database counts as failed by its result; its error information goes, so that no later failure
    // of the run takes it for its own.
    if (FAILED(hr))
        com::takeErrorInfo();
    if (SUCCEEDED(advised))
        com::unadvise(database.get(), entara::IKonwersjaZdarzenie::iid, cookie);
    return hr;
}

HRESULT CCoComplexUpgrade::Upgrade(IDispatch* spRs)
{
    // Both traces of an earlier run are cleared, otherwise its abort would end this one after the
    // first database.
    abort_ = false;
    SetCurrent({});
    RunLog log(*this, [this](const std::string& name) {
        if (instance_)
            BeginOperation(instance_.get(), name);
    });
    log.Open(kOperation);
    std::vector<DatabaseRow> rows;
    std::size_t handled = 0;
    try {
        const auto rs = ado::recordsetOf(spRs);
        if (!rs)
            throw base::Error(E_POINTER, "Nie podano listy baz danych do konwersji.");
        // All rows are read before the loop, which gives the percentage its total. An empty list
        // skips the loop, and with it the division by the row count, and ends as a success at 100.
        rows = databaseRows(*rs);
        for (const DatabaseRow& row : rows) {
            point_.fire([&](IComplexTaskEvents* sink) {
                return sink->ProcessStarted(("Konwersja podmiotu " + row.fullName).c_str());
            });
            const HRESULT hr = KonwertujBaze(row);
            ++handled;
            // Only S_OK counts as converted; S_FALSE is logged as a failure too. A failed
            // conversion does not end the run, while an exception from opening the database does.
            log.AddRow(row.id, hr == S_OK ? kStatusOk : kOperationFailedStatus);
            point_.fire([&](IComplexTaskEvents* sink) { return sink->ProcessCompleted(hr == S_OK ? kConverted : kNotConverted); });
            SetCurrent({});
            // Read only after the row is logged and the sinks are told, so the database that was
            // stopped still has its outcome on record.
            if (abort_)
                throw base::Error(kComplexTaskAborted, "Konwersję przerwał użytkownik.");
            // With three databases the sinks get 33, 66 and 100, as the integer division rounds
            // down.
            Overall(static_cast<long>(handled * 100 / rows.size()));
        }
        Overall(100);
    } catch (const base::Error& e) {
        SetCurrent({});
        Overall(100);
        log.Close(false);
        // A failing object's error information stays with its HRESULT; the run's own failures (the
        // abort, the list) are their HRESULT alone.
        if (const auto* failed = dynamic_cast<const com::ComError*>(&e))
            return failed->restoreErrorInfo();
        return e.hr();
    }
    log.Close(true);
    return S_OK;
}

HRESULT CCoComplexUpgrade::Abort()
{
    // The flag is set before the database is looked for: between two databases the answer is
    // E_POINTER, yet the run still ends at its next check.
    abort_ = true;
    const std::lock_guard lock(currentLock_);
    if (!current_)
        return E_POINTER;
    // Called with the lock held, so SetCurrent has to wait and the run cannot let go of the
    // database during the call.
    return current_->Zatrzymaj();
}

HRESULT CCoComplexUpgrade::UpgradeUI()
{
    if (!instance_)
        return E_FAIL;
    return runUpgradeWizard(*this);
}

} // namespace qx::complex
