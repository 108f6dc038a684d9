// The office's first road through the real program and the real clients plug-in: start on a new
// office database, log in through the login window, open the client list, add the sample clients,
// add a client of an existing company database through the wizard, edit a client in its dialog,
// mark a client's process, add a task; then start the program again in a new process and find the
// client and the task as they were left.

#include "frame/app/quillonapp.h"
#include "frame/window/rtframewnd.h"
#include "frame/window/service.h"
#include "frame/window/servicebar.h"
#include "frame/window/servicequeue.h"
#include "framework/app/info.h"
#include "platform/ado/recordset.h"
#include "interfaces/login.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "platform/base/guid.h"
#include "platform/com/activation.h"
#include "platform/xml/document.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/message.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/classes.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <algorithm>
#include <optional>
#include <set>

namespace qx::entara::testing {
namespace {

constexpr const char* kDatabaseVariable = "QX_ROAD_DATABASE";
constexpr UINT kSampleClients = 16530;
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

// The product with its start-up problems written down instead of shown.
class StartedProgram : public quillon::CQuillonApp {
public:
    using CQuillonApp::CQuillonApp;
    void ReportStartupProblem(const std::string& text) override { problems.push_back(text); }
    std::vector<std::string> problems;
};

// Answers the modal windows as they come: a window the script expects is handed to it, any other is
// written down and answered "Nie" where it asks, else closed.
class ModalAnswers : public QObject {
public:
    ModalAnswers()
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (modal == answered_) {
                // An answer that failed half-way leaves its window: it must not hold the test.
                if (++ticksOpen_ == 250) {
                    shown.push_back(modal->windowTitle().toStdString() + " stayed open");
                    modal->close();
                }
                return;
            }
            answered_ = modal;
            ticksOpen_ = 0;
            if (next) {
                // Outside this handler, so that a window the answer opens is answered in turn.
                QTimer::singleShot(0, modal, [answer = std::move(next), modal] { answer(modal); });
                next = nullptr;
            } else {
                std::string text = modal->windowTitle().toStdString();
                for (const auto* label : modal->findChildren<QLabel*>())
                    if (!label->text().isEmpty())
                        text += ": " + label->text().toStdString();
                shown.push_back(text);
                for (auto* button : modal->findChildren<QPushButton*>())
                    if (ui::controlId(button) == IDNO) {
                        button->click();
                        return;
                    }
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->done(QDialog::Rejected);
                else
                    modal->close();
            }
        });
        timer_.start(20);
    }
    std::function<void(QWidget*)> next;
    std::vector<std::string> shown;

private:
    QTimer timer_;
    QWidget* answered_ = nullptr;
    int ticksOpen_ = 0;
};

class Offered : public ui::CommandUpdate {
public:
    void enable(bool on) override
    {
        CommandUpdate::enable(on);
        enabled = on;
    }
    bool enabled = false;
};

// A user in front of the login window: OK on each page as soon as it can be pressed.
class LoginUser : public QObject {
public:
    explicit LoginUser(QWidget& window)
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [&window] {
            for (auto* button : window.findChildren<QPushButton*>())
                if (ui::controlId(button) == IDOK && button->isVisible() && button->isEnabled()) {
                    button->click();
                    return;
                }
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

// An office database of the product, made by the creator the program hands the login.
void MakeOfficeDatabase(quillon::CQuillonApp& program, const std::string& office)
{
    const auto params = com::ComPtr<IUnknown>(program.Instance()).as<ILoginParams2>();
    com::ComPtr<IProgInfo2> info;
    com::ComPtr<IDbCreator2> creator;
    ASSERT_EQ(params->GetProgInfo(info.put()), S_OK);
    ASSERT_EQ(params->GetDbCreator(creator.put()), S_OK);
    long v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    com::Bstr version, dbVersion, name, pdmType;
    info->GetVersions(&v1, &v2, &v3, &v4, &version, &dbVersion, &name);
    info->GetPdmType(&pdmType);
    const auto server = ado::wrapConnection(dbsrv::testing::serverConnection());
    ASSERT_EQ(creator->Create(server.get(), office.c_str(), "Biuro Rachunkowe „Żuraw”", pdmType.str().c_str(), "true",
                              "nazwa", version.str().c_str(), dbVersion.str().c_str(), VARIANT_FALSE),
              S_OK);
}

std::string scalar(const std::shared_ptr<ado::Connection>& connection, const std::string& sql)
{
    const auto value = connection->execute(sql)->fields()[0L].value();
    return value.isNull() ? "NULL" : value.toText();
}

// One run of the program on the database, logged in as the head user with the client list shown.
class ProgramRun {
public:
    explicit ProgramRun(const std::string& database)
        : arguments_{"quillon", "/srw", "(local)", "/pdm", database}
    {
        for (auto& argument : arguments_)
            argv_.push_back(argument.data());
        argv_.push_back(nullptr);
        argc_ = static_cast<int>(arguments_.size());
        program.emplace(argc_, argv_.data());
    }

    // False with the cause written as a test failure.
    bool Start()
    {
        if (!program->InitInstance()) {
            ADD_FAILURE() << "the program did not start";
            return false;
        }
        frame = dynamic_cast<frame::CRtFrameWnd*>(program->MainFrame());
        if (!frame) {
            ADD_FAILURE() << "no main window";
            return false;
        }
        // The login runs in the window; then the home service, the client list, opens.
        LoginUser user(*frame);
        return WaitForService(kPodmiotySvc.clsid);
    }

    bool WaitForService(const CLSID& clsid)
    {
        const bool shown = QTest::qWaitFor(
            [&] { return program->ServiceQueue().GetCurrent() && program->ServiceQueue().GetCurrent()->Clsid() == clsid; },
            20000);
        EXPECT_TRUE(shown) << "the service " << base::formatGuid(clsid) << " is not shown";
        return shown;
    }

    // The command once the shown service offers it (a list fills its rows after a change notice).
    bool Command(UINT id)
    {
        const bool offered = QTest::qWaitFor(
            [&] {
                Offered probe;
                probe.id = id;
                probe.doUpdate(*static_cast<ui::CommandTarget*>(frame), true);
                return probe.enabled;
            },
            5000);
        EXPECT_TRUE(offered) << "the command " << id << " is not offered";
        if (offered)
            ui::sendMessage(frame, WM_COMMAND, id, 0);
        return offered;
    }

    // A click on the first row of the shown list; false when the list has no rows.
    bool ClickFirstRow()
    {
        QWidget* pane = frame->ViewPane();
        for (auto* list : pane ? pane->findChildren<QAbstractItemView*>() : QList<QAbstractItemView*>())
            if (ui::windowClass(list) == "GXWND" && list->isVisible() && list->model()) {
                const QModelIndex first = list->model()->index(0, 1);
                if (!first.isValid())
                    return false;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
                return true;
            }
        ADD_FAILURE() << "no list in the view";
        return false;
    }

    // Whether the shown list has a row with that text in some column.
    bool ListHolds(const QString& text)
    {
        QWidget* pane = frame->ViewPane();
        for (auto* list : pane ? pane->findChildren<QAbstractItemView*>() : QList<QAbstractItemView*>())
            if (ui::windowClass(list) == "GXWND" && list->isVisible() && list->model())
                for (int column = 0; column < list->model()->columnCount(); ++column)
                    if (!list->model()->match(list->model()->index(0, column), Qt::DisplayRole, text, 1,
                                              Qt::MatchExactly).isEmpty())
                        return true;
        return false;
    }

    // The module bar's item of that label, activated.
    bool OpenFromModuleBar(const QString& label)
    {
        QTreeWidget& tree = frame->ModuleBar().Tree();
        const auto found = tree.findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) {
            ADD_FAILURE() << "no module " << label.toStdString();
            return false;
        }
        tree.setCurrentItem(found.front());
        frame->ModuleBar().Activate();
        return true;
    }

    void Close()
    {
        frame->close();
        QTest::qWait(0);
        program->ExitInstance();
        EXPECT_TRUE(program->problems.empty()) << program->problems.front();
    }

    std::optional<StartedProgram> program;
    frame::CRtFrameWnd* frame = nullptr;

private:
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    int argc_ = 0;
};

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

void Click(QWidget* window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(ui::findDescendant(window, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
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

        run.Command(kSampleClients);
        EXPECT_EQ(scalar(office, "SELECT count(*) FROM qkh__Kontrahent"), "3");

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
