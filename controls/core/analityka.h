#pragma once
// Analytic-account codes: the check of their characters and their completion by the outside
// completion component, which turns the typed beginning of a code into a whole code for an
// object (an account plan, a company).

#include "controls/core/export.h"
#include "platform/ado/recordset.h"
#include "platform/base/guid.h"
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

#include <memory>
#include <string_view>

namespace qx::controls {

inline constexpr CLSID CLSID_AnalitykaUzupelnianie = qx::base::guid("{1C40726B-E643-49E7-BD49-2523343B352D}");

// The completion component's interface.
struct IAnalitykaUzupelnianie : IUnknown {
    static constexpr IID iid = qx::base::guid("{30E7A5D4-546D-4FBA-9001-198615420D38}");
    // The code completed for the object; `completed` receives it.
    virtual HRESULT Uzupelnij(long objectId, const char* code, qx::com::Bstr* completed) = 0;
};

// True when the code is empty or made of digits and capital letters (Polish ones included).
QV_EXPORT bool Analityka_SprawdzDopuszczalneZnaki(std::string_view code);
// Completes the code in place. The failure to create the component is answered (the code stays);
// a completion that fails leaves the code as typed and answers S_OK.
QV_EXPORT HRESULT UzupelenijAnalityke(long objectId, qx::com::Bstr& code);
// Completes the code in the field of the current row (NULL counts as empty) and writes it back
// as text; the row is not updated here. A failure leaves the field as it was.
QV_EXPORT HRESULT UzupelnijAnalityke(long objectId, std::shared_ptr<qx::ado::Recordset> recordset,
                                     std::string_view field);

} // namespace qx::controls
