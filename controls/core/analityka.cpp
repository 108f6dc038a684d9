/*
 * Checks the characters of account codes and completes codes through a COM component. The
 * recordset form reads the code from a field, passes it to the plain form and writes the answer
 * back.
 */
#include "controls/core/analityka.h"

#include "platform/base/textcase.h"
#include "platform/base/utf8.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"

namespace qx::controls {

namespace {

bool isCapitalLetter(char32_t c)
{
    // A letter counts as capital when lower-casing changes it; digits and signs stay the same and
    // fail, which is why the caller tests digits separately.
    std::string letter;
    base::appendUtf8(letter, c);
    return base::toLower(letter) != letter;
}

} // namespace

bool Analityka_SprawdzDopuszczalneZnaki(std::string_view code)
{
    for (std::size_t pos = 0; pos < code.size();) {
        // Decoding moves pos past the character, so the loop has no step of its own. Bytes that
        // cannot be decoded make the code invalid.
        const auto c = base::decodeUtf8(code, pos);
        if (!c || !((*c >= U'0' && *c <= U'9') || isCapitalLetter(*c)))
            return false;
    }
    return true;
}

HRESULT UzupelenijAnalityke(long objectId, com::Bstr& code)
{
    com::ComPtr<IAnalitykaUzupelnianie> component;
    const HRESULT hr = com::createInstance(CLSID_AnalitykaUzupelnianie, nullptr, IAnalitykaUzupelnianie::iid,
                                           component.putVoid());
    if (FAILED(hr))
        return hr == E_NOINTERFACE ? E_POINTER : hr;
    // The answer goes to a separate string, so a failed completion cannot damage the typed code.
    com::Bstr completed;
    if (SUCCEEDED(component->Uzupelnij(objectId, code.c_str(), &completed)))
        code = std::move(completed);
    return S_OK;
}

HRESULT UzupelnijAnalityke(long objectId, std::shared_ptr<ado::Recordset> recordset, std::string_view field)
{
    if (!recordset)
        return E_POINTER;
    return com::guarded([&]() -> HRESULT {
        ado::Field& target = recordset->fields()[field];
        const com::Variant value = target.value();
        // A value of any type other than a string, not just NULL, starts the completion from an
        // empty code.
        com::Bstr code(value.vt() == VT_BSTR ? value.get<VT_BSTR>().str() : std::string());
        const HRESULT hr = UzupelenijAnalityke(objectId, code);
        if (FAILED(hr))
            return hr;
        target.setValue(com::Variant(code.str()));
        return S_OK;
    });
}

} // namespace qx::controls
