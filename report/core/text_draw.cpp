/*
 * Draws a cell on an output device in device units. The text is laid out first, unless the caller
 * has done so through PrepareTextBox, and then the background, the frame and the special object or
 * the text lines are drawn in that order, each over the one before. The layout leaves its result
 * and its margins in the cell's mutable members, and drawing reads them from there. Because of
 * that shared state, one cell must not be drawn from two threads at once, even though the methods
 * are const.
 */
#include "report/core/paper.h"
#include "report/core/saturating.h"
#include "report/core/text_cell.h"
#include "report/core/text_lines.h"

#include <string>

namespace qx::report {

namespace {

// Text alignment values of the device.
constexpr unsigned kDeviceAlignLeft = 0;
constexpr unsigned kDeviceAlignRight = 2;
constexpr unsigned kDeviceAlignCentre = 6;
constexpr int kNullPen = 5;
constexpr int kBackgroundLineColour = 0x10000000;

// Ties a bit of the sides word to the entry of the sides array that holds its look. The neighbours
// are the bits of the two sides that meet this one at its ends: left (4) and right (8) for the top
// side.
struct SideDrawing {
    int bit;                 // the side's bit in the sides word
    rCell::Side side;        // where its colour, width and style come from
    int neighbour1, neighbour2;
};

// Frame sides in the order they are drawn.
constexpr SideDrawing kSideOrder[] = {
    {1, rCell::sideTop, 4, 8},
    {8, rCell::sideRight, 1, 2},
    {2, rCell::sideBottom, 4, 8},
    {4, rCell::sideLeft, 1, 2},
};

void SetPen(CPaper& paper, const rFrameSide& side)
{
    paper.SetLineColor(static_cast<int>(side.colour));
    paper.SetLineStyle(side.style);
    paper.SetLineWidth(side.width);
}

// Start and end of a side; a kind-2 device draws one unit past the end.
void SideEnds(int bit, const rect& r, bool lineDevice, point& from, point& to)
{
    // With a box from left 10 to right 60, the top side ends at 60, or at 61 on a line device.
    const int past = lineDevice ? 1 : 0;
    const std::int32_t right = detail::Add(r.GetRight(), past);
    const std::int32_t bottom = detail::Add(r.GetBottom(), past);
    switch (bit) {
    case 1: from = {r.GetLeft(), r.GetTop()}; to = {right, r.GetTop()}; break;
    case 8: from = {r.GetRight(), r.GetTop()}; to = {r.GetRight(), bottom}; break;
    case 2: from = {r.GetLeft(), r.GetBottom()}; to = {right, r.GetBottom()}; break;
    default: from = {r.GetLeft(), r.GetTop()}; to = {r.GetLeft(), bottom}; break;
    }
}

} // namespace

int CXTextCell::DrawTextBox(CPaper* paper, rect& box, int scaleX, int scaleY, int fontScale) const
{
    ov_string text(expression.View()); // the layout must never change the cell's own expression
    return DrawTextBox(paper, text, box, scaleX, scaleY, fontScale);
}

// Lays out `text` and `box` in place, so both may come back changed, and the frame is drawn around
// the laid-out size. The box must already be in device units, because the layout is called without
// conversion.
int CXTextCell::DrawTextBox(CPaper* paper, ov_string& text, rect& box, int scaleX, int scaleY, int fontScale) const
{
    // A prepared draw takes the result and margins of this cell's last PrepareTextBox. It also
    // skips setting the font and colours, so the paper must still hold those of this cell.
    const int laidOut = m_drawPrepared ? m_prepared : PrepareTextBox(paper, text, box, scaleX, scaleY, fontScale, 0);
    const rect& margins = m_layoutMargins;
    const std::int32_t innerWidth =
        detail::Saturate(static_cast<std::int64_t>(box.GetWidth()) - margins.GetLeft() - margins.GetRight());

    // Frame type 0 gives all four sides the look of the top one. DrawFrame counts on this when it
    // draws such a frame as a single rectangle with the top side's pen.
    if (frameType == 0) {
        const rFrameSide allTop[4] = {sides[sideTop], sides[sideTop], sides[sideTop], sides[sideTop]};
        DrawFrame(paper, box.GetLeft(), box.GetTop(), box.GetWidth(), box.GetHeight(), allTop, frameSides, frameType);
    } else {
        DrawFrame(paper, box.GetLeft(), box.GetTop(), box.GetWidth(), box.GetHeight(), sides, frameSides, frameType);
    }

    // A special cell is drawn even when the margins left no room for text, as this comes before
    // the test of the layout result.
    if (frameType & kSpecialCell) {
        // Either of the two bits is enough to move the object inside the margins.
        if (frameType & kSpecialInsideMargins)
            paper->DrawSpecial(detail::Add(box.GetLeft(), margins.GetLeft()), detail::Add(box.GetTop(), margins.GetTop()),
                               detail::Add(box.GetRight(), -static_cast<std::int64_t>(margins.GetRight())),
                               detail::Add(box.GetBottom(), -static_cast<std::int64_t>(margins.GetBottom())), frameType,
                               binary.GetBuffer(), binary.GetSize(), text, 0);
        else
            paper->DrawSpecial(box.GetLeft(), box.GetTop(), box.GetRight(), box.GetBottom(), frameType,
                               binary.GetBuffer(), binary.GetSize(), binary.SpecialString, 0);
        return 0;
    }
    // With no room inside the margins the cell shows only its background and frame.
    if (laidOut != 1)
        return 0;

    const std::string_view lines = text.View();
    const char* whole = text; // the text's own characters end where its view does
    const std::int64_t lineHeight = paper->GetTextHeight(whole ? whole : "");
    const std::int32_t x = detail::Add(box.GetLeft(), margins.GetLeft());
    std::int64_t y = static_cast<std::int64_t>(box.GetTop()) + margins.GetTop();
    std::size_t pos = 0;
    // A blank line arrives as its break character, not as an empty view, which would end the loop.
    // It prints nothing but still moves y down.
    for (std::string_view line = detail::GetLine(lines, pos); !line.empty(); line = detail::GetLine(lines, pos)) {
        // A text of one line, as most are, is printed as it stands.
        if (!detail::IsBreak(line[0]))
            PrintLine(paper, line.size() == lines.size() ? text : ov_string(line), x, detail::Saturate(y), innerWidth);
        // Rounded to the nearest unit, as the growing of the box in FormatTextBox does, so that
        // the lines fill the height computed there: height 15 at spacing 1500 gives 23. The sum is
        // kept in 64 bits and limited only when a line is printed.
        y += (lineHeight * lineSpacing + 500) / 1000;
    }
    return 0;
}

int CXTextCell::DrawPreparedTextBox(CPaper* paper, rect& box, ov_string& text) const
{
    // The destructor clears the flag even if drawing throws; otherwise later draws of this cell
    // would skip their layout.
    struct PreparedSwitch {
        std::int32_t& flag;
        explicit PreparedSwitch(std::int32_t& f) : flag(f) { flag = 1; }
        ~PreparedSwitch() { flag = 0; }
    } prepared(m_drawPrepared);
    // The scales have no effect here, since only the skipped layout uses them.
    return DrawTextBox(paper, text, box, 100, 100, 100);
}

void CXTextCell::PrintLine(CPaper* paper, const ov_string& line, std::int32_t x, std::int32_t y,
                           std::int32_t innerWidth) const
{
    const std::uint32_t alignment = justification & kAlignMask;
    const int kind = paper->GetPaperKind();
    std::int64_t reference = x;
    // For these two kinds the line is measured here and its left edge is passed. With x 100, inner
    // width 400 and line width 150, right alignment starts at 350 and centred at 225.
    if (kind == CPaper::kKindLineDevice || kind == CPaper::kKindTextPrinter) {
        const std::int64_t lineWidth = paper->GetTextWidth(line);
        if (alignment == kAlignRight)
            reference = x + innerWidth - lineWidth;
        else if (alignment == kAlignCentre)
            reference = x + (innerWidth - lineWidth) / 2;
    } else {
        // Other devices align the line themselves around a reference point: for the same x and
        // inner width that is 500 for right and 300 for centre. An alignment word with both bits
        // set matches neither case and prints from the left.
        unsigned deviceAlignment = kDeviceAlignLeft;
        if (alignment == kAlignRight) {
            reference = static_cast<std::int64_t>(x) + innerWidth;
            deviceAlignment = kDeviceAlignRight;
        } else if (alignment == kAlignCentre) {
            reference = x + innerWidth / 2;
            deviceAlignment = kDeviceAlignCentre;
        }
        paper->SetTextAlign(deviceAlignment);
    }
    const rect own(left, top, detail::Add(left, width), detail::Add(top, height));
    paper->ExtTextOutA(detail::Saturate(reference), y, 0, &own, line, static_cast<unsigned>(line.Len()), nullptr);
}

void CXTextCell::DrawFrame(CPaper* paper, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                           const rFrameSide (&frame)[4], std::int32_t frameSideBits, std::int32_t frameTypeWord) const
{
    // The background comes first, drawn with the null pen so that it has no outline and the sides
    // can be drawn over it. Its fill colour is the one PrepareTextBox set on the paper.
    paper->SetLineColor(kBackgroundLineColour);
    const bool lineDevice = paper->GetPaperKind() == CPaper::kKindLineDevice;
    paper->SetLineWidth(1);
    paper->SetLineStyle(kNullPen);
    // On a line device the bottom edge moves up by one unit: y 0 and height 20 give 19.
    const rect r(x, y, detail::Add(x, w), detail::Saturate(static_cast<std::int64_t>(y) + h - (lineDevice ? 1 : 0)));
    paper->Rectangle(r.GetLeft(), r.GetTop(), detail::Add(r.GetRight(), 1), detail::Add(r.GetBottom(), 1), 0);

    // One rectangle replaces four lines only when all four side bits are set and the frame type is
    // 0, where the sides share one look. The return comes before BeginFrame, so BeginFrame and
    // EndFrame stay paired.
    if (lineDevice && (frameSideBits & 15) == 15 && frameTypeWord == 0) {
        SetPen(*paper, frame[sideTop]);
        paper->Rectangle(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetBottom(), 1);
        return;
    }
    paper->BeginFrame();
    for (const SideDrawing& drawing : kSideOrder) {
        if (!(frameSideBits & drawing.bit))
            continue;
        SetPen(*paper, frame[drawing.side]);
        point from, to;
        SideEnds(drawing.bit, r, lineDevice, from, to);
        paper->MoveTo(from.x, from.y);
        // A neighbour that isn't drawn is passed as 0: with side bits 5 (top and left), the top
        // side reports 4 and 0. The call stands between MoveTo and LineTo because it describes the
        // line about to be drawn.
        if (lineDevice)
            paper->SetCurrLineInfo(drawing.bit, frameSideBits & drawing.neighbour1, frameSideBits & drawing.neighbour2);
        paper->LineTo(to.x, to.y);
    }
    paper->EndFrame();
}

} // namespace qx::report
