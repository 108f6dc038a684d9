#include "print/engine/currencyedit.h"

#include "platform/base/format.h"
#include "platform/base/textcase.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "print/engine/velcurrency.h"
#include "print/engine/velstring.h"

#include <QtGui/QFocusEvent>

namespace qx::print {

namespace {

constexpr const char* kPercentText = "Wprowadż wartość procentową.";

// The prompts the exchange shows by number.
const bool kPromptsRegistered = [] {
    RegisterStringResource(AFX_IDP_PARSE_INT, "Wprowadź liczbę całkowitą.");
    RegisterStringResource(AFX_IDP_PARSE_INT_RANGE, "Wprowadź liczbę całkowitą od %1 do %2.");
    RegisterStringResource(AFX_IDP_PARSE_REAL, "Wprowadź liczbę.");
    RegisterStringResource(AFX_IDP_PARSE_REAL_RANGE, "Wprowadź liczbę od %1 do %2.");
    RegisterStringResource(AFX_IDP_PARSE_CURRENCY, "Wprowadź kwotę.");
    return true;
}();

void Message(CDataExchange* pDX, const std::string& text, unsigned icon)
{
    ui::messageBox(pDX->m_pDlgWnd, text, pDX->m_pDlgWnd ? pDX->m_pDlgWnd->windowTitle().toStdString() : "", icon);
}

std::string Trimmed(std::string text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

void CVelEditCurrency::Reformat(CDataExchange& exchange)
{
    com::Currency scratch;
    DDX_CurrencyVel(&exchange, ui::controlId(this), scratch, m_pszSymbol ? m_pszSymbol->c_str() : nullptr, m_bShowSymbol,
                    m_nDecimals, false, nullptr, AFX_IDP_PARSE_CURRENCY);
}

void CVelEditCurrency::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!parentWidget())
        return;
    CDataExchange exchange(parentWidget(), true);
    try {
        Reformat(exchange);
    } catch (const DataExchangeFailure&) {
    }
}

CVelEditCurrencyNum::CVelEditCurrencyNum(QWidget* parent) : CVelEditCurrency(parent)
{
    m_pszSymbol = "";
}

void CVelEditCurrencyNum::Reformat(CDataExchange& exchange)
{
    com::Currency scratch;
    DDX_CurrencyNumVel(&exchange, ui::controlId(this), scratch, m_nDecimals, false);
}

CVelEditCurrencyProc::CVelEditCurrencyProc(QWidget* parent) : CVelEditCurrency(parent)
{
    m_pszSymbol = "%";
    m_bShowSymbol = true;
}

void CVelEditCurrencyProc::Reformat(CDataExchange& exchange)
{
    com::Currency scratch;
    DDX_CurrencyProcVel(&exchange, ui::controlId(this), scratch, m_nDecimals, false);
}

void RegisterCurrencyEditClasses()
{
    const auto add = [](const char* name, auto make) {
        ui::registerWindowClass(name, ui::WindowClassInfo{"Edit", 0, [make](QWidget* parent, DWORD style) {
                                                              QLineEdit* edit = make(parent);
                                                              edit->setReadOnly(style & ES_READONLY);
                                                              if (style & ES_RIGHT)
                                                                  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                                                              return static_cast<QWidget*>(edit);
                                                          }});
    };
    add(CVelEditCurrency::kClass, [](QWidget* parent) -> QLineEdit* { return new CVelEditCurrency(parent); });
    add(CVelEditCurrencyNum::kClass, [](QWidget* parent) -> QLineEdit* { return new CVelEditCurrencyNum(parent); });
    add(CVelEditCurrencyProc::kClass, [](QWidget* parent) -> QLineEdit* { return new CVelEditCurrencyProc(parent); });
}

CVelEditCurrency* DDX_Control(CDataExchange* pDX, int nIDC, const char* symbol, bool showSymbol, int decimals)
{
    auto* edit = dynamic_cast<CVelEditCurrency*>(ui::dialogItem(pDX->m_pDlgWnd, nIDC));
    if (!edit)
        return nullptr;
    edit->m_nDecimals = decimals;
    edit->m_pszSymbol = symbol ? std::optional<std::string>(symbol) : std::nullopt;
    edit->m_bShowSymbol = showSymbol;
    return edit;
}

CVelEditCurrencyNum* DDX_ControlNum(CDataExchange* pDX, int nIDC, int decimals)
{
    return static_cast<CVelEditCurrencyNum*>(
        dynamic_cast<CVelEditCurrencyNum*>(DDX_Control(pDX, nIDC, "", false, decimals)));
}

CVelEditCurrencyProc* DDX_ControlProc(CDataExchange* pDX, int nIDC, int decimals)
{
    return dynamic_cast<CVelEditCurrencyProc*>(DDX_Control(pDX, nIDC, "%", true, decimals));
}

void DDX_CurrencyVel(CDataExchange* pDX, int nIDC, com::Currency& value, const char* symbol, bool showSymbol,
                     int decimals, bool reportErrors, const char* errorText, unsigned promptId)
{
    auto* edit = qobject_cast<QLineEdit*>(pDX->PrepareEditCtrl(nIDC));
    if (!edit)
        return;
    const std::string symbolText =
        symbol ? symbol : std::string(LocaleOf(LOCALE_USER_DEFAULT).currencySymbol);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::fromStdString(
            CVelOleCurrency::FormatVel(value, symbol, showSymbol, decimals, true, 0, LOCALE_USER_DEFAULT)));
        return;
    }
    if (!edit->isEnabled() || edit->isReadOnly())
        return;
    const auto failed = [&] {
        if (!reportErrors)
            return;
        Message(pDX, errorText ? errorText : LoadStringResource(promptId), 0);
        pDX->Fail();
    };
    std::string text = Trimmed(base::toUpper(edit->text().toStdString()));
    const std::string suffix = base::toUpper(symbolText);
    if (!suffix.empty() && text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text.resize(text.size() - suffix.size());
    for (const char c : text)
        if (std::string_view("0123456789.,-+ ").find(c) == std::string_view::npos)
            return failed();
    const com::Currency parsed = com::Currency::parse(text);
    if (!parsed.isValid())
        return failed();
    value = parsed;
    CDataExchange load(pDX->m_pDlgWnd, false);
    DDX_CurrencyVel(&load, nIDC, value, symbol, showSymbol, decimals, reportErrors, nullptr, promptId);
}

void DDX_CurrencyNumVel(CDataExchange* pDX, int nIDC, com::Currency& value, int decimals, bool reportErrors)
{
    DDX_CurrencyVel(pDX, nIDC, value, "", false, decimals, reportErrors, nullptr, AFX_IDP_PARSE_REAL);
}

void DDX_CurrencyProcVel(CDataExchange* pDX, int nIDC, com::Currency& value, int decimals, bool reportErrors)
{
    DDX_CurrencyVel(pDX, nIDC, value, "%", true, decimals, reportErrors, kPercentText, AFX_IDP_PARSE_CURRENCY);
}

void DDV_MinMaxCurrencyVel(CDataExchange* pDX, const com::Currency& value, float minVal, float maxVal)
{
    const float units = static_cast<float>(value.tenThousandths()) * 0.0001f;
    if (units >= minVal && units <= maxVal)
        return;
    if (!pDX->m_bSaveAndValidate)
        return;
    const std::string prompt = base::formatMessage(LoadStringResource(AFX_IDP_PARSE_REAL_RANGE),
                                                   {base::format("%.*g", 4, static_cast<double>(minVal)),
                                                    base::format("%.*g", 4, static_cast<double>(maxVal))});
    Message(pDX, prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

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
