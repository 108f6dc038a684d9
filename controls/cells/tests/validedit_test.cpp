// Number edits that mark a wrong number with the information icon, and the checks behind them.

#include "controls/cells/analitykaedit.h"
#include "controls/cells/bankaccount.h"
#include "controls/cells/tests/cellstesting.h"
#include "controls/cells/validedit.h"
#include "controls/testing/testhost.h"
#include "controls/views/infobtn.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "platform/com/object.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

#include <QtTest/QTest>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::controls::testing;

namespace {

// Feeds CheckBankAccount good numbers first and then single faults. Spaces, small letters and a
// missing PL are accepted, hyphens are not. In the sort code 10901014 the digits weighted 3 9 7 1
// 3 9 7 1 sum to 80, a multiple of 10. 10901015 gives 81 and fails there, although its check
// digits 36 are right.
TEST(BankAccount, NumbersAndTheirFaults)
{
    // The prefix decides which length fault is told: one digit short is E_BANK_LENGTH for the bare
    // number and E_BANK_IBAN_LENGTH with PL in front.
    struct Case {
        const char* text;
        HRESULT expected;
    } cases[] = {
        {"61 1090 1014 0000 0712 1981 2874", S_OK},
        {"61109010140000071219812874", S_OK},
        {"PL61 1090 1014 0000 0712 1981 2874", S_OK},
        {"pl61109010140000071219812874", S_OK},
        {"DE89 3704 0044 0532 0130 00", S_OK},
        {"GB82 WEST 1234 5698 7654 32", S_OK},
        {"", E_BANK_EMPTY},
        {"   ", E_BANK_EMPTY},
        {"61 1090 1014 0000 0712 1981 2875", E_BANK_CHECKSUM},
        {"36 1090 1015 0000 0712 1981 2874", E_BANK_SORT_CODE}, // right sum, wrong sort code
        {"61 1090 1014 0000 0712 1981 287", E_BANK_LENGTH},
        {"PL61 1090 1014 0000 0712 1981 287", E_BANK_IBAN_LENGTH},
        {"PL61 1090 1014 0000 0712 1981 28A4", E_BANK_IBAN_CHARACTERS},
        {"61-1090-1014-0000-0712-1981-2874", E_BANK_IBAN_CHARACTERS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckBankAccount(c.text), c.expected) << c.text;
    // A known fault has its own message; a result that is no bank fault, such as E_FAIL, falls
    // back to the general one.
    EXPECT_EQ(BankAccountMessage(E_BANK_CHECKSUM), "Niewłaściwa suma kontrolna dla rachunku bankowego.");
    EXPECT_EQ(BankAccountMessage(E_FAIL), "Nieprawidłowy numer rachunku");
}

// Sets each text from the program, which is checked just as typing is, and then reads the mark
// from the icon object.
TEST(ValidatingEdits, NumbersRightAndWrong)
{
    // The right numbers carry true check digits. For the NIP 5260250274 the weights 6 5 7 2 3 4 5
    // 6 7 give 169, and 169 mod 11 is 4, the last digit, so a final 5 is wrong. For the REGON
    // 123456785 the weights 8 9 2 3 4 5 6 7 give 192, and 192 mod 11 is 5. The tab and newline
    // cases show that stray white space is a fault there and is not trimmed, also when it brings
    // eight digits up to nine characters.
    struct Case {
        const char* className;
        const char* text;
        const char* message; // null: right
    } cases[] = {
        {"vel_nipedit", "526-025-02-74", nullptr},
        {"vel_nipedit", "PL 5260250274", nullptr},
        {"vel_nipedit", "5260250275", "Nieprawidłowy NIP"},
        {"vel_nipedit", "", nullptr},
        {"vel_peseledit", "44051401359", nullptr},
        {"vel_peseledit", "4405140135", "Nieprawidłowy PESEL"},
        {"vel_peseledit", "44051401358", "Nieprawidłowy PESEL"},
        {"vel_regonedit", "123456785", nullptr},
        {"vel_regonedit", "123456786", "Nieprawidłowy REGON"},
        {"vel_regonedit", "123456785\t", "Nieprawidłowy REGON"},
        {"vel_regonedit", "\n123456785", "Nieprawidłowy REGON"},
        {"vel_regonedit", "12345678\t", "Nieprawidłowy REGON"},
        {"vel_rbedit", "61 1090 1014 0000 0712 1981 2874", nullptr},
        {"vel_rbedit", "61 1090 1014 0000 0712 1981 2875", "Niewłaściwa suma kontrolna dla rachunku bankowego."},
        {"vel_rbedit", "", nullptr},
    };
    Host host;
    for (const Case& c : cases) {
        QWidget* edit = host.create(c.className, "", WS_BORDER, 900);
        qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam(c.text));
        // The mark is the state of the icon object hooked to the same window; Check reaches it
        // only by messages.
        const CInfoBtnImpl* info = FindSubclass<CInfoBtnImpl>(edit);
        // Stops the test here, as the lines below use the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->IsShown(), c.message != nullptr) << c.className << " " << c.text;
        if (c.message) {
            EXPECT_EQ(info->Message(), c.message);
            EXPECT_EQ(info->Caption(), "Uwaga");
            EXPECT_EQ(info->Kind(), IFK_INFORMATION);
        }
        // A new edit for the next case, so no mark or text is carried over.
        delete edit;
    }
}

// Without a connection blank text counts as right. After WM_VEL_RBCONNECTION the same blank text
// goes to CheckBankAccount and comes back as E_BANK_EMPTY.
TEST(ValidatingEdits, AnEmptyBankAccountIsWrongOnceTheDialogGaveItsConnection)
{
    qx::ado::testing::TestDatabase database;
    const auto connection = qx::ado::wrapConnection(database.connect());
    Host host;
    QWidget* edit = host.create("vel_rbedit", "", WS_BORDER, 903);
    const CInfoBtnImpl* info = FindSubclass<CInfoBtnImpl>(edit);
    // The message carries a bare address that the edit reads back as IUnknown*, so the conversion
    // to that type must be done before the address is packed.
    qx::ui::sendMessage(edit, WM_VEL_RBCONNECTION, 0, qx::ui::toLParam(static_cast<IUnknown*>(connection.get())));
    for (const char* blank : {"", "   "}) {
        // A right number goes in first because textChanged fires only on a real change; setting an
        // empty text on an empty edit would start no check.
        qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam("61 1090 1014 0000 0712 1981 2874"));
        qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam(blank));
        EXPECT_TRUE(info->IsShown()) << '"' << blank << '"';
        EXPECT_EQ(info->Message(), "Numer rachunku bankowego nie może być pusty.");
    }
    qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam("61 1090 1014 0000 0712 1981 2874"));
    EXPECT_FALSE(info->IsShown());
}

// Follows one edit through typing, read-only and the checking switch. The order matters, as each
// step starts from the text and the mark the last one left.
TEST(ValidatingEdits, MarkFollowsTypingReadOnlyAndTheSwitch)
{
    Host host;
    auto* edit = static_cast<QLineEdit*>(host.create("vel_nipedit", "", WS_BORDER, 901));
    const CInfoBtnImpl* info = FindSubclass<CInfoBtnImpl>(edit);
    // Key events act on the edit as in real use only when it has the focus.
    edit->setFocus();
    // Nine of the ten digits of a NIP, so the text is wrong until the 4 completes 5260250274.
    QTest::keyClicks(edit, "526-025-02-7");
    EXPECT_TRUE(info->IsShown()); // checked after every character
    QTest::keyClick(edit, Qt::Key_4);
    EXPECT_FALSE(info->IsShown());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(info->IsShown());

    // The text is still one digit short here, so the mark that goes and comes back is due to
    // read-only alone.
    qx::ui::sendMessage(edit, EM_SETREADONLY, 1);
    EXPECT_FALSE(info->IsShown()); // read-only: never marked
    qx::ui::sendMessage(edit, EM_SETREADONLY, 0);
    EXPECT_TRUE(info->IsShown()); // checked at once when editable again

    // Switching off takes away a mark that is already shown, without waiting for a change of the
    // text.
    qx::ui::sendMessage(edit, WM_VEL_VALIDATION, 0);
    EXPECT_FALSE(info->IsShown());
    // Makes ten digits ending in 9 where the check digit is 4. The text stays wrong, so switching
    // on again must bring the mark back.
    QTest::keyClick(edit, Qt::Key_9);
    EXPECT_FALSE(info->IsShown()) << "no checks while switched off";
    qx::ui::sendMessage(edit, WM_VEL_VALIDATION, 1);
    EXPECT_TRUE(info->IsShown());
}

// A host that offers the analytic-code service, and the service itself: its code tells the flag it
// was asked with.
class AnalitykaHost : public qx::com::Implements<InstanceStub, IVelAnalitykaCode> {
public:
    // The id by which the tests below create the service.
    static constexpr CLSID clsid = CLSID_VelAnalitykaCode;
    // Builds the code from the flag and the id alone: id 42 gives "K42" with the flag set and
    // "S42" without it.
    HRESULT GetCode(IFlgInstance*, long id, const qx::com::Variant&, BOOL flag, qx::com::Bstr* code) override
    {
        *code = qx::com::Bstr((flag ? "K" : "S") + std::to_string(id));
        return S_OK;
    }
};

// Walks one field through its settings, the filter on typed characters, completion by F7 and the
// loss of the service.
TEST(AnalitykaEdit, CapitalsDigitsAndCompletion)
{
    Host host;
    auto* edit = static_cast<QLineEdit*>(host.create("vel_analitykaedit", "", WS_BORDER, 902));
    // Registered before the next line, which creates the service by its CLSID.
    const auto registration = qx::com::registerClass<AnalitykaHost>();
    auto service = qx::com::ComPtr<IUnknown>::create(CLSID_VelAnalitykaCode);
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_F7); // no settings yet: nothing
    EXPECT_TRUE(edit->text().isEmpty());
    // The 6 is the longest code that can be typed and 42 the id the service puts into its code, as
    // "S42" below shows.
    VEL_ANALITYKA_INFO info{service.get(), 6, 42, 0, {}};
    qx::ui::sendMessage(edit, WM_VEL_ANALITYKA, reinterpret_cast<WPARAM>(&info));
    ASSERT_FALSE(edit->isReadOnly());
    // Small letters become capitals and the hyphen is dropped.
    QTest::keyClicks(edit, "a7-b");
    EXPECT_EQ(edit->text().toStdString(), "A7B");
    // QTest::keyClicks narrows characters to Latin-1, which has neither of these two letters, so
    // the events are sent with their text.
    for (const QChar c : QStringLiteral("ł_Ż")) // letters a Polish keyboard types, and one that is none
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(edit->text().toStdString(), "A7BŁŻ") << "Polish letters are letters of a code too";
    edit->setText("A7B");
    QTest::keyClick(edit, Qt::Key_F7); // a code is there: F7 does not replace it
    EXPECT_EQ(edit->text().toStdString(), "A7B");

    edit->setText("  ");
    QTest::keyClick(edit, Qt::Key_F7, Qt::ShiftModifier); // blanks count as empty
    // The S tells that the service was asked with the flag off when Shift is held.
    EXPECT_EQ(edit->text().toStdString(), "S42");
    edit->clear();
    // With Ctrl held F7 asks for no code, though the field is empty.
    QTest::keyClick(edit, Qt::Key_F7, Qt::ControlModifier);
    EXPECT_TRUE(edit->text().isEmpty());

    // Delete is the edit's own key; Ctrl+V and Ctrl+Backspace come as control characters, dropped.
    edit->setText("A7B");
    edit->setCursorPosition(0);
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier); // as X11 gives it
    EXPECT_EQ(edit->text().toStdString(), "7B");
    // Put on the clipboard so that a paste that got through would show as X9 in the text.
    QGuiApplication::clipboard()->setText("X9");
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(edit->text().toStdString(), "7B");
    // Delete left the cursor at the start, where Backspace has nothing to remove and the check
    // below would pass for nothing.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(edit->text().toStdString(), "7B") << "Ctrl+Backspace is a control character too";

    // A host without the service leaves the field read-only.
    VEL_ANALITYKA_INFO none{nullptr, 6, 42, 0, {}};
    qx::ui::sendMessage(edit, WM_VEL_ANALITYKA, reinterpret_cast<WPARAM>(&none));
    EXPECT_TRUE(edit->isReadOnly());
}

// The longest code limits typing only: a longer text set by the program shows whole and a shorter
// limit keeps the text there is; typing then waits until the text is below the limit.
TEST(AnalitykaEdit, TheLongestCodeLimitsTypingOnly)
{
    Host host;
    auto* edit = static_cast<QLineEdit*>(host.create("vel_analitykaedit", "", WS_BORDER, 904));
    const auto registration = qx::com::registerClass<AnalitykaHost>();
    auto service = qx::com::ComPtr<IUnknown>::create(CLSID_VelAnalitykaCode);
    edit->setFocus();
    // Set before the settings arrive, so the limit of 3 meets a text of six characters.
    qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam("ABCDEF"));
    VEL_ANALITYKA_INFO info{service.get(), 3, 42, 0, {}};
    qx::ui::sendMessage(edit, WM_VEL_ANALITYKA, reinterpret_cast<WPARAM>(&info));
    EXPECT_EQ(edit->text().toStdString(), "ABCDEF") << "the limit cuts no text";
    qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam("KLMNOPRS"));
    EXPECT_EQ(edit->text().toStdString(), "KLMNOPRS");
    // At the end of the text the refused "1" can be due only to the limit, as eight characters are
    // already over 3.
    edit->end(false);
    QTest::keyClicks(edit, "1");
    EXPECT_EQ(edit->text().toStdString(), "KLMNOPRS");
    // Six of eight characters go and "KL" is left. There is room for one more, so of "123" only
    // the 1 is taken.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "123");
    EXPECT_EQ(edit->text().toStdString(), "KL1");
}

// In a dialog Tab moves on from the field, Enter and Esc end the dialog, as from any other edit.
TEST(AnalitykaEdit, DialogKeysGoOn)
{
    struct Case {
        Qt::Key key;
        const char* text;
        int result; // -1: the dialog stays, the focus moves on
    } cases[] = {
        {Qt::Key_Tab, "\t", -1},
        {Qt::Key_Return, "\r", IDOK},
        {Qt::Key_Escape, "\x1b", IDCANCEL},
    };
    for (const Case& c : cases) {
        qx::ui::Dialog dialog;
        dialog.setGeometry(0, 0, 300, 90);
        // Made in a real dialog, since Tab, Enter and Esc get their meaning from the window around
        // the field.
        QWidget* edit = qx::ui::createWindow("vel_analitykaedit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                                             0, QRect(10, 10, 120, 24), &dialog, 903);
        // The place the focus must reach after Tab; made after the field, it follows it in the tab
        // order.
        auto* next = new QLineEdit(&dialog);
        next->setGeometry(10, 40, 120, 24);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // A widget has the focus only in an active window, so hasFocus() below would fail before
        // this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        // The key comes with its control character, the kind of text the field drops when typed,
        // and must reach the dialog all the same.
        QTest::sendKeyEvent(QTest::Click, edit, c.key, QString::fromLatin1(c.text), Qt::NoModifier);
        if (c.result < 0) {
            EXPECT_TRUE(next->hasFocus()) << c.text;
        } else {
            EXPECT_FALSE(dialog.isVisible()) << c.text;
            EXPECT_EQ(dialog.result(), c.result) << c.text;
        }
    }
}

} // namespace
