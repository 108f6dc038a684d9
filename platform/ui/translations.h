#pragma once
// Qt's own texts (the stock dialogs, the context menus of edits, the standard buttons) in Polish, the
// language of every window of the system, whatever locale the process runs in.

#include <string>

class QCoreApplication;

namespace qx::ui {

// Installs Qt's Polish catalogue (Debian: package qt6-translations-l10n) into the application, which
// keeps it. An empty result means done;
// otherwise the cause, in Polish, and Qt speaks English.
std::string installQtTranslations(QCoreApplication& application);

} // namespace qx::ui
