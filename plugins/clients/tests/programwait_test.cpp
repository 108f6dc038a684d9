// Waiting for a sibling program on the event loop: its end, a time-out and the user's cancel.

#include "framework/plugin/tests/flg_test_support.h"
#include "plugins/clients/common/programwait.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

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

} // namespace
} // namespace qx::entara
