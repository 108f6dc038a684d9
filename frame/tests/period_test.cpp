// The working period in the program bar: a year link and a month link whose lists the user picks
// from; "(inny)" asks for any date and takes its year and month, or leaves the period on Cancel.

#include "controls/cells/dropwnd.h"
#include "controls/core/calendarutils.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/subclassfind.h"
#include "frame/app/instancedlg.h"
#include "frame/tests/frame_test_support.h"
#include "frame/tests/shown_program.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtCore/QDate>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using qx::controls::CVelComboHyperlink;
using qx::frame::testing::ConfigFile;
using qx::frame::testing::ConfigFolder;
using qx::frame::testing::ProgramArguments;
using qx::frame::testing::ShownProgram;

constexpr int kDateField = 3021;

std::string linkText(QWidget* link)
{
    char buffer[256] = {};
    qx::ui::sendMessage(link, WM_GETTEXT, sizeof buffer, qx::ui::toLParam(buffer));
    const std::string text = buffer;
    return text.substr(0, text.find('\n'));
}

void choose(QWidget* link, int index)
{
    qx::controls::FindSubclass<CVelComboHyperlink>(link)->DropDown().GetListBox()->setCurrentRow(index);
    qx::ui::sendMessage(link, WM_COMMAND, MAKEWPARAM(qx::controls::DROP_WND_CTRLID, qx::controls::DROP_WND_OK), 0);
}

// The any-date dialog as the user meets it: its caption noted, the date typed (none: cancelled).
class AnyDate : public QObject {
public:
    explicit AnyDate(std::string typed) : typed_(std::move(typed))
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            auto* dialog = dynamic_cast<qx::controls::CFlgDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            caption = dialog->windowTitle().toStdString();
            shown = qx::ui::windowText(dialog->item(kDateField));
            if (!typed_.empty())
                qx::ui::sendMessage(dialog->item(kDateField), WM_SETTEXT, 0, qx::ui::toLParam(typed_.c_str()));
            static_cast<QPushButton*>(dialog->item(typed_.empty() ? IDCANCEL : IDOK))->click();
        });
        timer_.start(10);
    }
    std::string caption;
    std::string shown;

private:
    std::string typed_;
    QTimer timer_;
};

// The program started with an empty configuration, its program bar found.
class WorkingPeriod : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(started = program.InitInstance());
        for (QWidget* child : program.MainFrame()->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<CInstanceDlg*>(child)) panel = found;
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        if (started) program.ExitInstance();
    }

    ConfigFolder settings;
    const ConfigFile configuration{R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)"};
    ProgramArguments arguments{configuration.path()};
    ShownProgram program{arguments};
    bool started = false;
    CInstanceDlg* panel = nullptr;
};

TEST_F(WorkingPeriod, TheProgramBarLinksChooseTheYearTheMonthAndAnyDate)
{
    QWidget* year = panel->item(CInstanceDlg::kYear);
    QWidget* month = panel->item(CInstanceDlg::kMonth);
    ASSERT_NE(qx::controls::FindSubclass<CVelComboHyperlink>(year), nullptr) << "the year is a link";
    ASSERT_NE(qx::controls::FindSubclass<CVelComboHyperlink>(month), nullptr) << "the month is a link";

    const QDate today = QDate::currentDate();
    EXPECT_EQ(linkText(year), "Rok - " + std::to_string(today.year()));
    EXPECT_EQ(linkText(month), std::string("Miesiąc - ") + qx::controls::CCalendarUtils::GetPolishMonthName(today.month() - 1));
    EXPECT_EQ(qx::ui::sendMessage(year, LB_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(qx::ui::sendMessage(month, LB_GETCOUNT, 0, 0), 12);

    // Another month and the year after.
    const int otherMonth = today.month() % 12 + 1;
    choose(month, otherMonth - 1);
    EXPECT_EQ(program.GetMiesiac(), otherMonth);
    choose(year, 5);
    EXPECT_EQ(program.GetRok(), today.year() + 1);
    EXPECT_EQ(linkText(year), "Rok - " + std::to_string(today.year() + 1));

    // "(inny)": any date, preset to the first day of the period, puts its year into a list around it.
    {
        AnyDate typed("2046-07-15");
        choose(year, 9);
        EXPECT_EQ(typed.caption, "Wprowadzanie daty");
        EXPECT_EQ(typed.shown, QDate(today.year() + 1, otherMonth, 1).toString("dd-MM-yyyy").toStdString());
    }
    EXPECT_EQ(program.GetRok(), 2046);
    EXPECT_EQ(program.GetMiesiac(), 7);
    EXPECT_EQ(linkText(year), "Rok - 2046");
    EXPECT_EQ(linkText(month), std::string("Miesiąc - ") + qx::controls::CCalendarUtils::GetPolishMonthName(6));
    EXPECT_EQ(qx::ui::sendMessage(year, qx::controls::LB_GETITEMDATA, 0, 0), 2042);
    EXPECT_EQ(qx::ui::sendMessage(year, LB_GETCOUNT, 0, 0), 10);

    // Cancelled: the period stays and the link shows "(inny)".
    {
        AnyDate cancelled("");
        choose(year, 9);
        EXPECT_FALSE(cancelled.caption.empty());
    }
    EXPECT_EQ(program.GetRok(), 2046);
    EXPECT_EQ(program.GetMiesiac(), 7);
    EXPECT_EQ(linkText(year), "Rok - (inny)");
}

// After a date accepted through "(inny)" the user opens the year's list again and clicks "(inny)"
// with a pointer that has not moved since the hover selection last acted there: straight where the
// last click was, or after keys moved the list's selection under it. The click takes "(inny)" and
// asks for a date.
TEST_F(WorkingPeriod, OtherClickedAgainWhereThePointerRestsAsksAgain)
{
    QWidget* year = panel->item(CInstanceDlg::kYear);
    auto* link = qx::controls::FindSubclass<CVelComboHyperlink>(year);
    ASSERT_NE(link, nullptr);
    QListWidget* list = link->DropDown().GetListBox();
    const int nextYear = QDate::currentDate().year() + 1;
    const auto open = [&] {
        QTest::mouseClick(year, Qt::LeftButton, {}, link->LinkRect().center());
        return list->isVisible();
    };
    const auto clickOther = [&] {
        const QPoint other = list->visualItemRect(list->item(9)).center();
        QCursor::setPos(list->viewport()->mapToGlobal(other));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, other);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, other);
    };
    const struct {
        const char* name;
        Qt::Key key; // pressed in the open list before the click; Qt::Key_unknown for none
    } cases[] = {{"where the last click was", Qt::Key_unknown}, {"after a key moved the selection", Qt::Key_Up}};
    for (const auto& c : cases) {
        {
            AnyDate typed(std::to_string(nextYear) + "-03-15");
            ASSERT_TRUE(open()) << c.name << ": the list drops down";
            clickOther();
            EXPECT_EQ(typed.caption, "Wprowadzanie daty") << c.name;
        }
        ASSERT_EQ(program.GetRok(), nextYear) << c.name;
        {
            AnyDate again("");
            ASSERT_TRUE(open()) << c.name << ": the list drops down";
            if (c.key != Qt::Key_unknown) QTest::keyClick(list, c.key);
            clickOther();
            EXPECT_EQ(again.caption, "Wprowadzanie daty") << c.name << ": the second \"(inny)\" asks for a date";
        }
        EXPECT_EQ(program.GetRok(), nextYear) << c.name;
    }
}

} // namespace
} // namespace quillon
