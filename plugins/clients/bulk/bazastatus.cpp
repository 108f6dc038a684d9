/*
 * Stores and reads a status and a time point per client in the office's qkh_StatusBD, and passes
 * time points to and from a company's own database. Init keeps the data factory that the office
 * calls reach their connection through, so it has to come before them; the two company calls take
 * their whole link as arguments and do without it. The three office setters all end in Write,
 * which upserts the row and then announces the client. The database work runs inside codeOnly,
 * which turns exceptions into HRESULTs.
 */
#include "plugins/clients/bulk/bazastatus.h"

#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "plugins/clients/bulk/timepoints.h"
#include "plugins/clients/common/helpers.h"

namespace qx::entara {

using com::ComPtr;
using com::Variant;

namespace {

CompanyLink linkOf(const char* server, VARIANT_BOOL windowsAuth, const char* user, const char* password,
                   const char* database)
{
    // A null pointer becomes an empty string, since constructing std::string from null is
    // undefined.
    const auto text = [](const char* value) { return std::string(value ? value : ""); };
    return {text(server), windowsAuth == VARIANT_TRUE, text(user), text(password), text(database)};
}

// A body's failure as its HRESULT, no error information set or kept with it.
template <class Body>
HRESULT codeOnly(Body&& body) noexcept
{
    // The function is noexcept, so an exception that got past these handlers would end the
    // process; the last one takes whatever the first two do not.
    HRESULT hr = E_FAIL;
    try {
        hr = body();
    } catch (const base::Error& e) {
        hr = e.hr();
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_FAIL;
    }
    // Clears the thread's error object too, so that a caller does not pair this HRESULT with a
    // description left by the body or by an earlier call.
    if (FAILED(hr))
        com::setErrorInfo(nullptr);
    return hr;
}

} // namespace

HRESULT CCoBazaStatus::Init(IUnknown* pInstance)
{
    if (!pInstance)
        return E_INVALIDARG;
    // A second Init drops the former factory first, so a failed one does not leave the object
    // working on the old instance.
    m_pDataFactory.reset();
    const HRESULT hr = pInstance->QueryInterface(IFlgDataFactory::iid, m_pDataFactory.putVoid());
    // An instance without the factory interface is accepted here; the office calls then answer
    // E_POINTER because m_pDataFactory is empty.
    return hr == E_NOINTERFACE ? S_OK : hr;
}

// A null pointer tells Write to leave that column out, so an existing row keeps its stored time.
HRESULT CCoBazaStatus::UstawStatus(long clientId, long status) { return Write(clientId, &status, nullptr); }

HRESULT CCoBazaStatus::UstawDate(long clientId, DATE time) { return Write(clientId, nullptr, &time); }

HRESULT CCoBazaStatus::UstawStatusDate(long clientId, long status, DATE time)
{
    return Write(clientId, &status, &time);
}

// One statement per write: a row per client, kept by its key, so two writers never make two rows.
HRESULT CCoBazaStatus::Write(long clientId, const long* status, const DATE* time)
{
    if (!m_pDataFactory)
        return E_POINTER;
    return codeOnly([&]() -> HRESULT {
        // The values follow the order of the question marks: the client, then the status if given.
        // The time adds no value, because its literal is put into the statement text itself.
        std::vector<Variant> values{Variant(static_cast<std::int32_t>(clientId))};
        std::string columns = "qsb_IdKontrahent", marks = "?", updates;
        const auto add = [&](const char* column, const std::string& mark) {
            columns += std::string(",") + column;
            marks += "," + mark;
            // Builds the update half alongside the insert half. A status alone gives columns
            // "qsb_IdKontrahent,qsb_Status", marks "?,?" and updates
            // "qsb_Status=EXCLUDED.qsb_Status". With neither part the SET list would be empty, so
            // each caller passes at least one.
            updates += std::string(updates.empty() ? "" : ",") + column + "=EXCLUDED." + column;
        };
        if (status) {
            add("qsb_Status", "?");
            values.emplace_back(static_cast<std::int32_t>(*status));
        }
        // The shared date literal: the time point is kept to whole seconds.
        if (time)
            add("qsb_Czas", DateToSql(com::OleDateTime(*time)));
        flg::boundCommand(interfaces::RequireOfficeConnection(m_pDataFactory.get()),
                          "INSERT INTO qkh_StatusBD (" + columns + ") VALUES (" + marks +
                              ") ON CONFLICT (qsb_IdKontrahent) DO UPDATE SET " + updates,
                          values)
            ->execute(nullptr, ado::adExecuteNoRecords);
        // The statement has already run at this point: E_POINTER from here means that the change
        // was not announced, not that the row was not written.
        const auto instance = m_pDataFactory.tryAs<IFlgInstance>();
        if (!instance)
            return E_POINTER;
        instance->RefreshAllServices(IBazaStatus::iid, 2, Variant(static_cast<std::int32_t>(clientId)));
        return S_OK;
    });
}

HRESULT CCoBazaStatus::PobierzStatusDate(long clientId, long* status, DATE* time)
{
    if (!status || !time)
        return E_POINTER;
    *status = kNoneId;
    *time = 0;
    // The outputs already hold kNoneId and 0 here, so a caller finds defined values even when the
    // read cannot start.
    if (!m_pDataFactory)
        return E_POINTER;
    return codeOnly([&]() -> HRESULT {
        const auto rows = flg::boundCommand(interfaces::RequireOfficeConnection(m_pDataFactory.get()),
                                            "SELECT qsb_Status,qsb_Czas FROM qkh_StatusBD WHERE qsb_IdKontrahent=?",
                                            {Variant(static_cast<std::int32_t>(clientId))})
                              ->execute();
        // A client without a row is no failure: the caller gets S_OK with kNoneId and 0.
        if (rows->eof())
            return S_OK;
        const Variant stored = rows->fields()[0L].value();
        // A row whose status is null is reported as a type mismatch, unlike a missing row, and
        // both outputs keep their defaults.
        if (stored.isNull())
            return DISP_E_TYPEMISMATCH;
        *status = stored.converted(VT_I4).get<VT_I4>();
        const Variant when = rows->fields()[1L].value();
        // A null time is allowed and leaves 0, as a row written by UstawStatus alone names no time
        // column.
        if (!when.isNull())
            *time = when.converted(VT_DATE).get<VT_DATE>();
        return S_OK;
    });
}

HRESULT CCoBazaStatus::UstawPunktCzasowyQX(const char* bstrSerwer, VARIANT_BOOL bAuthWindows, const char* bstrSQLUser,
                                           const char* bstrSQLPass, const char* bstrDbName, DATE time)
{
    return codeOnly(
        [&] { return WriteCompanyTimePoint(linkOf(bstrSerwer, bAuthWindows, bstrSQLUser, bstrSQLPass, bstrDbName), time); });
}

HRESULT CCoBazaStatus::PobierzPunktCzasowyQX(const char* bstrSerwer, VARIANT_BOOL bAuthWindows, const char* bstrSQLUser,
                                             const char* bstrSQLPass, const char* bstrDbName, DATE* time)
{
    return codeOnly(
        [&] { return ReadCompanyTimePoint(linkOf(bstrSerwer, bAuthWindows, bstrSQLUser, bstrSQLPass, bstrDbName), time); });
}

} // namespace qx::entara
