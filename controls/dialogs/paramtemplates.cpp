// The templates of the summary parameter dialogs and of the "Parametry" dialog.
#include "controls/dialogs/paramtemplates.h"

#include "controls/core/templatestyles.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/dialogs/paramdlg.h"

#include <mutex>

namespace qx::controls {

namespace {

using qx::ui::DialogItem;
using qx::ui::DialogTemplate;

// Every template here uses this one style, so the single-parameter dialogs, the check lists and
// "Parametry" all get the same caption, system menu and modal frame.
constexpr DWORD kParamPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The frame every parameter dialog shares: the band, OK, Anuluj and Pomoc below it.
DialogTemplate parameterDialog(std::vector<DialogItem> controls)
{
    // The band takes the top 40 units and the buttons start at 48, so the controls passed in must
    // end above 40 to stay on the band. The coordinates are the dialog's own, not relative to the
    // band.
    std::vector<DialogItem> items{{"Static", "", IDC_PARAM_BAND, {0, 0, 230, 40}, kChild}};
    items.insert(items.end(), controls.begin(), controls.end());
    items.push_back({"Button", "OK", IDOK, {64, 48, 50, 14}, kTab | BS_DEFPUSHBUTTON});
    items.push_back({"Button", "Anuluj", IDCANCEL, {118, 48, 50, 14}, kTab});
    items.push_back({"Button", "Pomoc", static_cast<int>(ID_HELP), {172, 48, 50, 14}, kTab});
    return DialogTemplate{"Parametr", {230, 70}, kParamPopup, 8, std::move(items)};
}

// Pass 0 to keep the operators in the order they are added, or CBS_SORT to have them sorted by
// text. With sorting, a position in the list no longer tells which operator was added when. The
// height of 120 includes the dropped list, as is usual for a combo box.
DialogItem operatorList(DWORD sort)
{
    return {"ComboBox", "", IDC_PARAM_OPERATOR, {7, 14, 96, 120}, kTab | CBS_DROPDOWNLIST | WS_VSCROLL | sort};
}

// The date template stacks alternative inputs on the same spot: two dates, month with year, a
// number of days and a number of months all start at x 108, right of the operator list that ends
// at 103. Only one set can be readable at a time, so a new input there must be shown and hidden
// along with its set. IDC_PARAM_VALUE1 is a date, amount or plain edit depending on the template.
std::vector<std::pair<std::string, DialogTemplate>> parameterTemplates()
{
    return {
        {"IDD_PARAM_DATE",
         parameterDialog({operatorList(0),
                          {"vel_dateedit", "", IDC_PARAM_VALUE1, {108, 14, 52, 12}, kTab | WS_BORDER},
                          {"Static", "do", IDC_PARAM_TO, {163, 16, 10, 8}, kChild},
                          {"vel_dateedit", "", IDC_PARAM_VALUE2, {173, 14, 52, 12}, kTab | WS_BORDER},
                          {"ComboBox", "", IDC_PARAM_MONTH, {108, 14, 70, 120}, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
                          {"ComboBox", "", IDC_PARAM_YEAR, {181, 14, 44, 120}, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
                          {"Edit", "", IDC_PARAM_DAYS, {108, 14, 40, 12}, kTab | WS_BORDER | ES_RIGHT | ES_NUMBER},
                          {"msctls_updown32", "", IDC_PARAM_DAYS_SPIN, {148, 14, 10, 12}, kChild},
                          {"Static", "dni", IDC_PARAM_DAYS_LABEL, {161, 16, 40, 8}, kChild},
                          {"Edit", "", IDC_PARAM_MONTHS, {108, 14, 40, 12}, kTab | WS_BORDER | ES_RIGHT | ES_NUMBER},
                          {"msctls_updown32", "", IDC_PARAM_MONTHS_SPIN, {148, 14, 10, 12}, kChild},
                          {"Static", "miesięcy", IDC_PARAM_MONTHS_LABEL, {161, 16, 40, 8}, kChild}})},
        {"IDD_PARAM_CURRENCY",
         parameterDialog({operatorList(CBS_SORT),
                          {"vel_curredit", "", IDC_PARAM_VALUE1, {108, 14, 52, 12}, kTab | WS_BORDER},
                          {"Static", "do", IDC_PARAM_TO, {163, 16, 10, 8}, kChild},
                          {"vel_curredit", "", IDC_PARAM_VALUE2, {173, 14, 52, 12}, kTab | WS_BORDER}})},
        {"IDD_PARAM_STRING",
         parameterDialog({operatorList(CBS_SORT),
                          {"Edit", "", IDC_PARAM_VALUE1, {108, 14, 117, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL}})},
        {"IDD_PARAM_COMBO",
         parameterDialog({{"ComboBox", "", IDC_PARAM_LIST, {7, 14, 218, 120}, kTab | CBS_DROPDOWNLIST | WS_VSCROLL}})},
        {"IDD_PARAM_COMBO_DB",
         parameterDialog({{"ComboBox", "", IDC_PARAM_LIST, {7, 14, 218, 120}, kTab | CBS_DROPDOWNLIST | WS_VSCROLL}})},
        {"IDD_PARAM_INSTYNKT",
         parameterDialog({{"Edit", "", IDC_PARAM_VALUE1, {7, 14, 218, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL}})},
    };
}

// The check lists need room for their items: a taller band.
DialogTemplate checklistDialog(DWORD sort)
{
    // The band is 70 units taller than in parameterDialog (110 against 40), so the buttons move
    // from 48 to 118 and the dialog grows from 70 to 140; change these together. LBS_HASSTRINGS
    // makes the owner-drawn list keep its texts, which LBS_SORT needs to order them itself.
    std::vector<DialogItem> items{
        {"Static", "", IDC_PARAM_BAND, {0, 0, 230, 110}, kChild},
        {"ListBox", "", IDC_PARAM_CHECKLIST, {7, 7, 216, 96},
         kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | sort},
        {"Button", "OK", IDOK, {64, 118, 50, 14}, kTab | BS_DEFPUSHBUTTON},
        {"Button", "Anuluj", IDCANCEL, {118, 118, 50, 14}, kTab},
        {"Button", "Pomoc", static_cast<int>(ID_HELP), {172, 118, 50, 14}, kTab},
    };
    return DialogTemplate{"Parametr", {230, 140}, kParamPopup, 8, std::move(items)};
}

} // namespace

// May be called repeatedly and from several threads: the first call registers and the others wait
// for it, then do nothing. If registration throws, the flag stays unset and the next call tries
// again.
void RegisterParamTemplates()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The temporary vector lives until the loop ends, and the non-const reference lets each
        // template be moved out instead of copied.
        for (auto& [name, dialogTemplate] : parameterTemplates())
            RegisterDialogTemplate(name, std::move(dialogTemplate));
        RegisterDialogTemplate("IDD_PARAM_CHECKLIST", checklistDialog(0));
        RegisterDialogTemplate("IDD_PARAM_CHECKLIST_DB", checklistDialog(LBS_SORT));
        // List 3000 has no sort style because its positions must match the parameter rows. The
        // text of static 22010 is the address for which GenerateParamsHtml gives a page.
        RegisterDialogTemplate(
            "IDD_PARAMS",
            DialogTemplate{"Parametry",
                           {338, 178},
                           kParamPopup,
                           8,
                           {{"Static", "", IDC_PARAM_BAND, {0, 0, 337, 149}, kChild},
                            {"ListBox", "", 3000, {7, 7, 90, 134},
                             kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED},
                            {"Static", "params://home", 22010, {106, 7, 225, 134}, kChild},
                            {"Button", "Zamknij", IDOK, {227, 157, 50, 14}, kTab | BS_DEFPUSHBUTTON},
                            {"Button", "Pomoc", static_cast<int>(ID_HELP), {281, 157, 50, 14}, kTab}}});
    });
}

} // namespace qx::controls
