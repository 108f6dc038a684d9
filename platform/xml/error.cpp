/*
 * Constructs XML errors; the short form leaves line and column at 0 and the reason empty.
 */
#include "platform/xml/error.h"

#include <utility>

namespace qx::xml {

Error::Error(HRESULT hr, const std::string& message) : base::Error(hr, message) {}

Error::Error(HRESULT hr, const std::string& message, int line, int column, std::string reason)
    : base::Error(hr, message), line_(line), column_(column), reason_(std::move(reason))
{
}

} // namespace qx::xml
