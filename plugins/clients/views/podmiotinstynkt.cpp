/*
 * Builds the type-ahead query over the active clients, narrowed by the user restriction that Init
 * reads once and BuildQuery adds to each search.
 */
#include "plugins/clients/views/podmiotinstynkt.h"

#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/userrestriction.h"

namespace qx::entara {

HRESULT CCoPodmiotInstynkt::Init(IUnknown* host, const com::Variant& parameters)
{
    const HRESULT hr = CComFlgInstynkt::Init(host, parameters);
    if (SUCCEEDED(hr))
        m_nUser = GetUserRestriction(com::ComPtr<IUnknown>(host).tryAs<IFlgInstance>().get());
    return hr;
}

flg::FlgQuery CCoPodmiotInstynkt::BuildQuery(const std::string& text, long maxRows)
{
    std::string where = "qkh_NazwaPelna LIKE ? ESCAPE '' AND qkh_Aktywny";
    AppendWhere(where, GetUserClientsWhere(m_nUser));
    // The parameters follow the order of the ? marks: the name pattern first, the row limit last.
    return {"SELECT qkh_Id, qkh_NazwaPelna, qkh_NazwaPelna FROM qkh__Kontrahent WHERE " + where +
                " LIMIT ?",
            {com::Variant(flg::likePrefixPattern(text)), com::Variant(std::int32_t(maxRows))}};
}

} // namespace qx::entara
