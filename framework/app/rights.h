#pragma once
// The program user's rights: a right is available unless the session lists it among the user's
// unavailable rights, which the login fills from the database.

#include "framework/app/info.h"
#include "platform/com/bstr.h"

#include <functional>
#include <span>
#include <string>

class QWidget;

namespace qx::app {

class CRtProgress;

inline constexpr const char* kRightsTipTitle = "Uprawnienia";

// S_OK for an available right, leaving `message` alone; otherwise E_ACCESSDENIED, with the refusal
// text in `message` when it is given.
HRESULT CheckRight(const CRtInfo& session, long right, qx::com::Bstr* message);

// The refusal beside what was refused (controls::TipAnchorIn), through the progress window's tip;
// nothing without one. S_OK.
HRESULT ShowRightDenied(const CRtInfo& session, CRtProgress* progress, long right, QWidget* window);

// Installation state of a product, as the installer answers it; 5 is "installed".
inline constexpr int kInstallStateDefault = 5;
using ProductStateQuery = std::function<int(const std::string& productCode)>;
// The products the installer of this system knows: the values of the key "Produkty" of the profile
// "Instalator", product code → state.
int InstalledProductState(const std::string& productCode);
// Installation state of a feature of an installed product; 3 is "installed on this computer". The
// values of the key "Funkcje\<product code>" of the profile "Instalator", feature → state.
inline constexpr int kInstallStateLocal = 3;
int InstalledFeatureState(const std::string& productCode, const std::string& feature);
// The first code whose product is installed; null when none is.
const char* FindInstalledProduct(std::span<const char* const> productCodes,
                                 const ProductStateQuery& state = InstalledProductState);

} // namespace qx::app
