/*
 * Tries once to take the exclusive hold of a company database and turns both a refusal and a
 * failed attempt into a kDatabaseLocked error, so a constructed object has the hold.
 */
#include "login/manager/exclusivelock.h"

#include "login/manager/results.h"
#include "platform/base/error.h"
#include "platform/base/format.h"

namespace qx::login {

namespace {

std::optional<dbsrv::ExclusiveLock> take(std::shared_ptr<ado::Connection> connection, const std::string& name)
{
    // The attempt has a lambda of its own so that its catch does not cover the refusal thrown
    // below, which would otherwise be wrapped in a second message.
    auto lock = [&] {
        try {
            return dbsrv::ExclusiveLock::tryTake(std::move(connection), name);
        } catch (const std::exception& e) {
            throw base::Error(kDatabaseLocked, "Nie można sprawdzić, czy podmiot " + base::inQuotes(name) +
                                                   " jest zablokowany na wyłączność: " + e.what());
        }
    }();
    if (!lock)
        throw base::Error(kDatabaseLocked, "Inny program zablokował podmiot " + base::inQuotes(name) +
                                               " na wyłączność.");
    return lock;
}

} // namespace

CDbExclusiveLock::CDbExclusiveLock(std::shared_ptr<ado::Connection> connection, const std::string& name)
    : lock_(take(std::move(connection), name))
{
}

} // namespace qx::login
