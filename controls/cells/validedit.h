#pragma once
// Edits that check the number typed into them (tax, personal, business register and bank account
// numbers, and the mail edit its address) and mark a wrong one with the control's information icon, whose balloon explains the
// fault. Nothing typed is refused: a wrong text is only marked. A read-only or disabled edit, or
// one whose checking is switched off, is never marked.

#include "controls/core/subclasswnd.h"

#include <memory>
#include <string>

namespace qx::ado {
class Connection;
}

namespace qx::controls {

constexpr UINT WM_VEL_VALIDATION = 0x8034;    // wParam: checking on (non-zero) or off
constexpr UINT WM_VEL_RBCONNECTION = 0x8022;  // lParam: IUnknown* of an ADO connection
constexpr UINT WM_VEL_RBOPTION = 0x8026;      // wParam: the checker's option

class QV_EXPORT CVelValidEdit : public CSubclassWnd {
public:
    CVelValidEdit() : CSubclassWnd(true) {}
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    // True for a right text; else the caption and message of the mark are filled.
    virtual bool Validate(const std::string& text, std::string& caption, std::string& message) = 0;

    // Checks the text now and marks or clears the edit.
    void Check(const std::string& text);
    bool IsValidating() const { return m_bValidate; }

protected:
    void ClearMark();

private:
    bool m_bValidate = true;
};

class QV_EXPORT CVelNIPEdit : public CVelValidEdit {
public:
    bool Validate(const std::string& text, std::string& caption, std::string& message) override;
};

class QV_EXPORT CVelPeselEdit : public CVelValidEdit {
public:
    bool Validate(const std::string& text, std::string& caption, std::string& message) override;
};

class QV_EXPORT CVelRegonEdit : public CVelValidEdit {
public:
    bool Validate(const std::string& text, std::string& caption, std::string& message) override;
};

// The check of the mail edit ("vel_mailedit"), hooked beside its action edit.
class QV_EXPORT CVelMailCheck : public CVelValidEdit {
public:
    bool Validate(const std::string& text, std::string& caption, std::string& message) override;
};

// The bank account number, by its own check digits (NRB and IBAN); the dialog's connection and the
// checker's option are kept for a table of banks.
class QV_EXPORT CVelRBEdit : public CVelValidEdit {
public:
    bool windowProc(QEvent* event) override;
    bool Validate(const std::string& text, std::string& caption, std::string& message) override;
    const std::shared_ptr<qx::ado::Connection>& Connection() const { return m_pConnection; }
    int Option() const { return m_nOption; }

private:
    std::shared_ptr<qx::ado::Connection> m_pConnection;
    int m_nOption = 1;
};

QV_EXPORT void NipeditSubclassProc(QWidget* window, void* createStruct);
QV_EXPORT void PeseleditSubclassProc(QWidget* window, void* createStruct);
QV_EXPORT void RegoneditSubclassProc(QWidget* window, void* createStruct);
QV_EXPORT void RbeditSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
