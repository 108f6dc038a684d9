#pragma once
// The host's connection to the office database, as every module asks its data factory for it: the
// main connection everyone shares on the main thread, or a new one of the caller's own.

#include "interfaces/host.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"

#include <QtCore/QtGlobal>

#include <memory>

namespace qx::interfaces {

// The one shared on the main thread, or a new one for work on another thread.
enum class OfficeLink { shared, own };

inline constexpr const char* kNoOfficeConnection = "Brak połączenia z bazą danych biura.";

// The connection as the object the data factory hands out. Raises the failing call's error (E_POINTER
// without a host, E_NOINTERFACE from a host without a data factory); null while the host holds none
// (nobody logged in).
inline com::ComPtr<IDispatch> OfficeConnectionObject(IUnknown* host, OfficeLink link = OfficeLink::shared)
{
    if (!host)
        com::throwComError(E_POINTER);
    com::ComPtr<IFlgDataFactory> factory;
    com::check(host->QueryInterface(IFlgDataFactory::iid, factory.putVoid()));
    com::ComPtr<IDispatch> connection;
    const HRESULT hr = link == OfficeLink::own ? factory->OpenConnection(connection.put())
                                               : factory->GetDefaultConnection(connection.put());
    if (FAILED(hr))
        com::throwComErrorWithInfo(hr);
    return connection;
}

// The same connection to work through; null while the host holds none.
inline std::shared_ptr<ado::Connection> OfficeConnection(IUnknown* host, OfficeLink link = OfficeLink::shared)
{
    return ado::connectionOf(OfficeConnectionObject(host, link).get());
}

// Raises also while the host holds none, with kNoOfficeConnection, so that nothing reads through a
// missing connection.
inline std::shared_ptr<ado::Connection> RequireOfficeConnection(IUnknown* host, OfficeLink link = OfficeLink::shared)
{
    auto connection = OfficeConnection(host, link);
    if (!connection) {
        com::reportError(E_FAIL, kNoOfficeConnection);
        com::throwComErrorWithInfo(E_FAIL);
    }
    return connection;
}

// For callers that carry on without the database: null without a host, a data factory or a
// connection. A failing data factory is logged with its cause.
inline com::ComPtr<IDispatch> OfficeConnectionObjectIfAny(IUnknown* host)
{
    com::ComPtr<IFlgDataFactory> factory;
    if (!host || FAILED(host->QueryInterface(IFlgDataFactory::iid, factory.putVoid())) || !factory)
        return {};
    com::ComPtr<IDispatch> connection;
    if (const HRESULT hr = factory->GetDefaultConnection(connection.put()); FAILED(hr)) {
        qWarning("Nie można pobrać połączenia z bazą danych biura: %s",
                 com::ComError(hr, com::takeErrorInfo()).what());
        return {};
    }
    return connection;
}

inline std::shared_ptr<ado::Connection> OfficeConnectionIfAny(IUnknown* host)
{
    return ado::connectionOf(OfficeConnectionObjectIfAny(host).get());
}

} // namespace qx::interfaces
