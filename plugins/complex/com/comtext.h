#pragma once
// The text of a string the complex objects' methods take in as `const char*`: empty for the null
// string.

#include <string>

namespace qx::complex {

inline std::string textOf(const char* text)
{
    return text ? text : "";
}

} // namespace qx::complex
