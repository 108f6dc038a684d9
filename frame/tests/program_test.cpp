// The main program from start to end: it starts offscreen on a fresh office database, logs in
// through the login service in its window, opens a service from the module bar and closes cleanly.

#include "frame/app/quillonapp.h"
#include "frame/config/frameconfig.h"
#include "frame/tests/frame_test_support.h"
#include "frame/window/rtframewnd.h"
#include "frame/window/servicebar.h"
#include "frame/window/servicequeue.h"
#include "framework/app/info.h"
#include "platform/ado/testing/test_database.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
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

// Any modal window closed and written down: a message box is a failure the test names.
class ModalCloser : public QObject {
public:
    ModalCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown.push_back(modal->windowTitle().toStdString());
                modal->close();
            }
        });
        timer_.start(20);
    }
    std::vector<std::string> shown;

private:
    QTimer timer_;
};

TEST(Program, StartsLogsInOpensAServiceFromTheModuleBarAndCloses)
{
    qx::ado::testing::TestDatabase database;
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
    std::vector<std::string> arguments = {"quillon", "/kon", configuration.path(), "/srw", "(local)",
                                          "/pdm", database.name()};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());
    StartedProgram program(argc, argv.data());
    qx::frame::testing::ServiceRegistry services;
    const CLSID records = services.registerService("QxTest.Kartoteka.1");
    const CLSID tasks = services.registerService("QxTest.Zadania.1");
    ModalCloser boxes;

    ASSERT_TRUE(program.InitInstance());
    auto* frame = dynamic_cast<qx::frame::CRtFrameWnd*>(program.MainFrame());
    ASSERT_NE(frame, nullptr);
    // The login runs in the window; then the home service opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->windowTitle().contains(QString::fromStdString(database.name())); },
                                10000));
    EXPECT_EQ(program.m_pInfo->m_strUserName, "szef");
    ASSERT_NE(program.ServiceQueue().GetCurrent(), nullptr);
    EXPECT_EQ(program.ServiceQueue().GetCurrent()->Clsid(), records);

    QTreeWidget& tree = frame->ModuleBar().Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    tree.setCurrentItem(tree.topLevelItem(0)->child(1));
    frame->ModuleBar().Activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.ServiceQueue().GetCurrent()->Clsid() == tasks; }, 5000));
    QWidget* view = frame->ViewPane();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(services.script(tasks).windowsMade, 1);

    frame->close();
    QTest::qWait(0);
    program.ExitInstance();
    EXPECT_EQ(services.script(tasks).windowsDestroyed, 1);
    EXPECT_EQ(services.script(records).windowsDestroyed, 1);
    EXPECT_TRUE(program.problems.empty()) << program.problems.front();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

} // namespace
} // namespace quillon
