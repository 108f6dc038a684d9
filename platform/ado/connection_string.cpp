/*
 * Turns connection strings of "key=value" pairs into a ConnectionString and back to text, and
 * tells whether two server names mean the same server. Parsing reads one pair at a time, finds its
 * key in a table of spellings and writes the value to the result; malformed pairs and unknown keys
 * raise BadConnectionString. Text made for reuse carries a handle in place of the password. A
 * store shared by the whole process resolves that handle when the text is parsed again, so such
 * text opens a log-in only in the process that made it.
 */
#include "platform/ado/connection_string.h"

#include "platform/ado/error.h"
#include "platform/ado/local_server.h"
#include "platform/base/ascii.h"
#include "platform/base/machine.h"
#include "platform/base/textcase.h"

#include <array>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>

namespace qx::ado {

namespace {

// What a pair sets, whichever of its spellings was used.
enum class Key {
    Provider,
    DataSource,
    Catalog,
    UserId,
    Password,
    Trusted,
    IntegratedSecurity,
    Workstation,
    ApplicationName,
    ConnectTimeout,
    CredentialHandle,
    Ignored, // meaningful to the SQL Server provider only
};

struct KeyName {
    std::string_view name;
    Key key;
};

// Names must be in lower case, since keyOf lowers the text it looks up but not the table. A key
// missing here makes the whole string fail, so one that merely has no effect is listed as Ignored.
constexpr std::array kKeys{
    KeyName{"provider", Key::Provider},
    KeyName{"data source", Key::DataSource},
    KeyName{"server", Key::DataSource},
    KeyName{"address", Key::DataSource},
    KeyName{"addr", Key::DataSource},
    KeyName{"network address", Key::DataSource},
    KeyName{"initial catalog", Key::Catalog},
    KeyName{"database", Key::Catalog},
    KeyName{"user id", Key::UserId},
    KeyName{"uid", Key::UserId},
    KeyName{"user", Key::UserId},
    KeyName{"password", Key::Password},
    KeyName{"pwd", Key::Password},
    KeyName{"trusted_connection", Key::Trusted},
    KeyName{"integrated security", Key::IntegratedSecurity},
    KeyName{"workstation id", Key::Workstation},
    KeyName{"wsid", Key::Workstation},
    KeyName{"application name", Key::ApplicationName},
    KeyName{"app", Key::ApplicationName},
    KeyName{"connect timeout", Key::ConnectTimeout},
    KeyName{"connection timeout", Key::ConnectTimeout},
    KeyName{"timeout", Key::ConnectTimeout},
    KeyName{"credential handle", Key::CredentialHandle},
    KeyName{"persist security info", Key::Ignored},
    KeyName{"use procedure for prepare", Key::Ignored},
    KeyName{"auto translate", Key::Ignored},
    KeyName{"packet size", Key::Ignored},
    KeyName{"network library", Key::Ignored},
    KeyName{"network", Key::Ignored},
    KeyName{"current language", Key::Ignored},
    KeyName{"use encryption for data", Key::Ignored},
    KeyName{"tag with column collation when possible", Key::Ignored},
    KeyName{"locale identifier", Key::Ignored},
    KeyName{"ole db services", Key::Ignored},
};

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = qx::base::asciiLower(c);
    return out;
}

// The result is a view into the caller's text and lasts no longer than it. Only spaces and tabs
// go; line breaks stay.
std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<Key> keyOf(std::string_view name)
{
    const std::string lower = lowered(trimmedBlanks(name));
    for (const auto& entry : kKeys)
        if (entry.name == lower)
            return entry.key;
    return std::nullopt;
}

// No value means the text is neither yes nor no, which the caller reports. An empty text counts as
// no, so "Trusted_Connection=" turns trusted log-in off.
std::optional<bool> truth(std::string_view value)
{
    const std::string lower = lowered(trimmedBlanks(value));
    if (lower == "yes" || lower == "true" || lower == "sspi" || lower == "1")
        return true;
    if (lower == "no" || lower == "false" || lower == "0" || lower.empty())
        return false;
    return std::nullopt;
}

// Passwords of this process's log-ins by their handles; a handle means nothing outside the process.
class CredentialStore {
public:
    static CredentialStore& instance()
    {
        static CredentialStore store;
        return store;
    }

    // The same password gets the same handle again, so formatting one connection string twice
    // gives equal texts. Entries stay until the process ends.
    std::string handleFor(const std::string& password)
    {
        std::lock_guard lock(mutex_);
        for (const auto& [handle, stored] : passwords_)
            if (stored == password)
                return handle;
        std::string handle = newHandle();
        passwords_.emplace(handle, password);
        return handle;
    }

    std::optional<std::string> passwordOf(const std::string& handle) const
    {
        std::lock_guard lock(mutex_);
        const auto it = passwords_.find(handle);
        if (it == passwords_.end())
            return std::nullopt;
        return it->second;
    }

private:
    // Called with the mutex held, because random_ is shared by all callers.
    std::string newHandle()
    {
        static constexpr char kHex[] = "0123456789abcdef";
        std::uniform_int_distribution<int> digit(0, 15);
        std::string handle;
        for (int i = 0; i < 32; ++i)
            handle += kHex[digit(random_)];
        return handle;
    }

    mutable std::mutex mutex_;
    std::random_device random_;
    std::map<std::string, std::string> passwords_;
};

// One "key=value" pair; values may be quoted with ' or " (the quote doubled inside).
struct Pair {
    std::string name;
    std::string value;
};

// Reads the pair at pos and moves pos to the semicolon after it or to the end; none when only
// separators are left. For "pwd='a''b' ;app=x" the first call gives pwd with the value a'b, the
// second app with x.
std::optional<Pair> nextPair(std::string_view text, std::size_t& pos)
{
    // Takes the semicolon the previous call stopped at, and empty pairs as in "a=1;;b=2".
    while (pos < text.size() && (text[pos] == ';' || text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos >= text.size())
        return std::nullopt;
    const std::size_t equals = text.find('=', pos);
    const std::size_t semicolon = text.find(';', pos);
    // The "=" must come before the next semicolon: "foo;bar=1" fails on foo instead of reading
    // "foo;bar" as a name. With no semicolon, the length passed to substr runs past the end and is
    // cut to the rest of the text.
    if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals))
        fail(ErrorClass::BadConnectionString,
             "Brak znaku \"=\" po nazwie \"" + std::string(trimmedBlanks(text.substr(pos, semicolon - pos))) + "\".");
    Pair pair{std::string(trimmedBlanks(text.substr(pos, equals - pos))), {}};
    pos = equals + 1;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos < text.size() && (text[pos] == '\'' || text[pos] == '"')) {
        const char quote = text[pos++];
        for (;;) {
            if (pos >= text.size())
                fail(ErrorClass::BadConnectionString, "Niezamknięty cudzysłów w wartości \"" + pair.name + "\".");
            // The doubled quote has to be tested before the single one, or the value would end at
            // its first half.
            if (text[pos] == quote && pos + 1 < text.size() && text[pos + 1] == quote) {
                pair.value += quote;
                pos += 2;
            } else if (text[pos] == quote) {
                ++pos;
                break;
            } else {
                pair.value += text[pos++];
            }
        }
        // After the closing quote only blanks may stand before the semicolon.
        while (pos < text.size() && text[pos] != ';') {
            if (text[pos] != ' ' && text[pos] != '\t')
                fail(ErrorClass::BadConnectionString, "Znaki po cudzysłowie w wartości \"" + pair.name + "\".");
            ++pos;
        }
    } else {
        // An unquoted value loses its outer blanks; a quote further inside it is an ordinary
        // character.
        const std::size_t end = std::min(text.find(';', pos), text.size());
        pair.value = std::string(trimmedBlanks(text.substr(pos, end - pos)));
        pos = end;
    }
    return pair;
}

// Writes a value so that nextPair reads the same one back: a"b becomes "a""b". Outer blanks need
// quotes because an unquoted value is trimmed; "=" needs none, since only the first one in a pair
// separates.
std::string quotedIfNeeded(const std::string& value)
{
    if (value.find_first_of(";'\"") == std::string::npos && trimmedBlanks(value) == value)
        return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// A later pair overwrites an earlier one for the same key, also under another spelling:
// "server=a;addr=b" gives b.
void applyPair(ConnectionString& result, const Pair& pair)
{
    const auto key = keyOf(pair.name);
    if (!key)
        fail(ErrorClass::BadConnectionString, "Nieznany klucz \"" + pair.name + "\".");
    // Called only for the yes-or-no keys, so other values are never tested as one.
    const auto flag = [&pair] {
        const auto value = truth(pair.value);
        if (!value)
            fail(ErrorClass::BadConnectionString, "Wartość klucza \"" + pair.name + "\" musi być tak lub nie.");
        return *value;
    };
    switch (*key) {
    case Key::Provider: result.provider = pair.value; break;
    case Key::DataSource: result.dataSource = pair.value; break;
    case Key::Catalog: result.catalog = pair.value; break;
    case Key::UserId: result.userId = pair.value; break;
    case Key::Password: result.password = pair.value; break;
    case Key::Trusted:
    case Key::IntegratedSecurity: result.trusted = flag(); break;
    case Key::Workstation: result.workstation = pair.value; break;
    case Key::ApplicationName: result.applicationName = pair.value; break;
    case Key::ConnectTimeout: {
        try {
            std::size_t used = 0;
            const long seconds = std::stol(pair.value, &used);
            // stol stops at the first character that is not a digit, so "15s" has to be caught by
            // the count used (2 of 3). Zero is accepted. An empty or too large number throws from
            // stol itself, and those exceptions are logic_errors too.
            if (used != pair.value.size() || seconds < 0)
                throw std::invalid_argument("timeout");
            result.connectTimeout = seconds;
        } catch (const std::logic_error&) {
            fail(ErrorClass::BadConnectionString, "Czas oczekiwania \"" + pair.value + "\" nie jest liczbą sekund.");
        }
        break;
    }
    // Sets the same field as Password, so the later of the two in the string wins.
    case Key::CredentialHandle: {
        auto password = CredentialStore::instance().passwordOf(pair.value);
        if (!password)
            fail(ErrorClass::BadConnectionString, "Nieznany uchwyt poświadczeń.");
        result.password = std::move(*password);
        break;
    }
    case Key::Ignored: break;
    }
}

// passwordText is a finished "key=value;" piece, added as it stands; null leaves it out. A trusted
// log-in writes neither user nor password. Ignored keys were not kept by the parser and do not
// come back.
std::string formatWith(const ConnectionString& cs, const std::string* passwordText)
{
    std::string out;
    const auto add = [&out](std::string_view name, const std::string& value) {
        out += name;
        out += '=';
        out += quotedIfNeeded(value);
        out += ';';
    };
    add("Provider", cs.provider.empty() ? std::string("SQLOLEDB.1") : cs.provider);
    add("Data Source", cs.dataSource);
    if (!cs.catalog.empty())
        add("Initial Catalog", cs.catalog);
    if (cs.trusted) {
        add("Trusted_Connection", "Yes");
    } else {
        add("User ID", cs.userId);
        if (passwordText)
            out += *passwordText;
    }
    if (!cs.workstation.empty())
        add("Workstation ID", cs.workstation);
    if (!cs.applicationName.empty())
        add("Application Name", cs.applicationName);
    if (cs.connectTimeout)
        add("Connect Timeout", std::to_string(*cs.connectTimeout));
    return out;
}

} // namespace

// An empty text gives a ConnectionString with its defaults. A bad pair throws, so no half-filled
// result reaches the caller.
ConnectionString ConnectionString::parse(std::string_view text)
{
    ConnectionString result;
    std::size_t pos = 0;
    while (const auto pair = nextPair(text, pos))
        applyPair(result, *pair);
    return result;
}

// An empty data source counts as this machine, as do ".", "(local)" and the computer's own name.
bool ConnectionString::namesLocalServer() const
{
    return dataSource.empty() || dataSource == "." || base::equalNoCase(dataSource, "(local)") ||
           base::equalNoCase(dataSource, base::computerName());
}

namespace {

// A socket folder as written, without the separators that end it.
std::filesystem::path socketFolder(std::string_view server)
{
    // "/tmp/" and "/tmp" would otherwise compare as different paths. The length test keeps the
    // root "/" from becoming empty.
    while (server.size() > 1 && server.back() == '/')
        server.remove_suffix(1);
    return std::filesystem::path(server).lexically_normal();
}

} // namespace

// Besides the names for this machine, accepts the path of the local server's socket folder.
bool isLocalServer(std::string_view server)
{
    ConnectionString named;
    named.dataSource = server;
    if (named.namesLocalServer())
        return true;
    return server.starts_with('/') && socketFolder(server) == socketFolder(LocalServer::current().socketDir.string());
}

// Two different spellings of the local server match, such as "." and its socket folder. Otherwise
// folders compare as paths, with case, and host names without case.
bool namesSameServer(std::string_view one, std::string_view other)
{
    if (isLocalServer(one) && isLocalServer(other))
        return true;
    if (one.starts_with('/') || other.starts_with('/'))
        return socketFolder(one) == socketFolder(other);
    return base::equalNoCase(one, other);
}

// The text can be parsed again in this process and then yields the password through its handle.
std::string ConnectionString::format() const
{
    if (password.empty())
        return formatWith(*this, nullptr);
    const std::string handle = "Credential Handle=" + CredentialStore::instance().handleFor(password) + ";";
    return formatWith(*this, &handle);
}

// For reading only: parsed again, it would set the asterisks as the password. Their number is
// fixed, so it does not show the real length.
std::string ConnectionString::formatForDisplay() const
{
    static const std::string masked = "Password=********;";
    return formatWith(*this, password.empty() ? nullptr : &masked);
}

} // namespace qx::ado
