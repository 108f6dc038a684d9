#pragma once
// One direction of an exchange between a dialog's members and its controls, as dialogs that move
// their data member by member use it. A failed check has shown its message and put the focus back;
// Fail then ends the exchange with DataExchangeFailure.

#include <exception>

class QWidget;

namespace qx::ui {

class CDataExchange {
public:
    CDataExchange(QWidget* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    QWidget* PrepareEditCtrl(int id);
    [[noreturn]] void Fail();

    QWidget* m_pDlgWnd;
    bool m_bSaveAndValidate;

private:
    QWidget* m_prepared = nullptr;
};

struct DataExchangeFailure : std::exception {
    const char* what() const noexcept override { return "data exchange failed"; }
};

} // namespace qx::ui
