#pragma once
// The rows of the bulk operations' table that a process state can be bound to: each row's name, its
// group (1 tax declarations, 2 ZUS declarations, 3 ledger printouts, 4 parameter sets, 5 personnel)
// and the actions it offers (1 calculation, 2 printout, 4 transfer orders, 8 export).

#include <string>

namespace qx::dellora {

inline constexpr int kOperationCount = 25;

struct OperationRow {
    const char* name;
    int group;
    int actions;
};

// Null outside 0 .. kOperationCount - 1.
const OperationRow* operationRow(long index);
// Empty outside the table.
std::string OperationRowText(long index);
// "Naliczenie", "Wydruk", "Wydruk polecenia przelewu", "Eksport"; empty for any other value.
std::string OperationActionText(long action);
// The label of a state's bound action: the row's name, " - " and the action's text.
std::string ActionLabel(long type, long action);

// The actions one after the other, in the order the lists show them.
inline constexpr long kOperationActions[] = {1, 2, 4, 8};

} // namespace qx::dellora
