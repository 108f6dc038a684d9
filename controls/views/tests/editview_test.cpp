/*
 * Checks that the editor replaces a placeholder control under the same id and rectangle, keeps the
 * keys a dialog would otherwise act on, and lets go of its window when the dialog is deleted.
 */
#include "controls/views/editview.h"
#include "platform/ui/window.h"

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace qx::controls;

TEST(CCrystalEditControl, TakesThePlaceholdersPlaceAndEveryKey)
{
    auto* dialog = new QDialog;
    auto* ok = new QPushButton("OK", dialog);
    // With a default button, a Return that the editor passed on would accept the dialog, which the
    // result checked below would reveal.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QWidget* placeholder = qx::ui::createWindow("Static", "", WS_CHILD | WS_VISIBLE, 0, QRect(10, 40, 200, 100), dialog, 1200);

    // The editor object is on the stack and the dialog on the heap, so the dialog can be deleted
    // first and the editor's pointer examined afterwards.
    CCrystalEditControl editor;
    EXPECT_FALSE(editor.CreateFromControl(1201, dialog));
    EXPECT_EQ(editor.Editor(), nullptr);
    ASSERT_TRUE(editor.CreateFromControl(1200, dialog));
    EXPECT_EQ(qx::ui::dialogItem(dialog, 1200), editor.Editor());
    EXPECT_EQ(editor.Editor()->geometry(), QRect(10, 40, 200, 100));
    (void)placeholder;

    dialog->show();
    editor.Editor()->setFocus();
    QTest::keyClicks(editor.Editor(), "a");
    QTest::keyClick(editor.Editor(), Qt::Key_Return);
    QTest::keyClick(editor.Editor(), Qt::Key_Tab);
    QTest::keyClick(editor.Editor(), Qt::Key_Escape);
    EXPECT_EQ(editor.Editor()->toPlainText(), "a\n\t");
    EXPECT_TRUE(dialog->isVisible()) << "neither Enter nor Escape ends the dialog";
    EXPECT_EQ(dialog->result(), 0);

    delete dialog;
    EXPECT_EQ(editor.Editor(), nullptr) << "the window goes with the dialog, the object stays";
}
