/*
 * Checks the table that keeps an interface alive under a numeric cookie and hands it to any thread
 * that presents it. Registering takes a reference of its own, fetching queries for the wanted
 * interface, and revoking drops the table's reference for good. The tests watch a destruction
 * counter to see who still holds the object.
 */
#include "platform/com/activation.h"
#include "platform/com/interface_table.h"
#include "platform/com/tests/test_support.h"

#include <gtest/gtest.h>

#include <thread>

using namespace qx::com;

TEST(InterfaceTable, HandsTheRegisteredObjectToAnyThreadUntilRevoked)
{
    ComPtr<IGlobalInterfaceTable> table;
    ASSERT_EQ(table.createInstance(CLSID_StdGlobalInterfaceTable), S_OK);
    // Activation by class identifier must lead to the one table that interfaceTable() returns, or
    // cookies from one route would be unknown to the other.
    EXPECT_EQ(table.get(), &interfaceTable());

    int destroyed = 0;
    DWORD cookie = 0;
    {
        // The local pointer ends with this block, so from then on the table's reference alone
        // keeps the object alive.
        ComPtr<IFirst> instance = makeObject<Counted>(destroyed, 5);
        // Registered as IUnknown but fetched below as IFirst: the interface asked for need not be
        // the one registered.
        ASSERT_EQ(table->RegisterInterfaceInGlobal(instance.get(), IID_IUnknown, &cookie), S_OK);
        EXPECT_NE(cookie, 0u);
    }
    int seen = 0;
    std::thread([&] {
        ComPtr<IFirst> taken;
        if (SUCCEEDED(interfaceTable().GetInterfaceFromGlobal(cookie, IFirst::iid, taken.putVoid())))
            seen = taken->first();
    }).join();
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(destroyed, 0);

    EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), S_OK);
    EXPECT_EQ(destroyed, 1);
    // Starts non-null to show that a failed fetch clears the out pointer.
    void* object = &seen;
    EXPECT_EQ(table->GetInterfaceFromGlobal(cookie, IFirst::iid, &object), E_INVALIDARG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(table->RevokeInterfaceFromGlobal(cookie), E_INVALIDARG);
    EXPECT_EQ(table->RevokeInterfaceFromGlobal(0), E_INVALIDARG);
}

TEST(InterfaceTable, RefusesWhatItCannotHold)
{
    int destroyed = 0;
    ComPtr<IFirst> instance = makeObject<Counted>(destroyed, 5);
    // A non-zero start shows that a refused registration resets the cookie to 0, which is never a
    // valid one.
    DWORD cookie = 7;
    EXPECT_EQ(interfaceTable().RegisterInterfaceInGlobal(instance.get(), ISecond::iid, &cookie), E_NOINTERFACE);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(interfaceTable().RegisterInterfaceInGlobal(nullptr, IID_IUnknown, &cookie), E_INVALIDARG);

    DWORD first = 0, second = 0;
    interfaceTable().RegisterInterfaceInGlobal(instance.get(), IFirst::iid, &first);
    interfaceTable().RevokeInterfaceFromGlobal(first);
    interfaceTable().RegisterInterfaceInGlobal(instance.get(), IFirst::iid, &second);
    EXPECT_NE(first, second) << "a revoked cookie must not reach a new registration";
    interfaceTable().RevokeInterfaceFromGlobal(second);
}
