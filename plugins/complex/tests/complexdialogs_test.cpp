// The windows of the complex tasks on an office database of the test run: the choice of databases,
// the backup wizard's pages and its archive password, the restore's progress and the restore dialog's
// checks before it starts.

#include "controls/cells/gridcombo.h"
#include "controls/core/systemfolders.h"
#include "controls/grid/choicecnt.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/infobtn.h"
#include "controls/views/subclassfind.h"
#include "controls/views/sysinfo.h"
#include "framework/app/errorlog.h"
#include "framework/app/repositories.h"
#include "framework/app/tests/test_support.h"
#include "framework/plugin/service/pumpwaiting.h"
#include "interfaces/testing/skinstub.h"
#include "login/archive/scrambler.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/profile.h"
#include "platform/com/object.h"
#include "platform/ui/updown.h"
#include "platform/ui/window.h"
#include "plugins/complex/archive/complexarchive.h"
#include "plugins/complex/archive/passwordverifier.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/cocomplexbackup.h"
#include "plugins/complex/dialogs/backupwizard.h"
#include "plugins/complex/dialogs/complexdialogs.h"
#include "plugins/complex/dialogs/databaseschoicegrid.h"
#include "plugins/complex/dialogs/restoredlg.h"
#include "plugins/complex/dialogs/upgradewizard.h"
#include "plugins/complex/testing/complexbackupstandin.h"
#include "plugins/complex/testing/windowclasses.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>

namespace qx::complex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::int32_t> ids(const std::vector<DatabaseRow>& rows)
{
    std::vector<std::int32_t> all;
    for (const DatabaseRow& row : rows)
        all.push_back(row.id);
    return all;
}

// Answers every message box that opens while it lives, keeping their texts.
class MessageBoxWatch {
public:
    MessageBoxWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown.push_back(box->text().toStdString());
                box->buttons().front()->click();
            }
        });
        timer_.start(10);
    }
    std::vector<std::string> shown;

private:
    QTimer timer_;
};

// Types into the edit as a user does, with a short pause between the keys.
void typeInto(QLineEdit* edit, const std::string& text, bool replace)
{
    edit->setFocus();
    if (replace)
        edit->selectAll();
    else
        edit->end(false);
    QTest::keyClicks(edit, QString::fromStdString(text), Qt::NoModifier, 30);
}

std::vector<std::string> texts(const controls::CFlgDialog& dialog)
{
    std::vector<std::string> all;
    if (const auto* errors = dialog.GetErrorsArray())
        for (const auto& error : *errors)
            all.push_back(std::to_string(error.nCtrlID) + " " + error.strMessage);
    return all;
}

// The office of the test run with four clients: one nobody's, one of user 5 with a database login,
// one of user 7, one nobody's without a company database named.
class OfficeWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::registerWindowClasses();
        folder_ = fs::temp_directory_path() / ("qx-complex-dialogs-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        office_ = database_.connect();
        sql::applyScripts(*office_, sql::officeScripts());
        office_->executeNoRecords("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Identyfikator) VALUES "
                                  "(5, 'Nowak', 'anna'), (7, 'Kos', 'jan')");
        office_->executeNoRecords(
            "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu, "
            "qkh_SQLAutWindows, qkh_SQLUzytkownik, qkh_SQLHaslo, qkh_IdUzytkownik) VALUES "
            "(1, 'Żuraw', 'Żuraw Sp. z o.o.', '(local)', 'zuraw', true, '', '', NULL), "
            "(2, 'Alfa', 'Alfa O''Brien', 'serwer2', 'alfa', false, 'kadry', '" +
            archive::EncodeStoredText("tajne") +
            "', 5), "
            "(3, 'Cicha', 'Cicha Woda', '(local)', 'cicha', true, '', '', 7), "
            "(4, 'Bez', 'Bez bazy', '', '', true, '', '', NULL)");
        session_.connection = office_;
        session_.office = {kOfficeGroupId, "(local)", "", "", database_.name(), "Biuro „Łąka”", true};
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The complex backup object over the office of the test run.
    auto officeBackup() const
    {
        auto backup = com::makeObject<CoComplexBackup>();
        backup->InitDirect(nullptr, 1, "(local)", "", "", TRUE, database_.name().c_str(), "Biuro „Łąka”");
        return backup;
    }
    // A complex archive <name>.car in the test run's folder with the office and the databases of the head.
    void writeArchive(const std::string& name, const ArchiveHead& head) const
    {
        const fs::path entry = folder_ / "wpis";
        std::ofstream(entry) << "x";
        std::vector<EntryGroup> groups{{kOfficeGroupId, {entry}}};
        for (const auto& row : head.list)
            groups.push_back({row.id, {entry}});
        writeComplexArchive(folder_ / name, head, groups, 0);
    }

    // The archive "klienci" of one client.
    fs::path oneClientArchive() const
    {
        ArchiveHead head;
        head.list = {{1, "(local)", "", "zuraw", "Żuraw Sp. z o.o.", true}};
        writeArchive("klienci", head);
        return folder_ / "klienci.car";
    }
    // The restore dialog with the test run's settings, opening on the archive.
    void openOn(CDearchiwizacjaDlg& dialog, const fs::path& archive) const
    {
        dialog.SetProfile(folder_ / "profil.ini");
        dialog.SetArchivePath(archive.string());
    }

    app::testing::TestHost host_;
    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> office_;
    WizardSession session_;
    fs::path folder_;
};

// ---- the choice of databases

TEST_F(OfficeWindows, TheChoiceListsTheOfficeFirstThenTheClientsTheUserMaySeeByFullName)
{
    const struct {
        std::optional<long> user;
        std::vector<std::int32_t> ids;
    } cases[] = {{std::nullopt, {kOfficeGroupId, 2, 4, 3, 1}},
                 {5, {kOfficeGroupId, 2, 4, 1}},
                 {9, {kOfficeGroupId, 4, 1}}};
    for (const auto& c : cases) {
        const auto listed = listDatabases(*office_, &session_.office, c.user);
        std::vector<DatabaseRow> rows;
        for (const ListedDatabase& database : listed)
            rows.push_back(database.row);
        EXPECT_EQ(ids(rows), c.ids) << (c.user ? *c.user : -1);
        EXPECT_EQ(listed.front().shortName, "Quillon QX");
        if (c.ids[1] == 2) {
            EXPECT_EQ(listed[1].row.sqlPassword, "tajne") << "the client's password comes unscrambled";
        }
    }
}

// The rows the grid shows, by a field, in its order.
std::vector<std::string> shownValues(controls::CChoiceGrid& grid, const char* field)
{
    std::vector<std::string> values;
    for (long row = 1; row <= grid.Model().records(); ++row) {
        com::Variant value;
        EXPECT_EQ(grid.GetValueFromRow(static_cast<controls::ROWCOL>(row), com::Variant(field), value), S_OK);
        values.push_back(value.toText());
    }
    return values;
}

std::vector<std::string> shownHeadings(controls::CChoiceGrid& grid)
{
    std::vector<std::string> headings;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        if (!grid.isColumnHidden(column))
            headings.push_back(grid.model()->headerData(column, Qt::Horizontal).toString().toStdString());
    return headings;
}

TEST_F(OfficeWindows, TheChoiceKeepsTheOfficeRowChosenInBothModesAndRefusesAnEmptyChoice)
{
    QWidget page;
    ui::setControlId(new QWidget(&page), 1238);
    DatabaseSelection choice(&page, 1238, true, host_.app.Instance());
    EXPECT_EQ(choice.Grid(), nullptr) << "the list takes its place when its rows are first shown";
    choice.Show(listDatabases(*office_, &session_.office, std::nullopt));
    ASSERT_NE(choice.Grid(), nullptr);
    EXPECT_EQ(ui::dialogItem(&page, 1238), choice.List()) << "the grid's container stands in the placeholder's place";
    controls::CChoiceGrid& grid = *choice.Grid();
    EXPECT_NE(dynamic_cast<CDatabasesChoiceGrid*>(&grid), nullptr);
    EXPECT_EQ(shownHeadings(grid), std::vector<std::string>{"Nazwa pełna"}) << "the short name is listed hidden";
    EXPECT_EQ(shownValues(grid, "qkh_Nazwa").front(), "Quillon QX");
    EXPECT_EQ(shownValues(grid, "qkh_NazwaPelna"),
              (std::vector<std::string>{"Biuro „Łąka”", "Alfa O'Brien", "Bez bazy", "Cicha Woda", "Żuraw Sp. z o.o."}));
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::ExtendedSelection) << "several rows are selected at once";
    EXPECT_EQ(choice.List()->GetCfg()->GetRowHeight(), 16);
    controls::CellStyle office, client;
    grid.GetStyleRowCol(1, 1, office);
    grid.GetStyleRowCol(2, 1, client);
    EXPECT_EQ(office.textColour, controls::RGB(144, 144, 144)) << "the office row is grey";
    EXPECT_NE(client.textColour, controls::RGB(144, 144, 144));

    std::string error;
    EXPECT_FALSE(choice.List()->isEnabled()) << "all databases: the list is only shown";
    EXPECT_EQ(ids(choice.Collect(error)), (std::vector<std::int32_t>{kOfficeGroupId, 2, 4, 3, 1}));

    choice.ChooseSome();
    EXPECT_TRUE(choice.List()->isEnabled());
    EXPECT_EQ(ids(choice.Collect(error)), (std::vector<std::int32_t>{kOfficeGroupId}));
    grid.OnCheckClicked(1);
    EXPECT_EQ(ids(choice.Collect(error)), (std::vector<std::int32_t>{kOfficeGroupId})) << "a click does not untick the office row";
    grid.OnCheckClicked(5);
    EXPECT_EQ(ids(choice.Collect(error)), (std::vector<std::int32_t>{kOfficeGroupId, 1})) << "a click ticks a client";
    choice.Check({3});
    EXPECT_EQ(ids(choice.Collect(error)), (std::vector<std::int32_t>{kOfficeGroupId, 3, 1})) << "in the list's order";
    EXPECT_EQ(error, "");

    QWidget otherPage;
    ui::setControlId(new QWidget(&otherPage), 1238);
    DatabaseSelection clientsOnly(&otherPage, 1238, false, host_.app.Instance());
    clientsOnly.Show(listDatabases(*office_, nullptr, std::nullopt));
    ASSERT_NE(clientsOnly.Grid(), nullptr);
    EXPECT_EQ(dynamic_cast<CDatabasesChoiceGrid*>(clientsOnly.Grid()), nullptr) << "the container's own choice grid";
    EXPECT_EQ(ids(clientsOnly.Collect(error)), (std::vector<std::int32_t>{2, 4, 3, 1}));
    clientsOnly.ChooseSome();
    EXPECT_TRUE(clientsOnly.Collect(error).empty());
    EXPECT_EQ(error, "Musisz wybrać przynajmniej jeden podmiot z listy");
    error.clear();
    clientsOnly.Show({});
    EXPECT_TRUE(clientsOnly.Collect(error).empty()) << "all databases of an empty list";
    EXPECT_EQ(error, "Musisz wybrać przynajmniej jeden podmiot z listy");
}

TEST_F(OfficeWindows, SpaceAndADoubleClickTickTheWholeSelectionButNotTheOfficeRowAlone)
{
    QWidget page;
    page.resize(420, 320);
    ui::setControlId(new QWidget(&page), 1238);
    ui::findDescendant(&page, 1238)->setGeometry(0, 0, 400, 300);
    DatabaseSelection choice(&page, 1238, true, host_.app.Instance());
    choice.Show(listDatabases(*office_, &session_.office, std::nullopt)); // the office, 2, 4, 3, 1
    page.show();
    choice.ChooseSome();
    controls::CChoiceGrid& grid = *choice.Grid();
    const auto select = [&grid](int top, int bottom) {
        grid.clearSelection();
        grid.selectionModel()->select(QItemSelection(grid.model()->index(top, 0), grid.model()->index(bottom, 0)),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    const auto chosen = [&choice] {
        std::string error;
        return ids(choice.Collect(error));
    };

    select(0, 0);
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{kOfficeGroupId})) << "the office row alone is left as it is";
    QTest::keyClick(&grid, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{kOfficeGroupId})) << "with Ctrl too";
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 1) << "the space is taken, the selection stays";

    select(0, 2);
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{kOfficeGroupId, 2, 4})) << "some unticked: all are ticked";
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(chosen(), std::vector<std::int32_t>{}) << "all ticked: all are unticked, the office row too";

    // A user's double click: the first click selects the row.
    const auto doubleClick = [&grid](int row) {
        const QPoint at = grid.visualRect(grid.model()->index(row, 0)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(3);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{3})) << "a double click ticks the client's row";
    doubleClick(0);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{3})) << "a double click on the office row does nothing";
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(0)) << "the office row is selected as any other";

    // The check boxes of the row headings.
    const auto clickBox = [&grid](int row) {
        QHeaderView* header = grid.verticalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->width() / 2, header->sectionViewportPosition(row) + header->sectionSize(row) / 2));
    };
    clickBox(0);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{3})) << "the office row's box is not the user's";
    clickBox(1);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{2, 3}));

    choice.ChooseSome();
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{kOfficeGroupId})) << "a switch of mode ticks the office row again";
}

// ---- the backup wizard

// A backup that only counts its calls; a run that reaches it has passed the wizard's checks.
class CountedBackup : public testing::ComplexBackupStandIn {
public:
    HRESULT Backup(IDispatch*, const char*, const char*, const char*, BOOL, BOOL, unsigned long maxSectorsPerVolume,
                   const char* password) override
    {
        ++backups;
        passwords.push_back(password);
        sectors.push_back(maxSectorsPerVolume);
        return S_OK;
    }

    int backups = 0;
    std::vector<std::string> passwords;
    std::vector<unsigned long> sectors;
};

// Runs the wizard modally; `steps` acts on it once it is shown, then it is closed.
void runShown(CComplexTaskDlg& wizard, const std::function<void()>& steps)
{
    QTimer::singleShot(0, &wizard, [&] {
        steps();
        wizard.EndDialog(IDCANCEL);
    });
    wizard.DoModal();
}

std::string text(QWidget& window, int id)
{
    return ui::windowText(ui::findDescendant(&window, id));
}

// Without the office's row, "Wybrane podmioty" with nothing ticked is told beside the list and the
// page stays; a list that cannot be read leaves the page empty and says nothing, nor logs it.
TEST_F(OfficeWindows, AnEmptyChoiceIsToldBesideTheListAndAnUnreadListSaysNothing)
{
    MessageBoxWatch boxes;
    CComplexDatabasesPage page(session_, "Konwersja - wybór podmiotów", "", false);
    ASSERT_TRUE(page.CreateModeless());
    page.show();
    auto* chosen = qobject_cast<QAbstractButton*>(ui::dialogItem(&page, 1235));
    ASSERT_NE(chosen, nullptr);
    chosen->click();
    EXPECT_FALSE(page.Leave());
    EXPECT_EQ(texts(page), std::vector<std::string>{"1238 Musisz wybrać przynajmniej jeden podmiot z listy"});
    const auto* mark = controls::FindSubclass<controls::CInfoBtnImpl>(page.Selection()->List());
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsShown()) << "the error is marked beside the list";
    // Refused again while the list's grid has the keyboard (the user pressed Alt+D in it), the
    // error opens its balloon all the same.
    QApplication::setActiveWindow(&page);
    page.Selection()->Grid()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.Selection()->Grid()->hasFocus());
    EXPECT_FALSE(page.Leave());
    const auto* icon = mark->FrameWindow() ? controls::FindSubclass<controls::CInfoFrameImpl>(mark->FrameWindow()) : nullptr;
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->Balloon(), nullptr) << "the balloon of the list's error is open";
    page.DestroyWindow();

    WizardSession unread = session_;
    unread.connection = database_.connect();
    unread.connection->close();
    CComplexDatabasesPage failing(unread, "Konwersja - wybór podmiotów", "", false);
    const controls::testing::LoggedWarnings logged;
    ASSERT_TRUE(failing.CreateModeless());
    QCoreApplication::processEvents();
    ASSERT_NE(failing.Selection(), nullptr);
    EXPECT_EQ(failing.Selection()->Grid(), nullptr) << "no rows were shown";
    failing.DestroyWindow();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    EXPECT_EQ(controls::testing::LoggedWarnings::own(), std::vector<std::string>{}) << "nor a log line";
}

TEST_F(OfficeWindows, BackupWizardFirstRunAsksForTheArchiveFolderAndKeepsStoredSizesExactly)
{
    const auto backup = com::makeObject<CountedBackup>();
    CComplexBackupDlg wizard(backup.get(), session_);
    wizard.SetProfile(folder_ / "profil.ini");
    runShown(wizard, [&] {
        EXPECT_EQ(text(wizard, 1222), "Archiwizacja zbiorcza - wybór podmiotów");
        EXPECT_EQ(text(wizard, 1150), "Ten kreator umożliwia wykonianie zbiorczej archiwizacji. Proszę wybrać "
                                      "podmioty, które trafią do zbiorczego archiwum.");
        wizard.Next();
        ASSERT_EQ(wizard.CurrentPage(), 1);
        EXPECT_EQ(text(wizard, 11050), "podmiot");
        EXPECT_FALSE(ui::findDescendant(&wizard, 11050)->isEnabled());
        EXPECT_EQ(text(wizard, 1006), "") << "nothing stored: no archive folder";
        wizard.Next();
        EXPECT_EQ(wizard.CurrentPage(), 1) << "Next is refused without an archive folder";
        qobject_cast<QAbstractButton*>(ui::findDescendant(&wizard, 11049))->click();
        EXPECT_EQ(wizard.focusWidget(), ui::findDescendant(&wizard, 11050)) << "a name of one's own is typed";
        qobject_cast<QAbstractButton*>(ui::findDescendant(&wizard, 11048))->click();
        // Folders are not looked for here; the backup reports one it cannot write to.
        ui::setWindowText(ui::findDescendant(&wizard, 1006), (folder_ / "brak").string());
        ui::setWindowText(ui::findDescendant(&wizard, 1007), "");
        wizard.Next();
        ASSERT_EQ(wizard.CurrentPage(), 2);
        EXPECT_FALSE(wizard.Settings().compress) << "a first run does not compress";
    });
    EXPECT_EQ(backup->backups, 0);

    // A size typed earlier comes back to the sector, and a size over the limit is cut to it.
    base::Profile stored(folder_ / "profil.ini");
    stored.writeInt("Parametry", "Rozmiar", 1);
    stored.writeInt("Parametry", "Sektory", 2847);
    CComplexBackupDlg again(backup.get(), session_);
    again.SetProfile(folder_ / "profil.ini");
    runShown(again, [&] {
        again.ShowPage(2);
        EXPECT_EQ(text(again, 11001), "1.39013671875");
        again.Next();
        EXPECT_EQ(again.Settings().sectors, 2847u);
        again.ShowPage(2);
        ui::setWindowText(ui::findDescendant(&again, 11001), "650");
        again.Next();
        EXPECT_EQ(again.Settings().sectors, 1331200u);
        again.ShowPage(2);
        ui::setWindowText(ui::findDescendant(&again, 11001), "40000");
        EXPECT_EQ(text(again, 11001), "32767");
    });
}

// The working folder defaults to the temporary folder only for a server on this computer; for
// another one it stays empty and Next asks for it. The name shown, an example too, is what is stored.
TEST_F(OfficeWindows, BackupWizardOffersTheTemporaryWorkingFolderOnlyForAServerOfThisComputer)
{
    const struct {
        std::string server;
        std::string workingFolder;
        std::vector<std::string> errors;
    } cases[] = {
        {"(local)", base::temporaryFolder().string(), {}},
        {"ksiegowa-" + std::to_string(::getpid()) + "\\BIURO", "", {"1007 Należy podać folder roboczy!"}},
    };
    for (const auto& c : cases) {
        fs::remove(folder_ / "profil.ini");
        base::Profile(folder_ / "profil.ini").writeString("Parametry", "Folder archiwum", folder_.string());
        WizardSession session = session_;
        session.office.server = c.server;
        CComplexBackupDlg wizard(nullptr, session);
        wizard.SetProfile(folder_ / "profil.ini");
        std::string shown, megabytes;
        std::vector<std::string> errors;
        int page = -1;
        runShown(wizard, [&] {
            wizard.Next();
            shown = text(wizard, 1007);
            wizard.Next();
            page = wizard.CurrentPage();
            errors = texts(wizard.LocationPage());
            megabytes = text(wizard, 11001);
        });
        EXPECT_EQ(shown, c.workingFolder) << c.server;
        EXPECT_EQ(errors, c.errors) << c.server;
        EXPECT_EQ(page, c.errors.empty() ? 2 : 1) << c.server;
        EXPECT_EQ(base::Profile(folder_ / "profil.ini").readString("Parametry", "NazwaA", ""), "podmiot")
            << "the example shown is stored as the name";
        if (c.errors.empty()) {
            EXPECT_EQ(megabytes, "0") << "a listed size shows the megabytes as they stand";
        }
    }
}

// A page shows its own entries of the profile as they stand when it is entered, not as they were when
// the wizard was made, and leaves the other pages' alone; a typed name is refused when it would put the
// archive outside its folder. The size in megabytes takes digits only, stepped by the arrow keys.
TEST_F(OfficeWindows, BackupWizardPagesReadTheProfileOnEnteringAndRefuseANameLeavingTheFolder)
{
    const struct {
        std::string typed;
        std::vector<std::string> errors;
    } cases[] = {
        {"a/b", {"11050 Nazwa archiwum nie może zawierać ukośników."}},
        {"", {}},
        {".", {}},
        {"..", {}},
        {"kopia\tnocna", {}},
    };
    for (const auto& c : cases) {
        fs::remove(folder_ / "profil.ini");
        CComplexBackupDlg wizard(nullptr, session_);
        wizard.SetProfile(folder_ / "profil.ini");
        base::Profile stored(folder_ / "profil.ini");
        stored.writeString("Parametry", "Folder archiwum", folder_.string());
        stored.writeInt("Parametry", "Nazwa", 2);
        stored.writeInt("Parametry", "Kompresja", 1);
        stored.writeString("Parametry", "NazwaA", "stara");
        std::string shownFolder, nameOnSecurityPage;
        bool compress = false;
        std::vector<std::string> errors;
        std::pair<DWORD, DWORD> styles{};
        runShown(wizard, [&] {
            wizard.Next();
            shownFolder = text(wizard, 1006);
            ui::setWindowText(ui::findDescendant(&wizard, 11050), c.typed);
            wizard.Next();
            errors = texts(wizard.LocationPage());
            compress = wizard.Settings().compress;
            if (QWidget* megabytes = ui::findDescendant(&wizard, 11001))
                styles = {ui::windowStyle(megabytes), ui::windowStyle(ui::findDescendant(&wizard, 11061))};
            wizard.Next();
            nameOnSecurityPage = wizard.Settings().userName;
        });
        EXPECT_EQ(shownFolder, folder_.string()) << c.typed;
        if (c.errors.empty()) {
            EXPECT_TRUE(styles.first & ES_NUMBER) << c.typed;
            EXPECT_TRUE(styles.second & ui::UDS_ARROWKEYS) << c.typed;
        }
        EXPECT_EQ(errors, c.errors) << c.typed;
        if (c.errors.empty()) {
            EXPECT_TRUE(compress) << "the compression page read the profile";
            EXPECT_EQ(nameOnSecurityPage, c.typed) << "a later page keeps the name the location page accepted";
        }
    }
}

// The run lists each database by its full name, an empty one too.
TEST_F(OfficeWindows, BackupWizardRunListsTheDatabasesByTheirFullNames)
{
    office_->executeNoRecords("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, "
                              "qkh_BazaPodmiotu, qkh_SQLAutWindows) VALUES (6, 'Pusta', '', '(local)', 'pusta', true)");
    CComplexBackupDlg wizard(nullptr, session_);
    wizard.SetProfile(folder_ / "profil.ini");
    std::vector<std::string> values;
    runShown(wizard, [&] {
        wizard.Next();
        wizard.ShowPage(4);
        for (int line = 0; line < wizard.RunPage().List().GetCount(); ++line)
            if (controls::SLB_ITEM_INFO info; wizard.RunPage().List().GetItemInfo(line, info))
                values.push_back(info.strValue);
    });
    EXPECT_EQ(values, (std::vector<std::string>{"", "Biuro „Łąka”", "", "Alfa O'Brien", "Bez bazy", "Cicha Woda",
                                                "Żuraw Sp. z o.o."}));
}

// The location page's folders and name widen with the wizard and keep their lines.
TEST_F(OfficeWindows, BackupWizardLocationWidensItsFoldersAndNameWithTheWizard)
{
    base::Profile(folder_ / "profil.ini").writeString("Parametry", "Folder archiwum", folder_.string());
    CComplexBackupDlg wizard(nullptr, session_);
    wizard.SetProfile(folder_ / "profil.ini");
    std::vector<QRect> before, after;
    const auto places = [&wizard] {
        std::vector<QRect> all;
        for (const int id : {1006, 1007, 11050})
            all.push_back(ui::findDescendant(&wizard.LocationPage(), id)->geometry());
        return all;
    };
    runShown(wizard, [&] {
        wizard.ShowPage(1);
        before = places();
        wizard.resize(wizard.size() + QSize(90, 60));
        QCoreApplication::processEvents();
        after = places();
    });
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i].adjusted(0, 0, 90, 0)) << i;
}

// A skin that hands out a picture for every index and writes down the indexes asked for.
class RecordingSkin : public com::Implements<qx::interfaces::testing::SkinStub> {
public:
    HRESULT GetBitmap(UINT index, int, QPixmap* bitmap) override
    {
        asked.insert(index);
        *bitmap = QPixmap(32, 32);
        bitmap->fill(Qt::darkGreen);
        return S_OK;
    }
    std::set<UINT> asked;
};

// Each wizard shows its own picture of the host's skin in the band of every page.
TEST_F(OfficeWindows, TheWizardsShowTheirOwnHeaderPictureOfTheHostsSkin)
{
    const auto skin = com::makeObject<RecordingSkin>();
    host_.app.m_pSkin = com::ComPtr<IFlgSkin>(skin.get());
    WizardSession session = session_;
    session.instance = com::ComPtr<IFlgInstance>(host_.app.Instance());
    const auto pictured = [](CComplexTaskDlg& wizard, int pages) {
        std::vector<bool> shown;
        for (int page = 0; page < pages; ++page) {
            wizard.ShowPage(page);
            const auto* picture = qobject_cast<QLabel*>(ui::findDescendant(&wizard, 1223));
            shown.push_back(picture && picture->isVisible() && !picture->pixmap().isNull());
        }
        return shown;
    };
    std::vector<bool> backupShown, upgradeShown;
    CComplexBackupDlg backup(nullptr, session);
    backup.SetProfile(folder_ / "profil.ini");
    runShown(backup, [&] { backupShown = pictured(backup, 5); });
    EXPECT_EQ(backupShown, std::vector<bool>(5, true));
    EXPECT_EQ(skin->asked, std::set<UINT>{10010});
    skin->asked.clear();
    CComplexUpgradeDlg upgrade(nullptr, session);
    runShown(upgrade, [&] { upgradeShown = pictured(upgrade, 3); });
    EXPECT_EQ(upgradeShown, std::vector<bool>(3, true));
    EXPECT_EQ(skin->asked, std::set<UINT>{10009});
}

TEST_F(OfficeWindows, BackupWizardNamesTheArchiveAfterTheCompanyAsAFileOfTheArchiveFolder)
{
    const struct {
        std::string company;
        int kind;
        std::string name; // a "#" stands for a digit of the time
    } cases[] = {
        {"Biuro A/B \\ C", 0, "Biuro A_B _ C"},
        {"..", 0, ".."},
        {"Biuro\tB", 0, "Biuro\tB"},
        {"", 0, ""},
        {"Biuro „Łąka”", 1, "Biuro „Łąka”_############"},
        {"Biuro A/B", 2, "Moje archiwum"},
    };
    for (const auto& c : cases) {
        base::Profile stored(folder_ / "profil.ini");
        stored.writeInt("Parametry", "Nazwa", c.kind);
        stored.writeString("Parametry", "NazwaA", "Moje archiwum");
        WizardSession session = session_;
        session.office.fullName = c.company;
        CComplexBackupDlg wizard(nullptr, session);
        wizard.SetProfile(folder_ / "profil.ini");
        std::string name = wizard.ArchiveName();
        for (std::size_t at = c.name.find('#'); at != std::string::npos && at < name.size(); at = c.name.find('#', at + 1))
            if (std::isdigit(static_cast<unsigned char>(name[at])))
                name[at] = '#';
        EXPECT_EQ(name, c.name) << c.company;
    }
}

TEST_F(OfficeWindows, BackupWizardNeverWritesAProtectedArchiveWithoutItsPassword)
{
    const struct {
        int protect, kind;
        std::string userPassword;
        std::string password; // "!" followed by a part of the refusal's text
    } cases[] = {
        {0, 1, "", ""},
        {1, 0, "tajne", "tajne"},
        {1, 0, "", "!hasłem użytkownika"},
        {1, 1, "tajne", "!Nie można pobrać hasła szefa firmy"}, // no users manager in this session
    };
    for (const auto& c : cases) {
        base::Profile stored(folder_ / "profil.ini");
        stored.writeInt("Parametry", "Zabezpieczenie haslem", c.protect);
        stored.writeInt("Parametry", "Haslo", c.kind);
        WizardSession session = session_;
        session.userPassword = c.userPassword;
        const auto backup = com::makeObject<CountedBackup>();
        CComplexBackupDlg wizard(backup.get(), session);
        wizard.SetProfile(folder_ / "profil.ini");
        std::vector<std::string> lines;
        int linesBefore = -1;
        runShown(wizard, [&] {
            wizard.ShowPage(4);
            linesBefore = wizard.RunPage().List().GetCount();
            wizard.Finish();
            while (!wizard.Finished())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            for (int line = 0; line < wizard.RunPage().List().GetCount(); ++line)
                lines.push_back(wizard.RunPage().List().GetItemString(line));
        });
        const std::string all = [&] {
            std::string joined;
            for (const std::string& line : lines)
                joined += line + "\n";
            return joined;
        }();
        if (c.password.starts_with('!')) {
            EXPECT_EQ(backup->backups, 0) << c.kind;
            EXPECT_NE(all.find(c.password.substr(1)), std::string::npos) << all;
        } else {
            EXPECT_EQ(backup->passwords, std::vector<std::string>{c.password}) << c.kind;
            EXPECT_EQ(int(lines.size()), linesBefore) << "a backup that ran reports itself: " << all;
        }
    }
}

TEST_F(OfficeWindows, BackupWizardPassesTheVolumeSizeWithOrWithoutCompression)
{
    // The archive is split into parts of the size whether its groups hold compressed volumes or dumps.
    for (const int compress : {0, 1}) {
        base::Profile stored(folder_ / "profil.ini");
        stored.writeInt("Parametry", "Kompresja", compress);
        stored.writeInt("Parametry", "Rozmiar", 1);
        stored.writeInt("Parametry", "Sektory", 2847);
        const auto backup = com::makeObject<CountedBackup>();
        CComplexBackupDlg wizard(backup.get(), session_);
        wizard.SetProfile(folder_ / "profil.ini");
        runShown(wizard, [&] {
            EXPECT_EQ(wizard.Settings().compress, compress != 0);
            wizard.ShowPage(4);
            wizard.Finish();
            while (!wizard.Finished())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        });
        EXPECT_EQ(backup->sectors, std::vector<unsigned long>{2847}) << "compress " << compress;
    }
}

// A backup held in its call, as a long run is.
class HeldBackup : public CountedBackup {
public:
    HRESULT Backup(IDispatch* databases, const char* archiveFolder, const char* workingFolder, const char* name,
                   BOOL compress, BOOL report, unsigned long maxSectorsPerVolume, const char* password) override
    {
        events.fire([](IComplexTaskEvents* sink) { return sink->Message("Archiwizacja bazy alfa"); });
        held.Hold(10s);
        return CountedBackup::Backup(databases, archiveFolder, workingFolder, name, compress, report,
                                     maxSectorsPerVolume, password);
    }

    testing::HeldCall held;
};

// While the task runs, Back and "W&ykonaj" stay enabled: Back leaves the run page and Next comes back
// to it with the run's lines, a second "W&ykonaj" starts nothing; once it has ended, only "Zamknij" acts.
TEST_F(OfficeWindows, BackupWizardKeepsBackAndFinishDuringTheRunAndStartsItOnce)
{
    const auto backup = com::makeObject<HeldBackup>();
    CComplexBackupDlg wizard(backup.get(), session_);
    wizard.SetProfile(folder_ / "profil.ini");
    const auto enabled = [&](int id) { return ui::findDescendant(&wizard, id)->isEnabled(); };
    const auto lines = [&] {
        std::vector<std::string> shown;
        for (int line = 0; line < wizard.RunPage().List().GetCount(); ++line)
            shown.push_back(wizard.RunPage().List().GetItemString(line));
        return shown;
    };
    runShown(wizard, [&] {
        wizard.Next();
        wizard.ShowPage(4);
        wizard.Finish();
        ASSERT_TRUE(backup->held.WaitUntilHeld());
        QDeadlineTimer deadline(10s);
        while (lines().empty() || lines().back().find("Archiwizacja bazy alfa") == std::string::npos) {
            ASSERT_FALSE(deadline.hasExpired());
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_TRUE(wizard.Running());
        EXPECT_TRUE(enabled(12323)) << "Back";
        EXPECT_TRUE(enabled(ID_WIZFINISH)) << "W&ykonaj";
        const std::vector<std::string> during = lines();
        wizard.Finish();
        wizard.Back();
        EXPECT_EQ(wizard.CurrentPage(), 3);
        wizard.Next();
        EXPECT_EQ(wizard.CurrentPage(), 4);
        EXPECT_EQ(lines(), during) << "the run's lines stay";
        backup->held.Stop();
        while (!wizard.Finished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(wizard.Finished());
        EXPECT_FALSE(enabled(12323));
        EXPECT_FALSE(enabled(ID_WIZFINISH));
        EXPECT_EQ(text(wizard, IDCANCEL), "Zamknij");
    });
    EXPECT_EQ(backup->backups, 1);
}

// A backup into an archive folder that does not exist: the run page tells only how each step ended,
// the error log why the backup failed, naming the folder.
TEST_F(OfficeWindows, BackupWizardLogsWhyTheRunFailedNamingTheMissingArchiveFolder)
{
    office_->executeNoRecords("DELETE FROM qkh__Kontrahent");
    const fs::path missing = folder_ / "brak" / "archiwa";
    fs::create_directories(folder_ / "praca");
    {
        base::Profile stored(folder_ / "profil.ini");
        stored.writeString("Parametry", "Folder archiwum", missing.string());
        stored.writeString("Parametry", "Folder roboczy", (folder_ / "praca").string());
    }
    const fs::path log = folder_ / "qx_testErr.log";
    host_.app.m_pErrorRepository = std::make_unique<app::CRtErrorRepository>(log, "qx_test");
    WizardSession session = session_;
    session.instance = com::ComPtr<IFlgInstance>(host_.app.Instance());
    const auto backup = officeBackup();
    CComplexBackupDlg wizard(backup.get(), session);
    wizard.SetProfile(folder_ / "profil.ini");
    std::string shown;
    runShown(wizard, [&] {
        wizard.Next();
        wizard.ShowPage(4);
        wizard.Finish();
        while (!wizard.Finished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int line = 0; line < wizard.RunPage().List().GetCount(); ++line)
            shown += wizard.RunPage().List().GetItemString(line) + "\n";
    });
    EXPECT_TRUE(shown.ends_with("Nieudane\n")) << shown;
    EXPECT_EQ(shown.find(missing.string()), std::string::npos) << shown;
    std::ifstream in(log);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("Archiwizacja zbiorcza nie powiodła się."), std::string::npos) << logged;
    EXPECT_NE(logged.find(missing.string()), std::string::npos) << logged;
}

std::string describe(const QWidget* widget)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().toStdString();
    return widget ? widget->metaObject()->className() : "(nic)";
}

// Where the focus goes with each of `count` presses of the key, from the focused control.
std::vector<std::string> focusWalk(Qt::Key key, int count)
{
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        seen.push_back(describe(QApplication::focusWidget()));
    }
    return seen;
}

// The keyboard as a user meets the wizard: Tab goes round the page's controls and then the buttons in
// their row, Shift+Tab back; Enter on the run page runs the backup, and once it has ended closes
// the wizard.
TEST_F(OfficeWindows, BackupWizardTabsRoundItsControlsAndEnterClosesItOnceTheRunHasEnded)
{
    const auto backup = com::makeObject<CountedBackup>();
    CComplexBackupDlg wizard(backup.get(), session_);
    wizard.SetProfile(folder_ / "profil.ini");
    std::vector<std::string> forward, backward, run;
    std::string closeButton;
    bool closedByEnter = false;
    QTimer::singleShot(0, &wizard, [&] {
        QApplication::setActiveWindow(&wizard);
        if (!QTest::qWaitForWindowActive(&wizard))
            return wizard.EndDialog(IDABORT);
        auto* chosen = qobject_cast<QAbstractButton*>(ui::findDescendant(&wizard, 1235));
        chosen->click();
        chosen->setFocus(Qt::TabFocusReason);
        forward = focusWalk(Qt::Key_Tab, 4);
        backward = focusWalk(Qt::Key_Backtab, 4);

        wizard.ShowPage(4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const QDeadlineTimer deadline(10s);
        while (!wizard.Finished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        run = focusWalk(Qt::Key_Tab, 4);
        closeButton = text(wizard, IDCANCEL);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        closedByEnter = !wizard.isVisible();
        if (!closedByEnter)
            wizard.EndDialog(IDABORT);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // "< Wstecz" is disabled on the first page.
    EXPECT_EQ(forward, (std::vector<std::string>{"QTableView", "&Dalej >", "Anuluj", "Pomoc"})) << "one stop for the list";
    EXPECT_EQ(backward, (std::vector<std::string>{"Anuluj", "&Dalej >", "QTableView", "Wybrane podmioty"}));
    EXPECT_EQ(backup->backups, 1) << "Enter on the run page runs the backup";
    EXPECT_EQ(closeButton, "Zamknij");
    // After the run only closing and help are left.
    EXPECT_EQ(run, (std::vector<std::string>{"Zamknij", "Pomoc", "QListWidget", "Zamknij"}));
    EXPECT_TRUE(closedByEnter);
}

// ---- the restore's progress

// A restore that reports a step and then runs until it is stopped.
// A restore that lists two databases, waits for the test at `clicked`, then sends two second-bar
// events, waits at `clickedAgain`, and sends two main progress events; it ends as stopped when it
// was asked to stop.
class HeldRestore : public testing::ComplexBackupStandIn {
public:
    HRESULT Restore(const char* workingFolder, const char* archiveFolder, const char* archiveName,
                    const char* password) override
    {
        arguments = {workingFolder, archiveFolder, archiveName, password};
        events.fire([](IComplexTaskEvents* sink) { return sink->ProcessStarted("Dearchiwizacja podmiotu Alfa"); });
        events.fire([](IComplexTaskEvents* sink) { return sink->Message("Odtwarzanie bazy alfa"); });
        events.fire([](IComplexTaskEvents* sink) { return sink->ProcessCompleted("Odtworzono:\r\nbaza alfa"); });
        events.fire([](IComplexTaskEvents* sink) { return sink->ProcessStarted("Dearchiwizacja podmiotu Beta"); });
        clicked.Hold(10s);
        for (const long percent : {30L, 35L})
            events.fire([&](IComplexTaskEvents* sink) { return secondBarAnswers.emplace_back(sink->PercentComplete2(percent)); });
        stopsAfterSecondBar = held.Stops();
        clickedAgain.Hold(10s);
        for (const long percent : {40L, 50L})
            events.fire([&](IComplexTaskEvents* sink) { return sink->PercentComplete(percent); });
        return held.Stops() > 0 ? kComplexTaskAborted : S_OK;
    }

    std::vector<std::string> arguments;
    testing::HeldCall clicked, clickedAgain;
    std::vector<HRESULT> secondBarAnswers;
    int stopsAfterSecondBar = -1;
};

// "Przerwij" only records the request: the next second-bar event answers S_FALSE for it, the next
// main progress event asks the restore to stop; one request, one of the two.
TEST_F(OfficeWindows, RestoreProgressGetsTheArchivesFolderAndNameAndStopsAtTheEventAfterPrzerwij)
{
    const auto restore = com::makeObject<HeldRestore>();
    CComplexRestoreDlg progress(restore.get(), nullptr);
    progress.m_strWorkingFolder = "/tmp/praca";
    progress.m_strArchivePath = (folder_ / "archiwa" / "klienci.car").string();
    progress.m_strPassword = "tajne";
    int stopsAtClick = -1;
    std::string caption, shownName;
    std::vector<std::string> lines;
    std::string completed;
    bool focusOnProgress = false;
    QTimer::singleShot(0, &progress, [&] {
        caption = progress.windowTitle().toStdString();
        shownName = text(progress, 1277);
        focusOnProgress = progress.focusWidget() == ui::findDescendant(&progress, 1251);
        ASSERT_TRUE(restore->clicked.WaitUntilHeld());
        // The worker's events come queued; a loaded machine may hand them over in more than one pass.
        QDeadlineTimer listed(5000);
        while (progress.List().GetCount() < 3 && !listed.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int line = 0; line < progress.List().GetCount(); ++line)
            lines.push_back(progress.List().GetItemString(line));
        if (controls::SLB_ITEM_INFO info; progress.List().GetItemInfo(1, info))
            completed = info.strValue;
        auto* przerwij = qobject_cast<QAbstractButton*>(ui::findDescendant(&progress, 11046));
        przerwij->click();
        stopsAtClick = restore->held.Stops();
        restore->clicked.Stop();
        ASSERT_TRUE(restore->clickedAgain.WaitUntilHeld());
        przerwij->click();
        restore->clickedAgain.Stop();
    });
    QTimer::singleShot(15000, &progress, [&] { progress.EndDialog(IDABORT); });
    EXPECT_EQ(progress.DoModal(), static_cast<int>(kComplexTaskAborted));
    EXPECT_EQ(caption, "Dearchiwizacja zbiorcza");
    EXPECT_EQ(shownName, "klienci");
    EXPECT_TRUE(focusOnProgress);
    EXPECT_EQ(restore->arguments,
              (std::vector<std::string>{"/tmp/praca", (folder_ / "archiwa").string() + "/", "klienci", "tajne"}));
    EXPECT_EQ(stopsAtClick, 0) << "the click only records the request";
    EXPECT_EQ(restore->secondBarAnswers, (std::vector<HRESULT>{S_FALSE, S_OK})) << "the first takes the request";
    EXPECT_EQ(restore->stopsAfterSecondBar, 0);
    EXPECT_EQ(restore->held.Stops(), 1) << "the main progress event after the second click stops the restore once";
    ASSERT_EQ(lines.size(), 3u) << "a message is not listed";
    EXPECT_NE(lines[0].find("Dearchiwizacja podmiotu Alfa"), std::string::npos);
    EXPECT_EQ(completed, "Odtworzono:\r\nbaza alfa") << "a completion is listed as the restore words it";
    EXPECT_NE(lines[2].find("Dearchiwizacja podmiotu Beta"), std::string::npos);
    // Loading the data again splits the path it then holds and empties the list.
    progress.m_strArchivePath = (folder_ / "inne" / "druga.car").string();
    progress.LoadData();
    EXPECT_EQ(progress.m_strArchFolder, (folder_ / "inne").string() + "/");
    EXPECT_EQ(progress.m_strArchName, "druga");
    EXPECT_EQ(progress.List().GetCount(), 0);
    // An archive whose name was left empty is its extension alone: its name is empty.
    progress.m_strArchivePath = (folder_ / "inne" / ".car").string();
    progress.LoadData();
    EXPECT_EQ(progress.m_strArchName, "");
}

// The restore's check of a row's login: the server lists its databases to a login it accepts (the office
// database among them), none to one it refuses.
TEST_F(OfficeWindows, TheServerListsItsDatabasesOnlyToALoginItAccepts)
{
    EXPECT_GE(ListServerDatabases("(local)", "", "", true), 1);
    EXPECT_EQ(ListServerDatabases("(local)", "nie_ma_takiego", "zle", false), 0);
}

// The pump handles every event that waits; a request to quit met on the way is not acted on but
// posted again, so the application still ends after the long work.
TEST(PumpWaitingMessages, HandlesWhatWaitsAndPostsAQuitAgain)
{
    const app::testing::TestHost host;
    QCoreApplication* app = QCoreApplication::instance();
    ASSERT_NE(app, nullptr);
    struct QuitCounter : QObject {
        int quits = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
                return false;
            ++quits;
            return true;
        }
    };
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "with a quit" : "without");
        bool ran = false;
        if (quit)
            QCoreApplication::postEvent(app, new QEvent(QEvent::Quit));
        QMetaObject::invokeMethod(app, [&] { ran = true; }, Qt::QueuedConnection);
        EXPECT_EQ(flg::PumpWaitingMessages(), !quit);
        EXPECT_TRUE(ran);
        QuitCounter counter;
        app->installEventFilter(&counter);
        QCoreApplication::processEvents();
        app->removeEventFilter(&counter);
        EXPECT_EQ(counter.quits, quit ? 1 : 0) << "the quit waits for the loop after the pump";
    }
}

// The operation log is switched on before the progress listens to the restore; an object that
// keeps no log ends the progress with E_POINTER before anything is restored.
TEST_F(OfficeWindows, RestoreProgressSwitchesTheLogOnFirstAndNeverRestoresWithoutOne)
{
    class CountedRestore : public testing::ComplexBackupStandIn {
    public:
        HRESULT Restore(const char*, const char*, const char*, const char*) override
        {
            ++restores;
            return S_OK;
        }
        int restores = 0;
    };
    using Switch = testing::ComplexBackupStandIn::ReportSwitch;
    for (const bool answersReport : {true, false}) {
        const auto restore = com::makeObject<CountedRestore>();
        restore->answersReport = answersReport;
        CComplexRestoreDlg progress(restore.get(), nullptr);
        progress.m_strArchivePath = (folder_ / "klienci.car").string();
        QTimer::singleShot(15000, &progress, [&] { progress.EndDialog(IDABORT); });
        const int end = progress.DoModal();
        if (answersReport) {
            EXPECT_EQ(end, 0);
            EXPECT_EQ(restore->reports, (std::vector<Switch>{{true, 0}})) << "switched on before the advise";
            EXPECT_EQ(restore->restores, 1);
        } else {
            EXPECT_EQ(end, static_cast<int>(E_POINTER));
            EXPECT_EQ(restore->restores, 0);
        }
    }
}

// Every success of the restore, S_FALSE too, ends the progress with 0; a failure with its code.
TEST_F(OfficeWindows, RestoreProgressEndsWithZeroForEverySuccess)
{
    class AnsweringRestore : public testing::ComplexBackupStandIn {
    public:
        HRESULT Restore(const char*, const char*, const char*, const char*) override { return answer; }
        HRESULT answer = S_OK;
    };
    const struct {
        HRESULT answer;
        int end;
    } cases[] = {{S_OK, 0}, {S_FALSE, 0}, {E_FAIL, static_cast<int>(E_FAIL)}};
    for (const auto& [answer, end] : cases) {
        const auto restore = com::makeObject<AnsweringRestore>();
        restore->answer = answer;
        CComplexRestoreDlg progress(restore.get(), nullptr);
        progress.m_strArchivePath = (folder_ / "klienci.car").string();
        QTimer::singleShot(15000, &progress, [&] { progress.EndDialog(IDABORT); });
        EXPECT_EQ(progress.DoModal(), end) << answer;
    }
}

// ---- the restore dialog

// The archive's databases in the grid under "Podmioty w archiwum": the user marks them and sets
// their servers and logins, but neither the client's nor the database's name; the latter is hidden.
TEST_F(OfficeWindows, RestoreDialogListsTheArchiveInItsGrid)
{
    const auto backup = officeBackup();
    CDearchiwizacjaDlg dialog(*backup, nullptr);
    openOn(dialog, oneClientArchive());
    std::string title;
    std::vector<std::string> columns;
    std::vector<double> widths;
    bool nameChanged = true, typedHidden = false;
    QString shownPassword;
    QTimer::singleShot(0, &dialog, [&] {
        CDearchiwizacjaChoiceGrid* grid = dialog.Grid();
        title = dialog.List()->GetTitle();
        for (std::int32_t id = 1; id <= 8; ++id) {
            const controls::ROWCOL column = grid->GetColumnFromColumnId(id);
            if (const auto* record = grid->ColumnRecord(column))
                columns.push_back(record->strDBField + "|" + record->strDefCaption + "|" +
                                  std::to_string(record->bReadOnly));
            widths.push_back(grid->columnWidth(int(column) - 1));
        }
        nameChanged = grid->StoreText(2, grid->GetColumnFromColumnId(3), "Inna");
        // A password is neither shown nor typed in the clear.
        const int password = int(grid->GetColumnFromColumnId(6)) - 1;
        EXPECT_TRUE(grid->StoreText(2, password + 1, "tajne")) << grid->LastStoreError();
        shownPassword = grid->model()->index(1, password).data().toString();
        grid->edit(grid->model()->index(1, password));
        for (const auto* editor : grid->viewport()->findChildren<QLineEdit*>())
            typedHidden = typedHidden || (editor->isVisible() && editor->echoMode() == QLineEdit::Password);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(title, "Podmioty w archiwum");
    EXPECT_EQ(columns, (std::vector<std::string>{"Id|Id|0", "Restore|Zaznaczenie|0", "PdmFullName|Podmiot|1",
                                                 "Server|Serwer|0", "SQLUser|Użytkownik|0", "SQLPass|Hasło|0",
                                                 "LoginSecure|Autentykacja systemu|0", "DbName|Baza danych|1"}));
    EXPECT_FALSE(nameChanged);
    EXPECT_EQ(shownPassword, QString(5, QChar(0x2022)));
    EXPECT_TRUE(typedHidden);
    // The widths stretch over the grid in the proportions 0:10:50:35:20:20:10:0.
    const double proportions[] = {0, 10, 50, 35, 20, 20, 10, 0};
    ASSERT_EQ(widths.size(), std::size(proportions));
    ASSERT_GT(widths[2], 0);
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_NEAR(widths[i] / widths[2], proportions[i] / 50, 0.03) << i;
}

// The keyboard never rests in a column of width 0 (the key "Id", the database's name): the grid is
// entered in its append row on the first column that shows, Space ticks a row, and Tab goes on to the
// next control.
TEST_F(OfficeWindows, RestoreDialogKeysStayInTheColumnsThatShow)
{
    const auto backup = officeBackup();
    CDearchiwizacjaDlg dialog(*backup, nullptr);
    openOn(dialog, oneClientArchive());
    std::string entered, afterTab;
    std::vector<std::string> ids, moves;
    bool ticked = false, leftTheGrid = false;
    QTimer::singleShot(0, &dialog, [&] {
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog))
            return dialog.EndDialog(IDABORT);
        CDearchiwizacjaChoiceGrid* grid = dialog.Grid();
        const auto caption = [grid] {
            const QModelIndex current = grid->currentIndex();
            const auto* record = current.isValid() ? grid->ColumnRecord(controls::ROWCOL(current.column()) + 1) : nullptr;
            return record ? std::to_string(current.row() + 1) + " " + record->strDefCaption : std::string("-");
        };
        grid->setFocus(Qt::TabFocusReason);
        entered = caption();
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Up);
        const auto firstRestore = [&] {
            const auto list = backup->GetDatabaseList();
            list->moveFirst();
            return fieldText(*list, "Restore");
        };
        const std::string before = firstRestore();
        QTest::keyClick(grid, Qt::Key_Space);
        grid->UpdateIfNeeded(nullptr); // the record is written as the dialog saves
        ticked = firstRestore() != before;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        leftTheGrid = QApplication::focusWidget() != grid && !grid->isAncestorOf(QApplication::focusWidget());
        afterTab = caption();
        // Home, End and the arrows at either end of the row keep to the columns that show.
        grid->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Left, Qt::Key_End, Qt::Key_Right, Qt::Key_Down}) {
            QTest::keyClick(grid, key);
            moves.push_back(caption());
        }
        for (int row = 0; row < grid->Model().records(); ++row)
            ids.push_back(grid->model()->index(row, int(grid->GetColumnFromColumnId(1)) - 1).data().toString().toStdString());
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(entered, "3 Zaznaczenie");
    EXPECT_TRUE(ticked) << "Space on the first row";
    EXPECT_TRUE(leftTheGrid) << "Tab goes on to the next control";
    EXPECT_EQ(afterTab, "1 Zaznaczenie");
    EXPECT_EQ(moves, (std::vector<std::string>{"1 Zaznaczenie", "1 Zaznaczenie", "1 Autentykacja systemu",
                                               "1 Autentykacja systemu", "2 Autentykacja systemu"}));
    EXPECT_EQ(ids, (std::vector<std::string>{"-1", "1"}));
}

// The archive and working folder come from the profile's "Parametry" and go back there as they stand; the
// working folder defaults to the temporary one, and a path the caller gave wins over the remembered one.
TEST_F(OfficeWindows, RestoreDialogRemembersItsArchiveAndWorkingFolder)
{
    const auto backup = officeBackup();
    const fs::path remembered = folder_ / "zapamietane.ini", copy = folder_ / "kopia.ini";
    const auto passedOn = [&](const std::string& given) {
        CDearchiwizacjaDlg dialog(*backup, nullptr);
        dialog.SetProfile(remembered);
        if (!given.empty())
            dialog.SetArchivePath(given);
        dialog.LoadSettings();
        dialog.SetProfile(copy);
        dialog.SaveSettings();
        const base::Profile stored(copy);
        return stored.readString("Parametry", "Plik archiwum", "?") + "|" +
               stored.readString("Parametry", "Folder roboczy", "?");
    };
    EXPECT_EQ(passedOn(""), "|" + CDearchiwizacjaDlg::GetInitialWorkingFolder());
    EXPECT_EQ(CDearchiwizacjaDlg::GetInitialWorkingFolder(), controls::VelGetTempPath());
    base::Profile stored(remembered);
    stored.writeString("Parametry", "Plik archiwum", "/archiwa/klienci.car");
    stored.writeString("Parametry", "Folder roboczy", "/robocze");
    EXPECT_EQ(passedOn(""), "/archiwa/klienci.car|/robocze");
    EXPECT_EQ(passedOn("/inne.car"), "/inne.car|/robocze");
}

TEST_F(OfficeWindows, RestoreDialogTriesTheMarkedRowsOnlyAndRefusesLoginsTheServersRefuse)
{
    ArchiveHead head;
    head.list = {{1, "(local)", "", "zuraw", "Żuraw Sp. z o.o.", true}, {2, "serwer2", "kadry", "alfa", "Alfa", false}};
    const fs::path entry = folder_ / "wpis";
    std::ofstream(entry) << "x";
    writeComplexArchive(folder_ / "klienci", head, {{kOfficeGroupId, {entry}}, {1, {entry}}, {2, {entry}}}, 0);

    const auto backup = officeBackup();
    CDearchiwizacjaDlg dialog(*backup, nullptr);
    dialog.SetProfile(folder_ / "profil.ini");
    dialog.SetArchivePath((folder_ / "klienci.car").string());
    std::vector<std::string> logins;
    bool passwordAsked = false, waitCursor = true;
    dialog.m_checkLogin = [&](const DatabaseRow& row) {
        logins.push_back(row.server + "|" + row.sqlUser + "|" + row.sqlPassword);
        waitCursor = waitCursor && QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return row.server != "serwer2";
    };
    dialog.m_askPassword = [&](std::string&) {
        EXPECT_FALSE(passwordAsked) << "nothing goes further while a check fails";
        passwordAsked = true;
        return false;
    };
    std::vector<std::string> nothingMarked, refused, missingFile, folderGiven, servers;
    COLORREF refusedColour = 0, officeRowColour = 0, triedOkColour = 0;
    bool openAfterPassword = false;
    QTimer::singleShot(0, &dialog, [&] {
        CDearchiwizacjaChoiceGrid* grid = dialog.Grid();
        ASSERT_EQ(grid->Model().records(), 3) << "the office and the two clients of the archive";
        const auto column = [grid](std::int32_t id) { return grid->GetColumnFromColumnId(id); };
        const auto colour = [&](controls::ROWCOL row) {
            controls::CellStyle style;
            grid->GetStyleRowCol(row, column(5), style);
            return style.textColour.value_or(controls::kDefaultColor);
        };
        officeRowColour = colour(1);
        dialog.SaveData();
        nothingMarked = texts(dialog);

        for (const controls::ROWCOL row : {2, 3})
            EXPECT_TRUE(grid->StoreText(row, column(2), "TRUE")) << grid->LastStoreError();
        dialog.HandleOK();
        refused = texts(dialog);
        refusedColour = colour(3);
        triedOkColour = colour(2);

        // The server cell offers the servers known here and takes a name typed.
        auto* combo = dynamic_cast<controls::CDataSrcVelGridEditableComboBox*>(
            grid->GetRegisteredControl(controls::kCtrlEditableDataSetComboBox));
        ASSERT_TRUE(combo);
        EXPECT_EQ(grid->Model().columns()[column(4) - 1].style.control,
                  std::uint16_t{controls::kCtrlEditableDataSetComboBox});
        combo->Init(3, column(4), grid->Model().columns()[column(4) - 1].style);
        for (int item = 0; item < combo->Combo()->count(); ++item)
            servers.push_back(combo->Combo()->itemText(item).toStdString());
        EXPECT_TRUE(grid->StoreText(3, column(4), "serwer3:5433")) << grid->LastStoreError();
        EXPECT_TRUE(grid->UpdateIfNeeded(nullptr)) << grid->LastStoreError();
        const auto list = backup->GetDatabaseList();
        EXPECT_EQ(dialog.List()->GetRS(), list.get()) << "the grid edits the object's own list";
        list->moveFirst();
        list->find("Id = 2");
        ASSERT_FALSE(list->eof());
        EXPECT_EQ(fieldText(*list, "Server"), "serwer3:5433");

        // With nothing marked the check passes; a protected archive whose password the user does
        // not give is not restored.
        head.passwordVerifier = makePasswordVerifier("tajne");
        writeComplexArchive(folder_ / "chronione", head, {{kOfficeGroupId, {entry}}, {1, {entry}}, {2, {entry}}},
                            0);
        dialog.SetArchivePath((folder_ / "chronione.car").string());
        dialog.HandleOK();
        openAfterPassword = dialog.isVisible();

        dialog.SetArchivePath((folder_ / "brak.car").string());
        dialog.HandleOK();
        missingFile = texts(dialog);
        // A folder stands where the file would: it passes the test of the file.
        dialog.SetArchivePath(folder_.string());
        dialog.HandleOK();
        folderGiven = texts(dialog);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();

    EXPECT_EQ(officeRowColour, controls::RGB(0, 144, 0)) << "the whole first row";
    EXPECT_EQ(nothingMarked, std::vector<std::string>{}) << "nothing marked, nothing to check";
    EXPECT_TRUE(waitCursor) << "the logins are tried under the wait cursor";
    EXPECT_EQ(refused, std::vector<std::string>{"1282 Nie można nawiązać połączenia z niektórymi serwerami wybranych "
                                                "podmiotów.\nSprawdź czy serwery są uruchomione i parametry logowania "
                                                "są poprawne. "});
    EXPECT_EQ(logins, (std::vector<std::string>{"(local)||", "serwer2|kadry|tajne"}))
        << "only the marked rows are tried, each with the password the office keeps for it";
    EXPECT_EQ(refusedColour, controls::RGB(255, 0, 0));
    EXPECT_NE(triedOkColour, controls::RGB(255, 0, 0));
    EXPECT_TRUE(passwordAsked) << "asked for the protected archive only";
    EXPECT_TRUE(openAfterPassword);
    EXPECT_EQ(servers, (std::vector<std::string>{"(local)", "serwer2"}));
    ASSERT_FALSE(missingFile.empty());
    EXPECT_EQ(missingFile.front(), "11068 Podany plik nie istnieje!");
    EXPECT_EQ(std::count(folderGiven.begin(), folderGiven.end(), "11068 Podany plik nie istnieje!"), 0);
}

// A check of the servers that fails on its way counts as a failed check, shown on the grid as a refused
// login is, and nothing more: no error-log line.
TEST_F(OfficeWindows, RestoreDialogCountsACheckThatFailsAsAFailedOneWithoutALogLine)
{
    ArchiveHead head;
    head.list = {{1, "(local)", "", "zuraw", "Żuraw Sp. z o.o.", true}};
    const fs::path entry = folder_ / "wpis";
    std::ofstream(entry) << "x";
    writeComplexArchive(folder_ / "klienci", head, {{kOfficeGroupId, {entry}}, {1, {entry}}}, 0);
    const auto backup = officeBackup();
    CDearchiwizacjaDlg dialog(*backup, nullptr);
    dialog.SetProfile(folder_ / "profil.ini");
    dialog.SetArchivePath((folder_ / "klienci.car").string());
    dialog.m_checkLogin = [](const DatabaseRow&) -> bool { throw base::Error(E_FAIL, "Serwer nie odpowiada."); };
    dialog.m_askPassword = [](std::string&) { return false; };
    std::vector<std::string> shown;
    const controls::testing::LoggedWarnings warnings;
    QTimer::singleShot(0, &dialog, [&] {
        CDearchiwizacjaChoiceGrid* grid = dialog.Grid();
        EXPECT_TRUE(grid->StoreText(2, grid->GetColumnFromColumnId(2), "TRUE")) << grid->LastStoreError();
        dialog.HandleOK();
        shown = texts(dialog);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(shown, std::vector<std::string>{"1282 Nie można nawiązać połączenia z niektórymi serwerami wybranych "
                                              "podmiotów.\nSprawdź czy serwery są uruchomione i parametry logowania "
                                              "są poprawne. "});
    EXPECT_EQ(warnings.own(), std::vector<std::string>{});
}

// A restore that fails says so in the balloon in the words of the dialog; why it failed, naming the
// archive and the folder, goes to the error log, here the program's own, as the launcher has no host.
TEST_F(OfficeWindows, RestoreDialogTellsAFailedRestoreInItsOwnWords)
{
    const auto logged = [] {
        std::ifstream in(app::errorLogPath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::size_t before = logged().size();
    const auto backup = officeBackup();
    CDearchiwizacjaDlg dialog(*backup, nullptr);
    openOn(dialog, oneClientArchive());
    std::vector<std::string> told;
    bool open = false;
    QTimer::singleShot(0, &dialog, [&] {
        // No working folder can be made under a file.
        ui::setWindowText(dialog.item(1007), (folder_ / "klienci.car" / "praca").string());
        dialog.HandleOK();
        open = dialog.isVisible();
        for (const controls::CBalloonHelp* balloon : controls::CBalloonHelp::OpenBalloons())
            told.push_back(balloon->Title() + ": " + balloon->Content());
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(open);
    EXPECT_EQ(told, std::vector<std::string>{"Ridadadararide: Dearchiwizacja nie powiodła się"});
    const std::string entry = logged().substr(before);
    EXPECT_NE(entry.find("Dearchiwizacja zbiorcza z archiwum " + base::quotedPath(folder_ / "klienci.car") +
                         " nie powiodła się."),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find((folder_ / "klienci.car" / "praca").string()), std::string::npos) << entry;
}

// Every change of the path reads the archive it names: a path of no file says nothing, one of a file
// that is no archive says so and disables OK until a path of an archive follows.
TEST_F(OfficeWindows, RestoreDialogReadsTheArchiveAtEveryChangeOfItsPath)
{
    ArchiveHead head;
    head.list = {{1, "(local)", "", "zuraw", "Żuraw Sp. z o.o.", true}, {2, "serwer2", "kadry", "alfa", "Alfa", false}};
    writeArchive("s63-klienci", head);
    // A prefix of the typed path names a file that is no archive.
    std::ofstream(folder_ / "s") << "to nie archiwum";

    const auto backup = officeBackup();
    CDearchiwizacjaDlg dialog(*backup, nullptr);
    dialog.SetProfile(folder_ / "profil.ini");
    dialog.SetArchivePath(folder_.string() + "/");
    MessageBoxWatch boxes;
    std::vector<bool> okWhileTyping;
    int rowsAfterTyping = -1;
    bool okEnabled = false;
    QTimer::singleShot(0, &dialog, [&] {
        auto* edit = qobject_cast<QLineEdit*>(dialog.item(11068));
        ASSERT_TRUE(edit);
        QObject::connect(edit, &QLineEdit::textChanged, &dialog,
                         [&] { okWhileTyping.push_back(dialog.item(IDOK)->isEnabled()); });
        typeInto(edit, "s63", false);
        typeInto(edit, "-klienci.car", false);
        rowsAfterTyping = dialog.Grid()->Model().records();
        okEnabled = dialog.item(IDOK)->isEnabled();
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();

    EXPECT_EQ(boxes.shown, std::vector<std::string>{"Uszkodzony plik archiwum!!!"}) << "once, for the file \"s\"";
    ASSERT_GE(okWhileTyping.size(), 2u);
    EXPECT_FALSE(okWhileTyping[0]) << "OK disabled while the path names the damaged file";
    EXPECT_TRUE(okWhileTyping[1]) << "and enabled again with the next key";
    EXPECT_EQ(rowsAfterTyping, 3) << "the typed archive's list, read with the last key";
    EXPECT_TRUE(okEnabled);
}

// The working folder is the one last used; with none stored, or an empty one, the program's own
// temporary folder.
TEST_F(OfficeWindows, RestoreDialogWorkingFolderIsTheLastOneElseTheProgramsTemporaryFolder)
{
    const auto backup = officeBackup();
    const struct {
        std::optional<std::string> stored;
        std::string shown;
    } cases[] = {{std::nullopt, controls::VelGetTempPath()},
                 {std::string(), controls::VelGetTempPath()},
                 {"/srv/praca", "/srv/praca"}};
    int n = 0;
    for (const auto& c : cases) {
        const fs::path profile = folder_ / ("profil" + std::to_string(n++) + ".ini");
        if (c.stored)
            base::Profile(profile).writeString("Parametry", "Folder roboczy", *c.stored);
        CDearchiwizacjaDlg dialog(*backup, nullptr);
        dialog.SetProfile(profile);
        std::string shown;
        QTimer::singleShot(0, &dialog, [&] {
            shown = ui::windowText(dialog.item(1007));
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(shown, c.shown) << (c.stored ? *c.stored : "(none)");
    }
}

// Enter acts on the archive the path names: the marks of the list typed over are gone with it.
TEST_F(OfficeWindows, RestoreDialogEnterActsOnTheArchiveTyped)
{
    ArchiveHead three;
    three.list = {{1, "(local)", "", "zuraw", "Żuraw Sp. z o.o.", true}, {2, "serwer2", "kadry", "alfa", "Alfa", false}};
    writeArchive("klienci", three);
    ArchiveHead two;
    two.list = {{1, "(local)", "", "zuraw", "Żuraw Sp. z o.o.", true}};
    two.passwordVerifier = makePasswordVerifier("tajne");
    writeArchive("jeden", two);
    std::ofstream(folder_ / "uszkodzony.car") << "to nie archiwum";

    const auto backup = officeBackup();
    CDearchiwizacjaDlg dialog(*backup, nullptr);
    dialog.SetProfile(folder_ / "profil.ini");
    dialog.SetArchivePath((folder_ / "klienci.car").string());
    int logins = 0;
    dialog.m_checkLogin = [&](const DatabaseRow&) { return ++logins, false; };
    bool passwordAsked = false;
    dialog.m_askPassword = [&](std::string&) { return passwordAsked = true, false; };
    MessageBoxWatch boxes;
    std::vector<std::string> otherArchive, damagedBoxes;
    int otherRows = -1;
    bool okAfterDamaged = true, openAfterDamaged = false;
    QTimer::singleShot(0, &dialog, [&] {
        CDearchiwizacjaChoiceGrid* grid = dialog.Grid();
        ASSERT_EQ(grid->Model().records(), 3);
        for (const controls::ROWCOL row : {2, 3})
            EXPECT_TRUE(grid->StoreText(row, grid->GetColumnFromColumnId(2), "TRUE")) << grid->LastStoreError();
        auto* edit = qobject_cast<QLineEdit*>(dialog.item(11068));
        ASSERT_TRUE(edit);

        typeInto(edit, (folder_ / "jeden.car").string(), true);
        QTest::keyClick(edit, Qt::Key_Return);
        otherArchive = texts(dialog);
        otherRows = grid->Model().records();

        typeInto(edit, (folder_ / "uszkodzony.car").string(), true);
        QTest::keyClick(edit, Qt::Key_Return);
        damagedBoxes = boxes.shown;
        okAfterDamaged = dialog.item(IDOK)->isEnabled();
        openAfterDamaged = dialog.isVisible();
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();

    EXPECT_EQ(otherRows, 2);
    EXPECT_EQ(otherArchive, std::vector<std::string>{});
    EXPECT_TRUE(passwordAsked) << "nothing marked in the typed archive: on to its password";
    EXPECT_EQ(logins, 0) << "no login tried for the marks of the archive typed over";
    EXPECT_EQ(damagedBoxes, std::vector<std::string>{"Uszkodzony plik archiwum!!!"});
    EXPECT_FALSE(okAfterDamaged);
    EXPECT_TRUE(openAfterDamaged);
}

// Return answers a question with its default button: No for stopping a run, Yes for writing over an
// archive of the chosen name.
TEST_F(OfficeWindows, TheStopQuestionDefaultsToNoAndTheOverwriteQuestionToYes)
{
    const struct {
        bool (*ask)(const std::string&);
        bool returnAnswers;
    } cases[] = {{askYesNo, false}, {askYesFirst, true}};
    for (const auto& c : cases) {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start(10);
        EXPECT_EQ(c.ask("Pytanie"), c.returnAnswers);
    }
}

} // namespace
} // namespace qx::complex
