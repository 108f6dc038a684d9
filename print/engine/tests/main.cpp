#include "platform/ui/application.h"

#include <gtest/gtest.h>

// Printing and the dialogs need the program's application object, which knows the main window;
// tests run on Qt's offscreen platform.
int main(int argc, char** argv)
{
    qx::ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
