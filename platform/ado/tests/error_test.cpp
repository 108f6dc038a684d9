/*
 * Pins down how database failures become an Error with a class, an HRESULT, a native code and a
 * Polish description. Most tests walk a local table, feed each row to classifyServerError,
 * classifyConnectFailure or explainedCause, and compare the result with the row's expected fields.
 * The first works from a SQLSTATE plus message, the second from a failed connection's text and
 * whether the server answered, the third from bare text such as a tool's output. All three share
 * one layout: a sentence for the user, then a line starting "Przyczyna techniczna: " with the raw
 * words. The tests share no state, so their order does not matter.
 */
#include "platform/ado/error.h"

#include <gtest/gtest.h>

namespace qx::ado {
namespace {

TEST(ErrorClassification, ServerStatesMapToTheOriginalsCodes)
{
    // The three result fields carry different detail, so a row has to fix all of them. States
    // 23503, 23514 and 23P01 share native code 547 and one HRESULT, and only the class tells them
    // apart. 55P03 and 40P01 both give E_FAIL but differ in native code, 1222 against 1205. 42601
    // and 42P01 are both Syntax yet differ in both numbers.
    const struct {
        const char* state;
        ErrorClass errorClass;
        HRESULT number;
        long native;
    } cases[] = {
        {"23505", ErrorClass::UniqueViolation, hr::kIntegrityViolation, 2627},
        {"23503", ErrorClass::ForeignKeyViolation, hr::kIntegrityViolation, 547},
        {"23502", ErrorClass::NotNullViolation, hr::kIntegrityViolation, 515},
        {"23514", ErrorClass::CheckViolation, hr::kIntegrityViolation, 547},
        {"23P01", ErrorClass::IntegrityViolation, hr::kIntegrityViolation, 547},
        {"22001", ErrorClass::ValueTooLong, hr::kDataOverflow, 8152},
        {"55P03", ErrorClass::LockTimeout, E_FAIL, 1222},
        {"40P01", ErrorClass::Deadlock, E_FAIL, 1205},
        {"42601", ErrorClass::Syntax, hr::kErrorsInCommand, 102},
        {"42P01", ErrorClass::Syntax, hr::kNoTable, 208},
        {"57014", ErrorClass::CommandTimeout, hr::kCommandTimeout, 0},
        {"08006", ErrorClass::ConnectionLost, E_FAIL, 10054},
        {"XX000", ErrorClass::Other, E_FAIL, 0},
    };
    for (const auto& c : cases) {
        // The message ends in a newline, as libpq messages usually do. The third argument is false
        // in every call here, so the tables describe only that case.
        const Error error = classifyServerError(c.state, "cause\n", false);
        EXPECT_EQ(error.errorClass, c.errorClass) << c.state;
        EXPECT_EQ(error.number, c.number) << c.state;
        EXPECT_EQ(error.nativeError, c.native) << c.state;
        EXPECT_EQ(error.sqlState, c.state);
        // The full stop before the newline is part of the check: each class's sentence must end
        // with one and the cause must start on the next line. Using find leaves the sentence's
        // wording to the other tests.
        EXPECT_NE(error.description.find(".\nPrzyczyna techniczna: cause"), std::string::npos) << error.description;
    }
}

TEST(ErrorClassification, RefusedRulesNameTheFieldTheServerNames)
{
    // The initialisers of ServerObjects run table, column, constraint. When the column is empty it
    // is worked out from the constraint name: "qkh__kontrahent_qkh_nip_check" without the table
    // prefix and the "_check" ending leaves "qkh_nip"; "_key" and "_fkey" work likewise.
    // "qsl_grupakh_pkey" leaves no column between prefix and ending, so the sentence quotes the
    // constraint itself.
    const struct {
        const char* state;
        ServerObjects objects;
        const char* sentence;
    } cases[] = {
        {"23502", {"qkh__kontrahent", "qkh_nazwa", ""}, "Pole „qkh_nazwa” w tabeli „qkh__kontrahent” nie może być puste."},
        // The column of a constraint of the server's default name.
        {"23514", {"qkh__kontrahent", "", "qkh__kontrahent_qkh_nip_check"},
         "Wartość pola „qkh_nip” w tabeli „qkh__kontrahent” jest niedozwolona (za długa lub spoza dopuszczalnego "
         "zakresu)."},
        {"23505", {"qsl_grupakh", "", "qsl_grupakh_qgkh_nazwa_key"},
         "Taki rekord już istnieje: wartość pola „qgkh_nazwa” w tabeli „qsl_grupakh” musi być niepowtarzalna."},
        {"23503", {"qkh__kontrahent", "", "qkh__kontrahent_qkh_idgrupa_fkey"},
         "Naruszenie powiązania danych przez pole „qkh_idgrupa” w tabeli „qkh__kontrahent”: wskazywany rekord nie "
         "istnieje albo jest jeszcze używany."},
        // A constraint named by hand names no column: it is named itself.
        {"23514", {"qt_pozycja", "", "opis_dozwolony"}, "Wartości w tabeli „qt_pozycja” nie spełniają warunku „opis_dozwolony”."},
        {"23505", {"qsl_grupakh", "", "qsl_grupakh_pkey"},
         "Taki rekord już istnieje: naruszono ograniczenie unikalności „qsl_grupakh_pkey” tabeli „qsl_grupakh”."},
        // Nothing named: the class's own sentence.
        {"23502", {}, "Nie podano wartości wymaganego pola."},
        {"22001", {}, "Wartość jest za długa dla pola bazy danych."},
    };
    for (const auto& c : cases) {
        const Error error = classifyServerError(c.state, "cause", false, c.objects);
        // Whole-string equality, so a changed word, quotation mark or line break in the sentence
        // fails the row.
        EXPECT_EQ(error.description, std::string(c.sentence) + "\nPrzyczyna techniczna: cause") << c.state;
    }
}

TEST(ErrorClassification, LogInFailuresByTheServersAnswer)
{
    // The wording decides the class, not just the answered flag. "does not exist" means
    // LoginRefused after a role but DatabaseNotAccessible after a database, and "too many clients"
    // counts as ServerUnreachable with code 17 although the server did answer.
    const struct {
        const char* message;
        bool answered;
        ErrorClass errorClass;
        long native;
    } cases[] = {
        {"connection to server failed: No such file or directory", false, ErrorClass::ServerUnreachable, 17},
        {"FATAL:  password authentication failed for user \"sa\"", true, ErrorClass::LoginRefused, 18456},
        {"FATAL:  role \"nobody\" does not exist", true, ErrorClass::LoginRefused, 18456},
        {"FATAL:  database \"brak\" does not exist", true, ErrorClass::DatabaseNotAccessible, 4060},
        {"FATAL:  permission denied for database \"x\"", true, ErrorClass::DatabaseNotAccessible, 916},
        {"FATAL:  database \"biuro\" is not currently accepting connections", true, ErrorClass::DatabaseNotAccessible,
         942},
        {"FATAL:  sorry, too many clients already", true, ErrorClass::ServerUnreachable, 17},
    };
    for (const auto& c : cases) {
        const Error error = classifyConnectFailure(c.message, c.answered);
        EXPECT_EQ(error.errorClass, c.errorClass) << c.message;
        EXPECT_EQ(error.nativeError, c.native) << c.message;
    }
    // An answered failure whose text matches none of the known phrases still carries the
    // authentication HRESULT.
    EXPECT_EQ(classifyConnectFailure("x", true).number, hr::kAuthFailed);
}

TEST(ErrorClassification, ThePolishSentenceComesFirstAndTheCauseOnOneLineAfterIt)
{
    // The input holds an inner newline with a tab and a trailing newline. The first must become ";
    // " and the last must vanish, so that the cause stays on one line.
    const Error error = classifyConnectFailure(
        "connection to server on socket \"/x/.s.PGSQL.5432\" failed: No such file or directory\n\tIs the server "
        "running locally and accepting connections on that socket?\n",
        false);
    EXPECT_EQ(error.description,
              "Nie można połączyć się z serwerem baz danych: serwer nie jest uruchomiony.\nPrzyczyna techniczna: "
              "connection to server on socket \"/x/.s.PGSQL.5432\" failed: No such file or directory; Is the server "
              "running locally and accepting connections on that socket?");
    // With an empty message there is no cause line at all, only the class's sentence.
    EXPECT_EQ(classifyServerError("42601", "", false).description, "Błąd w poleceniu SQL.");
}

// Each common connection failure has a sentence of its own, whichever way libpq reports it; the class
// and code stay those the callers act on.
TEST(ErrorClassification, CommonConnectionFailuresAreToldByTheirOwnSentence)
{
    // The atConnect field picks the function under test, and answered matters only when it is
    // true. Several rows open with the same "connection to server at" text, so the sentence has to
    // be chosen from the words after "failed:".
    const struct {
        const char* words;
        bool atConnect;
        bool answered;
        ErrorClass errorClass;
        const char* sentence;
    } cases[] = {
        {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n", false,
         false, ErrorClass::ConnectionLost,
         "Serwer baz danych nieoczekiwanie zamknął połączenie (serwer mógł zostać zatrzymany lub uruchomiony ponownie)."},
        {"terminating connection due to administrator command", false, false, ErrorClass::ConnectionLost,
         "Serwer baz danych zakończył połączenie na polecenie administratora (serwer mógł zostać zatrzymany)."},
        {"no connection to the server\n", false, false, ErrorClass::ConnectionLost,
         "Brak połączenia z serwerem baz danych: połączenie zostało wcześniej przerwane."},
        {"connection to server at \"10.0.0.5\", port 5432 failed: Connection refused\n\tIs the server running on "
         "that host and accepting TCP/IP connections?\n",
         true, false, ErrorClass::ServerUnreachable,
         "Serwer baz danych odmówił połączenia: nie jest uruchomiony albo nie przyjmuje połączeń pod tym adresem."},
        {"connection to server at \"10.0.0.5\", port 5432 failed: No route to host", true, false,
         ErrorClass::ServerUnreachable,
         "Brak drogi sieciowej do serwera baz danych: należy sprawdzić adres serwera i połączenie z siecią."},
        {"connection to server at \"10.0.0.5\", port 5432 failed: timeout expired", true, false,
         ErrorClass::ServerUnreachable, "Upłynął limit czasu oczekiwania na połączenie z serwerem baz danych."},
        {"could not translate host name \"biuor\" to address: Name or service not known", true, false,
         ErrorClass::ServerUnreachable,
         "Nie można odnaleźć serwera baz danych o podanej nazwie: należy sprawdzić nazwę serwera."},
        {"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  password authentication failed for user "
         "\"sa\"",
         true, true, ErrorClass::LoginRefused, "Serwer odrzucił logowanie: nieprawidłowa nazwa użytkownika lub hasło."},
    };
    for (const auto& c : cases) {
        // The SQLSTATE is empty because errors libpq raises itself carry none, so ConnectionLost
        // has to be recognised from the words alone.
        const Error error = c.atConnect ? classifyConnectFailure(c.words, c.answered) : classifyServerError("", c.words, false);
        EXPECT_EQ(error.errorClass, c.errorClass) << c.words;
        // rfind with position 0 can match only at the start, which makes this a prefix test: it
        // returns 0 on a match and npos otherwise.
        EXPECT_EQ(error.description.rfind(std::string(c.sentence) + "\nPrzyczyna techniczna: ", 0), 0u) << error.description;
        // The same words from another source (a server tool) read the same.
        EXPECT_EQ(explainedCause(c.words).rfind(std::string(c.sentence) + "\nPrzyczyna techniczna: ", 0), 0u);
    }
    // A tool's log-in the server refused reads as the connection's own refusal would.
    const struct {
        // explainedCause gets no answered flag, so the refusal must be read from the text even
        // behind the "pg_dump: error:" prefix. Both database rows expect the same sentence.
        const char* words;
        const char* sentence;
    } refusals[] = {
        {"pg_dump: error: connection to server on socket \"/run/qx/.s.PGSQL.5432\" failed: FATAL:  database "
         "\"klient\" does not exist",
         "Baza danych nie istnieje lub jest niedostępna."},
        {"pg_dump: error: connection to server on socket \"/run/qx/.s.PGSQL.5432\" failed: FATAL:  database "
         "\"biuro\" is not currently accepting connections",
         "Baza danych nie istnieje lub jest niedostępna."},
        {"pg_dump: error: connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  password authentication "
         "failed for user \"sa\"",
         "Serwer odrzucił logowanie: nieprawidłowa nazwa użytkownika lub hasło."},
    };
    // The expected prefix runs on into "pg_dump: ", so the tool's name must survive in the
    // technical cause.
    for (const auto& c : refusals)
        EXPECT_EQ(explainedCause(c.words).rfind(std::string(c.sentence) + "\nPrzyczyna techniczna: pg_dump: ", 0), 0u)
            << explainedCause(c.words);
    // Text with no recognised connection failure gets the label but no sentence and no leading
    // newline. The word "failed" alone must not trigger one.
    EXPECT_EQ(explainedCause("pg_dump: error: query failed"), "Przyczyna techniczna: pg_dump: error: query failed")
        << "other words only as the technical cause";
    // Empty input gives an empty result, without even the label.
    EXPECT_EQ(explainedCause(""), "");
}

} // namespace
} // namespace qx::ado
