/*
 * Takes finished report pages, keeps a chosen run of them or sends them straight to a device, and
 * turns each into drawing calls, character-grid text or bytes. PrepareReportForPrinting sets the
 * page size, BeginReport empties the store, and AcceptPage then takes the pages in order. Output
 * and PrintStoredPage wrap the virtual DrawPage in StartPage and EndPage, so a derived paper
 * decides how a page looks and which file device is made. File settings must be in place before
 * StartPrinting opens the document; EndPrinting finishes or aborts it.
 */
#include "report/runtime/papers.h"

#include "platform/base/utf8.h"
#include "platform/base/windows1250.h"
#include "report/core/report.h"
#include "report/runtime/page_settings.h"
#include "report/runtime/painter_paper.h"

#include <algorithm>

namespace qx::report {

// --- CCustomPaper ---

CCustomPaper::CCustomPaper()
{
    SetHiMetricToLogFactor(1000, 1000);
}

// A document still open here was never closed by EndPrinting, so it is aborted, not ended.
CCustomPaper::~CCustomPaper()
{
    if (m_fileDevice && m_documentStarted)
        m_fileDevice->AbortDoc();
}

void CCustomPaper::PrepareReportForPrinting(CReport* report)
{
    if (!report)
        return;
    std::int32_t width = PageBreak(report->page) > 0 ? PageBreak(report->page) : report->page.width;
    std::int32_t height = report->page.height;
    SetPageSize(width, height);
}

void CCustomPaper::BeginReport()
{
    m_pages.clear();
    m_generated = 0;
}

const StoredPage* CCustomPaper::GetStoredPage(int index) const
{
    // Pages are asked for by their number in the whole report, counted from 0, while the store
    // starts at m_firstKept: with pages 2 to 4 kept, page 3 is element 1, and page 1 gives -1,
    // hence nullptr.
    const int i = index - m_firstKept;
    if (m_pages.empty() || i < 0 || i >= static_cast<int>(m_pages.size()))
        return nullptr;
    return &m_pages[static_cast<std::size_t>(i)];
}

int CCustomPaper::GetFirstKeptPage() const
{
    return m_pages.empty() ? -1 : m_firstKept;
}

void CCustomPaper::AcceptPage(StoredPage page)
{
    const int index = m_generated++;
    // In mode 1 the page goes out at once and is not stored, though it has taken its number.
    if (m_reportingMode == 1) {
        Output(page);
        return;
    }
    // A negative m_keepLast sets no upper limit. With limits 2 and 4, pages 0 and 1 are dropped,
    // page 2 sets m_firstKept, and the store ends as 2, 3, 4 without gaps, which the index
    // arithmetic of GetStoredPage relies on.
    if (index >= std::max(m_keepFirst, 0) && (m_keepLast < 0 || index <= m_keepLast)) {
        if (m_pages.empty())
            m_firstKept = index;
        m_pages.push_back(std::move(page));
    }
}

void CCustomPaper::Output(const StoredPage& page)
{
    // The file's device while printing into a file, else the printer the pages go to, else the output.
    CDC* device = m_fileDevice ? m_fileDevice.get() : m_printer ? m_printer : m_output;
    if (!device)
        return;
    if (!device->StartPage(page.width, page.height))
        throw_basic_exeption(ovErrUnknown, "nie można rozpocząć strony wydruku");
    DrawPage(*device, page);
    device->EndPage();
}

void CCustomPaper::SetReportGenerateState(int state)
{
    if (state == 0) {
        m_pages.clear();
        m_generated = 0;
        m_firstKept = 0;
    }
}

int CCustomPaper::PrintStoredPage(CDC& device, int index)
{
    const StoredPage* page = GetStoredPage(index);
    if (!page)
        return 0;
    if (!device.StartPage(page->width, page->height))
        return 0;
    DrawPage(device, *page);
    device.EndPage();
    return 1;
}

void CCustomPaper::ClearPage(int index)
{
    const int i = index - m_firstKept;
    // Just the cells go: erasing the page itself would shift the later pages against m_firstKept.
    if (i >= 0 && i < static_cast<int>(m_pages.size()))
        m_pages[static_cast<std::size_t>(i)].cells.clear();
}

int CCustomPaper::SetFilePrinting(const ov_string& file, const ov_string& lineEnd, const ov_string& pageEnd, int mode,
                                  unsigned)
{
    m_file = std::string(file.View());
    m_filePrinting = true;
    m_lineEnd = std::string(lineEnd.View());
    m_pageEnd = std::string(pageEnd.View());
    m_fileMode = mode;
    return 1;
}

void CCustomPaper::SetControlCodes(const SControlCodeInfo* codes)
{
    m_controlCodes.clear();
    std::int32_t length = 0;
    // The bytes are copied by length, so codes holding a zero byte survive whole; null codes leave
    // the string empty.
    if (const std::uint8_t* bytes = codes ? codes->GetCode(length) : nullptr)
        m_controlCodes.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

void CCustomPaper::ResetFilePrinting()
{
    m_file.clear();
    m_filePrinting = false;
    m_lineEnd = "\r\n";
    m_pageEnd = "\f";
    m_fileMode = 0;
    m_controlCodes.clear();
}

int CCustomPaper::StartPrinting(float, float, const ov_string&, const void*)
{
    m_printing = true;
    if (!m_filePrinting)
        return 1;
    // A file without a name cannot be made.
    m_fileDevice = m_file.empty() ? nullptr : MakeFileDevice(m_file);
    if (!m_fileDevice || !m_fileDevice->StartDoc(m_file)) {
        // The device is dropped on failure, so Output does not pick it and neither the destructor
        // nor EndPrinting aborts a document that never started.
        m_fileDevice.reset();
        m_printing = false;
        return 0;
    }
    m_documentStarted = true;
    // The control codes go out once, ahead of the first page, and just to a device that takes
    // text.
    if (m_fileMode == 1 && !m_controlCodes.empty() && m_fileDevice->IsTextSink())
        m_fileDevice->WriteText(m_controlCodes);
    return 1;
}

void CCustomPaper::EndPrinting(bool completed)
{
    m_printing = false;
    if (!m_fileDevice)
        return;
    // With the device taken out of the member, it is destroyed on leaving even if EndDoc throws,
    // and later pages no longer go to the file.
    std::unique_ptr<CDC> device = std::move(m_fileDevice);
    m_documentStarted = false;
    if (completed)
        device->EndDoc();
    else
        device->AbortDoc();
}

// --- CMfcDCPaper ---

CMfcDCPaper::CMfcDCPaper(CDC* device) : m_measure(std::make_unique<CPainterPaper>())
{
    SetDC(device);
}

CMfcDCPaper::~CMfcDCPaper() = default;

CPaper& CMfcDCPaper::MeasuringPaper()
{
    return *m_measure;
}

void CMfcDCPaper::DrawPage(CDC& device, const StoredPage& page)
{
    CPaper& target = device.Paper();
    for (const PlacedCell& placed : page.cells) {
        const CXTextCell& cell = placed.cell;
        ov_string text = placed.text; // the layout may cut or wrap it for this device
        rect box(cell.GetLeft(), cell.GetTop(), cell.GetLeft() + cell.GetWidth(), cell.GetTop() + cell.GetHeight());
        target.HiMetricToLog(box);
        cell.DrawTextBox(&target, text, box, 100, 100, 100);
    }
}

std::unique_ptr<CDC> CMfcDCPaper::MakeFileDevice(const std::string& file)
{
    return std::make_unique<CPdfDC>(file);
}

// --- CCrtPaper ---

void CTextConversion::InitFonts()
{
    static constexpr std::int32_t kPitches[] = {254, 212, 149};
    static constexpr std::int32_t kLinePitches[] = {423, 318};
    // Attributes count from 1 and are clamped, so no value can index outside the tables: 0 and 1
    // give a width of 254, 2 gives 212, 3 and above give 149.
    metrics.width = kPitches[std::clamp(attributes[0], 1, 3) - 1];
    metrics.height = kLinePitches[std::clamp(attributes[1], 1, 2) - 1];
}

CCrtPaper::CCrtPaper(unsigned, unsigned, unsigned)
{
    m_conversion.InitFonts();
}

CCrtPaper::~CCrtPaper() = default;

void CCrtPaper::CrtSetCodePage(const char* table)
{
    m_codePage.clear();
    const std::string_view text = table ? table : "";
    // Entry 0 stands for byte 128, so 128 characters cover the upper half and the rest of the text
    // is ignored. A sequence that does not decode still fills a place, as a question mark.
    for (std::size_t pos = 0; pos < text.size() && m_codePage.size() < 128;)
        m_codePage += base::decodeUtf8(text, pos).value_or(U'?');
}

void CCrtPaper::SetLinePattern(int, const ov_string& pattern)
{
    if (pattern.Len() >= 15)
        m_pattern = std::string(pattern.View());
}

CPaper& CCrtPaper::MeasuringPaper()
{
    std::int32_t width = 0, height = 0;
    GetPageSize(width, height);
    if (!m_measure || m_measure->GetTextHeight("") != m_conversion.metrics.height)
        m_measure = std::make_unique<CCharGridPaper>(m_conversion.metrics, 1, 1, m_pattern);
    m_measure->SetPageSize(width, height);
    return *m_measure;
}

std::vector<std::string> CCrtPaper::PageLines(const StoredPage& page) const
{
    CCharGridPaper grid(m_conversion.metrics, page.width, page.height, m_pattern);
    std::int32_t width = page.width, height = page.height;
    grid.SetPageSize(width, height);
    for (const PlacedCell& placed : page.cells) {
        const CXTextCell& cell = placed.cell;
        ov_string text = placed.text; // the layout may cut or wrap it for this device
        rect box(cell.GetLeft(), cell.GetTop(), cell.GetLeft() + cell.GetWidth(), cell.GetTop() + cell.GetHeight());
        cell.DrawTextBox(&grid, text, box, 100, 100, 100);
    }
    return grid.Lines();
}

std::string CCrtPaper::Encoded(const std::string& line, bool eightBit) const
{
    // The line stays UTF-8 when the device does not ask for eight-bit text and no table is set.
    if (!eightBit && m_codePage.empty())
        return line;
    std::string bytes = base::utf8ToWindows1250(line);
    for (char& byte : bytes) {
        const unsigned char b = static_cast<unsigned char>(byte);
        // A byte from 128 up is looked up by its distance from 128: 0xB9 is entry 57, and a U+00A5
        // there makes it 0xA5. The byte stays when the table is too short or its character does
        // not fit in one byte.
        if (b >= 128 && b - 128u < m_codePage.size() && m_codePage[b - 128u] <= 0xFF)
            byte = static_cast<char>(m_codePage[b - 128u]);
    }
    return bytes;
}

std::string CCrtPaper::PageBytes(const StoredPage& page, bool eightBit) const
{
    std::string bytes;
    for (const std::string& line : PageLines(page))
        bytes += Encoded(line, eightBit) + LineEnd();
    return bytes + PageEnd();
}

void CCrtPaper::DrawPage(CDC& device, const StoredPage& page)
{
    if (device.IsTextSink()) {
        device.WriteText(PageBytes(page, device.EightBitText()));
        return;
    }
    const std::vector<std::string> lines = PageLines(page);
    const CharMetrics& metrics = m_conversion.metrics;
    // A painter paper is given the character width and height with each row; other papers get the
    // font and the row's start. Row 3 at a height of 423 starts at 1269.
    if (auto* painter = dynamic_cast<CPainterPaper*>(&device.Paper())) {
        for (std::size_t row = 0; row < lines.size(); ++row)
            painter->DrawFixedText(0, static_cast<std::int32_t>(row) * metrics.height, metrics.width, metrics.height,
                                   lines[row], m_conversion.fontName1, m_conversion.attributes[2] == 2);
        return;
    }
    CPaper& target = device.Paper();
    target.SetFontName(m_conversion.fontName1.c_str());
    target.SetTextAlign(0);
    for (std::size_t row = 0; row < lines.size(); ++row)
        target.ExtTextOutA(0, static_cast<int>(row) * metrics.height, 0, nullptr, lines[row].c_str(),
                           static_cast<unsigned>(lines[row].size()), nullptr);
}

std::unique_ptr<CDC> CCrtPaper::MakeFileDevice(const std::string& file)
{
    return std::make_unique<CTextFileDC>(file);
}

} // namespace qx::report
