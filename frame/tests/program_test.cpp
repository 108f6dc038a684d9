// The main program from start to end: it starts offscreen on an office database made by the
// product's creator, logs in through the login components in its window (a user presses OK on
// whatever page they show), opens a service from the module bar and closes cleanly.

#include "frame/app/quillonapp.h"
#include "frame/config/commandids.h"
#include "frame/config/frameconfig.h"
#include "frame/tests/frame_test_support.h"
#include "frame/window/rtframewnd.h"
#include "frame/window/servicebar.h"
#include "frame/window/servicequeue.h"
#include "framework/app/info.h"
#include "frame/testing/programtesting.h"
#include "interfaces/login.h"
#include "platform/ado/com_objects.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/message.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using qx::frame::testing::ConfigFile;
using qx::frame::testing::ConfigFolder;

// The product with its start-up problems written down instead of shown.
class StartedProgram : public CQuillonApp {
public:
    using CQuillonApp::CQuillonApp;
    void ReportStartupProblem(const std::string& text) override { problems.push_back(text); }
    std::vector<std::string> problems;
};

// The program's command line as main() hands it over.
struct CommandLine {
    explicit CommandLine(std::vector<std::string> arguments) : texts(std::move(arguments))
    {
        for (auto& text : texts) words.push_back(text.data());
        words.push_back(nullptr);
        count = static_cast<int>(texts.size());
    }
    std::vector<std::string> texts;
    std::vector<char*> words;
    int count = 0;
};

// Any modal window written down and answered "Nie" where it asks, else closed.
class ModalCloser : public QObject {
public:
    ModalCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            std::string text = modal->windowTitle().toStdString();
            for (const auto* label : modal->findChildren<QLabel*>())
                if (!label->text().isEmpty()) text += ": " + label->text().toStdString();
            shown.push_back(text);
            for (auto* button : modal->findChildren<QPushButton*>())
                if (qx::ui::controlId(button) == IDNO) {
                    button->click();
                    return;
                }
            // A question without Cancel does not close by its close box.
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
            else modal->close();
        });
        timer_.start(20);
    }
    std::vector<std::string> shown;

private:
    QTimer timer_;
};

// Whether the main window offers the command (its menu item and key).
bool offered(qx::frame::CRtFrameWnd& frame, UINT id)
{
    struct Probe : qx::ui::CommandUpdate {
        bool on = false;
        void enable(bool enabled) override
        {
            CommandUpdate::enable(enabled);
            on = enabled;
        }
    } probe;
    probe.id = id;
    probe.doUpdate(static_cast<qx::ui::CommandTarget&>(frame), true);
    return probe.on;
}

TEST(Program, StartsLogsInOpensAServiceFromTheModuleBarAndCloses)
{
    qx::ado::testing::useTestCluster();
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?>
<cfg>
  <startup/>
  <home label="Kartoteka" progid="QxTest.Kartoteka.1"/>
  <menu_view><menu_item label="Kartoteka" progid="QxTest.Kartoteka.1"/></menu_view>
  <tree><tree_node label="Biuro">
    <tree_item label="Kartoteka" progid="QxTest.Kartoteka.1"/>
    <tree_item label="Zadania" progid="QxTest.Zadania.1"/>
  </tree_node></tree>
</cfg>)");
    // A name the program would not make of a company's: it must be taken whole.
    const std::string office = qx::dbsrv::testing::uniqueName("biuro");
    ASSERT_NE(office.find(' '), std::string::npos);
    const qx::dbsrv::testing::DropAtEnd drop({office});
    CommandLine line({"quillon", "/kon", configuration.path(), "/srw", "(local)", "/pdm", office});
    // The services outlive the program, which destroys their windows.
    qx::frame::testing::ServiceRegistry services;
    const CLSID records = services.registerService("QxTest.Kartoteka.1");
    const CLSID tasks = services.registerService("QxTest.Zadania.1");
    StartedProgram program(line.count, line.words.data());
    ASSERT_TRUE(qx::frame::testing::makeOfficeDatabase(program, office, "Biuro Rachunkowe „Ćma”"));
    ModalCloser boxes;

    ASSERT_TRUE(program.InitInstance());
    auto* frame = dynamic_cast<qx::frame::CRtFrameWnd*>(program.MainFrame());
    ASSERT_NE(frame, nullptr);
    // The login runs in the window; then the home service opens.
    qx::frame::testing::LoginUser user(*frame);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.ServiceQueue().GetCurrent() && program.ServiceQueue().GetCurrent()->Clsid() == records; },
        20000))
        << "pressed " << user.pressed << "; " << (boxes.shown.empty() ? "" : boxes.shown.front());
    EXPECT_EQ(program.m_pInfo->m_strCompanyName, "Biuro Rachunkowe „Ćma”");
    EXPECT_EQ(program.m_pInfo->m_nUserId, 1) << "the head user";
    ASSERT_TRUE(program.m_pDataFactory->MainConnection());
    EXPECT_EQ(program.m_pDataFactory->MainConnection()->defaultDatabase(), office);
    EXPECT_TRUE(offered(*frame, qx::frame::ID_DECLARATIONS_TAX)) << "the bulk operations, once logged in";

    QTreeWidget& tree = frame->ModuleBar().Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    tree.setCurrentItem(tree.topLevelItem(0)->child(1));
    frame->ModuleBar().Activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.ServiceQueue().GetCurrent()->Clsid() == tasks; }, 5000));
    QWidget* view = frame->ViewPane();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(services.script(tasks).windowsMade, 1);

    // A new office asks about archiving on close (its default parameters); the user says no.
    frame->close();
    QTest::qWait(0);
    program.ExitInstance();
    EXPECT_EQ(services.script(tasks).windowsDestroyed, 1);
    EXPECT_EQ(services.script(records).windowsDestroyed, 1);
    EXPECT_TRUE(program.problems.empty()) << program.problems.front();
    EXPECT_EQ(boxes.shown, std::vector<std::string>{"Quillon QX: Archiwizacja nigdy nie była przeprowadzona!\n"
                                                    "Czy przeprowadzić archiwizację teraz?"});
}

// The office's server goes while a dialog of a service is open (a client's card) and its monitor
// tells the window. Closing the services then would free the dialog inside its own loop, so the loss
// is looked at once the dialog has closed. A server that is back by then is reached by new sessions:
// nothing is told and the work goes on; one that is still away is told and the login comes.
TEST(Program, AConnectionLostUnderAnOpenDialogIsLookedAtOnceTheDialogCloses)
{
    struct Case {
        const char* name;
        bool backBeforeTheDialogCloses;
    };
    for (const Case& c : {Case{"the server restarted", true}, Case{"the server is still away", false}}) {
        SCOPED_TRACE(c.name);
        qx::ado::testing::useTestCluster();
        ConfigFolder settings;
        const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?>
<cfg><startup/><home label="Kartoteka" progid="QxTest.Kartoteka.1"/></cfg>)");
        const std::string office = qx::dbsrv::testing::uniqueName("biuro");
        const qx::dbsrv::testing::DropAtEnd drop({office});
        CommandLine line({"quillon", "/kon", configuration.path(), "/srw", "(local)", "/pdm", office});
        qx::frame::testing::ServiceRegistry services;
        const CLSID records = services.registerService("QxTest.Kartoteka.1");
        StartedProgram program(line.count, line.words.data());
        ASSERT_TRUE(qx::frame::testing::makeOfficeDatabase(program, office, "Biuro"));
        program.Profile().writeInt(qx::frame::CRtConnectionMonitor::kKey, "Polling Interval", 1);
        ASSERT_TRUE(program.InitInstance());
        auto* frame = dynamic_cast<qx::frame::CRtFrameWnd*>(program.MainFrame());
        ASSERT_NE(frame, nullptr);
        const auto serviceShown = [&] {
            return program.ServiceQueue().GetCurrent() && program.ServiceQueue().GetCurrent()->Clsid() == records &&
                   frame->ViewPane();
        };
        {
            const qx::frame::testing::LoginUser user(*frame);
            ASSERT_TRUE(QTest::qWaitFor(serviceShown, 20000)) << "pressed " << user.pressed;
        }
        // The office's server away: new sessions are refused and every session ends, one that was
        // still starting when the others ended too (the monitor's may be); back: they are let in.
        const auto server = qx::dbsrv::testing::serverConnection();
        const auto letIn = [&](bool allowed) {
            server->executeNoRecords("ALTER DATABASE \"" + office + "\" ALLOW_CONNECTIONS " + (allowed ? "true" : "false"));
        };
        const auto endSessions = [&] {
            server->executeNoRecords("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                     "WHERE datname = '" + office + "'");
        };
        const std::uint64_t sessionBefore = program.m_pDataFactory->MainConnection()->session();

        QPointer<QWidget> view = frame->ViewPane();
        QPointer<QDialog> card = new QDialog(view);
        bool viewWhileOpen = false;
        bool told = false;
        QTimer::singleShot(0, card, [&] {
            letIn(false);
            told = QTest::qWaitFor(
                [&] {
                    endSessions();
                    return !frame->Monitor().Running();
                },
                20000);
            if (c.backBeforeTheDialogCloses) letIn(true);
            viewWhileOpen = !view.isNull();
            card->reject();
            // The loss looked at again in the dialog loop's last turn, its window already gone.
            qx::ui::sendMessage(frame, qx::frame::WM_CONNECTION_LOST, 0, 0);
        });
        card->exec();
        EXPECT_TRUE(told) << "the monitor saw its session end and told the window";
        EXPECT_TRUE(viewWhileOpen) << "the services stay while the dialog is open";
        ASSERT_FALSE(card.isNull()) << "the dialog outlives its own loop";
        delete card;

        if (c.backBeforeTheDialogCloses) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Monitor().Running(); }, 20000))
                << "the monitor watches again";
            EXPECT_FALSE(view.isNull()) << "the services stay";
            EXPECT_EQ(services.script(records).windowsMade, 1);
            EXPECT_EQ(frame->GetLoginSlot(), nullptr) << "no login";
            const auto main = program.m_pDataFactory->MainConnection();
            EXPECT_NE(main->session(), sessionBefore) << "the application's connection has a new session";
            EXPECT_FALSE(main->lost());
            EXPECT_NO_THROW(main->executeNoRecords("SELECT 1"));
        } else {
            // The login brings the office's database back in, as it does one taken out of use.
            const qx::frame::testing::LoginUser user(*frame);
            ASSERT_TRUE(QTest::qWaitFor([&] { return view.isNull() && !frame->GetLoginSlot() && serviceShown(); }, 20000))
                << "the services closed, logged in again and opened anew once the dialog closed; pressed "
                << user.pressed;
            EXPECT_EQ(services.script(records).windowsMade, 2);
        }

        const ModalCloser boxes; // the archiving question at the end
        frame->close();
        QTest::qWait(0);
        program.ExitInstance();
    }
}

// "Anuluj" on the login's first page: with nobody logged in the window has nothing to offer, so
// the program ends as if its window were closed, asking nothing. Meanwhile the window bears the
// program's name alone.
TEST(Program, GivingUpTheLoginEndsTheProgram)
{
    qx::ado::testing::useTestCluster();
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?>
<cfg><startup/><home label="Kartoteka" progid="QxTest.Kartoteka.1"/></cfg>)");
    CommandLine line({"quillon", "/kon", configuration.path()});
    qx::frame::testing::ServiceRegistry services;
    services.registerService("QxTest.Kartoteka.1");
    StartedProgram program(line.count, line.words.data());
    ModalCloser boxes;
    ASSERT_TRUE(program.InitInstance());
    auto* frame = dynamic_cast<qx::frame::CRtFrameWnd*>(program.MainFrame());
    ASSERT_NE(frame, nullptr);
    // The bulk commands are offered whenever their handler is there; what keeps them from a user who
    // has not logged in is the login's page, which hides the menu, and the frame ignoring their keys.
    for (UINT id : {qx::frame::ID_DECLARATIONS_TAX, qx::frame::ID_DECLARATIONS_ZUS, qx::frame::ID_LEDGER_PRINTOUT,
                    qx::frame::ID_PARAMETERS_DICTIONARIES})
        EXPECT_TRUE(offered(*frame, id)) << id;
    // The login's "Anuluj" (control 1003) pressed as soon as it can be.
    constexpr int kGiveUpButton = 1003;
    {
        qx::frame::testing::LoginUser user(*frame, kGiveUpButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return user.pressed > 0 && !frame->isVisible(); }, 20000))
            << "pressed " << user.pressed;
        ASSERT_FALSE(user.titles.empty());
        EXPECT_EQ(user.titles.front(), "Quillon QX") << "the title while nobody is logged in";
    }
    program.ExitInstance();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

} // namespace
} // namespace quillon
