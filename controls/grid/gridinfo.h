#pragma once
// How a plug-in describes a list: one CVelListInfo, an array of CVelColInfo (one per column it may
// show) and an array of CVelTableInfo (the main table first, then the tables joined to it). Plug-ins
// write them as static aggregate data, so their field order is part of the library's interface.
// Texts are UTF-8; a null text and an empty one mean the same.
//
// The configuration model keeps working copies of them (the Impl records below), with every text held
// as a string of its own: the user's changes go there, never back into the plug-in's records.

#include "controls/core/export.h"

#include <cstdint>
#include <string>

using COLORREF = std::uint32_t;

namespace qx::controls {

// A colour whose high byte is 0xFF stands for the system colour of that place.
inline constexpr COLORREF kDefaultColor = 0xFF000000u;
// The date format of a column record with the whole year and the hour and minute.
inline constexpr const char* szFormatDateLongYearHour = "%Y-%m-%d %H:%M";
// The number format of a column record's amounts: two decimal places.
inline constexpr const char* szFormatCy2Dec = "2";
// The date format of a column record: the whole year first.
inline constexpr const char* szFormatDateLongYear = "%Y-%m-%d";
constexpr bool IsDefaultColor(COLORREF colour) { return (colour & 0xFF000000u) == 0xFF000000u; }

// Kinds of cells; they also choose the operators of a filter on the column.
enum VelFieldType : std::int32_t {
    vftText = 0,
    vftAmount = 1,
    vftDate = 2,
    vftCheck = 3,
    vftChoice = 4,
    vftChoiceList = 5,
    vftImage = 6,
    vftComboBox = 7,
};

// Horizontal alignments of headers, cells and sums; any other value is left.
enum VelAlign : std::int32_t { vaLeft = 0, vaCenter = 1, vaRight = 2 };

// Functions of the sum row.
enum VelSumFunction : std::int32_t { vsfNone = 0, vsfSum = 1, vsfAvg = 2, vsfMin = 3, vsfMax = 4 };

struct CVelListInfo {
    std::int32_t bAllowMultiSel;     // the user may switch multi-selection on
    std::int32_t nListOption;        // kept and saved only
    const char* szStrikeOutField;    // a field whose truth strikes a row out; empty: none
    std::int32_t nFrozenCols;        // 0 while the columns stretch
    std::int32_t bRowHeaderVisible;
    std::int32_t bVerLines;
    std::int32_t bHorLines;
    std::int32_t bMultiSel;
    std::int32_t bShadowMode;        // every second row shaded
    std::int32_t nSortColumnID;      // 0: unsorted
    std::int32_t bAscending;
    std::int32_t nRowHeight;
    std::int32_t nColHeaderHeight;
    std::int32_t nRowHeaderWidth;
    const char* szListName;          // kept and saved only
    COLORREF clrList1;               // kept and saved only
    COLORREF clrList2;               // kept and saved only
    const char* szListWhere;         // fixed condition of the list
    const char* szCalcWhere;         // fixed condition of the sums only
    std::int32_t bAutoStretchColumns;
    const char* szListExtra;         // kept and saved only
    std::int32_t nVersion;           // 0 means 1; a saved configuration of another version is ignored
};

struct CVelColInfo {
    std::int32_t bForceInSQL;        // always selected, shown or not (identifier columns)
    std::int32_t nColOption1;        // read-only in an edit grid
    std::int32_t bAllowShow;         // 0: never shown, offered or ordered
    std::int32_t nColOption2;        // the grid may sum this column itself
    std::int32_t bAllowSort;
    std::int32_t nColOption3;        // kept and saved only
    std::int32_t nCellType;          // VelFieldType
    const char* szField;             // field of its table, or with bExpression a whole "… AS alias"
    const char* szCaption;           // default caption
    const char* szOrderByAsc;        // ORDER BY text of an ascending sort; empty: from the field
    const char* szOrderByDesc;       // ORDER BY text of a descending sort; empty: the ascending + " DESC"
    std::int32_t bExpression;
    const char* szAlias;             // " AS " alias of a field; the sort name of an expression
    std::int32_t nWidth;
    const char* szValueText;         // format, by cell type (amount decimals, date format, truth texts,
                                     // choice list, image descriptions, "E"/"M" value lists)
    const char* szCellParams;        // cell parameters, an image cell's "cx=…\ncy=…\nval=…"
    std::int32_t nImageListIndex;
    std::int32_t nHeaderAlign;       // VelAlign
    std::int32_t nCellAlign;
    std::int32_t nSumAlign;
    std::int32_t nSumFunction;       // VelSumFunction
    std::int32_t bVisible;
    const char* szHeaderCaption;     // when not empty, the heading in place of szCaption
    const char* szHeaderFont;        // font texts, "Arial,10,0,0,0,0" when empty
    const char* szCellFont;
    const char* szSumFont;
    COLORREF clrCellBack;
    COLORREF clrCellText;
    COLORREF clrHeaderBack;
    COLORREF clrHeaderText;
    COLORREF clrSumBack;
    COLORREF clrSumText;
    std::int32_t nTableID;           // the table whose alias qualifies szField
    std::int32_t nColumnID;          // unique in the list; 0: numbered by the model
    std::int32_t nVersion;           // 0: the list's version
};

struct CVelTableInfo {
    std::int32_t nTableID;
    std::int32_t nTableOption;       // kept and saved only
    std::int32_t nParentTableID;
    const char* szAlias;
    const char* szTableName;
    const char* szKeyField;
    const char* szLinkField;
    const char* szCondition;
    std::int32_t bLinkInParent;      // 0: the link field is this table's and holds the parent's key
    std::int32_t nVersion;           // 0: the list's version
};

// The working copy of the list settings, fields in the order of CVelListInfo.
struct QV_EXPORT CVelListInfoImpl {
    std::int32_t bAllowMultiSelMode = 0;
    std::int32_t nListOption = 0;
    std::string strStrikeOutField;
    std::int32_t nFrozenColCount = 0;
    std::int32_t bRowHeaderVisible = 1;
    std::int32_t bVerLinesVisible = 1;
    std::int32_t bHorLinesVisible = 1;
    std::int32_t bMultiSel = 0;
    std::int32_t bShadowMode = 1;
    std::int32_t nSortColumnID = 0;
    std::int32_t bAscending = 1;
    std::int32_t nRowHeight = 18;
    std::int32_t nColHeaderHeight = 30;
    std::int32_t nRowHeaderWidth = 15;
    std::string strListName;
    COLORREF clrListColor1 = kDefaultColor;
    COLORREF clrListColor2 = kDefaultColor;
    std::string strWhere;
    std::string strCalcWhere;
    std::int32_t bAutoStretchColumns = 1;
    std::string strListExtra;
    std::int32_t nVersion = 1;

    bool operator==(const CVelListInfoImpl&) const = default;
};

// The working copy of a column, fields in the order of CVelColInfo.
struct QV_EXPORT CVelColInfoCustImpl {
    std::int32_t bForceInSQL = 0;
    std::int32_t bReadOnly = 0;
    std::int32_t bAllowShow = 0;
    std::int32_t bSummable = 0;
    std::int32_t bAllowSort = 0;
    std::int32_t nColOption = 0;
    std::int32_t nCellType = vftText;
    std::string strDBField;
    std::string strDefCaption;
    std::string strOrderByAsc;
    std::string strOrderByDesc;
    std::int32_t bExpression = 0;
    std::string strResultName;
    std::int32_t nWidth = 0;
    std::string strFormat;
    std::string strCellParams;
    std::int32_t nImageListID = 0;
    std::int32_t nHeaderAlign = vaLeft;
    std::int32_t nRowAlign = vaLeft;
    std::int32_t nSumAlign = vaLeft;
    std::int32_t nSumFunction = vsfNone;
    std::int32_t bVisible = 0;
    std::string strCaption;
    std::string strHeaderFont;
    std::string strRowFont;
    std::string strSumFont;
    COLORREF clrRowBack = kDefaultColor;
    COLORREF clrRowText = kDefaultColor;
    COLORREF clrHeaderBack = kDefaultColor;
    COLORREF clrHeaderText = kDefaultColor;
    COLORREF clrSumBack = kDefaultColor;
    COLORREF clrSumText = kDefaultColor;
    std::int32_t nTableID = 0;
    std::int32_t nColumnID = 0;
    std::int32_t nVersion = 0;

    bool operator==(const CVelColInfoCustImpl&) const = default;
    // Shown in the grid: the user may show it and it is visible.
    bool shown() const { return bAllowShow && bVisible; }
};

// The working copy of a table, fields in the order of CVelTableInfo.
struct QV_EXPORT CVelTableInfoImpl {
    std::int32_t nTableID = 0;
    std::int32_t nTableOption = 0;
    std::int32_t nParentTableID = 0;
    std::string strAlias;
    std::string strTableName;
    std::string strKeyField;
    std::string strLinkField;
    std::string strCondition;
    std::int32_t bLinkInParent = 0;
    std::int32_t nVersion = 0;

    bool operator==(const CVelTableInfoImpl&) const = default;
};

// A record's text as a string: null is empty.
inline std::string RecordText(const char* text) { return text ? std::string(text) : std::string(); }

} // namespace qx::controls
