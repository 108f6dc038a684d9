/*
 * Answers the calls of the plug-in's COM interfaces by checking the output pointers, turning null
 * strings into empty ones and passing the work to the creator, validator, tools, server or users
 * object behind them. Where a call brings a connection to work on, the caller's IDispatch is
 * unwrapped into an ADO connection and given to that object before anything is asked of it. Most
 * of the database work runs inside com::guarded, and recordsets leave through handOut. S_FALSE
 * stands for refusals such as a missing connection or an unknown user; as it is a success code,
 * callers have to compare with S_OK.
 */
#include "dbman/com/coclasses.h"

#include "dbman/core/properties.h"
#include "dbman/core/results.h"
#include "dbman/core/schema_versions.h"
#include "dbman/objects/proginfo.h"
#include "dbman/objects/tools.h"
#include "login/archive/scrambler.h"
#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "platform/com/com_error.h"
#include "platform/dbsrv/catalog.h"

namespace qx::dbman {

namespace {

// Building a std::string from a null pointer is undefined behaviour, so a text argument the caller
// left null becomes empty here. Methods that must tell null from empty test the pointer themselves
// first.
std::string textOf(const char* text)
{
    return text ? text : "";
}

// QueryInterface gives the caller a reference of its own, so the caller has to release what
// arrives in out. A failure comes back only as the HRESULT, which the calling method must return
// or check.
HRESULT handOut(std::shared_ptr<ado::Recordset> recordset, IDispatch** out)
{
    return ado::wrapRecordset(std::move(recordset))->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(out));
}

} // namespace

// ---- the database base

HRESULT DbManagerMethods::ConvertPdm2DbName(const char* pdmName, com::Bstr* dbName)
{
    if (!dbName)
        return E_INVALIDARG;
    *dbName = MakeDbName(textOf(pdmName));
    return S_OK;
}

// Needs no connection from the caller: server and login arrive as text, and manager() is not used.
// Any non-zero loginSecure counts as true, so 1 and VARIANT_TRUE, which is -1, mean the same.
HRESULT DbManagerMethods::DbExists(const char* server, const char* sqlUser, const char* sqlPassword,
                                   const char* dbName, VARIANT_BOOL loginSecure, VARIANT_BOOL* exists)
{
    if (!exists)
        return E_INVALIDARG;
    return com::guarded([&] {
        *exists = databaseExistsOn(textOf(server), textOf(sqlUser), textOf(sqlPassword), textOf(dbName), loginSecure != 0)
                      ? 1
                      : 0;
    });
}

HRESULT DbManagerMethods::GetPdmName(IDispatch* connection, com::Bstr* name)
{
    if (!name || !connection)
        return E_INVALIDARG;
    return com::guarded([&]() -> HRESULT {
        // pdmName() takes no connection of its own, so the caller's has to be handed over first.
        // It goes to the same creator or validator object that the other methods of the COM class
        // use.
        manager().takeConnection(ado::connectionOf(connection));
        const auto found = manager().pdmName();
        // A name that is not found gives a plain E_FAIL and leaves the caller's string as it was.
        if (!found)
            return E_FAIL;
        *name = *found;
        return S_OK;
    });
}

// ---- creator

HRESULT CoQvDbCreator::Create(IDispatch* connection, const char* dbName, const char* pdmName, const char* bstrVelPdmType,
                              const char* bstrVelPdmValue, const char* bstrNazwaPdmType, const char* progVer,
                              const char* dbVer, VARIANT_BOOL)
{
    auto target = ado::connectionOf(connection);
    // An argument that yields no connection ends here, before the creator is touched. S_FALSE is 1
    // and passes SUCCEEDED, so a caller testing that way would take this for a created database.
    if (!target)
        return S_FALSE;
    return com::guarded([&] {
        // The move empties target, so the null test has to come before it.
        creator_.takeConnection(std::move(target));
        // The strings are matched by position alone, so their order must follow the creator's
        // argument. The trailing flag of the call plays no part.
        creator_.create({textOf(dbName), textOf(pdmName), textOf(bstrVelPdmType), textOf(bstrVelPdmValue),
                         textOf(bstrNazwaPdmType),
                         textOf(progVer), textOf(dbVer)});
    });
}

// Only gives the creator this connection; the database name is not used and nothing is run here.
HRESULT CoQvDbCreator::PostCreate(IDispatch* connection, const char*)
{
    if (!connection)
        return E_INVALIDARG;
    creator_.takeConnection(ado::connectionOf(connection));
    return S_OK;
}

// ---- validator

HRESULT CoQvDbValidator::IsVelPdm(IDispatch* connection, const char* dbName, const char* pdmType, long* result)
{
    if (!connection || !result)
        return E_INVALIDARG;
    return com::guarded([&] {
        validator_.takeConnection(ado::connectionOf(connection));
        *result = validator_.isVelPdm(textOf(dbName), textOf(pdmType)) ? 1 : 0;
    });
}

// Only the database name and pdmType reach the validator, over the caller's connection; the
// server, program version and login arguments are ignored.
HRESULT CoQvDbValidator::Validate(IDispatch* connection, const char*, const char* dbName, const char*, const char*,
                                  const char*, const char* pdmType, com::Bstr* pdmName)
{
    if (!connection || !pdmName)
        return E_INVALIDARG;
    return com::guarded([&] {
        validator_.takeConnection(ado::connectionOf(connection));
        *pdmName = validator_.validate(textOf(dbName), textOf(pdmType));
    });
}

// Spreads the answer over the HRESULT and three outputs. upgradeNeeded is written only on the way
// to S_OK; with kBetaDatabase or kDatabaseNewer it keeps the caller's value, so the HRESULT has to
// be read first.
HRESULT CoQvDbValidator::IsUpgradeNeeded(IDispatch* connection, const char* progVer, VARIANT_BOOL* upgradeNeeded,
                                         VARIANT_BOOL* beta, com::Bstr* dbVer)
{
    if (!connection || !upgradeNeeded || !beta || !dbVer)
        return E_INVALIDARG;
    *beta = 0;
    return com::guarded([&]() -> HRESULT {
        validator_.takeConnection(ado::connectionOf(connection));
        const auto state = validator_.upgradeState(textOf(progVer));
        // A beta database returns before dbVer is written, so the caller gets the flag but no
        // version.
        if (state.beta) {
            *beta = 1;
            return kBetaDatabase;
        }
        *dbVer = state.dbVersion;
        // dbVer is already filled here, so the caller can show the version of a newer database. A
        // comparison of -1 ends at this test and 1 gives VARIANT_TRUE; 0 gives VARIANT_FALSE,
        // unless scriptsMissing asks for the upgrade at equal versions too.
        if (state.comparison < 0)
            return kDatabaseNewer;
        *upgradeNeeded = state.comparison > 0 || state.scriptsMissing ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

// Packs the arguments into one request, whose last member calls back into PostUpdate, and passes
// it to the validator. errorMessage may be null; the text of a failure then travels as error
// information alone.
HRESULT CoQvDbValidator::UpdateDb(IDispatch* connection, const char* server, const char* sqlUser,
                                  const char* sqlPassword, VARIANT_BOOL loginSecure, const char* dbName,
                                  const char* pdmName, const char* version, com::Bstr* errorMessage)
{
    if (!connection)
        return E_INVALIDARG;
    return com::guarded([&]() -> HRESULT {
        validator_.takeConnection(ado::connectionOf(connection));
        std::string text;
        // The callback captures a bare this, so it must not be kept beyond this object's life. The
        // cast picks the base that matches the interface id beside it, as the class has several
        // interface bases.
        const HRESULT hr = validator_.updateDb(
            {textOf(server), textOf(sqlUser), textOf(sqlPassword), loginSecure != 0, textOf(dbName), textOf(pdmName),
             textOf(version),
             [this] { com::check(PostUpdate(), static_cast<IDbValidator2*>(this), IDbValidator2::iid); }},
            text);
        // Text counts only together with a failure: a success returns its code and drops the text,
        // and a failure without text returns the bare code.
        if (FAILED(hr) && !text.empty()) {
            // The caller's text tells a failed step and its restore; other refusals carry theirs as error information.
            if (errorMessage && hr == kUpgradeFailed)
                *errorMessage = text;
            return com::reportError(hr, text);
        }
        return hr;
    });
}

// The step that UpdateDb hands to the validator. There is nothing to do, and S_OK lets com::check
// pass.
HRESULT CoQvDbValidator::PostUpdate()
{
    return S_OK;
}

// ---- tools

namespace {

// The connection and the database of a tool's call: E_INVALIDARG without a name, `noConnection`
// for an argument that is not a connection, E_FAIL for an empty name where one is needed.
template <class Work>
HRESULT onDatabase(IDispatch* connection, const char* dbName, HRESULT noConnection, bool nameNeeded, Work&& work)
{
    // The order of the tests decides the answer when several things are wrong: a null name gives
    // E_INVALIDARG whatever the connection is, while an empty name with an unusable connection
    // gives noConnection, not E_FAIL.
    if (!dbName)
        return E_INVALIDARG;
    auto target = ado::connectionOf(connection);
    if (!target)
        return noConnection;
    if (nameNeeded && !*dbName)
        return E_FAIL;
    // target holds the connection for the whole call, so work may take it by reference. The result
    // of work is discarded, so a failure inside it has to be thrown to reach the caller.
    return com::guarded([&] { work(*target, std::string(dbName)); });
}

} // namespace

// The true refuses an empty name before the server is asked. Detach and Attach do the same; the
// other tools pass an empty name on.
HRESULT CoQvDbTools::Shrink(IDispatch* connection, const char* dbName)
{
    return onDatabase(connection, dbName, E_FAIL, true, [](auto& c, const auto& db) { shrinkDatabase(c, db); });
}

HRESULT CoQvDbTools::Detach(IDispatch* connection, const char* dbName)
{
    return onDatabase(connection, dbName, E_FAIL, true, [](auto& c, const auto& db) { detachDatabase(c, db); });
}

// The server keeps the files of a detached database itself: the data file's name has nothing to tell.
HRESULT CoQvDbTools::Attach(IDispatch* connection, const char* dbName, const char*)
{
    return onDatabase(connection, dbName, E_FAIL, true, [](auto& c, const auto& db) { attachDatabase(c, db); });
}

HRESULT CoQvDbTools::Delete(IDispatch* connection, const char* dbName)
{
    return onDatabase(connection, dbName, E_FAIL, false, [](auto& c, const auto& db) { deleteDatabase(c, db); });
}

HRESULT CoQvDbTools::GetInfo(IDispatch* connection, const char* dbName, IDispatch** info)
{
    if (!info)
        return E_INVALIDARG;
    // handOut reports by HRESULT, which onDatabase would drop, so com::check is needed to bring a
    // failed QueryInterface to the caller.
    return onDatabase(connection, dbName, E_FAIL, false,
                      [&](auto& c, const auto& db) { com::check(handOut(databaseInfo(c, db), info)); });
}

// The answer is cleared before name and connection are tested, so a call refused by those tests
// leaves 0.
HRESULT CoQvDbTools::DbExists(IDispatch* connection, const char* dbName, VARIANT_BOOL* exists)
{
    if (!exists)
        return E_INVALIDARG;
    *exists = 0;
    return onDatabase(connection, dbName, E_FAIL, false,
                      [&](auto& c, const auto& db) { *exists = databaseExistsHere(c, db) ? 1 : 0; });
}

// An unusable connection gives E_INVALIDARG here and in RenamePdm, where the tools above give
// E_FAIL. A null new name arrives as an empty string.
HRESULT CoQvDbTools::RenameDb(IDispatch* connection, const char* oldDbName, const char* newDbName)
{
    return onDatabase(connection, oldDbName, E_INVALIDARG, false,
                      [&](auto& c, const auto& db) { renameDatabase(c, db, textOf(newDbName)); });
}

HRESULT CoQvDbTools::RenamePdm(IDispatch* connection, const char* dbName, const char* newPdmName)
{
    return onDatabase(connection, dbName, E_INVALIDARG, false,
                      [&](auto& c, const auto& db) { setPdmName(c, db, textOf(newPdmName)); });
}

// ---- program information

HRESULT CoQvProgInfo::GetProgName(com::Bstr* name)
{
    if (!name)
        return E_INVALIDARG;
    *name = kProgramName;
    return S_OK;
}

HRESULT CoQvProgInfo::GetVersions(long* ver1, long* ver2, long* ver3, long* ver4, com::Bstr* version,
                                  com::Bstr* dbVersion, com::Bstr* versionName)
{
    if (!ver1 || !ver2 || !ver3 || !ver4)
        return E_INVALIDARG;
    const auto& program = programVersion();
    *ver1 = program.numbers[0];
    *ver2 = program.numbers[1];
    *ver3 = program.numbers[2];
    *ver4 = program.numbers[3];
    if (version)
        *version = program.text + "." + std::to_string(program.numbers[3]);
    if (dbVersion)
        *dbVersion = program.dbVersion;
    if (versionName)
        *versionName = program.name;
    return S_OK;
}

// Gives the text without the fourth number that GetVersions appends.
HRESULT CoQvProgInfo::GetProgramVer(com::Bstr* version)
{
    if (!version)
        return E_INVALIDARG;
    *version = programVersion().text;
    return S_OK;
}

HRESULT CoQvProgInfo::GetVerFlag(long* flag)
{
    if (!flag)
        return E_INVALIDARG;
    *flag = programVersion().flag;
    return S_OK;
}

// Looks at neither argument: the answer is S_OK for any connection, and the message stays as the
// caller passed it.
HRESULT CoQvProgInfo::CanRun(IDispatch*, com::Bstr*)
{
    return S_OK;
}

HRESULT CoQvProgInfo::GetPdmType(com::Bstr* type)
{
    if (!type)
        return E_INVALIDARG;
    *type = kPdmType;
    return S_OK;
}

HRESULT CoQvProgInfo::CanCreateNewPdm(VARIANT_BOOL* allowed)
{
    if (!allowed)
        return E_INVALIDARG;
    *allowed = 1;
    return S_OK;
}

HRESULT CoQvProgInfo::SinglePdm(VARIANT_BOOL* single)
{
    if (!single)
        return E_INVALIDARG;
    *single = 1;
    return S_OK;
}

// Both pointers are tested before either is written, so a refused call changes nothing.
HRESULT CoQvProgInfo::GetSinglePdmDbName(com::Bstr* pdmName, com::Bstr* dbName)
{
    if (!pdmName || !dbName)
        return E_INVALIDARG;
    *pdmName = kSinglePdmName;
    *dbName = kSinglePdmDbName;
    return S_OK;
}

HRESULT CoQvProgInfo::DemoDataEvailable(long* available)
{
    if (!available)
        return E_INVALIDARG;
    *available = 0;
    return S_OK;
}

// Hands back the statement as text; no connection is involved, so running it is left to the
// caller.
HRESULT CoQvProgInfo::GetPermissionsSQL(long userId, com::Bstr* sql)
{
    if (!sql)
        return E_INVALIDARG;
    *sql = permissionsSql(userId);
    return S_OK;
}

// ---- server manager

HRESULT CoQvSrvManager::GetServers(IDispatch** servers)
{
    if (!servers)
        return E_INVALIDARG;
    // servers() is called on the class, so the list needs neither a connection nor manager_.
    return com::guarded([&] { return handOut(SrvManager::servers(), servers); });
}

HRESULT CoQvSrvManager::GetVelDatabases(IDispatch* connection, const char* velType, const char* velValue,
                                        IDispatch** list, VARIANT_BOOL refresh)
{
    // The parameter list hides the method of the same name, so the call needs this-> to compile.
    return this->list(connection, velType, velValue, list, refresh, false);
}

HRESULT CoQvSrvManager::GetVelDatabasesEx(IDispatch* connection, const char* velType, const char* velValue,
                                          IDispatch** list, VARIANT_BOOL refresh)
{
    return this->list(connection, velType, velValue, list, refresh, true);
}

HRESULT CoQvSrvManager::list(IDispatch* connection, const char* velType, const char* velValue, IDispatch** list,
                             VARIANT_BOOL refresh, bool extended)
{
    if (!connection || !list)
        return E_INVALIDARG;
    auto target = ado::connectionOf(connection);
    if (!target)
        return S_FALSE;
    return com::guarded([&] {
        // The connection belongs to the caller, so its timeout is remembered and put back on both
        // ways out. In ADO a command timeout of 0 means waiting without limit.
        const long timeout = target->commandTimeout();
        target->setCommandTimeout(0);
        std::shared_ptr<ado::Recordset> found;
        try {
            // found is declared outside the try block so that it outlives it and can be handed out
            // once the timeout is restored.
            found = manager_.velDatabases(*target, textOf(velType), textOf(velValue), extended, refresh != 0);
        } catch (...) {
            target->setCommandTimeout(timeout);
            throw;
        }
        target->setCommandTimeout(timeout);
        return handOut(std::move(found), list);
    });
}

// ---- users manager

HRESULT CoQvUsersManager::Init(IDispatch* connection)
{
    // Has to come before the other calls: those that test hasConnection() answer S_FALSE until
    // users_ has a connection.
    if (!connection)
        return E_INVALIDARG;
    users_.init(ado::connectionOf(connection));
    return S_OK;
}

HRESULT CoQvUsersManager::IsMainUserPasswordCorrect(const char* password)
{
    return IsPasswordCorrect(kHeadUserId, password);
}

HRESULT CoQvUsersManager::GetMainUserPassword(com::Bstr* password)
{
    return GetUserPassword(kHeadUserId, password);
}

// A wrong password is S_FALSE, not an error, so the caller must compare with S_OK; SUCCEEDED would
// accept both answers.
HRESULT CoQvUsersManager::IsPasswordCorrect(long userId, const char* password)
{
    return com::guarded([&] { return users_.isPasswordCorrect(userId, textOf(password)) ? S_OK : S_FALSE; });
}

HRESULT CoQvUsersManager::GetUserPassword(long userId, com::Bstr* password)
{
    if (!password)
        return E_INVALIDARG;
    if (!users_.hasConnection())
        return S_FALSE;
    return com::guarded([&] { *password = users_.userPassword(userId); });
}

// A null password is refused instead of being read as empty; an empty string is passed on as the
// new password.
HRESULT CoQvUsersManager::SetUserPassword(long userId, const char* password)
{
    if (!password)
        return E_INVALIDARG;
    if (!users_.hasConnection())
        return S_FALSE;
    return com::guarded([&] { users_.setUserPassword(userId, password); });
}

// The output is null from the start, so a missing connection or a missing list leaves a null
// pointer along with S_FALSE.
HRESULT CoQvUsersManager::GetUserNamePwdList(IDispatch** list)
{
    if (!list)
        return E_INVALIDARG;
    *list = nullptr;
    if (!users_.hasConnection())
        return S_FALSE;
    return com::guarded([&]() -> HRESULT {
        auto found = users_.userList();
        return found ? handOut(std::move(found), list) : S_FALSE;
    });
}

// The id is set to -1 before any lookup, so an unknown name or a missing connection leaves -1
// together with S_FALSE.
HRESULT CoQvUsersManager::GetUserID(const char* userName, long* userId)
{
    if (!userId)
        return E_INVALIDARG;
    *userId = -1;
    if (!users_.hasConnection())
        return S_FALSE;
    return com::guarded([&]() -> HRESULT {
        const auto found = users_.userId(textOf(userName));
        if (!found)
            return S_FALSE;
        *userId = *found;
        return S_OK;
    });
}

// ---- scrambler

HRESULT CoQvScrambler::Encode(const char* text, com::Bstr* scrambled)
{
    if (!scrambled)
        return E_INVALIDARG;
    return com::guarded([&] { *scrambled = archive::EncodeStoredText(textOf(text)); });
}

HRESULT CoQvScrambler::Decode(const char* scrambled, com::Bstr* text)
{
    if (!text)
        return E_INVALIDARG;
    return com::guarded([&] { *text = archive::DecodeStoredText(textOf(scrambled)); });
}

} // namespace qx::dbman
