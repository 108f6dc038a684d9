#pragma once
// The keys with which the user steps through the pages of a property sheet.

#include <QtGui/QKeyEvent>

namespace qx::ui {

// The page step a key asks of a property sheet: Ctrl+Page Down and Ctrl+Tab one page on, Ctrl+Page Up
// and Ctrl+Shift+Tab one back; 0 for any other key. Ctrl+(Shift+)Tab is the sheet's even when no
// page changes.
struct PageKey {
    int step = 0;
    bool consumedAnyway = false;
};

inline PageKey ReadPageKey(const QKeyEvent& key)
{
    if (!(key.modifiers() & Qt::ControlModifier))
        return {};
    const bool shift = key.modifiers() & Qt::ShiftModifier;
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (key.key() == Qt::Key_PageDown || (tab && !shift && key.key() == Qt::Key_Tab))
        return {1, tab};
    if (key.key() == Qt::Key_PageUp || tab)
        return {-1, tab};
    return {};
}

} // namespace qx::ui
