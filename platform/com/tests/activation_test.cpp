/*
 * Tests how classes are registered, found by CLSID or ProgID, and created. The classes answer
 * first() with different numbers, so a test can tell which factory made an object. A registration
 * object holds its class until it is revoked or leaves its scope, so the blocks and the order of
 * declarations are part of what is tested.
 */
#include "platform/com/activation.h"
#include "platform/com/class_registry.h"
#include "platform/com/tests/test_support.h"

#include <gtest/gtest.h>

using namespace qx::com;

namespace {

class Alpha : public Implements<IFirst> {
public:
    static constexpr CLSID clsid = qx::base::guid("{451029DD-0A00-4670-9B1F-7DBB20C6DE08}");
    int first() override { return 1; }
};

// Has no clsid of its own, so the tests register it under a chosen one through the overload that
// takes a factory.
class AlphaReplacement : public Implements<IFirst> {
public:
    int first() override { return 2; }
};

} // namespace

TEST(Activation, CreatesARegisteredClassByClsidAndByProgIdOfAnyCase)
{
    const auto registration = registerClass<Alpha>({"QxTest.Alpha.1", "QxTest.Alpha"});
    EXPECT_EQ(ComPtr<IFirst>::create(Alpha::clsid)->first(), 1);
    EXPECT_EQ(ComPtr<IFirst>::create("qxtest.ALPHA")->first(), 1);

    CLSID clsid{};
    EXPECT_EQ(clsidFromProgId("QXTEST.ALPHA.1", &clsid), S_OK);
    EXPECT_EQ(clsid, Alpha::clsid);
    Bstr progId;
    EXPECT_EQ(progIdFromClsid(Alpha::clsid, &progId), S_OK);
    // Of the two registered ProgIDs the first is reported.
    EXPECT_EQ(progId.str(), "QxTest.Alpha.1");

    ComPtr<IFirst> outer = makeObject<Alpha>();
    void* object = nullptr;
    // A non-null outer object asks for aggregation, which this class refuses.
    EXPECT_EQ(createInstance(Alpha::clsid, outer.get(), IFirst::iid, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
}

TEST(Activation, ANewerRegistrationShadowsAnOlderUntilRevoked)
{
    auto original = registerClass<Alpha>({"QxTest.Alpha.1"});
    {
        // Same CLSID as `original` but no ProgIDs. Leaving the block ends this registration, and
        // the older one answers again.
        const auto replacement = registerClass(Alpha::clsid, {}, makeObject<ClassFactory<AlphaReplacement>>());
        EXPECT_EQ(ComPtr<IFirst>::create(Alpha::clsid)->first(), 2);
    }
    EXPECT_EQ(ComPtr<IFirst>::create(Alpha::clsid)->first(), 1);

    original.revoke();
    ComPtr<IFirst> none;
    EXPECT_EQ(none.createInstance(Alpha::clsid), REGDB_E_CLASSNOTREG);
    CLSID clsid{};
    EXPECT_EQ(clsidFromProgId("QxTest.Alpha.1", &clsid), CO_E_CLASSSTRING);
    // Filled beforehand, so that the null check below proves the failed call cleared it.
    Bstr progId("stare");
    EXPECT_EQ(progIdFromClsid(Alpha::clsid, &progId), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(progId.isNull());
}

// A ProgID found once still names the newest registration after classes come and go.
TEST(Activation, AProgIdFoundEarlierNamesTheClassRegisteredOrRevokedSince)
{
    constexpr CLSID kBeta = qx::base::guid("{0C7B6E2A-5D41-4F8E-9B3C-2A6F1D8E4B70}");
    auto alpha = registerClass<Alpha>({"QxTest.Again"});
    CLSID clsid{};
    // This first lookup matters: the later ones must not repeat its answer once the registrations
    // change.
    ASSERT_EQ(clsidFromProgId("QxTest.Again", &clsid), S_OK);
    EXPECT_EQ(clsid, Alpha::clsid);
    {
        // Another CLSID under the same ProgID, so the lookup itself has to give a new answer.
        const auto beta = registerClass(kBeta, {"QxTest.Again"}, makeObject<ClassFactory<AlphaReplacement>>());
        ASSERT_EQ(clsidFromProgId("QxTest.Again", &clsid), S_OK);
        EXPECT_EQ(clsid, kBeta);
        EXPECT_EQ(ComPtr<IFirst>::create("QxTest.Again")->first(), 2);
    }
    ASSERT_EQ(clsidFromProgId("QxTest.Again", &clsid), S_OK);
    EXPECT_EQ(clsid, Alpha::clsid);
    alpha.revoke();
    EXPECT_EQ(clsidFromProgId("QxTest.Again", &clsid), CO_E_CLASSSTRING);
}
