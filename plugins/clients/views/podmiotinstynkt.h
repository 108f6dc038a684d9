#pragma once
// Type-ahead search of clients for a client-name edit: the active clients whose full name begins
// with the typed text, within what the user may see.

#include "framework/plugin/service/instynkt.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"

namespace qx::entara {

class CCoPodmiotInstynkt : public flg::CComFlgInstynkt {
public:
    static constexpr CLSID clsid = kPodmiotInstynkt.clsid;

    HRESULT Init(IUnknown* host, const com::Variant& parameters) override;
    // Key, the text listed and the text put into the edit.
    flg::FlgQuery BuildQuery(const std::string& text, long maxRows) override;

private:
    std::int32_t m_nUser = kNoneId;
};

} // namespace qx::entara
