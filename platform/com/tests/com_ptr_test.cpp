#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/object.h"
#include "platform/com/tests/test_interfaces.h"

#include <gtest/gtest.h>

using namespace qx::com;

namespace {

class Counted : public Implements<IFirst> {
public:
    explicit Counted(int& destroyed) : destroyed_(destroyed) {}
    ~Counted() override { ++destroyed_; }
    int first() override { return 1; }

private:
    int& destroyed_;
};

HRESULT raised(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ComError& e) {
        return e.error();
    }
    return S_OK;
}

} // namespace

TEST(ComPtr, ReleasesOnScopeExitAndOnReassignment)
{
    int destroyed = 0;
    {
        ComPtr<IFirst> a = makeObject<Counted>(destroyed);
        ComPtr<IFirst> b = a;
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
    EXPECT_EQ(raised([&] { first.as<ISecond>(); }), E_NOINTERFACE);
    HRESULT hr = S_OK;
    EXPECT_EQ(first.tryAs<ISecond>(&hr), nullptr);
    EXPECT_EQ(hr, E_NOINTERFACE);
    EXPECT_EQ(first.as<IUnknown>().get(), static_cast<IUnknown*>(first.get()));

    ComPtr<IFirst> empty;
    EXPECT_EQ(raised([&] { empty->first(); }), E_POINTER);
    EXPECT_EQ(raised([&] { empty.as<IUnknown>(); }), E_POINTER);
}

TEST(ComPtr, FailedCreationRaisesWithTheReason)
{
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
        try {
            ComPtr<IFirst>::create(c.classText);
            ADD_FAILURE() << c.classText;
        } catch (const ComError& e) {
            EXPECT_EQ(e.error(), c.expected) << c.classText;
            EXPECT_NE(e.description().find(c.inDescription), std::string::npos) << e.description();
        }
    }
}
