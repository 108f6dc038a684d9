// The progress window belongs to the application, which may end after the main window it stands
// over: the main window going first must not take it along.

#include "frame/app/progress.h"
#include "frame/tests/frame_test_support.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qx::frame {
namespace {

TEST(Progress, OutlivesTheMainWindowItStandsOver)
{
    testing::FrameTestApp test;
    auto main = std::make_unique<QWidget>();
    main->setGeometry(100, 100, 800, 600);
    main->show();
    test.app.setMainWindow(main.get());
    auto progress = std::make_unique<CRtProgress>();
    ASSERT_EQ(progress->Start(), S_OK);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->geometry().center(), main->frameGeometry().center()) << "centred over the main window";
    EXPECT_NE(progress->parentWidget(), main.get());

    // The program's end: the main window goes first, the application's parts after it.
    test.app.setMainWindow(nullptr);
    main.reset();
    EXPECT_EQ(progress->Stop(), S_OK);
    EXPECT_EQ(progress->Start(), S_OK) << "a window on its own now";
    progress.reset();
}

} // namespace
} // namespace qx::frame
