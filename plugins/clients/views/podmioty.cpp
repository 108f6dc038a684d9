/*
 * Shows the client list of the office with its title links and filter band, and runs the commands
 * on the current client or on all clients. The filter dialog holds its choices in m_filter; they
 * are refreshed from the links before use and turned into one SQL condition by Where, which also
 * adds the user restriction. The view creates both bands on first request, passes frame events to
 * the filter and stores the choices through the view configuration. Record commands take the
 * current row's client, check a right where one is tested here, and leave the work to the
 * functions of clientprograms or to the client record.
 */
#include "plugins/clients/views/podmioty.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/fill.h"
#include "controls/grid/gridinfo.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/hyperlink.h"
#include "interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/base/format.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "plugins/clients/common/associations.h"
#include "plugins/clients/common/dictionaries.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"
#include "plugins/clients/common/streamvalues.h"
#include "plugins/clients/common/tables.h"
#include "plugins/clients/common/userrestriction.h"
#include "plugins/clients/common/wholenumber.h"
#include "plugins/clients/records/podmiot.h"
#include "plugins/clients/services/menus.h"
#include "plugins/clients/services/services.h"
#include "plugins/clients/views/clientprograms.h"
#include "plugins/clients/wizard/podmiotwiz.h"

#include <array>
#include <span>
#include <vector>

namespace qx::entara {

using com::ComPtr;
using com::Variant;
using namespace controls;

namespace {

const CVelListInfo kListInfo{0,  1,  nullptr, 0,  1,          1,           1,       0, 1, 4, 1, 18,
                             18, 15, "Podmioty", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 1};

// The table argument is the first number of a kTables row, not the row's position: 1 is the
// contact person, 2 the group, 3 the status table, although the status row stands second. Fields
// not set here stay zero.
CVelColInfo textColumn(std::int32_t id, const char* field, const char* caption, std::int32_t width, bool shown,
                       std::int32_t table = 0)
{
    CVelColInfo c{};
    c.bAllowShow = 1;
    c.bAllowSort = 1;
    c.nCellType = vftText;
    c.szField = field;
    c.szCaption = caption;
    c.nWidth = width;
    c.bVisible = shown;
    c.clrCellBack = c.clrCellText = c.clrHeaderBack = c.clrHeaderText = c.clrSumBack = c.clrSumText = kDefaultColor;
    c.nTableID = table;
    c.nColumnID = id;
    return c;
}

// The key is never offered to the user as a column, yet it is forced into the SQL so that a row
// can be traced to its client.
CVelColInfo keyColumn()
{
    CVelColInfo c = textColumn(1, "qkh_Id", "qkh_Id", 0, false);
    c.bForceInSQL = 1;
    c.bAllowShow = 0;
    return c;
}

// The list is static because SetConfig receives a pointer into it. The array size has to follow
// the number of entries: with a size too large, the rest would be zeroed columns without a field
// or id.
const std::array<CVelColInfo, 19>& columns()
{
    static const std::array<CVelColInfo, 19> list{
        keyColumn(),
        clientStateColumn(ClientStateColumn::activity, 2),
        clientStateColumn(ClientStateColumn::bookkeepingForm, 3),
        clientStateColumn(ClientStateColumn::payrollForm, 4),
        clientStateColumn(ClientStateColumn::linkStatus, 5, 3),
        textColumn(6, "qkh_NazwaPelna", "Klient", 100, true),
        textColumn(7, "qkh_Nazwa", "Nazwa podmiotu", 800, false),
        textColumn(8, "qkh_NIP", "NIP", 80, false),
        textColumn(9, "qkh_Miejscowosc", "Miejscowość", 100, true),
        textColumn(10, "qkh_Kod", "Kod pocztowy", 100, false),
        textColumn(11, "qkh_Adres", "Adres", 100, true),
        textColumn(12, "qkh_Wojewodztwo", "Województwo", 100, false),
        textColumn(13, "qkh_Panstwo", "Państwo", 100, false),
        textColumn(14, "qkh_UrzadSkarbowy", "Urząd skarbowy", 100, false),
        textColumn(15, "qkh_Telefon", "Telefon", 80, false),
        textColumn(16, "qkh_EMail", "E-mail", 100, false),
        textColumn(17, "qpk_Nazwisko", "Osoba kontaktowa", 100, true, 1),
        textColumn(18, "qpk_TelefonPodst", "Telefon osoby kontaktowej", 80, true, 1),
        textColumn(19, "qgkh_Nazwa", "Grupa", 100, false, 2),
    };
    return list;
}

// The client table leads. The contact person and the group are reached through the client's own
// qkh_IdOsobaKontakt and qkh_IdGrupa, the status row through qsb_IdKontrahent.
const CVelTableInfo kTables[] = {
    {0, 0, 0, "PD", "qkh__Kontrahent", "qkh_Id", "", "", 0, 0},
    {3, 1, 0, "Status", "qkh_StatusBD", "qsb_IdKontrahent", "qsb_IdKontrahent", "", 0, 0},
    {1, 1, 0, "Osoba", "qkh_OsobaKontakt", "qpk_Id", "qkh_IdOsobaKontakt", "", 1, 0},
    {2, 1, 0, "Gr", "qsl_GrupaKh", "qgkh_Id", "qkh_IdGrupa", "", 1, 0},
};

// The filter's fixed choices.
struct LinkItem {
    const char* text;
    // Stored as the line's item data and copied into the filter when the line is chosen, so it has
    // to be a value that PodmiotyFilter::Where understands.
    std::int32_t data;
};
const LinkItem kStatusItems[] = {{"(dowolny)", kAnyId}, {"aktywny ", 1}, {"nieaktywny", 0}};
const LinkItem kProgramItems[] = {{"(dowolny program)", kAnyId},
                                  {"Tammer QX", ckSimpleBooks},
                                  {"Kelvex QX", ckFullLedger},
                                  {"Solvane QX", ckFullPayroll},
                                  {"Brisel QX", ckSmallPayroll}};

// Right to add many clients at once, and to set a client's time points.
constexpr long kRightClientBulkAdd = 1006;
constexpr long kRightTimePoints = 1008;

// Both the filter and the title window call this from their constructors; the static flag makes
// the registration happen once, whichever comes first. It has to be done before either window is
// created.
void registerClientListTemplates()
{
    static const bool registered = [] {
        constexpr DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        constexpr DWORD choice = link | HLS_MENUTEXT;
        constexpr DWORD text = WS_CHILD | WS_VISIBLE;
        // The band sizes its statics to their text exactly; a wrapping static would break a line there
        // (SS_LEFTNOWORDWRAP).
        constexpr DWORD bandText = text | 0xC;
        RegisterDialogTemplate(
            TemplateKey(kDlgPodmiotyTitle),
            {"", {420, 22}, WS_CHILD, 8,
             {{"vel_hyperlink", "Klienci", 1150, {4, 4, 80, 14}, link},
              {"vel_hyperlink", "Dodaj", ID_PODMIOT_DODAJ, {100, 7, 30, 10}, link},
              {"vel_hyperlink", "Popraw", ID_PODMIOT_POPRAW, {134, 7, 34, 10}, link},
              {"vel_hyperlink", "Pokaż", ID_PODMIOT_POKAZ, {172, 7, 30, 10}, link},
              {"vel_hyperlink", "Dane klienta w QX", ID_DANE_KLIENTA, {206, 7, 76, 10}, link},
              {"vel_hyperlink", "Uruchom", 1320, {286, 7, 40, 10}, link}}});
        // Each control starts where the one before it ends, so the band reads as one sentence: the
        // first text covers 0 to 66, its choice 66 to 116, the next text 116 to 206. The texts
        // share the id 0xFFFF because no code looks them up.
        RegisterDialogTemplate(
            TemplateKey(kDlgPodmiotyFilter),
            {"", {500, 14}, WS_CHILD, 8,
             {{"Static", "Klienci o statusie: ", 0xFFFF, {0, 2, 66, 10}, bandText},
              {"vel_combohyperlink", "", static_cast<int>(kCtlFilterStatus), {66, 2, 50, 10}, choice},
              {"Static", ", obsługiwani programem:", 0xFFFF, {116, 2, 90, 10}, bandText},
              {"vel_combohyperlink", "", static_cast<int>(kCtlFilterProgram), {206, 2, 76, 10}, choice},
              {"Static", ", z grupy:", 0xFFFF, {282, 2, 44, 10}, bandText},
              {"vel_combohyperlink", "", static_cast<int>(kCtlFilterGroup), {326, 2, 60, 10}, choice},
              {"Static", ", z cechą:", 0xFFFF, {386, 2, 44, 10}, bandText},
              {"vel_combohyperlink", "", static_cast<int>(kCtlFilterFeature), {430, 2, 60, 10}, choice}}});
        return true;
    }();
    (void)registered;
}

// The choice links speak the list-box messages, once the library has taken the window over (when
// it is polished).
void addLinkItem(QWidget* link, const std::string& text, std::int32_t data)
{
    link->ensurePolished();
    // The data is attached to the index that LB_ADDSTRING returns, not to an assumed last line, so
    // text and value stay paired wherever the line was put.
    const LRESULT index = ui::sendMessage(link, LB_ADDSTRING, 0, ui::toLParam(text.c_str()));
    ui::sendMessage(link, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
}

void selectLinkItem(QWidget* link, std::int32_t data)
{
    link->ensurePolished();
    const auto count = static_cast<int>(ui::sendMessage(link, LB_GETCOUNT));
    for (int i = 0; i < count; ++i)
        if (static_cast<std::int32_t>(ui::sendMessage(link, LB_GETITEMDATA, static_cast<WPARAM>(i))) == data) {
            ui::sendMessage(link, LB_SETCURSEL, static_cast<WPARAM>(i));
            return;
        }
    ui::sendMessage(link, LB_SETCURSEL, 0);
}

std::int32_t selectedLinkItem(QWidget* link, std::int32_t fallback)
{
    link->ensurePolished();
    const LRESULT index = ui::sendMessage(link, LB_GETCURSEL);
    // LB_GETCURSEL answers a negative index when nothing is selected, and there is no item data to
    // read then.
    if (index < 0)
        return fallback;
    return static_cast<std::int32_t>(ui::sendMessage(link, LB_GETITEMDATA, static_cast<WPARAM>(index)));
}

// A dictionary's rows after "(dowolna)" and "(brak)"; a failing query leaves the two.
void fillDictionaryLink(QWidget* link, IFlgInstance* instance, const char* sql, const char* id, const char* name)
{
    link->ensurePolished();
    // The old lines go first, and the selection with them; a caller that wants to keep the choice
    // has to read it before and select it again afterwards.
    ui::sendMessage(link, LB_RESETCONTENT);
    addLinkItem(link, TXT_DOWOLNA, kAnyId);
    addLinkItem(link, TXT_BRAK, kNoneId);
    try {
        const auto connection = interfaces::RequireOfficeConnection(instance);
        // A session the server ended (a restart) gives way to a new one, as for the list itself.
        connection->reconnectIfLost();
        // The statement has to return columns under the names passed in id and name, as the loop
        // reads them by name. If reading fails midway, the lines already added stay.
        const auto rows = connection->execute(sql);
        for (; !rows->eof(); rows->moveNext())
            addLinkItem(link, rows->fields()[name].value().toText(), rows->fields()[id].value().converted(VT_I4).get<VT_I4>());
    } catch (const std::exception& e) {
        qWarning("Lista filtru nie została wypełniona: %s", e.what());
    }
}

} // namespace

// Joins the conditions of the choices that are set. Group and feature are passed on even when they
// are kAnyId, so GetGroupFeatureWhere deals with that value itself. The user's restriction is
// added whatever the choices are.
std::string PodmiotyFilter::Where() const
{
    std::string where;
    // kNoneId is tested before the plain truth of status, so it becomes IS NULL rather than a yes
    // or no. A client whose qkh_Aktywny is NULL matches neither "qkh_Aktywny" nor "NOT
    // qkh_Aktywny" and shows up under kAnyId or kNoneId.
    if (status != kAnyId)
        AppendWhere(where, status == kNoneId ? std::string("qkh_Aktywny IS NULL")
                                             : std::string(status ? "qkh_Aktywny" : "NOT qkh_Aktywny"));
    AppendWhere(where, GetGroupFeatureWhere(group, feature));
    if (program != kAnyId)
        AppendWhere(where, GetClientKindWhere(static_cast<unsigned>(program)));
    AppendWhere(where, GetUserClientsWhere(user));
    return where;
}

// Starts with nothing restricted but the user's own limits, which are read once here and are
// neither a choice in the band nor part of the saved configuration.
CPodmiotyFilterDlg::CPodmiotyFilterDlg(IFlgInstance* instance, UINT templateId)
    : CFlgFilterDlg(templateId, nullptr), m_filter{kAnyId, kAnyId, kAnyId, kAnyId, GetUserRestriction(instance)},
      m_pInstance(instance)
{
    registerClientListTemplates();
    // A link tells its choice with its command notification.
    static const CTRL_ID_TO_CMD kModified[] = {{kCtlFilterStatus, HLN_COMMAND},
                                               {kCtlFilterProgram, HLN_COMMAND},
                                               {kCtlFilterGroup, HLN_COMMAND},
                                               {kCtlFilterFeature, HLN_COMMAND}};
    // The table is static, so the pointer handed over stays valid after the constructor returns.
    SetCtrlIdsForModified(kModified, static_cast<int>(std::size(kModified)));
}

// The fixed lines go in before the base class runs, so a selection made from there on finds them;
// in an empty link selectLinkItem would have nothing to match.
bool CPodmiotyFilterDlg::onInitDialog()
{
    for (const auto& [id, items] : {std::pair{kCtlFilterStatus, std::span<const LinkItem>(kStatusItems)},
                                    std::pair{kCtlFilterProgram, std::span<const LinkItem>(kProgramItems)}})
        if (QWidget* link = item(static_cast<int>(id)))
            for (const LinkItem& entry : items)
                addLinkItem(link, entry.text, entry.data);
    return CFlgFilterDlg::onInitDialog();
}

// Kept apart from FillFeatures so that a change in one dictionary refills only its own link. It
// loses the current selection, which the callers restore.
void CPodmiotyFilterDlg::FillGroups(CFlgDataExchange& dx)
{
    if (QWidget* link = dx.Control(kCtlFilterGroup))
        fillDictionaryLink(link, m_pInstance.get(), "SELECT qgkh_Id,qgkh_Nazwa FROM qsl_GrupaKh ORDER BY qgkh_Nazwa",
                           "qgkh_Id", "qgkh_Nazwa");
}

void CPodmiotyFilterDlg::FillFeatures(CFlgDataExchange& dx)
{
    if (QWidget* link = dx.Control(kCtlFilterFeature))
        fillDictionaryLink(link, m_pInstance.get(), "SELECT qckh_Id,qckh_Nazwa FROM qsl_CechaKh ORDER BY qckh_Nazwa",
                           "qckh_Id", "qckh_Nazwa");
}

// Filling comes before selecting, because fillDictionaryLink empties the link and drops whatever
// was selected.
void CPodmiotyFilterDlg::OnLoadData(CFlgDataExchange& dx)
{
    FillGroups(dx);
    FillFeatures(dx);
    SelectChoices();
}

// Shows m_filter in the links. Without a window it does nothing: choices loaded from a
// configuration wait in m_filter until OnLoadData brings them to the links.
void CPodmiotyFilterDlg::SelectChoices()
{
    const std::pair<int, std::int32_t> choices[] = {{kCtlFilterStatus, m_filter.status},
                                                   {kCtlFilterProgram, m_filter.program},
                                                   {kCtlFilterGroup, m_filter.group},
                                                   {kCtlFilterFeature, m_filter.feature}};
    for (const auto& [id, value] : choices)
        if (QWidget* link = isCreated() ? item(id) : nullptr)
            selectLinkItem(link, value);
}

// Copies the links' choices into m_filter. A link with no selection counts as kAnyId, while a
// control that is not there leaves its old value untouched. The user field is not written.
void CPodmiotyFilterDlg::OnSaveData(CFlgDataExchange& dx)
{
    const std::pair<UINT, std::int32_t*> choices[] = {{kCtlFilterStatus, &m_filter.status},
                                                     {kCtlFilterProgram, &m_filter.program},
                                                     {kCtlFilterGroup, &m_filter.group},
                                                     {kCtlFilterFeature, &m_filter.feature}};
    for (const auto& [id, value] : choices)
        if (QWidget* link = dx.Control(static_cast<int>(id)))
            *value = selectedLinkItem(link, kAnyId);
}

std::string CPodmiotyFilterDlg::GetWhere()
{
    // The links are read afresh, so the condition matches what the band shows. Before the window
    // exists the stored choices are used as they are.
    if (isCreated()) {
        CFlgDataExchange dx(nullptr, this, GetTemplateName(), false);
        OnSaveData(dx);
    }
    return m_filter.Where();
}

// Refills the links whose dictionary changed, keeping the choices where the chosen entry still
// exists. GUID_NULL stands for both dictionaries; another class refills nothing.
void CPodmiotyFilterDlg::OnDictionaryChanged(REFGUID clsid)
{
    if (!isCreated())
        return;
    CFlgDataExchange dx(nullptr, this, GetTemplateName(), false);
    // The choices are saved before the refill empties the links. With group 7 chosen,
    // m_filter.group holds 7 through FillGroups and is selected again; if 7 has been deleted, the
    // link shows "(dowolna)" and the next GetWhere reads kAnyId.
    OnSaveData(dx);
    const bool all = clsid == GUID_NULL;
    const bool groups = all || clsid == CLSID_CoQvSlGrupyKh;
    const bool features = all || clsid == CLSID_CoQvSlCechyKh;
    if (groups) {
        FillGroups(dx);
        selectLinkItem(dx.Control(kCtlFilterGroup), m_filter.group);
    }
    if (features) {
        FillFeatures(dx);
        selectLinkItem(dx.Control(kCtlFilterFeature), m_filter.feature);
    }
    // The filter counts as modified after a refill even when the choice came back the same.
    if (groups || features)
        SetModified(true);
}

// Reads the numbers in the order SaveFilterCfg writes them: status, program, group, feature. A new
// value belongs at the end of both lists, because a shorter stream ends the loop early and the
// values after that point keep what they had. A short stream is not an error.
bool CPodmiotyFilterDlg::LoadFilterCfg(IStream* stream)
{
    for (std::int32_t* value : {&m_filter.status, &m_filter.program, &m_filter.group, &m_filter.feature})
        if (!readInt32(stream, *value))
            break;
    SelectChoices();
    return true;
}

bool CPodmiotyFilterDlg::SaveFilterCfg(IStream* stream)
{
    // Called for its effect and not for the text: it brings the links' current choices into
    // m_filter before they are written.
    GetWhere();
    for (std::int32_t value : {m_filter.status, m_filter.program, m_filter.group, m_filter.feature})
        if (!writeInt32(stream, value))
            return false;
    return true;
}

CPodmiotyTitleWnd::CPodmiotyTitleWnd() : CFlgTitleWnd(kDlgPodmiotyTitle, nullptr)
{
    registerClientListTemplates();
    // 1150 is the "Klienci" link of the title template, and the number has to match it.
    m_nCaptionId = 1150;
    AddCommandLinks({ID_DANE_KLIENTA});
}

bool CPodmiotyTitleWnd::onInitDialog()
{
    const bool result = CFlgTitleWnd::onInitDialog();
    // The menu is kept in a member because the "Uruchom" link, control 1320, receives only a bare
    // pointer to its submenu. If the menu or the submenu cannot be found, the link is left without
    // one.
    m_menu = LoadEntaraMenu(kMenuContext);
    QAction* programs = m_menu ? ui::menuItemAt(m_menu.get(), kContextUruchom) : nullptr;
    if (QWidget* link = item(1320); link && programs && programs->menu())
        ui::sendMessage(link, flg::WM_FLG_LINKSETMENU, reinterpret_cast<WPARAM>(programs->menu()), 0);
    return result;
}

CPodmiotySvcView::CPodmiotySvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
    // "Dodaj" (and "Dodaj zbiorczo"), "Popraw", "Usuń" and "Pokaż" of the client's menu.
    : CFlgGridView(service, frame, instance,
                   {flg::RecordCommand::Add, flg::RecordCommand::Edit, flg::RecordCommand::Delete,
                    flg::RecordCommand::Show}),
      m_filterDlg(instance)
{
    // The column and table descriptions are passed by pointer; they are static data and outlive
    // the view.
    m_wndList.SetConfig(&kListInfo, columns().data(), static_cast<int>(columns().size()), kTables,
                        static_cast<int>(std::size(kTables)), instance, kPodmiotySection);
    m_strSection = kPodmiotySection;
    if (auto menu = LoadEntaraMenu(kMenuContext); menu && ui::menuItemAt(menu.get(), kContextPodmioty))
        m_wndList.SetViewAppendMenu(ui::menuItemAt(menu.get(), kContextPodmioty)->menu(), ID_PODMIOT_POPRAW);
    // The client record is both the list's item class and the class it watches, so the two
    // settings have to name the same record.
    m_aItem[0].clsid = CCoPodmiot::clsid;
    SetWatchedClasses({CCoPodmiot::clsid});
    // The services the frame's configuration associates with the list, for its caption.
    LoadAssocServices(instance, kPodmiotySvc.progId);

    onCommand(ID_USTAW_AKTYWNY, [this] { SetClientActive(true); });
    onCommand(ID_USTAW_NIEAKTYWNY, [this] { SetClientActive(false); });
    onCommand(ID_AKTUALIZUJ_ZBIORCZO, [this] { UpdateAllClients(); });
    // These commands act on the current client, so their state follows OnUpdateRecordCmd, as for
    // the record commands registered further down.
    for (UINT id : {ID_USTAW_AKTYWNY, ID_USTAW_NIEAKTYWNY})
        onUpdate(id, [this](ui::CommandUpdate& update) { OnUpdateRecordCmd(update); });
    onCommand(ID_DANE_KLIENTA, [this] { OpenCompanyData(); });
    // One handler serves the whole "Uruchom" range: ProgramOfCommand turns the command into the
    // program flag, so 16514, for instance, starts flag 8.
    onCommandRange(ID_URUCHOM_FIRST, ID_URUCHOM_LAST, [this](UINT id) { StartProgram(ProgramOfCommand(id)); });
    onCommand(ID_SYNCHRONIZUJ_PUNKTY, [this] { SetTimePoint(); });
    onCommand(ID_AKTUALIZUJ_KLIENTA, [this] { UpdateClient(); });
    for (UINT id : {ID_DANE_KLIENTA, ID_SYNCHRONIZUJ_PUNKTY, ID_AKTUALIZUJ_KLIENTA})
        onUpdate(id, [this](ui::CommandUpdate& update) { OnUpdateRecordCmd(update); });
    onUpdateRange(ID_URUCHOM_FIRST, ID_URUCHOM_LAST, [this](ui::CommandUpdate& update) { OnUpdateRecordCmd(update); });
    // The bulk update covers all clients and needs no current row, so it is enabled even for an
    // empty list; the right is checked when it runs.
    onUpdate(ID_AKTUALIZUJ_ZBIORCZO, [](ui::CommandUpdate& update) { update.enable(true); });
}

template <>
flg::CFlgServiceView* CCoPodmiotySvc::CreateViewObject()
{
    return new CPodmiotySvcView(this, Frame(), Instance());
}

// The title window is a member created on first request and returned by pointer, so the view keeps
// ownership. The associations are set before Create, so they are known when the window is built.
QWidget* CPodmiotySvcView::GetTitleWnd()
{
    if (!m_titleWnd.isCreated()) {
        m_titleWnd.SetAssociations(this);
        m_titleWnd.Create(this);
    }
    return &m_titleWnd;
}

HRESULT CPodmiotySvcView::OpenAssociation(REFCLSID clsid, const Variant& params)
{
    return OpenClientAssociation(Frame(), clsid, params, CurrentClient());
}

QWidget* CPodmiotySvcView::GetFilterWnd()
{
    // Created on first request only. A configuration loaded earlier is already in m_filter, and
    // OnLoadData then shows it.
    if (!m_filterDlg.isCreated())
        m_filterDlg.Create(this);
    return &m_filterDlg;
}

HRESULT CPodmiotySvcView::OnFrameEvent(REFGUID id, long kind, const Variant& data)
{
    // A status event is acted on only when its data is a 32-bit integer, which is passed on to
    // PostEdit; other data is not.
    if (id == IBazaStatus::iid && kind == 2 && data.vt() == VT_I4)
        PostEdit(data);
    // The filter sees every event and picks out the dictionary classes itself; the base class gets
    // the event afterwards in any case.
    m_filterDlg.OnDictionaryChanged(id);
    return CFlgGridView::OnFrameEvent(id, kind, data);
}

// No stream counts as success and leaves the filter as it is, whereas SaveViewConfig reports
// failure without one, as nothing could be stored.
bool CPodmiotySvcView::LoadViewConfig(IStream* stream, long)
{
    return !stream || m_filterDlg.LoadFilterCfg(stream);
}

bool CPodmiotySvcView::SaveViewConfig(IStream* stream)
{
    return stream && m_filterDlg.SaveFilterCfg(stream);
}

// The class is not used; the number alone decides which dictionary opens. On failure the object
// that comes back supplies the error's details.
void CPodmiotySvcView::OpenDictionary(REFCLSID, const Variant& number)
{
    const DictionaryOpening opening = OpenOfficeDictionary(Frame(), Instance(), number);
    if (FAILED(opening.hr))
        ShowError(this, opening.hr, opening.object.get(), IAdministracja::iid);
}

// Shows the refusal itself, so a caller only has to stop when it gets false.
bool CPodmiotySvcView::CheckRight(long right)
{
    if (SUCCEEDED(Instance()->CheckRight(right, nullptr)))
        return true;
    Instance()->ShowRightDenied(right, this);
    return false;
}

// Sets the current client's activity through its record object, so the change takes the same load,
// edit and save path as a record. Without a current row, or without the right to edit, it ends
// before anything is loaded.
void CPodmiotySvcView::SetClientActive(bool active)
{
    Variant id;
    if (!GetID(id) || !CheckRight(kRightClientEdit))
        return;
    const char* failed = active ? "Wystąpił błąd przy aktywowaniu klienta." : "Wystąpił błąd przy deaktywowaniu klienta.";
    try {
        ComPtr<IFlgItem> item;
        com::check(com::createInstance(CCoPodmiot::clsid, nullptr, IFlgItem::iid, item.putVoid()));
        const auto factory = ComPtr<IFlgInstance>(Instance()).as<IFlgDataFactory>();
        com::check(item->Load(factory.get(), id), item.get(), IFlgItem::iid);
        ComPtr<IDispatch> rows;
        com::check(item.as<IFlgDataSet>()->GetRecordset(kDefKontrahent, rows.put()));
        // The field belongs to the record's own recordset, so a value set in it is what Save later
        // writes. The reference depends on rows staying alive.
        auto& field = ado::recordsetOf(rows.get())->fields()["qkh_Aktywny"];
        const Variant current = field.value();
        // A client already in the wanted state gets a tip and no save: with active false and a
        // stored VARIANT_FALSE both sides are false and the comparison holds. A NULL is not
        // VT_BOOL, so such a client goes on and gets a definite value.
        if (current.vt() == VT_BOOL && (current.get<VT_BOOL>() != VARIANT_FALSE) == active) {
            Instance()->ShowTip(active ? "Klient jest już aktywny." : "Klient jest już nieaktywny.", "", this);
            return;
        }
        // The order matters: the record has to be in edit before the field changes, and Save comes
        // before EndEdit closes the edit. Each failing step throws, so the success tip appears
        // only after all of them.
        com::check(item->Edit(), item.get(), IFlgItem::iid);
        field.setValue(Variant(active));
        com::check(item->Save(), item.get(), IFlgItem::iid);
        com::check(item->EndEdit(), item.get(), IFlgItem::iid);
        Instance()->ShowTip(active ? "Klient został aktywowany." : "Klient został deaktywowany.", "", this);
    } catch (const com::ComError& e) {
        // The tip's title says which of the two changes failed, and its text gives the cause.
        Instance()->ShowTip(failed, e.what(), this);
    }
}

HRESULT CPodmiotySvcView::AddItem(UINT command, Variant* newKey)
{
    // Only the bulk command is handled here; adding a single client, with its new key, stays with
    // the base class.
    if (command != ID_PODMIOT_DODAJ_ZBIORCZO)
        return CFlgGridView::AddItem(command, newKey);
    // A refused right has already been shown, so S_FALSE ends the command without a second error
    // message.
    if (!CheckRight(kRightClientBulkAdd))
        return S_FALSE;
    // Each registered client announces itself; the list follows.
    CPodmiotWizDlg wizard(Instance(), this);
    // The wizard's outcome is not passed on: S_OK is returned even after a cancel, and newKey
    // stays untouched because there may be several new clients.
    wizard.DoModal();
    return S_OK;
}

// The commands below take kNoneId from here to mean that there is no client to act on, and then do
// nothing.
long CPodmiotySvcView::CurrentClient()
{
    return CurrentRowClient(*this);
}

void CPodmiotySvcView::OpenCompanyData()
{
    // No right is tested here, because the engine behind OpenClientCompanyData checks and reports
    // a refusal itself.
    if (const long client = CurrentClient(); client != kNoneId)
        OpenClientCompanyData(Instance(), this, client);
}

void CPodmiotySvcView::StartProgram(long programFlag)
{
    if (const long client = CurrentClient(); client != kNoneId)
        StartClientProgram(Instance(), this, client, programFlag);
}

void CPodmiotySvcView::SetTimePoint()
{
    // The client is tested before the right, so no refusal is shown when there is no client in the
    // first place.
    if (const long client = CurrentClient(); client != kNoneId && CheckRight(kRightTimePoints))
        SetClientTimePoint(Instance(), this, client);
}

void CPodmiotySvcView::UpdateClient()
{
    // The right to edit is needed because the client's record is overwritten. The time points are
    // compared inside the called function, before the record is touched.
    if (const long client = CurrentClient(); client != kNoneId && CheckRight(kRightClientEdit))
        UpdateClientWhenTimePointsAgree(Instance(), this, client);
}

void CPodmiotySvcView::UpdateAllClients()
{
    // The right is checked before the wait cursor appears and the operations object is made, so a
    // refusal costs nothing.
    if (!CheckRight(kRightClientEdit))
        return;
    // The wait cursor lasts until the function returns, and so covers the whole bulk call.
    flg::FlgWaitCursor wait;
    ComPtr<IOperacjeQv> operations;
    const HRESULT hr = com::createInstance(CLSID_CoOperacjeQv, nullptr, IOperacjeQv::iid, operations.putVoid());
    if (FAILED(hr)) {
        // There is no object to ask for details when its creation failed, so the error is shown
        // from hr alone.
        ShowError(this, hr, nullptr, IOperacjeQv::iid);
        return;
    }
    operations->ZbiorczaAktualizacjaDanych(Instance(), VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE);
}

} // namespace qx::entara
