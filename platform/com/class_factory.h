#pragma once
// The class object that makes the instances of one class.

#include "platform/com/com_error.h"
#include "platform/com/module.h"
#include "platform/com/object.h"

struct IClassFactory : IUnknown {
    static constexpr IID iid = qx::base::guid("{00000001-0000-0000-C000-000000000046}");

    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    // A lock keeps the module loaded while no object of it lives.
    virtual HRESULT LockServer(BOOL lock) = 0;
};

namespace qx::com {

// The class object of T (an ObjectRoot-derived class, made as ComObject<T>). T may take no arguments.
// With an outer object the class is made aggregated when T is Aggregatable, and refused otherwise.
template <class T>
class ClassFactory : public Implements<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!outer) return guarded([&] { return makeObject<T>()->QueryInterface(iid, object); });
        // An outer object asks for the inner IUnknown alone, which it keeps.
        if constexpr (Aggregatable<T>) {
            if (!(iid == IID_IUnknown)) return CLASS_E_NOAGGREGATION;
            return guarded([&] {
                auto* inner = new AggregatedObject<T>(outer);
                inner->AddRef();
                *object = static_cast<IUnknown*>(inner);
            });
        } else {
            return CLASS_E_NOAGGREGATION;
        }
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            ++moduleLockCount;
        else
            --moduleLockCount;
        return S_OK;
    }
};

} // namespace qx::com
