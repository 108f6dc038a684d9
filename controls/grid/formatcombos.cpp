/*
 * Fills, preselects and reads back the combo boxes that offer a column's display format. Constant
 * tables pair shown and stored texts, and a row's position in its table doubles as the item's
 * index in the combo. A combo must therefore keep the order it was filled in: one that sorts its
 * items would pair them with the wrong stored texts. The dialog exchange functions use the same
 * select() and selected() helpers, with tableOf() choosing the table by cell type.
 */
#include "controls/grid/formatcombos.h"

#include "controls/core/localeinfo.h"
#include "controls/dialogs/dataexchange.h"

#include <QtWidgets/QComboBox>

#include <array>

namespace qx::controls {

namespace {

// The stored text is the shown pair with a line feed in place of the slash, the text for true
// first.
constexpr std::array<FormatEntry, 3> kBoolFormats{{
    {"Prawda/Fałsz", "Prawda\nFałsz"},
    {"Tak/Nie", "Tak\nNie"},
    {"+/-", "+\n-"},
}};

// Capital MM is the month's name (%B); small mm is its number (%m) or, after gg, the minutes (%M).
constexpr std::array<FormatEntry, 10> kDateFormats{{
    {"rrrr-mm-dd", "%Y-%m-%d"},
    {"rr-mm-dd", "%y-%m-%d"},
    {"mm-dd", "%m-%d"},
    {"rrrr-mm", "%Y-%m"},
    {"MM-rrrr", "%B %Y"},
    {"dd-mm-rrrr", "%d-%m-%Y"},
    {"dd-mm-rr", "%d-%m-%y"},
    {"dd-mm", "%d-%m"},
    {"rrrr-mm-dd gg:mm", "%Y-%m-%d %H:%M"},
    {"rrrr-mm-dd gg:mm:ss", "%Y-%m-%d %H:%M:%S"},
}};

// The stored digit is the number of 3s after "#", and a trailing "+" is kept: "9*999*999#33+" is
// stored as "2+". Blanks pad every pattern to 15 characters.
constexpr std::array<FormatEntry, 9> kCurrencyFormats{{
    {"9*999*999      ", "0"},
    {"9*999*999#3    ", "1"},
    {"9*999*999#33   ", "2"},
    {"9*999*999#333  ", "3"},
    {"9*999*999#3333 ", "4"},
    {"9*999*999#3+   ", "1+"},
    {"9*999*999#33+  ", "2+"},
    {"9*999*999#333+ ", "3+"},
    {"9*999*999#3333+", "4+"},
}};

void fillFormats(QComboBox* combo, std::span<const FormatEntry> table)
{
    if (combo)
        for (const FormatEntry& entry : table)
            combo->addItem(QString::fromUtf8(entry.shown));
}

// The combo may be null: the exchange functions pass a qobject_cast result, which is null for a
// control of another type.
void select(QComboBox* combo, std::span<const FormatEntry> table, const std::string& format)
{
    if (!combo)
        return;
    for (std::size_t index = 0; index < table.size(); ++index)
        if (format == table[index].stored) {
            combo->setCurrentIndex(static_cast<int>(index));
            return;
        }
}

int selected(QComboBox* combo, std::span<const FormatEntry> table, std::string& format)
{
    // A null combo counts as one without a selection. The upper bound also rejects any index when
    // the table is empty, as it is for other cell types.
    const int index = combo ? combo->currentIndex() : -1;
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return 0;
    format = table[static_cast<std::size_t>(index)].stored;
    return 1;
}

std::span<const FormatEntry> tableOf(VelFieldType type)
{
    switch (type) {
    case vftAmount: return CurrencyFormats();
    case vftDate: return DateFormats();
    case vftCheck: return BoolFormats();
    default: return {};
    }
}

} // namespace

std::span<const FormatEntry> BoolFormats() { return kBoolFormats; }
std::span<const FormatEntry> DateFormats() { return kDateFormats; }
std::span<const FormatEntry> CurrencyFormats() { return kCurrencyFormats; }

// With "." and "," the pattern "9*999*999#33" becomes "9.999.999,33". The pattern must be a
// zero-terminated string, not null.
std::string CurrencyPatternText(const char* pattern, const std::string& thousands, const std::string& decimal)
{
    std::string text;
    for (const char* c = pattern; *c; ++c) {
        if (*c == '*')
            text += thousands;
        else if (*c == '#')
            text += decimal;
        else
            text += *c;
    }
    return text;
}

void FillBoolFormatsComboBox(QComboBox* combo) { fillFormats(combo, kBoolFormats); }
void FillDateFormatsComboBox(QComboBox* combo) { fillFormats(combo, kDateFormats); }

void FillCurrencyFormatsComboBox(QComboBox* combo)
{
    if (!combo)
        return;
    // The separators are read at each filling. Stored texts contain none, so selecting and reading
    // back do not depend on the locale.
    const std::string thousands = CLocaleInfo::GetSymTho();
    const std::string decimal = CLocaleInfo::GetSymDec();
    for (const FormatEntry& entry : kCurrencyFormats)
        combo->addItem(QString::fromStdString(CurrencyPatternText(entry.shown, thousands, decimal)));
}

void SetSelectionBoolFormatsComboBox(QComboBox* combo, const std::string& format) { select(combo, kBoolFormats, format); }
void SetSelectionDateFormatsComboBox(QComboBox* combo, const std::string& format) { select(combo, kDateFormats, format); }
void SetSelectionCurrencyFormatsComboBox(QComboBox* combo, const std::string& format)
{
    select(combo, kCurrencyFormats, format);
}

int GetSelectedBoolFormatFromComboBox(QComboBox* combo, std::string& format) { return selected(combo, kBoolFormats, format); }
int GetSelectedDateFormatFromComboBox(QComboBox* combo, std::string& format) { return selected(combo, kDateFormats, format); }
int GetSelectedCurrencyFormatFromComboBox(QComboBox* combo, std::string& format)
{
    return selected(combo, kCurrencyFormats, format);
}

void DLX_ComboBoxColumnFormat(CFlgDataExchange& dx, VelFieldType type, int id, const std::string& format)
{
    select(qobject_cast<QComboBox*>(dx.Control(id)), tableOf(type), format);
}

void DSX_ComboBoxColumnFormat(CFlgDataExchange& dx, VelFieldType type, int id, std::string& format)
{
    selected(qobject_cast<QComboBox*>(dx.Control(id)), tableOf(type), format);
}

} // namespace qx::controls
