/*
 * Answers which rights the user lacks and which products are installed. CheckRight decides and
 * ShowRightDenied only displays, without checking the right again, so it belongs after a refusal;
 * both take their text from the session. The product functions read the installer's profile, and
 * FindInstalledProduct reaches it through a replaceable query.
 */
#include "framework/app/rights.h"

#include "controls/core/errorinfo.h"
#include "framework/app/parts.h"
#include "platform/base/profile.h"

namespace qx::app {

HRESULT CheckRight(const CRtInfo& session, long right, qx::com::Bstr* message)
{
    const auto id = static_cast<std::int32_t>(right);
    if (!session.m_mapUnavailableRights.contains(id)) return S_OK;
    if (message) *message = qx::com::Bstr(session.GetRightDeniedMessage(id));
    return E_ACCESSDENIED;
}

HRESULT ShowRightDenied(const CRtInfo& session, CRtProgress* progress, long right, QWidget* window)
{
    if (!progress) return S_OK;
    const std::string text = session.GetRightDeniedMessage(static_cast<std::int32_t>(right));
    const controls::TipAnchor anchor = controls::TipAnchorIn(window);
    // A screen point, when the anchor has one, takes precedence over its window.
    if (anchor.point)
        progress->ShowTipAt(kRightsTipTitle, text.c_str(), anchor.point->x(), anchor.point->y());
    else
        progress->ShowTip(kRightsTipTitle, text.c_str(), anchor.window);
    return S_OK;
}

int InstalledProductState(const std::string& productCode)
{
    const auto installer = qx::base::Profile::named("Instalator");
    // A product without a value reads as 0, which differs from kInstallStateDefault and so counts
    // as not installed.
    return installer.readInt("Produkty", productCode, 0);
}

int InstalledFeatureState(const std::string& productCode, const std::string& feature)
{
    const auto installer = qx::base::Profile::named("Instalator");
    return installer.readInt("Funkcje\\" + productCode, feature, 0);
}

const char* FindInstalledProduct(std::span<const char* const> productCodes, const ProductStateQuery& state)
{
    for (const char* code : productCodes) {
        // A null code ends the search, even if the span goes on, so null-terminated lists can be
        // passed.
        if (!code) return nullptr;
        if (state(code) == kInstallStateDefault) return code;
    }
    return nullptr;
}

} // namespace qx::app
