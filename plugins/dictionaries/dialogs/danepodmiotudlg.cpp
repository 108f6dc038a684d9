/*
 * Edits the company's own data on a sheet with an address page and a page of telephones and faxes,
 * and a single number in a dialog of its own. The sheet and both pages share one company object:
 * loading copies its recordsets into the controls, and saving copies the controls back. Adding,
 * editing or deleting a number goes through the company object first, and the grid is told only
 * after that has succeeded. The number dialog works on a PhoneEntry instead of a recordset and
 * sees to it that the first number of a kind is entered as primary.
 */
#include "plugins/dictionaries/dialogs/danepodmiotudlg.h"

#include "controls/core/errorinfo.h"
#include "controls/core/idnumbers.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/rsposkeeper.h"
#include "controls/grid/statuslists.h"
#include "controls/views/hyperlink.h"
#include "interfaces/login.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/listcolumns.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/danepodmiotu.h"
#include "plugins/dictionaries/records/gmina.h"

#include <QtCore/QtGlobal>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

#include <vector>

namespace qx::dellora {

using qx::com::ComPtr;
using qx::com::Variant;
namespace ctl = qx::controls;

namespace {

constexpr const char* kCompanyDataHelpTopic = "Dane_podmiotu";
constexpr int kCtlGmina = 2003;
constexpr int kCtlPanstwo = 13045;
constexpr int kCtlPhones = 16506;
constexpr int kCtlTelefon = 16624;
constexpr int kCtlFaks = 16627;
constexpr int kCtlRodzaj = 13049;
constexpr int kCtlNumer = 16584;
constexpr int kCtlPodstawowy = 16578;
constexpr int kCtlJestPodstawowy = 16711;

// The texts of the address page: control, column and the longest text.
struct AddressField {
    int control;
    const char* column;
    int maxChars;
};
// This one table drives the marking as modified, the loading and the saving of the address page,
// so a further text field needs just a row here. The number is the limit set on the control and
// checked again on saving: 8 characters for qpd_Kod.
constexpr AddressField kAddressFields[] = {
    {kCtlNazwaFirmy, "qpd_NazwaFirmy", 255}, {kCtlUlica, "qpd_Ulica", 60},   {13098, "qpd_NrDomu", 10},
    {13099, "qpd_NrLokalu", 10},             {kCtlKod, "qpd_Kod", 8},         {kCtlMiejscowosc, "qpd_Miejscowosc", 40},
    {13073, "qpd_Poczta", 40},               {13075, "qpd_Skrytka", 10},      {kCtlRegon, "qpd_Regon", 20},
    {13016, "qpd_WWW", 255},                 {kCtlEmail, "qpd_Email", 100},
};

// The description kinds of a number.
struct PhoneKind {
    const char* text;
    std::uint32_t value;
};
// The phones' list spells out the same numbers and words in its "Typ" column; the two have to be
// kept in step.
constexpr PhoneKind kPhoneKinds[] = {{"służbowy", 1}, {"domowy", 2}, {"komórkowy", 3}};

std::shared_ptr<qx::ado::Recordset> dictionary(qx::ado::Connection& connection, const char* sql)
{
    auto rows = qx::ado::Recordset::create();
    rows->setCursorLocation(qx::ado::adUseClient);
    rows->open(sql, connection.shared_from_this(), qx::ado::adOpenStatic, qx::ado::adLockReadOnly);
    // Cutting the connection leaves a recordset that lives on its own in memory. ADO allows this
    // only with a client-side cursor, which is why the cursor location is set before opening.
    rows->setActiveConnection(nullptr);
    return rows;
}

// The company database's name as the database objects report it; empty when they cannot, with the
// cause in the program's log.
std::string companyDatabaseName(CCoQvDanePodmiotu& company)
{
    // Logs the cause and returns the empty name, so that each failing step below can end with a
    // single return.
    const auto unread = [](const std::string& cause) {
        qWarning("Nazwa bazy danych podmiotu nie została odczytana: %s", cause.c_str());
        return std::string();
    };
    // A call can report success and still hand back no object. Its code would then read as a
    // success in the log, so E_NOINTERFACE takes its place.
    const auto failed = [&](HRESULT hr) { return unread(ctl::VelErrorText(FAILED(hr) ? hr : E_NOINTERFACE)); };
    // An exception from the database layer ends like a failed call, in the log and with an empty
    // name, so the sheet can still be shown.
    try {
        IFlgDataFactory* factory = company.DataFactory();
        if (!factory) return failed(E_POINTER);
        ComPtr<ILoginParams2> params;
        if (const HRESULT hr = factory->QueryInterface(ILoginParams2::iid, params.putVoid()); FAILED(hr) || !params)
            return failed(hr);
        ComPtr<IDbCreator2> creator;
        // The description is asked of params, the object whose call failed; a success code without
        // a creator is reported as E_POINTER.
        if (const HRESULT hr = params->GetDbCreator(creator.put()); FAILED(hr) || !creator)
            return unread(ctl::CGetErrorInfo(FAILED(hr) ? hr : E_POINTER, params.get(), ILoginParams2::iid).Description());
        const auto manager = creator.tryAs<IDbManager2>();
        if (!manager) return failed(E_NOINTERFACE);
        qx::com::Bstr name;
        const auto connection = qx::ado::wrapConnection(interfaces::RequireOfficeConnection(company.DataFactory()));
        if (const HRESULT hr = manager->GetPdmName(connection.get(), &name); FAILED(hr))
            return unread(ctl::CGetErrorInfo(hr, manager.get(), IDbManager2::iid).Description());
        return name.str();
    } catch (const qx::base::Error& e) {
        return unread(e.what());
    }
}

// The phones' list: data set 1 of the company shown as it stands.
// The skin's strip of a telephone's and a fax's picture, in the order of the kind's values.
constexpr std::int32_t kTelFaxImages = 10011;
const ctl::CVelListInfo kPhonesList = ListInfo("Ewidencja", 0);
const ctl::CVelTableInfo kPhonesTable{0, 0, 0, "TelEwid", "qtel__Ewid", "qtel_Id", nullptr, nullptr, 0, 0};

const std::vector<ctl::CVelColInfo>& phoneColumns()
{
    // Built once, on the first call, by a lambda, because two columns need fields set after they
    // are made. Being static, the vector also keeps the pointer given to SetConfig valid.
    static const std::vector<ctl::CVelColInfo> columns = [] {
        ctl::CVelColInfo kind = CellColumn(ListColumn(3, "qtel_Faks", "Rodzaj", 20, true), ctl::vftImage,
                                           ctl::strake_lpszStatusTelFax, "cx=15\ncy=15\nval=0\n1");
        kind.nImageListIndex = kTelFaxImages;
        // The column is just 20 wide, so its header shows a single letter instead of the full
        // title; the "Podstawowy" column does the same.
        kind.szHeaderCaption = "R";
        ctl::CVelColInfo primary = CellColumn(ListColumn(7, "qtel_Podstawowy", "Podstawowy", 20, true), ctl::vftCheck,
                                              nullptr, "cx=15\ncy=15\nval=0\n1");
        primary.szHeaderCaption = "P";
        return std::vector<ctl::CVelColInfo>{
            ListColumn(1, "qtel_Id", "id (1)", 0, false),
            ListColumn(2, "qtel_IdObiektu", "Adres", 0, false),
            kind,
            // A text column would show the number, not the word its value list gives it.
            CellColumn(ListColumn(4, "qtel_Rodzaj", "Typ", 65, true), ctl::vftComboBox,
                       "E1\tsłużbowy\n2\tdomowy\n3\tkomórkowy\n"),
            ListColumn(5, "qtel_Nazwa", "Nazwa", 100, true),
            ListColumn(6, "qtel_Numer", "Numer", 100, true),
            primary};
    }();
    return columns;
}

void setChecked(QWidget* dialog, int id, bool checked)
{
    // A control that is missing or is no button is passed over silently.
    if (auto* button = qobject_cast<QAbstractButton*>(qx::ui::dialogItem(dialog, id))) button->setChecked(checked);
}

bool isChecked(QWidget* dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(qx::ui::dialogItem(dialog, id));
    // A missing button reads as not checked.
    return button && button->isChecked();
}

} // namespace

CDPPodstPage::CDPPodstPage(CCoQvDanePodmiotu* company)
    : CFlgObjectPropertyPage(company, DelloraTemplate(kDlgDanePodst)), m_pCompany(company)
{
    // Every field the page loads is the user's to change: a change marks the dialog modified, so
    // that closing it asks about saving.
    for (const AddressField& field : kAddressFields) AddCtrlIdForModified({static_cast<UINT>(field.control), EN_CHANGE});
    AddCtrlIdForModified({kCtlGmina, EN_CHANGE});
    AddCtrlIdForModified({kCtlWojewodztwo, CBN_SELCHANGE});
    AddCtrlIdForModified({kCtlPanstwo, CBN_SELCHANGE});
}

CDPPodstPage::~CDPPodstPage() = default;

bool CDPPodstPage::onInitDialog()
{
    CFlgObjectPropertyPage::onInitDialog();
    // The captions are set in bold only when the company object says that its data is required.
    if (m_pCompany->Required())
        for (const UINT id : {13107u, 13169u, 13170u, 13171u, 13172u}) SetBold(id);
    return true;
}

void CDPPodstPage::SubclassControls()
{
    if (auto* edit = qobject_cast<QLineEdit*>(item(kCtlGmina))) {
        // The lookup has to be set up by both Init calls before Install ties it to the edit
        // control. When the control is no QLineEdit nothing is installed.
        m_commune.Init(m_pCompany->DataFactory(), CCoQvGminaInstynkt::clsid, 20, Variant());
        m_commune.Init(CCoQvSlGmina::clsid, GUID{}, Variant(), CCoQvGminaLookup::clsid, Variant(), GUID{}, GUID{});
        m_commune.Install(edit);
    }
}

void CDPPodstPage::onDestroy()
{
    // Detached before the base class tears the page down, while the edit control it was installed
    // on still exists.
    m_commune.UnInstall();
    CFlgObjectPropertyPage::onDestroy();
}

void CDPPodstPage::OnLoadData(ctl::CFlgDataExchange& dx)
{
    const auto connection = interfaces::RequireOfficeConnection(m_pCompany->DataFactory());
    // Both dictionaries are filled before the stored ids are chosen below, since an id can be
    // selected only among entries already in the box.
    ctl::CB_Fill(dx, kCtlWojewodztwo, dictionary(*connection, "SELECT qwoj_Id, qwoj_Nazwa FROM qsl_Wojewodztwo ORDER BY qwoj_Nazwa"),
                 "qwoj_Id", "%1!ls!", "qwoj_Nazwa", nullptr, nullptr, nullptr, nullptr, 1);
    ctl::CB_Fill(dx, kCtlPanstwo, dictionary(*connection, "SELECT qpa_Id, qpa_Nazwa FROM qsl_Panstwo ORDER BY qpa_Nazwa"),
                 "qpa_Id", "%1!ls!", "qpa_Nazwa", nullptr, nullptr, nullptr, nullptr, 1);
    const auto rows = m_pCompany->Rows(kDanePodmiotu);
    for (const AddressField& field : kAddressFields) {
        ctl::DLV_MaxChars(dx, field.control, field.maxChars);
        ctl::DLX_Text(dx, field.control, rows, field.column);
    }
    ctl::DLX_CBIdent(dx, kCtlWojewodztwo, rows, "qpd_IdWojewodztwo");
    ctl::DLX_CBIdent(dx, kCtlPanstwo, rows, "qpd_IdPanstwo");
    // The lookup is given the id of the commune from the row, not a text; saving asks it for the
    // id in turn.
    m_commune.SetText(rows->fields()["qpd_IdGminy"].value());
}

void CDPPodstPage::OnSaveData(ctl::CFlgDataExchange& dx)
{
    const auto rows = m_pCompany->Rows(kDanePodmiotu);
    for (const AddressField& field : kAddressFields) {
        // A text over its limit is skipped, so its column keeps the old value while the other
        // fields are still saved.
        if (!ctl::DSV_MaxChars(dx, field.control, field.maxChars)) continue;
        ctl::DSX_Text(dx, field.control, rows, field.column, VT_BSTR);
    }
    ctl::DSX_CBIdent(dx, kCtlWojewodztwo, rows, "qpd_IdWojewodztwo", VT_I4);
    ctl::DSX_CBIdent(dx, kCtlPanstwo, rows, "qpd_IdPanstwo", VT_I4);
    const Variant commune = m_commune.GetID();
    // Only a long counts as a chosen commune. Anything else, such as an empty Variant, is stored
    // as Null, so clearing the field clears the column too.
    rows->fields()["qpd_IdGminy"].setValue(commune.vt() == VT_I4 ? commune : Variant::null());
    rows->update();
    const std::string code = qx::ui::windowText(item(kCtlKod));
    // The code is read from the control again, so it is checked even if its length kept it from
    // being saved. An empty code is accepted.
    if (!code.empty() && !ctl::PoprawnyKodPocztowy(code, 1)) dx.AddError(kCtlKod, "Nieprawidłowy kod pocztowy");
}

CDPPozostPage::CDPPozostPage(CCoQvDanePodmiotu* company)
    : CFlgObjectPropertyPage(company, DelloraTemplate(kDlgDanePozost)), m_pCompany(company)
{
    // The links, the menu commands and the list's keys share the same three methods.
    onControl(16595, kLinkClick, [this] { AddPhone(); });
    onControl(16596, kLinkClick, [this] { EditPhone(); });
    onControl(16598, kLinkClick, [this] { DeletePhone(); });
    onCommand(kCmdEntryAdd, [this] { AddPhone(); });
    onCommand(kCmdEntryEdit, [this] { EditPhone(); });
    onCommand(kCmdEntryDelete, [this] { DeletePhone(); });
    // The list's Insert and Delete keys; Enter is its default command.
    onControl(kCtlPhones, ctl::ID_LIST_ADD, [this] { AddPhone(); });
    onControl(kCtlPhones, ctl::ID_LIST_DELETE, [this] { DeletePhone(); });
}

bool CDPPozostPage::onInitDialog()
{
    CFlgObjectPropertyPage::onInitDialog();
    m_pPhones = new ctl::CListCnt(this);
    const auto& columns = phoneColumns();
    ComPtr<IFlgInstance> instance;
    if (IFlgDataFactory* factory = m_pCompany->DataFactory()) factory->QueryInterface(IFlgInstance::iid, instance.putVoid());
    m_pPhones->SetConfig(&kPhonesList, columns.data(), static_cast<int>(columns.size()), &kPhonesTable, 1, instance.get(),
                         "Dane podmiotu.Telefony i faksy");
    m_pPhones->SetTitle("Telefony i faksy");
    // The list's own menu; Enter and a double click edit the current number.
    m_pPhones->SetViewAppendMenu(nullptr, kCmdEntryEdit);
    // A clone shares its rows with the company's recordset but has a position of its own. The list
    // can move freely, and changes made by the company object are visible without copying the rows
    // again, so the methods below just notify the grid.
    m_pPhones->SetMainRecordset(m_pCompany->Rows(kTelefony)->clone());
    m_pPhones->Init(item(kCtlPhones));
    return true;
}

ctl::CBaseGrid* CDPPozostPage::Grid() const
{
    // Null until onInitDialog has made the list, so callers test it.
    return m_pPhones ? m_pPhones->Grid() : nullptr;
}

bool CDPPozostPage::CurrentPhone(long& id) const
{
    Variant key;
    ctl::CBaseGrid* grid = Grid();
    // False means there is no grid or no current number; id is then left untouched.
    if (!grid || !grid->GetID(key) || key.isNull() || key.isEmpty()) return false;
    id = key.converted(VT_I4).get<VT_I4>();
    return true;
}

void CDPPozostPage::AddPhone()
{
    // The company object opens the number's dialog itself, so it has to be given the parent window
    // before the call.
    m_pCompany->SetPhoneDialogParent(this);
    long id = 0;
    // Only S_OK means that a number was added; S_FALSE is a success code too and must not mark the
    // sheet modified.
    if (m_pCompany->DodajTelefonUI(&id) != S_OK) return;
    // The new id lets the grid find the added row.
    if (ctl::CBaseGrid* grid = Grid()) grid->PostAdd(Variant(static_cast<std::int32_t>(id)));
    SetModified(true);
}

void CDPPozostPage::EditPhone()
{
    long id = 0;
    if (!CurrentPhone(id)) return;
    m_pCompany->SetPhoneDialogParent(this);
    if (m_pCompany->EdytujTelefonUI(id) != S_OK) return;
    // The grid is used without a test because CurrentPhone succeeds only when there is one.
    Grid()->PostEdit(Variant(static_cast<std::int32_t>(id)));
    SetModified(true);
}

// The number goes at once: the whole sheet's Cancel still brings it back. A primary number that its
// kind still needs stays, and the list with it.
void CDPPozostPage::DeletePhone()
{
    long id = 0;
    ctl::ROWCOL row = 0;
    ctl::ROWCOL column = 0;
    // The row and column are not used further; the call just makes sure that the grid stands on a
    // cell before anything is deleted.
    if (!CurrentPhone(id) || !Grid()->GetCurrentCell(row, column)) return;
    {
        // The block sets the lifetime of kept: it is destroyed before PostDel runs, and also on
        // the early return after a refused deletion.
        const ctl::CVelRsPosKeeper kept(m_pCompany->Rows(kTelefony), 0);
        // Any success code counts as deleted here, while adding and editing insist on S_OK.
        if (FAILED(m_pCompany->UsunTelefon(id))) return;
    }
    Grid()->PostDel();
    SetModified(true);
}

CDPSheet::CDPSheet(CCoQvDanePodmiotu* company, QWidget* parent)
    : CFlgObjectPropertyDlg(company, DelloraTemplate(kDlgDanePodmiotu), parent), m_pCompany(company),
      m_pAddress(std::make_unique<CDPPodstPage>(company)), m_pPhones(std::make_unique<CDPPozostPage>(company))
{
    // The sheet owns the pages through its unique_ptr members and hands AddPage bare pointers, so
    // the pages must stay alive as long as the sheet uses them.
    AddPage(m_pAddress.get());
    AddPage(m_pPhones.get());
    m_strHelpTopic = kCompanyDataHelpTopic;
    // The tax number sits on the sheet itself, not on a page, so the sheet registers, loads and
    // saves it.
    AddCtrlIdForModified({kCtlNIP, EN_CHANGE});
}

CDPSheet::~CDPSheet() = default;

bool CDPSheet::onInitDialog()
{
    CFlgObjectPropertyDlg::onInitDialog();
    SetBold(13107);
    SetBold(13173);
    return true;
}

void CDPSheet::OnLoadData(ctl::CFlgDataExchange& dx)
{
    ctl::DLV_MaxChars(dx, kCtlNIP, 20);
    ctl::DLX_Text(dx, kCtlNIP, m_pCompany->Rows(kDanePodmiotu), "qpd_LicNIP");
    // The name is only displayed; OnSaveData does not read it back. The field is empty when the
    // name could not be read.
    ctl::DLX_Text(dx, 13107, companyDatabaseName(*m_pCompany));
}

void CDPSheet::OnSaveData(ctl::CFlgDataExchange& dx)
{
    // A number of more than 20 characters is not stored, and the column keeps its old value.
    if (ctl::DSV_MaxChars(dx, kCtlNIP, 20))
        ctl::DSX_Text(dx, kCtlNIP, m_pCompany->Rows(kDanePodmiotu), "qpd_LicNIP", VT_BSTR);
}

CTelFaxDlg::CTelFaxDlg(PhoneEntry& entry, QWidget* parent)
    : CFlgDialog(DelloraTemplate(kDlgTelFax), parent), m_entry(entry), m_bWasPrimary(entry.primary)
{
    m_strHelpTopic = kCompanyDataHelpTopic;
    SetColorWindowBkgnd(16618);
    // Both radio buttons lead to the same method, which reads the state of the fax button and so
    // needs no argument.
    onCommand(kCtlTelefon, [this] { KindChanged(); });
    onCommand(kCtlFaks, [this] { KindChanged(); });
}

bool CTelFaxDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    SetBold(13155);
    if (QWidget* primaryText = item(kCtlJestPodstawowy)) {
        primaryText->setVisible(m_bWasPrimary);
        qx::ui::setWindowText(primaryText, m_entry.fax ? "To jest faks podstawowy." : "To jest telefon podstawowy.");
    }
    // A number that is already primary shows a sentence in place of the check box. It cannot be
    // demoted here; another number has to be made primary instead.
    if (QWidget* box = item(kCtlPodstawowy)) box->setVisible(!m_bWasPrimary);
    // A primary number keeps its kind.
    for (const int id : {kCtlTelefon, kCtlFaks})
        if (QWidget* radio = item(id)) radio->setEnabled(!m_bWasPrimary);
    // For a primary number the rule must not run. With other numbers of its kind present it would
    // clear the hidden box, and saving, which reads that box, would lose the primary mark.
    if (!m_bWasPrimary) ApplyPrimaryRule();
    return true;
}

void CTelFaxDlg::KindChanged()
{
    // The kind goes into the entry at once, not just on saving, because ApplyPrimaryRule reads it
    // from there.
    m_entry.fax = isChecked(this, kCtlFaks);
    ApplyPrimaryRule();
}

void CTelFaxDlg::ApplyPrimaryRule()
{
    // The first number of a kind becomes its primary one.
    const bool kindExists = m_entry.fax ? m_entry.faxesExist : m_entry.phonesExist;
    // Choosing fax while no fax exists ticks the box and locks it. Going back to telephone, when
    // telephones exist, unlocks it and clears the tick, so a tick set by hand does not survive a
    // change of kind.
    setChecked(this, kCtlPodstawowy, !kindExists);
    if (QWidget* box = item(kCtlPodstawowy)) box->setEnabled(kindExists);
}

void CTelFaxDlg::OnLoadData(ctl::CFlgDataExchange& dx)
{
    // Emptied first, so that loading again does not repeat the three kinds.
    ctl::CB_ResetContent(dx, kCtlRodzaj);
    for (const PhoneKind& kind : kPhoneKinds) ctl::CB_Add(dx, kCtlRodzaj, kind.text, kind.value);
    ctl::DLX_CBIdent(dx, kCtlRodzaj, static_cast<std::int32_t>(m_entry.kind));
    setChecked(this, m_entry.fax ? kCtlFaks : kCtlTelefon, true);
    ctl::DLX_Check(dx, kCtlPodstawowy, m_entry.primary);
    ctl::DLV_MaxChars(dx, kCtlNazwa, 50);
    ctl::DLX_Text(dx, kCtlNazwa, m_entry.name);
    ctl::DLV_MaxChars(dx, kCtlNumer, 35);
    ctl::DLX_Text(dx, kCtlNumer, m_entry.number);
}

void CTelFaxDlg::OnSaveData(ctl::CFlgDataExchange& dx)
{
    // Starts as 1, "służbowy", the value kept if the combo box yields none.
    std::int32_t kind = 1;
    ctl::DSX_CBIdent(dx, kCtlRodzaj, kind);
    m_entry.kind = kind;
    // Read before the number is checked, since the error text below depends on the kind.
    m_entry.fax = isChecked(this, kCtlFaks);
    ctl::DSX_Check(dx, kCtlPodstawowy, m_entry.primary);
    ctl::DSX_Text(dx, kCtlNazwa, m_entry.name);
    ctl::DSX_Text(dx, kCtlNumer, m_entry.number);
    // Only an empty number is refused. The name may stay empty, and the form of the number is not
    // examined.
    if (m_entry.number.empty())
        dx.AddError(kCtlNumer, m_entry.fax ? "Należy podać numer faksu." : "Należy podać numer telefonu.");
}

} // namespace qx::dellora
