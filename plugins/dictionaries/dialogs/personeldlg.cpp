#include "plugins/dictionaries/dialogs/personeldlg.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/ddx.h"
#include "controls/views/flexlayout.h"
#include "controls/views/hyperlink.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/personel.h"

#include <QtCore/QtGlobal>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

namespace qx::dellora {

using qx::com::Variant;
namespace ctl = qx::controls;

namespace {

constexpr int kCtlAktywny = 5072;
// The empty static beside "Lista uprawnień:".
constexpr int kCtlListaUprawnien = 5076;
constexpr int kCtlHaslo = 5073;
constexpr int kCtlNoweHaslo = 5074;
constexpr int kCtlPotwierdzenie = 5075;
constexpr int kMaxPassword = 100;

// The program filters of the sibling rights: check box and program bit.
struct ProgramFilter {
    int control;
    long bit;
};
constexpr ProgramFilter kPrograms[] = {{5080, 1}, {5081, 2}, {5082, 4}, {5083, 8}, {5084, 16}, {5085, 256}};

std::shared_ptr<qx::ado::Recordset> openRights(qx::ado::Connection& connection, const std::string& sql,
                                         const std::vector<Variant>& inputs)
{
    auto rows = qx::ado::Recordset::create();
    rows->setCursorLocation(qx::ado::adUseClient);
    rows->open(*qx::flg::boundCommand(connection.shared_from_this(), sql, inputs), qx::ado::adOpenStatic,
               qx::ado::adLockReadOnly);
    rows->setActiveConnection(nullptr);
    return rows;
}

std::string firstLetter(const std::string& text)
{
    if (text.empty()) return {};
    // One UTF-8 character: a Polish initial takes two bytes.
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return text.substr(0, length);
}

} // namespace

CSlPersonelRightsPage::CSlPersonelRightsPage(CCoQvSlPersonel* user, long which, long templateId)
    : CFlgObjectPropertyPage(user, DelloraTemplate(templateId)), m_pUser(user), m_nWhich(which)
{
    // The rights of a user only shown are read by scrolling the list: it keeps its ticks itself.
    AddCtrlNoDisable(kIdLista);
}

void CSlPersonelRightsPage::AddFlexConstraints()
{
    // The page is sized with the tab control; its list takes the growth.
    m_FlexPlugin->AddFlexConstraint(kIdLista, ctl::FLX_EXPANDRIGHT, ctl::FLX_EXPANDDOWN);
}

void CSlPersonelRightsPage::Requery()
{
    try {
        m_list.SetRows(ReadRights(*interfaces::RequireOfficeConnection(m_pUser->DataFactory())));
    } catch (const qx::base::Error& e) {
        // The list keeps its rows and the page says nothing; the cause goes to the program's log.
        qWarning("Lista uprawnień nie została odczytana: %s", e.what());
    }
}

CSlPersonelPP_UprawQv::CSlPersonelPP_UprawQv(CCoQvSlPersonel* user)
    : CSlPersonelRightsPage(user, kUprawnienia, kDlgUprawQv)
{
}

void CSlPersonelPP_UprawQv::SubclassControls()
{
    // The head of the office holds every right: his list only shows them.
    m_list.SetReadOnly(m_bReadOnly);
    m_list.CreateInPlaceOf(this, kIdLista, {{"qupr_Modul", "Grupa"}, {"qupr_Nazwa", "Nazwa"}}, !m_pUser->IsHeadUser());
    Requery();
}

std::shared_ptr<qx::ado::Recordset> CSlPersonelPP_UprawQv::ReadRights(qx::ado::Connection& connection)
{
    return openRights(connection, "SELECT qupr_Id, qupr_Modul, qupr_Nazwa FROM qpd_Uprawnienie ORDER BY qupr_Modul, qupr_Nazwa",
                      {});
}

CSlPersonelPP_UprawQX::CSlPersonelPP_UprawQX(CCoQvSlPersonel* user)
    : CSlPersonelRightsPage(user, kUprawnieniaQX, kDlgUprawQX)
{
    for (const ProgramFilter& program : kPrograms) onCommand(program.control, [this] { Requery(); });
}

long CSlPersonelPP_UprawQX::ProgramMask() const
{
    long mask = 0;
    for (const ProgramFilter& program : kPrograms)
        if (auto* box = qobject_cast<QAbstractButton*>(item(program.control)); box && box->isChecked()) mask |= program.bit;
    return mask;
}

void CSlPersonelPP_UprawQX::SubclassControls()
{
    for (const ProgramFilter& program : kPrograms)
        if (auto* box = qobject_cast<QAbstractButton*>(item(program.control))) box->setChecked(true);
    m_list.SetReadOnly(m_bReadOnly);
    m_list.CreateInPlaceOf(this, kIdLista,
                           {{"DRV", "Drv", true}, {"TMR", "Tamm", true}, {"BRS", "Brisl", true}, {"KLV", "Klv", true},
                            {"SLV", "Solv", true}, {"NMX", "Nmt", true}, {"Modul", "Grupa"}, {"Nazwa", "Nazwa"}},
                           !m_pUser->IsHeadUser());
    Requery();
}

std::shared_ptr<qx::ado::Recordset> CSlPersonelPP_UprawQX::ReadRights(qx::ado::Connection& connection)
{
    std::string sql = "SELECT qugt_Id AS Id";
    constexpr const char* aliases[] = {"DRV", "TMR", "BRS", "KLV", "SLV", "NMX"};
    for (std::size_t i = 0; i < std::size(kPrograms); ++i)
        sql += ", CASE WHEN qugt_Program & " + std::to_string(kPrograms[i].bit) + " = 0 THEN 0 ELSE 1 END AS " + aliases[i];
    sql += ", qugt_Modul AS Modul, qugt_Nazwa AS Nazwa, qugt_Program AS Program FROM qpd_UprawnienieQX"
           " WHERE (qugt_Program & ?) > 0 ORDER BY qugt_Modul, qugt_Nazwa";
    return openRights(connection, sql, {Variant(static_cast<std::int32_t>(ProgramMask()))});
}

void CSlPersonelRightsPage::OnLoadData(ctl::CFlgDataExchange&)
{
    if (m_pUser->IsHeadUser()) return;
    // A new user is offered every right; the head unticks what he withholds.
    if (m_pUser->IsFreshUser()) {
        m_list.CheckAll();
        return;
    }
    const char* column = m_nWhich == kUprawnienia ? "quup_IdUprawnienie" : "quug_IdUprawnienie";
    const auto rows = m_pUser->Rows(m_nWhich)->clone(qx::ado::adLockReadOnly);
    for (; !rows->eof(); rows->moveNext()) {
        const Variant right = rows->fields()[column].value();
        if (right.vt() == VT_I4) m_list.SetChecked(right.get<VT_I4>(), true);
    }
}

void CSlPersonelRightsPage::OnSaveData(ctl::CFlgDataExchange&)
{
    if (m_pUser->IsHeadUser()) return;
    qx::com::check(m_pUser->RightsClear(m_nWhich));
    for (const std::int32_t right : m_list.Checked()) qx::com::check(m_pUser->RightsGrant(Variant(right), m_nWhich));
}

CSlPersonelDlg::CSlPersonelDlg(CCoQvSlPersonel* user, QWidget* parent)
    : CFlgObjectPropertyDlg(user, DelloraTemplate(kDlgPersonel), parent), m_pUser(user),
      m_pProgramRights(std::make_unique<CSlPersonelPP_UprawQv>(user)),
      m_pSiblingRights(std::make_unique<CSlPersonelPP_UprawQX>(user))
{
    AddPage(m_pProgramRights.get());
    AddPage(m_pSiblingRights.get());
    static constexpr CTRL_ID_TO_CMD kModifiedBy[] = {{kCtlImie, EN_CHANGE}, {kCtlNazwisko, EN_CHANGE}};
    SetCtrlIdsForModified(kModifiedBy, 2);
    SetFlxProfileSection("SlPersonelDlg");
    m_strHelpTopic = "Personel";
    onControl(kCtlHaslo, qx::ui::notifyCommandCode(ctl::HLN_ACTIVATE), [this] { ChangePassword(); });
    onControl(kCtlNazwisko, EN_KILLFOCUS, [this] { FillIdentifierFromInitials(); });
    onControl(kCtlIdentyfikator, EN_SETFOCUS, [this] {
        if (auto* edit = qobject_cast<QLineEdit*>(item(kCtlIdentyfikator))) edit->selectAll();
    });
}

CSlPersonelDlg::~CSlPersonelDlg() = default;

CSlPersonelRightsPage& CSlPersonelDlg::RightsPage(long which)
{
    if (which == kUprawnienia) return *m_pProgramRights;
    return *m_pSiblingRights;
}

bool CSlPersonelDlg::onInitDialog()
{
    CFlgObjectPropertyDlg::onInitDialog();
    SetBold(5070);
    SetBold(5071);
    if (m_pUser->IsHeadUser())
        if (QWidget* active = item(kCtlAktywny)) active->setEnabled(false);
    return true;
}

void CSlPersonelDlg::AddFlexConstraints()
{
    for (const int id : {static_cast<int>(qx::flg::kPropertyTabId), kIdBand})
        m_FlexPlugin->AddFlexConstraint(id, ctl::FLX_EXPANDRIGHT, ctl::FLX_EXPANDDOWN);
    m_FlexPlugin->AddFlexConstraint(kCtlListaUprawnien, ctl::FLX_EXPANDRIGHT, ctl::FLX_VERTICALLYFIXED);
    for (const int id : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL), static_cast<int>(IDHELP)})
        m_FlexPlugin->AddFlexConstraint(id, ctl::FLX_SHIFTRIGHT, ctl::FLX_SHIFTDOWN);
}

bool CSlPersonelDlg::HandleApply()
{
    // OK grants a new user what both his lists offer, the page he never looked at too.
    if (m_pUser->IsFreshUser())
        for (int page = 0; page < m_wndTab.GetPageCount(); ++page) m_wndTab.CreatePageAt(page);
    return CFlgObjectPropertyDlg::HandleApply();
}

void CSlPersonelDlg::OnLoadData(ctl::CFlgDataExchange& dx)
{
    const auto rows = m_pUser->Rows(kPersonel);
    ctl::DLX_Text(dx, kCtlImie, rows, "quz_Imie");
    ctl::DLX_Text(dx, kCtlNazwisko, rows, "quz_Nazwisko");
    ctl::DLX_Text(dx, kCtlIdentyfikator, rows, "quz_Identyfikator");
    ctl::DLX_Check(dx, kCtlAktywny, rows, "quz_Status");
}

void CSlPersonelDlg::OnSaveData(ctl::CFlgDataExchange& dx)
{
    const auto rows = m_pUser->Rows(kPersonel);
    ctl::DSX_Text(dx, kCtlImie, rows, "quz_Imie", VT_BSTR);
    ctl::DSX_Text(dx, kCtlNazwisko, rows, "quz_Nazwisko", VT_BSTR);
    ctl::DSX_Text(dx, kCtlIdentyfikator, rows, "quz_Identyfikator", VT_BSTR);
    ctl::DSX_Check(dx, kCtlAktywny, rows, "quz_Status", VT_BOOL);
}

void CSlPersonelDlg::FillIdentifierFromInitials()
{
    if (!qx::ui::windowText(item(kCtlIdentyfikator)).empty()) return;
    const std::string initials = firstLetter(Trimmed(qx::ui::windowText(item(kCtlImie)))) +
                                 firstLetter(Trimmed(qx::ui::windowText(item(kCtlNazwisko))));
    if (!initials.empty()) qx::ui::setWindowText(item(kCtlIdentyfikator), initials);
}

void CSlPersonelDlg::ChangePassword()
{
    CZmianaHaslaDlg dialog(m_pUser, this);
    if (dialog.DoModal() == IDOK) SetModified(true);
}

CZmianaHaslaDlg::CZmianaHaslaDlg(CCoQvSlPersonel* user, QWidget* parent)
    : CFlgDialog(DelloraTemplate(kDlgZmianaHasla), parent), m_pUser(user)
{
    m_strHelpTopic = "Haslo";
}

void CZmianaHaslaDlg::SubclassControls()
{
    for (const int id : {kCtlNoweHaslo, kCtlPotwierdzenie})
        if (auto* edit = qobject_cast<QLineEdit*>(item(id))) edit->setMaxLength(kMaxPassword);
}

void CZmianaHaslaDlg::OnSaveData(ctl::CFlgDataExchange& dx)
{
    const std::string typed = qx::ui::windowText(item(kCtlNoweHaslo));
    if (typed != qx::ui::windowText(item(kCtlPotwierdzenie))) {
        dx.AddError(kCtlNoweHaslo, "Hasło i potwierdzenie musi być takie samo.");
        return;
    }
    const HRESULT hr = m_pUser->SetPassword(typed);
    if (FAILED(hr))
        dx.AddError(kCtlNoweHaslo,
                    ctl::CGetErrorInfo(hr, static_cast<IFlgItem*>(m_pUser), IFlgItem::iid).Description().c_str());
}

} // namespace qx::dellora
