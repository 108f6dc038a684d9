/*
 * Puts the counting view in place once, in the constructor, and reads the sequence back in
 * count(). Each step opens a connection of its own through the TestDatabase, which is held by
 * reference and so must outlive this object.
 */
#include "platform/ado/testing/counted_statements.h"

#include "platform/ado/recordset.h"

namespace qx::ado::testing {

CountedStatements::CountedStatements(const TestDatabase& database, const std::string& relation)
    : database_(database), sequence_(relation + "_licznik")
{
    const std::string kind =
        database.connect()->execute("SELECT relkind FROM pg_class WHERE oid = '" + relation + "'::regclass")->fields()[0].value().toText();
    const std::string kept = relation + "_liczone";
    // An uncorrelated sub-query runs once per statement, before its first row.
    database.exec("CREATE SEQUENCE " + sequence_ + ";ALTER " + (kind == "v" ? "VIEW " : "TABLE ") + relation +
                  " RENAME TO " + kept + ";CREATE VIEW " + relation + " AS SELECT * FROM " + kept +
                  " WHERE (SELECT nextval('" + sequence_ + "')) > 0");
}

long CountedStatements::count() const
{
    // A new sequence already shows a last_value of 1 with is_called false, so last_value alone
    // would report one statement before the first.
    const auto rows =
        database_.connect()->execute("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM " + sequence_);
    return std::stol(rows->fields()[0].value().toText());
}

} // namespace qx::ado::testing
