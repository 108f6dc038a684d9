/*
 * Builds the module's dialog layouts in code and registers them under numeric ids the first time
 * one is requested. Each builder returns a template made of a size, a style and an ordered list of
 * items, and registerAll() ties the results to their ids. Dialogs go through DelloraTemplate(),
 * which completes the registration before handing back the id. The order of items is part of the
 * layout, because Tab and the label mnemonics follow it. The last two functions supply the entry
 * list's menu and the dictionary picture.
 */
#include "plugins/dictionaries/dialogs/templates.h"

#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/dialogtemplates.h"
#include "plugins/dictionaries/common/classes.h"
#include "interfaces/host.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <mutex>

namespace qx::dellora {

namespace {

using qx::ui::DialogItem;
using qx::ui::DialogTemplate;

// Several items of one dialog may share this id, so it cannot be used to find a control; a label
// that code must reach needs an id of its own.
constexpr int kNoId = 0xFFFF;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Labels take kChild instead, so Tab passes over them.
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// Without WS_VISIBLE a page starts hidden and has to be shown by whoever hosts it.
constexpr DWORD kPage = WS_CHILD;
// ES_AUTOHSCROLL lets a text longer than the field be typed.
constexpr DWORD kEdit = kTab | WS_BORDER | ES_AUTOHSCROLL;
// As usual in Windows templates, a combo box's height includes its dropped list. The one in
// proces() starts at 74 with height 60, although the next label stands at 94; only the closed part
// is seen until it opens.
constexpr DWORD kDropList = kTab | CBS_DROPDOWNLIST | WS_VSCROLL;

void add(long id, DialogTemplate t) { qx::controls::RegisterDialogTemplate(qx::controls::TemplateKey(static_cast<UINT>(id)), std::move(t)); }

// OK, Cancel and Help at the bottom right of a dialog of the width and height, added from left to right
// so that Tab reaches them in the order they are seen.
void addButtons(DialogTemplate& t, int width, int height, const char* okText = "OK", bool cancel = true,
                int helpId = kIdPomoc)
{
    const int y = height - 20;
    // The row is placed from the right edge: each button is 50 wide with a gap of 4, hence the
    // step of 54, and 8 stay free at the edge. For width 230 with Cancel, x is 230 - 8 - 50 - 108
    // = 64, so the buttons start at 64, 118 and 172 and the last ends at 222. Without Cancel, OK
    // starts at 118 and Help keeps its place.
    int x = width - 8 - 50 - (cancel ? 2 : 1) * 54;
    t.items.push_back({"Button", okText, IDOK, {x, y, 50, 14}, kTab | BS_DEFPUSHBUTTON});
    if (cancel) {
        x += 54;
        t.items.push_back({"Button", "Anuluj", IDCANCEL, {x, y, 50, 14}, kTab});
    }
    x += 54;
    t.items.push_back({"Button", "Pomoc", helpId, {x, y, 50, 14}, kTab});
}

// One layout for the three dialogs that edit nothing but a name; they differ in caption and
// registered id, so a change here reaches them all.
DialogTemplate nameDialog(const char* caption)
{
    DialogTemplate t{caption, {230, 64}, kPopup, 8, {}};
    t.items.push_back({"Static", "", kIdBand, {0, 0, 230, 36}, kChild});
    // A label's mnemonic moves the focus to the next control that can take it, so the label must
    // be added directly before its edit.
    t.items.push_back({"Static", "&Nazwa:", kNoId, {8, 14, 40, 8}, kChild});
    t.items.push_back({"Edit", "", kCtlNazwa, {50, 12, 172, 12}, kEdit});
    addButtons(t, 230, 64);
    return t;
}

// Add, change and delete links in a column beside a list.
void addLinks(DialogTemplate& t, int x, int y)
{
    // The links are 14 apart and take 38 in height from y, so whatever stands below them should
    // start at y + 42 to keep the step.
    t.items.push_back({"vel_hyperlink", "Dodaj", kIdDodaj, {x, y, 44, 10}, kTab});
    t.items.push_back({"vel_hyperlink", "Popraw", kIdPopraw, {x, y + 14, 44, 10}, kTab});
    t.items.push_back({"vel_hyperlink", "Usuń", kIdUsun, {x, y + 28, 44, 10}, kTab});
}

// The administration view's title: its one link is the caption.
DialogTemplate administracjaTitle()
{
    DialogTemplate t{"", {200, 22}, WS_CHILD, 8, {}};
    t.items.push_back({"vel_hyperlink", "Administracja", 5050, {4, 4, 160, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP});
    return t;
}

DialogTemplate slownik()
{
    DialogTemplate t{"Słownik", {320, 230}, kPopup | WS_THICKFRAME, 8, {}};
    t.items.push_back({"Static", "", kIdBand, {0, 0, 320, 40}, kChild});
    t.items.push_back({"Static", "", kIdPicture, {8, 8, 24, 24}, kChild});
    t.items.push_back({"Static", "Opis", kIdOpis, {38, 4, 276, 34}, kChild});
    // An empty static that only marks the list's place; CSlownikDlg hands it to the list's Init().
    t.items.push_back({"Static", "", kIdLista, {8, 46, 250, 154}, kChild});
    addLinks(t, 266, 48);
    // Follows the three links at 48, 62 and 76 with the same step. It lacks WS_VISIBLE because
    // CSlownikDlg shows it for the personnel alone.
    t.items.push_back({"vel_hyperlink", "Powiel", kIdPowiel, {266, 90, 44, 10}, WS_CHILD | WS_TABSTOP});
    // The ordering controls of the template this one shares its ids with; this dialog never shows them.
    t.items.push_back({"vel_hyperlink", "Ustaw", 5057, {266, 104, 44, 10}, WS_CHILD});
    t.items.push_back({"Button", "▲", 5058, {266, 150, 18, 14}, WS_CHILD});
    t.items.push_back({"Button", "▼", 5059, {288, 150, 18, 14}, WS_CHILD});
    t.items.push_back({"Static", "", 5063, {8, 202, 190, 8}, WS_CHILD});
    // Closing carries IDOK and there is no Cancel: entries are changed through their own records
    // while the dialog is open, so nothing waits here to be confirmed.
    t.items.push_back({"Button", "Zamknij", IDOK, {208, 210, 50, 14}, kTab | BS_DEFPUSHBUTTON});
    t.items.push_back({"Button", "Pomoc", kIdPomoc, {262, 210, 50, 14}, kTab});
    return t;
}

DialogTemplate proces()
{
    DialogTemplate t{"Proces", {330, 262}, kPopup, 8, {}};
    t.items.push_back({"Static", "", kIdBand, {0, 0, 330, 48}, kChild});
    t.items.push_back({"Static", "", kIdPicture, {8, 10, 24, 24}, kChild});
    t.items.push_back({"Static", "", kIdOpis, {38, 4, 286, 42}, kChild});
    t.items.push_back({"Static", "Nazwa:", kNoId, {8, 58, 50, 8}, kChild});
    t.items.push_back({"Edit", "", kCtlNazwa, {62, 56, 200, 12}, kEdit});
    t.items.push_back({"Static", "Okresowość:", kNoId, {8, 76, 50, 8}, kChild});
    t.items.push_back({"ComboBox", "", kCtlOkres, {62, 74, 100, 60}, kDropList});
    // Unlike the labels above, this one has an id, so code can address it.
    t.items.push_back({"Static", "Stany:", 5064, {8, 94, 50, 8}, kChild});
    t.items.push_back({"Static", "", kIdLista, {8, 104, 250, 100}, kChild});
    addLinks(t, 266, 106);
    // The arrows and the static below them have the same ids as in slownik(), but here they are
    // visible and the arrows take part in the Tab order.
    t.items.push_back({"Button", "▲", 5058, {266, 150, 18, 14}, kTab});
    t.items.push_back({"Button", "▼", 5059, {288, 150, 18, 14}, kTab});
    t.items.push_back({"Static", "", 5063, {8, 208, 314, 26}, kChild});
    addButtons(t, 330, 262);
    return t;
}

DialogTemplate stan()
{
    DialogTemplate t{"Stan realizacji procesu", {300, 190}, kPopup, 8, {}};
    t.items.push_back({"Static", "", kIdBand, {0, 0, 300, 62}, kChild});
    t.items.push_back({"Static", "", kIdOpis, {8, 4, 286, 56}, kChild});
    t.items.push_back({"Static", "&Nazwa:", 5079, {8, 72, 40, 8}, kChild});
    t.items.push_back({"Edit", "", kCtlNazwa, {52, 70, 240, 12}, kEdit});
    t.items.push_back({"Button", "&Operacja", kNoId, {8, 90, 284, 66}, kChild | BS_GROUPBOX});
    // CBS_SORT orders the entries by text, so an entry's index does not tell when it was added and
    // must not be used as its meaning. The box below has no such style and keeps the order of
    // insertion.
    t.items.push_back({"ComboBox", "", kCtlAkcjaTyp, {16, 104, 268, 120}, kDropList | CBS_SORT});
    t.items.push_back({"ComboBox", "", 5078, {16, 124, 268, 80}, kDropList});
    addButtons(t, 300, 190);
    return t;
}

DialogTemplate personel()
{
    DialogTemplate t{"Użytkownik", {330, 290}, kPopup | WS_THICKFRAME, 8, {}};
    // Zero height keeps the band available by its id without taking any room in the layout.
    t.items.push_back({"Static", "", kIdBand, {0, 0, 330, 0}, kChild});
    t.items.push_back({"Static", "&Imię:", kNoId, {8, 10, 56, 8}, kChild});
    t.items.push_back({"Edit", "", kCtlImie, {68, 8, 140, 12}, kEdit});
    t.items.push_back({"Static", "&Nazwisko:", 5070, {8, 26, 56, 8}, kChild});
    t.items.push_back({"Edit", "", kCtlNazwisko, {68, 24, 140, 12}, kEdit});
    t.items.push_back({"Static", "I&dentyfikator:", 5071, {8, 42, 56, 8}, kChild});
    t.items.push_back({"Edit", "", kCtlIdentyfikator, {68, 40, 80, 12}, kEdit});
    // The check box and the password link stand beside the first rows but are added after the
    // three edits, so Tab runs down the edits before it moves to the right.
    t.items.push_back({"Button", "&Aktywny", 5072, {220, 8, 80, 10}, kTab | BS_AUTOCHECKBOX});
    t.items.push_back({"vel_hyperlink", "Hasło", 5073, {220, 24, 60, 10}, kTab});
    t.items.push_back({"Static", "Lista uprawnień:", kNoId, {8, 60, 70, 8}, kChild});
    t.items.push_back({"Static", "", 5076, {80, 60, 242, 8}, kChild});
    t.items.push_back({"SysTabControl32", "", 12320, {8, 72, 314, 190}, kTab});
    // Help sends IDHELP here, not the default kIdPomoc, so a handler for the default id does not
    // serve this dialog.
    addButtons(t, 330, 290, "OK", true, IDHELP);
    return t;
}

// With programs set, six check boxes stand above the list and push it down; otherwise the list
// fills the page.
DialogTemplate rightsPage(const char* caption, bool programs)
{
    DialogTemplate t{caption, {300, 160}, kPage, 8, {}};
    int top = 4;
    if (programs) {
        // A name's position decides its control id, counted from 5080, so inserting one in the
        // middle renumbers those after it. The loop's bound must match the number of names.
        constexpr const char* names[] = {"Dravo QX", "Tammer QX", "Brisel QX", "Kelvex QX", "Solvane QX", "Nummet QX"};
        // Three to a row: i = 4 gives column 1 and row 1, so the box stands at x = 100, y = 16 and
        // has id 5084.
        for (int i = 0; i < 6; ++i)
            t.items.push_back({"Button", names[i], 5080 + i, {4 + (i % 3) * 96, 4 + (i / 3) * 12, 92, 10},
                               kTab | BS_AUTOCHECKBOX});
        // The second row of boxes ends at 26, which leaves a gap of 6 above the list.
        top = 32;
    }
    // The bottom edge stays at 156 in both forms: the height is 152 from top 4 and 124 from top
    // 32.
    t.items.push_back({"Static", "", kIdLista, {4, top, 292, 156 - top}, kChild});
    return t;
}

DialogTemplate zmianaHasla()
{
    DialogTemplate t{"Zmiana hasła", {230, 92}, kPopup, 8, {}};
    t.items.push_back({"Static", "", kIdBand, {0, 0, 230, 0}, kChild});
    t.items.push_back({"Static", "Nowe &hasło:", kNoId, {8, 10, 92, 8}, kChild});
    // Both password edits hide what is typed, and each has its own id so that the two texts can be
    // read and compared separately.
    t.items.push_back({"Edit", "", 5074, {104, 8, 118, 12}, kEdit | ES_PASSWORD});
    t.items.push_back({"Static", "&Potwierdź nowe hasło:", kNoId, {8, 30, 92, 8}, kChild});
    t.items.push_back({"Edit", "", 5075, {104, 28, 118, 12}, kEdit | ES_PASSWORD});
    addButtons(t, 230, 92);
    return t;
}

DialogTemplate danePodmiotu()
{
    DialogTemplate t{"Dane podmiotu", {340, 300}, kPopup, 8, {}};
    t.items.push_back({"Static", "", kIdBand, {0, 0, 340, 0}, kChild});
    t.items.push_back({"Static", "Nazwa:", kNoId, {8, 10, 40, 8}, kChild});
    // A static, so the name is displayed but cannot be edited here. Its id is also that of a label
    // in podstawowe(): ids are unique within one template only, and a lookup must start from the
    // right dialog.
    t.items.push_back({"Static", "", 13107, {52, 10, 280, 8}, kChild});
    t.items.push_back({"Static", "&NIP:", 13173, {8, 26, 40, 8}, kChild});
    t.items.push_back({"vel_nipedit", "", kCtlNIP, {52, 24, 100, 12}, kEdit});
    t.items.push_back({"SysTabControl32", "", 12320, {8, 42, 324, 230}, kTab});
    addButtons(t, 340, 300);
    return t;
}

DialogTemplate podstawowe()
{
    DialogTemplate t{"Podstawowe", {310, 212}, kPage, 8, {}};
    struct Row {
        const char* label;
        int labelId;
        int id;
        int x;
        int y;
        int width;
    };
    // The rows are in Tab order, 16 apart. The jump from 86 to 134 leaves room for the two combo
    // boxes added in the loop. For a row right of 74, x is not yet the edit's left edge; the loop
    // shifts it.
    constexpr Row rows[] = {
        {"Nazwa &pełna:", 13107, kCtlNazwaFirmy, 74, 6, 230},   {"&Ulica:", 13169, kCtlUlica, 74, 22, 230},
        {"Nr &domu:", kNoId, 13098, 74, 38, 50},                {"Nr l&okalu:", kNoId, 13099, 180, 38, 50},
        {"&Kod pocztowy:", 13170, kCtlKod, 74, 54, 50},          {"&Miejscowość:", 13171, kCtlMiejscowosc, 180, 54, 124},
        {"Gmin&a/Powiat:", kNoId, 2003, 74, 70, 230},           {"Po&czta:", kNoId, 13073, 74, 86, 124},
        {"Skr&ytka pocztowa:", kNoId, 13075, 254, 86, 50},       {"RE&GON:", kNoId, 13094, 74, 134, 100},
        {"S&trona www:", kNoId, 13016, 74, 150, 230},            {"Adres &e-mail:", kNoId, 16511, 74, 166, 230},
    };
    for (const Row& row : rows) {
        // The province and the country stand above REGON, and Tab reaches them in that place.
        if (row.id == 13094) {
            // These two pairs fill the places at 102 and 118. They are added only when the loop
            // meets the id 13094, so removing or renumbering that row would drop both boxes from
            // the page.
            t.items.push_back({"Static", "&Województwo:", 13172, {4, 104, 68, 8}, kChild});
            t.items.push_back({"ComboBox", "", kCtlWojewodztwo, {74, 102, 124, 120}, kDropList});
            t.items.push_back({"Static", "Pań&stwo:", kNoId, {4, 120, 68, 8}, kChild});
            t.items.push_back({"ComboBox", "", 13045, {74, 118, 124, 120}, kDropList});
        }
        const bool secondColumn = row.x > 74;
        // The label sits 2 lower than its edit so that the texts line up. In the second column it
        // starts 50 left of x: for x = 180 it covers 130 to 198.
        t.items.push_back({"Static", row.label, row.labelId, {secondColumn ? row.x - 50 : 4, row.y + 2, 68, 8}, kChild});
        // REGON, the web address and the e-mail have their own edits, which mark a text that fails
        // their check beside it; the save takes it all the same.
        const char* editClass = row.id == kCtlRegon ? "vel_regonedit"
                                : row.id == 13016   ? "vel_wwwedit"
                                : row.id == kCtlEmail ? "vel_mailedit"
                                                      : "Edit";
        // In the second column the edit moves right by 22 to clear its label and loses the same
        // width, so its right edge stays at x + width. For x = 180 and width 124 it starts at 202,
        // is 102 wide and ends at 304, level with the full-width rows.
        t.items.push_back({editClass, "", row.id, {secondColumn ? row.x + 22 : row.x, row.y, row.width - (secondColumn ? 22 : 0), 12}, kEdit});
    }
    return t;
}

DialogTemplate dodatkowe()
{
    DialogTemplate t{"Dodatkowe", {310, 212}, kPage, 8, {}};
    t.items.push_back({"Static", "&Telefony, faksy:", kNoId, {4, 4, 100, 8}, kChild});
    t.items.push_back({"Static", "", 16506, {4, 14, 250, 190}, kChild});
    // The links keep the step of addLinks(), which is not used because its ids and texts are fixed
    // and these differ.
    t.items.push_back({"vel_hyperlink", "&Dodaj", 16595, {260, 16, 44, 10}, kTab});
    t.items.push_back({"vel_hyperlink", "Popraw", 16596, {260, 30, 44, 10}, kTab});
    t.items.push_back({"vel_hyperlink", "Usuń", 16598, {260, 44, 44, 10}, kTab});
    return t;
}

DialogTemplate telefon()
{
    DialogTemplate t{"Telefon / faks", {230, 150}, kPopup, 8, {}};
    t.items.push_back({"Static", "", 16618, {0, 0, 230, 0}, kChild});
    t.items.push_back({"Static", "R&odzaj:", kNoId, {8, 10, 50, 8}, kChild});
    // WS_GROUP opens the radio group, and only this button is a tab stop: Tab enters the group
    // here and the arrow keys move to the other choice.
    t.items.push_back({"Button", "telefon", 16624, {62, 9, 50, 10}, kTab | BS_AUTORADIOBUTTON | WS_GROUP});
    t.items.push_back({"Button", "faks", 16627, {116, 9, 50, 10}, kChild | BS_AUTORADIOBUTTON});
    t.items.push_back({"ComboBox", "", 13049, {62, 26, 100, 60}, kDropList});
    t.items.push_back({"Static", "&Nazwa:", kNoId, {8, 46, 50, 8}, kChild});
    t.items.push_back({"Edit", "", kCtlNazwa, {62, 44, 160, 12}, kEdit});
    t.items.push_back({"Static", "Nume&r:", 13155, {8, 64, 50, 8}, kChild});
    t.items.push_back({"Edit", "", 16584, {62, 62, 160, 12}, kEdit});
    t.items.push_back({"Button", "Ustaw jako &podstawowy", 16578, {62, 82, 160, 10}, kTab | BS_AUTOCHECKBOX});
    // Lies exactly over the check box above and starts hidden, so only one of the two should be
    // visible at a time.
    t.items.push_back({"Static", "", 16711, {62, 82, 160, 10}, WS_CHILD});
    addButtons(t, 230, 150);
    return t;
}

DialogTemplate gminy()
{
    DialogTemplate t{"Lista gmin/powiatów", {360, 240}, kPopup | WS_THICKFRAME, 8, {}};
    t.items.push_back({"Static", "", 30060, {0, 0, 360, 0}, kChild});
    // The list ends at 208, 12 above the buttons, which addButtons() puts at 240 - 20 = 220.
    t.items.push_back({"Static", "", kIdLista, {8, 8, 344, 200}, kChild});
    addButtons(t, 360, 240);
    return t;
}

// A new builder needs a line here, or its id has no template behind it.
void registerAll()
{
    add(kDlgAdministracjaTitle, administracjaTitle());
    add(kDlgSlownik, slownik());
    add(kDlgGrupaKh, nameDialog("Grupa klientów"));
    add(kDlgCechaKh, nameDialog("Cecha klienta"));
    add(kDlgGrupaAtr, nameDialog("Grupa atrybutów"));
    add(kDlgAtrybut, proces());
    add(kDlgAtrybutStan, stan());
    add(kDlgPersonel, personel());
    add(kDlgUprawQv, rightsPage("Uprawnienia Quillona QX", false));
    add(kDlgUprawQX, rightsPage("Uprawnienia Velmora QX", true));
    add(kDlgZmianaHasla, zmianaHasla());
    add(kDlgDanePodmiotu, danePodmiotu());
    add(kDlgDanePodst, podstawowe());
    add(kDlgDanePozost, dodatkowe());
    add(kDlgTelFax, telefon());
    add(kDlgGminaLookup, gminy());
}

} // namespace

void RegisterDelloraTemplates()
{
    static std::once_flag once;
    // Threads that arrive during the first registration wait for it to finish. If it throws, the
    // flag stays unset and the next call starts again from the first template.
    std::call_once(once, registerAll);
}

// Meant to be called right in a base class initialiser, as CSlownikDlg does, so the template is
// registered before the base constructor receives its id. The id itself is not checked.
unsigned DelloraTemplate(long id)
{
    RegisterDelloraTemplates();
    return static_cast<unsigned>(id);
}

// The caller owns the menu, which has no parent. CSlownikDlg handles these commands through
// onCommand(). The keys named after the tab are the list's own, so a key changed there must be
// changed in these texts too.
std::unique_ptr<QMenu> EntryListMenu()
{
    auto menu = std::make_unique<QMenu>();
    qx::ui::appendCommand(menu.get(), kCmdEntryAdd, "&Dodaj\tInsert");
    qx::ui::appendCommand(menu.get(), kCmdEntryEdit, "&Popraw\tEnter");
    qx::ui::appendCommand(menu.get(), kCmdEntryDelete, "&Usuń\tDelete");
    return menu;
}

void ShowDictionaryPicture(QWidget* dialog, IFlgSkin* skin)
{
    // Null when the control is missing and also when it is not a label.
    auto* picture = qobject_cast<QLabel*>(qx::ui::dialogItem(dialog, kIdPicture));
    QPixmap bitmap;
    // The order of the tests matters: the skin is called only once it is known to exist. A failure
    // at any point leaves the label as it was, and the dialog opens without a picture.
    if (!picture || !skin || FAILED(skin->GetBitmap(81, -1, &bitmap)) || bitmap.isNull()) return;
    // Fitted inside the label without distortion: a bitmap of 48 by 24 in a label of 24 by 24
    // pixels becomes 24 by 12. The label must have its final size by now, as the picture is not
    // scaled again.
    picture->setPixmap(bitmap.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace qx::dellora
