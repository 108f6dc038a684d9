/*
 * Moves currency amounts between line edits and com::Currency values, and rewrites what the user
 * typed in the standard format. The plain, number and percent variants all end in DDX_CurrencyVel,
 * which formats the value into the edit when loading and strips, checks and parses the text when
 * saving. The edit controls run that same saving path on focus loss, with a scratch value and
 * errors silenced, so typed text is tidied without touching dialog data. The range checks are
 * separate calls that work on the already exchanged value.
 */
#include "print/engine/currencyedit.h"

#include "platform/base/format.h"
#include "platform/base/textcase.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "print/engine/velcurrency.h"
#include "print/engine/velstring.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLineEdit>

namespace qx::print {

namespace {

constexpr const char* kPercentText = "Wprowadż wartość procentową.";

// The prompts the exchange shows by number.
const bool kPromptsRegistered = [] {
    // Registration runs during static initialisation, so the prompts can be loaded by number
    // without any explicit setup call.
    RegisterStringResource(AFX_IDP_PARSE_INT, "Wprowadź liczbę całkowitą.");
    RegisterStringResource(AFX_IDP_PARSE_INT_RANGE, "Wprowadź liczbę całkowitą od %1 do %2.");
    RegisterStringResource(AFX_IDP_PARSE_REAL, "Wprowadź liczbę.");
    RegisterStringResource(AFX_IDP_PARSE_REAL_RANGE, "Wprowadź liczbę od %1 do %2.");
    RegisterStringResource(AFX_IDP_PARSE_CURRENCY, "Wprowadź kwotę.");
    return true;
}();

// The dialog's title becomes the caption; with no dialog the caption is empty.
void Message(CDataExchange* pDX, const std::string& text, unsigned icon)
{
    ui::messageBox(pDX->m_pDlgWnd, text, pDX->m_pDlgWnd ? pDX->m_pDlgWnd->windowTitle().toStdString() : "", icon);
}

// The focus-loss step: a scratch amount exchanged from the edit in the saving direction.
template <class Exchange>
void ExchangeScratch(QWidget* edit, Exchange exchange)
{
    // The exchange looks the edit up by its control id in the parent, so an edit without a parent
    // is skipped.
    QWidget* dialog = edit ? edit->parentWidget() : nullptr;
    if (!dialog)
        return;
    CDataExchange context(dialog, true);
    // The parsed amount is dropped on return; what remains is the edit's text, rewritten by the
    // exchange.
    com::Currency scratch;
    exchange(&context, ui::controlId(edit), scratch);
}

// White space as the C library knows it: spaces, tabs and line and page breaks.
std::string Trimmed(std::string text)
{
    constexpr const char* kWhite = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

} // namespace

QLineEdit* CVelEditCurrency::Edit() const
{
    return qobject_cast<QLineEdit*>(window());
}

bool CVelEditCurrency::windowProc(QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return passOn(event);
    // The event is passed on first, so the edit finishes its own focus handling before its text is
    // replaced.
    const bool handled = passOn(event);
    OnKillFocus();
    return handled;
}

void CVelEditCurrency::OnKillFocus()
{
    ExchangeScratch(window(), [this](CDataExchange* pDX, int nIDC, com::Currency& scratch) {
        // An unset symbol goes on as null, which selects the locale's currency symbol. With error
        // reporting off, unreadable text simply stays in the edit and focus moves on.
        DDX_CurrencyVel(pDX, nIDC, scratch, m_pszSymbol ? m_pszSymbol->c_str() : nullptr, m_bShowSymbol, m_nDecimals,
                        false, nullptr, AFX_IDP_PARSE_CURRENCY);
    });
}

CVelEditCurrencyNum::CVelEditCurrencyNum()
{
    // An empty symbol means no symbol at all, unlike an unset one, which means the locale's.
    m_pszSymbol = "";
}

void CVelEditCurrencyNum::OnKillFocus()
{
    ExchangeScratch(window(), [this](CDataExchange* pDX, int nIDC, com::Currency& scratch) {
        DDX_CurrencyNumVel(pDX, nIDC, scratch, m_nDecimals, false);
    });
}

CVelEditCurrencyProc::CVelEditCurrencyProc()
{
    m_pszSymbol = "%";
    m_bShowSymbol = true;
}

// The percent exchange supplies its own "%" and shows it, so of the control's settings this path
// reads just the number of decimals.
void CVelEditCurrencyProc::OnKillFocus()
{
    ExchangeScratch(window(), [this](CDataExchange* pDX, int nIDC, com::Currency& scratch) {
        DDX_CurrencyProcVel(pDX, nIDC, scratch, m_nDecimals, false);
    });
}

void DDX_Control(CDataExchange* pDX, int nIDC, CVelEditCurrency& control, const char* pszSymbol, bool bShowSymbol,
                 int nDecimals)
{
    control.m_nDecimals = static_cast<std::int16_t>(nDecimals);
    // The text is copied, so the caller's pointer need not outlive the call; null is kept apart
    // from "" as an unset symbol.
    control.m_pszSymbol = pszSymbol ? std::optional<std::string>(pszSymbol) : std::nullopt;
    control.m_bShowSymbol = bShowSymbol;
    ui::DDX_Control(pDX, nIDC, control);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CVelEditCurrencyNum& control, int nDecimals)
{
    DDX_Control(pDX, nIDC, static_cast<CVelEditCurrency&>(control), "", false, nDecimals);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CVelEditCurrencyProc& control, int nDecimals)
{
    DDX_Control(pDX, nIDC, static_cast<CVelEditCurrency&>(control), "%", true, nDecimals);
}

void DDX_CurrencyVel(CDataExchange* pDX, int nIDC, com::Currency& value, const char* pszSymbol, bool bShowSymbol,
                     int nDecimals, bool bReportErrors, const char* pszErrorText, unsigned nIDPrompt)
{
    auto* edit = qobject_cast<QLineEdit*>(pDX->PrepareEditCtrl(nIDC));
    if (!edit)
        return;
    const std::string symbolText =
        pszSymbol ? pszSymbol : std::string(LocaleOf(LOCALE_USER_DEFAULT).currencySymbol);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::fromStdString(
            CVelOleCurrency::FormatVel(value, pszSymbol, bShowSymbol, nDecimals, true, 0, LOCALE_USER_DEFAULT)));
        return;
    }
    // A disabled or read-only edit is not parsed, and the caller's value keeps what it had.
    if (!edit->isEnabled() || edit->isReadOnly())
        return;
    // Failure leaves both value and text unchanged. An explicit error text takes precedence over
    // the numbered prompt.
    const auto failed = [&] {
        if (!bReportErrors)
            return;
        Message(pDX, pszErrorText ? pszErrorText : LoadStringResource(nIDPrompt), 0);
        pDX->Fail();
    };
    // Text and symbol are both upper-cased so the suffix matches in any letter case. With "%", "
    // 12,5 % " is trimmed to "12,5 %" and then cut to "12,5 "; the blank left behind is accepted
    // by the check below.
    std::string text = Trimmed(base::toUpper(edit->text().toStdString()));
    const std::string suffix = base::toUpper(symbolText);
    if (!suffix.empty() && text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text.resize(text.size() - suffix.size());
    // Any other character, such as a letter or a different currency's symbol, is refused before
    // parsing. Empty text passes this loop, so the parser decides about it.
    for (const char c : text)
        if (std::string_view("0123456789.,-+ ").find(c) == std::string_view::npos)
            return failed();
    const com::Currency parsed = com::Currency::parse(text);
    if (!parsed.isValid())
        return failed();
    value = parsed;
    // A second exchange in the loading direction writes the parsed amount back formatted. It takes
    // the formatting branch and returns there, so the recursion is one level deep.
    CDataExchange load(pDX->m_pDlgWnd, false);
    DDX_CurrencyVel(&load, nIDC, value, pszSymbol, bShowSymbol, nDecimals, bReportErrors, nullptr, nIDPrompt);
}

void DDX_CurrencyNumVel(CDataExchange* pDX, int nIDC, com::Currency& value, int nDecimals, bool bReportErrors)
{
    DDX_CurrencyVel(pDX, nIDC, value, "", false, nDecimals, bReportErrors, nullptr, AFX_IDP_PARSE_REAL);
}

void DDX_CurrencyProcVel(CDataExchange* pDX, int nIDC, com::Currency& value, int nDecimals, bool bReportErrors)
{
    DDX_CurrencyVel(pDX, nIDC, value, "%", true, nDecimals, bReportErrors, kPercentText, AFX_IDP_PARSE_CURRENCY);
}

void DDV_MinMaxCurrencyVel(CDataExchange* pDX, const com::Currency& value, float minVal, float maxVal)
{
    // The amount is held as a count of ten-thousandths: 125000 becomes 12.5 here. Both limits are
    // inclusive.
    const float units = static_cast<float>(value.tenThousandths()) * 0.0001f;
    if (units >= minVal && units <= maxVal)
        return;
    // While loading, an out-of-range value is let through without a message; the limits are
    // enforced on saving.
    if (!pDX->m_bSaveAndValidate)
        return;
    // The limits fill %1 and %2 of the prompt with up to four significant digits, so 0 and 99.5
    // read "od 0 do 99.5".
    const std::string prompt = base::formatMessage(LoadStringResource(AFX_IDP_PARSE_REAL_RANGE),
                                                   {base::format("%.*g", 4, static_cast<double>(minVal)),
                                                    base::format("%.*g", 4, static_cast<double>(maxVal))});
    Message(pDX, prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Compares the scaled integers directly, so no rounding enters the check, and a value equal to
// either limit passes.
void DDV_MinMaxCurrencyVel(CDataExchange* pDX, const com::Currency& value, com::Currency minVal, com::Currency maxVal)
{
    if (value.tenThousandths() >= minVal.tenThousandths() && value.tenThousandths() <= maxVal.tenThousandths())
        return;
    if (!pDX->m_bSaveAndValidate)
        return;
    const std::string prompt =
        base::formatMessage(LoadStringResource(AFX_IDP_PARSE_REAL_RANGE), {minVal.format(), maxVal.format()});
    Message(pDX, prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

} // namespace qx::print
