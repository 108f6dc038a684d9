/*
 * Wraps shared connections and recordsets in reference-counted objects and gets them back out.
 * Each wrapper holds a shared pointer, so the connection or rows live at least as long as the
 * wrapper, and unwrapping asks the object for the matching interface instead of casting it
 * blindly.
 */
#include "platform/ado/com_objects.h"

#include "platform/com/object.h"

namespace qx::ado {

namespace {

class ConnectionObject : public com::Implements<IAdoConnection, com::AnsweredBy<IDispatch, IAdoConnection>> {
public:
    explicit ConnectionObject(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}
    std::shared_ptr<Connection> connection() noexcept override { return connection_; }

private:
    std::shared_ptr<Connection> connection_;
};

class RecordsetObject : public com::Implements<IAdoRecordset, com::AnsweredBy<IDispatch, IAdoRecordset>> {
public:
    explicit RecordsetObject(std::shared_ptr<Recordset> recordset) : recordset_(std::move(recordset)) {}
    std::shared_ptr<Recordset> recordset() noexcept override { return recordset_; }

private:
    std::shared_ptr<Recordset> recordset_;
};

template <class Interface>
com::ComPtr<Interface> query(IUnknown* object)
{
    Interface* found = nullptr;
    if (!object || FAILED(object->QueryInterface(Interface::iid, reinterpret_cast<void**>(&found))))
        return {};
    // QueryInterface has already counted a reference for the caller, so the pointer is adopted;
    // counting it again would keep the object alive forever.
    return com::ComPtr<Interface>::adopt(found);
}

} // namespace

com::ComPtr<IAdoConnection> wrapConnection(std::shared_ptr<Connection> connection)
{
    if (!connection)
        return {};
    return com::makeObject<ConnectionObject>(std::move(connection));
}

com::ComPtr<IAdoRecordset> wrapRecordset(std::shared_ptr<Recordset> recordset)
{
    if (!recordset)
        return {};
    return com::makeObject<RecordsetObject>(std::move(recordset));
}

std::shared_ptr<Connection> connectionOf(IUnknown* object)
{
    const auto found = query<IAdoConnection>(object);
    // The returned shared pointer keeps the connection alive by itself, even after the wrapper is
    // released.
    return found ? found->connection() : nullptr;
}

std::shared_ptr<Recordset> recordsetOf(IUnknown* object)
{
    const auto found = query<IAdoRecordset>(object);
    return found ? found->recordset() : nullptr;
}

} // namespace qx::ado
