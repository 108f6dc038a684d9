// A name typed into a save dialog without an extension is saved with the chosen type's.

#include "platform/ui/savefiledialog.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace qx::ui {
namespace {

TEST(SaveFileDialog, ANameWithoutExtensionGetsTheChosenTypes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A folder with a dot in its name: the name typed has no extension all the same.
    const QString folder = root.filePath("wydruki.2024");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pdf = QStringLiteral("Dokumenty PDF (*.pdf)");
    const QString texts = QStringLiteral("Pliki tekstowe (*.txt);;Wszystkie pliki (*)");
    const struct {
        QString filters;
        int chosen;
        QString typed;
        QString saved;
    } cases[] = {
        {pdf, 0, "lista", "lista.pdf"},
        {pdf, 0, "lista.pdf", "lista.pdf"},
        {texts, 0, "wydruk", "wydruk.txt"},
        {texts, 0, "dane.csv", "dane.csv"},
        {texts, 1, "wydruk", "wydruk.txt"},
        {QStringLiteral("Pliki CSV (*.csv);;Dokumenty PDF (*.pdf)"), 1, "zestawienie", "zestawienie.pdf"},
    };
    for (const auto& c : cases) {
        const auto dialog = makeSaveFileDialog(nullptr, QStringLiteral("Zapisz"), folder, c.filters);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->open();
        // The type chosen as the user chooses it, in the dialog's list of types.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        for (int down = 0; down < c.chosen; ++down)
            QTest::keyClick(types, Qt::Key_Down);
        ASSERT_EQ(types->currentIndex(), c.chosen);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(c.typed);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
        ASSERT_EQ(dialog->result(), QDialog::Accepted) << c.typed.toStdString();
        EXPECT_EQ(dialog->selectedFiles().value(0).toStdString(), QDir(folder).filePath(c.saved).toStdString())
            << c.filters.toStdString() << " " << c.typed.toStdString();
    }
}

TEST(SaveFileDialog, TheExtensionOfAFilter)
{
    const struct {
        const char* filter;
        const char* extension;
    } cases[] = {
        {"Dokumenty PDF (*.pdf)", "pdf"},  {"Teksty (*.txt *.csv)", "txt"}, {"Wszystkie pliki (*)", ""},
        {"Wszystkie pliki (*.*)", ""},     {"Bez wzorca", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extensionOfFilter(QString::fromUtf8(c.filter)).toStdString(), c.extension) << c.filter;
}

} // namespace
} // namespace qx::ui
