/*
 * Collects the command line into fields and later lays them over the session. ParseCommandLine
 * sorts arguments into switches and values, and ParseParam stores them, with m_pPending
 * remembering which field the next value belongs to. ReadSecrets can then replace the passwords.
 * The session is changed only by ApplyToSession, which therefore has to come after the other two.
 */
#include "framework/app/cmdline.h"

#include "platform/ado/identifier.h"
#include "platform/base/textcase.h"
#include "platform/base/utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <istream>
#include <utility>

namespace qx::app {

namespace {
using qx::base::equalNoCase;

// Switch names are words. An argument that begins with "/" but holds more than a word (an absolute
// path such as "/home/biuro/quillon.xml") is a value, so that paths can follow "kon" and start a
// restart line, while "/srw /pdm baza" still reads "/pdm" as a switch.
bool isSwitchArgument(std::string_view argument)
{
    // A lone "/" or "-" is a value, while "-5" is a switch. The cast is needed because isalnum is
    // undefined for negative characters, which UTF-8 bytes can be.
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return false;
    return std::all_of(argument.begin() + 1, argument.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

// ReadSecrets splits at the first space, so a value may hold spaces: "hss" with "a b" comes back
// as "a b". It must hold no line break, which would end the line early.
std::string secretLine(std::string_view switchName, std::string_view value)
{
    std::string line(switchName);
    line += ' ';
    line += value;
    line += '\n';
    return line;
}

// The session is read here and kept for ApplyToSession, so it must not be null and must outlive
// this object.
CRtCmdLineInfo::CRtCmdLineInfo(CRtInfo* session)
    : m_bDirectLogin(session->m_bDirectLogin),
      m_bMcpFlag(session->m_bMcpFlag),
      m_bArchiveOnExit(session->m_bArchiveOnExit),
      m_pSession(session)
{
}

void CRtCmdLineInfo::ParseCommandLine(std::span<const std::string> arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first bad argument is kept, counted from 1. Parsing goes on, and ApplyToSession
        // refuses the start.
        if (m_strUnreadable.empty() && !qx::base::isValidUtf8(argument))
            m_strUnreadable = "Wiersz poleceń zawiera nieprawidłowe znaki: argument " + std::to_string(i + 1) + " („" +
                              qx::base::readableUtf8(argument) + "”) nie jest poprawnym tekstem UTF-8.";
        const BOOL last = i + 1 == arguments.size();
        const bool isSwitch = isSwitchArgument(argument);
        ParseParam(argument.c_str() + (isSwitch ? 1 : 0), isSwitch, last);
    }
}

void CRtCmdLineInfo::ParseParam(const char* param, BOOL isSwitch, BOOL /*isLast*/)
{
    if (!isSwitch) {
        // A value with no switch waiting for it names the configuration file: in "/srw alfa
        // quillon.xml" the server is "alfa" and the file "quillon.xml".
        std::string& target = m_pPending ? *m_pPending : m_strConfigPath;
        target = param;
        // Comparing addresses catches both a bare path and one given after "/kon" or "/start".
        if (&target == &m_strConfigPath) m_bConfigNamed = 1;
        m_pPending = nullptr;
        return;
    }
    if (!parseOwnSwitch(param)) parseStandardSwitch(param);
    // Runs after every switch. A new value switch drops its field's earlier value, and a flag or
    // unknown switch empties the waiting field but leaves it waiting: "/srw /s alfa" still sets
    // the server to "alfa".
    if (m_pPending) m_pPending->clear();
}

bool CRtCmdLineInfo::parseOwnSwitch(std::string_view name)
{
    const std::array<std::pair<const char*, std::string*>, 9> values{{
        {"kon", &m_strConfigPath},
        {"start", &m_strConfigPath},
        {"srw", &m_strServer},
        {"pdm", &m_strDatabase},
        {"uts", &m_strSqlLogin},
        {kSqlPasswordSwitch, &m_strSqlPassword},
        {"utp", &m_strUserName},
        {kUserPasswordSwitch, &m_strUserPassword},
        {"ta", &m_strAuthType},
    }};
    for (const auto& [switchName, target] : values) {
        if (equalNoCase(name, switchName)) {
            m_pPending = target;
            return true;
        }
    }
    // Each flag carries the value it stores; "daoe" is the one that stores 0.
    const std::array<std::pair<const char*, std::pair<BOOL*, BOOL>>, 5> flags{{
        {"s", {&m_bDirectLogin, 1}},
        {"qxa", {&m_bRunEmbedded, 1}},
        {"mcp", {&m_bMcpFlag, 1}},
        {"daoe", {&m_bArchiveOnExit, 0}},
        {kSecretsSwitch, {&m_bSecretsOnInput, 1}},
    }};
    for (const auto& [switchName, flag] : flags) {
        if (equalNoCase(name, switchName)) {
            *flag.first = flag.second;
            return true;
        }
    }
    return false;
}

// An unknown switch is passed over without an error.
void CRtCmdLineInfo::parseStandardSwitch(std::string_view name)
{
    if (equalNoCase(name, "Embedding")) m_bRunEmbedded = 1;
    else if (equalNoCase(name, "Automation")) m_bRunAutomated = 1;
    else if (equalNoCase(name, "Unregister") || equalNoCase(name, "Unregserver")) m_bUnregister = 1;
}

void CRtCmdLineInfo::ReadSecrets(std::istream& input)
{
    std::string line;
    // Reads until the input ends, so the sender has to close its side.
    while (std::getline(input, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string_view name(line.data(), space);
        const std::string value = line.substr(space + 1);
        // Names must match exactly here, unlike switches on the command line.
        if (name == kSqlPasswordSwitch) m_strSqlPassword = value;
        else if (name == kUserPasswordSwitch) m_strUserPassword = value;
    }
}

BOOL CRtCmdLineInfo::ApplyToSession(std::string* error, std::string* notice)
{
    CRtInfo& session = *m_pSession;
    std::string failure = m_strUnreadable;
    if (failure.empty()) {
        std::string reading;
        // Read before the overlay below, so that the command line wins over the file.
        session.ReadStartupSettings(m_strConfigPath, &reading, m_bConfigNamed != 0);
        // Only a file the user named stops the start; the one beside the program is told of and passed over.
        if (m_bConfigNamed) failure = std::move(reading);
        else if (notice) *notice = std::move(reading);
    }
    if (failure.empty() && !m_strDatabase.empty()) failure = qx::ado::databaseNameProblem(m_strDatabase);
    if (!failure.empty()) {
        if (error) *error = std::move(failure);
        return FALSE;
    }
    // Nothing from here on can refuse the start. An empty field means the command line gave
    // nothing, and the session keeps its value.
    session.m_bEmbeddedStart = m_bRunEmbedded;
    if (!m_strServer.empty()) session.m_strServer = m_strServer;
    if (!m_strDatabase.empty()) session.m_strDatabase = m_strDatabase;
    // Login and password move as a pair: a new login never keeps the old password, and a password
    // without a login is ignored.
    if (!m_strSqlLogin.empty()) {
        session.m_strSqlLogin = m_strSqlLogin;
        session.m_strSqlPassword = m_strSqlPassword;
    }
    if (!m_strUserName.empty()) {
        session.m_strUserName = m_strUserName;
        session.m_strUserPassword = m_strUserPassword;
    }
    // Any other text, including a different case, leaves the session's choice alone.
    if (m_strAuthType == "win") session.m_bWindowsAuth = 1;
    else if (m_strAuthType == "sql") session.m_bWindowsAuth = 0;
    // Only the value a switch can set is carried over, so a 0 copied by the constructor does not
    // clear a 1 in the session.
    if (m_bDirectLogin) session.m_bDirectLogin = 1;
    if (m_bMcpFlag) session.m_bMcpFlag = 1;
    if (!m_bArchiveOnExit) session.m_bArchiveOnExit = 0;
    return TRUE;
}

} // namespace qx::app
