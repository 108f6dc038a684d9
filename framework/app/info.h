#pragma once
// The session record: where the configuration came from, the server, database and logins of the
// session, its start flags and the rights the logged-in user lacks. Filled in layers, each over the
// one before: the constructor's defaults, the `startup` node of the configuration, the command line,
// then the login through IFlgLoginInfo.

#include "interfaces/host.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qx::app {

inline constexpr const char* kLocalServerName = "(local)";

// The command line that starts a program of the system with the current login. Passwords are never
// part of it: they reach the started program on its standard input (see CRtCmdLineInfo).
struct LoginCommandLine {
    std::vector<std::string> arguments;
    std::string standardInput;
};

class CRtInfo {
public:
    CRtInfo();
    virtual ~CRtInfo() = default;

    // Reads the `startup` node of the configuration at `path`. When that file cannot be loaded, the
    // default configuration compiled into the program takes its place and the configuration location
    // becomes its res:// address, unless the file is `required` (the user named it): then the reading
    // fails. The values are taken only when the whole node was read, its database name one the
    // server keeps; a failure changes nothing but the location. TRUE when the node was read; a
    // failure other than a missing or damaged default file leaves its Polish text in `error`.
    BOOL ReadStartupSettings(const std::string& path, std::string* error = nullptr, bool required = false);
    // "name" or "name\password"; an encrypted password goes through the string decoder.
    void SplitLoginValue(const std::string& text, long encrypted, std::string& name, std::string& password);
    // The plain text of an encrypted value; the text itself when the decoder is not installed.
    std::string DecodeValue(const std::string& text, long mode);

    // With `withConfiguration` the line begins with the configuration location (a restart of this
    // program); without it, it starts a sibling program.
    LoginCommandLine BuildLoginCommandLine(BOOL withConfiguration) const;

    // The rows (right identifier, right name) of a recordset replace the unavailable rights. A
    // failure is returned; the rows read before it stay.
    HRESULT LoadRights(IUnknown* recordset);
    // Empty for a right the user has.
    std::string GetRightDeniedMessage(std::int32_t right) const;

    // The server as the user knows it: "(local)" for the local server, which the session may leave
    // unnamed.
    std::string ServerName() const { return m_strServer.empty() ? std::string(kLocalServerName) : m_strServer; }

    std::string m_strConfigLocation;
    BOOL m_bDirectLogin = 0;
    BOOL m_bEmbeddedStart = 0;
    std::string m_strServer = kLocalServerName;
    std::string m_strDatabase;
    std::string m_strCompanyName;
    std::string m_strSqlLogin = "sa";
    std::string m_strSqlPassword;
    std::string m_strUserName = "szef";
    std::string m_strUserPassword;
    std::int32_t m_nUserId = 0;
    std::string m_strFurtherText;
    std::int32_t m_nFurtherNumber = 0;
    // The operating-system user logs in (the trusted form of a connection).
    BOOL m_bWindowsAuth = 1;
    std::int32_t m_nSecondNumber = 0;
    std::int32_t m_nProductCode = 0;
    std::unordered_map<std::int32_t, std::string> m_mapUnavailableRights;
    std::int32_t m_nThirdNumber = 0;
    BOOL m_bMcpFlag = 0;
    BOOL m_bArchiveOnExit = 1;
};

// The address of the default configuration compiled into the program, and its Qt resource.
std::string defaultConfigurationAddress();
inline constexpr const char* kDefaultConfigurationResource = ":/XML/DEF_CONFIG.XML";
// The bytes of a configuration location: a file, or the res:// address of the default one.
// Throws qx::base::Error when it cannot be read.
std::string readConfiguration(const std::string& location);

} // namespace qx::app
