/*
 * Converts key codes between Qt and Windows and finds the command a key press stands for.
 * translate relies on match, which turns the event into a virtual key and a set of flags and
 * compares these with the entries in table order. Zero stands for no key or no command, so an
 * entry whose cmd is 0 sends nothing.
 */
#include "platform/ui/accelerator.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

namespace qx::ui {

namespace {

// One row serves both directions, and the first row that fits wins, so a code repeated on either
// side would hide the later row.
struct KeyPair {
    int virtualKey;
    int qtKey;
};

// Keys whose codes are not their characters.
constexpr KeyPair keyPairs[] = {
    {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},      {VK_RETURN, Qt::Key_Return},
    {VK_ESCAPE, Qt::Key_Escape},  {VK_SPACE, Qt::Key_Space},  {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown},  {VK_END, Qt::Key_End},      {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},      {VK_UP, Qt::Key_Up},        {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},      {VK_INSERT, Qt::Key_Insert}, {VK_DELETE, Qt::Key_Delete},
    {VK_SHIFT, Qt::Key_Shift},    {VK_CONTROL, Qt::Key_Control}, {VK_MENU, Qt::Key_Alt},
    {0x6A, Qt::Key_multiply},     {0x6B, Qt::Key_Plus},       {0x6D, Qt::Key_Minus},
    {0x6E, Qt::Key_Period},       {0x6F, Qt::Key_Slash},
};

} // namespace

int virtualKeyFromQt(int qtKey)
{
    // Enter and Backtab share a virtual key with Return and Tab, so converting back gives
    // Key_Return and Key_Tab, not the original key.
    if (qtKey == Qt::Key_Enter)
        return VK_RETURN;
    if (qtKey == Qt::Key_Backtab)
        return VK_TAB;
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    // Both sets number F1 to F24 in sequence: F5 is 4 past F1, which gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    for (const auto& pair : keyPairs)
        if (pair.qtKey == qtKey)
            return pair.virtualKey;
    return 0;
}

int qtKeyFromVirtual(int virtualKey)
{
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return virtualKey;
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 24)
        return Qt::Key_F1 + (virtualKey - VK_F1);
    for (const auto& pair : keyPairs)
        if (pair.virtualKey == virtualKey)
            return pair.qtKey;
    return 0;
}

UINT AcceleratorTable::match(const QKeyEvent& event) const
{
    if (event.type() != QEvent::KeyPress)
        return 0;
    const int virtualKey = virtualKeyFromQt(event.key());
    if (virtualKey == 0)
        return 0;
    const Qt::KeyboardModifiers mods = event.modifiers();
    unsigned char flags = FVIRTKEY;
    // Qt reports Shift+Tab as Backtab; the key alone implies Shift here, so an entry for VK_TAB
    // with FSHIFT matches.
    if (mods & Qt::ShiftModifier || event.key() == Qt::Key_Backtab)
        flags |= FSHIFT;
    if (mods & Qt::ControlModifier)
        flags |= FCONTROL;
    if (mods & Qt::AltModifier)
        flags |= FALT;
    // An entry matches by its key and modifiers alone; other flags of Windows' entries (FNOINVERT,
    // which only keeps the menu from flashing) change nothing.
    constexpr unsigned char kMatched = FVIRTKEY | FSHIFT | FCONTROL | FALT;
    // Modifiers must be equal, not merely included: Ctrl+S gives 0x01 | 0x08 = 0x09, while
    // Ctrl+Shift+S gives 0x0D and misses that entry. An entry without FVIRTKEY is compared as if
    // it had it.
    for (const ACCEL& entry : entries_)
        if (entry.key == virtualKey && ((entry.fVirt | FVIRTKEY) & kMatched) == flags)
            return entry.cmd;
    return 0;
}

bool AcceleratorTable::translate(QWidget* window, const QKeyEvent& event) const
{
    const UINT id = match(event);
    if (id == 0 || !window)
        return false;
    // The key counts as used once the command is sent, whatever the window answers.
    sendMessage(window, WM_COMMAND, MAKEWPARAM(id, 1), 0);
    return true;
}

} // namespace qx::ui
