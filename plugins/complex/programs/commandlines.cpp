/*
 * Turns the argument lists of the two backup programs into values, and values back into exit
 * codes, archive names and the arguments that start the main program. Both parsers hand a table of
 * switch names and string pointers to one walker, which writes through the pointers. Passwords
 * take a second route: the launcher's parse only notes that they are due on input, a later read
 * fills them in, and the restart puts them in a separate text, not among the arguments.
 */
#include "plugins/complex/programs/commandlines.h"

#include "framework/app/cmdline.h"
#include "platform/base/textcase.h"
#include "plugins/complex/backup/complexbackup.h"

#include <charconv>
#include <ctime>
#include <istream>
#include <map>

namespace qx::complex {

namespace {

constexpr std::string_view kArchiveName = "VelQuillonQX";

// The switch name of an argument, or nothing for a plain value.
std::optional<std::string_view> switchOf(const std::string& argument)
{
    // A lone "-" or "/" and an empty argument count as plain values.
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/'))
        return std::nullopt;
    return std::string_view(argument).substr(1);
}

// The field a switch name points at, or null.
template <class Fields>
std::string* fieldOf(std::string_view name, const Fields& fields)
{
    for (const auto& [known, field] : fields)
        if (base::equalNoCase(name, known))
            return field;
    return nullptr;
}

// Walks the arguments: a known switch points the next plain argument at its field and empties it;
// another switch leaves a pending field pending (and emptied).
template <class Fields>
void parseSwitches(std::span<const std::string> arguments, const Fields& fields,
                   const std::function<void(std::string_view)>& other = {})
{
    // The field awaiting its value. With "-fp -x a" the unknown "-x" leaves it set, so "a" still
    // lands in the field.
    std::string* pending = nullptr;
    for (const std::string& argument : arguments) {
        auto name = switchOf(argument);
        // Paths begin with "/" here: a pending field takes one, unless it names one of the switches.
        if (pending && name && argument[0] == '/' && !fieldOf(*name, fields))
            name.reset();
        if (!name) {
            // A plain argument that no switch awaits is dropped. One value ends the wait, so a
            // second in a row is dropped too.
            if (pending)
                *pending = argument;
            pending = nullptr;
            continue;
        }
        if (std::string* field = fieldOf(*name, fields))
            pending = field;
        else if (other)
            other(*name);
        if (pending)
            pending->clear();
    }
}

} // namespace

std::string runnerParameterFile(std::span<const std::string> arguments)
{
    std::string file;
    const std::pair<std::string_view, std::string*> fields[] = {{"fp", &file}};
    parseSwitches(arguments, fields);
    return file;
}

int runnerExitCode(HRESULT hr)
{
    // S_FALSE counts as success here and gives 0.
    if (SUCCEEDED(hr)) return 0;
    if (hr == kSomeDatabasesFailed) return 2;
    if (hr == E_ABORT) return 3;
    return 1;
}

std::string runnerArchiveName(bool overwrite, std::chrono::system_clock::time_point now)
{
    if (overwrite) return std::string(kArchiveName);
    // The name goes down to the minute, so two runs within the same minute get the same one.
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "_%Y_%m_%d_%H_%M", &local);
    return std::string(kArchiveName) + text;
}

bool LauncherArguments::complete() const
{
    return !server.empty() && !authentication.empty() && !programPath.empty() && !database.empty();
}

long LauncherArguments::userIdNumber() const
{
    // Stays 0 when the text does not start with a number or the number overflows; "12ab" gives 12.
    long value = 0;
    std::from_chars(userId.data(), userId.data() + userId.size(), value);
    return value;
}

LauncherArguments parseLauncherArguments(std::span<const std::string> arguments)
{
    LauncherArguments a;
    const std::pair<std::string_view, std::string*> fields[] = {
        {"usrid", &a.userId},     {"brpath", &a.programPath}, {"srw", &a.server},
        {"db", &a.database},      {"pdm", &a.companyName},    {"uts", &a.sqlLogin},
        {app::kSqlPasswordSwitch, &a.sqlPassword},             {"ta", &a.authentication},
        {"utp", &a.userName},     {app::kUserPasswordSwitch, &a.userPassword}};
    // The secrets switch takes no value, so it is missing from the table and arrives here. Written
    // with "/" right after a switch still awaiting its value, it would be taken as that value
    // instead.
    parseSwitches(arguments, fields, [&](std::string_view name) {
        if (base::equalNoCase(name, app::kSecretsSwitch))
            a.secretsOnInput = true;
    });
    return a;
}

void readLauncherSecrets(std::istream& input, LauncherArguments& arguments)
{
    std::string line;
    while (std::getline(input, line)) {
        // Only the first space splits the line, so a password may itself hold spaces. Without a
        // space the value is empty. Names here must match in letter case, and lines with other
        // names are skipped.
        const std::size_t space = line.find(' ');
        const std::string_view name = std::string_view(line).substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (name == app::kSqlPasswordSwitch)
            arguments.sqlPassword = value;
        else if (name == app::kUserPasswordSwitch)
            arguments.userPassword = value;
    }
}

std::vector<std::string> restartArguments(const LauncherArguments& a, std::string& secrets)
{
    std::vector<std::string> arguments{"/s", "/ta", a.windowsAuthentication() ? "win" : "sql", "/srw", a.server,
                                       "/pdm", a.database};
    // The lines below are appended, so whatever the caller's string held must go first.
    secrets.clear();
    if (!a.windowsAuthentication()) {
        arguments.insert(arguments.end(), {"/uts", a.sqlLogin});
        secrets += app::secretLine(app::kSqlPasswordSwitch, a.sqlPassword);
    }
    arguments.insert(arguments.end(), {"/utp", a.userName, std::string("/") + app::kSecretsSwitch});
    secrets += app::secretLine(app::kUserPasswordSwitch, a.userPassword);
    return arguments;
}

} // namespace qx::complex
