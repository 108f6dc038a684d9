#pragma once
// Nested interface objects: a host object implements each of its interfaces in a small member object
// that has no count or map of its own. Every nested object answers QueryInterface from the host's
// interface map and counts on the host's count, so whichever of them a caller holds, it reaches all
// the others and keeps the host alive.
//
//     class Application : public qx::com::ObjectRoot {
//         class XText : public qx::com::NestedInterface<IText> { ... };
//         XText text_{*this};
//         IUnknown* findInterface(REFIID iid) override { return qx::com::interfaceFromMembers(iid, instance_, text_); }
//     };
//
// A derived host puts its own entries in front by answering them first and then asking its base.

#include "platform/com/object.h"

namespace qx::com {

template <class I>
class NestedInterface : public I {
public:
    using Interface = I;

    explicit NestedInterface(ObjectRoot& host) noexcept : host_(host) {}
    NestedInterface(const NestedInterface&) = delete;
    NestedInterface& operator=(const NestedInterface&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) final { return host_.internalQueryInterface(iid, object); }
    ULONG AddRef() final { return host_.internalAddRef(); }
    ULONG Release() final { return host_.internalRelease(); }

protected:
    ObjectRoot& host() const noexcept { return host_; }

private:
    ObjectRoot& host_;
};

// Looks `iid` up among nested objects in their order; IID_IUnknown answers the first.
template <class... Nested>
IUnknown* interfaceFromMembers(REFIID iid, Nested&... nested)
{
    static_assert(sizeof...(Nested) > 0, "an interface map needs at least one entry");
    const bool identity = iid == IID_IUnknown;
    IUnknown* found = nullptr;
    ((found = (identity || iid == Nested::Interface::iid)
                  ? static_cast<typename Nested::Interface*>(&nested)
                  : nullptr) ||
     ...);
    return found;
}

} // namespace qx::com
