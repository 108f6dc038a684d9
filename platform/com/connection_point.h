#pragma once
// Connection points: an event source offers, per event interface, a point where sinks connect
// (Advise, with a cookie) and disconnect (Unadvise). Cookies start at 1; an unadvised cookie is
// reused by the next Advise (the lowest free one). Events reach the sinks in the order of their
// cookies, and a sink that fails does not keep the event from the others.
//
// A source derives from ConnectionPointContainer (listed in its interface map) and holds one
// ConnectionPoint<Sink> member per event interface:
//
//     class Backup : public qx::com::Implements<IBackup, qx::com::ConnectionPointContainer> {
//         qx::com::ConnectionPoint<IBackupEvents> events_{*this};
//         void progress(long percent) { events_.fire([&](IBackupEvents* s) { return s->OnProgress(percent); }); }
//     };
//
// EnumConnectionPoints and EnumConnections hand out enumerators over what is there when they are
// asked; a later Advise or Unadvise does not change an enumerator already handed out.

#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

#include <map>
#include <mutex>
#include <vector>

struct IConnectionPointContainer;
struct IConnectionPoint;

struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
    static constexpr IID iid = qx::base::guid("{B196B287-BAB4-101A-B69C-00AA00341D07}");

    // Each CONNECTDATA handed out holds a reference to its sink.
    virtual HRESULT Next(ULONG count, CONNECTDATA* connections, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** copy) = 0;
};

struct IEnumConnectionPoints : IUnknown {
    static constexpr IID iid = qx::base::guid("{B196B285-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT Next(ULONG count, IConnectionPoint** points, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** copy) = 0;
};

struct IConnectionPoint : IUnknown {
    static constexpr IID iid = qx::base::guid("{B196B286-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr IID iid = qx::base::guid("{B196B284-BAB4-101A-B69C-00AA00341D07}");

    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};

namespace qx::com {

class ConnectionPointBase;

class ConnectionPointContainer : public IConnectionPointContainer {
public:
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

private:
    friend class ConnectionPointBase;
    // Filled by the points' constructors; the points are members of the same object.
    std::vector<ConnectionPointBase*> points_;
};

// A connection point that lives inside its container and counts on the container's count.
class ConnectionPointBase : public IConnectionPoint {
public:
    ConnectionPointBase(ConnectionPointContainer& container, REFIID sinkIid);
    ConnectionPointBase(const ConnectionPointBase&) = delete;
    ConnectionPointBase& operator=(const ConnectionPointBase&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return container_.AddRef(); }
    ULONG Release() override { return container_.Release(); }

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    const IID& sinkIid() const noexcept { return sinkIid_; }
    bool hasSinks() const;

protected:
    // The connected sinks in cookie order, each the sink's pointer of the sink interface.
    std::vector<ComPtr<IUnknown>> sinks() const;

private:
    ConnectionPointContainer& container_;
    const IID sinkIid_;
    mutable std::mutex mutex_;
    std::map<DWORD, ComPtr<IUnknown>> sinks_;
};

template <class Sink>
class ConnectionPoint : public ConnectionPointBase {
public:
    explicit ConnectionPoint(ConnectionPointContainer& container) : ConnectionPointBase(container, Sink::iid) {}

    // Calls `deliver(Sink*)` (answering an HRESULT) for every sink connected when the event starts, in
    // cookie order. A sink may disconnect during the event. Answers the first failure, S_OK when none.
    template <class Deliver>
    HRESULT fire(Deliver&& deliver)
    {
        HRESULT first = S_OK;
        for (const auto& sink : sinks()) {
            // The stored pointer is the sink's Sink interface, whose IUnknown part starts it.
            Sink* target = static_cast<Sink*>(sink.get());
            const HRESULT hr = guarded([&] { return deliver(target); });
            if (FAILED(hr) && SUCCEEDED(first)) first = hr;
        }
        return first;
    }
};

// Connects `sink` to the point of `source` for `sinkIid`; the cookie is for disconnect.
HRESULT advise(IUnknown* source, IUnknown* sink, REFIID sinkIid, DWORD* cookie);
HRESULT unadvise(IUnknown* source, REFIID sinkIid, DWORD cookie);

} // namespace qx::com
