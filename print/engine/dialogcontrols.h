#pragma once
// What the print dialogs share: the styles of the controls in their templates, and the typed
// look-up of an edit box.

#include "platform/ui/dialog.h"
#include "platform/ui/styles.h"

#include <QtWidgets/QLineEdit>

namespace qx::print {

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kTab = kChild | WS_TABSTOP;

// The edit box of the control number, or null when that control is no edit box.
inline QLineEdit* Edit(const ui::Dialog& dialog, int id)
{
    return qobject_cast<QLineEdit*>(dialog.item(id));
}

} // namespace qx::print
