/*
 * Finds dialog controls by number for data exchange, and reports failed input by exception after
 * focusing the control prepared last.
 */
#include "platform/ui/dataexchange.h"

#include "platform/base/error.h"
#include "platform/ui/behaviour.h"
#include "platform/ui/window.h"

#include <QtWidgets/QWidget>

#include <string>

namespace qx::ui {

QWidget* CDataExchange::PrepareEditCtrl(int id)
{
    m_prepared = dialogItem(m_pDlgWnd, id);
    return m_prepared;
}

void CDataExchange::Fail()
{
    if (m_prepared)
        m_prepared->setFocus();
    throw DataExchangeFailure();
}

void DDX_Control(CDataExchange* pDX, int nIDC, Behaviour& control)
{
    // A hooked control is left alone, so repeated exchanges do not attach it again.
    if (control.isHooked())
        return;
    // A null dialog is reported like a missing control.
    QWidget* item = pDX->m_pDlgWnd ? dialogItem(pDX->m_pDlgWnd, nIDC) : nullptr;
    if (!item)
        throw base::Error(E_INVALIDARG, "Okno dialogowe nie ma kontrolki o numerze " + std::to_string(nIDC) + ".");
    control.hookWindow(item);
}

} // namespace qx::ui
