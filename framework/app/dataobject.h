#pragma once
// What the data factory asks of a data object, with failures raised as qx::base::Error carrying the
// object's HRESULT.

#include "framework/app/datadefs.h"
#include "platform/ado/com_objects.h"

#include <memory>
#include <optional>

namespace qx::app {

// The working recordset the object's dialogs edit.
std::shared_ptr<qx::ado::Recordset> workingRecordset(IFlgDataSetup* object, long n);
// The recordset as read from the database, which the factory writes back.
std::shared_ptr<qx::ado::Recordset> baseRecordset(IFlgDataSetup* object, long n);
bool isLoaded(IFlgDataSetup* object, long n);
qx::com::ComPtr<IFlgDataCallback> callbacksOf(IFlgDataSetup* object);
// The object's key as a 32-bit integer; E_INVALIDARG for an empty or null key.
std::int32_t keyOf(IFlgDataSetup* object);

// The integer in a field of the current row; nullopt for NULL or a value that is no integer.
std::optional<std::int32_t> integerField(qx::ado::Recordset& rows, const char* field);
std::optional<std::int32_t> integerValue(const qx::ado::Field& field);

// A transaction of a save or delete, rolled back unless committed, with deferrable constraints
// deferred to its end. Nested in a transaction the object runs itself (a savepoint).
class Transaction {
public:
    explicit Transaction(std::shared_ptr<qx::ado::Connection> connection);
    ~Transaction() { rollback(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback() noexcept;

private:
    std::shared_ptr<qx::ado::Connection> connection_;
    bool open_ = true;
};

// Raises the HRESULT of a failed call of the object.
void checkObject(HRESULT hr, const char* what);

} // namespace qx::app
