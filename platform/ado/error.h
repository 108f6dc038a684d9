#pragma once
// Failures of the data-access layer. Every failure carries a portable class (what the caller can act
// on), the HRESULT the SQL Server provider gives for it (callers and stored logic compare numbers), the
// provider's native number where the system tests one, and a Polish text with the server's cause.

#include "platform/base/error.h"
#include "platform/base/hresult.h"

#include <optional>
#include <string>
#include <string_view>

namespace qx::ado {

enum class ErrorClass {
    Other,
    LoginRefused,
    DatabaseNotAccessible,
    ServerUnreachable,
    ConnectionLost,
    UniqueViolation,
    ForeignKeyViolation,
    NotNullViolation,
    CheckViolation,
    IntegrityViolation,
    ValueTooLong,
    LockTimeout,
    Deadlock,
    CommandTimeout,
    Syntax,
    BadConnectionString,
    BadCriteria,
    Conflict,
    ItemNotFound,
    NoCurrentRecord,
    ObjectClosed,
    ObjectOpen,
    InvalidArgument,
    IllegalOperation,
    DataConversion,
    FeatureNotAvailable,
    BadPersistedRowset,
};

// HRESULTs of the SQL Server provider and of ADO itself (0x800A0000 | ADO error number).
namespace hr {
inline constexpr HRESULT kErrorsInCommand = static_cast<HRESULT>(0x80040E14u);
inline constexpr HRESULT kIntegrityViolation = static_cast<HRESULT>(0x80040E2Fu);
inline constexpr HRESULT kCommandTimeout = static_cast<HRESULT>(0x80040E31u);
inline constexpr HRESULT kNoTable = static_cast<HRESULT>(0x80040E37u);
inline constexpr HRESULT kRowNotLocated = static_cast<HRESULT>(0x80040E38u);
inline constexpr HRESULT kAuthFailed = static_cast<HRESULT>(0x80040E4Du);
inline constexpr HRESULT kErrorsOccurred = static_cast<HRESULT>(0x80040E21u);
inline constexpr HRESULT kCantConvertValue = static_cast<HRESULT>(0x80040E07u);
inline constexpr HRESULT kDataOverflow = static_cast<HRESULT>(0x80040E57u);
inline constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x800A0BB9u);
inline constexpr HRESULT kNoCurrentRecord = static_cast<HRESULT>(0x800A0BCDu);
inline constexpr HRESULT kIllegalOperation = static_cast<HRESULT>(0x800A0C93u);
inline constexpr HRESULT kInTransaction = static_cast<HRESULT>(0x800A0CAEu);
inline constexpr HRESULT kFeatureNotAvailable = static_cast<HRESULT>(0x800A0CB3u);
inline constexpr HRESULT kItemNotFound = static_cast<HRESULT>(0x800A0CC1u);
inline constexpr HRESULT kDataConversion = static_cast<HRESULT>(0x800A0D5Du);
inline constexpr HRESULT kObjectClosed = static_cast<HRESULT>(0x800A0E78u);
inline constexpr HRESULT kObjectOpen = static_cast<HRESULT>(0x800A0E79u);
inline constexpr HRESULT kInvalidConnection = static_cast<HRESULT>(0x800A0E7Du);
} // namespace hr

// The SQLSTATE of a connection not answered within its time-out (a login time-out, as the SQL Server
// provider names it). On the local socket, which refuses at once when nobody listens, the server is
// there but busy.
inline constexpr std::string_view kLoginTimeoutState = "HYT00";

// One entry of a connection's error collection, as ADO's Error object describes it.
struct Error {
    HRESULT number = E_FAIL;
    ErrorClass errorClass = ErrorClass::Other;
    std::string description; // Polish, with the server's cause; never holds a credential
    std::string source;
    std::string sqlState;
    long nativeError = 0;
    long position = 0; // of the failure in the statement's text, in characters from 1; 0 when unknown
    // What the server names of a refused rule (as the catalog spells it), so that a caller can tell
    // its user which field: the table, the field (named by the server, or by the constraint's default
    // name) and the constraint or unique index. Empty where it names none.
    std::string table;
    std::string field;
    std::string constraint;
};

class DbException : public qx::base::Error {
public:
    explicit DbException(ado::Error error);

    ErrorClass errorClass() const { return error_.errorClass; }
    const ado::Error& error() const { return error_; }

private:
    ado::Error error_;
};

// A failure of the layer itself (no server involved), with the class's HRESULT and Polish text;
// `detail` is appended as the cause.
[[noreturn]] void fail(ErrorClass errorClass, std::string_view detail = {});
Error makeError(ErrorClass errorClass, std::string_view detail = {});

// What the server names of a refused statement besides its SQLSTATE (its diagnostic fields); empty
// where it names nothing.
struct ServerObjects {
    std::string_view table;
    std::string_view column;
    std::string_view constraint;
};

// A server failure classified by its SQLSTATE. `atConnect` tells failures of the log-in apart:
// there a refused right on the database means the database is not accessible. A refused rule of a
// table is described with the field the server names (or its constraint's default name tells).
Error classifyServerError(std::string_view sqlState, std::string_view serverMessage, bool atConnect,
                          const ServerObjects& objects = {});

// A log-in that failed. libpq gives no SQLSTATE for it (the layer marks a time-out with
// kLoginTimeoutState), so the server's answer is read by its text; `serverAnswered` (a ping got
// through) tells an unreachable server from a refused log-in.
Error classifyConnectFailure(std::string_view message, bool serverAnswered);

// The Polish sentence of a class, without a cause.
std::string_view describe(ErrorClass errorClass);

// The Polish sentence of a common connection failure (the server closed the connection, it cannot be
// reached, refused it or the log-in, no route, a time-out) that libpq's or a server tool's words
// name; none for other words. Every message of the program that carries such words takes it from here.
std::optional<std::string_view> connectionFailureSentence(std::string_view technical);
// The words of a failure as the user reads them: the sentence of a connection failure or of a refused
// log-in first, the words on one line after it ("Przyczyna techniczna: …"); other words on that line alone.
std::string explainedCause(std::string_view technical);
HRESULT hresultOf(ErrorClass errorClass);

} // namespace qx::ado
