#pragma once
// The standard texts shown when a dialog field does not hold what its exchange expects.

namespace qx::controls {

inline constexpr const char* integerMessage = "Proszę wprowadzić liczbę całkowitą.";
inline constexpr const char* positiveMessage = "Proszę wprowadzić dodatnią liczbę całkowitą.";
inline constexpr const char* byteMessage = "Proszę wprowadzić liczbę całkowitą z przedziału 0 i 255.";
inline constexpr const char* dateMessage = "Proszę wprowadzić datę.";
inline constexpr const char* amountMessage = "Proszę wprowadzić kwotę.";

} // namespace qx::controls
