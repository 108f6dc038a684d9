/*
 * Searches a recordset for a row by exact value, trying the current row before scanning from the
 * top. The search runs inside com::guarded, so exceptions from the recordset or from matches come
 * back as HRESULTs.
 */
#include "controls/core/findinrs.h"

#include "platform/com/com_error.h"

namespace qx::controls {

namespace {

qx::ado::Field& fieldByName(qx::ado::Recordset& recordset, const com::Variant& field)
{
    // A text is always taken as a name, even "2"; other types are converted to a number and used
    // as the index.
    if (field.vt() == VT_BSTR)
        return recordset.fields()[field.get<VT_BSTR>().str()];
    return recordset.fields()[static_cast<long>(field.converted(VT_I4).get<VT_I4>())];
}

// True when equal; throws E_INVALIDARG for values the exact comparison cannot judge.
bool matches(qx::ado::Recordset& recordset, const com::Variant& field, const com::Variant& value)
{
    const auto equal = com::exactlyEqual(fieldByName(recordset, field).value(), value);
    if (!equal)
        throw com::ComError(E_INVALIDARG);
    return *equal;
}

} // namespace

HRESULT FindInRs(std::shared_ptr<qx::ado::Recordset> recordset, const com::Variant& field, const com::Variant& value)
{
    if (!recordset)
        return E_POINTER;
    // Stays E_FAIL when the lambda returns early or the scan runs out.
    HRESULT result = E_FAIL;
    const HRESULT hr = com::guarded([&] {
        if (recordset->recordCount() < 1)
            return;
        // The end tests come first because a field has a value only on a current row.
        if (!recordset->eof() && !recordset->bof() && matches(*recordset, field, value)) {
            result = S_OK;
            return;
        }
        for (recordset->moveFirst(); !recordset->eof(); recordset->moveNext())
            if (matches(*recordset, field, value)) {
                result = S_OK;
                return;
            }
    });
    return FAILED(hr) ? hr : result;
}

} // namespace qx::controls
