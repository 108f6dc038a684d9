#pragma once
// The abstract output device: the one road by which report output reaches a printer, a preview
// or a text printout. Every operation has a harmless default; devices override what they support.
// Lengths handed in and out are HiMetric (0.01 mm) where said, device units elsewhere.

#include "report/core/geometry.h"
#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <cstdint>

namespace qx::report {

struct rPage;

class SCRIVEL_EXPORT CPaper {
public:
    // Device kinds that do not align text themselves and get frame details (kind 2) told.
    static constexpr int kKindLineDevice = 2;
    static constexpr int kKindTextPrinter = 4;
    // The line style that draws nothing.
    static constexpr int kNullPen = 5;

    CPaper() = default;
    CPaper(const CPaper&) = default;
    CPaper& operator=(const CPaper&) = default;

    // The document and its pages
    virtual int SetPageSize(std::int32_t& width, std::int32_t& height);
    virtual void GetPageSize(std::int32_t& width, std::int32_t& height);
    virtual void GetMargins(std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom);
    virtual int GetPaperCaps(int index) const;
    virtual int NextPage();
    virtual int PrintPage(int page);
    virtual void BeginDoc();
    virtual void EndDoc();
    virtual void SetReportGenerateState(int state);
    virtual void ClearPage(int page);
    virtual std::int32_t StorePaper(std::int32_t id, void* data);
    virtual std::int32_t RestorePaper(std::int32_t id, void* data);
    virtual std::int32_t UnstorePaper(std::int32_t id, void* data);
    // Drawing
    virtual int ExtTextOutA(int x, int y, unsigned options, const rect* clip, const char* text, unsigned length,
                            int* spacing);
    virtual point MoveTo(int x, int y);
    virtual int LineTo(int x, int y);
    virtual int SetCurrLineInfo(int side, int firstNeighbour, int secondNeighbour);
    // The sides of one cell's frame are drawn between these two: a paper may draw the sides that share
    // a pen as one path, once the frame is done.
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    virtual int Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, int mode);
    virtual int DrawSpecial(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                            std::int32_t frameType, const void* data, std::int32_t size, const ov_string& text,
                            std::int32_t extra);
    virtual void InitPaper(std::uintptr_t handle, rPage* page);
    virtual std::uintptr_t GetHandle();
    virtual int GetPaperKind();
    virtual void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Fonts, pens and measuring
    virtual void SetFontName(const char* name);
    virtual void SetFontColor(int colour);
    virtual void SetFontAttr(unsigned attributes);
    virtual void SetFontSize(unsigned points);
    virtual void SetFillColor(int colour);
    virtual void SetLineColor(int colour);
    virtual void SetBkColor(int colour);
    virtual void SetLineWidth(int width);
    virtual void SetLineStyle(int style);
    virtual int GetTextHeight(const char* text);
    virtual int GetTextWidth(const char* text);
    virtual unsigned SetTextAlign(unsigned alignment);
    virtual ~CPaper() = default;

    void SetHandle(std::uintptr_t handle) { m_handle = handle; }
    void SetHiMetricToLogFactor(float x, float y);
    std::int32_t LogToHiMetricX(std::int32_t value) const;
    std::int32_t LogToHiMetricY(std::int32_t value) const;
    void HiMetricToLogX(std::int32_t& value) const;
    void HiMetricToLog(std::int32_t& x, std::int32_t& y) const;
    void LogToHiMetric(std::int32_t& x, std::int32_t& y) const;
    void HiMetricToLog(rect& r) const;
    void LogToHiMetric(rect& r) const;

private:
    std::uintptr_t m_handle = 0;
    rPage* m_page = nullptr; // not owned
    float m_factorX = 0;     // device units per 1000 HiMetric units
    float m_factorY = 0;
    std::int32_t m_pageWidth = 0; // HiMetric
    std::int32_t m_pageHeight = 0;
};

} // namespace qx::report
