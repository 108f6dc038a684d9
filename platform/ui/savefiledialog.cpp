/*
 * Builds and runs a save dialog that starts in a sensible folder and adds an extension to a name
 * typed without one. The extension is read from the text of the chosen filter and follows it as
 * the user switches filters.
 */
#include "platform/ui/savefiledialog.h"

#include "platform/base/error.h"
#include "platform/base/paths.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QFileDialog>

#include <filesystem>

namespace qx::ui {

namespace {

// A dialog given no folder opens in the user's documents (their home when that folder is missing),
// never in the process's current folder: a bare name is proposed there.
QString placeToStart(const QString& start)
{
    if (!start.isEmpty() && QFileInfo(start).isAbsolute())
        return start;
    try {
        std::filesystem::path folder = base::userFolder(base::UserFolder::Documents);
        // The error_code form does not throw, so a folder that cannot be examined counts as
        // missing and the home folder is used.
        if (std::error_code error; !std::filesystem::is_directory(folder, error))
            folder = base::homeFolder();
        const QString documents = QString::fromStdString(folder.string());
        return start.isEmpty() ? documents : QDir(documents).filePath(start);
    } catch (const base::Error& error) {
        qWarning("Okno zapisu pliku: %s", error.what());
        return start;
    }
}

} // namespace

// Reads the first pattern after an opening parenthesis: "Tekst (*.txt *.log)" gives "txt" and
// "(*.tar.gz)" gives "tar.gz". "(*.*)" captures a wildcard and "(*)" does not match, so both give
// an empty string.
QString extensionOfFilter(const QString& filter)
{
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\s*\\*\\.([^\\s;)]+)"));
    const QRegularExpressionMatch match = firstPattern.match(filter);
    if (!match.hasMatch())
        return {};
    const QString extension = match.captured(1);
    return extension.contains('*') || extension.contains('?') ? QString() : extension;
}

// The caller owns the dialog and must release it before the parent is destroyed, as Qt deletes
// children with their parent.
std::unique_ptr<QFileDialog> makeSaveFileDialog(QWidget* parent, const QString& caption, const QString& start,
                                                const QString& filters)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, placeToStart(start), filters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A filter that names no extension falls back to that of the first one: with "Tekst
    // (*.txt);;Wszystkie (*)", choosing the second keeps "txt".
    const QString fallback = extensionOfFilter(filters.section(QStringLiteral(";;"), 0, 0));
    QFileDialog* shown = dialog.get();
    const auto follow = [shown, fallback](const QString& filter) {
        const QString extension = extensionOfFilter(filter);
        shown->setDefaultSuffix(extension.isEmpty() ? fallback : extension);
    };
    // Called once by hand, since filterSelected reports only later choices.
    follow(dialog->selectedNameFilter());
    QObject::connect(shown, &QFileDialog::filterSelected, shown, follow);
    return dialog;
}

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filters)
{
    const std::unique_ptr<QFileDialog> dialog = makeSaveFileDialog(parent, caption, start, filters);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().front();
}

} // namespace qx::ui
