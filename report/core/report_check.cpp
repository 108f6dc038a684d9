/*
 * Brings the data derived from a report's cells and variables up to date, and compares the key
 * texts of its tables. CheckReport marks the runs, then has the declarations rebuilt, then adjusts
 * group flags. BuildDbDeclarations depends on the order of the variable list: a table's entry,
 * then its fields, then its parameters. CheckRelationsValidation stands apart; CheckReport does
 * not call it.
 */
#include "report/core/report.h"

#include <string>

namespace qx::report {

namespace {

// "\"name\" as type", the type "string" when none is given.
std::string Declared(const rVariable& variable)
{
    // The quoted name comes from the source text of the variable's database record, not from the
    // variable's own name.
    const std::string_view type = variable.database.typeName.View();
    return "\"" + std::string(variable.database.source.View()) + "\" as " +
           (type.empty() ? std::string("string") : std::string(type));
}

// Every span text of key 1 equals the span text of key 2 at the same position; keys without spans
// must be equal texts.
bool KeysAgree(const ov_string& key1, const ov_string& key2)
{
    if (key1.GetSubExprNo() == 0)
        return key1 == key2;
    // The comparison is one-sided: extra spans in key 2 are ignored, but a missing one fails.
    if (key2.GetSubExprNo() < key1.GetSubExprNo())
        return false;
    for (int i = 0; i < key1.GetSubExprNo(); ++i)
        if (key1.GetSubExpr(i) != key2.GetSubExpr(i))
            return false;
    return true;
}

void RestoreSpans(rDBInfo& database)
{
    for (ov_string* text : {&database.expression1, &database.expression2, &database.key1, &database.key2})
        text->RestoreExpressions('{', '}');
}

} // namespace

int CReport::CheckReport()
{
    std::int32_t previous = -100;
    // Index of the cell that will get the last mark: the run's first cell until a later visible
    // one takes over. In a run of visible, visible, hidden, the second cell gets it.
    int runEnd = cells.GetFirstIndex();
    for (int i = cells.GetFirstIndex(); i <= cells.GetLastIndex(); ++i) {
        CXTextCell& cell = cells.Element(i);
        if (cell.groupId == previous) {
            cell.tab &= ~(rCell::kFirstOfRun | rCell::kLastOfRun);
            if (cell.visible)
                runEnd = i;
            continue;
        }
        // A run's first cell is its last only when no later cell of it is visible; that end is marked below.
        cell.tab = (cell.tab & ~rCell::kLastOfRun) | rCell::kFirstOfRun;
        previous = cell.groupId;
        if (i != cells.GetFirstIndex()) {
            // The loop has already cleared this flag when it passed that cell, so the mark set now
            // stays. It must be set before runEnd moves on to the new run.
            cells.Element(runEnd).tab |= rCell::kLastOfRun;
            runEnd = i;
        }
    }
    if (cells.GetElementsNo() > 0)
        cells.Element(runEnd).tab |= rCell::kLastOfRun;
    const int result = BuildDbDeclarations();
    for (int i = groups.GetFirstIndex(); i <= groups.GetLastIndex(); ++i) {
        rGroup& group = groups.Element(i);
        if (group.optionFlags & 2)
            group.flags &= ~0x20000;
    }
    return result;
}

// A table T with source S, an untyped field a and an untyped parameter p gives: {declare table T
// ("a" as string)  parameters ("p" as string) source S}.
int CReport::BuildDbDeclarations()
{
    declarations.DeleteAll();
    const int last = variables.GetLastIndex();
    // The header has no step because the body moves the index past the table, its fields and its
    // parameters; variables outside a table are skipped one by one.
    for (int i = variables.GetFirstIndex(); i <= last;) {
        const rVariable& table = variables.Element(i++);
        if (!table.StartsTable())
            continue;
        std::string text = "{declare table " + std::string(table.database.tableName.View()) + " (";
        for (bool first = true; i <= last && variables.Element(i).IsField(); ++i, first = false)
            text += (first ? "" : ", ") + Declared(variables.Element(i));
        text += ") ";
        if (i <= last && variables.Element(i).IsParameter()) {
            text += " parameters (";
            for (bool first = true; i <= last && variables.Element(i).IsParameter(); ++i, first = false)
                text += (first ? "" : ", ") + Declared(variables.Element(i));
            text += ") source ";
        } else {
            text += " source ";
        }
        text += std::string(table.database.source.View()) + "}";
        declarations.Insert(ov_string(std::string_view(text)), -1);
    }
    return 0;
}

int CReport::CheckRelationsValidation(int& index)
{
    if (databases.GetElementsNo() == 0)
        return 1;
    // The first table gets its spans restored, but its keys are not compared.
    RestoreSpans(databases.Element(databases.GetFirstIndex()));
    for (int i = databases.GetFirstIndex() + 1; i <= databases.GetLastIndex(); ++i) {
        rDBInfo& database = databases.Element(i);
        RestoreSpans(database);
        if (!KeysAgree(database.key1, database.key2)) {
            // Set only on failure. The search stops here, so later tables do not get their spans
            // restored.
            index = i;
            return 0;
        }
    }
    return 1;
}

} // namespace qx::report
