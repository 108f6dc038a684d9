#pragma once
// Positions a recordset on a row whose field holds a value, comparing exactly: the same variant
// type and the same value (texts case-sensitive, without trimming).

#include "controls/core/export.h"
#include "platform/ado/recordset.h"
#include "platform/com/variant.h"

#include <memory>

namespace qx::controls {

// `field` is the field's index or name. The current row wins when it matches; otherwise the
// first matching row from the top. S_OK found; E_FAIL for no row or an unknown row count (the
// cursor untouched) and for no match (the cursor at EOF); E_INVALIDARG for values of a type that
// cannot be compared (arrays); E_POINTER without a recordset; a failing call's own HRESULT
// otherwise. Never throws.
QV_EXPORT HRESULT FindInRs(std::shared_ptr<qx::ado::Recordset> recordset, const qx::com::Variant& field,
                           const qx::com::Variant& value);

} // namespace qx::controls
