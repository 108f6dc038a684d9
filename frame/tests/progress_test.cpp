// The progress window belongs to the application, which may end after the main window it stands
// over: the main window going first must not take it along.

#include "frame/app/progress.h"
#include "frame/tests/frame_test_support.h"

#include "controls/views/stock.h"

#include <QtWidgets/QApplication>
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

// The layout's width: icon, marker, the sizing text in bold, the status column as wide as "OK" in bold
// beginning 10 pixels after the steps, and the margin and border.
TEST(Progress, IsAsWideAsItsColumns)
{
    testing::FrameTestApp test;
    CRtProgress progress;
    const QFontMetrics bold(qx::controls::CVelStock::GetFont(qx::controls::VEL_FONT_BOLD));
    const int steps = bold.horizontalAdvance(QStringLiteral("Zadanie do wykonanie jest i jeszcz wiecej "));
    const int ok = bold.horizontalAdvance(QStringLiteral("OK"));
    EXPECT_EQ(progress.CalcLayout().width(), 10 + 32 + 18 + steps + 10 + ok + 10 + 10 + 2);
}

// A timer set on the window hides it when it fires and fires only once.
TEST(Progress, ATimerOnTheWindowHidesItOnce)
{
    testing::FrameTestApp test;
    CRtProgress progress;
    ASSERT_EQ(progress.Start(), S_OK);
    ASSERT_TRUE(progress.isVisible());
    const int timer = progress.startTimer(0);
    ASSERT_NE(timer, 0);
    QApplication::processEvents();
    EXPECT_FALSE(progress.isVisible());
    progress.show();
    QApplication::processEvents();
    EXPECT_TRUE(progress.isVisible()) << "the timer fired again";
}

} // namespace
} // namespace qx::frame
