#include "login/archive/archive_text.h"

#include "platform/base/windows1250.h"

#include <algorithm>

namespace qx::archive {

namespace {

bool IsSafePart(std::string_view part)
{
    if (part.empty() || part == "." || part == "..")
        return false;
    return std::none_of(part.begin(), part.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == ':';
    });
}

} // namespace

// A name that would not come back as itself (a Linux name holding a backslash or a colon) is refused
// here rather than written into an archive that cannot be restored.
std::optional<std::string> ToStoredName(std::string_view relativePath)
{
    if (relativePath.find_first_of("\\:") != std::string_view::npos)
        return std::nullopt;
    auto stored = qx::base::utf8ToWindows1250Exact(relativePath);
    if (!stored)
        return std::nullopt;
    std::replace(stored->begin(), stored->end(), '/', '\\');
    if (!SafeRelativePath(*stored))
        return std::nullopt;
    return stored;
}

std::optional<std::string> SafeRelativePath(std::string_view storedName)
{
    std::string path;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = storedName.find_first_of("\\/", start);
        const std::string_view part = storedName.substr(start, end == std::string_view::npos ? end : end - start);
        if (!IsSafePart(part))
            return std::nullopt;
        if (!path.empty())
            path.push_back('/');
        path += qx::base::windows1250ToUtf8(part);
        if (end == std::string_view::npos)
            return path;
        start = end + 1;
    }
}

std::optional<std::string> PasswordBytes(std::string_view password)
{
    return qx::base::utf8ToWindows1250Exact(password);
}

} // namespace qx::archive
