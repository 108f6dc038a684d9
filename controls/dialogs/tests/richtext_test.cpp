// Rich texts: RTF read into a document and written back keeps its text and the formatting the
// dialog offers; the dialog loads and saves the field and toggles its formats.
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/richeditdlg.h"
#include "controls/dialogs/rtfconvert.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/menu.h"
#include "platform/ado/testing/test_database.h"

#include <QtCore/QEventLoop>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QClipboard>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace qx::controls {
namespace {

// The document as lines: alignment, list, then runs "[b i u font size]text".
std::vector<std::string> describe(const QTextDocument& document)
{
    std::vector<std::string> lines;
    // An empty paragraph still gives a line, "L " and nothing more, so an added or lost blank
    // paragraph makes a comparison fail.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        std::string line;
        const Qt::Alignment a = block.blockFormat().alignment();
        // Centre is tested before right. Left, justified and unset alignment all come out as "L"
        // and can't be told apart here.
        line += (a & Qt::AlignHCenter) ? "C" : (a & Qt::AlignRight) ? "R" : "L";
        // The mark separates disc bullets from the other list styles only: decimal and letter
        // numbering both give "#".
        if (const QTextList* list = block.textList())
            line += list->format().style() == QTextListFormat::ListDisc ? "•" : "#";
        line += " ";
        // A fragment is a run of characters with one format, so pieces inserted separately in the
        // same format are described as one run.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            line += "[";
            // Weights above Bold count as bold too.
            line += f.fontWeight() >= QFont::Bold ? "b" : "";
            line += f.fontItalic() ? "i" : "";
            line += f.fontUnderline() ? "u" : "";
            // A run without a font family gives an empty name, since value(0) falls back to an
            // empty string. The size loses its fraction: 10.5 points reads as 10.
            line += " " + f.fontFamilies().toStringList().value(0).toStdString() + " " +
                    std::to_string(static_cast<int>(f.fontPointSize())) + "]" + it.fragment().text().toStdString();
        }
        lines.push_back(line);
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(Rtf, ReadsWhatWordProcessorsWrite)
{
    const char* rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
                      "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Edytor;}"
                      "\\pard\\qc\\b\\f1\\fs28 Tytu\\'b3\\b0  i \\i kursywa\\i0\\par"
                      "\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'b7}}\\f0\\fs24 "
                      "pierwszy \\u380\\'bf\\u243\\'f3\\u322\\'b3w\\par"
                      "{\\pntext\\f2\\'b7\\tab}drugi\\par"
                      "\\pard\\qr\\ul prawy \\{klamra\\}\\ulnone\\par"
                      "\\pard ostatni}";
    QTextDocument document;
    RtfToDocument(rtf, document);
    // One space after a control word only ends it, so "\b0  i " leaves " i " with a single space
    // in front. The second item has no \pn group of its own and is still a bullet, because
    // paragraph settings last until the next \pard. Font and size outlive \pard, so the last lines
    // stay Times New Roman 12. The generator's name must not show up as text.
    EXPECT_EQ(describe(document), (Lines{"C [b Arial 14]Tytuł[ Arial 14] i [i Arial 14]kursywa",
                                         "L• [ Times New Roman 12]pierwszy żółw", "L• [ Times New Roman 12]drugi",
                                         "R [u Times New Roman 12]prawy {klamra}", "L [ Times New Roman 12]ostatni"}));
}

TEST(Rtf, WhatTheSystemWritesReadsBackTheSame)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({"Arial"});
    bold.setFontPointSize(11);
    cursor.insertText("Zażółć ", bold);
    QTextCharFormat mixed;
    mixed.setFontItalic(true);
    mixed.setFontUnderline(true);
    mixed.setFontFamilies({"Times New Roman"});
    mixed.setFontPointSize(12);
    cursor.insertText("gęślą jaźń € \\ {x}\ttab 𝄞", mixed);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    cursor.insertText("środek", mixed);
    QTextBlockFormat hanging;
    SetParagraphIndents(hanging, 10, 20);
    cursor.insertBlock(hanging);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    // createList puts the current paragraph into the new list. The plain insertBlock below carries
    // on both the list and the paragraph format, so "dwa" is the second item with the same
    // indents.
    cursor.createList(numbers);
    cursor.insertText("jeden", mixed);
    cursor.insertBlock();
    cursor.insertText("dwa", mixed);

    const std::string rtf = DocumentToRtf(document);
    // The cast matters where char is signed: a byte such as 0xC5 would be negative there and pass
    // as less than 0x80.
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "7-bit RTF";
    QTextDocument again;
    RtfToDocument(rtf, again);
    EXPECT_EQ(describe(again), describe(document));
    EXPECT_EQ(again.toPlainText(), document.toPlainText());
    EXPECT_NE(rtf.find("\\fi-20\\li30"), std::string::npos) << "the hanging indent in twips";
    // describe leaves indents out, so they are checked separately, on the last list item.
    const ParagraphIndents indents = GetParagraphIndents(again.lastBlock().blockFormat());
    EXPECT_EQ(indents.startTwips, 10);
    EXPECT_EQ(indents.offsetTwips, 20);

    QTextDocument empty;
    QTextDocument emptyAgain;
    // An empty document takes the whole way through writer and reader and must not come back with
    // stray text.
    RtfToDocument(DocumentToRtf(empty), emptyAgain);
    EXPECT_EQ(emptyAgain.toPlainText(), "");
    // Input without an RTF header is taken as plain UTF-8 text.
    RtfToDocument("zwykły tekst", emptyAgain);
    EXPECT_EQ(emptyAgain.toPlainText(), "zwykły tekst");
}

// Lets the program fall idle once, as it does between the user's actions.
void settle()
{
    // A nested loop of 30 ms handles the pending events. It also works inside a dialog's modal
    // loop, where the tests below call it.
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

class RichEditDialog : public ::testing::Test {
protected:
    RichEditDialog()
    {
        // The rich edit's identifier 500 and the template name must match what the tests pass to
        // CRichEditDlg. Besides that control the template has only the OK and cancel buttons, so
        // the tool bar comes from the dialog itself.
        RegisterDialogTemplate("IDD_TEST_RTF", qx::ui::DialogTemplate{"Opis",
                                                                       {240, 150},
                                                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                                                       8,
                                                                       {{"RichEdit20A", "", 500, {7, 20, 226, 100},
                                                                         WS_CHILD | WS_VISIBLE | WS_BORDER},
                                                                        {"Button", "OK", IDOK, {129, 128, 50, 14},
                                                                         WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON},
                                                                        {"Button", "Anuluj", IDCANCEL, {183, 128, 50, 14},
                                                                         WS_CHILD | WS_VISIBLE}}});
        connection_ = db_.connect();
        // The single row starts with NULL, so each test meets a field that has never been filled.
        connection_->executeNoRecords("CREATE TABLE opis (id int PRIMARY KEY, tresc text);"
                                      "INSERT INTO opis VALUES (1, NULL)");
        rows_ = ado::Recordset::create();
        rows_->setCursorLocation(ado::adUseClient);
        // The optimistic lock makes the field writable; the read-only test opens a recordset of
        // its own instead.
        rows_->open("SELECT * FROM opis", connection_, ado::adOpenKeyset, ado::adLockOptimistic);
    }

    // Members are destroyed in reverse order: the recordset goes first, then the connection, and
    // the database last.
    ado::testing::TestDatabase db_;
    ConnectionPtr connection_;
    RecordsetPtr rows_;
};

TEST_F(RichEditDialog, TheFieldsRtfIsEditedAndWrittenBack)
{
    CRichEditDlg dialog("IDD_TEST_RTF", 500, &rows_->fields()["tresc"], nullptr);
    // DoModal blocks, so the user's part is queued beforehand and runs from the dialog's own event
    // loop once it has started.
    QTimer::singleShot(0, [&] {
        QTextEdit* edit = dialog.RichEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->toPlainText(), "") << "a NULL field shows nothing";
        // CommandState gives -1 for a disabled button, 0 for off, 1 for on and 2 for
        // indeterminate.
        EXPECT_EQ(dialog.CommandState(ID_RE_CUT), -1) << "nothing selected";
        edit->insertPlainText("Ala ma kota");
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(0);
        // The first setPosition moves the anchor as well; the second, with KeepAnchor, stretches
        // the selection over characters 0 to 5.
        cursor.setPosition(6, QTextCursor::KeepAnchor); // "Ala ma", of which "Ala" gets bold first
        QTextCursor first = cursor;
        first.setPosition(0);
        first.setPosition(3, QTextCursor::KeepAnchor);
        edit->setTextCursor(first);
        dialog.RunCommand(ID_RE_BOLD);
        edit->setTextCursor(cursor);
        // Moving the selection alone does not promise new button states; they are taken at idle,
        // so the test waits before reading them.
        settle();
        EXPECT_EQ(dialog.CommandState(ID_RE_BOLD), 2) << "partly bold: indeterminate";
        dialog.RunCommand(ID_RE_BOLD);
        // There is no settle after RunCommand, here or below, so a command has to leave its
        // button's state current by itself.
        EXPECT_EQ(dialog.CommandState(ID_RE_BOLD), 1) << "a mixed selection becomes bold throughout";
        EXPECT_NE(dialog.CommandState(ID_RE_COPY), -1);
        dialog.RunCommand(ID_RE_NUMBERING);
        EXPECT_EQ(dialog.CommandState(ID_RE_NUMBERING), 1);
        dialog.RunCommand(ID_RE_BULLETS);
        EXPECT_EQ(dialog.CommandState(ID_RE_BULLETS), 1) << "bullets replace numbering";
        dialog.RunCommand(ID_RE_BULLETS);
        EXPECT_EQ(dialog.CommandState(ID_RE_BULLETS), 0) << "again removes them";
        dialog.RunCommand(ID_RE_CENTER);
        EXPECT_EQ(dialog.CommandState(ID_RE_CENTER), 1);
        // Pressing the real button takes the dialog's own OK path, which writes the field and ends
        // DoModal with IDOK.
        static_cast<QPushButton*>(dialog.item(IDOK))->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // update() sends the changed row to the database, so the SELECT below reads what was really
    // stored and not the recordset's copy.
    rows_->update();
    const auto stored = connection_->execute("SELECT tresc FROM opis")->fields()[0L].value().toText();
    QTextDocument document;
    RtfToDocument(stored, document);
    EXPECT_EQ(document.toPlainText(), "Ala ma kota");
    // The mask drops the vertical alignment flags, which may be set beside the horizontal one.
    EXPECT_EQ(document.begin().blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    // A second dialog on the same field checks the loading side with the RTF that the first one
    // wrote.
    CRichEditDlg again("IDD_TEST_RTF", 500, &rows_->fields()["tresc"], nullptr);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(again.RichEdit()->toPlainText(), "Ala ma kota");
        again.EndDialog(IDCANCEL);
    });
    again.DoModal();
}

// A field that cannot take the text keeps OK from closing the dialog and says so in a balloon: the
// typed text stays in the control and the field keeps what it held.
TEST_F(RichEditDialog, ATextTheFieldCannotTakeKeepsTheDialogOpen)
{
    auto readOnly = ado::Recordset::create();
    readOnly->setCursorLocation(ado::adUseClient);
    // The read-only lock makes the field refuse a new value, which is the failure that OK has to
    // report.
    readOnly->open("SELECT * FROM opis", connection_, ado::adOpenStatic, ado::adLockReadOnly);
    CRichEditDlg dialog("IDD_TEST_RTF", 500, &readOnly->fields()["tresc"], nullptr);
    QTimer::singleShot(0, [&] {
        dialog.RichEdit()->insertPlainText("Ala ma kota");
        // click() returns once the button's handler is done, so the checks below see the dialog as
        // the refused OK left it.
        static_cast<QPushButton*>(dialog.item(IDOK))->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_TRUE(dialog.HasErrors());
        EXPECT_EQ(dialog.GetErrorsArray()->front().strMessage, "Nie można zapisać tekstu.");
        const auto balloons = CBalloonHelp::OpenBalloons();
        // Other balloons might be open, so one must match in everything: the message, being
        // visible, and an anchor inside the dialog's frame.
        const bool seen = std::any_of(balloons.begin(), balloons.end(), [&](CBalloonHelp* balloon) {
            return balloon->Content() == "Nie można zapisać tekstu." && balloon->isVisible() &&
                   dialog.frameGeometry().contains(balloon->Anchor());
        });
        EXPECT_TRUE(seen) << "the user is told the text was not written";
        // The list is a local copy, so closing balloons while walking it is no problem, and none
        // is left for the next test.
        for (CBalloonHelp* balloon : balloons)
            balloon->close();
        EXPECT_EQ(dialog.RichEdit()->toPlainText(), "Ala ma kota");
        // EndDialog leaves without another attempt to save, so the field can be checked for its
        // old NULL.
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(readOnly->fields().item("tresc").value().isNull());
}

// The buttons take their states when the program falls idle: an effect or a paragraph value the
// selection holds only in part shows indeterminate, Cut and Copy follow the selection (a read-only
// text may be cut as the control allows), Paste the clipboard.
TEST_F(RichEditDialog, TheButtonsFollowTheSelectionAndTheClipboardAtIdle)
{
    CRichEditDlg dialog("IDD_TEST_RTF", 500, &rows_->fields()["tresc"], nullptr);
    QTimer::singleShot(0, [&] {
        // A failed ASSERT returns from the lambda only. Without the guard the dialog would stay
        // open and DoModal would not return.
        const auto close = qScopeGuard([&] { dialog.EndDialog(IDCANCEL); });
        QTextEdit* edit = dialog.RichEdit();
        ASSERT_NE(edit, nullptr);
        edit->insertPlainText("pierwszy");
        // textCursor() returns a copy: edits through it change the document, but the control's own
        // selection moves only with setTextCursor.
        QTextCursor cursor = edit->textCursor();
        cursor.insertBlock();
        cursor.insertText("drugi");
        cursor.setPosition(0);
        edit->setTextCursor(cursor);
        // With the cursor in "pierwszy" and nothing selected, only the first paragraph is centred.
        // Selecting to the end then covers a centred and an uncentred one.
        dialog.RunCommand(ID_RE_CENTER);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        settle();
        // The right-align button is indeterminate too, although neither paragraph is aligned
        // right: the state tells that the values differ, not which ones occur.
        for (const UINT id : {ID_RE_LEFT, ID_RE_CENTER, ID_RE_RIGHT})
            EXPECT_EQ(dialog.CommandState(id), 2) << id << ": two alignments";
        dialog.RunCommand(ID_RE_NUMBERING);
        // Numbering brings its own hanging indent, 10 and 20 twips, and switching it off must take
        // the offset back to 0.
        const ParagraphIndents indents = GetParagraphIndents(edit->document()->begin().blockFormat());
        EXPECT_EQ(indents.startTwips, 10);
        EXPECT_EQ(indents.offsetTwips, 20);
        EXPECT_NE(DocumentToRtf(*edit->document()).find("\\fi-20\\li30"), std::string::npos);
        dialog.RunCommand(ID_RE_NUMBERING);
        EXPECT_EQ(GetParagraphIndents(edit->document()->begin().blockFormat()).offsetTwips, 0) << "off again";

        edit->setReadOnly(true);
        settle();
        // The selection made above still stands, so Cut is enabled; 0 means available and not
        // pressed.
        EXPECT_EQ(dialog.CommandState(ID_RE_CUT), 0) << "a selection, though read-only";
        edit->setReadOnly(false);
        QApplication::clipboard()->setText("schowek");
        settle();
        EXPECT_EQ(dialog.CommandState(ID_RE_PASTE), 0);
        // The clipboard belongs to the whole application, so the test sets both states itself and
        // does not rely on what was there before.
        QApplication::clipboard()->clear();
        settle();
        EXPECT_EQ(dialog.CommandState(ID_RE_PASTE), -1) << "nothing to paste";
    });
    dialog.DoModal();
}

TEST_F(RichEditDialog, TheToolBarSpansTheDialogWhenItIsResized)
{
    CRichEditDlg dialog("IDD_TEST_RTF", 500, &rows_->fields()["tresc"], nullptr);
    QTimer::singleShot(0, [&] {
        ASSERT_NE(dialog.ToolBar(), nullptr);
        EXPECT_EQ(dialog.ToolBar()->geometry().width(), dialog.width());
        const int before = dialog.width();
        dialog.resize(dialog.width() + 120, dialog.height() + 40);
        EXPECT_EQ(dialog.width(), before + 120);
        // The bar takes the new width at once, with no wait for idle, and keeps the height of its
        // size hint, so the 40 extra pixels of height go to the rest of the dialog.
        EXPECT_EQ(dialog.ToolBar()->geometry(), QRect(0, 0, dialog.width(), dialog.ToolBar()->sizeHint().height()));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

// Whether the button's picture has a pixel of exactly this colour.
bool pictureHas(QAction* action, const QColor& color)
{
    // ARGB32 holds plain, not premultiplied, colours, so a pixel can be compared with rgba()
    // directly. Alpha counts too: a half-transparent pixel of the same colour is no match.
    const QImage picture = action->icon().pixmap(QSize(16, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
    // The bounds come from the picture itself, as an icon may return a pixmap of another size than
    // the one asked for.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == color.rgba())
                return true;
    return false;
}

TEST_F(RichEditDialog, TheToolBarsPicturesFollowTheColourScheme)
{
    const QPalette before = QApplication::palette();
    CRichEditDlg dialog("IDD_TEST_RTF", 500, &rows_->fields()["tresc"], nullptr);
    QTimer::singleShot(0, [&] {
        // A failed check ends the run too.
        const auto close = qScopeGuard([&] { dialog.EndDialog(IDCANCEL); });
        ASSERT_NE(dialog.ToolBar(), nullptr);
        QAction* copy = nullptr;
        // The button is found by its command, so its place on the bar doesn't matter.
        for (QAction* action : dialog.ToolBar()->actions())
            if (qx::ui::commandId(action) == ID_RE_COPY)
                copy = action;
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->toolTip(), "Kopiuj");
        EXPECT_TRUE(pictureHas(copy, GetSysColor(COLOR_3DSHADOW))) << "the page's lines in the shadow colour";
        QPalette scheme = before;
        const QColor shadow(10, 200, 30);
        // The shadow colour is taken from the palette's Mid role; the ASSERT below confirms this
        // before the pictures are judged.
        scheme.setColor(QPalette::Mid, shadow);
        QApplication::setPalette(scheme);
        ASSERT_EQ(GetSysColor(COLOR_3DSHADOW), shadow);
        // The pictures may be redrawn only after further events, so the check repeats for up to a
        // second. It keeps looking at the same action, which must therefore get a new icon and not
        // be replaced.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pictureHas(copy, shadow); }, 1000)) << "the new shadow colour";
        QApplication::setPalette(before);
    });
    dialog.DoModal();
    // Restored here again because a failed ASSERT leaves the lambda early, and the palette is
    // shared with the tests that follow.
    QApplication::setPalette(before);
}

} // namespace
} // namespace qx::controls
