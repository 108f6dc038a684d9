/*
 * Converts between DatabaseRow values and the ADO recordset that carries them. databasesRecordset
 * builds a recordset in memory, with no database connection, and adds one record for each row;
 * databaseRows walks such a recordset from its first record and rebuilds the rows. The two meet
 * through the column names, so a renamed column has to change on both sides. fieldText and
 * fieldBool take the nulls out of the values on the way back.
 */
#include "plugins/complex/backup/databaserows.h"

#include "platform/com/variant.h"

namespace qx::complex {

std::string fieldText(ado::Recordset& rs, const char* name)
{
    // Null and empty variants both become an empty string, so a caller cannot tell a missing value
    // from a blank one.
    const com::Variant value = rs.fields()[name].value();
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

bool fieldBool(ado::Recordset& rs, const char* name)
{
    // The value is converted to VT_BOOL before the test, so a number in the field works too. True
    // is -1 in that type, hence the comparison with 0 and not with 1.
    const com::Variant value = rs.fields()[name].value();
    return !value.isNull() && !value.isEmpty() && value.converted(VT_BOOL).get<VT_BOOL>() != 0;
}

std::shared_ptr<ado::Recordset> databasesRecordset(const std::vector<DatabaseRow>& rows)
{
    auto rs = ado::Recordset::create();
    // A recordset built in memory needs the client cursor, and its columns must be appended before
    // it is opened.
    rs->setCursorLocation(ado::adUseClient);
    auto& fields = rs->fields();
    fields.append("Id", ado::adInteger, 4, ado::adFldMayBeNull);
    fields.append("Server", ado::adVarChar, 255, ado::adFldMayBeNull);
    fields.append("SQLUser", ado::adVarChar, 50, ado::adFldMayBeNull);
    fields.append("SQLPass", ado::adVarChar, 100, ado::adFldMayBeNull);
    fields.append("DbName", ado::adVarChar, 255, ado::adFldMayBeNull);
    fields.append("LoginSecure", ado::adBoolean, 1, ado::adFldMayBeNull);
    fields.append("PdmFullName", ado::adVarChar, 255, ado::adFldMayBeNull);
    rs->open();
    for (const DatabaseRow& row : rows) {
        rs->addNew();
        fields["Id"].setValue(com::Variant(row.id));
        fields["Server"].setValue(com::Variant(row.server));
        fields["SQLUser"].setValue(com::Variant(row.sqlUser));
        fields["SQLPass"].setValue(com::Variant(row.sqlPassword));
        fields["DbName"].setValue(com::Variant(row.database));
        fields["LoginSecure"].setValue(com::Variant(row.loginSecure));
        fields["PdmFullName"].setValue(com::Variant(row.fullName));
        rs->update();
    }
    return rs;
}

// The initialiser follows the member order of DatabaseRow, where the full name comes before
// loginSecure, and not the column order of databasesRecordset, where LoginSecure comes first.
std::vector<DatabaseRow> databaseRows(ado::Recordset& rs)
{
    std::vector<DatabaseRow> rows;
    // ADO raises an error on moveFirst in an empty recordset. A cursor that cannot count its
    // records reports -1, which passes this test and is still read.
    if (rs.recordCount() == 0)
        return rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows.push_back({rs.fields()["Id"].value().converted(VT_I4).get<VT_I4>(), fieldText(rs, "Server"),
                        fieldText(rs, "SQLUser"), fieldText(rs, "SQLPass"), fieldText(rs, "DbName"),
                        fieldText(rs, "PdmFullName"), fieldBool(rs, "LoginSecure")});
    return rows;
}

} // namespace qx::complex
