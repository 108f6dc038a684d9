/*
 * Reads and writes the login profile through a base::Profile built on file_ for each call, so the
 * path is the one thing the object holds. The reads catch std::exception and answer a fallback,
 * empty text or a default constant, so a damaged profile cannot end a login. WriteLastUsed lets
 * its exceptions out to the caller.
 */
#include "login/manager/loginsettings.h"

namespace qx::login {

namespace {

constexpr std::string_view kLastUsed = "LastUsed";
constexpr std::string_view kConnectionProperties = "Connection Properties";
constexpr long kDefaultConnectionTimeout = 15;
constexpr long kDefaultCommandTimeout = 30;
constexpr std::string_view kBuiltInSqlLogin = "sa";

} // namespace

// The path is looked up here, outside the try blocks of the reads, so an exception from fileFor
// would leave the constructor instead of becoming a default.
LoginSettings::LoginSettings() : LoginSettings(base::Profile::fileFor(kModuleProfile)) {}

LoginSettings::LoginSettings(std::filesystem::path file) : file_(std::move(file)) {}

std::string LoginSettings::ReadLastUsed(std::string_view entry) const
{
    try {
        return base::Profile(file_).readString(kLastUsed, entry);
    } catch (const std::exception&) {
        return {};
    }
}

void LoginSettings::WriteLastUsed(std::string_view entry, std::string_view value)
{
    base::Profile(file_).writeString(kLastUsed, entry, value);
}

long LoginSettings::ConnectionTimeout() const
{
    try {
        return base::Profile(file_).readInt(kConnectionProperties, "Connection Timeout", kDefaultConnectionTimeout);
    } catch (const std::exception&) {
        return kDefaultConnectionTimeout;
    }
}

long LoginSettings::CommandTimeout() const
{
    try {
        return base::Profile(file_).readInt(kConnectionProperties, "Command Timeout", kDefaultCommandTimeout);
    } catch (const std::exception&) {
        return kDefaultCommandTimeout;
    }
}

std::string LoginSettings::BuiltInSqlLogin() const
{
    try {
        return base::Profile(file_).readString(kConnectionProperties, "Default Login", kBuiltInSqlLogin);
    } catch (const std::exception&) {
        return std::string(kBuiltInSqlLogin);
    }
}

} // namespace qx::login
