#pragma once
// The application data, second base of the application object: the program's names, the parts of
// the application (each made by a virtual factory a derived application may override), the object
// pool, the per-user settings kept in the database, and the take-over of a login's connection.

#include "framework/app/objectpool.h"
#include "interfaces/host.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qx::xml {
class Node;
}

namespace qx::app {

class CRtDataFactory;
class CRtErrorRepository;
class CRtEventRepository;
class CRtInfo;
class CRtParametry;
class CRtProgress;

// The application's automation class factory: which type library the application registers.
class CRtAutoObjectFactory {
public:
    GUID m_typeLibraryId{};
};

class CRtAppData {
public:
    CRtAppData();
    virtual ~CRtAppData();
    CRtAppData(const CRtAppData&) = delete;
    CRtAppData& operator=(const CRtAppData&) = delete;

    virtual std::unique_ptr<CRtDataFactory> CreateDataFactory();
    virtual std::unique_ptr<CRtEventRepository> CreateEventRepository();
    virtual std::unique_ptr<CRtErrorRepository> CreateErrorRepository();
    // None in the base: the frame supplies its progress window, the product its skin.
    virtual std::unique_ptr<CRtProgress> CreateProgress();
    // The product's skin object behind IFlgSkin.
    virtual qx::com::ComPtr<IFlgSkin> CreateSkin();
    virtual std::unique_ptr<CRtInfo> CreateInfo();
    virtual std::unique_ptr<CRtParametry> CreateParametry();
    // The settings after the settings version; a null stream when the user has none yet.
    virtual BOOL ApplyUserSettings(qx::com::ComPtr<IStream> stream, std::int32_t version);
    virtual BOOL LoadUserSettings();
    // FALSE: nothing to save (the base).
    virtual BOOL WriteUserSettings(qx::com::ComPtr<IStream> stream);
    virtual void SaveUserSettings();
    virtual BOOL IsClassEnabled(REFCLSID clsid);
    virtual long IsProgIdEnabled(const char* progId);
    // The base tells every pooled object that has IFlgRefresh, in key order.
    virtual HRESULT RefreshAllServices(REFGUID clsid, long kind, const qx::com::Variant& id);
    virtual HRESULT SelectConfigNode(const char* xpath, qx::xml::Node* node);
    // Takes over a login's connection: the pool is emptied, the parameters become stale, the
    // user's settings are loaded; E_FAIL when OnConnected refuses.
    virtual HRESULT SetConnection(IDispatch* connection);
    virtual BOOL OnConnected();

    void ClearPool() { m_pool.Clear(); }
    CRtObjectPool& Pool() { return m_pool; }
    // "<company> na serwerze <server>", "serwer <server>" for a server session, empty without a
    // connection.
    std::string GetConnectionCaption();

    // Lets the parts go in the reverse order of their dependencies. A derived class that is itself
    // the host the factory and the parameters hold calls it while it still is one.
    void ReleaseParts();

    // Reports an error that reaches no caller to the error repository (and so to the error log), with
    // `source` as its detail: the cause it names, never what another call left behind.
    void LogError(const std::string& text, HRESULT error, const char* source);

    std::int32_t m_nSettingsVersion = 1;
    std::string m_strProgramName;
    std::string m_strFamilyName;
    std::string m_strRegistryRoot;
    std::string m_strProfileName;
    // The number this program writes as its application into the session rows.
    std::uint32_t m_nApplicationId = 0;
    std::string m_strIdleRequestFirst;
    std::string m_strIdleRequestSecond;

    std::unique_ptr<CRtDataFactory> m_pDataFactory;
    std::unique_ptr<CRtEventRepository> m_pEventRepository;
    std::unique_ptr<CRtErrorRepository> m_pErrorRepository;
    std::unique_ptr<CRtProgress> m_pProgress;
    qx::com::ComPtr<IFlgSkin> m_pSkin;
    std::unique_ptr<CRtInfo> m_pInfo;
    std::unique_ptr<CRtParametry> m_pParametry;

    CRtAutoObjectFactory m_factory;
    BOOL m_bAutomation = 0;

private:
    CRtObjectPool m_pool;
};

} // namespace qx::app
