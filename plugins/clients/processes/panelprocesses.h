#pragma once
// The processes of one client in the working period, as the client panel lists them: each process
// with its period in words and its state there (kNoneId when none is set).

#include "platform/ado/connection.h"

#include <memory>
#include <string>
#include <vector>

namespace qx::entara {

struct ClientProcessRow {
    long processId;
    std::string name;
    std::string period;
    long stateId;
};

// "2006 Maj" for a monthly process, "2006" for a yearly one, "2006 II kw." for a quarterly one.
std::string processPeriodText(int kind, int year, int month);

std::vector<ClientProcessRow> readClientProcesses(const std::shared_ptr<ado::Connection>& connection, long clientId,
                                                  int year, int month);

} // namespace qx::entara
