#pragma once
// Statements of SQL Server's dialect that change the session itself and have no PostgreSQL form:
// "use [db]" switches the connection's database, "SET LOCK_TIMEOUT n" sets the wait for locks, where
// 0 means "do not wait" (PostgreSQL's 0 would wait for ever, so it becomes the smallest wait).

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qx::ado {

struct UseDatabase {
    std::string name;
};
struct LockTimeout {
    long milliseconds; // -1: wait for ever
};

using SessionStatement = std::variant<UseDatabase, LockTimeout>;

// The statement when the whole text is one of them, otherwise nothing.
std::optional<SessionStatement> parseSessionStatement(std::string_view sql);

// The PostgreSQL text that sets a lock wait.
std::string lockTimeoutSql(const LockTimeout& timeout);

} // namespace qx::ado
