#pragma once
// The data factory: the application's one source of database connections, and the engine that reads,
// stores and deletes the plug-ins' data objects from their definition records.
//
// Connections by kind, all to the database of the login: 0 the login's own, 1 without waiting for
// locks, 2 plain (new identifiers are drawn on it, outside any save's transaction), 3 reading
// uncommitted rows. Each registers its server process in pd_Sesja.
//
// Every save and every delete of a data object is one transaction on the main connection: it either
// happens whole or leaves the database as it was, and the object's recordsets as they were before it.

#include "framework/app/datadefs.h"
#include "interfaces/data.h"
#include "platform/ado/com_objects.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qx::app {

class Transaction;

enum tagConnType : long {
    ConnMain = 0,
    ConnNoLockWait = 1,
    ConnPlain = 2,
    ConnReadUncommitted = 3,
};

// The HRESULT of an identifier request the counter could not answer.
inline constexpr HRESULT E_NO_IDENTIFIER = static_cast<HRESULT>(0x80040F38u);

// Identifiers given during one save: "<definition>_<key field>_<temporary key>" → identifier.
using SaveMap = std::map<std::string, std::int32_t>;

class CRtDataFactory {
public:
    CRtDataFactory();
    virtual ~CRtDataFactory();
    CRtDataFactory(const CRtDataFactory&) = delete;
    CRtDataFactory& operator=(const CRtDataFactory&) = delete;

    virtual HRESULT NewData(IFlgDataSetup* object);
    virtual HRESULT ReadData(IFlgDataSetup* object);
    virtual HRESULT InsertData(IFlgDataSetup* object);
    virtual HRESULT UpdateData(IFlgDataSetup* object);
    virtual HRESULT DeleteData(IFlgDataSetup* object);
    virtual HRESULT RequeryData(IFlgDataSetup* object);
    virtual HRESULT OpenRecordset(IFlgDataSetup* object, long definition);
    virtual HRESULT SetConnection(IUnknown* connection);
    virtual HRESULT GetDefaultConnection(IDispatch** connection);
    virtual HRESULT GetConnection(long kind, IDispatch** connection);
    virtual HRESULT OpenConnection(IDispatch** connection);
    virtual HRESULT GetNewIdentifier(const char* table, long count, long* first);
    virtual HRESULT GetAssignedIdentifier(IFlgDataSetup* object, const char* definition, const char* keyField,
                                          long temporaryKey, long* identifier);

    // Runs the session statement again on every connection (after a change of user).
    void RefreshSession();
    // Every connection of the factory whose session the server ended (a restart) gets a new one,
    // registered and set up as the lost one was; throws the cause when one cannot be had. Connections
    // handed out by OpenConnection are their holders' to renew.
    void ReconnectLost();
    void SetHostInstance(IFlgInstance* host);
    void SetApplicationId(std::uint32_t id) { m_nApplicationId = id; }
    // Drops every connection (the end of the program).
    void RemoveAllConnections();
    std::shared_ptr<qx::ado::Connection> MainConnection() const;

private:
    struct SavedView;
    class SaveRun;

    std::shared_ptr<qx::ado::Connection> openLike(const qx::ado::Connection& main) const;
    // The statements that register a session in pd_Sesja, followed by what a new session of `kind`
    // (-1: a connection handed out) runs after a reconnection to be set up as the lost one was.
    std::vector<qx::ado::Connection::Statement> sessionStatements(long kind) const;
    void keepSessionSetup(qx::ado::Connection& connection, long kind) const;
    // Registers the connection's session, and has a new one after a reconnection do the same.
    void registerSession(qx::ado::Connection& connection, long kind) const;
    std::vector<std::shared_ptr<qx::ado::Recordset>> readBases(IFlgDataSetup* object, const std::vector<long>& numbers,
                                                               std::int32_t rootKey);
    void readDefinitions(IFlgDataSetup* object, const std::vector<long>& numbers, std::int32_t rootKey);
    // The base recordset of definition `n` with the rows of the given keys as they are in the database.
    std::shared_ptr<qx::ado::Recordset> readBaseByKeys(IFlgDataSetup* object, long n,
                                                       const std::vector<std::int32_t>& keys);
    HRESULT store(IFlgDataSetup* object, bool isNew);
    // A failed save: the transaction rolled back, the base recordsets read again, the temporary
    // keys, filters and positions put back; returns the failure to report.
    HRESULT AbortSave(HRESULT hr, IFlgDataSetup* object, SaveRun& run, Transaction* transaction, bool changedBase,
                      bool isNew);
    // `working`: the definition's working recordset; `workingKey` is given its key field when the
    // recordset has rows, for ApplyWorkingRows to take instead of finding it again.
    HRESULT AssignIdentifiers(IFlgDataSetup* object, long n, qx::ado::Recordset& working, SaveMap& saveMap,
                              const qx::ado::Field*& workingKey);
    // Room that applying the rows of one definition leaves to the next.
    struct ApplyRoom;
    void ApplyWorkingRows(qx::ado::Recordset& base, qx::ado::Recordset& working, const FLG_DATA_DEF& record,
                          const qx::ado::Field* workingKey, ApplyRoom& room);
    void RestoreTemporaryKeys(IFlgDataSetup* object, const SaveMap& saveMap);
    // The extra fields of a definition's column list, parsed once per text.
    const std::vector<FLG_EXTRA_FIELD>& ExtraFields(const FLG_DATA_DEF& record);
    SaveMap* FindSaveMap(IFlgDataSetup* object) const;

    // The connection of a kind, null when the kind is missing or holds no connection.
    std::shared_ptr<qx::ado::Connection> connectionOfKind(long kind) const;

    std::map<long, qx::com::ComPtr<IUnknown>> m_connections;
    qx::com::ComPtr<IAdoConnection> m_pMainConnection;
    // The save maps of the saves under way, by object: a few at most, looked up at every identifier.
    std::vector<std::pair<IFlgDataSetup*, SaveMap*>> m_saveMaps;
    std::map<std::string, std::vector<FLG_EXTRA_FIELD>, std::less<>> m_extraFields;
    qx::com::ComPtr<IFlgInstance> m_pHost;
    std::uint32_t m_nApplicationId = 0;
};

} // namespace qx::app
