#pragma once
// What the grid cells show, as text: an amount fitted to its column, an amount masked for the
// blind cell, minutes as a clock or as working days, a truth value in its column's wording, and an
// image cell's code with its image and its description.

#include "controls/core/export.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qx::controls {

// The width in pixels a text takes in the cell's font.
using TextWidth = std::function<int(const std::string&)>;

// The amount of `text` (typed in the user's locale) in the form that fits `width`: rounded to the
// format's decimals ("2" when empty; "2+" drops trailing zeros), then shown in thousands,
// millions, billions or trillions ("tys.", "mln", "mld", "bld") while too wide, or hash marks once
// nothing of a unit is left. A text that is no amount comes back unchanged.
QV_EXPORT std::string FitAmountText(std::string_view text, const std::string& format, int width,
                                    const TextWidth& measure);

// The digits of an amount's text hidden behind bullets; separators and signs stay.
QV_EXPORT std::string BlindAmountText(std::string_view text);

// Minutes as hours and minutes, "01:15" (hours go on past 24; a negative span gets one minus in
// front). Empty for an empty text; a text that is no number counts as 0.
QV_EXPORT std::string MinutesAsClock(std::string_view value);
// Minutes as working days of 8 hours, hours and minutes: "1d 1g 15m", "1d 1g"; whole days as the
// number alone, "2".
QV_EXPORT std::string MinutesAsWorkDays(std::string_view value);

// The text of a cell `linesThatFit` lines high: a text of more lines than fit shows on one line, its
// lines joined by spaces, so that no line is cut in half ("Błąd…\nPrzyczyna…" in a list's row).
QV_EXPORT std::string CellLinesText(std::string_view text, int linesThatFit);

// A check cell's text: the first line of the column's format ("Tak\nNie") when the value is set
// (a non-zero number or TRUE in any case), the second otherwise; nothing without a format.
QV_EXPORT std::optional<std::string> CheckCellText(std::string_view value, std::string_view format);
QV_EXPORT bool CheckCellValue(std::string_view value);

// An image cell's code: its value as a whole number, TRUE as 1 and FALSE as 0.
QV_EXPORT long ImageCellCode(std::string_view value);
// The position of the code in the codes of the image list (one per line); nothing when absent.
QV_EXPORT std::optional<int> ConvertValueToBitmapIndex(long code, std::string_view codes);
// The description that stands beside the code (descriptions one per line, in the codes' order).
QV_EXPORT std::optional<std::string> ConvertValueToDescription(long code, std::string_view codes,
                                                               std::string_view descriptions);

} // namespace qx::controls
