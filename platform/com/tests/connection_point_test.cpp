/*
 * Tests connection points from both ends: a Source that fires events and Sinks that record them in
 * a shared log. pointOf and adviseSink do the usual connecting, so the tests can look at cookies,
 * delivery order, lifetimes and enumeration. The log and the destruction counter are held by
 * reference, and must therefore be declared before the objects that use them.
 */
#include "platform/com/connection_point.h"
#include "platform/com/object.h"
#include "platform/com/tests/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qx::com;

namespace {

struct IEvents : IUnknown {
    static constexpr IID iid = qx::base::guid("{EC5C62EA-645B-4A98-A376-F76B8CD5F095}");
    virtual HRESULT OnEvent(int value) = 0;
};

using Log = std::vector<std::string>;

class Sink : public Implements<IEvents> {
public:
    Sink(std::string name, Log& log, HRESULT answer = S_OK) : name_(std::move(name)), log_(log), answer_(answer) {}
    HRESULT OnEvent(int value) override
    {
        // Logged before answering, so a sink that fails or throws still shows that the event
        // reached it.
        log_.push_back(name_ + ":" + std::to_string(value));
        // E_UNEXPECTED is used as a switch: such a sink throws instead of returning, which tests
        // how fire copes with an exception.
        if (answer_ == E_UNEXPECTED) throw std::runtime_error("zepsuty odbiorca");
        return answer_;
    }

private:
    std::string name_;
    Log& log_;
    HRESULT answer_;
};

class Source : public Implements<IFirst, ConnectionPointContainer> {
public:
    explicit Source(int& destroyed) : destroyed_(destroyed) {}
    ~Source() override { ++destroyed_; }
    int first() override { return 1; }
    HRESULT raise(int value)
    {
        // The result of fire is passed on, so tests can see what a failing sink does to it.
        return events.fire([&](IEvents* sink) { return sink->OnEvent(value); });
    }

    // Takes the Source as its container, which a point gives back from
    // GetConnectionPointContainer.
    ConnectionPoint<IEvents> events{*this};

private:
    int& destroyed_;
};

ComPtr<IConnectionPoint> pointOf(IUnknown* source)
{
    ComPtr<IConnectionPointContainer> container;
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and can't
    // be used in a function that returns one.
    EXPECT_EQ(source->QueryInterface(IConnectionPointContainer::iid, container.putVoid()), S_OK);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IEvents::iid, point.put()), S_OK);
    return point;
}

DWORD adviseSink(IConnectionPoint* point, IUnknown* sink)
{
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

} // namespace

TEST(ConnectionPoint, CookiesStartAtOneAndTheLowestFreeIsReused)
{
    int destroyed = 0;
    Log log;
    auto source = makeObject<Source>(destroyed);
    const auto point = pointOf(source->identity());
    ComPtr<IUnknown> a = makeObject<Sink>("a", log), b = makeObject<Sink>("b", log), c = makeObject<Sink>("c", log);
    EXPECT_EQ(adviseSink(point.get(), a.get()), 1u);
    EXPECT_EQ(adviseSink(point.get(), b.get()), 2u);
    EXPECT_EQ(adviseSink(point.get(), c.get()), 3u);
    EXPECT_EQ(point->Unadvise(2), S_OK);
    EXPECT_EQ(point->Unadvise(2), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(adviseSink(point.get(), b.get()), 2u);
    // The sink is already connected under 2. Connecting it again makes a second connection with
    // its own cookie, and with 1 to 3 taken the lowest free one is 4.
    EXPECT_EQ(adviseSink(point.get(), b.get()), 4u);

    // A Source doesn't implement IEvents, so it can't be connected. The cookie starts at 99 to
    // prove that the failure sets it to 0.
    auto notASink = makeObject<Source>(destroyed);
    DWORD cookie = 99;
    EXPECT_EQ(point->Advise(notASink->identity(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
}

TEST(ConnectionPoint, DeliversInCookieOrderPastAFailingSink)
{
    int destroyed = 0;
    Log log;
    auto source = makeObject<Source>(destroyed);
    const auto point = pointOf(source->identity());
    ComPtr<IUnknown> sinks[] = {makeObject<Sink>("a", log), makeObject<Sink>("zły", log, E_FAIL),
                                makeObject<Sink>("c", log), makeObject<Sink>("rzuca", log, E_UNEXPECTED),
                                makeObject<Sink>("e", log)};
    for (const auto& sink : sinks) adviseSink(point.get(), sink.get());
    // Freeing cookie 1 and connecting again separates cookie order from the order of connecting:
    // "a" is now the latest to connect but must still come first.
    point->Unadvise(1);
    adviseSink(point.get(), sinks[0].get()); // back under cookie 1, so delivered first again

    // The answer is that of the sink under cookie 2, although the one under cookie 4 throws later.
    // The log shows that neither stops the delivery.
    EXPECT_EQ(source->raise(7), E_FAIL);
    EXPECT_EQ(log, (Log{"a:7", "zły:7", "c:7", "rzuca:7", "e:7"}));
}

TEST(ConnectionPoint, KeepsItsContainerAliveAndFindsOnlyItsInterface)
{
    int destroyed = 0;
    auto source = makeObject<Source>(destroyed);
    ComPtr<IConnectionPoint> point = pointOf(source->identity());
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(point->GetConnectionPointContainer(container.put()), S_OK);
    EXPECT_EQ(container.get(), static_cast<IConnectionPointContainer*>(source.get()));
    ComPtr<IConnectionPoint> other;
    // The source does implement IFirst, but has no connection point for it.
    EXPECT_EQ(container->FindConnectionPoint(IFirst::iid, other.put()), CONNECT_E_NOCONNECTION);

    // With these two gone, `point` alone keeps the source alive; releasing it destroys the source.
    source.reset();
    container.reset();
    EXPECT_EQ(destroyed, 0);
    point.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(ConnectionPoint, AdviseHelpersConnectThroughTheSourcesIdentity)
{
    int destroyed = 0;
    Log log;
    auto source = makeObject<Source>(destroyed);
    ComPtr<IUnknown> sink = makeObject<Sink>("a", log);
    DWORD cookie = 0;
    ASSERT_EQ(advise(source->identity(), sink.get(), IEvents::iid, &cookie), S_OK);
    source->raise(1);
    EXPECT_EQ(unadvise(source->identity(), IEvents::iid, cookie), S_OK);
    // Raised after unadvise, so it must leave no trace in the log.
    source->raise(2);
    EXPECT_EQ(log, (Log{"a:1"}));
    // A Sink is no connection point container, so the helper fails before it can connect anything.
    EXPECT_EQ(advise(sink.get(), sink.get(), IEvents::iid, &cookie), E_NOINTERFACE);
}

// The points and the connections are enumerated as they stand when asked; a clone goes on from
// where its original stood, and Skip past the end says so.
TEST(ConnectionPoint, PointsAndConnectionsAreEnumerated)
{
    int destroyed = 0;
    auto source = makeObject<Source>(destroyed);
    Log log;
    auto first = makeObject<Sink>("a", log);
    auto second = makeObject<Sink>("b", log);
    const ComPtr<IConnectionPoint> point = pointOf(source->identity());
    adviseSink(point.get(), first->identity());
    adviseSink(point.get(), second->identity());

    ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(source->EnumConnectionPoints(points.put()), S_OK);
    IConnectionPoint* found[2] = {};
    ULONG fetched = 0;
    // Two are asked for and the source has one, so the answer is S_FALSE with a count of 1.
    EXPECT_EQ(points->Next(2, found, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(found[0], point.get());
    // Next hands over a reference with each pointer, which the caller must release; otherwise the
    // source would stay alive.
    found[0]->Release();

    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
    // Disconnected after the enumerator was made, so its list still holds both connections.
    point->Unadvise(2);
    CONNECTDATA data{};
    // The count may be null when a single element is asked for, as S_OK already says that it was
    // fetched.
    ASSERT_EQ(connections->Next(1, &data, nullptr), S_OK);
    EXPECT_EQ(data.dwCookie, 1u);
    data.pUnk->Release();
    ComPtr<IEnumConnections> copy;
    // The original has passed one element, so the copy starts at the second, cookie 2.
    ASSERT_EQ(connections->Clone(copy.put()), S_OK);
    ASSERT_EQ(copy->Next(1, &data, &fetched), S_OK);
    EXPECT_EQ(data.dwCookie, 2u) << "an enumerator keeps what it was made over";
    ComPtr<IEvents> events;
    EXPECT_EQ(data.pUnk->QueryInterface(IEvents::iid, events.putVoid()), S_OK);
    data.pUnk->Release();
    EXPECT_EQ(copy->Next(1, &data, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // One of the two elements is left, so skipping 5 runs past the end. After Reset, skipping
    // exactly 2 reaches the end and still succeeds.
    EXPECT_EQ(connections->Skip(5), S_FALSE);
    EXPECT_EQ(connections->Reset(), S_OK);
    EXPECT_EQ(connections->Skip(2), S_OK);
    // With more than one element asked for, a null count is refused, since the caller couldn't
    // learn how many came. `data` has room for one, so the call must fail before writing.
    EXPECT_EQ(connections->Next(2, &data, nullptr), E_POINTER);
}
