/*
 * Makes the administration object, tells it which dictionary to show and then opens its view in
 * the frame.
 */
#include "plugins/clients/common/dictionaries.h"

#include "interfaces/services.h"
#include "plugins/clients/common/raising.h"

namespace qx::entara {

DictionaryOpening OpenOfficeDictionary(IFlgFrame* frame, IFlgInstance* instance, const com::Variant& number)
{
    DictionaryOpening opening{S_OK, CreateRaising<IAdministracja>(CLSID_CoAdministracja)};
    // The number must be set before Create, which gets only the frame and the instance and so
    // can't name the dictionary.
    com::check(opening.object->put_IdSlownik(number.converted(VT_I4).get<VT_I4>()), opening.object.get(),
               IAdministracja::iid);
    opening.hr = QueryRaising<IFlgView>(opening.object.get())->Create(frame, instance);
    return opening;
}

} // namespace qx::entara
