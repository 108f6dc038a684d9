#pragma once
// Edits for money amounts, plain numbers and percentages, and the data exchange that moves an
// amount between a dialog member and such an edit: shown with fixed decimals, the locale's
// separator and optionally a symbol; typed text is accepted with or without the symbol, checked
// for stray characters, read in the user's locale and shown again in the normal form, also as
// soon as the edit loses the focus.

#include "platform/com/currency.h"
#include "platform/ui/behaviour.h"
#include "platform/ui/dataexchange.h"
#include "print/engine/pressan_export.h"

#include <QtWidgets/QLineEdit>

#include <cstdint>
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

// A dialog member that the control exchange attaches to the dialog's edit (DDX_Control); from then
// on it sees the edit's events, until the edit goes.
class PRESSAN_EXPORT CVelEditCurrency : public ui::Behaviour {
public:
    CVelEditCurrency() : ui::Behaviour(false) {}
    // The edit it is attached to; null before the first exchange.
    QLineEdit* Edit() const;

    std::int16_t m_nDecimals = -1;          // -1: the locale's currency digits
    std::optional<std::string> m_pszSymbol; // none: the locale's currency symbol
    bool m_bShowSymbol = false;

    bool windowProc(QEvent* event) override;

protected:
    // After the edit's own handling of the focus loss: a scratch amount is exchanged, so a valid
    // text is shown in normal form; an invalid one stays as typed and nothing is told.
    virtual void OnKillFocus();
};

class PRESSAN_EXPORT CVelEditCurrencyNum : public CVelEditCurrency {
public:
    CVelEditCurrencyNum();

protected:
    void OnKillFocus() override;
};

class PRESSAN_EXPORT CVelEditCurrencyProc : public CVelEditCurrency {
public:
    CVelEditCurrencyProc();

protected:
    void OnKillFocus() override;
};

// Each sets how the edit shows its amount, on every exchange, then attaches the control on the
// first one (ui::DDX_Control).
PRESSAN_EXPORT void DDX_Control(CDataExchange* pDX, int nIDC, CVelEditCurrency& control, const char* pszSymbol,
                                bool bShowSymbol, int nDecimals);
PRESSAN_EXPORT void DDX_Control(CDataExchange* pDX, int nIDC, CVelEditCurrencyNum& control, int nDecimals);
PRESSAN_EXPORT void DDX_Control(CDataExchange* pDX, int nIDC, CVelEditCurrencyProc& control, int nDecimals);

PRESSAN_EXPORT void DDX_CurrencyVel(CDataExchange* pDX, int nIDC, com::Currency& value, const char* pszSymbol,
                                    bool bShowSymbol, int nDecimals, bool bReportErrors, const char* pszErrorText,
                                    unsigned nIDPrompt);
PRESSAN_EXPORT void DDX_CurrencyNumVel(CDataExchange* pDX, int nIDC, com::Currency& value, int nDecimals,
                                       bool bReportErrors);
PRESSAN_EXPORT void DDX_CurrencyProcVel(CDataExchange* pDX, int nIDC, com::Currency& value, int nDecimals,
                                        bool bReportErrors);
PRESSAN_EXPORT void DDV_MinMaxCurrencyVel(CDataExchange* pDX, const com::Currency& value, float minVal, float maxVal);
PRESSAN_EXPORT void DDV_MinMaxCurrencyVel(CDataExchange* pDX, const com::Currency& value, com::Currency minVal,
                                          com::Currency maxVal);

} // namespace qx::print
