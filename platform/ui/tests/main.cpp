// One application object for the whole test binary, as widgets need one.
#include "platform/ui/application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qx::ui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
