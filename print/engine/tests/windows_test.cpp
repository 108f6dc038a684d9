/*
 * Drives the print windows as a user would: it fills edits, clicks buttons and sends keys, then
 * reads back members, window state or the profile. A modal window blocks the call that opens it,
 * so what should happen inside it is queued first with a zero timer, which runs in that window's
 * event loop. The preview tests share a fixture that gives each test its own profile object and
 * show reports made by Pages. The last group checks the currency edits and the dialog data
 * exchange, where a reported refusal shows a message and throws.
 */
#include "controls/testing/loggedwarnings.h"
#include "platform/base/error.h"
#include "platform/base/profile.h"
#include <filesystem>
#include "platform/ui/dialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/updown.h"
#include "print/engine/currencyedit.h"
#include "print/engine/printdlg.h"
#include "print/engine/printersettingsdlg.h"
#include "print/engine/previewdlg.h"
#include "print/engine/progressdlg.h"
#include "report/runtime/page_settings.h"

#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::print;
using namespace qx::report;

namespace {

// Closes the next message box when it shows and keeps its text.
std::shared_ptr<std::string> AnswerNextMessage()
{
    // Shared with the timer's callback, so the text outlives this function. Without a box on
    // screen when the timer fires it stays empty.
    auto text = std::make_shared<std::string>();
    // Has to be queued before the action that opens the box: that action does not return until the
    // box is closed, and the timer fires in the box's own loop.
    QTimer::singleShot(0, [text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text().toStdString();
            box->accept();
        }
    });
    return text;
}

TEST(ProgressWindow, PageLinesAndCancel)
{
    // A total of -1 means the number of pages is not known, so the part with z is left out.
    EXPECT_EQ(CVelRpPrintInProgressDlg::PageLine(true, 3, 10), "Drukuję stronę 3 z 10");
    EXPECT_EQ(CVelRpPrintInProgressDlg::PageLine(true, 3, -1), "Drukuję stronę 3");
    EXPECT_EQ(CVelRpPrintInProgressDlg::PageLine(false, 2, 5), "Przygotowuję wydruk strony 2 z 5");
    EXPECT_EQ(CVelRpPrintInProgressDlg::PageLine(false, 2, -1), "Przygotowuję wydruk strony 2");

    QWidget owner;
    owner.show();
    // The progress window disables the window that is active when it is constructed, and the owner
    // is enabled again once it is destroyed, so the owner must be active first.
    QApplication::setActiveWindow(&owner);
    bool cancel = true;
    {
        CVelRpPrintInProgressDlg progress(&cancel, "Lista klientów", "Biuro", true);
        EXPECT_FALSE(cancel) << "the caller's flag starts false";
        EXPECT_FALSE(owner.isEnabled()) << "the active window waits";
        progress.SetPageNumberText(4, 9);
        EXPECT_EQ(static_cast<QLabel*>(progress.item(CVelRpPrintInProgressDlg::idPage))->text(), "Drukuję stronę 4 z 9");
        static_cast<QAbstractButton*>(progress.item(IDCANCEL))->click();
        EXPECT_TRUE(cancel);
        EXPECT_TRUE(progress.isVisible()) << "Cancel only sets the flag";
        cancel = false;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&progress, &escape);
        EXPECT_TRUE(cancel) << "Escape cancels too";
    }
    EXPECT_TRUE(owner.isEnabled());
}

// OK keeps the printer the print dialog chose, also the PDF entry and one that has gone away,
// and refuses numbers it cannot print with.
TEST(PrinterSettingsWindow, KeepsTheChoiceAndRefusesBadNumbers)
{
    for (const char* chosen : {CVelRpPrintDlg::kPdfPrinter, "Drukarka, której już nie ma"}) {
        CVelRpPrinterSettingsDlg settings;
        settings.printer = chosen;
        settings.copies = 2;
        // The members are set before create so that the controls start from them; OK then copies
        // the controls back.
        ASSERT_TRUE(settings.create(nullptr));
        static_cast<QAbstractButton*>(settings.item(IDOK))->click();
        EXPECT_EQ(settings.printer, chosen);
        EXPECT_EQ(settings.copies, 2);
    }

    CVelRpPrinterSettingsDlg settings;
    settings.printer = CVelRpPrintDlg::kPdfPrinter;
    ASSERT_TRUE(settings.create(nullptr));
    static_cast<QLineEdit*>(settings.item(CVelRpPrinterSettingsDlg::idCopies))->setText("0");
    auto message = AnswerNextMessage();
    static_cast<QAbstractButton*>(settings.item(IDOK))->click();
    EXPECT_EQ(*message, "Liczba kopii musi być liczbą całkowitą od 1 do 99.");
    EXPECT_EQ(settings.copies, 1) << "nothing taken from a refused window";

    static_cast<QLineEdit*>(settings.item(CVelRpPrinterSettingsDlg::idCopies))->setText("3");
    // The number of copies is in order this time, so the refusal comes from the range 5 to 2, and
    // pageTo keeps its 0.
    static_cast<QAbstractButton*>(settings.item(CVelRpPrinterSettingsDlg::idSomePages))->click();
    static_cast<QLineEdit*>(settings.item(CVelRpPrinterSettingsDlg::idPageFrom))->setText("5");
    static_cast<QLineEdit*>(settings.item(CVelRpPrinterSettingsDlg::idPageTo))->setText("2");
    message = AnswerNextMessage();
    static_cast<QAbstractButton*>(settings.item(IDOK))->click();
    EXPECT_NE(message->find("ostatnią nie mniejszą od pierwszej"), std::string::npos) << *message;
    EXPECT_EQ(settings.pageTo, 0);
}

// The copies field takes any whole number; the spinner beside it offers 0 to 10.
class ExchangingPrintDlg : public CVelRpPrintDlg {
public:
    using CVelRpPrintDlg::UpdateData;
    // Gives the test the exchange and the number it stored; the dialog behaves as before.
    int Copies() const { return m_nCopies; }
};

TEST(PrintDialogCopies, AnyWholeNumberIsTaken)
{
    ExchangingPrintDlg dialog;
    ASSERT_TRUE(dialog.create(nullptr));
    // Start at -1 so that the 0 read below must have come from the spinner, which writes through
    // the two pointers.
    int low = -1, high = -1;
    ui::sendMessage(dialog.item(CVelRpPrintDlg::idCopiesSpin), ui::UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                    reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 10);

    auto* copies = qobject_cast<QLineEdit*>(dialog.item(CVelRpPrintDlg::idCopies));
    ASSERT_NE(copies, nullptr);
    // 50 and 250 lie beyond the spinner's 10 and are still taken, because the range binds the
    // arrows and not the typed number.
    for (const int number : {0, 50, 250}) {
        copies->setText(QString::number(number));
        EXPECT_TRUE(dialog.UpdateData(true)) << number;
        EXPECT_EQ(dialog.Copies(), number);
    }
    copies->clear();
    const auto message = AnswerNextMessage();
    // The exchange to the members fails on an empty field after its message, and the copies keep
    // 250 from the last round.
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(*message, "Proszę wprowadzić liczbę całkowitą.");
    EXPECT_EQ(dialog.Copies(), 250);
}

// Reports of a given number of pages, generated on the text paper.
class Pages {
public:
    explicit Pages(int count) : paper(400, 400, 10)
    {
        manager.SetCustomPaper(&paper);
        CReport& report = manager.GetReport();
        report.page.height = 3000;
        // The groups end up on a page of their own, so count is also the number of pages.
        for (int i = 0; i < count; ++i) {
            rGroup group;
            group.height = 1000;
            report.groups.Insert(group, -1);
        }
        manager.PrintReport("", "");
    }
    // Declared before the manager, which is given a pointer to it, so that the manager is
    // destroyed first.
    CCrtPaper paper;
    CReportManager manager;
};

class PreviewTest : public ::testing::Test {
protected:
    static std::filesystem::path ProfileFile()
    {
        // The process id and the counter keep the names apart between processes and between tests
        // of one process, so no test opens with another's zoom or placement.
        static int counter = 0;
        return std::filesystem::temp_directory_path() /
               ("qx-preview-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".ini");
    }
    // A test that wrote nothing leaves no file; remove then returns false without throwing.
    void TearDown() override { std::filesystem::remove(profile.file()); }
    base::Profile profile{ProfileFile()};
};

TEST_F(PreviewTest, PagesOfSeveralReportsFormOneSequence)
{
    // The reports come before the preview, which is given pointers to their managers and so has to
    // be destroyed first.
    Pages first(3), second(3);
    CVelRpPreviewDlg preview;
    preview.SetProfile(&profile);
    preview.AddRepMan(&first.manager);
    preview.AddRepMan(&second.manager);
    ASSERT_TRUE(preview.create(nullptr));
    EXPECT_EQ(preview.GetRepMan(), &first.manager);
    EXPECT_EQ(preview.SequenceCount(), 6);
    // Sequence pages count from 1, GetCurrentPage from 0. Page 5 of 3 + 3 is the second page of
    // the second report, index 1.
    EXPECT_TRUE(preview.GoToPage(5));
    EXPECT_EQ(preview.GetRepMan(), &second.manager);
    EXPECT_EQ(second.manager.GetCurrentPage(), 1);
    EXPECT_EQ(preview.SequencePage(), 5);
    EXPECT_FALSE(preview.GoToPage(7));

    // Page 3 is the last of the first report, so Next has to change the report and start at index
    // 0, and Prev has to return to index 2, not to the first page.
    preview.GoToPage(3);
    preview.OnPreviewNext();
    EXPECT_EQ(preview.GetRepMan(), &second.manager);
    EXPECT_EQ(second.manager.GetCurrentPage(), 0);
    preview.OnPreviewPrev();
    EXPECT_EQ(preview.GetRepMan(), &first.manager);
    EXPECT_EQ(first.manager.GetCurrentPage(), 2);
    preview.GoToPage(1);
    preview.OnPreviewPrev();
    EXPECT_EQ(preview.SequencePage(), 1) << "nothing before the first page";
}

// A number field with a spinner: the number typed replaces the one offered, and Up and Down step it
// within its range, in the go-to-page window of the preview and in the print window's copies.
TEST_F(PreviewTest, PageNumberTypedOrSteppedWithTheArrowKeys)
{
    const auto key = [](QWidget* target, int code, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    };
    Pages pages(5);
    CVelRpPreviewDlg preview;
    preview.SetProfile(&profile);
    preview.SetRepMan(&pages.manager);
    ASSERT_TRUE(preview.create(nullptr));
    preview.GoToPage(2);
    std::vector<std::string> seen;
    // Runs inside the modal loop started by the click below. Capturing seen by reference works
    // since that click returns after the window has closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<ui::Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* edit = static_cast<QLineEdit*>(dialog->item(15021));
        // The window opens while page 2 is current, and the typed 4 has to replace the number
        // offered rather than be added to it.
        key(edit, Qt::Key_4, "4");
        seen.push_back(edit->text().toStdString());
        key(edit, Qt::Key_X, "x");
        seen.push_back(edit->text().toStdString());
        // From 4 the first Up gives 5 and the second stays there, the number of pages; the two
        // Downs give 4 and 3.
        for (int code : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}) {
            key(edit, code);
            seen.push_back(edit->text().toStdString());
        }
        static_cast<QAbstractButton*>(dialog->item(IDCANCEL))->click();
    });
    static_cast<QAbstractButton*>(preview.item(CVelRpPreviewDlg::idGoTo))->click();
    EXPECT_EQ(seen, (std::vector<std::string>{"4", "4", "5", "5", "4", "3"})) << "digits only";

    CVelRpPrintDlg print;
    ASSERT_TRUE(print.create(nullptr));
    auto* copies = static_cast<QLineEdit*>(print.item(CVelRpPrintDlg::idCopies));
    copies->setText("1");
    key(copies, Qt::Key_Up);
    key(copies, Qt::Key_Up);
    key(copies, Qt::Key_Down);
    EXPECT_EQ(copies->text().toStdString(), "2");
}

TEST_F(PreviewTest, OwnIconAndThePageRightBelowTheButtons)
{
    Pages pages(1);
    CVelRpPreviewDlg preview;
    preview.SetProfile(&profile);
    preview.SetRepMan(&pages.manager);
    ASSERT_TRUE(preview.create(nullptr));
    const QList<QSize> sizes = preview.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32))) << "small and large icon";
    const QWidget* button = preview.item(CVelRpPreviewDlg::idPrintButton);
    EXPECT_GT(button->y(), 0) << "the button row stands off the top, the page window does not count that";
    // The page window begins 4 pixels below the height of a button, measured from the top edge,
    // and takes the rest of the window.
    const int top = button->height() + 4;
    EXPECT_EQ(preview.PageWindow()->geometry(), QRect(0, top, preview.width(), preview.height() - top));
}

TEST_F(PreviewTest, ThePageBorderStandsTheMarginInOnTheLeftAndTwiceOnTheRight)
{
    Pages pages(1);
    CVelRpPreviewDlg preview;
    preview.SetProfile(&profile);
    preview.SetRepMan(&pages.manager);
    ASSERT_TRUE(preview.create(nullptr));
    // The left edge below is computed for a centred page, so the window has to be larger than the
    // page at both zooms.
    preview.resize(2400, 3400);
    for (int zoom : {40, 100}) {
        while (preview.GetZoom() > zoom)
            preview.DoZoomout();
        while (preview.GetZoom() < zoom)
            preview.DoZoomin();
        QWidget* viewport = preview.PageWindow()->viewport();
        const QImage image = viewport->grab().toImage();
        const QSize shown = preview.PageWindow()->ShownSize();
        const int left = (viewport->width() - shown.width()) / 2;
        // At half height the row crosses the left and right borders of the page; the groups have
        // no cells that could add black there.
        const int row = viewport->height() / 2;
        std::vector<int> black;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, row) == Qt::black)
                black.push_back(x);
        ASSERT_FALSE(black.empty()) << zoom;
        EXPECT_EQ(black.front(), left + 10) << zoom;
        // The last pixel of the page is left + width - 1, and 20 further in gives - 21. With left
        // 100 and width 600 the border runs from 110 to 679, and the margins do not scale with the
        // zoom.
        EXPECT_EQ(black.back(), left + shown.width() - 21) << zoom;
    }
}

TEST_F(PreviewTest, GoToPageRefusesWithTheStandardPrompts)
{
    Pages pages(5);
    CVelRpPreviewDlg preview;
    preview.SetProfile(&profile);
    preview.SetRepMan(&pages.manager);
    ASSERT_TRUE(preview.create(nullptr));
    std::vector<std::string> messages;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<ui::Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* edit = static_cast<QLineEdit*>(dialog->item(15021));
        // Empty text is no number, while 9 and 0 are numbers outside 1 to 5, hence two different
        // prompts.
        for (const char* typed : {"", "9", "0"}) {
            edit->setText(typed);
            // Queued before the answering timer, so it reads the title while the box is still
            // open.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    caption = box->windowTitle();
            });
            const auto message = AnswerNextMessage();
            static_cast<QAbstractButton*>(dialog->item(IDOK))->click();
            messages.push_back(*message);
        }
        // The refusals left the window open; an accepted number closes it and lets the outer click
        // return.
        edit->setText("4");
        static_cast<QAbstractButton*>(dialog->item(IDOK))->click();
    });
    static_cast<QAbstractButton*>(preview.item(CVelRpPreviewDlg::idGoTo))->click();
    EXPECT_EQ(messages, (std::vector<std::string>{"Wprowadź liczbę całkowitą.", "Wprowadź liczbę całkowitą od 1 do 5.",
                                                  "Wprowadź liczbę całkowitą od 1 do 5."}));
    EXPECT_EQ(preview.SequencePage(), 4) << "a number within the range is taken";
    EXPECT_EQ(caption.toStdString(), ui::programTitle()) << "the standard prompts are the program's messages";

    // Without pages the range is 1 to 0: every number is refused and only Anuluj leaves.
    CVelRpPreviewDlg empty;
    empty.SetProfile(&profile);
    ASSERT_TRUE(empty.create(nullptr));
    messages.clear();
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<ui::Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        static_cast<QLineEdit*>(dialog->item(15021))->setText("1");
        const auto message = AnswerNextMessage();
        static_cast<QAbstractButton*>(dialog->item(IDOK))->click();
        messages.push_back(*message);
        static_cast<QAbstractButton*>(dialog->item(IDCANCEL))->click();
    });
    static_cast<QAbstractButton*>(empty.item(CVelRpPreviewDlg::idGoTo))->click();
    EXPECT_EQ(messages, (std::vector<std::string>{"Wprowadź liczbę całkowitą od 1 do 0."}));
}

TEST_F(PreviewTest, ZoomIsClampedAndRemembered)
{
    Pages pages(1);
    // The limits are 40 and 200. A stored 30 is raised to 40 and 250 lowered to 200; the negative
    // number opens at 200, not at 40.
    const struct {
        int stored, opened;
    } cases[] = {{30, 40}, {250, 200}, {-5, 200}, {75, 75}};
    for (const auto& c : cases) {
        profile.writeInt(CVelRpPreviewDlg::kSection, "Zoom", c.stored);
        CVelRpPreviewDlg preview;
        preview.SetProfile(&profile);
        preview.SetRepMan(&pages.manager);
        ASSERT_TRUE(preview.create(nullptr));
        EXPECT_EQ(preview.GetZoom(), c.opened) << c.stored;
    }
    CVelRpPreviewDlg preview;
    preview.SetProfile(&profile);
    preview.SetRepMan(&pages.manager);
    ASSERT_TRUE(preview.create(nullptr));
    // One step is 5, so 40 steps cover more than the 160 between the limits and the excess ones
    // have to stop there.
    for (int i = 0; i < 40; ++i)
        preview.DoZoomin();
    EXPECT_EQ(preview.GetZoom(), 200);
    for (int i = 0; i < 40; ++i)
        preview.DoZoomout();
    EXPECT_EQ(preview.GetZoom(), 40);
    // The preview is still open, so the zoom is written when it changes and not on closing.
    EXPECT_EQ(profile.readInt(CVelRpPreviewDlg::kSection, "Zoom"), 40);
}

TEST_F(PreviewTest, ScrollBarsOnlyWhenThePageDoesNotFit)
{
    Pages pages(1);
    CVelRpPreviewDlg preview;
    preview.SetProfile(&profile);
    preview.SetRepMan(&pages.manager);
    ASSERT_TRUE(preview.create(nullptr));
    preview.show();
    preview.resize(2400, 3400);
    preview.DoZoomout();
    // Lets the pending resize and layout take effect before the bars are read.
    QApplication::processEvents();
    EXPECT_EQ(preview.PageWindow()->verticalScrollBar()->maximum(), 0);
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    // The cast reaches the base's message hook, which must report the key as handled even with
    // nothing to scroll.
    EXPECT_TRUE(static_cast<ui::WindowCore&>(preview).preTranslateMessage(&pageUp)) << "consumed without a bar";
    for (int i = 0; i < 30; ++i)
        preview.DoZoomin();
    preview.resize(300, 150);
    QApplication::processEvents();
    EXPECT_GT(preview.PageWindow()->verticalScrollBar()->maximum(), 0);
}

TEST_F(PreviewTest, CloseWritesThePlacementEscapeDoesNot)
{
    Pages pages(1);
    {
        CVelRpPreviewDlg preview;
        preview.SetProfile(&profile);
        preview.SetRepMan(&pages.manager);
        ASSERT_TRUE(preview.create(nullptr));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&preview, &escape);
    }
    // The default of -1 comes back as long as the key was never written.
    EXPECT_EQ(profile.readInt(CVelRpPreviewDlg::kSection, "Width", -1), -1);
    CVelRpPreviewDlg preview;
    preview.SetProfile(&profile);
    preview.SetRepMan(&pages.manager);
    ASSERT_TRUE(preview.create(nullptr));
    preview.resize(700, 500);
    static_cast<QAbstractButton*>(preview.item(CVelRpPreviewDlg::idClose))->click();
    EXPECT_EQ(profile.readInt(CVelRpPreviewDlg::kSection, "Width", -1), 700);
    EXPECT_EQ(profile.readInt(CVelRpPreviewDlg::kSection, "Maximized", -1), 0);
}

// The operations of the preview's interface, callable without the buttons: the commands of the
// button row end the run with their results, and the page window keeps a caller's page number.
TEST_F(PreviewTest, TheButtonRowsCommandsAndThePageNumberAreOperationsOfTheirOwn)
{
    Pages pages(1);
    int printResult = 0, closeResult = 0;
    // Two runs, one ended by Print and one by Close; the pointer doubles as the mark of which run
    // it is.
    for (int* result : {&printResult, &closeResult}) {
        CVelRpPreviewDlg preview;
        preview.SetProfile(&profile);
        preview.SetRepMan(&pages.manager);
        QTimer::singleShot(0, [&] {
            preview.CheckControls();
            const int zoom = preview.GetZoom();
            // Steps of 5: one in reaches zoom + 5, two out reach zoom - 5.
            preview.OnPreviewZoomin();
            EXPECT_EQ(preview.GetZoom(), zoom + 5);
            preview.OnPreviewZoomout();
            preview.OnPreviewZoomout();
            EXPECT_EQ(preview.GetZoom(), zoom - 5);
            // CurPage returns a reference, so the caller can set the page number through it.
            preview.PageWindow()->CurPage() = 7;
            EXPECT_EQ(preview.PageWindow()->CurPage(), 7);
            if (result == &printResult)
                preview.OnPreviewPrint();
            else
                preview.OnPreviewClose();
        });
        *result = preview.doModal();
    }
    EXPECT_EQ(printResult, CVelRpPreviewDlg::kPrint);
    EXPECT_EQ(closeResult, 1);
    EXPECT_NE(profile.readInt(CVelRpPreviewDlg::kSection, "Width", -1), -1) << "closing writes the placement";

    const CVelRpGoToPageDlg goTo;
    EXPECT_EQ(goTo.page, 0);
    EXPECT_EQ(goTo.count, 100);
}

TEST_F(PreviewTest, ClosesQuietlyWhereThePlacementCannotBeWritten)
{
    Pages pages(1);
    // No file can be made there, not even by the superuser.
    base::Profile unwritable{"/proc/qx-preview.ini"};
    CVelRpPreviewDlg preview;
    preview.SetProfile(&unwritable);
    preview.SetRepMan(&pages.manager);
    ASSERT_TRUE(preview.create(nullptr));
    const auto message = AnswerNextMessage();
    const controls::testing::LoggedWarnings log;
    static_cast<QAbstractButton*>(preview.item(CVelRpPreviewDlg::idClose))->click();
    // Gives the armed timer its turn, so an empty text means that no box appeared rather than that
    // nobody looked.
    QApplication::processEvents();
    EXPECT_EQ(*message, "");
    // Not shown, so the log keeps the cause.
    ASSERT_EQ(log.collected().size(), 1u);
    EXPECT_NE(log.collected().front().find("/proc/qx-preview.ini"), std::string::npos) << log.collected().front();
}

// A dialog with three edits and a currency edit member of each kind for them.
class AmountsDialog : public ui::Dialog {
public:
    // The ids 100 to 102 are those the exchange calls below pass to find the edits.
    AmountsDialog()
        : ui::Dialog(ui::DialogTemplate{"Kwoty",
                                        {200, 80},
                                        WS_POPUP | WS_CAPTION,
                                        8,
                                        {
                                            {"Edit", "", 100, {10, 10, 80, 12}, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                                            {"Edit", "", 101, {10, 30, 80, 12}, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                                            {"Edit", "", 102, {10, 50, 80, 12}, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                                        }})
    {
    }
    QLineEdit* Edit(int id) { return static_cast<QLineEdit*>(item(id)); }
    CVelEditCurrency amount;
    CVelEditCurrencyProc percent;
    CVelEditCurrencyNum number;
};

// The exchange attaches each member to its edit once and sets how it shows its value every time.
TEST(CurrencyEdits, TheExchangeAttachesTheMembersToTheirEdits)
{
    AmountsDialog dialog;
    ASSERT_TRUE(dialog.create(nullptr));
    EXPECT_EQ(dialog.amount.Edit(), nullptr);
    // false moves members to the window, true moves the window's contents to the members; an
    // exchange call does its half by this flag.
    CDataExchange load(&dialog, false), save(&dialog, true);
    DDX_Control(&save, 100, dialog.amount, "zł", true, 2);
    DDX_Control(&load, 101, dialog.percent, 1);
    DDX_Control(&load, 102, dialog.number, 3);
    EXPECT_EQ(dialog.amount.Edit(), dialog.Edit(100)) << "either way attaches";
    EXPECT_EQ(dialog.percent.Edit(), dialog.Edit(101));
    EXPECT_EQ(dialog.number.Edit(), dialog.Edit(102));
    EXPECT_EQ(dialog.percent.m_pszSymbol, "%");
    EXPECT_TRUE(dialog.percent.m_bShowSymbol);
    EXPECT_EQ(dialog.number.m_pszSymbol, "");
    EXPECT_FALSE(dialog.number.m_bShowSymbol);
    EXPECT_EQ(dialog.number.m_nDecimals, 3);

    // The amount is already attached to 100, so this call changes its symbol and decimals but not
    // its edit. A null symbol is kept as no value, apart from the empty text that number holds.
    DDX_Control(&load, 101, dialog.amount, nullptr, false, 4);
    EXPECT_EQ(dialog.amount.Edit(), dialog.Edit(100)) << "attached once";
    EXPECT_EQ(dialog.amount.m_pszSymbol, std::nullopt);
    EXPECT_FALSE(dialog.amount.m_bShowSymbol);
    EXPECT_EQ(dialog.amount.m_nDecimals, 4);
    // The decimals are kept in 16 bits.
    DDX_Control(&load, 100, dialog.amount, nullptr, false, 65538);
    // 65538 is 65536 + 2, so the lower 16 bits leave 2.
    EXPECT_EQ(dialog.amount.m_nDecimals, 2);

    CVelEditCurrency stray;
    // No control has this id; the call throws and leaves the member unattached.
    EXPECT_THROW(DDX_Control(&load, 999, stray, nullptr, false, 2), base::Error);
    EXPECT_EQ(stray.Edit(), nullptr);
}

com::Currency Amount(std::int64_t tenThousandths)
{
    return com::Currency::fromTenThousandths(tenThousandths);
}

TEST(CurrencyEdits, ExchangeShowsTheNormalForm)
{
    AmountsDialog dialog;
    ASSERT_TRUE(dialog.create(nullptr));
    CDataExchange load(&dialog, false), save(&dialog, true);
    DDX_Control(&load, 100, dialog.amount, nullptr, true, 2);

    // The value keeps all four decimals and the shown text rounds: 1,005 is stored as 10050 and
    // shown as 1,01, since the half goes away from zero. The symbol may be missing or in capitals
    // and comes back in its normal form.
    const struct {
        const char* typed;
        std::int64_t value;
        const char* shown;
    } cases[] = {{"12,5", 125000, "12,50 zł"}, {"1,005", 10050, "1,01 zł"}, {"12,5 zł", 125000, "12,50 zł"},
                 {"12,5 ZŁ", 125000, "12,50 zł"}, {"-0,5", -5000, "-0,50 zł"}};
    for (const auto& c : cases) {
        com::Currency value;
        dialog.Edit(100)->setText(c.typed);
        DDX_CurrencyVel(&save, 100, value, nullptr, true, 2, true, nullptr, AFX_IDP_PARSE_CURRENCY);
        EXPECT_EQ(value.tenThousandths(), c.value) << c.typed;
        EXPECT_EQ(dialog.Edit(100)->text().toStdString(), c.shown) << c.typed;
    }

    // Line breaks and tabs around the text are white space like the spaces.
    com::Currency trimmed;
    dialog.Edit(100)->setText("\t12,5 zł\r\n");
    DDX_CurrencyVel(&save, 100, trimmed, nullptr, true, 2, false, nullptr, AFX_IDP_PARSE_CURRENCY);
    EXPECT_EQ(trimmed.tenThousandths(), 125000);

    com::Currency kept = Amount(70000);
    dialog.Edit(100)->setText("12a");
    // The flag after the decimals decides on reporting. With false a text that is no amount
    // changes neither the member nor the edit; with true it brings a message and
    // DataExchangeFailure.
    DDX_CurrencyVel(&save, 100, kept, nullptr, true, 2, false, nullptr, AFX_IDP_PARSE_CURRENCY);
    EXPECT_EQ(kept.tenThousandths(), 70000) << "unreported: the member keeps its value";
    EXPECT_EQ(dialog.Edit(100)->text(), "12a");
    auto message = AnswerNextMessage();
    EXPECT_THROW(DDX_CurrencyVel(&save, 100, kept, nullptr, true, 2, true, nullptr, AFX_IDP_PARSE_CURRENCY),
                 DataExchangeFailure);
    EXPECT_EQ(*message, "Wprowadź kwotę.");

    dialog.Edit(100)->setReadOnly(true);
    dialog.Edit(100)->setText("99");
    DDX_CurrencyVel(&save, 100, kept, nullptr, true, 2, true, nullptr, AFX_IDP_PARSE_CURRENCY);
    EXPECT_EQ(kept.tenThousandths(), 70000) << "a read-only edit is never read";

    com::Currency percent;
    for (const char* typed : {"15", "15%"}) {
        dialog.Edit(101)->setText(typed);
        // No DDX_Control call has attached a member to this edit: the exchange of values finds it
        // by its id.
        DDX_CurrencyProcVel(&save, 101, percent, 2, true);
        EXPECT_EQ(dialog.Edit(101)->text(), "15,00%") << typed;
    }
    dialog.Edit(101)->setText("15x");
    message = AnswerNextMessage();
    EXPECT_THROW(DDX_CurrencyProcVel(&save, 101, percent, 2, true), DataExchangeFailure);
    EXPECT_EQ(*message, "Wprowadż wartość procentową.");

    dialog.Edit(102)->setText("5 zł");
    message = AnswerNextMessage();
    EXPECT_THROW(DDX_CurrencyNumVel(&save, 102, percent, 2, true), DataExchangeFailure) << "a number has no symbol";
    EXPECT_EQ(*message, "Wprowadź liczbę.");
}

TEST(CurrencyEdits, RangeChecks)
{
    AmountsDialog dialog;
    ASSERT_TRUE(dialog.create(nullptr));
    CDataExchange load(&dialog, false), save(&dialog, true);
    // Both limits belong to the range: 1000000 is 100 and 2000000 is 200.
    EXPECT_NO_THROW(DDV_MinMaxCurrencyVel(&save, Amount(1000000), 100.0f, 200.0f));
    EXPECT_NO_THROW(DDV_MinMaxCurrencyVel(&save, Amount(2000000), 100.0f, 200.0f));
    EXPECT_NO_THROW(DDV_MinMaxCurrencyVel(&load, Amount(500000), 100.0f, 200.0f)) << "loading accepts any value";
    auto message = AnswerNextMessage();
    // 99.99 is one hundredth under the limit.
    EXPECT_THROW(DDV_MinMaxCurrencyVel(&save, Amount(999900), 100.0f, 200.0f), DataExchangeFailure);
    EXPECT_EQ(*message, "Wprowadź liczbę od 100 do 200.");
    message = AnswerNextMessage();
    // 0.01 is below the limit 0.5; limits given as amounts appear in the message without trailing
    // zeros, 5000 as 0,5.
    EXPECT_THROW(DDV_MinMaxCurrencyVel(&save, Amount(100), Amount(5000), Amount(10000000)), DataExchangeFailure);
    EXPECT_EQ(*message, "Wprowadź liczbę od 0,5 do 1000.");
}

TEST(CurrencyEdits, LeavingTheEditRewritesAValidAmount)
{
    AmountsDialog dialog;
    ASSERT_TRUE(dialog.create(nullptr));
    dialog.show();
    // The rewriting hangs on the edit losing its focus, and focus moves between the edits take
    // effect in an active window.
    QApplication::setActiveWindow(&dialog);
    CDataExchange load(&dialog, false);
    DDX_Control(&load, 100, dialog.amount, "", false, 2);
    dialog.Edit(100)->setFocus();
    dialog.Edit(100)->setText("7,1");
    // Leaving the edit is what makes the attached amount turn 7,1 into 7,10 with its two decimals.
    dialog.Edit(102)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.Edit(100)->text().toStdString(), "7,10");
    dialog.Edit(100)->setFocus();
    dialog.Edit(100)->setText("x");
    dialog.Edit(102)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.Edit(100)->text().toStdString(), "x") << "nothing shown, the text stays";
}

} // namespace
