/*
 * Small helpers through which the record objects read and write the current row, learn who is
 * logged in and ask whether other tables still hold a key. The column helpers work on whatever row
 * is current in the definition, so the caller must position the recordset first.
 */
#include "plugins/dictionaries/records/recordhelpers.h"

#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/identifier.h"
#include "platform/com/com_error.h"

namespace qx::dellora {

using qx::com::Variant;

std::string TextOf(qx::flg::CComFlgObject& object, long definition, const char* column)
{
    const Variant value = object.Rows(definition)->fields()[column].value();
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

// A stored 0 and a NULL give the same result, so a caller that must tell them apart has to read
// the field itself.
long LongOf(qx::flg::CComFlgObject& object, long definition, const char* column)
{
    const Variant value = object.Rows(definition)->fields()[column].value();
    return value.isNull() || value.isEmpty() ? 0 : value.converted(VT_I4).get<VT_I4>();
}

void SetColumn(qx::flg::CComFlgObject& object, long definition, const char* column, const Variant& value)
{
    const auto rows = object.Rows(definition);
    rows->fields()[column].setValue(value);
    rows->update();
}

// Each failure on the way, from a missing host to a failed call, ends in 0, which callers compare
// with a real user's key.
long LoggedInUserId(IUnknown* host)
{
    if (!host) return 0;
    qx::com::ComPtr<IFlgLoginInfo> login;
    if (FAILED(host->QueryInterface(IFlgLoginInfo::iid, login.putVoid())) || !login) return 0;
    long id = 0;
    return SUCCEEDED(login->get_UserId(&id)) ? id : 0;
}

bool IsReferenced(qx::ado::Connection& connection, const std::vector<Reference>& references, long key)
{
    // The connection must already be owned by a shared_ptr, or shared_from_this throws.
    auto shared = connection.shared_from_this();
    for (const Reference& reference : references) {
        // PostgreSQL's to_regclass gives NULL for an unknown table instead of an error, so the
        // table can be skipped before the query below would fail on it.
        const auto exists = qx::flg::boundCommand(shared, "SELECT to_regclass(?) IS NOT NULL",
                                                  {Variant(reference.table)})->execute();
        if (!exists->fields()[0].value().converted(VT_BOOL).get<VT_BOOL>() != 0) continue;
        // Names of tables and columns cannot be bound as parameters, so they are quoted into the
        // text; the key is bound.
        const std::string sql = "SELECT 1 FROM " + qx::ado::quotedObjectName(reference.table) + " WHERE " +
                                qx::ado::quotedObjectName(reference.column) + " = ? LIMIT 1";
        if (!qx::flg::boundCommand(shared, sql, {Variant(static_cast<std::int32_t>(key))})->execute()->eof()) return true;
    }
    return false;
}

} // namespace qx::dellora
