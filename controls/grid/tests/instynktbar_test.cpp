// The find and filter bars over the task list: criteria with the typed text bound or quoted, stepping
// through the records found, the highlighted rows, the list narrowed and cleared, closing the bars.

#include "controls/core/state.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/filterdlg.h"
#include "controls/grid/finddlg.h"
#include "controls/grid/griddialogs.h"
#include "controls/grid/listcnt.h"
#include "controls/grid/tests/listhost.h"
#include "controls/grid/tests/tasklist.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/testing/mainwindowscope.h"
#include "platform/base/profile.h"
#include "platform/ui/window.h"
#include "platform/ui/application.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

namespace qx::controls {
namespace {

using namespace testing;

// Checks the find and filter bars from the outside: a text goes in, and the tests read back the
// list, the bar's controls and the open balloons. BindFindCriterion is tried alone. Most other
// tests run on TaskListBar, whose SetUp opens a list on a test database, hands it criteria, sends
// the command that opens the bar and then picks the bar up from the list's children. From there
// find() drives the search, while currentId, marked and ids read the grid. The view owns the list
// and the bar, so both pointers end with it.
TEST(FindCriterion, TheTypedTextIsBoundNeverSpliced)
{
    struct Case {
        const char* sqlTemplate;
        const char* text;
        const char* sql;
        std::vector<std::string> parameters;
    };
    // In the first row %% stands for one percent sign and %s for the text, so the quoted '%%%s%%'
    // becomes the parameter %O'Brien% and the whole literal, quotes included, gives way to a
    // question mark. A bare %s becomes a question mark too. The literal 'x''y' has no %s and stays
    // as written; in 'it''s %s' the doubled apostrophe turns into a single one in the parameter.
    // Without %s there is nothing to bind.
    const std::vector<Case> cases{
        {"SELECT id FROM t WHERE name LIKE '%%%s%%'", "O'Brien", "SELECT id FROM t WHERE name LIKE ?", {"%O'Brien%"}},
        {"SELECT id FROM t WHERE code = %s", "1 OR 1=1", "SELECT id FROM t WHERE code = ?", {"1 OR 1=1"}},
        {"SELECT id FROM t WHERE a = 'x''y' AND b LIKE '%s%%'", "ab", "SELECT id FROM t WHERE a = 'x''y' AND b LIKE ?",
         {"ab%"}},
        {"SELECT id FROM t WHERE note = 'it''s %s'", "mine", "SELECT id FROM t WHERE note = ?", {"it's mine"}},
        {"SELECT id FROM t WHERE active", "x", "SELECT id FROM t WHERE active", {}},
    };
    for (const Case& test : cases) {
        const BoundCriterion bound = BindFindCriterion(test.sqlTemplate, test.text);
        EXPECT_EQ(bound.sql, test.sql) << test.sqlTemplate;
        EXPECT_EQ(bound.parameters, test.parameters) << test.sqlTemplate;
    }
}

// Criteria come in threes: the SQL template, a long name and the short name that the bar's link
// shows. The tests choose the second criterion with 4, which, counted from 0, is the position of
// its long name here. The cast to numeric matters as well: a text such as sto makes the database
// refuse the query.
const std::vector<std::string> kTaskCriteria{
    "SELECT qzd_Id FROM qzd__Zadanie WHERE qzd_Tytul ILIKE '%%%s%%'", "według tytułu", "wg tytułu",
    "SELECT qzd_Id FROM qzd__Zadanie WHERE qzd_Kwota > %s::numeric", "według kwoty większej", "wg kwoty"};

// A plug-in's find bar that watches the queries and steps the container's bar makes through it.
class WatchedFindBar : public CGridInstynktFindDlg {
public:
    // Counts first, then hands on to the base class. The call is seen only because the base bar
    // runs its query through this virtual method; a direct query would leave the count at 0.
    void RunFindQuery() override
    {
        ++queries;
        CGridInstynktFindDlg::RunFindQuery();
    }
    // Reached when a repeated press goes on to the next record: the second search for the same
    // text raises steps to 1 and adds no query.
    void MoveToNextFound() override
    {
        ++steps;
        CGridInstynktFindDlg::MoveToNextFound();
    }
    int queries = 0;
    int steps = 0;
};

// The grid dialogs as installed, with the watched find bar in place of the plain one.
class WatchedFindBarProvider : public GridDialogProvider {
public:
    // Only the find bar is replaced; another kind of dock window comes from the installed
    // provider. Either way the caller receives the ownership.
    std::unique_ptr<CGridDockWindow> CreateDockWindow(Dock kind, CBaseCnt& container) override
    {
        if (kind == Dock::Find)
            return std::make_unique<WatchedFindBar>();
        return installed->CreateDockWindow(kind, container);
    }
    bool ConfigureList(CBaseCnt& container, CBaseCustGridCfg& edited, bool& wholeView) override
    {
        return installed->ConfigureList(container, edited, wholeView);
    }
    bool ChooseColumns(CBaseCnt& container, std::vector<int>& order, std::vector<int>& visible) override
    {
        return installed->ChooseColumns(container, order, visible);
    }
    void FindText(CBaseCnt& container) override { installed->FindText(container); }
    // Not owned. It must be set before this provider is registered, since the methods above use it
    // without a check for null; SetUp keeps that order.
    GridDialogProvider* installed = nullptr;
};

// Opens the task list with one bar docked in it. Bar decides which command is sent and which child
// is looked for; with WatchedFindBar the provider is exchanged too, so that the list itself
// creates the watched bar.
template <class Bar>
class TaskListBar : public ::testing::Test {
protected:
    // The program's main window, which the tips at a point belong to.
    qx::controls::testing::MainWindowScope mainWindow_;
    // The order matters: row 7 is in the table before the list reads it, and the provider is in
    // place before the command that creates the bar. If the assertion at the end fails, the test's
    // body does not run, so the tests may use bar_ without a check.
    void SetUp() override
    {
        createTaskTables(database_);
        // A title with an apostrophe, doubled here as SQL asks, gives the search for o'brien
        // exactly one record to find.
        database_.exec("INSERT INTO qzd__Zadanie VALUES (7, 'Spis u O''Briena', 1, 1, 1)");
        connection_ = database_.connect();
        host_ = com::makeObject<ListHost>(connection_, std::set<long>{});
        view_ = std::make_unique<QWidget>();
        view_->resize(600, 300);
        // The view is the list's Qt parent and deletes it; list_ only refers to it.
        list_ = new CListCnt(view_.get());
        EXPECT_EQ(openTaskList(*list_, host_.get(), "Tarvik.Zadania.Szukaj"), S_OK);
        view_->show();
        InstallGridDialogs();
        if constexpr (std::is_same_v<Bar, WatchedFindBar>) {
            // InstallGridDialogs has just put the usual provider in place. It is kept here so that
            // the watched one can pass on whatever it does not replace.
            watchedProvider_.installed = GetGridDialogProvider();
            SetGridDialogProvider(&watchedProvider_);
        }
        // A class derived from the find bar counts as one, so WatchedFindBar is opened with F7 as
        // well; the filter bar takes the other branch.
        if constexpr (std::is_base_of_v<CGridInstynktFindDlg, Bar>) {
            EXPECT_TRUE(list_->SetFindParams(kTaskCriteria));
            ui::sendMessage(list_, WM_COMMAND, ID_GRID_FIND, 0); // F7
        } else {
            EXPECT_TRUE(list_->SetSelectParams(kTaskCriteria));
            ui::sendMessage(list_, WM_COMMAND, ID_GRID_FILTER, 0); // F8
        }
        // The list makes the bar itself, so it is looked up by type among the list's direct
        // children. For the watched bar this also proves the exchange: a plain find bar fails the
        // cast to WatchedFindBar, and bar_ would stay null.
        for (QWidget* child : list_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* bar = dynamic_cast<Bar*>(child))
                bar_ = bar;
        ASSERT_NE(bar_, nullptr);
    }
    // The registered provider may be watchedProvider_, a member of this fixture. It is taken out
    // while the fixture still exists, so that no later test reaches a destroyed object.
    void TearDown() override { SetGridDialogProvider(nullptr); }

    // The history the bar leaves in the profile when its view, with the list, closes.
    std::string historyAfterClosing(const std::function<void()>& before)
    {
        // The process id keeps test programs running side by side from sharing one file.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("qx-findbar-" + std::to_string(::getpid()) + ".ini");
        auto profile = std::make_shared<base::Profile>(file);
        PldGetProcessState()->m_pProfile = profile;
        const std::string section = list_->GetGridID();
        // The value written beforehand tells the outcomes apart: stare means that the bar wrote
        // nothing, brak that the key is missing, and an empty string that an empty history was
        // really written.
        profile->writeString(section, "Wyszukaj", "stare");
        before();
        // Destroying the view deletes the list and the bar inside it, which is the closing under
        // test. The two raw pointers are cleared because they would dangle.
        view_.reset();
        list_ = nullptr;
        bar_ = nullptr;
        const std::string history = profile->readString(section, "Wyszukaj", "brak");
        // The process state outlives the test, so the profile is taken out of it before the file
        // is removed.
        PldGetProcessState()->m_pProfile.reset();
        std::filesystem::remove(file);
        return history;
    }
    // Types the text and presses the bar's button.
    void find(const QString& text)
    {
        // The handler is called directly and not through a click, so the search runs whatever
        // state the button is in.
        auto* combo = qobject_cast<QComboBox*>(bar_->item(IDC_BAR_TEXT));
        combo->setEditText(text);
        bar_->OnFind();
    }
    // Gives -1 when the grid names no current record.
    long currentId()
    {
        com::Variant id;
        return list_->Grid()->GetID(id) ? id.get<VT_I4>() : -1;
    }
    std::string text(UINT id) { return ui::windowText(bar_->item(id)); }
    // Takes the last of the open balloons and joins its title and content with a colon, the form
    // the tests compare; empty when no balloon is open.
    static std::string lastBalloon()
    {
        const auto balloons = CBalloonHelp::OpenBalloons();
        return balloons.empty() ? std::string() : balloons.back()->Title() + ": " + balloons.back()->Content();
    }
    // The ids of the rows drawn highlighted.
    std::vector<long> marked()
    {
        std::vector<long> ids;
        // A highlighted row is told by its background alone, the colour of an active caption. The
        // current row is marked by the selection instead, so it is missing from the result.
        const COLORREF caption = ToColorRef(GetSysColor(COLOR_ACTIVECAPTION));
        CBaseGrid& grid = *list_->Grid();
        for (int row = 0; row < grid.Model().rowCount(); ++row) {
            CellStyle style;
            // The grid counts rows from 1 and the model from 0: model row 3 is grid row 4.
            grid.GetStyleRowCol(static_cast<ROWCOL>(row) + 1, 1, style);
            com::Variant id;
            if (style.interior == caption && SUCCEEDED(grid.GetValueFromRow(static_cast<ROWCOL>(row) + 1,
                                                                             com::Variant("qzd_Id"), id)))
                ids.push_back(id.converted(VT_I4).get<VT_I4>());
        }
        return ids;
    }

    // Members are destroyed in reverse order, so the view with its list goes first, then the host,
    // the connection and the database they work on.
    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> connection_;
    com::ComPtr<com::ComObject<ListHost>> host_;
    std::unique_ptr<QWidget> view_;
    CListCnt* list_ = nullptr;
    // Reads the rows from first to last, so a comparison checks the sorting along with the
    // contents. A row whose id cannot be read is left out and shows as a shorter result.
    std::vector<long> ids()
    {
        std::vector<long> shown;
        for (int row = 1; row <= static_cast<int>(list_->Grid()->OnGetRecordCount()); ++row) {
            com::Variant id;
            if (SUCCEEDED(list_->Grid()->GetValueFromRow(static_cast<ROWCOL>(row), com::Variant("qzd_Id"), id)))
                shown.push_back(id.converted(VT_I4).get<VT_I4>());
        }
        return shown;
    }

    Bar* bar_ = nullptr;
    WatchedFindBarProvider watchedProvider_;
};

using FindBar = TaskListBar<CGridInstynktFindDlg>;
using FilterBar = TaskListBar<CGridInstynktFilterDlg>;
using PluginFindBar = TaskListBar<WatchedFindBar>;

// Titles in the list's order: cele (4), Ćwiczenia (3), lista płac (6), Łąka (5), Spis u O'Briena (7),
// Zeznanie roczne (1), żółta kartka (2).
TEST_F(FindBar, StepsThroughTheFoundRecordsAndStartsAgainAfterTheLast)
{
    EXPECT_TRUE(bar_->isVisible());
    EXPECT_LE(bar_->geometry().bottom(), list_->Grid()->geometry().top()) << "docked above the grid";
    EXPECT_EQ(text(IDC_BAR_CRITERION), "wg tytułu");
    EXPECT_FALSE(bar_->item(IDC_BAR_APPLY)->isEnabled());

    // ILIKE ignores case, so KA is found in Łąka and żółta kartka. Łąka stands fourth in the list
    // and the other last, which makes id 5 the first of two.
    find("KA");
    EXPECT_EQ(currentId(), 5);
    EXPECT_EQ(text(IDC_FIND_COUNTER), "1/2");
    EXPECT_EQ(text(IDC_BAR_APPLY), "Znajdź następny");
    EXPECT_EQ(marked(), (std::vector<long>{2})) << "the other found row highlighted, the current one selected";
    // The same text again goes on from the current record, and the highlight passes to the record
    // just left.
    find("KA");
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(marked(), (std::vector<long>{5}));
    EXPECT_EQ(text(IDC_FIND_COUNTER), "2/2");
    // There is no third record: this press brings the message and leaves the button offering the
    // first record, where the fourth press arrives.
    find("KA");
    EXPECT_EQ(lastBalloon(), "wg tytułu KA: Przeszukiwanie listy zostało zakończone.");
    EXPECT_EQ(text(IDC_BAR_APPLY), "Znajdź pierwszy");
    find("KA");
    EXPECT_EQ(currentId(), 5) << "and round again";

    find("o'brien");
    EXPECT_EQ(currentId(), 7) << "an apostrophe is only text";
    EXPECT_FALSE(bar_->item(IDC_FIND_SCROLL)->isVisible()) << "one record: nothing to step through";

    // No title holds 100, so the message gains its second line and the text is not kept as the
    // last one looked for.
    find("100%");
    EXPECT_EQ(lastBalloon(),
              "wg tytułu 100%: Przeszukiwanie listy zostało zakończone.\nSzukany element nie został znaleziony");
    EXPECT_EQ(bar_->LastText(), "");

    bar_->SelectCriterion(4);
    EXPECT_EQ(text(IDC_BAR_CRITERION), "wg kwoty");
    find("100");
    EXPECT_EQ(currentId(), 5) << "the amounts above 100 in the list's order: Łąka 300, Zeznanie roczne 100.5";
    EXPECT_EQ(text(IDC_FIND_COUNTER), "1/2");

    // The key goes to the text box, yet it must close the whole bar.
    QTest::keyClick(bar_->item(IDC_BAR_TEXT), Qt::Key_Escape);
    EXPECT_FALSE(bar_->isVisible());
    EXPECT_EQ(list_->Grid()->Marker(), nullptr) << "closing the bar ends the highlighting";
    EXPECT_TRUE(marked().empty());
}

// The texts looked for are kept in the order a Polish reader expects; a message points at the bar's
// picture, a little inside it.
TEST_F(FindBar, KeepsTheTextsInPolishOrderAndTellsAtItsPicture)
{
    // Looked for in neither alphabetical nor reverse order. Sorting by bytes would give Zeznanie,
    // cele, Łąka, since capitals come before small letters and Ł after both; only Polish collation
    // gives the order expected below.
    for (const char* looked : {"Zeznanie", "Łąka", "cele"})
        find(QString::fromUtf8(looked));
    const auto* combo = qobject_cast<QComboBox*>(bar_->item(IDC_BAR_TEXT));
    std::vector<std::string> history;
    for (int k = 0; k < combo->count(); ++k)
        history.push_back(combo->itemText(k).toStdString());
    EXPECT_EQ(history, (std::vector<std::string>{"cele", "Łąka", "Zeznanie"}));

    // A text that is not found raises the balloon whose anchor is checked.
    find("100%");
    const auto balloons = CBalloonHelp::OpenBalloons();
    ASSERT_FALSE(balloons.empty());
    const QWidget* picture = bar_->item(IDC_BAR_PICTURE);
    EXPECT_EQ(balloons.back()->Anchor(), picture->mapToGlobal(QPoint(5, 5)));
}

// Stepping through the found records moves only when the scroll box moves.
TEST_F(FindBar, TheScrollBarStepsOnlyWhenItsBoxMoves)
{
    find("KA");
    ASSERT_EQ(text(IDC_FIND_COUNTER), "1/2");
    auto* scroll = qobject_cast<QScrollBar*>(bar_->item(IDC_FIND_SCROLL));
    ASSERT_NE(scroll, nullptr);
    // Row 1 is cele, id 4, which is not among the found records. Had the action below moved the
    // list, the current id would be 5.
    list_->Grid()->SetCurrentCell(1, 1); // the user went elsewhere in the list
    scroll->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(currentId(), 4) << "the box stood at its start: nothing moves";
    // Now the box does move, from the first record to the second, and the list goes to that found
    // record, not to the row after the one the user chose.
    scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(text(IDC_FIND_COUNTER), "2/2");
    EXPECT_EQ(currentId(), 2);
}

// The bar opened by its key takes the typing at once: its focus goes on to the text.
TEST_F(FindBar, TheOpenedBarTakesTheTypingInItsText)
{
    // Qt reports a focus widget only for an active window, so the view is activated and the
    // waiting events are delivered before the focus is read.
    view_->activateWindow();
    QApplication::setActiveWindow(view_.get());
    QCoreApplication::processEvents();
    QWidget* combo = bar_->item(IDC_BAR_TEXT);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // An editable combo box may leave the focus with the line edit inside it, so a widget within
    // the combo counts as well.
    EXPECT_TRUE(focused == combo || combo->isAncestorOf(focused)) << focused->metaObject()->className();
}

// A query the database refuses finds nothing, and that is all the user hears; nothing is logged.
TEST_F(FindBar, ARefusedQueryIsNotFoundAndNothingMore)
{
    bar_->SelectCriterion(4);
    // Made before the search, so that a warning written during it is collected.
    const LoggedWarnings warnings;
    find("sto");
    EXPECT_EQ(lastBalloon(), "wg kwoty sto: Przeszukiwanie listy zostało zakończone.\nSzukany element nie został znaleziony");
    EXPECT_EQ(LoggedWarnings::own(), std::vector<std::string>{});
}

// A plug-in's bar reaches the handlers by their names: a typed text, a chosen criterion, the button.
TEST_F(FilterBar, ItsHandlersAreReachedByName)
{
    auto* combo = qobject_cast<QComboBox*>(bar_->item(IDC_BAR_TEXT));
    combo->setEditText("KA");
    bar_->OnSearchEditChange();
    EXPECT_TRUE(bar_->item(IDC_BAR_APPLY)->isEnabled());
    EXPECT_EQ(text(IDC_BAR_APPLY), "Wybierz teraz");
    // The handler narrows the list to the two titles with ka, in the list's order: Łąka, then
    // żółta kartka.
    bar_->OnFindClicked();
    EXPECT_EQ(ids(), (std::vector<long>{5, 2}));
    bar_->OnNotifyAccording(4);
    EXPECT_EQ(text(IDC_BAR_CRITERION), "wg kwoty");
}

// Without criteria the bar does nothing: the filter in force stays.
TEST_F(FilterBar, WithoutCriteriaTheFilterInForceStays)
{
    find("KA");
    // Kept for comparison: lista matches lista płac alone, so a filter that still ran would leave
    // just id 6.
    const std::vector<long> narrowed = ids();
    ASSERT_EQ(narrowed, (std::vector<long>{5, 2}));
    bar_->ClearCriteria();
    find("lista");
    EXPECT_EQ(ids(), narrowed);
}

// A text no condition can hold leaves the list as it was, and nothing is logged.
TEST_F(FilterBar, AnImpossibleTextLeavesTheListAndLogsNothing)
{
    const std::vector<long> before = ids();
    const LoggedWarnings warnings;
    // A zero character stands between a and b, which a PostgreSQL text value cannot contain.
    find(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(ids(), before);
    EXPECT_EQ(LoggedWarnings::own(), std::vector<std::string>{});
}

// A plug-in's bar is reached through the bar's own steps; a bar without criteria does nothing.
TEST_F(PluginFindBar, RunsThroughTheDerivedBarsOperations)
{
    EXPECT_TRUE(bar_->IsResultBOF()) << "no result yet";
    find("KA");
    EXPECT_EQ(bar_->queries, 1);
    EXPECT_FALSE(bar_->IsResultBOF());
    // The text is unchanged, so the bar steps. A count of 1 after two presses shows that the first
    // press made no step through this method.
    find("KA");
    EXPECT_EQ(bar_->steps, 1);
    EXPECT_EQ(currentId(), 2);
    // Another text means a new query, the second one counted. That count must then stay at 2 once
    // the criteria are gone.
    find("100%");
    EXPECT_TRUE(bar_->IsResultBOF()) << "nothing found";

    bar_->ClearCriteria();
    // The balloon of the unsuccessful search may still be open, so the numbers before and after
    // are compared.
    const std::size_t balloons = CBalloonHelp::OpenBalloons().size();
    find("KA");
    EXPECT_EQ(bar_->queries, 2) << "no query without criteria";
    EXPECT_EQ(CBalloonHelp::OpenBalloons().size(), balloons) << "and no message";
}

// The combo box and the link take what a wider bar gains; the buttons keep to the right edge.
template <class Bar>
void checkBarLayout(Bar& bar, QWidget& list, const std::vector<UINT>& shifted, const std::vector<UINT>& small)
{
    // Reads the position anew at each call; combo, link and before keep the values from before the
    // widening.
    const auto place = [&bar](UINT id) { return bar.item(id)->geometry(); };
    const QRect combo = place(IDC_BAR_TEXT);
    const QRect link = place(IDC_BAR_CRITERION);
    std::vector<QRect> before;
    for (const UINT id : shifted)
        before.push_back(place(id));
    const int width = bar.width();
    // The bar is docked in the list and follows its width once the events have been processed.
    list.resize(list.width() + 200, list.height());
    QCoreApplication::processEvents();
    ASSERT_EQ(bar.width(), width + 200);
    EXPECT_EQ(place(IDC_BAR_TEXT).width(), combo.width() + 200);
    EXPECT_EQ(place(IDC_BAR_CRITERION).width(), link.width() + 200);
    EXPECT_EQ(place(IDC_BAR_TEXT).top(), combo.top());
    for (std::size_t i = 0; i < shifted.size(); ++i) {
        EXPECT_EQ(place(shifted[i]).left(), before[i].left() + 200) << shifted[i];
        EXPECT_EQ(place(shifted[i]).size(), before[i].size()) << shifted[i];
    }
    for (const UINT id : small)
        EXPECT_EQ(bar.item(id)->font(), CVelStock::GetFont(VEL_FONT_ARIAL7)) << id;
    // The width the list has beyond the bar's; adding it back makes the bar exactly 120 wide.
    const int margin = list.width() - bar.width();
    list.resize(margin + 120, list.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.width(), 120) << "a list narrower than the bar's template narrows the bar too";
}

TEST_F(FilterBar, WidensItsTextAndLinkAndKeepsItsButtonsRight)
{
    checkBarLayout(*bar_, *list_, {IDC_BAR_APPLY, IDC_BAR_CLEAR, IDCANCEL}, {IDC_BAR_CRITERION});
}

// The scroll bar and the counter move along with the buttons here, so both are named among the
// shifted controls, and the counter shares the small font with the link.
TEST_F(FindBar, WidensItsTextAndLinkAndKeepsItsButtonsRight)
{
    checkBarLayout(*bar_, *list_, {IDC_BAR_APPLY, IDCANCEL, IDC_FIND_SCROLL, IDC_FIND_COUNTER},
                   {IDC_BAR_CRITERION, IDC_FIND_COUNTER});
}

TEST_F(FindBar, ClosingTheListWritesTheHistory)
{
    EXPECT_EQ(historyAfterClosing([&] { find("KA"); }), "KA");
}

// Without a search there is nothing to keep, yet the old value stare must be overwritten, or it
// would outlive the bar's empty history.
TEST_F(FindBar, ClosingTheListWritesAnEmptyHistoryToo)
{
    EXPECT_EQ(historyAfterClosing([] {}), "");
}

TEST_F(FilterBar, NarrowsTheListUntilClearedOrClosed)
{
    EXPECT_EQ(ids(), (std::vector<long>{4, 3, 6, 5, 7, 1, 2}));
    EXPECT_EQ(text(IDC_BAR_CRITERION), "wg tytułu");
    find("KA");
    EXPECT_EQ(ids(), (std::vector<long>{5, 2}));
    EXPECT_TRUE(bar_->HasAppliedCriteria());
    EXPECT_TRUE(bar_->item(IDC_BAR_CLEAR)->isEnabled());
    // The text equals the one already applied, so the button offers to choose again.
    qobject_cast<QComboBox*>(bar_->item(IDC_BAR_TEXT))->setEditText("KA");
    EXPECT_EQ(text(IDC_BAR_APPLY), "Wybierz ponownie");

    find("o'brien");
    EXPECT_EQ(ids(), (std::vector<long>{7})) << "an apostrophe is only text";
    // The quotes and brackets are part of the text looked for, and no title holds them.
    find("1%') OR ('1'='1");
    EXPECT_TRUE(ids().empty()) << "the text cannot widen the condition";

    bar_->SelectCriterion(4);
    EXPECT_EQ(bar_->LastText(), "");
    EXPECT_TRUE(ids().empty()) << "the old filter stays until the next press";
    find("100");
    EXPECT_EQ(ids(), (std::vector<long>{5, 1}));

    QTest::mouseClick(bar_->item(IDC_BAR_CLEAR), Qt::LeftButton);
    EXPECT_EQ(ids().size(), 7u);
    EXPECT_FALSE(bar_->item(IDC_BAR_CLEAR)->isEnabled());

    // The criterion is still the amount, compared with greater than: 300 leaves out Łąka, whose
    // amount is exactly 300, while 200 lets it in and leaves out Zeznanie roczne with 100.5.
    bar_->SetFilter("300");
    EXPECT_EQ(ids(), (std::vector<long>{}));
    bar_->SetFilter("200");
    EXPECT_EQ(ids(), (std::vector<long>{5}));
    QTest::keyClick(bar_->item(IDC_BAR_TEXT), Qt::Key_Escape);
    EXPECT_FALSE(bar_->isVisible());
    EXPECT_EQ(ids().size(), 7u) << "closing the bar lifts the filter";
}

// The bar's own layout: the buttons at their places, the link under all of them.
TEST(FilterBarTemplate, PlacesItsControlsAsDrawn)
{
    CGridInstynktFilterDlg bar;
    const auto layout = FindDialogTemplate("IDD_INSTYNKT_FILTER");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->size, QSize(246, 23));
    // Rectangles are left, top, width and height. The buttons end at 13 and the link starts at 14;
    // the link and the last button both end at 244 of the bar's 246. The combo box's height of 100
    // includes its dropped-down list.
    const std::map<int, QRect> places{{IDC_BAR_PICTURE, {1, 1, 15, 13}},   {IDC_BAR_CRITERION, {18, 14, 226, 8}},
                                      {IDC_BAR_TEXT, {18, 1, 90, 100}},     {IDC_BAR_APPLY, {111, 1, 55, 12}},
                                      {IDC_BAR_CLEAR, {168, 1, 40, 12}},    {IDCANCEL, {209, 1, 35, 12}}};
    // The counts are compared first because the loop sees only the controls that are present; at()
    // throws for an id that is not expected.
    ASSERT_EQ(layout->items.size(), places.size());
    for (const qx::ui::DialogItem& item : layout->items)
        EXPECT_EQ(item.rect, places.at(item.id)) << item.id;
}

// The bars' push buttons are flat.
TEST(BarTemplates, HaveFlatButtons)
{
    CGridInstynktFilterDlg filter;
    CGridInstynktFindDlg find;
    for (const char* name : {"IDD_INSTYNKT_FILTER", "IDD_INSTYNKT_FIND"}) {
        const auto layout = FindDialogTemplate(name);
        ASSERT_TRUE(layout) << name;
        for (const qx::ui::DialogItem& item : layout->items) {
            if (item.className == "Button") {
                EXPECT_TRUE(item.style & BS_FLAT) << name << " " << item.id;
            }
        }
    }
}

// Clearing the filter or choosing another criterion leaves the apply button as the last edit
// made it; only an edit of the text brings it up to date.
TEST_F(FilterBar, TheApplyButtonFollowsOnlyTheEditsOfTheText)
{
    auto* edit = qobject_cast<QComboBox*>(bar_->item(IDC_BAR_TEXT))->lineEdit();
    // The text is applied and then really edited: Backspace leaves K and the typed A restores KA.
    // That edit is needed because the button is brought up to date by edits alone; with the text
    // equal to the applied one it offers to choose again.
    const auto retype = [&] {
        find("KA");
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, "A");
        ASSERT_EQ(text(IDC_BAR_APPLY), "Wybierz ponownie");
    };
    retype();
    QTest::mouseClick(bar_->item(IDC_BAR_CLEAR), Qt::LeftButton);
    EXPECT_EQ(ids().size(), 7u);
    EXPECT_EQ(text(IDC_BAR_APPLY), "Wybierz ponownie") << "clearing";

    retype();
    bar_->SelectCriterion(4);
    EXPECT_EQ(text(IDC_BAR_APPLY), "Wybierz ponownie") << "another criterion";
    // The edit makes the text KAx under the new criterion, so the button's outdated wording
    // changes at last.
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(text(IDC_BAR_APPLY), "Wybierz teraz");
}

} // namespace
} // namespace qx::controls
