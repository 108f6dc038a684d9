#pragma once
// What the calculator holds between keys: the value text being typed or shown, the flags that say
// how the next key acts, and the expression stack. Every operator key first evaluates what is
// pending, as on a desk calculator, so 2 + 3 × 4 = gives 20. Also the keypad as data and the text
// the display strip shows.

#include "controls/cells/calcautomat.h"
#include "controls/core/export.h"

#include <array>
#include <string>

namespace qx::controls {

// Command codes of the keys that do not stand for their own character.
constexpr int CALC_BACKSPACE = 8;
constexpr int CALC_CLEARENTRY = 't';
constexpr int CALC_CLEAR = 'u';
constexpr int CALC_SIGN = 'p';

struct CalcButton {
    int code;
    const char* caption;
    // Place and size in keypad cells, from the top-left corner of the keypad.
    int column, row, columns, rows;
    bool digit; // drawn on the window colour
};

// The 21 keys in table order; the first whose rectangle holds a point is the one hit.
QV_EXPORT const std::array<CalcButton, 21>& CalculatorKeypad();
// The key of a command code; null for none.
QV_EXPORT const CalcButton* FindCalcButton(int code);
// What a key shows: its caption, and for the decimal key the decimal character the value is
// written with, so the key reads as the display does.
QV_EXPORT std::string CalcButtonCaption(const CalcButton& button);

class QV_EXPORT CalculatorEngine {
public:
    enum class Effect { none, valueChanged };

    // Runs the command of a key; valueChanged after =, %, CE and C, whose owner is told.
    Effect ExecuteCommand(int code);

    // A text set from outside: empty gives "0", "-" gives "-0", an amount is kept with its minus
    // written "-"; anything else is refused (false) and nothing changes.
    bool SetText(const std::string& text);
    // An amount's text as the value keeps it: the decimal character stays, the locale's negative
    // sign (when one character) is written "-".
    static std::string NormalizeValueText(const std::string& text);
    // A pasted text replaces the value only when it is an amount; false otherwise.
    bool PasteText(const std::string& text);
    void ClearValue() { m_strValue = "0"; }

    // The value rounded to the decimals, grouped, in the locale's symbols, then the suffix after a blank.
    std::string FormatDisplay() const;

    const std::string& Value() const { return m_strValue; }
    int Decimals() const { return m_nDecimals; }
    const std::string& Suffix() const { return m_strSuffix; }
    // Decimals outside 0..4 are brought into it; 4 shows the value unrounded.
    void SetSettings(int decimals, const std::string& suffix);

    bool OperatorPending() const { return m_bOperatorPending; }
    bool NumberEntered() const { return m_bNumberEntered; }
    // The next digit starts a new number; set when the calculator shows or takes the focus.
    void StartNewNumber() { m_bNewNumber = true; }
    const CVelCalcAutomat& Automat() const { return m_automat; }

private:
    void OperatorKey(char op);
    void EqualsKey();
    void PercentKey();
    void ClearEntryKey();
    void ClearKey();
    void AddDigit(char digit);
    void AddDecimalPoint();
    void ToggleSign();
    void Backspace();

    int m_nDecimals = 2;
    std::string m_strSuffix;
    bool m_bOperatorPending = false;
    bool m_bNewNumber = false;
    bool m_bNumberEntered = true;
    bool m_bDecimalPending = false;
    std::string m_strValue = "0";
    CVelCalcAutomat m_automat;
};

} // namespace qx::controls
