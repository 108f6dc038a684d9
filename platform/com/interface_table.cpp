/*
 * Maps cookies to held interface pointers under one mutex and offers the map both directly and as
 * a registered class. Registering stores a reference, getting copies it out and queries it, and
 * revoking drops it. Calls into the stored objects are kept outside the lock, because the mutex is
 * not recursive and an object may call the table again.
 */
#include "platform/com/interface_table.h"

#include "platform/com/class_registry.h"
#include "platform/com/com_ptr.h"
#include "platform/com/object.h"

#include <map>
#include <mutex>

namespace qx::com {
namespace {

class InterfaceTable final : public ObjectRoot, public IGlobalInterfaceTable {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override { return internalQueryInterface(iid, object); }
    ULONG AddRef() override { return internalAddRef(); }
    ULONG Release() override { return internalRelease(); }

    HRESULT RegisterInterfaceInGlobal(IUnknown* object, REFIID iid, DWORD* cookie) override
    {
        if (!cookie) return E_INVALIDARG;
        *cookie = 0;
        if (!object) return E_INVALIDARG;
        ComPtr<IUnknown> held;
        // Queried before locking. The entry keeps the pointer returned for iid, not the one passed
        // in, and an object lacking that interface is refused without using up a cookie.
        if (const HRESULT hr = object->QueryInterface(iid, held.putVoid()); FAILED(hr)) return hr;
        // The search steps over 0 and cookies still in the map, which matters once the DWORD
        // counter wraps.
        std::lock_guard lock(mutex_);
        while (nextCookie_ == 0 || entries_.count(nextCookie_)) ++nextCookie_;
        *cookie = nextCookie_++;
        entries_.emplace(*cookie, std::move(held));
        return S_OK;
    }

    HRESULT RevokeInterfaceFromGlobal(DWORD cookie) override
    {
        ComPtr<IUnknown> released; // after the lock: the object's teardown may call back
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(cookie);
        if (found == entries_.end()) return E_INVALIDARG;
        // Moved out first, so that erase destroys only an empty pointer. Locals die in reverse
        // order: the mutex is unlocked, then the reference is dropped.
        released = std::move(found->second);
        entries_.erase(found);
        return S_OK;
    }

    HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) override
    {
        if (!object) return E_INVALIDARG;
        *object = nullptr;
        // A reference of its own keeps the object alive if another thread revokes the cookie
        // between the lookup and the query.
        ComPtr<IUnknown> held;
        {
            std::lock_guard lock(mutex_);
            const auto found = entries_.find(cookie);
            if (found == entries_.end()) return E_INVALIDARG;
            held = found->second;
        }
        return held->QueryInterface(iid, object);
    }

private:
    IUnknown* findInterface(REFIID iid) override { return interfaceFromMap<IGlobalInterfaceTable>(this, iid); }

    std::mutex mutex_;
    std::map<DWORD, ComPtr<IUnknown>> entries_;
    DWORD nextCookie_ = 1;
};

// Every "new" table is the process's one table.
class TableFactory : public Implements<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return interfaceTable().QueryInterface(iid, object);
    }
    // Nothing to count, since the table is never destroyed.
    HRESULT LockServer(BOOL) override { return S_OK; }
};

const ClassRegistration tableClass = registerClass(CLSID_StdGlobalInterfaceTable, {}, makeObject<TableFactory>());

} // namespace

// Built on the first call, by one thread only, so static initialisers elsewhere can use it
// whatever their order.
IGlobalInterfaceTable& interfaceTable()
{
    // Never destroyed: objects released at exit may still reach it.
    static InterfaceTable* table = new InterfaceTable;
    return *table;
}

} // namespace qx::com
