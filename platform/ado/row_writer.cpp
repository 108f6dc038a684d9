#include "platform/ado/row_writer.h"

#include "platform/ado/catalog_cache.h"
#include "platform/ado/error.h"
#include "platform/ado/value_codec.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <utility>

namespace qx::ado {

namespace {

using com::Variant;
using namespace std::string_view_literals;

bool sameValue(const Variant& a, const Variant& b)
{
    if (a.vt() == (VT_ARRAY | VT_UI1) && b.vt() == (VT_ARRAY | VT_UI1))
        return a.get<VT_ARRAY | VT_UI1>() == b.get<VT_ARRAY | VT_UI1>();
    return com::exactlyEqual(a, b).value_or(false);
}

// The parameter's place, `$n`, as text of its own that needs no string.
struct Place {
    explicit Place(std::size_t place)
        : size(static_cast<std::size_t>(std::to_chars(text + 1, std::end(text), place).ptr - text))
    {
    }
    operator std::string_view() const { return {text, size}; }
    char text[24] = {'$'};
    std::size_t size;
};

void appendPlace(std::string& sql, std::size_t place)
{
    sql += Place(place);
}

// Appends that the column still holds the value read. An OLE date keeps milliseconds, the server
// microseconds: a timestamp counts as unchanged within a millisecond of it.
void appendUnchanged(std::string& sql, const FieldInfo& field, std::string_view param, std::string_view column)
{
    if (field.type == adDBTimeStamp || field.type == adDate) {
        sql += '(';
        sql += column;
        sql += " IS NOT DISTINCT FROM "sv;
        sql += param;
        sql += " OR abs(extract(epoch FROM "sv;
        sql += column;
        sql += " - "sv;
        sql += param;
        sql += ")) < 0.001)"sv;
        return;
    }
    sql += column;
    sql += " IS NOT DISTINCT FROM "sv;
    sql += param;
}

struct Planned {
    Row* row;
    std::size_t statement;
    bool counts;                       // zero rows touched means a conflict
    std::vector<std::size_t> returned; // fields the statement returns (an insert's server values)
};

// The updates of rows that change the same columns of one table, written by one statement that
// returns the place in `rows` of every row it wrote: a row it did not write met a conflict.
struct PlannedSet {
    std::string table;
    std::vector<std::size_t> fields;
    std::vector<Row*> rows;
    std::size_t statement = 0;
};

// What planning a batch leaves for reading its results: the row each statement writes.
struct PlannedWrites {
    std::vector<Planned> planned;
    std::vector<PlannedSet> sets;
    void clear()
    {
        planned.clear();
        sets.clear();
    }
};

// The plans of the thread's last write lend their room to the next one, holding no rows.
thread_local std::vector<PlannedWrites> keptWrites;

// A value as an element of an array literal: quoted, or NULL.
void appendElement(std::string& array, const BoundValue& value)
{
    if (array.size() > 1)
        array += ',';
    if (!value.text) {
        array += "NULL";
        return;
    }
    array += '"';
    for (const char c : *value.text) {
        if (c == '"' || c == '\\')
            array += '\\';
        array += c;
    }
    array += '"';
}

// The server's names of types, for the casts of set-based updates: those the connection has not
// asked about yet, in one query.
std::map<Oid, std::string> typeNames(Connection& connection, const std::set<Oid>& types)
{
    CatalogCache& cache = catalogCacheOf(connection);
    std::map<Oid, std::string> names;
    std::string unknown;
    for (const Oid type : types) {
        if (const std::string* name = cache.typeName(type))
            names[type] = *name;
        else
            unknown += (unknown.empty() ? "" : ",") + std::to_string(type);
    }
    if (unknown.empty())
        return names;
    const PgResultPtr result = connection.run("SELECT oid, format_type(oid, NULL) FROM pg_type WHERE oid = ANY($1::oid[])",
                                              {{0, "{" + unknown + "}"}}, false);
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        const auto type = static_cast<Oid>(std::stoul(PQgetvalue(result.get(), r, 0)));
        names[type] = PQgetvalue(result.get(), r, 1);
        cache.storeTypeName(type, names[type]);
    }
    return names;
}

// The texts of row updates, which repeat for every row of a list of fields that changes the same
// ones: kept by the list and the changed fields. A list held here stays as it is (a change is made
// on a copy), so a text kept is right for as long as it is kept; a list written in ever new ways
// starts over.
class UpdateTexts {
public:
    const std::string* find(const FieldList& fields, std::span<const std::size_t> changed) const
    {
        for (const Kept& kept : kept_)
            if (kept.fields.begin() == fields.begin() && kept.fields.size() == fields.size() &&
                std::equal(kept.changed.begin(), kept.changed.end(), changed.begin(), changed.end()))
                return &kept.text;
        return nullptr;
    }

    const std::string& keep(const FieldList& fields, std::span<const std::size_t> changed, std::string text)
    {
        constexpr std::size_t kKept = 32;
        if (kept_.size() == kKept)
            kept_.clear();
        return kept_.emplace_back(Kept{fields, {changed.begin(), changed.end()}, std::move(text)}).text;
    }

private:
    struct Kept {
        FieldList fields;
        std::vector<std::size_t> changed;
        std::string text;
    };
    std::vector<Kept> kept_;
};

// Each thread its own, as the rows it writes.
thread_local UpdateTexts updateTexts;

// The statements of the thread's last write lend their room to the next one: texts and parameters
// are assigned into the buffers they had (no value is kept). A write made while another is under
// way finds none.
thread_local std::vector<Connection::Statement> keptStatements;

// The statements of one pass over the batches in the transaction they run in (a level inside the
// caller's), opened and ended in the same pipeline, so that a batch is one round trip to the server:
// the planners put their statements after its start, and run() adds the check and the end.
class Pipeline {
public:
    // Inside the caller's transaction the connection's own level opens and ends it: its start travels
    // with the statements and its end with whatever the caller sends next, the commit included.
    Pipeline(Connection& connection, std::size_t rows)
        : statements_(std::move(keptStatements)), connection_(connection), outermost_(connection.transactionLevel() == 0)
    {
        statements_.reserve(rows + 3);
        if (outermost_)
            add("BEGIN", false);
        first_ = used_;
    }
    // The room is kept without the values bound.
    ~Pipeline()
    {
        for (Connection::Statement& statement : statements_)
            statement.params.clear();
        keptStatements = std::move(statements_);
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    bool empty() const { return used_ == first_; }
    std::size_t size() const { return used_; }
    Connection::Statement& operator[](std::size_t place) { return statements_[place]; }

    // The next statement, without parameters yet: its text is assigned over the one it had before.
    Connection::Statement& add()
    {
        if (used_ == statements_.size())
            statements_.emplace_back();
        Connection::Statement& statement = statements_[used_++];
        statement.params.clear();
        return statement;
    }
    Connection::Statement& add(std::string_view sql, bool prepared)
    {
        Connection::Statement& statement = add();
        statement.sql = sql;
        statement.prepared = prepared;
        return statement;
    }

    // Runs the statements; a failure rolls the transaction back and is raised. The results are those
    // of every statement, at the places the planners gave theirs.
    std::vector<PgResultPtr> run(bool checkDeferred)
    {
        if (checkDeferred) {
            static const auto check = Connection::deferredConstraintCheck(); // the same statements every time
            for (const Connection::Statement& statement : check)
                add() = statement;
        }
        if (outermost_)
            add("COMMIT", false);
        else
            connection_.beginTrans();
        statements_.resize(used_);
        std::vector<PgResultPtr> results;
        try {
            results = connection_.runPipeline(statements_);
        } catch (const DbException&) {
            try {
                if (outermost_)
                    connection_.runBatch("ROLLBACK");
                else
                    connection_.rollbackTrans();
            } catch (const DbException&) {
                // the failure that brought us here is the one reported
            }
            throw;
        }
        if (!outermost_)
            connection_.commitTrans();
        return results;
    }

private:
    std::vector<Connection::Statement> statements_;
    std::size_t used_ = 0;
    Connection& connection_;
    bool outermost_;
    std::size_t first_;
};

// The texts repeat for every row that changes the same columns: the connection keeps them prepared.
// Inserts and deletes are one statement per row. Updates are one statement per row too, or, when
// gathered, one per table and set of changed columns within each run of updates between the
// batch's inserts and deletes, so that updates keep their place before and after those.
class Planner {
public:
    // The statements go to the end of the pipeline they run in; their places are places in it. What
    // reading their results needs goes to `writes`.
    Planner(RowStore& store, bool gatherUpdates, Pipeline& pipeline, PlannedWrites& writes)
        : planned(writes.planned), sets(writes.sets), pipeline_(pipeline), store_(store), gather_(gatherUpdates)
    {
    }

    void plan(Row& row)
    {
        if (row.deleted && row.added)
            return;
        if (row.deleted) {
            openSets_.clear();
            return planDelete(row);
        }
        if (row.added) {
            openSets_.clear();
            return planInsert(row);
        }
        planUpdate(row);
    }

    // Gives every gathered update its statement, with the casts it needs. A set of one row is
    // written by the plain statement of that row: the server plans it faster, and it needs no casts.
    void finish(Connection& connection)
    {
        std::erase_if(sets, [&](const PlannedSet& set) {
            if (set.rows.size() != 1)
                return false;
            const Row& row = *set.rows.front();
            planned.push_back({set.rows.front(), set.statement, true, {}});
            Values read;
            rowUpdate(pipeline_[set.statement], row, originalValues(row, read), set.table, set.fields);
            return true;
        });
        if (sets.empty())
            return;
        std::set<Oid> types;
        for (const PlannedSet& set : sets) {
            for (const std::size_t i : keysOf(set.table))
                types.insert(store_.fields[i].pgType);
            for (const std::size_t i : set.fields)
                types.insert(store_.fields[i].pgType);
        }
        const auto names = typeNames(connection, types);
        for (PlannedSet& set : sets)
            pipeline_[set.statement] = setStatement(set, names);
    }

    std::vector<Planned>& planned;
    std::vector<PlannedSet>& sets;

private:
    bool isKeyOf(std::size_t field, std::string_view table) const
    {
        return store_.fields[field].keyColumn && store_.fields[field].baseTableName == table;
    }

    [[noreturn]] static void failNoKey(std::string_view table)
    {
        fail(ErrorClass::IllegalOperation, "Zestaw rekordów nie zawiera klucza tabeli " + std::string(table) +
                                               ": nie można zapisać zmian.");
    }

    std::vector<std::size_t> keysOf(std::string_view table) const
    {
        std::vector<std::size_t> keys;
        for (std::size_t i = 0; i < store_.fields.size(); ++i)
            if (isKeyOf(i, table))
                keys.push_back(i);
        if (keys.empty())
            failNoKey(table);
        return keys;
    }

    // The row's original values: those it keeps, else read into `read`.
    const Values& originalValues(const Row& row, Values& read) const
    {
        if (const Values* kept = row.original())
            return *kept;
        read = store_.originalValues(row);
        return read;
    }

    void requireBaseTable(std::size_t field) const
    {
        if (store_.fields[field].baseTableName.empty() || !(store_.fields[field].attributes & adFldUpdatable))
            fail(ErrorClass::IllegalOperation, "Pole „" + store_.fields[field].name +
                                                   "” nie pochodzi z kolumny tabeli: nie można zapisać zmian.");
    }

    // Appends `WHERE key = $n AND ...` for the table's keys, their places numbered from `place` on;
    // returns the place after theirs.
    std::size_t appendKeyCondition(std::string_view table, std::size_t place, std::string& sql) const
    {
        bool first = true;
        for (std::size_t key = 0; key < store_.fields.size(); ++key) {
            if (!isKeyOf(key, table))
                continue;
            sql += first ? " WHERE "sv : " AND "sv;
            first = false;
            sql += store_.fields[key].baseColumnName;
            sql += " = "sv;
            appendPlace(sql, place++);
        }
        if (first)
            failNoKey(table);
        return place;
    }

    // The original values of the table's keys, read from the store unless the caller has read the
    // row's `original` values already.
    void addKeyValues(const Row& row, const Values* original, std::string_view table,
                      std::vector<BoundValue>& params) const
    {
        for (std::size_t key = 0; key < store_.fields.size(); ++key) {
            if (!isKeyOf(key, table))
                continue;
            if (original)
                params.push_back(encodeValue(store_.fields[key], (*original)[key]));
            else
                params.push_back(encodeValue(store_.fields[key], store_.original(row, key)));
        }
    }

    void add(Row& row, std::string sql, std::vector<BoundValue> params, bool counts,
             std::vector<std::size_t> returned = {})
    {
        planned.push_back({&row, pipeline_.size(), counts, std::move(returned)});
        Connection::Statement& statement = pipeline_.add();
        statement.sql = std::move(sql);
        statement.params = std::move(params);
        statement.prepared = true;
    }

    void planDelete(Row& row)
    {
        // The first base table of the fields is the one rows are deleted from, never the tables joined to it.
        for (std::size_t i = 0; i < store_.fields.size(); ++i) {
            if (store_.fields[i].baseTableName.empty())
                continue;
            const std::string& table = store_.fields[i].baseTableName;
            std::vector<BoundValue> params;
            addKeyValues(row, nullptr, table, params);
            std::string sql = "DELETE FROM " + table;
            appendKeyCondition(table, 1, sql);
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
        // A modified row keeps its values apart from the ones read.
        const Values* current = row.current();
        if (!current)
            return;
        // Read once: compared here and bound by the row's statements.
        Values read;
        const Values& original = originalValues(row, read);
        // The changed fields, grouped by table in the order of the tables' names, which live in the
        // store's fields for the whole plan. Most rows change one table: nothing to reorder.
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < store_.fields.size(); ++i) {
            if (sameValue((*current)[i], original[i]))
                continue;
            requireBaseTable(i);
            changed.push_back(i);
        }
        const auto tableOf = [&](std::size_t i) -> std::string_view { return store_.fields[i].baseTableName; };
        const auto byTable = [&](std::size_t a, std::size_t b) { return tableOf(a) < tableOf(b); };
        if (!std::is_sorted(changed.begin(), changed.end(), byTable))
            std::stable_sort(changed.begin(), changed.end(), byTable);
        for (auto first = changed.begin(); first != changed.end();) {
            const std::string_view table = tableOf(*first);
            const auto last = std::find_if(first, changed.end(), [&](std::size_t i) { return tableOf(i) != table; });
            const std::span<const std::size_t> fields(first, last);
            first = last;
            if (gather_ && serverTyped(keysOf(table)) && serverTyped(fields)) {
                gather(row, table, {fields.begin(), fields.end()});
                continue;
            }
            planned.push_back({&row, pipeline_.size(), true, {}});
            rowUpdate(pipeline_.add(), row, original, table, fields);
        }
    }

    // UPDATE t SET c = $n WHERE the key matches and every changed column still holds its original
    // value: zero rows touched is a conflict.
    void rowUpdate(Connection::Statement& statement, const Row& row, const Values& original, std::string_view table,
                   std::span<const std::size_t> fields)
    {
        const Values& current = *row.current();
        std::vector<BoundValue>& params = statement.params;
        params.clear();
        params.reserve(2 * fields.size() + 1);
        for (const std::size_t i : fields)
            params.push_back(encodeValue(store_.fields[i], current[i]));
        addKeyValues(row, &original, table, params);
        // A table without a key fails here, before the original values are encoded.
        statement.sql = updateText(table, fields);
        for (const std::size_t i : fields)
            params.push_back(encodeValue(store_.fields[i], original[i]));
        statement.prepared = true;
    }

    // The text of rowUpdate, the same for every row of these fields that changes the same ones.
    const std::string& updateText(std::string_view table, std::span<const std::size_t> fields)
    {
        if (const std::string* kept = updateTexts.find(store_.fields, fields))
            return *kept;
        std::string sql;
        sql.reserve(256); // the statement of a few columns, without growing
        sql += "UPDATE "sv;
        sql += table;
        sql += " SET "sv;
        std::size_t place = 1;
        for (const std::size_t i : fields) {
            if (place > 1)
                sql += ", "sv;
            sql += store_.fields[i].baseColumnName;
            sql += " = "sv;
            appendPlace(sql, place++);
        }
        place = appendKeyCondition(table, place, sql);
        for (const std::size_t i : fields) {
            sql += " AND "sv;
            appendUnchanged(sql, store_.fields[i], Place(place++), store_.fields[i].baseColumnName);
        }
        return updateTexts.keep(store_.fields, fields, std::move(sql));
    }

    // Fields of a recordset read from a file have no server type to cast the arrays to: their
    // rows are written one by one, with the parameters' types left to the server.
    bool serverTyped(std::span<const std::size_t> fields) const
    {
        return std::all_of(fields.begin(), fields.end(), [&](std::size_t i) { return store_.fields[i].pgType != 0; });
    }

    // The statement's place is taken now, in the order of the batch; its text comes with finish().
    void gather(Row& row, std::string_view table, std::vector<std::size_t> fields)
    {
        auto [open, isNew] = openSets_.try_emplace({std::string(table), fields}, sets.size());
        if (isNew) {
            sets.push_back({std::string(table), std::move(fields), {}, pipeline_.size()});
            pipeline_.add("", false);
        }
        sets[open->second].rows.push_back(&row);
    }

    // UPDATE t SET c = v.n1::type FROM unnest(keys, new values, original values) WITH ORDINALITY v
    // WHERE the keys match and every changed column still holds its original value.
    Connection::Statement setStatement(const PlannedSet& set, const std::map<Oid, std::string>& names) const
    {
        const std::vector<std::size_t> keys = keysOf(set.table);
        std::vector<std::string> arrays(keys.size() + 2 * set.fields.size(), "{");
        for (const Row* row : set.rows) {
            std::size_t a = 0;
            for (const std::size_t k : keys)
                appendElement(arrays[a++], encodeValue(store_.fields[k], store_.original(*row, k)));
            for (const std::size_t i : set.fields) {
                appendElement(arrays[a++], encodeValue(store_.fields[i], store_.current(*row, i)));
                appendElement(arrays[a++], encodeValue(store_.fields[i], store_.original(*row, i)));
            }
        }
        auto cast = [&](std::size_t field, const std::string& column) {
            const auto name = names.find(store_.fields[field].pgType);
            if (name == names.end())
                fail(ErrorClass::IllegalOperation, "Nieznany typ pola „" + store_.fields[field].name + "”: nie można zapisać zmian.");
            return "v." + column + "::" + name->second;
        };
        std::vector<BoundValue> params;
        std::string columns, arguments, assignments, conditions;
        auto addArray = [&](const std::string& column) {
            params.push_back({0, arrays[params.size()] + "}"});
            columns += column + ", ";
            arguments += (arguments.empty() ? "$" : ", $") + std::to_string(params.size()) + "::text[]";
        };
        for (std::size_t n = 0; n < keys.size(); ++n) {
            const std::string column = "qx_k" + std::to_string(n);
            addArray(column);
            conditions += (n ? " AND qx_t." : "qx_t.") + store_.fields[keys[n]].baseColumnName + " = " + cast(keys[n], column);
        }
        for (std::size_t n = 0; n < set.fields.size(); ++n) {
            const std::size_t i = set.fields[n];
            const std::string changed = "qx_n" + std::to_string(n), original = "qx_o" + std::to_string(n);
            addArray(changed);
            addArray(original);
            assignments += (n ? ", " : "") + store_.fields[i].baseColumnName + " = " + cast(i, changed);
            conditions += " AND ";
            appendUnchanged(conditions, store_.fields[i], cast(i, original), "qx_t." + store_.fields[i].baseColumnName);
        }
        std::string sql = "UPDATE " + set.table + " AS qx_t SET " + assignments + " FROM unnest(" + arguments +
                          ") WITH ORDINALITY AS v(" + columns + "qx_place) WHERE " + conditions + " RETURNING v.qx_place";
        return {std::move(sql), std::move(params), true};
    }

    Pipeline& pipeline_;
    RowStore& store_;
    bool gather_;
    // The gathered updates of the current run of updates, by table and changed columns.
    std::map<std::pair<std::string, std::vector<std::size_t>>, std::size_t> openSets_;
};

// The statements of the batches, run in one transaction. Gathered updates of many rows at once can
// break a unique constraint that the same updates row by row do not (one row takes a value
// another gives up later in the same statement): the batches are then written again row by row.

// The batches' writes, and the results of the pipeline their statements ran in.
struct PlannedRun {
    std::vector<PlannedWrites> writes;
    std::vector<PgResultPtr> results;
};

PlannedRun runPlanned(Connection& connection, std::vector<RowBatch>& batches, bool checkDeferred)
{
    std::size_t rows = 0;
    for (const RowBatch& batch : batches)
        rows += batch.rows.size();
    PlannedRun run{std::move(keptWrites), {}};
    for (const bool gather : {true, false}) {
        Pipeline pipeline(connection, rows);
        run.writes.resize(batches.size());
        bool retry = false;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            RowBatch& batch = batches[i];
            PlannedWrites& writes = run.writes[i];
            writes.clear();
            // A batch of one row has nothing to gather: each of its sets would be a set of one row.
            Planner planner(*batch.store, gather && batch.rows.size() > 1, pipeline, writes);
            for (Row* row : batch.rows)
                planner.plan(*row);
            planner.finish(connection);
            retry = retry || std::any_of(writes.sets.begin(), writes.sets.end(),
                                         [](const PlannedSet& set) { return set.rows.size() > 1; });
        }
        if (!pipeline.empty()) {
            try {
                run.results = pipeline.run(checkDeferred);
            } catch (const DbException& e) {
                if (!retry || e.errorClass() != ErrorClass::UniqueViolation)
                    throw;
                continue;
            }
        }
        return run;
    }
    throw std::logic_error("unreachable: the row-by-row pass returns or throws");
}

// The rows written, the server's values of inserted rows taken, conflicts marked.
std::vector<Row*> takeResults(RowStore& store, const std::vector<Row*>& rows, const PlannedWrites& writes,
                              const std::vector<PgResultPtr>& results)
{
    std::set<Row*> conflicts;
    for (const PlannedSet& set : writes.sets) {
        std::vector<bool> written(set.rows.size());
        const PGresult* result = results[set.statement].get();
        for (int r = 0; r < PQntuples(result); ++r)
            written[std::stoul(PQgetvalue(result, r, 0)) - 1] = true;
        for (std::size_t n = 0; n < set.rows.size(); ++n)
            if (!written[n])
                conflicts.insert(set.rows[n]);
    }
    for (const auto& step : writes.planned) {
        const PGresult* result = results[step.statement].get();
        if (step.counts && std::string_view(PQcmdTuples(const_cast<PGresult*>(result))) == "0")
            conflicts.insert(step.row);
        for (std::size_t n = 0; n < step.returned.size() && PQntuples(result) > 0; ++n) {
            const std::size_t field = step.returned[n];
            (*step.row->current())[field] = decodeValue(store.fields[field], result, 0, static_cast<int>(n));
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

} // namespace

void writeRowBatches(Connection& connection, std::vector<RowBatch>& batches, bool checkDeferred)
{
    PlannedRun run = runPlanned(connection, batches, checkDeferred);
    for (std::size_t i = 0; i < batches.size(); ++i)
        batches[i].conflicts = takeResults(*batches[i].store, batches[i].rows, run.writes[i], run.results);
    for (PlannedWrites& writes : run.writes)
        writes.clear();
    keptWrites = std::move(run.writes);
}

std::vector<Row*> writeRows(Connection& connection, RowStore& store, const std::vector<Row*>& rows)
{
    std::vector<RowBatch> batches{{&store, rows, {}}};
    writeRowBatches(connection, batches, false);
    return std::move(batches.front().conflicts);
}

} // namespace qx::ado
