/*
 * Lists a database's procedures, functions, views and triggers from the server's catalogs, and for
 * the fuller list also their creating and dropping statements and their references to one another.
 * Both public functions put the same WITH text in front of a final SELECT, so which objects count
 * is decided in one place. The fuller list takes two queries: the first gives the objects, the
 * second gives pairs of names, which are matched to the objects by kind and name. Nothing is kept
 * between calls.
 */
#include "platform/dbsrv/objects.h"

#include "platform/dbsrv/query.h"

#include <algorithm>
#include <map>

namespace qx::dbsrv {

using detail::query;
using detail::text;

namespace {

// One row per object: catalog, oid, kind, name, definition, drop statement. Every name is put into
// the texts by the server's own quoting (regclass, regprocedure, %I).
constexpr const char* kObjects = R"(
WITH user_namespace AS (
  SELECT oid FROM pg_namespace
  WHERE nspname NOT IN ('pg_catalog', 'information_schema') AND nspname NOT LIKE 'pg\_%'
), extension_member AS (
  SELECT classid, objid FROM pg_depend WHERE deptype = 'e'
), objects AS (
  SELECT 'pg_class'::regclass::oid AS catalog, c.oid, 3 AS kind, c.oid::regclass::text AS name,
         format('CREATE VIEW %s%s AS %s', c.oid::regclass,
                COALESCE(' WITH (' || array_to_string(c.reloptions, ', ') || ')', ''),
                pg_get_viewdef(c.oid)) AS definition,
         format('DROP VIEW %s', c.oid::regclass) AS drop_statement
  FROM pg_class c
  WHERE c.relkind = 'v' AND c.relnamespace IN (SELECT oid FROM user_namespace)
    AND (c.oid, 'pg_class'::regclass::oid) NOT IN (SELECT objid, classid FROM extension_member)
  UNION ALL
  SELECT 'pg_proc'::regclass::oid, p.oid, CASE p.prokind WHEN 'p' THEN 1 ELSE 2 END, p.oid::regprocedure::text,
         pg_get_functiondef(p.oid),
         format('DROP %s %s', CASE p.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END, p.oid::regprocedure)
  FROM pg_proc p
  WHERE p.prokind IN ('f', 'p') AND p.pronamespace IN (SELECT oid FROM user_namespace)
    AND (p.oid, 'pg_proc'::regclass::oid) NOT IN (SELECT objid, classid FROM extension_member)
  UNION ALL
  SELECT 'pg_trigger'::regclass::oid, t.oid, 4, format('%I ON %s', t.tgname, t.tgrelid::regclass),
         pg_get_triggerdef(t.oid), format('DROP TRIGGER %I ON %s', t.tgname, t.tgrelid::regclass)
  FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
  WHERE NOT t.tgisinternal AND c.relnamespace IN (SELECT oid FROM user_namespace)
)
)";

// Completes the WITH list of kObjects and is no statement without it.
constexpr const char* kNamesQuery = "SELECT kind, name FROM objects";
// Read by position: kind and name through nameAt from column 0, the two statements from columns 2
// and 3.
constexpr const char* kObjectsQuery = "SELECT kind, name, definition, drop_statement FROM objects";
// A view's references belong to its rewrite rule; the rule stands for the view.
constexpr const char* kUsesQuery = R"(
, reference AS (
  SELECT CASE WHEN d.classid = 'pg_rewrite'::regclass::oid THEN 'pg_class'::regclass::oid ELSE d.classid END AS catalog,
         CASE WHEN d.classid = 'pg_rewrite'::regclass::oid THEN r.ev_class ELSE d.objid END AS oid,
         d.refclassid, d.refobjid
  FROM pg_depend d LEFT JOIN pg_rewrite r ON d.classid = 'pg_rewrite'::regclass::oid AND r.oid = d.objid
  WHERE d.deptype = 'n'
)
SELECT DISTINCT a.kind, a.name, b.kind, b.name
FROM reference e
JOIN objects a ON a.catalog = e.catalog AND a.oid = e.oid
JOIN objects b ON b.catalog = e.refclassid AND b.oid = e.refobjid
WHERE NOT (a.catalog = b.catalog AND a.oid = b.oid)
)";

// Takes two neighbouring columns, the kind's number and then the name, so a SELECT read through it
// must keep them side by side. The numbers written in kObjects must match ObjectKind: a row with 3
// becomes a View.
ObjectName nameAt(const PGresult* result, int row, int column)
{
    return {static_cast<ObjectKind>(std::stoi(text(result, row, column))), text(result, row, column + 1)};
}

} // namespace

std::vector<ObjectName> programmableObjectNames(ado::Connection& connection)
{
    const auto result = query(connection, std::string(kObjects) + kNamesQuery);
    std::vector<ObjectName> names;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        names.push_back(nameAt(result.get(), row, 0));
    // Kind compares before name, so a function "z" comes before a view "a". Sorting here and not
    // in SQL keeps the order the same whatever the database's collation.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<ProgrammableObject> programmableObjects(ado::Connection& connection)
{
    const auto rows = query(connection, std::string(kObjects) + kObjectsQuery);
    std::vector<ProgrammableObject> objects;
    // Holds positions in objects, good only while its order stands, so the references must be
    // filled in before the final sort.
    std::map<ObjectName, std::size_t> index;
    for (int row = 0; row < PQntuples(rows.get()); ++row) {
        objects.push_back({nameAt(rows.get(), row, 0), text(rows.get(), row, 2), text(rows.get(), row, 3), {}});
        index.emplace(objects.back().id, objects.size() - 1);
    }
    const auto uses = query(connection, std::string(kObjects) + kUsesQuery);
    for (int row = 0; row < PQntuples(uses.get()); ++row) {
        const auto user = index.find(nameAt(uses.get(), row, 0));
        // The second query may see an object created since the first; it has no entry here, and
        // its references are passed over.
        if (user != index.end())
            objects[user->second].uses.push_back(nameAt(uses.get(), row, 2));
    }
    for (auto& object : objects)
        std::sort(object.uses.begin(), object.uses.end());
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return objects;
}

} // namespace qx::dbsrv
