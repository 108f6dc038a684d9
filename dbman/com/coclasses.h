/*
 * The classes couple COM interfaces to database objects or to free functions. The creator, the
 * validator and the server manager also own a connection point: their object gets events_, which
 * passes each report through point_ to the advised sinks. DbManagerMethods is written once for the
 * creator and the validator and reaches the object of either through the virtual manager(). The
 * users manager depends on call order, as Init supplies the connection its other methods work
 * with.
 */
#pragma once
// The plug-in's COM classes: thin shells that take the caller's arguments, hand the work to the
// database objects and answer HRESULTs, with the cause in the error information.

#include "dbman/com/login_events.h"
#include "dbman/objects/creator.h"
#include "dbman/objects/srvmanager.h"
#include "dbman/objects/users.h"
#include "dbman/objects/validator.h"
#include "interfaces/login.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

namespace qx::dbman {

// IDbManager2 of the creator and the validator, on their database object.
class DbManagerMethods : public IDbManager2 {
public:
    // MakeDbName alone decides the result; no connection is used, and a null PDM name counts as
    // empty.
    HRESULT ConvertPdm2DbName(const char* pdmName, com::Bstr* dbName) override;
    HRESULT DbExists(const char* server, const char* sqlUser, const char* sqlPassword, const char* dbName,
                     VARIANT_BOOL loginSecure, VARIANT_BOOL* exists) override;
    HRESULT GetPdmName(IDispatch* connection, com::Bstr* name) override;

protected:
    // Gives GetPdmName the object to work on. Both overrides return a member of the COM object, so
    // the reference must not be kept beyond that object's life.
    virtual CDbManager& manager() = 0;
};

// The IDbManager2 methods come ready from DbManagerMethods, so this class adds only its own two
// calls and manager().
class CoQvDbCreator : public com::Implements<com::SupportsErrorInfo<IDbCreator2>, IDbCreator2, DbManagerMethods,
                                             com::ConnectionPointContainer> {
public:
    static constexpr CLSID clsid = CLSID_CoQvDbCreator;
    static constexpr bool aggregatable = true;

    // vbDaneDemo is accepted but has no effect on what is created.
    HRESULT Create(IDispatch* connection, const char* dbName, const char* pdmName, const char* bstrVelPdmType,
                   const char* bstrVelPdmValue, const char* bstrNazwaPdmType, const char* progVer,
                   const char* dbVer, VARIANT_BOOL vbDaneDemo) override;
    HRESULT PostCreate(IDispatch* connection, const char* dbName) override;

private:
    CDbManager& manager() override { return creator_; }

    // The order of these three members matters: they are built from top to bottom, each from the
    // one before, and destroyed in reverse. With creator_ placed first, it would be given an
    // events_ that is not yet built.
    LoginEventsPoint point_{*this};
    FiredEvents events_{point_};
    CDbCreator creator_{events_};
};

// Checks and upgrades databases. Its methods take the connection anew on each call, so none relies
// on an earlier call having supplied it.
class CoQvDbValidator : public com::Implements<com::SupportsErrorInfo<IDbValidator2>, IDbValidator2, DbManagerMethods,
                                               com::ConnectionPointContainer> {
public:
    static constexpr CLSID clsid = CLSID_CoQvDbValidator;
    static constexpr bool aggregatable = true;

    HRESULT IsVelPdm(IDispatch* connection, const char* dbName, const char* pdmType, long* result) override;
    HRESULT Validate(IDispatch* connection, const char* server, const char* dbName, const char* progVer,
                     const char* sqlUser, const char* sqlPassword, const char* pdmType, com::Bstr* pdmName) override;
    HRESULT IsUpgradeNeeded(IDispatch* connection, const char* progVer, VARIANT_BOOL* upgradeNeeded,
                            VARIANT_BOOL* beta, com::Bstr* dbVer) override;
    HRESULT UpdateDb(IDispatch* connection, const char* server, const char* sqlUser, const char* sqlPassword,
                     VARIANT_BOOL loginSecure, const char* dbName, const char* pdmName, const char* version,
                     com::Bstr* errorMessage) override;
    // UpdateDb gives this step to the validator as a callback, and as part of the interface it can
    // also be called from outside.
    HRESULT PostUpdate() override;

private:
    CDbManager& manager() override { return validator_; }

    // Keep this order: events_ holds a reference to point_, and validator_ is built from events_.
    LoginEventsPoint point_{*this};
    FiredEvents events_{point_};
    CDbValidator validator_{events_};
};

// Has no members of its own, so the calls depend on no earlier one: each works on the connection
// and name it is given. It offers no connection point, so no progress is reported.
class CoQvDbTools : public com::Implements<com::SupportsErrorInfo<IDbTools2>, IDbTools2> {
public:
    static constexpr CLSID clsid = base::guid("{7EE7ADE4-2585-4375-B4A1-843069C491D7}");
    static constexpr bool aggregatable = true;

    HRESULT Shrink(IDispatch* connection, const char* dbName) override;
    HRESULT Detach(IDispatch* connection, const char* dbName) override;
    HRESULT Attach(IDispatch* connection, const char* dbName, const char* dataFileName) override;
    HRESULT Delete(IDispatch* connection, const char* dbName) override;
    HRESULT GetInfo(IDispatch* connection, const char* dbName, IDispatch** info) override;
    HRESULT DbExists(IDispatch* connection, const char* dbName, VARIANT_BOOL* exists) override;
    HRESULT RenameDb(IDispatch* connection, const char* oldDbName, const char* newDbName) override;
    HRESULT RenamePdm(IDispatch* connection, const char* dbName, const char* newPdmName) override;
};

// Answers from constants and the program's version data without touching a database, so it can be
// asked before any connection exists.
class CoQvProgInfo : public com::Implements<com::SupportsErrorInfo<IProgInfo2>, IProgInfo2> {
public:
    static constexpr CLSID clsid = CLSID_CoQvProgInfo;
    static constexpr bool aggregatable = true;

    HRESULT GetProgName(com::Bstr* name) override;
    HRESULT GetVersions(long* ver1, long* ver2, long* ver3, long* ver4, com::Bstr* version, com::Bstr* dbVersion,
                        com::Bstr* versionName) override;
    HRESULT GetProgramVer(com::Bstr* version) override;
    HRESULT GetVerFlag(long* flag) override;
    // Keeps a place in the interface: COM callers reach methods by position, so removing it there
    // would shift those that follow.
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT CanRun(IDispatch* connection, com::Bstr* message) override;
    HRESULT GetPdmType(com::Bstr* type) override;
    HRESULT CanCreateNewPdm(VARIANT_BOOL* allowed) override;
    HRESULT SinglePdm(VARIANT_BOOL* single) override;
    HRESULT GetSinglePdmDbName(com::Bstr* pdmName, com::Bstr* dbName) override;
    HRESULT DemoDataEvailable(long* available) override;
    HRESULT GetPermissionsSQL(long userId, com::Bstr* sql) override;
};

// Lists servers and databases; only the database lists need a connection from the caller.
class CoQvSrvManager : public com::Implements<com::SupportsErrorInfo<ISrvManager2>, ISrvManager2,
                                              com::ConnectionPointContainer> {
public:
    static constexpr CLSID clsid = CLSID_CoQvSrvManager;
    static constexpr bool aggregatable = true;

    HRESULT GetServers(IDispatch** servers) override;
    HRESULT GetVelDatabases(IDispatch* connection, const char* velType, const char* velValue, IDispatch** list,
                            VARIANT_BOOL refresh) override;
    HRESULT GetVelDatabasesEx(IDispatch* connection, const char* velType, const char* velValue, IDispatch** list,
                              VARIANT_BOOL refresh) override;

private:
    // The shared body of both database lists, which differ only in extended. It lifts the
    // connection's command timeout while the search runs.
    HRESULT list(IDispatch* connection, const char* velType, const char* velValue, IDispatch** list,
                 VARIANT_BOOL refresh, bool extended);

    // Same build order as in the creator: the sinks' point, the events on it, then the object that
    // reports.
    LoginEventsPoint point_{*this};
    FiredEvents events_{point_};
    SrvManager manager_{events_};
};

class CoQvUsersManager : public com::Implements<com::SupportsErrorInfo<IUsersManager2>, IUsersManager2> {
public:
    static constexpr CLSID clsid = CLSID_CoQvUsersManager;
    static constexpr bool aggregatable = true;

    HRESULT Init(IDispatch* connection) override;
    HRESULT IsMainUserPasswordCorrect(const char* password) override;
    HRESULT GetMainUserPassword(com::Bstr* password) override;
    HRESULT IsPasswordCorrect(long userId, const char* password) override;
    HRESULT GetUserPassword(long userId, com::Bstr* password) override;
    HRESULT SetUserPassword(long userId, const char* password) override;
    HRESULT GetUserNamePwdList(IDispatch** list) override;
    HRESULT GetUserID(const char* userName, long* userId) override;

private:
    // Carries the connection from Init over to the later calls, so those need no connection
    // argument; another Init hands it a different one.
    UsersManager users_;
};

// Works on text alone, so it needs no connection and no earlier call; null text counts as empty.
class CoQvScrambler : public com::Implements<com::SupportsErrorInfo<IScrambler2>, IScrambler2> {
public:
    static constexpr CLSID clsid = base::guid("{6F47EC71-B364-49AE-BA67-AE4CA36A28FC}");
    static constexpr bool aggregatable = true;

    HRESULT Encode(const char* text, com::Bstr* scrambled) override;
    HRESULT Decode(const char* scrambled, com::Bstr* text) override;
};

} // namespace qx::dbman
