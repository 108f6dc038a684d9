#pragma once
// Output devices: where pages end up. A device lends a paper (a CPaper in HiMetric units) for each
// page and runs the print job around the pages. The screen-compatible device only measures; the
// PDF device writes a file; printers and raw text queues come from the print engine.

#include "report/core/paper.h"
#include "report/runtime/runtime_export.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class QPdfWriter;
class QPainter;

namespace qx::report {

class CPainterPaper;

class RUNTIME_EXPORT CDC {
public:
    virtual ~CDC();
    // The paper of the page being drawn (between StartPage and EndPage).
    virtual CPaper& Paper() = 0;
    virtual bool StartDoc(std::string_view name);
    // The page's size in HiMetric; each page may have its own.
    virtual bool StartPage(std::int32_t width, std::int32_t height);
    virtual bool EndPage();
    virtual bool EndDoc();
    virtual void AbortDoc();
    // Pixels per inch, for the scale of the printer to the screen.
    virtual float LogPixelsX() const { return 96; }
    virtual float LogPixelsY() const { return 96; }
    // The physical page in HiMetric; 0 when the device has none.
    virtual void GetPhysicalPageSize(std::int32_t& width, std::int32_t& height) const;
    // A device that takes the bytes of text pages as they are (a raw printer queue, a text file).
    virtual bool IsTextSink() const { return false; }
    // Text for it in 8 bits (windows-1250), as printers take it, rather than UTF-8.
    virtual bool EightBitText() const { return true; }
    virtual bool WriteText(std::string_view bytes);
};

// A device compatible with the screen: it measures text and draws nowhere.
class RUNTIME_EXPORT CMeasuringDC : public CDC {
public:
    CMeasuringDC();
    ~CMeasuringDC() override;
    CPaper& Paper() override;

private:
    std::unique_ptr<CPainterPaper> m_paper;
};

// Pages drawn with a painter the caller holds (a window's, a picture's): its transform maps HiMetric.
class RUNTIME_EXPORT CPainterDC : public CDC {
public:
    explicit CPainterDC(QPainter& painter);
    ~CPainterDC() override;
    CPaper& Paper() override;

private:
    std::unique_ptr<CPainterPaper> m_paper;
};

// Pages into a PDF file; the file is complete after EndDoc and removed after AbortDoc. Without a
// file the device only lays pages out, on the metrics the PDF would have.
class RUNTIME_EXPORT CPdfDC : public CDC {
public:
    explicit CPdfDC(std::filesystem::path file);
    ~CPdfDC() override;
    CPaper& Paper() override;
    bool StartDoc(std::string_view name) override;
    bool StartPage(std::int32_t width, std::int32_t height) override;
    bool EndPage() override;
    bool EndDoc() override;
    void AbortDoc() override;
    float LogPixelsX() const override { return kResolution; }
    float LogPixelsY() const override { return kResolution; }

    static constexpr int kResolution = 1200;

private:
    std::filesystem::path m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<CPainterPaper> m_paper;
    bool m_firstPage = true;
};

// Text pages into a file: what a raw text printer would get. Written whole at EndDoc.
class RUNTIME_EXPORT CTextFileDC : public CDC {
public:
    explicit CTextFileDC(std::filesystem::path file);
    ~CTextFileDC() override;
    CPaper& Paper() override;
    bool EndDoc() override;
    void AbortDoc() override;
    bool IsTextSink() const override { return true; }
    bool EightBitText() const override { return false; }
    bool WriteText(std::string_view bytes) override;

private:
    std::filesystem::path m_file;
    std::string m_bytes;
    std::unique_ptr<CPaper> m_paper;
};

} // namespace qx::report
