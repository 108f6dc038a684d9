#include "platform/ui/savefiledialog.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QFileDialog>

namespace qx::ui {

QString extensionOfFilter(const QString& filter)
{
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\s*\\*\\.([^\\s;)]+)"));
    const QRegularExpressionMatch match = firstPattern.match(filter);
    if (!match.hasMatch())
        return {};
    const QString extension = match.captured(1);
    return extension.contains('*') || extension.contains('?') ? QString() : extension;
}

std::unique_ptr<QFileDialog> makeSaveFileDialog(QWidget* parent, const QString& caption, const QString& start,
                                                const QString& filters)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, start, filters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QString fallback = extensionOfFilter(filters.section(QStringLiteral(";;"), 0, 0));
    QFileDialog* shown = dialog.get();
    const auto follow = [shown, fallback](const QString& filter) {
        const QString extension = extensionOfFilter(filter);
        shown->setDefaultSuffix(extension.isEmpty() ? fallback : extension);
    };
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
