// The conversion wizard's "Anuluj" while the conversion runs: the request reaches the conversion object
// at the next main progress event, and the stopped run ends the wizard as finished; any other outcome
// stays shown until "Zamknij".

#include "controls/grid/choicecnt.h"
#include "framework/app/repositories.h"
#include "framework/app/tests/test_support.h"
#include "interfaces/adminqx.h"
#include "login/archive/scrambler.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "plugins/complex/dialogs/upgradewizard.h"
#include "plugins/complex/testing/heldcall.h"

#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace qx::complex {
namespace {

using namespace std::chrono_literals;

// A conversion that reports nothing and runs until it is stopped.
class HeldConversion : public com::Implements<IComplexUpgrade> {
public:
    HRESULT Init(IUnknown*) override { return S_OK; }
    HRESULT Upgrade(IDispatch*) override
    {
        if (outcome != kComplexTaskAborted)
            return cause.empty() ? outcome : com::reportError(outcome, cause, IComplexUpgrade::iid);
        return held.Hold(10s) ? kComplexTaskAborted : S_OK;
    }
    HRESULT UpgradeUI() override { return E_NOTIMPL; }
    HRESULT Abort() override
    {
        held.Stop();
        return S_OK;
    }

    testing::HeldCall held;
    // What a run answers; kComplexTaskAborted waits for the stop.
    HRESULT outcome = kComplexTaskAborted;
    // The error information a failing run leaves.
    std::string cause;
};

TEST(UpgradeWizard, CancelDuringTheRunStopsTheConversionAtTheNextProgressEventAndTheStoppedRunClosesTheWizard)
{
    app::testing::TestHost host;
    const auto conversion = com::makeObject<HeldConversion>();
    CComplexUpgradeDlg wizard(conversion.get(), WizardSession{});
    int stopsAtCancel = -1;
    int stopsAtSecondBar = -1;
    bool startedInTime = false;
    QTimer::singleShot(0, &wizard, [&] {
        wizard.ShowPage(2);
        wizard.Finish();
        startedInTime = conversion->held.WaitUntilHeld();
        wizard.HandleCancel();
        stopsAtCancel = conversion->held.Stops();
        wizard.RunPage().OnPercent2(40);
        stopsAtSecondBar = conversion->held.Stops();
        wizard.RunPage().OnPercent(50); // as the conversion's next main progress event arrives
    });
    QTimer::singleShot(15000, &wizard, [&] { wizard.EndDialog(IDABORT); });

    // The conversion answered kComplexTaskAborted: the wizard ends as finished, with no "Zamknij".
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_TRUE(startedInTime);
    EXPECT_EQ(stopsAtCancel, 0) << "the cancel only records the request";
    EXPECT_EQ(stopsAtSecondBar, 0) << "the second bar's event does not act on it";
    EXPECT_EQ(conversion->held.Stops(), 1) << "the main progress event stops the conversion once";
    EXPECT_FALSE(wizard.Finished()) << "never in the closing state";
}

// A run that ends any other way, success included, leaves the wizard on its run page with "Zamknij",
// which ends it with IDCANCEL.
TEST(UpgradeWizard, ARunThatWasNotStoppedWaitsForZamknijAndEndsCancelled)
{
    app::testing::TestHost host;
    for (const HRESULT outcome : {S_OK, kSomeDatabasesFailed, E_FAIL}) {
        SCOPED_TRACE(outcome);
        const auto conversion = com::makeObject<HeldConversion>();
        conversion->outcome = outcome;
        CComplexUpgradeDlg wizard(conversion.get(), WizardSession{});
        int linesBefore = -1;
        int linesAfter = -1;
        QTimer::singleShot(0, &wizard, [&] {
            wizard.ShowPage(2);
            linesBefore = wizard.RunPage().List().GetCount();
            wizard.Finish();
        });
        std::string closeButton;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wizard, [&] {
            if (!wizard.Finished())
                return;
            poll.stop();
            linesAfter = wizard.RunPage().List().GetCount();
            if (auto* button = qobject_cast<QPushButton*>(ui::findDescendant(&wizard, IDCANCEL)))
                closeButton = button->text().toStdString();
            wizard.HandleCancel(); // "Zamknij"
        });
        poll.start(20);
        QTimer::singleShot(15000, &wizard, [&] { wizard.EndDialog(IDABORT); });
        EXPECT_EQ(wizard.DoModal(), IDCANCEL);
        EXPECT_EQ(closeButton, "Zamknij");
        EXPECT_EQ(linesAfter, linesBefore) << "the conversion reports itself; the wizard adds no outcome line";
    }
}

// A conversion that fails: the run page tells how it went, the host's error log why.
TEST(UpgradeWizard, AFailedConversionLeavesItsCauseInTheErrorLog)
{
    app::testing::TestHost host;
    QTemporaryDir folder;
    const std::filesystem::path log = folder.filePath("qx_testErr.log").toStdString();
    host.app.m_pErrorRepository = std::make_unique<app::CRtErrorRepository>(log, "qx_test");
    const auto conversion = com::makeObject<HeldConversion>();
    conversion->outcome = E_FAIL;
    conversion->cause = "Nie można otworzyć bazy danych „qx_klient_7”.";
    WizardSession session;
    session.instance = com::ComPtr<IFlgInstance>(host.app.Instance());
    CComplexUpgradeDlg wizard(conversion.get(), session);
    QTimer::singleShot(0, &wizard, [&] {
        wizard.ShowPage(2);
        wizard.Finish();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wizard, [&] {
        if (wizard.Finished())
            wizard.HandleCancel();
    });
    poll.start(20);
    QTimer::singleShot(15000, &wizard, [&] { wizard.EndDialog(IDABORT); });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    std::ifstream in(log);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("Konwersja nie powiodła się.\n0x80004005"), std::string::npos) << logged;
    EXPECT_NE(logged.find(conversion->cause), std::string::npos) << logged;
}

// A head's password that cannot be checked (here: no users manager at all) keeps the wizard on its
// page with the wrong password's own words; why it could not be checked goes to the error log, here
// the program's own, as the wizard has no host.
TEST(UpgradeWizard, APasswordThatCannotBeCheckedIsRefusedAsAWrongOne)
{
    const auto logged = [] {
        std::ifstream in(app::errorLogPath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::size_t before = logged().size();
    app::testing::TestHost host;
    const auto conversion = com::makeObject<HeldConversion>();
    CComplexUpgradeDlg wizard(conversion.get(), WizardSession{});
    int page = -1;
    std::vector<std::string> errors;
    QTimer::singleShot(0, &wizard, [&] {
        wizard.ShowPage(1);
        wizard.Next();
        page = wizard.CurrentPage();
        if (const auto* all = wizard.PasswordPage().GetErrorsArray())
            for (const auto& error : *all)
                errors.push_back(std::to_string(error.nCtrlID) + " " + error.strMessage);
        wizard.EndDialog(IDCANCEL);
    });
    QTimer::singleShot(15000, &wizard, [&] { wizard.EndDialog(IDABORT); });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(errors, std::vector<std::string>{"1284 Niepoprawne hasło"});
    EXPECT_NE(logged().substr(before).find("Nie można sprawdzić hasła szefa.\n0x80004002"), std::string::npos)
        << logged().substr(before);
}

// The run page lists the run above its two bars.
TEST(UpgradeWizard, TheRunPageShowsItsBarsUnderTheList)
{
    app::testing::TestHost host;
    const auto conversion = com::makeObject<HeldConversion>();
    CComplexUpgradeDlg wizard(conversion.get(), WizardSession{});
    QRect list, bar, bar2;
    QTimer::singleShot(0, &wizard, [&] {
        wizard.ShowPage(2);
        const auto place = [&wizard](int id) {
            const QWidget* control = ui::findDescendant(&wizard.RunPage(), id);
            return control ? control->geometry() : QRect();
        };
        list = place(1250), bar = place(1240), bar2 = place(1241);
        wizard.EndDialog(IDCANCEL);
    });
    QTimer::singleShot(15000, &wizard, [&] { wizard.EndDialog(IDABORT); });
    wizard.DoModal();
    ASSERT_FALSE(list.isEmpty());
    EXPECT_GT(bar.top(), list.bottom());
    EXPECT_GT(bar2.top(), bar.bottom());
}

// Every page follows the wizard as the user makes it larger: the lists grow with it, the bars move down.
TEST(UpgradeWizard, ThePagesFollowTheWizardWhenItGrows)
{
    app::testing::TestHost host;
    const auto conversion = com::makeObject<HeldConversion>();
    CComplexUpgradeDlg wizard(conversion.get(), WizardSession{});
    const QSize growth(80, 120);
    const auto place = [](QWidget& page, int id) {
        const QWidget* control = ui::findDescendant(&page, id);
        return control ? control->geometry() : QRect();
    };
    QRect choice, choiceGrown, run, runGrown, bar, barGrown;
    QTimer::singleShot(0, &wizard, [&] {
        choice = place(wizard.DatabasesPage(), 1238);
        wizard.ShowPage(2);
        run = place(wizard.RunPage(), 1250), bar = place(wizard.RunPage(), 1241);
        wizard.resize(wizard.size() + growth);
        QCoreApplication::processEvents();
        runGrown = place(wizard.RunPage(), 1250), barGrown = place(wizard.RunPage(), 1241);
        wizard.ShowPage(0);
        QCoreApplication::processEvents();
        choiceGrown = place(wizard.DatabasesPage(), 1238);
        wizard.EndDialog(IDCANCEL);
    });
    QTimer::singleShot(15000, &wizard, [&] { wizard.EndDialog(IDABORT); });
    wizard.DoModal();
    ASSERT_FALSE(run.isEmpty());
    ASSERT_FALSE(choice.isEmpty());
    EXPECT_EQ(runGrown.size(), run.size() + growth);
    EXPECT_EQ(barGrown, bar.translated(0, growth.height()).adjusted(0, 0, growth.width(), 0));
    EXPECT_EQ(choiceGrown.size(), choice.size() + growth);
}

// The list of the conversion names each database's version in a column of its own.
TEST(UpgradeWizard, TheDatabasesListNamesTheirVersions)
{
    app::testing::TestHost host;
    const auto conversion = com::makeObject<HeldConversion>();
    CComplexUpgradeDlg wizard(conversion.get(), WizardSession{});
    std::vector<std::string> headings;
    QTimer::singleShot(0, &wizard, [&] {
        if (DatabaseSelection* selection = wizard.DatabasesPage().Selection())
            if (controls::CChoiceGrid* grid = selection->Grid())
                for (int column = 0; column < grid->model()->columnCount(); ++column)
                    if (!grid->isColumnHidden(column))
                        headings.push_back(grid->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        wizard.EndDialog(IDCANCEL);
    });
    wizard.DoModal();
    EXPECT_EQ(headings, (std::vector<std::string>{"Nazwa pełna", "Baza danych", "Wersja baza danych"}));
}

// An administration object that writes down the passwords it is given and reads no database.
std::vector<std::string> g_adminPasswords;
class PasswordRecordingAdmin : public com::Implements<entara::IAdminQX> {
public:
    static constexpr CLSID clsid = entara::CLSID_AdminQX;
    HRESULT put_Serwer(const char*) override { return S_OK; }
    HRESULT put_Uzytkownik(const char*) override { return S_OK; }
    HRESULT put_Haslo(const char* password) override
    {
        g_adminPasswords.emplace_back(password ? password : "");
        return S_OK;
    }
    HRESULT put_AutWindows(long) override { return S_OK; }
    HRESULT get_Firmy(entara::IFirmyQX**) override { return E_FAIL; }
    HRESULT get_ListaFirm(entara::IListaFirmQX**) override { return E_FAIL; }
    HRESULT get_Wersja(com::Bstr*) override { return E_FAIL; }
};

// A stored password the scrambler cannot read logs on for the version with an empty one; the
// chosen database still carries it as it was stored.
TEST(UpgradeWizard, AStoredPasswordThatCannotBeUnscrambledReadsTheVersionWithAnEmptyOne)
{
    app::testing::TestHost host;
    app::testing::OfficeDatabase office;
    const auto connection = office.connect();
    connection->executeNoRecords(
        "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_Serwer, qkh_BazaPodmiotu, "
        "qkh_SQLAutWindows, qkh_SQLUzytkownik, qkh_SQLHaslo) VALUES "
        "(1, 'A', 'Alfa', 'serwer-a', 'alfa', false, 'kadry', '" +
        archive::EncodeStoredText("tajne") + "'), (2, 'B', 'Beta', 'serwer-b', 'beta', false, 'kadry', 'jawne')");
    g_adminPasswords.clear();
    const auto registration = com::registerClass<PasswordRecordingAdmin>();
    WizardSession session;
    session.connection = connection;
    const auto conversion = com::makeObject<HeldConversion>();
    CComplexUpgradeDlg wizard(conversion.get(), session);
    std::vector<std::string> chosen;
    QTimer::singleShot(0, &wizard, [&] {
        wizard.Next();
        for (const DatabaseRow& row : wizard.DatabasesPage().Chosen())
            chosen.push_back(row.sqlPassword);
        wizard.EndDialog(IDCANCEL);
    });
    QTimer::singleShot(15000, &wizard, [&] { wizard.EndDialog(IDABORT); });
    wizard.DoModal();
    EXPECT_EQ(g_adminPasswords, (std::vector<std::string>{"tajne", ""}));
    EXPECT_EQ(chosen, (std::vector<std::string>{"tajne", "jawne"}));
}

} // namespace
} // namespace qx::complex
