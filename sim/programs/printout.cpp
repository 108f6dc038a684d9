/*
 * Paints a title and its lines through Qt, either into a PDF file or onto a printer of the print
 * engine. printDocument checks its arguments, picks the device from the shape of the printer's
 * name, and both ways end in the same paint. Failures it detects are thrown as exceptions, never
 * returned.
 */
#include "sim/programs/printout.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "print/engine/printerdevices.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

namespace qx::sim {

namespace {

// `where` names the device for the failure: "pliku „…”", "drukarce „…”".
void paint(QPagedPaintDevice& device, const std::string& title, const std::vector<std::string>& lines, long copies,
           const std::string& where)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw base::Error(E_FAIL, "nie można rozpocząć wydruku na " + where);
    // Measured after begin, when the painter has its device. A font 20 units high gives a step of
    // 30, which is also the left margin, and puts the title's baseline at 60.
    const int line = painter.fontMetrics().height() * 3 / 2;
    for (long copy = 0; copy < copies; ++copy) {
        // begin has already opened the first page, so three copies ask for only two new ones.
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
    // The size test keeps the subtraction from wrapping and turns away a bare ".pdf". Case
    // matters: "a.pdf" is a file, while "a.PDF" is taken for a print queue or, with a slash in it,
    // for a folder.
    return printer.size() > 4 && printer.compare(printer.size() - 4, 4, ".pdf") == 0;
}

// The PDF writer does not say why it cannot write a file: the system does.
void checkWritable(const std::string& file)
{
    // Without O_TRUNC this trial opening leaves an existing file's content alone; a missing file
    // is created empty.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        throw base::systemError("nie można zapisać pliku " + base::quotedPath(file), errno);
    ::close(descriptor);
}

} // namespace

void printDocument(const std::string& title, const std::vector<std::string>& lines, const std::string& printer,
                   long copies, const std::string& fileName)
{
    if (!QGuiApplication::instance())
        throw base::Error(E_FAIL, "wydruk wymaga interfejsu graficznego programu");
    if (copies < 1)
        throw base::Error(E_INVALIDARG, "liczba kopii wydruku musi być dodatnia");
    // Print queues never have a slash in their names.
    std::error_code ignored;
    const bool folder = printer.find('/') != std::string::npos && !namesPdfFile(printer);
    // The overload with an error code makes a failed query count as "no such folder" instead of
    // throwing a filesystem exception.
    if (folder && !std::filesystem::is_directory(printer, ignored))
        throw base::Error(HRESULT_FROM_WIN32(3), "folder " + base::quotedPath(printer) + " nie istnieje");
    if (folder || namesPdfFile(printer)) {
        // Printer "/out" with fileName "FV1" gives "/out/FV1.pdf"; for printer "/out/a.pdf"
        // fileName plays no part.
        const std::string file = folder ? (std::filesystem::path(printer) / (fileName + ".pdf")).string() : printer;
        checkWritable(file);
        QPdfWriter writer(QString::fromStdString(file));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(QString::fromStdString(title));
        paint(writer, title, lines, copies, "pliku " + base::quotedPath(file));
        return;
    }
    print::CPrinterDC device(printer, nullptr);
    if (!device.Valid())
        throw base::Error(E_FAIL, "drukarka " + base::inQuotes(printer) + " nie istnieje");
    paint(device.Printer(), title, lines, copies, "drukarce " + base::inQuotes(printer));
}

} // namespace qx::sim
