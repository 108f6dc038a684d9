#include "framework/app/objectpool.h"

namespace qx::app {

HRESULT CRtObjectPool::AddObject(REFGUID key, IUnknown* object)
{
    if (!object) return E_INVALIDARG;
    m_objects.try_emplace(key, object);
    return S_OK;
}

HRESULT CRtObjectPool::GetObject(REFGUID key, REFIID iid, void** object)
{
    const auto found = m_objects.find(key);
    if (found == m_objects.end()) return S_FALSE;
    return found->second->QueryInterface(iid, object);
}

HRESULT CRtObjectPool::RemoveObject(REFGUID key, REFIID iid, void** object)
{
    const auto found = m_objects.find(key);
    if (found == m_objects.end()) return S_FALSE;
    const auto stored = std::move(found->second);
    m_objects.erase(found);
    return stored->QueryInterface(iid, object);
}

void CRtObjectPool::Clear()
{
    // Released outside the map, so that an object whose release touches the pool finds it consistent.
    const auto released = std::move(m_objects);
    m_objects.clear();
}

} // namespace qx::app
