#pragma once
// A column of a list's configuration from the few values the plug-in's lists vary, in default
// colours; everything else as the lists of the plug-in share it.

#include "controls/grid/gridinfo.h"

namespace qx::vantel {

struct ColumnSpec {
    std::int32_t id;
    const char* field;       // a field, or a whole "… AS alias" expression (with orderBy given)
    const char* caption;
    std::int32_t width;      // 0: hidden
    bool shown;
    std::int32_t table = 0;
    const char* orderBy = nullptr;  // an expression's sort text
    const char* alias = nullptr;
    bool amount = false;     // right-aligned with two decimals, summed in the sum row
    const char* header = nullptr;   // the short heading, when it differs from the caption
    bool alignRight = false;        // numbers; amounts always are
};

inline controls::CVelColInfo listColumn(const ColumnSpec& spec)
{
    controls::CVelColInfo column{};
    column.bForceInSQL = 1;
    column.bAllowShow = spec.shown ? 1 : 0;
    column.bAllowSort = 1;
    column.nColOption3 = spec.amount ? 4 : 3;
    column.szField = spec.field;
    column.szCaption = spec.caption;
    column.szOrderByAsc = spec.orderBy;
    column.bExpression = spec.orderBy ? 1 : 0;
    column.szAlias = spec.alias;
    column.nWidth = spec.width;
    column.nHeaderAlign = 1;
    if (spec.alignRight)
        column.nCellAlign = column.nSumAlign = controls::vaRight;
    if (spec.amount) {
        column.nCellType = controls::vftAmount;
        column.nColOption2 = 1;
        column.szValueText = controls::szFormatCy2Dec;
        column.nCellAlign = column.nSumAlign = controls::vaRight;
        column.nSumFunction = controls::vsfSum;
    }
    column.bVisible = spec.shown ? 1 : 0;
    column.szHeaderCaption = spec.header;
    column.clrCellBack = column.clrCellText = column.clrHeaderBack = controls::kDefaultColor;
    column.clrHeaderText = column.clrSumBack = column.clrSumText = controls::kDefaultColor;
    column.nTableID = spec.table;
    column.nColumnID = spec.id;
    return column;
}

// The same column with the value its list keeps beside it (the record's sixth field) where that
// list keeps another one than the helper's.
inline controls::CVelColInfo keeping(controls::CVelColInfo column, std::int32_t kept)
{
    column.nColOption3 = kept;
    return column;
}

} // namespace qx::vantel
