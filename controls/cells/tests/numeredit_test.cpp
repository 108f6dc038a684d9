// The document-number edit over a small numbering component that keeps its number and series in
// memory and refuses the numbers it is told are used.

#include "controls/cells/dateprotocol.h"
#include "controls/cells/numeredit.h"
#include "controls/cells/tests/cellstesting.h"
#include "controls/views/infobtn.h"
#include "platform/com/object.h"

#include <QtGui/QClipboard>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <set>

using namespace qx::controls;
using namespace qx::controls::testing;

namespace {

// Drives the document-number edit with window messages and key events, and checks its text,
// selection, enabled state and tips. The component below holds the number, the series and whether
// the series shows, and builds from them the text the edit is expected to display. The fixture
// hands the component to the edit by message and gives the edit the focus; keys then change the
// component's state, which the tests read back beside the text. The set of used numbers decides
// what happens when the focus leaves, so a test fills it before that moment.
class Numbering : public qx::com::Implements<IVelNumeracja> {
public:
    long number = 0;
    std::string series;
    // Kept apart from the series itself: shown with an empty series gives "5/", hidden gives "5"
    // whatever the series holds.
    bool shown = false;
    bool allowed = true;
    // Empty by default, so every number is accepted until a test puts some here.
    std::set<long> used;
    // Counts the calls, whatever date they carry, so a test can tell how many date messages got
    // through.
    int dates = 0;

    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Forward4(LPARAM) override { return S_OK; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Forward6(WPARAM) override { return S_OK; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    // True is -1 here and in GetSeriesShown, as COM's VARIANT_BOOL has it, while IsAccepted
    // answers a plain 1 or 0.
    HRESULT GetSeriesAllowed(long, short* value) override { *value = allowed ? -1 : 0; return S_OK; }
    HRESULT SetNumber(long value) override { number = value; return S_OK; }
    HRESULT GetNumber(long* value) override { *value = number; return S_OK; }
    // A null series is stored as an empty one, since a std::string must not be built from a null
    // pointer.
    HRESULT SetSeries(const char* value) override { series = value ? value : ""; return S_OK; }
    HRESULT GetSeries(qx::com::Bstr* value) override { *value = qx::com::Bstr(series); return S_OK; }
    HRESULT Forward13(LPARAM) override { return S_OK; }
    HRESULT SetDocumentDate(DATE) override { ++dates; return S_OK; }
    HRESULT Forward15(LPARAM) override { return S_OK; }
    // Number 0 stands for automatic numbering. With number 5, the series shown and "ABC" stored
    // the text is "5/ABC"; with number 0 and the series hidden it is "(auto)".
    HRESULT GetText(qx::com::Bstr* text) override
    {
        std::string value = number == 0 ? "(auto)" : std::to_string(number);
        if (shown)
            value += "/" + series;
        *text = qx::com::Bstr(value);
        return S_OK;
    }
    HRESULT Forward17(LPARAM) override { return S_OK; }
    HRESULT SetSeriesShown(short value) override { shown = value != 0; return S_OK; }
    HRESULT GetSeriesShown(short* value) override { *value = shown ? -1 : 0; return S_OK; }
    // Judges the number now stored, so a number has to be set before it can be asked about. A
    // refusal is told by the value 0, with S_OK returned either way.
    HRESULT IsAccepted(long* value) override { *value = used.count(number) ? 0 : 1; return S_OK; }
    HRESULT Forward21(LPARAM) override { return S_OK; }
    HRESULT Release22() override { return S_OK; }
    HRESULT Reset23() override { return S_OK; }
    // A fixed answer that leaves the stored number alone; the tips that name 125 come from here.
    HRESULT NextAutoNumber(long* value) override { *value = 125; return S_OK; }
};

// The members depend on their order: the host must exist before the edit is created in it, and the
// component is let go before the host is destroyed.
struct NumberingEdit {
    Host host;
    QLineEdit* edit = static_cast<QLineEdit*>(host.create("vel_numeredit", "", WS_BORDER, 1100));
    qx::com::ComPtr<qx::com::ComObject<Numbering>> numbering = qx::com::makeObject<Numbering>();
    explicit NumberingEdit(long number = 0)
    {
        // Set before the component is handed over, so the edit's first text is already this
        // number.
        numbering->number = number;
        // The pointer travels as a bare integer, so it is cast to IUnknown first; the address of
        // the derived object might differ from that of its interface.
        qx::ui::sendMessage(edit, WM_NUM_SETCOMPONENT, 0, qx::ui::toLParam(static_cast<IUnknown*>(numbering.get())));
        // Tests of leaving the field need the focus to be here to begin with.
        edit->setFocus();
    }
    std::string text() const { return edit->text().toStdString(); }
    const CInfoBtnImpl* info() const { return FindSubclass<CInfoBtnImpl>(edit); }
};

// Builds its edit by hand because the fixture would attach a component at once, and the state
// before that is what is checked first.
TEST(NumerEdit, WithoutAComponentItIsDisabled)
{
    Host host;
    auto* edit = static_cast<QLineEdit*>(host.create("vel_numeredit", "", WS_BORDER, 1100));
    EXPECT_EQ(edit->text().toStdString(), "ERROR");
    EXPECT_FALSE(edit->isEnabled());
    auto numbering = qx::com::makeObject<Numbering>();
    numbering->number = 7;
    qx::ui::sendMessage(edit, WM_NUM_SETCOMPONENT, 0, qx::ui::toLParam(static_cast<IUnknown*>(numbering.get())));
    EXPECT_EQ(edit->text().toStdString(), "7");
    EXPECT_TRUE(edit->isEnabled()) << "what the edit disabled itself, its component enables";

    // A field its dialog disabled stays so, whatever the edit shows next.
    NumberingEdit f(5);
    f.edit->setEnabled(false);
    // The fields run year, month, day of the week, day: 7 March 2024, with the day of the week
    // left at 0.
    SYSTEMTIME date{2024, 3, 0, 7};
    qx::ui::sendMessage(f.edit, WM_NUM_SETDATE, 0, qx::ui::toLParam(&date));
    qx::ui::sendMessage(f.edit, WM_NUM_SETNUMBER, 9);
    EXPECT_FALSE(f.edit->isEnabled());
}

TEST(NumerEdit, FocusSelectsTheNumberWhenTheCaretStartsWithinIt)
{
    NumberingEdit f(123);
    // Start 1 and length 1 select just the "2"; the focus event must widen that to the whole
    // "123".
    f.edit->setSelection(1, 1); // kept while another window was active
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    // Sent directly, because the edit already has the focus and asking for it again would bring no
    // event with this reason.
    QApplication::sendEvent(f.edit, &back);
    EXPECT_EQ(f.edit->selectedText().toStdString(), "123");
}

TEST(NumerEdit, CtrlInsertCopiesAndCtrlCDoesNot)
{
    NumberingEdit f(123);
    // A known text beforehand shows whether a key wrote to the clipboard at all.
    QGuiApplication::clipboard()->setText("x");
    f.edit->selectAll();
    QTest::keyClick(f.edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "x");
    // Selected anew, so the second copy does not depend on what Ctrl+C left of the selection.
    f.edit->selectAll();
    QTest::keyClick(f.edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "123");
    EXPECT_EQ(f.text(), "123");
}

TEST(NumerEdit, TheNumberPart)
{
    NumberingEdit f(12);
    EXPECT_EQ(f.text(), "12");
    // At the end of "12", so the seven digits typed are appended and make nine in all.
    f.edit->setCursorPosition(2);
    QTest::keyClicks(f.edit, "3456789");
    EXPECT_EQ(f.text(), "123456789");
    QTest::keyClick(f.edit, Qt::Key_0); // a tenth digit is refused
    EXPECT_EQ(f.text(), "123456789");
    QTest::keyClick(f.edit, Qt::Key_Period); // a full stop changes nothing
    EXPECT_EQ(f.text(), "123456789");
    QTest::keyClick(f.edit, Qt::Key_A); // automatic numbering, selected
    EXPECT_EQ(f.text(), "(auto)");
    EXPECT_EQ(f.edit->selectedText().toStdString(), "(auto)");
    // Typed over the selected "(auto)", the digit replaces all of it and starts a new number.
    QTest::keyClick(f.edit, Qt::Key_7);
    EXPECT_EQ(f.text(), "7");
    EXPECT_EQ(f.edit->cursorPosition(), 1);

    // Made read-only, the field shows its number from the start with nothing selected.
    f.edit->selectAll();
    qx::ui::sendMessage(f.edit, EM_SETREADONLY, 1);
    EXPECT_TRUE(f.edit->isReadOnly());
    EXPECT_FALSE(f.edit->hasSelectedText());
    EXPECT_EQ(f.edit->cursorPosition(), 0);
}

// Backspace removes the character before the selection with it, never from the start; in "(auto)"
// nothing goes and the automatic number is selected whole.
TEST(NumerEdit, BackspaceInTheNumberPart)
{
    NumberingEdit f(123);
    f.edit->setSelection(0, 2);
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    EXPECT_EQ(f.text(), "123") << "nothing stands before the selection";
    // Selects the "2"; Backspace takes it and the "1" before it, which leaves "3".
    f.edit->setSelection(1, 1);
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    EXPECT_EQ(f.text(), "3");

    NumberingEdit automatic(0);
    automatic.edit->setCursorPosition(3);
    QTest::keyClick(automatic.edit, Qt::Key_Backspace);
    EXPECT_EQ(automatic.text(), "(auto)");
    EXPECT_EQ(automatic.edit->selectedText().toStdString(), "(auto)");
}

// Keys with Ctrl that type no character go on to the edit, as the caret moves; the edit's messages
// are shown whether or not its dialog is on the screen.
TEST(NumerEdit, CtrlMovesAndMessagesOfAHiddenDialog)
{
    NumberingEdit f(123);
    f.edit->setCursorPosition(0);
    QTest::keyClick(f.edit, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.edit->cursorPosition(), 3) << "Ctrl+Right goes over the word";
    f.host.window.hide();
    qx::ui::sendMessage(f.edit, WM_NUM_NEXTAUTO);
    // Lets queued events run before the tip is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.info()->Message(), "Przewidywany autonumer dokumentu: 125");
}

TEST(NumerEdit, TheSeriesPart)
{
    NumberingEdit f(5);
    f.edit->setCursorPosition(1);
    // The slash turns the series on while it is still empty, which gives "5/" from the component.
    QTest::keyClick(f.edit, Qt::Key_Slash); // allowed but hidden: the separator shows
    EXPECT_EQ(f.text(), "5/");
    f.edit->setCursorPosition(2);
    QTest::keyClicks(f.edit, "abcd"); // small letters are made capitals; a fourth is refused
    EXPECT_EQ(f.text(), "5/ABC");
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.edit, Qt::Key_Backspace);
    EXPECT_EQ(f.text(), "5/");
    // With no letter left to remove, Backspace hides the series again, and the separator goes with
    // it.
    QTest::keyClick(f.edit, Qt::Key_Backspace); // at the first position of an empty series
    EXPECT_EQ(f.text(), "5");

    // Polish letters are letters: made capitals, each one place, three at most.
    QTest::keyClick(f.edit, Qt::Key_Slash);
    f.edit->setCursorPosition(2);
    for (const QChar c : QString::fromUtf8("ąż1ę")) { // typed on a Polish keyboard
        // The event carries the letter as text with key code 0, so the edit has to take the
        // character from the text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f.edit, &press);
    }
    EXPECT_EQ(f.text(), "5/ĄŻ1");
    // The series is UTF-8: these three characters take five bytes, so the limit of three must
    // count characters. The fourth, "ę", is refused.
    EXPECT_EQ(f.numbering->series, "ĄŻ1");
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    EXPECT_EQ(f.text(), "5/ĄŻ");
    // Must remove both bytes of "Ż" together, or a broken character would remain.
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    EXPECT_EQ(f.text(), "5/Ą");
}

// The good number 5 with the used number 9 typed over it.
void typeUsedNumberOverFive(NumberingEdit& f)
{
    f.numbering->used = {9};
    f.edit->setCursorPosition(1);
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    QTest::keyClick(f.edit, Qt::Key_9);
    // The used number does reach the component while it is typed; it is refused when the field is
    // left.
    ASSERT_EQ(f.numbering->number, 9);
}

TEST(NumerEdit, LeavingTheFieldChecksTheNumber)
{
    NumberingEdit f(5);
    typeUsedNumberOverFive(f);
    f.host.window.setFocus(); // 9 is used: the last good number comes back
    EXPECT_EQ(f.text(), "5");
    EXPECT_TRUE(f.info()->IsShown());
    EXPECT_EQ(f.info()->Message(), "Podany numer jest używany.\nZostał przywrócony poprzedni poprawny numer.");

    f.edit->setFocus();
    f.edit->setCursorPosition(1);
    QTest::keyClick(f.edit, Qt::Key_7);
    // 57 is not in the used set, so it stays, but it differs from 5 and brings the warning.
    f.host.window.setFocus(); // accepted, but another number than the last good one
    EXPECT_EQ(f.text(), "57");
    EXPECT_EQ(f.info()->Message(), "Zmiana w numerze może spowodować zaburzenie chronologii.");
}

TEST(NumerEdit, AClosingDialogStillGetsItsNumberPutRight)
{
    NumberingEdit f(5);
    typeUsedNumberOverFive(f);
    f.host.window.hide(); // the dialog closes with the focus in the field
    // The component is checked besides the text, since the number stored there has to be put right
    // too.
    EXPECT_EQ(f.numbering->number, 5) << "the used number goes back to the last good one";
    EXPECT_EQ(f.text(), "5");
}

TEST(NumerEdit, DeleteWithAnyModifiersAndAReadOnlyField)
{
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        NumberingEdit f(123);
        f.edit->setCursorPosition(0);
        // One digit goes whatever the modifier: "123" becomes "23". A plain QLineEdit would delete
        // the whole word at Ctrl+Delete.
        QTest::keyClick(f.edit, Qt::Key_Delete, mods);
        EXPECT_EQ(f.text(), "23") << mods.toInt();
    }
    NumberingEdit f(123);
    qx::ui::sendMessage(f.edit, EM_SETREADONLY, 1);
    // Between "1" and "2", so that Delete and Backspace would each have a digit to remove if the
    // field were not read-only.
    f.edit->setCursorPosition(1);
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_4})
        QTest::keyClick(f.edit, key);
    EXPECT_EQ(f.text(), "123");
    EXPECT_EQ(f.numbering->number, 123);
}

TEST(NumerEdit, DocumentDateAndNextNumber)
{
    NumberingEdit f(5);
    SYSTEMTIME date{2024, 3, 0, 7};
    qx::ui::sendMessage(f.edit, WM_NUM_SETDATE, 0, qx::ui::toLParam(&date));
    qx::ui::sendMessage(f.edit, WM_NUM_SETDATE, 0, qx::ui::toLParam(&date));
    EXPECT_FALSE(f.info()->IsShown()) << "the first date and the same date again warn of nothing";
    date.wDay = 8;
    qx::ui::sendMessage(f.edit, WM_NUM_SETDATE, 0, qx::ui::toLParam(&date));
    EXPECT_EQ(f.info()->Message(), "Zmiana daty może spowodować zaburzenie chronologii.");
    // There is no 31 February, so this cannot be turned into a date.
    SYSTEMTIME impossible{2024, 2, 0, 31};
    qx::ui::sendMessage(f.edit, WM_NUM_SETDATE, 0, qx::ui::toLParam(&impossible));
    // Four date messages were sent and three calls arrived.
    EXPECT_EQ(f.numbering->dates, 3);
    // F3 brings the same tip as the WM_NUM_NEXTAUTO message.
    QTest::keyClick(f.edit, Qt::Key_F3);
    EXPECT_EQ(f.info()->Message(), "Przewidywany autonumer dokumentu: 125");
}

} // namespace
