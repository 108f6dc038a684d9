#include "plugins/reports/settlements/clientdb.h"

#include "interfaces/login.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "plugins/reports/common/classes.h"

namespace qx::vantel {

using com::Variant;

namespace {

// A text value of the client record; NULL is no text.
std::string text(const Variant& value, const char* what)
{
    if (value.isNull() || value.vt() == VT_EMPTY)
        throw base::Error(E_INVALIDARG, std::string("Brak ") + what + " bazy danych podmiotu.");
    return value.toText();
}

std::string withoutLineEnds(std::string text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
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

std::string CZestSqlTools::DecodePassword(const std::string& scrambled)
{
    const auto scrambler = com::ComPtr<IScrambler2>::create(kScramblerClsid);
    com::Bstr plain;
    com::check(scrambler->Decode(scrambled.c_str(), &plain), scrambler.get(), IScrambler2::iid);
    return plain.str();
}

HRESULT CZestSqlTools::Fail(HRESULT hr, const std::string& text)
{
    m_strLastError = hr == E_FAIL || text.empty() ? kClientDbUnreachable : withoutLineEnds(text);
    return hr;
}

HRESULT CZestSqlTools::Connect(const Variant& server, bool windowsAuth, const Variant& user,
                               const Variant& scrambledPassword, const Variant& database)
{
    m_strLastError.clear();
    try {
        ClientDbLogin login{text(server, "serwera"), windowsAuth, {}, {}};
        const std::string name = text(database, "nazwy");
        // A client without a database name has nothing to switch to: said so, not as the server's
        // syntax error.
        if (name.empty())
            throw base::Error(E_INVALIDARG, "Brak nazwy bazy danych podmiotu.");
        if (!windowsAuth) {
            login.user = text(user, "użytkownika");
            login.password = DecodePassword(text(scrambledPassword, "hasła"));
        }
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
        return Fail(e.hr(), e.what());
    }
}

HRESULT CZestSqlTools::ExecuteScalar(std::string_view sql, const std::vector<Variant>& inputs, Variant& value)
{
    m_strLastError.clear();
    value.clear();
    if (!m_pConnection)
        return Fail(E_FAIL, {});
    try {
        flg::CFlgScalarQuery query(m_pConnection, ado::adInteger, -1);
        value = query.Execute(sql, inputs);
        return S_OK;
    } catch (const base::Error& e) {
        value.clear();
        return Fail(e.hr(), e.what());
    }
}

} // namespace qx::vantel
