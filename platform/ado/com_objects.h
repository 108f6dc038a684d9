#pragma once
// Connections and recordsets as COM-like objects, for the interfaces that hand them around as
// IDispatch (the data factory's connections by kind, a lookup's result recordset). The object holds
// the same shared connection or recordset its creator uses, so every holder works on the same
// connection or rows; a receiver gets it back with connectionOf or recordsetOf.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"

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

// Null for a null pointer.
com::ComPtr<IAdoConnection> wrapConnection(std::shared_ptr<Connection> connection);
com::ComPtr<IAdoRecordset> wrapRecordset(std::shared_ptr<Recordset> recordset);

// Null for a null object or one that is not a connection (recordset).
std::shared_ptr<Connection> connectionOf(IUnknown* object);
std::shared_ptr<Recordset> recordsetOf(IUnknown* object);

} // namespace qx::ado
