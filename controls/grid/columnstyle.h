#pragma once
// A column's configuration turned into cell styles: the cell control of a cell kind, the attributes
// of amount cells, colours, font and alignment, sort names, image-cell parameters and font texts.
//
// A font text is "face,size,bold,italic,underline,strikeout", for example "Arial,10,0,0,0,0", the
// default of every part of a grid: size in points, the flags 0 or 1.

#include "controls/core/export.h"
#include "controls/grid/cellstyle.h"

#include <string>
#include <string_view>

namespace qx::controls {

inline constexpr const char* kDefaultFontText = "Arial,10,0,0,0,0";

// The parts of a font text, in the units of a Windows font record: lfHeight is -10 per point.
struct LogFont {
    std::string faceName; // at most 31 characters
    std::int32_t lfHeight = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;

    bool operator==(const LogFont&) const = default;
};

inline constexpr std::uint8_t kEastEuropeCharSet = 238;

// The cell control of a cell kind: 0 and 4 the edit, 1 the amount edit, 2 the date, 3 the check
// box, 6 the image, 7 the combo box, any other the static text.
QV_EXPORT std::uint16_t ControlForFieldType(std::int32_t cellType);
inline std::uint16_t CellTypeControlId(std::int32_t cellType) { return ControlForFieldType(cellType); }

// An amount cell's attributes from its format ("decimals" or "decimals\neditDecimals"; "2" and "0"
// when missing) and the locale's separators. Nothing for another kind or without a style.
QV_EXPORT void AddStyleUserAttributes(VelFieldType type, CellStyle* style);

// Colours (the defaults in place of 0xFF…), the column's font text or the default one, and the
// horizontal alignment (1 centre, 2 right, else left).
QV_EXPORT void ApplyColumnStyle(CellStyle& style, const std::string& defaultFont, const std::string& columnFont,
                                std::int32_t alignment, COLORREF textColour, COLORREF backColour,
                                COLORREF defaultTextColour, COLORREF defaultBackColour);

// A field name for a recordset's Sort: in [brackets], or in single quotes when it holds a bracket
// after its first character.
QV_EXPORT std::string QuoteSortFieldName(std::string_view name);

// "cx=15\ncy=15\nval=1\n0": the width, the height and the codes after "val=". False when a key is
// missing or cx or cy has no line feed after it; what was read before stays in the outputs.
QV_EXPORT bool ParseImageCellValue(const char* params, int& width, int& height, std::string& values);

// A text without a comma gives an empty record.
QV_EXPORT void ParseFontText(std::string_view text, LogFont& font);
QV_EXPORT std::string FormatFontText(const LogFont& font);

} // namespace qx::controls
