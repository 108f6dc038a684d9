/*
 * Runs the client dialog, made of a read-only header over five tabbed pages, and the separate
 * dialog of one contact person. Both constructors register the templates first, and the control
 * ids tie each template to the code that loads and saves it. Loading copies columns of the
 * client's row into the controls and saving writes the page controls back under the same column
 * names; the header is only shown. Contacts take another path: adding, editing or deleting one
 * goes to the client object at once, while the checked features and processes are gathered when
 * their page is saved. The lists are created in SubclassControls, so that has to run before
 * LoadChecks can fill them.
 */
#include "plugins/clients/dialogs/podmiotdlg.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/fill.h"
#include "controls/cells/buddybtn.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/statuslists.h"
#include "controls/views/iconids.h"
#include "controls/views/infobtn.h"
#include "framework/plugin/object/propertydlg.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "platform/ado/recordset.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/dialogcontrols.h"
#include "plugins/clients/common/fillers.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"
#include "plugins/clients/common/links.h"
#include "plugins/clients/common/textcolumn.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <array>
#include <map>

namespace qx::entara {

using com::ComPtr;
using com::Variant;
using namespace controls;

namespace {

// Controls of the header, the pages and the contact dialog.
enum : int {
    // Ids need to be unique only within one template. This one is used in both the client dialog
    // and the contact dialog, and IDC_LISTA marks the list's place on three different pages.
    IDC_PAGE_AREA = 1167,
    IDC_NAZWA_PELNA = 1170,
    IDC_NIP = kCtlNIP,
    IDC_FORMA_KSIEG = 1165,
    IDC_FORMA_KDRPL = 1166,
    IDC_OBSLUGA_OD = 1206,
    IDC_OBSLUGA_DO = 1207,
    IDC_PRACOWNIK = 1200,
    IDC_STAWKA_STALA = 1203,
    IDC_STAWKA_GODZINA = 1205,
    IDC_UWAGI = 1202,
    IDC_DODAJ = 1188,
    IDC_POPRAW = 1189,
    IDC_USUN = 1190,
    IDC_GRUPA = 1157,
    IDC_DODAJ_GRUPE = 1196,
    IDC_OSOBA_NAZWISKO = 1209,
    IDC_OSOBA_EMAIL = 1180,
    IDC_OSOBA_PODSTAWOWA = 1210,
    IDC_OSOBA_TELEFON = 1211,
    IDC_OSOBA_TELEFON2 = 1212,
};

// The six variable rates: the way of settling and its amount.
struct Rate {
    // The check box's id. The box is loaded from and saved to the column in way, and its state
    // decides whether the amount field is enabled.
    int check;
    // Id of the currency field, placed in the same row as the check box.
    int amount;
    // Column saved as VT_BOOL: whether this rate is used.
    const char* way;
    // Column saved as VT_CY: the amount.
    const char* rate;
    const char* label;
};
// One entry drives everything about a rate: its row in the template, the modified marking, the
// enabling, the load and the save. The array's order is the order on the page. The ids don't run
// on evenly (the last pair is 1302 and 1303), so take them from here and don't calculate them.
const Rate kRates[] = {
    {1292, 1297, "qkh_RozlSposobKPiR", "qkh_RozlStawkaKPiR", "Stawka za wpis do KPiR:"},
    {1293, 1298, "qkh_RozlSposobDekret", "qkh_RozlStawkaDekret", "Stawka za dekret:"},
    {1294, 1299, "qkh_RozlSposobVATSp", "qkh_RozlStawkaVATSp", "Stawka za wpis do ewidencji VAT sprzedaży:"},
    {1295, 1300, "qkh_RozlSposobVATZak", "qkh_RozlStawkaVATZak", "Stawka za wpis do ewidencji VAT zakupu:"},
    {1296, 1301, "qkh_RozlSposobWyplata", "qkh_RozlStawkaWyplata", "Stawka za wypłatę pracownika:"},
    {1302, 1303, "qkh_RozlSposobRachunek", "qkh_RozlStawkaRachunek", "Stawka za rachunek do umowy cywilnoprawnej:"},
};

// Turns a numeric code into its text, and whatever has no text into other. With {1, "KPiR"} in the
// map, a VT_I4 of 1 gives "KPiR", while 9 gives the fallback.
std::string formText(const Variant& form, const std::map<std::int32_t, const char*>& texts, const char* other)
{
    // Null and empty values end here too, as their type is not VT_I4, so callers can pass a
    // column's value unchecked. A number of another integer type also gets the fallback.
    if (form.vt() != VT_I4)
        return other;
    const auto found = texts.find(form.get<VT_I4>());
    return found == texts.end() ? other : found->second;
}

// Header values have ids of their own because OnLoadData sets their text; plain captions share
// kStatic and are never looked up.
constexpr DWORD kValue = kChild;

// A label whose letter takes the keyboard to the field after it.
ui::DialogItem label(std::string text, QRect place) { return {"Static", std::move(text), kStatic, place, kChild}; }

// A control that is missing or is not a button counts as unchecked. EnableRates then disables the
// amount, and EnableLogin leaves the user and password enabled.
bool isChecked(QWidget* dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(ui::dialogItem(dialog, id));
    return button && button->isChecked();
}

// The page lists: no configuration section, so nothing of them is kept per user.
constexpr controls::CVelListInfo listInfo(const char* name, std::int32_t sortColumn)
{
    return {0, 1, nullptr, 0, 1, 1, 1, 0, 1, sortColumn, 1, 18, 18, 15, name, controls::kDefaultColor,
            controls::kDefaultColor, nullptr, nullptr, 1, "", 1};
}

// A technical column: always read, never offered to the user.
controls::CVelColInfo keyColumn(std::int32_t id, const char* field, const char* caption)
{
    controls::CVelColInfo column = textColumn(id, field, caption, 0, false);
    column.bAllowShow = 0;
    return column;
}

// The rows for this list come from the client object, through SetMainRecordset, so contacts just
// added or changed there can be shown before the dialog is saved.
const controls::CVelListInfo kContactsList = listInfo("Osoby", 0);
const controls::CVelTableInfo kContactsTable{0, 0, 0, "osoby", "qkh_OsobaKontakt", "qpk_Id", nullptr, nullptr, 0, 0};
const std::vector<controls::CVelColInfo>& contactColumns()
{
    // Built on the first call and kept until the program ends, so the pointer that
    // SubclassControls hands to SetConfig doesn't dangle.
    static const std::vector<controls::CVelColInfo> columns = [] {
        // Starts as a text column and is then turned into an image column with the one-letter
        // heading "P"; the longer caption stays as textColumn set it.
        controls::CVelColInfo basic = textColumn(7, "qpk_Podstawowa", "Podstawowa", 20, true);
        basic.nCellType = controls::vftImage;
        basic.szValueText = controls::strake_lpszStatusPodstawowy;
        basic.szCellParams = "cx=15\ncy=15\nval=0\n1";
        basic.nImageListIndex = 46;
        basic.szHeaderCaption = "P";
        return std::vector<controls::CVelColInfo>{
            keyColumn(1, "qpk_Id", "id"), keyColumn(2, "qpk_IdKontrahent", "id2"),
            textColumn(3, "qpk_Nazwisko", "Imię i nazwisko", 100, true), textColumn(4, "qpk_EMail", "Adres e-mail", 100, true),
            textColumn(5, "qpk_TelefonPodst", "Telefon", 100, true),
            textColumn(6, "qpk_TelefonDodat", "Telefon dodatkowy", 100, false), basic};
    }();
    return columns;
}

// Sort column 2 is the id of the name column below. The page gives this list no recordset, just
// the table description; the client's own rows only decide which entries are checked.
const controls::CVelListInfo kFeaturesList = listInfo("Cechy", 2);
const controls::CVelTableInfo kFeaturesTable{0, 0, 0, "cechy", "qsl_CechaKh", "qckh_Id", nullptr, nullptr, 0, 0};
// CPodmiotChecklistPage passes a fixed column count of 2 to SetConfig, so this array and the one
// for processes can't change size without changing that call.
const std::array<controls::CVelColInfo, 2> kFeatureColumns{keyColumn(1, "qckh_Id", "id"),
                                                           textColumn(2, "qckh_Nazwa", "Cecha", 100, true)};

const controls::CVelListInfo kProcessesList = listInfo("Procesy", 2);
const controls::CVelTableInfo kProcessesTable{0, 0, 0, "atrybuty", "qsl_Atrybut", "qat_Id", nullptr, nullptr, 0, 0};
const std::array<controls::CVelColInfo, 2> kProcessColumns{keyColumn(1, "qat_Id", "id"),
                                                           textColumn(2, "qat_Nazwa", "Proces", 100, true)};

} // namespace

// Code 2 gives "Ryczałt"; null or a code outside 1 to 3 gives the text for an undetermined form.
std::string BookkeepingFormText(const Variant& form)
{
    return formText(form, {{1, "KPiR"}, {2, "Ryczałt"}, {3, "Księga handlowa"}}, "Nieokreślona forma księgowości");
}

// Only 1 and 2 name a payroll form. Null, 0 or 3 all come out as "Brak płac".
std::string PayrollFormText(const Variant& form)
{
    return formText(form, {{1, "Małe płace (Brisel QX)"}, {2, "Duże płace (Solvane QX)"}}, "Brak płac");
}

// Registers all the templates together, since the contact dialog can be opened without the client
// dialog having been created. Calling it again costs nothing.
void RegisterPodmiotTemplates()
{
    // The initializer of a function's static runs once, so the lambda registers the templates on
    // the first call and later calls skip it.
    static const bool registered = [] {
        // IDC_PAGE_AREA below is 308 by 166, the size of every page template. Change one and the
        // others must follow, or the pages no longer fit the frame inside the tab control.
        ui::DialogTemplate dialog{"Klient - dane dla quillona", {330, 262}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  8, {}};
        dialog.items = {
            label("Nazwa pełna:", {7, 7, 50, 10}),
            {"Static", "", IDC_NAZWA_PELNA, {60, 6, 263, 11}, kValue},
            label("&Nazwa:", {7, 19, 50, 10}),
            {"Static", "", kCtlNazwa, {60, 18, 150, 11}, kValue},
            label("N&IP:", {215, 19, 20, 10}),
            {"Static", "", IDC_NIP, {238, 18, 85, 11}, kValue},
            {"Static", "Forma księgowości", IDC_FORMA_KSIEG, {7, 31, 150, 11}, kValue},
            {"Static", "Forma kadr/płac", IDC_FORMA_KDRPL, {160, 31, 163, 11}, kValue},
            {"Static", "", kStatic, {7, 45, 316, 1}, kChild | SS_ETCHEDHORZ},
            {"SysTabControl32", "", static_cast<int>(flg::kPropertyTabId), {7, 50, 316, 186}, kTab},
            {"Static", "", IDC_PAGE_AREA, {11, 66, 308, 166}, WS_CHILD},
            {"Button", "OK", IDOK, {163, 242, 50, 14}, kTab | BS_DEFPUSHBUTTON},
            {"Button", "Anuluj", IDCANCEL, {218, 242, 50, 14}, kTab},
            {"Button", "Pomoc", 9, {273, 242, 50, 14}, kTab},
        };
        RegisterDialogTemplate(TemplateKey(kDlgPodmiot), dialog);

        ui::DialogTemplate rates{"Rozliczenia", {308, 166}, WS_CHILD, 8, {}};
        rates.items = {
            label("Obsługiwany od:", {4, 6, 60, 8}),
            {"vel_dateedit", "", IDC_OBSLUGA_OD, {66, 4, 60, 12}, kTab},
            label("do:", {132, 6, 14, 8}),
            {"vel_dateedit", "", IDC_OBSLUGA_DO, {148, 4, 60, 12}, kTab},
            label("Pracownik odpowiedzialny za klienta:", {4, 22, 130, 8}),
            {"ComboBox", "", IDC_PRACOWNIK, {136, 20, 168, 100}, kTab | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL},
            label("Stawka stała:", {4, 38, 100, 8}),
            {"vel_curredit", "0", IDC_STAWKA_STALA, {236, 36, 68, 12}, kTab},
            label("Stawka za godzinę konsultacji:", {4, 52, 120, 8}),
            {"vel_curredit", "0", IDC_STAWKA_GODZINA, {236, 50, 68, 12}, kTab},
            {"Button", "Sposób rozliczenia stawki zmiennej:", kStatic, {4, 66, 300, 96}, kChild | BS_GROUPBOX},
        };
        // Rows start at 78 and step by 14, so the six rates stand at 78, 92, 106, 120, 134 and
        // 148. The last check box ends at 158, inside the group box, which ends at 66 + 96 = 162;
        // a seventh row at 162 would need a taller box and page.
        int y = 78;
        for (const Rate& rate : kRates) {
            rates.items.push_back({"Button", rate.label, rate.check, {10, y, 200, 10}, kTab | BS_AUTOCHECKBOX});
            // One unit higher than the check box and two units taller, so the two are centred on
            // the same line.
            rates.items.push_back({"vel_curredit", "0", rate.amount, {232, y - 1, 66, 12}, kTab});
            y += 14;
        }
        RegisterDialogTemplate(TemplateKey(kDlgPodmiotPodstawowe), rates);

        // The Static with IDC_LISTA only holds the place of the list: the page's SubclassControls
        // passes it to the list container's Init. The same goes for the group and process pages.
        RegisterDialogTemplate(
            TemplateKey(kDlgPodmiotDodatkowe),
            {"Kontakty", {308, 166}, WS_CHILD, 8,
             {label("&Osoby kontaktowe:", {4, 4, 100, 8}),
              {"vel_hyperlink", "Dodaj", IDC_DODAJ, {180, 3, 36, 10}, kTab},
              {"vel_hyperlink", "Popraw", IDC_POPRAW, {220, 3, 40, 10}, kTab},
              {"vel_hyperlink", "Usuń", IDC_USUN, {264, 3, 36, 10}, kTab},
              {"Static", "", IDC_LISTA, {4, 16, 300, 80}, kChild},
              label("Uwagi:", {4, 102, 60, 8}),
              {"Edit", "", IDC_UWAGI, {4, 112, 300, 50},
               kTab | WS_BORDER | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL}}});

        RegisterDialogTemplate(
            TemplateKey(kDlgPodmiotGrupy),
            {"Grupy", {308, 166}, WS_CHILD, 8,
             {label("&Grupa:", {4, 6, 40, 8}),
              {"ComboBox", "", IDC_GRUPA, {46, 4, 240, 100}, kTab | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL},
              {"vel_addbtn", "", IDC_DODAJ_GRUPE, {289, 4, 13, 12}, kTab},
              label("&Cechy klienta:", {4, 24, 100, 8}),
              {"Static", "", IDC_LISTA, {4, 34, 300, 128}, kChild}}});

        RegisterDialogTemplate(TemplateKey(kDlgPodmiotAtrybuty),
                               {"Procesy", {308, 166}, WS_CHILD, 8,
                                {label("&Procesy:", {4, 4, 100, 8}),
                                 {"Static", "", IDC_LISTA, {4, 14, 300, 148}, kChild}}});

        // The server combo is CBS_DROPDOWN, unlike the drop-down lists on the other pages, so a
        // name can be typed or loaded as text without being in the list.
        RegisterDialogTemplate(
            TemplateKey(kDlgPodmiotBaza),
            {"Baza danych", {308, 166}, WS_CHILD, 8,
             {{"Button", "Serwer bazy danych", kStatic, {4, 4, 300, 78}, kChild | BS_GROUPBOX},
              label("&Nazwa:", {10, 18, 60, 8}),
              {"ComboBox", "", IDC_SERWER, {74, 16, 224, 100}, kTab | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL},
              {"Button", "Włącz &autentykację systemu", IDC_AUT_WINDOWS, {10, 34, 200, 10}, kTab | BS_AUTOCHECKBOX},
              label("&Użytkownik:", {10, 50, 60, 8}),
              {"Edit", "", IDC_UZYTKOWNIK, {74, 48, 224, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
              label("&Hasło:", {10, 66, 60, 8}),
              {"Edit", "", IDC_HASLO, {74, 64, 224, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD},
              label("Baza danych:", {10, 92, 60, 8}),
              {"Edit", "", kCtlBazaPodmiotu, {74, 90, 224, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL}}});

        // The page area covers the top 100 units, down to just above the buttons at 104; the
        // constructor gives this part the window background colour.
        RegisterDialogTemplate(
            TemplateKey(kDlgPodmiotOsoba),
            {"Osoba kontaktowa", {230, 124}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
             {{"Static", "", IDC_PAGE_AREA, {0, 0, 230, 100}, kChild},
              label("Imię i &nazwisko:", {7, 9, 60, 8}),
              {"Edit", "", IDC_OSOBA_NAZWISKO, {70, 7, 153, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
              label("Adres &e-mail:", {7, 25, 60, 8}),
              {"vel_mailedit", "", IDC_OSOBA_EMAIL, {70, 23, 153, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
              {"Button", "Podstawowa osoba kontaktowa", IDC_OSOBA_PODSTAWOWA, {70, 40, 153, 10}, kTab | BS_AUTOCHECKBOX},
              {"Button", "Telefony", kStatic, {7, 54, 216, 42}, kChild | BS_GROUPBOX},
              label("Podstawowy:", {13, 67, 54, 8}),
              {"Edit", "", IDC_OSOBA_TELEFON, {70, 65, 147, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
              label("Dodatkowy:", {13, 81, 54, 8}),
              {"Edit", "", IDC_OSOBA_TELEFON2, {70, 79, 147, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
              {"Button", "OK", IDOK, {63, 104, 50, 14}, kTab | BS_DEFPUSHBUTTON},
              {"Button", "Anuluj", IDCANCEL, {118, 104, 50, 14}, kTab},
              {"Button", "Pomoc", 9, {173, 104, 50, 14}, kTab}}});
        return true;
    }();
    (void)registered;
}

// ---- the dialog

CPodmiotDlg::CPodmiotDlg(CCoPodmiot* client, QWidget* parent)
    : CFlgObjectPropertyDlg(client, kDlgPodmiot, parent, 0, IDC_PAGE_AREA), m_podstawowe(client), m_dodatkowe(client),
      m_grupy(client), m_atrybuty(client), m_baza(client)
{
    // The base class and the page members are constructed before this line, with only the template
    // keys. Templates are registered here, ahead of DoModal.
    RegisterPodmiotTemplates();
    // The tabs are added in this order. The pages are members of the dialog, so AddPage gets
    // pointers that stay valid as long as the dialog does.
    for (flg::CFlgObjectPropertyPage* page :
         std::initializer_list<flg::CFlgObjectPropertyPage*>{&m_podstawowe, &m_dodatkowe, &m_grupy, &m_atrybuty, &m_baza})
        AddPage(page);
    m_strHelpTopic = "Okno_Klient";
}

void CPodmiotDlg::SubclassControls()
{
    static const UINT bold[] = {IDC_NAZWA_PELNA, kCtlNazwa, IDC_NIP, IDC_FORMA_KSIEG, IDC_FORMA_KDRPL};
    SetBold(bold, static_cast<UINT>(std::size(bold)));
    // At the top of its static the small bold font puts the accent of a capital (Ż, Ć) above the
    // static's edge, where it is cut off; centred in the line it shows.
    for (UINT id : bold)
        if (auto* value = qobject_cast<QLabel*>(item(static_cast<int>(id))))
            value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The base class comes last, after the header labels have their font and alignment.
    CFlgObjectPropertyDlg::SubclassControls();
}

// Fills the header only. There is no matching save here, because these values are not edited in
// this dialog.
void CPodmiotDlg::OnLoadData(CFlgDataExchange& dx)
{
    // The cast holds because the constructor accepts nothing but a CCoPodmiot as the object.
    const auto row = static_cast<CCoPodmiot*>(m_pObject)->ClientRow();
    const std::pair<int, const char*> header[] = {
        {IDC_NAZWA_PELNA, "qkh_NazwaPelna"}, {kCtlNazwa, "qkh_Nazwa"}, {IDC_NIP, "qkh_NIP"}};
    for (const auto& [id, field] : header) {
        // A null column is shown as an empty text and never reaches toText.
        const Variant value = row->fields()[field].value();
        ui::setWindowText(dx.Control(id), value.isNull() ? std::string() : value.toText());
    }
    // No null test is needed for the two forms: their functions give a fallback text for null.
    ui::setWindowText(dx.Control(IDC_FORMA_KSIEG), BookkeepingFormText(row->fields()["qkh_FormaKsieg"].value()));
    ui::setWindowText(dx.Control(IDC_FORMA_KDRPL), PayrollFormText(row->fields()["qkh_FormaKdrPl"].value()));
    MarkWrongNip(dx.Control(IDC_NIP));
}

// Shows or hides the warning icon at the tax number. The verdict comes from the client object, not
// from the text in the control, so the order against setting that text doesn't matter.
void CPodmiotDlg::MarkWrongNip(QWidget* nip)
{
    if (!nip)
        return;
    // The mark is not one of the save's errors: taking those off leaves it.
    ui::sendMessage(nip, controls::IFM_SETSTICKY, 0);
    if (static_cast<CCoPodmiot*>(m_pObject)->IsNipAcceptable()) {
        ui::sendMessage(nip, controls::IFM_SHOW, 0, 0);
        return;
    }
    // A local is enough for the text as long as the receiver of IFM_SETTEXT doesn't keep the
    // pointer after the message returns.
    const controls::INFOICONTEXT text{
        "Uwaga", "Nieprawidłowy NIP. Należy go poprawić w danych firmy w jej bazie danych i ponownie pobrać dane klienta.",
        static_cast<int>(controls::IDI_EXCLAMATION)};
    ui::sendMessage(nip, controls::IFM_SETKIND, controls::IFK_WARNING);
    ui::sendMessage(nip, controls::IFM_SETTEXT, 0, ui::toLParam(&text));
    ui::sendMessage(nip, controls::IFM_SHOW, 1, 0);
    // Set last, once the icon is shown, so that the mark stays when the errors of a save are
    // cleared.
    ui::sendMessage(nip, controls::IFM_SETSTICKY, 1);
}

// ---- Rozliczenia

CPodmiotPP_Podstawowe::CPodmiotPP_Podstawowe(CCoPodmiot* client) : CPodmiotPage(client, kDlgPodmiotPodstawowe)
{
    // Pairs each control with the notification code that marks the page as modified: 0x0300 for
    // the edit fields, 1 for the drop-down list and 0 for the check boxes added below. A control
    // left out could be changed without the page noticing.
    std::vector<CTRL_ID_TO_CMD> modified{{IDC_OBSLUGA_OD, 0x0300}, {IDC_OBSLUGA_DO, 0x0300}, {IDC_PRACOWNIK, 1},
                                         {IDC_STAWKA_STALA, 0x0300}, {IDC_STAWKA_GODZINA, 0x0300}};
    for (const Rate& rate : kRates) {
        modified.push_back({static_cast<UINT>(rate.check), 0});
        modified.push_back({static_cast<UINT>(rate.amount), 0x0300});
        // The same click that marks the page as modified also enables or disables the amount in
        // its row.
        onControl(static_cast<UINT>(rate.check), 0, [this] { EnableRates(); });
    }
    SetCtrlIdsForModified(modified.data(), static_cast<int>(modified.size()));
}

void CPodmiotPP_Podstawowe::OnLoadData(CFlgDataExchange& dx)
{
    // The list of users has to be filled before DLX_CBIdent selects one by id. Without an office
    // connection the filling is skipped and the rest of the page still loads.
    if (const auto connection = interfaces::OfficeConnectionIfAny(m_pObject->DataFactory()))
        FillUserCombo(connection, dx, IDC_PRACOWNIK, true);
    const auto row = ClientRow();
    DLX_Text(dx, IDC_OBSLUGA_OD, row, "qkh_ObslugaOd");
    DLX_Text(dx, IDC_OBSLUGA_DO, row, "qkh_ObslugaDo");
    DLX_CBIdent(dx, IDC_PRACOWNIK, row, "qkh_IdUzytkownik");
    DLX_Text(dx, IDC_STAWKA_STALA, row, "qkh_RozlStawkaStala");
    DLX_Text(dx, IDC_STAWKA_GODZINA, row, "qkh_RozlStawkaGodzina");
    for (const Rate& rate : kRates)
        DLX_Check(dx, rate.check, row, rate.way);
    for (const Rate& rate : kRates)
        DLX_Text(dx, rate.amount, row, rate.rate);
    // Has to follow the loading of the check boxes, as it reads their state from the controls and
    // not from the row.
    EnableRates();
}

// Mirrors OnLoadData column for column, adding the type to store: dates as VT_DATE, the user's id
// as VT_I4, amounts as VT_CY. The amounts of unchecked rates are passed on as well as those of
// checked ones.
void CPodmiotPP_Podstawowe::OnSaveData(CFlgDataExchange& dx)
{
    const auto row = ClientRow();
    DSX_Text(dx, IDC_OBSLUGA_OD, row, "qkh_ObslugaOd", VT_DATE);
    DSX_Text(dx, IDC_OBSLUGA_DO, row, "qkh_ObslugaDo", VT_DATE);
    DSX_CBIdent(dx, IDC_PRACOWNIK, row, "qkh_IdUzytkownik", VT_I4);
    DSX_Text(dx, IDC_STAWKA_STALA, row, "qkh_RozlStawkaStala", VT_CY);
    DSX_Text(dx, IDC_STAWKA_GODZINA, row, "qkh_RozlStawkaGodzina", VT_CY);
    for (const Rate& rate : kRates)
        DSX_Check(dx, rate.check, row, rate.way, VT_BOOL);
    for (const Rate& rate : kRates)
        DSX_Text(dx, rate.amount, row, rate.rate, VT_CY);
}

// Called after loading and on each click of a rate's check box, so an amount can be edited only
// while its box is checked. The amount itself is not cleared.
void CPodmiotPP_Podstawowe::EnableRates()
{
    for (const Rate& rate : kRates)
        if (QWidget* amount = item(rate.amount))
            amount->setEnabled(isChecked(this, rate.check));
}

// ---- Kontakty

CPodmiotPP_Dodatkowe::CPodmiotPP_Dodatkowe(CCoPodmiot* client) : CPodmiotPage(client, kDlgPodmiotDodatkowe)
{
    static const CTRL_ID_TO_CMD modified[] = {{IDC_UWAGI, 0x0300}};
    SetCtrlIdsForModified(modified, 1);
    // The three links work on the contact list and the client object directly; they take no part
    // in OnSaveData.
    OnLinkClicked(*this, IDC_DODAJ, [this] { AddContact(); });
    OnLinkClicked(*this, IDC_POPRAW, [this] { EditContact(); });
    OnLinkClicked(*this, IDC_USUN, [this] { DeleteContact(); });
}

// Creates the list and gives it its columns, title and rows before Init places it on the page. The
// base class comes after, when the list is there.
void CPodmiotPP_Dodatkowe::SubclassControls()
{
    m_pContacts = new controls::CListCnt(this);
    const auto& columns = contactColumns();
    m_pContacts->SetConfig(&kContactsList, columns.data(), static_cast<int>(columns.size()), &kContactsTable, 1,
                           Client().HostInstance().get(), nullptr);
    m_pContacts->SetTitle("Osoby kontaktowe");
    // The grid and the client object share this recordset, which is why the methods below change
    // the object first and then tell the grid what happened.
    m_pContacts->SetMainRecordset(m_pObject->Rows(kDefOsoby));
    m_pContacts->Init(item(IDC_LISTA));
    CPodmiotPage::SubclassControls();
}

// Key of the grid's current row, or an empty Variant when there is no list, no grid or no current
// row. EditContact and DeleteContact test for empty before they do anything.
Variant CPodmiotPP_Dodatkowe::CurrentContact() const
{
    Variant id;
    if (!m_pContacts || !m_pContacts->Grid() || !m_pContacts->Grid()->GetID(id))
        return Variant();
    return id;
}

void CPodmiotPP_Dodatkowe::OnLoadData(CFlgDataExchange& dx) { DLX_Text(dx, IDC_UWAGI, ClientRow(), "qkh_Uwagi"); }

void CPodmiotPP_Dodatkowe::OnSaveData(CFlgDataExchange& dx) { DSX_Text(dx, IDC_UWAGI, ClientRow(), "qkh_Uwagi", VT_BSTR); }

void CPodmiotPP_Dodatkowe::AddContact()
{
    Variant key;
    // Anything but S_OK ends here, S_FALSE included, so a contact that was not added changes
    // neither the grid nor the modified state.
    if (Client().AddContact(&key) != S_OK)
        return;
    if (m_pContacts && m_pContacts->Grid())
        m_pContacts->Grid()->PostAdd(key.converted(VT_I4));
    // Changes made through the links come from no control registered for modification, so the page
    // has to be marked by hand.
    SetModified(true);
}

void CPodmiotPP_Dodatkowe::EditContact()
{
    const Variant key = CurrentContact();
    // The empty key is tested first, so the client object is never asked to edit when no row is
    // current.
    if (key.isEmpty() || Client().EditContact(key) != S_OK)
        return;
    if (m_pContacts && m_pContacts->Grid())
        m_pContacts->Grid()->PostEdit(key);
    SetModified(true);
}

void CPodmiotPP_Dodatkowe::DeleteContact()
{
    // The key is read while the row still exists. PostDel below takes no key, unlike PostEdit.
    const Variant key = CurrentContact();
    if (key.isEmpty() || Client().DeleteContact(key) != S_OK)
        return;
    if (m_pContacts && m_pContacts->Grid())
        m_pContacts->Grid()->PostDel();
    SetModified(true);
}

// ---- choice lists of features and processes

void CPodmiotChecklistPage::SubclassControls()
{
    // Shared by the feature and process pages; what differs between them comes from m_checklist,
    // set in their constructors.
    m_pChoice = new controls::CChoiceCnt(this);
    m_pChoice->SetConfig(m_checklist.list, m_checklist.columns, 2, m_checklist.table, 1, Client().HostInstance().get(),
                         nullptr);
    m_pChoice->SetTitle(m_checklist.title);
    m_pChoice->Init(item(IDC_LISTA));
    CPodmiotPage::SubclassControls();
}

// Makes the list's checks match the client object's rows: drops the old ones, then adds the id
// from each row. Does nothing when the list has not been created yet.
void CPodmiotChecklistPage::LoadChecks()
{
    if (!m_pChoice || !m_pChoice->Grid())
        return;
    // Without this a second load would keep the checks of entries that are no longer among the
    // client's rows.
    m_pChoice->RemoveAll();
    const auto rows = m_pObject->Rows(m_checklist.definition);
    // BOF and EOF together mean an empty recordset, on which ADO's MoveFirst fails.
    if (rows->bof() && rows->eof())
        return;
    // Starts from the first row because the cursor may stand anywhere, for instance at the end
    // after the previous load.
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        if (const Variant id = rows->fields()[m_checklist.column].value(); id.vt() == VT_I4)
            m_pChoice->AddId(id.get<VT_I4>(), 0);
}

// Walks the grid's checked entries from first to last. No grid and nothing checked give the same
// empty result.
std::vector<std::int32_t> CPodmiotChecklistPage::CheckedIds() const
{
    std::vector<std::int32_t> ids;
    auto* grid = m_pChoice ? static_cast<controls::CChoiceGrid*>(m_pChoice->Grid()) : nullptr;
    if (!grid)
        return ids;
    long id = 0;
    for (BOOL more = grid->GetFirstCheckedID(id, 0); more; more = grid->GetNextCheckedID(id, 0))
        ids.push_back(static_cast<std::int32_t>(id));
    return ids;
}

// The ids in qck_IdCecha, from the client's rows, are matched with the list keyed by qckh_Id: the
// first column says what is checked, the second what can be.
CPodmiotPP_Grupy::CPodmiotPP_Grupy(CCoPodmiot* client)
    : CPodmiotChecklistPage(client, kDlgPodmiotGrupy,
                            {kDefCechy, "qck_IdCecha", &kFeaturesList, kFeatureColumns.data(), &kFeaturesTable, "Cechy"})
{
    static const CTRL_ID_TO_CMD modified[] = {{IDC_GRUPA, 1}};
    SetCtrlIdsForModified(modified, 1);
}

// Adds to the shared list setup the configuration of the button beside the group combo, tying it
// to that combo and to the group dictionary's class id.
void CPodmiotPP_Grupy::SubclassControls()
{
    CPodmiotChecklistPage::SubclassControls();
    const Variant noContext;
    // Held in a local so that the raw pointer put into buddy stays valid while the message is
    // handled.
    const auto host = Client().HostInstance();
    controls::VEL_BUDDY_INFO buddy;
    buddy.hwndBuddy = item(IDC_GRUPA);
    buddy.clsid = CLSID_CoQvSlGrupyKh;
    buddy.pContext = &noContext;
    buddy.pHost = host.get();
    // The message carries pointers to locals of this method, so the button must take what it needs
    // before sendMessage returns.
    if (QWidget* add = item(IDC_DODAJ_GRUPE))
        ui::sendMessage(add, controls::WM_VEL_BUDDYCONFIG, 0, ui::toLParam(&buddy));
}

void CPodmiotPP_Grupy::OnLoadData(CFlgDataExchange& dx)
{
    if (const auto connection = interfaces::OfficeConnectionIfAny(m_pObject->DataFactory()))
        FillClientGroupCombo(connection, dx, IDC_GRUPA, false);
    DLX_CBIdent(dx, IDC_GRUPA, ClientRow(), "qkh_IdGrupa");
    LoadChecks();
}

void CPodmiotPP_Grupy::OnSaveData(CFlgDataExchange& dx)
{
    DSX_CBIdent(dx, IDC_GRUPA, ClientRow(), "qkh_IdGrupa", VT_I4);
    // Everything is unchecked first and the current choice checked again, so there is no need to
    // work out the differences. With 3 and 5 stored and 5 and 8 now checked, 3 stays off and 5 and
    // 8 are set. With nothing checked the client ends up with no features.
    com::check(Client().UncheckAllFeatures());
    for (std::int32_t id : CheckedIds())
        com::check(Client().CheckFeature(Variant(id)));
}

CPodmiotPP_Atrybuty::CPodmiotPP_Atrybuty(CCoPodmiot* client)
    : CPodmiotChecklistPage(client, kDlgPodmiotAtrybuty,
                            {kDefAtrybuty, "qak_IdAtrybut", &kProcessesList, kProcessColumns.data(), &kProcessesTable,
                             "Procesy"})
{
}

void CPodmiotPP_Atrybuty::OnLoadData(CFlgDataExchange&) { LoadChecks(); }

void CPodmiotPP_Atrybuty::OnSaveData(CFlgDataExchange&)
{
    // Replaces the whole set, in the same way as the features on the group page.
    com::check(Client().UncheckAllProcesses());
    for (std::int32_t id : CheckedIds())
        com::check(Client().CheckProcess(Variant(id)));
}

// ---- Baza danych

CPodmiotPP_Baza::CPodmiotPP_Baza(CCoPodmiot* client) : CPodmiotPage(client, kDlgPodmiotBaza)
{
    static const CTRL_ID_TO_CMD modified[] = {{IDC_SERWER, 0x0300}, {IDC_AUT_WINDOWS, 0}, {IDC_UZYTKOWNIK, 0x0300},
                                              {IDC_HASLO, 0x0300}, {kCtlBazaPodmiotu, 0x0300}};
    SetCtrlIdsForModified(modified, static_cast<int>(std::size(modified)));
    onControl(IDC_AUT_WINDOWS, 0, [this] { EnableLogin(); });
    // CBN_DROPDOWN: the servers are asked for once, when the list is first opened.
    onControl(IDC_SERWER, 7, [this] {
        // Opening the list happens outside any load or save, so the handler makes an exchange of
        // its own for FillServerCombo.
        CFlgDataExchange dx(nullptr, this, GetTemplateName(), false);
        FillServerCombo(dx, IDC_SERWER, false);
    });
}

void CPodmiotPP_Baza::OnLoadData(CFlgDataExchange& dx)
{
    const auto row = ClientRow();
    // Loaded as text, so the saved server shows although the list of servers has not been filled.
    DLX_Text(dx, IDC_SERWER, row, "qkh_Serwer");
    DLX_Check(dx, IDC_AUT_WINDOWS, row, "qkh_SQLAutWindows");
    DLX_Text(dx, IDC_UZYTKOWNIK, row, "qkh_SQLUzytkownik");
    DLX_Text(dx, IDC_HASLO, row, "qkh_SQLHaslo");
    DLX_Text(dx, kCtlBazaPodmiotu, row, "qkh_BazaPodmiotu");
    // Reads the check box, so it has to come after DLX_Check has set it.
    EnableLogin();
}

void CPodmiotPP_Baza::OnSaveData(CFlgDataExchange& dx)
{
    const auto row = ClientRow();
    DSX_Text(dx, IDC_SERWER, row, "qkh_Serwer", VT_BSTR);
    DSX_Check(dx, IDC_AUT_WINDOWS, row, "qkh_SQLAutWindows", VT_BOOL);
    DSX_Text(dx, IDC_UZYTKOWNIK, row, "qkh_SQLUzytkownik", VT_BSTR);
    DSX_Text(dx, IDC_HASLO, row, "qkh_SQLHaslo", VT_BSTR);
    DSX_Text(dx, kCtlBazaPodmiotu, row, "qkh_BazaPodmiotu", VT_BSTR);
}

// System authentication needs no user or password, so both fields are disabled while it is
// checked. Their texts stay, and come back into use when the box is unchecked.
void CPodmiotPP_Baza::EnableLogin()
{
    const bool windows = isChecked(this, IDC_AUT_WINDOWS);
    for (int id : {IDC_UZYTKOWNIK, IDC_HASLO})
        if (QWidget* control = item(id))
            control->setEnabled(!windows);
}

// ---- the contact person

CPodmiotOsobaDlg::CPodmiotOsobaDlg(IUnknown* host, QWidget* parent) : CFlgDialog(kDlgPodmiotOsoba, parent)
{
    RegisterPodmiotTemplates();
    // Only a starting value: RunContactDialog replaces all of m_fields before the dialog is shown.
    m_fields.basic = true;
    if (host)
        SetSkin(ComPtr<IUnknown>(host).tryAs<IFlgSkin>());
    AddCtrlNoDisable(IDC_OSOBA_EMAIL);
    static const CTRL_ID_TO_CMD modified[] = {{IDC_OSOBA_NAZWISKO, 0x0300}, {IDC_OSOBA_EMAIL, 0x0300},
                                              {IDC_OSOBA_PODSTAWOWA, 0}, {IDC_OSOBA_TELEFON, 0x0300},
                                              {IDC_OSOBA_TELEFON2, 0x0300}};
    SetCtrlIdsForModified(modified, static_cast<int>(std::size(modified)));
    SetColorWindowBkgnd(IDC_PAGE_AREA);
    m_strHelpTopic = "Okno_Klient";
}

void CPodmiotOsobaDlg::OnLoadData(CFlgDataExchange& dx)
{
    DLV_MaxChars(dx, IDC_OSOBA_NAZWISKO, 51);
    DLV_MaxChars(dx, IDC_OSOBA_EMAIL, 100);
    DLV_MaxChars(dx, IDC_OSOBA_TELEFON, 35);
    DLV_MaxChars(dx, IDC_OSOBA_TELEFON2, 35);
    DLX_Text(dx, IDC_OSOBA_NAZWISKO, m_fields.name);
    DLX_Text(dx, IDC_OSOBA_EMAIL, m_fields.email);
    DLX_Text(dx, IDC_OSOBA_TELEFON, m_fields.phone);
    DLX_Text(dx, IDC_OSOBA_TELEFON2, m_fields.extraPhone);
    DLX_Check(dx, IDC_OSOBA_PODSTAWOWA, m_fields.basic);
    // The basic contact stops being basic only when another one takes its place.
    if (QWidget* basic = dx.Control(IDC_OSOBA_PODSTAWOWA))
        basic->setEnabled(!m_fields.basic);
}

void CPodmiotOsobaDlg::OnSaveData(CFlgDataExchange& dx)
{
    // The name is required. A missing one is recorded in dx, and the count below stops the save
    // before anything is written, so m_fields is either updated as a whole or left as it was.
    DV_Required(dx, IDC_OSOBA_NAZWISKO);
    if (dx.GetCount() > 0)
        return;
    DSX_Text(dx, IDC_OSOBA_NAZWISKO, m_fields.name);
    DSX_Text(dx, IDC_OSOBA_EMAIL, m_fields.email);
    DSX_Text(dx, IDC_OSOBA_TELEFON, m_fields.phone);
    DSX_Text(dx, IDC_OSOBA_TELEFON2, m_fields.extraPhone);
    DSX_Check(dx, IDC_OSOBA_PODSTAWOWA, m_fields.basic);
}

// ---- the record's dialogs

bool CCoPodmiot::RunContactDialog(ContactFields& fields)
{
    // The dialog works on its own copy of the fields, set before DoModal because OnLoadData reads
    // it. The caller's fields change only on OK; after a cancel they are untouched and the result
    // is false.
    CPodmiotOsobaDlg dialog(HostInstance().get(), nullptr);
    dialog.m_fields = fields;
    if (dialog.DoModal() != IDOK)
        return false;
    fields = dialog.m_fields;
    return true;
}

int CCoPodmiot::RunClientDialog(QWidget* parent)
{
    // The dialog and its pages hold a pointer to this object, which therefore has to stay alive
    // until DoModal returns. The result is passed on unchanged, for the caller to compare with
    // IDOK.
    CPodmiotDlg dialog(this, parent);
    return dialog.DoModal();
}

} // namespace qx::entara
