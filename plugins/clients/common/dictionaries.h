#pragma once
// The office's dictionaries the client views open in the frame: client groups, client features and
// processes (kDictionaryClientGroups and its siblings).

#include "interfaces/office.h"
#include "platform/com/com_ptr.h"

namespace qx::entara {

struct DictionaryOpening {
    // What the dialog's opening gave.
    HRESULT hr;
    // The administration object, whose error information tells why its dialog failed.
    com::ComPtr<IAdministracja> object;
};

// Shows the administration object's dialog of the dictionary `number` (a whole number). The object
// that cannot be made or told its dictionary raises the failure as a com::ComError, for the command's
// caller; a failure of the dialog itself is the caller's to show.
DictionaryOpening OpenOfficeDictionary(IFlgFrame* frame, IFlgInstance* instance, const com::Variant& number);

} // namespace qx::entara
