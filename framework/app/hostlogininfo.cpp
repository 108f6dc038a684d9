// IFlgLoginInfo: the fields of the session record, read and written directly (the company name
// aside, see get_CompanyName).

#include "framework/app/winapp.h"

#include "framework/app/info.h"

namespace qx::app {

namespace {

// A null string is stored as an empty one, so a reader cannot tell a field that was set to null
// from one that was set to "". The old content is replaced in both cases, and the call cannot
// answer anything but S_OK.
HRESULT put(std::string& field, const char* value)
{
    field = value ? value : "";
    return S_OK;
}

// The interface passes long while the record keeps 32 bits. Where long has 64 bits only the lower
// half survives, so 4294967297 (2^32 + 1) is stored as 1, still with S_OK.
HRESULT put(std::int32_t& field, long value)
{
    field = static_cast<std::int32_t>(value);
    return S_OK;
}

// The caller gets a Bstr of its own, made from the field, so a later put does not change a text
// already handed out. A null out-pointer is refused before anything is written.
HRESULT get(const std::string& field, qx::com::Bstr* value)
{
    if (!value) return E_INVALIDARG;
    *value = qx::com::Bstr(field);
    return S_OK;
}

HRESULT get(std::int32_t field, long* value)
{
    if (!value) return E_INVALIDARG;
    *value = field;
    return S_OK;
}

} // namespace

// Every getter and setter below reaches the record through this reference, so a put changes the
// application's own session at once and the next get sees it. The record must exist before the
// first call, because the pointer is dereferenced as it is.
CRtInfo& CRtWinApp::XLoginInfo::session()
{
    return *app(host()).m_pInfo;
}

HRESULT CRtWinApp::XLoginInfo::put_Server(const char* value) { return put(session().m_strServer, value); }
HRESULT CRtWinApp::XLoginInfo::put_SqlLogin(const char* value) { return put(session().m_strSqlLogin, value); }
HRESULT CRtWinApp::XLoginInfo::put_SqlPassword(const char* value) { return put(session().m_strSqlPassword, value); }
HRESULT CRtWinApp::XLoginInfo::put_Database(const char* value) { return put(session().m_strDatabase, value); }
// Storing null or an empty text here brings back the database name as the answer of
// get_CompanyName.
HRESULT CRtWinApp::XLoginInfo::put_CompanyName(const char* value) { return put(session().m_strCompanyName, value); }
HRESULT CRtWinApp::XLoginInfo::put_UserName(const char* value) { return put(session().m_strUserName, value); }
HRESULT CRtWinApp::XLoginInfo::put_UserPassword(const char* value) { return put(session().m_strUserPassword, value); }
// The parameter of the current user is selected by this identifier. Storing a new one does not
// touch a statement already made; that is rebuilt when the parameters get a change notification
// with an empty GUID.
HRESULT CRtWinApp::XLoginInfo::put_UserId(long value) { return put(session().m_nUserId, value); }
HRESULT CRtWinApp::XLoginInfo::put_FurtherText(const char* value) { return put(session().m_strFurtherText, value); }
HRESULT CRtWinApp::XLoginInfo::put_FurtherNumber(long value) { return put(session().m_nFurtherNumber, value); }
// The flags go through the 32-bit overload and are stored as given, not reduced to 0 or 1: a 2 is
// read back as 2. Test them for zero or non-zero, not for equality with 1.
HRESULT CRtWinApp::XLoginInfo::put_WindowsAuth(long value) { return put(session().m_bWindowsAuth, value); }
HRESULT CRtWinApp::XLoginInfo::put_SecondNumber(long value) { return put(session().m_nSecondNumber, value); }
HRESULT CRtWinApp::XLoginInfo::put_ThirdNumber(long value) { return put(session().m_nThirdNumber, value); }
HRESULT CRtWinApp::XLoginInfo::put_McpFlag(long value) { return put(session().m_bMcpFlag, value); }
HRESULT CRtWinApp::XLoginInfo::put_ArchiveOnExit(long value) { return put(session().m_bArchiveOnExit, value); }

HRESULT CRtWinApp::XLoginInfo::get_Server(qx::com::Bstr* value) { return get(session().m_strServer, value); }
HRESULT CRtWinApp::XLoginInfo::get_SqlLogin(qx::com::Bstr* value) { return get(session().m_strSqlLogin, value); }
HRESULT CRtWinApp::XLoginInfo::get_SqlPassword(qx::com::Bstr* value) { return get(session().m_strSqlPassword, value); }
HRESULT CRtWinApp::XLoginInfo::get_Database(qx::com::Bstr* value) { return get(session().m_strDatabase, value); }
// A database named without its company (the command line, the start-up settings) is that very
// database: the login would take a single name for a company's and derive another database name from
// it. The company's own name replaces this one when the login reads the database.
HRESULT CRtWinApp::XLoginInfo::get_CompanyName(qx::com::Bstr* value)
{
    // The fallback is worked out at each reading and never stored. With no company name and the
    // database "Firma_1" the answer is "Firma_1"; after put_CompanyName("Firma") it is "Firma",
    // while the database name stays as it was.
    const CRtInfo& info = session();
    return get(info.m_strCompanyName.empty() ? info.m_strDatabase : info.m_strCompanyName, value);
}
HRESULT CRtWinApp::XLoginInfo::get_UserName(qx::com::Bstr* value) { return get(session().m_strUserName, value); }
HRESULT CRtWinApp::XLoginInfo::get_UserPassword(qx::com::Bstr* value) { return get(session().m_strUserPassword, value); }
HRESULT CRtWinApp::XLoginInfo::get_UserId(long* value) { return get(session().m_nUserId, value); }
HRESULT CRtWinApp::XLoginInfo::get_FurtherText(qx::com::Bstr* value) { return get(session().m_strFurtherText, value); }
HRESULT CRtWinApp::XLoginInfo::get_FurtherNumber(long* value) { return get(session().m_nFurtherNumber, value); }
HRESULT CRtWinApp::XLoginInfo::get_WindowsAuth(long* value) { return get(session().m_bWindowsAuth, value); }
HRESULT CRtWinApp::XLoginInfo::get_SecondNumber(long* value) { return get(session().m_nSecondNumber, value); }
HRESULT CRtWinApp::XLoginInfo::get_ThirdNumber(long* value) { return get(session().m_nThirdNumber, value); }
HRESULT CRtWinApp::XLoginInfo::get_McpFlag(long* value) { return get(session().m_bMcpFlag, value); }
HRESULT CRtWinApp::XLoginInfo::get_ArchiveOnExit(long* value) { return get(session().m_bArchiveOnExit, value); }

// BuildLoginCommandLine puts this same text first on the command line when the program restarts
// itself.
HRESULT CRtWinApp::XLoginInfo::get_ConfigurationLocation(qx::com::Bstr* value)
{
    return get(session().m_strConfigLocation, value);
}

// Replaces the whole set of unavailable rights that CheckRight and ShowRightDenied of the instance
// interface consult through the session, so it belongs after the login has settled the user.
HRESULT CRtWinApp::XLoginInfo::LoadRights(IUnknown* recordset)
{
    return session().LoadRights(recordset);
}

} // namespace qx::app
