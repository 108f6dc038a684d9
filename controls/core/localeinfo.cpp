/*
 * Writes currency amounts from their integer count of ten-thousandths, so no floating point is
 * involved. One writer lays out sign, integer part and four decimals with the symbols it is
 * handed; the public functions choose those symbols and, for some texts, trim zeros and add the
 * currency symbol. The locale's symbols are copied at construction, and a later change is seen
 * only after UpdateLocaleInfo.
 */
#include "controls/core/localeinfo.h"

#include <algorithm>
#include <string_view>

namespace qx::controls {

namespace {

// Has to match Currency::unit: a remainder with more digits than this would break the zero padding
// in writeAmount.
constexpr int fractionDigits = 4;
constexpr std::string_view plainMinus = "-";

// Locale symbols may carry no-break or narrow no-break spaces; the system shows plain ones.
std::string withPlainSpaces(std::string_view symbol)
{
    std::string result(symbol);
    // A no-break space takes several bytes in UTF-8, so its whole length is replaced.
    for (const std::string_view noBreak : {"\u00A0", "\u202F"})
        for (std::size_t pos; (pos = result.find(noBreak)) != std::string::npos;)
            result.replace(pos, noBreak.size(), " ");
    return result;
}

// Holds views only; the strings behind them must live until writeAmount returns.
struct AmountText {
    std::string_view decimalSeparator;
    std::string_view groupSeparator; // empty: no grouping
    std::string_view minus;
};

// The integer digits (at least "0"), grouped by three from the right, the separator and exactly four
// decimals; the minus in front when asked for.
std::string writeAmount(std::int64_t count, bool minus, const AmountText& text)
{
    // Negating as unsigned gives the right magnitude even for the smallest 64-bit value, where a
    // signed negation would overflow.
    const std::uint64_t magnitude = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const std::string integer = std::to_string(magnitude / com::Currency::unit);
    std::string result(minus ? text.minus : std::string_view());
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: "1234567" gets one
        // before index 1 and one before index 4.
        if (i > 0 && !text.groupSeparator.empty() && (integer.size() - i) % 3 == 0)
            result += text.groupSeparator;
        result += integer[i];
    }
    const std::string fraction = std::to_string(magnitude % com::Currency::unit);
    result += text.decimalSeparator;
    // The remainder loses its leading zeros: a count of 10005 leaves "5", padded to "0005".
    result.append(fractionDigits - fraction.size(), '0');
    return result + fraction;
}

// Drops trailing zeros of the fraction down to `minDecimals`, and the separator when all go.
void trimDecimals(std::string& text, int minDecimals, std::string_view decimalSeparator)
{
    // The clamp makes -1 act as 0. The limit also protects the integer part: "100,0000" stops at
    // "100,", and only then does the separator go.
    const int removable = fractionDigits - std::clamp(minDecimals, 0, fractionDigits);
    int removed = 0;
    while (removed < removable && text.ends_with('0')) {
        text.pop_back();
        ++removed;
    }
    if (removed == fractionDigits && text.ends_with(decimalSeparator))
        text.resize(text.size() - decimalSeparator.size());
}

std::string withSymbol(std::string text, const char* symbol)
{
    if (symbol && *symbol)
        text += std::string(" ") + symbol;
    return text;
}

} // namespace

// Keeps the address of the locale, which must therefore outlive this object and its copies.
CLocaleInfo::CLocaleInfo(const com::Locale& locale) : locale_(&locale) { UpdateLocaleInfo(); }

CLocaleInfo& CLocaleInfo::GetTheLocaleInfo()
{
    static CLocaleInfo instance;
    return instance;
}

void CLocaleInfo::UpdateLocaleInfo()
{
    symDec_ = withPlainSpaces(locale_->decimalSeparator);
    // An empty separator gives ',' too.
    charDec_ = symDec_.size() == 1 ? symDec_[0] : ',';
    symTho_ = withPlainSpaces(locale_->groupSeparator);
    symNumSep_ = symDec_;
    symNeg_ = withPlainSpaces(locale_->negativeSign);
}

std::string CLocaleInfo::CurrencyToDispText(const com::Currency& amount, int minDecimals, const char* symbol,
                                            int forceNegative) const
{
    if (!amount.isValid())
        return {};
    const bool minus = forceNegative || amount.tenThousandths() < 0;
    std::string text = writeAmount(amount.tenThousandths(), minus, {symDec_, symTho_, symNeg_});
    trimDecimals(text, minDecimals, symDec_);
    return withSymbol(std::move(text), symbol);
}

std::string CLocaleInfo::CurrencyToText(const com::Currency& amount, int useLocaleSeparator, int forceNegative) const
{
    const bool minus = forceNegative || amount.tenThousandths() < 0;
    // The conditional makes a temporary string that lives until the call ends; the result is a
    // string of its own.
    return writeAmount(amount.tenThousandths(), minus, {useLocaleSeparator ? symDec_ : ".", {}, plainMinus});
}

std::string CLocaleInfo::CurrencyToTextCalc(QPainter*, const QRect&, const com::Currency& amount, int, int) const
{
    return CurrencyToText(amount, 1, 0);
}

std::string CurrencyFullFormat(const com::Currency& amount, const char* decimalSeparator, int decimals,
                               const char* symbol, int forceNegative)
{
    if (!amount.isValid())
        return {};
    const std::string_view separator = decimalSeparator ? decimalSeparator : "";
    const bool minus = forceNegative || amount.tenThousandths() < 0;
    std::string text = writeAmount(amount.tenThousandths(), minus, {separator, {}, plainMinus});
    trimDecimals(text, decimals, separator);
    return withSymbol(std::move(text), symbol);
}

} // namespace qx::controls
