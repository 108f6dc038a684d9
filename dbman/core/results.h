#pragma once
// The results of the database objects that callers (the login, the bulk operations) tell apart.

#include "platform/base/hresult.h"

namespace qx::dbman {

inline constexpr HRESULT kScriptNotFound = static_cast<HRESULT>(0x80040F01u);
inline constexpr HRESULT kDatabaseToAttachMissing = static_cast<HRESULT>(0x80040F05u);
inline constexpr HRESULT kBetaDatabase = static_cast<HRESULT>(0x80040F17u);
inline constexpr HRESULT kDatabaseNewer = static_cast<HRESULT>(0x80040F18u);
inline constexpr HRESULT kDatabaseInUse = static_cast<HRESULT>(0x80041070u);
inline constexpr HRESULT kUpgradeCancelled = static_cast<HRESULT>(0x800411B7u);
inline constexpr HRESULT kUpgradeFailed = static_cast<HRESULT>(0x800411C3u);
inline constexpr HRESULT kServerCheckFailed = static_cast<HRESULT>(0x800411C6u);

// Buttons and style of the questions asked through the events.
inline constexpr long kIdYes = 6;
inline constexpr long kIdNo = 7;
inline constexpr long kYesNoDefaultNo = 0x104;

} // namespace qx::dbman
