#pragma once
// The login components' profile (the module's "Rozadoruvevo\1.0"): what the wizard offers again at
// the next login ("LastUsed": server, SQL login, authentication, company, operator; never a password)
// and the time-outs of the login's connection ("Connection Properties", read, never written).

#include "platform/base/profile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qx::login {

inline constexpr std::string_view kModuleProfile = "Rozadoruvevo\\1.0";

// Entries of "LastUsed".
inline constexpr std::string_view kLastServer = "Serwer";
inline constexpr std::string_view kLastSqlLogin = "UzytkSQL";
inline constexpr std::string_view kLastWindowsAuth = "AutentykacjaWin";
inline constexpr std::string_view kLastCompany = "Podmiot";
inline constexpr std::string_view kLastOperator = "Operator";

class LoginSettings {
public:
    // The module's profile of the user.
    LoginSettings();
    // Another profile file (tests).
    explicit LoginSettings(std::filesystem::path file);

    // Empty when missing. A damaged profile reads as empty: the wizard then offers nothing.
    std::string ReadLastUsed(std::string_view entry) const;
    // Failures to write are the caller's to report.
    void WriteLastUsed(std::string_view entry, std::string_view value);

    // Seconds: "Connection Timeout" (15) and "Command Timeout" (30).
    long ConnectionTimeout() const;
    long CommandTimeout() const;
    // The server's own log-in (with no password) taken when the host names no SQL login:
    // "Default Login" ("sa").
    std::string BuiltInSqlLogin() const;

    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace qx::login
