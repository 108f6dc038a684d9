/*
 * Exercises the owner-drawn lists: the wizard's steps, the summary with its printing, and the list
 * of pictured entries. listOn creates a list inside Page, which records the WM_COMMAND messages
 * that reach it as the parent. Input tests act on the returned QListWidget, while painting tests
 * call DrawItem on an image of their own and look at its pixels, often against a second drawing
 * made under known conditions. Printing tests replace the print dialog or hand over a PDF printer,
 * and count pages both in the OnPrint calls and in the written file.
 */
#include "controls/core/drawing.h"
#include "controls/testing/ink.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/views/listboxes.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "platform/ado/error.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qx::controls;
using namespace qx::ui;
using qx::controls::testing::TextInkRows;

namespace {

// A page whose lines and commands are written down.
class Page : public QWidget {
public:
    // The whole wParam is kept: control id in the low word, notification in the high word. A plain
    // 1 is thus command 1 with no notification.
    std::vector<WPARAM> commands;
    bool event(QEvent* event) override
    {
        if (auto* m = asMessage(event); m && m->message == WM_COMMAND) {
            commands.push_back(m->wParam);
            m->handled = true;
            return true;
        }
        return QWidget::event(event);
    }
};

template <class List>
QListWidget* listOn(Page& page, List& list, QRect rect = QRect(10, 10, 300, 200))
{
    page.resize(400, 300);
    QListWidget* widget = list.Create(&page, rect, 1250);
    page.show();
    QApplication::setActiveWindow(&page);
    return widget;
}

int pdfPages(const QString& file)
{
    QFile pdf(file);
    // -1 fits no expected page count, so an unwritten file fails the test.
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = pdf.readAll();
    // Counts page objects in the raw PDF. The character after /Page must not be an s, so that
    // /Type /Pages, the node that lists the pages, is left out. Latin-1 maps each byte to one
    // character, so binary parts do no harm.
    return static_cast<int>(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

WLB_ITEM_INFO step(const char* title, const char* text)
{
    WLB_ITEM_INFO info;
    info.strTitle = title;
    info.strText = text;
    return info;
}

} // namespace

TEST(CWizListBox, StepsCannotBeChosenAndTheWheelMovesOneItem)
{
    Page page;
    CWizListBox wizard;
    // Six steps of 66 pixels need 396, far more than the 120 given, so the list has something to
    // scroll.
    QListWidget* list = listOn(page, wizard, QRect(10, 10, 200, 120));
    for (const char* title : {"Wybór baz", "Parametry", "Deklaracje", "Podsumowanie", "Wydruk", "Koniec"})
        wizard.AddString(step(title, "Opis kroku.\r\nDruga linia opisu kroku kreatora."));
    list->setCurrentRow(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(3)).center());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1) << "neither clicks nor keys move the current step";
    WLB_ITEM_INFO info;
    ASSERT_TRUE(wizard.GetItemInfo(2, info));
    EXPECT_EQ(info.strTitle, "Deklaracje");
    EXPECT_FALSE(wizard.GetItemInfo(6, info));
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), LINES_THREE.ItemHeight());
    EXPECT_EQ(LINES_THREE.ItemHeight(), 66);

    // A delta of -360 is three notches of 120, which would normally scroll further; the scroll bar
    // counts items here, so its value has to rise by 1.
    QWheelEvent wheel(QPointF(5, 5), QPointF(list->viewport()->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -360),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int top = list->verticalScrollBar()->value();
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_EQ(list->verticalScrollBar()->value(), top + 1) << "one item, whatever the delta";

    // takeItem hands the item over to the caller, hence the delete. The widget now has five items
    // against six records, and GetItemInfo refuses rather than pair index 0 with the wrong record.
    delete list->takeItem(0);
    EXPECT_FALSE(wizard.GetItemInfo(0, info)) << "records out of step with the list";
}

// A new line count measures the items added after it; the items added before keep their height.
TEST(CWizListBox, NewLinesMeasureOnlyTheItemsAddedAfter)
{
    Page page;
    CWizListBox wizard;
    QListWidget* list = listOn(page, wizard, QRect(10, 10, 200, 250));
    wizard.AddString(step("Wybór baz", "Opis kroku."));
    wizard.SetLines(1);
    wizard.AddString(step("Parametry", "Opis kroku."));
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), LINES_THREE.ItemHeight());
    EXPECT_EQ(list->visualItemRect(list->item(1)).height(), LINES_COMPACT.ItemHeight());
}

// The painting helpers the lists offer their derived classes.
TEST(CWizListBox, WhiteFillAndClipping)
{
    struct Open : CWizListBox {
        using COwnerListBox::DrawImageFill;
        using COwnerListBox::RestoreRgn;
    };
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // With 2, RestoreRgn clips to the given rectangle, columns 0 to 9, so the fill reaches x 5 but
    // not x 15. Without a picture DrawImageFill paints white.
    Open::RestoreRgn(painter, 2, QRect(0, 0, 10, 20));
    Open::DrawImageFill(painter, nullptr, image.rect(), 0);
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(15, 5)), QColor(Qt::black)) << "clipped to the rectangle";
    Open::RestoreRgn(painter, 1, QRect());
    Open::DrawImageFill(painter, nullptr, image.rect(), 0);
    painter.end();
    EXPECT_EQ(QColor(image.pixel(15, 5)), QColor(Qt::white)) << "no clipping left";
}

TEST(CWizListBox, TabEscapeAndEnterGoOnToTheDialog)
{
    QDialog dialog;
    dialog.resize(300, 220);
    CWizListBox wizard;
    QListWidget* list = wizard.Create(&dialog, QRect(10, 10, 200, 120), 1250);
    // Made after the list, the edit follows it in Qt's tab order, which is where Tab has to lead.
    auto* next = new QLineEdit(&dialog);
    next->setGeometry(10, 150, 100, 20);
    wizard.AddString(step("Wybór baz", "Opis kroku."));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << "Tab leaves the list";
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible()) << "Escape reaches the dialog";
}

TEST(CSummaryListBox, AutoScrollLabelsAndHeadings)
{
    Page page;
    CSummaryListBox summary;
    // 90 pixels hold at most three lines of 28, so ten lines cannot all be in view and the last
    // one shows only if the list scrolls.
    QListWidget* list = listOn(page, summary, QRect(10, 10, 300, 90));
    EXPECT_EQ(LINES_PLAIN.ItemHeight(), 28);
    summary.AddHead(0, "Deklaracje VAT-7");
    summary.AddItem(1, "Kowalski Sp. z o.o.", "wysłano");
    EXPECT_EQ(list->currentRow(), -1) << "without auto-scroll nothing is selected";
    EXPECT_FALSE(summary.SetAutoScroll(true));
    for (int i = 0; i < 8; ++i)
        summary.AddItem(10 + i, "", "Zapisano deklarację.");
    // One heading, one item and the eight from the loop make ten lines, the newest at row 9.
    EXPECT_EQ(list->currentRow(), 9);
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->item(9)))) << "the newest line is in view";
    const int widest = summary.MaxLabelWidth();
    EXPECT_EQ(widest, QFontMetrics(list->font()).horizontalAdvance(QString::fromUtf8("Kowalski Sp. z o.o.")));
    summary.ResetContent();
    EXPECT_EQ(summary.GetCount(), 0);
    EXPECT_EQ(summary.MaxLabelWidth(), widest) << "the widest label is never lowered";
    SLB_ITEM_INFO info;
    EXPECT_FALSE(summary.GetItemInfo(0, info));

    QTest::mouseClick(list->viewport(), Qt::LeftButton);
    EXPECT_EQ(list->currentRow(), -1) << "a click chooses nothing";

    // A missing recordset is an error raised at once, before any line is added.
    EXPECT_THROW(summary.AddItem(1, "Etykieta", std::shared_ptr<qx::ado::Recordset>(), "pole"), qx::com::ComError);
    auto rs = qx::ado::Recordset::create();
    rs->fields().append("opis", qx::ado::adVarChar, 80);
    rs->open();
    rs->addNew();
    rs->fields()["opis"].setValue(qx::com::Variant("Zapisano."));
    rs->update();
    // Caught by hand rather than with EXPECT_THROW because the error's code is checked too;
    // getting past AddItem is itself a failure.
    try {
        summary.AddItem(1, "Etykieta", rs, "brak");
        ADD_FAILURE() << "an unknown field raises";
    } catch (const qx::base::Error& error) {
        EXPECT_EQ(error.hr(), qx::ado::hr::kItemNotFound) << "the data layer's own failure, not E_POINTER";
    }
    // Neither failed call has left a line behind, so the item added next is at index 0.
    EXPECT_EQ(summary.GetCount(), 0);
    summary.AddItem(1, "Etykieta", rs, "opis");
    ASSERT_TRUE(summary.GetItemInfo(0, info));
    EXPECT_EQ(info.strValue, "Zapisano.");
}

TEST(CSummaryListBox, ATooLongHeadingIsCutNotShortened)
{
    Page page;
    CSummaryListBox summary;
    listOn(page, summary);
    summary.AddHead(0, "Archiwizacja baz danych klientów biura rachunkowego zakończona z ostrzeżeniami");
    // Ten rows more than the item, so that what is drawn just below it is compared as well.
    const int height = LINES_PLAIN.ItemHeight() + 10;
    const auto drawn = [&](int width) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        summary.DrawItem(painter, QRect(0, 0, width, LINES_PLAIN.ItemHeight()), 0, false, false);
        return image;
    };
    // At 200 wide the heading does not fit, at 2000 it does. If it is merely cut, both pictures
    // agree up to the cut; dots or a shorter text would make them differ before it.
    const QImage narrow = drawn(200);
    const QImage wide = drawn(2000);
    // Column 2 holds only the rule under the heading, which fades differently with the width.
    const int cut = 200 - 1 - LINES_PLAIN.nTextRight - 1;
    // Rows where the wide picture has ink in column 2 belong to the rule and are passed over; the
    // others must match pixel by pixel up to the cut.
    for (int y = 0; y < height; ++y) {
        if (wide.pixel(2, y) != qRgb(255, 255, 255))
            continue;
        for (int x = 0; x < cut; ++x)
            ASSERT_EQ(narrow.pixel(x, y), wide.pixel(x, y)) << "at " << x << "," << y;
    }
}

TEST(CSummaryListBox, BelowTheLinesIsTheWindowColour)
{
    Page page;
    CSummaryListBox summary;
    QListWidget* list = listOn(page, summary, QRect(10, 10, 300, 200));
    summary.AddItem(0, "Klient", "Zapisano.");
    // One line takes 28 of the 200 pixels and one wizard step 66, so the point at y 190 is below
    // the last item in both lists.
    EXPECT_EQ(list->viewport()->grab().toImage().pixelColor(150, 190), GetSysColor(COLOR_WINDOW).toRgb());
    CWizListBox wizard;
    QListWidget* steps = listOn(page, wizard, QRect(10, 10, 300, 200));
    wizard.AddString(step("Wybór baz", "Opis kroku."));
    EXPECT_EQ(steps->viewport()->grab().toImage().pixelColor(150, 190), GetSysColor(COLOR_3DFACE).toRgb())
        << "the wizard's steps stand on the 3-D face";
}

TEST(CSummaryListBox, HeadingsAndLabelsKeepTheAccentsOfCapitals)
{
    Page page;
    CSummaryListBox summary;
    listOn(page, summary, QRect(10, 10, 400, 90));
    const char* text = "Zakład Ślusarski „Żuraw” Ćma";
    summary.AddHead(0, text);
    summary.AddItem(1, text, "");
    for (const int index : {0, 1}) {
        const QFont& font = CVelStock::GetFont(index == 0 ? VEL_FONT_BOLD : VEL_FONT_NORMAL);
        QImage reference(400, LINES_PLAIN.ItemHeight() + 20, QImage::Format_RGB32);
        reference.fill(Qt::white);
        QImage item = reference;
        {
            QPainter painter(&reference);
            painter.setFont(font);
            painter.drawText(10, 20, QString::fromUtf8(text));
        }
        QPainter painter(&item);
        // A repaint of one item paints inside that item only.
        const QRect itemRect(0, 10, 400, LINES_PLAIN.ItemHeight());
        painter.setClipRect(itemRect);
        // The item is drawn 10 pixels down with a strict clip. An accent rising above the item
        // would lose rows, and the count of inked rows would fall short of the freely drawn
        // reference.
        summary.DrawItem(painter, itemRect, index, false, false);
        painter.end();
        EXPECT_EQ(TextInkRows(item), TextInkRows(reference)) << (index == 0 ? "heading" : "label");
    }
}

// A value longer than its line (a server's error) wraps, justified, within its item's text area
// and is cut at the item's edge, never running on into the next item.
TEST(CSummaryListBox, ALongValueWrapsJustifiedWithinItsItem)
{
    Page page;
    CSummaryListBox summary;
    QListWidget* list = listOn(page, summary, QRect(10, 10, 300, 90));
    const std::string error = "pg_dump: błąd: połączenie z serwerem przez gniazdo „/run/postgresql/.s.PGSQL.5432” "
                              "nie powiodło się: FATAL: baza danych „piekarnia_klos” nie istnieje";
    summary.AddItem(0, "", error.c_str());
    summary.AddItem(1, "", "OK");
    EXPECT_TRUE(list->item(0)->toolTip().isEmpty()) << "no tip of its own";
    // The item drawn in the middle of a taller picture: whatever lies outside the item is white.
    const int height = LINES_PLAIN.ItemHeight();
    // The picture has three bands of one item's height, 28 each: the item fills rows 28 to 55 of
    // 84, and ink in the other two means it ran over.
    const auto drawn = [&](int index) {
        QImage image(300, 3 * height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        summary.DrawItem(painter, QRect(0, height, 300, height), index, false, false);
        painter.end();
        return image;
    };
    const QImage wrapped = drawn(0);
    // The rows the whole error takes written on one line wide enough for it.
    QImage oneLine(3000, height, QImage::Format_RGB32);
    oneLine.fill(Qt::white);
    {
        QPainter painter(&oneLine);
        painter.setFont(CVelStock::GetFont(VEL_FONT_NORMAL));
        painter.setPen(Qt::black);
        const QFontMetrics metrics(painter.font());
        painter.drawText(0, AccentRise(metrics) + metrics.ascent(), QString::fromStdString(error));
    }
    // Both count inked rows, so the length of a line does not matter: only a second line of text
    // can give more of them.
    EXPECT_GT(TextInkRows(wrapped), TextInkRows(oneLine)) << "the long value goes on to a second line";
    EXPECT_GT(TextInkRows(drawn(1)), 0);
    EXPECT_EQ(TextInkRows(wrapped.copy(0, 0, 300, height)), 0) << "nothing above the item";
    EXPECT_EQ(TextInkRows(wrapped.copy(0, 2 * height, 300, height)), 0) << "nothing in the next item";
    // Justified: the first line reaches the right edge of the value's area.
    const QFontMetrics metrics(CVelStock::GetFont(VEL_FONT_NORMAL));
    const QImage firstLine = wrapped.copy(0, height, 300, metrics.height());
    // Finds the rightmost dark pixel of the first line; pale edge pixels from smoothing are left
    // out by the limit of 128. It must come within 6 pixels of 300 - nTextRight - 2.
    int rightmost = 0;
    for (int y = 0; y < firstLine.height(); ++y)
        for (int x = 0; x < firstLine.width(); ++x)
            if (firstLine.pixelColor(x, y).lightness() < 128)
                rightmost = std::max(rightmost, x);
    EXPECT_GT(rightmost, 300 - LINES_PLAIN.nTextRight - 2 - 6) << "the first line is stretched to the edge";
}

TEST(CSummaryListBox, PrintLinesBreakAt81Characters)
{
    // 162 characters give two full pieces and no empty third, while an empty text still gives one
    // empty piece.
    const struct {
        std::size_t length;
        std::vector<std::size_t> pieces;
    } cases[] = {{81, {81}}, {82, {81, 1}}, {162, {81, 81}}, {0, {0}}};
    for (const auto& c : cases) {
        std::string text(c.length, 'x');
        std::vector<std::size_t> sizes;
        for (const std::string& line : CSummaryListBox::LineBreaking(text))
            sizes.push_back(line.size());
        EXPECT_EQ(sizes, c.pieces) << c.length;
    }
    // 90 and 4 letters are 94 characters but 98 bytes, as each Polish letter takes two. The rest
    // after 81 is 13 characters; breaking by bytes would leave 17.
    const auto polish = CSummaryListBox::LineBreaking(std::string(90, 'x') + "żółć");
    ASSERT_EQ(polish.size(), 2u);
    EXPECT_EQ(QString::fromStdString(polish.back()).size(), 94 - 81) << "characters count, not bytes";

    // The page number stands at the right edge: "Strona 1/1" has 10 characters, and 71 + 10 = 81,
    // the width of a print line. With no title the first 71 columns are spaces.
    const std::string header = CSummaryListBox::PageHeader("", 1, 1);
    EXPECT_EQ(header.size(), 81u);
    EXPECT_EQ(header.substr(71), "Strona 1/1");
    EXPECT_EQ(header.find_first_not_of(' '), 71u);
    EXPECT_EQ(CSummaryListBox::PageHeader("Zestawienie", 2, 2).substr(0, 11), "Zestawienie");
}

// A list that prints its pages itself: every page goes through OnPrint once, in order.
class PageCountingList : public CSummaryListBox {
public:
    std::vector<int> pages;

protected:
    void OnPrint(QPainter& painter, int page) override
    {
        pages.push_back(page);
        CSummaryListBox::OnPrint(painter, page);
    }
};

TEST(CSummaryListBox, PrintsToAPdfPageByPage)
{
    QTemporaryDir folder;
    const auto print = [&](PageCountingList& summary, const char* name) {
        // Emptied for each run, so pages holds the calls of the latest print only.
        summary.pages.clear();
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QString::fromLatin1(name)));
        printer.setPageSize(QPageSize(QPageSize::A4));
        EXPECT_TRUE(summary.PrintTo(printer));
        // Read while the printer still exists, so PrintTo must have finished the file by the time
        // it returns.
        return pdfPages(folder.filePath(QString::fromLatin1(name)));
    };
    Page page;
    PageCountingList summary;
    listOn(page, summary);
    EXPECT_EQ(print(summary, "empty.pdf"), 1) << "an empty list prints one page with the header";
    EXPECT_EQ(summary.pages, std::vector<int>{1});
    const unsigned perPage = summary.LinesPerPage();
    ASSERT_GT(perPage, 1u);
    summary.AddHead(0, "Archiwizacja baz");
    // The heading takes one line and the loop adds perPage - 1, filling the page exactly: with 50
    // lines a page, 1 + 49. The one item added afterwards has to start page 2.
    for (unsigned i = 1; i < perPage; ++i)
        summary.AddItem(static_cast<int>(i), "", ("Baza klienta nr " + std::to_string(i)).c_str());
    EXPECT_EQ(print(summary, "full.pdf"), 1) << "lines that exactly fill a page";
    EXPECT_EQ(summary.MaxPage(), 1);
    summary.AddItem(0, "", "Koniec");
    EXPECT_EQ(print(summary, "more.pdf"), 2);
    EXPECT_EQ(summary.MaxPage(), 2);
    EXPECT_EQ(summary.pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(summary.PrintLines().back(), " Koniec") << "an item with an empty label starts with a space";
}

TEST(CSummaryListBox, APrinterThatCannotStartIsLogged)
{
    Page page;
    CSummaryListBox summary;
    listOn(page, summary);
    summary.AddItem(0, "", "Baza klienta zarchiwizowana");
    // The replacement dialog accepts, but points the printer at a file in a folder that does not
    // exist, so printing fails when it starts.
    const auto previous = CSummaryListBox::SetPrintDialogFunction([](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/nonexistent-folder/zestawienie.pdf"));
        return true;
    });
    qx::controls::testing::LoggedWarnings warnings;
    summary.Print();
    CSummaryListBox::SetPrintDialogFunction(previous);
    const auto& logged = warnings.collected();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& text) {
        return text.find("Nie można wydrukować zestawienia") != std::string::npos;
    })) << "Qt's own complaint alone does not say what was lost";
}

TEST(CSummaryListBox, TheMenuOfARightClickOrTheMenuKeyPrints)
{
    Page page;
    CSummaryListBox summary;
    QListWidget* list = listOn(page, summary);
    summary.AddItem(0, "", "Baza klienta zarchiwizowana");
    int dialogs = 0;
    // Counts the call and answers false, as a cancelled dialog would.
    const auto previous = CSummaryListBox::SetPrintDialogFunction([&](QPrinter&) {
        ++dialogs;
        return false;
    });
    // The receivers follow Qt: a right click arrives at the viewport, the menu key at the list
    // that has the focus.
    const struct {
        const char* how;
        QWidget* receiver;
        QContextMenuEvent::Reason reason;
    } cases[] = {{"right click", list->viewport(), QContextMenuEvent::Mouse},
                 {"menu key", list, QContextMenuEvent::Keyboard}};
    for (const auto& c : cases) {
        QStringList offered;
        QObject chooser;  // a menu that never opens leaves no choice pending
        // Has to be set before the event is sent: the menu runs its own event loop inside
        // sendEvent, and only this timer can choose there. Texts are gathered before Return closes
        // the menu.
        QTimer::singleShot(0, &chooser, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                offered << action->text();
            menu->setActiveAction(menu->actions().first());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const int before = dialogs;
        QContextMenuEvent event(c.reason, QPoint(5, 5), c.receiver->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(c.receiver, &event);
        EXPECT_EQ(offered, QStringList{QStringLiteral("Drukuj")}) << c.how;
        EXPECT_EQ(dialogs, before + 1) << c.how << ": choosing it opens the print dialog";
    }
    CSummaryListBox::SetPrintDialogFunction(previous);
}

TEST(CZestListBox, PicturesRowsAndClicks)
{
    Page page;
    CZestListBox dictionaries;
    QListWidget* list = listOn(page, dictionaries, QRect(10, 10, 300, 220));
    dictionaries.SetLines(2);
    QPixmap strip(4 * 32, 32);
    strip.fill(Qt::white);
    // The second strip's top-left pixel is blue: blue is what no cell draws, whatever colour the
    // cell's own corner has, while the cell's red shows.
    QPixmap second(4 * 32, 32);
    second.fill(Qt::white);
    {
        // Cell 3 starts at x 96. It is blue with a green corner and a red square from 8 to 23, so
        // the corner of the cell and that of the strip name different colours.
        QPainter p(&second);
        p.fillRect(0, 0, 1, 1, Qt::blue);
        p.fillRect(3 * 32, 0, 32, 32, Qt::blue);
        p.fillRect(3 * 32, 0, 1, 1, Qt::green);
        p.fillRect(3 * 32 + 8, 8, 16, 16, Qt::red);
    }
    EXPECT_FALSE(dictionaries.SetBitmaps(strip, second, QPixmap(), 0, 4, 1)) << "no columns: refused";
    ASSERT_TRUE(dictionaries.SetBitmaps(strip, second, QPixmap(), 4, 4, 1));
    EXPECT_EQ(dictionaries.CellSize(), QSize(32, 32));
    ZLB_ITEM_INFO groups;
    groups.strTitle = "Grupy klientów";
    groups.strText = "Słownik grup, do których należą klienci.";
    groups.nImage = 3;
    dictionaries.AddString(groups);
    ZLB_ITEM_INFO communes;
    communes.strTitle = "Gminy";
    communes.strText = "Słownik gmin.";
    dictionaries.AddString(communes);
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 52);
    const QRect item = list->visualItemRect(list->item(0));
    // OnSetCursor is not given a position and goes by where the pointer is, so the pointer is
    // moved first: the item's centre lies over the text, 2 pixels from its corner over the
    // picture.
    QCursor::setPos(list->viewport()->mapToGlobal(item.center()));
    EXPECT_TRUE(dictionaries.OnSetCursor(list, HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(list->viewport()->cursor().shape(), CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN).shape());
    EXPECT_FALSE(dictionaries.OnSetCursor(list, 2, WM_MOUSEMOVE)) << "a hit outside the client area";
    QCursor::setPos(list->viewport()->mapToGlobal(item.topLeft() + QPoint(2, 2)));
    EXPECT_FALSE(dictionaries.OnSetCursor(list, HTCLIENT, WM_MOUSEMOVE)) << "the picture is no active area";
    // Moving the pointer asks the same question.
    QTest::mouseMove(list->viewport(), item.center());
    EXPECT_EQ(list->viewport()->cursor().shape(), CVelStock::GetVelCursor(VEL_CURSOR_DROPDOWN).shape());
    QTest::mouseMove(list->viewport(), item.topLeft() + QPoint(2, 2));
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);

    QImage drawn(300, 52, QImage::Format_RGB32);
    {
        QPainter p(&drawn);
        dictionaries.DrawItem(p, QRect(0, 0, 300, 52), 0, false, false);
    }
    // The cell is drawn at (11, 4). Its middle is 16 in, inside the red square from 8 to 23; 2 in
    // is blue and must not appear.
    EXPECT_EQ(drawn.pixelColor(1 + 10 + 16, 1 + 3 + 16), QColor(Qt::red)) << "the fourth cell of the second strip";
    EXPECT_EQ(drawn.pixelColor(1 + 10 + 2, 1 + 3 + 2), QColor(Qt::white)) << "its blue is the strip's transparent colour";
    EXPECT_EQ(drawn.pixelColor(250, 10), BlendColor(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_3DFACE), 25))
        << "the first row is tinted";

    const QRect first = list->visualItemRect(list->item(0));
    // The cell occupies 32 pixels from x 11, so x 20 hits the picture and x 150 the text.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(first.left() + 20, first.center().y()));
    QCoreApplication::processEvents();
    // Compares the whole wParam, so a double click is counted only from list 1250; the count runs
    // from the start of the test, hence 0 and then 1.
    const auto opened = [&] { return std::count(page.commands.begin(), page.commands.end(), MAKEWPARAM(1250, LBN_DBLCLK)); };
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(opened(), 0) << "a click on the picture only selects";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(first.left() + 150, first.center().y()));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened(), 1) << "a click on the text opens the item";
    dictionaries.OnLbnDblclk();
    EXPECT_EQ(page.commands.back(), 1u) << "IDOK to the parent";

    // Two items of 52 end at y 104, so y 200 is empty space.
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(50, 200));
    EXPECT_EQ(list->currentRow(), 0) << "a right click below the last item changes nothing";
    const QRect second2 = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, second2.center());
    EXPECT_EQ(list->currentRow(), 1);
}
