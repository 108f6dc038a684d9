/*
 * Checks the base classes that give an object its interface map, identity and reference count, in
 * three arrangements: interfaces inherited directly, interfaces implemented by nested members, and
 * an inner object aggregated into an outer one. In all three, QueryInterface goes through
 * findInterface, whose first entry also answers for IUnknown. A client must get the same IUnknown
 * from whichever interface it asks. Counters for destruction, module locks and references show
 * when an object really goes away.
 */
#include "platform/com/nested.h"
#include "platform/com/class_factory.h"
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
    // A reference to the test's counter, which must outlive the object because the destructor
    // writes to it.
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
        // The IViewLike part also answers for IWindowLike, the interface it derives from.
        // IViewLike stands first and so gives the object its identity.
        return interfaceFromMap<IViewLike, AnsweredBy<IWindowLike, IViewLike>, IFirst>(this, iid);
    }
};

template <class I>
ComPtr<I> query(IUnknown* object, REFIID iid = I::iid)
{
    // The pointer returned by QueryInterface already carries a reference, and the ComPtr releases
    // it. After a failed query the test continues with an empty pointer, so callers that
    // dereference rely on success.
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

    // Starts non-null, so the null checked below must have been written by the failed query.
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
    // Read beforehand because other live objects may hold module locks too. The test looks at the
    // difference alone.
    const long locksBefore = moduleLockCount;
    {
        ComPtr<IFirst> first = makeObject<Tracked>(destroyed);
        const auto second = query<ISecond>(first.get());
        // Two interface pointers to one object still make one module lock.
        EXPECT_EQ(moduleLockCount, locksBefore + 1);
        std::vector<std::thread> threads;
        // Four threads each copy and drop two pointers 10000 times. If counting weren't atomic, a
        // lost update would destroy the object too early or never.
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
    // The host's own reference keeps the count above zero when clients let go. Without it the last
    // Release would try to delete an object that lives on the stack in these tests.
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

    // Nested objects get the host at construction, and through it they forward queries and
    // counting.
    XFirst xFirst{*this};
    XSecond xSecond{*this};

protected:
    // The order matters: xFirst comes first and therefore supplies IUnknown for the whole host.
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
        // The derived members are searched before the base map, so a request for IUnknown stops at
        // xWindow and the identity moves there. Anything not found goes on to the base host.
        if (IUnknown* own = interfaceFromMembers(iid, xWindow)) return own;
        return Host::findInterface(iid);
    }
};

} // namespace

TEST(NestedInterface, EveryNestedObjectAnswersTheHostsMapOnTheHostsCount)
{
    // Declared before the pointers, so it is destroyed after they have released it.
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

namespace {

// A class an outer object may aggregate, counting its destruction.
class Inner : public qx::com::Implements<IFirst> {
public:
    // ClassFactory looks at this flag before it creates an object inside an outer one. Plain has
    // no such flag and is refused.
    static constexpr bool aggregatable = true;
    // Static because the factory creates the object without arguments, so no counter can be passed
    // in.
    static inline int destroyed = 0;
    ~Inner() override { ++destroyed; }
    int first() override { return 7; }
};

class Plain : public qx::com::Implements<IFirst> {
public:
    int first() override { return 1; }
};

// The outer object: answers ISecond itself and IFirst through the aggregate it keeps.
class Outer : public qx::com::Implements<ISecond> {
public:
    int second() override { return 2; }
    qx::com::ComPtr<IUnknown> inner;

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        // The outer's own map goes first. IUnknown is therefore always answered here, and the
        // inner object can't replace the identity.
        if (IUnknown* own = Implements::findInterface(iid)) return own;
        void* aggregated = nullptr;
        // An unknown interface is passed on to the aggregate, if there is one. The inner pointer
        // is the inner object's private IUnknown, which answers from its own map; asking one of
        // its other interfaces would lead back here.
        if (inner && SUCCEEDED(inner->QueryInterface(iid, &aggregated))) {
            // The aggregate's interface counted on this object; the map hands out a plain pointer.
            static_cast<IUnknown*>(aggregated)->Release();
            return static_cast<IUnknown*>(aggregated);
        }
        return nullptr;
    }
};

} // namespace

// Made inside an outer object, a class answers with the outer object's identity and count; the outer
// object may ask for the inner IUnknown only, and a class that is not aggregatable refuses.
TEST(Aggregation, TheInnerObjectAnswersWithTheOuterIdentityAndCount)
{
    // The counter is static and keeps its value between runs, so it starts from zero here.
    Inner::destroyed = 0;
    auto outer = makeObject<Outer>();
    const auto factory = makeObject<ClassFactory<Inner>>();
    void* object = nullptr;
    // Even an aggregatable class refuses this: the outer object must first receive the private
    // IUnknown, since other interfaces already count on the outer.
    EXPECT_EQ(factory->CreateInstance(outer->identity(), IFirst::iid, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(factory->CreateInstance(outer->identity(), IID_IUnknown, &object), S_OK);
    // Adopting takes over the reference CreateInstance returned. Adding another would keep the
    // inner object alive past the reset below.
    outer->inner = qx::com::ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(object));

    ComPtr<IFirst> first;
    ASSERT_EQ(outer->QueryInterface(IFirst::iid, first.putVoid()), S_OK);
    EXPECT_EQ(first->first(), 7);
    ComPtr<ISecond> second;
    ASSERT_EQ(first->QueryInterface(ISecond::iid, second.putVoid()), S_OK) << "the inner object asks the outer";
    ComPtr<IUnknown> identity;
    first->QueryInterface(IID_IUnknown, identity.putVoid());
    EXPECT_EQ(identity.get(), outer->identity());
    const ULONG before = outer->referenceCount();
    // An AddRef on the inner object's interface shows up in the outer object's count.
    first->AddRef();
    EXPECT_EQ(outer->referenceCount(), before + 1);
    first->Release();

    // The client pointers are dropped before the inner one. They count on the outer object, so
    // they wouldn't keep the inner object alive once its private reference is gone.
    first.reset();
    second.reset();
    identity.reset();
    outer->inner.reset();
    EXPECT_EQ(Inner::destroyed, 1);

    const auto plain = makeObject<ClassFactory<Plain>>();
    EXPECT_EQ(plain->CreateInstance(outer->identity(), IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
}
