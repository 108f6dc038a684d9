/*
 * Holds one constant table of filter operators and serves the rows of a given field kind in two
 * forms: as combo box entries and as two parallel text lists. Both readers scan the whole table,
 * so an operator added there reaches both. Copying a configuration is only sequenced here; the
 * four steps themselves are pure virtual.
 */
#include "controls/grid/basecustgridcfg.h"

#include "controls/dialogs/listcontrol.h"

#include <QtWidgets/QComboBox>

#include <array>

namespace qx::controls {

namespace {

// One operator a filter offers for a kind of field.
struct FilterOperator {
    VelFieldType fieldType;
    std::int32_t id; // 10 equal … 19 contains, shared across kinds
    const char* caption;
};

// The thirty operators, in the order they are offered.
constexpr std::array<FilterOperator, 30> kOperators{{
    {vftText, 10, "równe"},
    {vftText, 11, "różne"},
    {vftText, 12, "mniejsze niż"},
    {vftText, 13, "większe niż"},
    {vftText, 14, "mniejsze lub równe"},
    {vftText, 15, "większe lub równe"},
    {vftText, 16, "zakres"},
    {vftText, 17, "zaczyna się od"},
    {vftText, 18, "kończy się"},
    {vftText, 19, "zawiera"},
    {vftAmount, 10, "równe"},
    {vftAmount, 11, "różne"},
    {vftAmount, 12, "mniejsze niż"},
    {vftAmount, 13, "większe niż"},
    {vftAmount, 14, "mniejsze lub równe"},
    {vftAmount, 15, "większe lub równe"},
    {vftAmount, 16, "zakres "},
    {vftDate, 10, "równe"},
    {vftDate, 11, "różne"},
    {vftDate, 12, "mniejsze niż"},
    {vftDate, 13, "większe niż"},
    {vftDate, 14, "mniejsze lub równe"},
    {vftDate, 15, "większe lub równe"},
    {vftDate, 16, "zakres"},
    {vftCheck, 10, "równe"},
    {vftCheck, 11, "różne"},
    {vftChoice, 10, "równe"},
    {vftChoice, 11, "różne"},
    {vftChoiceList, 10, "równe"},
    {vftChoiceList, 11, "różne"},
}};

void appendLine(std::string& list, const std::string& item)
{
    // The separator goes before an item, so none trails: "10" then "11" gives "10\n11". An empty
    // first item would leave no line of its own.
    if (!list.empty())
        list += '\n';
    list += item;
}

} // namespace

void CBaseCustGridCfg::Clone(const CBaseCustGridCfg* source)
{
    DuplicateWhereInfo(source);
    DuplicateListInfo(source);
    DuplicateColumnsInfo(source);
    DuplicateTableInfo(source);
}

void CBaseCustGridCfg::FillOperatorsListComboBox(VelFieldType type, QComboBox* combo)
{
    ListControl box = ListControl::combo(combo);
    if (!box.valid())
        return;
    // Clears the previous kind's operators, which would otherwise stay beside the new ones.
    box.reset();
    // A sorted box puts each operator at its place among the others.
    for (const FilterOperator& entry : kOperators)
        if (entry.fieldType == type)
            if (const int index = box.addString(entry.caption); index >= 0)
                box.setItemData(index, static_cast<std::uint32_t>(entry.id));
}

void CBaseCustGridCfg::FillOperatorsListChoiceList(VelFieldType type, std::string& captions, std::string& ids)
{
    // Cleared first, so a kind without table rows yields two empty strings.
    captions.clear();
    ids.clear();
    for (const FilterOperator& entry : kOperators) {
        if (entry.fieldType != type)
            continue;
        // Appending both in one pass keeps line n of the captions matched to line n of the ids:
        // vftCheck gives "równe\nróżne" and "10\n11".
        appendLine(captions, entry.caption);
        appendLine(ids, std::to_string(entry.id));
    }
}

} // namespace qx::controls
