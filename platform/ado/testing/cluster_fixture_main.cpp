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
        const qx::ado::LocalServer server(qx::ado::testing::testClusterLocation());
        if (command == "start") {
            server.destroy(); // a cluster left by a run that was killed
            server.ensureRunning();
            std::printf("test cluster running at %s\n", server.location().socketDir.c_str());
            return 0;
        }
        if (command == "stop") {
            server.destroy();
            return 0;
        }
        std::fprintf(stderr, "usage: %s start|stop\n", argv[0]);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
