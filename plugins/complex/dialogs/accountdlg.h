#pragma once
// "Ustawianie informacji o koncie": the log-in with which a scheduled backup connects to the office
// database, asked with its password twice. The password lives in the dialog only until the caller
// has taken it.

#include "controls/dialogs/flgdialog.h"

#include <string>

namespace qx::complex {

class CUstawHasloDlg : public controls::CFlgDialog {
public:
    CUstawHasloDlg(std::string account, QWidget* parent);

    const std::string& Account() const { return m_strAccount; }
    const std::string& Password() const { return m_strPassword; }

protected:
    bool onInitDialog() override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
    // The two passwords must be the same; otherwise the dialog says so and stays.
    HRESULT OnUpdate() override;
    // The help of the window that asks for the account.
    void HandleHelpCommand() override;

private:
    std::string m_strAccount;
    std::string m_strPassword;
    std::string m_strConfirmation;
};

} // namespace qx::complex
