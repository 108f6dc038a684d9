#pragma once
// Base templates of COM-like objects.
//
// A class derives from ObjectRoot and from the interfaces it implements, and names its interface map
// in `findInterface` (see interfaceFromMap). ComObject<T> is the object actually created: it supplies
// QueryInterface, AddRef and Release for every interface base of T from one thread-safe count, and
// deletes itself when the count falls to zero. A class that lists its interfaces plainly derives from
// Implements<I1, I2, ...>.

#include "platform/com/com_ptr.h"
#include "platform/com/module.h"
#include "platform/com/unknown.h"

#include <atomic>
#include <new>
#include <utility>

namespace qx::com {

class ObjectRoot {
public:
    ObjectRoot(const ObjectRoot&) = delete;
    ObjectRoot& operator=(const ObjectRoot&) = delete;

    // The interface map's answer, with a reference for the caller.
    HRESULT internalQueryInterface(REFIID iid, void** object)
    {
        if (!object) return E_POINTER;
        IUnknown* found = findInterface(iid);
        *object = found;
        if (!found) return E_NOINTERFACE;
        found->AddRef();
        return S_OK;
    }
    ULONG internalAddRef() noexcept { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG internalRelease()
    {
        const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) onLastRelease();
        return left;
    }
    // The object's IUnknown (its first map entry), without a reference: what to pass where a caller
    // wants the object itself, as a class with several interfaces cannot convert to IUnknown alone.
    IUnknown* identity() { return findInterface(IID_IUnknown); }
    // For diagnostics only: other threads may change it at any moment.
    ULONG referenceCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

protected:
    ObjectRoot() = default;
    virtual ~ObjectRoot() = default;

    // The interface map: the part of the object that answers `iid`, or null. IID_IUnknown must yield
    // the first entry, so that every query for the object's identity answers the same pointer.
    virtual IUnknown* findInterface(REFIID iid) = 0;
    // A host that lives by other means (a static object) keeps the default and is never deleted.
    virtual void onLastRelease() {}

private:
    std::atomic<ULONG> refs_{0};
};

// An entry of an interface map in which another part of the object answers: `AnsweredBy<ISequentialStream,
// IStream>` lets the IStream implementation answer queries for the interface it derives from.
template <class Interface, class Part>
struct AnsweredBy {};

namespace detail {
template <class Entry>
struct MapEntry {
    using Interface = Entry;
    using Part = Entry;
};
template <class I, class P>
struct MapEntry<AnsweredBy<I, P>> {
    using Interface = I;
    using Part = P;
};

template <class Entry, class Self>
IUnknown* matchEntry(Self* self, REFIID iid, bool anyEntry)
{
    using Interface = typename MapEntry<Entry>::Interface;
    using Part = typename MapEntry<Entry>::Part;
    if (!anyEntry && !(iid == Interface::iid)) return nullptr;
    return static_cast<Interface*>(static_cast<Part*>(self));
}
} // namespace detail

// Looks `iid` up in the entries in their order; IID_IUnknown answers the first entry.
template <class... Entries, class Self>
IUnknown* interfaceFromMap(Self* self, REFIID iid)
{
    static_assert(sizeof...(Entries) > 0, "an interface map needs at least one entry");
    const bool identity = iid == IID_IUnknown;
    IUnknown* found = nullptr;
    ((found = detail::matchEntry<Entries>(self, iid, identity)) || ...);
    return found;
}

template <class... Interfaces>
class Implements : public ObjectRoot, public Interfaces... {
protected:
    IUnknown* findInterface(REFIID iid) override { return interfaceFromMap<Interfaces...>(this, iid); }
};

template <class T>
class ComObject final : public T {
public:
    template <class... Args>
    explicit ComObject(Args&&... args) : T(std::forward<Args>(args)...)
    {
        ++moduleLockCount;
    }
    ~ComObject() override { --moduleLockCount; }

    HRESULT QueryInterface(REFIID iid, void** object) override { return this->internalQueryInterface(iid, object); }
    ULONG AddRef() override { return this->internalAddRef(); }
    ULONG Release() override { return this->internalRelease(); }

private:
    void onLastRelease() override
    {
        // A reference for the teardown, so that an AddRef/Release pair inside it cannot end it twice.
        this->internalAddRef();
        delete this;
    }
};

// T made inside an outer object that aggregates it: every interface of T answers with the outer
// object's IUnknown (its QueryInterface, AddRef and Release), and the outer object holds T by the
// inner IUnknown of AggregatedObject, which alone counts T's life.
template <class T>
class ContainedObject final : public T {
public:
    explicit ContainedObject(IUnknown* outer) : outer_(outer) {}

    HRESULT QueryInterface(REFIID iid, void** object) override { return outer_->QueryInterface(iid, object); }
    ULONG AddRef() override { return outer_->AddRef(); }
    ULONG Release() override { return outer_->Release(); }

private:
    IUnknown* outer_; // not counted: the outer object owns the aggregate
};

template <class T>
class AggregatedObject final : public IUnknown {
public:
    explicit AggregatedObject(IUnknown* outer) : contained_(outer) { ++moduleLockCount; }
    ~AggregatedObject() { --moduleLockCount; }
    AggregatedObject(const AggregatedObject&) = delete;
    AggregatedObject& operator=(const AggregatedObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        // The interface found counts its reference on the outer object, as every aggregate's does.
        return contained_.internalQueryInterface(iid, object);
    }
    ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> refs_{0};
    ContainedObject<T> contained_;
};

// A class that may be made inside an outer object says so with `static constexpr bool aggregatable = true`.
template <class T>
concept Aggregatable = requires { requires T::aggregatable; };

// A new object holding the caller's one reference.
template <class T, class... Args>
ComPtr<ComObject<T>> makeObject(Args&&... args)
{
    return ComPtr<ComObject<T>>(new ComObject<T>(std::forward<Args>(args)...));
}

} // namespace qx::com
