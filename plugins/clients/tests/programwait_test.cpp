// Waiting for a sibling program: asked on a timer until it ends, with the wizard and the window that
// owns it taking no input meanwhile and no window of its own.

#include "framework/plugin/tests/flg_test_support.h"
#include "plugins/clients/common/programwait.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace qx::entara {
namespace {

using namespace std::chrono_literals;

TEST(ProgramWait, AskedUntilTheProgramEndsWhileTheEventLoopGoesOn)
{
    flg::testing::FlgHost host;
    for (const int runningPolls : {0, 3}) {
        int polls = 0;
        bool otherTimerFired = false;
        QTimer::singleShot(1, [&] { otherTimerFired = true; });
        waitForProgram([&] { return polls++ < runningPolls; }, 5ms);
        EXPECT_EQ(polls, runningPolls + 1) << runningPolls;
        if (runningPolls > 0) {
            EXPECT_TRUE(otherTimerFired) << "the windows still paint";
        }
        QApplication::processEvents();
    }
}

TEST(ProgramWait, TheWizardAndItsOwnerTakeNoInputForTheRunAndNoOtherWindowShows)
{
    flg::testing::FlgHost host;
    QWidget owner;
    QDialog wizard(&owner);
    auto* field = new QLineEdit(&wizard);
    owner.show();
    wizard.show();
    field->setFocus();
    struct Seen {
        bool ownerEnabled = true;
        bool wizardEnabled = true;
        bool fieldFocused = true;
        int otherWindows = 0;
    } seen;
    {
        const ProgramRunBlock block(&wizard);
        int polls = 0;
        waitForProgram(
            [&] {
                if (polls == 1) {
                    seen = {owner.isEnabled(), wizard.isEnabled(), field->hasFocus(), 0};
                    for (QWidget* window : QApplication::topLevelWidgets())
                        if (window->isVisible() && window != &owner && window != &wizard)
                            ++seen.otherWindows;
                }
                return polls++ < 2;
            },
            5ms);
    }
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_FALSE(seen.wizardEnabled);
    EXPECT_FALSE(seen.fieldFocused);
    EXPECT_EQ(seen.otherWindows, 0) << "no window of the wait's own";
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_TRUE(wizard.isEnabled());
    EXPECT_TRUE(field->isEnabled());
}

} // namespace
} // namespace qx::entara
