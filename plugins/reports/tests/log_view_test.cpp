// The operation log as the frame shows it: its entries under the filter, the service's menu and
// buttons, deleting selected entries and showing one in its dialog.

#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/counted_statements.h"
#include "platform/com/class_registry.h"
#include "platform/ui/commandupdate.h"
#include "plugins/reports/log/logview.h"
#include "plugins/reports/log/raport.h"
#include "plugins/reports/log/raportdlg.h"
#include "plugins/reports/services/services.h"
#include "plugins/reports/tests/vantel_test_support.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QSizeGrip>

#include <gtest/gtest.h>

#include <algorithm>

namespace qx::vantel {
namespace {

using com::Variant;

// The view with the question answered by the test.
class AnsweredLogView : public CRaportySvcView {
public:
    using CRaportySvcView::CRaportySvcView;
    // One element for each question, holding the number of entries it was about; a test can thus
    // check both how often and about how many it was asked.
    std::vector<std::size_t> asked;
    bool answer = true;

protected:
    // Replaces the real question, which would wait for a user and stop the test.
    bool ConfirmDelete(std::size_t count) override
    {
        asked.push_back(count);
        return answer;
    }
};

class TestLogService : public CCoRaportySvc {
public:
    // The service builds its view here, so this is what makes the cast in SetUp valid.
    flg::CFlgServiceView* CreateViewObject() override { return new AnsweredLogView(this, Frame(), Instance()); }
};

class LogView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dates rise with the ids, so newest first means 3, 2, 1. The users are 1, 7 and none,
        // which leaves one entry for a filter on user 7. The ids are given outright and do not
        // move the table's sequence.
        db.exec("INSERT INTO qrp_Raport (qrp_Id, qrp_Operacja, qrp_Okres, qrp_Data, qrp_IdUzytkownik) VALUES "
                "(1, 'Archiwizacja zbiorcza', '', '2008-02-01 10:00:00', 1),"
                "(2, 'Deklaracje VAT-7', 'luty 2008', '2008-03-10 09:00:00', 7),"
                "(3, 'Konwersja', '', '2008-03-11 08:00:00', NULL);"
                "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu) VALUES "
                "(5, 'Alfa', 'Alfa Sp. z o.o.', 'ALFA');"
                "INSERT INTO qrp_RaportSzczegol (qrs_IdRaport, qrs_IdKontrahent, qrs_Opis) VALUES "
                "(2, -1, 'OK'), (2, 5, 'Błąd ''połączenia'''), (1, 5, 'OK')");
        // The service gets its database from Init before Create builds the view.
        ASSERT_EQ(service->Init(db.instance(), Variant()), S_OK);
        ASSERT_EQ(service->Create(frame.get(), db.hostInstance()), S_OK);
        view = static_cast<AnsweredLogView*>(service->View());
        frame->window.show();
        view->show();
    }
    void TearDown() override { service->Destroy(); }
    std::vector<long> listedIds()
    {
        std::vector<long> ids;
        auto* grid = view->m_wndList.Grid();
        // Grid rows count from 1 here. A row that yields no id is left out, so the result can be
        // shorter than the record count.
        for (long row = 1; row <= long(grid->OnGetRecordCount()); ++row) {
            Variant id;
            if (SUCCEEDED(grid->GetIdFromRow(controls::ROWCOL(row), id))) ids.push_back(id.get<VT_I4>());
        }
        return ids;
    }

    // The entry's dialog as shown: its header texts and its help button's caption, then its rows
    // ("client|status", sorted).
    std::pair<std::vector<std::string>, std::vector<std::string>> shownEntry(long id)
    {
        auto entry = com::makeObject<CCoRaport>();
        EXPECT_EQ(static_cast<IFlgItem*>(entry.get())->Load(db.instance(), Variant(std::int32_t(id))), S_OK);
        CRaportDlg dialog(entry.get(), nullptr);
        std::vector<std::string> texts, rows;
        // DoModal does not return until the dialog ends, so the reading is queued beforehand and
        // runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            // The order of the items here is the order of the texts the tests expect.
            for (UINT item : std::initializer_list<UINT>{kRaportOperation, kRaportPeriod, kRaportDate, kRaportUser,
                                                         kRaportRowsLabel, IDHELP})
                texts.push_back(ui::windowText(ui::dialogItem(&dialog, item)));
            auto* grid = dialog.m_pRows->Grid();
            // The model counts its rows from 0, unlike ROWCOL in listedIds.
            for (int r = 0; r < int(grid->OnGetRecordCount()); ++r)
                rows.push_back(grid->Model().index(r, 0).data().toString().toStdString() + "|" +
                               grid->Model().index(r, 1).data().toString().toStdString());
            // Without this DoModal would not return and the test would hang.
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        // Sorted, so that the expectations do not rest on the order in which the rows were read.
        std::sort(rows.begin(), rows.end());
        return {texts, rows};
    }

    // Members are destroyed in reverse order, so the database, declared first, outlasts the
    // service, the frame and the class registration.
    testing::OfficeFixture db;
    // The class stays registered as long as this member lives, that is for the whole test.
    com::ClassRegistration entries = com::registerClass<CCoRaport>();
    com::ComPtr<com::ComObject<flg::testing::TestFrame>> frame = com::makeObject<flg::testing::TestFrame>();
    com::ComPtr<com::ComObject<TestLogService>> service = com::makeObject<TestLogService>();
    AnsweredLogView* view = nullptr;
};

TEST_F(LogView, ListsNewestFirstUnderTheFilterAndMergesItsMenu)
{
    EXPECT_EQ(listedIds(), (std::vector<long>{3, 2, 1}));
    view->m_wndFilter.m_state.user = 7;
    // LoadData brings the state into the filter's controls; the list itself changes with
    // RefreshData.
    view->m_wndFilter.LoadData();
    view->RefreshData();
    EXPECT_EQ(listedIds(), (std::vector<long>{2})) << view->GetUserWhere();
    view->m_wndFilter.m_state.user = kNoUser;
    view->m_wndFilter.LoadData();
    // A user who is not in the list falls back to any user.
    EXPECT_EQ(view->m_wndFilter.m_state.user, kAnyUser);

    ASSERT_EQ(service->Activate(), S_OK);
    // Each menu line is the caption, a tab, the key and the command id. The buttons expected below
    // carry the same two ids, 13376 for showing and 13344 for deleting.
    EXPECT_NE(frame->menuText.find("&Raport=0\n  Po&każ\tEnter=13376\n  &Usuń\tDelete=13344\n"), std::string::npos)
        << frame->menuText;
    EXPECT_EQ(frame->buttons, (std::vector<std::string>{"13376:Pokaż (Enter)", "13344:Usuń (Delete)"}));
}

// The log is written by the operations as they run. Adding, copying or changing an entry opens its
// dialog, which saves nothing: closed by Enter, it leaves the log as it was.
TEST_F(LogView, AddingCopyingOrChangingAnEntryShowsItsDialogAndWritesNothing)
{
    // Whole rows of both tables are kept, so a change in any column would show at the end.
    const std::string logBefore = db.query("SELECT * FROM qrp_Raport ORDER BY qrp_Id");
    const std::string rowsBefore = db.query("SELECT * FROM qrp_RaportSzczegol ORDER BY qrs_Id");
    // Copying and changing need a current entry; entry 2 is one that has rows.
    ASSERT_TRUE(view->m_wndList.Grid()->MoveToID(Variant(std::int32_t{2}), 1, 1));
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Insert", Qt::Key_Insert, Qt::NoModifier},
                {"Ctrl+N", Qt::Key_N, Qt::ControlModifier},
                {"F4", Qt::Key_F4, Qt::NoModifier},
                {"Ctrl+D", Qt::Key_D, Qt::ControlModifier}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        std::string opened;
        // Queued anew for each key and before the key is sent, because the dialog it opens blocks
        // inside PreTranslateMessage. If no dialog is open when it runs, opened stays empty and
        // the check on the title fails instead of the test hanging.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = dialog->windowTitle().toStdString();
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                // sendEvent delivers at once, so the dialog has handled Enter before the lambda
                // ends.
                QApplication::sendEvent(dialog, &enter);
            }
        });
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers);
        // The message carries the grid as its target and the Qt event itself.
        MSG message{view->m_wndList.Grid(), &press};
        EXPECT_EQ(service->PreTranslateMessage(&message), S_OK);
        // If the key opened no dialog, the queued lambda has not run yet. It must run now, because
        // it refers to opened, which ends with this pass of the loop, and it would otherwise close
        // the next key's dialog.
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, "Raport");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Enter closes the dialog";
    }
    EXPECT_EQ(db.query("SELECT * FROM qrp_Raport ORDER BY qrp_Id"), logBefore);
    EXPECT_EQ(db.query("SELECT * FROM qrp_RaportSzczegol ORDER BY qrs_Id"), rowsBefore);
}

// The record commands wait for a current entry: none on an empty list; with the whole list selected
// only "Usuń", which takes the selection, the others being for one entry.
TEST_F(LogView, TheRecordCommandsFollowTheListsSelection)
{
    // Records what the view decides about a command. It starts as on, so a command whose handler
    // does not call enable counts as enabled.
    struct Probe : ui::CommandUpdate {
        bool on = true;
        void enable(bool value) override
        {
            CommandUpdate::enable(value);
            on = value;
        }
    };
    const auto enabled = [&] {
        std::string state;
        // One digit for each record command, in the order of kRecordCommands; the message at the
        // first check names them in that order.
        for (const flg::RecordCommand command : flg::kRecordCommands) {
            Probe probe;
            probe.id = flg::FirstIdOf(command);
            probe.doUpdate(*view, true);
            state += probe.on ? '1' : '0';
        }
        return state;
    };
    auto* grid = view->m_wndList.Grid();
    ASSERT_TRUE(grid->MoveToID(Variant(std::int32_t{2}), 1, 1));
    EXPECT_EQ(enabled(), "111111") << "Dodaj, Popraw, Usuń, Drukuj, Pokaż, Dodaj jako kopię";
    grid->SelectAllRows();
    // The single 1 is in third place, "Usuń".
    EXPECT_EQ(enabled(), "001000");
    db.exec("DELETE FROM qrp_RaportSzczegol; DELETE FROM qrp_Raport");
    // The rows were deleted behind the view's back; the list must be read again before it is
    // empty.
    view->RefreshData();
    ASSERT_EQ(grid->OnGetRecordCount(), 0);
    EXPECT_EQ(enabled(), "000000");
}

// The view has no help topic of its own: F1 over the list opens no page.
TEST_F(LogView, HasNoHelpTopicOfItsOwn)
{
    EXPECT_EQ(view->m_strHelpTopic, "");
}

// The filter's presets follow its own clock; a range keeps its dates.
TEST_F(LogView, TheFilterComputesItsPresetOnItsClock)
{
    auto& filter = view->m_wndFilter;
    // 2008 is a leap year, so the month preset must run from 1 February to the last second of the
    // 29th.
    filter.m_clock = [] { return com::OleDateTime(2008, 2, 13, 10, 0, 0); };
    filter.m_state.kind = kPeriodMonth;
    filter.ComputePresetBounds();
    EXPECT_EQ(filter.m_state.from, com::OleDateTime(2008, 2, 1));
    EXPECT_EQ(filter.m_state.to, com::OleDateTime(2008, 2, 29, 23, 59, 59));
    filter.m_state.kind = kPeriodRange;
    // The clock still says 13 February. If the range were computed like a preset, the start would
    // move away from 5 January.
    filter.m_state.setRange(com::OleDateTime(2008, 1, 5), com::OleDateTime(2008, 1, 6));
    filter.ComputePresetBounds();
    EXPECT_EQ(filter.m_state.from, com::OleDateTime(2008, 1, 5));
}

TEST_F(LogView, AChosenRangeWidensItsLinkAndTheRestOfTheLineMovesAlong)
{
    auto& filter = view->m_wndFilter;
    filter.m_state.kind = kPeriodRange;
    filter.m_state.setRange(com::OleDateTime(2008, 1, 5), com::OleDateTime(2008, 2, 3));
    filter.LoadData();
    QWidget* link = ui::dialogItem(&filter, kLogPeriodLink);
    QWidget* next = ui::dialogItem(&filter, 7105);
    ASSERT_TRUE(link && next);
    // The text is measured in the link's own font, so the check does not depend on the fonts of
    // the machine.
    EXPECT_GE(link->width(), link->fontMetrics().horizontalAdvance("od 2008-01-05 do 2008-02-03"));
    // right() is the last pixel column inside the link, so a greater x means that the two do not
    // overlap.
    EXPECT_GT(next->x(), link->geometry().right());
}

TEST_F(LogView, F5ReadsTheFilteredListAgainAndCtrlPPrintsNothing)
{
    view->m_wndFilter.m_state.user = 7;
    view->m_wndFilter.LoadData();
    view->RefreshData();
    // Written directly to the database, so the view learns of them by the refresh alone. Entry 4
    // belongs to user 7 and passes the filter; entry 5, of user 1, must stay out.
    db.exec("INSERT INTO qrp_Raport (qrp_Id, qrp_Operacja, qrp_Okres, qrp_Data, qrp_IdUzytkownik) VALUES "
            "(4, 'Personel', '', '2008-03-12 08:00:00', 7), (5, 'Personel', '', '2008-03-12 09:00:00', 1)");
    // F5: the frame refreshes every service with the null class.
    ASSERT_EQ(static_cast<IFlgRefresh*>(service.get())->Refresh(GUID_NULL, 0, Variant()), S_OK);
    EXPECT_EQ(listedIds(), (std::vector<long>{4, 2}));
    EXPECT_FALSE(view->m_wndList.GetSubTitle().empty());

    // The log offers showing and deleting only: its list is not printed.
    int printed = 0;
    // The grid's printing is replaced by a counter for the length of this check.
    controls::SetGridPrintEntry([&printed](controls::CBaseGrid*, const std::string&, const std::string&,
                                           const std::string&, const controls::ConnectionPtr&) { ++printed; });
    QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    view->TranslateAccel(&ctrlP);
    // The counter is a local variable captured by reference, so the entry is reset before the test
    // ends and before a failing check can leave it set.
    controls::SetGridPrintEntry({});
    EXPECT_EQ(printed, 0);
}

// F5 and "Odśwież" refill the filter's users, mark the runs that were killed and read the log:
// each statement on the log runs once.
TEST_F(LogView, ARefreshMarksAndReadsTheLogOnce)
{
    const ado::testing::CountedStatements logStatements(db.office.database, "qrp_Raport");
    // The number is taken after SetUp, and only the difference is compared, so earlier statements
    // do not count.
    const long before = logStatements.count();
    ASSERT_EQ(static_cast<IFlgRefresh*>(service.get())->Refresh(GUID_NULL, 0, Variant()), S_OK);
    EXPECT_EQ(logStatements.count() - before, 2) << "one marking, one reading";
    EXPECT_EQ(listedIds().size(), 3u);
}

TEST_F(LogView, DeletingSelectedEntriesAsksOnceAndTakesTheirRows)
{
    auto* grid = view->m_wndList.Grid();
    grid->SelectAllRows();
    view->answer = false;
    // Refused: the entries stay, and so does the selection, since the next call asks about three
    // again.
    view->DeleteSelected();
    EXPECT_EQ(db.query("SELECT count(*) FROM qrp_Raport"), "3\n");
    view->answer = true;
    view->DeleteSelected();
    // Two calls, two questions, each about all three entries: the view asks for the whole
    // selection, not entry by entry.
    EXPECT_EQ(view->asked, (std::vector<std::size_t>{3, 3}));
    EXPECT_EQ(db.query("SELECT count(*) FROM qrp_Raport"), "0\n");
    EXPECT_EQ(db.query("SELECT count(*) FROM qrp_RaportSzczegol"), "0\n");
    // The wording depends on the count: singular for 1, plural for 3.
    EXPECT_EQ(DeleteQuestion(1), "Czy na pewno usunąć wybraną pozycję?");
    EXPECT_EQ(DeleteQuestion(3), "Czy na pewno usunąć wybrane pozycje?");
}

// What the log's lists keep beside each column (4 throughout), and the date centred in its cells and
// its sum.
TEST_F(LogView, TheListsKeepTheirColumnsWithTheDateCentred)
{
    // Writes a column as the first 12 characters of its field and three digits: option, cell
    // alignment, sum alignment. "qrp_Data 411" is thus option 4 with cells and sum centred, and
    // "qrs_IdKontra" is a field name cut short.
    const auto described = [](controls::CBaseCnt& list) {
        std::vector<std::string> columns;
        controls::CBaseCustGridCfg& cfg = *list.GetCfg();
        for (int index = 0; index < int(cfg.GetColumnsCount()); ++index) {
            const controls::CVelColInfoCustImpl& column = *cfg.GetColumnInfo(index);
            columns.push_back(column.strDBField.substr(0, 12) + " " + std::to_string(column.nColOption) +
                              std::to_string(column.nRowAlign) + std::to_string(column.nSumAlign));
        }
        return columns;
    };
    EXPECT_EQ(described(view->m_wndList), (std::vector<std::string>{"qrp_Id 400", "qrp_Data 411", "qrp_Operacja 400",
                                                                     "qrp_Okres 400", "quz_Nazwisko 400"}));
    auto entry = com::makeObject<CCoRaport>();
    ASSERT_EQ(static_cast<IFlgItem*>(entry.get())->Load(db.instance(), Variant(std::int32_t(2))), S_OK);
    CRaportDlg dialog(entry.get(), nullptr);
    std::vector<std::string> rows;
    // The dialog's list is described while the dialog is open; the comparison waits until DoModal
    // has returned.
    QTimer::singleShot(0, [&] {
        rows = described(*dialog.m_pRows);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    // The third column is computed by a CASE expression, of which the first 12 characters remain.
    EXPECT_EQ(rows, (std::vector<std::string>{"qrs_Id 400", "qrs_IdKontra 400", "CASE qrs_IdK 400", "qrs_Opis 400"}));
}

// Widened, the entry's dialog widens its texts and its rows; the band across the top keeps its width.
TEST_F(LogView, AWiderEntryDialogWidensItsTextsButNotTheBand)
{
    auto entry = com::makeObject<CCoRaport>();
    ASSERT_EQ(static_cast<IFlgItem*>(entry.get())->Load(db.instance(), Variant(std::int32_t(2))), S_OK);
    CRaportDlg dialog(entry.get(), nullptr);
    std::vector<int> grown;
    // Starts as true, so the last check fails if the lambda does not run.
    bool grip = true;
    QTimer::singleShot(0, [&] {
        grip = !dialog.findChildren<QSizeGrip*>().isEmpty();
        const std::vector<UINT> ids{kRaportBand, kRaportOperation, kRaportUser, kRaportRowsLabel};
        std::vector<int> before;
        // The widths before the change are kept, because the test compares growth and not absolute
        // sizes.
        for (UINT id : ids)
            before.push_back(ui::dialogItem(&dialog, id)->width());
        dialog.resize(dialog.width() + 120, dialog.height());
        // Lets the resize reach the items before they are measured again.
        QApplication::processEvents();
        for (std::size_t i = 0; i < ids.size(); ++i)
            grown.push_back(ui::dialogItem(&dialog, ids[i])->width() - before[i]);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    // In the order of ids: the band grows by 0, the two texts and the label of the rows by the
    // full 120.
    EXPECT_EQ(grown, (std::vector<int>{0, 120, 120, 120}));
    EXPECT_FALSE(grip) << "the dialog is resized by its frame; it has no size grip of its own";
}

// The entry has no help page of its own: its help button says so.
TEST_F(LogView, TheEntryDialogShowsTheHeaderTheRowsOfTheEntryAndNoHelp)
{
    const auto [texts, rows] = shownEntry(2);
    // The user appears by name, not as the stored 7. The label above the rows has no text, and the
    // last element is the caption of the help button.
    EXPECT_EQ(texts, (std::vector<std::string>{"Deklaracje VAT-7", "luty 2008", "10.03.2008 09:00:00", "O'Neill Zofia", "", "Brak pomocy"}));
    // Client 5 appears under its full name, not the short "Alfa". Client -1 is not among the
    // clients inserted in SetUp, yet its row also gets a name.
    EXPECT_EQ(rows, (std::vector<std::string>{"Alfa Sp. z o.o.|Błąd 'połączenia'", "Baza Tarvika|OK"}));
}

// Runs that write the log as they go: one still running on its session, one whose program was
// killed after two databases. The view marks the latter interrupted and shows it with its rows.
TEST_F(LogView, AnEntryWhoseRunWasKilledIsShownInterruptedWithItsRows)
{
    // The log object is released on return, but its session belongs to the caller. That is why the
    // first run still counts as going on: its connection is held to the end of the test.
    const auto open = [&](const std::shared_ptr<ado::Connection>& connection, const char* name) {
        auto log = com::makeObject<CCoRaport>();
        EXPECT_EQ(log->put_Connection(com::ComPtr<IDispatch>(ado::wrapConnection(connection)).get()), S_OK);
        long id = 0;
        EXPECT_EQ(log->OtworzOperacje(name, "", &id), S_OK);
        EXPECT_EQ(log->DodajSzczegol(id, kOfficeDatabaseClient, "OK"), S_OK);
        EXPECT_EQ(log->DodajSzczegol(id, 5, "OK"), S_OK);
        return id;
    };
    // Entries 1 to 3 were inserted with their ids, which leaves the sequence behind. Set to 3 it
    // gives 4 next; otherwise the first operation opened could collide with an existing key.
    db.exec("SELECT setval(pg_get_serial_sequence('qrp_raport', 'qrp_id'), 3)"); // past the entries set up
    const auto going = db.office.connect();
    const long running = open(going, "Archiwizacja zbiorcza");
    const auto killedSession = db.office.connect();
    const long killed = open(killedSession, "Dearchiwizacja zbiorcza");
    // Asked on the session that is about to be ended, as it identifies that session's server
    // process.
    const std::string pid = killedSession->execute("SELECT pg_backend_pid()")->fields()[0].value().toText();
    db.exec("SELECT pg_terminate_backend(" + pid + ", 10000)");

    // No new operation is opened here: the refresh alone has to mark the killed run.
    ASSERT_EQ(static_cast<IFlgRefresh*>(service.get())->Refresh(GUID_NULL, 0, Variant()), S_OK);
    // The three entries of SetUp and the two runs; marking an entry does not remove it from the
    // list.
    EXPECT_EQ(listedIds().size(), 5u);
    EXPECT_EQ(db.query("SELECT qrp_Id, qrp_Operacja FROM qrp_Raport WHERE qrp_Id > 3 ORDER BY qrp_Id"),
              std::to_string(running) + "|Archiwizacja zbiorcza (w toku)\n" + std::to_string(killed) +
                  "|Dearchiwizacja zbiorcza (przerwana)\n")
        << "a run that goes on is never taken for a killed one";

    const auto [texts, rows] = shownEntry(killed);
    EXPECT_EQ(texts.front(), "Dearchiwizacja zbiorcza (przerwana)");
    // Both rows were written before the session ended, and the marking has left them in place.
    EXPECT_EQ(rows, (std::vector<std::string>{"Alfa Sp. z o.o.|OK", "Baza Tarvika|OK"}));
}

} // namespace
} // namespace qx::vantel
