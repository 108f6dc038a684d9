/*
 * Builds the wizards that run one operation over many clients and carries them from the settings
 * to the run. The sheet creates one engine and then its pages; a page fills its controls from the
 * engine and writes them back when the user moves on, and the stored values decide which page
 * comes next. The client page turns the ticked rows into the engine's ordered list of clients. The
 * run page shows the summary, starts the run once and receives its lines and steps as an observer.
 * While a run goes on, a request to close is only remembered.
 */
#include "plugins/clients/bulk/wizard.h"

#include "plugins/clients/bulk/clientfilter.h"
#include "plugins/clients/bulk/operationlog.h"
#include "plugins/clients/bulk/outsidecalls.h"

#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/choicecnt.h"
#include "controls/views/listboxes.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/recordset.h"
#include "platform/base/format.h"
#include "platform/ui/message.h"
#include "platform/ui/updown.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/dialogcontrols.h"
#include "plugins/clients/common/links.h"
#include "plugins/clients/common/tables.h"
#include "plugins/clients/common/textcolumn.h"
#include "print/engine/printerdevices.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <filesystem>
#include <span>
#include <utility>

namespace qx::entara {

using com::Variant;
using controls::CFlgDataExchange;
using controls::FLX_EXPANDDOWN;
using controls::FLX_EXPANDRIGHT;
using controls::FLX_HORIZONTALLYFIXED;
using controls::FLX_SHIFTDOWN;
using controls::FLX_VERTICALLYFIXED;

namespace {

// The controls of the pages, by their numbers.
enum : int {
    IDC_TYP = 1242,          // declaration type; the parameter set's list on its page
    IDC_ROK = 1243,
    IDC_MIESIAC = 1244,
    IDC_KWARTAL = 1245,
    IDC_NALICZENIE = 1247,
    IDC_WYDRUK = 1248,
    IDC_PRZELEW = 1249,
    IDC_EKSPORT = 1254,
    IDC_FOLDER_LABEL = 1255,
    IDC_FOLDER = 1256,
    IDC_KPIR = 1257,
    IDC_KPIR_SUMA = 1258,
    IDC_VAT_ZAKUP = 1259,
    IDC_VAT_ZAKUP_SUMA = 1260,
    IDC_VAT_SPRZEDAZ = 1261,
    IDC_VAT_SPRZEDAZ_SUMA = 1262,
    IDC_FILTR = 1263,
    IDC_OPERACJA = 1167,
    IDC_IDENTYFIKACJA = 1290,
    IDC_IDENTYFIKACJA_LABEL = 1291,
    IDC_DRUKARKA = 1305,
    IDC_KOPIE = 1306,
    IDC_KOPIE_SPIN = 1307,
    // The folder of the PDF files that the printer list's last entry writes.
    IDC_PDF_LABEL = 1308,
    IDC_PDF_FOLDER = 1309,
    IDC_ZAZNACZ = 1329,
    IDC_ODZNACZ = 1330,
    IDC_PODSUMOWANIE = 1250,
    IDC_POSTEP = 1251,
};

// Pictures of the host's skin, by the kind of operation.
constexpr UINT kPictureTaxes = 10005;
constexpr UINT kPictureZus = 10006;
constexpr UINT kPicturePrintouts = 10007;
constexpr UINT kPictureParameters = 10008;

// 0 means a kind without a picture of its own; CAkcjaPage then leaves the header picture as its
// base class set it.
UINT kindPicture(long kind)
{
    switch (kind) {
    case okTaxes: return kPictureTaxes;
    case okZus: return kPictureZus;
    case okLedger: return kPicturePrintouts;
    case okParameters:
    case okPersonnel: return kPictureParameters;
    default: return 0;
    }
}

// The pages' size, and their header: the skin's picture beside the description, the separator
// below them. The page's own controls start at y = kTop.
constexpr QSize kPageSize{370, 214};
constexpr int kTop = 62;
constexpr DWORD kEdit = kTab | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kDropList = kTab | CBS_DROPDOWNLIST | WS_VSCROLL;
constexpr DWORD kCheck = kTab | BS_AUTOCHECKBOX;

ui::DialogItem label(const char* text, QRect place) { return {"Static", text, kStatic, place, kChild}; }

// Puts the three header items before the page's own controls. The height of 214 is used up to the
// last unit: the links of the client page end at 62 + 142 + 10 = 214, so a control placed lower
// would fall outside the page.
ui::DialogTemplate bulkPage(const char* caption, std::vector<ui::DialogItem> controls)
{
    ui::DialogTemplate page{caption, kPageSize, WS_CHILD, 8, {}};
    page.items = {{"Static", "", static_cast<int>(kWizHeaderPicture), {6, 4, 32, 32}, kChild},
                  {"Static", "", static_cast<int>(kWizTitle), {44, 4, 320, 50}, kChild},
                  {"Static", "", static_cast<int>(kWizDescription), {6, 57, 358, 1}, kChild | SS_ETCHEDHORZ}};
    for (auto& control : controls)
        page.items.push_back(std::move(control));
    return page;
}

// The year and month combos of the period, in one row after its label.
std::vector<ui::DialogItem> periodRow(int top, bool quarter)
{
    std::vector<ui::DialogItem> row{label("Okres:", {10, top + 2, 66, 8}),
                                    {"ComboBox", "", IDC_ROK, {80, top, 50, 120}, kDropList},
                                    {"ComboBox", "", IDC_MIESIAC, {134, top, 80, 150}, kDropList}};
    // The quarter combo lies exactly over the month combo. EnablePeriodControls of the
    // declarations page shows at most one of the two.
    if (quarter)
        row.push_back({"ComboBox", "", IDC_KWARTAL, {134, top, 80, 80}, kDropList});
    return row;
}

void registerTemplates()
{
    // The initialiser of the static runs the registration once for the whole process. The
    // constructor of each page calls the function, so whichever page is made first does the work.
    static const bool registered = [] {
        using controls::RegisterDialogTemplate;
        using controls::TemplateKey;
        constexpr int t = kTop;
        std::vector<ui::DialogItem> declarations{label("Typ deklaracji:", {10, t + 2, 66, 8}),
                                                 {"ComboBox", "", IDC_TYP, {80, t, 280, 150}, kDropList}};
        for (auto& item : periodRow(t + 18, true))
            declarations.push_back(std::move(item));
        declarations.insert(declarations.end(),
                            {{"Button", "Operacja", IDC_OPERACJA, {10, t + 38, 350, 56}, kChild | BS_GROUPBOX},
                             {"Button", "Naliczenie", IDC_NALICZENIE, {20, t + 50, 200, 10}, kCheck},
                             {"Button", "Wydruk", IDC_WYDRUK, {20, t + 64, 200, 10}, kCheck},
                             {"Button", "Wydruk przelewu", IDC_PRZELEW, {20, t + 78, 200, 10}, kCheck}});
        RegisterDialogTemplate(TemplateKey(wpDeclarations), bulkPage("Deklaracje skarbowe", declarations));

        std::vector<ui::DialogItem> zus = periodRow(t, false);
        zus.insert(zus.end(),
                   {{"Button", "Operacja", IDC_OPERACJA, {10, t + 20, 350, 76}, kChild | BS_GROUPBOX},
                    {"Button", "Naliczenie deklaracji", IDC_NALICZENIE, {20, t + 32, 200, 10}, kCheck},
                    {"Button", "Export danych do pliku Płatnika", IDC_EKSPORT, {20, t + 46, 200, 10}, kCheck},
                    {"Static", "Lokalizacja plików .kdu:", IDC_FOLDER_LABEL, {20, t + 62, 200, 8}, kChild},
                    {"vel_folderedit", "", IDC_FOLDER, {20, t + 72, 330, 12}, kEdit}});
        RegisterDialogTemplate(TemplateKey(wpZus), bulkPage("Deklaracje ZUS", zus));

        // In the order shown, each with its place in the engine's six flags (by their numbers below).
        std::vector<ui::DialogItem> ledger = periodRow(t, false);
        ledger.push_back({"Button", "Wydruk", IDC_OPERACJA, {10, t + 20, 350, 100}, kChild | BS_GROUPBOX});
        // On the page each summary follows its printout, while the flags hold the three printouts
        // at 0 to 2 and their summaries at 3 to 5. kPrintoutBoxes gives the flag for each box, so
        // a new printout needs an entry in both tables.
        const std::pair<const char*, int> printouts[] = {
            {"KPiR", IDC_KPIR},
            {"Podsumowanie KPiR", IDC_KPIR_SUMA},
            {"Ewidencja VAT sprzedaży", IDC_VAT_SPRZEDAZ},
            {"Podsumowanie ewidencji VAT sprzedaży", IDC_VAT_SPRZEDAZ_SUMA},
            {"Ewidencja VAT zakupu", IDC_VAT_ZAKUP},
            {"Podsumowanie ewidencji VAT zakupu", IDC_VAT_ZAKUP_SUMA}};
        // With kTop = 62 the rows start at 94 and go down by 14. The sixth begins at 164 and ends
        // at 174, inside the group box that ends at 182; a seventh would run over its edge.
        int row = t + 32;
        for (const auto& [text, id] : printouts) {
            ledger.push_back({"Button", text, id, {20, row, 250, 10}, kCheck});
            row += 14;
        }
        RegisterDialogTemplate(TemplateKey(wpLedger), bulkPage("Wydruki KPiR i ewidencji VAT", ledger));

        // The printer combo is editable (CBS_DROPDOWN), which lets the page show a stored printer
        // that is not in the list. The spin control takes the control before it as its buddy
        // (UDS_AUTOBUDDY), so the copies field has to stay directly in front of it.
        RegisterDialogTemplate(
            TemplateKey(wpPrinter),
            bulkPage("Drukarka",
                     {label("Drukarka:", {10, t + 2, 66, 8}),
                      {"ComboBox", "", IDC_DRUKARKA, {80, t, 280, 150}, kTab | CBS_DROPDOWN | WS_VSCROLL},
                      {"Static", "Folder plików PDF:", IDC_PDF_LABEL, {10, t + 20, 66, 8}, kChild},
                      {"vel_folderedit", "", IDC_PDF_FOLDER, {80, t + 18, 280, 12}, kEdit},
                      label("Liczba kopii:", {10, t + 38, 66, 8}),
                      {"Edit", "", IDC_KOPIE, {80, t + 36, 30, 12}, kEdit},
                      {"msctls_updown32", "", IDC_KOPIE_SPIN, {110, t + 36, 10, 12},
                       kChild | ui::UDS_SETBUDDYINT | ui::UDS_AUTOBUDDY | ui::UDS_ARROWKEYS}}));

        RegisterDialogTemplate(
            TemplateKey(wpParameters),
            bulkPage("Parametry i słowniki",
                     {label("Parametr/słownik:", {10, t + 2, 66, 8}),
                      {"ListBox", "", IDC_TYP, {80, t, 280, 140}, kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY}}));

        RegisterDialogTemplate(
            TemplateKey(wpPersonnel),
            bulkPage("Wybór użytkowników",
                     {{"Static", "", IDC_LISTA, {6, t, 358, 124}, kTab | WS_BORDER},
                      {"Static", "Identyfikacja użytkowników:", IDC_IDENTYFIKACJA_LABEL, {6, t + 132, 100, 8}, kChild},
                      {"ComboBox", "", IDC_IDENTYFIKACJA, {110, t + 130, 254, 80}, kDropList}}));

        RegisterDialogTemplate(TemplateKey(wpLogin),
                               bulkPage("Parametry logowania",
                                        {label("&Użytkownik:", {10, t + 2, 66, 8}),
                                         {"Edit", "", IDC_UZYTKOWNIK, {80, t, 150, 12}, kEdit},
                                         label("&Hasło:", {10, t + 20, 66, 8}),
                                         {"Edit", "", IDC_HASLO, {80, t + 18, 150, 12}, kEdit | ES_PASSWORD}}));

        // The Static items IDC_FILTR and IDC_LISTA only mark places: InitPageControls puts the
        // filter and the grid list there. Their rectangles therefore decide where those two
        // controls appear.
        RegisterDialogTemplate(
            TemplateKey(wpClients),
            bulkPage("Wybór podmiotu",
                     {{"Static", "", IDC_FILTR, {6, t, 358, 12}, kChild},
                      {"Static", "", IDC_LISTA, {6, t + 14, 358, 124}, kTab | WS_BORDER},
                      {"vel_hyperlink", "Zaznacz wszystkich", IDC_ZAZNACZ, {6, t + 142, 70, 10}, kTab},
                      {"vel_hyperlink", "Odznacz wszystkich", IDC_ODZNACZ, {80, t + 142, 70, 10}, kTab}}));

        RegisterDialogTemplate(
            TemplateKey(wpRun),
            bulkPage("Podsumowanie", {{"ListBox", "", IDC_PODSUMOWANIE, {6, t, 358, 130}, kTab | WS_BORDER | WS_VSCROLL},
                                      {"msctls_progress32", "", IDC_POSTEP, {6, t + 136, 358, 10}, kChild}}));
        return true;
    }();
    (void)registered;
}

com::ComPtr<IFlgSkin> skinOf(CAkcja& engine)
{
    // The skin is null for an engine without a host instance, and also for an instance that does
    // not offer IFlgSkin.
    return engine.m_spInstance ? engine.m_spInstance.tryAs<IFlgSkin>() : com::ComPtr<IFlgSkin>();
}

// The control an error of the pages points at: the one whose value it names.
int errorControl(UINT page, const std::string& error)
{
    // The link between a check and its control is the text of the message, compared exactly. When
    // the wording of a check changes, it has to change here too; otherwise the error falls through
    // to the defaults below.
    static const std::pair<const char*, int> kErrors[] = {
        {"Proszę wybrać typ deklaracji.", IDC_TYP},
        {"Proszę wybrać rok.", IDC_ROK},
        {"Proszę wybrać miesiąc.", IDC_MIESIAC},
        {"Proszę wybrać kwartał.", IDC_KWARTAL},
        {"Wybrany okres przekracza datę obowiązywania wzorca deklaracji.", IDC_ROK},
        {"Proszę wybrać folder.", IDC_FOLDER},
        {"Proszę wybrać parametr.", IDC_TYP},
        {"Proszę wybrać użytkownika.", IDC_LISTA},
        {"Proszę wybrać sposób identyfikacji.", IDC_IDENTYFIKACJA},
        {"Proszę podać nazwę użytkownika.", IDC_UZYTKOWNIK},
    };
    // More than one page gives this message. The ledger page has no calculate box, so there the
    // error points at the first printout box.
    if (error == "Proszę wybrać operację.")
        return page == wpLedger ? IDC_KPIR : IDC_NALICZENIE;
    for (const auto& [text, id] : kErrors)
        if (error == text)
            return id;
    // The printer page builds one of its messages from the folder's name, so no fixed text can
    // match it. Messages that begin with "Proszę wprowadzić" go to the copies field and the others
    // to the PDF folder.
    if (page == wpPrinter)
        return error.starts_with("Proszę wprowadzić") ? IDC_KOPIE : IDC_PDF_FOLDER;
    // What is left points at the list, such as "Proszę wybrać podmiot." from the client page or
    // the text of an exception.
    return IDC_LISTA;
}

// The base of the pages: the skin's picture and the page's description in the header, the engine,
// the pages around it as the wizard's settings lead, and Next that stores and checks.
class CAkcjaPage : public CQvPropertyPage {
public:
    // The engine has to exist before a page is made, since the skin is taken from it while the
    // base class is constructed. The templates are registered after that, which is still in time
    // because the controls are made later, by Create. A description too long for the header would
    // need a larger kTop.
    CAkcjaPage(CAkcjaWizard& wizard, UINT templateId, const char* description, UINT picture)
        : CQvPropertyPage(templateId, skinOf(wizard.Engine())), m_wizard(wizard)
    {
        registerTemplates();
        m_strTitle = description;
        m_bBoldTitle = false;
        if (picture != 0)
            m_nHeaderBitmap = picture;
    }

    // Both directions are worked out anew from the engine at each call. A value in a control
    // therefore changes the way only after it has been saved.
    UINT NextPage() override { return pageId(NextWizardPage(m_wizard.Kind(), GetTemplateID(), Engine())); }
    UINT PreviousPage() override { return pageId(PreviousWizardPage(m_wizard.Kind(), GetTemplateID(), Engine())); }

protected:
    void OnLoadData(CFlgDataExchange&) override
    {
        m_bLoading = true;
        LoadPageData();
        m_bLoading = false;
    }
    // The first error goes to the page's errors, its message (a blank one: none) into the base's
    // message box.
    void OnSaveData(CFlgDataExchange& dx) override
    {
        std::string error;
        try {
            // An exception thrown by a check or by the database counts as an error of the page:
            // its text is reported and the user stays here instead of losing the wizard.
            error = SavePageData();
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty())
            dx.AddError(static_cast<UINT>(errorControl(GetTemplateID(), error)), error == " " ? std::string() : error);
    }
    virtual void LoadPageData() {}
    // The first error; empty when the values went into the engine.
    virtual std::string SavePageData() { return {}; }
    // Once, after the controls exist and before the first load.
    void OnInitPage() final { InitPageControls(); }
    virtual void InitPageControls() {}

    CAkcja& Engine() { return m_wizard.Engine(); }
    template <class T = QWidget>
    T* control(int id)
    {
        // The result is null both for a missing control and for one of another class, so the code
        // that uses it tests it first.
        return qobject_cast<T*>(item(id));
    }
    QComboBox* combo(int id) { return control<QComboBox>(id); }
    bool checked(int id)
    {
        // A missing box counts as not ticked.
        auto* box = control<QAbstractButton>(id);
        return box && box->isChecked();
    }
    void check(int id, bool on)
    {
        if (auto* box = control<QAbstractButton>(id))
            box->setChecked(on);
    }
    void stretch(std::initializer_list<int> ids, const controls::CVelFlexHorizontalConstraint& horizontal,
                 const controls::CVelFlexVerticalConstraint& vertical)
    {
        // Controls that the page lacks are passed over, so no constraint is set for an id without
        // a widget.
        for (int id : ids)
            if (item(id))
                m_FlexPlugin->AddFlexConstraint(static_cast<UINT>(id), horizontal, vertical);
    }

    // The sheet owns its pages, so the reference stays good as long as the page lives.
    CAkcjaWizard& m_wizard;
    // Filling the controls from the engine: their notices change nothing.
    bool m_bLoading = false;

private:
    // -1 after the last page; the sheet's default neighbour is never what the wizards mean.
    UINT pageId(int page) const { return page < 0 ? GetTemplateID() : static_cast<UINT>(page); }
};

// 0 stands for no choice. That suits years, months and quarters, where 0 is not a value, but 0 is
// also a row of the declaration table. Code that reads a type therefore tests currentIndex first
// and passes kNoneLong when nothing is chosen.
long itemData(const QComboBox* combo)
{
    return !combo || combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

void selectData(QComboBox* combo, long value)
{
    // findData gives -1 for a value that the combo does not hold, and that index clears the
    // choice.
    if (combo)
        combo->setCurrentIndex(combo->findData(static_cast<int>(value)));
}

void fillYears(QComboBox* combo, long around)
{
    if (!combo)
        return;
    combo->clear();
    // Nine years with the stored one in the middle: 2006 gives 2002 to 2010. Each load centres the
    // range again on the engine's year, so after saving 2010 and coming back the user can reach
    // 2014.
    for (long year = around - 4; year <= around + 4; ++year)
        combo->addItem(QString::number(year), static_cast<int>(year));
    selectData(combo, around);
}

// The data of each entry is the month's number, 1 to 12. Any other stored month leaves the combo
// without a choice, which itemData reads back as 0.
void fillMonths(QComboBox* combo, long month)
{
    if (!combo)
        return;
    combo->clear();
    for (long m = 1; m <= 12; ++m)
        combo->addItem(QString::fromStdString(MonthName(m)), static_cast<int>(m));
    selectData(combo, month);
}

// Takes the type of tax declaration, its period and up to three operations. The type governs the
// period controls, so a change of type goes to the engine at once, before Next, and
// EnablePeriodControls reads it from there.
class CAkcjaWizPP_Skarbowe : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Skarbowe(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, wpDeclarations,
                     "Ten kreator umożliwia zbiorcze naliczenie i wydruk deklaracji w podmiotach obsługiwanych przez "
                     "quillon rachunkowe. Pozwala także wydrukować przelew do deklaracji.",
                     kPictureTaxes)
    {
        // Set while the page is constructed, because the client and run pages made after it choose
        // their descriptions and pictures by this kind.
        Engine().m_nRodzaj = okTaxes;
        onControl(IDC_TYP, CBN_SELCHANGE, [this] {
            // Clearing and refilling the combo during a load also changes its selection. Without
            // this test those notices would overwrite the stored type before LoadPageData selects
            // it again.
            if (!m_bLoading)
                OnDeclarationTypeChange();
        });
    }

protected:
    void SetupFlexLayout() override
    {
        CQvPropertyPage::SetupFlexLayout();
        stretch({IDC_TYP, IDC_OPERACJA}, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
    }
    void LoadPageData() override
    {
        if (QComboBox* type = combo(IDC_TYP)) {
            type->clear();
            // The table row goes with each entry as its data. The combo holds only the rows for
            // the tax office, so a position in it is not a row number.
            for (int row = 0; row < kDeclarationTypeCount; ++row)
                if (declarationType(row)->category == dcTaxOffice)
                    type->addItem(QString::fromStdString(declarationTypeName(row)), row);
        }
        fillYears(combo(IDC_ROK), Engine().m_nRok);
        fillMonths(combo(IDC_MIESIAC), Engine().m_nMiesiac);
        if (QComboBox* quarter = combo(IDC_KWARTAL)) {
            quarter->clear();
            // Each quarter is known by its first month, so the third one has the value 7.
            for (long first : {1L, 4L, 7L, 10L})
                quarter->addItem(QString::fromStdString(QuarterName(first)), static_cast<int>(first));
        }
        selectData(combo(IDC_TYP), Engine().m_nOperacja);
        // The engine keeps a single month for both combos. It is reduced to the first month of its
        // quarter here, so that a month in the middle of a quarter still selects an entry.
        selectData(combo(IDC_KWARTAL), QuarterFirstMonth(static_cast<int>(Engine().m_nMiesiac)));
        check(IDC_NALICZENIE, Engine().m_nCzynnosci & daCalculate);
        check(IDC_WYDRUK, Engine().m_nCzynnosci & daPrint);
        check(IDC_PRZELEW, Engine().m_nCzynnosci & daPrintTransfers);
        // Called explicitly, since the change handler does nothing while the page is loading.
        EnablePeriodControls();
    }
    std::string SavePageData() override
    {
        QComboBox* type = combo(IDC_TYP);
        // All values are passed on, those of hidden controls too, and SaveDeclarationSettings
        // picks by the type. For a quarterly type with month 2 and quarter 7 it stores 7; for a
        // yearly one it keeps the month as it stands.
        return SaveDeclarationSettings(
            Engine(), {!type || type->currentIndex() < 0 ? kNoneLong : itemData(type), itemData(combo(IDC_ROK)),
                       itemData(combo(IDC_MIESIAC)), itemData(combo(IDC_KWARTAL)), checked(IDC_NALICZENIE),
                       checked(IDC_WYDRUK), checked(IDC_PRZELEW)});
    }

private:
    void OnDeclarationTypeChange()
    {
        QComboBox* type = combo(IDC_TYP);
        Engine().m_nOperacja = !type || type->currentIndex() < 0 ? kNoneLong : itemData(type);
        EnablePeriodControls();
    }
    // By the engine's type: none counts as yearly, a row the table lacks as monthly.
    void EnablePeriodControls()
    {
        const bool chosen = Engine().m_nOperacja != kNoneLong;
        const auto* type = chosen ? declarationType(static_cast<int>(Engine().m_nOperacja)) : nullptr;
        // 0 is monthly, 1 yearly and 2 quarterly. A monthly type shows the month combo, a
        // quarterly one the quarter combo and a yearly one neither, which leaves the year as the
        // whole period.
        const long kind = !chosen ? 1 : type ? type->periodKind : 0;
        QWidget* year = item(IDC_ROK);
        QWidget* month = item(IDC_MIESIAC);
        QWidget* quarter = item(IDC_KWARTAL);
        if (!year || !month || !quarter)
            return;
        // Without a type the year is disabled as well, so the type has to be chosen before the
        // period.
        year->setEnabled(chosen);
        month->setEnabled(chosen && kind == 0);
        quarter->setEnabled(chosen && kind == 2);
        month->setVisible(kind == 0);
        quarter->setVisible(kind == 2);
    }
};

// Takes the period of the ZUS declarations and whether to calculate them, export them or both. The
// folder matters only for the export: SaveZusSettings accepts an empty one when nothing is
// exported.
class CAkcjaWizPP_ZUS : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_ZUS(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, wpZus,
                     "Ten kreator umożliwia zbiorcze naliczenie deklaracji ZUS-owskich w podmiotach obsługiwanych "
                     "przez quillon rachunkowe. Pozwala także wyeksportować naliczone deklaracje do pliku .kdu.",
                     kPictureZus)
    {
        Engine().m_nRodzaj = okZus;
        // The notice comes from a click and not from setting the box in code, so LoadPageData
        // calls EnableExportControls itself once the box is set.
        onControl(IDC_EKSPORT, BN_CLICKED, [this] { EnableExportControls(); });
    }

protected:
    void SetupFlexLayout() override
    {
        CQvPropertyPage::SetupFlexLayout();
        stretch({IDC_OPERACJA, IDC_FOLDER}, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
    }
    void LoadPageData() override
    {
        fillYears(combo(IDC_ROK), Engine().m_nRok);
        fillMonths(combo(IDC_MIESIAC), Engine().m_nMiesiac);
        check(IDC_NALICZENIE, Engine().m_nCzynnosci & daCalculate);
        check(IDC_EKSPORT, Engine().m_nCzynnosci & daExport);
        ui::setWindowText(item(IDC_FOLDER), Engine().m_strSciezkaEksportu);
        EnableExportControls();
    }
    std::string SavePageData() override
    {
        return SaveZusSettings(Engine(), {itemData(combo(IDC_ROK)), itemData(combo(IDC_MIESIAC)),
                                          checked(IDC_NALICZENIE), checked(IDC_EKSPORT),
                                          ui::windowText(item(IDC_FOLDER))});
    }

private:
    void EnableExportControls()
    {
        // Disabling a field does not clear it: a folder entered earlier is still there when the
        // export is ticked again.
        for (int id : {IDC_FOLDER_LABEL, IDC_FOLDER})
            if (QWidget* control = item(id))
                control->setEnabled(checked(IDC_EKSPORT));
    }
};

// The ledger page's boxes, with their places in the engine's six flags.
constexpr std::pair<int, std::size_t> kPrintoutBoxes[] = {
    {IDC_KPIR, 0},          {IDC_KPIR_SUMA, 3},          {IDC_VAT_SPRZEDAZ, 1},
    {IDC_VAT_SPRZEDAZ_SUMA, 4}, {IDC_VAT_ZAKUP, 2}, {IDC_VAT_ZAKUP_SUMA, 5}};

// Takes the period of the ledger printouts and six boxes that stand for six flags in the engine.
// Loading and saving both go through kPrintoutBoxes, which lets the order on the page differ from
// the order of the flags.
class CAkcjaWizPP_KPiR : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_KPiR(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, wpLedger,
                     "Ten kreator umożliwia sporządzenie wydruków książki przychodów i rozchodów oraz ewidencji VAT "
                     "dla wielu podmiotów we wskazanym okresie.",
                     kPicturePrintouts)
    {
        Engine().m_nRodzaj = okLedger;
        // A starting value only. SaveLedgerSettings sets the mask again by the boxes, for example
        // to 10 when KPiR and the VAT purchase register are both ticked.
        Engine().m_nDozwoloneProgramy = 2;
    }

protected:
    void SetupFlexLayout() override
    {
        CQvPropertyPage::SetupFlexLayout();
        stretch({IDC_OPERACJA}, FLX_EXPANDRIGHT, FLX_EXPANDDOWN);
    }
    void LoadPageData() override
    {
        fillYears(combo(IDC_ROK), Engine().m_nRok);
        fillMonths(combo(IDC_MIESIAC), Engine().m_nMiesiac);
        for (const auto& [id, index] : kPrintoutBoxes)
            check(id, Engine().m_aWydrukiKPiR[index] != 0);
    }
    std::string SavePageData() override
    {
        LedgerSettings settings{itemData(combo(IDC_ROK)), itemData(combo(IDC_MIESIAC)), {}};
        for (const auto& [id, index] : kPrintoutBoxes)
            settings.printouts[index] = checked(id) ? 1 : 0;
        return SaveLedgerSettings(Engine(), settings);
    }
};

// Chooses where the printouts go and how many copies are made. One engine field, m_strDrukarka,
// holds either a printer's name or the folder for the PDF files; loading tells them apart by
// asking whether the text is an existing directory.
class CAkcjaWizPP_Drukarka : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Drukarka(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, wpPrinter,
                     "Należy wybrać drukarkę, na której zostaną zrealizowane wskazane wcześniej wydruki. Należy także "
                     "określić liczbę kopii.",
                     kPicturePrintouts)
    {
        // The combo is editable, so picking an entry and typing a text arrive as two different
        // notices. Either of them can turn the PDF folder on or off.
        onControl(IDC_DRUKARKA, CBN_SELCHANGE, [this] { EnablePdfFolder(); });
        onControl(IDC_DRUKARKA, CBN_EDITCHANGE, [this] { EnablePdfFolder(); });
    }

protected:
    void SetupFlexLayout() override
    {
        CQvPropertyPage::SetupFlexLayout();
        stretch({IDC_DRUKARKA, IDC_PDF_FOLDER}, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
    }
    void InitPageControls() override
    {
        // Three characters are enough for the highest allowed number, 100. The field still lets in
        // a number such as 101, which SavePrinterSettings refuses.
        if (auto* copies = control<QLineEdit>(IDC_KOPIE))
            copies->setMaxLength(3);
        ui::sendMessage(item(IDC_KOPIE_SPIN), ui::UDM_SETRANGE32, 1, 100);
        QComboBox* printer = combo(IDC_DRUKARKA);
        if (!printer)
            return;
        for (const auto& name : print::PrinterNames())
            printer->addItem(QString::fromStdString(name));
        // Added after the printers, so the list has at least this entry. On a computer without
        // printers index 0 below is therefore the PDF entry, and the page starts with it chosen.
        printer->addItem(kPdfEntry);
        const int preferred = printer->findText(QString::fromStdString(print::DefaultPrinterName()));
        printer->setCurrentIndex(preferred >= 0 ? preferred : 0);
        // A preselected PDF entry is not stored, because the engine's field then needs a folder
        // and none has been chosen yet.
        if (!PdfChosen())
            Engine().m_strDrukarka = printer->currentText().toStdString();
        EnablePdfFolder();
    }
    void LoadPageData() override
    {
        QComboBox* printer = combo(IDC_DRUKARKA);
        if (!printer)
            return;
        // The printouts of a run into PDF files go to a folder, which stands in the printer's place.
        std::error_code ignored;
        const std::string& chosen = Engine().m_strDrukarka;
        const int at = printer->findText(QString::fromStdString(chosen));
        // The folder is tried first: its path is not among the entries and would otherwise appear
        // as a typed printer name. The form with an error_code returns false, instead of throwing,
        // for a path that cannot be examined.
        if (!chosen.empty() && std::filesystem::is_directory(chosen, ignored)) {
            printer->setCurrentIndex(printer->findText(kPdfEntry));
            ui::setWindowText(item(IDC_PDF_FOLDER), chosen);
        } else if (at >= 0) {
            printer->setCurrentIndex(at);
        } else if (!chosen.empty()) {
            // A stored printer that this computer does not list is shown as typed text, so that
            // Next saves the same name and not the preselected one.
            printer->setEditText(QString::fromStdString(chosen));
        }
        ui::setWindowText(item(IDC_KOPIE), std::to_string(Engine().m_nKopie));
        EnablePdfFolder();
    }
    std::string SavePageData() override
    {
        std::string printer = combo(IDC_DRUKARKA) ? combo(IDC_DRUKARKA)->currentText().toStdString() : std::string();
        // The folder's path takes the place of the entry's text before anything goes to the
        // engine. The folder is checked here, because from here on its path is passed along like a
        // printer's name.
        if (PdfChosen()) {
            printer = ui::windowText(item(IDC_PDF_FOLDER));
            std::error_code ignored;
            if (printer.empty())
                return "Proszę wybrać folder plików PDF.";
            if (!std::filesystem::is_directory(printer, ignored))
                return "Folder " + base::inQuotes(printer) + " nie istnieje.";
        }
        return SavePrinterSettings(Engine(), printer, ui::windowText(item(IDC_KOPIE)));
    }

private:
    // Each client's printouts become PDF files of their own in the folder the user chooses.
    static constexpr const char* kPdfEntry = "Zapisz do pliku PDF";

    bool PdfChosen()
    {
        QComboBox* printer = combo(IDC_DRUKARKA);
        // Compared by text and not by index, so the entry also counts as chosen when its text is
        // typed in.
        return printer && printer->currentText() == QString::fromUtf8(kPdfEntry);
    }
    void EnablePdfFolder()
    {
        for (int id : {IDC_PDF_LABEL, IDC_PDF_FOLDER})
            if (QWidget* control = item(id))
                control->setEnabled(PdfChosen());
    }
};

// Lists the parameter and dictionary sets, which come from the same table as the declaration
// types. The choice can also change the kind of run: SaveParameterSet turns okParameters into
// okPersonnel for row 24, for example.
class CAkcjaWizPP_Parametry : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Parametry(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, wpParameters,
                     "Ten kreator umożliwia ustawienie niektórych parametrów i słowników systemu Velmora QX w sposób "
                     "zbiorczy. W tym oknie kreatora należy wskazać, jaki rodzaj parametrów ma być zbiorczo ustawiony "
                     "w podmiotach obsługiwanych przez quillon rachunkowe.",
                     kPictureParameters)
    {
        Engine().m_nRodzaj = okParameters;
    }

protected:
    void SetupFlexLayout() override
    {
        CQvPropertyPage::SetupFlexLayout();
        stretch({IDC_TYP}, FLX_EXPANDRIGHT, FLX_EXPANDDOWN);
    }
    void LoadPageData() override
    {
        auto* list = control<QListWidget>(IDC_TYP);
        if (!list)
            return;
        list->clear();
        for (int row = 0; row < kDeclarationTypeCount; ++row) {
            const long category = declarationType(row)->category;
            // Rows of other categories are skipped, so an entry carries its table row as data; its
            // position in the list would name a different row.
            if (category != dcParameters && category != dcPersonnel)
                continue;
            auto* entry = new QListWidgetItem(QString::fromStdString(declarationTypeName(row)), list);
            entry->setData(Qt::UserRole, row);
            // Brings back the earlier choice when the user returns to the page.
            if (row == Engine().m_nOperacja)
                list->setCurrentItem(entry);
        }
    }
    std::string SavePageData() override
    {
        const auto* list = control<QListWidget>(IDC_TYP);
        const QListWidgetItem* chosen = list ? list->currentItem() : nullptr;
        // Without a current entry kNoneLong is passed and not 0, because 0 is a row of the table.
        return SaveParameterSet(Engine(), chosen ? chosen->data(Qt::UserRole).toInt() : kNoneLong);
    }
};

// The office users as the grid list "Tarvik.Wiz.Personel"; the rows in the office's order until the
// user sorts them.
const controls::CVelListInfo kUserChoiceList{0, 1, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 18, 15,
                                             "Personel", controls::kDefaultColor, controls::kDefaultColor, nullptr,
                                             nullptr, 1, "", 1};
const controls::CVelTableInfo kUserChoiceTable{0, 0, 0, "Personel", "qpd_Uzytkownik", "quz_Id", "", "", 0, 0};

const std::array<controls::CVelColInfo, 4>& userChoiceColumns()
{
    // SetConfig is given a pointer to the columns, so they are static and outlive every list that
    // uses them. They are built once, at the first call.
    static const std::array<controls::CVelColInfo, 4> columns = [] {
        controls::CVelColInfo key = textColumn(1, "quz_Id", "id", 0, false);
        // The key column is needed to identify the ticked rows, but the user is not allowed to
        // show it.
        key.bAllowShow = 0;
        controls::CVelColInfo active = textColumn(4, "quz_Status", "Aktywny", 50, true);
        active.nCellType = controls::vftCheck;
        return std::array<controls::CVelColInfo, 4>{key, textColumn(2, "quz_Imie", "Imię", 100, true),
                                                    textColumn(3, "quz_Nazwisko", "Nazwisko", 100, true), active};
    }();
    return columns;
}

// A grid list in which the user ticks rows, in the place of the page's control 1151, its columns
// and sort kept per user under `section`.
controls::CChoiceCnt* makeChoiceList(QWidget* place, IFlgInstance* instance, const controls::CVelListInfo& list,
                                     std::span<const controls::CVelColInfo> columns,
                                     const controls::CVelTableInfo& table, const char* section, const char* title)
{
    // The list becomes a child of the placeholder's parent, which then owns it by Qt's rules. That
    // is why the pages keep only a plain pointer to it.
    auto* made = new controls::CChoiceCnt(place ? place->parentWidget() : nullptr);
    made->SetConfig(&list, columns.data(), static_cast<int>(columns.size()), &table, 1, instance, section);
    made->SetTitle(title);
    // The list is returned even when Init fails. It may then have no grid, which is why the pages
    // test Grid() before they use it.
    if (place && SUCCEEDED(made->Init(place)))
        made->SetMulitSel(1);
    return made;
}

controls::CChoiceGrid* choiceGridOf(const controls::CChoiceCnt* list)
{
    // The cast is not checked at run time. It relies on CChoiceCnt working with a CChoiceGrid, so
    // pass no list built on another grid.
    return list ? static_cast<controls::CChoiceGrid*>(list->Grid()) : nullptr;
}

// The ticked identifiers in the grid's order; none without a grid.
std::vector<long> tickedIds(const controls::CChoiceCnt* list)
{
    std::vector<long> ticked;
    controls::CChoiceGrid* grid = choiceGridOf(list);
    if (!grid)
        return ticked;
    long id = 0;
    // GetFirstCheckedID starts the walk and GetNextCheckedID carries it on, each writing the
    // identifier into id. The result is tested before id is used, so a grid without ticks adds
    // nothing.
    for (BOOL more = grid->GetFirstCheckedID(id, 0); more; more = grid->GetNextCheckedID(id, 0))
        ticked.push_back(id);
    return ticked;
}

// Chooses the office users to carry over and how they are matched with users who already exist in
// the clients' databases. The constructor sets no kind of run, because the parameters page before
// it has set one.
class CAkcjaWizPP_Personel : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Personel(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, wpPersonnel,
                     "Proszę wybrać użytkowników, którzy mają być wyeksportowani do baz danych podmiotów systemu "
                     "Velmora QX. Oczywiście wraz z użytkownikiem eksportowana jest pełna lista uprawnień zdefiniowana "
                     "w parametrach użytkownika. Należy również określić sposób synchronizacji użytkowników, czyli "
                     "wskazać, jak użytkownicy zdefiniowani w programie Quillon QX zostaną skojarzeni z użytkownikami "
                     "ewentualnie już istniejącymi w systemie Velmora QX.",
                     kPictureParameters)
    {
    }

protected:
    void SetupFlexLayout() override
    {
        CQvPropertyPage::SetupFlexLayout();
        stretch({IDC_LISTA}, FLX_EXPANDRIGHT, FLX_EXPANDDOWN);
        stretch({IDC_IDENTYFIKACJA_LABEL}, FLX_HORIZONTALLYFIXED, FLX_SHIFTDOWN);
        stretch({IDC_IDENTYFIKACJA}, FLX_EXPANDRIGHT, FLX_SHIFTDOWN);
    }
    void InitPageControls() override
    {
        m_users = makeChoiceList(item(IDC_LISTA), Engine().m_spInstance.get(), kUserChoiceList, userChoiceColumns(),
                                 kUserChoiceTable, "Tarvik.Wiz.Personel", "Personel");
    }
    void LoadPageData() override
    {
        // The data 1 to 3 is the matching mode kept in m_nTrybPrzenoszenia. A stored mode outside
        // that range leaves nothing chosen, which reads back as 0.
        if (QComboBox* matching = combo(IDC_IDENTYFIKACJA)) {
            matching->clear();
            matching->addItem("identyfikator", 1);
            matching->addItem("imię i nazwisko", 2);
            matching->addItem("identyfikator, imię i nazwisko", 3);
            selectData(matching, Engine().m_nTrybPrzenoszenia);
        }
        if (!m_users || !m_users->Grid())
            return;
        // The rows are read first and the stored identifiers ticked afterwards. The test with
        // IsSelected keeps an identifier that is still ticked from being added a second time when
        // the page is loaded again.
        m_users->Refresh();
        for (const long id : Engine().m_aIdentyfikatory)
            if (!choiceGridOf(m_users)->IsSelected(id, 0))
                m_users->AddId(id, 0);
    }
    std::string SavePageData() override
    {
        if (!m_users || !m_users->Grid())
            return {};
        return SavePersonnelSettings(Engine(), tickedIds(m_users), itemData(combo(IDC_IDENTYFIKACJA)));
    }

private:
    controls::CChoiceCnt* m_users = nullptr;
};

// Asks for the login used in the clients' databases. The page lies on the way only when m_bOpcja
// is set, which SavePersonnelSettings can do; SaveLoginSettings refuses an empty user name.
class CAkcjaWizPP_Logowanie : public CAkcjaPage {
public:
    explicit CAkcjaWizPP_Logowanie(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, wpLogin,
                     "Przy przenoszeniu użytkowników do podmiotów Velmora QX program Quillon QX musi znać hasło Szefa "
                     "podmiotów Velmora QX. Z tego względu w tym kroku kreatora należy podać hasło dostępu do "
                     "podmiotów systemu Velmora QX dla użytkownika Szef.",
                     kPictureParameters)
    {
    }

protected:
    void SetupFlexLayout() override
    {
        CQvPropertyPage::SetupFlexLayout();
        stretch({IDC_UZYTKOWNIK, IDC_HASLO}, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
    }
    void LoadPageData() override
    {
        ui::setWindowText(item(IDC_UZYTKOWNIK), Engine().m_strUzytkownik);
        ui::setWindowText(item(IDC_HASLO), Engine().m_strHaslo);
    }
    std::string SavePageData() override
    {
        return SaveLoginSettings(Engine(), ui::windowText(item(IDC_UZYTKOWNIK)), ui::windowText(item(IDC_HASLO)));
    }
};

const char* clientsDescription(long kind)
{
    switch (kind) {
    case okTaxes:
        return "W tym oknie kreatora należy zaznaczyć na liście podmioty, dla których mają być zrealizowane wskazane "
               "wcześniej operacje związane z deklaracjami skarbowymi.";
    case okZus:
        return "W tym oknie kreatora należy zaznaczyć na liście podmioty, dla których mają być zrealizowane wskazane "
               "wcześniej operacje związane z deklaracjami ZUS-owskimi.";
    case okLedger:
        return "W tym oknie kreatora należy zaznaczyć na liście podmioty, dla których mają być zrealizowane wydruki.";
    case okParameters:
    case okPersonnel:
        return "W tym oknie kreatora należy zaznaczyć na liście podmioty, dla których ma być ustawiony zestaw "
               "parametrów lub słowników.";
    default: return "W tym oknie kreatora należy zaznaczyć na liście podmioty";
    }
}

// The office's active clients as the grid list "Tarvik.Wiz.Klienci": each user's columns, widths and
// sort are kept with the list's configuration, and the list prints from its context menu.
// The rows come in the office's order until the user sorts them.
const controls::CVelListInfo kClientChoiceList{0, 1, nullptr, 0, 1, 1, 1, 0, 1, 0, 1, 18, 18, 15,
                                               "Podmioty", controls::kDefaultColor, controls::kDefaultColor, nullptr,
                                               nullptr, 1, "", 1};

// The condition is PostgreSQL's truth of the column.
const controls::CVelTableInfo kClientChoiceTable{0, 0, 0, "PD", "qkh__Kontrahent", "qkh_Id", "", "qkh_Aktywny", 0, 0};

// Both sort orders name the other form as their second key, so clients that share one form are
// still ordered by the other.
controls::CVelColInfo formColumn(std::int32_t id, const char* field, const char* caption, const char* values,
                                 const char* ascending, const char* descending)
{
    controls::CVelColInfo column = textColumn(id, field, caption, 15, true);
    column.nCellType = controls::vftChoice;
    column.szValueText = values;
    column.szOrderByAsc = ascending;
    column.szOrderByDesc = descending;
    return column;
}

const std::array<controls::CVelColInfo, 5>& clientChoiceColumns()
{
    static const std::array<controls::CVelColInfo, 5> columns = [] {
        controls::CVelColInfo key = textColumn(1, "qkh_Id", "qkh_Id", 0, false);
        key.bAllowShow = 0;
        return std::array<controls::CVelColInfo, 5>{
            key, textColumn(2, "qkh_NazwaPelna", "Klient", 100, true),
            textColumn(3, "qkh_Nazwa", "Nazwa podmiotu", 60, true),
            formColumn(4, "qkh_FormaKsieg", "Forma księgowości", "E0\tnieokreślona\n1\tKPiR\n2\tRyczałt\n3\tKsięga handlowa\n",
                       "qkh_FormaKsieg,qkh_FormaKdrPl", "qkh_FormaKsieg DESC,qkh_FormaKdrPl DESC"),
            formColumn(5, "qkh_FormaKdrPl", "Forma kadr/płac", "E0\tnieokreślona\n1\tMałe płace\n2\tDuże płace\n",
                       "qkh_FormaKdrPl,qkh_FormaKsieg", "qkh_FormaKdrPl DESC,qkh_FormaKsieg DESC")};
    }();
    return columns;
}

long wholeNumber(const com::Variant& value)
{
    // NULL becomes 0, so a client without a form can still take part in the ordering of the run.
    return value.isNull() ? 0 : value.converted(VT_I4).get<VT_I4>();
}

// Chooses the clients of the run. The list shows what the filter, the program mask and the
// engine's user let through, and a change in the filter reads it again. On Next the ticked rows
// become the engine's clients in the order in which the run takes them; for a parameter set the
// values are then fetched with the first of those clients.
class CAkcjaWizPP_Podmiot : public CAkcjaPage {
public:
    // The description and the picture are fixed here, by the kind that the first settings page has
    // already put into the engine. The pages therefore have to be made in the order of the wizard.
    explicit CAkcjaWizPP_Podmiot(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, wpClients, clientsDescription(wizard.Engine().m_nRodzaj),
                     kindPicture(wizard.Engine().m_nRodzaj))
    {
        OnLinkClicked(*this, IDC_ZAZNACZ, [this] {
            if (m_clients && m_clients->Grid())
                m_clients->SelectAll();
        });
        OnLinkClicked(*this, IDC_ODZNACZ, [this] {
            if (m_clients && m_clients->Grid())
                m_clients->RemoveAll();
        });
    }

    CAkcjaWizFilterDlg_Podmiot& GetFilterDlg()
    {
        // Made on first use, because several methods need the filter and whichever runs first
        // creates it. Later calls return the same object, so the group and feature chosen in it
        // stay.
        if (!m_filter.isCreated()) {
            try {
                m_filter.m_pConnection = interfaces::RequireOfficeConnection(Engine().m_spInstance.get());
            } catch (const std::exception&) {
                // No office: the filter offers "(dowolna)" and "(brak)" alone.
            }
            m_filter.Create(this);
        }
        return m_filter;
    }

protected:
    void SetupFlexLayout() override
    {
        CQvPropertyPage::SetupFlexLayout();
        stretch({IDC_FILTR}, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
        stretch({IDC_LISTA}, FLX_EXPANDRIGHT, FLX_EXPANDDOWN);
        stretch({IDC_ZAZNACZ, IDC_ODZNACZ}, FLX_HORIZONTALLYFIXED, FLX_SHIFTDOWN);
    }
    // The filter takes the place, the id and the turn in Tab of its placeholder; the list those of
    // its own.
    void InitPageControls() override
    {
        // Looked up before the filter receives the same id further down, after which the id names
        // the filter.
        QWidget* place = item(IDC_FILTR);
        CAkcjaWizFilterDlg_Podmiot& filter = GetFilterDlg();
        if (place) {
            // Walks back through the focus chain to the nearest widget that takes the focus, since
            // setTabOrder needs such a widget to attach to. The chain is a ring, so the walk has
            // to stop at the window when nothing before the placeholder takes the focus.
            QWidget* before = place->previousInFocusChain();
            while (before != window() && before->focusPolicy() == Qt::NoFocus)
                before = before->previousInFocusChain();
            filter.setGeometry(place->geometry());
            // The band takes no focus itself: Tab stops at its links.
            filter.setFocusPolicy(Qt::NoFocus);
            filter.show();
            // Each link is attached behind the one before it, so Tab goes from the preceding
            // widget to the group and then to the feature. When the walk ended at the window there
            // is nothing to attach to, and the order stays as it was.
            if (before != window())
                for (int id : {kCtlWizFilterGroup, kCtlWizFilterFeature})
                    if (QWidget* link = filter.item(id)) {
                        QWidget::setTabOrder(before, link);
                        before = link;
                    }
            // The placeholder gives up its id at once, because deleteLater removes it only when
            // control is back in the event loop. Until then two widgets would answer to IDC_FILTR.
            ui::setControlId(place, 0);
            place->hide();
            place->deleteLater();
        }
        ui::setControlId(&filter, IDC_FILTR);
        m_clients = makeChoiceList(item(IDC_LISTA), Engine().m_spInstance.get(), kClientChoiceList,
                                   clientChoiceColumns(), kClientChoiceTable, "Tarvik.Wiz.Klienci", "Podmioty");
        // The links follow the list, as they stand below it: after every part of it that the focus
        // chain holds (its viewport answers for the list too), so that Shift+Tab meets them before
        // the list. The chain takes a place only after a part that takes the focus.
        QWidget* last = m_clients;
        // One full turn of the ring; the last match is the part of the list that comes latest in
        // it.
        for (QWidget* w = m_clients->nextInFocusChain(); w != m_clients; w = w->nextInFocusChain())
            if (m_clients->isAncestorOf(w))
                last = w;
        const Qt::FocusPolicy policy = last->focusPolicy();
        // Lent for the setTabOrder calls below. The old policy is put back afterwards, so this
        // part does not turn into a stop of its own for Tab.
        last->setFocusPolicy(Qt::TabFocus);
        QWidget* previous = last;
        for (int id : {IDC_ZAZNACZ, IDC_ODZNACZ})
            if (QWidget* link = item(id)) {
                QWidget::setTabOrder(previous, link);
                previous = link;
            }
        last->setFocusPolicy(policy);
        // Set last, since from here on m_clients exists and a change in the filter may read the
        // list. The first reading comes from LoadPageData.
        m_bRefreshes = true;
    }
    void LoadPageData() override { RefreshClientList(); }
    // The filter's change of group or feature reads the list again.
    bool event(QEvent* event) override
    {
        // Only the message of this page's own filter is taken, recognised by its address in
        // lParam; a message from another sender goes to the base class. The filter's message
        // counts as handled even while the list is not ready.
        if (auto* message = ui::asMessage(event); message && message->message == controls::WM_FLG_SETMODIFIED &&
                                                   message->wParam == 1 && message->lParam == ui::toLParam(&m_filter)) {
            message->handled = true;
            if (m_bRefreshes)
                RefreshClientList();
            return true;
        }
        return CAkcjaPage::event(event);
    }
    std::string SavePageData() override
    {
        if (!m_clients || !m_clients->Grid())
            return {};
        const std::vector<long> ticked = tickedIds(m_clients);
        if (ticked.empty())
            return "Proszę wybrać podmiot.";
        // The engine's clients are built afresh at each save. Otherwise going back and pressing
        // Next again would add to the clients of the earlier save.
        Engine().UsunKlientow();
        // RunOrder sorts by the bookkeeping form and then by the payroll form, whatever the order
        // of ticking. It also leaves out ticked clients that are no longer in the list: the ticks
        // outlast a change of filter, so this is where a hidden client drops out.
        for (const long id : RunOrder(ListedClients(), ticked))
            Engine().DodajKlienta(id);
        // Tested again after the ordering: when the filter hides every ticked client, ticked is
        // not empty and yet nothing was added.
        if (Engine().LiczbaKlientow() < 1)
            return "Proszę wybrać podmiot.";
        // Such a set needs its values fetched before the run, whether its kind is okParameters or
        // okPersonnel. kRowPersonnel is excepted because its users were chosen on an earlier page
        // and are read by the run page.
        const bool parameterSet = Engine().m_nRodzaj == okParameters ||
                                  (Engine().m_nRodzaj == okPersonnel && Engine().m_nOperacja != kRowPersonnel);
        if (parameterSet) {
            RefreshClientList();
            // front() is valid because the count was tested above. It is the first client in the
            // order of the run, which need not be the first one that the user ticked.
            const HRESULT hr = Engine().PobierzParametry(Engine().m_aKlienci.front());
            if (hr == S_FALSE)
                return " "; // the model's window was not confirmed: stay, nothing to say
            if (hr != S_OK)
                return Engine().PodajKomunikat();
        }
        return {};
    }

private:
    // The list read again under the filter, the programs and the user; the grid keeps its ticks.
    void RefreshClientList()
    {
        CAkcjaWizFilterDlg_Podmiot& filter = GetFilterDlg();
        if (!m_clients || !m_clients->Grid())
            return;
        // The condition has to be set before Refresh, which reads the rows with it. The subtitle
        // comes after, so it describes the filter behind the rows now shown.
        m_clients->SetUserWhere(GetClientWhere().c_str());
        m_clients->Refresh();
        m_clients->SetSubTitle(filter.Description().c_str());
    }

    // The filter's condition, the programs' and the user's.
    std::string GetClientWhere()
    {
        // With mask 2, any group and feature and no user, the result is just qkh_FormaKsieg IN
        // (1,2). With user 5 it also asks for the clients of that user or of none.
        return ClientListWhere(GetFilterDlg().GetWhere(), Engine().m_nDozwoloneProgramy,
                               static_cast<std::int32_t>(Engine().m_idUzytkownika));
    }

    // The list's rows as the run orders them, read from a copy so the grid keeps its place. A list
    // that cannot be read fails the check with its cause.
    std::vector<ListedClient> ListedClients() const
    {
        std::vector<ListedClient> listed;
        const controls::RecordsetPtr shown = m_clients->Grid()->GetRecordset();
        // Without a recordset the result is empty; RunOrder then keeps no client and the page asks
        // the user to choose one.
        if (!shown)
            return listed;
        const auto rows = shown->clone();
        // An empty list has no first row to move to.
        if (rows->bof() && rows->eof())
            return listed;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            auto& fields = rows->fields();
            listed.push_back({wholeNumber(fields["qkh_Id"].value()), wholeNumber(fields["qkh_FormaKsieg"].value()),
                              wholeNumber(fields["qkh_FormaKdrPl"].value())});
        }
        return listed;
    }

    CAkcjaWizFilterDlg_Podmiot m_filter{nullptr};
    controls::CChoiceCnt* m_clients = nullptr;
    // The filter's first marking comes while it is made, before the list is.
    bool m_bRefreshes = false;
};

const char* runDescription(long kind)
{
    switch (kind) {
    case okTaxes:
        return "W tym oknie pokazano postęp prac związanych ze zbiorczym naliczaniem i wydrukiem deklaracji "
               "skarbowych.";
    case okZus:
        return "W tym oknie pokazano postęp prac związanych ze zbiorczym naliczaniem i eksportem do plików .kdu "
               "deklaracji ZUS-owskich.";
    case okLedger:
        return "W tym oknie pokazano postęp prac związanych ze zbiorczym drukowaniem książki przychodów i rozchodów "
               "oraz ewidencji VAT.";
    default: return "W tym oknie pokazano postęp prac związanych ze zbiorczym ustawianiem parametrów i słowników.";
    }
}

// The running page: the summary, then on "W&ykonaj" (or at once for a parameter set) the run with
// each client's lines and a progress bar. The run is one call: it goes on to its last client. This
// page runs the declarations; the ledger and the parameters pages run their own kinds.
class CAkcjaWizPP_Raport : public CAkcjaPage, public RunObserver {
public:
    // The description and picture follow the kind that the engine holds when the pages are made,
    // while the summary is read from the engine at each load and so shows the settings of the
    // moment.
    explicit CAkcjaWizPP_Raport(CAkcjaWizard& wizard)
        : CAkcjaPage(wizard, wpRun, runDescription(wizard.Engine().m_nRodzaj), kindPicture(wizard.Engine().m_nRodzaj)),
          m_pAkcja(&wizard.Engine())
    {
    }

    void Line(const RunLine& line) override
    {
        // Each line is added with its running number; the list wraps a long value within its line
        // and shows it whole in its tip.
        const int number = m_lbPodsumowanie.GetCount();
        // A heading shows its label alone, whatever the value of the line holds.
        if (line.heading)
            m_lbPodsumowanie.AddHead(number, line.label.c_str());
        else
            m_lbPodsumowanie.AddItem(number, line.label.c_str(), line.value.c_str());
    }
    void Step() override
    {
        // The bar runs from 0 to the number of clients, so with four clients each step moves it by
        // a quarter.
        if (m_ctrlPostep)
            m_ctrlPostep->setValue(m_ctrlPostep->value() + 1);
    }

    // The run; once only, whatever starts it. The sheet stays.
    BOOL OnWizardFinish() override
    {
        // Both the Finish button and the timer of a parameter set lead here. The flag is set
        // before the run starts, so a second call made while the run is still going on returns as
        // well.
        if (m_done)
            return FALSE;
        m_done = true;
        m_wizard.SetCloseButtons();
        // The wizard is told before the long call and again after it. Between the two,
        // HandleCancel only remembers a request to close, because this page and the engine are in
        // use.
        m_wizard.RunStarted();
        // Both pointers stand outside the try block, so the log still exists after an exception
        // and can be told of it. officeLog owns a log made here, while one supplied by the wizard
        // is only borrowed.
        std::unique_ptr<BulkOperationLog> officeLog;
        BulkOperationLog* log = nullptr;
        bool failed = false;
        try {
            log = m_wizard.Log();
            // Made inside the try block, so a log that cannot be opened is reported like any other
            // failure of the run. In that case log stays null, hence the test before
            // Interrupted().
            if (!log)
                log = (officeLog = std::make_unique<OfficeOperationLog>(m_pAkcja->m_spInstance.get())).get();
            RunKind(*log);
        } catch (const std::exception& e) {
            failed = true;
            Line({true, "Operacja została przerwana: " + std::string(e.what()), ""});
        }
        if (failed && log)
            log->Interrupted();
        officeLog.reset(); // its operations end here, before the window says the run is over
        m_wizard.SetCloseButtons();
        // Has to come last, because it ends the dialog when the user asked to close during the
        // run.
        m_wizard.RunEnded();
        return FALSE;
    }

protected:
    void SetupFlexLayout() override
    {
        CQvPropertyPage::SetupFlexLayout();
        stretch({IDC_PODSUMOWANIE}, FLX_EXPANDRIGHT, FLX_EXPANDDOWN);
        stretch({IDC_POSTEP}, FLX_EXPANDRIGHT, FLX_SHIFTDOWN);
    }
    void InitPageControls() override
    {
        if (QWidget* lines = item(IDC_PODSUMOWANIE)) {
            m_lbPodsumowanie.HookWindow(lines);
            m_lbPodsumowanie.SetAutoScroll(true);
        }
        m_ctrlPostep = control<QProgressBar>(IDC_POSTEP);
    }
    void LoadPageData() override
    {
        // The summary is cleared and written again at each load, since the user may have gone back
        // and changed the settings or the clients. Without the clearing the old lines would stay
        // above the new ones.
        m_lbPodsumowanie.ResetContent();
        if (m_ctrlPostep) {
            m_ctrlPostep->setRange(0, static_cast<int>(m_pAkcja->LiczbaKlientow()));
            m_ctrlPostep->setValue(0);
        }
        for (const auto& line : SummaryLines(*m_pAkcja))
            Line(line);
    }

    // The one step that the derived pages replace. The log, the buttons and the handling of errors
    // around it stay in OnWizardFinish, so a new kind of run gets them without code of its own.
    virtual void RunKind(BulkOperationLog& log) { RunDeclarations(*m_pAkcja, &log, *this); }

    // The sheet's engine; the sheet owns it.
    CAkcja* m_pAkcja;

private:
    controls::CSummaryListBox m_lbPodsumowanie;
    QProgressBar* m_ctrlPostep = nullptr;
    // Not reset by a later load: one wizard carries out one run, and another run needs a new
    // wizard.
    bool m_done = false;
};

class CAkcjaWizPP_RaportKPiR final : public CAkcjaWizPP_Raport {
public:
    using CAkcjaWizPP_Raport::CAkcjaWizPP_Raport;

protected:
    void RunKind(BulkOperationLog& log) override { RunLedger(*m_pAkcja, &log, *this); }
};

// A parameter or dictionary set runs by itself a second after the page shows; a personnel run waits
// for "W&ykonaj" with the chosen users read.
class CAkcjaWizPP_RaportParam final : public CAkcjaWizPP_Raport {
public:
    using CAkcjaWizPP_Raport::CAkcjaWizPP_Raport;

protected:
    void LoadPageData() override
    {
        CAkcjaWizPP_Raport::LoadPageData();
        // The users are read at load, so they are ready when "W&ykonaj" is pressed. The row is
        // tested as well as the kind, because the other sets of the personnel kind start by
        // themselves like the parameter sets.
        if (m_pAkcja->m_nRodzaj == okPersonnel && m_pAkcja->m_nOperacja == kRowPersonnel)
            WczytajUzytkownikow();
        else if (m_pAkcja->m_nRodzaj == okParameters || m_pAkcja->m_nRodzaj == okPersonnel)
            QTimer::singleShot(1000, this, [this] { OnWizardFinish(); });
    }

    void RunKind(BulkOperationLog& log) override
    {
        // Only the kind decides here, so the personnel sets that start by themselves go through
        // RunPersonnel too, just as the chosen users do.
        if (m_pAkcja->m_nRodzaj == okParameters) {
            UstawParametry(log);
            return;
        }
        PrzeniesPersonel(log);
    }

private:
    void UstawParametry(BulkOperationLog& log) { RunParameters(*m_pAkcja, &log, *this); }
    void PrzeniesPersonel(BulkOperationLog& log)
    {
        // Restored however the transfer ends.
        const flg::FlgWaitCursor wait;
        RunPersonnel(*m_pAkcja, m_chosen, &log, *this);
    }

    // Users that cannot be read are left closed, and the summary does not look at it: the run then
    // ends at its first client.
    void WczytajUzytkownikow()
    {
        try {
            // The qualified name is needed: this method hides the function of the same name in the
            // namespace, and the short name would find the method.
            qx::entara::WczytajUzytkownikow(*m_pAkcja, interfaces::RequireOfficeConnection(m_pAkcja->m_spInstance.get()),
                                            m_chosen);
        } catch (const std::exception&) {
        }
    }

    // Both recordsets are created empty and filled when the page loads a personnel run. For the
    // other sets they are passed on just as they were created.
    ChosenUsers m_chosen{ado::Recordset::create(), ado::Recordset::create()};
};

// The wizards' Finish label where no page names its own.
constexpr const char* kBaseFinishLabel = "&Zakończ";

const char* wizardTitle(WizardKind kind)
{
    switch (kind) {
    case WizardKind::taxes: return "Deklaracje skarbowe";
    case WizardKind::zus:
    case WizardKind::ledger: return "Dodawanie nowego kontrahenta";
    default: return "Parametry i słowniki";
    }
}

// The topic of the program's help each wizard opens.
const char* wizardHelpTopic(WizardKind kind)
{
    switch (kind) {
    case WizardKind::taxes: return "Deklaracje_skarbowe";
    case WizardKind::zus: return "Deklaracje_ZUS";
    case WizardKind::ledger: return "Wydruk_KPiR";
    default: return "Parametry_i_slowniki";
    }
}

// Gives null for a number that has no page, and the wizard's constructor then passes over it. Only
// the run page's class depends on the kind of wizard: taxes and ZUS share the base class, which
// runs declarations.
std::unique_ptr<CQvPropertyPage> makePage(CAkcjaWizard& wizard, int page)
{
    switch (page) {
    case wpDeclarations: return std::make_unique<CAkcjaWizPP_Skarbowe>(wizard);
    case wpZus: return std::make_unique<CAkcjaWizPP_ZUS>(wizard);
    case wpLedger: return std::make_unique<CAkcjaWizPP_KPiR>(wizard);
    case wpPrinter: return std::make_unique<CAkcjaWizPP_Drukarka>(wizard);
    case wpParameters: return std::make_unique<CAkcjaWizPP_Parametry>(wizard);
    case wpPersonnel: return std::make_unique<CAkcjaWizPP_Personel>(wizard);
    case wpLogin: return std::make_unique<CAkcjaWizPP_Logowanie>(wizard);
    case wpClients: return std::make_unique<CAkcjaWizPP_Podmiot>(wizard);
    case wpRun:
        if (wizard.Kind() == WizardKind::ledger)
            return std::make_unique<CAkcjaWizPP_RaportKPiR>(wizard);
        if (wizard.Kind() == WizardKind::parameters)
            return std::make_unique<CAkcjaWizPP_RaportParam>(wizard);
        return std::make_unique<CAkcjaWizPP_Raport>(wizard);
    default: return nullptr;
    }
}

} // namespace

// The engine is made in the initialiser list, since the constructors of the pages read it and
// preset it. What is set after the loop therefore has the last word over the presets of the pages.
CAkcjaWizard::CAkcjaWizard(WizardKind kind, IFlgInstance* instance, QWidget* parent)
    : CQvPropertySheet(wizardTitle(kind), parent, kPageSize), m_kind(kind),
      m_engine(std::make_unique<CAkcja>(instance))
{
    // The pages first, in their order: each presets the engine as it is made.
    for (int page : WizardPages(kind))
        if (auto made = makePage(*this, page)) {
            // The sheet gets a plain pointer and m_pages keeps the ownership. Both are filled in
            // step, so an index means the same page in each, and Restart relies on that.
            AddPage(made.get());
            m_pages.push_back(std::move(made));
        }
    if (kind == WizardKind::zus) {
        m_engine->m_nOperacja = kRowZus;
        // The ZUS wizard offers no choice of type, so its table row is fixed here and the program
        // mask comes from that row. The client list then shows the clients that the row allows.
        m_engine->m_nDozwoloneProgramy = static_cast<long>(declarationType(kRowZus)->clientKinds);
        m_engine->m_nRodzaj = okZus;
    }
    // The ledger page has no boxes for operations, so printing is set here as its operation.
    if (kind == WizardKind::ledger)
        m_engine->m_nCzynnosci = daPrint;
    if (kind == WizardKind::taxes)
        m_engine->m_nRodzaj = okTaxes;
    m_nStartPage = WizardPages(kind).front();
    SetFlxProfileSection(LayoutName(kind));
    m_strHelpTopic = wizardHelpTopic(kind);
}

CAkcjaWizard::~CAkcjaWizard() = default;

// The name is also the profile section for the kind, so the wizards keep separate layouts. With a
// changed text, a layout stored under the old one would no longer be found.
const char* CAkcjaWizard::LayoutName(WizardKind kind)
{
    switch (kind) {
    case WizardKind::taxes: return "AkcjaWizDlg_Skarbowe";
    case WizardKind::zus: return "AkcjaWizDlg_ZUS";
    case WizardKind::ledger: return "AkcjaWizDlg_KPiR";
    default: return "AkcjaWizDlg_Parametry";
    }
}

bool CAkcjaWizard::onInitDialog()
{
    const bool focusSet = CQvPropertySheet::onInitDialog();
    // m_nStartPage may have been changed between construction and opening. The move comes after
    // the base class has set up the dialog, because Restart needs its pages in place.
    if (m_nStartPage != WizardPages(m_kind).front())
        Restart();
    return focusSet;
}

CQvPropertyPage* CAkcjaWizard::Page(int templateId)
{
    for (const auto& page : m_pages)
        if (static_cast<int>(page->GetTemplateID()) == templateId) {
            // A page not visited so far gets its window here and is hidden at once, so a caller
            // can reach its controls without changing what the user sees. A number that this
            // wizard does not hold gives null.
            if (!page->isCreated() && page->Create(this))
                page->hide();
            return page.get();
        }
    return nullptr;
}

int CAkcjaWizard::CurrentPage() const
{
    const CQvPropertyPage* page = GetActivePage();
    return page ? static_cast<int>(page->GetTemplateID()) : -1;
}

// When no page has the number in m_nStartPage, no index matches and the active page stays.
void CAkcjaWizard::Restart()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (static_cast<int>(m_pages[static_cast<std::size_t>(i)]->GetTemplateID()) == m_nStartPage)
            SetActivePage(i);
}

QAbstractButton* CAkcjaWizard::SheetButton(Button which) const
{
    static constexpr std::pair<Button, int> kIds[] = {{Button::back, static_cast<int>(kWizBack)},
                                                      {Button::next, static_cast<int>(kWizNext)},
                                                      {Button::finish, static_cast<int>(kWizFinish)},
                                                      {Button::cancel, IDCANCEL},
                                                      {Button::help, static_cast<int>(kWizHelp)}};
    // item() is not const, hence the cast. The result is null when the sheet lacks the button, so
    // callers test it.
    for (const auto& [button, id] : kIds)
        if (button == which)
            return qobject_cast<QAbstractButton*>(const_cast<CAkcjaWizard*>(this)->item(id));
    return nullptr;
}

void CAkcjaWizard::OnPageActivated(UINT templateId)
{
    CQvPropertySheet::OnPageActivated(templateId);
    const int page = static_cast<int>(templateId);
    // Set back at each change of page, because the run page renames the button and the user may go
    // back from there.
    if (QWidget* finish = SheetButton(Button::finish))
        ui::setWindowText(finish, kBaseFinishLabel);
    if (page == WizardPages(m_kind).front()) {
        // The first page has nothing before it, so it offers Next alone. Pages between the first
        // and the last keep the buttons that the base class gave them.
        SetWizardButtons(kNext);
    } else if (page == wpRun) {
        // A parameter set runs by itself on the last page: only closing is left, and Finish keeps
        // its label.
        if (m_kind == WizardKind::parameters && m_engine->m_nOperacja != kRowPersonnel) {
            SetCloseButtons();
            return;
        }
        SetWizardButtons(kBack | kFinish);
        if (QWidget* finish = SheetButton(Button::finish))
            ui::setWindowText(finish, "W&ykonaj");
    }
}

void CAkcjaWizard::SetCloseButtons() { SetClosingButtons(); }

void CAkcjaWizard::RunEnded()
{
    m_bRunning = false;
    m_bRunEnded = true;
    // Closing is all that is left: "Zamknij" is the button Enter presses, not the disabled "W&ykonaj".
    if (auto* close = qobject_cast<QPushButton*>(SheetButton(Button::cancel)))
        close->setDefault(true);
    // Carries out the request that HandleCancel put off during the run.
    if (m_bCloseAsked)
        EndDialog(IDCANCEL);
}

void CAkcjaWizard::HandleOK()
{
    // Enter can still arrive as OK after the run. It then closes the wizard and does not reach the
    // base class, as no further step is left.
    if (m_bRunEnded) {
        EndDialog(IDCANCEL);
        return;
    }
    CQvPropertySheet::HandleOK();
}

void CAkcjaWizard::HandleCancel()
{
    // A run goes on to its last client: the wizard closes once it has ended.
    if (m_bRunning) {
        // Ending the dialog now would pull it from under the run, which still reports to the page.
        // RunEnded looks at the flag and closes then; asking several times has the same effect as
        // asking once.
        m_bCloseAsked = true;
        return;
    }
    CQvPropertySheet::HandleCancel();
}

} // namespace qx::entara
