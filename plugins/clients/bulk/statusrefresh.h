#pragma once
// The refresh of many clients' database statuses: each client's company time point is read (up to a
// number of connections at once, each with a short time-out) and compared with the office's copy;
// a status that changed is written. Clients of a server that refused (down, or the log-in refused)
// are marked without being tried again under the same log-in.

#include "plugins/clients/bulk/timepoints.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace qx::ado {
class Connection;
}

namespace qx::entara {

struct ClientLinkRow {
    std::int32_t id;
    CompanyLink link;
};

struct TimePointReading {
    HRESULT result = S_OK;
    DATE time = 0;
    bool reached() const { return SUCCEEDED(result) || result == static_cast<HRESULT>(0x80041324u); }
};

// The clients (only the active ones; only `restrictedUser`'s and nobody's unless it is kNoneId),
// ordered by server and log-in, with their passwords in plain text. Throws.
std::vector<ClientLinkRow> ReadClientLinks(ado::Connection& office, bool activeOnly, std::int32_t restrictedUser);

// One reading per client, in order; `parallel` connections at most. A log-in is tried once at a
// time: the other clients under it wait for its answer (the readers go on with other clients
// meanwhile), and a refusal (E_QX_SERVER_REFUSED) marks them all without another attempt. A set
// `stop` leaves the clients not yet begun unread (E_ABORT). `onRead` hears each client's reading as
// it lands, with the client's index, on the thread that read it. A reader that fails (`onRead`
// among its calls) stops them all: the failure is thrown once every reader has ended.
using ReadingLanded = std::function<void(std::size_t index, const TimePointReading& reading)>;
std::vector<TimePointReading> ReadTimePoints(const std::vector<ClientLinkRow>& clients, unsigned parallel,
                                             const std::atomic<bool>* stop = nullptr,
                                             const ReadingLanded& onRead = {});

// The office's status and time point of each client that has a row.
struct StoredStatus {
    long status;
    DATE time;
};
using StoredStatuses = std::map<std::int32_t, StoredStatus>;
StoredStatuses ReadStoredStatuses(ado::Connection& office);

// Writes the status of every client whose status changed from `stored`: 0 agree, 1 not reached,
// 2 differ; a reading per client, in order. `stored` takes the statuses written. Answers the
// clients written. Throws.
std::vector<std::int32_t> WriteStatuses(ado::Connection& office, std::span<const ClientLinkRow> clients,
                                        std::span<const TimePointReading> readings, StoredStatuses& stored);

// Connections a refresh opens at once.
unsigned DefaultRefreshParallelism();

} // namespace qx::entara
