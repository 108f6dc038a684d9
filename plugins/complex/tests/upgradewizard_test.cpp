// The conversion wizard's "Anuluj" while the conversion runs: the stop reaches the conversion object
// at once, while its call is still in hand and before it has reported anything, and the wizard stays
// open with the outcome until "Zamknij".

#include "framework/app/tests/test_support.h"
#include "platform/com/object.h"
#include "plugins/complex/dialogs/upgradewizard.h"

#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qx::complex {
namespace {

using namespace std::chrono_literals;

// A conversion that reports nothing and runs until it is stopped.
class HeldConversion : public com::Implements<IComplexUpgrade> {
public:
    HRESULT Init(IUnknown*) override { return S_OK; }
    HRESULT Upgrade(IDispatch*) override
    {
        std::unique_lock lock(m_lock);
        m_started = true;
        m_changed.notify_all();
        return m_changed.wait_for(lock, 10s, [this] { return m_stops > 0; }) ? kComplexTaskAborted : S_OK;
    }
    HRESULT UpgradeUI() override { return E_NOTIMPL; }
    HRESULT Abort() override
    {
        const std::lock_guard lock(m_lock);
        ++m_stops;
        m_changed.notify_all();
        return S_OK;
    }

    bool WaitUntilStarted()
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 10s, [this] { return m_started; });
    }
    int Stops()
    {
        const std::lock_guard lock(m_lock);
        return m_stops;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_started = false;
    int m_stops = 0;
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
        startedInTime = conversion->WaitUntilStarted();
        wizard.HandleCancel();
        stopsAtCancel = conversion->Stops();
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
    EXPECT_EQ(conversion->Stops(), 1);
    EXPECT_GT(closedAfterRun, 0) << "the outcome was listed before the wizard closed";
}

} // namespace
} // namespace qx::complex
