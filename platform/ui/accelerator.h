#pragma once
// Accelerator tables with Windows' ACCEL entries (virtual-key codes and FVIRTKEY/FSHIFT/FCONTROL/
// FALT flags), built and changed at run time. A key that matches sends WM_COMMAND to the window
// with 1 in the high word, as an accelerator command.

#include "platform/ui/message.h"

#include <vector>

class QKeyEvent;
class QWidget;

constexpr unsigned char FVIRTKEY = 0x01;
constexpr unsigned char FSHIFT = 0x04;
constexpr unsigned char FCONTROL = 0x08;
constexpr unsigned char FALT = 0x10;

constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;

struct ACCEL {
    unsigned char fVirt = FVIRTKEY;
    std::uint16_t key = 0;
    std::uint16_t cmd = 0;
};

namespace qx::ui {

// The virtual-key code of a Qt key (letters and digits are their capital ASCII codes); 0 when
// the key has none.
int virtualKeyFromQt(int qtKey);
int qtKeyFromVirtual(int virtualKey);

class AcceleratorTable {
public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(std::vector<ACCEL> entries) : entries_(std::move(entries)) {}

    void add(ACCEL entry) { entries_.push_back(entry); }
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<ACCEL>& entries() const { return entries_; }

    // The command of the first entry matching a key press; 0 for none.
    UINT match(const QKeyEvent& event) const;
    // Sends the matching command to the window; true when a key press matched.
    bool translate(QWidget* window, const QKeyEvent& event) const;

private:
    std::vector<ACCEL> entries_;
};

} // namespace qx::ui
