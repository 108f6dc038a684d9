#pragma once
// The office's dictionaries the client views open in the frame: client groups, client features and
// processes (kDictionaryClientGroups and its siblings).

#include "interfaces/office.h"
#include "platform/com/com_ptr.h"

namespace qx::entara {

struct DictionaryOpening {
    HRESULT hr;
    // The administration object, whose error information tells why it failed; null when it could
    // not be created.
    com::ComPtr<IAdministracja> object;
};

// Shows the administration object's dialog of the dictionary `number` (a whole number).
DictionaryOpening OpenOfficeDictionary(IFlgFrame* frame, IFlgInstance* instance, const com::Variant& number);

} // namespace qx::entara
