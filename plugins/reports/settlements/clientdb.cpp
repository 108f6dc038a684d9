#include "plugins/reports/settlements/clientdb.h"

#include "interfaces/login.h"
#include "controls/core/errorinfo.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "plugins/reports/common/classes.h"

#include <cstdio>

namespace qx::vantel {

using com::Variant;

namespace {

// A value of the client record as text; NULL is no text and fails as a conversion does.
std::string text(const Variant& value) { return value.converted(VT_BSTR).toText(); }

std::string withoutLineEnds(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// What the failing object said itself; a failure raised here carries its description as its text.
std::string ownDescription(const base::Error& e)
{
    if (const auto* com = dynamic_cast<const com::ComError*>(&e)) {
        com::Bstr description;
        return com->errorInfo() && SUCCEEDED(com->errorInfo()->GetDescription(&description)) ? description.str()
                                                                                              : std::string();
    }
    return e.what();
}

// The message the COM runtime gives a code that has no text of its own.
std::string standardMessage(HRESULT hr)
{
    const auto code = static_cast<std::uint32_t>(hr);
    char text[40];
    if (code >= 0x80040200u && code <= 0x8004FFFFu)
        std::snprintf(text, sizeof text, "IDispatch error #%u", code - 0x80040200u);
    else
        std::snprintf(text, sizeof text, "Unknown error 0x%X", code);
    return text;
}

// The library's text of the code first, then the object's description, then the standard message.
std::string errorText(const base::Error& e)
{
    std::string text = withoutLineEnds(controls::CGetErrorInfo(e.hr(), nullptr, GUID_NULL).Description());
    if (text.empty())
        text = withoutLineEnds(ownDescription(e));
    return text.empty() ? standardMessage(e.hr()) : text;
}

// "use [name]" with a closing bracket of the name doubled, so that any name reaches the switch.
std::string useStatement(const std::string& database)
{
    std::string statement = "use [";
    for (char c : database) {
        statement += c;
        if (c == ']')
            statement += ']';
    }
    return statement + "]";
}

} // namespace

CZestSqlTools::CZestSqlTools() : m_pConnection(ado::Connection::create()) {}

std::string CZestSqlTools::DecodePassword(const std::string& scrambled)
{
    const auto scrambler = com::ComPtr<IScrambler2>::create(kScramblerClsid);
    com::Bstr plain;
    com::check(scrambler->Decode(scrambled.c_str(), &plain), scrambler.get(), IScrambler2::iid);
    return plain.str();
}

HRESULT CZestSqlTools::Fail(const base::Error& e, bool connecting)
{
    // Only a connection's generic failure has the settlement's own words.
    m_strLastError = connecting && e.hr() == E_FAIL ? kClientDbUnreachable : errorText(e);
    return e.hr();
}

HRESULT CZestSqlTools::Connect(const Variant& server, bool windowsAuth, const Variant& user,
                               const Variant& scrambledPassword, const Variant& database)
{
    m_strLastError.clear();
    try {
        ClientDbLogin login{text(server), windowsAuth, {}, {}};
        const std::string name = text(database);
        if (!windowsAuth) {
            login.user = text(user);
            login.password = DecodePassword(text(scrambledPassword));
        }
        // The login the connection was made for, opened or not: a never-opened one fails the switch.
        if (!m_pConnection || login != m_login) {
            // A new login releases the old connection first; a failed open leaves none.
            m_pConnection.reset();
            m_login = login;
            ado::ConnectionString target;
            target.dataSource = login.server;
            target.catalog = "master";
            target.trusted = windowsAuth;
            auto connection = ado::Connection::create();
            ++m_nOpened;
            connection->open(target.format(), login.user, login.password);
            m_pConnection = std::move(connection);
        }
        ++m_nSwitched;
        m_pConnection->executeNoRecords(useStatement(name));
        return S_OK;
    } catch (const base::Error& e) {
        return Fail(e, true);
    }
}

HRESULT CZestSqlTools::ExecuteScalar(std::string_view sql, const std::vector<Variant>& inputs, Variant& value)
{
    m_strLastError.clear();
    value.clear();
    if (!m_pConnection)
        return Fail(base::Error(E_FAIL, ""), false);
    try {
        flg::CFlgScalarQuery query(m_pConnection, ado::adInteger, -1);
        value = query.Execute(sql, inputs);
        return S_OK;
    } catch (const base::Error& e) {
        value.clear();
        return Fail(e, false);
    }
}

} // namespace qx::vantel
