// Waiting for a sibling program on the event loop: its end, a time-out and the user's cancel, with
// the wizard and the window that owns it taking no input meanwhile.

#include "framework/plugin/tests/flg_test_support.h"
#include "plugins/clients/common/programwait.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace qx::entara {
namespace {

using namespace std::chrono_literals;

TEST(ProgramWait, EndsWithTheProgramAtTheTimeOutOrWhenTheUserCancels)
{
    flg::testing::FlgHost host;
    const struct {
        const char* name;
        int runningPolls;  // -1: never ends
        bool cancel;
        ProgramWaitResult result;
    } cases[] = {
        {"already ended", 0, false, ProgramWaitResult::ended},
        {"ends after three polls", 3, false, ProgramWaitResult::ended},
        {"never ends", -1, false, ProgramWaitResult::timedOut},
        {"cancelled", -1, true, ProgramWaitResult::cancelled},
    };
    for (const auto& c : cases) {
        int polls = 0;
        bool painted = false;
        ProgramWait wait{[&] { return c.runningPolls < 0 || polls++ < c.runningPolls; },
                         QString::fromUtf8("Zakładanie bazy danych podmiotu…"), 5ms,
                         c.result == ProgramWaitResult::timedOut ? 30ms : 10min};
        // The window stays responsive meanwhile: other timers fire, and the user can press "Anuluj".
        QTimer::singleShot(1, [&] {
            painted = true;
            if (c.cancel)
                if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    window->reject();
        });
        EXPECT_EQ(waitForProgram(nullptr, wait), c.result) << c.name;
        if (c.runningPolls != 0) {
            EXPECT_TRUE(painted) << c.name;
        }
        if (c.runningPolls > 0) {
            EXPECT_EQ(polls, c.runningPolls + 1) << c.name;
        }
        QApplication::processEvents();
    }
}

// Keys typed on during the run (a name going on, a second Enter, a space) leave it going; Escape is
// the window's key for "Anuluj".
TEST(ProgramWait, KeysTypedDuringTheRunLeaveItGoingButEscapeCancels)
{
    flg::testing::FlgHost host;
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;
        ProgramWaitResult result;
    } cases[] = {
        {"typed on", {Qt::Key_Z, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Space},
         ProgramWaitResult::ended},
        {"Escape", {Qt::Key_Escape}, ProgramWaitResult::cancelled},
    };
    for (const auto& c : cases) {
        int polls = 0;
        bool typed = false;
        ProgramWait wait{[&] { return !typed || polls++ < 3; }, QString(), 5ms, 10min};
        QTimer::singleShot(20, [&] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                for (const Qt::Key key : c.keys) {
                    QWidget* focus = QApplication::focusWidget();
                    QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window, key);
                }
            }
            typed = true;
        });
        EXPECT_EQ(waitForProgram(nullptr, wait), c.result) << c.name;
        EXPECT_TRUE(typed) << c.name;
        QApplication::processEvents();
    }
}

// The wizard and its owner are blocked for the run, but the wait's own "Anuluj" still answers.
TEST(ProgramWait, TheWizardAndItsOwnerTakeNoInputForTheRunWhileAnulujStillCancels)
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
        bool anulujEnabled = false;
    } seen;
    ProgramWaitResult result = ProgramWaitResult::ended;
    {
        const ProgramRunBlock block(&wizard);
        QTimer::singleShot(20, [&] {
            seen = {owner.isEnabled(), wizard.isEnabled(), field->hasFocus(), false};
            auto* window = QApplication::activeModalWidget();
            if (!window)
                return;
            for (auto* button : window->findChildren<QAbstractButton*>())
                if (button->text() == QString::fromUtf8("Anuluj")) {
                    seen.anulujEnabled = button->isEnabled();
                    button->click();
                }
        });
        result = waitForProgram(block.wizard(), {[] { return true; }, QString(), 5ms, 10min});
    }
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_FALSE(seen.wizardEnabled);
    EXPECT_FALSE(seen.fieldFocused);
    EXPECT_TRUE(seen.anulujEnabled);
    EXPECT_EQ(result, ProgramWaitResult::cancelled);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_TRUE(wizard.isEnabled());
    EXPECT_TRUE(field->isEnabled());
}

} // namespace
} // namespace qx::entara
