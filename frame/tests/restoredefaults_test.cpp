// Restoring the default modules into the configuration file beside the program: when the file
// cannot be written the user hears why, not only that it failed.

#include "frame/app/quillonapp.h"
#include "frame/config/commandids.h"
#include "frame/tests/frame_test_support.h"
#include "frame/window/stkframewnd.h"
#include "platform/ui/message.h"
#include "platform/ui/messagebox.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quillon {
namespace {

using qx::frame::testing::ConfigFolder;

class ShownProgram : public CQuillonApp {
public:
    using CQuillonApp::CQuillonApp;
    BOOL Login() override
    {
        MainFrame()->show();
        return TRUE;
    }
    void ReportStartupProblem(const std::string& text) override { ADD_FAILURE() << text; }
};

// Answers every message box with Yes or OK and keeps its text.
class Reader : public QObject {
public:
    Reader()
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (auto* button : box->findChildren<QPushButton*>())
                if (const UINT id = qx::ui::controlId(button); id == IDYES || id == IDOK) {
                    texts.push_back(box->text().toStdString());
                    button->click();
                    return;
                }
        });
        timer_.start(10);
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

TEST(RestoreDefaultModules, AFileThatCannotBeWrittenIsReportedWithItsCause)
{
    ConfigFolder settings;
    std::string folder = (std::filesystem::temp_directory_path() / "qx-konfiguracja-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::filesystem::path file = std::filesystem::path(folder) / "quillon.xml";
    std::ofstream(file) << R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)";
    std::vector<std::string> arguments = {"quillon", "/kon", file.string()};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());
    ShownProgram program(argc, argv.data());
    ASSERT_TRUE(program.InitInstance());
    // A folder takes the file's place under the running program: the defaults cannot be written there.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);

    Reader reader;
    qx::ui::sendMessage(program.MainFrame(), WM_COMMAND, qx::frame::ID_RESTORE_DEFAULT_MODULES, 0);
    ASSERT_EQ(reader.texts.size(), 2u);
    EXPECT_EQ(reader.texts[0], "Przywrócić domyślne ustawienia modułów?");
    const std::string failed = "Domyślne ustawienia modułow nie zostały przywrócone.\n";
    EXPECT_EQ(reader.texts[1].substr(0, failed.size()), failed) << reader.texts[1];
    EXPECT_GT(reader.texts[1].size(), failed.size()) << "the cause follows";
    program.MainFrame()->hide();
    program.ExitInstance();
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace quillon
