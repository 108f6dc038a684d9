// The conversion wizard's "Anuluj" while the conversion runs: the stop reaches the conversion object
// at once, while its call is still in hand and before it has reported anything, and the wizard stays
// open with the outcome until "Zamknij".

#include "framework/app/tests/test_support.h"
#include "platform/com/object.h"
#include "plugins/complex/dialogs/upgradewizard.h"
#include "plugins/complex/testing/heldcall.h"

#include <QtCore/QTimer>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace qx::complex {
namespace {

using namespace std::chrono_literals;

// A conversion that reports nothing and runs until it is stopped.
class HeldConversion : public com::Implements<IComplexUpgrade> {
public:
    HRESULT Init(IUnknown*) override { return S_OK; }
    HRESULT Upgrade(IDispatch*) override { return held.Hold(10s) ? kComplexTaskAborted : S_OK; }
    HRESULT UpgradeUI() override { return E_NOTIMPL; }
    HRESULT Abort() override
    {
        held.Stop();
        return S_OK;
    }

    testing::HeldCall held;
};

TEST(UpgradeWizard, CancelDuringTheRunStopsTheConversionAtOnceAndKeepsTheOutcomeShown)
{
    app::testing::TestHost host;
    const auto conversion = com::makeObject<HeldConversion>();
    CComplexUpgradeDlg wizard(conversion.get(), WizardSession{});
    int stopsAtCancel = -1;
    bool startedInTime = false;
    QTimer::singleShot(0, &wizard, [&] {
        wizard.ShowPage(2);
        wizard.Finish();
        startedInTime = conversion->held.WaitUntilHeld();
        wizard.HandleCancel();
        stopsAtCancel = conversion->held.Stops();
    });
    int closedAfterRun = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wizard, [&] {
        if (!wizard.Finished())
            return;
        poll.stop();
        closedAfterRun = wizard.RunPage().List().GetCount();
        wizard.HandleCancel(); // "Zamknij"
    });
    poll.start(20);
    QTimer::singleShot(15000, &wizard, [&] { wizard.EndDialog(IDABORT); });

    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_TRUE(startedInTime);
    EXPECT_EQ(stopsAtCancel, 1) << "the cancel itself stops the conversion, with no event in between";
    EXPECT_EQ(conversion->held.Stops(), 1);
    EXPECT_GT(closedAfterRun, 0) << "the outcome was listed before the wizard closed";
}

// The list of the conversion names each database's version in a column of its own.
TEST(UpgradeWizard, TheDatabasesListNamesTheirVersions)
{
    app::testing::TestHost host;
    const auto conversion = com::makeObject<HeldConversion>();
    CComplexUpgradeDlg wizard(conversion.get(), WizardSession{});
    std::vector<std::string> headings;
    QTimer::singleShot(0, &wizard, [&] {
        if (DatabaseSelection* selection = wizard.DatabasesPage().Selection())
            for (int column = 0; column < selection->Table()->columnCount(); ++column)
                if (const QTableWidgetItem* heading = selection->Table()->horizontalHeaderItem(column))
                    headings.push_back(heading->text().toStdString());
        wizard.EndDialog(IDCANCEL);
    });
    wizard.DoModal();
    EXPECT_EQ(std::count(headings.begin(), headings.end(), "Wersja baza danych"), 1) << ::testing::PrintToString(headings);
}

} // namespace
} // namespace qx::complex
