#pragma once
// The value of an amount field and the rules by which typed keys change it. The field holds an
// amount, not free text: the edit only shows its display form, and every key is applied digit by
// digit to the text form "-1234.5000" (always four decimals), after which the display is rebuilt.
// Caret and selection positions of the rules are positions in the text form; DispToText and
// TextToDisp carry them to and from the display, keeping a caret between the same two digits.

#include "controls/core/export.h"
#include "platform/com/currency.h"

#include <string>

namespace qx::controls {

struct TextSel {
    int start = 0;
    int end = 0;
    bool empty() const { return start == end; }
};

class QV_EXPORT AmountEditModel {
public:
    // What an editing key did: whether the value changed (the edit is then modified), whether it
    // was refused with a warning beep, and where the caret stands afterwards (text form).
    struct Result {
        bool changed = false;
        bool beep = false;
        int caret = 0;
    };

    // Empty text gives 0, "-" gives 0 with the minus kept, an amount in the user's locale is
    // rounded to the decimals (kept when the rounding fails); anything else is refused (false)
    // and the value stays.
    bool SetText(const std::string& text);
    void SetValue(const com::Currency& value);
    // Decimals are brought into 0..3; the value is rounded to them.
    void SetSettings(int decimals, const std::string& symbol);

    const com::Currency& Value() const { return m_cur; }
    bool Minus() const { return m_bMinus; }
    // Losing the focus forgets a minus typed on a zero value.
    void ForgetMinus() { m_bMinus = false; }
    int Decimals() const { return m_nDecimals; }
    const std::string& Symbol() const { return m_strSymbol; }

    // "-1234.5000": the minus for a negative value, or a zero one with the minus typed.
    std::string TextForm() const;
    // The text form with the locale's decimal separator: what WM_GETTEXT gives and copy copies.
    std::string CopyForm() const;
    // Rounded to the decimals, grouped, with exactly that many decimals and the symbol after a blank.
    std::string DisplayForm() const;
    // The caret right before the point of the text form.
    int PointPosition() const { return static_cast<int>(TextForm().size()) - 5; }

    int DispToText(int displayPos) const;
    int TextToDisp(int textPos) const;

    // The caret past the last allowed decimal place, with every place beyond the decimals zero.
    bool IsCarretOnEnd(int textPos) const;

    Result InsertDigit(char digit, TextSel sel);
    Result DeleteForward(TextSel sel);
    Result DeleteBack(TextSel sel);
    Result SwitchSign(TextSel sel);

private:
    struct Draft {
        std::string text;
        int caret;
    };
    Draft DeleteRange(const std::string& text, TextSel sel);
    // Takes the edited text form as the new value; false when it has too many characters.
    bool Commit(const std::string& text);
    static bool IsZeroInteger(const std::string& text, int point);

    com::Currency m_cur;
    bool m_bMinus = false;
    int m_nDecimals = 2;
    std::string m_strSymbol;
};

} // namespace qx::controls
