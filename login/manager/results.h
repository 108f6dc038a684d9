#pragma once
// The results of the login's steps that callers tell apart. A step answers a long: negative a
// failure (the road ends with it), 0 go on, 1 the user gave up, 916 the login may not use the
// company database.

#include "platform/base/hresult.h"

namespace qx::login {

inline constexpr long kGoOn = 0;
inline constexpr long kGaveUp = 1;
// The server refuses the SQL login access to the company database (SQL Server's native error number).
inline constexpr long kNoAccessToDatabase = 916;

inline constexpr HRESULT kLoginRefused = static_cast<HRESULT>(0x80040E4Du);
inline constexpr HRESULT kServerVersionRefused = static_cast<HRESULT>(0x80040F00u);
inline constexpr HRESULT kConnectionBroken = static_cast<HRESULT>(0x80040F07u);
inline constexpr HRESULT kBetaDatabase = static_cast<HRESULT>(0x80040F17u);
inline constexpr HRESULT kDatabaseLocked = static_cast<HRESULT>(0x80041070u);
inline constexpr HRESULT kUpgradeNotConfirmed = static_cast<HRESULT>(0x800410BEu);
inline constexpr HRESULT kHeadPasswordWrong = static_cast<HRESULT>(0x800410BFu);
inline constexpr HRESULT kUpgradeFailed = static_cast<HRESULT>(0x800411C3u);

// Buttons and styles of the questions the login asks.
inline constexpr long kIdYes = 6;
inline constexpr long kIdNo = 7;
inline constexpr long kMbYesNo = 0x04;
inline constexpr long kMbIconQuestion = 0x20;
inline constexpr long kMbDefButton2 = 0x100;

} // namespace qx::login
