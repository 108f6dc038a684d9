/*
 * Connects event sources to their sinks and lists both through one shared enumerator template.
 * Points enter their container's list as they are constructed, and their references count on the
 * container. Each point keeps its sinks in a map ordered by cookie, guarded by its own mutex;
 * enumerators and event delivery work on copies taken under that lock. The free functions at the
 * end find the right point of a source and forward to it.
 */
#include "platform/com/connection_point.h"

#include "platform/com/object.h"

#include <algorithm>
#include <memory>

namespace qx::com {

namespace {

// An enumerator over a list taken when it was made; its clones share the list.
template <class Interface, class Item, class Out>
class Enumerator : public Implements<Interface> {
public:
    using Items = std::vector<Item>;
    // `handOut` writes one item to the caller's array with the caller's reference.
    using HandOut = void (*)(const Item& item, Out& out);

    // Must run before any other method, since they use items_ without a null check.
    void Init(std::shared_ptr<const Items> items, HandOut handOut, std::size_t position = 0)
    {
        items_ = std::move(items);
        handOut_ = handOut;
        position_ = position;
    }

    HRESULT Next(ULONG count, Out* out, ULONG* fetched) override
    {
        // Without `fetched` the caller could not tell how many items arrived, so it may be null
        // only for a single item.
        if (!out || (!fetched && count != 1)) return E_POINTER;
        ULONG given = 0;
        // With five items and position 3, a request for four writes two, moves to 5 and answers
        // S_FALSE.
        for (; given < count && position_ < items_->size(); ++given, ++position_) handOut_((*items_)[position_], out[given]);
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const std::size_t left = items_->size() - position_;
        // Clamped to what is left, so position_ never passes the end and the subtraction above
        // cannot wrap.
        position_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(Interface** copy) override
    {
        if (!copy) return E_POINTER;
        return guarded([&] {
            auto clone = makeObject<Enumerator>();
            // The clone continues from the current position, then moves independently of this one.
            clone->Init(items_, handOut_, position_);
            *copy = clone.detach();
        });
    }

private:
    std::shared_ptr<const Items> items_;
    HandOut handOut_ = nullptr;
    std::size_t position_ = 0;
};

using PointEnumerator = Enumerator<IEnumConnectionPoints, ComPtr<IConnectionPoint>, IConnectionPoint*>;
using ConnectionEnumerator = Enumerator<IEnumConnections, std::pair<DWORD, ComPtr<IUnknown>>, CONNECTDATA>;

} // namespace

HRESULT ConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (!points) return E_POINTER;
    *points = nullptr;
    return guarded([&] {
        auto items = std::make_shared<PointEnumerator::Items>();
        // Each entry takes a reference that lands on the container, so a live enumerator keeps the
        // whole source alive.
        for (ConnectionPointBase* point : points_) items->emplace_back(static_cast<IConnectionPoint*>(point));
        auto enumerator = makeObject<PointEnumerator>();
        enumerator->Init(std::move(items), [](const ComPtr<IConnectionPoint>& point, IConnectionPoint*& out) {
            // The temporary copy adds a reference and detach gives it to the caller; the list
            // keeps its own.
            out = ComPtr<IConnectionPoint>(point).detach();
        });
        *points = enumerator.detach();
    });
}

HRESULT ConnectionPointContainer::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point) return E_POINTER;
    *point = nullptr;
    // Searched in construction order, so of two points with the same sink interface the first is
    // found.
    const auto found = std::find_if(points_.begin(), points_.end(), [&](auto* p) { return p->sinkIid() == iid; });
    if (found == points_.end()) return CONNECT_E_NOCONNECTION;
    (*found)->AddRef();
    *point = *found;
    return S_OK;
}

ConnectionPointBase::ConnectionPointBase(ConnectionPointContainer& container, REFIID sinkIid)
    : container_(container), sinkIid_(sinkIid)
{
    // The container must already be constructed here; as a base class of the object holding the
    // point, it is.
    container.points_.push_back(this);
}

HRESULT ConnectionPointBase::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    // The container's other interfaces are not answered here, although the count is shared;
    // callers reach them through GetConnectionPointContainer.
    if (!(iid == IID_IUnknown) && !(iid == IConnectionPoint::iid)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IConnectionPoint*>(this);
    return S_OK;
}

HRESULT ConnectionPointBase::GetConnectionInterface(IID* iid)
{
    if (!iid) return E_POINTER;
    *iid = sinkIid_;
    return S_OK;
}

HRESULT ConnectionPointBase::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container) return E_POINTER;
    container_.AddRef();
    *container = &container_;
    return S_OK;
}

HRESULT ConnectionPointBase::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!sink) return E_POINTER;
    void* sinkInterface = nullptr;
    // Queried before the lock is taken, so the sink's own code does not run while the mutex is
    // held.
    if (FAILED(sink->QueryInterface(sinkIid_, &sinkInterface))) return CONNECT_E_CANNOTCONNECT;
    // QueryInterface already added the reference, hence adopt. The pointer stays that of the sink
    // interface, merely typed as IUnknown, because ConnectionPoint::fire casts it straight back;
    // storing the sink's plain IUnknown would break that cast.
    auto held = ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(sinkInterface));
    std::lock_guard lock(mutex_);
    // The map is sorted, so the first gap is the lowest free cookie: with 1, 2 and 4 in use the
    // loop stops at 4 and gives 3. An empty map gives 1.
    DWORD lowestFree = 1;
    for (const auto& [used, unused] : sinks_) {
        if (used != lowestFree) break;
        ++lowestFree;
    }
    sinks_.emplace(lowestFree, std::move(held));
    *cookie = lowestFree;
    return S_OK;
}

HRESULT ConnectionPointBase::Unadvise(DWORD cookie)
{
    ComPtr<IUnknown> released; // after the lock: the sink's teardown may call back
    std::lock_guard lock(mutex_);
    const auto found = sinks_.find(cookie);
    if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
    // Moved out first, so that erase destroys an empty pointer and the last Release waits until
    // the mutex, which is not recursive, is unlocked.
    released = std::move(found->second);
    sinks_.erase(found);
    return S_OK;
}

HRESULT ConnectionPointBase::EnumConnections(IEnumConnections** connections)
{
    if (!connections) return E_POINTER;
    *connections = nullptr;
    return guarded([&] {
        auto items = std::make_shared<ConnectionEnumerator::Items>();
        {
            // Held only while copying; the copies own references, so later disconnects cannot
            // invalidate the list.
            std::lock_guard lock(mutex_);
            for (const auto& [cookie, sink] : sinks_) items->emplace_back(cookie, sink);
        }
        auto enumerator = makeObject<ConnectionEnumerator>();
        enumerator->Init(std::move(items), [](const std::pair<DWORD, ComPtr<IUnknown>>& entry, CONNECTDATA& out) {
            out.pUnk = ComPtr<IUnknown>(entry.second).detach();
            out.dwCookie = entry.first;
        });
        *connections = enumerator.detach();
    });
}

// The answer may be outdated as soon as the lock is released.
bool ConnectionPointBase::hasSinks() const
{
    std::lock_guard lock(mutex_);
    return !sinks_.empty();
}

// Returns owning copies so that events are delivered without the lock: a sink can call Unadvise
// from its handler without deadlock. A sink disconnected during an event stays alive and still
// receives that event.
std::vector<ComPtr<IUnknown>> ConnectionPointBase::sinks() const
{
    std::lock_guard lock(mutex_);
    std::vector<ComPtr<IUnknown>> result;
    result.reserve(sinks_.size());
    for (const auto& [cookie, sink] : sinks_) result.push_back(sink);
    return result;
}

namespace {

HRESULT findPoint(IUnknown* source, REFIID sinkIid, ComPtr<IConnectionPoint>& point)
{
    if (!source) return E_INVALIDARG;
    ComPtr<IConnectionPointContainer> container;
    if (const HRESULT hr = source->QueryInterface(IConnectionPointContainer::iid, container.putVoid()); FAILED(hr))
        return hr;
    return container->FindConnectionPoint(sinkIid, point.put());
}

} // namespace

// The point is released on return, but the connection stays in the source until unadvise.
HRESULT advise(IUnknown* source, IUnknown* sink, REFIID sinkIid, DWORD* cookie)
{
    ComPtr<IConnectionPoint> point;
    if (const HRESULT hr = findPoint(source, sinkIid, point); FAILED(hr)) return hr;
    return point->Advise(sink, cookie);
}

// Needs the same sinkIid as the matching advise, because cookies are numbered per point and two
// points of one source can both have a cookie 1.
HRESULT unadvise(IUnknown* source, REFIID sinkIid, DWORD cookie)
{
    ComPtr<IConnectionPoint> point;
    if (const HRESULT hr = findPoint(source, sinkIid, point); FAILED(hr)) return hr;
    return point->Unadvise(cookie);
}

} // namespace qx::com
