#pragma once
// One cell of a report: a rectangle that shows the value of an expression as text, with its font,
// colours, margins, alignment, wrapping rules, frame and formats, or, as a special cell, an object
// the output device draws. rCell holds every stored field; CXTextCell adds the accessors, the
// layout on an output device and the drawing through it. Lengths are HiMetric (0.01 mm).

#include "report/core/geometry.h"
#include "report/core/ov_array.h"
#include "report/core/ov_string.h"
#include "report/core/scrivel_export.h"

#include <cstdint>
#include <vector>

namespace qx::report {

class CPaper;

// Data of a special cell (a picture, for instance), owned by the cell: copies get their own bytes.
class SCRIVEL_EXPORT rBinaryData {
public:
    const std::uint8_t* GetBuffer() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    std::int32_t GetSize() const { return static_cast<std::int32_t>(m_bytes.size()); }
    void SetBuffer(const void* data, std::int32_t size);
    // The buffer made `size` bytes long: the bytes it had are kept as far as they reach, new ones are
    // zero; 0 or less leaves no buffer.
    void SetSize(std::int32_t size);
    bool operator==(const rBinaryData&) const = default;

    ov_string SpecialString;

private:
    std::vector<std::uint8_t> m_bytes;
};

struct SCRIVEL_EXPORT rFrameSide {
    std::uint32_t colour = 0;
    std::int32_t width = 0;
    std::int32_t style = 0;
    bool operator==(const rFrameSide&) const = default;
};

// Stored fields of a cell, in the order the report file keeps them.
struct SCRIVEL_EXPORT rCell {
    // Logic word: wrap mode and layout switches.
    static constexpr std::int32_t kCutToHeight = 2;
    static constexpr std::int32_t kWrapCut = 4;
    static constexpr std::int32_t kWrapWords = 8;
    static constexpr std::int32_t kWrapReplace = 16;
    static constexpr std::int32_t kWrapMask = 28;
    static constexpr std::int32_t kWiden = 64;
    static constexpr std::int32_t kGrow = 128;
    static constexpr std::int32_t kPushesGroupBottom = 256;
    static constexpr std::int32_t kOldLineFlags = 0x600;
    static constexpr std::int32_t kGrowToR1 = 2048;
    // Tab word: placement codes, and the marks of a group run's first and last cell.
    static constexpr std::uint32_t kXTabBits = 0xFF;
    static constexpr std::uint32_t kYTabBits = 0xFF00;
    static constexpr std::uint32_t kAreaBits = 0xF0000;
    static constexpr std::uint32_t kFirstOfRun = 0x10000;
    static constexpr std::uint32_t kLastOfRun = 0x20000;
    // Frame type word.
    static constexpr std::int32_t kSpecialCell = 4;
    static constexpr std::int32_t kSpecialInsideMargins = 256 | 512;
    // Justification: horizontal alignment in bits 4-5.
    static constexpr std::uint32_t kAlignMask = 48;
    static constexpr std::uint32_t kAlignRight = 16;
    static constexpr std::uint32_t kAlignCentre = 32;

    enum Side { sideTop = 0, sideBottom = 1, sideLeft = 2, sideRight = 3 };

    std::int32_t visible = 0;
    ov_string expression;
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t logic = 0;
    std::uint32_t tab = 0;
    std::int32_t leftMargin = 0;
    std::int32_t topMargin = 0;
    std::int32_t rightMargin = 0;
    std::int32_t bottomMargin = 0;
    std::int32_t frameType = 0;
    std::uint32_t backColour = 0;
    std::int32_t frameSides = 0;
    rFrameSide sides[4]; // top, bottom, left, right
    ov_string fontName;
    std::int32_t fontSize = 0;
    std::uint32_t fontColour = 0;
    std::int32_t fontAttr = 0;
    std::uint32_t justification = 0;
    std::int32_t lineSpacing = 0;
    std::int32_t spare = 0;
    ov_string replaceString;
    std::int32_t res = 0;
    std::int32_t groupId = 0;
    std::int32_t r[5] = {}; // R1 to R5
    std::int32_t styleId = 0;
    std::uint32_t privateMask = 0;
    std::uint32_t privateMaskEx = 0;
    ov_string styleName;
    ov_string alias;
    ov_string numberFormat;
    ov_string numberSeparators;
    ov_string dateFormat;
    ov_string dateSeparators;
    char curGroupSymbol = ' ';
    char curCommaSymbol = ',';
    std::int32_t curFractDigits = 2;
    std::int32_t curGroupDigits = 3;
    std::int32_t curFormatFromSystem = 1;
    rBinaryData binary;
};

class SCRIVEL_EXPORT CXTextCell : public rCell {
public:
    explicit CXTextCell(int group = 0);

    rCell& GetData() { return *this; }
    void SetData(const rCell& data) { static_cast<rCell&>(*this) = data; }

    int GetVisible() const { return visible; }
    void SetVisible(int on) { visible = on; }
    ov_string GetExpr() const { return expression; }
    void SetExpr(ov_string text) { expression = std::move(text); }
    std::int32_t GetTop() const { return top; }
    void SetTop(std::int32_t value) { top = value; }
    std::int32_t GetLeft() const { return left; }
    void SetLeft(std::int32_t value) { left = value; }
    std::int32_t GetWidth() const { return width; }
    void SetWidth(std::int32_t value) { width = value; }
    std::int32_t GetHeight() const { return height; }
    void SetHeight(std::int32_t value) { height = value; }
    void SetPos(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h);
    void GetPos(std::int32_t& l, std::int32_t& t, std::int32_t& w, std::int32_t& h) const;

    std::int32_t GetWrdWrap() const { return logic; }
    void SetWrdWrap(std::int32_t word) { logic = word; }
    std::int32_t GetCellLogic() const { return logic; }
    void SetCellLogic(std::int32_t bits, int on) { logic = on ? (logic | bits) : (logic & ~bits); }
    // 1 when any of the bits is set in the logic word.
    int IsCellLogicOn(std::int32_t bits) const { return (logic & bits) ? 1 : 0; }
    void SetTextWrapMode(std::int32_t mode, int on);

    std::uint32_t GetXTab() const { return tab & kXTabBits; }
    void SetXTab(std::uint32_t value) { tab = (tab & ~kXTabBits) | (value & kXTabBits); }
    std::uint32_t GetYTab() const { return tab & kYTabBits; }
    void SetYTab(std::uint32_t value) { tab = (tab & ~kYTabBits) | (value & kYTabBits); }
    std::uint32_t GetArea() const { return tab & kAreaBits; }
    void SetArea(std::uint32_t value) { tab = (tab & ~kAreaBits) | (value & kAreaBits); }

    std::int32_t GetLeftMargin() const { return leftMargin; }
    void SetLeftMargin(std::int32_t value) { leftMargin = value; }
    std::int32_t GetTopMargin() const { return topMargin; }
    void SetTopMargin(std::int32_t value) { topMargin = value; }
    std::int32_t GetRightMargin() const { return rightMargin; }
    void SetRightMargin(std::int32_t value) { rightMargin = value; }
    std::int32_t GetBottomMargin() const { return bottomMargin; }
    void SetBottomMargin(std::int32_t value) { bottomMargin = value; }
    // The third value is the bottom margin and the fourth the right one.
    void SetMargins(std::int32_t l, std::int32_t t, std::int32_t b, std::int32_t r);
    void GetMargins(std::int32_t& l, std::int32_t& t, std::int32_t& b, std::int32_t& r) const;

    int IsFrameType(std::int32_t bits) const { return (frameType & bits) ? 1 : 0; }
    void SetFrameType(std::int32_t bits, int on) { frameType = on ? (frameType | bits) : (frameType & ~bits); }
    int IsSpecialCell() const { return IsFrameType(kSpecialCell); }
    std::uint32_t GetBackColor() const { return backColour; }
    void SetBackColor(std::uint32_t colour) { backColour = colour; }
    std::int32_t GetFrameAttr() const { return frameSides; }
    void SetFrameAttr(std::int32_t value) { frameSides = value; }
    // Sides 1 top, 2 bottom, 3 left, 4 right; 0 sets all four and reads the top one.
    void SetFrameColor(std::uint32_t colour, int side);
    void SetFrameWidth(std::int32_t value, int side);
    void SetFrameStyle(std::int32_t style, int side);
    std::uint32_t GetFrameColor(int side) const;
    std::int32_t GetFrameWidth(int side) const;
    std::int32_t GetFrameStyle(int side) const;

    ov_string GetFontName() const { return fontName; }
    void SetFontName(ov_string name) { fontName = std::move(name); }
    std::int32_t GetFontSize() const { return fontSize; }
    void SetFontSize(std::int32_t points) { fontSize = points; }
    std::uint32_t GetFontColor() const { return fontColour; }
    void SetFontColor(std::uint32_t colour) { fontColour = colour; }
    std::int32_t GetFontAttr() const { return fontAttr; }
    void SetFontAttr(std::int32_t value) { fontAttr = value; }
    std::uint32_t GetFontAttrFlag(std::uint32_t mask) const { return mask ? (fontAttr & mask) : fontAttr; }
    void SetFontAttrFlag(std::uint32_t bits, int on);
    // Transparent text: bit 16 of the font attributes clear.
    int GetTextTransparent() const { return (fontAttr & kOpaqueText) ? 0 : 1; }
    void SetTextTransparent(int on) { SetFontAttrFlag(kOpaqueText, !on); }
    std::uint32_t GetJustFlag(std::uint32_t mask) const { return mask ? (justification & mask) : justification; }
    void SetJustFlag(std::uint32_t bits, int on);
    std::int32_t GetLineSpace() const { return lineSpacing; }
    void SetLineSpace(std::int32_t value) { lineSpacing = value; }
    ov_string GetReplaceString() const { return replaceString; }
    void SetReplaceString(ov_string text) { replaceString = std::move(text); }

    std::int32_t GetRes() const { return res; }
    void SetRes(std::int32_t value) { res = value; }
    std::int32_t GetGroupId() const { return groupId; }
    void SetGroupId(std::int32_t value) { groupId = value; }
    std::int32_t GetR1() const { return r[0]; }
    void SetR1(std::int32_t value) { r[0] = value; }
    std::int32_t GetR2() const { return r[1]; }
    void SetR2(std::int32_t value) { r[1] = value; }
    std::int32_t GetR3() const { return r[2]; }
    void SetR3(std::int32_t value) { r[2] = value; }
    std::int32_t GetR4() const { return r[3]; }
    void SetR4(std::int32_t value) { r[3] = value; }
    std::int32_t GetR5() const { return r[4]; }
    void SetR5(std::int32_t value) { r[4] = value; }
    std::int32_t GetStyleId() const { return styleId; }
    void SetStyleId(std::int32_t value) { styleId = value; }
    std::uint32_t GetPrivateMask() const { return privateMask; }
    void SetPrivateMask(std::uint32_t bits, int on) { privateMask = on ? (privateMask | bits) : (privateMask & ~bits); }
    std::uint32_t GetPrivateMaskEx() const { return privateMaskEx; }
    void SetPrivateMaskEx(std::uint32_t bits, int on)
    {
        privateMaskEx = on ? (privateMaskEx | bits) : (privateMaskEx & ~bits);
    }
    ov_string GetStyleName() const { return styleName; }
    void SetStyleName(ov_string name) { styleName = std::move(name); }
    ov_string GetAlias() const { return alias; }
    void SetAlias(ov_string name) { alias = std::move(name); }

    ov_string GetNumberFormatA() const { return numberFormat; }
    void SetNumberFormat(ov_string format) { numberFormat = std::move(format); }
    ov_string GetNumberSeparators() const;
    void SetNumberSeparators(ov_string separators) { numberSeparators = std::move(separators); }
    char GetRangeSeparator() const { return CharAt(numberSeparators, 0); }
    void SetRangeSeparator(char c) { SetCharAt(numberSeparators, 0, c); }
    char GetDecimalSeparator() const { return CharAt(numberSeparators, 1); }
    void SetDecimalSeparator(char c) { SetCharAt(numberSeparators, 1, c); }
    ov_string GetDateFormatA() const { return dateFormat; }
    void SetDateFormat(ov_string format) { dateFormat = std::move(format); }
    ov_string GetDateSeparators() const;
    void SetDateSeparators(ov_string separators) { dateSeparators = std::move(separators); }
    char GetDateSeparator() const { return CharAt(dateSeparators, 0); }
    void SetDateSeparator(char c) { SetCharAt(dateSeparators, 0, c); }
    char GetHourSeparator() const { return CharAt(dateSeparators, 1); }
    void SetHourSeparator(char c) { SetCharAt(dateSeparators, 1, c); }
    char GetCurGrpSymbol() const { return curGroupSymbol; }
    void SetCurGrpSymbol(char c) { curGroupSymbol = c; }
    char GetCurCommaSymbol() const { return curCommaSymbol; }
    void SetCurCommaSymbol(char c) { curCommaSymbol = c; }
    std::int32_t GetCurFractCharsNo() const { return curFractDigits; }
    void SetCurFractCharsNo(std::int32_t value) { curFractDigits = value; }
    std::int32_t GetCurGrpCharsNo() const { return curGroupDigits; }
    void SetCurGrpCharsNo(std::int32_t value) { curGroupDigits = value; }
    int IsCurFormatFromWindows() const { return curFormatFromSystem; }
    void SetCurFormatFromWindows(int on) { curFormatFromSystem = on; }

    const std::uint8_t* GetBinaryBuffer() const { return binary.GetBuffer(); }
    std::int32_t GetBinaryBufferSize() const { return binary.GetSize(); }
    void SetBinaryBuffer(const void* data, std::int32_t size) { binary.SetBuffer(data, size); }
    void SetBinaryBufferSize(std::int32_t size) { binary.SetSize(size); }
    ov_string GetSpecialString() const { return binary.SpecialString; }
    void SetSpecialString(ov_string text) { binary.SpecialString = std::move(text); }

    // Layout on a device: wraps, cuts or replaces the text in place and puts the laid-out size
    // into the box's right and bottom edges. 1 when laid out, 0 when the margins leave no room.
    int PrepareTextBox(CPaper* paper, ov_string& text, rect& box, int scaleX, int scaleY, int fontScale,
                       int convert) const;
    // The text work of the layout, in device units inside the margins.
    void FormatTextBox(CPaper* paper, ov_string& text, std::int32_t& width, std::int32_t& height,
                       std::int32_t lineSpacing, std::int32_t logicWord, std::uint32_t justification,
                       std::int32_t maxWidth) const;

    // Drawing in device units; every form returns 0. Layout and drawing change only the layout's
    // own state below, so that a stored cell is drawn as it stands.
    int DrawTextBox(CPaper* paper, rect& box, int scaleX, int scaleY, int fontScale) const;
    int DrawTextBox(CPaper* paper, ov_string& text, rect& box, int scaleX, int scaleY, int fontScale) const;
    int DrawPreparedTextBox(CPaper* paper, rect& box, ov_string& text) const;
    void DrawFrame(CPaper* paper, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   const rFrameSide (&frame)[4], std::int32_t frameSideBits, std::int32_t frameTypeWord) const;

    int IsPrepared() const { return m_prepared; }
    const rect& GetLayoutMargins() const { return m_layoutMargins; }

private:
    static constexpr std::int32_t kOpaqueText = 0x10000;
    static char CharAt(const ov_string& s, int i) { return s.Len() > i ? s[i] : ' '; }
    static void SetCharAt(ov_string& s, int i, char c);
    rFrameSide* SideAt(int side);
    void PrintLine(CPaper* paper, const ov_string& line, std::int32_t x, std::int32_t y, std::int32_t innerWidth) const;

    mutable std::int32_t m_prepared = 0;
    mutable rect m_layoutMargins;
    mutable std::int32_t m_drawPrepared = 0;
};

class SCRIVEL_EXPORT cell_array : public ov_array<CXTextCell> {
public:
    using ov_array::ov_array;
};

} // namespace qx::report
