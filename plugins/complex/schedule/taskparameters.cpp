/*
 * Stores what a scheduled backup needs in a scrambled file, reads it back, and works out from it
 * which databases a run covers and with which log-ins. writeTaskParameters and readTaskParameters
 * mirror each other: the text is built from header lines and database lines, scrambled as a whole
 * and preceded by its length. The office's password is scrambled once more inside its connection
 * string, so reading undoes the outer layer in readText and the inner one in
 * officeOfConnectionString. Clients are written without passwords; databasesToBackUp fills these
 * in from the office database, which the caller has to open first.
 */
#include "plugins/complex/schedule/taskparameters.h"

#include "login/archive/scrambler.h"
#include "platform/ado/command.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/recordset.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/textcase.h"
#include "platform/com/variant.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace qx::complex {

namespace {

constexpr int kHeaderLines = 7;
constexpr std::size_t kLineFields = 7;

base::Error unsound(const std::filesystem::path& file)
{
    return base::Error(E_FAIL, "Plik parametrów zadania " + base::quotedPath(file) + " jest uszkodzony.");
}

// Escapes the backslash along with the separators, so that fieldsOf can undo it without doubt: a
// line feed becomes \n, while a backslash followed by the letter n becomes \\n.
std::string escaped(const std::string& value)
{
    std::string out;
    for (char c : value) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\\' || c == ';')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// The seven fields of a database line, split at its unescaped ";": the seventh runs to the next
// ";" or the line's end. None for a line with fewer than six.
std::optional<std::vector<std::string>> fieldsOf(std::string_view line)
{
    std::vector<std::string> fields(1);
    // Stops once an eighth field has been opened, which the ";" closing the seventh does; resize
    // then drops that empty one.
    for (std::size_t i = 0; i < line.size() && fields.size() <= kLineFields; ++i) {
        const char c = line[i];
        // A backslash takes the next character with it, so an escaped ";" does not split. One at
        // the very end of the line has nothing to escape and is kept as text.
        if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            fields.back().push_back(next == 'n' ? '\n' : next);
        } else if (c == ';') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    if (fields.size() < kLineFields)
        return std::nullopt;
    fields.resize(kLineFields);
    return fields;
}

// Gives 0 for a text that does not start with a number or does not fit, so a damaged flag reads as
// false instead of raising an error.
long long number(std::string_view text)
{
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Writes the fields in the order that readTaskParameters picks them by index; the password's,
// number 3, stays empty. Any flag but 0 reads as true, "-1" included.
std::string databaseLine(const DatabaseRow& row)
{
    return std::to_string(row.id) + ";" + escaped(row.server) + ";" + escaped(row.sqlUser) + ";;" +
           (row.loginSecure ? "-1" : "0") + ";" + escaped(row.database) + ";" + escaped(row.fullName) + ";\n";
}

// The connection string of the row without its password, each value quoted where it needs to be.
std::string connectionStringOf(const DatabaseRow& row)
{
    ado::ConnectionString text;
    text.dataSource = row.server;
    text.catalog = row.database;
    text.trusted = row.loginSecure;
    if (!row.loginSecure)
        text.userId = row.sqlUser;
    return text.format();
}

std::string readText(const std::filesystem::path& file)
{
    const auto bytes = base::readFileIfExists(file);
    if (!bytes)
        throw base::Error(STG_E_FILENOTFOUND, "Nie ma pliku parametrów zadania " + base::quotedPath(file) + ".");
    // Has to come before the bytes are read and before 4 is taken from the size, which would wrap
    // around for a shorter file.
    if (bytes->size() < 4)
        throw unsound(file);
    std::uint32_t length = 0;
    // The length is stored lowest byte first: 44, 1, 0, 0 is 44 + 256 = 300. The cast to unsigned
    // char keeps a byte from 0x80 up from being extended with its sign.
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t(static_cast<unsigned char>((*bytes)[i])) << (8 * i);
    if (length != bytes->size() - 4)
        throw unsound(file);
    return archive::DecodeStoredText(std::string_view(*bytes).substr(4));
}

} // namespace

std::filesystem::path taskParametersPath(const std::string& taskName)
{
    return base::applicationFolder(base::XdgFolder::Config) / "zadania" / (taskName + ".cti");
}

// Adds the password in scrambled form behind the formatted string; a trusted connection has none
// to add.
std::string storedConnectionString(const DatabaseRow& office)
{
    if (office.loginSecure)
        return connectionStringOf(office);
    return connectionStringOf(office) + "Password=" + archive::EncodeStoredText(office.sqlPassword) + ";";
}

DatabaseRow officeOfConnectionString(std::string_view connectionString)
{
    const ado::ConnectionString text = ado::ConnectionString::parse(connectionString);
    // The values go in by position; the empty ones are the login, the password and the full name,
    // which a connection string does not carry.
    DatabaseRow office{kOfficeGroupId, text.dataSource, {}, {}, text.catalog, {}, text.trusted};
    if (!text.trusted) {
        office.sqlUser = text.userId;
        office.sqlPassword = archive::DecodeStoredText(text.password);
    }
    return office;
}

std::shared_ptr<ado::Connection> openDatabase(const DatabaseRow& row)
{
    const auto connection = ado::Connection::create();
    // The password is passed as an argument of its own and is not made part of the connection
    // string.
    connection->open(connectionStringOf(row), {},
                     row.loginSecure ? std::string_view{} : std::string_view(row.sqlPassword));
    return connection;
}

// Checks the texts and scrambles the result before the folder or the file is touched, so input
// that is refused leaves an earlier file as it was.
void writeTaskParameters(const std::filesystem::path& file, const TaskParameters& p)
{
    // The office's connection string is the file's first line: a line break in one of its values
    // would cut the file's lines apart.
    const std::string connection = storedConnectionString(p.office);
    if (connection.find('\n') != std::string::npos)
        throw base::Error(E_INVALIDARG, "Nazwa serwera, bazy danych ani użytkownika biura nie może zawierać znaku końca wiersza.");
    std::string text = connection + "\n" + p.workingFolder + "\n" + p.archiveFolder + "\n" +
                       std::to_string(int(p.compress)) + "\n" + std::to_string(int(p.allDatabases)) + "\n" +
                       std::to_string(int(p.overwrite)) + "\n" + std::to_string(p.userId) + "\n";
    for (const std::string* folder : {&p.workingFolder, &p.archiveFolder})
        if (folder->find('\n') != std::string::npos)
            throw base::Error(E_INVALIDARG, "Nazwa folderu nie może zawierać znaku końca wiersza.");
    // The first database line is the office's, which a list of clients always follows.
    if (p.officeListed || !p.clients.empty())
        text += databaseLine(p.office);
    if (!p.allDatabases)
        for (const DatabaseRow& row : p.clients)
            text += databaseLine(row);
    const std::string stored = archive::EncodeStoredText(text);
    std::string bytes;
    // The length counts the scrambled bytes, not the plain text, and leaves out its own four.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((stored.size() >> (8 * i)) & 0xFF));
    base::createFolders(file.parent_path());
    base::writeFileAtomically(file, bytes + stored, 0600);
}

TaskParameters readTaskParameters(const std::filesystem::path& file)
{
    const std::string text = readText(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text ended by a line feed counts as a line; a remainder behind the last one is ignored.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (lines.size() < kHeaderLines)
        throw unsound(file);
    TaskParameters p;
    try {
        // A connection string that cannot be parsed is reported like other damage to the file.
        p.office = officeOfConnectionString(lines[0]);
    } catch (const base::Error&) {
        throw unsound(file);
    }
    p.workingFolder = lines[1];
    p.archiveFolder = lines[2];
    p.compress = number(lines[3]) != 0;
    p.allDatabases = number(lines[4]) != 0;
    p.overwrite = number(lines[5]) != 0;
    p.userId = static_cast<std::int32_t>(number(lines[6]));
    // Only the list form may name no database: the all-databases form needs the office's own line.
    p.officeListed = lines.size() > kHeaderLines && !lines[kHeaderLines].empty();
    if (!p.officeListed && p.allDatabases)
        throw unsound(file);
    // The list ends at an empty line.
    for (std::size_t i = kHeaderLines; i < lines.size() && !lines[i].empty(); ++i) {
        const auto split = fieldsOf(lines[i]);
        if (!split)
            throw unsound(file);
        const std::vector<std::string>& fields = *split;
        DatabaseRow row{static_cast<std::int32_t>(number(fields[0])), fields[1], fields[2], {}, fields[5], fields[6],
                        number(fields[4]) != 0};
        if (i == kHeaderLines) {
            // The office's own line, whose values need no connection-string quoting; line 0 adds
            // the password.
            const std::string password = p.office.sqlPassword;
            p.office = row;
            p.office.id = kOfficeGroupId;
            p.office.sqlPassword = password;
            continue;
        }
        p.clients.push_back(std::move(row));
    }
    return p;
}

// Looks the client up by its id and decodes the password only after both server and login agree
// with the row. An unknown client and a mismatch give the same empty text.
std::string storedClientPassword(ado::Connection& office, const DatabaseRow& row)
{
    const auto command = ado::Command::create();
    command->setActiveConnection(office.shared_from_this());
    command->setCommandText("SELECT Server, SQLUser, SQLPass FROM vwBazyPodmiotow WHERE Ident = ?");
    command->parameters().append(
        ado::Command::createParameter("", ado::adInteger, ado::adParamInput, 0, com::Variant(row.id)));
    const auto rs = command->execute();
    if (rs->eof())
        return {};
    auto& f = rs->fields();
    if (!ado::namesSameServer(f["Server"].value().toText(), row.server) ||
        !base::equalNoCase(f["SQLUser"].value().toText(), row.sqlUser))
        return {};
    return archive::DecodeStoredText(f["SQLPass"].value().toText());
}

std::vector<DatabaseRow> databasesToBackUp(const TaskParameters& p, ado::Connection& office)
{
    // A list that names no database ends here, before the office is queried.
    if (!p.officeListed)
        return {};
    const auto rs = office.execute("SELECT Ident, Server, SQLUser, SQLPass, LoginSecure, DbName, PdmFullName "
                                   "FROM vwBazyPodmiotow ORDER BY PdmFullName");
    std::vector<DatabaseRow> known;
    for (; !rs->eof(); rs->moveNext()) {
        auto& f = rs->fields();
        known.push_back({static_cast<std::int32_t>(f["Ident"].value().converted(VT_I4).get<VT_I4>()), f["Server"].value().toText(),
                         f["SQLUser"].value().toText(), archive::DecodeStoredText(f["SQLPass"].value().toText()),
                         f["DbName"].value().toText(), f["PdmFullName"].value().toText(),
                         f["LoginSecure"].value().converted(VT_BOOL).get<VT_BOOL>() != 0});
    }
    // The office comes first in either form, with the log-in read from the task's file.
    std::vector<DatabaseRow> rows{p.office};
    if (p.allDatabases) {
        rows.insert(rows.end(), known.begin(), known.end());
        return rows;
    }
    // Takes each row by copy, as the parameters are const. The id finds the client's present
    // login, password and login mode, while server and database stay as listed. A client the
    // office no longer has is kept as the file gave it, so it is not dropped from the run
    // unnoticed.
    for (DatabaseRow row : p.clients) {
        const auto now = std::find_if(known.begin(), known.end(), [&](const DatabaseRow& k) { return k.id == row.id; });
        if (now != known.end()) {
            row.sqlUser = now->sqlUser;
            row.sqlPassword = now->sqlPassword;
            row.loginSecure = now->loginSecure;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace qx::complex
