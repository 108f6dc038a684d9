#include "platform/ado/row_writer.h"

#include "platform/ado/error.h"
#include "platform/ado/value_codec.h"

#include <map>
#include <set>

namespace qx::ado {

namespace {

using com::Variant;

bool sameValue(const Variant& a, const Variant& b)
{
    if (a.vt() == (VT_ARRAY | VT_UI1) && b.vt() == (VT_ARRAY | VT_UI1))
        return a.get<VT_ARRAY | VT_UI1>() == b.get<VT_ARRAY | VT_UI1>();
    return com::exactlyEqual(a, b).value_or(false);
}

// The column still holds the value read. An OLE date keeps milliseconds, the server microseconds:
// a timestamp counts as unchanged within a millisecond of it.
std::string unchangedSince(const FieldInfo& field, const std::string& param)
{
    const std::string& column = field.baseColumnName;
    if (field.type == adDBTimeStamp || field.type == adDate)
        return "(" + column + " IS NOT DISTINCT FROM " + param + " OR abs(extract(epoch FROM " + column + " - " +
               param + ")) < 0.001)";
    return column + " IS NOT DISTINCT FROM " + param;
}

struct Planned {
    Row* row;
    std::size_t statement;
    bool counts;                       // zero rows touched means a conflict
    std::vector<std::size_t> returned; // fields the statement returns (an insert's server values)
};

class Planner {
public:
    Planner(RowStore& store) : store_(store) {}

    void plan(Row& row)
    {
        if (row.deleted && row.added)
            return;
        if (row.deleted)
            return planDelete(row);
        if (row.added)
            return planInsert(row);
        planUpdate(row);
    }

    std::vector<Connection::Statement> statements;
    std::vector<Planned> planned;

private:
    std::vector<std::size_t> keysOf(const std::string& table) const
    {
        std::vector<std::size_t> keys;
        for (std::size_t i = 0; i < store_.fields.size(); ++i)
            if (store_.fields[i].baseTableName == table && store_.fields[i].keyColumn)
                keys.push_back(i);
        if (keys.empty())
            fail(ErrorClass::IllegalOperation, "Zestaw rekordów nie zawiera klucza tabeli " + table +
                                                   ": nie można zapisać zmian.");
        return keys;
    }

    void requireBaseTable(std::size_t field) const
    {
        if (store_.fields[field].baseTableName.empty() || !(store_.fields[field].attributes & adFldUpdatable))
            fail(ErrorClass::IllegalOperation, "Pole „" + store_.fields[field].name +
                                                   "” nie pochodzi z kolumny tabeli: nie można zapisać zmian.");
    }

    // `WHERE key = $n AND ...` by the original key values.
    std::string keyCondition(const Row& row, const std::vector<std::size_t>& keys, std::vector<BoundValue>& params)
    {
        std::string sql;
        for (const std::size_t key : keys) {
            sql += sql.empty() ? " WHERE " : " AND ";
            params.push_back(encodeValue(store_.fields[key], store_.original(row, key)));
            sql += store_.fields[key].baseColumnName + " = $" + std::to_string(params.size());
        }
        return sql;
    }

    void add(Row& row, std::string sql, std::vector<BoundValue> params, bool counts,
             std::vector<std::size_t> returned = {})
    {
        planned.push_back({&row, statements.size(), counts, std::move(returned)});
        statements.push_back({std::move(sql), std::move(params)});
    }

    void planDelete(Row& row)
    {
        // The first base table of the fields is the one rows are deleted from, never the tables joined to it.
        for (std::size_t i = 0; i < store_.fields.size(); ++i) {
            if (store_.fields[i].baseTableName.empty())
                continue;
            const std::string& table = store_.fields[i].baseTableName;
            std::vector<BoundValue> params;
            std::string sql = "DELETE FROM " + table + keyCondition(row, keysOf(table), params);
            add(row, std::move(sql), std::move(params), true);
            return;
        }
        fail(ErrorClass::IllegalOperation, "Zestaw rekordów nie pochodzi z tabeli: nie można usunąć wiersza.");
    }

    void planInsert(Row& row)
    {
        std::map<std::string, std::vector<std::size_t>> byTable;
        for (std::size_t i = 0; i < store_.fields.size(); ++i) {
            const FieldInfo& field = store_.fields[i];
            if (field.baseTableName.empty())
                continue;
            auto& fields = byTable[field.baseTableName];
            if (!store_.current(row, i).isEmpty() && (field.attributes & adFldUpdatable))
                fields.push_back(i);
        }
        if (byTable.empty())
            fail(ErrorClass::IllegalOperation, "Zestaw rekordów nie pochodzi z tabeli: nie można dodać wiersza.");
        for (const auto& [table, fields] : byTable) {
            std::vector<BoundValue> params;
            std::string columns;
            std::string values;
            for (const std::size_t i : fields) {
                params.push_back(encodeValue(store_.fields[i], store_.current(row, i)));
                columns += (columns.empty() ? "" : ", ") + store_.fields[i].baseColumnName;
                values += (values.empty() ? "$" : ", $") + std::to_string(params.size());
            }
            std::vector<std::size_t> returned;
            std::string returning;
            for (std::size_t i = 0; i < store_.fields.size(); ++i) {
                const FieldInfo& field = store_.fields[i];
                if (field.baseTableName == table && (field.autoIncrement || field.keyColumn || !(field.attributes & adFldUpdatable))) {
                    returned.push_back(i);
                    returning += (returning.empty() ? " RETURNING " : ", ") + field.baseColumnName;
                }
            }
            std::string sql = "INSERT INTO " + table +
                              (fields.empty() ? std::string(" DEFAULT VALUES") : " (" + columns + ") VALUES (" + values + ")") +
                              returning;
            add(row, std::move(sql), std::move(params), false, std::move(returned));
        }
    }

    void planUpdate(Row& row)
    {
        std::map<std::string, std::vector<std::size_t>> changed;
        for (std::size_t i = 0; i < store_.fields.size(); ++i) {
            if (sameValue(store_.current(row, i), store_.original(row, i)))
                continue;
            requireBaseTable(i);
            changed[store_.fields[i].baseTableName].push_back(i);
        }
        for (const auto& [table, fields] : changed) {
            std::vector<BoundValue> params;
            std::string sql = "UPDATE " + table + " SET ";
            for (std::size_t n = 0; n < fields.size(); ++n) {
                params.push_back(encodeValue(store_.fields[fields[n]], store_.current(row, fields[n])));
                sql += (n ? ", " : "") + store_.fields[fields[n]].baseColumnName + " = $" + std::to_string(params.size());
            }
            sql += keyCondition(row, keysOf(table), params);
            for (const std::size_t i : fields) {
                params.push_back(encodeValue(store_.fields[i], store_.original(row, i)));
                sql += " AND " + unchangedSince(store_.fields[i], "$" + std::to_string(params.size()));
            }
            add(row, std::move(sql), std::move(params), true);
        }
    }

    RowStore& store_;
};

// Commits on success; rolls back when left by an exception.
class WriteTransaction {
public:
    explicit WriteTransaction(Connection& connection) : connection_(connection) { connection_.beginTrans(); }
    ~WriteTransaction()
    {
        if (open_) {
            try {
                connection_.rollbackTrans();
            } catch (const DbException&) {
                // the failure that brought us here is the one reported
            }
        }
    }
    void commit()
    {
        open_ = false;
        connection_.commitTrans();
    }

private:
    Connection& connection_;
    bool open_ = true;
};

} // namespace

std::vector<Row*> writeRows(Connection& connection, RowStore& store, const std::vector<Row*>& rows)
{
    Planner planner(store);
    for (Row* row : rows)
        planner.plan(*row);

    std::vector<PgResultPtr> results;
    if (!planner.statements.empty()) {
        WriteTransaction transaction(connection);
        results = connection.runPipeline(planner.statements);
        transaction.commit();
    }

    std::set<Row*> conflicts;
    for (const auto& step : planner.planned) {
        const PGresult* result = results[step.statement].get();
        if (step.counts && std::string_view(PQcmdTuples(const_cast<PGresult*>(result))) == "0")
            conflicts.insert(step.row);
        for (std::size_t n = 0; n < step.returned.size() && PQntuples(result) > 0; ++n) {
            const std::size_t field = step.returned[n];
            (*step.row->current)[field] = decodeValue(store.fields[field], result, 0, static_cast<int>(n));
        }
    }
    for (Row* row : rows) {
        if (conflicts.count(row)) {
            row->conflict = true;
            continue;
        }
        store.markWritten(*row);
    }
    store.changed();
    return {conflicts.begin(), conflicts.end()};
}

} // namespace qx::ado
