#include "controls/views/infobtn.h"

#include "controls/views/balloonhelp.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace qx::controls {

CInfoBtnImpl::~CInfoBtnImpl()
{
    if (m_pBalloon)
        m_pBalloon->close();
}

bool CInfoBtnImpl::windowProc(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        const bool handled = CSubclassWnd::windowProc(event);
        if (m_bMarked)
            PaintMark();
        return handled;
    }
    auto* m = qx::ui::asMessage(event);
    if (!m)
        return CSubclassWnd::windowProc(event);
    switch (m->message) {
    case WM_VEL_ERRORMARK:
        if (m->wParam != 0 || m_nBlockHide != 1) {
            m_bMarked = m->wParam != 0;
            window()->update();
        }
        ShowTip(m->lParam != 0);
        break;
    case WM_VEL_SHOWTIP:
        ShowTip(m->wParam != 0);
        break;
    case WM_VEL_SETTIPTEXT:
        if (const auto* tip = qx::ui::fromLParam<const VEL_TIP_TEXT>(m->lParam)) {
            m_strTitle = tip->title ? tip->title : "";
            m_strText = tip->text ? tip->text : "";
            m_nIcon = tip->icon;
        }
        break;
    case WM_VEL_INFOVALUE:
        m_nValue = static_cast<std::uint32_t>(m->wParam);
        break;
    case WM_VEL_INFOVALUES:
        for (int i = 0; i < 2; ++i)
            if (int* address = reinterpret_cast<int*>(i == 0 ? m->wParam : static_cast<WPARAM>(m->lParam)))
                std::swap(*address, m_nValues[i]);
        break;
    case WM_VEL_BLOCKHIDE:
        m_nBlockHide = m->wParam;
        break;
    case WM_VEL_DIALOGMOVED:
        // The mark is painted on the control itself, so it moves with it; an open tip follows.
        if (m_pBalloon)
            ShowTip(true);
        break;
    default:
        return CSubclassWnd::windowProc(event);
    }
    m->handled = true;
    return true;
}

void CInfoBtnImpl::ShowTip(bool show)
{
    if (m_pBalloon)
        m_pBalloon->close();
    if (!show || m_strText.empty())
        return;
    const QRect r = window()->rect().adjusted(5, 5, -5, -5);
    m_pBalloon = CBalloonHelp::LaunchBalloon(m_strTitle, m_strText, r.topLeft(), window(), m_nIcon,
                                             unCLOSE_ON_LBUTTON_DOWN | unCLOSE_ON_KEYPRESS, window(), "", 10000, 1, 3);
}

void CInfoBtnImpl::PaintMark()
{
    QPainter p(window());
    p.setRenderHint(QPainter::Antialiasing);
    const int size = std::min(8, window()->height() / 2);
    const QRect r(window()->width() - size - 2, 2, size, size);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x20, 0x20));
    p.drawEllipse(r);
}

} // namespace qx::controls
