// Screenshots of a dialog of standard controls in both looks of the control library: the default
// flat look and the flat dotted look of visual style 1.

#include "controls/core/controlsubclass.h"
#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabBar>

using namespace qx::controls;
using namespace qx::ui;

namespace {

// The program shows one dialog of standard controls twice, each time in another visual style, and
// takes a picture of each. The template supplies the controls and their fixed texts, and the
// dialog fills in lists, selection and cue texts when it is initialised. The session waits for
// painting, saves the picture and ends the dialog, so nobody has to operate it.
constexpr DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Controls that the dialog fills in later have ids of their own; labels and the group box share
// 0xFFFF because nothing looks them up. The ids used in onInitDialog must match the ones here.
DialogTemplate clientTemplate()
{
    return DialogTemplate{
        "Dane klienta",
        {330, 200},
        WS_POPUP | WS_CAPTION | WS_SYSMENU,
        9,
        {
            {"SysTabControl32", "", 1100, {7, 7, 316, 160}, child},
            {"Static", "Nazwa:", 0xFFFF, {16, 30, 50, 8}, child},
            {"Edit", "Biuro Rachunkowe Kowalski", 1001, {70, 28, 150, 12}, child | WS_BORDER},
            {"Static", "NIP:", 0xFFFF, {16, 46, 50, 8}, child},
            {"Edit", "", 1002, {70, 44, 80, 12}, child | WS_BORDER},
            {"Static", "Grupa:", 0xFFFF, {16, 62, 50, 8}, child},
            {"ComboBox", "", 1003, {70, 60, 110, 80}, child | CBS_DROPDOWNLIST},
            {"Static", "Miasto:", 0xFFFF, {16, 78, 50, 8}, child},
            {"ComboBox", "Kraków", 1004, {70, 76, 110, 80}, child | CBS_DROPDOWN},
            {"Button", "Rodzaj działalności", 0xFFFF, {230, 26, 86, 52}, child | BS_GROUPBOX},
            {"Button", "&Handel", 1005, {238, 38, 70, 10}, child | BS_AUTORADIOBUTTON},
            {"Button", "&Usługi", 1006, {238, 50, 70, 10}, child | BS_AUTORADIOBUTTON},
            {"Button", "Vat &UE", 1007, {238, 62, 70, 10}, child | BS_AUTOCHECKBOX},
            {"Static", "Uwagi:", 0xFFFF, {16, 96, 50, 8}, child},
            {"Edit", "Klient od 2004 roku.\nRozliczenie kwartalne.", 1008, {70, 94, 110, 40},
             child | WS_BORDER | ES_MULTILINE},
            {"Static", "Osoby:", 0xFFFF, {190, 96, 40, 8}, child},
            {"ListBox", "", 1009, {230, 94, 86, 40}, child | WS_BORDER},
            {"Static", "Telefon:", 0xFFFF, {16, 142, 50, 8}, child},
            {"Edit", "", 1010, {70, 140, 80, 12}, child | WS_BORDER},
            {"Button", "OK", IDOK, {160, 176, 50, 14}, child | BS_DEFPUSHBUTTON},
            {"Button", "Anuluj", IDCANCEL, {216, 176, 50, 14}, child},
            {"Button", "Pomoc", IDHELP, {272, 176, 50, 14}, child},
        }};
}

class ClientDialog : public Dialog {
public:
    // The style is only stored here and applied in onInitDialog, where the controls exist.
    explicit ClientDialog(int style) : Dialog(clientTemplate()), style_(style) {}

protected:
    bool onInitDialog() override
    {
        // The casts are unchecked: they rely on the template's class names, so changing a
        // control's class there means changing its cast here.
        auto* tabs = static_cast<QTabBar*>(item(1100));
        for (const char* page : {"Ogólne", "Dodatkowe", "Atrybuty", "Grupy", "Bazy danych"})
            tabs->addTab(QString::fromUtf8(page));
        auto* group = static_cast<QComboBox*>(item(1003));
        group->addItems({"Klienci stali", "Klienci sezonowi", "Spółki"});
        auto* city = static_cast<QComboBox*>(item(1004));
        city->addItems({"Kraków", "Warszawa", "Gdańsk"});
        auto* people = static_cast<QListWidget*>(item(1009));
        people->addItems({"Jan Kowalski", "Anna Nowak - główna księgowa", "Piotr Wiśniewski"});
        // A selected row lets the picture show how each look draws a selection.
        people->setCurrentRow(0);
        static_cast<QAbstractButton*>(item(1005))->setChecked(true);
        // Fields 1002 and 1010 are empty in the template, which leaves room for the cue text to be
        // seen.
        sendMessage(item(1002), WM_VEL_SETCUE, 0, toLParam("0000000000"));
        sendMessage(item(1010), WM_VEL_SETCUE, 0, toLParam("np. 12 345 67 89"));
        // Applied to the dialog after its controls are filled and before the picture is taken.
        CHookSupp::SetVisualStyle(this, style_);
        return true;
    }

private:
    int style_;
};

} // namespace

int main(int argc, char** argv)
{
    shots::ShotSession session(argc, argv);
    // Without a folder argument the program ends here with status 2, before a dialog is made.
    if (!session.ready())
        return session.status();
    // Style 0 is the default flat look and style 1 the dotted one; a further look needs only
    // another entry with its own file name.
    const struct {
        int style;
        const char* file;
    } looks[] = {{0, "dialog-default.png"}, {1, "dialog-dotted.png"}};
    for (const auto& look : looks) {
        // A new dialog for each look, so nothing of the first style or its contents carries over
        // to the second.
        ClientDialog dialog(look.style);
        // The result is not needed here: a failed picture stays recorded in the session's status,
        // and the next look is still tried.
        session.shootModal(dialog, QString::fromUtf8(look.file));
    }
    return session.status();
}
