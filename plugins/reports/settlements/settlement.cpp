/*
 * Turns the clients' rows of the office database into the rows of a month's settlement. The SQL
 * builders choose the clients, openClients reads them, settleClient works out each one through the
 * given CZestSqlTools, and the results are written to the recordset the caller owns. Each compute
 * function resets that recordset first and leaves it on its first row when it has any. They differ
 * on a database out of reach: for one client it is thrown as an error, for all clients it is told
 * in the row's status.
 */
#include "plugins/reports/settlements/settlement.h"

#include "platform/base/error.h"
#include "plugins/reports/settlements/clientdb.h"
#include "plugins/reports/settlements/summaryview.h"

namespace qx::vantel {

using com::Variant;

namespace {

// Null has to be allowed: a failed count writes or leaves empty fields.
constexpr long kResultAttributes = ado::adFldUpdatable | ado::adFldMayBeNull;

struct ResultField {
    const char* name;
    ado::DataTypeEnum type;
    long size;
};

// Fields can be changed just while the recordset is closed, hence close, remove, append, open.
// Removing index 0 until none is left avoids skipping fields as the rest move down. The object
// stays the same, so those holding it see the new, empty result.
void reset(ado::Recordset& result, std::initializer_list<ResultField> fields)
{
    if (result.state() == ado::adStateOpen)
        result.close();
    while (result.fields().count() > 0)
        result.fields().remove(0);
    for (const ResultField& field : fields)
        result.fields().append(field.name, field.type, field.size, kResultAttributes);
    result.open();
}

// A static cursor on the client's side keeps the rows as a snapshot in memory, which suits a loop
// that visits other databases between two rows.
std::shared_ptr<ado::Recordset> openClients(const std::shared_ptr<ado::Connection>& office, const std::string& sql)
{
    auto clients = ado::Recordset::create();
    clients->setCursorLocation(ado::adUseClient);
    clients->open(sql, office, ado::adOpenStatic, ado::adLockReadOnly);
    return clients;
}

Variant amount(const com::Currency& value) { return Variant(value); }

// A component's row: its rate, its count and their product; a count that failed leaves both empty.
void AddComponentRow(ado::Recordset& result, const char* text, const com::Currency& rate,
                     std::optional<std::int32_t> count)
{
    result.addNew();
    auto& f = result.fields();
    f["Skladnik"].setValue(Variant(text));
    f["Stawka"].setValue(amount(rate));
    // A count of 0 is not a failed one: it writes 0 and an amount of 0. A rate of 12.50 with a
    // count of 4 writes 50.00.
    f["Liczba"].setValue(count ? Variant(*count) : Variant::null());
    f["Wartosc"].setValue(count ? amount(rate * *count) : Variant::null());
    result.update();
}

} // namespace

std::string oneClientSql(std::int32_t clientId)
{
    return std::string("SELECT ") + kClientSettlementColumns + " FROM qkh__Kontrahent WHERE qkh_Id=" +
           std::to_string(clientId);
}

std::string allClientsSql(std::optional<std::int32_t> userRestriction)
{
    std::string sql = std::string("SELECT ") + kClientSettlementColumns + " FROM qkh__Kontrahent WHERE qkh_Aktywny";
    // The brackets matter: AND binds tighter than OR, so without them inactive clients that belong
    // to nobody would be read as well.
    if (userRestriction)
        sql += " AND (qkh_IdUzytkownik=" + std::to_string(*userRestriction) + " OR qkh_IdUzytkownik IS NULL)";
    return sql + " ORDER BY qkh_Serwer,qkh_SQLAutWindows,qkh_SQLUzytkownik,qkh_SQLHaslo";
}

void resetOneClientResult(ado::Recordset& result)
{
    reset(result, {{"Skladnik", ado::adVarChar, 255},
                   {"Stawka", ado::adCurrency, 8},
                   {"Liczba", ado::adInteger, 4},
                   {"Wartosc", ado::adCurrency, 8}});
}

// The component fields are listed by index, while the rows and the grid's columns go through
// kComponents; a component added there needs its line here too.
void resetAllClientsResult(ado::Recordset& result)
{
    reset(result, {{"Id", ado::adInteger, 4},
                   {"Klient", ado::adVarChar, 255},
                   {"NIP", ado::adVarChar, 255},
                   {"Status", ado::adVarChar, 255},
                   {kComponents[0].field, ado::adCurrency, 8},
                   {kComponents[1].field, ado::adCurrency, 8},
                   {kComponents[2].field, ado::adCurrency, 8},
                   {kComponents[3].field, ado::adCurrency, 8},
                   {kComponents[4].field, ado::adCurrency, 8},
                   {kComponents[5].field, ado::adCurrency, 8},
                   {kComponents[6].field, ado::adCurrency, 8},
                   {"Suma", ado::adCurrency, 8}});
}

void computeOneClient(ado::Recordset& result, const std::shared_ptr<ado::Connection>& office,
                      const std::string& clientSql, const SettlementMonth& month, CZestSqlTools& clients)
{
    // Done before the query, so an earlier month's rows are gone even when no client is found or
    // an error is thrown.
    resetOneClientResult(result);
    const auto client = openClients(office, clientSql);
    if (client->eof())
        return;
    const ClientSettlement settled = settleClient(client->fields(), clients, month);
    if (FAILED(settled.connected))
        throw SummaryShownError(settled.connected, settled.cause);
    // The fixed fee counts once, which makes its amount equal to its rate. It also means the
    // result has a row for moveFirst below.
    AddComponentRow(result, kComponents[kFixedFee].rowText, rateOf(settled.fixedFee), 1);
    for (const ComponentCount& line : settled.counts)
        AddComponentRow(result, kComponents[line.component].rowText, line.rate, line.count);
    result.moveFirst();
}

void computeAllClients(ado::Recordset& result, const std::shared_ptr<ado::Connection>& office,
                       const std::string& clientsSql, const SettlementMonth& month, CZestSqlTools& clients)
{
    resetAllClientsResult(result);
    const auto rows = openClients(office, clientsSql);
    for (; !rows->eof(); rows->moveNext()) {
        auto& client = rows->fields();
        const ClientSettlement settled = settleClient(client, clients, month);
        result.addNew();
        auto& f = result.fields();
        f["Id"].setValue(client["qkh_Id"].value());
        f["Klient"].setValue(client["qkh_NazwaPelna"].value());
        f["NIP"].setValue(client["qkh_NIP"].value());
        // The connection's outcome is not tested here: a client whose database is out of reach
        // still gets its row, and the loop goes on to the next.
        f["Status"].setValue(Variant(settled.status));
        f[kComponents[kFixedFee].field].setValue(amount(rateOf(settled.fixedFee)));
        // A failed count leaves its field empty instead of writing 0, so the two can be told apart
        // in the list.
        for (const ComponentCount& line : settled.counts)
            if (line.count)
                f[kComponents[line.component].field].setValue(amount(line.amount()));
        f["Suma"].setValue(amount(settled.total));
        result.update();
    }
    // moveFirst fails on a recordset without rows, which is what a query finding no clients
    // leaves.
    if (result.recordCount() > 0)
        result.moveFirst();
}

} // namespace qx::vantel
