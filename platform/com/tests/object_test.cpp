#include "platform/com/nested.h"
#include "platform/com/object.h"
#include "platform/com/tests/test_support.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace qx::com;

namespace {

class Tracked : public Implements<IFirst, ISecond> {
public:
    explicit Tracked(int& destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { ++destroyed_; }
    int first() override { return 1; }
    int second() override { return 2; }

private:
    int& destroyed_;
};

// The view part answers for the window interface it derives from.
class View : public ObjectRoot, public IFirst, public IViewLike {
public:
    int first() override { return 1; }
    int window() override { return 3; }
    int view() override { return 4; }

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        return interfaceFromMap<IViewLike, AnsweredBy<IWindowLike, IViewLike>, IFirst>(this, iid);
    }
};

template <class I>
ComPtr<I> query(IUnknown* object, REFIID iid = I::iid)
{
    ComPtr<I> result;
    EXPECT_EQ(object->QueryInterface(iid, result.putVoid()), S_OK);
    return result;
}

} // namespace

TEST(Object, AnswersItsMapWithOneIdentity)
{
    int destroyed = 0;
    ComPtr<IFirst> first = makeObject<Tracked>(destroyed);
    const auto second = query<ISecond>(first.get());
    EXPECT_EQ(second->second(), 2);
    // Every interface leads to the same IUnknown: the first entry of the map.
    EXPECT_EQ(query<IUnknown>(first.get()).get(), static_cast<IUnknown*>(first.get()));
    EXPECT_EQ(query<IUnknown>(second.get()).get(), static_cast<IUnknown*>(first.get()));

    void* out = &destroyed;
    EXPECT_EQ(first->QueryInterface(IID_NotImplemented, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(first->QueryInterface(ISecond::iid, nullptr), E_POINTER);
}

TEST(Object, AnotherPartAnswersAnAliasedInterface)
{
    ComPtr<IViewLike> view = makeObject<View>();
    const auto window = query<IWindowLike>(view.get());
    EXPECT_EQ(window.get(), static_cast<IWindowLike*>(view.get()));
    EXPECT_EQ(window->window(), 3);
    EXPECT_EQ(query<IUnknown>(window.get()).get(), static_cast<IUnknown*>(view.get()));
    EXPECT_EQ(query<IFirst>(window.get())->first(), 1);
}

TEST(Object, OneCountAcrossInterfacesAndThreadsDeletesOnce)
{
    int destroyed = 0;
    const long locksBefore = moduleLockCount;
    {
        ComPtr<IFirst> first = makeObject<Tracked>(destroyed);
        const auto second = query<ISecond>(first.get());
        EXPECT_EQ(moduleLockCount, locksBefore + 1);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 10000; ++i) {
                    ComPtr<ISecond> copy = second;
                    ComPtr<IFirst> other = first;
                }
            });
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(moduleLockCount, locksBefore);
}

namespace {

// A host in the manner of an application object: lives by itself, holds one reference of its own,
// and implements each interface in a nested object.
class Host : public ObjectRoot {
public:
    Host() { internalAddRef(); }

    class XFirst : public NestedInterface<IFirst> {
    public:
        using NestedInterface::NestedInterface;
        int first() override { return 1; }
    };
    class XSecond : public NestedInterface<ISecond> {
    public:
        using NestedInterface::NestedInterface;
        int second() override { return 2; }
    };

    XFirst xFirst{*this};
    XSecond xSecond{*this};

protected:
    IUnknown* findInterface(REFIID iid) override { return interfaceFromMembers(iid, xFirst, xSecond); }
};

class DerivedHost : public Host {
public:
    class XWindow : public NestedInterface<IWindowLike> {
    public:
        using NestedInterface::NestedInterface;
        int window() override { return 3; }
    };
    XWindow xWindow{*this};

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        if (IUnknown* own = interfaceFromMembers(iid, xWindow)) return own;
        return Host::findInterface(iid);
    }
};

} // namespace

TEST(NestedInterface, EveryNestedObjectAnswersTheHostsMapOnTheHostsCount)
{
    Host host;
    ComPtr<IFirst> first(&host.xFirst);
    const auto second = query<ISecond>(first.get());
    EXPECT_EQ(second.get(), &host.xSecond);
    EXPECT_EQ(query<IFirst>(second.get()).get(), &host.xFirst);
    EXPECT_EQ(query<IUnknown>(second.get()).get(), static_cast<IUnknown*>(&host.xFirst));
    EXPECT_EQ(host.referenceCount(), 3u); // its own reference, `first` and `second`

    void* out = nullptr;
    EXPECT_EQ(second->QueryInterface(IID_NotImplemented, &out), E_NOINTERFACE);
}

TEST(NestedInterface, DerivedHostPutsItsEntriesInFront)
{
    DerivedHost host;
    ComPtr<ISecond> second(&host.xSecond);
    EXPECT_EQ(query<IWindowLike>(second.get()).get(), &host.xWindow);
    EXPECT_EQ(query<IUnknown>(second.get()).get(), static_cast<IUnknown*>(&host.xWindow));
    EXPECT_EQ(query<IFirst>(&host.xWindow).get(), &host.xFirst);
}
