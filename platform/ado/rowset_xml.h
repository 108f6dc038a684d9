#pragma once
// Recordsets persisted in ADO's XML rowset format: a schema of the fields (s:Schema with
// one s:AttributeType per field, its data type in s:datatype) and the rows in rs:data, where
// unchanged rows are z:row elements and pending changes are kept as rs:update (the original row in
// rs:original, then the changed values), rs:insert and rs:delete, so that a saved batch can be
// opened again and written later. A NULL value is an absent attribute.

#include "platform/ado/row_store.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx::ado {

std::string writeRowsetXml(const RowStore& store, const std::vector<const Row*>& rows, bool updatable);

struct PersistedRowset {
    std::shared_ptr<RowStore> store;
    bool updatable = false;
};

// Throws DbException(BadPersistedRowset) naming what is wrong.
PersistedRowset readRowsetXml(std::string_view xml);

} // namespace qx::ado
