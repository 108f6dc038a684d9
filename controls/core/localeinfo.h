#pragma once
// The user's locale symbols, held once for the process, and amounts written as text with them: for
// display (grouped, with a minimum of decimals and an optional currency symbol), plain with all four
// decimals, or with a decimal separator of the caller's choice. Amounts are never rounded here.

#include "controls/core/export.h"
#include "platform/com/currency.h"
#include "platform/com/locale.h"

#include <string>

class QPainter;
class QRect;

namespace qx::controls {

class QV_EXPORT CLocaleInfo {
public:
    explicit CLocaleInfo(const com::Locale& locale = com::userLocale());
    CLocaleInfo(const CLocaleInfo&) = default;
    CLocaleInfo& operator=(const CLocaleInfo&) = default;

    static CLocaleInfo& GetTheLocaleInfo();
    // Reads the symbols again from the locale; no-break spaces in them become plain spaces.
    void UpdateLocaleInfo();

    // The first character of the decimal separator, or ',' when the separator is longer.
    static char GetCharDec() { return GetTheLocaleInfo().charDec_; }
    static std::string GetSymNeg() { return GetTheLocaleInfo().symNeg_; }
    static std::string GetSymTho() { return GetTheLocaleInfo().symTho_; }
    static std::string GetSymDec() { return GetTheLocaleInfo().symDec_; }
    static std::string GetSymNumSep() { return GetTheLocaleInfo().symNumSep_; }

    // "1 234 567,50 zł": grouped, trailing zeros of the four decimals dropped down to
    // `minDecimals` (the separator too when all four go), then the symbol after a blank when given.
    // The locale's negative sign goes in front of a negative amount, and of any amount when
    // `forceNegative` is set (the currency edit's "-0"). Empty for an amount that is not valid.
    std::string CurrencyToDispText(const com::Currency& amount, int minDecimals, const char* symbol,
                                   int forceNegative) const;
    // "-1234,5000": all four decimals, no grouping, the locale's separator or '.'; "-" as the minus.
    std::string CurrencyToText(const com::Currency& amount, int useLocaleSeparator, int forceNegative) const;
    // The calculator's text: CurrencyToText with the locale's separator and no forced minus. The
    // painter, the rectangle and the two numbers change nothing.
    std::string CurrencyToTextCalc(QPainter* painter, const QRect& rect, const com::Currency& amount, int, int) const;

private:
    const com::Locale* locale_;
    char charDec_ = ',';
    std::string symNeg_;
    std::string symTho_;
    std::string symDec_;
    std::string symNumSep_;
};

// The amount with the given decimal separator, no grouping and "-" as the minus, trailing zeros
// dropped down to `decimals` (-1: as few as needed), then the symbol after a blank when given.
// Empty for an amount that is not valid.
QV_EXPORT std::string CurrencyFullFormat(const com::Currency& amount, const char* decimalSeparator, int decimals,
                                         const char* symbol, int forceNegative);

} // namespace qx::controls
