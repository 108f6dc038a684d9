/*
 * Reads and changes program users through one shared connection, which init must supply before any
 * query. Passwords are encoded on writing and decoded on reading, so callers deal in plain text
 * while the table holds the stored form. The user list is a single recordset, kept detached from
 * the connection between calls and attached again just to be refreshed.
 */
#include "dbman/objects/users.h"

#include "dbman/core/statement.h"

#include "login/archive/scrambler.h"
#include "platform/ado/command.h"
#include "platform/ado/error.h"
#include "platform/base/error.h"

namespace qx::dbman {

namespace {

// Shared by userList and userId, so that a name shown in the list is built the same way as the one
// searched for.
constexpr const char* kDisplayName = "btrim(quz_Nazwisko || ' ' || quz_Imie)";

std::int32_t idValue(long userId)
{
    return static_cast<std::int32_t>(userId);
}

} // namespace

ado::Connection& UsersManager::connection() const
{
    if (!connection_)
        throw base::Error(E_FAIL, {});
    return *connection_;
}

std::string UsersManager::userPassword(long userId) const
{
    const auto rows = runStatement(connection(), "SELECT quz_Haslo FROM qpd_Uzytkownik WHERE quz_Id = ?", {idValue(userId)});
    if (rows->eof())
        ado::fail(ado::ErrorClass::NoCurrentRecord);
    return archive::DecodeStoredText(rows->fields()[0].value().toText());
}

// An unknown user ends in userPassword's exception, not in false.
bool UsersManager::isPasswordCorrect(long userId, std::string_view password) const
{
    // Without the database there is no password to hold the text against: only the empty one is right.
    return (connection_ ? userPassword(userId) : std::string()) == password;
}

void UsersManager::setUserPassword(long userId, std::string_view password) const
{
    auto command = ado::Command::create();
    command->setActiveConnection(connection().shared_from_this());
    command->setCommandText("UPDATE qpd_Uzytkownik SET quz_Haslo = ? WHERE quz_Id = ?");
    // Parameters bind by position, password first and identifier second, as in the statement.
    // Encoding happens before execute, so a password it rejects leaves the row untouched.
    command->parameters().append(ado::Command::createParameter("", ado::adVarChar, ado::adParamInput, 0,
                                                               archive::EncodeStoredText(password)));
    command->parameters().append(ado::Command::createParameter("", ado::adInteger, ado::adParamInput, 0, idValue(userId)));
    command->execute(nullptr, ado::adExecuteNoRecords);
}

std::shared_ptr<ado::Recordset> UsersManager::userList()
{
    auto& conn = connection();
    if (!list_) {
        list_ = ado::Recordset::create();
        // A client-side cursor holds the rows in memory, which lets the list stay readable once
        // its connection is taken away.
        list_->setCursorLocation(ado::adUseClient);
        // Whether a user has a password, never the password: the stored form is only scrambled.
        list_->open(std::string("SELECT ") + kDisplayName +
                        " AS Nazwa, CASE WHEN quz_Haslo = '' THEN '' ELSE '*' END AS Haslo FROM qpd_Uzytkownik "
                        "WHERE quz_Status ORDER BY Nazwa",
                    conn.shared_from_this(), ado::adOpenStatic, ado::adLockReadOnly);
        list_->setActiveConnection(nullptr);
        return list_;
    }
    // Requery needs a live connection, so it is lent for the call. The same object goes to every
    // caller: a refresh also changes the rows and position seen by those who hold it from before.
    list_->setActiveConnection(conn.shared_from_this());
    list_->requery();
    list_->setActiveConnection(nullptr);
    if (list_->eof())
        return nullptr;
    list_->moveFirst();
    return list_;
}

// Looks at users of any status, while userList shows just those with quz_Status set.
std::optional<long> UsersManager::userId(std::string_view displayName) const
{
    const auto rows = runStatement(connection(),
                          std::string("SELECT quz_Id FROM qpd_Uzytkownik WHERE CAST(") + kDisplayName +
                              " AS citext) = ? ORDER BY quz_Id",
                          {std::string(displayName)});
    if (rows->eof())
        return std::nullopt;
    return rows->fields()[0].value().converted(VT_I4).get<VT_I4>();
}

} // namespace qx::dbman
