// The container's own dialogs run modally from its commands: "Lista kolumn" moving and checking
// columns, "Szukaj" stepping through the rows that hold a phrase.

#include "controls/grid/griddialogs.h"
#include "controls/grid/listcnt.h"
#include "controls/grid/tests/listhost.h"
#include "controls/grid/tests/tasklist.h"
#include "controls/views/balloonhelp.h"
#include "platform/ui/application.h"
#include "controls/testing/mainwindowscope.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include <functional>

namespace qx::controls {
namespace {

using namespace testing;

// These tests run the container's real modal dialogs against a list read from a test database.
// SetUp builds the tables, the host and a shown list, then installs the dialogs; TearDown takes
// them out again. A test hands withDialog a list command and a callback, and the callback runs
// inside the dialog's own event loop while the command is still blocked. The helpers turn the
// balloons, the dialog's entries, the visible headings and the current record into plain values to
// compare.
class GridDialogs : public ::testing::Test {
protected:
    // The program's main window, which the tips at a point belong to.
    qx::controls::testing::MainWindowScope mainWindow_;
    void SetUp() override
    {
        createTaskTables(database_);
        connection_ = database_.connect();
        host_ = com::makeObject<ListHost>(connection_, std::set<long>{});
        view_ = std::make_unique<QWidget>();
        view_->resize(600, 300);
        // The view is the list's Qt parent and deletes it, so list_ stays a plain pointer that
        // must not be deleted here.
        list_ = new CListCnt(view_.get());
        EXPECT_EQ(openTaskList(*list_, host_.get(), "Tarvik.Zadania"), S_OK);
        view_->show();
        InstallGridDialogs();
    }
    // The provider is set outside the fixture and would otherwise stay in place for whatever test
    // runs next.
    void TearDown() override { SetGridDialogProvider(nullptr); }

    // Runs the command; `act` works on the dialog it opens, then closes it with Esc.
    template <class Dialog>
    void withDialog(const std::function<void()>& command, const std::function<void(Dialog&)>& act)
    {
        bool acted = false;
        // Queued before the command because the command does not return while its modal dialog is
        // open; the dialog's event loop is what fires the timer.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda. acted then stays false, so the check after
            // the command fails too.
            ASSERT_NE(dialog, nullptr);
            acted = true;
            act(*dialog);
            // The callback may have closed the dialog with OK already. One still open has to be
            // ended here, or the command would never return.
            if (dialog->isVisible())
                dialog->EndDialog(IDCANCEL);
        });
        command();
        EXPECT_TRUE(acted);
    }
    static std::string lastBalloon()
    {
        // The last balloon in the open ones, as "title: content"; an empty string when none is
        // open.
        const auto balloons = CBalloonHelp::OpenBalloons();
        return balloons.empty() ? std::string() : balloons.back()->Title() + ": " + balloons.back()->Content();
    }
    static std::vector<std::string> entries(QListWidget& list)
    {
        // One string per entry from top to bottom, "+" for checked and "-" for unchecked, so that
        // one comparison covers both order and checks.
        std::vector<std::string> shown;
        for (int row = 0; row < list.count(); ++row)
            shown.push_back((list.item(row)->checkState() == Qt::Checked ? "+" : "-") + list.item(row)->text().toStdString());
        return shown;
    }
    std::vector<std::string> captions()
    {
        std::vector<std::string> shown;
        // Hidden columns are skipped, so the result is what the user sees from left to right.
        for (int c = 0; c < list_->Grid()->model()->columnCount(); ++c)
            if (!list_->Grid()->isColumnHidden(c))
                shown.push_back(list_->Grid()->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        return shown;
    }
    long currentId()
    {
        com::Variant id;
        // -1 stands for a grid that gives no identifier.
        return list_->Grid()->GetID(id) ? id.get<VT_I4>() : -1;
    }

    // Members are destroyed in reverse order: the view goes first with its list, while the host,
    // the connection and the database still exist.
    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> connection_;
    com::ComPtr<com::ComObject<ListHost>> host_;
    std::unique_ptr<QWidget> view_;
    CListCnt* list_ = nullptr;
};

TEST_F(GridDialogs, TheColumnListMovesAndChecksColumnsAndNeedsOneShown)
{
    ASSERT_EQ(captions(), (std::vector<std::string>{"Tytuł", "Wykonawca"}));
    withDialog<CColumnsListDlg>([&] { list_->ColumnsInGrid(); }, [&](CColumnsListDlg& dialog) {
        auto& columns = *qobject_cast<QListWidget*>(dialog.item(IDC_COLUMNS_LIST));
        EXPECT_EQ(entries(columns), (std::vector<std::string>{"+Tytuł", "+Wykonawca", "-Kwota", "-Status"}))
            << "the columns the user may show; the identifier is not one";
        EXPECT_EQ(columns.currentRow(), 0);
        dialog.MoveUp();
        columns.setCurrentRow(3);
        dialog.MoveDown();
        EXPECT_EQ(entries(columns), (std::vector<std::string>{"+Tytuł", "+Wykonawca", "-Kwota", "-Status"}))
            << "nothing above the first or below the last";

        // Kwota climbs from row 2 to row 0, giving Kwota, Tytuł, Wykonawca, Status. Moving row 1
        // down then swaps Tytuł with Wykonawca.
        columns.setCurrentRow(2);
        dialog.MoveUp();
        dialog.MoveUp();
        EXPECT_EQ(columns.currentRow(), 0) << "the moved entry stays selected";
        columns.item(0)->setCheckState(Qt::Checked);
        for (const int row : {1, 2})
            columns.item(row)->setCheckState(Qt::Unchecked);
        columns.setCurrentRow(1);
        dialog.MoveDown();
        EXPECT_EQ(entries(columns), (std::vector<std::string>{"+Kwota", "-Wykonawca", "-Tytuł", "-Status"}));

        // Kwota was the only entry still checked, so none is left and OK must refuse to close.
        columns.item(0)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(dialog.IsAnyColumnChecked());
        QTest::mouseClick(dialog.item(IDOK), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "no column checked";
        EXPECT_EQ(lastBalloon(), "Lista kolumn: Nie zaznaczono żadnej kolumny do wyświetlenia.\n"
                                 "Należy zaznaczyć przynajmniej jedną.");
        columns.item(0)->setCheckState(Qt::Checked);
        columns.item(2)->setCheckState(Qt::Checked);
        EXPECT_TRUE(dialog.IsAnyColumnChecked());
        QTest::mouseClick(dialog.item(IDOK), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        // Counting the starting entries from 1, Kwota was 3, Wykonawca 2, Tytuł 1 and Status 4.
        // Checks runs parallel to this order, not to the original one.
        EXPECT_EQ(dialog.Order(), (std::vector<int>{3, 2, 1, 4}));
        EXPECT_EQ(dialog.Checks(), (std::vector<int>{1, 0, 1, 0}));
        EXPECT_EQ(dialog.GetCheckedCount(), 2);
    });
    // Read only after the command has returned, when the accepted choice has reached the grid.
    EXPECT_EQ(captions(), (std::vector<std::string>{"Kwota", "Tytuł"})) << "the list shows the chosen columns in order";
}

// Titles in the list's order: cele (4), Ćwiczenia (3), lista płac (6), Łąka (5), Zeznanie roczne (1),
// żółta kartka (2).
TEST_F(GridDialogs, FindTextStepsThroughTheHitsAndSaysWhenThereAreNoMore)
{
    withDialog<CFindTextDlg>([&] { list_->FindInGrid(); }, [&](CFindTextDlg& dialog) {
        auto* phrase = qobject_cast<QLineEdit*>(dialog.item(IDC_FINDTEXT_PHRASE));
        QWidget* findNext = dialog.item(IDOK);
        EXPECT_FALSE(findNext->isEnabled()) << "nothing to find yet";
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(dialog.item(IDC_FINDTEXT_DOWN))->isChecked());
        EXPECT_EQ(phrase->maxLength(), CFindTextDlg::kMaxPhrase);

        phrase->setText("brak");
        EXPECT_TRUE(findNext->isEnabled());
        dialog.FindNext();
        EXPECT_FALSE(dialog.LastResult());
        EXPECT_EQ(lastBalloon(), "Uwaga: Nie znaleziono frazy \"brak\"");

        // Starts on the first row in the performers' column, to show that the titles are searched
        // first although another column is current.
        list_->Grid()->SetCurrentCell(1, 2);
        phrase->setText("KA");
        dialog.FindNext();
        EXPECT_EQ(currentId(), 5) << "Łąka, found without regard to case";
        ROWCOL row = 0;
        ROWCOL column = 0;
        list_->Grid()->GetCurrentCell(row, column);
        EXPECT_EQ(column, 2u) << "the current column is kept";
        dialog.FindNext();
        EXPECT_EQ(currentId(), 2) << "żółta kartka";
        dialog.FindNext();
        // The identifier cannot change here, since the hit is in the same record; LastResult tells
        // this hit from a failed search.
        EXPECT_EQ(currentId(), 2) << "Łukasiewicz, the performer of the same task, in the next column";
        EXPECT_TRUE(dialog.LastResult());
        dialog.FindNext();
        EXPECT_FALSE(dialog.LastResult());
        // The wording differs from the one for "brak" because this phrase had hits before they ran
        // out.
        EXPECT_EQ(lastBalloon(), "Uwaga: Nie ma więcej wystąpień frazy \"KA\"");

        // Changing the direction drops the exhausted search, so the same phrase finds records 2
        // and 5 again, now in reverse.
        QTest::mouseClick(dialog.item(IDC_FINDTEXT_UP), Qt::LeftButton);
        dialog.FindNext();
        EXPECT_EQ(currentId(), 2) << "a new search, from the last title upwards";
        dialog.FindNext();
        EXPECT_EQ(currentId(), 5);

        // "cele" is a title, so only the apostrophe keeps this from matching: it is searched for
        // as typed.
        phrase->setText("cele'");
        dialog.FindNext();
        EXPECT_EQ(lastBalloon(), "Uwaga: Nie znaleziono frazy \"cele'\"") << "a new phrase starts anew";
        phrase->setText("");
        EXPECT_FALSE(findNext->isEnabled());
        // Called directly, because the disabled button would not pass a click on.
        dialog.FindNext();
        EXPECT_EQ(lastBalloon(), "Uwaga: Nie znaleziono frazy \"\"") << "an empty phrase is a search without a hit";
    });
}

} // namespace
} // namespace qx::controls
