// A service in a small frame: creation with its rights, notifications held while it is hidden, the
// menus it merges, its commands, keys and update handlers.

#include "flg_test_support.h"

#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/helpplugin.h"
#include "framework/app/repositories.h"
#include "framework/plugin/service/cmdui.h"
#include "framework/plugin/service/filterdlg.h"
#include "framework/plugin/service/titlewnd.h"
#include "interfaces/testing/recordingcmdui.h"
#include "platform/base/tempfile.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"
#include "platform/ui/behaviour.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace qx::flg::testing {
namespace {

using qx::com::ComPtr;
using qx::com::Variant;

// The tests need only that the two identifiers differ; kClassB also serves as the registered class
// of the generic summary.
const CLSID kClassA = qx::base::guid("{A0000000-0000-0000-0000-00000000000A}");
const CLSID kClassB = qx::base::guid("{B0000000-0000-0000-0000-00000000000B}");

// A view that records what reaches it.
class RecordingView : public CTestZleceniaView {
public:
    using CTestZleceniaView::CTestZleceniaView;
    using CTestZleceniaView::ShowContextMenu;
    // Writes an event as class, kind, colon and data, so "A2:5+" is kind 2 of class A for record
    // 5, standing for several changes. ChangeStandsForSeveral is asked while the event is being
    // delivered, the moment its answer belongs to.
    HRESULT OnFrameEvent(REFGUID id, long kind, const Variant& data) override
    {
        events.push_back((id == kClassA ? "A" : id == kClassB ? "B" : "?") + std::to_string(kind) + ":" +
                         (data.isEmpty() ? std::string() : data.toText()) + (ChangeStandsForSeveral() ? "+" : ""));
        return S_OK;
    }
    // Show and add write to the same list; the tests tell them apart by the command number.
    void OnObjectShow(UINT id) override { commands.push_back(id); }
    void OnObjectAdd(UINT id) override { commands.push_back(id); }
    // Builds a new menu at every call, so separatorOnly may be changed between creation of the
    // view and activation of the service.
    QMenu* GetServiceMenu() override
    {
        auto* menu = new QMenu;
        QMenu* view = qx::ui::appendPopup(menu, "&Widok");
        if (separatorOnly)
            qx::ui::appendSeparator(view);
        else
            qx::ui::appendCommand(view, 13328, "&Popraw");
        return menu;
    }
    // Hands out a pointer into the vector, which holds only until the vector grows or is replaced.
    // The tests therefore fill it before the call that builds the menu.
    const FLG_PARAM_ENTRY* GetParamEntries(int* count, int* position) override
    {
        *count = static_cast<int>(params.size());
        *position = 0;
        return params.data();
    }
    const FLG_SUMMARY_ENTRY* GetSummaryEntries(int* count, int* position) override
    {
        *count = static_cast<int>(summaries.size());
        *position = 0;
        return summaries.data();
    }

    // Made at the first call and kept, so later calls give the same window; without a template the
    // answer is null. The filter starts with no parent and becomes a child of the view later. The
    // member still owns it: it is destroyed before the QWidget base deletes its children, and Qt
    // takes it off that list.
    QWidget* GetFilterWnd() override
    {
        if (!filter && filterTemplate) {
            filter = std::make_unique<CFlgFilterDlg>(filterTemplate, nullptr);
            filter->Create(nullptr);
        }
        return filter.get();
    }
    void RefreshData() override { ++refreshes; }

    std::unique_ptr<CFlgFilterDlg> filter;
    UINT filterTemplate = 0;
    int refreshes = 0;
    std::vector<std::string> events;
    std::vector<UINT> commands;
    std::vector<FLG_PARAM_ENTRY> params;
    std::vector<FLG_SUMMARY_ENTRY> summaries;
    bool separatorOnly = false;
};

// Carries the settings its view needs. They are copied when the view is made, so a test must set
// them before Create; a later change does not reach an existing view.
class RecordingService : public CTestZleceniaSvc {
public:
    CFlgServiceView* CreateViewObject() override
    {
        auto* view = new RecordingView(this, Frame(), Instance());
        view->m_bNoAddKeys = noAddKeys;
        view->m_strHelpTopic = helpTopic;
        view->filterTemplate = filterTemplate;
        return view;
    }
    // The cast holds because CreateViewObject above makes no other kind of view.
    RecordingView* view() const { return static_cast<RecordingView*>(View()); }
    // Has to be called before Create, which is where the right is checked.
    void requireRight(long right) { m_nRequiredRight = right; }
    bool noAddKeys = false;
    std::string helpTopic;
    UINT filterTemplate = 0;
};

using RecordingCmdUI = qx::interfaces::testing::RecordingCmdUI;

class ServiceTest : public ::testing::Test {
protected:
    // Init comes before Create, and noAddKeys before both, because Create makes the view that
    // copies it. Failures are only reported, so the test still gets its service.
    ComPtr<qx::com::ComObject<RecordingService>> start(bool noAddKeys = false)
    {
        auto service = qx::com::makeObject<RecordingService>();
        service->noAddKeys = noAddKeys;
        EXPECT_EQ(service->Init(db.host.factory(), Variant()), S_OK);
        EXPECT_EQ(service->Create(frame.get(), db.host.instance()), S_OK);
        return service;
    }
    void show(RecordingService& service)
    {
        // A Qt child is visible only when its parent is too, so showing the view alone would not
        // be enough.
        frame->window.show();
        service.view()->show();
    }

    OrderDatabase db;
    // Declared after the database and so destroyed first; the services are locals of the tests and
    // let go of the frame before that.
    ComPtr<qx::com::ComObject<TestFrame>> frame = qx::com::makeObject<TestFrame>();
};

TEST_F(ServiceTest, CreatesItsViewInTheFrameAndGivesItsCaption)
{
    auto service = start();
    QWidget* window = nullptr;
    ASSERT_EQ(service->GetWindow(&window), S_OK);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &frame->window);
    EXPECT_EQ(qx::ui::controlId(window), 0xE900);
    EXPECT_EQ(qx::ui::windowClass(window), "vel_svcwindow");
    // Asks about visibility relative to the frame's window. The frame has not been shown, so a
    // plain isVisible would be false even for a view that was not hidden.
    EXPECT_FALSE(window->isVisibleTo(&frame->window));
    EXPECT_EQ(qx::ui::windowStyle(window), DWORD(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_EQ(qx::ui::windowExStyle(window), DWORD(WS_EX_CONTROLPARENT));
    qx::com::Bstr caption;
    EXPECT_EQ(service->GetText(0, &caption), S_OK);
    EXPECT_EQ(caption.str(), "Zlecenia testowe");
    EXPECT_EQ(service->Destroy(), S_OK);
    // Destroy is not repeatable: with the view gone the second call is refused as a bad argument.
    EXPECT_EQ(service->Destroy(), E_INVALIDARG);
}

TEST_F(ServiceTest, RefusedRightStopsCreationWithTheHostsMessage)
{
    db.host.denyRight(77);
    // The helper start cannot be used here, since it expects Create to succeed and leaves no room
    // to set the right first.
    auto service = qx::com::makeObject<RecordingService>();
    service->requireRight(77);
    service->Init(db.host.factory(), Variant());
    EXPECT_EQ(service->Create(frame.get(), db.host.instance()), E_ACCESSDENIED);
    // The reason for the refusal travels as COM error information, and the description in it
    // contains the name the host gives the right.
    const auto info = qx::com::takeErrorInfo();
    ASSERT_TRUE(info);
    qx::com::Bstr text;
    info->GetDescription(&text);
    EXPECT_NE(text.str().find("Prawo testowe"), std::string::npos);
    // A refused creation leaves no window behind, so a caller cannot pick up a half-made view.
    QWidget* window = nullptr;
    service->GetWindow(&window);
    EXPECT_EQ(window, nullptr);
}

TEST_F(ServiceTest, NotificationsWaitWhileHiddenOncePerClassAndKind)
{
    auto service = start();
    // Four calls make three waiting events: the repeated A2:5 is dropped, and the others keep the
    // order in which they first came. There is no "+" on it, because the same record twice is
    // still one record.
    service->Refresh(kClassA, 2, Variant(std::int32_t{5}));
    service->Refresh(kClassA, 2, Variant(std::int32_t{5}));
    service->Refresh(kClassB, 1, Variant(std::int32_t{3}));
    service->Refresh(kClassA, 3, Variant(std::int32_t{5}));
    EXPECT_TRUE(service->view()->events.empty());
    show(*service);
    // Activation delivers what was held, after which the queue must be empty or the events would
    // come again at the next activation.
    ASSERT_EQ(service->Activate(), S_OK);
    EXPECT_EQ(service->view()->events, (std::vector<std::string>{"A2:5", "B1:3", "A3:5"}));
    EXPECT_TRUE(service->RefreshQueue().empty());
    // Visible and active: at once.
    service->Refresh(kClassB, 2, Variant(std::int32_t{9}));
    EXPECT_EQ(service->view()->events.back(), "B2:9");
}

// Two changes of one kind of one class wait as one, with the first identifier; the view is told
// that it stands for more.
TEST_F(ServiceTest, TwoRowsChangedWhileHiddenWaitAsOneWithTheFirstIdentifier)
{
    auto service = start();
    show(*service);
    // The view stays visible and only the service is inactive, which is enough to hold
    // notifications back.
    service->SetActive(FALSE);
    // Records 5, 7 and 9 of kind 2 merge into "A2:5+". The event of kind 1 for record 8 lies
    // between them but neither breaks the merge nor loses its own place.
    service->Refresh(kClassA, 2, Variant(std::int32_t{5}));
    service->Refresh(kClassA, 2, Variant(std::int32_t{7}));
    service->Refresh(kClassA, 1, Variant(std::int32_t{8}));
    service->Refresh(kClassA, 2, Variant(std::int32_t{9}));
    EXPECT_TRUE(service->view()->events.empty());
    service->SetActive(TRUE);
    EXPECT_EQ(service->view()->events, (std::vector<std::string>{"A2:5+", "A1:8"}));
    // The mark for several changes must not outlive the event it was set for.
    service->Refresh(kClassA, 2, Variant(std::int32_t{7}));
    EXPECT_EQ(service->view()->events.back(), "A2:7") << "a change delivered at once stands for itself";
}

TEST_F(ServiceTest, IsSameComparesClassAndContextByType)
{
    auto service = qx::com::makeObject<RecordingService>();
    service->Init(db.host.factory(), Variant());
    EXPECT_EQ(service->IsSame(CTestZleceniaSvc::clsid, Variant()), S_OK);
    // A context holding a text is not the same as a context holding nothing, even if both would
    // print alike.
    EXPECT_EQ(service->IsSame(CTestZleceniaSvc::clsid, Variant("")), S_FALSE);
    EXPECT_EQ(service->IsSame(kClassA, Variant()), S_FALSE);
    EXPECT_EQ(service->Init(nullptr, Variant()), E_INVALIDARG);
}

TEST_F(ServiceTest, ParameterMenuTakesAtMostSixteenEntriesAfterTheSummaries)
{
    auto service = start();
    // The entries keep bare pointers to these texts. All strings are added before the first c_str
    // call, because a growing vector moves its strings and a short string carries its characters
    // with it. The vector must also outlive Activate.
    std::vector<std::string> texts;
    for (int i = 0; i < 20; ++i) texts.push_back("P" + std::to_string(i));
    auto& params = service->view()->params;
    for (const std::string& text : texts) params.push_back({text.c_str(), GUID_NULL, Variant(std::int32_t{1}), false});
    // An entry without a text is a separator; at index 2 it falls between P1 and P2.
    params.insert(params.begin() + 2, {nullptr, GUID_NULL, Variant(), false});
    service->view()->summaries = {{"Suma", &kClassA, 0}, {"SQL", nullptr, 12}};
    ASSERT_EQ(service->Activate(), S_OK);
    std::string expected = "&Widok=0\n  &Popraw=13328\n  -\n  &Zestawienia=0\n    Suma=13424\n    SQL=13425\n"
                           "  Parametr&y i słowniki=0\n    P0=13408\n    P1=13409\n    -\n";
    // The separator uses up one of the sixteen places but no command number. So P2 has 13410,
    // right after P1 with 13409, and the last entry is P14 with 13422: fifteen commands and one
    // separator. P15 to P19 are left out.
    for (int i = 2; i < 15; ++i) expected += "    P" + std::to_string(i) + "=" + std::to_string(13408 + i) + "\n";
    EXPECT_EQ(frame->menuText, expected);
}

// The view's two spare slots: the base answers 0 and does nothing; a derived view's own are the ones called.
TEST_F(ServiceTest, SpareViewSlotsAnswerZeroUntilAViewTakesThem)
{
    auto service = start();
    CFlgServiceView* view = service->view();
    EXPECT_EQ(view->OnViewHook1(7), 0);
    view->OnViewHook2(7);
    // Takes over both slots, so the calls below can be told from the base's answers: 7 gives 8
    // instead of 0.
    struct Taking : RecordingView {
        using RecordingView::RecordingView;
        long OnViewHook1(long value) override { return value + 1; }
        void OnViewHook2(long value) override { seen = value; }
        long seen = 0;
    };
    Taking taking(service.get(), frame.get(), db.host.instance());
    // Calls go through the base type, as the slots must be virtual for a caller that knows only
    // CFlgServiceView.
    CFlgServiceView& base = taking;
    EXPECT_EQ(base.OnViewHook1(7), 8);
    base.OnViewHook2(9);
    EXPECT_EQ(taking.seen, 9);
}

TEST_F(ServiceTest, SubMenuOfOnlyASeparatorEndsWithThePopupAlone)
{
    auto service = start();
    service->view()->separatorOnly = true;
    service->view()->params = {{"Jedyny", GUID_NULL, Variant(std::int32_t{1}), false}};
    ASSERT_EQ(service->Activate(), S_OK);
    // The view's lone separator is gone and none stands before the parameter popup, while in the
    // sixteen-entry test above a separator divides the view's own command from the popups.
    EXPECT_EQ(frame->menuText, "&Widok=0\n  Parametr&y i słowniki=0\n    Jedyny=13408\n");
}

TEST_F(ServiceTest, SummaryEntryFiresTheGenericSummaryWithItsNumber)
{
    struct Summary : CTestZleceniaSvc {};
    // A summary entry without a class goes to the class registered under this name, here kClassB.
    const auto registration = qx::com::registerClass(kClassB, {"Zestawienia.ZestawienieSql.1"},
                                                     qx::com::makeObject<qx::com::ClassFactory<Summary>>());
    auto service = start();
    // The first entry names its class, the second has only a number; their commands are 13424 and
    // 13425 by position.
    service->view()->summaries = {{"Pierwsze", &kClassA, 0}, {"SQL", nullptr, 12}};
    // The second entry is called first, so the order in which the frame records the calls cannot
    // be mistaken for the order of the entries.
    service->view()->OnSummaryCommand(13425);
    service->view()->OnSummaryCommand(13424);
    ASSERT_EQ(frame->fired.size(), 2u);
    EXPECT_EQ(frame->fired[0].clsid, kClassB);
    EXPECT_EQ(frame->fired[0].id.vt(), VT_I4);
    EXPECT_EQ(frame->fired[0].id.toText(), "12");
    EXPECT_EQ(frame->fired[1].clsid, kClassA);
    // An entry with a class of its own passes no identifier along.
    EXPECT_TRUE(frame->fired[1].id.isEmpty());
}

TEST_F(ServiceTest, FilterMadeAsAPopupDocksAsAChildThatTellsTheViewOfItsChanges)
{
    constexpr UINT kPopupFilter = 120;
    // Registered before Create, because the view builds its filter from the template while it is
    // being created.
    qx::controls::RegisterDialogTemplate(
        qx::controls::TemplateKey(kPopupFilter),
        {"Filtr", {120, 20}, WS_POPUP | WS_CAPTION, 8, {{"Static", "Aktywni", 1201, {2, 2, 40, 8}, WS_CHILD | WS_VISIBLE}}});
    auto service = qx::com::makeObject<RecordingService>();
    service->filterTemplate = kPopupFilter;
    service->helpTopic = "Zlecenia";
    ASSERT_EQ(service->Init(db.host.factory(), Variant()), S_OK);
    ASSERT_EQ(service->Create(frame.get(), db.host.instance()), S_OK);
    RecordingView* view = service->view();
    CFlgFilterDlg* filter = view->filter.get();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->parentWidget(), view);
    EXPECT_EQ(qx::ui::controlId(filter), kFilterBandId);
    const DWORD style = qx::ui::windowStyle(filter);
    // The template asks for a pop-up with a caption; docking takes both styles away and adds the
    // child style, without which the filter would remain a window of its own.
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION), 0u);
    EXPECT_EQ(style & WS_CHILD, static_cast<DWORD>(WS_CHILD));
    show(*service);
    view->resize(640, 300);
    // The filter follows the view's width less a border on either side.
    EXPECT_EQ(filter->width(), 640 - 2 * view->m_nBorder);
    // The change reaches the view by its RefreshData, once for one modification.
    filter->SetModified(true);
    EXPECT_EQ(view->refreshes, 1);

    const qx::controls::CVelHelpPlugin* help = nullptr;
    // The help plugin is one of the behaviours chained to the view's window, so the chain is
    // walked until an element of that type turns up; the topic is the one given to the service
    // before creation.
    for (qx::ui::Behaviour* hook = qx::ui::BehaviourChain::head(view); hook && !help; hook = hook->nextHook())
        help = dynamic_cast<qx::controls::CVelHelpPlugin*>(hook);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Topic(), "Zlecenia");
    EXPECT_EQ(service->Destroy(), S_OK);
}

TEST_F(ServiceTest, CommandsReachTheViewAndProbesOnlyLook)
{
    auto service = start();
    // TRUE makes the call a probe: it says whether the command would be answered but does not run
    // it. The empty list after it shows that no handler was reached.
    EXPECT_EQ(service->ExecCommand(13377, TRUE), S_OK);
    EXPECT_TRUE(service->view()->commands.empty());
    EXPECT_EQ(service->ExecCommand(13377, FALSE), S_OK);
    EXPECT_EQ(service->view()->commands, std::vector<UINT>{13377});
    // A command nobody handles is answered S_FALSE, which is still a success code; SUCCEEDED would
    // not tell it from S_OK.
    EXPECT_EQ(service->ExecCommand(20000, FALSE), S_FALSE);
    // The add command of a view without an add handler of its own does nothing, and says S_OK.
    EXPECT_EQ(service->AddItem(), S_OK);
}

TEST_F(ServiceTest, StandardKeysLeaveOutTheAddKeysWhenTheViewSaysSo)
{
    for (const bool noAddKeys : {false, true}) {
        SCOPED_TRACE(noAddKeys);
        // Each setting needs a new service, since the view copies it when it is made.
        auto service = start(noAddKeys);
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
        for (QKeyEvent* key : {&f3, &insert, &ctrlN}) {
            // The message carries the target window and the Qt event; the view itself is the
            // target, as if it had the focus.
            MSG message{service->view(), key};
            service->PreTranslateMessage(&message);
        }
        // F3 gives show, while Insert and Ctrl+N both give add, so 13312 appears twice; with
        // noAddKeys only show is left.
        const std::vector<UINT> expected = noAddKeys ? std::vector<UINT>{13376} : std::vector<UINT>{13376, 13312, 13312};
        EXPECT_EQ(service->view()->commands, expected);
        // The next round creates its service in the same frame, so this one is taken out first.
        service->Destroy();
    }
}

// A window that takes F9 before anything else does.
class F9Window : public qx::ui::WindowT<QWidget> {
public:
    using WindowT::WindowT;
    // Returns true only for a press of F9, which ends the walk. The type is tested before the
    // cast, because other events are not QKeyEvent objects.
    bool preTranslateMessage(QEvent* event) override
    {
        const bool f9 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F9;
        taken += f9 ? 1 : 0;
        return f9;
    }
    int taken = 0;
};

// The walk goes on past a pop-up into its owner, whose pre-translation takes the key.
TEST_F(ServiceTest, PreTranslationWalksFromAPopUpIntoItsOwner)
{
    auto service = start();
    F9Window owner;
    // The Qt::Window flag makes it a window of its own although it has a parent. A walk that
    // stopped at the first window would not get to the owner.
    QWidget popUp(&owner, Qt::Window);
    QWidget field(&popUp);
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    MSG message{&field, &f9};
    EXPECT_EQ(service->PreTranslateMessage(&message), S_OK);
    // Exactly one: the walk must not offer the key to the same window twice.
    EXPECT_EQ(owner.taken, 1);
    service->Destroy();
}

// A view that answers "Popraw" and "Pokaż" alone, with a title that links every record command.
class EditShowView : public CTestZleceniaView {
public:
    static constexpr UINT kTitle = 121;
    // The list given to the base is the whole permission: Edit and Show. The template is
    // registered here because GetTitleWnd needs it as soon as the title is first asked for.
    EditShowView(CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
        : CTestZleceniaView(service, frame, instance, {RecordCommand::Edit, RecordCommand::Show})
    {
        constexpr DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        // The control numbers of the links are the command numbers, which is how the test finds
        // the link of a command. The first control is the heading and not a command.
        qx::controls::RegisterDialogTemplate(qx::controls::TemplateKey(kTitle),
                                             {"", {300, 20}, WS_CHILD, 8,
                                              {{"Static", "Zlecenia", 1150, {2, 2, 60, 12}, link},
                                               {"Static", "Dodaj", 13312, {70, 4, 30, 9}, link},
                                               {"Static", "Popraw", 13328, {105, 4, 30, 9}, link},
                                               {"Static", "Usuń", 13344, {140, 4, 30, 9}, link},
                                               {"Static", "Drukuj", 13360, {175, 4, 30, 9}, link},
                                               {"Static", "Pokaż", 13376, {210, 4, 30, 9}, link},
                                               {"Static", "Kopiuj", 13392, {245, 4, 30, 9}, link}}});
    }
    // All the record handlers are overridden and write to the list, so a command that got through
    // without being named would leave a trace.
    void OnObjectAdd(UINT id) override { commands.push_back(id); }
    void OnObjectAddCopy(UINT id) override { commands.push_back(id); }
    void OnObjectDelete(UINT id) override { commands.push_back(id); }
    void OnObjectEdit(UINT id) override { commands.push_back(id); }
    void OnObjectShow(UINT id) override { commands.push_back(id); }
    void OnObjectPrint(UINT id) override { commands.push_back(id); }
    // Made once and kept, like the filter of RecordingView; the test reads the member directly, so
    // the title must have been asked for during creation.
    QWidget* GetTitleWnd() override
    {
        if (!title) {
            title = std::make_unique<CFlgTitleWnd>(kTitle, nullptr);
            title->Create(nullptr);
        }
        return title.get();
    }

    std::unique_ptr<CFlgTitleWnd> title;
    std::vector<UINT> commands;
};

class EditShowService : public CTestZleceniaSvc {
public:
    CFlgServiceView* CreateViewObject() override { return new EditShowView(this, Frame(), Instance()); }
    EditShowView* view() const { return static_cast<EditShowView*>(View()); }
};

// A command the view does not name reaches none of its handlers, whether by command, key or link,
// and is not offered; the base grants no view a command of its own accord.
TEST_F(ServiceTest, AViewAnswersOnlyTheRecordCommandsItNames)
{
    // One record command, the keys that stand for it and whether this view names it.
    struct Case {
        UINT command;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        bool answered;
    };
    const Case cases[] = {
        {13312, {{Qt::Key_Insert, Qt::NoModifier}, {Qt::Key_N, Qt::ControlModifier}}, false},
        {13313, {}, false},
        {13328, {{Qt::Key_Return, Qt::NoModifier}}, true},
        {13344, {{Qt::Key_Delete, Qt::NoModifier}}, false},
        {13360, {{Qt::Key_P, Qt::ControlModifier}}, false},
        {13376, {{Qt::Key_F3, Qt::NoModifier}}, true},
        {13392, {}, false},
    };
    auto service = qx::com::makeObject<EditShowService>();
    ASSERT_EQ(service->Init(db.host.factory(), Variant()), S_OK);
    ASSERT_EQ(service->Create(frame.get(), db.host.instance()), S_OK);
    EditShowView* view = service->view();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::vector<UINT> reached = c.answered ? std::vector<UINT>{c.command} : std::vector<UINT>{};
        // Emptied before each attempt, so that a command left from the previous one cannot satisfy
        // the check.
        view->commands.clear();
        // The probe comes first and the list is compared after both calls: if the probe ran the
        // handler, an answered command would be listed twice.
        EXPECT_EQ(service->ExecCommand(c.command, TRUE), c.answered ? S_OK : S_FALSE) << "offered";
        EXPECT_EQ(service->ExecCommand(c.command, FALSE), c.answered ? S_OK : S_FALSE);
        EXPECT_EQ(view->commands, reached);
        for (const auto& [key, modifiers] : c.keys) {
            view->commands.clear();
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            MSG message{view, &press};
            // An unnamed command's key is also left untaken, so S_FALSE lets the key go on to
            // someone else.
            EXPECT_EQ(service->PreTranslateMessage(&message), c.answered ? S_OK : S_FALSE) << "key " << std::hex << key;
            EXPECT_EQ(view->commands, reached) << "key " << std::hex << key;
        }
        // Not every command has a link: 13313 is missing from the template, and the check is
        // skipped for it.
        if (QWidget* link = view->title->item(static_cast<int>(c.command))) {
            EXPECT_EQ(link->isEnabled(), c.answered) << "link";
        }
    }
    EXPECT_EQ(service->Destroy(), S_OK);
}

// A frame that adjusts the context menus of its services: it adds a command of its own.
class MenuFrame : public TestFrame, public IFlgContextMenuModifier {
public:
    // Notes the entries before adding its own, so the test can see the menu as the service handed
    // it over.
    HRESULT ModifyContextMenu(QMenu* menu) override
    {
        for (QAction* action : menu->actions()) seen.push_back(action->text().toStdString());
        qx::ui::appendCommand(menu, 20001, "Ramka");
        return S_OK;
    }
    std::vector<std::string> seen;

protected:
    // The service learns of the menu interface by asking the frame for it. The static_cast picks
    // the right base of this class with two, and other identifiers must go on to TestFrame or its
    // interfaces would be lost.
    IUnknown* findInterface(REFIID iid) override
    {
        if (iid == IFlgContextMenuModifier::iid) return static_cast<IFlgContextMenuModifier*>(this);
        return TestFrame::findInterface(iid);
    }
};

TEST_F(ServiceTest, ContextMenuIsTheServiceMenusPopupAdjustedByTheFrameAtTheViewsCorner)
{
    auto menuFrame = qx::com::makeObject<MenuFrame>();
    auto service = qx::com::makeObject<RecordingService>();
    ASSERT_EQ(service->Init(db.host.factory(), Variant()), S_OK);
    // Uses its own frame in place of the fixture's, since the frame given to Create is the one
    // asked to adjust the menu.
    ASSERT_EQ(service->Create(menuFrame.get(), db.host.instance()), S_OK);
    menuFrame->window.show();
    service->view()->show();
    std::vector<std::string> shown;
    QPoint at;
    // Set before the menu is opened, because ShowContextMenu does not return until the menu
    // closes. The timer fires in the menu's own event loop, notes what is shown and closes it;
    // without the close the test would hang. If no popup is found, the lists stay empty and the
    // checks below fail.
    QTimer::singleShot(0, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : popup->actions()) shown.push_back(action->text().toStdString());
            at = popup->pos();
            popup->close();
        }
    });
    // From the keyboard: no point of its own.
    service->view()->ShowContextMenu(QPoint(-1, -1));
    // The frame gets the contents of the "&Widok" popup, not the service menu with that popup in
    // it.
    EXPECT_EQ(menuFrame->seen, std::vector<std::string>{"&Popraw"});
    EXPECT_EQ(shown, (std::vector<std::string>{"&Popraw", "Ramka"}));
    EXPECT_EQ(at, service->view()->mapToGlobal(QPoint(0, 0)));
    service->Destroy();
}

TEST_F(ServiceTest, UpdateHandlersAnswerTheFramesObject)
{
    auto service = start();
    // Each handler touches one property, so the recorded calls show that nothing else is set on
    // the frame's object besides.
    service->view()->onUpdate(13328, [](qx::ui::CommandUpdate& update) { update.setCheck(1); });
    service->view()->onUpdate(13329, [](qx::ui::CommandUpdate& update) { update.enable(false); });
    auto checkOnly = qx::com::makeObject<RecordingCmdUI>(13328);
    EXPECT_EQ(service->UpdateCommandUI(13328, checkOnly.get()), S_OK);
    EXPECT_EQ(checkOnly->calls, std::vector<std::string>{"check 1"});
    // The object is made for 13328 but the call names 13329, and the handler of 13329 answers: the
    // number passed in decides, not the object's own.
    auto disable = qx::com::makeObject<RecordingCmdUI>(13328);
    EXPECT_EQ(service->UpdateCommandUI(13329, disable.get()), S_OK);
    EXPECT_EQ(disable->calls, std::vector<std::string>{"enable 0"});
    EXPECT_EQ(service->UpdateCommandUI(13329, nullptr), E_INVALIDARG);
    // The wrapper accepts a null object when it is made and throws only when it is used.
    EXPECT_THROW(CFlgCmdUI(nullptr).enable(true), qx::com::ComError);
}

} // namespace
} // namespace qx::flg::testing

namespace qx::flg::testing {
namespace {

// A view keeping three bytes of its own in the user's view row.
class ConfigView : public CTestZleceniaView {
public:
    // Writes to a log that belongs to the service, because the view is gone after Destroy and the
    // test reads the log only then.
    ConfigView(CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance, std::vector<std::string>& log,
               bool save)
        : CTestZleceniaView(service, frame, instance), log_(log), save_(save)
    {
        // The name under which the row is stored; the queries in the test look for the same text.
        m_strSection = "QxTest.Zlecenia";
    }
    // A null stream means that nothing was stored yet. The bytes arrive without the version in
    // front, which comes as an argument, so a stored "abc" is logged as "abc v1".
    bool LoadViewConfig(IStream* stream, long version) override
    {
        const auto bytes = stream ? qx::com::streamBytes(stream) : std::vector<std::uint8_t>{};
        log_.push_back((stream ? std::string(bytes.begin(), bytes.end()) : std::string("null")) + " v" +
                       std::to_string(version));
        return true;
    }
    // Returning false says that there is nothing to store, and the existing row is then left
    // alone.
    bool SaveViewConfig(IStream* stream) override
    {
        if (!save_) return false;
        ULONG written = 0;
        return SUCCEEDED(stream->Write(bytes_.data(), static_cast<ULONG>(bytes_.size()), &written));
    }

private:
    std::vector<std::string>& log_;
    bool save_;
    std::string bytes_ = "abc";

public:
    void setBytes(std::string bytes) { bytes_ = std::move(bytes); }
};

class ConfigService : public CTestZleceniaSvc {
public:
    // Runs during Create, so save and bytes must be set on the service before that.
    CFlgServiceView* CreateViewObject() override
    {
        auto* view = new ConfigView(this, Frame(), Instance(), log, save);
        view->setBytes(bytes);
        return view;
    }
    std::vector<std::string> log;
    bool save = true;
    std::string bytes = "abc";
};

TEST(ViewConfiguration, TheUsersRowCarriesTheVersionAndTheViewsBytes)
{
    OrderDatabase db;
    auto frame = qx::com::makeObject<TestFrame>();
    // One opening and closing with a service of its own. The log holds what was read at opening,
    // so each result shows what the closing before it had stored, not what this one writes.
    const auto open = [&](bool save, std::string bytes = "abc") {
        auto service = qx::com::makeObject<ConfigService>();
        service->save = save;
        service->bytes = std::move(bytes);
        service->Init(db.host.factory(), Variant());
        EXPECT_EQ(service->Create(frame.get(), db.host.instance()), S_OK);
        EXPECT_EQ(service->Destroy(), S_OK);
        return service->log;
    };
    EXPECT_EQ(open(true), std::vector<std::string>{"null v1"});
    // The version (4 bytes) and the view's three.
    EXPECT_EQ(db.office.connect()
                  ->execute("SELECT vwcg_User, length(vwcg_Data) FROM vw__Konfiguracja WHERE vwcg_Section = 'QxTest.Zlecenia'")
                  ->fields()[1]
                  .value()
                  .toText(),
              "7");
    // The row's version in the server: a write makes a new one.
    const auto rowVersion = [&] {
        // xmin is PostgreSQL's system column with the transaction that wrote this version of the
        // row. An update changes it even if the values stay the same, so it shows a write that the
        // data alone would not.
        return db.office.connect()
            ->execute("SELECT xmin::text FROM vw__Konfiguracja WHERE vwcg_Section = 'QxTest.Zlecenia'")
            ->fields()[0]
            .value()
            .toText();
    };
    const std::string written = rowVersion();
    // The view still reads the stored bytes; only the writing is left out.
    EXPECT_EQ(open(false), std::vector<std::string>{"abc v1"});
    EXPECT_EQ(rowVersion(), written) << "a view with nothing to store leaves the row as it was";
    EXPECT_EQ(open(true), std::vector<std::string>{"abc v1"});
    EXPECT_NE(rowVersion(), written) << "a view closed as it was opened writes its row all the same";
    // Reads the old "abc" and stores "xyz" on closing, which only the next opening gets to see.
    EXPECT_EQ(open(true, "xyz"), std::vector<std::string>{"abc v1"});
    EXPECT_EQ(open(true), std::vector<std::string>{"xyz v1"});
}

// What cannot be read or stored of a view's configuration, and a parameter entry whose object or
// dictionary cannot be made, reach neither the user nor the host's error window: a view that cannot
// read its configuration is simply not made.
TEST(ViewConfiguration, FailuresOfTheConfigurationAndOfTheParameterEntriesStaySilent)
{
    OrderDatabase db;
    const qx::base::TempFile log("Err.log");
    // Replaces the host's error log with one in a temporary file, so that the last check can tell
    // whether anything was reported.
    db.host.app.m_pErrorRepository = std::make_unique<qx::app::CRtErrorRepository>(log.path(), "qx_test");
    auto frame = qx::com::makeObject<TestFrame>();
    // Renaming the table makes reads and writes of it fail while its rows are kept; the second
    // call brings the name back.
    const auto away = [&](bool gone) {
        db.office.database.exec(gone ? "ALTER TABLE vw__Konfiguracja RENAME TO vw_gdzie_indziej"
                                     : "ALTER TABLE vw_gdzie_indziej RENAME TO vw__Konfiguracja");
    };

    away(true);
    auto refused = qx::com::makeObject<ConfigService>();
    refused->Init(db.host.factory(), Variant());
    EXPECT_EQ(refused->Create(frame.get(), db.host.instance()), E_FAIL);
    EXPECT_FALSE(qx::com::takeErrorInfo()) << "the failed read gives the creation no description";
    away(false);

    // Created while the table is there, so that the failure to come falls on the saving alone.
    auto service = qx::com::makeObject<ConfigService>();
    service->Init(db.host.factory(), Variant());
    ASSERT_EQ(service->Create(frame.get(), db.host.instance()), S_OK);
    // Neither identifier has a class registered in this test, so the object and the dictionary
    // cannot be made, and the calls have to return quietly.
    service->View()->OpenParamObject(kClassA, Variant(std::int32_t{1}));
    service->View()->OpenDictionary(GUID_NULL, Variant(std::int32_t{1}));
    away(true);
    // The view cannot store its bytes now, but closing still succeeds: a lost configuration must
    // not keep a service open.
    EXPECT_EQ(service->Destroy(), S_OK);
    away(false);
    EXPECT_EQ(db.host.app.m_pErrorRepository->LatestEntry(), "");
    // Needs the table back under its name. No rows, since the first view was never made and the
    // second could not save.
    EXPECT_EQ(db.office.connect()->execute("SELECT count(*) FROM vw__Konfiguracja")->fields()[0].value().toText(), "0");
}

} // namespace
} // namespace qx::flg::testing
