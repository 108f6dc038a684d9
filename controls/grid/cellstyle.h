#pragma once
// The look and behaviour of a grid cell as the grids compose it from a column's configuration: which
// cell control edits or draws it, its colours, font and alignment, and the user attributes that carry
// texts to its control (the column's format, an amount cell's decimals, an image cell's list and
// size). Unset members leave what a lower level of the composition gave.

#include "controls/grid/gridinfo.h"

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qx::controls {

// Cell controls by the identifiers under which the grids register them. The library's own are
// numbers of its string table; the others are the kit's.
enum CellControlId : std::uint16_t {
    kCtrlHeader = 2,
    kCtrlCurrencyStatic = 3,
    kCtrlCurrencyEdit = 6,
    kCtrlEdit = 7,
    kCtrlImage = 8,
    kCtrlGridComboBox = 22,
    kCtrlComboBox = 25,
    kCtrlRecordsetComboBox = 28, // CVelGridComboBox::idStoreString
    kCtrlDataSetComboBox = 29,
    kCtrlStringComboBox = 30,
    kCtrlCurrencyEditBlind = 32,
    kCtrlEditableDataSetComboBox = 36,
    kCtrlStatic = 0xCD21,
    kCtrlCheckBox = 0xCD24,
    kCtrlCheckBoxEx = 0xCD2B,
    kCtrlProgress = 0xCD38,
    kCtrlDateTime = 0xCD3F,
    kCtrlDateTimeEx = 0xCD40,
};

// User attributes of a cell style.
enum CellAttribute : int {
    kAttrFieldFormat = 5,      // the column's format text
    kAttrImageList = 9,        // an image cell's image list, its codes and the size of one image
    kAttrImageWidth = 10,
    kAttrImageHeight = 11,
    kAttrImageCodes = 12,
    kAttrCurrencySeparators = 51045, // the amount edit's thousands and decimal separators
    kAttrCurrencyDigits = 51046,
    kAttrCurrencyNegative = 51049,
    kAttrCurrencyDecimals = 51050,
    kAttrCurrencyDecimalsEdit = 51054,
};

struct CellFont {
    std::string face;
    int points = 10;
    int weight = 400;
    bool italic = false;
    bool underline = false;

    bool operator==(const CellFont&) const = default;
};

struct CellStyle {
    std::optional<std::uint16_t> control;
    std::optional<COLORREF> interior;
    std::optional<COLORREF> textColour;
    std::optional<CellFont> font;
    std::optional<VelAlign> horizontalAlignment;
    bool verticallyCentred = false;
    // A long text breaks into lines at its words instead of being cut.
    bool wrapText = false;
    bool readOnly = false;
    // The 3-D edge a progress cell gets: 1 raised, 2 sunken, anything else none.
    int draw3dFrame = 0;
    // The longest text an edited cell takes, in characters.
    std::optional<int> maxLength;
    // The entries of a combo cell, one a line.
    std::string choiceList;
    // The text the style gives its cell itself (a sum row's value); none: the cell's own.
    std::optional<std::string> value;
    std::map<int, std::string> userAttributes;

    const std::string* userAttribute(int id) const
    {
        const auto found = userAttributes.find(id);
        return found == userAttributes.end() ? nullptr : &found->second;
    }
};

// The style's user attribute; empty when it has none.
inline std::string userAttributeText(const CellStyle& style, int id)
{
    const std::string* value = style.userAttribute(id);
    return value ? *value : std::string();
}

// The style's horizontal alignment (left when it has none), centred vertically.
inline Qt::Alignment cellAlignmentOf(const CellStyle& style)
{
    const VelAlign align = style.horizontalAlignment.value_or(vaLeft);
    const Qt::Alignment horizontal = align == vaRight ? Qt::AlignRight : align == vaCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}

} // namespace qx::controls
