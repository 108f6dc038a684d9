// What the login and the archive parameters remember in the module's profile, and the archive
// parameters sheet that reads and writes it.

#include "controls/core/ctlcolor.h"
#include "controls/core/hooksupp.h"
#include "controls/views/stock.h"
#include "login/backup/archivesettings.h"
#include "framework/plugin/object/pagenotify.h"
#include "interfaces/testing/datafactorystandin.h"
#include "login/backup/archiwexecdlg.h"
#include "login/backup/propertypage.h"
#include "login/manager/loginsettings.h"
#include "login_fixture.h"
#include "platform/base/machine.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/base/textcase.h"
#include "platform/com/com_error.h"
#include "platform/com/object.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

#include <fstream>

namespace qx::login {
namespace {

namespace fs = std::filesystem;

// The values hold characters that mean something in a profile file: a colon, quotes, a semicolon,
// brackets and an equals sign. They must come back unchanged through a second object that reads
// the same file.
TEST(RememberedValues, SurviveTheNextLoginAndADamagedProfileOffersNothing)
{
    const fs::path file = testing::profileFile();
    {
        // The inner block ends the writing object before the file is read again, so the values
        // below come from the file and not from its memory.
        LoginSettings settings(file);
        settings.WriteLastUsed(kLastServer, "księgowość:5433");
        settings.WriteLastUsed(kLastOperator, "Wiśniewski \"Łukasz\"");
        settings.WriteLastUsed(kLastCompany, "Biuro; [Zając] = 1");
    }
    const LoginSettings again(file);
    EXPECT_EQ(again.ReadLastUsed(kLastServer), "księgowość:5433");
    EXPECT_EQ(again.ReadLastUsed(kLastOperator), "Wiśniewski \"Łukasz\"");
    EXPECT_EQ(again.ReadLastUsed(kLastCompany), "Biuro; [Zając] = 1");
    // A name that was never written reads as empty, and the two timeouts fall back to 15 and 30.
    EXPECT_EQ(again.ReadLastUsed(kLastSqlLogin), "");
    EXPECT_EQ(again.ConnectionTimeout(), 15);
    EXPECT_EQ(again.CommandTimeout(), 30);

    // Truncating replaces everything stored above with a broken section header. Reading it must
    // give an empty value and must not throw.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "\xff\xfe[LastUsed\n\0\0garbage";
    EXPECT_EQ(LoginSettings(file).ReadLastUsed(kLastServer), "");
}

// Checks the defaults first, then a full round trip of changed values, and last the raw text of
// the file for the password.
TEST(ArchiveSettings, AnEmptyProfileGivesTheDefaultsAndThePasswordIsNeverStored)
{
    const fs::path file = testing::profileFile();
    // The second argument says whether the server runs on this computer. Only then is the local
    // temporary folder offered as the working folder; otherwise the field stays empty.
    EXPECT_EQ(LoadArchiveSettings(file, false).workingFolder, "") << "a server elsewhere";
    ArchiveSettings loaded = LoadArchiveSettings(file, true);
    EXPECT_EQ(loaded.workingFolder, base::temporaryFolder().string());
    EXPECT_EQ(loaded.nameType, 0);
    EXPECT_TRUE(loaded.compress);
    EXPECT_EQ(loaded.sectors, 0u);
    EXPECT_FALSE(loaded.protect);
    EXPECT_EQ(loaded.passwordType, 0);

    loaded.archiveFolder = "/srv/archiwa/żółw";
    loaded.nameType = 2;
    loaded.userName = "Kopia „roczna”";
    loaded.compress = false;
    loaded.sizeChoice = 1;
    // A sector is 512 bytes, so 1.5 MB is 1.5 * 2048 = 3072 sectors.
    loaded.sectors = ArchiveSettings::SectorsOf(1.5);
    loaded.protect = true;
    loaded.passwordType = 2;
    loaded.password = "tajne hasło";
    // Each call stores its own group of settings; the reload below needs all three.
    SaveLocationSettings(file, loaded);
    SaveCompressionSettings(file, loaded);
    SaveProtectionSettings(file, loaded);
    const ArchiveSettings again = LoadArchiveSettings(file, false);
    EXPECT_EQ(again.archiveFolder, "/srv/archiwa/żółw");
    EXPECT_EQ(again.userName, "Kopia „roczna”");
    EXPECT_EQ(again.sectors, 3072u) << "1.5 MB";
    // Whole megabytes only: 3072 / 2048 is 1.5, given back as 1, while the exact size stays in the
    // sectors.
    EXPECT_EQ(again.SizeInMegabytes(), 1);
    EXPECT_FALSE(again.compress);
    EXPECT_EQ(again.passwordType, 2);
    EXPECT_EQ(again.password, "");
    // The empty password above shows only that none is read back. Searching the file's own text
    // shows that none was written.
    std::ifstream stored(file);
    const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("tajne"), std::string::npos);
}

TEST(ArchiveSettings, TheArchiveIsNamedAfterTheDatabaseTheTimeOrTheUserAndTheTypedNameStaysInItsFolder)
{
    std::tm noon{};
    // tm_year counts from 1900 and tm_mon from 0, so these fields mean 9 March 2026, 12:05:59.
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 2;
    noon.tm_mday = 9;
    noon.tm_hour = 12;
    noon.tm_min = 5;
    // The seconds are cut off, not rounded: the expected name ends in 1205, not 1206.
    noon.tm_sec = 59;
    // Lets mktime() find out whether summer time applies, so the local hour stays 12 in whatever
    // zone the test runs.
    noon.tm_isdst = -1;
    const std::time_t when = std::mktime(&noon);
    ArchiveSettings settings;
    settings.userName = "moja";
    // Type 0 is the database's name, 1 adds the local date and time to it, and 2 is the user's
    // name. A type outside these, here 7, gives an empty name.
    const struct {
        int nameType;
        const char* expected;
    } cases[] = {{0, "biuro"}, {1, "biuro_202603091205"}, {2, "moja"}, {7, ""}};
    for (const auto& c : cases) {
        settings.nameType = c.nameType;
        EXPECT_EQ(ArchiveName(settings, "biuro", when), c.expected) << c.nameType;
    }
}

TEST(ArchiveSettings, TheServerRunsHereWhenTheComputersNameBeginsWithItsMachinePart)
{
    // The machine part ends at a backslash or a colon, and letter case is ignored. "KSIEG" counts
    // because the computer's name begins with it, while "ksiegowosc2" is longer than that name and
    // does not. In "serwer\ksiegowosc" the match is only in the instance. An empty name,
    // "(local)", "." and a socket path all mean this computer.
    const struct {
        const char* server;
        bool here;
    } cases[] = {{"KSIEGOWOSC", true},        {"ksiegowosc\\BIURO", true}, {"Ksiegowosc:5433", true},
                 {"KSIEG", true},             {"", true},                  {"ksiegowosc2", false},
                 {"serwer\\ksiegowosc", false}, {"(local)", true},
                 {".", true},                 {"/run/user/1000/qx-server", true}};
    for (const auto& c : cases)
        EXPECT_EQ(ServerRunsOn(c.server, "ksiegowosc"), c.here) << c.server;
}

// The sheet's "Kompresja" page as the user finds it for what the profile holds.
std::string shownSize(const fs::path& profile)
{
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    sheet.SetProfile(profile);
    std::string shown;
    QTimer::singleShot(0, &sheet, [&] {
        // The page is selected first, as its controls are read next.
        sheet.SelectPage(1);
        // If the list is not found the result stays empty, which the callers' comparisons do not
        // accept.
        if (auto* sizes = qobject_cast<QComboBox*>(sheet.Page(1)->item(11058)))
            shown = sizes->currentText().toStdString();
        sheet.EndDialog(IDCANCEL);
    });
    sheet.DoModal();
    return shown;
}

TEST(ArchiveParametersSheet, TheStoredVolumeSizeSelectsItsItemOrTheFirst)
{
    const fs::path file = testing::profileFile();
    ArchiveSettings settings = LoadArchiveSettings(file, true);
    // 5726 sectors has an item of its own. 1234 matches none, so the list falls back to its first
    // item, the same one that 0 selects.
    const struct {
        std::uint32_t sectors;
        const char* shown;
    } cases[] = {{5726, "2.88 MB (3.5\")"}, {1234, "Ograniczony wielkością nośnika"}, {0, "Ograniczony wielkością nośnika"}};
    for (const auto& c : cases) {
        // Only the size changes between cases; the other compression settings are saved back as
        // they were loaded.
        settings.sectors = c.sectors;
        SaveCompressionSettings(file, settings);
        EXPECT_EQ(shownSize(file), c.shown) << c.sectors;
    }
}

TEST(ArchiveParametersSheet, OkStoresWhatThePagesShowAndAnEmptyArchiveFolderKeepsTheSheetOpen)
{
    const fs::path file = testing::profileFile();
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    sheet.SetProfile(file);
    std::vector<std::string> errors;
    // One timer call presses OK twice. The first press finds the archive folder empty and leaves
    // the sheet open; after the correction the second closes it.
    QTimer::singleShot(0, &sheet, [&] {
        CFlgPropertyPage* location = sheet.Page(0);
        ui::setWindowText(location->item(1006), "");
        qobject_cast<QPushButton*>(sheet.item(IDOK))->click();
        // Copied before the values are corrected, so the list tells what the first OK said.
        if (sheet.GetErrorsArray())
            for (const auto& error : *sheet.GetErrorsArray())
                errors.push_back(error.strMessage);
        ui::setWindowText(location->item(1006), "/srv/archiwa");
        // A page that was never selected may not have been created yet, so it is shown before its
        // control is used.
        sheet.SelectPage(2);
        qobject_cast<QAbstractButton*>(sheet.Page(2)->item(11055))->setChecked(true);
        qobject_cast<QPushButton*>(sheet.item(IDOK))->click();
    });
    // IDOK can come only from the second press, as the first one was refused.
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(errors, std::vector<std::string>{"Należy podać folder archiwum!"});
    const ArchiveSettings stored = LoadArchiveSettings(file, true);
    EXPECT_EQ(stored.archiveFolder, "/srv/archiwa");
    EXPECT_TRUE(stored.protect);
}

// OK stores the "Kompresja" page's settings also when that page was never shown.
TEST(ArchiveParametersSheet, OkStoresTheCompressionSettingsOfAPageNeverShown)
{
    const fs::path file = testing::profileFile();
    // Starts without a file, so every value read below was stored by this OK. Removing a file that
    // is not there is no error.
    fs::remove(file);
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    sheet.SetProfile(file);
    QTimer::singleShot(0, &sheet, [&] {
        // The archive folder is filled in because an empty one would keep the sheet open. No other
        // page is selected.
        ui::setWindowText(sheet.Page(0)->item(1006), "/srv/archiwa");
        qobject_cast<QPushButton*>(sheet.item(IDOK))->click();
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(sheet.Page(2)->isCreated());
    base::Profile stored(file);
    // The default of -1 tells a key that is missing from one stored as 0, which is what the next
    // two lines expect.
    EXPECT_EQ(stored.readInt("Parametry", "Kompresja", -1), 1);
    EXPECT_EQ(stored.readInt("Parametry", "Rozmiar", -1), 0);
    EXPECT_EQ(stored.readInt("Parametry", "Sektory", -1), 0);
    fs::remove(file);
}

// What OK on the sheet says of the values the user left, for the server the database is on: the
// errors shown, and the working folder and archive name the sheet hands back.
struct SheetOutcome {
    std::vector<std::string> errors;
    std::string workingFolder;
    // Filled only when the sheet closes with IDOK; after a refusal it stays empty.
    std::string userName;
};

// Opens the sheet for the given server, fills in the first page, presses OK once and collects what
// came of it. The sheet ends in either case: by its own OK or, after an error, by the cancel in
// the timer.
SheetOutcome confirmSheet(const std::string& server, const std::string& workingFolder, const std::string& typedName)
{
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    sheet.SetProfile(testing::profileFile());
    sheet.SetConnection({server, "", "", true}, "biuro", "Biuro");
    SheetOutcome outcome;
    QTimer::singleShot(0, &sheet, [&] {
        CFlgPropertyPage* location = sheet.Page(0);
        ui::setWindowText(location->item(1006), "/srv/archiwa");
        ui::setWindowText(location->item(1007), workingFolder);
        // Chooses the typed name before the text is entered; what goes into the next field comes
        // back as the settings' userName.
        qobject_cast<QAbstractButton*>(location->item(11049))->click();
        ui::setWindowText(location->item(11050), typedName);
        qobject_cast<QPushButton*>(sheet.item(IDOK))->click();
        if (sheet.GetErrorsArray())
            for (const auto& error : *sheet.GetErrorsArray())
                outcome.errors.push_back(error.strMessage);
        // Read after OK, because OK itself may put the temporary folder into an empty field.
        outcome.workingFolder = ui::windowText(location->item(1007));
        // A refused OK leaves the sheet open, and without this DoModal() would not return.
        if (!outcome.errors.empty())
            sheet.EndDialog(IDCANCEL);
    });
    if (sheet.DoModal() == IDOK)
        outcome.userName = sheet.Settings().userName;
    return outcome;
}

TEST(ArchiveParametersSheet, AnEmptyWorkingFolderBecomesTheTemporaryOneOnlyWhenTheServerRunsHere)
{
    const std::string here = base::computerName();
    const std::string temporary = base::temporaryFolder().string();
    // The first three servers are this computer, also in capitals with an instance and with a
    // port, so the empty folder is filled in. For another server it is an error, since a folder
    // here says nothing of the disk there; a folder typed for it is kept as it is.
    const struct {
        std::string server;
        std::string workingFolder;
        std::vector<std::string> errors;
        std::string shown;
    } cases[] = {
        {here, "", {}, temporary},
        {base::toUpper(here) + "\\KSIEGOWOSC", "", {}, temporary},
        {here + ":5433", "", {}, temporary},
        {"serwer-biura", "", {"Należy podać folder roboczy!"}, ""},
        {"serwer-biura", "/var/tmp/praca", {}, "/var/tmp/praca"},
    };
    for (const auto& c : cases) {
        const SheetOutcome outcome = confirmSheet(c.server, c.workingFolder, "kopia");
        EXPECT_EQ(outcome.errors, c.errors) << c.server;
        EXPECT_EQ(outcome.workingFolder, c.shown) << c.server;
    }
}

TEST(ArchiveParametersSheet, OkRefusesOnlyATypedNameThatLeavesTheArchiveFolder)
{
    // Either kind of slash is refused. ".." has no slash and passes, as do an empty name and one
    // with a tab: the check looks at separators only.
    const struct {
        std::string typedName;
        std::vector<std::string> errors;
    } cases[] = {
        {"../kopia", {"Nazwa archiwum nie może zawierać ukośników."}},
        {"a\\b", {"Nazwa archiwum nie może zawierać ukośników."}},
        {"", {}},
        {"..", {}},
        {"kopia\tnocna", {}},
    };
    for (const auto& c : cases) {
        const SheetOutcome outcome = confirmSheet(base::computerName(), "/var/tmp", c.typedName);
        EXPECT_EQ(outcome.errors, c.errors) << c.typedName;
        // After a refusal no name is handed back, so it is compared only in the accepted cases.
        if (c.errors.empty()) {
            EXPECT_EQ(outcome.userName, c.typedName) << "handed back as typed";
        }
    }
}

// The sheet's pages step with the keys of every property sheet, round past either end.
// Ctrl+Page keys and Ctrl+Tab step the pages; Alt+digit goes to the page of that number, when there is one.
TEST(ArchiveParametersSheet, ThePageKeysStepThePagesAndAltDigitsChooseThem)
{
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    sheet.SetProfile(testing::profileFile());
    std::vector<int> shown;
    QTimer::singleShot(0, &sheet, [&] {
        auto* tabs = qobject_cast<QTabBar*>(sheet.item(12320));
        ASSERT_NE(tabs, nullptr);
        // From page 0 the keys lead to 1, 2, round to 0, back round to 2, then 1. Alt+3 goes to
        // index 2 and Alt+1 to index 0. There is no fourth page, so Alt+4 leaves the sheet on 0.
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_PageDown, Qt::ControlModifier}, {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_Tab, Qt::ControlModifier},      {Qt::Key_PageUp, Qt::ControlModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_3, Qt::AltModifier},            {Qt::Key_1, Qt::AltModifier},
            {Qt::Key_4, Qt::AltModifier}};
        for (const auto& [key, modifiers] : keys) {
            // Sent to the focused widget, as a real key would be, so the sheet must catch it on
            // its way up from a control. The sheet itself is used when nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &sheet, key, modifiers);
            shown.push_back(tabs->currentIndex());
        }
        sheet.EndDialog(IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 2, 1, 2, 0, 0}));
}

// A page answers the sheet's notifications from itself or its parent: leaving and entering by its
// own steps (-1 keeps it or refuses), apply by storing its data, help by the help command.
TEST(ArchiveParametersSheet, APageAnswersTheSheetsNotifications)
{
    struct Page : CFlgPropertyPage {
        using CFlgPropertyPage::CFlgPropertyPage;
        // These two set what the page's own steps answer, and the counters below record that apply
        // and help reached it.
        bool leave = true, enter = true;
        int applied = 0, help = 0;
        bool OnPageKillActive() override { return leave; }
        bool OnPageSetActive() override { return enter; }
        void OnPageApply() override { ++applied; }
        bool onCmdMsg(ui::CommandMessage& message) override
        {
            // Only the command itself is counted; the same id can be routed with other codes, and
            // those go on to the base.
            if (message.id == controls::ID_HELP && message.code == ui::CN_COMMAND) {
                ++help;
                return true;
            }
            return CFlgPropertyPage::onCmdMsg(message);
        }
    };
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    Page page("IDD_OSTREL_ARCH_LOKALIZACJA", &sheet);
    // Leaving and entering are each tried with consent and with refusal: 0 lets the sheet go on,
    // -1 stops it.
    const struct {
        bool leave, enter;
        UINT code;
        LRESULT answer;
    } cases[] = {
        {true, true, flg::PSN_KILLACTIVE, 0},  {false, true, flg::PSN_KILLACTIVE, -1},
        {true, true, flg::PSN_SETACTIVE, 0},   {true, false, flg::PSN_SETACTIVE, -1},
        {true, true, flg::PSN_APPLY, 0},
    };
    for (const auto& test : cases) {
        page.leave = test.leave;
        page.enter = test.enter;
        EXPECT_EQ(flg::SendPageNotification(&page, test.code), test.answer) << test.code;
    }
    // One case sends the apply notification, so a count of 1 also shows that the other
    // notifications store nothing.
    EXPECT_EQ(page.applied, 1);
    flg::SendPageNotification(&page, flg::PSN_HELP);
    EXPECT_EQ(page.help, 1);
    // From a window that is neither the page nor its parent: not the page's.
    QWidget stranger;
    // With leaving refused, the page would answer -1 if it took the message; the 0 below shows
    // that it did not.
    page.leave = false;
    NMHDR header{&stranger, 0, flg::PSN_KILLACTIVE};
    EXPECT_EQ(ui::sendMessage(&page, WM_NOTIFY, 0, ui::toLParam(&header)), 0);
}

// A load that another error ends puts the loading flag back as it found it.
TEST(ArchiveParametersSheet, ALoadEndedByAnyErrorPutsTheLoadingFlagBack)
{
    // Its load always throws, and loading() makes the protected flag readable to the test.
    struct Page : CFlgPropertyPage {
        using CFlgPropertyPage::CFlgPropertyPage;
        void OnLoadData(controls::CFlgDataExchange&) override { throw base::Error(E_FAIL, "Nie można odczytać."); }
        bool loading() const { return m_bNoModifiedCheck; }
    };
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    Page page("IDD_OSTREL_ARCH_LOKALIZACJA", &sheet);
    // Puts the flag into a known state, so that a value left behind by the failed load can be told
    // apart.
    page.SetModifiedNoCheck(false);
    // The error must reach the caller, and the flag must be put back on the way out.
    EXPECT_THROW(page.LoadData(), base::Error);
    EXPECT_FALSE(page.loading());
}

// The archive pages take the control library's page colours: their background, their statics and
// their group boxes the colour of the visual style, a disabled static's text grey.
TEST(ArchiveParametersSheet, ThePagesTakeTheControlLibrarysColours)
{
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    sheet.SetProfile(testing::profileFile());
    QTimer::singleShot(0, &sheet, [&] {
        CFlgPropertyPage* page = sheet.Page(0);
        // Which colour is expected depends on the visual style in force, so the test asks for the
        // style and does not assume one.
        const int entry = controls::CHookSupp::GetVisualStyle(page) == 1 ? controls::VEL_COLOR_WINDOW
                                                                         : controls::VEL_COLOR_BLEND;
        const QColor expected = controls::CVelStock::GetColor(entry);
        for (QWidget* control : ui::childWindows(page)) {
            const std::string text = ui::windowText(control);
            if (text != "Folder archiwum:" && text != "Nazwa archiwum:")
                continue;
            // The group box is asked with the button message and the label with the static one, as
            // each kind of control asks its parent for colours.
            const UINT message = text == "Nazwa archiwum:" ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
            EXPECT_EQ(controls::QueryCtlColors(control, message).background, expected) << text;
            // Disabled only after its background was checked; the text colour is then compared
            // with the palette's disabled one.
            control->setEnabled(false);
            EXPECT_EQ(controls::QueryCtlColors(control, message).text,
                      QApplication::palette().color(QPalette::Disabled, QPalette::WindowText))
                << text;
        }
        // Paints the page into an image, so that what is really drawn is checked and not only the
        // colours answered to the controls.
        const QImage shown = page->grab().toImage();
        EXPECT_EQ(shown.pixelColor(shown.width() - 2, shown.height() - 2), expected) << "the page's own background";
        qobject_cast<QPushButton*>(sheet.item(IDCANCEL))->click();
    });
    sheet.DoModal();
}

// Messages the program logs while a piece of code runs.
class LoggedWarnings {
public:
    // The handler is a plain function and can't carry an object, so the lines are kept in static
    // storage shared by all instances. Clearing it here starts each collection empty; two
    // collectors at once would mix their lines.
    LoggedWarnings() : previous_(qInstallMessageHandler(&LoggedWarnings::collect)) { collected().clear(); }
    // Puts the former handler back, so later tests log as they did before.
    ~LoggedWarnings() { qInstallMessageHandler(previous_); }
    const std::vector<std::string>& lines() const { return collected(); }

private:
    static std::vector<std::string>& collected()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Debug and information messages are left out; warnings and anything graver are kept.
        if (type != QtDebugMsg && type != QtInfoMsg)
            collected().push_back(text.toStdString());
    }
    QtMessageHandler previous_;
};

TEST(ArchiveParametersSheet, WithoutAHostItOpensWithoutLookingForAStoredLayout)
{
    // Declared before the sheet is opened, so that messages from its set-up are caught too.
    const LoggedWarnings warnings;
    // A size that is not empty shows that the page really opened, without which the absence of
    // warnings would prove nothing.
    EXPECT_NE(shownSize(testing::profileFile()), "");
    EXPECT_EQ(warnings.lines(), std::vector<std::string>{});
}

// A host whose layout cannot be read fails the sheet's set-up with its cause, for the backup
// manager's entry points to answer.
TEST(ArchiveParametersSheet, AHostThatCannotGiveTheLayoutFailsTheSetUp)
{
    struct FailingHost : com::Implements<interfaces::testing::DataFactoryStandIn> {
        HRESULT GetDefaultConnection(IDispatch** connection) override
        {
            *connection = nullptr;
            return com::reportError(E_FAIL, "Serwer bazy danych nie odpowiada.");
        }
    };
    const auto host = com::makeObject<FailingHost>();
    CArchiwExecDlg sheet(CArchiwExecDlg::Mode::Parameters, nullptr);
    try {
        // The set-up is expected to throw here; the next line runs only if it did not, and records
        // that as a failure.
        sheet.SetInstance(static_cast<IFlgDataFactory*>(host.get()));
        ADD_FAILURE() << "the set-up went on";
    } catch (const com::ComError& error) {
        // The code given by the host has to arrive unchanged in the exception.
        EXPECT_EQ(error.hr(), E_FAIL);
    }
}

} // namespace
} // namespace qx::login
