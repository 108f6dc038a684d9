#pragma once
// The library's doors to the database: opening recordsets, running SQL for one value, several values,
// nothing or an existence test, attaching commands, deleting every row of a recordset and walking it.
// Functions with an HRESULT never throw: a failure becomes the result and the thread's error
// information. The functions that return nothing let the failure through as an exception.
//
// Statements assign no values to markers here (PostgreSQL has no "SELECT ? = …"): a statement that
// gives values is a one-row SELECT, whose columns fill the output parameters in order, while `?`
// markers take the input parameters.

#include "controls/core/export.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qx::controls {

using ConnectionPtr = std::shared_ptr<ado::Connection>;
using RecordsetPtr = std::shared_ptr<ado::Recordset>;
using CommandPtr = std::shared_ptr<ado::Command>;

// One output value of exeSql_GetParams.
struct SqlParamEntry {
    ado::DataTypeEnum type;
    std::int32_t size;
};

// One parameter of exeSql_GetParamsEx: input values are read, output values written back.
struct ExSqlParamEntry {
    ado::ParameterDirectionEnum direction;
    ado::DataTypeEnum type;
    std::int32_t size;
    com::Variant value;
};

// Creates the recordset when the pointer is empty (it stays in the pointer whatever follows) and opens
// the SQL with a client cursor. E_INVALIDARG without a connection.
QV_EXPORT HRESULT OpenRS(const ConnectionPtr& connection, RecordsetPtr& recordset, std::string_view sql,
                         ado::CursorTypeEnum cursorType, ado::LockTypeEnum lockType);
// A new forward-only, read-only recordset of the SQL; empty on any failure.
QV_EXPORT RecordsetPtr OpenRSForScan(const ConnectionPtr& connection, std::string_view sql);

QV_EXPORT HRESULT exeSql_GetVariant(const ConnectionPtr& connection, std::string_view sql, com::Variant& value,
                                    ado::DataTypeEnum type, std::int32_t size);
QV_EXPORT HRESULT exeSql_GetLongValue(const ConnectionPtr& connection, std::string_view sql, com::Variant& value);
QV_EXPORT HRESULT exeSql_GetCurrencyValue(const ConnectionPtr& connection, std::string_view sql, com::Variant& value);
QV_EXPORT HRESULT exeSql_GetDateValue(const ConnectionPtr& connection, std::string_view sql, com::Variant& value);
// S_OK with the text; S_FALSE and an empty text for NULL or a value that is no text.
QV_EXPORT HRESULT exeSql_GetStringValue(const ConnectionPtr& connection, std::string_view sql, std::int32_t size,
                                        com::Bstr& text);
// Appends the values of the output parameters, in entry order, to `values`.
QV_EXPORT HRESULT exeSql_GetParams(const ConnectionPtr& connection, std::string_view sql, const SqlParamEntry* entries,
                                   std::int32_t count, std::vector<com::Variant>& values);
QV_EXPORT HRESULT exeSql_GetParamsEx(const ConnectionPtr& connection, std::string_view sql, ExSqlParamEntry* entries,
                                     std::int32_t count);
QV_EXPORT HRESULT exeSql_Command(const ConnectionPtr& connection, std::string_view sql);
// Whether the query yields at least one row.
QV_EXPORT HRESULT exeExistSql(const ConnectionPtr& connection, std::string_view query, bool& exists);

// Attach a command to a connection together with the connection's command time-out. An empty
// connection (or a dispatch that is no connection) detaches the command, then raises
// qx::com::ComError(E_POINTER).
QV_EXPORT void utCmdPutRefActiveConnection(CommandPtr& command, const ConnectionPtr& connection);
QV_EXPORT void utCmdPutActiveConnection(CommandPtr& command, const com::ComPtr<IDispatch>& connection);

// Deletes every row, one by one from the first; whether that reaches the database at once follows from
// the recordset's lock type. Raises; the rows deleted before a failure stay deleted.
QV_EXPORT void RsDeleteAll(RecordsetPtr& recordset);

// Walk every row (DumpRs, ending on the first row) or the current one (DumpRow), turning every value
// into text, so that a value that cannot be read shows up as the result.
QV_EXPORT HRESULT DumpRs(RecordsetPtr recordset);
QV_EXPORT HRESULT DumpRow(RecordsetPtr recordset);

} // namespace qx::controls
