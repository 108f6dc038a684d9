#include "plugins/clients/bulk/statusrefresh.h"

#include "framework/plugin/service/flgutil.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/error_info.h"
#include "plugins/clients/bulk/outsidecalls.h"
#include "interfaces/adminqx.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"
#include "plugins/clients/common/variantvalues.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

namespace qx::entara {

using com::Variant;

namespace {

} // namespace

std::vector<ClientLinkRow> ReadClientLinks(ado::Connection& office, bool activeOnly, std::int32_t restrictedUser)
{
    std::string where = activeOnly ? "qkh_Aktywny" : "";
    AppendWhere(where, GetUserClientsWhere(restrictedUser));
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
        client.link.server = textOrEmpty(fields["qkh_Serwer"].value());
        const Variant windows = fields["qkh_SQLAutWindows"].value();
        client.link.windowsAuth = windows.vt() == VT_BOOL && windows.get<VT_BOOL>() != VARIANT_FALSE;
        if (!client.link.windowsAuth) {
            client.link.user = textOrEmpty(fields["qkh_SQLUzytkownik"].value());
            const std::string stored = textOrEmpty(fields["qkh_SQLHaslo"].value());
            auto known = plain.find(stored);
            if (known == plain.end())
                known = plain.emplace(stored, DecodeStoredPassword(stored)).first;
            client.link.password = known->second;
        }
        client.link.database = textOrEmpty(fields["qkh_BazaPodmiotu"].value());
        clients.push_back(std::move(client));
    }
    return clients;
}

std::vector<TimePointReading> ReadTimePoints(const std::vector<ClientLinkRow>& clients, unsigned parallel,
                                             const std::atomic<bool>* stop)
{
    std::vector<TimePointReading> readings(clients.size());
    std::atomic<std::size_t> next{0};
    std::mutex refusedLock;
    std::vector<const CompanyLink*> refused; // log-ins a server refused

    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < clients.size();) {
            const CompanyLink& link = clients[i].link;
            if (stop && *stop) {
                readings[i].result = E_ABORT;
                continue;
            }
            {
                std::lock_guard lock(refusedLock);
                if (std::any_of(refused.begin(), refused.end(),
                                [&](const CompanyLink* other) { return other->sameLogin(link); })) {
                    readings[i].result = E_QX_SERVER_REFUSED;
                    continue;
                }
            }
            readings[i].result = ReadCompanyTimePoint(link, &readings[i].time);
            com::takeErrorInfo(); // the reading's text is not kept
            if (readings[i].result == E_QX_SERVER_REFUSED) {
                std::lock_guard lock(refusedLock);
                refused.push_back(&link);
            }
        }
    };
    const unsigned threads = std::max(1u, std::min<unsigned>(parallel, static_cast<unsigned>(clients.size())));
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (auto& worker : workers)
        worker.join();
    return readings;
}

std::vector<std::int32_t> WriteStatuses(ado::Connection& office, const std::vector<ClientLinkRow>& clients,
                                        const std::vector<TimePointReading>& readings)
{
    struct Stored {
        long status;
        DATE time;
    };
    std::map<std::int32_t, Stored> stored;
    for (const auto rows = office.execute("SELECT qsb_IdKontrahent,qsb_Status,qsb_Czas FROM qkh_StatusBD");
         !rows->eof(); rows->moveNext()) {
        const Variant when = rows->fields()[2L].value();
        stored[rows->fields()[0L].value().converted(VT_I4).get<VT_I4>()] = {
            rows->fields()[1L].value().converted(VT_I4).get<VT_I4>(),
            when.isNull() ? 0.0 : when.converted(VT_DATE).get<VT_DATE>()};
    }
    std::vector<std::int32_t> written;
    std::string ids;
    std::string statuses;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        if (readings[i].result == E_ABORT)
            continue;
        const auto known = stored.find(clients[i].id);
        const Stored before = known == stored.end() ? Stored{kNoneId, 0.0} : known->second;
        const long status = !readings[i].reached()                          ? kStatusFailed
                            : SameTimePoint(readings[i].time, before.time) ? kStatusAgrees
                                                                            : kStatusDiffers;
        if (known != stored.end() && status == before.status)
            continue;
        ids += (ids.empty() ? "" : ",") + std::to_string(clients[i].id);
        statuses += (statuses.empty() ? "" : ",") + std::to_string(status);
        written.push_back(clients[i].id);
    }
    if (written.empty())
        return written;
    // One statement for all of them: one round trip, and all written or none.
    std::shared_ptr<ado::Connection> connection(&office, [](ado::Connection*) {});
    flg::boundCommand(connection,
                      "INSERT INTO qkh_StatusBD (qsb_IdKontrahent,qsb_Status) "
                      "SELECT * FROM unnest(?::integer[],?::integer[]) "
                      "ON CONFLICT (qsb_IdKontrahent) DO UPDATE SET qsb_Status=EXCLUDED.qsb_Status",
                      {Variant("{" + ids + "}"), Variant("{" + statuses + "}")})
        ->execute(nullptr, ado::adExecuteNoRecords);
    return written;
}

unsigned DefaultRefreshParallelism() { return std::clamp(std::thread::hardware_concurrency(), 2u, 8u); }

} // namespace qx::entara
