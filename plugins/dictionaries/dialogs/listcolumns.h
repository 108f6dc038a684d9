#pragma once
// The plug-in's grid descriptions in the container's usual values: default colours, no
// configuration kept per user, every column read whether it is shown or not.

#include "controls/grid/gridinfo.h"

#include <cstdint>

namespace qx::dellora {

constexpr qx::controls::CVelListInfo ListInfo(const char* name, std::int32_t sortColumn)
{
    return {0, 1, nullptr, 0, 1, 1, 1, 0, 1, sortColumn, 1, 18, 18, 15, name, qx::controls::kDefaultColor,
            qx::controls::kDefaultColor, nullptr, nullptr, 1, "", 1};
}

inline qx::controls::CVelColInfo ListColumn(std::int32_t id, const char* field, const char* caption, std::int32_t width,
                                            bool shown)
{
    qx::controls::CVelColInfo column{};
    column.bForceInSQL = 1;
    column.bAllowShow = shown ? 1 : 0;
    column.bAllowSort = 1;
    column.szField = field;
    column.szCaption = caption;
    column.nWidth = width;
    column.bVisible = shown ? 1 : 0;
    column.clrCellBack = column.clrCellText = column.clrHeaderBack = qx::controls::kDefaultColor;
    column.clrHeaderText = column.clrSumBack = column.clrSumText = qx::controls::kDefaultColor;
    column.nColumnID = id;
    return column;
}

// A column showing its value through a cell of the type with the format and the cell's parameters.
inline qx::controls::CVelColInfo CellColumn(qx::controls::CVelColInfo column, qx::controls::VelFieldType type,
                                            const char* format, const char* params = nullptr)
{
    column.nCellType = type;
    column.szValueText = format;
    column.szCellParams = params;
    return column;
}

} // namespace qx::dellora
