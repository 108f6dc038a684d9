// The office's first road through the real program and the real clients plug-in: start on a new
// office database, log in through the login window, open the client list, add the sample clients,
// add a client of an existing company database through the wizard, edit a client in its dialog,
// mark a client's process, add a task; then start the program again in a new process and find the
// client and the task as they were left.

#include "plugins/clients/tests/road/road_program.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"

#include <QtCore/QProcess>

namespace qx::entara::testing {
namespace {

constexpr const char* kDatabaseVariable = "QX_ROAD_DATABASE";
constexpr UINT kAddClient = 13312;
constexpr UINT kEditClient = 13328;
constexpr int kNotesControl = 1202;
constexpr UINT kFirstProcessState = 16601;
constexpr UINT kAddTask = 16501;
constexpr int kTaskTitleControl = 1264;
const std::string kTaskTitle = "Zamknięcie miesiąca u pani Żanety";
// A new office asks about archiving when the program closes; the user says no.
const std::vector<std::string> kArchiveQuestion{
    "Quillon QX: Archiwizacja nigdy nie była przeprowadzona!\nCzy przeprowadzić archiwizację teraz?"};

// The client dialog: its notes written on the second page, then OK.
void WriteNotes(QWidget* dialog, const std::string& notes)
{
    auto* pages = dialog->findChild<QTabBar*>();
    ASSERT_NE(pages, nullptr) << "the client dialog has no pages";
    pages->setCurrentIndex(1);
    QWidget* edit = ui::findDescendant(dialog, kNotesControl);
    ASSERT_NE(edit, nullptr) << "no notes on the page " << pages->tabText(1).toStdString();
    ui::setWindowText(edit, notes);
    auto* ok = qobject_cast<QAbstractButton*>(ui::findDescendant(dialog, IDOK));
    ASSERT_NE(ok, nullptr);
    ok->click();
}

// The task dialog of a new task: its title written, the rest as it comes, then OK.
void WriteTaskTitle(QWidget* dialog)
{
    QWidget* edit = ui::findDescendant(dialog, kTaskTitleControl);
    ASSERT_NE(edit, nullptr) << "no title in the task dialog";
    ui::setWindowText(edit, kTaskTitle);
    Click(dialog, IDOK);
}

// The wizard: an existing client, the office's own server with the system's own log-in, the company
// database of that name, saved without the client dialog.
void RegisterExisting(QWidget* wizard, const QString& database)
{
    Click(wizard, 1221);
    Click(wizard, 12324);
    auto* ownLogin = qobject_cast<QAbstractButton*>(ui::findDescendant(wizard, 1215));
    ASSERT_NE(ownLogin, nullptr) << "the wizard did not reach its server page";
    if (!ownLogin->isChecked())
        ownLogin->click();
    Click(wizard, 12324);
    QAbstractItemView* list = nullptr;
    for (auto* view : wizard->findChildren<QAbstractItemView*>())
        if (ui::windowClass(view) == "GXWND" && view->isVisible() && view->model())
            list = view;
    ASSERT_NE(list, nullptr) << "the wizard did not reach its list of databases";
    QModelIndex found;
    for (int column = 0; column < list->model()->columnCount() && !found.isValid(); ++column) {
        const auto matches = list->model()->match(list->model()->index(0, column), Qt::DisplayRole, database, 1,
                                                  Qt::MatchExactly);
        if (!matches.isEmpty())
            found = matches.front();
    }
    ASSERT_TRUE(found.isValid()) << "the company database is not offered";
    list->scrollTo(found);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found).center());
    qobject_cast<QAbstractButton*>(ui::findDescendant(wizard, 1224))->setChecked(false);
    Click(wizard, 12325);
}

// A sibling program's company database on the test server, with its company's name.
void MakeCompanyDatabase(const std::string& company, const std::string& name)
{
    sim::createCompanyDatabase("Provider=SQLOLEDB.1;Data Source=(local);Trusted_Connection=Yes;", company);
    dbsrv::testing::serverConnection()->executeNoRecords("COMMENT ON DATABASE " + company + " IS '" +
                                                         sim::companyMarker(8) + "'");
    dbsrv::testing::connectTo(company)->executeNoRecords("UPDATE pd_Firma SET fi_Nazwa = '" + name +
                                                         "', fi_FormaKsieg = 3");
}

// Every item of the default configuration names a class that a built plug-in serves: none of them
// answers "Moduł … nie jest zainstalowany".
TEST(ClientsRoad, EveryItemOfTheDefaultConfigurationIsInstalled)
{
    const auto document = xml::Document::parse(app::readConfiguration(app::defaultConfigurationAddress()));
    std::set<std::string> progIds;
    for (const auto& item : document.root().selectNodes("//*[@progid]"))
        progIds.insert(item.attribute("progid").value_or(""));
    ASSERT_GE(progIds.size(), 8u);
    for (const auto& progId : progIds) {
        CLSID clsid{};
        EXPECT_EQ(com::clsidFromProgId(progId, &clsid), S_OK) << progId;
    }
}

TEST(ClientsRoad, ListSampleClientsEditProcessesAndTasksThenAgainAfterARestart)
{
    if (std::getenv(kDatabaseVariable))
        GTEST_SKIP() << "the restarted run only";
    ado::testing::useTestCluster();
    std::string name = dbsrv::testing::uniqueName("droga");
    std::replace(name.begin(), name.end(), ' ', '_');
    const std::string company = name + "_firma";
    const dbsrv::testing::DropAtEnd drop({name, company});
    MakeCompanyDatabase(company, "Młyn Żytni");
    QString program;
    std::shared_ptr<ado::Connection> office;
    {
        ProgramRun run(name);
        MakeOfficeDatabase(*run.program, name);
        office = dbsrv::testing::connectTo(name);
        ModalAnswers answers;
        ASSERT_TRUE(run.Start());
        EXPECT_EQ(scalar(office, "SELECT count(*) FROM qkh__Kontrahent"), "0") << "no clients unasked";

        AddSampleClients(*office);
        EXPECT_EQ(scalar(office, "SELECT count(*) FROM qkh__Kontrahent"), "3");
        run.Command(qx::frame::ID_REFRESH);

        const QString upper = QString::fromStdString(company).toUpper();
        answers.next = [upper](QWidget* wizard) { RegisterExisting(wizard, upper); };
        run.Command(kAddClient);
        EXPECT_FALSE(answers.next) << "no wizard";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 10000));
        EXPECT_EQ(scalar(office, "SELECT qkh_Nazwa FROM qkh__Kontrahent WHERE qkh_BazaPodmiotu = '" +
                                     upper.toStdString() + "'"),
                  "Młyn Żytni");

        answers.next = [](QWidget* dialog) { WriteNotes(dialog, "Dokumenty w każdy piątek; klucz u pani Żanety."); };
        ASSERT_TRUE(run.ClickFirstRow());
        run.Command(kEditClient);
        EXPECT_FALSE(answers.next) << "no client dialog";
        EXPECT_EQ(scalar(office, "SELECT count(*) FROM qkh__Kontrahent"
                                 " WHERE qkh_Uwagi = 'Dokumenty w każdy piątek; klucz u pani Żanety.'"),
                  "1");

        ASSERT_TRUE(run.OpenFromModuleBar("Panel klienta"));
        EXPECT_TRUE(run.WaitForService(kKlienciSvc.clsid));
        ASSERT_TRUE(run.OpenFromModuleBar("Procesy"));
        EXPECT_TRUE(run.WaitForService(kAtrybutySvc.clsid));
        // The first client's process gets the first of its states.
        ASSERT_TRUE(run.ClickFirstRow());
        run.Command(kFirstProcessState);
        EXPECT_EQ(scalar(office, "SELECT count(*) FROM qkh_AtrybutStan"), "1");

        // The tasks are not on the default module bar; they open as a configured item would open them.
        EXPECT_TRUE(run.frame->FireService(kZadaniaSvc.clsid, com::Variant(), false));
        EXPECT_TRUE(run.WaitForService(kZadaniaSvc.clsid));
        answers.next = WriteTaskTitle;
        run.Command(kAddTask);
        EXPECT_FALSE(answers.next) << "no task dialog";
        EXPECT_EQ(scalar(office, "SELECT qzd_Tytul FROM qzd__Zadanie"), kTaskTitle);
        EXPECT_TRUE(run.frame->FireService(kZadaniaWzorceSvc.clsid, com::Variant(), false));
        EXPECT_TRUE(run.WaitForService(kZadaniaWzorceSvc.clsid));
        ASSERT_NE(run.frame->ViewPane(), nullptr);
        EXPECT_TRUE(run.frame->ViewPane()->isVisible());
        ASSERT_TRUE(run.OpenFromModuleBar("Klienci"));
        EXPECT_TRUE(run.WaitForService(kPodmiotySvc.clsid));

        program = QCoreApplication::applicationFilePath();
        run.Close();
        EXPECT_EQ(answers.shown, kArchiveQuestion);
    }
    office.reset();

    QProcess again;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kDatabaseVariable, QString::fromStdString(name));
    again.setProcessEnvironment(environment);
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(program, {"--gtest_filter=ClientsRoad.*AfterTheRestart"});
    ASSERT_TRUE(again.waitForFinished(120000));
    EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.exitCode(), 0) << "the restarted program did not find the road's work";
}

TEST(ClientsRoad, TheClientIsFoundAfterTheRestart)
{
    const char* name = std::getenv(kDatabaseVariable);
    if (!name)
        GTEST_SKIP() << "run by the road's test";
    ado::testing::useTestCluster();
    ProgramRun run(name);
    ModalAnswers answers;
    ASSERT_TRUE(run.Start());
    // The first client opens again with the notes the first run wrote.
    std::string notes;
    answers.next = [&](QWidget* dialog) {
        auto* pages = dialog->findChild<QTabBar*>();
        ASSERT_NE(pages, nullptr);
        pages->setCurrentIndex(1);
        if (QWidget* edit = ui::findDescendant(dialog, kNotesControl))
            notes = ui::windowText(edit);
        dialog->close();
    };
    ASSERT_TRUE(run.ClickFirstRow());
    run.Command(kEditClient);
    EXPECT_EQ(notes, "Dokumenty w każdy piątek; klucz u pani Żanety.");
    // The task the first run added is among the user's task templates.
    EXPECT_TRUE(run.frame->FireService(kZadaniaWzorceSvc.clsid, com::Variant(), false));
    EXPECT_TRUE(run.WaitForService(kZadaniaWzorceSvc.clsid));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.ListHolds(QString::fromStdString(kTaskTitle)); }, 5000));
    run.Close();
    EXPECT_EQ(answers.shown, kArchiveQuestion);
}

} // namespace
} // namespace qx::entara::testing
