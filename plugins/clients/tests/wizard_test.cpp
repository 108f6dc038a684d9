// The new-client wizard: which company databases it offers, registering one as a client (or every
// ticked one in the bulk mode), and the checks of a new company's data before any sibling program is
// started.

#include "client_test_support.h"

#include "platform/base/machine.h"
#include "controls/core/state.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/basegrid.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/views/stock.h"
#include "platform/base/profile.h"
#include "framework/plugin/service/svcapp.h"
#include "platform/com/class_registry.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/dialogcontrols.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/wizard/podmiotwiz.h"
#include "plugins/clients/wizard/wizardbase.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include <unistd.h>

namespace qx::entara::testing {
namespace {

using com::Variant;

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.dictionaries();
        // A message box the wizard shows would hold the test: it is closed and written down.
        QObject::connect(&boxes, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                std::string text = ui::windowText(modal);
                for (const auto* label : modal->findChildren<QLabel*>())
                    text += ": " + label->text().toStdString();
                shown.push_back(text);
                modal->close();
            }
        });
        boxes.start(20);
    }
    void TearDown() override
    {
        for (const std::string& company : companies)
            db.exec("DROP DATABASE IF EXISTS " + company + " WITH (FORCE)");
    }

    // A company database of a full-ledger program on the test server, named after this test's office.
    std::string Company(const std::string& suffix, const std::string& name)
    {
        const std::string company = db.companyDatabase(
            suffix, "UPDATE pd_Firma SET fi_Nazwa = '" + name + "', fi_FormaKsieg = 3, fi_FormaKdrPl = 1");
        companies.push_back(company);
        return company;
    }
    static std::string Upper(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

    ClientDatabase db;
    com::ClassRegistration admin = com::registerClass<sim::CAdminQX>();
    std::vector<std::string> companies;
    QTimer boxes;
    std::vector<std::string> shown;
};

TEST_F(WizardTest, OffersTheDatabasesNoClientOfThatServerHas)
{
    const std::string registered = Company("zarejestrowana", "Młyn");
    const std::string elsewhere = Company("gdzie_indziej", "Piekarnia");
    const std::string free = Company("wolna", "Żuraw");
    const std::string local = base::computerName();
    // Stored in lower case: the comparison ignores case on both sides.
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu) VALUES "
            "(1, 'Młyn', lower('" + local + "'), lower('" + registered + "')),"
            "(2, 'Piekarnia', 'INNY-SERWER', '" + elsewhere + "')");
    CPodmiotWizData data(nullptr, db.host.instance());
    data.m_strServer = "(local)";
    data.m_bWindowsAuth = true;
    NormalizeServerName(data.m_strServer);
    ASSERT_EQ(data.ListUnregisteredDatabases(), S_OK);

    std::set<std::string> offered;
    std::string freeName;
    for (data.m_pDatabases->moveFirst(); !data.m_pDatabases->eof(); data.m_pDatabases->moveNext()) {
        auto& fields = data.m_pDatabases->fields();
        offered.insert(fields["DBName"].value().toText());
        if (fields["DBName"].value().toText() == Upper(free))
            freeName = fields["Name"].value().toText();
    }
    EXPECT_FALSE(offered.contains(Upper(registered)));
    EXPECT_TRUE(offered.contains(Upper(elsewhere))) << "a client on another server does not count";
    EXPECT_TRUE(offered.contains(Upper(free)));
    EXPECT_EQ(freeName, "Żuraw");
    EXPECT_EQ(data.LocateDatabaseRow(-7), E_FAIL);
}

TEST_F(WizardTest, AnExistingDatabaseBecomesASavedClient)
{
    const std::string free = Company("istniejaca", "Żuraw");
    auto client = com::makeObject<ScriptedPodmiot>();
    ASSERT_EQ(client->New(db.host.factory(), Variant()), S_OK);
    CPodmiotWizDlg wizard(client.get(), nullptr);
    wizard.m_data.m_strServer = "(local)";
    wizard.m_data.m_bWindowsAuth = true;
    ASSERT_TRUE(wizard.CreateModeless());
    // The buttons a page offers: shown and enabled ones only ("< Wstecz" greyed on the first page).
    const auto offered = [&wizard] {
        static const std::pair<int, const char*> sheetButtons[] = {
            {12323, "Wstecz"}, {12324, "Dalej"}, {12325, "Zakończ"}};
        std::string buttons;
        for (const auto& [id, name] : sheetButtons)
            if (QWidget* button = ui::findDescendant(&wizard, id);
                button && !button->isHidden() && button->isEnabled())
                buttons += std::string(buttons.empty() ? "" : "+") + name;
        return buttons;
    };
    EXPECT_EQ(offered(), "Dalej");

    qobject_cast<QAbstractButton*>(ui::findDescendant(&wizard.m_start, 1221))->setChecked(true);
    wizard.Next();
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_serwer);
    EXPECT_EQ(offered(), "Wstecz+Dalej");
    wizard.Next();
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_baza) << (shown.empty() ? "" : shown.front());
    EXPECT_EQ(offered(), "Wstecz+Zakończ");
    wizard.Back();
    EXPECT_EQ(wizard.GetActivePage(), &wizard.m_serwer) << "Back leads to the server";
    wizard.Next();
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_baza);

    wizard.m_data.m_pDatabases->moveFirst();
    Variant id;
    for (; !wizard.m_data.m_pDatabases->eof(); wizard.m_data.m_pDatabases->moveNext())
        if (wizard.m_data.m_pDatabases->fields()["DBName"].value().toText() == Upper(free))
            id = wizard.m_data.m_pDatabases->fields()["Id"].value();
    ASSERT_TRUE(wizard.m_baza.List()->Grid()->MoveToID(id, 0, 1));
    qobject_cast<QAbstractButton*>(ui::findDescendant(&wizard.m_baza, 1224))->setChecked(false);
    wizard.Finish();

    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(db.scalar("SELECT qkh_Nazwa || '|' || qkh_BazaPodmiotu || '|' || qkh_SQLAutWindows FROM qkh__Kontrahent"),
              "Żuraw|" + Upper(free) + "|true");
}

TEST_F(WizardTest, BulkModeRegistersTheTickedDatabasesAndPassesOverTheOnesItCannot)
{
    const std::string registered = Company("juz_klient", "Młyn");
    const std::string first = Company("pierwsza", "Żuraw");
    const std::string broken = Company("uszkodzona", "Ćma");
    const std::string unnamed = Company("bez_nazwy", "");
    const std::string second = Company("druga", "Gęś");
    // Stored under "(Local)": the same server as this computer's name.
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu) VALUES "
            "(1, 'Młyn', '(Local)', lower('" + registered + "'))");
    const com::ClassRegistration clients = com::registerClass<CCoPodmiot>();
    CPodmiotWizDlg wizard(db.host.instance(), nullptr);
    EXPECT_EQ(wizard.GetPageCount(), 2) << "the server and the databases only";
    wizard.m_data.m_strServer = "(local)";
    wizard.m_data.m_bWindowsAuth = true;
    ASSERT_TRUE(wizard.CreateModeless());
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_serwer);
    EXPECT_TRUE(ui::findDescendant(&wizard, kWizBack)->isEnabled()) << "the page base's Back and Next";
    wizard.Next();
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_baza) << (shown.empty() ? "" : shown.front());
    EXPECT_FALSE(ui::findDescendant(&wizard.m_baza, 1224)->isVisible()) << "the bulk mode saves every client";
    const std::set<std::string> ours{Upper(first), Upper(broken), Upper(unnamed), Upper(second)};
    long offered = 0;
    auto& databases = *wizard.m_data.m_pDatabases;
    for (databases.moveFirst(); !databases.eof(); databases.moveNext()) {
        const std::string name = databases.fields()["DBName"].value().toText();
        EXPECT_NE(name, Upper(registered)) << "a database a client of the server has is not offered";
        if (ours.contains(name))
            ++offered;
    }
    ASSERT_EQ(offered, 4);
    EXPECT_EQ(wizard.m_baza.m_pChoice->GetCheckedCount(), databases.recordCount()) << "every row starts ticked";

    // Nothing ticked: the page says so and registers nothing.
    wizard.m_baza.m_pChoice->RemoveAll();
    wizard.m_baza.SaveData();
    ASSERT_FALSE(wizard.m_baza.GetErrorsArray()->empty());
    EXPECT_EQ(wizard.m_baza.GetErrorsArray()->front().strMessage, "Proszę wybrać podmiot.");
    // Next shows it in the plug-in's plain message box: the program's name and the exclamation.
    std::string boxTitle;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxTitle = box->windowTitle().toStdString();
            boxIcon = box->icon();
            box->close();
        }
    });
    EXPECT_EQ(wizard.m_baza.OnWizardNext(), -1);
    EXPECT_EQ(boxTitle, flg::CFlgSvcApp::MessageBoxCaption());
    EXPECT_EQ(boxIcon, QMessageBox::Warning);

    // Only this test's four: one whose company data cannot be read is passed over; one without a name
    // is registered all the same, as the client's own checks do not hold a bulk registration back.
    {
        auto descriptor = ado::ConnectionString::parse(db.office.database.connectionString());
        descriptor.catalog = broken;
        auto connection = ado::Connection::create();
        connection->open(descriptor.format());
        connection->executeNoRecords("DROP TABLE pd_Firma");
    }
    for (databases.moveFirst(); !databases.eof(); databases.moveNext())
        if (ours.contains(databases.fields()["DBName"].value().toText()))
            wizard.m_baza.m_pChoice->AddId(databases.fields()["Id"].value().converted(VT_I4).get<VT_I4>(), 0);
    shown.clear();
    const controls::testing::LoggedWarnings logged;
    wizard.Finish();

    EXPECT_EQ(db.scalar("SELECT string_agg(qkh_Nazwa || '@' || qkh_BazaPodmiotu, ',' ORDER BY qkh_Nazwa) FROM "
                        "qkh__Kontrahent WHERE qkh_Id <> 1"),
              "@" + Upper(unnamed) + ",Gęś@" + Upper(second) + ",Żuraw@" + Upper(first));
    EXPECT_TRUE(shown.empty()) << "the database passed over is passed over without a word: " << shown.front();
    for (const std::string& text : controls::testing::LoggedWarnings::own())
        EXPECT_EQ(text.find(Upper(broken)), std::string::npos) << "nor a log line: " << text;
    // Each registered client's database took its time point, by the upper-cased name the client keeps.
    EXPECT_EQ(db.scalar("SELECT string_agg(DISTINCT s.qsb_Status::text, ',') FROM qkh_StatusBD s WHERE "
                        "s.qsb_IdKontrahent <> 1"),
              "0");
}

// The wizard's window, on the office's own server.
void OpenOnTheLocalServer(CPodmiotWizDlg& wizard)
{
    wizard.m_data.m_strServer = "(local)";
    wizard.m_data.m_bWindowsAuth = true;
    ASSERT_TRUE(wizard.CreateModeless());
}

// A single-mode wizard on the office's own server, brought to the page of a new company's data.
void OpenNewCompanyPage(CPodmiotWizDlg& wizard)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnTheLocalServer(wizard));
    wizard.Next();
    wizard.Next();
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_dane);
}

// The wizard's window shown and holding the keyboard, as a user sees it.
void TakeTheKeyboard(CPodmiotWizDlg& wizard)
{
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
}

TEST_F(WizardTest, NewCompanyDataAreCheckedBeforeAnyProgramStarts)
{
    struct Case {
        const char* name;
        std::int32_t bookkeeping;
        std::int32_t payroll;
        const char* message;
    };
    const Case cases[] = {
        {"", 3, 0, "Proszę podać nazwę podmiotu."},
        {"Biuro A/B", 3, 0, "Nieprawidłowa nazwa podmiotu.\nNazwa nie może zawierać następujących znaków:\n\\/:*?\"<>|"},
        {"Biuro", 0, 1, "Proszę wybrać typ księgowości."},
    };
    for (const Case& test : cases) {
        auto client = com::makeObject<ScriptedPodmiot>();
        ASSERT_EQ(client->New(db.host.factory(), Variant()), S_OK);
        CPodmiotWizDlg wizard(client.get(), nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenNewCompanyPage(wizard));
        wizard.m_data.m_strCompanyName = test.name;
        wizard.m_data.m_nBookkeeping = test.bookkeeping;
        wizard.m_data.m_nPayroll = test.payroll;
        wizard.m_dane.LoadData();
        wizard.m_dane.SaveData();
        const auto* errors = wizard.m_dane.GetErrorsArray();
        ASSERT_FALSE(errors->empty()) << test.name;
        EXPECT_EQ(errors->front().strMessage.substr(0, std::string(test.message).size()), test.message) << test.name;
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh__Kontrahent"), "0");
}

// The road a user types without a click: Enter from page to page up to the new company's data,
// whose name field takes the name typed wherever the focus is; a space typed there is no "Anuluj".
TEST_F(WizardTest, EachPageTakesTheKeyboardAsItOpens)
{
    auto client = com::makeObject<ScriptedPodmiot>();
    ASSERT_EQ(client->New(db.host.factory(), Variant()), S_OK);
    CPodmiotWizDlg wizard(client.get(), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenOnTheLocalServer(wizard));
    ASSERT_NO_FATAL_FAILURE(TakeTheKeyboard(wizard));
    const auto focusIn = [](const QWidget& page) {
        QWidget* focus = QApplication::focusWidget();
        return focus && page.isAncestorOf(focus);
    };
    EXPECT_TRUE(focusIn(wizard.m_start)) << "the first page";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_serwer);
    EXPECT_TRUE(focusIn(wizard.m_serwer));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_dane) << (shown.empty() ? "" : shown.front());
    QTest::keyClicks(QApplication::focusWidget(), "Biuro Nowak");
    EXPECT_EQ(ui::windowText(ui::findDescendant(&wizard.m_dane, 1160)), "Biuro Nowak");
    EXPECT_TRUE(wizard.isVisible()) << "the space went to the name";

    // Back and on again: the page opened again takes the keyboard again, and keys typed ahead while
    // Enter tests the server reach it, each going where the focus is when it is read, as the window
    // system hands on keys queued while the program was busy.
    wizard.Back();
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_serwer);
    EXPECT_TRUE(focusIn(wizard.m_serwer));
    int readBy = -1; // the control with the focus when the keys are read, -1 before
    QMetaObject::invokeMethod(
        &wizard,
        [&wizard, &readBy] {
            readBy = ui::controlId(QApplication::focusWidget());
            for (const QChar letter : QStringLiteral("Żółć Ąę"))
                QTest::sendKeyEvent(QTest::Click, wizard.windowHandle(), Qt::Key_unknown, QString(letter),
                                    Qt::NoModifier);
        },
        Qt::QueuedConnection);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_dane);
    EXPECT_EQ(ui::controlId(QApplication::focusWidget()), 1160);
    // The keys first, then whatever the step left to be done after it.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ui::windowText(ui::findDescendant(&wizard.m_dane, 1160)), "Żółć Ąę")
        << "the keys were read with the focus on control " << readBy;
    wizard.DestroyWindow();
}

// The last page draws "Zakończ" as the button Enter runs; after a refused Finish the user goes on
// where he was, and Back makes "Dalej" the default again.
TEST_F(WizardTest, ARefusedFinishLeavesTheKeyboardAtTheFieldToMend)
{
    auto client = com::makeObject<ScriptedPodmiot>();
    ASSERT_EQ(client->New(db.host.factory(), Variant()), S_OK);
    CPodmiotWizDlg wizard(client.get(), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenNewCompanyPage(wizard));
    ASSERT_NO_FATAL_FAILURE(TakeTheKeyboard(wizard));
    auto* finish = qobject_cast<QPushButton*>(ui::findDescendant(&wizard, kWizFinish));
    auto* next = qobject_cast<QPushButton*>(ui::findDescendant(&wizard, kWizNext));
    ASSERT_TRUE(finish && next);
    EXPECT_TRUE(finish->isVisible() && finish->isDefault());
    EXPECT_FALSE(next->isDefault());

    QTest::keyClicks(QApplication::focusWidget(), "Biuro");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // no accounting type chosen
    ASSERT_TRUE(wizard.isVisible());
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("Proszę wybrać typ księgowości."), std::string::npos) << shown.back();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&wizard)) << "the wizard takes the keyboard back";
    EXPECT_EQ(ui::controlId(QApplication::focusWidget()), 1160);

    wizard.Back();
    EXPECT_TRUE(next->isVisible() && next->isDefault());
    EXPECT_FALSE(finish->isDefault());
    wizard.DestroyWindow();
}

// The letter of a field's label (Alt and the letter) takes the keyboard to the field: the server
// page's three fields and the new company's name.
TEST_F(WizardTest, TheLabelsLettersTakeTheKeyboardToTheirFields)
{
    auto client = com::makeObject<ScriptedPodmiot>();
    ASSERT_EQ(client->New(db.host.factory(), Variant()), S_OK);
    CPodmiotWizDlg wizard(client.get(), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenOnTheLocalServer(wizard));
    wizard.m_data.m_bWindowsAuth = false; // the user and password fields take the keyboard
    wizard.Next();
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_serwer);
    ASSERT_NO_FATAL_FAILURE(TakeTheKeyboard(wizard));
    const auto pressed = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        return ui::controlId(QApplication::focusWidget());
    };
    EXPECT_EQ(pressed(Qt::Key_H), IDC_HASLO);
    EXPECT_EQ(pressed(Qt::Key_U), IDC_UZYTKOWNIK);
    EXPECT_EQ(pressed(Qt::Key_S), IDC_SERWER);
    qobject_cast<QAbstractButton*>(ui::dialogItem(&wizard.m_serwer, IDC_AUT_WINDOWS))->click();
    wizard.Next();
    ASSERT_EQ(wizard.GetActivePage(), &wizard.m_dane);
    ui::dialogItem(&wizard.m_dane, 1165)->setFocus(); // the page opens with the name's field focused
    EXPECT_EQ(pressed(Qt::Key_N), 1160);
    wizard.DestroyWindow();
}

TEST_F(WizardTest, TheCompanysNameIsTakenWhole)
{
    auto client = com::makeObject<ScriptedPodmiot>();
    ASSERT_EQ(client->New(db.host.factory(), Variant()), S_OK);
    CPodmiotWizDlg wizard(client.get(), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenNewCompanyPage(wizard));
    auto* name = qobject_cast<QLineEdit*>(ui::findDescendant(&wizard.m_dane, 1160));
    ASSERT_NE(name, nullptr);
    const QString typed(300, QChar(u'ż'));
    name->setText(typed);
    EXPECT_EQ(name->text(), typed);
}

// A larger sheet keeps its buttons at the bottom right, widens the header strip along its top and
// gives the page the whole of the page area.
TEST_F(WizardTest, ResizingTheSheetWidensTheHeaderStripAndThePage)
{
    CPodmiotWizDlg wizard(db.host.instance(), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenOnTheLocalServer(wizard));
    wizard.show();
    QWidget* strip = ui::findDescendant(&wizard, kWizHeaderLine);
    QWidget* next = ui::findDescendant(&wizard, kWizNext);
    ASSERT_TRUE(strip && next && wizard.PageArea());
    const QRect stripBefore = strip->geometry();
    const QRect pageBefore = wizard.GetActivePage()->geometry();
    const QRect nextBefore = next->geometry();
    wizard.resize(wizard.width() + 40, wizard.height() + 30);
    EXPECT_EQ(strip->geometry(), stripBefore.adjusted(0, 0, 40, 0)) << "wider, in its place and height";
    EXPECT_FALSE(strip->isVisible()) << "the pages hide the standard header";
    EXPECT_EQ(wizard.GetActivePage()->geometry(), pageBefore.adjusted(0, 0, 40, 30));
    EXPECT_EQ(wizard.PageArea()->geometry(), wizard.GetActivePage()->geometry());
    EXPECT_EQ(ui::controlId(wizard.PageArea()), 0);
    EXPECT_EQ(next->geometry(), nextBefore.translated(40, 30));
    wizard.DestroyWindow();
}

// Both modes keep the wizard's place and size for the user under one name.
TEST_F(WizardTest, TheWizardsSizeIsKeptForTheNextOpening)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("qx-wizard-" + std::to_string(::getpid()) + ".ini");
    controls::PldGetProcessState()->m_pProfile = std::make_shared<base::Profile>(file);
    {
        CPodmiotWizDlg wizard(db.host.instance(), nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenOnTheLocalServer(wizard));
        wizard.show();
        wizard.resize(wizard.width() + 40, wizard.height() + 30);
        const QSize size = wizard.size();
        wizard.hide();
        wizard.DestroyWindow();
        EXPECT_EQ(controls::PldGetProcessState()->m_pProfile->readInt("PodmiotWizDlg", "Width", -1), size.width());
    }
    controls::PldGetProcessState()->m_pProfile.reset();
    std::filesystem::remove(file);
}

// The page base's Next and Finish: a page whose save records an error stays (Next -1, Finish FALSE)
// and shows the first error's message in a box, none for an error without a message; a page without
// errors lets both go on.
TEST_F(WizardTest, APageWithAnErrorRefusesNextAndFinishAndShowsOnlyAMessageItHas)
{
    constexpr UINT kTemplate = 1999;
    controls::RegisterDialogTemplate(controls::TemplateKey(kTemplate), WizardPageTemplate("Strona", {}));
    struct Page : CQvPropertyPage {
        Page() : CQvPropertyPage(kTemplate, nullptr) {}
        std::optional<std::string> error;
        void OnSaveData(controls::CFlgDataExchange& dx) override
        {
            if (error)
                dx.AddError(0u, error->c_str());
        }
    } page;
    CQvPropertySheet sheet("Kreator", nullptr);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.CreateModeless());
    const struct {
        std::optional<std::string> error;
        LRESULT next;
        BOOL finish;
        std::size_t boxes;
    } cases[] = {{std::string(), -1, FALSE, 0}, {std::string("Błąd strony."), -1, FALSE, 2}, {std::nullopt, 0, TRUE, 0}};
    for (const auto& c : cases) {
        page.error = c.error;
        shown.clear();
        EXPECT_EQ(page.OnWizardNext(), c.next) << c.error.value_or("(none)");
        EXPECT_EQ(page.OnWizardFinish(), c.finish) << c.error.value_or("(none)");
        EXPECT_EQ(shown.size(), c.boxes) << c.error.value_or("(none)");
    }
    sheet.DestroyWindow();
}

// A wizard page and its labels stand on the control library's window colour in every visual style,
// where other dialogs of the library take the blend colour outside the flat style.
TEST_F(WizardTest, APageAndItsLabelsHaveTheWindowColourInEveryVisualStyle)
{
    constexpr UINT kTemplate = 1998;
    controls::RegisterDialogTemplate(controls::TemplateKey(kTemplate), WizardPageTemplate("Strona", {}));
    const QColor window = controls::CVelStock::GetColor(controls::VEL_COLOR_WINDOW);
    ASSERT_NE(window, controls::CVelStock::GetColor(controls::VEL_COLOR_BLEND)) << "the fixture shows no difference";
    for (const int style : {0, 1, 2}) {
        CQvPropertyPage page(kTemplate, nullptr);
        CQvPropertySheet sheet("Kreator", nullptr);
        ui::setVisualStyle(&sheet, style);
        ui::setVisualStyle(&page, style);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.CreateModeless());
        sheet.show();
        QApplication::processEvents();
        const QImage picture = page.grab().toImage();
        EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() - 3), window) << "style " << style;
        QWidget* description = ui::findDescendant(&page, int(kWizDescription));
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->palette().color(QPalette::Window), window) << "style " << style;
        sheet.DestroyWindow();
    }
}

} // namespace
} // namespace qx::entara::testing
