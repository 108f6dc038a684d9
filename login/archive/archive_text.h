#pragma once
// Texts at the border of the archive stream: names and folders are stored in windows-1250 with "\"
// between folders, as the stream has always held them; in memory they are UTF-8 with "/".

#include <optional>
#include <string>
#include <string_view>

namespace qx::archive {

// nullopt when a character has no windows-1250 byte, or the name would not be read back as itself.
std::optional<std::string> ToStoredName(std::string_view relativePath);

// A stored name as a path below the target folder, or nullopt when it could lead anywhere else:
// an absolute name, a drive letter, "." or ".." among its parts, an empty part or a control character.
std::optional<std::string> SafeRelativePath(std::string_view storedName);

// The bytes that key and verify a password; nullopt when a character has no windows-1250 byte, since
// replacing it would let many passwords unlock the same archive.
std::optional<std::string> PasswordBytes(std::string_view password);

} // namespace qx::archive
