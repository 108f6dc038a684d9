#pragma once
// How many notes and coins of each Polish denomination pay out amounts: the payroll's cash list.

#include "controls/core/export.h"
#include "platform/base/hresult.h"
#include "platform/com/currency.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qx::ado {
class Recordset;
}

namespace qx::controls {

// In grosze, largest first: notes of 200, 100, 50, 20 and 10 zł; coins of 5, 2 and 1 zł and of 50,
// 20, 10, 5, 2 and 1 gr.
inline constexpr std::array<std::int64_t, 14> nominalyGroszy{20000, 10000, 5000, 2000, 1000, 500, 200,
                                                            100,   50,    20,   10,   5,    2,   1};
using LiczbyNominalow = std::array<std::int64_t, nominalyGroszy.size()>;

// Adds to the counts the notes and coins that pay out the amount, greedily from the largest; below a
// grosz is cut off. A negative amount takes its denominations away. An amount that is not valid or
// reaches 20 000 000 zł counts for nothing.
QV_EXPORT void RozbicieKwotyNaNominaly(const com::Currency& amount, LiczbyNominalow& counts);

// The counts for the amounts of a column, from the current row to the end (where the recordset is
// left); they start from zero. Values that are no amount are skipped. Failures of the recordset
// raise its exceptions, the counts keeping what was added so far.
QV_EXPORT HRESULT RozbicieNaNominaly(ado::Recordset& recordset, std::string_view field, LiczbyNominalow& counts);

} // namespace qx::controls
