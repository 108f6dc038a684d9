// The start-up settings of the session: the `startup` node of the XML configuration.

#include "framework/app/info.h"

#include "platform/ado/identifier.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/textcase.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/xml/document.h"

#include <QtCore/QFile>

#include <exception>
#include <optional>

namespace qx::app {

namespace {

// Marks a location inside the program instead of a file on disk.
constexpr std::string_view kResourcePrefix = "res://";

// The outside component that turns encrypted values of the configuration back into text.
struct IStringDecoder : IUnknown {
    // The order of the methods fixes their places in the interface's table. Reserved3 must stay,
    // or calls to Decode would land in the wrong slot.
    static constexpr IID iid = qx::base::guid("{FABBBE06-1F2B-43DA-B379-9B0EAE3BBF09}");
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Decode(const char* text, long mode, qx::com::Bstr* plain) = 0;
};
constexpr CLSID CLSID_StringDecoder = qx::base::guid("{358DFEB7-A577-46CC-B684-58B8920F35FF}");

// The document, or nullopt with the cause in `error`.
std::optional<qx::xml::Document> loadDocument(const std::string& location, std::string& error)
{
    try {
        // The failures readConfiguration reports, such as a missing file, arrive here as
        // base::Error and become a text; exceptions of other types pass through to the caller.
        return qx::xml::Document::parse(readConfiguration(location), location);
    } catch (const qx::base::Error& e) {
        error = e.what();
        return std::nullopt;
    }
}

// A whole number as an attribute's text: surrounding blanks allowed, nothing else.
long wholeNumber(const std::string& text)
{
    std::size_t used = 0;
    long value = 0;
    try {
        // stol skips leading blanks and sets `used` to the count of characters read. For " 12 "
        // that is 3, and the rest is blank, so 12 is accepted; "1x" leaves an "x" and is refused.
        // Empty or overflowing text throws, which ends as `used` 0 and the same refusal.
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || text.find_first_not_of(" \t", used) != std::string::npos)
        throw qx::base::Error(E_FAIL,
                              "Atrybut „encrypted” ustawień startowych nie jest liczbą całkowitą: „" + text + "”.");
    return value;
}

} // namespace

std::string defaultConfigurationAddress()
{
    return std::string(kResourcePrefix) + qx::base::executablePath().string() + "/XML/DEF_CONFIG.XML";
}

std::string readConfiguration(const std::string& location)
{
    // Only the prefix is examined: whatever path follows it, the one built-in resource is read.
    // The path from defaultConfigurationAddress serves as a name for the location, not as a place
    // to look.
    if (location.starts_with(kResourcePrefix)) {
        QFile resource(kDefaultConfigurationResource);
        if (!resource.open(QIODevice::ReadOnly))
            throw qx::base::Error(E_FAIL, "Program nie zawiera domyślnej konfiguracji.");
        const QByteArray bytes = resource.readAll();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    auto bytes = qx::base::readFileIfExists(location);
    if (!bytes) throw qx::base::Error(E_FAIL, "Nie ma pliku konfiguracji " + qx::base::quotedPath(location) + ".");
    return std::move(*bytes);
}

// Loads the document, reads its first `startup` node into a copy, and takes the values over only
// when all of them could be read. With `required` a file that fails to load ends the call;
// otherwise the built-in configuration takes its place.
BOOL CRtInfo::ReadStartupSettings(const std::string& path, std::string* error, bool required)
{
    m_strConfigLocation = path;
    std::string cause;
    auto document = loadDocument(m_strConfigLocation, cause);
    if (!document && required) {
        if (error) *error = "Nie można wczytać pliku ustawień startowych " + qx::base::quotedPath(path) + ".\n" + cause;
        return FALSE;
    }
    if (!document) {
        // The stored location follows the fallback, so later error texts name the configuration
        // that was really read.
        m_strConfigLocation = defaultConfigurationAddress();
        document = loadDocument(m_strConfigLocation, cause);
        if (!document) return FALSE;
    }
    // Read into a copy: a node that fails half-way leaves the session as it was.
    CRtInfo read(*this);
    try {
        const auto startups = document->elementsByTagName("startup");
        if (startups.empty()) {
            // A file the user named that holds no start-up settings is not the file they meant.
            if (required && error)
                *error = "Nie można wczytać pliku ustawień startowych " + qx::base::quotedPath(path) +
                         ".\nPlik nie zawiera węzła <startup>.";
            return FALSE;
        }
        const qx::xml::Node startup = startups.front();
        const auto child = [&](const char* name) { return startup.selectSingleNode(name); };
        // A missing attribute means plain text. One that is not a whole number throws, which fails
        // the whole reading.
        const auto encrypted = [](const qx::xml::Node& node) {
            const auto attribute = node.attribute("encrypted");
            return attribute ? wholeNumber(*attribute) : 0L;
        };

        const auto server = child("sql_server");
        // A missing server or database node empties the value, whereas a missing auth_mode,
        // sql_login or login node keeps what the session already had.
        read.m_strServer = server ? server.text() : std::string();
        // Any text other than "windows", in whatever case, selects the SQL log-in.
        if (const auto mode = child("auth_mode")) read.m_bWindowsAuth = qx::base::equalNoCase(mode.text(), "windows");
        if (const auto login = child("sql_login"))
            SplitLoginValue(login.text(), encrypted(login), read.m_strSqlLogin, read.m_strSqlPassword);
        const auto database = child("database");
        read.m_strDatabase = database ? database.text() : std::string();
        // An empty answer means the name is acceptable; a problem is thrown to the handler below,
        // which adds the location.
        if (const std::string problem = qx::ado::databaseNameProblem(read.m_strDatabase); !problem.empty())
            throw qx::base::Error(E_INVALIDARG, problem);
        if (const auto login = child("login"))
            SplitLoginValue(login.text(), encrypted(login), read.m_strUserName, read.m_strUserPassword);
    } catch (const std::exception& e) {
        if (error)
            *error = "Nie można odczytać ustawień startowych z " + qx::base::quotedPath(m_strConfigLocation) + ".\n" +
                     e.what();
        return FALSE;
    }
    // Nothing below can fail half-way. Only the fields read above are taken over; the rest of the
    // session is not touched.
    m_strServer = std::move(read.m_strServer);
    m_bWindowsAuth = read.m_bWindowsAuth;
    m_strSqlLogin = std::move(read.m_strSqlLogin);
    m_strSqlPassword = std::move(read.m_strSqlPassword);
    m_strDatabase = std::move(read.m_strDatabase);
    m_strUserName = std::move(read.m_strUserName);
    m_strUserPassword = std::move(read.m_strUserPassword);
    return TRUE;
}

// Splits at the first backslash, so a password may contain more of them: `anna\x\y` gives the name
// `anna` and the password `x\y`. The name is never decoded, whatever `encrypted` says.
void CRtInfo::SplitLoginValue(const std::string& text, long encrypted, std::string& name, std::string& password)
{
    const auto separator = text.find('\\');
    if (separator == std::string::npos) {
        name = text;
        // Clears a password left from an earlier reading, which would otherwise be paired with the
        // new name.
        password.clear();
        return;
    }
    name = text.substr(0, separator);
    password = text.substr(separator + 1);
    if (encrypted) password = DecodeValue(password, 1);
}

std::string CRtInfo::DecodeValue(const std::string& text, long mode)
{
    qx::com::ComPtr<IStringDecoder> decoder;
    // Where the component cannot be created, the text comes back unchanged, still in its encoded
    // form.
    if (FAILED(qx::com::createInstance(CLSID_StringDecoder, nullptr, IStringDecoder::iid, decoder.putVoid())))
        return text;
    qx::com::Bstr plain;
    decoder->Decode(text.c_str(), mode, &plain);
    return plain.str();
}

} // namespace qx::app
