/*
 * Leads the user through adding clients to the office: one client that is new or already has a
 * company database, or many existing databases in one bulk run. The four pages share one
 * CPodmiotWizData, held by the sheet, and each page's OnLoadData copies it into the controls while
 * OnSaveData checks the input and copies it back. The single mode goes from the start page to the
 * server page and then, by the user's first choice, to the company data or to the database list;
 * the bulk mode has just the server page and the list. The real work happens in the OnSaveData of
 * the later pages: the server page tests the connection, the data page creates a company database,
 * and the list page registers databases. Errors added to the exchange report a failed step, and a
 * later step runs only once the checks before it have passed.
 */
#include "plugins/clients/wizard/podmiotwiz.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/fill.h"
#include "controls/grid/basegrid.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/dialogcontrols.h"
#include "plugins/clients/common/fillers.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/links.h"
#include "plugins/clients/common/tables.h"
#include "plugins/clients/common/textcolumn.h"
#include "plugins/clients/records/podmiot.h"

#include <QtWidgets/QAbstractButton>

#include <string_view>

namespace qx::entara {

using controls::CFlgDataExchange;
using controls::FLX_EXPANDDOWN;
using controls::FLX_EXPANDRIGHT;
using controls::FLX_HORIZONTALLYFIXED;
using controls::FLX_SHIFTDOWN;
using controls::FLX_VERTICALLYFIXED;

namespace {

// The two radio buttons need consecutive positions in their template, as the exchange treats them
// as one group counted from IDC_NOWY. IDC_POKAZ_OKNO stands on both the data page and the list
// page, and both bind it to the same flag.
enum : int {
    IDC_NOWY = 1220,
    IDC_ISTNIEJACY = 1221,
    IDC_NAZWA = 1160,
    IDC_KSIEGOWOSC = 1165,
    IDC_KADRY = 1166,
    IDC_POKAZ_OKNO = 1224,
    IDC_ZAZNACZ = 1329,
    IDC_ODZNACZ = 1330,
};

constexpr const char* kShowDialog = "Pokaż okno \"Dane dla quillona\"";
// What a company's name may not hold: it names the company's files.
constexpr std::string_view kForbidden = "\\/:*?\"<>|";

ui::DialogItem wizardLabel(const char* text, QRect place) { return {"Static", text, kStatic, place, kChild}; }

// Registers the four page templates once for the whole process: the static's initializer runs on
// the first call, and later calls find it done. Every page constructor calls it, so it does not
// matter which page is built first.
void registerTemplates()
{
    static const bool registered = [] {
        using controls::RegisterDialogTemplate;
        using controls::TemplateKey;
        // All vertical positions below are offsets from the top of the page body, so the controls
        // move together if the wizard header changes its height.
        const int top = kWizBodyTop;
        // Only the first radio button has WS_GROUP, which makes the second one part of the same
        // group, so that choosing one clears the other.
        RegisterDialogTemplate(
            TemplateKey(kDlgWizStart),
            WizardPageTemplate("Dodawanie nowego klienta",
                               {{"Button", "Nowy klient", IDC_NOWY, {44, top + 16, 200, 10},
                                 kTab | WS_GROUP | BS_AUTORADIOBUTTON},
                                {"Button", "Istniejący klient", IDC_ISTNIEJACY, {44, top + 32, 200, 10},
                                 kChild | BS_AUTORADIOBUTTON}}));
        // The server box is CBS_DROPDOWN, so a name missing from the list can be typed in; the
        // combos of the data page are CBS_DROPDOWNLIST and accept only their own rows.
        RegisterDialogTemplate(
            TemplateKey(kDlgWizSerwer),
            WizardPageTemplate("Dodawanie nowego klienta - serwer baz danych",
                               {wizardLabel("&Serwer:", {44, top + 12, 60, 8}),
                                {"ComboBox", "", IDC_SERWER, {110, top + 10, 200, 100},
                                 kTab | CBS_DROPDOWN | WS_VSCROLL},
                                {"Button", "Włącz &autentykację systemu", IDC_AUT_WINDOWS, {110, top + 28, 200, 10},
                                 kTab | BS_AUTOCHECKBOX},
                                wizardLabel("&Użytkownik:", {44, top + 46, 60, 8}),
                                {"Edit", "", IDC_UZYTKOWNIK, {110, top + 44, 200, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
                                wizardLabel("&Hasło:", {44, top + 62, 60, 8}),
                                {"Edit", "", IDC_HASLO, {110, top + 60, 200, 12},
                                 kTab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD}}));
        RegisterDialogTemplate(
            TemplateKey(kDlgWizDane),
            WizardPageTemplate("Dodawanie nowego klienta - dane klienta",
                               {wizardLabel("&Nazwa podmiotu:", {44, top + 12, 64, 8}),
                                {"Edit", "", IDC_NAZWA, {110, top + 10, 200, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
                                wizardLabel("Typ księgowości:", {44, top + 28, 64, 8}),
                                {"ComboBox", "", IDC_KSIEGOWOSC, {110, top + 26, 200, 80},
                                 kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
                                wizardLabel("Typ kadr-płac:", {44, top + 44, 64, 8}),
                                {"ComboBox", "", IDC_KADRY, {110, top + 42, 200, 80}, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
                                {"Button", kShowDialog, IDC_POKAZ_OKNO, {110, top + 62, 200, 10}, kTab | BS_AUTOCHECKBOX}}));
        // The check box and the first link share the place {6, top + 106}.
        // CPodmiotWizPP_Baza::OnInitPage shows the one or the other by mode, so they must not be
        // visible together.
        RegisterDialogTemplate(
            TemplateKey(kDlgWizBaza),
            WizardPageTemplate("Dodawanie nowego klienta - wybór bazy",
                               {{"Static", "", IDC_LISTA, {6, top + 2, 318, 100}, kTab | WS_BORDER},
                                {"Button", kShowDialog, IDC_POKAZ_OKNO, {6, top + 106, 200, 10},
                                 kTab | BS_AUTOCHECKBOX},
                                {"vel_hyperlink", "Zaznacz wszystkich", IDC_ZAZNACZ, {6, top + 106, 70, 10}, kTab},
                                {"vel_hyperlink", "Odznacz wszystkich", IDC_ODZNACZ, {80, top + 106, 70, 10}, kTab}}));
        return true;
    }();
    (void)registered;
}

// The user and password fields are usable only without system authentication. A missing check box
// counts as not ticked and leaves them enabled.
void enableLogin(QWidget* page)
{
    auto* windows = qobject_cast<QAbstractButton*>(ui::dialogItem(page, IDC_AUT_WINDOWS));
    const bool login = !(windows && windows->isChecked());
    for (int id : {IDC_UZYTKOWNIK, IDC_HASLO})
        if (QWidget* control = ui::dialogItem(page, id))
            control->setEnabled(login);
}

// The company databases no client has: the wizard data's list in memory, keyed by "Id".
const std::vector<controls::CVelColInfo>& databaseColumns()
{
    // Built once and kept for the life of the process, so the pointer from columns.data() that the
    // list page hands to its grid stays valid.
    static const std::vector<controls::CVelColInfo> columns = [] {
        controls::CVelColInfo id = textColumn(1, "Id", "id", 0, false);
        id.bAllowShow = 0;
        // The two form columns come from the shared client state columns; only the field is
        // rebound, because the recordset shown here calls them TypKsieg and TypKadr.
        controls::CVelColInfo bookkeeping = clientStateColumn(ClientStateColumn::bookkeepingForm, 5);
        bookkeeping.szField = "TypKsieg";
        controls::CVelColInfo payroll = clientStateColumn(ClientStateColumn::payrollForm, 6);
        payroll.szField = "TypKadr";
        return std::vector<controls::CVelColInfo>{id, textColumn(2, "FullName", "Klient", 100, true),
                                                  textColumn(3, "Name", "Nazwa podmiotu", 60, true),
                                                  textColumn(4, "DBName", "Baza danych", 60, true), bookkeeping,
                                                  payroll};
    }();
    return columns;
}

// One list record per mode: only the bulk list selects many rows.
const controls::CVelListInfo kDatabasesList{0, 1, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 18, 15, "Bazy",
                                            controls::kDefaultColor, controls::kDefaultColor, nullptr, nullptr, 1, "", 1};
// Equal to the record above except for the first and the eighth value, 1 here and 0 there; a
// change to the common look belongs in both.
const controls::CVelListInfo kDatabasesBulkList{1, 1, nullptr, 0, 1, 1, 1, 1, 1, 0, 1, 18, 18, 15, "Bazy",
                                                controls::kDefaultColor, controls::kDefaultColor, nullptr, nullptr, 1, "", 1};
const controls::CVelTableInfo kDatabasesTable{0, 0, 0, "bazy", nullptr, "Id", nullptr, nullptr, 0, 0};

// Gives an empty pointer for a null instance or one without IFlgSkin. The page constructor calls
// it while initializing its base, so it must not depend on any page member.
com::ComPtr<IFlgSkin> skinOf(IFlgInstance* instance)
{
    return instance ? com::ComPtr<IFlgInstance>(instance).tryAs<IFlgSkin>() : com::ComPtr<IFlgSkin>();
}

} // namespace

// ---- pages

CPodmiotWizPage::CPodmiotWizPage(UINT templateId, CPodmiotWizData& data, const char* header, const char* bulkHeader,
                                 const char* bulkTitle)
    : CQvPropertyPage(templateId, skinOf(data.m_pInstance.get())), m_data(data),
      m_header(data.m_bBulk && bulkHeader ? bulkHeader : header)
{
    // The base has been given only the template's id; the template itself is registered here,
    // before a dialog can be made from it.
    registerTemplates();
    // The mode is fixed by the time the pages are built. The bitmap changes in bulk mode for every
    // page, but header and title change only where a page passes bulk texts, which the start and
    // data pages do not.
    m_nHeaderBitmap = data.m_bBulk ? 10004 : 10003;
    if (data.m_bBulk && bulkTitle)
        m_strTitle = bulkTitle;
    // The client's own checks during Finish report to the same list as the pages.
    if (data.m_pClient)
        SetErrorsArray(data.m_pClient->Errors());
}

// The description is set at run time because one template serves both modes. An override has to
// call this one, as the list page does, or its header stays without the text.
void CPodmiotWizPage::OnInitPage()
{
    if (QWidget* description = item(static_cast<int>(kWizDescription)))
        ui::setWindowText(description, m_header);
}

CPodmiotWizPP_Start::CPodmiotWizPP_Start(CPodmiotWizData& data)
    : CPodmiotWizPage(kDlgWizStart, data,
                      "Ten kreator umożliwia zarejestrowanie w programie Quillon QX nowego klienta. Wybór opcji Nowy "
                      "klient umożliwi utworzenie zupełnie nowego podmiotu w systemie Velmora QX. Wybór opcji "
                      "Istniejący klient pozwoli dodać już istniejący w systemie Velmora QX podmiot do ewidencji "
                      "klientów quillona rachunkowego prowadzonej w Quillon QX.")
{
}

// As the first page it offers only Next; there is nothing to go back to. The buttons are skipped
// while the page has no sheet.
void CPodmiotWizPP_Start::OnLoadData(CFlgDataExchange& dx)
{
    if (Sheet())
        Sheet()->SetWizardButtons(kNext);
    // The radio value is the position in the group: 0 for IDC_NOWY, 1 for IDC_ISTNIEJACY.
    controls::DLX_Radio(dx, IDC_NOWY, m_data.m_bNewClient ? 0 : 1);
}

void CPodmiotWizPP_Start::OnSaveData(CFlgDataExchange& dx)
{
    int choice = 0;
    controls::DSX_Radio(dx, IDC_NOWY, choice);
    // This flag decides later, in the server page's NextPage, whether the data page or the
    // database list follows.
    m_data.m_bNewClient = choice == 0;
}

CPodmiotWizPP_Serwer::CPodmiotWizPP_Serwer(CPodmiotWizData& data)
    : CPodmiotWizPage(kDlgWizSerwer, data,
                      "W tym oknie kreatora należy podać parametry logowania do serwera bazy danych takie jak: nazwa "
                      "serwera bazy danych, tryb autentykacji i ewentualnie nazwę i hasło konta na serwerze.",
                      "Ten kreator umożliwia zbiorcze zarejestrowanie w programie Quillon QX wszystkich baz danych, "
                      "jakie zostały utworzone w programach Velmora QX. W oknie kreatora należy podać parametry "
                      "logowania do serwera bazy danych. Jeśli mają zostać zarejestrowane bazy danych z kilku serwerów, "
                      "należy kilkakrotnie wywołać niniejszy kreator.",
                      "Zbiorcze dodawanie klientów - wybór serwera")
{
    // A click takes effect at once, not only when the page is saved, so the login fields follow
    // the check box while the user is still on the page.
    onControl(IDC_AUT_WINDOWS, BN_CLICKED, [this] {
        auto* windows = qobject_cast<QAbstractButton*>(item(IDC_AUT_WINDOWS));
        m_data.m_bWindowsAuth = windows && windows->isChecked();
        enableLogin(this);
    });
    // CBN_DROPDOWN: the known servers, fetched while the list is empty.
    onControl(IDC_SERWER, 7, [this] {
        // The drop-down event comes outside the page's load and save, so the handler makes an
        // exchange of its own for the filler.
        CFlgDataExchange dx(nullptr, this, GetTemplateName(), false);
        FillServerCombo(dx, IDC_SERWER, false);
    });
}

void CPodmiotWizPP_Serwer::SetupFlexLayout()
{
    // The base sets up its layout first; the fields added after it grow in width with the sheet
    // and keep their height.
    CQvPropertyPage::SetupFlexLayout();
    for (UINT id : {IDC_SERWER, IDC_UZYTKOWNIK, IDC_HASLO})
        m_FlexPlugin->AddFlexConstraint(id, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
}

void CPodmiotWizPP_Serwer::OnLoadData(CFlgDataExchange& dx)
{
    controls::DLX_Text(dx, IDC_SERWER, m_data.m_strServer);
    controls::DLX_Check(dx, IDC_AUT_WINDOWS, m_data.m_bWindowsAuth);
    controls::DLX_Text(dx, IDC_UZYTKOWNIK, m_data.m_strUser);
    controls::DLX_Text(dx, IDC_HASLO, m_data.m_strPassword);
    // Comes after the check box has been loaded, since it reads the state from the control and not
    // from m_data.
    enableLogin(this);
}

// Checks the fields, stores them and then tries the server itself, so the next page is reached
// with login data that has worked. The values are stored even when a check fails.
void CPodmiotWizPP_Serwer::OnSaveData(CFlgDataExchange& dx)
{
    controls::DV_Required(dx, IDC_SERWER, "Proszę podać nazwę serwera.");
    controls::DSX_Text(dx, IDC_SERWER, m_data.m_strServer);
    controls::DSX_Check(dx, IDC_AUT_WINDOWS, m_data.m_bWindowsAuth);
    // Needs the flag read on the line before: a user name is required only when system
    // authentication is off. An empty password is accepted here and left to the server to judge.
    if (!m_data.m_bWindowsAuth)
        controls::DV_Required(dx, IDC_UZYTKOWNIK, "Proszę podać użytkownika serwera.");
    controls::DSX_Text(dx, IDC_UZYTKOWNIK, m_data.m_strUser);
    controls::DSX_Text(dx, IDC_HASLO, m_data.m_strPassword);
    // The count is of errors in the exchange; with any of them the connection is not tried, as it
    // would only fail on input already reported.
    if (dx.GetCount() > 0)
        return;
    // The name is brought to its common form before the test, so the connection, the messages
    // below and the later pages all use the same spelling.
    NormalizeServerName(m_data.m_strServer);
    const HRESULT hr = m_data.TestServerConnection();
    if (SUCCEEDED(hr))
        return;
    const std::string& server = m_data.m_strServer;
    // This one result is treated as a refused login, and the message then depends on whether the
    // system account or a named user was tried. Any other failure is reported as no connection.
    if (hr != static_cast<HRESULT>(0x80040E4Du))
        dx.AddError(0u, "Nie można uzyskać połączenia z serwerem '" + server + "'");
    else if (m_data.m_bWindowsAuth)
        dx.AddError(0u, "Odmowa dostępu.\nUżytkownik systemu nie ma uprawnień na serwerze '" + server + "'.");
    else
        dx.AddError(0u, "Odmowa dostępu.\nPodano nieprawidłowe hasło lub użytkownik '" + m_data.m_strUser +
                            "' nie ma uprawnień na serwerze '" + server + "'.");
}

// The bulk sheet has no data page, so m_bNewClient has to be false there for the list page to
// follow.
UINT CPodmiotWizPP_Serwer::NextPage() { return m_data.m_bNewClient ? kDlgWizDane : kDlgWizBaza; }

CPodmiotWizPP_Dane::CPodmiotWizPP_Dane(CPodmiotWizData& data)
    : CPodmiotWizPage(kDlgWizDane, data,
                      "Dla nowych klientów (takich, którzy nie mają jeszcze bazy danych założonej w systemie Velmora "
                      "QX) należy podać: Nazwę podmiotu, typ księgowości (dla programów księgowych Tammer QX/Kelvex "
                      "QX) oraz typ kadr i płac (dla programów kadrowych Brisel QX/Solvane QX). Podanie tych "
                      "parametrów i kliknięcie Dalej spowoduje automatyczne uruchomienie odpowiedniego programu linii "
                      "Velmora QX celem założenia bazy danych podmiotu.")
{
}

void CPodmiotWizPP_Dane::SetupFlexLayout()
{
    CQvPropertyPage::SetupFlexLayout();
    for (UINT id : {IDC_NAZWA, IDC_KSIEGOWOSC, IDC_KADRY})
        m_FlexPlugin->AddFlexConstraint(id, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
}

void CPodmiotWizPP_Dane::OnLoadData(CFlgDataExchange& dx)
{
    if (Sheet())
        Sheet()->SetWizardButtons(kBack | kFinish);
    // The combos are filled before their values are loaded, since DLX_CBIdent looks for a row by
    // its number and not by its position: m_nBookkeeping 3 selects the third row, "Księga
    // handlowa". The numbers in the last argument must keep the order of the texts.
    controls::CB_Fill(dx, IDC_KSIEGOWOSC, "(brak)\nKsięga przychodów i rozchodów\nKsięga handlowa", "0\n1\n3");
    controls::CB_Fill(dx, IDC_KADRY, "(brak)\nUproszczone płace\nPełne kadry i płace", "0\n1\n2");
    controls::DLX_Text(dx, IDC_NAZWA, m_data.m_strCompanyName);
    controls::DLX_CBIdent(dx, IDC_KSIEGOWOSC, m_data.m_nBookkeeping);
    controls::DLX_CBIdent(dx, IDC_KADRY, m_data.m_nPayroll);
    controls::DLX_Check(dx, IDC_POKAZ_OKNO, m_data.m_bShowClientDialog);
}

// Finishing this page creates the company database, so every check stands before that call. Errors
// are counted from the value on entry, so that only this page's own errors stop it.
void CPodmiotWizPP_Dane::OnSaveData(CFlgDataExchange& dx)
{
    const int before = dx.GetCount();
    controls::DV_Required(dx, IDC_NAZWA, "Proszę podać nazwę podmiotu.");
    if (dx.GetCount() > before)
        return;
    controls::DSX_Text(dx, IDC_NAZWA, m_data.m_strCompanyName);
    // A name such as "A/B" is refused here, but the method goes on to the combos, so the user sees
    // all the errors at once.
    if (m_data.m_strCompanyName.find_first_of(kForbidden) != std::string::npos)
        dx.AddError(static_cast<UINT>(IDC_NAZWA), "Nieprawidłowa nazwa podmiotu.\nNazwa nie może zawierać "
                                                  "następujących znaków:\n" + std::string(kForbidden));
    controls::DV_CBRequired(dx, IDC_KSIEGOWOSC, "Proszę wybrać typ księgowości.");
    controls::DV_CBRequired(dx, IDC_KADRY, "Proszę podać typ kadr-płac.");
    // Both numbers are needed by the rule below. Bookkeeping 0 passes with payroll 2 but is
    // refused with 0 or 1; bookkeeping 1 or 3 passes with any payroll.
    controls::DSX_CBIdent(dx, IDC_KSIEGOWOSC, m_data.m_nBookkeeping);
    controls::DSX_CBIdent(dx, IDC_KADRY, m_data.m_nPayroll);
    // Without books only the full payroll has a program of its own.
    if (m_data.m_nBookkeeping == 0 && m_data.m_nPayroll != 2)
        dx.AddError(static_cast<UINT>(IDC_KSIEGOWOSC), "Proszę wybrać typ księgowości.");
    // Read before the return below, so the user's choice is kept even when another field is
    // refused.
    controls::DSX_Check(dx, IDC_POKAZ_OKNO, m_data.m_bShowClientDialog);
    if (dx.GetCount() > before)
        return;
    // The log gets the fuller text from FailureText with the company's name, while the user sees
    // the short result text at the name field.
    if (const HRESULT hr = m_data.CreateCompanyDatabase(); FAILED(hr)) {
        qWarning("Nie założono bazy danych podmiotu %s: %s", m_data.m_strCompanyName.c_str(),
                 CPodmiotWizData::FailureText(hr).c_str());
        dx.AddError(static_cast<UINT>(IDC_NAZWA), "Bład podczas zakładania podmiotu. " + GetResultText(hr));
    }
}

CPodmiotWizPP_Baza::CPodmiotWizPP_Baza(CPodmiotWizData& data)
    : CPodmiotWizPage(kDlgWizBaza, data,
                      "Na liście wyświetlono podmioty systemu Velmora QX, które nie są jeszcze zarejestrowane w "
                      "programie Quillon QX. Wybierz podmiot, który chcesz dodać do programu Quillon QX. Możesz "
                      "wybrać tylko jeden podmiot.",
                      "Na liście wyświetlono podmioty systemu Velmora QX, które nie są jeszcze zarejestrowane w "
                      "programie Quillon QX. Wybierz podmioty, które chcesz dodać do programu Quillon QX. Możesz "
                      "wybrać wiele podmiotów.",
                      "Zbiorcze dodawanie klientów - wybór baz")
{
    // The links are wired in the constructor, but m_pChoice is set only by OnInitPage and only in
    // bulk mode, so each click tests it first.
    OnLinkClicked(*this, IDC_ZAZNACZ, [this] {
        if (m_pChoice)
            m_pChoice->SelectAll();
    });
    OnLinkClicked(*this, IDC_ODZNACZ, [this] {
        if (m_pChoice)
            m_pChoice->RemoveAll();
    });
}

// OnInitPage sets just one of the two pointers, by mode; before that the result is null, and
// callers must test it.
controls::CListCnt* CPodmiotWizPP_Baza::List() const
{
    return m_pChoice ? m_pChoice.data() : m_pList.data();
}

void CPodmiotWizPP_Baza::SetupFlexLayout()
{
    CQvPropertyPage::SetupFlexLayout();
    // The list takes up all the added space, and the controls under it move down with its lower
    // edge, so they do not end up covered.
    m_FlexPlugin->AddFlexConstraint(IDC_LISTA, FLX_EXPANDRIGHT, FLX_EXPANDDOWN);
    for (UINT id : {IDC_POKAZ_OKNO, IDC_ZAZNACZ, IDC_ODZNACZ})
        m_FlexPlugin->AddFlexConstraint(id, FLX_HORIZONTALLYFIXED, FLX_SHIFTDOWN);
}

void CPodmiotWizPP_Baza::OnInitPage()
{
    CPodmiotWizPage::OnInitPage();
    // Must come before the recordset is cloned below, as it prepares the list of databases that
    // the grid shows.
    m_data.ListUnregisteredDatabases();
    controls::CListCnt* list = nullptr;
    if (m_data.m_bBulk)
        list = m_pChoice = new controls::CChoiceCnt(this);
    else
        list = m_pList = new controls::CListCnt(this);
    const auto& columns = databaseColumns();
    // The configuration, title and recordset are set before Init, which puts the list in the place
    // of the template's IDC_LISTA control.
    list->SetConfig(m_data.m_bBulk ? &kDatabasesBulkList : &kDatabasesList, columns.data(),
                    static_cast<int>(columns.size()), &kDatabasesTable, 1, m_data.m_pInstance.get(), nullptr);
    list->SetAllowCustomizeGrid(0);
    list->SetTitle("Bazy podmiotów");
    // The list works on a clone, so the recordset in the wizard data stays apart from the grid's
    // own.
    list->SetMainRecordset(m_data.m_pDatabases->clone());
    list->Init(item(IDC_LISTA));
    if (m_pChoice) {
        // Bulk mode starts with every database ticked, and the user unticks those to leave out;
        // multiple selection is switched on before that.
        m_pChoice->SetMulitSel(1);
        m_pChoice->SelectAll();
    }
    // One value per control: the check box belongs to the single mode, the two links to the bulk
    // mode.
    const std::pair<int, bool> shown[] = {
        {IDC_POKAZ_OKNO, !m_data.m_bBulk}, {IDC_ZAZNACZ, m_data.m_bBulk}, {IDC_ODZNACZ, m_data.m_bBulk}};
    for (const auto& [id, visible] : shown)
        if (QWidget* control = item(id))
            control->setVisible(visible);
}

void CPodmiotWizPP_Baza::OnLoadData(CFlgDataExchange& dx)
{
    if (Sheet())
        Sheet()->SetWizardButtons(kBack | kFinish);
    // Shows the current m_pDatabases again on each load, through a fresh clone; List() is null if
    // the page has not been initialized.
    if (controls::CListCnt* list = List())
        list->ReplaceMainRecordset(m_data.m_pDatabases->clone(), TRUE);
    controls::DLX_Check(dx, IDC_POKAZ_OKNO, m_data.m_bShowClientDialog);
}

void CPodmiotWizPP_Baza::OnSaveData(CFlgDataExchange& dx)
{
    // In bulk mode the box is hidden, but it is still loaded and read, so the flag comes back as
    // it was.
    controls::DSX_Check(dx, IDC_POKAZ_OKNO, m_data.m_bShowClientDialog);
    if (m_data.m_bBulk)
        SaveTicked(dx);
    else
        SaveCurrent(dx);
}

// Registers every ticked database. The ids are gathered first, so the walk through the grid's
// ticks is over before the first registration changes anything.
void CPodmiotWizPP_Baza::SaveTicked(CFlgDataExchange& dx)
{
    std::vector<long> ticked;
    if (auto* grid = m_pChoice ? static_cast<controls::CChoiceGrid*>(m_pChoice->Grid()) : nullptr) {
        long id = 0;
        // The same id variable carries the walk: each call puts the next ticked id into it and
        // returns false when there are no more.
        for (BOOL more = grid->GetFirstCheckedID(id, 0); more; more = grid->GetNextCheckedID(id, 0))
            ticked.push_back(id);
    }
    if (ticked.empty()) {
        dx.AddError(static_cast<UINT>(IDC_LISTA), "Proszę wybrać podmiot.");
        return;
    }
    // Errors already in the exchange stop the whole run before the first client is registered, not
    // halfway through.
    if (dx.GetCount() > 0)
        return;
    // A database that cannot be registered is passed over without a word; the others still become
    // clients.
    for (long id : ticked)
        m_data.RegisterSelectedDatabase(id);
}

// Registers the database of the grid's current row. No list, no grid and no current row all lead
// to the same request to choose a company.
void CPodmiotWizPP_Baza::SaveCurrent(CFlgDataExchange& dx)
{
    com::Variant id;
    if (!m_pList || !m_pList->Grid() || !m_pList->Grid()->GetID(id)) {
        dx.AddError(static_cast<UINT>(IDC_LISTA), "Proszę wybrać podmiot.");
        return;
    }
    // Taken just before the call, so a higher count afterwards means that the registration has
    // added messages of its own.
    const int before = dx.GetCount();
    const HRESULT hr = m_data.RegisterSelectedDatabase(id.converted(VT_I4).get<VT_I4>());
    // The client's own messages are in the page's list already; a bare failure needs one.
    if (FAILED(hr) && dx.GetCount() == before)
        dx.AddError(static_cast<UINT>(IDC_LISTA), "Nie udało się zarejestrować podmiotu. " + GetResultText(hr));
}

// ---- sheet

CPodmiotWizDlg::CPodmiotWizDlg(CCoPodmiot* client, QWidget* parent)
    : CQvPropertySheet("Dodawanie nowego klienta", parent), m_data(client, nullptr), m_start(m_data),
      m_serwer(m_data), m_dane(m_data), m_baza(m_data)
{
    // The initializer builds m_data ahead of the pages, an order that must stay: their
    // constructors keep a reference to it and already read its mode, client and instance.
    SetFlxProfileSection("PodmiotWizDlg");
    m_strHelpTopic = "Dodawaie_nowego_kontrahenta";
    // The pages are members added by address, so they live as long as the sheet. The order here is
    // not the whole path: after the server page, NextPage picks one of the last two.
    for (CQvPropertyPage* page : std::initializer_list<CQvPropertyPage*>{&m_start, &m_serwer, &m_dane, &m_baza})
        AddPage(page);
}

// The bulk form has no single client, only the instance, so the pages here do not take over a
// client's error list. All four pages are built, but only the two that are added can be shown.
CPodmiotWizDlg::CPodmiotWizDlg(IFlgInstance* instance, QWidget* parent)
    : CQvPropertySheet("Zbiorcze dodawanie klientów", parent), m_data(nullptr, instance), m_start(m_data),
      m_serwer(m_data), m_dane(m_data), m_baza(m_data)
{
    SetFlxProfileSection("PodmiotWizDlg");
    m_strHelpTopic = "Zbiorcze_dodawanie_klientow";
    AddPage(&m_serwer);
    AddPage(&m_baza);
}

// Runs the wizard for this client and returns a dialog result. When the user has asked for the
// client dialog, that dialog's result is returned, so cancelling there counts as IDCANCEL even
// after the wizard was finished.
int CCoPodmiot::RunNewClientWizard(QWidget* parent)
{
    CPodmiotWizDlg wizard(this, parent);
    if (wizard.DoModal() == IDCANCEL)
        return IDCANCEL;
    // Without the client dialog the wizard has saved the client already.
    return wizard.m_data.m_bShowClientDialog ? RunClientDialog(parent) : IDOK;
}

} // namespace qx::entara
