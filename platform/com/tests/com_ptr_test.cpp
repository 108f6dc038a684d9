/*
 * Tests that ComPtr keeps reference counts right and turns failures into raised errors. The
 * counter given to Counted shows when objects are destroyed, and raisedBy catches the error so
 * that its code and description can be compared.
 */
#include "platform/com/com_ptr.h"
#include "platform/com/tests/test_support.h"

#include <gtest/gtest.h>

using namespace qx::com;

TEST(ComPtr, ReleasesOnScopeExitAndOnReassignment)
{
    int destroyed = 0;
    {
        ComPtr<IFirst> a = makeObject<Counted>(destroyed);
        ComPtr<IFirst> b = a;
        // `b` still holds the first object, so replacing it in `a` destroys nothing. The count
        // reaches 1 when `b` lets go, and 2 when `moved` leaves the scope with the second object.
        a = makeObject<Counted>(destroyed);
        EXPECT_EQ(destroyed, 0);
        b.reset();
        EXPECT_EQ(destroyed, 1);
        ComPtr<IFirst> moved = std::move(a);
        EXPECT_EQ(a, nullptr);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(ComPtr, FailedQueriesAndEmptyPointersRaise)
{
    int destroyed = 0;
    ComPtr<IFirst> first = makeObject<Counted>(destroyed);
    EXPECT_EQ(raisedBy([&] { first.as<ISecond>(); })->error(), E_NOINTERFACE);
    HRESULT hr = S_OK;
    // tryAs reports through hr what `as` raises.
    EXPECT_EQ(first.tryAs<ISecond>(&hr), nullptr);
    EXPECT_EQ(hr, E_NOINTERFACE);
    EXPECT_EQ(first.as<IUnknown>().get(), static_cast<IUnknown*>(first.get()));

    ComPtr<IFirst> empty;
    // Even the arrow operator checks for null, so the call raises before it reaches an object.
    EXPECT_EQ(raisedBy([&] { empty->first(); })->error(), E_POINTER);
    EXPECT_EQ(raisedBy([&] { empty.as<IUnknown>(); })->error(), E_POINTER);
}

TEST(ComPtr, FailedCreationRaisesWithTheReason)
{
    // The second identifier has 11 digits in its last group where 12 are needed, so it fails as
    // class text and not as an unregistered class.
    const struct {
        const char* classText;
        HRESULT expected;
        const char* inDescription;
    } cases[] = {
        {"{02B178A4-0605-40C7-A28D-9B33350F296F}", REGDB_E_CLASSNOTREG, "{02B178A4-0605-40C7-A28D-9B33350F296F}"},
        {"Nie.Ma.Takiej", CO_E_CLASSSTRING, "Nie.Ma.Takiej"},
        {"{02B178A4-0605-40C7-A28D-9B33350F296}", CO_E_CLASSSTRING, "{02B178A4-0605-40C7-A28D-9B33350F296}"},
        {"", CO_E_CLASSSTRING, "„”"},
    };
    for (const auto& c : cases) {
        const auto error = raisedBy([&] { ComPtr<IFirst>::create(c.classText); });
        // Must stop the test here, since the next lines read through `error`.
        ASSERT_TRUE(error) << c.classText;
        EXPECT_EQ(error->error(), c.expected) << c.classText;
        EXPECT_NE(error->description().find(c.inDescription), std::string::npos) << error->description();
    }
}
