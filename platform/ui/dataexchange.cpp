#include "platform/ui/dataexchange.h"

#include "platform/ui/window.h"

#include <QtWidgets/QWidget>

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

} // namespace qx::ui
