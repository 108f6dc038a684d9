#pragma once
// A page of a text printout as a grid of characters. The text cells draw on it as on a text
// printer (kind 4): characters land in cells of a fixed pitch, frame lines become '-', '|' and
// the junction characters of a 15-character line pattern.

#include "report/core/paper.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx::report {

struct CharMetrics {
    std::int32_t width = 254;  // 10 characters per inch
    std::int32_t height = 423; // 6 lines per inch
};

class CCharGridPaper : public CPaper {
public:
    // Characters of the pattern by the directions a line leaves a place in: top-left, top,
    // top-right, left, right, bottom-left, bottom, bottom-right, four T-junctions, inner vertical,
    // inner horizontal, cross.
    static constexpr const char* kDefaultPattern = "+-+||+-+++++|-+";

    CCharGridPaper(CharMetrics metrics, std::int32_t width, std::int32_t height, std::string pattern);

    int GetPaperKind() override { return kKindTextPrinter; }
    int GetTextWidth(const char* text) override;
    int GetTextHeight(const char*) override { return m_metrics.height; }
    int ExtTextOutA(int x, int y, unsigned options, const rect* clip, const char* text, unsigned length,
                    int* spacing) override;
    point MoveTo(int x, int y) override;
    int LineTo(int x, int y) override;
    int Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, int mode) override;
    void SetLineStyle(int style) override { m_lineStyle = style; }

    // The rows of the page as UTF-8 text, trailing blanks and trailing empty rows removed.
    std::vector<std::string> Lines() const;

private:
    enum Direction : std::uint8_t { up = 1, down = 2, left = 4, right = 8 };
    int Column(std::int32_t x) const;
    int Row(std::int32_t y) const;
    void Mark(int row, int column, std::uint8_t directions);
    char Junction(std::uint8_t directions) const;

    CharMetrics m_metrics;
    int m_columns;
    int m_rows;
    std::string m_pattern;
    std::vector<std::vector<char32_t>> m_text;
    std::vector<std::vector<std::uint8_t>> m_lines;
    point m_current;
    int m_lineStyle = 0;
};

} // namespace qx::report
