#pragma once
// The dialog templates of the dictionaries plug-in, registered once by number, and the context menu
// of their entry lists.

#include "controls/views/hyperlink.h"
#include "platform/ui/command.h"

#include <memory>

class QMenu;
class QWidget;
struct IFlgSkin;

namespace qx::dellora {

void RegisterDelloraTemplates();
// The number of a template of the plug-in, its templates registered first.
unsigned DelloraTemplate(long id);

// The commands of an entry list's context menu (add, change, delete); change is its default.
inline constexpr unsigned kCmdEntryAdd = 32771;
inline constexpr unsigned kCmdEntryEdit = 32772;
inline constexpr unsigned kCmdEntryDelete = 32773;
std::unique_ptr<QMenu> EntryListMenu();

// Puts the skin's dictionary picture into the picture control of a dictionary's dialog.
void ShowDictionaryPicture(QWidget* dialog, IFlgSkin* skin);

// The command code of a click on a dialog's hyperlink (add, change, delete links beside a list).
inline constexpr int kLinkClick = qx::ui::notifyCommandCode(qx::controls::HLN_ACTIVATE);

// Controls shared by several templates.
inline constexpr int kIdBand = 5051;
inline constexpr int kIdPicture = 5060;
inline constexpr int kIdOpis = 5062;
inline constexpr int kIdLista = 5052;
inline constexpr int kIdDodaj = 5053;
inline constexpr int kIdPopraw = 5054;
inline constexpr int kIdUsun = 5055;
inline constexpr int kIdPowiel = 5056;
inline constexpr int kIdPomoc = 57670;

} // namespace qx::dellora
