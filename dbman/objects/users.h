#pragma once
// The program users of the office database (qpd_Uzytkownik) and their passwords, kept in the
// scrambled form. The head user, the owner of the office, has the identifier 1.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qx::dbman {

inline constexpr long kHeadUserId = 1;

class UsersManager {
public:
    void init(std::shared_ptr<ado::Connection> connection) { connection_ = std::move(connection); }
    bool hasConnection() const { return connection_ != nullptr; }

    // The password in plain text. Throws qx::base::Error: E_FAIL without a connection, the
    // recordset's no-current-record error for an unknown user.
    std::string userPassword(long userId) const;
    // Compared letter for letter, case included; without a connection against the empty password.
    bool isPasswordCorrect(long userId, std::string_view password) const;
    // Throws E_INVALIDARG for a password the stored form cannot hold, or the database's error. An
    // unknown user changes nothing.
    void setUserPassword(long userId, std::string_view password) const;
    // The active users by display name: "Nazwa" and "Haslo" (the stored, scrambled form). The one
    // list is kept and read again on later calls; nothing when a later reading finds no user.
    std::shared_ptr<ado::Recordset> userList();
    // The user of the display name ("Surname Firstname"), the lowest identifier among namesakes;
    // nothing when there is none.
    std::optional<long> userId(std::string_view displayName) const;

private:
    ado::Connection& connection() const;

    std::shared_ptr<ado::Connection> connection_;
    std::shared_ptr<ado::Recordset> list_;
};

} // namespace qx::dbman
