// The task dialog on an office database: a monthly deadline is a day of January with the time, and
// a monthly task without a day is refused by the record's validation while the dialog stays open;
// the clients ticked on "Klienci" are the task's links.

#include "plugins/clients/processes/tests/clients_office.h"
#include "plugins/clients/tasks/taskdialog.h"
#include "plugins/clients/tasks/taskrecord.h"

#include "controls/grid/basegrid.h"
#include "controls/grid/choicecnt.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

#include <functional>

namespace qx::entara {
namespace {

using com::Variant;

constexpr int kTimePicker = 1269;
constexpr int kTaskContentControl = 1231;

std::string textOf(QWidget* control)
{
    char text[32] = {};
    ui::sendMessage(control, WM_GETTEXT, sizeof text, ui::toLParam(text));
    return text;
}

class ScriptedTask : public CCoZadanie {
public:
    int DoModal(QWidget* parent) override
    {
        CZadanieDlg dialog(this, parent);
        dialog.m_page1.m_now = [] { return com::OleDateTime(2025, 6, 1); };
        QTimer::singleShot(0, [&] {
            script(dialog);
            // A dialog the script left open fails the test rather than waiting for a user.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog.EndDialog(IDCANCEL);
            }
        });
        return dialog.DoModal();
    }
    std::function<void(CZadanieDlg&)> script;
};

class TaskDialog : public testing::Test {
protected:
    void SetUp() override { office_.host.app.m_pInfo->m_nUserId = 2; }
    com::ComPtr<com::ComObject<ScriptedTask>> newTask()
    {
        auto task = com::makeObject<ScriptedTask>();
        EXPECT_EQ(static_cast<IFlgItem*>(task.get())->New(office_.host.factory(), Variant()), S_OK);
        return task;
    }
    std::string clientsOfTask() const { return office_.column("SELECT qzk_IdKontrahent FROM qzd_ZadanieKh ORDER BY 1"); }
    fixtures::ClientsOffice office_;
};

// The page of the clients shown; its list.
controls::CChoiceGrid* clientsPage(CZadanieDlg& dialog)
{
    EXPECT_TRUE(dialog.m_wndTab.SelectPage(1));
    auto* grid = dialog.m_page2.m_pClients ? dynamic_cast<controls::CChoiceGrid*>(dialog.m_page2.m_pClients->Grid())
                                           : nullptr;
    EXPECT_NE(grid, nullptr);
    return grid;
}

// The names the list shows, top to bottom, each with its tick.
std::string listedClients(controls::CChoiceGrid& grid)
{
    std::string text;
    const auto& model = grid.Model();
    for (int row = 0; row < model.records(); ++row)
        text += std::string(grid.IsSelected(grid.ROW2ID(DWORD(row + 1)), 0) ? "[x] " : "[ ] ") +
                model.index(row, 0).data().toString().toStdString() + "\n";
    return text;
}

TEST_F(TaskDialog, AMonthlyDeadlineIsTheDayOfJanuaryAtTheTime)
{
    auto task = newTask();
    std::string firstErrors;
    task->script = [&](CZadanieDlg& dialog) {
        ui::setWindowText(dialog.item(kTaskTitleControl), "Deklaracja „VAT-7”");
        auto* day = qobject_cast<QComboBox*>(dialog.m_page1.item(kTaskDeadlineControl));
        ASSERT_NE(day, nullptr);
        day->setCurrentIndex(-1);
        ui::sendMessage(dialog.m_page1.item(kTimePicker), WM_SETTEXT, 0, ui::toLParam("09:30"));
        dialog.HandleOK();
        for (const auto& error : *task->Errors())
            firstErrors += error.strMessage + "\n";
        day->setCurrentIndex(30);
        dialog.HandleOK();
    };
    EXPECT_EQ(static_cast<IFlgItemView*>(task.get())->Edit(nullptr, office_.host.instance()), S_OK);
    EXPECT_EQ(firstErrors, "Proszę wybrać dzień miesiąca.\n");
    const auto row = office_.office.connect()->execute(
        "SELECT qzd_Tytul, to_char(qzd_TerminWykonania, 'YYYY-MM-DD HH24:MI'), qzd_Typ, qzd_IdTworcy FROM qzd__Zadanie");
    ASSERT_FALSE(row->eof());
    EXPECT_EQ(row->fields()[0L].value().toText(), "Deklaracja „VAT-7”");
    EXPECT_EQ(row->fields()[1L].value().toText(), "2025-01-31 09:30");
    EXPECT_EQ(row->fields()[2L].value().toText(), "0");
    EXPECT_EQ(row->fields()[3L].value().toText(), "2");
}

// The dialog names no help topic, so its help button says there is none.
TEST_F(TaskDialog, TheHelpButtonSaysThereIsNoHelp)
{
    auto task = newTask();
    std::string help;
    task->script = [&](CZadanieDlg& dialog) {
        help = ui::windowText(dialog.item(9));
        dialog.EndDialog(IDCANCEL);
    };
    static_cast<IFlgItemView*>(task.get())->Edit(nullptr, office_.host.instance());
    EXPECT_EQ(help, "Brak pomocy");
}

// The time is a picker: stepped by keys, saved with the day, shown again; a time left unfinished is
// refused beside the picker and the dialog stays open.
TEST_F(TaskDialog, TheTimeIsSteppedSavedAndShownAgainAndAnUnfinishedTimeIsRefused)
{
    auto task = newTask();
    std::string shownFirst, refusals;
    task->script = [&](CZadanieDlg& dialog) {
        ui::setWindowText(dialog.item(kTaskTitleControl), "Płace");
        qobject_cast<QComboBox*>(dialog.m_page1.item(kTaskDeadlineControl))->setCurrentIndex(4);
        QWidget* time = dialog.m_page1.item(kTimePicker);
        ASSERT_EQ(ui::windowClass(time), "SysDateTimePick32");
        ui::sendMessage(time, WM_SETTEXT, 0, ui::toLParam("09:30"));
        time->setFocus(Qt::TabFocusReason);
        QTest::keyClick(time, Qt::Key_Up);
        shownFirst = textOf(time);
        QTest::keyClick(time, Qt::Key_Right);
        QTest::keyClick(time, Qt::Key_Backspace);
        QTest::keyClick(time, Qt::Key_Backspace);
        dialog.HandleOK();
        for (const auto& error : *task->Errors())
            refusals += std::to_string(error.nCtrlID) + " " + error.strMessage + "\n";
        QTest::keyClicks(time, "45");
        dialog.HandleOK();
    };
    ASSERT_EQ(static_cast<IFlgItemView*>(task.get())->Edit(nullptr, office_.host.instance()), S_OK);
    EXPECT_EQ(shownFirst, "10:30");
    EXPECT_EQ(refusals, "1269 Proszę wprowadzić datę.\n");
    EXPECT_EQ(office_.column("SELECT to_char(qzd_TerminWykonania, 'YYYY-MM-DD HH24:MI') FROM qzd__Zadanie"),
              "2025-01-05 10:45 ");

    Variant key;
    task->GetKey(&key);
    auto again = com::makeObject<ScriptedTask>();
    ASSERT_EQ(static_cast<IFlgItem*>(again.get())->Load(office_.host.factory(), key), S_OK);
    std::string shownAgain;
    again->script = [&](CZadanieDlg& dialog) {
        shownAgain = textOf(dialog.m_page1.item(kTimePicker));
        dialog.EndDialog(IDCANCEL);
    };
    static_cast<IFlgItemView*>(again.get())->Edit(nullptr, office_.host.instance());
    EXPECT_EQ(shownAgain, "10:45");
}

// Shown only ("Pokaż"), the dialog leaves nothing looking as if it could be typed into: the title
// above the pages shows as the content on the first page does, not as an edit that takes keys.
TEST_F(TaskDialog, ShownOnlyTheTitleLooksAsTheOtherFieldsThatCannotBeTyped)
{
    auto task = newTask();
    task->script = [&](CZadanieDlg& dialog) {
        ui::setWindowText(dialog.item(kTaskTitleControl), "Płace");
        qobject_cast<QComboBox*>(dialog.m_page1.item(kTaskDeadlineControl))->setCurrentIndex(9);
        dialog.HandleOK();
    };
    ASSERT_EQ(static_cast<IFlgItemView*>(task.get())->Edit(nullptr, office_.host.instance()), S_OK);
    Variant key;
    task->GetKey(&key);
    auto shown = com::makeObject<ScriptedTask>();
    ASSERT_EQ(static_cast<IFlgItem*>(shown.get())->Load(office_.host.factory(), key), S_OK);
    const auto background = [](QWidget* edit) {
        const QImage picture = edit->grab().toImage();
        return picture.pixelColor(picture.width() - 8, picture.height() / 2).name().toStdString();
    };
    std::string title, content, editable;
    shown->script = [&](CZadanieDlg& dialog) {
        title = background(dialog.item(kTaskTitleControl));
        content = background(dialog.m_page1.item(kTaskContentControl));
        ui::sendMessage(dialog.item(kTaskTitleControl), EM_SETREADONLY, 0);
        editable = background(dialog.item(kTaskTitleControl));
        dialog.EndDialog(IDCANCEL);
    };
    static_cast<IFlgItemView*>(shown.get())->Show(nullptr, office_.host.instance());
    EXPECT_EQ(title, content);
    EXPECT_NE(title, editable);
}

TEST_F(TaskDialog, TheClientsTickedAreTheTasksLinksAndComeBackTicked)
{
    auto task = newTask();
    std::string listedNew;
    task->script = [&](CZadanieDlg& dialog) {
        ui::setWindowText(dialog.item(kTaskTitleControl), "Płace");
        controls::CChoiceGrid* grid = clientsPage(dialog);
        ASSERT_NE(grid, nullptr);
        // By keys, as a user ticks: the first client, then the third.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Space);
        listedNew = listedClients(*grid);
        dialog.HandleOK();
    };
    ASSERT_EQ(static_cast<IFlgItemView*>(task.get())->Edit(nullptr, office_.host.instance()), S_OK);
    EXPECT_EQ(listedNew, "[x] Alfa Sp. z o.o.\n[ ] Beta 'Łódź' S.A.\n[x] Gamma 100% s.c.\n");
    EXPECT_EQ(clientsOfTask(), "1 3 ");

    // A client made inactive leaves the list but keeps its link.
    office_.exec("UPDATE qkh__Kontrahent SET qkh_Aktywny = false WHERE qkh_Id = 3");
    Variant key;
    task->GetKey(&key);
    auto again = com::makeObject<ScriptedTask>();
    ASSERT_EQ(static_cast<IFlgItem*>(again.get())->Load(office_.host.factory(), key), S_OK);
    std::string listedAgain;
    bool inactiveTicked = false;
    again->script = [&](CZadanieDlg& dialog) {
        controls::CChoiceGrid* grid = clientsPage(dialog);
        ASSERT_NE(grid, nullptr);
        listedAgain = listedClients(*grid);
        inactiveTicked = grid->IsSelected(3, 0);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Space);
        dialog.HandleOK();
    };
    ASSERT_EQ(static_cast<IFlgItemView*>(again.get())->Edit(nullptr, office_.host.instance()), S_OK);
    EXPECT_EQ(listedAgain, "[x] Alfa Sp. z o.o.\n[ ] Beta 'Łódź' S.A.\n");
    EXPECT_TRUE(inactiveTicked);
    EXPECT_EQ(clientsOfTask(), "3 ");
}

// A tick on "Klienci", by key or on its check box, is a change like any other: Esc would ask
// whether to save it rather than drop it.
TEST_F(TaskDialog, ATickOnTheClientsPageMarksTheDialogModified)
{
    auto task = newTask();
    bool loadedUnchanged = false;
    bool changedByKey = false;
    bool changedByClick = false;
    task->script = [&](CZadanieDlg& dialog) {
        controls::CChoiceGrid* grid = clientsPage(dialog);
        ASSERT_NE(grid, nullptr);
        loadedUnchanged = !dialog.IsModified();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Space);
        changedByKey = dialog.IsModified();
        dialog.SetModified(false);
        grid->OnCheckClicked(2);
        changedByClick = dialog.IsModified();
        dialog.SetModified(false);
        dialog.EndDialog(IDCANCEL);
    };
    static_cast<IFlgItemView*>(task.get())->Edit(nullptr, office_.host.instance());
    EXPECT_TRUE(loadedUnchanged);
    EXPECT_TRUE(changedByKey);
    EXPECT_TRUE(changedByClick);
}

// Tab goes through the page from the clients' list, where its placeholder stands, on to the process.
TEST_F(TaskDialog, TabReachesTheClientsBeforeTheProcess)
{
    auto task = newTask();
    std::vector<int> reached;
    task->script = [&](CZadanieDlg& dialog) {
        clientsPage(dialog);
        QWidget* page = dialog.m_wndTab.GetActivePage();
        QWidget* tabs = dialog.m_wndTab.Tabs();
        for (QWidget* w = tabs->nextInFocusChain(); w != tabs && reached.size() < 2; w = w->nextInFocusChain())
            if (page && page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
                w->isEnabled() && (reached.empty() || reached.back() != ui::controlId(w)))
                reached.push_back(ui::controlId(w));
        dialog.EndDialog(IDCANCEL);
    };
    static_cast<IFlgItemView*>(task.get())->Edit(nullptr, office_.host.instance());
    EXPECT_EQ(reached, (std::vector<int>{1151, kTaskProcessControl}));
}

TEST_F(TaskDialog, AUserWhoMayNotSeeEveryClientChoosesAmongHisOwnAndNobodys)
{
    office_.host.denyRight(101);
    auto task = newTask();
    std::string listed;
    task->script = [&](CZadanieDlg& dialog) {
        if (controls::CChoiceGrid* grid = clientsPage(dialog))
            listed = listedClients(*grid);
        dialog.EndDialog(IDCANCEL);
    };
    static_cast<IFlgItemView*>(task.get())->Edit(nullptr, office_.host.instance());
    EXPECT_EQ(listed, "[ ] Alfa Sp. z o.o.\n[ ] Gamma 100% s.c.\n");
}

} // namespace
} // namespace qx::entara
