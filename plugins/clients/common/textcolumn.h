#pragma once
// A plain text column of a list's configuration, in default colours.

#include "controls/grid/gridinfo.h"

namespace qx::entara {

inline controls::CVelColInfo textColumn(std::int32_t id, const char* field, const char* caption, std::int32_t width,
                                        bool shown, std::int32_t tableId = 0)
{
    controls::CVelColInfo column{};
    column.bForceInSQL = shown ? 0 : 1;
    column.bAllowShow = 1;
    column.bAllowSort = 1;
    column.szField = field;
    column.szCaption = caption;
    column.nWidth = width;
    column.bVisible = shown;
    column.clrCellBack = column.clrCellText = column.clrHeaderBack = controls::kDefaultColor;
    column.clrHeaderText = column.clrSumBack = column.clrSumText = controls::kDefaultColor;
    column.nTableID = tableId;
    column.nColumnID = id;
    return column;
}

// An identifier column: always read, for the commands, never shown nor offered among the columns.
inline controls::CVelColInfo identifierColumn(std::int32_t id, const char* field)
{
    controls::CVelColInfo column = textColumn(id, field, field, 0, false);
    column.bAllowShow = 0;
    return column;
}

// A column read with its list whether shown or not, keeping the option word 4, its heading centred.
inline controls::CVelColInfo listedColumn(controls::CVelColInfo column)
{
    column.bForceInSQL = 1;
    column.nColOption3 = 4;
    column.nHeaderAlign = controls::vaCenter;
    return column;
}

} // namespace qx::entara
