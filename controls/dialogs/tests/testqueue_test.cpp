// The test queue dialog: progress while a queue runs, and "Zamknij" stopping it between two tests.
#include "controls/dialogs/testdialogs.h"

#include <QtCore/QTimer>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

// Records its run and what the dialog's progress bar showed then; may press "Zamknij".
class Step : public CTestItem {
public:
    Step(CDlgTestQueue& queue, std::vector<std::string>& ran, const char* name, bool closes)
        : queue_(queue), ran_(ran), name_(name), closes_(closes)
    {
    }
    void Run(CTestOutput*, CTestQueue*) override
    {
        ran_.push_back(name_);
        progress = static_cast<QProgressBar*>(queue_.item(IDC_TEST_PROGRESS))->value();
        if (closes_)
            static_cast<QPushButton*>(queue_.item(IDOK))->click();
    }
    const char* GetName() override { return name_; }
    int progress = -1;

private:
    CDlgTestQueue& queue_;
    std::vector<std::string>& ran_;
    const char* name_;
    bool closes_;
};

TEST(TestQueueDialog, ProgressFollowsTheTestsAndZamknijStopsTheQueue)
{
    CDlgTestQueue queue;
    std::vector<std::string> ran;
    Step third(queue, ran, "Trzeci", false);
    Step second(queue, ran, "Drugi", true);
    Step first(queue, ran, "Pierwszy", false);
    queue.Add(&third);
    queue.Add(&second);
    queue.Add(&first);
    queue.RunTests();
    EXPECT_EQ(ran, (std::vector<std::string>{"Pierwszy", "Drugi"}));
    EXPECT_EQ(first.progress, 0);
    EXPECT_EQ(second.progress, 1);
    EXPECT_FALSE(queue.IsWorking());
    EXPECT_FALSE(queue.ContinueTest());
}

// Only the dialog's first showing starts the tests by itself; a later one waits for "GO!".
TEST(TestQueueDialog, OnlyTheFirstShowingStartsTheTests)
{
    CDlgTestQueue queue;
    std::vector<std::string> ran;
    Step only(queue, ran, "Jedyny", false);
    queue.Add(&only);
    // Closes the dialog once it has been idle for a while.
    int idleTicks = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        idleTicks = queue.isVisible() && !queue.IsWorking() ? idleTicks + 1 : 0;
        if (idleTicks >= 10) {
            idleTicks = 0;
            static_cast<QPushButton*>(queue.item(IDOK))->click();
        }
    });
    closer.start(20);
    queue.RunTests();
    EXPECT_EQ(ran, std::vector<std::string>{"Jedyny"});
    queue.RunTests();
    EXPECT_EQ(ran, std::vector<std::string>{"Jedyny"});
}

} // namespace
} // namespace qx::controls
