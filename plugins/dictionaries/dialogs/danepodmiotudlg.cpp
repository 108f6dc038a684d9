#include "plugins/dictionaries/dialogs/danepodmiotudlg.h"

#include "controls/core/errorinfo.h"
#include "controls/core/idnumbers.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
#include "controls/views/hyperlink.h"
#include "interfaces/login.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/danepodmiotu.h"
#include "plugins/dictionaries/records/gmina.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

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
constexpr PhoneKind kPhoneKinds[] = {{"służbowy", 1}, {"domowy", 2}, {"komórkowy", 3}};

std::shared_ptr<qx::ado::Recordset> dictionary(qx::ado::Connection& connection, const char* sql)
{
    auto rows = qx::ado::Recordset::create();
    rows->setCursorLocation(qx::ado::adUseClient);
    rows->open(sql, connection.shared_from_this(), qx::ado::adOpenStatic, qx::ado::adLockReadOnly);
    rows->setActiveConnection(nullptr);
    return rows;
}

// The company database's name as the database objects report it; empty when they cannot.
std::string companyDatabaseName(CCoQvDanePodmiotu& company)
{
    try {
        IFlgDataFactory* factory = company.DataFactory();
        if (!factory) return {};
        ComPtr<ILoginParams2> params;
        if (FAILED(factory->QueryInterface(ILoginParams2::iid, params.putVoid())) || !params) return {};
        ComPtr<IDbCreator2> creator;
        if (FAILED(params->GetDbCreator(creator.put())) || !creator) return {};
        const auto manager = creator.tryAs<IDbManager2>();
        if (!manager) return {};
        qx::com::Bstr name;
        const auto connection = qx::ado::wrapConnection(interfaces::RequireOfficeConnection(company.DataFactory()));
        if (FAILED(manager->GetPdmName(connection.get(), &name))) return {};
        return name.str();
    } catch (const qx::base::Error&) {
        return {};
    }
}

void setChecked(QWidget* dialog, int id, bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(qx::ui::dialogItem(dialog, id))) button->setChecked(checked);
}

bool isChecked(QWidget* dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(qx::ui::dialogItem(dialog, id));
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
    if (m_pCompany->Required())
        for (const UINT id : {13107u, 13169u, 13170u, 13171u, 13172u}) SetBold(id);
    return true;
}

void CDPPodstPage::SubclassControls()
{
    if (auto* edit = qobject_cast<QLineEdit*>(item(kCtlGmina))) {
        m_commune.Init(m_pCompany->DataFactory(), CCoQvGminaInstynkt::clsid, 20, Variant());
        m_commune.Init(CCoQvSlGmina::clsid, GUID{}, Variant(), CCoQvGminaLookup::clsid, Variant(), GUID{}, GUID{});
        m_commune.Install(edit);
    }
}

void CDPPodstPage::onDestroy()
{
    m_commune.UnInstall();
    CFlgObjectPropertyPage::onDestroy();
}

void CDPPodstPage::OnLoadData(ctl::CFlgDataExchange& dx)
{
    const auto connection = interfaces::RequireOfficeConnection(m_pCompany->DataFactory());
    ctl::CB_Fill(dx, kCtlWojewodztwo, dictionary(*connection, "SELECT qwoj_Id, qwoj_Nazwa FROM qsl_Wojewodztwo ORDER BY qwoj_Nazwa"),
                 {"qwoj_Id", "%1!ls!", {"qwoj_Nazwa"}});
    ctl::CB_Fill(dx, kCtlPanstwo, dictionary(*connection, "SELECT qpa_Id, qpa_Nazwa FROM qsl_Panstwo ORDER BY qpa_Nazwa"),
                 {"qpa_Id", "%1!ls!", {"qpa_Nazwa"}});
    const auto rows = m_pCompany->Rows(kDanePodmiotu);
    for (const AddressField& field : kAddressFields) {
        ctl::DLV_MaxChars(dx, field.control, field.maxChars);
        ctl::DLX_Text(dx, field.control, rows, field.column);
    }
    ctl::DLX_CBIdent(dx, kCtlWojewodztwo, rows, "qpd_IdWojewodztwo");
    ctl::DLX_CBIdent(dx, kCtlPanstwo, rows, "qpd_IdPanstwo");
    m_commune.SetText(rows->fields()["qpd_IdGminy"].value());
}

void CDPPodstPage::OnSaveData(ctl::CFlgDataExchange& dx)
{
    const auto rows = m_pCompany->Rows(kDanePodmiotu);
    for (const AddressField& field : kAddressFields) {
        if (!ctl::DSV_MaxChars(dx, field.control, field.maxChars)) continue;
        ctl::DSX_Text(dx, field.control, rows, field.column, VT_BSTR);
    }
    ctl::DSX_CBIdent(dx, kCtlWojewodztwo, rows, "qpd_IdWojewodztwo", VT_I4);
    ctl::DSX_CBIdent(dx, kCtlPanstwo, rows, "qpd_IdPanstwo", VT_I4);
    const Variant commune = m_commune.GetID();
    rows->fields()["qpd_IdGminy"].setValue(commune.vt() == VT_I4 ? commune : Variant::null());
    rows->update();
    const std::string code = qx::ui::windowText(item(kCtlKod));
    if (!code.empty() && !ctl::PoprawnyKodPocztowy(code, 1)) dx.AddError(kCtlKod, "Nieprawidłowy kod pocztowy");
}

CDPPozostPage::CDPPozostPage(CCoQvDanePodmiotu* company)
    : CFlgObjectPropertyPage(company, DelloraTemplate(kDlgDanePozost)), m_pCompany(company)
{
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

void CDPPozostPage::SubclassControls()
{
    m_pPhones = new ctl::CRecordListCnt(this, {{"Rodzaj", "R"}, {"Typ", "Typ"}, {"qtel_Nazwa", "Nazwa"},
                                               {"qtel_Numer", "Numer"}, {"Podstawowy", "P"}});
    m_pPhones->SetViewAppendMenu(EntryListMenu().get(), kCmdEntryEdit);
    const bool shown = m_pPhones->CreateInPlaceOf(kCtlPhones, [this] {
        // The list's own copy with the kinds as texts; the object's rows stay where they are.
        auto copy = qx::ado::Recordset::create();
        const auto rows = m_pCompany->Rows(kTelefony)->clone(qx::ado::adLockReadOnly);
        for (const auto& [name, type, size] : {std::tuple{"qtel_Id", qx::ado::adInteger, 0L},
                                               {"Rodzaj", qx::ado::adVarChar, 10L},
                                               {"Typ", qx::ado::adVarChar, 20L},
                                               {"qtel_Nazwa", qx::ado::adVarChar, 50L},
                                               {"qtel_Numer", qx::ado::adVarChar, 35L},
                                               {"Podstawowy", qx::ado::adVarChar, 3L}})
            copy->fields().append(name, type, size);
        copy->open();
        for (; !rows->eof(); rows->moveNext()) {
            const bool fax = rows->fields()["qtel_Faks"].value().converted(VT_BOOL).get<VT_BOOL>() != 0;
            const long kind = rows->fields()["qtel_Rodzaj"].value().converted(VT_I4).get<VT_I4>();
            const bool primary = rows->fields()["qtel_Podstawowy"].value().converted(VT_BOOL).get<VT_BOOL>() != 0;
            copy->addNew();
            copy->fields()["qtel_Id"].setValue(rows->fields()["qtel_Id"].value());
            copy->fields()["Rodzaj"].setValue(fax ? "faks" : "telefon");
            copy->fields()["Typ"].setValue(kind >= 1 && kind <= 3 ? kPhoneKinds[kind - 1].text : "");
            copy->fields()["qtel_Nazwa"].setValue(rows->fields()["qtel_Nazwa"].value());
            copy->fields()["qtel_Numer"].setValue(rows->fields()["qtel_Numer"].value());
            copy->fields()["Podstawowy"].setValue(primary ? "tak" : "");
            copy->update();
        }
        return copy;
    });
    if (!shown) ctl::TipMsgBox(this, "Dane podmiotu", "Nie można wyświetlić numerów telefonów.", MB_ICONHAND);
}

void CDPPozostPage::ShowPhones(const Variant& id)
{
    if (!m_pPhones) return;
    m_pPhones->Reread();
    m_pPhones->SelectID(id);
}

void CDPPozostPage::AddPhone()
{
    m_pCompany->SetPhoneDialogParent(this);
    long id = 0;
    if (m_pCompany->DodajTelefonUI(&id) != S_OK) return;
    ShowPhones(Variant(static_cast<std::int32_t>(id)));
    SetModified(true);
}

void CDPPozostPage::EditPhone()
{
    Variant id;
    if (!m_pPhones || !m_pPhones->GetID(id) || id.isNull()) return;
    m_pCompany->SetPhoneDialogParent(this);
    if (m_pCompany->EdytujTelefonUI(id.converted(VT_I4).get<VT_I4>()) != S_OK) return;
    ShowPhones(id);
    SetModified(true);
}

// The number goes at once: the whole sheet's Cancel still brings it back. A primary number that its
// kind still needs stays, and the list with it.
void CDPPozostPage::DeletePhone()
{
    Variant id;
    if (!m_pPhones || !m_pPhones->GetID(id) || id.isNull()) return;
    if (FAILED(m_pCompany->UsunTelefon(id.converted(VT_I4).get<VT_I4>()))) return;
    m_pPhones->Reread();
    SetModified(true);
}

CDPSheet::CDPSheet(CCoQvDanePodmiotu* company, QWidget* parent)
    : CFlgObjectPropertyDlg(company, DelloraTemplate(kDlgDanePodmiotu), parent), m_pCompany(company),
      m_pAddress(std::make_unique<CDPPodstPage>(company)), m_pPhones(std::make_unique<CDPPozostPage>(company))
{
    AddPage(m_pAddress.get());
    AddPage(m_pPhones.get());
    m_strHelpTopic = kCompanyDataHelpTopic;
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
    ctl::DLX_Text(dx, 13107, companyDatabaseName(*m_pCompany));
}

void CDPSheet::OnSaveData(ctl::CFlgDataExchange& dx)
{
    if (ctl::DSV_MaxChars(dx, kCtlNIP, 20))
        ctl::DSX_Text(dx, kCtlNIP, m_pCompany->Rows(kDanePodmiotu), "qpd_LicNIP", VT_BSTR);
}

CTelFaxDlg::CTelFaxDlg(PhoneEntry& entry, QWidget* parent)
    : CFlgDialog(DelloraTemplate(kDlgTelFax), parent), m_entry(entry), m_bWasPrimary(entry.primary)
{
    m_strHelpTopic = kCompanyDataHelpTopic;
    SetColorWindowBkgnd(16618);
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
    if (QWidget* box = item(kCtlPodstawowy)) box->setVisible(!m_bWasPrimary);
    // A primary number keeps its kind.
    for (const int id : {kCtlTelefon, kCtlFaks})
        if (QWidget* radio = item(id)) radio->setEnabled(!m_bWasPrimary);
    if (!m_bWasPrimary) ApplyPrimaryRule();
    return true;
}

void CTelFaxDlg::KindChanged()
{
    m_entry.fax = isChecked(this, kCtlFaks);
    ApplyPrimaryRule();
}

void CTelFaxDlg::ApplyPrimaryRule()
{
    // The first number of a kind becomes its primary one.
    const bool kindExists = m_entry.fax ? m_entry.faxesExist : m_entry.phonesExist;
    setChecked(this, kCtlPodstawowy, !kindExists);
    if (QWidget* box = item(kCtlPodstawowy)) box->setEnabled(kindExists);
}

void CTelFaxDlg::OnLoadData(ctl::CFlgDataExchange& dx)
{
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
    std::int32_t kind = 1;
    ctl::DSX_CBIdent(dx, kCtlRodzaj, kind);
    m_entry.kind = kind;
    m_entry.fax = isChecked(this, kCtlFaks);
    ctl::DSX_Check(dx, kCtlPodstawowy, m_entry.primary);
    ctl::DSX_Text(dx, kCtlNazwa, m_entry.name);
    ctl::DSX_Text(dx, kCtlNumer, m_entry.number);
    if (Trimmed(m_entry.number).empty())
        dx.AddError(kCtlNumer, m_entry.fax ? "Należy podać numer faksu." : "Należy podać numer telefonu.");
}

} // namespace qx::dellora
