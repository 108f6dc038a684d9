#pragma once
// The options of one grid printout: document header and footer texts, summing, fitting, row frames,
// one description per grid column (element 0 is the ordinal-number column "Lp") and one per layout
// row. Filled from a grid, edited by the settings dialogs, kept per list and user in wy_Grid as XML.

#include "platform/ado/connection.h"
#include "platform/com/oledatetime.h"
#include "print/grid/gridsource.h"
#include "print/grid/mirrel_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx::print {

// Frame bits of a row kind: outer top, inner horizontal, outer bottom, outer left, inner vertical,
// outer right.
enum FrameLine : int {
    frameTop = 0x01,
    frameInnerHorizontal = 0x02,
    frameBottom = 0x04,
    frameLeft = 0x10,
    frameInnerVertical = 0x20,
    frameRight = 0x40,
    frameOuter = 0x55,
    frameAll = 0x77,
};

// Bits of the parts mask and of the parts InitParams fills.
enum GridParamsPart : int {
    partHeader = 0x0001,
    partFit = 0x0002,
    partFrames = 0x0004,
    partSumMode = 0x0008,
    partColumnPlaces = 0x0010,
    partColumnSums = 0x0040,
    partColumnFonts = 0x0080,
    partColumnFormats = 0x0100,
    partColumns = 0x01F0,
    partRows = 0x1000,
    partAll = 0xFFFF,
};

// Aggregates of a summed column.
enum SumFunction : int { sumTotal = 0, sumAverage = 1, sumMinimum = 2, sumMaximum = 3, sumCount = 4, sumExpression = 5 };

// How a column's ADO data type prints.
enum class ColumnKind { integer, floating, currency, numeric, date, boolean, text, other };
MIRREL_EXPORT ColumnKind KindOfType(int adoType);
// a × b / c rounded half away from zero; -1 when c is 0.
MIRREL_EXPORT int MulDiv(int a, int b, int c);

inline constexpr const char* kFontArial = "11;0;0;0;400;0;0;0;238;3;2;1;34;Arial";
inline constexpr const char* kFontCourierBold = "11;0;0;0;700;0;0;0;238;3;2;1;49;Courier New";
inline constexpr const char* kFontSmallCourierBold = "8;0;0;0;700;0;0;0;238;3;2;1;49;Courier New";

struct MIRREL_EXPORT PRINT_GRID_COL_INFO {
    int m_bVisible = 1;
    int m_bSumowana = 0;
    int m_bSumowalna = 0;
    std::string m_strFieldName;
    std::string m_strHeaderExpr;
    int m_nWidth = 0;
    int m_nPageOffset = 0;
    int m_nPosInRow = 0;
    int m_nRow = 1;
    std::string m_strNumFormat = "0.00";
    std::string m_strValueSuffix;
    int m_nAlign = 0;
    std::string m_strFontH = kFontArial;
    std::string m_strFontR = kFontArial;
    std::string m_strFontS = kFontCourierBold;
    int m_nBcTypeR = 0;
    short m_nDataType = 0;
    int m_nSumFunction = sumTotal;
    std::string m_strSumExpr = "#0";
    bool operator==(const PRINT_GRID_COL_INFO&) const = default;
};

struct MIRREL_EXPORT PRINT_GRID_ROW_INFO {
    int m_nRowHeightH = 4;
    int m_nRowHeightR = 4;
    int m_nRowHeightS = 4;
    int m_nRowIndent = 0;
    int m_nRowWidth = 0;
    bool operator==(const PRINT_GRID_ROW_INFO&) const = default;
};

// How the record cells of a group look.
struct MIRREL_EXPORT PRINT_GRID_RECORD_GROUP_ATTRIBUTES {
    int m_bBold = 0;
    int m_bItalic = 0;
    int m_bUnderline = 0;
    int m_bStrikeOut = 0;
    std::uint32_t m_clrText = 0; // 0x00BBGGRR
    int m_nFrameWidth = 1;
};

struct MIRREL_EXPORT PRINT_GRID_RECORD_GROUP_INFO {
    PRINT_GRID_RECORD_GROUP_INFO() = default;
    explicit PRINT_GRID_RECORD_GROUP_INFO(int print) : m_bPrintGroup(print) {}
    PRINT_GRID_RECORD_GROUP_INFO(int print, int sums, const char* expr)
        : m_bPrintGroup(print), m_bAccumulateSums(sums), m_strGroupExpr(expr ? expr : "")
    {
    }
    PRINT_GRID_RECORD_GROUP_INFO(int print, int sums, const char* expr, const PRINT_GRID_RECORD_GROUP_ATTRIBUTES& a)
        : PRINT_GRID_RECORD_GROUP_INFO(print, sums, expr, a.m_bBold, a.m_bItalic, a.m_bUnderline, a.m_bStrikeOut,
                                       a.m_clrText, a.m_nFrameWidth)
    {
    }
    PRINT_GRID_RECORD_GROUP_INFO(int print, int sums, const char* expr, int bold, int italic, int underline,
                                 int strikeOut, std::uint32_t colour, int frameWidth)
        : m_bPrintGroup(print), m_bAccumulateSums(sums), m_strGroupExpr(expr ? expr : ""), m_bBold(bold),
          m_bItalic(italic), m_bUnderline(underline), m_bStrikeOut(strikeOut), m_clrText(colour),
          m_nFrameWidth(frameWidth)
    {
    }

    int m_bPrintGroup = 1;
    int m_bAccumulateSums = 1;
    std::string m_strGroupExpr;
    // The six words of PRINT_GRID_RECORD_GROUP_ATTRIBUTES, in its order.
    int m_bBold = 0;
    int m_bItalic = 0;
    int m_bUnderline = 0;
    int m_bStrikeOut = 0;
    std::uint32_t m_clrText = 0; // 0x00BBGGRR
    int m_nFrameWidth = 1;
};

struct MIRREL_EXPORT PRINT_GRID_PARAMS {
    PRINT_GRID_PARAMS();
    // Copies keep the target's parts mask and printout name.
    PRINT_GRID_PARAMS(const PRINT_GRID_PARAMS& other);
    PRINT_GRID_PARAMS& operator=(const PRINT_GRID_PARAMS& other);

    int m_bShowStandardDocHeader = 0;
    int m_bShowTitle1 = 1;
    int m_bShowTitle2 = 0;
    std::string m_strTitle1;
    std::string m_strTitle2;
    int m_bShowDefHeaderFirm = 1;
    std::string m_strHeaderFirm;
    int m_bShowHeaderDate = 1;
    com::OleDateTime m_dtPrintDate;
    int m_bShowDefFooter = 1;
    std::string m_strFooter;
    int m_nSumowanie = 0;
    int m_bStretchHeaders = 0;
    int m_bStretchRecords = 0;
    int m_nFitTo = 2;
    int m_nHeaderRowFrame = frameAll;
    int m_nRecordRowFrame = frameAll;
    int m_nSumRowFrame = frameAll;
    std::vector<PRINT_GRID_COL_INFO> m_aColInfo;
    std::vector<PRINT_GRID_ROW_INFO> m_aRowInfo;
    std::vector<PRINT_GRID_RECORD_GROUP_INFO> m_aRecordGroups{PRINT_GRID_RECORD_GROUP_INFO{}};
    int m_bAddRecordsetFields = 0;
    int m_nReserved = 0;
    int m_nPartsMask = partAll;
    std::string m_strPrintoutName = "WydrukGrida";

    // 1 when the grid has columns and the descriptions do not match their number.
    int InitNecessary(const GridSource* grid, int) const;
    // Fills the parts of `flags` from the grid (gridType 1: a grid over a recordset); 1, or 0.
    int InitParams(const GridSource* grid, const RecordsetPtr& recordset, int gridType, const char* name, int flags,
                   int numericFlags, int currencyFlags, int totalsFlags, int force);
    // One character per grid column: '1' summed, '0' summable only, anything else neither.
    int SetColSum(const char* flags);
    void TreatColLiterally(int column);
    // Puts stored or edited options back into the shape the generator needs: at least one row
    // description, every visible column in an existing row.
    void Normalize();

    // The stored document for the parts of the mask, and reading one back. Reading stops at the
    // first missing element; it returns false for text that is no XML.
    std::string ToXml() const;
    bool FromXml(std::string_view xml);
    // wy_Grid for (user, list): 1 when done (nothing stored for the pair counts as done), 0 on an
    // error, whose cause goes to the log.
    int ReadFromDatabase(const std::shared_ptr<ado::Connection>& connection, long userID, long filterID);
    int WriteToDatabase(const std::shared_ptr<ado::Connection>& connection, long userID, long filterID);
};

} // namespace qx::print
