#pragma once
// What the catalog says of the table columns a connection's results were read from, kept per
// connection and table so that describing a result asks the server only about tables it has not
// described yet, and the names of the types that written values are cast to. The connection
// forgets it all whenever its catalog can have changed (a reconnect, a statement that changes
// definitions, a rollback that undoes one) and when it ends.

#include "platform/ado/field_info.h"

#include <libpq-fe.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qx::ado {

class Connection;

struct ColumnFacts {
    std::string tableName;  // quoted, schema-qualified
    std::string columnName; // quoted
    bool notNull = false;
    bool autoIncrement = false;
    bool generated = false;
    bool key = false;
    bool table = false; // an ordinary or partitioned table, not a view
    long bound = 0;     // the length bound of a case-insensitive text column (0: none)
};

class CatalogCache {
public:
    // The column's facts; null when the table is not described yet or has no such column.
    const ColumnFacts* find(Oid table, int column) const;
    // Of the table columns a result was read from, the tables not described yet, or described
    // before the column was added by another session.
    std::set<Oid> missing(const PGresult* result) const;
    // Every column of one table, replacing what was kept of it.
    void store(Oid table, std::map<int, ColumnFacts> columns);

    // The fields of results described before, kept only for results whose every table column had its
    // facts, and dropped whenever facts are stored. Each under a number that every result of its
    // shape gives (results of other shapes may give it too): the one found is the first that `fits`.
    template <class Fits> const FieldList* described(std::size_t shapeKey, Fits&& fits) const
    {
        for (auto [at, end] = described_.equal_range(shapeKey); at != end; ++at)
            if (fits(at->second))
                return &at->second;
        return nullptr;
    }
    void storeDescribed(std::size_t shapeKey, const FieldList& fields);

    // The server's names of types (as format_type gives them), for the casts of written values.
    const std::string* typeName(Oid type) const;
    void storeTypeName(Oid type, std::string name);

    // Whether a statement that completed with this command tag can have changed definitions.
    static bool changesCatalog(std::string_view commandTag);

private:
    std::map<Oid, std::map<int, ColumnFacts>> tables_;
    std::map<Oid, std::string> typeNames_;
    std::unordered_multimap<std::size_t, FieldList> described_;
};

// The facts kept for the connection, empty at first. Only the connection's own thread uses them.
CatalogCache& catalogCacheOf(const Connection& connection);
// Drops what was kept for the connection.
void forgetCatalog(const Connection& connection);

} // namespace qx::ado
