#pragma once
// The small pictures on the buttons inside the library's edits (the library's button bitmaps),
// drawn for the screen they appear on; the disabled form is greyed.

#include "controls/core/export.h"

#include <QtGui/QPixmap>

namespace qx::controls {

enum class CellIcon { calculator, calendar, list, add, more, combo, remove, edit, show, www, mail, folder, file };

QV_EXPORT QPixmap CellIconPixmap(CellIcon icon, bool disabled = false);

} // namespace qx::controls
