// Restoring the default modules into the configuration file beside the program: when the file
// cannot be written the user is told so in the program's own words, in a plain box.

#include "frame/app/quillonapp.h"
#include "frame/config/commandids.h"
#include "frame/tests/frame_test_support.h"
#include "frame/tests/shown_program.h"
#include "platform/ui/message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quillon {
namespace {

using qx::frame::testing::ConfigFolder;
using qx::frame::testing::ModalAnswerer;
using qx::frame::testing::ProgramArguments;
using qx::frame::testing::ShownProgram;

TEST(RestoreDefaultModules, AFileThatCannotBeWrittenIsToldInAPlainBox)
{
    ConfigFolder settings;
    std::string folder = (std::filesystem::temp_directory_path() / "qx-konfiguracja-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::filesystem::path file = std::filesystem::path(folder) / "quillon.xml";
    std::ofstream(file) << R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)";
    ProgramArguments arguments(file.string());
    ShownProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    // A folder takes the file's place under the running program: the defaults cannot be written there.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);

    const std::string logBefore = program.m_pErrorRepository->LatestEntry();
    ModalAnswerer reader({IDYES, IDOK});
    qx::ui::sendMessage(program.MainFrame(), WM_COMMAND, qx::frame::ID_RESTORE_DEFAULT_MODULES, 0);
    ASSERT_EQ(reader.texts.size(), 2u);
    EXPECT_EQ(reader.texts[0], "Przywrócić domyślne ustawienia modułów?");
    EXPECT_EQ(reader.texts[1], "Domyślne ustawienia modułow nie zostały przywrócone.");
    EXPECT_EQ(reader.icons.back(), QMessageBox::NoIcon) << "a plain box";
    EXPECT_EQ(program.m_pErrorRepository->LatestEntry(), logBefore) << "the box says it all";
    program.MainFrame()->hide();
    program.ExitInstance();
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace quillon
