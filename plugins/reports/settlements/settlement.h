#pragma once
// The two settlements of a month: the components of one client, row by row, and every active client
// of the user in one row each. Both fill an in-memory recordset that their views show.

#include "platform/ado/recordset.h"
#include "plugins/reports/settlements/components.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qx::vantel {

class CZestSqlTools;

// The office query of the one client chosen.
std::string oneClientSql(std::int32_t clientId);
// The office query of every active client, restricted to a user's own and nobody's clients, in
// the order that lets one connection serve the clients of one server and login.
std::string allClientsSql(std::optional<std::int32_t> userRestriction);

// The one client's (read by oneClientSql) components: Skladnik, Stawka, Liczba, Wartosc. A count that failed leaves its
// number and amount empty. No client: an empty result. Throws when the client's database cannot be
// reached (its text the connection's).
void computeOneClient(ado::Recordset& result, const std::shared_ptr<ado::Connection>& office,
                      const std::string& clientSql, const SettlementMonth& month, CZestSqlTools& clients);

// One row per client read by allClientsSql: Id, Klient, NIP, Status, the seven components' fields and Suma.
void computeAllClients(ado::Recordset& result, const std::shared_ptr<ado::Connection>& office,
                       const std::string& clientsSql, const SettlementMonth& month, CZestSqlTools& clients);

// The empty result recordsets, their fields appended.
void resetOneClientResult(ado::Recordset& result);
void resetAllClientsResult(ado::Recordset& result);

} // namespace qx::vantel
