/*
 * Describes the login window's dialogs as data and registers each of them under its key. The
 * wizard frame, the common page shape and the two server pages come from small helper functions,
 * while the remaining templates are written out where they are registered. The public function at
 * the end runs the registration once per process, however often it is called, and has to be called
 * before a dialog is created from one of these keys. Rectangles are given as x, y, width, height,
 * in the template's own units.
 */
#include "login/wizard/wizardtemplates.h"

#include "controls/dialogs/dialogtemplates.h"
#include "platform/ui/styles.h"

#include <mutex>

namespace qx::login {

namespace {

using qx::ui::DialogTemplate;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr DWORD kPage = WS_CHILD | WS_VISIBLE;
// Adds no bit. What hides the control is a style that starts from WS_CHILD alone; combined with
// kChild, which has WS_VISIBLE, this constant would leave the control visible.
constexpr int kHidden = 0; // a control of the template that starts hidden
// For fixed labels. Several items of one template share it, so it cannot be used to find a
// control; a label that code must reach needs an id of its own.
constexpr int kNoId = 0xFFFF;

// The frame is itself a child window, without a caption or border style. Its button to give up has
// the id IDC_GIVE_UP and not IDCANCEL, so a handler for IDCANCEL does not cover it.
DialogTemplate wizard()
{
    // IDC_PAGE_PLACE is left without WS_VISIBLE, as it only marks the page area. Its 190 by 95
    // must stay equal to the size in `page`: it ends at x 34 + 190 = 224 and y 42 + 95 = 137,
    // which keeps a page clear of the buttons at y 147.
    return {"Logowanie",
            {232, 168},
            WS_CHILD | WS_VISIBLE,
            8,
            {
                {"Static", "", IDC_STEP_ICON, {7, 7, 20, 20}, kChild},
                {"Static", "Serwer:", IDC_SERVER_LABEL, {34, 7, 38, 8}, kChild},
                {"Static", "", IDC_SERVER_VALUE, {74, 7, 151, 8}, kChild},
                {"Static", "Podmiot:", IDC_COMPANY_LABEL, {34, 17, 38, 8}, kChild},
                {"Static", "", IDC_COMPANY_VALUE, {74, 17, 151, 8}, kChild},
                {"Static", "Wersja:", IDC_VERSION_LABEL, {34, 27, 38, 8}, kChild},
                {"Static", "", IDC_VERSION_VALUE, {74, 27, 151, 8}, kChild},
                {"Static", "", IDC_PAGE_PLACE, {34, 42, 190, 95}, WS_CHILD},
                {"Button", "Anuluj", IDC_GIVE_UP, {120, 147, 50, 14}, kTab},
                {"Button", "OK", IDOK, {174, 147, 50, 14}, kTab | BS_DEFPUSHBUTTON},
            }};
}

// Gives a page the size of the wizard's page area, so the controls' coordinates count from the
// corner of that area and should stay within 190 by 95.
DialogTemplate page(std::vector<qx::ui::DialogItem> items)
{
    return {"", {190, 95}, kPage, 8, std::move(items)};
}

// Both variants hold the same controls with the same ids, so CServerPage can address the SQL login
// fields in either; only the heading and the visibility of those fields differ.
DialogTemplate serverPage(bool credentials)
{
    // Without credentials the fields keep WS_TABSTOP but lack WS_VISIBLE: they exist, hidden, and
    // can be reached by the tab key as soon as they are shown.
    const DWORD sqlField = credentials ? kTab : WS_CHILD | WS_TABSTOP;
    const DWORD sqlLabel = credentials ? kChild : WS_CHILD;
    // The server box is CBS_DROPDOWN, which also accepts a typed name, so a server absent from the
    // list can be entered. Its height of 80 includes the dropped list, as in Windows templates,
    // which is why the next controls can start at y 38.
    return page({
        {"Static",
         credentials ? "Wybierz serwer oraz podaj nazwę użytkownika i jego hasło"
                     : "Wybierz serwer, na którym znajdują się podmioty",
         kNoId, {0, 0, 190, 18}, kChild},
        {"Static", "&Serwer:", kNoId, {0, 24, 50, 8}, kChild},
        {"ComboBox", "", IDC_SERVER, {55, 22, 135, 80}, kTab | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL},
        {"Button", "&Włącz autentykację systemu", IDC_WINDOWS_AUTH, {55, 38, 135, 10}, kTab | BS_AUTOCHECKBOX},
        {"Static", "&Użytkownik:", IDC_SQL_LOGIN_LABEL, {0, 56, 50, 8}, sqlLabel},
        {"Edit", "", IDC_SQL_LOGIN, {55, 54, 135, 12}, sqlField | WS_BORDER | ES_AUTOHSCROLL},
        {"Static", "&Hasło:", IDC_SQL_PASSWORD_LABEL, {0, 72, 50, 8}, sqlLabel},
        {"Edit", "", IDC_SQL_PASSWORD, {55, 70, 135, 12}, sqlField | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD},
    });
}

void registerAll()
{
    controls::RegisterDialogTemplate(kWizardTemplate, wizard());
    controls::RegisterDialogTemplate(kServerPageTemplate, serverPage(false));
    controls::RegisterDialogTemplate(kServerExPageTemplate, serverPage(true));
    // The two radio buttons stand next to each other, the first with WS_GROUP, so that they form
    // one group and ticking one clears the other. Items are in tab order and not in order of
    // height: "Nowy" at y 78 comes before the list at y 25.
    controls::RegisterDialogTemplate(
        kDatabasePageTemplate,
        page({
            {"Static", "Wybierz podmiot, z którym chcesz pracować", kNoId, {0, 0, 190, 10}, kChild},
            {"Button", "&Wybierz:", IDC_DB_CHOOSE, {0, 13, 80, 10}, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
            {"Button", "&Nowy:", IDC_DB_NEW, {0, 78, 40, 10}, kTab | BS_AUTORADIOBUTTON},
            {"ListBox", "", IDC_DB_LIST, {0, 25, 190, 46}, kTab | WS_BORDER},
            {"Edit", "", IDC_DB_NEW_NAME, {45, 77, 145, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
        }));
    // CBS_DROPDOWNLIST allows only a listed operator to be picked, unlike the server box. CBS_SORT
    // orders the entries by text, so an entry's position need not match its row in the source
    // list.
    controls::RegisterDialogTemplate(
        kUserPageTemplate,
        page({
            {"Static", "Wybierz użytkownika, z którym chcesz rozpocząć pracę", kNoId, {0, 0, 190, 18}, kChild},
            {"Static", "&Użytkownik:", kNoId, {0, 26, 50, 8}, kChild},
            {"ComboBox", "", IDC_OPERATOR, {55, 24, 135, 80}, kTab | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL},
            {"Static", "&Hasło:", kNoId, {0, 44, 50, 8}, kChild},
            {"Edit", "", IDC_OPERATOR_PASSWORD, {55, 42, 135, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD},
        }));
    // The tick box has the number 11103, which is also the version label's in the wizard frame.
    // Ids are unique only within one template, so look a control up through its own dialog.
    controls::RegisterDialogTemplate(
        kUpgradePageTemplate,
        page({
            {"Static", "", IDC_UPGRADE_QUESTION, {0, 0, 190, 30}, kChild},
            {"Static", "Aktualizacja bazy danych jest możliwa tylko po podaniu hasła Szefa.", kNoId,
             {0, 34, 190, 18}, kChild},
            {"Button", "&Przeprowadź aktualizację bazy", IDC_UPGRADE_TICK, {0, 56, 190, 10}, kTab | BS_AUTOCHECKBOX},
            {"Static", "&Hasło Szefa:", IDC_HEAD_PASSWORD_LABEL, {0, 74, 55, 8}, kChild},
            {"Edit", "", IDC_HEAD_PASSWORD, {60, 72, 130, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD},
        }));
    // Both bars start hidden and share a row. The first spans the full 190; the second runs from
    // 96 to 96 + 94 = 190 and lies over its right half, so the first must be narrowed to 96 or
    // less when both are shown.
    controls::RegisterDialogTemplate(
        kInfoPageTemplate,
        page({
            {"Static", "Program przygotowuje się do pracy. Proszę czekać...", kNoId, {0, 0, 190, 10}, kChild},
            {"Static", "", IDC_INFO_LINES, {0, 14, 190, 41}, kChild},
            {"msctls_progress32", "", IDC_PROGRESS, {0, 62, 190, 10}, WS_CHILD | kHidden},
            {"msctls_progress32", "", IDC_PROGRESS_SECOND, {96, 62, 94, 10}, WS_CHILD | kHidden},
        }));
    controls::RegisterDialogTemplate(kCommentsPageTemplate,
                                     page({
                                         {"Static", "", IDC_ERROR_TITLE, {0, 0, 189, 22}, kChild},
                                         {"Static", "", IDC_ERROR_TEXT, {0, 26, 189, 57}, kChild},
                                     }));
    // The only template here that is a window of its own, with a caption and a system menu, so it
    // has its own size and an IDCANCEL button. The user field is ES_READONLY: it shows whose
    // password changes and takes no typing.
    controls::RegisterDialogTemplate(
        kChangePasswordTemplate,
        {"Zmiana hasła",
         {230, 138},
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
         8,
         {
             {"Button", "", IDC_PWD_BAND, {0, 0, 230, 40}, kChild | BS_GROUPBOX},
             {"Static", "", IDC_PWD_ICON, {8, 9, 20, 20}, kChild},
             {"Static", "Zmiana hasła użytkownika podmiotu", IDC_PWD_CAPTION, {36, 9, 186, 24}, kChild},
             {"Static", "Użytkownik:", kNoId, {8, 50, 84, 8}, kChild},
             {"Edit", "", IDC_PWD_USER, {96, 48, 126, 12}, kTab | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL},
             {"Static", "Stare hasło:", kNoId, {8, 66, 84, 8}, kChild},
             {"Edit", "", IDC_PWD_OLD, {96, 64, 126, 12}, kTab | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL},
             {"Static", "Nowe hasło:", kNoId, {8, 82, 84, 8}, kChild},
             {"Edit", "", IDC_PWD_NEW, {96, 80, 126, 12}, kTab | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL},
             {"Static", "Potwierdź nowe hasło:", kNoId, {8, 98, 84, 8}, kChild},
             {"Edit", "", IDC_PWD_CONFIRM, {96, 96, 126, 12}, kTab | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL},
             {"Button", "OK", IDOK, {62, 117, 50, 14}, kTab | BS_DEFPUSHBUTTON},
             {"Button", "Anuluj", IDCANCEL, {116, 117, 50, 14}, kTab},
             {"Button", "Pomoc", 57670, {172, 117, 50, 14}, kTab},
         }});
}

} // namespace

void RegisterLoginTemplates()
{
    // If the registration throws, the flag stays unset and the next call runs it again from the
    // start.
    static std::once_flag once;
    std::call_once(once, registerAll);
}

} // namespace qx::login
