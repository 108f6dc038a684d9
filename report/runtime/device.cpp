/*
 * Carries a print job through StartDoc, a StartPage and EndPage for each page, and EndDoc or
 * AbortDoc. The base class accepts these steps and does nothing, so a device overrides just those
 * it has work for. The PDF device makes its writer in StartDoc and its painter on the first page;
 * the text device gathers bytes and writes them at EndDoc.
 */
#include "report/runtime/device.h"

#include "platform/base/files.h"
#include "report/runtime/painter_paper.h"

#include <QtCore/QString>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <system_error>

namespace qx::report {

CDC::~CDC() = default;

bool CDC::StartDoc(std::string_view)
{
    return true;
}

bool CDC::StartPage(std::int32_t, std::int32_t)
{
    return true;
}

bool CDC::EndPage()
{
    return true;
}

bool CDC::EndDoc()
{
    return true;
}

void CDC::AbortDoc() {}

void CDC::GetPhysicalPageSize(std::int32_t& width, std::int32_t& height) const
{
    width = height = 0;
}

bool CDC::WriteText(std::string_view)
{
    return false;
}

CMeasuringDC::CMeasuringDC() : m_paper(std::make_unique<CPainterPaper>()) {}
// Defined here, where CPainterPaper is a complete type, as unique_ptr needs to delete it.
CMeasuringDC::~CMeasuringDC() = default;

CPaper& CMeasuringDC::Paper()
{
    return *m_paper;
}

CPainterDC::CPainterDC(QPainter& painter) : m_paper(std::make_unique<CPainterPaper>(&painter)) {}
CPainterDC::~CPainterDC() = default;

CPaper& CPainterDC::Paper()
{
    return *m_paper;
}

CPdfDC::CPdfDC(std::filesystem::path file) : m_file(std::move(file)), m_paper(std::make_unique<CPainterPaper>()) {}

CPdfDC::~CPdfDC()
{
    // A painter still active means that EndDoc never came, so the unfinished file is removed.
    if (m_painter && m_painter->isActive())
        AbortDoc();
}

CPaper& CPdfDC::Paper()
{
    return *m_paper;
}

bool CPdfDC::StartDoc(std::string_view name)
{
    if (m_file.empty())
        return false;
    m_writer = std::make_unique<QPdfWriter>(QString::fromStdString(m_file.string()));
    m_writer->setResolution(kResolution);
    m_writer->setTitle(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    m_writer->setCreator(QStringLiteral("Quillon QX"));
    m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    m_firstPage = true;
    return true;
}

bool CPdfDC::StartPage(std::int32_t width, std::int32_t height)
{
    if (!m_writer)
        return false;
    // 21000 units are 210 mm. The size is set before begin or newPage, because it applies to the
    // page they open.
    const QPageSize size(QSizeF(width / 100.0, height / 100.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    m_writer->setPageSize(size);
    if (m_firstPage) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get()))
            return false;
        m_firstPage = false;
    } else if (!m_writer->newPage()) {
        return false;
    }
    // The reset keeps the scale from adding up page after page; 2540 units, one inch, become 1200
    // pixels.
    m_painter->resetTransform();
    m_painter->scale(kResolution / 2540.0, kResolution / 2540.0);
    m_paper->SetPainter(m_painter.get());
    std::int32_t w = width, h = height;
    m_paper->SetPageSize(w, h);
    return true;
}

bool CPdfDC::EndPage()
{
    return m_painter != nullptr;
}

bool CPdfDC::EndDoc()
{
    // The order matters: the paper lets go of the painter, the painter ends, and only then the
    // writer under it goes.
    m_paper->SetPainter(nullptr);
    const bool ended = !m_painter || m_painter->end();
    m_painter.reset();
    m_writer.reset();
    return ended;
}

void CPdfDC::AbortDoc()
{
    // Ending first closes the file, so that it can be removed.
    EndDoc();
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
}

// Text pages only ever reach this device as bytes; its paper draws nothing.
CTextFileDC::CTextFileDC(std::filesystem::path file) : m_file(std::move(file)), m_paper(std::make_unique<CPaper>()) {}
CTextFileDC::~CTextFileDC() = default;

CPaper& CTextFileDC::Paper()
{
    return *m_paper;
}

bool CTextFileDC::WriteText(std::string_view bytes)
{
    m_bytes.append(bytes);
    return true;
}

bool CTextFileDC::EndDoc()
{
    base::writeFileAtomically(m_file, m_bytes);
    m_bytes.clear();
    return true;
}

void CTextFileDC::AbortDoc()
{
    // Nothing has reached the disk before EndDoc, so dropping the bytes is enough.
    m_bytes.clear();
}

} // namespace qx::report
