// The services of the main window: creating one, the history queue with its limit and its cut, the
// drop-down history lists, the list saved in the profile and read back, and the command-update
// object the services receive.

#include "frame/app/outsidecommands.h"
#include "frame/config/commandids.h"
#include "frame/tests/frame_test_support.h"
#include "frame/window/cmdui.h"
#include "frame/window/servicequeue.h"
#include "platform/base/profile.h"
#include "platform/com/com_error.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

namespace qx::frame {
namespace {

using qx::com::Variant;
using testing::FrameTestApp;

// The main window as services see it: a window to live in.
class TestFrame : public qx::com::Implements<IFlgFrame> {
public:
    HRESULT GetWindow(QWidget** window) override
    {
        *window = &window_;
        // The widget stays a member of the frame, so the caller receives a borrowed pointer that
        // is valid only while the frame lives.
        return S_OK;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT SetServiceMenu(QMenu*) override { return S_OK; }
    HRESULT AddToolButton(UINT, const QPixmap*, long, const char*, long) override { return S_OK; }
    HRESULT AddStatusText(UINT, const char*, long) override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT FireService(REFCLSID, const Variant&) override { return E_NOTIMPL; }
    HRESULT GetActiveServiceView(IFlgServiceView**) override { return E_NOTIMPL; }

private:
    QWidget window_;
};

// Registers seventeen scripted services, so a test can address them by the indexes 0 to 16 and
// read through script(i) what the service with that class id was asked to do.
struct QueueTest : ::testing::Test {
    QueueTest()
    {
        queue.SetHost(host.app.Instance(), host.app.Instance());
        for (int i = 0; i < 17; ++i) services.push_back(host.registerService("QxTest.Usluga" + std::to_string(i)));
    }
    // Opens the service as the main window does: found or created, then brought to the front.
    CRtService* open(int i, const Variant& context = Variant())
    {
        // A service already in the queue with the same class id and context is reused, so opening
        // it again makes no second object.
        if (CRtService* found = queue.Find(services[i], context)) {
            queue.BringToFront(found);
            return found;
        }
        auto record = queue.CreateService(frame.get(), services[i], context);
        // The pointer is taken before the move, because ownership then passes to the queue and
        // record can no longer be used to reach the service.
        CRtService* opened = record.get();
        queue.BringToFront(std::move(record));
        return opened;
    }
    // Lists the captions in queue order, oldest first, so one comparison checks both which
    // services remain and their order.
    std::vector<std::string> captions() const
    {
        std::vector<std::string> names;
        for (const CRtService* record : queue.Records()) names.push_back(record->Caption());
        return names;
    }
    testing::ServiceScript& script(int i) { return host.script(services[i]); }

    // Members are destroyed in reverse order: the queue goes first with the records it still owns,
    // while the frame and the host they were created with still exist. Keep host first and queue
    // last.
    FrameTestApp host;
    qx::com::ComPtr<TestFrame> frame = qx::com::makeObject<TestFrame>();
    std::vector<CLSID> services;
    CRtServiceQueue queue;
};

TEST_F(QueueTest, TheSixteenthServiceClosesTheFirst)
{
    // Opens Usluga0 to Usluga15, one more than the queue holds. The sixteenth pushes out only the
    // oldest, so 15 remain and Usluga1 becomes the front.
    for (int i = 0; i < 16; ++i) open(i);
    EXPECT_EQ(queue.Count(), 15);
    EXPECT_EQ(script(0).windowsDestroyed, 1);
    EXPECT_EQ(script(1).windowsDestroyed, 0);
    EXPECT_EQ(queue.Records().front()->Caption(), "QxTest.Usluga1");
    EXPECT_EQ(queue.GetCurrent()->Caption(), "QxTest.Usluga15");
}

TEST_F(QueueTest, GoingBackAndFiringCutsTheForwardHistory)
{
    for (int i = 0; i < 4; ++i) open(i);
    // GetBack counts from zero, starting at the nearest older service: with Usluga3 current, 0
    // would give Usluga2 and 1 gives Usluga1.
    queue.SetCurrent(queue.GetBack(1));
    EXPECT_EQ(queue.GetCurrent()->Caption(), "QxTest.Usluga1");
    // Opening from the middle drops all that lay ahead of the current service. Usluga2 and Usluga3
    // leave the queue and their windows are destroyed, which the counters below confirm.
    open(5);
    const std::vector<std::string> expected = {"QxTest.Usluga0", "QxTest.Usluga1", "QxTest.Usluga5"};
    EXPECT_EQ(captions(), expected);
    EXPECT_EQ(script(2).windowsDestroyed, 1);
    EXPECT_EQ(script(3).windowsDestroyed, 1);
    EXPECT_FALSE(queue.CanGoForward());
}

TEST_F(QueueTest, ReopeningAServiceOfTheBackHistoryMovesItWithoutClosingIt)
{
    for (int i = 0; i < 3; ++i) open(i);
    // Find returns the live record, so BringToFront only changes its place: one window made, none
    // destroyed.
    open(0);
    const std::vector<std::string> expected = {"QxTest.Usluga1", "QxTest.Usluga2", "QxTest.Usluga0"};
    EXPECT_EQ(captions(), expected);
    EXPECT_EQ(script(0).windowsMade, 1);
    EXPECT_EQ(script(0).windowsDestroyed, 0);
    // Walking past either end stops at it.
    EXPECT_EQ(queue.GetBack(10)->Caption(), "QxTest.Usluga1");
    // The current service is already the newest, so with nothing ahead the walk forward answers
    // the current one itself.
    EXPECT_EQ(queue.GetForward(0)->Caption(), "QxTest.Usluga0");
}

TEST_F(QueueTest, HistoryListsNumberTheNearestServiceFirst)
{
    for (int i = 0; i < 4; ++i) open(i);
    // Usluga2 becomes current, which leaves Usluga1 and Usluga0 for the back list and Usluga3
    // alone for the forward list.
    queue.SetCurrent(queue.GetBack(0));
    QMenu back;
    // Stands in the menu before the filling. The comparison below expects exactly two entries, so
    // it must not survive beside the history.
    qx::ui::appendCommand(&back, ID_BACK_LIST, "Wstecz");
    qx::ui::CommandUpdate update;
    update.id = ID_BACK_LIST;
    update.menu = &back;
    queue.FillBackMenu(update);
    std::vector<std::pair<UINT, std::string>> items;
    for (QAction* action : back.actions()) items.emplace_back(qx::ui::commandId(action), action->text().toStdString());
    // The command ids rise together with the numbering, one per entry, so the id alone tells how
    // far back the chosen service lies.
    const std::vector<std::pair<UINT, std::string>> expected = {{12545, "1. QxTest.Usluga1"},
                                                                {12546, "2. QxTest.Usluga0"}};
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(update.enableChanged);

    // This menu starts without any entry, unlike the back menu, and must still be filled. The
    // forward entries have an id range of their own, starting at 12785.
    QMenu forward;
    update.id = ID_FORWARD_LIST;
    update.menu = &forward;
    queue.FillForwardMenu(update);
    ASSERT_EQ(forward.actions().size(), 1);
    EXPECT_EQ(forward.actions()[0]->text().toStdString(), "1. QxTest.Usluga3");
    EXPECT_EQ(qx::ui::commandId(forward.actions()[0]), 12785u);
}

TEST_F(QueueTest, ASavedListOfThreeAfterFiveFreesTheSlotsBehindIt)
{
    qx::base::Profile profile(host.app.Profile().file());
    // Fills slots 00 to 04 with text contexts, so that the shorter second list has older values to
    // replace.
    for (int i = 0; i < 5; ++i) open(i, Variant("kontekst " + std::to_string(i)));
    queue.SaveList(profile);
    queue.RemoveAll();
    for (int i = 5; i < 8; ++i) open(i);
    // Makes Usluga6 current rather than the newest, so the check after loading can tell a restored
    // position from a default one.
    queue.SetCurrent(queue.GetBack(0));
    queue.SaveList(profile);

    // The three new records take slots 00 to 02, and slot 03 keeps its CLSID value but with no
    // bytes in it. The name and context in slot 04 stay from the first list, yet they must not
    // bring a fourth record back when the list is loaded.
    EXPECT_EQ(profile.readBinary("Lista\\03", "CLSID")->size(), 0u);
    EXPECT_EQ(profile.readString("Lista\\04", "Nazwa"), "QxTest.Usluga4");
    EXPECT_EQ(profile.readString("Lista\\04", "Kontekst"), "kontekst 4");
    // A record whose context is not text leaves no text of an older one behind.
    EXPECT_FALSE(profile.value("Lista\\00", "Kontekst"));

    queue.RemoveAll();
    // The predicate decides for each class id whether its service may return; here it accepts them
    // all.
    queue.LoadList(profile, [](REFCLSID) { return true; });
    const std::vector<std::string> expected = {"QxTest.Usluga5", "QxTest.Usluga6", "QxTest.Usluga7"};
    EXPECT_EQ(captions(), expected);
    EXPECT_EQ(queue.GetCurrent()->Caption(), "QxTest.Usluga6");
    // Restored contexts are text, the empty one too; the objects are made when shown.
    EXPECT_EQ(queue.GetCurrent()->Context().vt(), VT_BSTR);
    EXPECT_EQ(queue.GetCurrent()->Context().toText(), "");
    EXPECT_FALSE(queue.GetCurrent()->IsCreated());
    // EnsureCreated makes the object behind a restored record on demand and, on success, answers
    // the same record.
    EXPECT_EQ(queue.EnsureCreated(frame.get(), queue.GetCurrent()), queue.GetCurrent());
    EXPECT_TRUE(queue.GetCurrent()->IsCreated());
}

TEST_F(QueueTest, ReadingBackSkipsServicesNoLongerOfferedAndMakesTheNewestCurrent)
{
    qx::base::Profile profile(host.app.Profile().file());
    open(0);
    open(1);
    queue.SaveList(profile);
    queue.RemoveAll();
    const CLSID gone = services[1];
    // The saved current service, Usluga1, is refused here, so the newest record left must take its
    // place as the current one.
    queue.LoadList(profile, [&](REFCLSID clsid) { return clsid != gone; });
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.GetCurrent()->Caption(), "QxTest.Usluga0");
}

TEST_F(QueueTest, RefreshReachesEveryServiceAlsoAfterOneWithoutRefresh)
{
    script(1).withRefresh = false;
    for (int i = 0; i < 3; ++i) open(i);
    // The 2 reappears in the text each script notes, which ties the last call to this refresh. The
    // middle service lacks the refresh, so reaching Usluga2 shows that the loop goes on past it.
    queue.RefreshAll(GUID_NULL, 2, Variant(5));
    EXPECT_EQ(script(0).calls.back(), "Refresh 2");
    EXPECT_NE(script(1).calls.back(), "Refresh 2");
    EXPECT_EQ(script(2).calls.back(), "Refresh 2");
}

TEST_F(QueueTest, AServiceThatFailsToStartLeavesNothingLiveBehind)
{
    // A failing start yields no record at all, and it fails before any window is made.
    script(0).initResult = E_ACCESSDENIED;
    EXPECT_EQ(queue.CreateService(frame.get(), services[0], Variant()), nullptr);
    EXPECT_EQ(script(0).windowsMade, 0);

    // A failure to supply the text is tolerated, unlike a failing start: the record is still made,
    // only without a caption.
    script(1).textResult = E_FAIL;
    auto record = queue.CreateService(frame.get(), services[1], Variant());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Caption(), "");
    // The view's S_FALSE leaves the command to the frame.
    EXPECT_FALSE(record->ExecCommand(ID_SERVICE_FIRST, FALSE));
    // The record was never handed to the queue, so the test has to destroy it itself.
    record->Destroy();
}

TEST_F(QueueTest, RestoredRecordsCompareContextsStrictlyUntilCreated)
{
    // Built directly from a class id and a context, with no live object yet. Until Create runs,
    // the record itself compares, and a text context does not match a Variant without a value.
    CRtService emptyText("", services[0], Variant(""));
    EXPECT_TRUE(emptyText.IsSame(services[0], Variant("")));
    EXPECT_FALSE(emptyText.IsSame(services[0], Variant()));
    EXPECT_FALSE(emptyText.IsSame(services[1], Variant("")));
    ASSERT_EQ(emptyText.Create(frame.get(), host.app.Instance(), host.app.Instance()), S_OK);
    // Once live, the service decides: this one compares by its own rule.
    EXPECT_FALSE(emptyText.IsSame(services[0], Variant()));
    EXPECT_TRUE(emptyText.IsSame(services[0], Variant("")));
    emptyText.Destroy();
}

// An outside view that answers Create as told and notes the call among the service's calls, so
// that the order of both shows.
class OutsideView : public qx::com::Implements<IFlgView> {
public:
    OutsideView(HRESULT answer, std::vector<std::string>& calls) : answer_(answer), calls_(calls) {}
    HRESULT GetWindow(QWidget**) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Create(IUnknown* parent, IFlgInstance* instance) override
    {
        // A missing parent or instance is noted under another text, so the comparison of the calls
        // fails instead of passing unnoticed.
        calls_.push_back(parent && instance ? "View" : "View without its window");
        return answer_;
    }

private:
    HRESULT answer_;
    // Refers to the script's own list, which puts the view's call in sequence with the service's
    // calls; the list must outlive the view.
    std::vector<std::string>& calls_;
};

class OutsideViewFactory : public qx::com::Implements<IClassFactory> {
public:
    OutsideViewFactory(HRESULT& answer, std::vector<std::string>& calls) : answer_(answer), calls_(calls) {}
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override
    {
        // The temporary pointer gives up its reference at the end of the statement, so the caller
        // holds the only one from QueryInterface. If the interface is refused, the object is
        // freed.
        return qx::com::makeObject<OutsideView>(answer_, calls_)->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    // A reference, so the test can change the answer between cases without registering the class
    // again; each view copies the value current at its creation.
    HRESULT& answer_;
    std::vector<std::string>& calls_;
};

TEST_F(QueueTest, AnOutsideViewKeepsTheServiceFromRefreshingUntilItStands)
{
    const CLSID viewClsid = qx::base::guid("{5E2A8C10-7B3D-4F21-9C6E-0A1B2C3D4E5F}");
    open(0);
    // Must outlive the factory that refers to it, hence declared before the registration.
    HRESULT answer = S_OK;
    const auto registration =
        qx::com::registerClass(viewClsid, {}, qx::com::makeObject<OutsideViewFactory>(answer, script(0).calls));
    struct Case {
        HRESULT answer;
        bool paused;
        std::vector<std::string> calls;
    };
    // With the queue passed, the service is deactivated before the view is created and activated
    // again afterwards, whether or not that succeeded; the refresh follows only on success.
    // Without the queue, the view's call stands alone.
    const Case cases[] = {
        {S_OK, true, {"SetActive 0", "View", "SetActive 1", "Refresh 0"}},
        {E_FAIL, true, {"SetActive 0", "View", "SetActive 1"}}, // no refresh; the cause goes to a tip
        {E_FAIL, false, {"View"}},
    };
    for (const Case& c : cases) {
        // Drops the calls noted by open(0) or by the previous case, so each comparison sees one
        // run only.
        script(0).calls.clear();
        answer = c.answer;
        OpenOutsideView(viewClsid, frame.get(), host.app.Instance(), nullptr, c.paused ? &queue : nullptr);
        EXPECT_EQ(script(0).calls, c.calls) << c.answer << " " << c.paused;
    }

    // No class is registered under this id. That failure is thrown to the caller, while a view
    // that exists but fails its Create, as in the cases above, throws nothing.
    const CLSID missing = qx::base::guid("{5E2A8C10-7B3D-4F21-9C6E-0A1B2C3D4E60}");
    EXPECT_THROW(OpenOutsideView(missing, frame.get(), host.app.Instance(), nullptr, &queue), qx::com::ComError);
}

TEST(FrameCmdUI, GettersAnswerTheSourceOfTheUpdateAndRefuseNullPointers)
{
    FrameTestApp host;
    QToolBar bar;
    QAction* button = qx::ui::appendCommand(&bar, ID_SERVICE_FIRST, "Dodaj");
    qx::ui::ActionUpdate update(button);
    update.other = &bar;
    update.index = 0;
    CRtCmdUI cmdUI;
    // Passed by address, so update is declared before cmdUI and outlives it.
    cmdUI.SetUpdate(&update);

    // A value that is neither null nor a real menu, never dereferenced: the null read back proves
    // that GetMenu wrote its result. An update from a tool bar has no menu, and that still counts
    // as success.
    QMenu* menu = reinterpret_cast<QMenu*>(1);
    EXPECT_EQ(cmdUI.GetMenu(&menu), S_OK);
    EXPECT_EQ(menu, nullptr);
    QWidget* other = nullptr;
    EXPECT_EQ(cmdUI.GetOther(&other), S_OK);
    EXPECT_EQ(other, &bar);
    UINT id = 0;
    EXPECT_EQ(cmdUI.GetID(&id), S_OK);
    EXPECT_EQ(id, ID_SERVICE_FIRST);
    for (HRESULT hr : {cmdUI.GetMenu(nullptr), cmdUI.GetSubMenu(nullptr), cmdUI.GetOther(nullptr),
                       cmdUI.GetID(nullptr), cmdUI.GetIndex(nullptr)})
        EXPECT_EQ(hr, E_INVALIDARG);
    EXPECT_EQ(cmdUI.SetText(""), S_OK);
    EXPECT_EQ(button->text(), "");
    // The change passes through the update to the tool bar's action, which is why the button
    // itself is checked.
    EXPECT_EQ(cmdUI.Enable(FALSE), S_OK);
    EXPECT_FALSE(button->isEnabled());
}

} // namespace
} // namespace qx::frame
