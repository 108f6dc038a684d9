#pragma once
// The keys and values of one profile in memory, and the text file that holds them:
//
//   ; qx profile 1
//   [Lista\00]
//   "CLSID"=hex:b3,8c,a0,51,6a,77,94,46,8c,36,7c,a8,4b,6d,95,3d
//   "Nazwa"="Klienci"
//   "Aktywny"=dword:00000001
//   @="N"
//
// The first line names the format. A section names a key by its path from the profile's root ("[]"
// is the root itself); its lines are the key's values in the order they were created: a quoted name
// ("@" for the key's unnamed value), then a string in quotes (escapes \\ \" \n \r \t \xHH), a 32-bit
// value as "dword:" and eight hex digits, or bytes as "hex:" and comma-separated pairs. Lines that
// begin with ';' and empty lines are ignored. Names of keys and values compare without case.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qx::base {

using ProfileValue = std::variant<std::string, std::int32_t, std::vector<std::uint8_t>>;

struct ProfileKey {
    std::string name;
    std::vector<std::pair<std::string, ProfileValue>> values; // in order of creation
    std::vector<ProfileKey> subkeys;                           // sorted by name, without case

    const ProfileValue* findValue(std::string_view valueName) const;
    // Sets the value; a value of that name in another case keeps its stored name. False when unchanged.
    bool setValue(std::string_view valueName, ProfileValue value);
    bool eraseValue(std::string_view valueName);

    const ProfileKey* findSubkey(std::string_view subkeyName) const;
    ProfileKey* findSubkey(std::string_view subkeyName)
    {
        return const_cast<ProfileKey*>(static_cast<const ProfileKey*>(this)->findSubkey(subkeyName));
    }
    ProfileKey& subkey(std::string_view subkeyName); // created when missing
    bool eraseSubkey(std::string_view subkeyName);
};

// A key path split at its backslashes; empty parts are dropped. Throws Error for a part that holds a
// control character, which the file could not hold.
std::vector<std::string> splitKeyPath(std::string_view path);

// The file's text of a whole profile.
std::string writeProfileText(const ProfileKey& root);

// Reads a profile's text. Throws Error (HRESULT of a damaged registry) naming the file and line.
ProfileKey readProfileText(std::string_view text, const std::filesystem::path& file);

} // namespace qx::base
