/*
 * Fits a cell's text into its box on a given device. PrepareTextBox turns box and margins into
 * device units, sets the font on the paper and passes the room inside the margins to
 * FormatTextBox, then adds the margins back and returns the new size in the box. FormatTextBox
 * widens, wraps, grows and cuts in that order, each step working on the text and size the one
 * before left. Text is measured with the paper's current font, so the font must be set before any
 * formatting. The result and the margins stay in the cell for drawing.
 */
#include "report/core/paper.h"
#include "report/core/saturating.h"
#include "report/core/text_cell.h"
#include "report/core/text_lines.h"

#include <algorithm>
#include <string>

namespace qx::report {

namespace {

// Multiplies in 64 bits and drops the fraction: 75 percent of 30 is 22.
std::int32_t Percent(std::int32_t value, int percent)
{
    if (percent == 100)
        return value;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * percent / 100);
}

// Rebuilds the text line by line, each line followed by LF; an empty line keeps its own break
// character before that LF, so an empty line read as LF becomes two breaks and one read as CR
// becomes the pair CR LF.
template <class Transform>
std::string RebuildLines(std::string_view text, Transform transform)
{
    std::string out;
    std::size_t pos = 0;
    for (std::string_view line = detail::GetLine(text, pos); !line.empty(); line = detail::GetLine(text, pos)) {
        if (line.size() == 1 && detail::IsBreak(line[0]))
            out += line;
        else
            out += transform(line);
        // The last line gets its LF too, so a rebuilt text that isn't empty ends in a break.
        out += '\n';
    }
    return out;
}

// The first `keep` lines, each followed by CR (a line that is a lone CR already is one break).
std::string FirstLines(std::string_view text, std::int64_t keep)
{
    std::string out;
    std::size_t pos = 0;
    // A count of 0 gives an empty text, and a text with fewer lines ends the loop early.
    for (std::int64_t n = 0; n < keep; ++n) {
        const std::string_view line = detail::GetLine(text, pos);
        if (line.empty())
            break;
        out += line;
        if (line != "\r")
            out += '\r';
    }
    return out;
}

} // namespace

int CXTextCell::PrepareTextBox(CPaper* paper, ov_string& text, rect& box, int scaleX, int scaleY, int fontScale,
                               int convert) const
{
    // Kept in the caller's units, so that edges the layout doesn't move can be returned exactly.
    const rect original = box;
    if (convert)
        paper->HiMetricToLog(box);
    rect margins(leftMargin, topMargin, rightMargin, bottomMargin);
    paper->HiMetricToLog(margins);
    // The scales apply to the margins and the font only; the box is expected at its final size.
    margins.SetRect(Percent(margins.GetLeft(), scaleX), Percent(margins.GetTop(), scaleY),
                    Percent(margins.GetRight(), scaleX), Percent(margins.GetBottom(), scaleY));
    const std::int32_t boxWidth = box.GetWidth();
    const std::int32_t boxHeight = box.GetHeight();
    const std::int64_t marginsWidth = static_cast<std::int64_t>(margins.GetLeft()) + margins.GetRight();
    const std::int64_t marginsHeight = static_cast<std::int64_t>(margins.GetTop()) + margins.GetBottom();
    std::int32_t width = detail::Add(boxWidth, -marginsWidth);
    std::int32_t height = detail::Add(boxHeight, -marginsHeight);

    const char* font = fontName;
    paper->SetFontName(font ? font : "");
    paper->SetFontSize(static_cast<unsigned>(Percent(fontSize, fontScale)));
    paper->SetFontAttr(static_cast<unsigned>(fontAttr));
    paper->SetFillColor(static_cast<int>(backColour));
    paper->SetFontColor(static_cast<int>(fontColour));

    int result = 0;
    // A growing cell may start with no height inside its margins, because FormatTextBox can raise
    // it. Without width nothing can be laid out, and text and size stay as they were.
    if (width > 0 && (height > 0 || (logic & kGrow))) {
        // Only a cell that widens needs the room the page leaves it.
        std::int32_t maxWidth = 0;
        if (logic & kWiden) {
            std::int32_t pageWidth = 0, pageHeight = 0;
            paper->GetPageSize(pageWidth, pageHeight);
            paper->HiMetricToLog(pageWidth, pageHeight);
            std::int32_t pageLeft = 0, pageTop = 0, pageRight = 0, pageBottom = 0;
            paper->GetMargins(pageLeft, pageTop, pageRight, pageBottom);
            paper->HiMetricToLogX(pageRight);
            // The room from the box's left edge to the page's right margin: page width 2100, left
            // 500 and margin 100 leave 1500.
            maxWidth = detail::Saturate(static_cast<std::int64_t>(pageWidth) - box.GetLeft() - pageRight);
        }
        FormatTextBox(paper, text, width, height, lineSpacing, logic, justification, maxWidth);
        result = 1;
    }
    width = detail::Add(width, marginsWidth);
    height = detail::Add(height, marginsHeight);
    // A later DrawPreparedTextBox relies on these two instead of laying the text out again.
    m_prepared = result;
    m_layoutMargins = margins;

    if (convert) {
        // An edge is converted back only if its size changed. Otherwise the rounding of the two
        // conversions could shift a box that the layout left alone.
        const std::int32_t right =
            width != boxWidth ? detail::Add(original.GetLeft(), paper->LogToHiMetricX(width)) : original.GetRight();
        const std::int32_t bottom =
            height != boxHeight ? detail::Add(original.GetTop(), paper->LogToHiMetricY(height)) : original.GetBottom();
        box.SetRect(original.GetLeft(), original.GetTop(), right, bottom);
    } else {
        box.SetRect(box.GetLeft(), box.GetTop(), detail::Add(box.GetLeft(), width), detail::Add(box.GetTop(), height));
    }
    return result;
}

void CXTextCell::FormatTextBox(CPaper* paper, ov_string& text, std::int32_t& width, std::int32_t& height,
                               std::int32_t spacing, std::int32_t logicWord, std::uint32_t just,
                               std::int32_t maxWidth) const
{
    // Most texts fit as they stand: the text is copied only once a rule changes it.
    const std::string_view given = text.View();
    std::string changed;
    bool isChanged = false;
    const auto laid = [&] { return isChanged ? std::string_view(changed) : given; };
    // `next` is a complete string of its own by the time it is moved in, so a transform may read
    // the old text through laid() while building it.
    const auto change = [&](std::string next) {
        changed = std::move(next);
        isChanged = true;
    };
    if ((logicWord & kWiden) && paper->GetPaperKind() != CPaper::kKindTextPrinter) {
        const std::int32_t widest = detail::WidestLine(*paper, laid());
        // With width 200 and a limit of 500, a widest line of 300 gives 300 and one of 800 gives
        // 500. The wrapping below then works with the new width.
        if (widest > width)
            width = widest > maxWidth ? maxWidth : widest;
    }
    // The modes are single bits. A word with none of them, or with two at once, matches no case
    // and leaves the lines as they are.
    switch (logicWord & kWrapMask) {
    case kWrapCut:
        if (detail::WidestLine(*paper, laid()) > width)
            change(RebuildLines(laid(), [&](std::string_view line) {
                return detail::CutLine(*paper, line, width, just);
            }));
        break;
    case kWrapReplace:
        if (detail::WidestLine(*paper, laid()) > width) {
            // The replacement is itself cut to the width once, then stands in for each line that
            // is too wide. At width 100, a line of 80 stays and one of 140 is replaced.
            const std::string replacement = detail::CutLine(*paper, replaceString.View(), width, just);
            change(RebuildLines(laid(), [&](std::string_view line) {
                return detail::TextWidth(*paper, line) <= width ? std::string(line) : replacement;
            }));
        }
        break;
    case kWrapWords:
        if (detail::TextWidth(*paper, laid()) > width)
            change(detail::WrapWords(*paper, laid(), width));
        break;
    default:
        break;
    }
    // Counted after wrapping, which can change the number of lines, and only if a height rule
    // needs it.
    const std::int64_t lines = logicWord & (kGrow | kCutToHeight) ? detail::GetNoLines(laid()) : 0;
    if (logicWord & kGrow) {
        const std::int64_t lineHeight = (static_cast<std::int64_t>(detail::TextHeight(*paper, laid())) * spacing + 500) / 1000;
        // Growing never lowers the height: 3 lines of 19 raise 40 to 57, but leave 60 as it is.
        if (lines * lineHeight > height)
            height = detail::Saturate(lines * lineHeight);
        if (logicWord & kGrowToR1) {
            std::int32_t limit = r[0];
            paper->HiMetricToLogX(limit); // the horizontal factor, as the report manager expects
            // The limit applies even when the text didn't grow the box, so an R1 below the given
            // height lowers it.
            height = std::min(height, limit);
        }
    }
    if (logicWord & kCutToHeight) {
        // Rounded down here, so a height that was just grown to fit isn't cut again unless R1
        // limited it. A line height of 0 skips the cut and so avoids a division by zero.
        const std::int64_t lineHeight = static_cast<std::int64_t>(detail::TextHeight(*paper, laid())) * spacing / 1000;
        if (lineHeight > 0 && lines * lineHeight > height) {
            // Only whole lines stay: height 50 with lines of 16 keeps 3, and a height below one
            // line leaves an empty text.
            change(FirstLines(laid(), height / lineHeight));
        }
    }
    // `given` still views the caller's string, which is why that string is replaced only here, at
    // the end, and only if the result differs.
    if (isChanged && changed != given)
        text = ov_string(std::string_view(changed));
}

} // namespace qx::report
