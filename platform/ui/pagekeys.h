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

// The page a key names directly: Alt+1 to Alt+9 of the main keyboard give pages 0 to 8; -1 for any other key.
inline int ReadPageDigit(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers mods = key.modifiers();
    if (!(mods & Qt::AltModifier) || (mods & Qt::KeypadModifier) || key.key() < Qt::Key_1 || key.key() > Qt::Key_9)
        return -1;
    return key.key() - Qt::Key_1;
}

} // namespace qx::ui
