/*
 * Runs SQL text through ADO commands and recordsets and turns what they throw into HRESULTs. The
 * exeSql functions build a command with textCommand, append its parameters in statement order,
 * hand it to run, and only then read values back by index. The connection is attached last, inside
 * run, so a missing one surfaces there as a thrown E_POINTER that the surrounding com::guarded
 * converts. The two attach functions and RsDeleteAll have no such guard and throw to their caller.
 */
#include "controls/dialogs/adofunctions.h"

#include "platform/com/com_error.h"

#include <string>

namespace qx::controls {

using ado::Command;
using com::Variant;

namespace {

// A text command; run() attaches it as utCmdPutRefActiveConnection does.
CommandPtr textCommand(std::string_view sql)
{
    CommandPtr command = Command::create();
    command->setCommandText(std::string(sql));
    command->setCommandType(ado::adCmdText);
    return command;
}

// Parameters must be appended before this call, since callers read the outputs as soon as it
// returns. Without a connection it throws before anything executes.
void run(CommandPtr& command, const ConnectionPtr& connection)
{
    utCmdPutRefActiveConnection(command, connection);
    // adExecuteNoRecords asks for no recordset, so a one-row SELECT delivers its values through
    // the output parameters alone.
    command->execute(nullptr, static_cast<long>(ado::adCmdText) | ado::adExecuteNoRecords);
}

std::string textOrNullWord(const Variant& value)
{
    if (value.isNull())
        return "NULL";
    return value.converted(VT_BSTR).get<VT_BSTR>().str();
}

// The texts are discarded. What counts is that each field is read and converted: one that throws
// leaves through the guard in dump and becomes its HRESULT.
void dumpRow(ado::Recordset& recordset)
{
    auto& fields = recordset.fields();
    for (long i = 0; i < fields.count(); ++i)
        textOrNullWord(fields[i].value());
}

// Every row, ending on the first one, or only the current row.
HRESULT dump(const RecordsetPtr& recordset, bool allRows)
{
    return com::guarded([&] {
        if (!recordset)
            com::throwComError(E_POINTER);
        // An empty recordset is a success; going on would move or read without a current record.
        if (recordset->recordCount() == 0)
            return;
        if (!allRows)
            return dumpRow(*recordset);
        for (recordset->moveFirst(); !recordset->eof(); recordset->moveNext())
            dumpRow(*recordset);
        // Reached only when every row could be read. If a row throws, the recordset stays on that
        // row.
        recordset->moveFirst();
    });
}

} // namespace

HRESULT OpenRS(const ConnectionPtr& connection, RecordsetPtr& recordset, std::string_view sql,
               ado::CursorTypeEnum cursorType, ado::LockTypeEnum lockType)
{
    if (!recordset)
        recordset = ado::Recordset::create();
    if (!connection)
        return E_INVALIDARG;
    return com::guarded([&] {
        // ADO takes the cursor location only while the recordset is closed, so this precedes open,
        // and a recordset passed in by the caller must be closed.
        recordset->setCursorLocation(ado::adUseClient);
        recordset->open(sql, connection, cursorType, lockType, ado::adCmdText);
    });
}

RecordsetPtr OpenRSForScan(const ConnectionPtr& connection, std::string_view sql)
{
    RecordsetPtr recordset = ado::Recordset::create();
    const HRESULT hr = com::guarded([&] {
        // Thrown rather than returned, so a missing connection and a failed open share the single
        // test of hr below.
        if (!connection)
            com::throwComError(E_INVALIDARG);
        recordset->setCursorLocation(ado::adUseClient);
        recordset->open(sql, connection, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
    });
    return SUCCEEDED(hr) ? recordset : nullptr;
}

// The single output parameter receives the first column of the row. `value` is assigned only after
// the command has run, so a failed run leaves the caller's old content in place.
HRESULT exeSql_GetVariant(const ConnectionPtr& connection, std::string_view sql, Variant& value,
                          ado::DataTypeEnum type, std::int32_t size)
{
    return com::guarded([&] {
        CommandPtr command = textCommand(sql);
        command->parameters().append(Command::createParameter("out", type, ado::adParamOutput, size));
        run(command, connection);
        value = command->parameters().item(0L).value;
    });
}

HRESULT exeSql_GetLongValue(const ConnectionPtr& connection, std::string_view sql, Variant& value)
{
    // adInteger is a 32-bit value, hence 4; the currency and date getters below pass 8 for their
    // 64-bit types.
    return exeSql_GetVariant(connection, sql, value, ado::adInteger, 4);
}

HRESULT exeSql_GetCurrencyValue(const ConnectionPtr& connection, std::string_view sql, Variant& value)
{
    return exeSql_GetVariant(connection, sql, value, ado::adCurrency, 8);
}

HRESULT exeSql_GetDateValue(const ConnectionPtr& connection, std::string_view sql, Variant& value)
{
    return exeSql_GetVariant(connection, sql, value, ado::adDate, 8);
}

// A failure leaves `text` untouched. S_FALSE also passes SUCCEEDED, so a caller that must tell a
// null from an empty string has to compare the result with S_OK.
HRESULT exeSql_GetStringValue(const ConnectionPtr& connection, std::string_view sql, std::int32_t size, com::Bstr& text)
{
    Variant value;
    const HRESULT hr = exeSql_GetVariant(connection, sql, value, ado::adVarChar, size);
    if (FAILED(hr))
        return hr;
    if (value.vt() == VT_BSTR) {
        text = value.get<VT_BSTR>();
        return S_OK;
    }
    text = com::Bstr(std::string());
    return S_FALSE;
}

HRESULT exeSql_GetParams(const ConnectionPtr& connection, std::string_view sql, const SqlParamEntry* entries,
                         std::int32_t count, std::vector<Variant>& values)
{
    if (!entries || count < 1)
        return E_FAIL;
    return com::guarded([&] {
        CommandPtr command = textCommand(sql);
        // Entry i describes column i: for {adInteger, 4} and {adVarChar, 50} the SELECT must give
        // the number first and the text second. All parameters are called "out", so they can be
        // told apart only by index.
        for (std::int32_t i = 0; i < count; ++i)
            command->parameters().append(Command::createParameter("out", entries[i].type, ado::adParamOutput, entries[i].size));
        run(command, connection);
        // Appends without clearing, so a reused vector keeps its earlier values in front of the
        // new ones.
        for (std::int32_t i = 0; i < count; ++i)
            values.push_back(command->parameters().item(i).value);
    });
}

HRESULT exeSql_GetParamsEx(const ConnectionPtr& connection, std::string_view sql, ExSqlParamEntry* entries,
                           std::int32_t count)
{
    if (!entries || count < 1)
        return E_FAIL;
    return com::guarded([&] {
        CommandPtr command = textCommand(sql);
        for (std::int32_t i = 0; i < count; ++i) {
            const auto& entry = entries[i];
            // Only a direction that carries something in passes entry.value on; a pure output
            // starts with an empty Variant, whatever the caller left in the entry.
            const bool input = entry.direction == ado::adParamInput || entry.direction == ado::adParamInputOutput;
            command->parameters().append(Command::createParameter("PARAM" + std::to_string(i), entry.type,
                                                                  entry.direction, entry.size,
                                                                  input ? entry.value : Variant()));
        }
        run(command, connection);
        // Pure inputs are skipped and keep the caller's value, but they still count in the index:
        // with an input followed by an output, the output is read from item 1.
        for (std::int32_t i = 0; i < count; ++i)
            if (entries[i].direction == ado::adParamOutput || entries[i].direction == ado::adParamInputOutput)
                entries[i].value = command->parameters().item(i).value;
    });
}

HRESULT exeSql_Command(const ConnectionPtr& connection, std::string_view sql)
{
    return com::guarded([&] {
        CommandPtr command = textCommand(sql);
        run(command, connection);
    });
}

HRESULT exeExistSql(const ConnectionPtr& connection, std::string_view query, bool& exists)
{
    return com::guarded([&] {
        // The query becomes a subquery, so it must be one statement that can stand inside EXISTS(
        // ), without a closing semicolon. The CASE then gives exactly one row, whose TRUE or FALSE
        // fills the output parameter.
        CommandPtr command = textCommand("SELECT CASE \n\tWHEN EXISTS( " + std::string(query) +
                                                         " )\n\tTHEN\tTRUE\n\tELSE\tFALSE\n\t\tEND\n");
        command->parameters().append(Command::createParameter("out", ado::adBoolean, ado::adParamOutput, 1));
        run(command, connection);
        const Variant& value = command->parameters().item(0L).value;
        // A VARIANT_BOOL spells true as -1, so the test is against VARIANT_FALSE and not against
        // 1.
        exists = (value.vt() == VT_BOOL ? value : value.converted(VT_BOOL)).get<VT_BOOL>() != VARIANT_FALSE;
    });
}

void utCmdPutRefActiveConnection(CommandPtr& command, const ConnectionPtr& connection)
{
    if (!command)
        com::throwComError(E_POINTER);
    // An empty connection detaches the command before the time-out it has not got raises.
    command->setActiveConnection(connection);
    if (!connection)
        com::throwComError(E_POINTER);
    // An ADO command does not inherit its connection's time-out, hence the copy. A later change on
    // the connection does not reach this command.
    command->setCommandTimeout(connection->commandTimeout());
}

void utCmdPutActiveConnection(CommandPtr& command, const com::ComPtr<IDispatch>& connection)
{
    if (!command)
        com::throwComError(E_POINTER);
    // Once the dispatch is resolved to a connection, the steps and their order match
    // utCmdPutRefActiveConnection.
    const ConnectionPtr attached = ado::connectionOf(connection.get());
    command->setActiveConnection(attached);
    if (!attached)
        com::throwComError(E_POINTER);
    command->setCommandTimeout(attached->commandTimeout());
}

void RsDeleteAll(RecordsetPtr& recordset)
{
    if (!recordset)
        com::throwComError(E_POINTER);
    if (recordset->recordCount() < 1)
        return;
    recordset->moveFirst();
    while (!recordset->eof()) {
        recordset->deleteRecords(ado::adAffectCurrent);
        // A deleted record stays current until the cursor moves, so each delete needs this step to
        // reach the next row.
        recordset->moveNext();
    }
}

HRESULT DumpRs(RecordsetPtr recordset) { return dump(recordset, true); }

HRESULT DumpRow(RecordsetPtr recordset) { return dump(recordset, false); }

} // namespace qx::controls
