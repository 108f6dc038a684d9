/*
 * Applies typed keys to the text form of an amount and turns the result back into a number. The
 * inserting and deleting methods copy TextForm, let DeleteRange remove a selection, edit the
 * string and hand it to Commit, which checks its length and stores it rounded to m_nDecimals. The
 * point is located by counting from the end, so the text form must keep its four decimals. The
 * number has no negative zero, so m_bMinus carries a minus typed on zero. Carets are translated
 * between text and display by counting digits.
 */
#include "controls/cells/amounteditmodel.h"

#include "controls/core/amountarithmetic.h"
#include "controls/core/localeinfo.h"
#include "platform/base/utf8.h"

#include <algorithm>

namespace qx::controls {

namespace {

constexpr std::size_t maxTextLength = 17; // twelve integer digits, the point and four decimals

// Display positions count code points, so "zł" takes two places though it has three bytes. A
// sequence that cannot be decoded becomes '?' and still holds a place.
std::u32string codePoints(const std::string& text)
{
    std::u32string result;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = qx::base::decodeUtf8(text, pos);
        result += c ? *c : U'?';
    }
    return result;
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Every digit counts from the right as 1, 10, 100 ... ten-thousandths; each "-" negates.
std::int64_t textToTenThousandths(const std::string& text)
{
    // The point is skipped, so "12.5000" gives 125000, which is right only with four decimals in
    // the text. Commit checks the length first; that leaves at most sixteen digits, well within 64
    // bits.
    std::int64_t value = 0;
    bool negative = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
        else if (c == '-')
            negative = !negative;
    }
    return negative ? -value : value;
}

com::Currency roundedTo(const com::Currency& value, int decimals)
{
    std::int64_t rounded = 0;
    // A nonzero return means that the rounding failed; the value then passes through unrounded.
    if (VelRound64C(value.tenThousandths(), decimals, rounded) != 0)
        return value;
    return com::Currency::fromTenThousandths(rounded);
}

} // namespace

bool AmountEditModel::SetText(const std::string& text)
{
    if (text.empty()) {
        SetValue(com::Currency());
        return true;
    }
    // SetValue does not touch m_bMinus, so the flag is set after it, and TextForm then gives
    // "-0.0000".
    if (text == "-") {
        SetValue(com::Currency());
        m_bMinus = true;
        return true;
    }
    const com::Currency parsed = com::Currency::parse(text);
    if (!parsed.isValid())
        return false;
    SetValue(parsed);
    return true;
}

void AmountEditModel::SetValue(const com::Currency& value)
{
    m_cur = roundedTo(value, m_nDecimals);
}

void AmountEditModel::SetSettings(int decimals, const std::string& symbol)
{
    m_nDecimals = std::clamp(decimals, 0, 3);
    m_strSymbol = symbol;
    // Storing the value again rounds it to the new places. Going from two decimals to none drops
    // the fraction for good; raising the number later does not bring it back.
    SetValue(m_cur);
}

std::string AmountEditModel::TextForm() const
{
    // The flag counts only while the value is zero; otherwise the sign comes from the value
    // itself.
    return CLocaleInfo::GetTheLocaleInfo().CurrencyToText(m_cur, 0, m_bMinus && m_cur.tenThousandths() == 0);
}

std::string AmountEditModel::CopyForm() const
{
    return CLocaleInfo::GetTheLocaleInfo().CurrencyToText(m_cur, 1, m_bMinus && m_cur.tenThousandths() == 0);
}

std::string AmountEditModel::DisplayForm() const
{
    return CLocaleInfo::GetTheLocaleInfo().CurrencyToDispText(roundedTo(m_cur, m_nDecimals), m_nDecimals,
                                                              m_strSymbol.empty() ? nullptr : m_strSymbol.c_str(),
                                                              m_bMinus && m_cur.tenThousandths() == 0);
}

// Counts the digits left of the caret, then adds one for the minus and one for the point where
// they lie to its left. In the display "-1 234,50" position 9 has six digits before it, and plus
// two this gives 8, the place after the second decimal of "-1234.5000".
int AmountEditModel::DispToText(int displayPos) const
{
    const std::u32string display = codePoints(DisplayForm());
    const int length = static_cast<int>(display.size());
    const int pos = std::clamp(displayPos, 0, length);
    const std::u32string negative = codePoints(CLocaleInfo::GetSymNeg());
    const bool shownNegative = !negative.empty() && display.compare(0, negative.size(), negative) == 0;
    // The decimal separator is the first character after the grouped integer digits.
    int separator = -1;
    if (m_nDecimals > 0) {
        int i = shownNegative ? static_cast<int>(negative.size()) : 0;
        while (i < length && (isDigit(display[i]) || display[i] == U' '))
            ++i;
        separator = i;
    }
    int result = pos;
    for (int i = 0; i < pos; ++i)
        if (!isDigit(display[i]))
            --result;
    if (pos > 0 && shownNegative)
        ++result;
    // Without decimals the separator stays -1, so nothing is added for a point the display does
    // not show.
    if (separator >= 0 && pos > separator)
        ++result;
    return result;
}

// Places the caret before the display digit that follows it in the text. With "1234.5000" shown as
// "1 234,50", position 1 goes to 2, past the blank; position 4, the point, goes to 5; position 7,
// beyond the shown decimals, goes to 8, after the last digit.
int AmountEditModel::TextToDisp(int textPos) const
{
    const std::string text = TextForm();
    const std::u32string display = codePoints(DisplayForm());
    const int point = static_cast<int>(text.size()) - 5;
    const int pos = std::clamp(textPos, 0, static_cast<int>(text.size()));
    // The display positions of the digits, in order, and of the separator.
    std::vector<int> digits;
    for (int i = 0; i < static_cast<int>(display.size()); ++i)
        if (isDigit(display[i]))
            digits.push_back(i);
    const int afterLastDigit = digits.empty() ? 0 : digits.back() + 1;
    if (pos == static_cast<int>(text.size()))
        return afterLastDigit;
    if (text[pos] == '-')
        return 0;
    int digitIndex = 0;
    for (int i = 0; i < pos; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            ++digitIndex;
    if (pos == point) {
        // The point stands where the display has its separator: right after the integer digits.
        const int integerDigits = digitIndex;
        return integerDigits > 0 && integerDigits <= static_cast<int>(digits.size()) ? digits[integerDigits - 1] + 1
                                                                                     : afterLastDigit;
    }
    return digitIndex < static_cast<int>(digits.size()) ? digits[digitIndex] : afterLastDigit;
}

// With two decimals, "12.5000" is at its end from position 5 on, because the places behind are
// zero.
bool AmountEditModel::IsCarretOnEnd(int textPos) const
{
    const std::string text = TextForm();
    const int firstDecimal = static_cast<int>(text.size()) - 4;
    if (textPos < firstDecimal + m_nDecimals)
        return false;
    return std::all_of(text.begin() + firstDecimal + m_nDecimals, text.end(), [](char c) { return c == '0'; });
}

bool AmountEditModel::IsZeroInteger(const std::string& text, int point)
{
    return text.substr(0, point) == "0" || text.substr(0, point) == "-0";
}

// Returns the text without the selection, with four decimals again. The ends may come in either
// order but must lie within the text. The point itself is never deleted: "-1234.5000" with 3 to 7
// selected gives "-12.0000" and the caret 3.
AmountEditModel::Draft AmountEditModel::DeleteRange(const std::string& text, TextSel sel)
{
    const int point = static_cast<int>(text.size()) - 5;
    int s = std::min(sel.start, sel.end);
    const int e = std::max(sel.start, sel.end);
    // A selection starting at the point is taken to start at the first decimal; if it covered the
    // point alone, nothing is left to delete.
    if (s == point)
        s = point + 1;
    if (s >= e)
        return {text, s};
    std::string integer = text.substr(0, point);
    std::string decimals = text.substr(point + 1);
    if (e <= point) {
        // Once its character is deleted, the minus must not come back through the flag when the
        // value becomes zero.
        if (integer.substr(s, e - s).find('-') != std::string::npos)
            m_bMinus = false;
        integer.erase(s, e - s);
    } else if (s > point) {
        decimals.erase(s - point - 1, e - s);
    } else {
        if (s == 0 && !integer.empty() && integer[0] == '-')
            m_bMinus = false;
        integer.erase(s);
        decimals = decimals.substr(e - point - 1);
    }
    // Zeros fill up on the right, so ".1234" without its first decimal becomes ".2340".
    decimals.resize(4, '0');
    int caret = s;
    if (integer.empty() || integer == "-") {
        integer += '0';
        caret = static_cast<int>(integer.size()); // before the point, where a digit replaces the zero
    }
    return {integer + "." + decimals, caret};
}

bool AmountEditModel::Commit(const std::string& text)
{
    // The minus is allowed one character more, so both signs have room for twelve integer digits.
    // A refused text leaves the value as it was.
    const std::size_t limit = maxTextLength + (!text.empty() && text[0] == '-' ? 1 : 0);
    if (text.size() > limit)
        return false;
    SetValue(com::Currency::fromTenThousandths(textToTenThousandths(text)));
    return true;
}

// The deletion and the new digit share one draft and one Commit, so a digit that makes the amount
// too long leaves the selected digits in the value too.
AmountEditModel::Result AmountEditModel::InsertDigit(char digit, TextSel sel)
{
    Draft draft{TextForm(), std::min(sel.start, sel.end)};
    const bool deleted = !sel.empty();
    if (deleted)
        draft = DeleteRange(draft.text, sel);
    std::string& t = draft.text;
    int caret = draft.caret;
    const int length = static_cast<int>(t.size());
    const int point = length - 5;
    bool beep = false;
    if (caret <= point && IsZeroInteger(t, point)) {
        // The zero of an empty amount is a placeholder wherever the caret stands in it: the digit
        // takes its place and the caret stays before the point, so 1, 5, 0 typed give 150.
        t[point - 1] = digit;
        caret = point;
    } else if (caret >= length) {
        beep = true;
    } else if (caret > point) {
        const int place = caret - point - 1;
        const bool onEnd = place >= m_nDecimals &&
                           std::all_of(t.begin() + point + 1 + m_nDecimals, t.end(), [](char c) { return c == '0'; });
        if (onEnd) {
            beep = true;
        } else {
            // The insertion pushes the last decimal out, and the digit moved beyond the allowed
            // places is zeroed so that Commit does not round by it. With two decimals, 5 typed at
            // position 3 of "12.3400" gives "12.5300".
            t.insert(t.begin() + caret, digit);
            t.pop_back();
            if (m_nDecimals < 4)
                t[point + 1 + m_nDecimals] = '0';
            ++caret;
        }
    } else {
        // At the very start of a negative amount the digit goes behind the minus.
        if (caret == 0 && t[0] == '-')
            caret = 1;
        t.insert(t.begin() + caret, digit);
        ++caret;
    }
    // When a selection was deleted before the digit was refused, the deletion is still committed,
    // and the result reports both the change and the beep.
    if (beep && !deleted)
        return {false, true, draft.caret};
    // A thirteenth integer digit is refused here, without a beep.
    if (!Commit(t))
        return {false, beep, std::min(sel.start, sel.end)};
    return {true, beep, caret};
}

AmountEditModel::Result AmountEditModel::DeleteForward(TextSel sel)
{
    Draft draft{TextForm(), sel.start};
    if (!sel.empty()) {
        draft = DeleteRange(draft.text, sel);
    } else {
        std::string& t = draft.text;
        const int length = static_cast<int>(t.size());
        const int point = length - 5;
        const int c = sel.start;
        if (c >= length)
            return {false, false, c};
        if (c < point) {
            if (t[c] == '-')
                m_bMinus = false;
            t.erase(c, 1);
            // The erased character moved the point one place left, hence point - 1.
            const std::string integer = t.substr(0, point - 1);
            if (integer.empty() || integer == "-")
                draft.caret = c + 1; // the only integer digit went
        } else {
            // At the point the first decimal is deleted: "12.3400" at position 2 becomes
            // "12.4000". The zero added below restores the fourth decimal.
            t.erase(point + 1 + std::max(0, c - point - 1), 1);
            t += '0';
        }
    }
    if (!Commit(draft.text))
        return {false, false, sel.start};
    // For a zero value the caret goes to 1, right after the zero of "0.0000".
    return {true, false, m_cur.tenThousandths() == 0 ? 1 : draft.caret};
}

AmountEditModel::Result AmountEditModel::DeleteBack(TextSel sel)
{
    Draft draft{TextForm(), sel.start};
    if (!sel.empty()) {
        draft = DeleteRange(draft.text, sel);
    } else {
        std::string& t = draft.text;
        const int point = static_cast<int>(t.size()) - 5;
        int c = sel.start;
        if (c <= 0)
            return {false, false, 0};
        // From behind the point Backspace takes the last integer digit: "12.5000" at 3 becomes
        // "1.5000" with the caret at 1.
        if (c == point + 1)
            c = point; // the point is skipped
        const int removed = c - 1;
        if (t[removed] == '-')
            m_bMinus = false;
        t.erase(removed, 1);
        if (removed > point) {
            t += '0';
            draft.caret = removed;
        } else {
            const std::string integer = t.substr(0, point - 1);
            if (integer.empty() || integer == "-") {
                // The only integer digit went: the integer part is zero and a "-0" loses its minus.
                m_bMinus = false;
                // Cuts off whatever is left of the integer part, a minus included: "-5.2500"
                // without its 5 becomes "0.2500".
                t = "0" + t.substr(integer.size());
                draft.caret = 1;
            } else {
                draft.caret = removed;
            }
        }
    }
    if (!Commit(draft.text))
        return {false, false, sel.start};
    return {true, false, m_cur.tenThousandths() == 0 ? 1 : draft.caret};
}

AmountEditModel::Result AmountEditModel::SwitchSign(TextSel sel)
{
    int caret = std::min(sel.start, sel.end);
    if (!sel.empty()) {
        const Draft draft = DeleteRange(TextForm(), sel);
        if (!Commit(draft.text))
            return {false, false, caret};
        caret = draft.caret;
    }
    // Read after the deletion, which may have removed the minus. The caret then shifts by the one
    // character that the minus adds or takes away.
    const bool wasNegative = TextForm().front() == '-';
    if (m_cur.tenThousandths() == 0)
        m_bMinus = !m_bMinus;
    else
        m_cur = -m_cur;
    caret = std::max(0, caret + (wasNegative ? -1 : 1));
    return {true, false, caret};
}

} // namespace qx::controls
