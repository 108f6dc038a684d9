// The tool bar's buttons: where their styles place them, which of them the mouse can reach, the
// picture row an update chooses, and the backgrounds they take again when the system colours change.
// The status bar's fields, placed from the right by the same rule.

#include "controls/views/stock.h"
#include "frame/tests/frame_test_support.h"
#include "frame/tests/shown_program.h"
#include "frame/window/statusbar.h"
#include "frame/window/toolbar.h"
#include "framework/app/windowhelpers.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using qx::app::RtGetSkinBitmap;
using qx::frame::CRtStatusBar;
using qx::frame::CRtStatusItem;
using qx::frame::CRtStatusText;
using qx::frame::CRtToolBar;
using qx::frame::CRtToolCmdUI;
using qx::frame::testing::ConfigFile;
using qx::frame::testing::ConfigFolder;
using qx::frame::testing::ProgramArguments;
using qx::frame::testing::ShownProgram;

constexpr UINT kBack = 12545;
constexpr UINT kHelp = 0xE146;
constexpr UINT kRightOfHelp = 100;

// The product's skin, a 400-pixel bar, a split button with style 1, the help button with style 6
// and one more right-aligned button.
class ToolBarButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.InitInstance());
        bar = new CRtToolBar("", 0, 1);
        bar->setParent(&host);
        bar->resize(400, CRtToolBar::kHeight);
        bar->AddSplitButton(kBack, RtGetSkinBitmap(5, -1), nullptr, "Wstecz (Alt+Lewo)", 1);
        bar->AddButton(kHelp, RtGetSkinBitmap(8, -1), nullptr, "Pomoc", 6);
        bar->AddButton(kRightOfHelp, RtGetSkinBitmap(8, -1), nullptr, "Obok", 2);
        ASSERT_EQ(bar->Parts().size(), 4u);
    }
    void TearDown() override { program.ExitInstance(); }

    CRtToolBar::Part& part(std::size_t index) { return *bar->Parts()[index]; }

    ConfigFolder settings;
    ConfigFile configuration{R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)"};
    ProgramArguments arguments{configuration.path()};
    ShownProgram program{arguments};
    QWidget host;
    CRtToolBar* bar = nullptr;
};

TEST_F(ToolBarButtons, StylesPlaceThePartsAndADisabledPartIsOutOfReach)
{
    CRtToolBar::Part& main = part(0);
    CRtToolBar::Part& arrow = part(1);
    EXPECT_EQ(main.rect.left(), 10) << "the left margin and the gap";
    EXPECT_EQ(arrow.rect.left(), main.rect.right() + 1) << "the arrow is attached";
    EXPECT_EQ(arrow.style & (CRtToolBar::kAttached | CRtToolBar::kDropDown),
              CRtToolBar::kAttached | CRtToolBar::kDropDown);
    EXPECT_EQ(part(2).rect.right() + 1, 400 - 5) << "the help button ends at the right margin";
    EXPECT_EQ(part(3).rect.right() + 1, part(2).rect.left() - 10) << "its space after it and the gap";

    CRtToolCmdUI disable(*bar, part(2));
    disable.enable(false);
    EXPECT_EQ(bar->PartAt(part(2).rect.center()), nullptr);
    EXPECT_EQ(bar->PartAt(main.rect.center()), &main);

    CRtToolCmdUI check(*bar, main);
    check.setCheck(1);
    check.setCheck(1003);
    EXPECT_EQ(main.row, 3);
    EXPECT_TRUE(main.state & CRtToolBar::kChecked) << "a row leaves the checked bit as it was";
    check.setCheck(2);
    EXPECT_FALSE(main.state & CRtToolBar::kChecked);
    EXPECT_EQ(main.row, 3);
}

TEST_F(ToolBarButtons, AColourChangePutsPlainButtonsOnTheBarsTile)
{
    const QImage tile = RtGetSkinBitmap(0, 1).toImage();
    const QImage button = RtGetSkinBitmap(1, 1).toImage();
    const QImage split = RtGetSkinBitmap(2, 1).toImage();
    const QImage arrow = RtGetSkinBitmap(3, 1).toImage();
    ASSERT_NE(tile, button);
    EXPECT_EQ(part(2).background.toImage(), button) << "added on the button background";

    QEvent change(QEvent::PaletteChange);
    QApplication::sendEvent(bar, &change);

    EXPECT_EQ(part(0).background.toImage(), split);
    EXPECT_EQ(part(1).background.toImage(), arrow);
    EXPECT_EQ(part(2).background.toImage(), tile);
    EXPECT_EQ(part(3).background.toImage(), tile);
}

// The status bar's fields stand from the right leftwards, left of the grip's square and 2 pixels
// apart: a text without a picture is 12 pixels wider than the text, with one 15 + 8 wider. A field
// of the base kind takes no width.
TEST(StatusBarFields, EachTakesItsWidthFromTheRightLeftOfTheGrip)
{
    ConfigFolder settings;
    ConfigFile configuration{R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)"};
    ProgramArguments arguments{configuration.path()};
    ShownProgram program{arguments};
    ASSERT_TRUE(program.InitInstance());
    {
        QWidget host;
        auto* bar = new CRtStatusBar;
        bar->setParent(&host);
        bar->resize(400, 18);
        QPixmap picture(26, 13);
        picture.fill(Qt::white);
        bar->AddText(0x7000, "Bieżąca data", "", 0);
        bar->AddText(0x7001, "Użytkownik programu", "", 0, picture);
        bar->LayoutFields();

        const QFontMetrics metrics(qx::controls::CVelStock::GetFont(qx::controls::VEL_FONT_NORMAL));
        const auto textWidth = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
        const QRect grip = bar->GripRect();
        ASSERT_FALSE(grip.isEmpty());
        const auto& fields = bar->Fields();
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_NE(dynamic_cast<const CRtStatusText*>(fields[0].get()), nullptr);
        EXPECT_EQ(fields[0]->rect.width(), textWidth("Bieżąca data") + 12);
        EXPECT_EQ(fields[0]->rect.right(), grip.left() - 1);
        EXPECT_EQ(fields[1]->rect.width(), textWidth("Użytkownik programu") + 15 + 8);
        EXPECT_EQ(fields[1]->rect.right(), fields[0]->rect.left() - 1 - 2);

        CRtStatusItem plain;
        plain.text = "Bieżąca data";
        EXPECT_EQ(plain.Layout(metrics, 99, 2, 16), 99);
        EXPECT_EQ(plain.rect.width(), 0);
    }
    program.ExitInstance();
}

} // namespace
} // namespace quillon
