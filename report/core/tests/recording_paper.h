/*
 * Turns each drawing or setting call made through the CPaper interface into one line, built from
 * the call's name and arguments by Log, Hex and Numbers, and appends it to calls in the order
 * received. A test lets report code draw on it, then compares calls, or the part picked out by
 * Calls, with the lines it expects. The measuring calls log nothing. Results are constants and no
 * drawing state is kept, so code that relies on a previous alignment or position being returned
 * gets zeros here.
 */
#pragma once
// An output device that keeps every call as a line of text, measures each character as one unit
// wide and a line as one unit high (unless told otherwise), and converts HiMetric 1:1.

#include "report/core/paper.h"

#include <string>
#include <vector>

class RecordingPaper : public qx::report::CPaper {
public:
    explicit RecordingPaper(int kind = 0) : m_kind(kind) { SetHiMetricToLogFactor(1000, 1000); }

    std::vector<std::string> calls;
    int textHeight = 1;
    // The one margin a test can set; GetMargins writes it and leaves the caller's other three
    // variables as they were.
    std::int32_t rightMargin = 0;

    int GetPaperKind() override { return m_kind; }
    int GetTextWidth(const char* text) override
    {
        int characters = 0;
        // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "ł" is the bytes C5
        // 82, and only C5 counts, so its width is 1. An empty text gives 0.
        for (const char* c = text; *c; ++c)
            characters += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
        return characters;
    }
    int GetTextHeight(const char*) override { return textHeight; }
    void GetMargins(std::int32_t&, std::int32_t&, std::int32_t& right, std::int32_t&) override { right = rightMargin; }

    void SetFontName(const char* name) override { Log("SetFontName " + std::string(name)); }
    void SetFontSize(unsigned points) override { Log("SetFontSize " + std::to_string(points)); }
    void SetFontAttr(unsigned attributes) override { Log("SetFontAttr " + std::to_string(attributes)); }
    void SetFontColor(int colour) override { Log("SetFontColor " + Hex(colour)); }
    void SetFillColor(int colour) override { Log("SetFillColor " + Hex(colour)); }
    void SetLineColor(int colour) override { Log("SetLineColor " + Hex(colour)); }
    void SetLineWidth(int width) override { Log("SetLineWidth " + std::to_string(width)); }
    void SetLineStyle(int style) override { Log("SetLineStyle " + std::to_string(style)); }
    unsigned SetTextAlign(unsigned alignment) override
    {
        Log("SetTextAlign " + std::to_string(alignment));
        return 0;
    }
    int Rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, int mode) override
    {
        Log("Rectangle " + Numbers({l, t, r, b, mode}));
        return 0;
    }
    qx::report::point MoveTo(int x, int y) override
    {
        Log("MoveTo " + Numbers({x, y}));
        return {};
    }
    int LineTo(int x, int y) override
    {
        Log("LineTo " + Numbers({x, y}));
        return 0;
    }
    int SetCurrLineInfo(int side, int first, int second) override
    {
        Log("SetCurrLineInfo " + Numbers({side, first, second}));
        return 0;
    }
    int ExtTextOutA(int x, int y, unsigned options, const qx::report::rect* clip, const char* text, unsigned length,
                    int* spacing) override
    {
        // The clip rectangle is read without a test, so it must not be null. The length is in
        // bytes, and of the spacing only its presence is recorded. The cast is needed because a
        // braced list of int refuses an unsigned variable.
        Log("ExtTextOutA " + Numbers({x, y, static_cast<int>(options)}) + " [" +
            Numbers({clip->GetLeft(), clip->GetTop(), clip->GetRight(), clip->GetBottom()}) + "] '" +
            std::string(text, length) + "'" + (spacing ? " spacing" : ""));
        return 0;
    }
    int DrawSpecial(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t frameType,
                    const void*, std::int32_t size, const qx::report::ov_string& text, std::int32_t extra) override
    {
        // The data pointer is left out of the line; just its size is logged.
        Log("DrawSpecial " + Numbers({l, t, r, b, frameType, size, extra}) + " '" + std::string(text.View()) + "'");
        return 0;
    }

    // The calls whose text begins with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // Searching backwards from position 0 can match only at the start: "SetFont" finds
        // SetFontName and SetFontSize, and an empty prefix returns all calls.
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

private:
    void Log(const std::string& call) { calls.push_back(call); }
    static std::string Hex(int value)
    {
        // A 32-bit value needs at most eight digits and the end mark, so 16 bytes suffice. There
        // is no prefix or padding: 0x00FF00 gives "FF00".
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(value));
        return buffer;
    }
    static std::string Numbers(std::initializer_list<int> values)
    {
        std::string text;
        for (int v : values)
            text += (text.empty() ? "" : ",") + std::to_string(v);
        return text;
    }

    int m_kind;
};
