// Deleting data objects: the rows of every definition that belong to the object's root row, in one
// transaction on the main connection with the object's delete stages. Detail rows go before the rows
// they refer to; a referenced record goes after the rows that refer to it, by the keys it had before
// anything was deleted.

#include "framework/app/datafactory.h"

#include "framework/app/dataobject.h"
#include "platform/base/error.h"
#include "platform/com/com_error.h"

#include <optional>

namespace qx::app {

namespace {

bool referenced(const FLG_DATA_DEF& record, long n)
{
    return n > 0 && record.bLinkInChild == 0;
}

// The keys of the rows of a definition that belong to the root row.
std::vector<std::int32_t> keysOf(qx::ado::Connection& connection, IFlgDataSetup* object, long n, std::int32_t rootKey)
{
    std::string where;
    qx::com::check(MakeFromWhere(object, n, rootKey, where));
    const FLG_DATA_DEF& record = definitionAt(object, n);
    std::vector<std::int32_t> keys;
    const auto rows = connection.execute(std::string("SELECT ") + record.szKey + " " + where);
    for (; rows && !rows->eof(); rows->moveNext())
        if (const auto key = integerField(*rows, record.szKey)) keys.push_back(*key);
    return keys;
}

std::string deleteByKeys(const FLG_DATA_DEF& record, const std::vector<std::int32_t>& keys)
{
    std::string list;
    for (const std::int32_t key : keys) list += (list.empty() ? "" : ",") + std::to_string(key);
    return std::string("DELETE FROM ") + record.szTable + " WHERE " + record.szKey + " IN (" + list + "); ";
}

} // namespace

HRESULT CRtDataFactory::DeleteData(IFlgDataSetup* object)
{
    if (!object) return E_INVALIDARG;
    if (const HRESULT hr = ValidateDefinitions(object); FAILED(hr)) return hr;
    return qx::com::guarded([&]() -> HRESULT {
        const std::int32_t rootKey = keyOf(object);
        const long count = definitionCount(object);
        const auto callbacks = callbacksOf(object);
        const auto main = MainConnection();
        std::optional<Transaction> transaction;
        if (main) transaction.emplace(main);
        const HRESULT before = callbacks->OnBeforeDelete();
        if (FAILED(before)) return before;
        if (count == 0) {
            if (transaction) transaction->commit();
            return before;
        }
        if (!main) throw qx::base::Error(E_POINTER, "Brak połączenia z bazą danych.");
        std::vector<std::pair<long, std::vector<std::int32_t>>> referencedKeys;
        for (long n = 1; n < count; ++n)
            if (referenced(definitionAt(object, n), n)) referencedKeys.emplace_back(n, keysOf(*main, object, n, rootKey));
        std::string batch;
        for (long n = count - 1; n >= 0; --n) {
            if (referenced(definitionAt(object, n), n)) continue;
            std::string statement;
            qx::com::check(MakeDeleteSql(object, n, rootKey, statement));
            batch += statement + "; ";
        }
        for (const auto& [n, keys] : referencedKeys)
            if (!keys.empty()) batch += deleteByKeys(definitionAt(object, n), keys);
        long affected = 0;
        main->execute(batch, &affected, qx::ado::adExecuteNoRecords);
        const HRESULT after = callbacks->OnAfterDelete();
        if (FAILED(after)) return after;
        transaction->commit();
        return S_OK;
    });
}

} // namespace qx::app
