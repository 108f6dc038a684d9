#include "platform/ado/field_info.h"

#include "platform/ado/catalog_cache.h"
#include "platform/ado/connection.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace qx::ado {

namespace {

// Built-in type identifiers of PostgreSQL (stable across versions).
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kNumeric = 1700,
    kUuid = 2950,
    // Identifiers below this one belong to types built into the server; an extension's (citext) lie above.
    kFirstNormalObjectId = 16384,
};

constexpr long kLongSize = LONG_MAX > INT_MAX ? INT_MAX : LONG_MAX;

struct FixedType {
    Oid oid;
    DataTypeEnum type;
    long size;
    unsigned char precision;
    unsigned char scale;
};

// Types whose description does not depend on a modifier.
constexpr std::array kFixedTypes{
    FixedType{kInt4, adInteger, 4, 10, 0},        FixedType{kInt2, adSmallInt, 2, 5, 0},
    FixedType{kInt8, adBigInt, 8, 19, 0},         FixedType{kBool, adBoolean, 2, 255, 255},
    FixedType{kFloat8, adDouble, 8, 15, 255},     FixedType{kFloat4, adSingle, 4, 7, 255},
    FixedType{kTimestamp, adDBTimeStamp, 16, 26, 6}, FixedType{kTimestamptz, adDBTimeStamp, 16, 26, 6},
    FixedType{kDate, adDBDate, 6, 10, 0},         FixedType{kTime, adDBTime, 6, 15, 6},
    FixedType{kUuid, adGUID, 16, 255, 255},       FixedType{kOid, adInteger, 4, 10, 0},
};

void setLong(FieldInfo& field, DataTypeEnum type)
{
    field.type = type;
    field.definedSize = kLongSize;
    field.precision = 255;
    field.numericScale = 255;
    field.attributes |= adFldLong;
}

void setText(FieldInfo& field, DataTypeEnum type, long size)
{
    field.type = type;
    field.definedSize = size;
    field.precision = 255;
    field.numericScale = 255;
}

} // namespace

const FieldInfo& FieldList::at(std::size_t index) const
{
    if (index >= size())
        throw std::out_of_range("FieldList::at");
    return (*fields_)[index];
}

std::vector<FieldInfo>& FieldList::edit()
{
    if (!fields_)
        fields_ = std::make_shared<std::vector<FieldInfo>>();
    else if (fields_.use_count() > 1)
        fields_ = std::make_shared<std::vector<FieldInfo>>(*fields_);
    return *fields_;
}

void mapServerType(FieldInfo& field, Oid type, int typmod, Oid citextOid, long citextBound)
{
    field.pgType = type;
    field.pgTypmod = typmod;
    for (const auto& fixed : kFixedTypes) {
        if (fixed.oid != type)
            continue;
        field.type = fixed.type;
        field.definedSize = fixed.size;
        field.precision = fixed.precision;
        field.numericScale = fixed.scale;
        field.attributes |= adFldFixed;
        return;
    }
    if (type == kNumeric) {
        const int precision = typmod >= 4 ? ((typmod - 4) >> 16) & 0xFFFF : 38;
        const int scale = typmod >= 4 ? (typmod - 4) & 0xFFFF : 0;
        if (precision == 19 && scale == 4) {
            field.type = adCurrency;
            field.definedSize = 8;
        } else {
            field.type = adNumeric;
            field.definedSize = 19;
        }
        field.precision = static_cast<unsigned char>(std::min(precision, 38));
        field.numericScale = static_cast<unsigned char>(std::min(scale, 38));
        field.attributes |= adFldFixed;
        return;
    }
    if (type == kVarchar && typmod >= 4)
        return setText(field, adVarChar, typmod - 4);
    if (type == kBpchar && typmod >= 4) {
        setText(field, adChar, typmod - 4);
        field.attributes |= adFldFixed;
        return;
    }
    if (type == kName)
        return setText(field, adVarChar, 63);
    if (type != 0 && type == citextOid && citextBound > 0)
        return setText(field, adVarChar, citextBound);
    if (type == kBytea)
        return setLong(field, adLongVarBinary);
    // text, unbounded varchar and citext, and every type without a counterpart, read as text
    setLong(field, adLongVarChar);
}

namespace {

constexpr const char* kCatalogSql = R"(
SELECT a.attrelid, a.attnum,
       quote_ident(n.nspname) || '.' || quote_ident(c.relname), quote_ident(a.attname),
       a.attnotnull,
       a.attidentity <> '' OR coalesce(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false),
       a.attgenerated <> '',
       coalesce(a.attnum = ANY(k.indkey), false),
       c.relkind IN ('r', 'p'),
       (SELECT (regexp_match(pg_get_constraintdef(con.oid), 'char_length\(.*\) <= (\d+)'))[1]
          FROM pg_constraint con
         WHERE con.contype = 'c'
           AND ((con.conrelid = a.attrelid AND con.conkey = ARRAY[a.attnum]) OR con.contypid = a.atttypid)
         LIMIT 1)
  FROM pg_attribute a
  JOIN pg_class c ON c.oid = a.attrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
  LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
  LEFT JOIN LATERAL (
       SELECT i.indkey FROM pg_index i
        WHERE i.indrelid = a.attrelid
          AND (i.indisprimary OR (i.indisunique AND i.indpred IS NULL AND i.indexprs IS NULL))
        ORDER BY i.indisprimary DESC, i.indexrelid LIMIT 1) k ON true
 WHERE a.attrelid = ANY($1::oid[]) AND a.attnum > 0 AND NOT a.attisdropped)";

// Describes the tables in the connection's cache, every column of each.
void readCatalog(const std::set<Oid>& tables, Connection& connection)
{
    std::string array = "{";
    for (const Oid table : tables)
        array += (array.size() > 1 ? "," : "") + std::to_string(table);
    array += "}";
    const auto result = connection.run(kCatalogSql, {BoundValue{0, array}}, false);
    std::map<Oid, std::map<int, ColumnFacts>> described;
    const auto flag = [&](int row, int column) { return PQgetvalue(result.get(), row, column)[0] == 't'; };
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        ColumnFacts facts;
        facts.tableName = PQgetvalue(result.get(), row, 2);
        facts.columnName = PQgetvalue(result.get(), row, 3);
        facts.notNull = flag(row, 4);
        facts.autoIncrement = flag(row, 5);
        facts.generated = flag(row, 6);
        facts.key = flag(row, 7);
        facts.table = flag(row, 8);
        facts.bound = PQgetisnull(result.get(), row, 9) ? 0 : std::atol(PQgetvalue(result.get(), row, 9));
        const Oid table = static_cast<Oid>(std::strtoul(PQgetvalue(result.get(), row, 0), nullptr, 10));
        described[table].emplace(std::atoi(PQgetvalue(result.get(), row, 1)), std::move(facts));
    }
    // A table the catalog no longer has is kept without columns: its fields read as expressions.
    CatalogCache& cache = catalogCacheOf(connection);
    for (const Oid table : tables)
        cache.store(table, std::move(described[table]));
}

void applyColumn(FieldInfo& field, const ColumnFacts* meta)
{
    if (!meta) {
        field.attributes |= adFldUnknownUpdatable | adFldIsNullable | adFldMayBeNull;
        return;
    }
    field.baseTableName = meta->tableName;
    field.baseColumnName = meta->columnName;
    field.keyColumn = meta->key;
    field.autoIncrement = meta->autoIncrement;
    if (!meta->notNull)
        field.attributes |= adFldIsNullable | adFldMayBeNull;
    if (meta->key)
        field.attributes |= adFldKeyColumn;
    if (meta->table && !meta->generated)
        field.attributes |= adFldUpdatable;
}

// A number that every result of one shape gives (and others may give too): the count of its fields
// and its first field's type and table column, which tell most statements apart.
std::size_t shapeKeyOf(const PGresult* result)
{
    const int count = PQnfields(result);
    std::size_t key = static_cast<std::size_t>(count);
    if (count > 0)
        for (const std::size_t number : {std::size_t{PQftype(result, 0)}, std::size_t{PQftable(result, 0)},
                                         static_cast<std::size_t>(PQftablecol(result, 0))})
            key = key * 1000003 + number;
    return key;
}

// Whether the fields were described from a result of this one's shape: what describing reads of a
// result, each field's name, type, modifier and table column, is what the fields keep of it.
bool describedFrom(const FieldList& fields, const PGresult* result)
{
    const int count = PQnfields(result);
    if (fields.size() != static_cast<std::size_t>(count))
        return false;
    for (int i = 0; i < count; ++i) {
        const FieldInfo& field = fields[static_cast<std::size_t>(i)];
        if (field.pgType != PQftype(result, i) || field.baseTable != PQftable(result, i) ||
            field.baseColumn != PQftablecol(result, i) || field.pgTypmod != PQfmod(result, i) ||
            field.name != PQfname(result, i))
            return false;
    }
    return true;
}

} // namespace

// The fields follow from the result's shape and the connection's catalog facts alone, so a
// description is kept with the facts and used again for every result of the same shape.
FieldList describeResult(const PGresult* result, Connection& connection)
{
    CatalogCache& catalog = catalogCacheOf(connection);
    const std::size_t shapeKey = shapeKeyOf(result);
    if (const FieldList* fields = catalog.described(shapeKey, [&](const FieldList& kept) { return describedFrom(kept, result); }))
        return *fields;
    const int count = PQnfields(result);
    if (const std::set<Oid> tables = catalog.missing(result); !tables.empty())
        readCatalog(tables, connection);
    // Only a column of a type made in the database can be citext: a result of built-in types spares
    // a fresh connection the look-up.
    bool madeTypes = false;
    for (int i = 0; i < count; ++i)
        madeTypes = madeTypes || PQftype(result, i) >= kFirstNormalObjectId;
    const Oid citext = madeTypes ? connection.citextType() : 0;

    std::vector<FieldInfo> fields(static_cast<std::size_t>(count));
    // A column without facts (of a table gone from the catalog) is looked up again next time.
    bool everyColumnKnown = true;
    for (int i = 0; i < count; ++i) {
        FieldInfo& field = fields[static_cast<std::size_t>(i)];
        field.name = PQfname(result, i);
        field.baseTable = PQftable(result, i);
        field.baseColumn = PQftablecol(result, i);
        const ColumnFacts* meta = field.baseTable != InvalidOid ? catalog.find(field.baseTable, field.baseColumn) : nullptr;
        everyColumnKnown = everyColumnKnown && (meta || field.baseTable == InvalidOid);
        mapServerType(field, PQftype(result, i), PQfmod(result, i), citext, meta ? meta->bound : 0);
        applyColumn(field, meta);
    }
    FieldList described(std::move(fields));
    if (everyColumnKnown)
        catalog.storeDescribed(shapeKey, described);
    return described;
}

std::vector<std::string> uniqueIndexColumns(Connection& connection, std::string_view table, std::string_view index)
{
    // An expression's columns are the index's dependencies on its table.
    static constexpr const char* kIndexColumnsSql = R"(
SELECT a.attname
  FROM pg_index i
  JOIN pg_class ic ON ic.oid = i.indexrelid
  JOIN pg_class t ON t.oid = i.indrelid
  JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped
 WHERE ic.relname = $1 AND t.relname = $2 AND i.indisunique AND pg_table_is_visible(t.oid)
   AND (a.attnum = ANY(i.indkey)
        OR EXISTS (SELECT 1 FROM pg_depend d
                    WHERE d.classid = 'pg_class'::regclass AND d.objid = i.indexrelid
                      AND d.refclassid = 'pg_class'::regclass AND d.refobjid = t.oid AND d.refobjsubid = a.attnum))
 ORDER BY a.attnum)";
    const auto result = connection.run(kIndexColumnsSql, {BoundValue{0, std::string(index)}, BoundValue{0, std::string(table)}}, false);
    std::vector<std::string> columns;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        columns.emplace_back(PQgetvalue(result.get(), row, 0));
    return columns;
}

} // namespace qx::ado
