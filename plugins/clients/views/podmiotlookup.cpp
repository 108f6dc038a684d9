#include "plugins/clients/views/podmiotlookup.h"

#include "controls/dialogs/dialogtemplates.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "plugins/clients/common/userrestriction.h"

namespace qx::entara {

namespace {

void registerTemplate()
{
    static const bool registered = [] {
        constexpr DWORD tab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        controls::RegisterDialogTemplate(
            controls::TemplateKey(kDlgPodmiotLookup),
            {"Lista klientów", {320, 200}, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
             {{"Static", "", 1151, {7, 7, 306, 162}, WS_CHILD | WS_VISIBLE},
              {"Static", "", 1167, {0, 0, 320, 176}, WS_CHILD},
              {"Button", "OK", IDOK, {153, 179, 50, 14}, tab | BS_DEFPUSHBUTTON},
              {"Button", "Anuluj", IDCANCEL, {208, 179, 50, 14}, tab},
              {"Button", "Pomoc", 9, {263, 179, 50, 14}, tab}}});
        return true;
    }();
    (void)registered;
}

} // namespace

void CCoPodmiotLookup::AddResultFields(ado::Recordset& result)
{
    result.fields().append("qkh_NazwaPelna", ado::adVarWChar, 255);
}

void CCoPodmiotLookup::FillResultRow(ado::Recordset& source)
{
    const com::Variant name = source.fields()[1L].value();
    Result()->fields()["qkh_NazwaPelna"].setValue(name);
    Result()->fields()["Nazwa"].setValue(name);
}

int CCoPodmiotLookup::RunDialog(QWidget* parent)
{
    CPodmiotLookupDlg dialog(this, parent);
    return dialog.DoModal();
}

CPodmiotLookupDlg::CPodmiotLookupDlg(CCoPodmiotLookup* lookup, QWidget* parent)
    : CFlgLookupDlg(lookup, kDlgPodmiotLookup, parent), m_nUser(GetUserRestriction(lookup->Instance()))
{
    registerTemplate();
    m_strHelpTopic = "Lista_klientow";
    m_arrWatched = {kPodmiot.clsid};
    SetFlxProfileSection("PodmiotLookupDlg");
    SetColorWindowBkgnd(1167);
}

std::vector<flg::CFlgLookupDlg::Column> CPodmiotLookupDlg::ListColumns()
{
    return {{"qkh_NazwaPelna", "Klient"}, {"qkh_Nazwa", "Nazwa podmiotu"}};
}

std::shared_ptr<ado::Recordset> CPodmiotLookupDlg::ListRows()
{
    std::string where = "qkh_Aktywny";
    AppendWhere(where, GetUserClientsWhere(m_nUser));
    auto rows = ado::Recordset::create();
    auto command = flg::boundCommand(interfaces::RequireOfficeConnection(m_pLookup->Instance()),
                                     "SELECT qkh_Id, qkh_NazwaPelna, qkh_Nazwa FROM qkh__Kontrahent WHERE " + where +
                                         " ORDER BY qkh_NazwaPelna",
                                     {});
    rows->open(*command, ado::adOpenStatic, ado::adLockReadOnly);
    return rows;
}

} // namespace qx::entara
