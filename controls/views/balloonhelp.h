#pragma once
// Balloon help with the library's option flags and icon resource ids, shown as platform/ui
// balloon tips.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtCore/QPoint>

#include <string>

class QWidget;

namespace qx::controls {

constexpr UINT IDI_HAND = 32513;
constexpr UINT IDI_QUESTION = 32514;
constexpr UINT IDI_EXCLAMATION = 32515;
constexpr UINT IDI_ASTERISK = 32516;

constexpr UINT unCLOSE_ON_LBUTTON_UP = 0x001;
constexpr UINT unCLOSE_ON_RBUTTON_UP = 0x002;
constexpr UINT unCLOSE_ON_KEYPRESS = 0x008;
constexpr UINT unDISABLE_FADE = 0x300;
constexpr UINT unCLOSE_ON_LBUTTON_DOWN = 0x400;
constexpr UINT unCLOSE_ON_RBUTTON_DOWN = 0x800;

class QV_EXPORT CBalloonHelp {
public:
    // Shows a balloon whose tail points at the anchor (screen coordinates, or coordinates of the
    // anchor window when one is given); returns it. It closes itself as the options say and
    // after the timeout (0: never).
    static QWidget* LaunchBalloon(const std::string& title, const std::string& text, QPoint anchor,
                                  QWidget* anchorWindow, UINT iconId, UINT options, QWidget* parent,
                                  const std::string& url, int timeoutMs, int value, int quadrant);
};

} // namespace qx::controls
