#include "sim/programs/printout.h"

#include "platform/base/error.h"
#include "print/engine/printerdevices.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

#include <filesystem>
#include <memory>

namespace qx::sim {

namespace {

void paint(QPagedPaintDevice& device, const std::string& title, const std::vector<std::string>& lines, long copies)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw base::Error(E_FAIL, "Nie można rozpocząć wydruku \"" + title + "\".");
    const int line = painter.fontMetrics().height() * 3 / 2;
    for (long copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            device.newPage();
        int y = line * 2;
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(line, y, QString::fromStdString(title));
        painter.setFont(QFont());
        for (const auto& text : lines)
            painter.drawText(line, y += line, QString::fromStdString(text));
    }
    painter.end();
}

bool namesPdfFile(const std::string& printer)
{
    return printer.size() > 4 && printer.compare(printer.size() - 4, 4, ".pdf") == 0;
}

} // namespace

void printDocument(const std::string& title, const std::vector<std::string>& lines, const std::string& printer,
                   long copies, const std::string& fileName)
{
    if (!QGuiApplication::instance())
        throw base::Error(E_FAIL, "Wydruk wymaga interfejsu graficznego programu.");
    if (copies < 1)
        throw base::Error(E_INVALIDARG, "Liczba kopii wydruku musi być dodatnia.");
    // Print queues never have a slash in their names.
    std::error_code ignored;
    const bool folder = printer.find('/') != std::string::npos && std::filesystem::is_directory(printer, ignored);
    if (folder || namesPdfFile(printer)) {
        const std::string file = folder ? (std::filesystem::path(printer) / (fileName + ".pdf")).string() : printer;
        QPdfWriter writer(QString::fromStdString(file));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(QString::fromStdString(title));
        paint(writer, title, lines, copies);
        return;
    }
    print::CPrinterDC device(printer, nullptr);
    if (!device.Valid())
        throw base::Error(E_FAIL, "Drukarka \"" + printer + "\" nie istnieje.");
    paint(device.Printer(), title, lines, copies);
}

} // namespace qx::sim
