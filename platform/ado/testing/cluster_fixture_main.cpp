// Starts ("start") or ends ("stop") the private cluster of one test run; ctest runs it as the set-up
// and clean-up of the qx_database fixture.

#include "platform/ado/error.h"
#include "platform/ado/testing/test_database.h"

#include <cstdio>
#include <exception>
#include <string_view>

int main(int argc, char** argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    try {
        const auto location = qx::ado::testing::testClusterLocation();
        const qx::ado::LocalServer server(location);
        if (command == "start") {
            qx::ado::testing::removeThrowawayCluster(location); // what a run that was killed left
            server.ensureRunning();
            std::printf("test cluster running at %s\n", server.location().socketDir.c_str());
            return 0;
        }
        if (command == "stop") {
            qx::ado::testing::removeThrowawayCluster(location);
            return 0;
        }
        std::fprintf(stderr, "usage: %s start|stop\n", argv[0]);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
