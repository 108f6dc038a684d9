#include "controls/views/balloonhelp.h"

#include "platform/ui/balloontip.h"

#include <QtWidgets/QWidget>

namespace qx::controls {

namespace {

qx::ui::BalloonIcon iconOf(UINT iconId)
{
    switch (iconId) {
    case IDI_HAND:
        return qx::ui::BalloonIcon::Error;
    case IDI_EXCLAMATION:
        return qx::ui::BalloonIcon::Warning;
    case 0:
        return qx::ui::BalloonIcon::None;
    default:
        return qx::ui::BalloonIcon::Information;
    }
}

} // namespace

QWidget* CBalloonHelp::LaunchBalloon(const std::string& title, const std::string& text, QPoint anchor,
                                     QWidget* anchorWindow, UINT iconId, UINT options, QWidget* parent,
                                     const std::string&, int timeoutMs, int, int)
{
    qx::ui::BalloonOptions balloon;
    balloon.closeOnMouseDown = options & (unCLOSE_ON_LBUTTON_DOWN | unCLOSE_ON_RBUTTON_DOWN);
    balloon.closeOnMouseUp = options & (unCLOSE_ON_LBUTTON_UP | unCLOSE_ON_RBUTTON_UP);
    balloon.closeOnKey = options & unCLOSE_ON_KEYPRESS;
    balloon.timeoutMs = timeoutMs;
    const QPoint screenAnchor = anchorWindow ? anchorWindow->mapToGlobal(anchor) : anchor;
    return qx::ui::BalloonTip::show(title, text, iconOf(iconId), screenAnchor, parent, balloon);
}

} // namespace qx::controls
