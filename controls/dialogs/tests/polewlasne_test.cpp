// The own-field dialogs: the value of each type in and out, the whole-number range, the text
// limit, and a long label that widens the dialog.
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/polewlasne.h"
#include "controls/tests/controlstesting.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace qx::controls {
namespace {

using testing::typeText;

using com::Variant;

// Types the text, presses OK and reports whether the dialog took it (it closes then).
int enter(CPoleWlasneDlg& dialog, int editId, const std::string& text, std::function<void(CPoleWlasneDlg&)> check = {})
{
    // The timer fires once DoModal below runs its event loop, so the steps act on the open dialog
    // while this call blocks. That is also why the dialog may be captured by reference.
    QTimer::singleShot(0, [&dialog, editId, text, check] {
        // The check comes before the typing, so it sees the dialog as it opened, with the value
        // put in beforehand.
        if (check)
            check(dialog);
        typeText(dialog.item(editId), text);
        static_cast<QPushButton*>(dialog.item(IDOK))->click();
        // A refused text leaves the dialog open. Without this close DoModal would not return and
        // the test would hang; with it, a refusal reads as IDCANCEL.
        if (dialog.isVisible())
            dialog.EndDialog(IDCANCEL);
    });
    return dialog.DoModal();
}

TEST(PoleWlasne, WholeNumbersOfThirtyTwoBits)
{
    struct Case {
        const char* text;
        int result;
        std::int32_t value;
    };
    // The range is checked before the fraction is dropped: 2147483647,5 is refused although its
    // whole part fits. Within the range the fraction is cut towards zero, so -12,7 gives -12 and
    // not -13.
    const Case cases[] = {
        {"2147483647", IDOK, 2147483647},
        {"-2147483648", IDOK, INT32_MIN},
        {"2147483648", IDCANCEL, 0},
        {"2147483647,5", IDCANCEL, 0},
        {"-2147483648,5", IDCANCEL, 0},
        {"12,7", IDOK, 12},
        {"-12,7", IDOK, -12},
        {"dwanaście", IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        CPoleWlasneLiczbaDlg dialog("Liczba pracowników", nullptr);
        EXPECT_EQ(enter(dialog, 3049, c.text), c.result) << c.text;
        // A refused text must not reach the value, which stays empty because nothing was put in
        // before.
        if (c.result == IDOK)
            EXPECT_EQ(dialog.GetValue().get<VT_I4>(), c.value) << c.text;
        else
            EXPECT_TRUE(dialog.GetValue().isEmpty()) << c.text;
    }
}

TEST(PoleWlasne, EachKindKeepsItsType)
{
    CPoleWlasneDataDlg date("Data umowy", nullptr);
    date.PutValue(Variant(com::OleDateTime(2024, 3, 1)));
    EXPECT_EQ(enter(date, 3021, "", [](CPoleWlasneDlg& d) { EXPECT_EQ(VelGetWindowText(d.item(3021)), "01.03.2024"); }),
              IDOK);
    EXPECT_TRUE(date.GetValue().isNull()) << "an empty date is no date";

    CPoleWlasneKwotaDlg amount("Limit", 2, nullptr);
    EXPECT_EQ(enter(amount, 16648, "1 250,50"), IDOK);
    // Currency counts ten-thousandths: 1250.50 * 10000 = 12505000. The space in the typed text
    // only groups digits.
    EXPECT_EQ(amount.GetValue().get<VT_CY>().tenThousandths(), 12505000);

    CPoleWlasneTekstDlg text("Uwagi", 300, nullptr);
    text.PutValue(Variant(std::int32_t{5}));
    // The dialog asks for 300 characters but the input stops at 255, so of the 400 typed 255
    // remain and OK accepts them.
    EXPECT_EQ(enter(text, 3055, std::string(400, 'x'),
                    [](CPoleWlasneDlg& d) {
                        EXPECT_EQ(static_cast<QLineEdit*>(d.item(3055))->maxLength(), 255);
                        EXPECT_EQ(d.windowTitle().toStdString(), "Pole własne");
                    }),
              IDOK);
    EXPECT_EQ(text.GetValue().get<VT_BSTR>().str().size(), 255u);
}

TEST(PoleWlasne, ALongLabelWidensTheDialogByItsOverflow)
{
    CPoleWlasneTekstDlg shortLabel("Uwagi", 50, nullptr);
    int baseWidth = 0;
    int baseEditX = 0;
    // The sizes are taken while the dialog is open and serve as the base for the long label below.
    enter(shortLabel, 3055, "", [&](CPoleWlasneDlg& d) {
        baseWidth = d.width();
        baseEditX = d.item(3055)->x();
    });
    const std::string label = "Bardzo długi opis pola własnego, który nie mieści się w etykiecie";
    CPoleWlasneTekstDlg longLabel(label.c_str(), 50, nullptr);
    longLabel.SetTitle("Opis klienta");
    enter(longLabel, 3055, "", [&](CPoleWlasneDlg& d) {
        QWidget* labelControl = d.item(3054);
        const int overflow = d.width() - baseWidth;
        EXPECT_GT(overflow, 0);
        // The width is measured with the "&" counted as an ordinary character, so the label is
        // slightly wider than the text it shows.
        EXPECT_EQ(QFontMetrics(labelControl->font()).horizontalAdvance(QString::fromStdString("&" + label + ":")),
                  labelControl->contentsRect().width())
            << "the label with its mnemonic sign fits exactly";
        // The input moves right by exactly what the dialog gained.
        EXPECT_EQ(d.item(3055)->x(), baseEditX + overflow);
        EXPECT_EQ(d.windowTitle().toStdString(), "Opis klienta");
    });
}

// The label carries the caller's text as "&Uwagi:": its first letter, with Alt, takes the user to the input.
TEST(PoleWlasne, TheLabelsLetterLeadsToTheInput)
{
    CPoleWlasneTekstDlg dialog("Uwagi", 50, nullptr);
    enter(dialog, 3055, "", [&](CPoleWlasneDlg& d) {
        auto* label = qobject_cast<QLabel*>(d.item(3054));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), "&Uwagi:");
        QApplication::setActiveWindow(&d);
        // A failed ASSERT leaves only this lambda; enter still types, presses OK and closes the
        // dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // Focus is moved off the input first, so that only the shortcut can bring it back.
        d.item(IDOK)->setFocus();
        QTest::keyClick(&d, Qt::Key_U, Qt::AltModifier);
        EXPECT_TRUE(d.item(3055)->hasFocus());
    });
}

} // namespace
} // namespace qx::controls
