#include "platform/ui/application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The program's application object, which knows the main window.
    qx::ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
