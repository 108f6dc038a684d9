// A list view over the orders: its rows under the user's condition, the subtitle from its filter,
// the object commands on its current row and the rows it keeps after announced changes.

#include "flg_test_support.h"

#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/gridinfo.h"
#include "framework/plugin/service/filterdlg.h"
#include "framework/plugin/service/gridview.h"
#include "framework/plugin/service/titlewnd.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"
#include "platform/com/error_info.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <QtCore/QScopeGuard>
#include <QtGui/QClipboard>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace qx::flg::testing {
namespace {

using qx::com::ComPtr;
using qx::com::Variant;
using namespace qx::controls;

constexpr UINT kStatusFilter = 700;

const CVelListInfo kOrderList{0, 0, nullptr, 0, 1, 1, 1, 0, 1, 1, 1, 18, 18, 15, "Zlecenia", kDefaultColor,
                              kDefaultColor, nullptr, nullptr, 1, "", 0};

CVelColInfo column(std::int32_t id, const char* field, const char* caption, bool shown)
{
    CVelColInfo c{};
    c.bForceInSQL = !shown;
    c.bAllowShow = shown;
    c.bAllowSort = 1;
    c.szField = field;
    c.szCaption = caption;
    c.nWidth = 120;
    c.bVisible = shown;
    c.clrCellBack = c.clrCellText = c.clrHeaderBack = c.clrHeaderText = c.clrSumBack = c.clrSumText = kDefaultColor;
    c.nColumnID = id;
    return c;
}

const std::array<CVelColInfo, 2> kOrderColumns{column(1, "qzl_Id", "Id", false), column(2, "qzl_Nazwa", "Nazwa", true)};
const std::array<CVelTableInfo, 1> kOrderTables{{{0, 0, 0, "Zlecenie", "qt_Zlecenie", "qzl_Id", nullptr, nullptr, 0, 0}}};

// The order, counting the objects made and the dialogs shown.
class CountedOrder : public CTestZlecenie {
public:
    CountedOrder()
    {
        ++created;
        SetRights(0, editRight, 0, 0, 0);
    }
    int DoModal(QWidget*) override
    {
        shown.push_back(Rows(kOrder)->fields()["qzl_Nazwa"].value().toText());
        return 1;
    }
    static inline int created = 0;
    static inline std::vector<std::string> shown;
    static inline long editRight = 0;
};

class OrdersGridView : public CFlgGridView {
public:
    OrdersGridView(CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
        : CFlgGridView(service, frame, instance,
                       {RecordCommand::Add, RecordCommand::Edit, RecordCommand::Delete, RecordCommand::Print,
                        RecordCommand::Show, RecordCommand::AddCopy})
    {
        m_aItem[0].clsid = CTestZlecenie::clsid;
        where = startingWhere;
        m_wndList.SetConfig(&kOrderList, kOrderColumns.data(), static_cast<int>(kOrderColumns.size()),
                            kOrderTables.data(), static_cast<int>(kOrderTables.size()), instance, "Test.Zlecenia");
        filter.Create(nullptr);
    }
    std::string GetTitle(long) override { return "Zlecenia"; }
    std::string GetUserWhere() override { return where; }
    QWidget* GetFilterWnd() override { return &filter; }
    QWidget* GetTitleWnd() override
    {
        if (titleTemplate && !title) {
            title = std::make_unique<CFlgTitleWnd>(titleTemplate, nullptr);
            title->Create(nullptr);
        }
        return title.get();
    }

    std::string where;
    // The condition a test's view starts with.
    static inline std::string startingWhere;
    CFlgFilterDlg filter{kStatusFilter, nullptr};
    // A title strip only where a test gives its template.
    static inline UINT titleTemplate = 0;
    std::unique_ptr<CFlgTitleWnd> title;
};

class GridService : public CTestZleceniaSvc {
public:
    CFlgServiceView* CreateViewObject() override { return new OrdersGridView(this, Frame(), Instance()); }
    OrdersGridView* view() const { return static_cast<OrdersGridView*>(View()); }
};

class GridViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDialogTemplate(TemplateKey(kStatusFilter),
                               {"", {200, 16}, WS_CHILD, 8,
                                {{"Static", "Tylko aktywne\nstatus 1", 7001, {2, 2, 80, 8}, WS_CHILD | WS_VISIBLE}}});
        CountedOrder::created = 0;
        CountedOrder::shown.clear();
        db.office.database.exec("INSERT INTO qt_Zlecenie VALUES (1, 'Alfa', NULL, 1, 1), (2, 'Beta', NULL, 2, 0),"
                                " (3, 'Gamma', NULL, 3, 1)");
        ASSERT_EQ(service->Init(db.host.factory(), Variant()), S_OK);
        ASSERT_EQ(service->Create(frame.get(), db.host.instance()), S_OK);
        view = service->view();
        frame->window.show();
        view->show();
    }
    void TearDown() override { service->Destroy(); }
    long rows() { return view->m_wndList.Grid()->OnGetRecordCount(); }
    std::string current()
    {
        Variant id;
        return view->GetID(id) ? id.toText() : "none";
    }

    OrderDatabase db;
    qx::com::ClassRegistration items = qx::com::registerClass<CountedOrder>();
    ComPtr<qx::com::ComObject<TestFrame>> frame = qx::com::makeObject<TestFrame>();
    ComPtr<qx::com::ComObject<GridService>> service = qx::com::makeObject<GridService>();
    OrdersGridView* view = nullptr;
};

// A list whose query cannot be opened makes no view: the service does not open, and the error
// information says why.
TEST_F(GridViewTest, AListThatCannotBeOpenedMakesNoView)
{
    OrdersGridView::startingWhere = "qzl_BrakKolumny = 1";
    const auto guard = qScopeGuard([] { OrdersGridView::startingWhere.clear(); });
    auto broken = qx::com::makeObject<GridService>();
    ASSERT_EQ(broken->Init(db.host.factory(), Variant()), S_OK);
    EXPECT_TRUE(FAILED(broken->Create(frame.get(), db.host.instance())));
    QWidget* window = nullptr;
    broken->GetWindow(&window);
    EXPECT_EQ(window, nullptr);
    const auto info = qx::com::takeErrorInfo();
    ASSERT_TRUE(info);
    qx::com::Bstr text;
    info->GetDescription(&text);
    EXPECT_NE(text.str().find("Nie można otworzyć listy"), std::string::npos) << text.str();
}

TEST_F(GridViewTest, ListTakesTheUsersConditionAndTheFiltersTextAsSubtitle)
{
    ASSERT_EQ(qx::ui::controlId(&view->m_wndList), kMainPaneId);
    EXPECT_EQ(view->m_wndList.GetTitle(), "Zlecenia");
    EXPECT_EQ(rows(), 3);
    view->where = "qzl_Status = 1";
    view->RefreshData();
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(view->m_wndList.GetSubTitle(), "Tylko aktywne");
}

TEST_F(GridViewTest, DeletedRecordLeavesTheUsersRowWhereItWas)
{
    view->m_wndList.Grid()->MoveToID(Variant(std::int32_t{3}), 1, 1);
    ASSERT_EQ(current(), "3");
    // Another record went elsewhere: the user stays on his.
    db.office.database.exec("DELETE FROM qt_Zlecenie WHERE qzl_Id = 1");
    view->OnObjectChanged(CTestZlecenie::clsid, 3, Variant(std::int32_t{1}));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(current(), "3");
    // His own record went: a neighbour takes its place.
    db.office.database.exec("DELETE FROM qt_Zlecenie WHERE qzl_Id = 3");
    view->OnObjectChanged(CTestZlecenie::clsid, 3, Variant(std::int32_t{3}));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(current(), "2");
    // A change of everything reads the list again, whatever entries the view left unused (they
    // hold GUID_NULL, so it counts as one of the view's classes).
    EXPECT_TRUE(view->IsItemClass(GUID_NULL));
    db.office.database.exec("INSERT INTO qt_Zlecenie VALUES (4, 'Delta', NULL, 4, 1)");
    view->OnObjectChanged(GUID_NULL, 3, Variant());
    EXPECT_EQ(rows(), 2);
}

TEST_F(GridViewTest, CommandsActOnTheCurrentRowAndOnAnEmptyListMakeNothing)
{
    view->m_wndList.Grid()->MoveToID(Variant(std::int32_t{2}), 1, 1);
    view->OnObjectShow(ID_OBJECT_SHOW);
    EXPECT_EQ(CountedOrder::shown, std::vector<std::string>{"Beta"});
    view->where = "qzl_Status = 7";
    view->RefreshData();
    ASSERT_EQ(rows(), 0);
    CountedOrder::created = 0;
    view->OnObjectShow(ID_OBJECT_SHOW);
    view->OnObjectEdit(ID_OBJECT_EDIT);
    EXPECT_EQ(CountedOrder::created, 0);
}

// The list keeps its own keys: each reaches the frame as the notification of its record command
// (F4 and Ctrl+D included), and the frame gives it to the view, which acts on the current row.
TEST_F(GridViewTest, TheListsKeysReachTheViewsCommandsThroughTheFrame)
{
    view->m_wndList.Grid()->MoveToID(Variant(std::int32_t{2}), 1, 1);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        UINT code;
    } keys[] = {{Qt::Key_F4, Qt::NoModifier, 0x3410}, {Qt::Key_D, Qt::ControlModifier, 0x3450},
                {Qt::Key_F3, Qt::NoModifier, 0x3440}};
    for (const auto& key : keys) {
        const int made = CountedOrder::created;
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers);
        MSG message{view->m_wndList.Grid(), &press};
        EXPECT_EQ(service->PreTranslateMessage(&message), S_OK) << std::hex << key.key;
        ASSERT_FALSE(frame->window.notifications.empty()) << std::hex << key.key;
        EXPECT_EQ(frame->window.notifications.back(), key.code) << std::hex << key.key;
        EXPECT_GT(CountedOrder::created, made) << std::hex << key.key << ": the view's command made its record";
    }
    ASSERT_FALSE(CountedOrder::shown.empty());
    EXPECT_EQ(CountedOrder::shown.back(), "Beta");
}

// The list's own keys work while the focus is in the title or the filter band, above the list.
TEST_F(GridViewTest, TheListsOwnKeysWorkFromTheFilterBand)
{
    QApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    MSG message{&view->filter, &copy};
    EXPECT_EQ(service->PreTranslateMessage(&message), S_OK);
    EXPECT_NE(QApplication::clipboard()->text().toStdString().find("Gamma"), std::string::npos);
}

// A command the view answers whose entry names no record class leaves with the class registry's
// error, by key and by command alike, and creates nothing.
TEST_F(GridViewTest, ACommandWithoutARecordClassLeavesWithTheRegistrysError)
{
    view->m_aItem[0].clsid = GUID_NULL;
    view->m_wndList.Grid()->MoveToID(Variant(std::int32_t{2}), 1, 1);
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_F3, Qt::Key_Delete, Qt::Key_Insert}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        MSG message{view->m_wndList.Grid(), &press};
        EXPECT_TRUE(FAILED(service->PreTranslateMessage(&message))) << std::hex << key;
        EXPECT_TRUE(qx::com::takeErrorInfo()) << std::hex << key;
    }
    const qx::controls::testing::LoggedWarnings warnings;
    for (const UINT command : {ID_OBJECT_EDIT, ID_OBJECT_SHOW, ID_OBJECT_ADD}) {
        EXPECT_TRUE(FAILED(service->ExecCommand(command, FALSE))) << command;
        // The frame says nothing of a failed command: its cause is in the error log.
        ASSERT_FALSE(warnings.own().empty()) << command;
        EXPECT_NE(warnings.own().back().find(std::to_string(command)), std::string::npos) << warnings.own().back();
    }
    EXPECT_EQ(CountedOrder::created, 0);
}

// A key the application dispatches meets the view before the frame, which offers it to the service:
// the view's own key runs its command once, and a command without a record class ends in the
// service as by the frame's road, with nothing escaping to the application.
TEST_F(GridViewTest, AViewsKeyDispatchedByTheApplicationGoesThroughTheService)
{
    CBaseGrid* grid = view->m_wndList.Grid();
    grid->MoveToID(Variant(std::int32_t{2}), 1, 1);
    QApplication::setActiveWindow(grid->window());
    grid->setFocus();
    frame->window.keysTo = service.get();
    std::vector<std::string> escaped;
    const auto application = qx::ui::setEscapedExceptionHandler(
        [&](QObject*, std::exception_ptr error) { escaped.push_back(qx::ui::describeException(error)); });
    QKeyEvent add(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    QApplication::sendEvent(grid, &add);
    EXPECT_EQ(CountedOrder::created, 1);
    view->m_aItem[0].clsid = GUID_NULL;
    QKeyEvent again(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    QApplication::sendEvent(grid, &again);
    qx::ui::setEscapedExceptionHandler(application);
    frame->window.keysTo = nullptr;
    EXPECT_TRUE(escaped.empty()) << ::testing::PrintToString(escaped);
    EXPECT_TRUE(qx::com::takeErrorInfo()) << "the service's entry keeps the registry's error";
    EXPECT_EQ(CountedOrder::created, 1);
}

// The list under a title whose "Popraw" link a user without the right clicks.
class TitledGridViewTest : public GridViewTest {
protected:
    static constexpr UINT kTitle = 701;
    static constexpr long kEditRight = 9002;
    void SetUp() override
    {
        RegisterDialogTemplate(TemplateKey(kTitle), {"", {200, 20}, WS_CHILD, 8,
                                                     {{"Static", "Zlecenia", 7100, {2, 2, 60, 12}, WS_CHILD | WS_VISIBLE},
                                                      {"Static", "Popraw", static_cast<int>(ID_OBJECT_EDIT),
                                                       {70, 4, 30, 9}, WS_CHILD | WS_VISIBLE}}});
        OrdersGridView::titleTemplate = kTitle;
        CountedOrder::editRight = kEditRight;
        db.host.denyRight(kEditRight);
        auto recording = std::make_unique<qx::app::testing::RecordingProgress>();
        progress = recording.get();
        db.host.app.m_pProgress = std::move(recording);
        GridViewTest::SetUp();
        // The frame hands the command to its active view; here the view is the main window itself.
        qx::ui::Application::instance()->setMainWindow(view);
    }
    void TearDown() override
    {
        qx::ui::Application::instance()->setMainWindow(nullptr);
        GridViewTest::TearDown();
        OrdersGridView::titleTemplate = 0;
        CountedOrder::editRight = 0;
    }
    qx::app::testing::RecordingProgress* progress = nullptr;
};

// The refusal of a command clicked on a link of the title points at that link; the same command
// from a key in the list at the list's current row, and with the focus outside the list at the list.
TEST_F(TitledGridViewTest, ARefusedCommandIsToldWhereItCameFrom)
{
    CBaseGrid* grid = view->m_wndList.Grid();
    grid->MoveToID(Variant(std::int32_t{2}), 1, 1);
    QApplication::setActiveWindow(grid->window());
    grid->setFocus();
    QWidget* link = view->title->item(static_cast<int>(ID_OBJECT_EDIT));
    ASSERT_NE(link, nullptr);
    NMHDR click{link, ID_OBJECT_EDIT, FLG_LINKN_ACTIVATE};
    qx::ui::sendMessage(view->title.get(), WM_NOTIFY, ID_OBJECT_EDIT, qx::ui::toLParam(&click));
    QKeyEvent edit(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    MSG message{grid, &edit};
    service->PreTranslateMessage(&message);
    QLineEdit besideTheList(view);
    besideTheList.show();
    besideTheList.setFocus();
    view->OnObjectEdit(ID_OBJECT_EDIT);
    ASSERT_EQ(progress->anchors.size(), 3u);
    EXPECT_EQ(progress->anchors[0].window, link);
    ASSERT_TRUE(progress->anchors[1].point.has_value()) << "a key in the list: at its current row";
    const QRect row = grid->visualRect(grid->currentIndex());
    EXPECT_TRUE(QRect(grid->viewport()->mapToGlobal(row.topLeft()), row.size()).contains(*progress->anchors[1].point));
    EXPECT_EQ(progress->anchors[2].window, &view->m_wndList);
    EXPECT_TRUE(CountedOrder::shown.empty());
}

} // namespace
} // namespace qx::flg::testing
