#pragma once
// The office's dictionaries as the administration service lists them and the hub opens them.

#include <span>

namespace qx::dellora {

struct SLOWNIK_INFO {
    const char* name;
    const char* description;
    long image;
    bool byProgId;
    long id;
    const char* progId;
};

std::span<const SLOWNIK_INFO> DictionaryTable();
// The row of a dictionary the hub opens (by number, not by ProgID); null for none.
const SLOWNIK_INFO* DictionaryByNumber(long number);

} // namespace qx::dellora
