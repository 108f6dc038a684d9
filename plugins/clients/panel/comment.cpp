/*
 * Keeps one comment about a client and edits its text in a small dialog that can be resized. The
 * record works on row set 0: OnNew fills the client, the date and the user of a fresh row, the
 * dialog carries the text between that row and its edit field, and OnValidate sets the user again
 * and asks for a text. Both places that write the user go through CurrentUser and store null when
 * it gives kNoneId.
 */
#include "plugins/clients/panel/comment.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "platform/com/com_error.h"
#include "platform/ui/message.h"
#include "plugins/clients/common/helpers.h"

namespace qx::entara {

using com::Variant;

namespace {

constexpr FLG_DATA_DEF kCommentDefinition[] = {
    {0, 0, 0, "Komentarz", "qkh_Komentarz", "qkk_Id", "", "*", "", 0, 0},
};

void registerCommentTemplate()
{
    static const bool registered = [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD tab = child | WS_TABSTOP;
        controls::RegisterDialogTemplate(
            controls::TemplateKey(kCommentDialog),
            {"Komentarz", {240, 100}, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 8,
             {{"Static", "", kCommentPanel, {0, 0, 240, 72}, child},
              {"Edit", "", kCommentText, {7, 7, 226, 58},
               tab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN},
              {"Button", "OK", IDOK, {75, 79, 50, 14}, tab | BS_DEFPUSHBUTTON},
              {"Button", "Anuluj", IDCANCEL, {129, 79, 50, 14}, tab},
              {"Button", "Pomoc", 9, {183, 79, 50, 14}, tab}}});
        return true;
    }();
    (void)registered;
}

} // namespace

CCoKomentarz::CCoKomentarz()
{
    SetDefinitions(kCommentDefinition, long(std::size(kCommentDefinition)));
    m_nLockType = kLockComment;
    m_nRightAdd = kRightCommentAdd;
    m_nRightEdit = kRightCommentEdit;
    m_nRightDelete = kRightCommentDelete;
}

IUnknown* CCoKomentarz::findInterface(REFIID iid)
{
    if (iid == IKomentarz::iid)
        return static_cast<IKomentarz*>(this);
    return CComFlgObject::findInterface(iid);
}

long CCoKomentarz::CurrentUser()
{
    long user = kNoneId;
    // The pointer is tested before it is used: a host without IFlgLoginInfo and a failed call both
    // end in kNoneId.
    if (const auto login = com::ComPtr<IUnknown>(DataFactory()).tryAs<IFlgLoginInfo>(); !login ||
        FAILED(login->get_UserId(&user)))
        return kNoneId;
    return user;
}

HRESULT CCoKomentarz::OnNew(const Variant& client)
{
    // Only a 32-bit integer names a client here; an empty or null context, or kNoneId, is refused
    // before the row is touched.
    if (client.vt() != VT_I4 || client.get<VT_I4>() == kNoneId)
        return E_INVALIDARG;
    const auto row = Rows(0);
    auto& f = row->fields();
    f["qkk_IdKontrahent"].setValue(client);
    f["qkk_Data"].setValue(Variant(com::OleDateTime::now()));
    const long user = CurrentUser();
    f["qkk_IdUzytkownik"].setValue(user == kNoneId ? Variant::null() : Variant(std::int32_t(user)));
    row->update();
    return S_OK;
}

HRESULT CCoKomentarz::OnValidate()
{
    // The last one to save a comment is its user.
    const long user = CurrentUser();
    const auto row = Rows(0);
    row->fields()["qkk_IdUzytkownik"].setValue(user == kNoneId ? Variant::null() : Variant(std::int32_t(user)));
    row->update();
    // The user is already written when the text is checked, so the row keeps the new user even if
    // the text is found missing.
    CheckRequiredText("qkk_Tresc", kCommentDialog, kCommentText, "Proszę podać treść komentarza.", 0, E_FAIL);
    return S_OK;
}

int CCoKomentarz::DoModal(QWidget* parent)
{
    CKomentarzDlg dialog(this, parent);
    return dialog.DoModal();
}

CKomentarzDlg::CKomentarzDlg(flg::CComFlgObject* record, QWidget* parent) : CFlgObjectDlg(record, kCommentDialog, parent)
{
    // The base has only been given the template's number, so the template is registered here,
    // ahead of DoModal building the window.
    registerCommentTemplate();
    static const CTRL_ID_TO_CMD modifiers[] = {{kCommentText, EN_CHANGE}};
    SetCtrlIdsForModified(modifiers, 1);
    SetColorWindowBkgnd(kCommentPanel);
    SetFlxProfileSection("KomentarzDlg");
    m_bSizeGrip = true;
    m_strHelpTopic = "Komentarze";
}

void CKomentarzDlg::AddFlexConstraints()
{
    // The text takes up all the growth; the buttons, the help button 9 among them, keep their size
    // and move with the lower right corner.
    m_FlexPlugin->AddFlexConstraint(kCommentText, controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
    for (UINT button : {UINT(IDOK), UINT(IDCANCEL), 9u})
        m_FlexPlugin->AddFlexConstraint(button, controls::FLX_SHIFTRIGHT, controls::FLX_SHIFTDOWN);
}

void CKomentarzDlg::OnLoadData(controls::CFlgDataExchange& dx)
{
    controls::DLX_Text(dx, kCommentText, m_pObject->Rows(0), "qkk_Tresc");
}

void CKomentarzDlg::OnSaveData(controls::CFlgDataExchange& dx)
{
    const auto row = m_pObject->Rows(0);
    controls::DSX_Text(dx, kCommentText, row, "qkk_Tresc", VT_BSTR);
    row->update();
}

} // namespace qx::entara
