/*
 * Implements the larger accessors of a report cell: the bytes of a special cell, the values a new
 * cell starts with, and the setters that work on bit words and on the four frame sides. Layout and
 * drawing later read the fields stored here. Positions and margins are stored as given, while a
 * frame side outside 0 to 4 is ignored on writing and reads as 0.
 */
#include "report/core/text_cell.h"

#include <cstring>

namespace qx::report {

void rBinaryData::SetBuffer(const void* data, std::int32_t size)
{
    // Null data or a size of 0 or less empties the buffer, and GetBuffer then returns null.
    if (!data || size <= 0) {
        m_bytes.clear();
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_bytes.assign(bytes, bytes + size);
}

void rBinaryData::SetSize(std::int32_t size)
{
    m_bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
}

CXTextCell::CXTextCell(int group)
{
    visible = 1;
    expression = "0";
    width = 2000;
    height = 1000;
    logic = kWrapWords;
    leftMargin = topMargin = rightMargin = bottomMargin = 30;
    backColour = 0xC4FFFF;
    // The side bits 1, 2, 4 and 8 together, so the frame is drawn on all four sides.
    frameSides = 15;
    for (rFrameSide& side : sides)
        side = {0, 1, 0};
    fontName = "Arial CE";
    fontSize = 12;
    // Spacing is in thousandths of the font's line height; 1000 is single spacing.
    lineSpacing = 1000;
    groupId = group;
}

void CXTextCell::SetPos(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h)
{
    left = l;
    top = t;
    width = w;
    height = h;
}

void CXTextCell::GetPos(std::int32_t& l, std::int32_t& t, std::int32_t& w, std::int32_t& h) const
{
    l = left;
    t = top;
    w = width;
    h = height;
}

void CXTextCell::SetTextWrapMode(std::int32_t mode, int on)
{
    // Switching a mode on first clears the other wrap modes, since the layout acts on one mode bit
    // only: logic 136 (128 + 8) with mode 4 becomes 132. Switching off clears just the given bits,
    // so another mode that is set stays.
    if (on)
        logic = (logic & ~kWrapMask) | mode;
    else
        logic &= ~mode;
}

void CXTextCell::SetMargins(std::int32_t l, std::int32_t t, std::int32_t b, std::int32_t r)
{
    leftMargin = l;
    topMargin = t;
    bottomMargin = b;
    rightMargin = r;
}

void CXTextCell::GetMargins(std::int32_t& l, std::int32_t& t, std::int32_t& b, std::int32_t& r) const
{
    l = leftMargin;
    t = topMargin;
    b = bottomMargin;
    r = rightMargin;
}

rFrameSide* CXTextCell::SideAt(int side)
{
    // Side numbers start at 1 and the array at 0. Side 0 gives null here, so the setters handle it
    // before they call this.
    return side >= 1 && side <= 4 ? &sides[side - 1] : nullptr;
}

void CXTextCell::SetFrameColor(std::uint32_t colour, int side)
{
    if (side == 0)
        for (rFrameSide& s : sides)
            s.colour = colour;
    else if (rFrameSide* s = SideAt(side))
        s->colour = colour;
}

void CXTextCell::SetFrameWidth(std::int32_t value, int side)
{
    if (side == 0)
        for (rFrameSide& s : sides)
            s.width = value;
    else if (rFrameSide* s = SideAt(side))
        s->width = value;
}

void CXTextCell::SetFrameStyle(std::int32_t style, int side)
{
    if (side == 0)
        for (rFrameSide& s : sides)
            s.style = style;
    else if (rFrameSide* s = SideAt(side))
        s->style = style;
}

std::uint32_t CXTextCell::GetFrameColor(int side) const
{
    return side >= 0 && side <= 4 ? sides[side == 0 ? 0 : side - 1].colour : 0;
}

std::int32_t CXTextCell::GetFrameWidth(int side) const
{
    return side >= 0 && side <= 4 ? sides[side == 0 ? 0 : side - 1].width : 0;
}

std::int32_t CXTextCell::GetFrameStyle(int side) const
{
    return side >= 0 && side <= 4 ? sides[side == 0 ? 0 : side - 1].style : 0;
}

void CXTextCell::SetFontAttrFlag(std::uint32_t bits, int on)
{
    fontAttr = static_cast<std::int32_t>(on ? (static_cast<std::uint32_t>(fontAttr) | bits)
                                            : (static_cast<std::uint32_t>(fontAttr) & ~bits));
}

void CXTextCell::SetJustFlag(std::uint32_t bits, int on)
{
    if (!on) {
        justification &= ~bits;
        return;
    }
    // One horizontal alignment replaces another.
    if (bits == 0 || (bits & (kAlignRight | kAlignCentre)))
        justification &= ~kAlignMask;
    // Bits 0 with `on` set has just cleared the alignment, which means left. Bits outside the
    // alignment mask leave the alignment alone.
    justification |= bits;
}

ov_string CXTextCell::GetNumberSeparators() const
{
    // Built through the getters, so a separator that isn't stored comes out as a blank: a stored
    // "," gives a comma and a blank.
    const char text[3] = {GetRangeSeparator(), GetDecimalSeparator(), 0};
    return ov_string(text);
}

ov_string CXTextCell::GetDateSeparators() const
{
    const char text[3] = {GetDateSeparator(), GetHourSeparator(), 0};
    return ov_string(text);
}

// The string is first padded with blanks so that character i exists. The write detaches the
// string from any copy that shares it, so a copied cell keeps its own separators.
void CXTextCell::SetCharAt(ov_string& s, int i, char c)
{
    // The length becomes at least 2, so setting the first separator of an empty string also
    // creates the second one as a blank.
    if (s.Len() <= i)
        s.SetLen(static_cast<unsigned>(i + 1 > 2 ? i + 1 : 2));
    s[i] = c;
}

} // namespace qx::report
