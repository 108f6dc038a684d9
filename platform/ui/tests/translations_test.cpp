// Qt's stock windows speak Polish in every program of the system, whatever the process's locale:
// the application object installs Qt's own Polish catalogue.

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace qx::ui {
namespace {

TEST(QtTranslations, StockDialogsButtonsAndContextMenusArePolish)
{
    QFileDialog files(nullptr, "Zapisz jako PDF");
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    auto* lookIn = files.findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text().toStdString(), "Szukaj w:");
    auto* fileName = files.findChild<QLabel*>("fileNameLabel");
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text().toStdString(), "Nazwa &pliku:");

    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "Anuluj");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text().toStdString(), "Zachowaj");

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // A text may carry its shortcut after a tab.
    for (const QAction* action : menu->actions()) texts << action->text().section('\t', 0, 0);
    EXPECT_TRUE(texts.contains("Zaznacz wszystko")) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("S&kopiuj")) << texts.join(", ").toStdString();
}

} // namespace
} // namespace qx::ui
