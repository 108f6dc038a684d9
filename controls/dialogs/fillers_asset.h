#pragma once
// The fixed assets that have a depreciation plan for a year, in an extended combo box: "name
// (inventory number)", the plan row's identifier as the item data, and one of two images of the
// host's skin telling whether the plan is confirmed.

#include "controls/core/export.h"
#include "controls/dialogs/dataexchange.h"

struct IFlgInstance;

namespace qx::controls {

// Appends the assets by name, on the host's main connection; 0 (the cause in the log) when the host
// gives no connection or the plans cannot be read.
QV_EXPORT int CBEx_FillST(IFlgInstance* instance, CFlgDataExchange& dx, int id, int year);

} // namespace qx::controls
