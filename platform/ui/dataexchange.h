#pragma once
// One direction of an exchange between a dialog's members and its controls, as dialogs that move
// their data member by member use it. A failed check has shown its message and put the focus back;
// Fail then ends the exchange with DataExchangeFailure.

#include <exception>

class QWidget;

namespace qx::ui {

class Behaviour;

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

// The control exchange: on the first exchange, either way, the dialog member's control object is
// attached to the dialog's control of the id and stays on it while both live. A dialog without
// that control is a fault of the program: base::Error.
void DDX_Control(CDataExchange* pDX, int nIDC, Behaviour& control);

} // namespace qx::ui
