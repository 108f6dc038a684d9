#pragma once
// Printers as devices of the report runtime: a graphic printer through Qt's printing (CUPS
// queues, and PDF files), and a raw text queue for text printers, which gets the page bytes as
// they are through `lp`. The settings block stands for the printer settings a print dialog keeps.

#include "print/engine/pressan_export.h"
#include "report/runtime/device.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace qx::report {
class CPainterPaper;
}

namespace qx::print {

// What the print dialog keeps per printer: kept while the printer name stays the same.
struct PRESSAN_EXPORT PrinterSettings {
    static constexpr std::size_t kMaxNameLength = 32;
    static constexpr int kPortrait = 1;
    static constexpr int kLandscape = 2;

    std::string deviceName; // at most 32 characters
    int copies = 1;
    bool collate = true;
    bool collateSet = false; // the block's collate field counts
    int orientation = kPortrait;
};

// Printer names: local and network queues as the print system lists them, and the default one.
PRESSAN_EXPORT std::vector<std::string> PrinterNames();
PRESSAN_EXPORT std::string DefaultPrinterName();

class PRESSAN_EXPORT CPrinterDC : public report::CDC {
public:
    // An empty name takes the default printer; Valid tells whether the printer exists.
    CPrinterDC(const std::string& printerName, const PrinterSettings* settings);
    ~CPrinterDC() override;
    bool Valid() const { return m_valid; }
    const std::string& PrinterName() const { return m_name; }
    QPrinter& Printer() { return *m_printer; }

    report::CPaper& Paper() override;
    bool StartDoc(std::string_view name) override;
    bool StartPage(std::int32_t width, std::int32_t height) override;
    bool EndPage() override { return true; }
    bool EndDoc() override;
    void AbortDoc() override;
    float LogPixelsX() const override;
    float LogPixelsY() const override;
    void GetPhysicalPageSize(std::int32_t& width, std::int32_t& height) const override;

private:
    std::string m_name;
    bool m_valid = false;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<report::CPainterPaper> m_paper;
    bool m_firstPage = true;
};

// A text printer's queue: the bytes of the pages go to it as one raw job when the document ends.
class PRESSAN_EXPORT CRawPrinterDC : public report::CDC {
public:
    explicit CRawPrinterDC(std::string queue, std::string program = "lp");
    ~CRawPrinterDC() override;
    report::CPaper& Paper() override { return *m_paper; }
    bool StartDoc(std::string_view name) override;
    bool EndDoc() override;
    void AbortDoc() override { m_bytes.clear(); }
    bool IsTextSink() const override { return true; }
    bool WriteText(std::string_view bytes) override;
    // The argument vector of the job for a file of its bytes.
    std::vector<std::string> JobArguments(const std::string& file) const;
    // Why the last job failed.
    const std::string& LastError() const { return m_error; }

private:
    std::string m_queue;
    std::string m_program;
    std::string m_title;
    std::string m_bytes;
    std::string m_error;
    std::unique_ptr<report::CPaper> m_paper;
};

} // namespace qx::print
