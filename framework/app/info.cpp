/*
 * Turns the session record into the start of another program and keeps the list of rights the user
 * lacks. BuildLoginCommandLine divides the login between visible arguments and text for standard
 * input. LoadRights fills the map that GetRightDeniedMessage later searches, so the messages are
 * right only after the rights were loaded for the current user.
 */
#include "framework/app/info.h"

#include "framework/app/cmdline.h"
#include "platform/ado/com_objects.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"

namespace qx::app {

CRtInfo::CRtInfo() = default;

LoginCommandLine CRtInfo::BuildLoginCommandLine(BOOL withConfiguration) const
{
    LoginCommandLine line;
    auto& args = line.arguments;
    if (withConfiguration) args.push_back(m_strConfigLocation);
    args.insert(args.end(), {"/s", "/ta", m_bWindowsAuth ? "win" : "sql", "/srw", m_strServer, "/pdm", m_strDatabase});
    // With the operating system's login, neither the SQL login nor its password is passed.
    // Otherwise the SQL password is written to standard input ahead of the user's.
    if (!m_bWindowsAuth) {
        args.insert(args.end(), {"/uts", m_strSqlLogin});
        line.standardInput += secretLine(kSqlPasswordSwitch, m_strSqlPassword);
    }
    args.insert(args.end(), {"/utp", m_strUserName, std::string("/") + kSecretsSwitch});
    line.standardInput += secretLine(kUserPasswordSwitch, m_strUserPassword);
    return line;
}

HRESULT CRtInfo::LoadRights(IUnknown* recordset)
{
    m_mapUnavailableRights.clear();
    const auto rows = qx::ado::recordsetOf(recordset);
    if (!rows) return E_POINTER;
    return qx::com::guarded([&] {
        // An empty recordset stands at both ends at once. It has to be left here, since moving to
        // the first of no rows is an error in ADO.
        if (rows->bof() && rows->eof()) return;
        rows->moveFirst();
        while (!rows->eof()) {
            auto& fields = rows->fields();
            const std::string name = fields[1].value().toText();
            const auto id = fields[0].value().converted(VT_I4).get<VT_I4>();
            m_mapUnavailableRights[id] = name;
            rows->moveNext();
        }
    });
}

std::string CRtInfo::GetRightDeniedMessage(std::int32_t right) const
{
    const auto found = m_mapUnavailableRights.find(right);
    if (found == m_mapUnavailableRights.end()) return {};
    return qx::base::format("Uprawnienie %s\nnie jest dostępne dla użytkownika \"%s\".\n\n"
                            "Skontaktuj się z administratorem programu, by je uzyskać.",
                            found->second.c_str(), m_strUserName.c_str());
}

} // namespace qx::app
