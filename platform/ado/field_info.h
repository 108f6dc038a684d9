#pragma once
// What a recordset knows of each of its fields: the ADO description the system reads (name, type,
// sizes, attributes) and, for fields read from a table column, where they come from, which is what
// writing changes back needs.

#include "platform/ado/enums.h"

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx::ado {

class Connection;

struct FieldInfo {
    std::string name;
    DataTypeEnum type = adEmpty;
    long definedSize = 0;
    unsigned char precision = 0;
    unsigned char numericScale = 0;
    long attributes = 0;

    // The server's type of a field read from a query; 0 for fabricated fields.
    Oid pgType = 0;
    int pgTypmod = -1;
    // The table column a field was read from (0 / empty when it is an expression).
    Oid baseTable = 0;
    int baseColumn = 0;
    std::string baseTableName;  // quoted, schema-qualified
    std::string baseColumnName; // quoted
    bool keyColumn = false;
    bool autoIncrement = false; // identity or serial: the server gives the value of a new row
};

// The fields of a recordset's rows. Results of one shape and recordsets made like another have the
// same fields, so they share one list, which stays as it is while shared: a change is made on a copy.
class FieldList {
public:
    FieldList() = default;
    FieldList(std::vector<FieldInfo> fields) : fields_(std::make_shared<std::vector<FieldInfo>>(std::move(fields))) {}

    std::size_t size() const { return fields_ ? fields_->size() : 0; }
    bool empty() const { return size() == 0; }
    const FieldInfo& operator[](std::size_t index) const { return (*fields_)[index]; }
    const FieldInfo& at(std::size_t index) const;
    const FieldInfo* begin() const { return fields_ ? fields_->data() : nullptr; }
    const FieldInfo* end() const { return begin() + size(); }

    // The list to change, made this list's own first.
    std::vector<FieldInfo>& edit();
    // Whether both are one shared list (so equal field by field, as neither changes while shared).
    bool shares(const FieldList& other) const { return fields_ && fields_ == other.fields_; }

private:
    std::shared_ptr<std::vector<FieldInfo>> fields_;
};

// The one type mapping of the system: PostgreSQL type and modifier to ADO type, sizes and attributes.
// `citextOid` is the case-insensitive text type of the database (0 when it has none);
// `citextBound` the length bound of such a column (0: none).
void mapServerType(FieldInfo& field, Oid type, int typmod, Oid citextOid, long citextBound);

// The fields of a query's result, with their table columns looked up in the catalog: one query for
// the result's tables that the connection has not described since its catalog last changed.
FieldList describeResult(const PGresult* result, Connection& connection);

// The columns of a table's unique index (as the catalog spells them, in the table's order): those its
// keys read, directly or in expressions. Empty when the table has no such unique index. Asks the
// server, so not inside a transaction the refusal spoilt.
std::vector<std::string> uniqueIndexColumns(Connection& connection, std::string_view table, std::string_view index);

} // namespace qx::ado
