#include "platform/ado/row_list.h"

#include "platform/ado/row_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace qx::ado {
namespace {

// Rows pushed past the room the list holds in itself, or past a block reserved, move to a larger
// block with the rows before them, in their order; a room reserved after them keeps them too.
TEST(RowList, RowsPushedPastItsRoomKeepTheirOrder)
{
    std::vector<Row> rows(40);
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{10}}) {
        for (const std::size_t count : {std::size_t{8}, std::size_t{9}, std::size_t{40}}) {
            SCOPED_TRACE(::testing::Message() << reserved << " reserved, " << count << " pushed");
            RowList list;
            list.reserve(reserved);
            for (std::size_t i = 0; i < count; ++i)
                list.push_back(&rows[i]);
            list.reserve(count + 5);
            ASSERT_EQ(list.size(), count);
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(list[i], &rows[i]) << i;
            list.clear();
            EXPECT_TRUE(list.empty());
        }
    }
}

} // namespace
} // namespace qx::ado
