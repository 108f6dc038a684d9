// The tasks view on an office database: occurrences of the chosen month, an occurrence marked done
// from the list, and the views' performer filters.

#include "controls/grid/basecustgridcfg.h"
#include "controls/testing/loggedwarnings.h"
#include "framework/app/tests/test_support.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/linklist.h"
#include "plugins/clients/processes/tests/clients_office.h"
#include "plugins/clients/tasks/itaskstate.h"
#include "plugins/clients/tasks/tasksview.h"
#include "plugins/clients/tasks/templatesview.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace qx::entara {
namespace {

using com::OleDateTime;
using com::Variant;

template <class ViewT>
class ViewService : public flg::CComFlgService {
public:
    CLSID GetClassId() const override { return kZadaniaSvc.clsid; }
    flg::CFlgServiceView* CreateViewObject() override { return new ViewT(this, Frame(), Instance()); }
    ViewT* view() const { return static_cast<ViewT*>(View()); }
};

// The grid container of each view: the tasks view's is on its page.
controls::CListCnt& listOf(CZadaniaSvcView& view) { return view.m_wndPage.m_wndList; }
controls::CListCnt& listOf(CZadaniaWzorceSvcView& view) { return view.m_wndList; }

template <class ViewT>
class TaskViews : public testing::Test {
protected:
    void SetUp() override
    {
        office_.host.app.m_pInfo->m_nUserId = 2;
        office_.exec("INSERT INTO qzd__Zadanie (qzd_Id, qzd_Tytul, qzd_Typ, qzd_TerminWykonania, qzd_IdWykonawcy) VALUES "
                     "(100, 'VAT-7', 0, '2024-01-25 10:00', 2), (200, 'Bilans', 1, '2024-03-31 12:00', 1);"
                     "INSERT INTO qzd_ZadanieKh VALUES (1, 100, 1), (2, 100, 3), (3, 200, 2);");
        ASSERT_EQ(service_->Init(office_.host.factory(), Variant()), S_OK);
        ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
        view_ = service_->view();
        frame_->window.show();
        view_->show();
    }
    void TearDown() override { service_->Destroy(); }
    // Every row's fields, rows in the order of their texts (the grid sorts as the user chose).
    std::string rows(const std::vector<const char*>& fields)
    {
        std::vector<std::string> lines;
        auto* rs = listOf(*view_).GetRS();
        if (!rs || rs->recordCount() <= 0)
            return {};
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            std::string line;
            for (const char* field : fields)
                line += rs->fields()[field].value().toText() + "|";
            lines.push_back(line + " ");
        }
        std::sort(lines.begin(), lines.end());
        std::string text;
        for (const auto& line : lines)
            text += line;
        return text;
    }

    fixtures::ClientsOffice office_;
    com::ComPtr<com::ComObject<flg::testing::TestFrame>> frame_ = com::makeObject<flg::testing::TestFrame>();
    com::ComPtr<com::ComObject<ViewService<ViewT>>> service_ = com::makeObject<ViewService<ViewT>>();
    ViewT* view_ = nullptr;
};

using TasksView = TaskViews<CZadaniaSvcView>;
using TemplatesView = TaskViews<CZadaniaWzorceSvcView>;

// The column choice offers what a list can show; the identifiers it reads for its commands are not
// among them.
template <class ViewT>
void ExpectNoIdentifierOffered(ViewT& view, const std::vector<std::string>& identifiers)
{
    controls::CBaseCustGridCfg* columns = listOf(view).GetCfg();
    ASSERT_TRUE(columns);
    QListWidget offered;
    columns->FillAwaiableColumnsCheckListBox(&offered);
    ASSERT_GT(offered.count(), 0);
    for (int row = 0; row < offered.count(); ++row)
        EXPECT_EQ(std::count(identifiers.begin(), identifiers.end(), offered.item(row)->text().toStdString()), 0)
            << offered.item(row)->text().toStdString() << " is offered";
}

TEST_F(TasksView, TheColumnChoiceOffersNoIdentifier) { ExpectNoIdentifierOffered(*view_, {"Id", "IdKontrahent"}); }

TEST_F(TemplatesView, TheColumnChoiceOffersNoIdentifier)
{
    ExpectNoIdentifierOffered(*view_, {"qzd_Id", "qzd_IdTworcy", "qzd_IdWykonawcy"});
}

// Every column is read with the list, keeps the option word 4 and centres its heading; the due date and
// the status are centred in their cells and sums; the type and the process are offered, not shown at first.
TEST_F(TasksView, TheColumnsCarryTheValuesOfTheirDesign)
{
    controls::CBaseCustGridCfg* cfg = view_->m_wndPage.m_wndList.GetCfg();
    ASSERT_NE(cfg, nullptr);
    const struct {
        std::int32_t id, offered, shown, centred;
    } columns[] = {{1, 0, 0, 0}, {2, 1, 1, 0}, {3, 1, 1, 1}, {4, 1, 1, 1},  {5, 0, 0, 0}, {6, 1, 1, 0},
                   {7, 1, 1, 0}, {8, 1, 1, 0}, {9, 1, 0, 0}, {10, 1, 0, 0}, {11, 1, 0, 0}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.id);
        const controls::CVelColInfoCustImpl* column = cfg->GetColumnInfo(int(cfg->GetIndexFromColumnID(c.id)));
        ASSERT_NE(column, nullptr);
        const std::vector<std::int32_t> values{column->bForceInSQL,  column->bReadOnly,    column->bAllowShow,
                                               column->nColOption,   column->nHeaderAlign, column->nRowAlign,
                                               column->nSumAlign,    column->bVisible};
        EXPECT_EQ(values, (std::vector<std::int32_t>{1, 0, c.offered, 4, 1, c.centred, c.centred, c.shown}));
    }
}

// The view's body is the occurrence page, a plain child below the title; the filter panel stands above
// the list inside the page.
TEST_F(TasksView, TheBodyIsThePageWithTheFilterAboveTheList)
{
    QWidget* body = ui::dialogItem(view_, flg::kMainPaneId);
    ASSERT_EQ(body, &view_->m_wndPage);
    EXPECT_EQ(view_->GetBodyWnd(), body);
    EXPECT_EQ(ui::windowStyle(body) & (WS_CHILD | WS_POPUP | WS_CAPTION), DWORD(WS_CHILD));
    EXPECT_TRUE(ui::windowExStyle(body) & WS_EX_CONTROLPARENT);
    EXPECT_GE(body->y(), view_->m_wndTitle.geometry().bottom());
    QWidget* filter = ui::dialogItem(body, kTasksPageFilter);
    QWidget* list = ui::dialogItem(body, kTasksPageList);
    ASSERT_EQ(filter, &view_->m_wndPage.m_wndFilter);
    ASSERT_EQ(list, &view_->m_wndPage.m_wndList);
    EXPECT_LE(filter->geometry().bottom(), list->y());
    EXPECT_EQ(body->height(), view_->height() - body->y() - view_->m_nBorder);
    EXPECT_EQ(list->width(), body->width());
    // The list grows down with the page, keeping the few pixels below it the page's design leaves.
    EXPECT_LT(body->height() - 1 - list->geometry().bottom(), 8);
}

// Insert, Ctrl+N, Enter and F3 are the list's keys: pressed on the view's title or filter they
// reach no command of the view.
TEST_F(TasksView, TheViewItselfTranslatesNoKeyOfTheList)
{
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Insert), Qt::CTRL | Qt::Key_N,
                                      QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_F3)}) {
        const QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
        EXPECT_EQ(view_->StandardAccelerators().match(press), 0u) << key.toCombined();
    }
}

// The title's "Drukuj" is offered and sends its command to the view, whose print prints nothing.
TEST_F(TasksView, TheTitlesPrintLinkIsOfferedAndPrintsNothing)
{
    QWidget* print = ui::dialogItem(&view_->m_wndTitle, flg::ID_OBJECT_PRINT);
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isEnabled());
    const std::string before = office_.rows("qzd__Zadanie", "qzd_Id");
    ui::sendMessage(view_, WM_COMMAND, flg::ID_OBJECT_PRINT, 0);
    EXPECT_EQ(office_.rows("qzd__Zadanie", "qzd_Id"), before);
}

// The templates view keeps no state of its own: its stored configuration is the version alone.
TEST_F(TemplatesView, ItsStoredConfigurationIsTheVersionAlone)
{
    view_->SaveViewSettings();
    EXPECT_EQ(office_.column("SELECT length(vwcg_Data) FROM vw__Konfiguracja WHERE vwcg_Section = 'Tarvik.ZadaniaWzorce'"),
              "4 ");
}

// A choice made in the filter panel rebuilds the list at once.
TEST_F(TasksView, AChoiceInTheFilterRebuildsTheList)
{
    auto& filter = view_->m_wndPage.m_wndFilter;
    filter.m_now = [] { return OleDateTime(2024, 3, 10); };
    ASSERT_TRUE(filter.ChoosePeriod(tpMonth));
    filter.LoadData();
    view_->m_wndPage.ApplyFilter();
    EXPECT_EQ(rows({"Id", "IdKontrahent"}), "100|1| 100|3| 200|2| ");
    selectLinkEntry(ui::dialogItem(&filter, kTasksStateCombo), 1);
    filter.SetModified(true);
    EXPECT_EQ(filter.m_state.state, 1);
    EXPECT_EQ(rows({"Id", "IdKontrahent"}), "");
}

TEST_F(TasksView, ListsTheMonthsOccurrencesAndMarksOneDone)
{
    auto& filter = view_->m_wndPage.m_wndFilter;
    filter.m_now = [] { return OleDateTime(2024, 3, 10); };
    ASSERT_TRUE(filter.ChoosePeriod(tpMonth));
    filter.LoadData();
    view_->m_wndPage.ApplyFilter();
    EXPECT_EQ(rows({"Id", "IdKontrahent", "Zrealizowane"}), "100|1|0| 100|3|0| 200|2|0| ");
    // The done flag is a truth, as the list's other users read it.
    EXPECT_EQ(listOf(*view_).GetRS()->fields()["Zrealizowane"].type(), ado::adBoolean);

    ASSERT_TRUE(view_->m_wndPage.m_wndList.Grid()->MoveToID(Variant(std::int32_t(100)), 1, 1));
    view_->m_wndPage.OnDone();
    ASSERT_EQ(office_.host.app.notifications.size(), 1u);
    const auto& sent = office_.host.app.notifications[0];
    view_->OnFrameEvent(sent.clsid, sent.kind, sent.id);
    EXPECT_EQ(office_.rows("qzd_ZadanieStan", "qzs_IdKontrahent"), "100|1|2024|3|-1|\n");
    EXPECT_EQ(rows({"Id", "IdKontrahent", "Zrealizowane"}), "100|1|-1| 100|3|0| 200|2|0| ");
}

// A state change held back while the view was hidden names the first client only; when it stands
// for several, a list filtered to another client is built again too.
TEST_F(TasksView, AStateChangeHeldBackForSeveralClientsRebuildsTheList)
{
    auto& filter = view_->m_wndPage.m_wndFilter;
    filter.m_now = [] { return OleDateTime(2024, 3, 10); };
    ASSERT_TRUE(filter.ChoosePeriod(tpMonth));
    filter.LoadData();
    view_->m_wndPage.ApplyFilter();
    selectLinkEntry(ui::dialogItem(&filter, kTasksClientCombo), 3);
    filter.SetModified(true);
    ASSERT_EQ(rows({"Id", "IdKontrahent", "Zrealizowane"}), "100|3|0| ");
    office_.exec("INSERT INTO qzd_ZadanieStan (qzs_IdZadanie, qzs_IdKontrahent, qzs_Rok, qzs_Miesiac, qzs_Zrealizowane)"
                 " VALUES (100, 3, 2024, 3, TRUE)");
    const Variant firstClient(std::int64_t((std::int64_t(1) << 32) | 100));
    view_->ReadHeldBackChange(true, [&] { view_->OnFrameEvent(IZadanieStan::iid, 2, firstClient); });
    EXPECT_EQ(rows({"Id", "IdKontrahent", "Zrealizowane"}), "100|3|-1| ");
}

TEST_F(TasksView, AUserWithoutTheRightSeesOnlyHisAndNobodysClients)
{
    office_.host.denyRight(kRightAllClients);
    service_->Destroy();
    service_ = com::makeObject<ViewService<CZadaniaSvcView>>();
    ASSERT_EQ(service_->Init(office_.host.factory(), Variant()), S_OK);
    ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
    view_ = service_->view();
    view_->GetBodyWnd();
    view_->m_wndPage.m_wndFilter.m_now = [] { return OleDateTime(2024, 3, 10); };
    ASSERT_TRUE(view_->m_wndPage.m_wndFilter.ChoosePeriod(tpMonth));
    view_->m_wndPage.m_wndFilter.LoadData();
    view_->m_wndPage.ApplyFilter();
    // Client 2 is the head user's own.
    EXPECT_EQ(rows({"Id", "IdKontrahent"}), "100|1| 100|3| ");
}

// A user who may not see every client finds in the filter, as in the list, only his own clients and
// nobody's.
TEST_F(TasksView, TheClientFilterOffersAUserWithoutTheRightHisOwnAndNobodysClients)
{
    office_.host.denyRight(kRightAllClients);
    service_->Destroy();
    service_ = com::makeObject<ViewService<CZadaniaSvcView>>();
    ASSERT_EQ(service_->Init(office_.host.factory(), Variant()), S_OK);
    ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
    view_ = service_->view();
    view_->GetBodyWnd();
    view_->m_wndPage.m_wndFilter.LoadData();
    std::string offered;
    for (const long id : linkEntryIds(ui::dialogItem(&view_->m_wndPage.m_wndFilter, kTasksClientCombo)))
        offered += std::to_string(id) + " ";
    EXPECT_EQ(offered, std::to_string(kNoneId) + " " +
                           office_.column("SELECT qkh_Id FROM qkh__Kontrahent WHERE qkh_IdUzytkownik IS NULL "
                                          "OR qkh_IdUzytkownik = 2 ORDER BY qkh_NazwaPelna"));
    EXPECT_EQ(offered.find(" 2 "), std::string::npos) << "client 2 is the head user's own";
}

// A month or span of the user's own shows on the link; the entries of the list keep their words.
TEST_F(TasksView, AChosenSpanShowsOnTheLinkAndTheEntriesKeepTheirWords)
{
    TaskFilterState& state = view_->m_wndPage.m_wndFilter.m_state;
    QWidget* link = ui::dialogItem(&view_->m_wndPage.m_wndFilter, kTasksPeriodCombo);
    const struct {
        long code;
        OleDateTime from, to;
        const char* shown;
        const char* entry;
    } cases[] = {{tpAnyPeriod, OleDateTime(2024, 1, 2), OleDateTime(2024, 3, 4), "od 2024-01-02 do 2024-03-04",
                  "dowolny okres"},
                 {tpAnyMonth, OleDateTime(2023, 11, 1), OleDateTime(2023, 11, 30), "Listopad 2023", "dowolny miesiąc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        state.periodCode = c.code;
        state.from = c.from;
        state.to = c.to;
        view_->m_wndPage.m_wndFilter.LoadData();
        const std::string text = ui::windowText(link);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.shown);
        const auto codes = linkEntryIds(link);
        const auto at = std::find(codes.begin(), codes.end(), c.code);
        ASSERT_NE(at, codes.end());
        EXPECT_EQ(linkEntryText(link, int(at - codes.begin())), c.entry);
    }
}

// A list whose done flags cannot be read ends where it failed: neither the user nor the error log is told.
TEST_F(TasksView, AListThatCannotBeBuiltShowsNothingAndLogsNothing)
{
    auto recording = std::make_unique<app::testing::RecordingProgress>();
    const auto& tips = recording->tips;
    office_.host.app.m_pProgress = std::move(recording);
    office_.exec("DROP TABLE qzd_ZadanieStan");
    view_->m_wndPage.m_wndFilter.m_now = [] { return OleDateTime(2024, 3, 10); };
    ASSERT_TRUE(view_->m_wndPage.m_wndFilter.ChoosePeriod(tpMonth));
    view_->m_wndPage.m_wndFilter.LoadData();
    const controls::testing::LoggedWarnings warnings;
    view_->m_wndPage.ApplyFilter();
    EXPECT_TRUE(tips.empty());
    EXPECT_TRUE(warnings.collected().empty()) << warnings.collected().front();
    EXPECT_EQ(rows({"Id"}), "");
}

// A failure while the done flags are read ends the build; the rows appended before it stay.
TEST_F(TasksView, AFailureMidwayKeepsTheRowsAppendedBeforeIt)
{
    // The third question of the done flags fails.
    office_.exec("ALTER TABLE qzd_ZadanieStan RENAME TO qzd_ZadanieStanDane;"
                 "CREATE SEQUENCE pytania_o_stan;"
                 "CREATE FUNCTION pytanie_o_stan() RETURNS boolean LANGUAGE plpgsql VOLATILE AS $$ BEGIN "
                 "IF nextval('pytania_o_stan') > 2 THEN RAISE EXCEPTION 'trzecie pytanie'; END IF; RETURN true; END $$;"
                 "CREATE VIEW qzd_ZadanieStan AS SELECT s.* FROM (SELECT pytanie_o_stan() AS g) AS pytanie "
                 "LEFT JOIN qzd_ZadanieStanDane AS s ON pytanie.g");
    auto& filter = view_->m_wndPage.m_wndFilter;
    filter.m_now = [] { return OleDateTime(2024, 3, 10); };
    ASSERT_TRUE(filter.ChoosePeriod(tpMonth));
    filter.LoadData();
    view_->m_wndPage.ApplyFilter();
    auto* rs = listOf(*view_).GetRS();
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->recordCount(), 2);
}

// The filter is the view's kept configuration: the next opening shows the same span, and the list
// built for it.
TEST_F(TasksView, TheFilterIsKeptForTheNextOpening)
{
    TaskFilterState& state = view_->m_wndPage.m_wndFilter.m_state;
    state.periodCode = tpAnyPeriod;
    state.from = OleDateTime(2024, 3, 1);
    state.to = OleDateTime(2024, 3, 31, 23, 59, 59);
    view_->m_wndPage.m_wndFilter.LoadData();
    view_->m_wndPage.ApplyFilter();
    service_->Destroy();

    service_ = com::makeObject<ViewService<CZadaniaSvcView>>();
    ASSERT_EQ(service_->Init(office_.host.factory(), Variant()), S_OK);
    ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
    view_ = service_->view();
    view_->show();
    view_->GetBodyWnd();
    const std::string shown = ui::windowText(ui::dialogItem(&view_->m_wndPage.m_wndFilter, kTasksPeriodCombo));
    EXPECT_EQ(shown.substr(0, shown.find('\n')), "od 2024-03-01 do 2024-03-31");
    EXPECT_EQ(rows({"Id", "IdKontrahent"}), "100|1| 100|3| 200|2| ");
}

// A saved performer who is no longer a user is shown as none chosen and filters nothing.
TEST_F(TasksView, APerformerTheListLacksIsNotChosenAndFiltersNothing)
{
    auto& filter = view_->m_wndPage.m_wndFilter;
    filter.m_now = [] { return OleDateTime(2024, 3, 10); };
    ASSERT_TRUE(filter.ChoosePeriod(tpMonth));
    filter.m_state.performer = 999;
    filter.LoadData();
    EXPECT_EQ(chosenLinkEntry(ui::dialogItem(&filter, kTasksPerformerCombo), kNoneId), kNoneId);
    view_->m_wndPage.ApplyFilter();
    EXPECT_EQ(filter.m_state.performer, kNoneId);
    EXPECT_EQ(rows({"Id", "IdKontrahent"}), "100|1| 100|3| 200|2| ");
}

TEST_F(TemplatesView, APerformerTheListLacksIsNotChosenAndFiltersNothing)
{
    view_->m_wndFilter.m_nPerformer = 999;
    view_->m_wndFilter.LoadData();
    view_->RefreshData();
    EXPECT_EQ(view_->m_wndFilter.m_nPerformer, kNoneId);
    EXPECT_EQ(rows({"qzd_Id"}), "100| 200| ");
}

TEST_F(TemplatesView, TheTitleColumnHasItsDesignedCaption)
{
    controls::CBaseCustGridCfg* cfg = view_->m_wndList.GetCfg();
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->GetColumnInfo(int(cfg->GetIndexFromColumnID(2)))->strDefCaption, "Tytul");
}

TEST_F(TemplatesView, ShowsTheUsersOwnTasksOrEveryTask)
{
    EXPECT_EQ(rows({"qzd_Id", "qzd_Wykonawca"}), "100|Żak Ewa| ");
    view_->m_wndFilter.m_nPerformer = kAnyId;
    view_->m_wndFilter.LoadData();
    view_->RefreshData();
    EXPECT_EQ(rows({"qzd_Id"}), "100| 200| ");
}

} // namespace
} // namespace qx::entara
