#pragma once
// The plug-in's own interfaces, and the database-status object of the bulk operations, which it
// calls by class; the dictionaries' administration object is the office's (interfaces/office.h).
// Conventions as in interfaces/host.h.

#include "interfaces/office.h"
#include "interfaces/services.h"
#include "plugins/clients/common/classes.h"

namespace qx::entara {

// Marker interfaces of the six services.
struct IPodmiotySvc : IUnknown {
    static constexpr IID iid = kPodmiotySvc.iid;
};
struct IKlienciSvc : IUnknown {
    static constexpr IID iid = kKlienciSvc.iid;
};
struct IAtrybutySvc : IUnknown {
    static constexpr IID iid = kAtrybutySvc.iid;
};
struct IBazySvc : IUnknown {
    static constexpr IID iid = kBazySvc.iid;
};
struct IZadaniaSvc : IUnknown {
    static constexpr IID iid = kZadaniaSvc.iid;
};
struct IZadaniaWzorceSvc : IUnknown {
    static constexpr IID iid = kZadaniaWzorceSvc.iid;
};

// Default interfaces of the type-ahead search and of the client picker. They declare nothing, and
// the two classes do not answer them: their callers use the framework's interfaces.
struct IPodmiotInstynkt : IUnknown {
    static constexpr IID iid = kPodmiotInstynkt.iid;
};
struct IPodmiotLookup : IUnknown {
    static constexpr IID iid = kPodmiotLookup.iid;
};

// A client's connection to its own company database. Text getters give "" for NULL; every getter
// answers E_INVALIDARG for a null pointer.
struct IPodmiot : IUnknown {
    static constexpr IID iid = kPodmiot.iid;

    virtual HRESULT GetDatabase(com::Bstr* database) = 0;
    virtual HRESULT GetServer(com::Bstr* server) = 0;
    // E_FAIL when the flag is NULL.
    virtual HRESULT GetLoginSecure(VARIANT_BOOL* loginSecure) = 0;
    virtual HRESULT GetSQLUser(com::Bstr* user) = 0;
    // The plain password.
    virtual HRESULT GetSQLPass(com::Bstr* password) = 0;
    // Copies the company data of the client's database into the working client row.
    virtual HRESULT Synchronizuj() = 0;
};

// Dictionary numbers the plug-in opens.
inline constexpr long kDictionaryClientGroups = 1001;
inline constexpr long kDictionaryClientFeatures = 1002;
inline constexpr long kDictionaryProcesses = 1004;

// The link status of each client's company database (qkh_StatusBD): 0 time points agree, 1 the
// database failed, 2 time points differ, 4 no connection defined.
struct IBazaStatus : IUnknown {
    static constexpr IID iid = kBazaStatus.iid;

    // The host instance, asked for its data factory.
    virtual HRESULT Init(IUnknown* instance) = 0;
    virtual HRESULT UstawStatus(long clientId, long status) = 0;
    // The office's copy of the time point alone; a client without a row gets one without a status.
    virtual HRESULT UstawDate(long clientId, DATE time) = 0;
    virtual HRESULT UstawStatusDate(long clientId, long status, DATE time) = 0;
    // Without a row the status is LONG_MIN and the date stays as passed in.
    virtual HRESULT PobierzStatusDate(long clientId, long* status, DATE* time) = 0;
    virtual HRESULT UstawPunktCzasowyQX(const char* server, VARIANT_BOOL windowsAuth, const char* user,
                                        const char* password, const char* database, DATE time) = 0;
    // E_TIMEPOINT_MISSING is taken like success with the time point left as passed in.
    virtual HRESULT PobierzPunktCzasowyQX(const char* server, VARIANT_BOOL windowsAuth, const char* user,
                                          const char* password, const char* database, DATE* time) = 0;
};
inline constexpr HRESULT E_TIMEPOINT_MISSING = static_cast<HRESULT>(0x80041324u);

// Link statuses.
inline constexpr long kStatusAgrees = 0;
inline constexpr long kStatusFailed = 1;
inline constexpr long kStatusDiffers = 2;

// The operation log names the client, which therefore cannot be deleted.
inline constexpr HRESULT E_CLIENT_IN_LOG = static_cast<HRESULT>(0x8004132Cu);

} // namespace qx::entara
