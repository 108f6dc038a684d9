/*
 * Keeps objects by GUID in a plain list with one entry per key, and answers the program's name for
 * text id 0.
 */
#include "controls/cells/tests/testhost.h"

#include <algorithm>

namespace qx::controls::testing {

namespace {
template <class Objects>
auto findKey(Objects& objects, REFGUID key)
{
    return std::find_if(objects.begin(), objects.end(), [&](const auto& entry) { return entry.first == key; });
}
} // namespace

HRESULT PoolStub::RemoveObject(REFGUID key, REFIID iid, void** object)
{
    const auto it = findKey(objects, key);
    if (it == objects.end())
        return S_FALSE;
    // This reference keeps the object alive past the erase, which could otherwise release it
    // before QueryInterface runs.
    const qx::com::ComPtr<IUnknown> found = it->second;
    objects.erase(it);
    return found->QueryInterface(iid, object);
}

HRESULT PoolStub::GetObject(REFGUID key, REFIID iid, void** object)
{
    const auto it = findKey(objects, key);
    return it == objects.end() ? S_FALSE : it->second->QueryInterface(iid, object);
}

HRESULT PoolStub::AddObject(REFGUID key, IUnknown* object)
{
    // Counts calls, so adding one key twice gives added 2 but a single entry holding the first
    // object.
    ++added;
    if (findKey(objects, key) == objects.end())
        objects.emplace_back(key, qx::com::ComPtr<IUnknown>(object));
    return S_OK;
}

HRESULT TextStub::GetText(long id, qx::com::Bstr* text)
{
    if (id != 0)
        return E_NOTIMPL;
    *text = qx::com::Bstr("Quillon QX");
    return S_OK;
}

} // namespace qx::controls::testing
