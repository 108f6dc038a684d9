#pragma once
// Edits for money amounts, plain numbers and percentages, and the data exchange that moves an
// amount between a dialog member and such an edit: shown with fixed decimals, the locale's
// separator and optionally a symbol; typed text is accepted with or without the symbol, checked
// for stray characters, read in the user's locale and shown again in the normal form, also as
// soon as the edit loses the focus.

#include "platform/com/currency.h"
#include "platform/ui/dataexchange.h"
#include "print/engine/pressan_export.h"

#include <QtWidgets/QLineEdit>

#include <optional>
#include <string>

namespace qx::print {

// Prompts of the exchange, in the string table.
enum : unsigned {
    AFX_IDP_PARSE_INT = 61712,
    AFX_IDP_PARSE_REAL = 61713,
    AFX_IDP_PARSE_INT_RANGE = 61714,
    AFX_IDP_PARSE_REAL_RANGE = 61715,
    AFX_IDP_PARSE_CURRENCY = 61721
};

using ui::CDataExchange;
using ui::DataExchangeFailure;

class PRESSAN_EXPORT CVelEditCurrency : public QLineEdit {
public:
    static constexpr const char* kClass = "VelEditCurrency";

    explicit CVelEditCurrency(QWidget* parent = nullptr) : QLineEdit(parent) {}
    int m_nDecimals = -1;                     // -1: the locale's currency digits
    std::optional<std::string> m_pszSymbol;   // none: the locale's currency symbol
    bool m_bShowSymbol = false;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    // Exchanges a scratch amount to show the typed text in normal form; never tells an error.
    virtual void Reformat(CDataExchange& exchange);
};

class PRESSAN_EXPORT CVelEditCurrencyNum : public CVelEditCurrency {
public:
    static constexpr const char* kClass = "VelEditCurrencyNum";
    explicit CVelEditCurrencyNum(QWidget* parent = nullptr);

protected:
    void Reformat(CDataExchange& exchange) override;
};

class PRESSAN_EXPORT CVelEditCurrencyProc : public CVelEditCurrency {
public:
    static constexpr const char* kClass = "VelEditCurrencyProc";
    explicit CVelEditCurrencyProc(QWidget* parent = nullptr);

protected:
    void Reformat(CDataExchange& exchange) override;
};

// The three classes for dialog templates, registered once.
PRESSAN_EXPORT void RegisterCurrencyEditClasses();

// The edit of that id with its decimals and symbol set; null when it is no currency edit.
PRESSAN_EXPORT CVelEditCurrency* DDX_Control(CDataExchange* pDX, int nIDC, const char* symbol, bool showSymbol,
                                             int decimals);
PRESSAN_EXPORT CVelEditCurrencyNum* DDX_ControlNum(CDataExchange* pDX, int nIDC, int decimals);
PRESSAN_EXPORT CVelEditCurrencyProc* DDX_ControlProc(CDataExchange* pDX, int nIDC, int decimals);

PRESSAN_EXPORT void DDX_CurrencyVel(CDataExchange* pDX, int nIDC, com::Currency& value, const char* symbol,
                                    bool showSymbol, int decimals, bool reportErrors, const char* errorText,
                                    unsigned promptId);
PRESSAN_EXPORT void DDX_CurrencyNumVel(CDataExchange* pDX, int nIDC, com::Currency& value, int decimals,
                                       bool reportErrors);
PRESSAN_EXPORT void DDX_CurrencyProcVel(CDataExchange* pDX, int nIDC, com::Currency& value, int decimals,
                                        bool reportErrors);
PRESSAN_EXPORT void DDV_MinMaxCurrencyVel(CDataExchange* pDX, const com::Currency& value, float minVal, float maxVal);
PRESSAN_EXPORT void DDV_MinMaxCurrencyVel(CDataExchange* pDX, const com::Currency& value, com::Currency minVal,
                                          com::Currency maxVal);

} // namespace qx::print
