/*
 * A test starts from EmptyReport, appends groups with AddGroup and passes the index it returns to
 * AddCell, which ties the cell to that group. RowsTable supplies the data from rows made with
 * MakeRow and Value. One cursor, m_row, stands behind its moves, reads and end checks, so each of
 * them depends on the move made before it.
 */
#pragma once
// Small reports built in code: groups, cells and an in-memory table of rows.

#include "report/core/report.h"
#include "report/data/data_table.h"
#include "report/runtime/page_settings.h"

#include <map>
#include <string>
#include <vector>

using Row = std::map<std::string, qx::report::ov_variant>;

// Rows in memory; positions as the text table gives them (2000 + the row).
class RowsTable : public qx::report::CCustomDataTable {
public:
    explicit RowsTable(std::vector<Row> rows) : m_rows(std::move(rows)) {}
    // Counts the calls of Seek, for tests that check how often a lookup is made.
    int seeks = 0;

    int OpenTable(unsigned long, qx::report::ov_string, int, qx::report::ov_string, int, qx::report::string_array*,
                  qx::report::variant_array*) override
    {
        return GoTop();
    }
    int CloseTable(int) override { return 1; }
    int Go(long position) override { m_row = position - 2000; return Code(); }
    // The cursor is not held to the rows: it may stand before the first or past the last, and
    // Code() reports that.
    int Skip(long rows) override { m_row += rows; return Code(); }
    // Off the rows the answer is the code 1 or 2; real positions start at 2000, so the two cannot
    // be confused.
    long RecNo(int) override { return Code() == 0 ? 2000 + m_row : Code(); }
    qx::report::ov_variant GetFieldValue(qx::report::ov_string name) override
    {
        if (Code() != 0)
            return qx::report::ov_variant();
        auto found = m_rows[static_cast<std::size_t>(m_row)].find(std::string(name.View()));
        return found == m_rows[static_cast<std::size_t>(m_row)].end() ? qx::report::ov_variant() : found->second;
    }
    qx::report::ov_variant GetFieldNoValue(int) override { return qx::report::ov_variant(); }
    int GoTop() override { m_row = 0; return Code(); }
    int Seek(qx::report::variant_array* keys, int) override
    {
        ++seeks;
        // Takes the field name between the dot and the closing character: "{T.n}" has its dot at 2
        // and a size of 5, so one character is taken from 3, "n".
        const std::string field = m_seek.substr(m_seek.find('.') + 1, m_seek.size() - m_seek.find('.') - 2);
        // Only the first key is compared. Without a match the cursor ends past the last row and
        // the result is still 0, so a caller learns of it from IsEOF.
        for (m_row = 0; m_row < static_cast<long>(m_rows.size()); ++m_row)
            if (m_rows[static_cast<std::size_t>(m_row)][field] == keys->Element(0))
                return 0;
        return 0;
    }
    int SetIndex(qx::report::ov_string) override { return 0; }
    int SetOrderBy(qx::report::ov_string) override { return 0; }
    // An empty table is at its beginning and at its end at once.
    int IsBOF() override { return m_row < 0 || m_rows.empty(); }
    int IsEOF() override { return m_row >= static_cast<long>(m_rows.size()); }
    int SetSeekExpr(qx::report::ov_string expression) override { m_seek = std::string(expression.View()); return 0; }
    int IsDeleted() override { return 0; }

private:
    // 0 on a row, 1 before the first, 2 past the last.
    int Code() const { return m_row < 0 ? 1 : m_row >= static_cast<long>(m_rows.size()) ? 2 : 0; }
    std::vector<Row> m_rows;
    long m_row = 0;
    std::string m_seek;
};

inline Row MakeRow(std::initializer_list<std::pair<const char*, qx::report::ov_variant>> values)
{
    Row row;
    for (const auto& [name, value] : values) {
        row[name].Reset(0, 0);
        row[name] = value;
    }
    return row;
}

inline qx::report::ov_variant Value(const char* text)
{
    qx::report::ov_variant v;
    v = text;
    return v;
}

// Write zero as 0L: a plain 0 also fits the text overload as a null pointer, and the call would
// not compile.
inline qx::report::ov_variant Value(long number)
{
    qx::report::ov_variant v;
    v = number;
    return v;
}

// A report of an A4 page with margins of 1 cm and no groups.
inline qx::report::CReport EmptyReport()
{
    qx::report::CReport report;
    report.page = qx::report::rPage::A4();
    return report;
}

inline int AddGroup(qx::report::CReport& report, const char* name, std::int32_t flags, std::uint32_t height,
                    const char* table = "")
{
    qx::report::rGroup group;
    group.name = name;
    group.flags = flags;
    group.height = height;
    qx::report::GroupTable(group) = table;
    // Appended last, so the index returned is the new group's; AddCell does the same for cells.
    report.groups.Insert(group, -1);
    return report.groups.GetLastIndex();
}

// A cell starting a line of its group (or, with `after`, continuing the line of the cell before).
inline int AddCell(qx::report::CReport& report, int group, const char* expression, std::int32_t left,
                   std::int32_t top, std::int32_t width, std::int32_t height, bool after = false, const char* alias = "")
{
    qx::report::CXTextCell cell(group);
    cell.SetExpr(expression);
    cell.SetPos(left, top, width, height);
    cell.SetXTab(after ? qx::report::xTabAfter : qx::report::xTabLineStart);
    cell.SetYTab(after ? qx::report::yTabSameLine : qx::report::yTabNewLine);
    // Without margins, wrapping or a frame the text's place follows from the cell's position
    // alone, until a test sets more.
    cell.SetMargins(0, 0, 0, 0);
    cell.SetWrdWrap(0);
    cell.SetFrameAttr(0);
    cell.SetAlias(alias);
    report.cells.Insert(cell, -1);
    return report.cells.GetLastIndex();
}
