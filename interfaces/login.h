#pragma once
// The interfaces of the login family: what the login manager asks of the product's database objects
// (creator, validator and upgrader, tools, server manager, users manager, program information,
// scrambler), the events those objects fire back, and the host's hand-over of them
// (`ILoginParams2`). The product's objects live in the plug-in dbman; the login manager and the host
// reach them only through these declarations. Slot orders are the contract.
//
// Conventions as in host.h: text goes in as `const char*` (UTF-8, nullptr the null string) and comes
// out through `qx::com::Bstr*`; ADO connections and recordsets travel as IDispatch
// (platform/ado/com_objects.h wraps and unwraps them). A truth value handed out as VARIANT_BOOL or
// long is 1 or 0 unless a method says otherwise: callers test for non-zero.

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/oleauto.h"

// Progress of a long database operation, fired synchronously on the caller's thread.
struct IDbLoginEvents2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{76B752D8-01BB-4B95-ACDE-A99BD5183379}");

    virtual HRESULT Message(const char* bstrMsg) = 0;
    // 0 to 100: the current step.
    virtual HRESULT PercentComplete(long nPercent) = 0;
    // 0 to 100: one item inside the current step.
    virtual HRESULT SecondPercentComplete(long nPercent) = 0;
    virtual HRESULT ProcessStarted() = 0;
    virtual HRESULT ProcessCompleted() = 0;
    // Asks the user; `lFlags` are a message box's style bits, the pressed button (IDYES 6, IDNO 7)
    // comes back through `plUnswer`.
    virtual HRESULT MessageBox(const char* bstrMsg, long lFlags, long* plUnswer) = 0;
};

// Names and existence of company databases.
struct IDbManager2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{CEF515A9-93FD-4C23-A069-2A8AC9AEF41B}");

    // The database name made from a company name.
    virtual HRESULT ConvertPdm2DbName(const char* pdmName, qx::com::Bstr* dbName) = 0;
    // S_OK with 1 when the database exists on the server, 0 when it does not or the server cannot be
    // asked with that login.
    virtual HRESULT DbExists(const char* server, const char* sqlUser, const char* sqlPassword, const char* dbName,
                             VARIANT_BOOL loginSecure, VARIANT_BOOL* exists) = 0;
    // The company name stored in the connection's current database; E_FAIL when it has none.
    virtual HRESULT GetPdmName(IDispatch* connection, qx::com::Bstr* name) = 0;
};

struct IDbCreator2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{2C2231A5-E955-4656-B3F2-A3BD9E9B1EDF}");

    // Creates the company database on the connection's server and marks it; a failed creation leaves
    // nothing behind. S_FALSE without a usable connection.
    virtual HRESULT Create(IDispatch* connection, const char* dbName, const char* pdmName, const char* bstrVelPdmType,
                           const char* bstrVelPdmValue, const char* bstrNazwaPdmType, const char* progVer,
                           const char* dbVer, VARIANT_BOOL vbDaneDemo) = 0;
    virtual HRESULT PostCreate(IDispatch* connection, const char* dbName) = 0;
};

struct IDbValidator2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{CF70A938-B2C6-4393-BC10-E9D1DA3474B2}");

    // 1 behind `result` when the database carries the product's marker.
    virtual HRESULT IsVelPdm(IDispatch* connection, const char* dbName, const char* pdmType, long* result) = 0;
    // Moves the connection to the database and answers its company name; E_FAIL for a database that
    // is not the product's or has no name.
    virtual HRESULT Validate(IDispatch* connection, const char* server, const char* dbName, const char* progVer,
                             const char* sqlUser, const char* sqlPassword, const char* pdmType,
                             qx::com::Bstr* pdmName) = 0;
    // For the connection's current database: whether the structure must be brought up to `progVer`.
    // 0x80040F17 for a pre-release database, 0x80040F18 for one newer than the program.
    virtual HRESULT IsUpgradeNeeded(IDispatch* connection, const char* progVer, VARIANT_BOOL* upgradeNeeded,
                                    VARIANT_BOOL* beta, qx::com::Bstr* dbVer) = 0;
    // Upgrades the database with a safety copy; `errorMessage` receives the text of a failure.
    virtual HRESULT UpdateDb(IDispatch* connection, const char* server, const char* sqlUser, const char* sqlPassword,
                             VARIANT_BOOL loginSecure, const char* dbName, const char* pdmName, const char* version,
                             qx::com::Bstr* errorMessage) = 0;
    virtual HRESULT PostUpdate() = 0;
};

// Maintenance of one database on the connection's server.
struct IDbTools2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{EF7FAB97-380C-41BF-B59E-861AC413B907}");

    virtual HRESULT Shrink(IDispatch* connection, const char* dbName) = 0;
    // Takes the database offline (no new connections, the open ones ended).
    virtual HRESULT Detach(IDispatch* connection, const char* dbName) = 0;
    // Brings an offline database online again.
    virtual HRESULT Attach(IDispatch* connection, const char* dbName, const char* dataFileName) = 0;
    virtual HRESULT Delete(IDispatch* connection, const char* dbName) = 0;
    // A recordset of "Param" and "Value" rows describing the database.
    virtual HRESULT GetInfo(IDispatch* connection, const char* dbName, IDispatch** info) = 0;
    virtual HRESULT DbExists(IDispatch* connection, const char* dbName, VARIANT_BOOL* exists) = 0;
    virtual HRESULT RenameDb(IDispatch* connection, const char* oldDbName, const char* newDbName) = 0;
    virtual HRESULT RenamePdm(IDispatch* connection, const char* dbName, const char* newPdmName) = 0;
};

struct ISrvManager2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{C07CD91B-0B6A-44D6-8B9C-3CD00FC6FC15}");

    // A recordset with the field "Name" of the servers the program knows.
    virtual HRESULT GetServers(IDispatch** servers) = 0;
    // The company databases of the connection's server: "Id", "Name", "FullName", sorted by
    // "FullName". The list is kept and handed out again until `refresh` asks for a new one.
    virtual HRESULT GetVelDatabases(IDispatch* connection, const char* velType, const char* velValue,
                                    IDispatch** list, VARIANT_BOOL refresh) = 0;
    // The same with "DbVer", "Status", "IsAutoClose" and "ReadOnly".
    virtual HRESULT GetVelDatabasesEx(IDispatch* connection, const char* velType, const char* velValue,
                                      IDispatch** list, VARIANT_BOOL refresh) = 0;
};

// The program users of the office database; the head user has the identifier 1.
struct IUsersManager2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{EC98C1FB-E086-497E-87B6-59F97C33D23D}");

    virtual HRESULT Init(IDispatch* connection) = 0;
    virtual HRESULT IsMainUserPasswordCorrect(const char* password) = 0;
    virtual HRESULT GetMainUserPassword(qx::com::Bstr* password) = 0;
    // S_OK when the password is the user's, S_FALSE when it is not, a failure otherwise.
    virtual HRESULT IsPasswordCorrect(long userId, const char* password) = 0;
    virtual HRESULT GetUserPassword(long userId, qx::com::Bstr* password) = 0;
    virtual HRESULT SetUserPassword(long userId, const char* password) = 0;
    // The active users: "Nazwa" (display name) and "Haslo" (non-empty when the user has a password).
    virtual HRESULT GetUserNamePwdList(IDispatch** list) = 0;
    // S_FALSE and -1 when no user has the display name.
    virtual HRESULT GetUserID(const char* userName, long* userId) = 0;
};

struct IProgInfo2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{2139D3E2-2F4E-4980-980E-7C9CEE20D656}");

    virtual HRESULT GetProgName(qx::com::Bstr* name) = 0;
    virtual HRESULT GetVersions(long* ver1, long* ver2, long* ver3, long* ver4, qx::com::Bstr* version,
                                qx::com::Bstr* dbVersion, qx::com::Bstr* versionName) = 0;
    virtual HRESULT GetProgramVer(qx::com::Bstr* version) = 0;
    virtual HRESULT GetVerFlag(long* flag) = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT CanRun(IDispatch* connection, qx::com::Bstr* message) = 0;
    // The name of the database property that marks the product's company databases.
    virtual HRESULT GetPdmType(qx::com::Bstr* type) = 0;
    virtual HRESULT CanCreateNewPdm(VARIANT_BOOL* allowed) = 0;
    virtual HRESULT SinglePdm(VARIANT_BOOL* single) = 0;
    virtual HRESULT GetSinglePdmDbName(qx::com::Bstr* pdmName, qx::com::Bstr* dbName) = 0;
    virtual HRESULT DemoDataEvailable(long* available) = 0;
    // The query of the rights (identifier, name) the user lacks.
    virtual HRESULT GetPermissionsSQL(long userId, qx::com::Bstr* sql) = 0;
};

// Stored passwords in the scrambled form the office keeps them in.
struct IScrambler2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{20D0CFFF-7563-479A-88D9-C672E0093AC1}");

    virtual HRESULT Encode(const char* text, qx::com::Bstr* scrambled) = 0;
    // A text that is not in the scrambled form comes back unchanged.
    virtual HRESULT Decode(const char* scrambled, qx::com::Bstr* text) = 0;
};

inline constexpr CLSID CLSID_CoQvScrambler = qx::base::guid("{6F47EC71-B364-49AE-BA67-AE4CA36A28FC}");

// The login manager of the login components: the host logs in through it, changes the server, the
// company database, the operator or the password, and takes the open connection afterwards.
// Results: S_OK done, S_FALSE (1) the user gave up, a failure code otherwise.
struct ILoginMan2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{D15E78A1-D9C1-4C93-A1E9-F360D4FEF51C}");

    // `loginInfo` answers IFlgLoginInfo and ILoginParams2.
    virtual HRESULT Login(IUnknown* loginInfo) = 0;
    virtual HRESULT ChangeServer(IUnknown* loginInfo) = 0;
    virtual HRESULT ChangeCompany(IUnknown* loginInfo) = 0;
    virtual HRESULT ChangeOperator(IUnknown* loginInfo) = 0;
    // `instance` is the host's instance, which answers IFlgLoginInfo.
    virtual HRESULT ChangePassword(IUnknown* instance) = 0;
    // The login's connection with a reference for the caller; null and S_OK before a login.
    virtual HRESULT GetConnection(IDispatch** connection) = 0;
};

inline constexpr CLSID CLSID_CoLoginMan2 = qx::base::guid("{23C13C56-414B-4297-8BD9-8A8622273DBF}");

// The product's database objects that the host hands the login through ILoginParams2.
inline constexpr CLSID CLSID_CoQvDbCreator = qx::base::guid("{6A1ACF84-E8D1-4214-8644-B231D5B4ECBE}");
inline constexpr CLSID CLSID_CoQvDbValidator = qx::base::guid("{F5765D92-6955-4B55-BB37-0AFAAD28CA12}");
inline constexpr CLSID CLSID_CoQvSrvManager = qx::base::guid("{E933215B-4E41-40BC-BE03-164F89CA129B}");
inline constexpr CLSID CLSID_CoQvProgInfo = qx::base::guid("{AD351703-982B-4144-83E7-D0098042F09F}");
inline constexpr CLSID CLSID_CoQvUsersManager = qx::base::guid("{870E438C-10EA-45EE-8C58-7F6C41D24F35}");

// The host hands the login the product's objects: one of each per process, created on first request.
struct ILoginParams2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{63458888-4420-4AF3-B224-B37C7AAA6310}");

    virtual HRESULT GetDbCreator(IDbCreator2** creator) = 0;
    virtual HRESULT GetDbValidator(IDbValidator2** validator) = 0;
    virtual HRESULT GetSrvManager(ISrvManager2** manager) = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT GetProgInfo(IProgInfo2** info) = 0;
    virtual HRESULT GetUsersManager(IUsersManager2** manager) = 0;
};
