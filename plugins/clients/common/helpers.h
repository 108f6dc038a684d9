#pragma once
// Helpers shared by the plug-in's views, dialogs and records: client kinds and the SQL conditions
// built from them, the user restriction on clients, date literals, quarters, server names and the
// texts of operation results. They keep no state.

#include "platform/ado/recordset.h"
#include "platform/base/hresult.h"
#include "platform/com/bstr.h"
#include "platform/com/oledatetime.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace qx::entara {

// Item data of list entries and identifiers in members: none ("(brak)", stored as NULL) and any
// ("(dowolna)", no condition).
inline constexpr std::int32_t kNoneId = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kAnyId = -2;

// Right that lets a user see every client; without it a user sees his clients and nobody's.
inline constexpr long kRightAllClients = 101;

// Client-kind flags, from the bookkeeping form (0 none, 1 KPiR, 2 lump sum, 3 full ledger) and the
// payroll form (0 none, 1 small payroll, 2 full personnel and payroll).
enum ClientKind : unsigned {
    ckNoForms = 1,
    ckSimpleBooks = 2,
    ckSmallPayroll = 4,
    ckFullLedger = 8,
    ckFullPayroll = 16,
};

unsigned GetClientKindFlags(int bookkeepingForm, int payrollForm);
// The condition of one flag; empty for ckNoForms and for any combination.
std::string GetClientKindWhere(unsigned flag);

// "(qkh_IdUzytkownik=<id> OR qkh_IdUzytkownik IS NULL)"; empty for kNoneId (no restriction).
std::string GetUserClientsWhere(std::int32_t userId);
com::Bstr GetUserClientsWhereBstr(std::int32_t userId);
// Joins with " AND "; an empty condition changes nothing. No parentheses are added.
void AppendWhere(std::string& where, std::string_view condition);
// The clients of a group and with a feature (kAnyId: any, kNoneId: none set), group first.
std::string GetGroupFeatureWhere(std::int32_t group, std::int32_t feature);

// A timestamp literal of the date, or NULL for a date that is not valid.
std::string DateToSql(const com::OleDateTime& date);
com::Bstr DateToSqlBstr(const com::OleDateTime& date);

int QuarterFirstMonth(int month);

// Upper-cases the name and puts the computer's name (upper-cased) in place of every "(LOCAL)";
// true when it replaced something. A named instance keeps its part after the backslash.
bool NormalizeServerName(std::string& server, std::string_view computerName);
bool NormalizeServerName(std::string& server);
bool NormalizeServerNameW(com::Bstr& server);

// Whether the log-in reaches the server: the server with the login and password, or the server
// alone with the operating-system user. False for any failure on the way.
bool TestServerLoginDmo(const std::string& server, const std::string& login, const std::string& password,
                        bool windowsAuth);

// Makes `destination` (closed) a recordset with the fields of `source` and no rows, for the caller to
// open in memory and fill. Raises ado::DbException.
void BuildChoiceRecordset(ado::Recordset& source, ado::Recordset& destination);

// The user's text of an operation's result.
std::string GetResultText(HRESULT result);
// Provider codes of the data layer turned into the system's own codes with Polish texts.
HRESULT TranslateProviderError(HRESULT result);

// Removes the folder with everything below it, write-protected entries too. Symbolic links are
// removed, never followed. Stops at the first entry that cannot be removed; what went stays gone.
bool RemoveDirectoryTree(const std::filesystem::path& folder);

} // namespace qx::entara
