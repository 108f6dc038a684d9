/*
 * Finds the Workstation ID value by plain text search and cuts away what surrounds the name.
 */
#include "framework/app/connectiontext.h"

namespace qx::app {

std::string withoutWorkstationDecoration(std::string_view connectionString)
{
    std::string text(connectionString);
    const auto start = text.find("Workstation ID=");
    if (start == std::string::npos) return text;
    const auto semicolon = text.find(';', start);
    const auto equals = text.find('=', start);
    const auto at = text.find('@', start);
    // An "@" beyond the semicolon belongs to another field.
    if (at == std::string::npos || (semicolon != std::string::npos && at > semicolon)) return text;
    text.erase(equals + 1, at - equals);
    // Searched again because the erase moved the text: "AB@PC1#7;" is now "PC1#7;" and ends as
    // "PC1;".
    const auto end = text.find(';', start);
    const auto hash = text.find('#', start);
    if (hash != std::string::npos && (end == std::string::npos || hash < end))
        text.erase(hash, (end == std::string::npos ? text.size() : end) - hash);
    return text;
}

} // namespace qx::app
