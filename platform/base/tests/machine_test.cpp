// The system's users as the connections and the local server name them.

#include "platform/base/machine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace qx::base;

namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;

} // namespace

// Connections are opened on many worker threads at once, each naming the user it logs in as: a name
// torn by another thread's look-up logs in as nobody the server knows.
TEST(SystemUsers, NamesStayWholeWhileOtherThreadsLookUpOtherUsers)
{
    const std::string names[] = {systemUserName(kRoot), systemUserName(kNobody)};
    ASSERT_EQ(names[0], "root");
    ASSERT_NE(names[1], names[0]);
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5000; ++i)
                if (systemUserName(t % 2 ? kNobody : kRoot) != names[t % 2]) ++torn;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST(SystemUsers, AnAccountIsFoundByNameAndAnUnknownUserIsToldApart)
{
    const auto root = systemAccount("root");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->uid, 0u);
    EXPECT_EQ(root->gid, 0u);
    EXPECT_FALSE(systemAccount("nie-ma-takiego-uzytkownika").has_value());
    EXPECT_EQ(systemUserName(4000321), "4000321");
}
