#pragma once
// The save-file dialog every "Zapisz jako" of the system opens: a name typed without an extension
// gets the one of the chosen file type ("lista" under "Dokumenty PDF (*.pdf)" is saved as
// "lista.pdf"); a type of any file ("*", "*.*") adds the first type's.

#include <QtCore/QString>

#include <memory>

class QFileDialog;
class QWidget;

namespace qx::ui {

// The extension a name filter ("Dokumenty PDF (*.pdf)") gives a name: that of its first pattern,
// empty for a wildcard.
QString extensionOfFilter(const QString& filter);

// The dialog, ready to run: `filters` are Qt's name filters separated by ";;", `start` the name or
// folder it opens on; with none, or a name without a folder, it opens in the user's documents
// folder (their home folder when that is missing).
std::unique_ptr<QFileDialog> makeSaveFileDialog(QWidget* parent, const QString& caption, const QString& start,
                                                const QString& filters);

// Runs the dialog; the whole path of the chosen file, empty when the user cancels.
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filters);

} // namespace qx::ui
