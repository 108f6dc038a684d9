/*
 * Keeps the fixed list of operations and turns a row index or an action value into its Polish
 * text. A label joins both lookups, and a lookup that finds nothing gives an empty text instead of
 * failing.
 */
#include "plugins/dictionaries/common/operations.h"

#include <array>

namespace qx::dellora {

namespace {

// A row's position is its identity: the state dialog stores it in qst_AkcjaTyp, so a new row
// belongs at the end. The last number is a sum of action bits: 9 on the ZUS row is 1 + 8.
constexpr std::array<OperationRow, kOperationCount> kOperations{{
    {"Deklaracja VAT-7/VAT-7K", 1, 7},
    {"Deklaracja VAT-UE", 1, 7},
    {"Deklaracja CIT-2", 1, 7},
    {"Deklaracja PIT-5/PIT-5L", 1, 7},
    {"Deklaracja PIT-36/PIT-36L", 1, 7},
    {"Deklaracja PIT-37", 1, 7},
    {"Deklaracja PIT-11", 1, 7},
    {"Deklaracja PIT-8A", 1, 7},
    {"Deklaracja PIT-8B", 1, 7},
    {"Deklaracja PIT-4", 1, 7},
    {"Deklaracje ZUS", 2, 9},
    {"Ewidencja VAT sprzedaży", 3, 2},
    {"Ewidencja VAT zakupu", 3, 2},
    {"Książka przychodów i rozchodów", 3, 2},
    {"Podsumowanie ewidencji VAT sprzedaży", 3, 2},
    {"Podsumowanie ewidencji VAT zakupu", 3, 2},
    {"Podsumowanie KPiR", 3, 2},
    {"Wydruki tekstowe", 4, 0},
    {"Parametry ubezpieczeń i funduszy ZUS", 4, 0},
    {"Podatki i koszty", 4, 0},
    {"Stawki kilometrówki", 4, 0},
    {"Stałe płacowe", 4, 0},
    {"Parametry Solvanu", 4, 0},
    {"Parametry czasu pracy", 4, 0},
    {"Personel", 5, 0},
}};

struct ActionText {
    long action;
    const char* text;
};

constexpr std::array<ActionText, 4> kActionTexts{{
    {1, "Naliczenie"},
    {2, "Wydruk"},
    {4, "Wydruk polecenia przelewu"},
    {8, "Eksport"},
}};

} // namespace

const OperationRow* operationRow(long index)
{
    if (index < 0 || index >= kOperationCount) return nullptr;
    return &kOperations[static_cast<std::size_t>(index)];
}

std::string OperationRowText(long index)
{
    const OperationRow* row = operationRow(index);
    return row ? row->name : "";
}

std::string OperationActionText(long action)
{
    // Compares whole values, not bits, so a combined 3 gives an empty text.
    for (const ActionText& entry : kActionTexts)
        if (entry.action == action) return entry.text;
    return {};
}

std::string ActionLabel(long type, long action)
{
    // Row 0 with action 2 gives "Deklaracja VAT-7/VAT-7K - Wydruk"; the dash stays even when both
    // texts are empty.
    return OperationRowText(type) + " - " + OperationActionText(action);
}

} // namespace qx::dellora
