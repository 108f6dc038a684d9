/*
 * Opens a company database and hands it out as an object that keeps its time point and runs its
 * conversion. openCompanyDatabase logs on, and the object holds that one connection for as long as
 * it lives. Reading or writing the time point and converting go through guardedCall, which turns
 * an exception into a COM result with error information. A stop flag shared by Zatrzymaj and
 * Konwertuj ends a conversion between two scripts, so a stop may come from another thread or from
 * an event sink.
 */
#include "sim/admin/companydatabase.h"

#include "platform/ado/error.h"
#include "platform/com/connection_point.h"
#include "sim/companydb/companydb.h"
#include "sim/companydb/statements.h"
#include "sql/schema.h"

#include <atomic>

namespace qx::sim {

using com::Variant;
using entara::IBazaQX;
using entara::IKonwersjaZdarzenie;

namespace {

class CBazaQX : public com::Implements<com::SupportsErrorInfo<IBazaQX>, IBazaQX, com::ConnectionPointContainer> {
public:
    CBazaQX(std::string database, std::shared_ptr<ado::Connection> connection)
        : m_database(std::move(database)), m_connection(std::move(connection))
    {
    }

    HRESULT get_PunktCzasowy(DATE* time) override
    {
        if (!time)
            return E_POINTER;
        return guardedCall([&] {
            // A refresh reads this once on each of many fresh connections.
            const auto value = readFirstValue(*m_connection, "SELECT pc_Czas FROM pd_PunktCzasowy");
            // A table without its row gets a code of its own, apart from the E_FAIL a failed query
            // gets; *time stays as the caller left it.
            if (!value)
                return com::reportError(entara::E_QX_NO_TIMEPOINT,
                                        "Baza danych " + m_database + " nie ma punktu czasowego.", IBazaQX::iid);
            *time = value->converted(VT_DATE).get<VT_DATE>();
            return S_OK;
        });
    }

    HRESULT put_PunktCzasowy(DATE time) override
    {
        return guardedCall([&] {
            // pc_Jeden is true in each write, so a second write meets the first row's key and
            // updates that row instead of adding one.
            runBound(m_connection,
                     "INSERT INTO pd_PunktCzasowy (pc_Jeden, pc_Czas) VALUES (true, ?) "
                     "ON CONFLICT (pc_Jeden) DO UPDATE SET pc_Czas = EXCLUDED.pc_Czas",
                     {Variant(com::OleDateTime(time))});
            return S_OK;
        });
    }

    // A stop asked before the conversion got going is kept for it, not cleared by its start: the
    // caller stores this object and may stop it before this call begins.
    HRESULT Konwertuj() override
    {
        // Stands outside guardedCall so that m_running falls back to false on a finish, a stop and
        // an exception alike.
        const Running running(m_running);
        return guardedCall([&] {
            const auto scripts = companyScripts();
            const auto done = qx::sql::scriptsRun(*m_connection);
            long step = 0;
            for (const auto& script : scripts) {
                // The exchange reads and clears the flag in one step, so a stop ends one
                // conversion and the next can run. It is looked at before a script, so one already
                // begun runs to its end.
                if (m_stop.exchange(false))
                    return com::reportError(E_ABORT, "Konwersja bazy danych " + m_database + " została przerwana.",
                                            IBazaQX::iid);
                if (!done.contains(script.name)) {
                    message("Konwersja bazy danych " + m_database + ": " + script.name);
                    qx::sql::runAndRecord(*m_connection, script);
                }
                // Skipped scripts count as steps too, so a database with nothing left to run still
                // reaches 100. Multiplying comes before dividing to keep whole numbers useful:
                // three scripts give 33, 66 and 100.
                progress(static_cast<long>(++step * 100 / static_cast<long>(scripts.size())));
            }
            // Reached only when the loop has gone through all scripts; a stop or a failing script
            // returns earlier and leaves the old version in place.
            runBound(m_connection, "UPDATE pd_Firma SET fi_Wersja = ?", {Variant(companySchemaVersion())});
            return S_OK;
        });
    }

    HRESULT Zatrzymaj() override
    {
        m_stop = true;
        // S_FALSE says that no conversion was running at this moment; the request is recorded all
        // the same.
        return m_running ? S_OK : S_FALSE;
    }

private:
    class Running {
    public:
        explicit Running(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
        ~Running() { m_flag = false; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        std::atomic<bool>& m_flag;
    };

    // The body's own result passes through unchanged, so codes such as E_ABORT or
    // E_QX_NO_TIMEPOINT are not flattened to E_FAIL.
    template <class Body>
    HRESULT guardedCall(Body&& body)
    {
        try {
            return body();
        } catch (const std::exception& e) {
            return com::reportError(E_FAIL, "Baza danych " + m_database + ": " + e.what(), IBazaQX::iid);
        }
    }
    void progress(long percent)
    {
        m_events.fire([&](IKonwersjaZdarzenie* sink) { return sink->Postep(percent); });
    }
    void message(const std::string& text)
    {
        m_events.fire([&](IKonwersjaZdarzenie* sink) { return sink->Komunikat(text.c_str()); });
    }

    std::string m_database;
    std::shared_ptr<ado::Connection> m_connection;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    com::ConnectionPoint<IKonwersjaZdarzenie> m_events{*this};
};

} // namespace

HRESULT companyAccessResult(const ado::DbException& failure)
{
    switch (failure.errorClass()) {
    case ado::ErrorClass::LoginRefused:
    case ado::ErrorClass::ServerUnreachable:
        return entara::E_QX_SERVER_REFUSED;
    default:
        return entara::E_QX_DATABASE_GONE;
    }
}

HRESULT openCompanyDatabase(const CAdminQX::Login& login, const char* database, IBazaQX** item)
{
    if (!item || !database)
        return E_POINTER;
    *item = nullptr;
    try {
        std::string name = database;
        std::shared_ptr<ado::Connection> connection;
        try {
            connection = logOn(login, name);
        } catch (const ado::DbException& e) {
            // The clients keep their databases' names in upper case; the name is looked up only when
            // it is not the database's own, so a refresh of many clients pays one log-in each.
            if (e.errorClass() != ado::ErrorClass::DatabaseNotAccessible || (name = storedName(login, name)) == database)
                throw;
            // With FIRMA given and firma stored, the second log-on uses firma, and the object
            // carries that name from then on. A failure here goes to the outer handler.
            connection = logOn(login, name);
        }
        *item = com::makeObject<CBazaQX>(name, connection).detach();
        return S_OK;
    } catch (const ado::DbException& e) {
        return com::reportError(companyAccessResult(e),
                                std::string("Nie można połączyć się z bazą danych ") + database + ": " + e.what(),
                                IBazaQX::iid);
    }
}

} // namespace qx::sim
