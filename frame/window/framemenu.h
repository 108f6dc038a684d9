#pragma once
// The main window's resources: its menu ("&Podmiot", "&Widok", "&Dodaj", "&Narzędzia", "Pomo&c")
// with the placeholders the configuration replaces, and its accelerator table.

#include "platform/ui/accelerator.h"

#include <vector>

class QMenuBar;
class QWidget;

namespace qx::frame {

// The position of the bars' pop-up in the View menu: its last item.
QMenuBar* LoadFrameMenuBar(QWidget* parent);
std::vector<ACCEL> FrameAccelerators();

} // namespace qx::frame
