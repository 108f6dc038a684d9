/*
 * Loads Qt's Polish catalogue from Qt's own translations folder and installs it, or returns a
 * message for the caller to report.
 */
#include "platform/ui/translations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>

namespace qx::ui {

namespace {

// qtbase carries every text of the widgets the system uses.
constexpr const char* kCatalogue = "qtbase";

} // namespace

std::string installQtTranslations(QCoreApplication& application)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // installTranslator takes no ownership, so the application as parent keeps the translator
    // alive while it is in use.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), kCatalogue, "_", folder)) {
        delete translator;
        return "Brak polskiego tłumaczenia okien Qt (" + std::string(kCatalogue) + "_pl.qm w " + folder.toStdString() +
               "); standardowe okna będą po angielsku.";
    }
    QCoreApplication::installTranslator(translator);
    return {};
}

} // namespace qx::ui
