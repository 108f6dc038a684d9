/*
 * Holds the row-source interface's only out-of-line member.
 */
#include "report/data/data_table.h"

namespace qx::report {

// The key function: its definition places the vtable here.
CCustomDataTable::~CCustomDataTable() = default;

} // namespace qx::report
