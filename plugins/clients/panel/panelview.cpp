/*
 * Runs the client panel: a title band where the client is chosen, processes and links on the two
 * sides of a splitter, and a comments pane that can be hidden. The title window holds the current
 * client. When ChooseClient changes it, the header is read and the title reports itself modified;
 * the view hears that message, and OnFilterChanged hands the client on to the processes and the
 * comments. The saved settings travel as the three integers of PanelConfig, and frame events
 * decide which part reads its data again.
 */
#include "plugins/clients/panel/panelview.h"

#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/flexlayout.h"
#include "interfaces/office.h"
#include "framework/plugin/service/barlayout.h"
#include "framework/plugin/service/comflgservice.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/recordset.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/associations.h"
#include "plugins/clients/common/classes.h"
#include "plugins/clients/common/dictionaries.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"
#include "plugins/clients/common/streamvalues.h"
#include "plugins/clients/common/userrestriction.h"
#include "plugins/clients/common/wholenumber.h"
#include "plugins/clients/processes/iatrybutstan.h"
#include "plugins/clients/services/menus.h"
#include "plugins/clients/services/services.h"
#include "plugins/clients/views/clientprograms.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <cmath>

namespace qx::entara {

using com::Variant;

namespace {

void registerTitleTemplate()
{
    static const bool registered = [] {
        constexpr DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        constexpr DWORD line = WS_CHILD | WS_VISIBLE | 0xC /* one line */;
        controls::RegisterDialogTemplate(
            controls::TemplateKey(kPanelTitleTemplate),
            {"", {478, 40}, WS_CHILD, 8,
             {{"vel_hyperlink", "Panel klienta", kPanelCaption, {4, 3, 100, 14}, link},
              {"Edit", "", kPanelClientField, {108, 3, 140, 12}, link | WS_BORDER | ES_AUTOHSCROLL},
              {"vel_hyperlink", "Popraw klienta", flg::ID_OBJECT_EDIT, {254, 5, 52, 9}, link},
              {"vel_hyperlink", "Pokaż klienta", flg::ID_OBJECT_SHOW, {310, 5, 50, 9}, link},
              {"vel_hyperlink", "Dane klienta w QX", ID_DANE_KLIENTA, {364, 5, 68, 9}, link},
              {"vel_hyperlink", "Uruchom", kPanelRunLink, {434, 5, 42, 9}, link},
              {"Static", "", kPanelAddressLine, {108, 18, 358, 9}, line},
              {"Static", "", kPanelContactLine, {108, 28, 358, 9}, line}}});
        return true;
    }();
    (void)registered;
}

// Appends `text` when it is not empty, with `separator` before it when `always` or the line so far
// is not empty.
void appendText(std::string& line, const std::string& text, const char* separator, bool always)
{
    // An empty part brings no separator either, so missing data leaves no stray comma.
    if (text.empty())
        return;
    if (separator && (always || !line.empty()))
        line += separator;
    line += text;
}

} // namespace

// Writes commentsShown, share and client in that order, each as four bytes with the lowest first,
// whatever the machine's byte order: a share of 300 becomes 44, 1, 0, 0. The order of the fields
// in load has to match.
std::vector<std::uint8_t> PanelConfig::save() const
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t value : {commentsShown, share, client})
        for (int b = 0; b < 4; ++b)
            bytes.push_back(std::uint8_t(std::uint32_t(value) >> (8 * b)));
    return bytes;
}

// Fills as many fields as the bytes hold in full: 8 bytes set commentsShown and share and leave
// client at its default, and bytes past the twelfth are ignored.
PanelConfig PanelConfig::load(const std::vector<std::uint8_t>& bytes)
{
    PanelConfig config;
    std::int32_t* fields[] = {&config.commentsShown, &config.share, &config.client};
    for (std::size_t i = 0; i < std::size(fields) && (i + 1) * 4 <= bytes.size(); ++i) {
        std::uint32_t value = 0;
        for (int b = 0; b < 4; ++b)
            value |= std::uint32_t(bytes[i * 4 + std::size_t(b)]) << (8 * b);
        *fields[i] = std::int32_t(value);
    }
    // The share is in thousandths of the width, and the split formulas count on it lying between 0
    // and 1000.
    config.share = std::clamp(config.share, 0, 1000);
    return config;
}

// The share belongs to the right pane, so the left one gets the rest: extent 800 and share 300
// give 800 * 700 * 0.001 = 560. The result does not fall below `left`.
int panelSplitPosition(int left, int extent, int share)
{
    return std::max(left, int(std::trunc(double(extent) * double(1000 - share) * 0.001)));
}

// The way back from panes to share: a right pane of 240 beside a split at 560 gives 240 * 1000 /
// 800 = 300. Panes without any width give 0, which also avoids dividing by zero.
int panelShareFromPanes(int rightWidth, int splitPosition)
{
    if (rightWidth + splitPosition <= 0)
        return 0;
    return std::clamp(int(std::trunc(double(rightWidth) * 1000.0 / double(rightWidth + splitPosition))), 0, 1000);
}

// Makes the two lines under the client field. "Rynek 4", "00-950" and "Warszawa" become "Adres:
// Rynek 4 00-950 Warszawa", and a phone or e-mail follows after a comma with its label.
std::array<std::string, 2> clientHeaderLines(const ClientHeader& header)
{
    std::string address;
    appendText(address, header.address, nullptr, false);
    appendText(address, header.postCode, " ", true);
    appendText(address, header.town, " ", true);
    // The label goes on before phone and e-mail are added, so it appears only when some part of
    // the address is there.
    if (!address.empty())
        address = "Adres: " + address;
    appendText(address, header.phone, ", telefon: ", false);
    appendText(address, header.email, ", e-mail: ", false);
    std::string contact;
    appendText(contact, header.contact, "Osoba kontaktowa: ", true);
    if (!contact.empty())
        appendText(contact, header.contactPhone, ", telefon: ", true);
    return {address, contact};
}

// Gives nothing when the client does not exist or when the restriction's condition leaves it out;
// the caller cannot tell the two apart.
std::optional<ClientHeader> readClientHeader(const std::shared_ptr<ado::Connection>& connection, long client,
                                             long restriction)
{
    // The left join keeps a client who has no contact person; the field order here is the order in
    // which ClientHeader is filled below.
    std::string sql = "SELECT qkh_Adres, qkh_Kod, qkh_Miejscowosc, qkh_Telefon, qkh_EMail, qpk_Nazwisko, "
                      "qpk_TelefonPodst FROM qkh__Kontrahent LEFT JOIN qkh_OsobaKontakt ON qpk_Id = qkh_IdOsobaKontakt "
                      "WHERE qkh_Id = ?";
    if (restriction != kNoneId)
        AppendWhere(sql, GetUserClientsWhere(std::int32_t(restriction)));
    auto rows = ado::Recordset::create();
    // A static cursor on the client side knows its number of rows, which the test of recordCount
    // needs.
    rows->setCursorLocation(ado::adUseClient);
    rows->open(*flg::boundCommand(connection, sql, {Variant(std::int32_t(client))}), ado::adOpenStatic,
               ado::adLockReadOnly);
    if (rows->recordCount() != 1)
        return std::nullopt;
    auto& f = rows->fields();
    const auto text = [&](long i) {
        // Null fields become empty text, which clientHeaderLines leaves out.
        const Variant value = f[i].value();
        return value.vt() == VT_BSTR ? value.toText() : std::string();
    };
    return ClientHeader{text(0), text(1), text(2), text(3), text(4), text(5), text(6)};
}

CKlienciTitleWnd::CKlienciTitleWnd(IFlgInstance* instance, QWidget* parent)
    : CFlgTitleWnd(kPanelTitleTemplate, parent), m_pInstance(instance),
      m_pConnection(interfaces::OfficeConnectionIfAny(instance)),
      m_nClient(kNoneId), m_nUserRestriction(GetUserRestriction(instance))
{
    registerTitleTemplate();
    m_nCaptionId = kPanelCaption;
    AddCommandLinks({ID_DANE_KLIENTA});
}

void CKlienciTitleWnd::SubclassControls()
{
    SetBold(kPanelClientField);
    if (m_pInstance) {
        m_clientField.Init(m_pInstance.as<IFlgDataFactory>().get(), kPodmiotInstynkt.clsid, 20, Variant());
        m_clientField.Init(kPodmiot.clsid, GUID_NULL, Variant(), kPodmiotLookup.clsid, Variant(), kPodmiot.clsid,
                           kPodmiot.clsid);
    }
    m_clientField.HideAddBtn();
    m_clientField.Install(item(kPanelClientField));
    // "Uruchom" drops the menu of the sibling programs.
    m_pMenu = LoadEntaraMenu(kMenuContext);
    QAction* programs = m_pMenu ? ui::menuItemAt(m_pMenu.get(), kContextUruchom) : nullptr;
    if (QWidget* link = item(kPanelRunLink); link && programs && programs->menu())
        ui::sendMessage(link, flg::WM_FLG_LINKSETMENU, reinterpret_cast<WPARAM>(programs->menu()), 0);
}

void CKlienciTitleWnd::AddFlexConstraints()
{
    for (UINT id : {UINT(kPanelClientField), UINT(kPanelAddressLine), UINT(kPanelContactLine)})
        m_FlexPlugin->AddFlexConstraint(id, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    for (UINT id : {flg::ID_OBJECT_EDIT, flg::ID_OBJECT_SHOW, UINT(ID_DANE_KLIENTA), UINT(kPanelRunLink)})
        m_FlexPlugin->AddFlexConstraint(id, controls::FLX_SHIFTRIGHT, controls::FLX_VERTICALLYFIXED);
}

bool CKlienciTitleWnd::onCmdMsg(ui::CommandMessage& message)
{
    if (message.id == kPanelClientField && message.code == int(controls::EN_IDCHANGED)) {
        const Variant& chosen = m_clientField.GetID();
        ChooseClient(chosen.vt() == VT_I4 ? long(chosen.get<VT_I4>()) : kNoneId);
        return true;
    }
    return CFlgTitleWnd::onCmdMsg(message);
}

void CKlienciTitleWnd::ChooseClient(long client)
{
    if (client == m_nClient)
        return;
    m_nClient = client;
    // The header comes before the report of a change: it may drop the client back to kNoneId, and
    // the listeners must see the final one.
    LoadHeader();
    SetModified(true);
}

void CKlienciTitleWnd::LoadHeader()
{
    std::array<std::string, 2> lines;
    if (m_nClient != kNoneId && m_pConnection) {
        std::optional<ClientHeader> header;
        try {
            header = readClientHeader(m_pConnection, m_nClient, m_nUserRestriction);
        } catch (const base::Error& e) {
            // A failed read is only logged; the header stays empty and the client is dropped below
            // like one that was not found.
            qWarning("Nagłówek klienta: %s", e.what());
        }
        if (header) {
            lines = clientHeaderLines(*header);
        } else {
            // Gone, or no longer the user's to see.
            m_nClient = kNoneId;
            SetModified(true);
        }
    }
    if (isCreated()) {
        ui::setWindowText(item(kPanelAddressLine), lines[0]);
        ui::setWindowText(item(kPanelContactLine), lines[1]);
    }
}

void CKlienciTitleWnd::ShowClient()
{
    m_clientField.SetText(m_nClient == kNoneId ? Variant() : Variant(std::int32_t(m_nClient)));
    // Sets the cursor to the start so that a long name shows its beginning.
    if (auto* field = qobject_cast<QLineEdit*>(item(kPanelClientField)))
        field->setCursorPosition(0);
}

void CKlienciTitleWnd::OnLoadData(controls::CFlgDataExchange&)
{
    LoadHeader();
    ShowClient();
}

void CKlienciTitleWnd::OnRefreshDlg()
{
    LoadHeader();
    ShowClient();
}

// Puts the client straight into m_nClient, without the header or the change report of
// ChooseClient. A missing stream or a failed read keeps the present client and still counts as
// success.
bool CKlienciTitleWnd::LoadClientCfg(IStream* stream)
{
    std::int32_t client = 0;
    if (stream && readInt32(stream, client))
        m_nClient = client;
    return true;
}

bool CKlienciTitleWnd::SaveClientCfg(IStream* stream)
{
    if (isCreated())
        SaveData();
    return writeInt32(stream, std::int32_t(m_nClient));
}

CKlienciSvcView::CKlienciSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
    // "Popraw klienta" and "Pokaż klienta" on the panel's client.
    : CFlgSplitView(service, frame, instance, {flg::RecordCommand::Edit, flg::RecordCommand::Show}),
      m_wndTitle(instance, nullptr), m_wndProcesses(instance, nullptr),
      m_wndLinks(instance, nullptr), m_wndComments(instance, nullptr)
{
    m_bVertical = true;
    m_strSection = "Tarvik.Panel";
    m_strHelpTopic = "Panel_Klienta";
    // The services the frame's configuration associates with the panel, for its caption.
    LoadAssocServices(instance, kKlienciSvc.progId);
    onCommand(ID_TOGGLE_COMMENTS, [this] { OnToggleComments(); });
    // The panel's client in its sibling programs.
    onCommand(ID_DANE_KLIENTA, [this] {
        if (ClientId() != kNoneId)
            OpenClientCompanyData(Instance(), this, ClientId());
    });
    onCommandRange(ID_URUCHOM_FIRST, ID_URUCHOM_LAST, [this](UINT command) {
        if (ClientId() != kNoneId)
            StartClientProgram(Instance(), this, ClientId(), ProgramOfCommand(command));
    });
    const auto enableIfClient = [this](ui::CommandUpdate& update) { update.enable(ClientId() != kNoneId); };
    onUpdate(ID_DANE_KLIENTA, enableIfClient);
    onUpdateRange(ID_URUCHOM_FIRST, ID_URUCHOM_LAST, enableIfClient);
    // Only a set mark from the title window counts, so clearing the mark in LoadViewConfig starts
    // no reload.
    onMessage(controls::WM_FLG_SETMODIFIED, [this](WPARAM modified, LPARAM from) -> LRESULT {
        if (modified && from == ui::toLParam(static_cast<QWidget*>(&m_wndTitle)))
            OnFilterChanged();
        return 0;
    });
}

CKlienciSvcView::~CKlienciSvcView() = default;

QWidget* CKlienciSvcView::GetTitleWnd()
{
    if (!m_bTitleCreated) {
        // Set before the window is made, so a call that comes back here during Create does not
        // make it twice.
        m_bTitleCreated = true;
        m_wndTitle.SetAssociations(this);
        m_wndTitle.Create(this);
    }
    return &m_wndTitle;
}

namespace {

// A page made a pane: it takes whatever size the panel gives it, not its template's.
QWidget* asPane(controls::CFlgDialog& page, QWidget* view)
{
    if (!page.Create(view))
        return nullptr;
    flg::freeBandSize(&page);
    return &page;
}

} // namespace

QWidget* CKlienciSvcView::CreateFirstPane()
{
    return asPane(m_wndProcesses, this);
}

QWidget* CKlienciSvcView::CreateSecondPane()
{
    return asPane(m_wndLinks, this);
}

bool CKlienciSvcView::CreateBars()
{
    if (!CFlgSplitView::CreateBars())
        return false;
    // The comments pane is not one of the two split panes, so it is made along with the bars. As a
    // command target it can answer the view's comment commands, and its visibility follows a
    // configuration loaded before it existed.
    if (!m_wndComments.Create(this))
        return false;
    ui::setControlId(&m_wndComments, kCommentsPaneId);
    AddCommandTarget(&m_wndComments);
    m_wndComments.setVisible(m_config.commentsShown != 0);
    return true;
}

void CKlienciSvcView::RecalcPanes()
{
    const QRect area = PaneArea();
    // The extent is the right edge less the splitter's width: left 0, width 804, splitter 4 and
    // share 300 put the split at 560.
    SetSplitPosition(panelSplitPosition(area.left(), area.left() + area.width() - m_nSplitter, m_config.share));
}

void CKlienciSvcView::mouseMoveEvent(QMouseEvent* event)
{
    CFlgSplitView::mouseMoveEvent(event);
    // The share changes only during a drag, when the view holds the mouse. Taking it from every
    // move would let the rounding of the pane widths eat into the saved value.
    if (QWidget::mouseGrabber() == this && m_pPane2)
        m_config.share = panelShareFromPanes(m_pPane2->width(), SplitPosition());
}

bool CKlienciSvcView::LoadViewConfig(IStream* stream, long)
{
    if (!stream)
        return true;
    const auto bytes = com::streamBytes(stream);
    m_config = PanelConfig::load(bytes);
    // The client follows the two fields of the panel itself.
    m_wndTitle.ChooseClient(m_config.client);
    m_wndTitle.SetModified(false);
    if (m_wndTitle.isCreated())
        m_wndTitle.ShowClient();
    if (m_wndComments.isCreated()) {
        m_wndComments.setVisible(m_config.commentsShown != 0);
        RecalcLayout();
    }
    // Called outright because ChooseClient reports nothing when the restored client equals the
    // present one.
    OnFilterChanged();
    return true;
}

bool CKlienciSvcView::SaveViewConfig(IStream* stream)
{
    if (m_wndTitle.isCreated())
        m_wndTitle.SaveData();
    // The title window has the current client; m_config.client is set only on loading and here,
    // while share and commentsShown are kept up to date by the mouse and the toggle command.
    m_config.client = std::int32_t(m_wndTitle.Client());
    const auto bytes = m_config.save();
    return SUCCEEDED(stream->Write(bytes.data(), ULONG(bytes.size()), nullptr));
}

void CKlienciSvcView::OnFilterChanged()
{
    m_wndProcesses.SetClient(ClientId());
    m_wndComments.SetClient(ClientId(), true);
}

void CKlienciSvcView::OnToggleComments()
{
    const bool shown = !m_wndComments.isVisible();
    m_wndComments.setVisible(shown);
    m_config.commentsShown = shown ? 1 : 0;
    RecalcLayout();
}

// One event takes at most one of the branches, and goes on to the base class whether one fitted or
// not.
HRESULT CKlienciSvcView::OnFrameEvent(REFGUID id, long kind, const Variant& data)
{
    if (id == IQvOkres::iid && kind == 0 && data.vt() == VT_DATE) {
        m_wndProcesses.ReloadRows();
    } else if (id == IAtrybutStan::iid && kind == 2) {
        // Held back for several clients, the change may be the panel's client's too.
        if (ChangeStandsForSeveral() || wholeNumber(data) == ClientId())
            m_wndProcesses.ReloadRows();
    } else if (id == CLSID_CoQvSlAtrybuty && kind == 2) {
        m_wndProcesses.RefreshGrid();
    } else if (id == kPodmiot.clsid) {
        // The title comes first: its refresh may find the client gone, and the processes must then
        // get kNoneId.
        m_wndTitle.OnRefreshDlg();
        m_wndProcesses.SetClient(ClientId());
    } else if (id == GUID_NULL && kind == 0) {
        OnFilterChanged();
    }
    return CFlgSplitView::OnFrameEvent(id, kind, data);
}

HRESULT CKlienciSvcView::OpenAssociation(REFCLSID clsid, const Variant& params)
{
    return OpenClientAssociation(Frame(), clsid, params, ClientId());
}

HRESULT CKlienciSvcView::OnActivate()
{
    // A service context that holds an integer names the client to show; any other context keeps
    // the present client.
    if (const Variant context = Service() ? Service()->ServiceContext() : Variant(); context.vt() == VT_I4) {
        m_wndTitle.ChooseClient(context.get<VT_I4>());
        if (m_wndTitle.isCreated())
            m_wndTitle.ShowClient();
    }
    return CFlgSplitView::OnActivate();
}

void CKlienciSvcView::OpenDictionary(REFCLSID, const Variant& number)
{
    QWidget* parent = ui::dialogItem(this, flg::kMainPaneId);
    const DictionaryOpening opening = OpenOfficeDictionary(Frame(), Instance(), number);
    if (FAILED(opening.hr))
        flg::FlgShowComError(Instance(), parent ? parent : this, opening.hr, opening.object.get(), IAdministracja::iid);
}

void CKlienciSvcView::OpenClient(bool edit)
{
    if (ClientId() == kNoneId)
        return;
    // The wait cursor covers only creating and loading. Qt stacks override cursors, so each path
    // restores it exactly once, before the window or the error message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    com::ComPtr<IFlgItem> client;
    HRESULT hr = com::createInstance(kPodmiot.clsid, nullptr, IFlgItem::iid, client.putVoid());
    if (SUCCEEDED(hr))
        hr = client->Load(Instance(), Variant(std::int32_t(ClientId())));
    if (SUCCEEDED(hr)) {
        const auto view = client.as<IFlgItemView>();
        QApplication::restoreOverrideCursor();
        hr = edit ? view->Edit(Frame(), Instance()) : view->Show(Frame(), Instance());
    } else {
        QApplication::restoreOverrideCursor();
    }
    if (FAILED(hr))
        flg::FlgShowComError(Instance(), MessageAnchor(this), hr, client.get(), IFlgItem::iid);
}

// The specialisation that gives the service its panel; frame and instance are taken from the
// service itself.
template <>
flg::CFlgServiceView* CCoKlienciSvc::CreateViewObject()
{
    return new CKlienciSvcView(this, Frame(), Instance());
}

} // namespace qx::entara
