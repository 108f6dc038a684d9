/*
 * Turns failures of the database, of libpq and of the layer itself into one Error record with a
 * class, an HRESULT, a native number and a Polish description. Constant tables hold the knowledge:
 * one gives each class its defaults, others map SQLSTATE prefixes or message fragments to classes
 * and sentences. A classifier picks the class, lets makeError fill in the defaults, overrides what
 * its rule knows better, and appends the technical cause last. That order matters, since choosing
 * a sentence replaces the whole description. The tables are searched from the top and the first
 * match wins, so the position of an entry is part of its meaning.
 */
#include "platform/ado/error.h"

#include "platform/base/format.h"

#include <array>
#include <optional>

namespace qx::ado {

namespace {

// Defaults that makeError copies into a new Error; a rule may later replace the numbers, and a
// more precise sentence the text.
struct ClassInfo {
    ErrorClass errorClass;
    HRESULT number;
    long nativeError; // SQL Server's number where the system tests one
    std::string_view text;
};

// Other has to stay first, because info() falls back to the front entry. Native numbers are not
// unique: 547 stands for foreign key, check and general integrity violations alike, so a class
// cannot be recovered from its number.
constexpr std::array kClasses{
    ClassInfo{ErrorClass::Other, E_FAIL, 0, "Błąd bazy danych."},
    ClassInfo{ErrorClass::LoginRefused, hr::kAuthFailed, 18456,
              "Serwer odrzucił logowanie: nieprawidłowa nazwa użytkownika lub hasło."},
    ClassInfo{ErrorClass::DatabaseNotAccessible, E_FAIL, 4060, "Baza danych nie istnieje lub jest niedostępna."},
    ClassInfo{ErrorClass::ServerUnreachable, E_FAIL, 17, "Nie można połączyć się z serwerem baz danych."},
    ClassInfo{ErrorClass::ConnectionLost, E_FAIL, 10054, "Połączenie z serwerem baz danych zostało przerwane."},
    ClassInfo{ErrorClass::UniqueViolation, hr::kIntegrityViolation, 2627,
              "Naruszenie unikalności: taki rekord już istnieje."},
    ClassInfo{ErrorClass::ForeignKeyViolation, hr::kIntegrityViolation, 547,
              "Naruszenie powiązania danych: rekord wskazuje nieistniejący rekord innej tabeli lub jest "
              "wskazywany przez inne dane."},
    ClassInfo{ErrorClass::NotNullViolation, hr::kIntegrityViolation, 515, "Nie podano wartości wymaganego pola."},
    ClassInfo{ErrorClass::CheckViolation, hr::kIntegrityViolation, 547,
              "Wartość pola nie spełnia warunku określonego dla tabeli."},
    ClassInfo{ErrorClass::IntegrityViolation, hr::kIntegrityViolation, 547, "Naruszenie więzów integralności danych."},
    ClassInfo{ErrorClass::ValueTooLong, hr::kDataOverflow, 8152, "Wartość jest za długa dla pola bazy danych."},
    ClassInfo{ErrorClass::LockTimeout, E_FAIL, 1222, "Upłynął czas oczekiwania na blokadę danych."},
    ClassInfo{ErrorClass::Deadlock, E_FAIL, 1205,
              "Transakcja została przerwana z powodu zakleszczenia; należy ją powtórzyć."},
    ClassInfo{ErrorClass::CommandTimeout, hr::kCommandTimeout, 0, "Upłynął limit czasu wykonania polecenia."},
    ClassInfo{ErrorClass::Syntax, hr::kErrorsInCommand, 102, "Błąd w poleceniu SQL."},
    ClassInfo{ErrorClass::BadConnectionString, hr::kInvalidConnection, 0, "Nieprawidłowy opis połączenia."},
    ClassInfo{ErrorClass::BadCriteria, hr::kInvalidArgument, 0, "Nieprawidłowy warunek wyszukiwania."},
    ClassInfo{ErrorClass::Conflict, hr::kRowNotLocated, 0,
              "Nie można odnaleźć wiersza do zapisu: dane zmienił lub usunął inny użytkownik."},
    ClassInfo{ErrorClass::ItemNotFound, hr::kItemNotFound, 0, "Nie znaleziono elementu o podanej nazwie lub numerze."},
    ClassInfo{ErrorClass::NoCurrentRecord, hr::kNoCurrentRecord, 0, "Brak bieżącego rekordu."},
    ClassInfo{ErrorClass::ObjectClosed, hr::kObjectClosed, 0, "Operacja niedozwolona, gdy obiekt jest zamknięty."},
    ClassInfo{ErrorClass::ObjectOpen, hr::kObjectOpen, 0, "Operacja niedozwolona, gdy obiekt jest otwarty."},
    ClassInfo{ErrorClass::InvalidArgument, hr::kInvalidArgument, 0, "Nieprawidłowy argument."},
    ClassInfo{ErrorClass::IllegalOperation, hr::kIllegalOperation, 0, "Operacja niedozwolona w tym kontekście."},
    ClassInfo{ErrorClass::DataConversion, hr::kDataConversion, 0, "Nie można przekształcić wartości do typu pola."},
    ClassInfo{ErrorClass::FeatureNotAvailable, hr::kFeatureNotAvailable, 0,
              "Obiekt lub dostawca nie obsługuje tej operacji."},
    ClassInfo{ErrorClass::BadPersistedRowset, E_FAIL, 0, "Zapisany zestaw rekordów jest niekompletny lub uszkodzony."},
};

// Linear search by class, so apart from the first entry the order of kClasses is free.
const ClassInfo& info(ErrorClass errorClass)
{
    for (const auto& entry : kClasses)
        if (entry.errorClass == errorClass)
            return entry;
    // Reached by a class that has no entry in kClasses: it gets the general text and E_FAIL
    // instead of an error, so a new ErrorClass needs its own row.
    return kClasses.front();
}

// The two "not set" marks differ because zero is a real native number in kClasses, meaning that
// there is none, while an HRESULT of zero means success and can never describe a failure.
struct StateRule {
    std::string_view prefix; // a whole SQLSTATE or its two-character class
    ErrorClass errorClass;
    HRESULT number = 0; // 0: the class's own
    long nativeError = -1; // -1: the class's own
};

// Most specific first. Connection exceptions (08) and shutdowns (57P0x) are told apart below.
constexpr std::array kStateRules{
    StateRule{"28P01", ErrorClass::LoginRefused},
    StateRule{"28000", ErrorClass::LoginRefused},
    StateRule{"3D000", ErrorClass::DatabaseNotAccessible},
    StateRule{"23505", ErrorClass::UniqueViolation},
    StateRule{"23503", ErrorClass::ForeignKeyViolation},
    StateRule{"23502", ErrorClass::NotNullViolation},
    StateRule{"23514", ErrorClass::CheckViolation},
    StateRule{"23", ErrorClass::IntegrityViolation},
    StateRule{"22001", ErrorClass::ValueTooLong},
    StateRule{"55P03", ErrorClass::LockTimeout},
    StateRule{"40P01", ErrorClass::Deadlock},
    StateRule{"40001", ErrorClass::Deadlock},
    StateRule{"57014", ErrorClass::CommandTimeout},
    StateRule{"42P01", ErrorClass::Syntax, hr::kNoTable, 208},
    StateRule{"42703", ErrorClass::Syntax, 0, 207},
    StateRule{"42", ErrorClass::Syntax},
    StateRule{"22", ErrorClass::DataConversion, hr::kCantConvertValue, 8114},
};

// An empty state counts as a connection failure because libpq supplies no SQLSTATE for errors it
// raises itself, such as a dropped link. The prefix "57P" leaves out 57014, a cancelled statement,
// which kStateRules maps to CommandTimeout.
bool connectionFailure(std::string_view state)
{
    return state.empty() || state.starts_with("08") || state.starts_with("57P");
}

// Matched as a case-sensitive substring of the server's message; the native number here replaces
// the class's default, so that 916 and 942 stay distinct from 4060.
struct MessageRule {
    std::string_view fragment;
    ErrorClass errorClass;
    long nativeError;
};

// Refusals of an answering server, by the server's own words; anything else is a refused log-in.
constexpr std::array kConnectRules{
    MessageRule{"does not exist", ErrorClass::DatabaseNotAccessible, 4060},
    MessageRule{"permission denied for database", ErrorClass::DatabaseNotAccessible, 916},
    MessageRule{"not currently accepting connections", ErrorClass::DatabaseNotAccessible, 942},
    MessageRule{"too many", ErrorClass::ServerUnreachable, 17},
    MessageRule{"starting up", ErrorClass::ServerUnreachable, 17},
    MessageRule{"shutting down", ErrorClass::ServerUnreachable, 17},
};

// The connection failures users meet, by the words libpq or the server gives them (English, as the
// tools run with LC_ALL=C), most specific first: the Polish sentence that goes before those words.
struct ConnectionFailure {
    // Compared with case intact, so the capitals must be those of the original message.
    std::string_view fragment;
    std::string_view sentence;
};

// Several fragments can occur in one message. "could not connect to server: Connection refused"
// matches both the refusal and the last entry, and gets the refusal's sentence only because that
// entry stands earlier. Keep general wording at the end.
constexpr std::array kConnectionFailures{
    ConnectionFailure{"terminating connection due to administrator command",
                      "Serwer baz danych zakończył połączenie na polecenie administratora (serwer mógł zostać "
                      "zatrzymany)."},
    ConnectionFailure{"server closed the connection unexpectedly",
                      "Serwer baz danych nieoczekiwanie zamknął połączenie (serwer mógł zostać zatrzymany lub "
                      "uruchomiony ponownie)."},
    ConnectionFailure{"no connection to the server",
                      "Brak połączenia z serwerem baz danych: połączenie zostało wcześniej przerwane."},
    ConnectionFailure{"authentication failed",
                      "Serwer odrzucił logowanie: nieprawidłowa nazwa użytkownika lub hasło."},
    ConnectionFailure{"Connection refused",
                      "Serwer baz danych odmówił połączenia: nie jest uruchomiony albo nie przyjmuje połączeń pod "
                      "tym adresem."},
    ConnectionFailure{"No route to host",
                      "Brak drogi sieciowej do serwera baz danych: należy sprawdzić adres serwera i połączenie z "
                      "siecią."},
    ConnectionFailure{"Network is unreachable",
                      "Sieć serwera baz danych jest nieosiągalna: należy sprawdzić połączenie z siecią."},
    ConnectionFailure{"timeout expired", "Upłynął limit czasu oczekiwania na połączenie z serwerem baz danych."},
    ConnectionFailure{"timed out", "Upłynął limit czasu oczekiwania na połączenie z serwerem baz danych."},
    ConnectionFailure{"could not translate host name",
                      "Nie można odnaleźć serwera baz danych o podanej nazwie: należy sprawdzić nazwę serwera."},
    ConnectionFailure{"No such file or directory",
                      "Nie można połączyć się z serwerem baz danych: serwer nie jest uruchomiony."},
    ConnectionFailure{"could not connect to server", "Nie można połączyć się z serwerem baz danych."},
};

// The server's or libpq's words (English, in lines indented by tabs) as one line; a line that ends
// without a stop is joined to the next by a semicolon.
std::string oneLine(std::string_view message)
{
    // Whitespace is only remembered while reading and written out when the next visible character
    // arrives, so runs shrink to one space and trailing blanks vanish. For example, "connection
    // lost\n\tTry again\n" becomes "connection lost; Try again".
    std::string text;
    bool blank = false;
    bool lineBreak = false;
    for (char c : message) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // Stays false until something has been written, which drops leading whitespace and
            // also keeps lineBreak false, so text.back() below is never called on an empty string.
            blank = !text.empty();
            lineBreak = lineBreak || (blank && c == '\n');
            continue;
        }
        // The semicolon goes in before the pending space, and only where the finished line does
        // not already end in punctuation.
        if (lineBreak && std::string_view(".:;?!").find(text.back()) == std::string_view::npos)
            text += ';';
        if (blank)
            text += ' ';
        blank = lineBreak = false;
        text += c;
    }
    return text;
}

// The result starts with a line feed so it can be appended directly to a sentence; explainedCause
// strips it when no sentence precedes. A message of nothing but whitespace yields an empty string,
// so no bare label appears.
std::string causeLine(std::string_view message)
{
    const std::string cause = oneLine(message);
    return cause.empty() ? cause : "\nPrzyczyna techniczna: " + cause;
}

// The Polish sentence first, the technical cause after it on a line of its own.
Error withCause(Error error, std::string_view message)
{
    error.description += causeLine(message);
    return error;
}

// A lost or refused connection told by the sentence of its own failure where libpq's words name one.
Error connectionError(ErrorClass errorClass, std::string_view message)
{
    // Only the description is exchanged; class, HRESULT and native number remain those of
    // errorClass, whichever sentence is found.
    Error error = makeError(errorClass);
    if (const auto sentence = connectionFailureSentence(message))
        error.description = std::string(*sentence);
    return error;
}

// The column a constraint of PostgreSQL's default name is about: "<table>_<column>_<kind>".
std::string_view columnOfConstraint(std::string_view table, std::string_view constraint)
{
    // Requires the table name, an underscore and at least one more character. The size test comes
    // before the index, so constraint[table.size()] stays in range.
    if (table.empty() || !constraint.starts_with(table) || constraint.size() <= table.size() + 1 ||
        constraint[table.size()] != '_')
        return {};
    std::string_view rest = constraint.substr(table.size() + 1);
    // For table "towar", the constraint "towar_kod_key" leaves "kod_key" and yields "kod", while
    // "towar_pkey" leaves "pkey", matches no ending and yields nothing. The size test prevents an
    // empty column name. The result is a view into the constraint's own characters and must not
    // outlive them.
    for (const std::string_view kind : {"_check", "_fkey", "_key"})
        if (rest.size() > kind.size() && rest.ends_with(kind))
            return rest.substr(0, rest.size() - kind.size());
    return {};
}

// Templates for base::formatMessage. withConstraint may be null, as for NotNullViolation, so it
// has to be checked before use.
struct FieldSentence {
    ErrorClass errorClass;
    const char* withColumn; // %1 the field, %2 the table
    const char* withConstraint; // %1 the constraint, %2 the table
};

// The sentence of a refused rule once the server has named what it refused.
constexpr std::array kFieldSentences{
    FieldSentence{ErrorClass::UniqueViolation,
                  "Taki rekord już istnieje: wartość pola „%1” w tabeli „%2” musi być niepowtarzalna.",
                  "Taki rekord już istnieje: naruszono ograniczenie unikalności „%1” tabeli „%2”."},
    FieldSentence{ErrorClass::ForeignKeyViolation,
                  "Naruszenie powiązania danych przez pole „%1” w tabeli „%2”: wskazywany rekord nie istnieje "
                  "albo jest jeszcze używany.",
                  "Naruszenie powiązania danych „%1” tabeli „%2”."},
    FieldSentence{ErrorClass::NotNullViolation, "Pole „%1” w tabeli „%2” nie może być puste.", nullptr},
    FieldSentence{ErrorClass::CheckViolation,
                  "Wartość pola „%1” w tabeli „%2” jest niedozwolona (za długa lub spoza dopuszczalnego zakresu).",
                  "Wartości w tabeli „%2” nie spełniają warunku „%1”."},
};

// The class's sentence naming the field (or at least the constraint) the server named.
void nameObjects(Error& error, const ServerObjects& objects)
{
    // A class without an entry here leaves the error untouched, including an empty field.
    for (const FieldSentence& sentence : kFieldSentences) {
        if (sentence.errorClass != error.errorClass)
            continue;
        // The column named by the server takes precedence; the constraint's name is consulted only
        // when there is none.
        std::string_view column = objects.column;
        if (column.empty())
            column = columnOfConstraint(objects.table, objects.constraint);
        // Copied into a string because the view refers to the caller's buffers, while the Error
        // may live longer. With neither a column nor a usable constraint, the class's general
        // sentence stays in place.
        error.field = std::string(column);
        if (!column.empty())
            error.description = base::formatMessage(sentence.withColumn, {column, objects.table});
        else if (sentence.withConstraint && !objects.constraint.empty())
            error.description = base::formatMessage(sentence.withConstraint, {objects.constraint, objects.table});
        return;
    }
}

} // namespace

// The base class is initialised before the member, so number and description are read before the
// error is moved from.
DbException::DbException(ado::Error error) : qx::base::Error(error.number, error.description), error_(std::move(error)) {}

// The view refers to a string literal, so it stays valid for the whole run of the program.
std::string_view describe(ErrorClass errorClass) { return info(errorClass).text; }

std::optional<std::string_view> connectionFailureSentence(std::string_view technical)
{
    // The order of the table decides between several matching fragments; the returned view refers
    // to a literal and does not depend on the argument.
    for (const ConnectionFailure& failure : kConnectionFailures)
        if (technical.find(failure.fragment) != std::string_view::npos)
            return failure.sentence;
    return std::nullopt;
}

std::string explainedCause(std::string_view technical)
{
    // libpq's words of a log-in that failed, as a tool passes them on: "connection to server … failed: …",
    // with "FATAL:" where the server answered and refused.
    const auto connecting = technical.find("connection to server ");
    // " failed: " is searched for only after the connection words, so an earlier occurrence does
    // not count. With "FATAL:" in the text the failure is read as an answer of the server: "…
    // failed: FATAL: password authentication failed" becomes a refused log-in. Without it the
    // class is ServerUnreachable.
    if (connecting != std::string_view::npos && technical.find(" failed: ", connecting) != std::string_view::npos)
        return classifyConnectFailure(technical, technical.find("FATAL:") != std::string_view::npos).description;
    if (const auto sentence = connectionFailureSentence(technical))
        return std::string(*sentence) + causeLine(technical);
    const std::string cause = causeLine(technical);
    // Skips the line feed that causeLine puts in front, since no sentence comes before it here;
    // substr(1) needs the check for an empty string only to avoid passing its end.
    return cause.empty() ? cause : cause.substr(1);
}

// Gives the default of the class, which can differ from the number in a classified Error: a
// missing table (42P01) is of class Syntax but carries kNoTable.
HRESULT hresultOf(ErrorClass errorClass) { return info(errorClass).number; }

// The detail follows on the same line as the class's sentence, unlike the cause added by
// withCause. The source set here marks the layer itself; classifyServerError replaces it,
// classifyConnectFailure keeps it.
Error makeError(ErrorClass errorClass, std::string_view detail)
{
    const auto& entry = info(errorClass);
    Error error;
    error.number = entry.number;
    error.errorClass = errorClass;
    error.nativeError = entry.nativeError;
    error.description = std::string(entry.text);
    if (!detail.empty()) {
        error.description += ' ';
        error.description += detail;
    }
    error.source = "qx.ado";
    return error;
}

void fail(ErrorClass errorClass, std::string_view detail) { throw DbException(makeError(errorClass, detail)); }

// An unknown SQLSTATE ends as Other with the state and the server's words preserved. The state,
// source and cause are added after the branches because each branch assigns a whole new Error.
Error classifyServerError(std::string_view sqlState, std::string_view serverMessage, bool atConnect,
                          const ServerObjects& objects)
{
    Error error;
    if (connectionFailure(sqlState)) {
        error = connectionError(atConnect ? ErrorClass::ServerUnreachable : ErrorClass::ConnectionLost, serverMessage);
    } else if (atConnect && sqlState == "42501") {
        // A role without the right to connect: SQL Server answers with its native 916.
        error = makeError(ErrorClass::DatabaseNotAccessible);
        // Has to be decided before the rule table, where the prefix "42" would turn 42501 into a
        // syntax error.
        error.nativeError = 916;
    } else {
        error = makeError(ErrorClass::Other);
        // Exact states stand before their two-character class: 23505 stops at UniqueViolation with
        // 2627, while 23001 has no row of its own and falls through to "23", giving
        // IntegrityViolation with 547.
        for (const auto& rule : kStateRules) {
            if (!sqlState.starts_with(rule.prefix))
                continue;
            error = makeError(rule.errorClass);
            // makeError has already filled in the defaults, so only what the rule states is
            // overwritten: 42703 keeps the class's HRESULT but changes the native number from 102
            // to 207.
            if (rule.number != 0)
                error.number = rule.number;
            if (rule.nativeError >= 0)
                error.nativeError = rule.nativeError;
            break;
        }
        // Needs the final class to choose a sentence, and must run before withCause because it
        // replaces the description.
        nameObjects(error, objects);
        error.table = std::string(objects.table);
        error.constraint = std::string(objects.constraint);
    }
    error.sqlState = std::string(sqlState);
    error.source = "PostgreSQL";
    return withCause(std::move(error), serverMessage);
}

Error classifyConnectFailure(std::string_view message, bool serverAnswered)
{
    // Without an answer the refusal rules do not apply: the class is fixed as ServerUnreachable
    // and the message only selects the sentence.
    if (!serverAnswered)
        return withCause(connectionError(ErrorClass::ServerUnreachable, message), message);
    // "role ... does not exist" is a refused log-in, not a missing database.
    const bool aboutRole = message.find("role \"") != std::string_view::npos;
    for (const auto& rule : kConnectRules) {
        if (message.find(rule.fragment) == std::string_view::npos)
            continue;
        // Leaves the loop for the LoginRefused result below, so that role "x" does not exist is
        // not reported as a missing database. Other classes are unaffected: too many connections
        // for role "x" still gives ServerUnreachable with 17.
        if (aboutRole && rule.errorClass == ErrorClass::DatabaseNotAccessible)
            break;
        Error error = makeError(rule.errorClass);
        error.nativeError = rule.nativeError;
        return withCause(std::move(error), message);
    }
    // The default for an answering server whose words match no rule. The SQLSTATE stays empty on
    // every path of this function.
    return withCause(connectionError(ErrorClass::LoginRefused, message), message);
}

} // namespace qx::ado
