/*
 * Builds small ADO recordsets without a database and reads their ids back as a vector, so a test
 * can compare rows and their order in one step.
 */
#pragma once
// Recordsets in memory for the position tests: an id and a name per row.

#include "controls/dialogs/adofunctions.h"

#include <string>
#include <vector>

namespace qx::controls::testing {

inline RecordsetPtr memoryRows(const std::vector<std::string>& names)
{
    auto rs = ado::Recordset::create();
    rs->fields().append("id", ado::adInteger);
    rs->fields().append("name", ado::adVarChar, 50);
    rs->open();
    for (std::size_t i = 0; i < names.size(); ++i) {
        rs->addNew();
        // Ids count from 1 in list order: {"d", "a"} gives d id 1 and a id 2.
        rs->fields()[0].setValue(com::Variant(static_cast<std::int32_t>(i + 1)));
        rs->fields()[1].setValue(com::Variant(names[i]));
        rs->update();
    }
    if (!names.empty())
        rs->moveFirst();
    return rs;
}

inline std::vector<int> ids(ado::Recordset& rs)
{
    std::vector<int> result;
    // The walk leaves rs at eof, so a test that checks the place must read it before.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        result.push_back(rs.fields()[0].value().get<VT_I4>());
    return result;
}

} // namespace qx::controls::testing
