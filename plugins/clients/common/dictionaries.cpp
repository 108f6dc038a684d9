#include "plugins/clients/common/dictionaries.h"

#include "interfaces/services.h"
#include "platform/com/activation.h"

namespace qx::entara {

DictionaryOpening OpenOfficeDictionary(IFlgFrame* frame, IFlgInstance* instance, const com::Variant& number)
{
    DictionaryOpening opening{S_OK, nullptr};
    opening.hr = com::createInstance(CLSID_CoAdministracja, nullptr, IAdministracja::iid, opening.object.putVoid());
    if (SUCCEEDED(opening.hr))
        opening.hr = opening.object->put_IdSlownik(number.converted(VT_I4).get<VT_I4>());
    com::ComPtr<IFlgView> view;
    if (SUCCEEDED(opening.hr))
        opening.hr = opening.object->QueryInterface(IFlgView::iid, view.putVoid());
    if (SUCCEEDED(opening.hr))
        opening.hr = view->Create(frame, instance);
    return opening;
}

} // namespace qx::entara
