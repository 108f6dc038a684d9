/*
 * Shows tasks in a configured grid and narrows them by performer. The static table and column
 * descriptions tell the grid what to select, and the filter panel supplies the extra condition
 * through GetWhere, which first takes over the choice on screen. The performer starts as the
 * logged-in user, so the condition is meaningful even before the panel has a window. Title and
 * filter windows are created on first request.
 */
#include "plugins/clients/tasks/templatesview.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/fill.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/hyperlink.h"
#include "interfaces/officeconnection.h"
#include "platform/base/format.h"
#include "plugins/clients/common/classes.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/textcolumn.h"
#include "plugins/clients/common/linklist.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "plugins/clients/services/menus.h"
#include "plugins/clients/services/services.h"

#include <array>

namespace qx::entara {

using controls::CVelColInfo;
using controls::kDefaultColor;

namespace {

void registerTaskTemplatesViewTemplates()
{
    static const bool registered = [] {
        controls::RegisterDialogTemplate(
            controls::TemplateKey(kTemplatesFilterTemplate),
            {"", {300, 14}, WS_CHILD, 8,
             {{"Static", "Wykonawca:", 1266, {4, 3, 42, 9}, kFilterLabelStyle},
              {"vel_combohyperlink", "", kPerformerCombo, {48, 3, 120, 9},
               WS_CHILD | WS_VISIBLE | WS_TABSTOP | controls::HLS_MENUTEXT}}});
        return true;
    }();
    (void)registered;
}

const controls::CVelListInfo kTemplatesList{0,        0, nullptr, 0, 1, 1, 1, 0, 1, 2, 1, 18, 18, 15,
                                            "Zadania", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 1};

// The user table is joined twice, once for the creator and once for the performer, so each join
// needs its own alias. The name expressions in the columns below refer to these aliases and have
// to be changed together with them.
const std::array<controls::CVelTableInfo, 3> kTemplatesTables{{
    {0, 0, 0, "Zadanie", "qzd__Zadanie", "qzd_Id", nullptr, nullptr, 0, 0},
    {1, 1, 0, "Tworca", "qpd_Uzytkownik", "quz_Id", "qzd_IdTworcy", nullptr, 1, 0},
    {2, 1, 0, "Wykonawca", "qpd_Uzytkownik", "quz_Id", "qzd_IdWykonawcy", nullptr, 1, 0},
}};

// The alias passed here has to equal the name after AS in the expression, since both name the same
// result column. The table argument is the number of the joined user table: 1 for the creator, 2
// for the performer.
CVelColInfo personColumn(std::int32_t id, const char* expression, const char* alias, const char* caption,
                         std::int32_t table)
{
    CVelColInfo column = textColumn(id, expression, caption, 50, true, table);
    column.bExpression = 1;
    column.szAlias = alias;
    return column;
}

const std::array<CVelColInfo, 7> kTemplatesColumns{
    identifierColumn(1, "qzd_Id"),
    textColumn(2, "qzd_Tytul", "Tytul", 100, true),
    textColumn(3, "qzd_Tresc", "Treść", 150, true),
    identifierColumn(4, "qzd_IdTworcy"),
    personColumn(5, "Tworca.quz_Nazwisko || ' ' || Tworca.quz_Imie AS qzd_Tworca", "qzd_Tworca", "Twórca", 1),
    identifierColumn(6, "qzd_IdWykonawcy"),
    personColumn(7, "Wykonawca.quz_Nazwisko || ' ' || Wykonawca.quz_Imie AS qzd_Wykonawca", "qzd_Wykonawca",
                 "Wykonawca", 2),
};

// An instance without login information and a failed call both give kNoneId, which GetWhere treats
// as no restriction.
long loggedInUser(IFlgInstance* instance)
{
    const auto login = com::ComPtr<IFlgInstance>(instance).tryAs<IFlgLoginInfo>();
    long user = kNoneId;
    if (!login || FAILED(login->get_UserId(&user)))
        return kNoneId;
    return user;
}

} // namespace

// The performer is read from the parameter, not from m_pInstance: m_nPerformer is declared first
// and so is initialised before that member is set.
CZadaniaWzorceFilterDlg::CZadaniaWzorceFilterDlg(IFlgInstance* instance, QWidget* parent)
    : CFlgFilterDlg(kTemplatesFilterTemplate, parent), m_nPerformer(loggedInUser(instance)), m_pInstance(instance)
{
    registerTaskTemplatesViewTemplates();
    static const CTRL_ID_TO_CMD modifiers[] = {{kPerformerCombo, controls::HLN_COMMAND}};
    SetCtrlIdsForModified(modifiers, 1);
}

// Without an office connection the list stays unfilled and m_nPerformer keeps its value.
void CZadaniaWzorceFilterDlg::OnLoadData(controls::CFlgDataExchange& dx)
{
    const auto connection = interfaces::OfficeConnectionIfAny(m_pInstance.get());
    if (!connection)
        return;
    QWidget* performers = ui::dialogItem(this, kPerformerCombo);
    fillLinkList(performers, connection,
                 "SELECT quz_Id, quz_Nazwisko, quz_Imie FROM qpd_Uzytkownik ORDER BY quz_Nazwisko, quz_Imie",
                 {"quz_Id", "%1!ls! %2!ls!", {"quz_Nazwisko", "quz_Imie"}});
    // This entry has to exist before the selection below, or a saved choice of kAnyId would have
    // nothing to match.
    addLinkEntry(performers, "(dowolny)", kAnyId, 0);
    selectLinkEntry(performers, m_nPerformer);
}

void CZadaniaWzorceFilterDlg::OnSaveData(controls::CFlgDataExchange& dx)
{
    m_nPerformer = chosenLinkEntry(ui::dialogItem(this, kPerformerCombo), kNoneId);
}

// The performer 2 gives "qzd_IdWykonawcy=2"; kAnyId and kNoneId give an empty text, so no
// condition is added. The controls are read just when the window exists; until then the value set
// by the constructor counts.
std::string CZadaniaWzorceFilterDlg::GetWhere()
{
    if (isCreated())
        SaveData();
    if (m_nPerformer == kAnyId || m_nPerformer == kNoneId)
        return {};
    return base::format("qzd_IdWykonawcy=%d", int(m_nPerformer));
}

CZadaniaWzorceSvcView::CZadaniaWzorceSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
    // "Dodaj", "Popraw", "Usuń", "Pokaż" and "Drukuj" of a task.
    : CFlgGridView(service, frame, instance,
                   {flg::RecordCommand::Add, flg::RecordCommand::Edit, flg::RecordCommand::Delete,
                    flg::RecordCommand::Print, flg::RecordCommand::Show}),
      m_wndFilter(instance, nullptr)
{
    m_aItem[0].clsid = kZadanie.clsid;
    m_strSection = "Tarvik.ZadaniaWzorce";
    // The list is handed pointers to the descriptions, which live as long as the program because
    // they are namespace constants. The section name is passed here too, so it has to be set
    // first.
    m_wndList.SetConfig(&kTemplatesList, kTemplatesColumns.data(), int(kTemplatesColumns.size()),
                        kTemplatesTables.data(), int(kTemplatesTables.size()), instance, m_strSection.c_str());
    // When the menu or its entry cannot be found, the list simply goes without the extra commands.
    if (auto menu = LoadEntaraMenu(kMenuContext); menu && ui::menuItemAt(menu.get(), kContextZadaniaWzorce))
        m_wndList.SetViewAppendMenu(ui::menuItemAt(menu.get(), kContextZadaniaWzorce)->menu(), flg::ID_OBJECT_EDIT);
    LoadAssocServices(instance, kZadaniaWzorceSvc.progId);
}

QWidget* CZadaniaWzorceSvcView::GetTitleWnd()
{
    if (!m_wndTitle.isCreated()) {
        m_wndTitle.SetAssociations(this);
        m_wndTitle.Create(this);
    }
    return &m_wndTitle;
}

QWidget* CZadaniaWzorceSvcView::GetFilterWnd()
{
    if (!m_bFilterCreated) {
        // Set before Create, so that a request for the filter arriving while the window is being
        // made does not create it a second time.
        m_bFilterCreated = true;
        m_wndFilter.Create(this);
    }
    return &m_wndFilter;
}

template <>
flg::CFlgServiceView* CCoZadaniaWzorceSvc::CreateViewObject()
{
    return new CZadaniaWzorceSvcView(this, Frame(), Instance());
}

} // namespace qx::entara
