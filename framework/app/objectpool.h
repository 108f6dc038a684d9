#pragma once
// The application's pool of objects keyed by GUID: one counted object per key, kept in the order of
// the keys' 16 bytes in memory, which is the order in which change notifications reach them.

#include "platform/base/guid.h"
#include "platform/com/com_ptr.h"

#include <map>

namespace qx::app {

class CRtObjectPool {
public:
    // E_INVALIDARG for a null object; a key already present keeps its first object (S_OK).
    HRESULT AddObject(REFGUID key, IUnknown* object);
    // S_FALSE (the out-pointer untouched) when the key is absent, else the object's answer.
    HRESULT GetObject(REFGUID key, REFIID iid, void** object);
    // As GetObject; the entry goes whatever the object answered.
    HRESULT RemoveObject(REFGUID key, REFIID iid, void** object);
    void Clear();
    bool Empty() const { return m_objects.empty(); }

    // Calls `visit(key, object)` for every entry in key order. The entries are copied first, so the
    // visitor may change the pool.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        const auto entries = m_objects;
        for (const auto& [key, object] : entries) visit(key, object.get());
    }

private:
    std::map<GUID, qx::com::ComPtr<IUnknown>, qx::base::GuidLess> m_objects;
};

} // namespace qx::app
