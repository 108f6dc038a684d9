#pragma once
// The flat look of pop-up menus: a light band on the left with the image of the tool-bar button
// of the same command, check and radio marks, bold default items, right-aligned shortcuts (the
// text after a tab) and thin separators. The owner calls SetWinXPStyle before a pop-up opens;
// the menu is then drawn by the library and chooses items by their "&" mnemonics.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtGui/QIcon>

#include <cstdint>
#include <map>
#include <string>

class QMenu;
class QWidget;

namespace qx::controls {

// The menu look's measures: a separator's height and the band its icons sit in.
inline constexpr int kMenuSeparatorHeight = 3;
inline constexpr int kMenuIconBand = 20;

constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MNC_IGNORE = 0;
constexpr UINT MNC_EXECUTE = 2;

// Item data word of a converted item: bits 0-11 height, 12-23 the menu's width, 24-31 position.
constexpr std::uint32_t MenuXPItemData(int height, int width, int position)
{
    return static_cast<std::uint32_t>((height & 0xFFF) | ((width & 0xFFF) << 12) | ((position & 0xFF) << 24));
}

class QV_EXPORT CMenuXP {
public:
    struct ItemImage {
        QIcon icon;
    };

    CMenuXP() = default;
    virtual ~CMenuXP() = default;

    // Converts one level of the pop-up (sub-menus convert when they open) and sizes its items.
    void SetWinXPStyle(QMenu* popup, QWidget* owner);
    static bool IsOwnerDrawn(const QMenu* menu);
    // The mnemonic choice of the typed character: MAKELRESULT(position, MNC_EXECUTE), or 0.
    LRESULT OnMenuChar(const QMenu* menu, QChar character, UINT flags) const;
    // Finds the image of the command among the tool bars of the window's frame.
    virtual void SetItemImage(UINT commandId, QWidget* window);

    // The texts of converted items, by menu and position.
    static std::string GetItemText(const QMenu* menu, int position);
    static void SetItemText(const QMenu* menu, int position, const std::string& text);
    // The item data word of the item (0 before conversion).
    static std::uint32_t GetItemData(const QMenu* menu, int position);
    const ItemImage* FindImage(UINT commandId) const;

    // The position of the item that the character chooses by the rule above; −1 for none.
    static int MnemonicItem(const QMenu* menu, QChar character);

protected:
    // The image an override of SetItemImage chose for the command.
    void SetImage(UINT commandId, const QIcon& icon) { m_images[commandId] = ItemImage{icon}; }

private:
    std::map<UINT, ItemImage> m_images;
};

} // namespace qx::controls
