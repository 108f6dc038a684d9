#include "framework/app/dataobject.h"

#include "platform/base/error.h"

namespace qx::app {

Transaction::Transaction(std::shared_ptr<qx::ado::Connection> connection) : connection_(std::move(connection))
{
    if (!connection_) throw qx::base::Error(E_FAIL, "Brak połączenia z bazą danych.");
    connection_->beginTrans();
    // Rows of one object refer to each other in both directions (details to their parent, a parent to
    // a referenced record): deferrable foreign keys are checked at the commit, whatever the order of
    // the writes.
    try {
        connection_->deferConstraints();
    } catch (...) {
        rollback();
        throw;
    }
}

void Transaction::commit()
{
    // The deferred checks run here, while a failure still undoes this object's writes alone and
    // reaches the save with its cause; an enclosing transaction's commit would refuse them too late.
    // Deferral then stays on for the rest of the enclosing transaction, as it was.
    connection_->checkDeferredConstraints();
    connection_->commitTrans();
    open_ = false;
}

void Transaction::rollback() noexcept
{
    if (!open_) return;
    open_ = false;
    try {
        connection_->rollbackTrans();
    } catch (const std::exception&) {
        // Only a lost connection fails here, and the server then rolls the transaction back itself.
    }
}

void checkObject(HRESULT hr, const char* what)
{
    if (FAILED(hr)) throw qx::base::Error(hr, std::string("Obiekt danych zgłosił błąd: ") + what + ".");
}

std::shared_ptr<qx::ado::Recordset> workingRecordset(IFlgDataSetup* object, long n)
{
    qx::com::ComPtr<IFlgDataSet> set;
    checkObject(object->QueryInterface(IFlgDataSet::iid, set.putVoid()), "brak interfejsu zestawów rekordów");
    qx::com::ComPtr<IDispatch> rows;
    checkObject(set->GetRecordset(n, rows.put()), "brak roboczego zestawu rekordów");
    auto recordset = qx::ado::recordsetOf(rows.get());
    if (!recordset) throw qx::base::Error(E_POINTER, "Obiekt danych nie ma roboczego zestawu rekordów.");
    return recordset;
}

std::shared_ptr<qx::ado::Recordset> baseRecordset(IFlgDataSetup* object, long n)
{
    qx::com::ComPtr<IDispatch> rows;
    checkObject(object->GetSavedRecordset(n, rows.put()), "brak zapisanego zestawu rekordów");
    auto recordset = qx::ado::recordsetOf(rows.get());
    if (!recordset) throw qx::base::Error(E_POINTER, "Obiekt danych nie ma zapisanego zestawu rekordów.");
    return recordset;
}

bool isLoaded(IFlgDataSetup* object, long n)
{
    BOOL loaded = FALSE;
    checkObject(object->IsLoaded(n, &loaded), "nie wiadomo, czy definicja jest wczytana");
    return loaded != FALSE;
}

qx::com::ComPtr<IFlgDataCallback> callbacksOf(IFlgDataSetup* object)
{
    qx::com::ComPtr<IFlgDataCallback> callbacks;
    checkObject(object->QueryInterface(IFlgDataCallback::iid, callbacks.putVoid()), "brak interfejsu zdarzeń zapisu");
    return callbacks;
}

std::int32_t keyOf(IFlgDataSetup* object)
{
    qx::com::Variant key;
    checkObject(object->GetKey(&key), "brak klucza");
    if (key.isEmpty() || key.isNull()) throw qx::base::Error(E_INVALIDARG, "Obiekt danych nie ma klucza.");
    return key.converted(VT_I4).get<VT_I4>();
}

std::optional<std::int32_t> integerField(qx::ado::Recordset& rows, const char* field)
{
    return integerValue(rows.fields()[field]);
}

std::optional<std::int32_t> integerValue(const qx::ado::Field& field)
{
    const qx::com::Variant value = field.value();
    if (value.vt() == VT_I4) return value.get<VT_I4>(); // a key column's own type
    if (value.isNull() || value.isEmpty()) return std::nullopt;
    qx::com::Variant number;
    if (FAILED(qx::com::changeType(number, value, VT_I4))) return std::nullopt;
    return number.get<VT_I4>();
}

} // namespace qx::app
