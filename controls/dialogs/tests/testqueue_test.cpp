// The test queue dialog: progress while a queue runs, and "Zamknij" stopping it between two tests.
#include "controls/dialogs/testdialogs.h"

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

} // namespace
} // namespace qx::controls
