// One application for the test program: the backup manager's dialogs open in the archive tests.
#include "archive_support.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qx::sim::testing::DialogApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
