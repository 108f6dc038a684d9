/*
 * Carries report pages to the print system in two ways. CPrinterDC draws through a QPainter on a
 * QPrinter: StartDoc names the job, the first StartPage opens the painter, later ones ask for a
 * new page, and EndDoc closes it. CRawPrinterDC gathers the text bytes in memory and hands them
 * over as one job in EndDoc, so nothing leaves before that. Page measures are in hundredths of a
 * millimetre.
 */
#include "print/engine/printerdevices.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/process.h"
#include "platform/base/tempfile.h"
#include "report/runtime/painter_paper.h"

#include <QtGui/QPageLayout>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <algorithm>

namespace qx::print {

std::vector<std::string> PrinterNames()
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

std::string DefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName().toStdString();
}

CPrinterDC::CPrinterDC(const std::string& printerName, const PrinterSettings* settings)
    : m_name(printerName.empty() ? DefaultPrinterName() : printerName),
      m_paper(std::make_unique<report::CPainterPaper>())
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(m_name));
    m_valid = !m_name.empty() && !info.isNull();
    // An unknown printer still gets a QPrinter, so resolution and page size can be asked for;
    // StartDoc is what refuses it.
    m_printer = m_valid ? std::make_unique<QPrinter>(info, QPrinter::HighResolution)
                        : std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Full page puts the origin at the corner of the paper, not at the corner of the printable
    // area.
    m_printer->setFullPage(true);
    // Copies are made by printing the pages again: the device prints each page once.
    m_printer->setCopyCount(1);
    if (settings && settings->orientation == PrinterSettings::kLandscape)
        m_printer->setPageOrientation(QPageLayout::Landscape);
}

CPrinterDC::~CPrinterDC()
{
    // A document nobody ended is dropped instead of being sent half done.
    if (m_painter && m_painter->isActive())
        AbortDoc();
}

report::CPaper& CPrinterDC::Paper()
{
    return *m_paper;
}

bool CPrinterDC::StartDoc(std::string_view name)
{
    if (!m_valid)
        return false;
    m_printer->setDocName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    m_firstPage = true;
    return true;
}

bool CPrinterDC::StartPage(std::int32_t width, std::int32_t height)
{
    // A page size is portrait and the orientation turns it: a wide size given as it stands would be
    // turned once more, and the page printed across.
    const QSizeF portrait(std::min(width, height) / 100.0, std::max(width, height) / 100.0);
    // Size and orientation have to be set before begin or newPage, as they apply to the page
    // opened next. A page of 29700 by 21000 is set as 210 x 297 mm, landscape; a square one counts
    // as portrait.
    m_printer->setPageSize(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    m_printer->setPageOrientation(width > height ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (m_firstPage) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_printer.get()))
            return false;
        m_firstPage = false;
    } else if (!m_printer->newPage()) {
        return false;
    }
    m_painter->resetTransform();
    // An inch is 2540 units, so at 1200 dpi 2540 units become 1200 pixels. The painter serves all
    // pages of the document, and without the reset above the factors would multiply from page to
    // page.
    m_painter->scale(m_printer->resolution() / 2540.0, m_printer->resolution() / 2540.0);
    m_paper->SetPainter(m_painter.get());
    return true;
}

bool CPrinterDC::EndDoc()
{
    // The paper lets go of the painter before it is destroyed. A document without pages has no
    // painter and counts as ended well.
    m_paper->SetPainter(nullptr);
    const bool ended = !m_painter || m_painter->end();
    m_painter.reset();
    return ended;
}

void CPrinterDC::AbortDoc()
{
    // Abort comes first: ending the painter on its own would finish the job and let it print.
    m_printer->abort();
    EndDoc();
}

float CPrinterDC::LogPixelsX() const
{
    return static_cast<float>(m_printer->resolution());
}

float CPrinterDC::LogPixelsY() const
{
    return static_cast<float>(m_printer->resolution());
}

void CPrinterDC::GetPhysicalPageSize(std::int32_t& width, std::int32_t& height) const
{
    const QSizeF size = m_printer->pageLayout().fullRect(QPageLayout::Millimeter).size();
    width = static_cast<std::int32_t>(size.width() * 100);
    height = static_cast<std::int32_t>(size.height() * 100);
}

CRawPrinterDC::CRawPrinterDC(std::string queue, std::string program)
    : m_queue(std::move(queue)), m_program(std::move(program)), m_paper(std::make_unique<report::CPaper>())
{
}

CRawPrinterDC::~CRawPrinterDC() = default;

bool CRawPrinterDC::StartDoc(std::string_view name)
{
    m_title = std::string(name);
    m_bytes.clear();
    m_error.clear();
    return !m_queue.empty();
}

bool CRawPrinterDC::WriteText(std::string_view bytes)
{
    m_bytes.append(bytes);
    return true;
}

std::vector<std::string> CRawPrinterDC::JobArguments(const std::string& file) const
{
    // "-o raw" passes the bytes on unfiltered, and "--" ends the options, so that a file name is
    // not read as one.
    return {"-d", m_queue, "-o", "raw", "-t", m_title, "--", file};
}

bool CRawPrinterDC::EndDoc()
{
    try {
        // The file has to outlive the run of the program, which reads it by its path. After a
        // failure m_bytes stays filled until StartDoc or AbortDoc, and m_error holds the reason.
        base::TempFile job(".prn");
        base::writeFileAtomically(job.path(), m_bytes);
        const base::ProcessResult result = base::runProcess(m_program, JobArguments(job.path().string()));
        if (result.exitCode != 0) {
            m_error = "Kolejka wydruku " + m_queue + " odrzuciła zadanie: " + result.errors;
            return false;
        }
    } catch (const base::Error& error) {
        m_error = error.what();
        return false;
    }
    m_bytes.clear();
    return true;
}

} // namespace qx::print
