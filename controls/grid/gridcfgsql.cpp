// The list's SELECT and the one-row SELECT of its sum row, from the model's tables, columns, sort and
// conditions. Every piece of SQL here comes from the plug-in's records or from the program; the
// user only picks among them (columns and the sort column by id, sum functions from a table).

#include "controls/grid/mapcustgridcfg.h"


#include <array>

namespace qx::controls {

namespace {

// nSumFunction is used directly as the index here, so the entries must keep the numeric order of
// the vsf constants. A swapped pair would compute the wrong function without raising any error.
constexpr std::array<const char*, 5> kSqlSumFunctions{"", "SUM", "AVG", "MIN", "MAX"};

// Each condition stays one term whatever ORs it holds.
void addCondition(std::string& where, const std::string& term)
{
    if (!where.empty())
        where += " AND ";
    where += term;
}

// AND binds tighter than OR, so the brackets carry the meaning: "c=3" joined with "a=1 OR b=2"
// becomes "c=3 AND (a=1 OR b=2)". An empty condition is skipped, as "()" is not valid SQL.
void addGroupedCondition(std::string& where, const std::string& condition)
{
    if (!condition.empty())
        addCondition(where, "(" + condition + ")");
}

void appendItem(std::string& list, const std::string& item)
{
    if (!list.empty())
        list += ',';
    list += item;
}

} // namespace

// tables_ must not be empty, because front() of an empty vector is undefined; MakeSQL and
// MakeCalcSQL refuse an empty list first. A column whose table id matches no table is treated as
// one of the main table, the first entry.
const CVelTableInfoImpl& CMapCustGridCfg::tableOfColumn(const CVelColInfoCustImpl& column) const
{
    for (const CVelTableInfoImpl& table : tables_)
        if (table.nTableID == column.nTableID)
            return table;
    return tables_.front();
}

HRESULT CMapCustGridCfg::MakeFieldsList(std::string& fields, bool includeHidden)
{
    for (const CVelColInfoCustImpl& column : columns_) {
        if (!IsColumnRequired(column, includeHidden))
            continue;
        // An expression goes in as it stands, without alias or AS. Its text has to name its own
        // result, since MakeStandardOrderBy sorts such a column by strResultName.
        if (column.bExpression) {
            appendItem(fields, column.strDBField);
            continue;
        }
        std::string item = tableOfColumn(column).strAlias + "." + column.strDBField;
        if (!column.strResultName.empty())
            item += " AS " + column.strResultName;
        appendItem(fields, item);
    }
    return S_OK;
}

// Every required column yields an item, NULL where nothing is summed, so the values stand in the
// same order as the list's own fields without the hidden ones.
HRESULT CMapCustGridCfg::MakeCalcFieldsList(std::string& fields)
{
    for (const CVelColInfoCustImpl& column : columns_) {
        if (!IsColumnRequired(column, false))
            continue;
        const std::string& alias = tableOfColumn(column).strAlias;
        // The range check also protects the array index below, as a saved configuration can supply
        // this number.
        const bool summed = column.nSumFunction >= vsfSum && column.nSumFunction <= vsfMax && !column.bExpression;
        if (!summed) {
            appendItem(fields, " NULL AS " + alias + "_" + (column.bExpression ? "UserDef" : column.strDBField));
            continue;
        }
        const char* function = kSqlSumFunctions[static_cast<std::size_t>(column.nSumFunction)];
        // Over no rows these functions give NULL, which COALESCE turns into 0. For alias d, field
        // kwota and SUM, an amount column ends as "CAST(COALESCE(SUM(d.kwota),0) AS numeric(19,4))
        // AS SUMOF_d_kwota".
        std::string value = "COALESCE(" + std::string(function) + "(" + alias + "." + column.strDBField + "),0)";
        // An amount's summary is an amount again, as the column's own values are.
        if (column.nCellType == vftAmount)
            value = "CAST(" + value + " AS numeric(19,4))";
        appendItem(fields, " " + value + " AS SUMOF_" + alias + "_" + column.strDBField);
    }
    return S_OK;
}

HRESULT CMapCustGridCfg::MakeFrom(std::string& from, std::string& where)
{
    if (tables_.empty())
        return E_FAIL;
    const CVelTableInfoImpl& main = tables_.front();
    from += main.strTableName + " AS " + main.strAlias;
    addGroupedCondition(where, main.strCondition);
    // Joins are written in the order of tables_, and a join condition can name only aliases
    // already introduced, so a parent has to stand before its children.
    for (std::size_t i = 1; i < tables_.size(); ++i) {
        const CVelTableInfoImpl& table = tables_[i];
        // A main row without a joined one still passes: the joined key is NULL then.
        if (!table.strCondition.empty())
            addCondition(where, "((" + table.strKeyField + " is NULL) OR (" + table.strCondition + "))");
        const CVelTableInfoImpl& parent = tables_[static_cast<std::size_t>(GetTableIndexFromTableID(table.nParentTableID))];
        from += " LEFT JOIN " + table.strTableName + " AS " + table.strAlias + " ON " + parent.strAlias + ".";
        // The flag tells which side holds the link field. With parent p, child c, link field x and
        // child key id it gives "p.x=c.id"; otherwise, with parent key id, "p.id=c.x".
        if (table.bLinkInParent)
            from += table.strLinkField + "=" + table.strAlias + "." + table.strKeyField;
        else
            from += parent.strKeyField + "=" + table.strAlias + "." + table.strLinkField;
    }
    return S_OK;
}

HRESULT CMapCustGridCfg::MakeGroupBy(std::string& groupBy, bool)
{
    // An empty result makes MakeSQL leave the GROUP BY clause out.
    groupBy.clear();
    return S_OK;
}

HRESULT CMapCustGridCfg::MakeStandardOrderBy(std::string& orderBy, int index)
{
    const CVelColInfoCustImpl* column = GetColumnInfo(index);
    if (!column)
        return E_INVALIDARG;
    if (column->bExpression) {
        if (column->strResultName.empty())
            return E_FAIL;
        orderBy = column->strResultName;
        return S_OK;
    }
    orderBy = tableOfColumn(*column).strAlias + "." + column->strDBField;
    return S_OK;
}

HRESULT CMapCustGridCfg::MakeOrderBy(std::string& orderBy)
{
    orderBy.clear();
    if (list_.nSortColumnID == 0)
        return S_OK;
    // Only a shown column of the description sorts the list.
    const CVelColInfoCustImpl* column = columnById(list_.nSortColumnID);
    if (!column || !column->shown()) {
        // The stored sort id is cleared too, not just skipped, so the configuration stops naming a
        // column that cannot sort.
        list_.nSortColumnID = 0;
        return S_OK;
    }
    // The subtraction gives an index only because the pointer points into columns_ itself.
    const int index = static_cast<int>(column - columns_.data());
    // A column's own descending text is used whole. Without one, DESC is put once after the
    // ascending text and so applies to its last term only; a text of several terms needs its own
    // strOrderByDesc.
    if (!list_.bAscending && !column->strOrderByDesc.empty()) {
        orderBy = column->strOrderByDesc;
    } else {
        if (!column->strOrderByAsc.empty())
            orderBy = column->strOrderByAsc;
        else if (const HRESULT hr = MakeStandardOrderBy(orderBy, index); FAILED(hr))
            return hr;
        if (!list_.bAscending)
            orderBy += " DESC";
    }
    // Rows equal in the sort column keep one order from one reading to the next: the main table's
    // key decides between them.
    if (!tables_.empty()) {
        const CVelTableInfoImpl& main = tables_.front();
        const std::string key = main.strAlias + "." + main.strKeyField;
        // Sorting by the key itself needs no second term: "t.id DESC" stays as it is, while
        // "t.name DESC" becomes "t.name DESC,t.id".
        if (orderBy != key && orderBy != key + " DESC")
            orderBy += "," + key;
    }
    return S_OK;
}

// Both SELECTs call this, so the filter that narrows the list narrows its sums as well.
HRESULT CMapCustGridCfg::AppendUserWhere(std::string& where)
{
    addGroupedCondition(where, list_.strWhere);
    addGroupedCondition(where, filterWhere_);
    return S_OK;
}

HRESULT CMapCustGridCfg::AppendCalcUserWhere(std::string& where)
{
    addGroupedCondition(where, list_.strCalcWhere);
    return S_OK;
}

HRESULT CMapCustGridCfg::MakeSQL(std::string& sql, bool includeHidden)
{
    if (tables_.empty())
        return E_FAIL;
    std::string fields;
    std::string from;
    std::string where;
    std::string orderBy;
    std::string groupBy;
    // A braced list is evaluated from left to right and in full before the loop starts. The joins'
    // conditions therefore precede the user's in where, and a failure is noticed only after all
    // five calls have run.
    for (const HRESULT hr : {MakeFieldsList(fields, includeHidden), MakeFrom(from, where), MakeOrderBy(orderBy),
                             MakeGroupBy(groupBy, includeHidden), AppendUserWhere(where)})
        if (FAILED(hr))
            return hr;
    addGroupedCondition(where, userWhere_);

    std::string text = "SELECT " + fields + " FROM " + from;
    if (!where.empty())
        text += " WHERE " + where;
    if (!groupBy.empty())
        text += " GROUP BY " + groupBy;
    if (!orderBy.empty())
        text += " ORDER BY " + orderBy;
    // The caller's string and the change mark are touched only here, after every step has
    // succeeded, so a failed build leaves the previous SQL in place.
    sql = std::move(text);
    sqlChanged_ = 0;
    return S_OK;
}

HRESULT CMapCustGridCfg::MakeCalcSQL(std::string& sql)
{
    if (tables_.empty())
        return E_FAIL;
    std::string fields;
    std::string from;
    std::string where;
    for (const HRESULT hr : {MakeCalcFieldsList(fields), MakeFrom(from, where), AppendUserWhere(where)})
        if (FAILED(hr))
            return hr;
    addGroupedCondition(where, userWhere_);
    // These conditions narrow the sums alone; MakeSQL does not apply them to the list's rows.
    addGroupedCondition(where, calcUserWhere_);
    AppendCalcUserWhere(where);

    std::string text = "SELECT " + fields + " FROM " + from;
    if (!where.empty())
        text += " WHERE " + where;
    sql = std::move(text);
    return S_OK;
}

} // namespace qx::controls
