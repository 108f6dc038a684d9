/*
 * Edits a program user: the names and identifier in the main dialog, the rights on two tab pages,
 * the password in a dialog of its own. All of them work on the same user object, which holds the
 * data sets they load from and save to. A page makes its list in SubclassControls, and loading and
 * saving go through the ticks in that list, so they do nothing while there is no choice list. The
 * sibling programs' page also queries its rows again whenever a program filter is clicked.
 */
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
#include "plugins/dictionaries/dialogs/listcolumns.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/personel.h"

#include <QtCore/QtGlobal>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

namespace qx::dellora {

using qx::com::ComPtr;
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

// The sibling programs: filter check box, program bit, and the list's column of the program.
struct ProgramFilter {
    int control;
    long bit;
    const char* field;
    const char* name;
    const char* shortName;
};
// The bits are separate powers of two, so they can be joined into one mask: all six give
// 1+2+4+8+16+256 = 287. The order of the rows is also the order of the program columns in the list
// and in its query.
constexpr ProgramFilter kPrograms[] = {{5080, 1, "DRV", "Dravo QX", "Drv"},       {5081, 2, "TMR", "Tammer QX", "Tamm"},
                                       {5082, 4, "BRS", "Brisel QX", "Brisl"},    {5083, 8, "KLV", "Kelvex QX", "Klv"},
                                       {5084, 16, "SLV", "Solvane QX", "Solv"},   {5085, 256, "NMX", "Nummet QX", "Nmt"}};

// Both rights lists: no configuration of their own, no list name.
const ctl::CVelListInfo kRightsList = ListInfo("", 0);

// Runs the query with bound inputs and returns rows detached from the connection. Detaching needs
// the client-side cursor set before opening; afterwards the rows can be read without the
// connection.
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

// Counts the continuation bytes (10xxxxxx) after the first byte. For a name starting with "Ł" (C5
// 81) the loop takes 81 and stops at the next letter, returning two bytes; empty text gives empty
// text.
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
}

void CSlPersonelRightsPage::AddFlexConstraints()
{
    // The page is sized with the tab control; its list takes the growth.
    m_FlexPlugin->AddFlexConstraint(kIdLista, ctl::FLX_EXPANDRIGHT, ctl::FLX_EXPANDDOWN);
}

// Null before the list is made, and also for the head of the office, whose plain list has a grid
// that fails the cast. Loading and saving both rely on this to leave the head's rights alone.
ctl::CChoiceGrid* CSlPersonelRightsPage::Choices() const
{
    return m_pList ? dynamic_cast<ctl::CChoiceGrid*>(m_pList->Grid()) : nullptr;
}

void CSlPersonelRightsPage::CreateList(const std::vector<ctl::CVelColInfo>& columns, const ctl::CVelTableInfo& table,
                                       std::shared_ptr<qx::ado::Recordset> rows)
{
    // The page is the Qt parent, and m_pList is a QPointer, so it turns null by itself when the
    // list is destroyed.
    m_pList = m_pUser->IsHeadUser() ? new ctl::CListCnt(this) : new ctl::CChoiceCnt(this);
    ComPtr<IFlgInstance> instance;
    // Without a data factory the instance stays null and is passed on as null.
    if (IFlgDataFactory* factory = m_pUser->DataFactory()) factory->QueryInterface(IFlgInstance::iid, instance.putVoid());
    m_pList->SetConfig(&kRightsList, columns.data(), static_cast<int>(columns.size()), &table, 1, instance.get(), nullptr);
    // Rows made by the caller have to be handed over before Init; without them the list reads the
    // table from its description.
    if (rows) m_pList->SetMainRecordset(std::move(rows));
    m_pList->Init(item(kIdLista));
}

CSlPersonelPP_UprawQv::CSlPersonelPP_UprawQv(CCoQvSlPersonel* user)
    : CSlPersonelRightsPage(user, kUprawnienia, kDlgUprawQv)
{
}

void CSlPersonelPP_UprawQv::SubclassControls()
{
    // Static, because the list is configured with pointers to the columns and the table. No rows
    // are passed below, so the list queries qpd_Uprawnienie itself.
    static const std::vector<ctl::CVelColInfo> columns{ListColumn(1, "qupr_Id", "id", 0, false),
                                                       ListColumn(2, "qupr_Modul", "Grupa", 60, true),
                                                       ListColumn(3, "qupr_Nazwa", "Nazwa", 100, true)};
    static const ctl::CVelTableInfo table{0, 0, 0, "uprawnienia", "qpd_Uprawnienie", "qupr_Id", nullptr, nullptr, 0, 0};
    CreateList(columns, table, nullptr);
}

CSlPersonelPP_UprawQX::CSlPersonelPP_UprawQX(CCoQvSlPersonel* user)
    : CSlPersonelRightsPage(user, kUprawnieniaQX, kDlgUprawQX)
{
    for (const ProgramFilter& program : kPrograms) onCommand(program.control, [this] { Requery(); });
}

long CSlPersonelPP_UprawQX::ProgramMask() const
{
    // With only the boxes 5080 and 5082 ticked the mask is 1 | 4 = 5. A missing box counts as
    // unticked, and with none ticked the mask is 0, which matches no right in ReadRights.
    long mask = 0;
    for (const ProgramFilter& program : kPrograms)
        if (auto* box = qobject_cast<QAbstractButton*>(item(program.control)); box && box->isChecked()) mask |= program.bit;
    return mask;
}

void CSlPersonelPP_UprawQX::SubclassControls()
{
    // The filters are ticked before ReadRights below, because the query takes its mask from the
    // boxes. The first list therefore shows the rights of all six programs.
    for (const ProgramFilter& program : kPrograms)
        if (auto* box = qobject_cast<QAbstractButton*>(item(program.control))) box->setChecked(true);
    static const std::vector<ctl::CVelColInfo> columns = [] {
        std::vector<ctl::CVelColInfo> all{ListColumn(1, "Id", "Id", 0, false)};
        // The six programs take the column identifiers 2 to 7, and the group and name follow as 8
        // and 9. A new program in kPrograms means moving those two fixed numbers.
        for (std::size_t i = 0; i < std::size(kPrograms); ++i) {
            const ProgramFilter& program = kPrograms[i];
            ctl::CVelColInfo column = CellColumn(ListColumn(static_cast<std::int32_t>(2 + i), program.field, program.name, 15, true),
                                                 ctl::vftCheck, nullptr, "cx=15\ncy=15\nval=0\n1");
            column.szHeaderCaption = program.shortName;
            all.push_back(column);
        }
        all.push_back(ListColumn(8, "Modul", "Grupa", 35, true));
        all.push_back(ListColumn(9, "Nazwa", "Nazwa", 80, true));
        return all;
    }();
    static const ctl::CVelTableInfo table{0, 0, 0, "uprawnienia", "qpd_UprawnienieQX", "Id", nullptr, nullptr, 0, 0};
    // The list is made whatever the query gives: a failed one leaves it without rows.
    std::shared_ptr<qx::ado::Recordset> rows;
    try {
        rows = ReadRights();
    } catch (const std::exception&) {
        // An empty recordset built in memory with the fields in the same order as the query: Id,
        // the programs, Modul, Nazwa. The order matters because the list binds by place, and the
        // fields have to be appended before open().
        rows = qx::ado::Recordset::create();
        rows->fields().append("Id", qx::ado::adInteger, 4, qx::ado::adFldMayBeNull);
        for (const ProgramFilter& program : kPrograms)
            rows->fields().append(program.field, qx::ado::adInteger, 4, qx::ado::adFldMayBeNull);
        for (const char* text : {"Modul", "Nazwa"})
            rows->fields().append(text, qx::ado::adVarWChar, 255, qx::ado::adFldMayBeNull);
        rows->open();
    }
    CreateList(columns, table, std::move(rows));
}

void CSlPersonelPP_UprawQX::Requery()
{
    // A failed query leaves the list with the rows it had.
    try {
        // Until CreateList has run there is no list, and a filter change queries nothing.
        // ReadRights runs before the replacement, so when it throws the old rows have not been
        // touched.
        if (ctl::CListCnt* list = List()) list->ReplaceMainRecordset(ReadRights(), 1);
    } catch (const std::exception&) {
    }
}

std::shared_ptr<qx::ado::Recordset> CSlPersonelPP_UprawQX::ReadRights()
{
    // The columns in the list's order: the list binds a field by its place.
    std::string sql = "SELECT qugt_Id AS Id";
    // Turns the program bits of a right into one 0/1 column for each program. A right with
    // qugt_Program = 5 gives DRV 1, TMR 0, BRS 1 and 0 for the rest.
    for (const ProgramFilter& program : kPrograms)
        sql += ", CASE WHEN qugt_Program & " + std::to_string(program.bit) + " = 0 THEN 0 ELSE 1 END AS " + program.field;
    // A right stays when it shares at least one bit with the mask. For mask 5, a right with bits 6
    // stays (6 & 5 = 4) and one with bits 2 drops out.
    sql += ", qugt_Modul AS Modul, qugt_Nazwa AS Nazwa FROM qpd_UprawnienieQX"
           " WHERE (qugt_Program & ?) > 0 ORDER BY qugt_Modul, qugt_Nazwa";
    return openRights(*interfaces::RequireOfficeConnection(m_pUser->DataFactory()), sql,
                      {Variant(static_cast<std::int32_t>(ProgramMask()))});
}

void CSlPersonelRightsPage::OnLoadData(ctl::CFlgDataExchange&)
{
    ctl::CChoiceGrid* choices = Choices();
    if (!choices) return;
    // A new user is offered every right; the head unticks what he withholds.
    if (m_pUser->IsFreshUser()) {
        choices->SelectAll();
        return;
    }
    // The two data sets name the column with the right's identifier differently, so the page's set
    // decides which is read.
    const char* column = m_nWhich == kUprawnienia ? "quup_IdUprawnienie" : "quug_IdUprawnienie";
    // The clone has a cursor of its own, so walking it to the end does not move the position in
    // the user's rows.
    const auto rows = m_pUser->Rows(m_nWhich)->clone(qx::ado::adLockReadOnly);
    for (; !rows->eof(); rows->moveNext()) {
        const Variant right = rows->fields()[column].value();
        // Values that are not 32-bit integers, nulls among them, are passed over.
        if (right.vt() == VT_I4) choices->AddId(right.get<VT_I4>(), 0);
    }
}

void CSlPersonelRightsPage::OnSaveData(ctl::CFlgDataExchange&)
{
    ctl::CChoiceGrid* choices = Choices();
    if (!choices) return;
    // The page's set is emptied first and then filled with the ticked rights, so an unticked right
    // disappears without being looked for. The check for a choice list has to come before this, or
    // the head's rights would be cleared with nothing to put back.
    qx::com::check(m_pUser->RightsClear(m_nWhich));
    long right = 0;
    for (BOOL more = choices->GetFirstCheckedID(right, 0); more; more = choices->GetNextCheckedID(right, 0))
        qx::com::check(m_pUser->RightsGrant(Variant(static_cast<std::int32_t>(right)), m_nWhich));
}

CSlPersonelDlg::CSlPersonelDlg(CCoQvSlPersonel* user, QWidget* parent)
    : CFlgObjectPropertyDlg(user, DelloraTemplate(kDlgPersonel), parent), m_pUser(user),
      m_pProgramRights(std::make_unique<CSlPersonelPP_UprawQv>(user)),
      m_pSiblingRights(std::make_unique<CSlPersonelPP_UprawQX>(user))
{
    // AddPage gets plain pointers; the pages themselves belong to the unique_ptr members and live
    // as long as the dialog.
    AddPage(m_pProgramRights.get());
    AddPage(m_pSiblingRights.get());
    static constexpr CTRL_ID_TO_CMD kModifiedBy[] = {{kCtlImie, EN_CHANGE}, {kCtlNazwisko, EN_CHANGE}};
    SetCtrlIdsForModified(kModifiedBy, 2);
    SetFlxProfileSection("SlPersonelDlg");
    m_strHelpTopic = "Personel";
    // The password control is a hyperlink that opens the password dialog. Leaving the surname
    // proposes an identifier, and entering the identifier selects it whole, so that typing
    // replaces the proposal.
    onControl(kCtlHaslo, qx::ui::notifyCommandCode(ctl::HLN_ACTIVATE), [this] { ChangePassword(); });
    onControl(kCtlNazwisko, EN_KILLFOCUS, [this] { FillIdentifierFromInitials(); });
    onControl(kCtlIdentyfikator, EN_SETFOCUS, [this] {
        if (auto* edit = qobject_cast<QLineEdit*>(item(kCtlIdentyfikator))) edit->selectAll();
    });
}

CSlPersonelDlg::~CSlPersonelDlg() = default;

// Any value other than kUprawnienia gives the sibling programs' page.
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
    // The head's active box is shown but cannot be changed.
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

// The pages are created before the base class saves, because a page without a list has no ticks to
// save. For an existing user an unopened page may stay that way: its OnSaveData returns before
// RightsClear, so the stored rights are kept.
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
    // The last argument is the type in which the value goes into the field: text for the names and
    // identifier, a boolean for the status.
    ctl::DSX_Text(dx, kCtlImie, rows, "quz_Imie", VT_BSTR);
    ctl::DSX_Text(dx, kCtlNazwisko, rows, "quz_Nazwisko", VT_BSTR);
    ctl::DSX_Text(dx, kCtlIdentyfikator, rows, "quz_Identyfikator", VT_BSTR);
    ctl::DSX_Check(dx, kCtlAktywny, rows, "quz_Status", VT_BOOL);
}

void CSlPersonelDlg::FillIdentifierFromInitials()
{
    // An identifier already there is left alone, so this only fills an empty field.
    if (!qx::ui::windowText(item(kCtlIdentyfikator)).empty()) return;
    // Names starting with "A" and "Ż" give "AŻ". One empty name leaves a single initial, and with
    // both empty the field is not touched.
    const std::string initials =
        firstLetter(qx::ui::windowText(item(kCtlImie))) + firstLetter(qx::ui::windowText(item(kCtlNazwisko)));
    if (!initials.empty()) qx::ui::setWindowText(item(kCtlIdentyfikator), initials);
}

void CSlPersonelDlg::ChangePassword()
{
    CZmianaHaslaDlg dialog(m_pUser, this);
    // By OK the new password is already in the user object. Marking this dialog modified makes it
    // count as a change here; cancelling leaves the state as it was.
    if (dialog.DoModal() == IDOK) SetModified(true);
}

CZmianaHaslaDlg::CZmianaHaslaDlg(CCoQvSlPersonel* user, QWidget* parent)
    : CFlgDialog(DelloraTemplate(kDlgZmianaHasla), parent), m_pUser(user)
{
    m_strHelpTopic = "Haslo";
    SetColorWindowBkgnd(kIdBand);
}

void CZmianaHaslaDlg::SubclassControls()
{
    // Both fields get the same limit; with different limits a long password could be cut in one of
    // them and never match.
    for (const int id : {kCtlNoweHaslo, kCtlPotwierdzenie})
        if (auto* edit = qobject_cast<QLineEdit*>(item(id))) edit->setMaxLength(kMaxPassword);
}

void CZmianaHaslaDlg::OnSaveData(ctl::CFlgDataExchange& dx)
{
    const std::string typed = qx::ui::windowText(item(kCtlNoweHaslo));
    // Different entries report an error on the first field and never reach SetPassword. Two empty
    // fields are equal, so the empty text is passed on and SetPassword's result decides.
    if (typed != qx::ui::windowText(item(kCtlPotwierdzenie))) {
        dx.AddError(kCtlNoweHaslo, "Hasło i potwierdzenie musi być takie samo.");
        return;
    }
    // A refusal by the user object is shown as an error on the password field, with the
    // description taken from the error information of its IFlgItem interface.
    const HRESULT hr = m_pUser->SetPassword(typed);
    if (FAILED(hr))
        dx.AddError(kCtlNoweHaslo,
                    ctl::CGetErrorInfo(hr, static_cast<IFlgItem*>(m_pUser), IFlgItem::iid).Description().c_str());
}

} // namespace qx::dellora
