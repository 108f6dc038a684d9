#pragma once
// A device that keeps what reaches it: the print job's steps and every line of text drawn, with
// the place it was drawn at, as "page N: text @x,y".

#include "report/runtime/device.h"

#include <string>
#include <vector>

class RecordingPaper : public qx::report::CPaper {
public:
    explicit RecordingPaper(std::vector<std::string>& log) : m_log(log) { SetHiMetricToLogFactor(1000, 1000); }
    int page = 0;

    int GetTextWidth(const char* text) override { return static_cast<int>(std::string(text).size()) * 100; }
    int GetTextHeight(const char*) override { return 400; }
    int ExtTextOutA(int x, int y, unsigned, const qx::report::rect*, const char* text, unsigned length, int*) override
    {
        m_log.push_back("page " + std::to_string(page) + ": " + std::string(text, length) + " @" + std::to_string(x) +
                        "," + std::to_string(y));
        return 1;
    }

private:
    std::vector<std::string>& m_log;
};

class RecordingDC : public qx::report::CDC {
public:
    std::vector<std::string> log;
    std::vector<std::string> text; // the lines of text only
    bool failStartDoc = false;
    int failStartPageAt = 0; // the page (from 1) whose start the device refuses

    RecordingDC() : m_paper(text) {}
    qx::report::CPaper& Paper() override { return m_paper; }
    bool StartDoc(std::string_view name) override
    {
        log.push_back("StartDoc " + std::string(name));
        return !failStartDoc;
    }
    bool StartPage(std::int32_t width, std::int32_t height) override
    {
        if (++m_paper.page == failStartPageAt)
            return false;
        log.push_back("StartPage " + std::to_string(width) + "x" + std::to_string(height));
        return true;
    }
    bool EndPage() override
    {
        log.push_back("EndPage");
        return true;
    }
    bool EndDoc() override
    {
        log.push_back("EndDoc");
        return true;
    }
    void AbortDoc() override { log.push_back("AbortDoc"); }

private:
    RecordingPaper m_paper;
};

// The text of every line drawn, without its page and place: with one line a page, the pages printed.
inline std::vector<std::string> PagesPrinted(const RecordingDC& device)
{
    std::vector<std::string> pages;
    for (const std::string& line : device.text)
        pages.push_back(line.substr(line.find(": ") + 2, line.find(" @") - line.find(": ") - 2));
    return pages;
}
