// A name typed into a save dialog without an extension is saved with the chosen type's.

#include "platform/ui/savefiledialog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

// The environment and current folder of one test, given back when it ends.
class PlaceOfTheProcess {
public:
    PlaceOfTheProcess() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")), current_(QDir::currentPath()) {}
    ~PlaceOfTheProcess()
    {
        qputenv("HOME", home_);
        if (config_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config_);
        QDir::setCurrent(current_);
    }

private:
    QByteArray home_, config_;
    QString current_;
};

// With no folder chosen yet the dialog opens in the user's documents, else their home folder,
// never in the program's current folder; a name or folder of its own is kept.
TEST(SaveFileDialog, WithoutAFolderItOpensInTheUsersDocuments)
{
    const PlaceOfTheProcess restored;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath("dom"), documents = root.filePath("dom/Dokumenty");
    const QString current = root.filePath("program"), chosen = root.filePath("wybrany");
    for (const QString& folder : {documents, current, chosen, home + "/.config"})
        ASSERT_TRUE(QDir().mkpath(folder));
    QFile dirs(home + "/.config/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
    dirs.close();
    qputenv("HOME", home.toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir::setCurrent(current));

    // The folder it shows and the name it proposes.
    const auto opened = [](const QString& start) {
        const auto dialog = makeSaveFileDialog(nullptr, QStringLiteral("Zapisz"), start, QStringLiteral("Dokumenty PDF (*.pdf)"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        const auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        return std::pair(dialog->directory().absolutePath().toStdString(),
                         (name ? name->text() : QString("(brak pola)")).toStdString());
    };
    EXPECT_EQ(opened(QString()), std::pair(documents.toStdString(), std::string()));
    EXPECT_EQ(opened("Zestawienie.csv"), std::pair(documents.toStdString(), std::string("Zestawienie.csv")));
    EXPECT_EQ(opened(chosen), std::pair(chosen.toStdString(), std::string()));
    EXPECT_EQ(opened(chosen + "/lista.pdf"), std::pair(chosen.toStdString(), std::string("lista.pdf")));
    ASSERT_TRUE(QDir(documents).removeRecursively());
    EXPECT_EQ(opened(QString()), std::pair(home.toStdString(), std::string())) << "the documents folder is missing";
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
