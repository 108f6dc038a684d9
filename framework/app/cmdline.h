#pragma once
// The program's command line: the configuration file and, optionally, a whole login. Switches begin
// with "/" or "-" followed by a word and are compared without case; a value switch takes the next
// value as its value, and any switch between them empties it. An argument such as
// "/home/…/quillon.xml" is no word, so it is a value: "/kon /home/…/quillon.xml" names a file. The
// values are applied over the start-up settings of the configuration.
//
// Passwords never travel on a command line, which every user of the machine can read: a program
// started with "/hasla" reads the values of /hss and /hsp from its standard input, one line each,
// written as "hss <password>" and "hsp <password>". /hss and /hsp typed on a command line still work.

#include "framework/app/info.h"

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace qx::app {

inline constexpr const char* kSecretsSwitch = "hasla";
inline constexpr const char* kSqlPasswordSwitch = "hss";
inline constexpr const char* kUserPasswordSwitch = "hsp";

// One line of the passwords on standard input.
std::string secretLine(std::string_view switchName, std::string_view value);

class CRtCmdLineInfo {
public:
    explicit CRtCmdLineInfo(CRtInfo* session);
    virtual ~CRtCmdLineInfo() = default;

    // The walk over the arguments after the program's name.
    void ParseCommandLine(std::span<const std::string> arguments);
    // One argument: a switch without its first character, or a value.
    virtual void ParseParam(const char* param, BOOL isSwitch, BOOL isLast);
    // The password lines a starting program wrote; other lines are ignored.
    void ReadSecrets(std::istream& input);
    // Reads the start-up settings of the configuration, then lays the collected values over them.
    // FALSE, with the Polish cause in `error`, when an argument is not UTF-8 (its bytes would reach
    // the program changed), the start-up settings fail (a file the command line names must load
    // whole) or the command line names a database the server cannot keep; the program then does
    // not start. When the file beside the program cannot be read, `notice` gets the cause, nothing
    // of that file is used and the start goes on.
    BOOL ApplyToSession(std::string* error = nullptr, std::string* notice = nullptr);

    std::string m_strConfigPath;
    // The command line named the configuration file (rather than leaving the one beside the program).
    BOOL m_bConfigNamed = 0;
    std::string m_strServer;
    std::string m_strDatabase;
    std::string m_strSqlLogin;
    std::string m_strSqlPassword;
    std::string m_strUserName;
    std::string m_strUserPassword;
    std::string m_strAuthType;
    BOOL m_bDirectLogin;
    BOOL m_bMcpFlag;
    BOOL m_bArchiveOnExit;
    BOOL m_bSecretsOnInput = 0;
    // The standard switches of the class library.
    BOOL m_bRunEmbedded = 0;
    BOOL m_bRunAutomated = 0;
    BOOL m_bUnregister = 0;

private:
    bool parseOwnSwitch(std::string_view name);
    void parseStandardSwitch(std::string_view name);

    std::string* m_pPending = nullptr;
    // Why the first argument that is not UTF-8 cannot be used; empty when all are.
    std::string m_strUnreadable;
    CRtInfo* m_pSession;
};

} // namespace qx::app
