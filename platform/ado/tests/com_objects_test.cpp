/*
 * Checks that a Connection or Recordset wrapped as IDispatch unwraps to the very same object, and
 * that asking for the other kind gives null.
 */
#include "platform/ado/com_objects.h"

#include <gtest/gtest.h>

namespace qx::ado {
namespace {

TEST(ComObjects, ConnectionsAndRecordsetsTravelAsDispatch)
{
    const auto connection = Connection::create();
    const com::ComPtr<IDispatch> dispatch = wrapConnection(connection).as<IDispatch>();
    ASSERT_TRUE(dispatch);
    EXPECT_EQ(connectionOf(dispatch.get()), connection);
    EXPECT_EQ(recordsetOf(dispatch.get()), nullptr);

    const auto recordset = Recordset::create();
    const auto asDispatch = wrapRecordset(recordset).as<IDispatch>();
    EXPECT_EQ(recordsetOf(asDispatch.get()), recordset);
    EXPECT_EQ(connectionOf(asDispatch.get()), nullptr);
    EXPECT_EQ(connectionOf(nullptr), nullptr);
    // A null object gives an empty pointer, not a wrapper around nothing.
    EXPECT_FALSE(wrapConnection(nullptr));
    EXPECT_FALSE(wrapRecordset(nullptr));
}

} // namespace
} // namespace qx::ado
