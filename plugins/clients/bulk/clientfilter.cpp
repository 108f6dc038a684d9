/*
 * Lets the user narrow a client list by group and by feature, and turns the two choices into an
 * SQL condition. The constructor registers the dialog's template and names the notifications that
 * count as a change. Loading fills both links from the office's dictionaries through
 * m_pConnection, which has to be set by then. GetWhere saves the links back into m_nGroup and
 * m_nFeature before it builds the condition from them.
 */
#include "plugins/clients/bulk/clientfilter.h"

#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/hyperlink.h"
#include "plugins/clients/common/linklist.h"

namespace qx::entara {

namespace {

void registerFilterTemplate()
{
    // The static's initialiser runs once in the process, so further dialogs find the template
    // already registered.
    static const bool registered = [] {
        constexpr DWORD choice = WS_CHILD | WS_VISIBLE | WS_TABSTOP | controls::HLS_MENUTEXT;
        controls::RegisterDialogTemplate(
            controls::TemplateKey(kDlgAkcjaWizFilter),
            {"", {300, 14}, WS_CHILD, 8,
             {{"Static", "Klienci z grupy: ", 0xFFFF, {0, 2, 56, 10}, kFilterLabelStyle},
              {"vel_combohyperlink", "", kCtlWizFilterGroup, {56, 2, 60, 10}, choice},
              {"Static", ", z cechą: ", 0xFFFF, {116, 2, 40, 10}, kFilterLabelStyle},
              {"vel_combohyperlink", "", kCtlWizFilterFeature, {156, 2, 60, 10}, choice}}});
        return true;
    }();
    (void)registered;
}

// "(dowolna)", "(brak)", then the dictionary's rows by name; the stored choice, or "(dowolna)" when
// the dictionary has lost it.
void fillDictionary(controls::CFlgDataExchange& dx, int control, const std::shared_ptr<ado::Connection>& connection,
                    const char* sql, const char* id, const char* name, long& chosen)
{
    QWidget* link = dx.Control(control);
    // Without the control the stored choice stays as it is.
    if (!link)
        return;
    fillLinkList(link, connection, sql, {id, "%1!ls!", {name}});
    // Both entries go in at position 0 after the rows are loaded, so the later one ends on top:
    // "(dowolna)", "(brak)", then the dictionary. Swapping the calls would swap them.
    addLinkEntry(link, "(brak)", kNoneId, 0);
    addLinkEntry(link, "(dowolna)", kAnyId, 0);
    DLX_LBIdentOrDefault(dx, control, chosen, kAnyId);
}

} // namespace

CAkcjaWizFilterDlg_Podmiot::CAkcjaWizFilterDlg_Podmiot(QWidget* parent)
    : CFlgFilterDlg(kDlgAkcjaWizFilter, parent)
{
    registerFilterTemplate();
    // A link tells its choice with its command notification.
    static const CTRL_ID_TO_CMD kModified[] = {{kCtlWizFilterGroup, controls::HLN_COMMAND},
                                               {kCtlWizFilterFeature, controls::HLN_COMMAND}};
    // The count must match the entries of kModified; the array is static, so it outlives the
    // constructor.
    SetCtrlIdsForModified(kModified, 2);
}

void CAkcjaWizFilterDlg_Podmiot::OnLoadData(controls::CFlgDataExchange& dx)
{
    fillDictionary(dx, kCtlWizFilterGroup, m_pConnection,
                   "SELECT qgkh_Id,qgkh_Nazwa FROM qsl_GrupaKh ORDER BY qgkh_Nazwa", "qgkh_Id", "qgkh_Nazwa", m_nGroup);
    fillDictionary(dx, kCtlWizFilterFeature, m_pConnection,
                   "SELECT qckh_Id,qckh_Nazwa FROM qsl_CechaKh ORDER BY qckh_Nazwa", "qckh_Id", "qckh_Nazwa",
                   m_nFeature);
    // Marked as modified right after loading, so that the page reads its list for the initial
    // choice too, not just after a change.
    SetModified(true);
}

void CAkcjaWizFilterDlg_Podmiot::OnSaveData(controls::CFlgDataExchange& dx)
{
    // kAnyId is the fallback here as it is in loading, so a link without a choice does not
    // restrict the list.
    m_nGroup = chosenLinkEntry(dx.Control(kCtlWizFilterGroup), kAnyId);
    m_nFeature = chosenLinkEntry(dx.Control(kCtlWizFilterFeature), kAnyId);
}

std::string CAkcjaWizFilterDlg_Podmiot::GetWhere()
{
    // Before the window exists there are no links to read, and the members serve as they stand:
    // kAnyId unless the owner has set them.
    if (isCreated()) {
        controls::CFlgDataExchange dx(nullptr, this, GetTemplateName(), false);
        OnSaveData(dx);
    }
    return GetGroupFeatureWhere(static_cast<std::int32_t>(m_nGroup), static_cast<std::int32_t>(m_nFeature));
}

} // namespace qx::entara
