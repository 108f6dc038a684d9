/*
 * Checks the information icon and help balloon that accompany a control. Tests send IFM_ messages
 * to the control and then follow the chain behind it: CInfoBtnImpl is found on the control, its
 * FrameWindow is the icon's window, and the CInfoFrameImpl found there holds the balloon. Form
 * supplies two edits with the focus on the second one, so that focusing the first is a test's own
 * step. After steps that open or close a balloon, settle() lets pending events and deletions run
 * before the result is read.
 */
#include "controls/core/windowhelpers.h"
#include "controls/tests/controlstesting.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/infobtn.h"
#include "controls/views/subclassfind.h"
#include "platform/ui/window.h"

#include <QtTest/QTest>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::ui;

namespace {

using qx::controls::testing::kTabStopChild;

// A form with two edits, shown and active, as a dialog would be.
struct Form {
    QWidget window;
    QWidget* nip;
    QWidget* other;

    Form()
    {
        window.setGeometry(100, 100, 300, 120);
        nip = createWindow("Edit", "", kTabStopChild, 0, QRect(60, 20, 120, 22), &window, 1001);
        other = createWindow("Edit", "", kTabStopChild, 0, QRect(60, 60, 120, 22), &window, 1002);
        window.show();
        QApplication::setActiveWindow(&window);
        other->setFocus();
        QCoreApplication::processEvents();
    }

    void setError(const char* caption, const char* message)
    {
        // The structure lives only until this method returns, and the message carries its address.
        // Setting the text does not depend on the icon: tests do it both before and after
        // IFM_SHOW.
        INFOICONTEXT text{caption, message, 32513};
        sendMessage(nip, IFM_SETTEXT, 0, toLParam(&text));
    }

    CInfoBtnImpl* info() const { return FindSubclass<CInfoBtnImpl>(nip); }
    CInfoFrameImpl* icon() const
    {
        // Without an icon window the result is null, and iconBalloon passes that on; a null
        // balloon alone therefore does not tell whether the icon is there.
        QWidget* frame = info()->FrameWindow();
        return frame ? FindSubclass<CInfoFrameImpl>(frame) : nullptr;
    }
};

QWidget* iconBalloon(const Form& form)
{
    return form.icon() ? form.icon()->Balloon() : nullptr;
}

void settle()
{
    // processEvents leaves deferred deletions waiting when called outside an event loop, so they
    // are delivered separately; otherwise a closed balloon or icon could still be found.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(InformationIcon, IconBesideTheControlAndBalloonOnFocus)
{
    Form form;
    ASSERT_NE(form.info(), nullptr);
    sendMessage(form.nip, IFM_SHOW, 1, 0);
    form.setError("Błąd", "Niepoprawny NIP.");
    QWidget* frame = form.info()->FrameWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->geometry(), QRect(50, 20, 10, 10)) << "the square left of the control's top-left corner";
    EXPECT_EQ(controlId(frame), INFO_FRAME_ID);
    EXPECT_EQ(iconBalloon(form), nullptr) << "no balloon before the control has the focus";

    form.nip->setFocus();
    settle();
    ASSERT_NE(iconBalloon(form), nullptr);
    auto* balloon = CBalloonHelp::FromWindow(iconBalloon(form));
    EXPECT_EQ(balloon->Content(), "Niepoprawny NIP.");
    EXPECT_EQ(balloon->Anchor(), frame->mapToGlobal(QPoint(5, 5))) << "anchored at the icon's centre";
    EXPECT_EQ(balloon->Quadrant(), BQ_BOTTOMLEFT);

    form.other->setFocus();
    settle();
    EXPECT_EQ(iconBalloon(form), nullptr) << "leaving the control closes it";

    // Moving the control from (60, 20) to (70, 30) has to take the icon to (60, 30) at once: no
    // events are processed in between.
    form.nip->move(70, 30);
    EXPECT_EQ(frame->geometry(), QRect(60, 30, 10, 10)) << "the icon follows its control";
}

// Counts the dialog-moved messages that come down the chain to it.
class MovedProbe : public CSubclassWnd {
public:
    MovedProbe() : CSubclassWnd(false) {}
    int seen = 0;
    bool windowProc(QEvent* event) override
    {
        if (auto* m = asMessage(event); m && m->message == PLDM_PARENTMOVED)
            ++seen;
        return CSubclassWnd::windowProc(event);
    }
};

TEST(InformationIcon, TheControlAnswersTheDialogsMoveItself)
{
    QWidget control;
    MovedProbe below;
    // Hooked first, the probe lies under the CInfoBtnImpl hooked next, so it sees only what that
    // one passes down.
    below.HookWindow(&control);
    (new CInfoBtnImpl)->HookWindow(&control);
    EXPECT_EQ(sendMessage(&control, PLDM_PARENTMOVED), 0);
    EXPECT_EQ(below.seen, 0) << "not passed on down the chain";
    below.Unhook();
}

TEST(InformationIcon, TheIconLiesDirectlyAboveItsControl)
{
    Form form;
    sendMessage(form.nip, IFM_SHOW, 1, 0);
    // Qt keeps sibling widgets in stacking order, the topmost last. The edits were made as 0 and
    // 1, so an icon merely appended would be at 2; it has to be at 1, between them.
    const QList<QWidget*> order = form.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const auto at = [&](QWidget* child) { return order.indexOf(child); };
    QWidget* frame = form.info()->FrameWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(at(frame), at(form.nip) + 1) << "the icon goes right above the control";
    EXPECT_LT(at(frame), at(form.other)) << "under the sibling made after the control";
}

TEST(InformationIcon, StateTable)
{
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool iconAfter;
        bool balloonAfter;
    };
    // IFM_SHOW shows with wParam 1 and hides with 0; lParam 1 opens the balloon at once. The focus
    // stays on the other edit, so no balloon comes from focusing.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"show with the balloon now", {{IFM_SHOW, 1, 1, true, true}}},
        {"hide closes both", {{IFM_SHOW, 1, 1, true, true}, {IFM_SHOW, 0, 0, false, false}}},
        {"sticky 1 refuses hiding",
         {{IFM_SHOW, 1, 0, true, false}, {IFM_SETSTICKY, 1, 0, true, false}, {IFM_SHOW, 0, 0, true, false}}},
        {"sticky 2 is not sticky",
         {{IFM_SHOW, 1, 0, true, false}, {IFM_SETSTICKY, 2, 0, true, false}, {IFM_SHOW, 0, 0, false, false}}},
        {"balloon on request, closed on request",
         {{IFM_SHOW, 1, 0, true, false}, {IFM_SHOWBALLOON, 1, 0, true, true}, {IFM_SHOWBALLOON, 0, 0, true, false}}},
    };
    for (const auto& c : cases) {
        // A new form for each case keeps stickiness from carrying over; the state is compared
        // after every step, not only the last.
        Form form;
        form.setError("Błąd", "Pole jest wymagane.");
        for (const Step& step : c.steps) {
            sendMessage(form.nip, step.message, step.wParam, step.lParam);
            settle();
            EXPECT_EQ(form.info()->FrameWindow() != nullptr, step.iconAfter) << c.name << " " << step.message;
            EXPECT_EQ(iconBalloon(form) != nullptr, step.balloonAfter) << c.name << " " << step.message;
        }
    }
}

TEST(InformationIcon, ClickOnTheIconFocusesTheControlWithTheIconsBalloonOnly)
{
    Form form;
    form.setError("Ostrzeżenie", "Sprawdź numer.");
    sendMessage(form.nip, IFM_SHOW, 1, 0);
    // The click gives the control the focus, which by itself can open a balloon; the count of open
    // ones must still grow by exactly one.
    const auto before = CBalloonHelp::OpenBalloons().size();
    QTest::mouseClick(form.info()->FrameWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
    EXPECT_TRUE(form.nip->hasFocus());
    EXPECT_NE(iconBalloon(form), nullptr);
    EXPECT_EQ(CBalloonHelp::OpenBalloons().size(), before + 1) << "one balloon, the icon's";
    int flag = 0;
    sendMessage(form.nip, IFM_SWAPFLAGS, reinterpret_cast<WPARAM>(&flag));
    EXPECT_EQ(flag, 1) << "the balloon-on-focus flag is back";
}

// Esc in the control closes the balloon that speaks of it and nothing else: the dialog stays open
// until the next Esc.
TEST(InformationIcon, EscapeInTheControlClosesItsBalloonAndNotTheDialog)
{
    // A QDialog closes itself on Escape, so its staying open shows that the control used up the
    // first one.
    QDialog dialog;
    dialog.setGeometry(100, 100, 300, 120);
    QWidget* nip = createWindow("Edit", "", kTabStopChild, 0, QRect(60, 20, 120, 22), &dialog, 1001);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    nip->setFocus();
    QCoreApplication::processEvents();
    INFOICONTEXT text{"Uwaga", "Nieprawidłowy NIP", 32513};
    sendMessage(nip, IFM_SETTEXT, 0, toLParam(&text));
    sendMessage(nip, IFM_SHOW, 1, 0);
    auto* info = FindSubclass<CInfoBtnImpl>(nip);
    QTest::mouseClick(info->FrameWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
    QPointer<QWidget> balloon = FindSubclass<CInfoFrameImpl>(info->FrameWindow())->Balloon();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(nip->hasFocus());

    QTest::keyClick(nip, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(!balloon || !balloon->isVisible()) << "the balloon closes";
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays";
    QTest::keyClick(nip, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible()) << "without a balloon Esc is the dialog's";
}

TEST(InformationIcon, HidingOrDestroyingTheControlTakesTheIconAway)
{
    Form form;
    form.setError("Błąd", "Pole jest wymagane.");
    sendMessage(form.nip, IFM_SHOW, 1, 1);
    // A QPointer turns null only when the widget is destroyed, so this tells a deleted icon from a
    // hidden one.
    QPointer<QWidget> frame = form.info()->FrameWindow();
    form.nip->hide();
    settle();
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(form.info()->FrameWindow(), nullptr);
    form.nip->show();
    EXPECT_EQ(form.info()->FrameWindow(), nullptr) << "showing again does not bring it back";

    sendMessage(form.other, IFM_SHOW, 1, 0);
    QPointer<QWidget> otherFrame = FindSubclass<CInfoBtnImpl>(form.other)->FrameWindow();
    ASSERT_FALSE(otherFrame.isNull());
    // No settle() follows: the icon must be gone by the time the control's deletion is done.
    delete form.other;
    EXPECT_TRUE(otherFrame.isNull()) << "the icon goes with its control";
}

TEST(InformationIcon, WithoutAnIconWindowTheControlKeepsItsOwnBalloon)
{
    QLineEdit lone;  // a top-level control has no parent to put an icon in
    lone.show();
    ASSERT_NE(FindSubclass<CInfoBtnImpl>(&lone), nullptr);
    // Having no parent for an icon window, the control's CInfoBtnImpl holds the balloon itself and
    // anchors it at the control's top-left corner.
    ShowInfoIcon(&lone, "Informacja", "Dane zapisane.", 32516, IFK_INFORMATION, 1, 1, 1);
    auto* info = FindSubclass<CInfoBtnImpl>(&lone);
    EXPECT_EQ(info->FrameWindow(), nullptr);
    ASSERT_NE(info->Balloon(), nullptr);
    EXPECT_EQ(info->Kind(), IFK_INFORMATION);
    EXPECT_EQ(CBalloonHelp::FromWindow(info->Balloon())->Anchor(), lone.mapToGlobal(QPoint(0, 0)));
    HideInfoIcon(&lone);
    settle();
    EXPECT_EQ(info->Balloon(), nullptr);
}
