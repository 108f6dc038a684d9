#pragma once
// The display formats a user picks for a column in a combo box: truth texts of check columns, date
// patterns and amount forms. Each table pairs the text the combo shows with the format text the
// column stores; the combo's index is the table's index. Fillers only add entries (the caller
// empties the list); selectors compare the stored text exactly and leave the selection alone when
// no entry has it; getters leave the format alone when nothing is selected.

#include "controls/core/export.h"
#include "controls/grid/gridinfo.h"

#include <span>
#include <string>

class QComboBox;

namespace qx::controls {

class CFlgDataExchange;

struct FormatEntry {
    const char* shown;
    const char* stored;
};

QV_EXPORT std::span<const FormatEntry> BoolFormats();
QV_EXPORT std::span<const FormatEntry> DateFormats();
// The shown texts are patterns: "*" stands for the thousands separator, "#" for the decimal symbol.
QV_EXPORT std::span<const FormatEntry> CurrencyFormats();
// An amount pattern with the locale's separators put in.
QV_EXPORT std::string CurrencyPatternText(const char* pattern, const std::string& thousands, const std::string& decimal);

QV_EXPORT void FillBoolFormatsComboBox(QComboBox* combo);
QV_EXPORT void FillDateFormatsComboBox(QComboBox* combo);
QV_EXPORT void FillCurrencyFormatsComboBox(QComboBox* combo);

QV_EXPORT void SetSelectionBoolFormatsComboBox(QComboBox* combo, const std::string& format);
QV_EXPORT void SetSelectionDateFormatsComboBox(QComboBox* combo, const std::string& format);
QV_EXPORT void SetSelectionCurrencyFormatsComboBox(QComboBox* combo, const std::string& format);

// 1 and the stored text of the selected entry; 0, the format untouched, without a selection.
QV_EXPORT int GetSelectedBoolFormatFromComboBox(QComboBox* combo, std::string& format);
QV_EXPORT int GetSelectedDateFormatFromComboBox(QComboBox* combo, std::string& format);
QV_EXPORT int GetSelectedCurrencyFormatFromComboBox(QComboBox* combo, std::string& format);

// The format combo of a dialog exchanged by the column's cell type: 1 amount, 2 date, 3 check;
// other types exchange nothing.
QV_EXPORT void DLX_ComboBoxColumnFormat(CFlgDataExchange& dx, VelFieldType type, int id, const std::string& format);
QV_EXPORT void DSX_ComboBoxColumnFormat(CFlgDataExchange& dx, VelFieldType type, int id, std::string& format);

} // namespace qx::controls
