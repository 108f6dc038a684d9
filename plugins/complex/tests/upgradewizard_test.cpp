// The conversion wizard's "Anuluj" while the conversion runs: the stop reaches the conversion object
// at once, while its call is still in hand and before it has reported anything, and the stopped run
// ends the wizard as finished; any other outcome stays shown until "Zamknij".

#include "framework/app/tests/test_support.h"
#include "platform/com/object.h"
#include "plugins/complex/dialogs/upgradewizard.h"
#include "plugins/complex/testing/heldcall.h"

#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>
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
    HRESULT Upgrade(IDispatch*) override
    {
        if (outcome != kComplexTaskAborted)
            return outcome;
        return held.Hold(10s) ? kComplexTaskAborted : S_OK;
    }
    HRESULT UpgradeUI() override { return E_NOTIMPL; }
    HRESULT Abort() override
    {
        held.Stop();
        return S_OK;
    }

    testing::HeldCall held;
    // What a run answers; kComplexTaskAborted waits for the stop.
    HRESULT outcome = kComplexTaskAborted;
};

TEST(UpgradeWizard, CancelDuringTheRunStopsTheConversionAtOnceAndTheStoppedRunClosesTheWizard)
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
    QTimer::singleShot(15000, &wizard, [&] { wizard.EndDialog(IDABORT); });

    // The conversion answered kComplexTaskAborted: the wizard ends as finished, with no "Zamknij".
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_TRUE(startedInTime);
    EXPECT_EQ(stopsAtCancel, 1) << "the cancel itself stops the conversion, with no event in between";
    EXPECT_EQ(conversion->held.Stops(), 1);
    EXPECT_FALSE(wizard.Finished()) << "never in the closing state";
}

// A run that ends any other way, success included, leaves the wizard on its run page with "Zamknij",
// which ends it with IDCANCEL.
TEST(UpgradeWizard, ARunThatWasNotStoppedWaitsForZamknijAndEndsCancelled)
{
    app::testing::TestHost host;
    for (const HRESULT outcome : {S_OK, kSomeDatabasesFailed, E_FAIL}) {
        SCOPED_TRACE(outcome);
        const auto conversion = com::makeObject<HeldConversion>();
        conversion->outcome = outcome;
        CComplexUpgradeDlg wizard(conversion.get(), WizardSession{});
        QTimer::singleShot(0, &wizard, [&] {
            wizard.ShowPage(2);
            wizard.Finish();
        });
        std::string closeButton;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wizard, [&] {
            if (!wizard.Finished())
                return;
            poll.stop();
            if (auto* button = qobject_cast<QPushButton*>(ui::findDescendant(&wizard, IDCANCEL)))
                closeButton = button->text().toStdString();
            wizard.HandleCancel(); // "Zamknij"
        });
        poll.start(20);
        QTimer::singleShot(15000, &wizard, [&] { wizard.EndDialog(IDABORT); });
        EXPECT_EQ(wizard.DoModal(), IDCANCEL);
        EXPECT_EQ(closeButton, "Zamknij");
    }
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
