/*
 * Works out which stored period a client's state belongs to and writes it there. Init must come
 * first, as it keeps the data factory from which Ustaw takes its connection and host. Ustaw looks
 * up the process's period kind, turns the month into the stored period, checks the state, writes
 * or deletes the row, then has the services refresh. The list's statement picks rows by the same
 * period rule, so the two must change together.
 */
#include "plugins/clients/processes/processstate.h"

#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/wholenumber.h"

namespace qx::entara {

using com::Variant;

namespace {

// One correction by 12 is enough because the callers step at most three months from a month in
// 1..12. January 2006 moved by -3 gives month -2, which becomes October 2005.
StoredPeriod shiftMonths(StoredPeriod period, int step)
{
    period.month += step;
    if (period.month < 1) {
        period.month += 12;
        --period.year;
    } else if (period.month > 12) {
        period.month -= 12;
        ++period.year;
    }
    return period;
}

std::optional<long> scalarLong(const std::shared_ptr<ado::Connection>& connection, std::string_view sql, long key)
{
    flg::CFlgScalarQuery query(connection, ado::adInteger, -1);
    return wholeNumber(query.Execute(sql, {Variant(static_cast<std::int32_t>(key))}));
}

} // namespace

std::optional<StoredPeriod> storedPeriod(int kind, int year, int month, int shift)
{
    if (month < 1 || month > 12)
        return std::nullopt;
    StoredPeriod period{year, month};
    // Normalising comes before the shift, so a quarterly step starts and ends on a quarter's first
    // month: May 2006 becomes month 4, and psNext makes it 7.
    if (kind == ppYearly)
        period.month = 1;
    else if (kind == ppQuarterly)
        period.month = QuarterFirstMonth(month);
    if (shift != psPrevious && shift != psNext)
        return period;
    const int direction = shift == psPrevious ? -1 : 1;
    switch (kind) {
    case ppYearly: period.year += direction; break;
    case ppMonthly: period = shiftMonths(period, direction); break;
    case ppQuarterly: period = shiftMonths(period, 3 * direction); break;
    default: break;
    }
    return period;
}

std::optional<long> GetProcessPeriod(const std::shared_ptr<ado::Connection>& connection, long processId)
{
    return scalarLong(connection, "SELECT qat_Okres FROM qsl_Atrybut WHERE qat_Id = ?", processId);
}

std::optional<long> GetStateProcess(const std::shared_ptr<ado::Connection>& connection, long stateId)
{
    return scalarLong(connection, "SELECT qst_IdAtrybut FROM qsl_AtrybutStan WHERE qst_Id = ?", stateId);
}

HRESULT CCoAtrybutStan::Init(IUnknown* instance)
{
    if (!instance)
        return E_INVALIDARG;
    // Dropped first, so that a repeated Init that fails does not leave the earlier factory in use.
    m_pDataFactory.reset();
    const HRESULT hr = instance->QueryInterface(IFlgDataFactory::iid, reinterpret_cast<void**>(m_pDataFactory.put()));
    // An object without the interface is still accepted, but Ustaw then returns E_POINTER.
    return hr == E_NOINTERFACE ? S_OK : hr;
}

HRESULT CCoAtrybutStan::Ustaw(long year, long month, long clientId, long processId, long stateId, long shift)
{
    if (!m_pDataFactory)
        return E_POINTER;
    return com::guarded([&]() -> HRESULT {
        // No right is asked here: the views ask right 1061 before they change a state, while a bulk
        // run or a task done sets the states bound to it under the rights of its own.
        const auto instance = m_pDataFactory.as<IFlgInstance>();
        const auto connection = interfaces::RequireOfficeConnection(m_pDataFactory.get());

        const auto kind = GetProcessPeriod(connection, processId);
        if (!kind)
            return E_INVALIDARG;
        const auto period = storedPeriod(int(*kind), int(year), int(month), int(shift));
        if (!period)
            return E_INVALIDARG;
        // An unknown state gives nullopt, which differs from any process id, so it is refused here
        // too.
        if (stateId != kNoneId && GetStateProcess(connection, stateId) != processId)
            return E_INVALIDARG;

        // The order is that of the placeholders in both statements; the insert adds the state as
        // the fifth.
        const std::vector<Variant> key{Variant(std::int32_t(period->year)), Variant(std::int32_t(period->month)),
                                       Variant(std::int32_t(clientId)), Variant(std::int32_t(processId))};
        // No state is stored as no row, which the list shows as "0. (nieustalony)"; deleting a row
        // that is not there is no error.
        if (stateId == kNoneId) {
            flg::boundCommand(connection,
                              "DELETE FROM qkh_AtrybutStan WHERE qas_Rok = ? AND qas_Miesiac = ? "
                              "AND qas_IdKontrahent = ? AND qas_IdAtrybut = ?",
                              key)
                ->execute();
        } else {
            auto values = key;
            values.emplace_back(std::int32_t(stateId));
            // One statement, so that two workstations setting the same period cannot both insert.
            flg::boundCommand(connection,
                              "INSERT INTO qkh_AtrybutStan (qas_Rok, qas_Miesiac, qas_IdKontrahent, qas_IdAtrybut, "
                              "qas_IdStan) VALUES (?, ?, ?, ?, ?) "
                              "ON CONFLICT (qas_Rok, qas_Miesiac, qas_IdKontrahent, qas_IdAtrybut) "
                              "DO UPDATE SET qas_IdStan = EXCLUDED.qas_IdStan",
                              values)
                ->execute();
        }
        // Sent after the write, so that a service reading again finds the new state; the returned
        // results do not change the S_OK.
        instance->RefreshAllServices(IAtrybutStan::iid, 2, Variant(std::int32_t(clientId)));
        instance->RefreshAllServices(IAtrybutStan::iid, 0, Variant(std::int32_t(processId)));
        return S_OK;
    });
}

} // namespace qx::entara
