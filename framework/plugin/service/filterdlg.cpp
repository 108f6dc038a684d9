#include "framework/plugin/service/filterdlg.h"

#include "controls/core/ctlcolor.h"
#include "controls/core/windowhelpers.h"
#include "controls/dialogs/ddx.h"
#include "controls/views/stock.h"
#include "framework/plugin/service/barlayout.h"
#include "platform/ui/standardprocedure.h"
#include "platform/ui/window.h"

#include <QtGui/QPainter>

#include <cstdlib>

namespace qx::flg {

namespace {

// Controls whose tops lie this close stand in one row.
constexpr int kRowTolerance = 4;
// What the library's links send when their text, and so their width, changed.
constexpr UINT kLinkTextChanged = notifyCode(-5061);

} // namespace

CFlgFilterDlg::CFlgFilterDlg(UINT templateId, QWidget* parent) : CFlgDialog(templateId, parent)
{
    onMessage(WM_SIZEPARENT, [this](WPARAM, LPARAM params) -> LRESULT {
        const auto* layout = reinterpret_cast<SizeParentParams*>(params);
        return layout ? dockAtTop(this, GetFilterHeight(layout->rect), params) : 0;
    });
    onMessage(WM_GETTEXTLENGTH, [this](WPARAM, LPARAM) { return static_cast<LRESULT>(Description().size()); });
    onMessage(WM_GETTEXT, [this](WPARAM size, LPARAM buffer) {
        return static_cast<LRESULT>(qx::ui::copyTextToBuffer(Description(), qx::ui::fromLParam<char>(buffer), size));
    });
    // The dialog's own answer first, for its text colour; the filter's colour entry then paints behind.
    for (const UINT kind : {WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX})
        onMessage(kind, [this, kind](WPARAM dc, LPARAM control) {
            using qx::controls::CVelStock;
            OnCtlColor(kind, dc, qx::ui::fromLParam<QWidget>(control));
            return qx::controls::CtlColorAnswer(dc, CVelStock::GetColorBrush(m_nBkColor), CVelStock::GetColor(m_nBkColor),
                                                std::nullopt);
        });
}

QRect CFlgFilterDlg::GetLayoutRect(QWidget* child) const { return qx::controls::GetRectForLayout(this, child); }

std::string CFlgFilterDlg::Description() const
{
    // The texts as they stand, one after another: a label carries its own blank where it wants one.
    std::string description;
    for (QWidget* child : qx::ui::childWindows(this)) {
        // A control's text as the control gives it (a library field answers with its value's text).
        const std::string text = qx::controls::VelGetWindowText(child);
        description += text.substr(0, text.find('\n'));
    }
    return description;
}

bool CFlgFilterDlg::onInitDialog()
{
    m_nInitWidth = width();
    m_nInitHeight = height();
    freeBandSize(this);
    const bool initialised = CFlgDialog::onInitDialog();
    const QRect client = rect();
    int rowTop = client.top();
    bool first = true;
    for (QWidget* child : qx::ui::childWindows(this)) {
        const int top = child->geometry().top();
        if (!first && std::abs(top - rowTop) <= kRowTolerance) continue;
        first = false;
        rowTop = top;
        QRect row = client;
        row.setTop(rowTop);
        qx::controls::PldLineLayout(child, nullptr, row, m_nLineGap);
    }
    return initialised;
}

bool CFlgFilterDlg::onCmdMsg(qx::ui::CommandMessage& message)
{
    if (message.notify && message.notify->code == kLinkTextChanged && message.control)
        LayOutLine(message.control);
    return CFlgDialog::onCmdMsg(message);
}

void CFlgFilterDlg::LayOutLine(QWidget* control)
{
    qx::controls::PldLineLayout(control, nullptr, GetLayoutRect(control), m_nLineGap);
}

void CFlgFilterDlg::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), qx::controls::CVelStock::GetColorBrush(m_nBkColor));
    }
    CFlgDialog::paintEvent(event);
}

} // namespace qx::flg
