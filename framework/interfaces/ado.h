#pragma once
// ADO connections and recordsets as COM objects, for the places where they cross an interface: the
// host hands them out as IDispatch, and the receiver queries the connection or recordset interface
// and takes the object of the data-access layer from it. A wrapper shares the object it wraps, so
// every holder works on the same connection or rows.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/object.h"

#include <memory>

struct IAdoConnection : IDispatch {
    static constexpr IID iid = qx::base::guid("{00000550-0000-0010-8000-00AA006D2EA4}");

    virtual std::shared_ptr<qx::ado::Connection> connection() noexcept = 0;
};

struct IAdoRecordset : IDispatch {
    static constexpr IID iid = qx::base::guid("{00000556-0000-0010-8000-00AA006D2EA4}");

    virtual std::shared_ptr<qx::ado::Recordset> recordset() noexcept = 0;
};

namespace qx::ado {

namespace detail {
template <class Interface, class Object>
class Wrapper : public qx::com::ObjectRoot, public Interface {
public:
    explicit Wrapper(std::shared_ptr<Object> object) : object_(std::move(object)) {}

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        return qx::com::interfaceFromMap<Interface, qx::com::AnsweredBy<IDispatch, Interface>>(this, iid);
    }
    std::shared_ptr<Object> object_;
};

class ConnectionObject : public Wrapper<IAdoConnection, Connection> {
public:
    using Wrapper::Wrapper;
    std::shared_ptr<Connection> connection() noexcept override { return object_; }
};

class RecordsetObject : public Wrapper<IAdoRecordset, Recordset> {
public:
    using Wrapper::Wrapper;
    std::shared_ptr<Recordset> recordset() noexcept override { return object_; }
};
} // namespace detail

// A COM object for the connection (or recordset); null for null.
inline qx::com::ComPtr<IAdoConnection> wrapConnection(std::shared_ptr<Connection> connection)
{
    if (!connection) return {};
    return qx::com::makeObject<detail::ConnectionObject>(std::move(connection));
}

inline qx::com::ComPtr<IAdoRecordset> wrapRecordset(std::shared_ptr<Recordset> recordset)
{
    if (!recordset) return {};
    return qx::com::makeObject<detail::RecordsetObject>(std::move(recordset));
}

// The connection behind an object; null when the object is none or is no connection.
inline std::shared_ptr<Connection> connectionOf(IUnknown* object)
{
    if (!object) return {};
    qx::com::ComPtr<IAdoConnection> connection;
    if (FAILED(object->QueryInterface(IAdoConnection::iid, connection.putVoid()))) return {};
    return connection->connection();
}

inline std::shared_ptr<Recordset> recordsetOf(IUnknown* object)
{
    if (!object) return {};
    qx::com::ComPtr<IAdoRecordset> recordset;
    if (FAILED(object->QueryInterface(IAdoRecordset::iid, recordset.putVoid()))) return {};
    return recordset->recordset();
}

} // namespace qx::ado
