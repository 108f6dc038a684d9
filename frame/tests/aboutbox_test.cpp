// The about box's addresses: links drawn blue and red under the mouse, each opening its address.

#include "controls/views/hyperlink.h"
#include "controls/views/shellopen.h"
#include "controls/views/subclassfind.h"
#include "frame/app/aboutbox.h"
#include "frame/tests/frame_test_support.h"
#include "frame/tests/shown_program.h"
#include "framework/app/repositories.h"
#include "platform/ui/window.h"

#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using qx::frame::testing::ConfigFile;
using qx::frame::testing::ConfigFolder;
using qx::frame::testing::ProgramArguments;
using qx::frame::testing::ShownProgram;

// Whether any pixel of the link's picture has exactly this colour.
bool drawsIn(QWidget* link, const QColor& color)
{
    // RGB32 has no transparency, so each pixel reads as an opaque value that can be compared with
    // color.rgb(). Blended edge pixels do not match; one pixel of the pure colour is enough.
    const QImage picture = link->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == color.rgb()) return true;
    return false;
}

// The addresses the shell is asked to open, while the test runs.
class ShellCalls {
public:
    // Replaces the shell function for the whole process and keeps the former one for the
    // destructor to put back. The address is recorded whatever the answer, so with opens set to
    // false a refused address still shows in opened. The function holds a pointer to this object,
    // which therefore has to stay where it was made.
    explicit ShellCalls(bool opens = true)
        : previous_(qx::controls::SetShellOpenFunction([this, opens](const std::string& address) {
              opened.push_back(address);
              return opens;
          }))
    {
    }
    ~ShellCalls() { qx::controls::SetShellOpenFunction(previous_); }
    std::vector<std::string> opened;

private:
    qx::controls::ShellOpenFunction previous_;
};

TEST(CAboutBox, TheAddressesAreLinksInTheirColoursOpeningTheirAddress)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    ShownProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    ShellCalls shell;
    {
        // The block ends the about box before ExitInstance runs, as its parent is the program's
        // main window.
        CAboutBox about(program.Instance(), program.MainFrame());
        ASSERT_TRUE(about.CreateModeless(program.MainFrame()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        const struct {
            UINT id;
            std::string opens;
        } cases[] = {
            {CAboutBox::kMail, "mailto:biuro@velmora.example"},
            {CAboutBox::kSupportMail, "mailto:pomoc@velmora.example"},
            {CAboutBox::kWeb, "http://www.velmora.example"},
        };
        for (const auto& c : cases) {
            QWidget* link = about.item(static_cast<int>(c.id));
            ASSERT_NE(link, nullptr) << c.id;
            // Two objects stand for one link: the widget is drawn and receives the mouse, while
            // the hyperlink object attached to it knows the text's rectangle and the hover state.
            auto* object = qx::controls::FindSubclass<qx::controls::CVelHyperlink>(link);
            ASSERT_NE(object, nullptr) << c.id << " is the library's hyperlink";
            // Blue without red shows that the link starts without hover. From the second case on
            // the cursor still rests on the link before, not on this one.
            EXPECT_TRUE(drawsIn(link, Qt::blue)) << c.id;
            EXPECT_FALSE(drawsIn(link, Qt::red)) << c.id;
            // The cursor stays on the link while the hover is checked.
            QCursor::setPos(link->mapToGlobal(object->LinkRect().center()));
            // The platform queues the cursor's move: it is delivered now, while its window lives, not
            // to the next test's application.
            QCoreApplication::processEvents();
            const QPoint middle = object->LinkRect().center();
            // The move is also sent straight to the widget, so the hover does not depend on the
            // platform reporting the cursor's new place.
            QMouseEvent move(QEvent::MouseMove, middle, link->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(link, &move);
            ASSERT_TRUE(QTest::qWaitFor([&] { return object->IsHover(); }, 1000)) << c.id;
            EXPECT_TRUE(drawsIn(link, Qt::red)) << c.id << " under the mouse";
            EXPECT_FALSE(drawsIn(link, Qt::blue)) << c.id << " under the mouse";

            // Emptied for each case, so that comparing with a list of one address fails on no
            // call, on a second call and on a wrong address alike.
            shell.opened.clear();
            QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, object->LinkRect().center());
            EXPECT_EQ(shell.opened, std::vector<std::string>{c.opens}) << c.id << " opens its address once";
        }
        about.DestroyWindow();
    }
    program.ExitInstance();
}

// An address the shell cannot open leaves the about box as it was, without a word anywhere.
TEST(CAboutBox, AnAddressTheShellCannotOpenChangesNothing)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    ShownProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    ShellCalls shell(false);
    // Stands ready for a message box that must not come: its list of texts has to be empty at the
    // end.
    qx::frame::testing::ModalAnswerer answerer({IDOK});
    {
        CAboutBox about(program.Instance(), program.MainFrame());
        ASSERT_TRUE(about.CreateModeless(program.MainFrame()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        QWidget* link = about.item(static_cast<int>(CAboutBox::kWeb));
        ASSERT_NE(link, nullptr);
        auto* object = qx::controls::FindSubclass<qx::controls::CVelHyperlink>(link);
        ASSERT_NE(object, nullptr);
        // Taken just before the click, so entries written during the program's start do not count.
        const std::string logBefore = program.m_pErrorRepository->LatestEntry();
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, object->LinkRect().center());
        // Gives a message that is queued rather than shown at once the time to appear before the
        // checks.
        QTest::qWait(50);
        // Proves that the click reached the shell function; otherwise the silence checked below
        // would mean nothing.
        EXPECT_EQ(shell.opened, std::vector<std::string>{"http://www.velmora.example"});
        // The streamed text is evaluated only when the check fails, and then the list has a first
        // element.
        EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front();
        EXPECT_EQ(program.m_pErrorRepository->LatestEntry(), logBefore);
        about.DestroyWindow();
    }
    program.ExitInstance();
}

} // namespace
} // namespace quillon
