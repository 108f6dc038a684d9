#include "platform/ado/value_compare.h"

#include "platform/base/textcase.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>
#include <variant>

namespace qx::ado {

namespace {

using com::Variant;

const icu::Collator& polishCollator()
{
    // One collator per thread: ICU collators are not safe to share between threads.
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("pl", "PL"), status));
        if (U_FAILURE(status) || !made)
            throw std::runtime_error("ICU has no Polish collation");
        made->setStrength(icu::Collator::SECONDARY);
        return made;
    }();
    return *collator;
}

bool isText(const Variant& value) { return value.vt() == VT_BSTR; }

bool isExactNumber(VARTYPE vt) { return vt == VT_CY || vt == VT_DECIMAL || vt == VT_I8 || vt == VT_I4 || vt == VT_I2; }

} // namespace

std::weak_ordering compareText(std::string_view a, std::string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = polishCollator().compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status))
        return base::compareNoCase(a, b) <=> 0;
    return result == UCOL_LESS ? std::weak_ordering::less
                               : (result == UCOL_GREATER ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

std::partial_ordering compareValues(const Variant& a, const Variant& b)
{
    const bool aMissing = a.isNull() || a.isEmpty();
    const bool bMissing = b.isNull() || b.isEmpty();
    if (aMissing || bMissing)
        return aMissing == bMissing ? std::partial_ordering::equivalent
                                    : (aMissing ? std::partial_ordering::less : std::partial_ordering::greater);
    if (isText(a) && isText(b))
        return compareText(a.get<VT_BSTR>().str(), b.get<VT_BSTR>().str());
    if (a.vt() == VT_CY && b.vt() == VT_CY)
        return a.get<VT_CY>() <=> b.get<VT_CY>();
    if (a.vt() == VT_DECIMAL && b.vt() == VT_DECIMAL)
        return a.get<VT_DECIMAL>() <=> b.get<VT_DECIMAL>();
    if (isExactNumber(a.vt()) && isExactNumber(b.vt()) && a.vt() != VT_CY && a.vt() != VT_DECIMAL &&
        b.vt() != VT_CY && b.vt() != VT_DECIMAL) {
        const auto wide = [](const Variant& v) -> std::int64_t {
            return v.vt() == VT_I8 ? v.get<VT_I8>() : (v.vt() == VT_I4 ? v.get<VT_I4>() : v.get<VT_I2>());
        };
        return wide(a) <=> wide(b);
    }
    if (a.vt() == VT_ARRAY + VT_UI1 && b.vt() == VT_ARRAY + VT_UI1)
        return a.get<VT_ARRAY | VT_UI1>() <=> b.get<VT_ARRAY | VT_UI1>();
    Variant ad;
    Variant bd;
    if (SUCCEEDED(com::changeType(ad, a, VT_R8, 0, com::Locale::invariant())) &&
        SUCCEEDED(com::changeType(bd, b, VT_R8, 0, com::Locale::invariant())))
        return ad.get<VT_R8>() <=> bd.get<VT_R8>();
    return compareText(a.toText(com::Locale::invariant()), b.toText(com::Locale::invariant()));
}

bool startsWithText(std::string_view text, std::string_view prefix)
{
    return base::toLower(text).starts_with(base::toLower(prefix));
}

bool containsText(std::string_view text, std::string_view part)
{
    return base::toLower(text).find(base::toLower(part)) != std::string::npos;
}

} // namespace qx::ado
