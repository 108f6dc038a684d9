/*
 * Turns names into quoted SQL identifiers and tests database names before use. A dotted object
 * name is read left to right by takePart, which undoes the quoting of one part and moves a shared
 * position past it; quotedIdentifier then quotes that part anew, so dbo.[Order Items] becomes
 * "dbo"."order items". Database names take a separate path: one function words the problem, the
 * other throws it.
 */
#include "platform/ado/identifier.h"

#include "platform/ado/error.h"
#include "platform/base/ascii.h"
#include "platform/base/format.h"
#include "platform/base/utf8.h"

namespace qx::ado {

namespace {

// The part starting at `pos`, which is left after it; a closing mark inside is doubled.
std::string takePart(std::string_view name, std::size_t& pos)
{
    // Reads without a bounds check, so the caller must pass a `pos` inside `name`.
    const char open = name[pos];
    if (open != '[' && open != '"') {
        std::string part;
        // Stops on the dot without consuming it; the caller steps over it.
        for (; pos < name.size() && name[pos] != '.'; ++pos)
            part += qx::base::asciiLower(name[pos]);
        return part;
    }
    const char close = open == '[' ? ']' : '"';
    std::string part;
    for (++pos; pos < name.size(); ++pos) {
        if (name[pos] != close) {
            part += open == '[' ? qx::base::asciiLower(name[pos]) : name[pos];
        } else if (pos + 1 < name.size() && name[pos + 1] == close) {
            // A doubled closing mark stands for one character and doesn't end the part: [a]]b]
            // gives a]b.
            part += close;
            ++pos;
        } else {
            ++pos;
            return part;
        }
    }
    fail(ErrorClass::InvalidArgument, "Niezamknięta nazwa „" + std::string(name) + "”.");
}

} // namespace

std::string quotedIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (const char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string quotedObjectName(std::string_view name)
{
    std::string out;
    std::size_t pos = 0;
    while (true) {
        // After a trailing dot `pos` equals the size, so "dbo." yields an empty part and is
        // refused below.
        const std::string part = pos < name.size() ? takePart(name, pos) : std::string();
        if (part.empty())
            fail(ErrorClass::InvalidArgument, "Nieprawidłowa nazwa obiektu „" + std::string(name) + "”.");
        out += quotedIdentifier(part);
        if (pos == name.size())
            return out;
        // Only a dot may follow a closed part: [a]b stops here at b.
        if (name[pos] != '.')
            fail(ErrorClass::InvalidArgument, "Nieprawidłowa nazwa obiektu „" + std::string(name) + "”.");
        out += '.';
        ++pos;
    }
}

std::string databaseNameProblem(std::string_view name)
{
    if (!base::isValidUtf8(name) || name.find('\0') != std::string_view::npos)
        return "Nazwa bazy danych zawiera nieprawidłowe znaki (tekst nie jest poprawnym UTF-8).";
    // Counts bytes: 32 two-byte letters make 64 and are refused.
    if (name.size() > kMaxDatabaseNameBytes)
        return base::format("Nazwa bazy danych „%.*s” jest za długa: serwer przyjmuje najwyżej %zu bajty, a ta nazwa "
                            "ma ich %zu (polska litera zajmuje dwa bajty).",
                            static_cast<int>(name.size()), name.data(), kMaxDatabaseNameBytes, name.size());
    return {};
}

void checkDatabaseName(std::string_view name)
{
    std::string problem = databaseNameProblem(name);
    if (problem.empty())
        return;
    Error error = makeError(ErrorClass::InvalidArgument);
    error.description = std::move(problem);
    throw DbException(std::move(error));
}

} // namespace qx::ado
