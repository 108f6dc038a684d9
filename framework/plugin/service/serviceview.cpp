/*
 * Runs the window of a plug-in service from creation to destruction. Creation loads the stored
 * settings, docks the title and filter bands and builds the keys; destruction stores the settings
 * again. Commands go through onCmdMsg to the view's handlers, the service, then the child windows,
 * while menu entries are found by their command number and opened after a check of rights.
 * Requests to read data again pass through m_pendingReads, which gathers them while frame changes
 * are handled and is empty otherwise. Configuration rows are keyed by section and user, and a view
 * without a section stores nothing.
 */
#include "framework/plugin/service/serviceview.h"

#include "controls/dialogs/helpplugin.h"
#include "framework/plugin/service/barlayout.h"
#include "framework/plugin/service/comflgservice.h"
#include "framework/plugin/service/flgutil.h"
#include "framework/plugin/service/objectcommands.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <charconv>
#include <memory>
#include <utility>

namespace qx::flg {

using qx::com::ComPtr;
using qx::com::Variant;

namespace {

// The dictionary viewer and the generic SQL summary service that plug-ins open from their menus.
constexpr CLSID CLSID_DictionaryViewer = qx::base::guid("{26DE5043-4284-43D7-A846-36E0858B49E6}");
// COM calls by slot: ShowDictionary is the first one after the three of IUnknown, so its position
// and signature must stay as they are.
struct IDictionaryViewer : IUnknown {
    static constexpr IID iid = qx::base::guid("{5E3E40F5-CCA4-48F6-BE79-F8244BE69C59}");
    virtual HRESULT ShowDictionary(long number) = 0;
};
constexpr const char* kSqlSummaryProgId = "Zestawienia.ZestawienieSql.1";

// Rights by the host's kind (1, 2, 4, 8, 16, 32, 64); 0 for a host of no kind.
constexpr long kParamObjectRights[7] = {1427, 1428, 1429, 1430, 0, 1440, 1451};
// The index is the number of the kind's bit: kind 4 is bit 2, which gives 1433 here and 1423 for
// summaries.
constexpr long kDictionaryRights[7] = {1431, 1432, 1433, 1431, 0, 1441, 1446};
constexpr long kSummaryRights[7] = {1421, 1422, 1423, 0, 0, 1443, 1444};

// Fixes the byte order of stored numbers whatever the machine: 1 becomes 1, 0, 0, 0, and
// fromLittleEndian reads it back, negative values included.
std::vector<std::uint8_t> littleEndian(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

std::int32_t fromLittleEndian(const std::vector<std::uint8_t>& bytes)
{
    // Too short a row counts as 0, so a row without usable bytes gives version 0.
    if (bytes.size() < 4) return 0;
    return static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The bytes of the row of a configuration table for the section and user; nullopt without a row.
std::optional<std::vector<std::uint8_t>> readConfigRow(IUnknown* host, const char* table, const char* prefix,
                                                      const std::string& section, long user)
{
    // Table and prefix become part of the statement, so callers pass literals only; section and
    // user are bound as parameters.
    const std::string sql = std::string("SELECT ") + prefix + "_Data FROM " + table + " WHERE " + prefix +
                            "_Section = ? AND " + prefix + "_User = ?";
    const auto rows = boundCommand(qx::interfaces::RequireOfficeConnection(host), sql,
                                   {Variant(section), Variant(static_cast<std::int32_t>(user))})
                          ->execute();
    if (rows->eof()) return std::nullopt;
    const Variant data = rows->fields()[0].value();
    // A row whose data is not a byte array gives an empty vector, which callers can tell from the
    // nullopt of no row at all.
    if (data.vt() != (VT_ARRAY | VT_UI1)) return std::vector<std::uint8_t>{};
    return data.get<VT_ARRAY | VT_UI1>();
}

void writeConfigRow(IUnknown* host, const char* table, const char* prefix, const std::string& section, long user,
                    std::vector<std::uint8_t> bytes)
{
    const std::string p = prefix;
    // One statement inserts or replaces. The conflict clause needs a unique key over section and
    // user in the table.
    const std::string sql = std::string("INSERT INTO ") + table + " (" + p + "_Section, " + p + "_User, " + p +
                            "_Data) VALUES (?, ?, ?) ON CONFLICT (" + p + "_Section, " + p + "_User) DO UPDATE SET " +
                            p + "_Data = EXCLUDED." + p + "_Data";
    boundCommand(qx::interfaces::RequireOfficeConnection(host), sql,
                 {Variant(section), Variant(static_cast<std::int32_t>(user)), Variant(qx::com::ByteArray(std::move(bytes)))})
        ->execute(nullptr, qx::ado::adExecuteNoRecords);
}

// The host's selection reaches SQL only as the numbers it is made of.
std::optional<std::string> identifierList(const std::string& selection)
{
    // Each part is parsed and written anew: "3, 17" gives "3,17", while "3,,17", "3,x" or a number
    // beyond 64 bits gives nullopt for the whole list. Empty text is refused too, since its single
    // part is empty.
    std::string list;
    std::size_t start = 0;
    // The comparison includes the end, so the empty part after a trailing comma is still seen and
    // refused.
    while (start <= selection.size()) {
        const std::size_t end = std::min(selection.find(',', start), selection.size());
        std::string_view part(selection.data() + start, end - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        std::int64_t number = 0;
        const auto [rest, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        if (part.empty() || error != std::errc() || rest != part.data() + part.size()) return std::nullopt;
        if (!list.empty()) list += ",";
        list += std::to_string(number);
        start = end + 1;
    }
    return list;
}

} // namespace

CFlgServiceView::CFlgServiceView(CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance,
                                 RecordCommandSet commands)
    : m_pFrame(frame), m_pInstance(instance), m_pService(service), m_recordCommands(commands)
{
    qx::ui::setWindowClass(this, "vel_svcwindow");
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // Each range takes 16 ids, for example 13312 to 13327 for Add. The handlers are virtual and
    // called through the object, so an override in a derived view is the one that runs.
    const auto range = [this](UINT first, void (CFlgServiceView::*handler)(UINT)) {
        onCommandRange(first, first + kObjectCommandRange - 1, [this, handler](UINT id) { (this->*handler)(id); });
    };
    // Only the record commands the view answers have a handler: the others reach nothing here, and
    // their menu items and buttons show disabled.
    static constexpr std::pair<RecordCommand, void (CFlgServiceView::*)(UINT)> kHandlers[] = {
        {RecordCommand::Add, &CFlgServiceView::OnObjectAdd},       {RecordCommand::Edit, &CFlgServiceView::OnObjectEdit},
        {RecordCommand::Delete, &CFlgServiceView::OnObjectDelete}, {RecordCommand::Print, &CFlgServiceView::OnObjectPrint},
        {RecordCommand::Show, &CFlgServiceView::OnObjectShow},     {RecordCommand::AddCopy, &CFlgServiceView::OnObjectAddCopy}};
    for (const auto& [command, handler] : kHandlers)
        if (Answers(command)) range(FirstIdOf(command), handler);
    range(ID_PARAM_FIRST, &CFlgServiceView::OnParamCommand);
    range(ID_SUMMARY_FIRST, &CFlgServiceView::OnSummaryCommand);
    onMessage(WM_FLG_CHILDMODIFIED, [this](WPARAM state, LPARAM window) -> LRESULT {
        auto* sender = reinterpret_cast<QWidget*>(window);
        // Only state 1 from the title or filter band reads the data again; other children and
        // states are ignored. The request joins the others while frame changes are being handled.
        if (state == 1 && sender && (sender == GetTitleWnd() || sender == GetFilterWnd())) RequestRefreshData();
        return 0;
    });
}

CFlgServiceView::~CFlgServiceView() = default;

bool CFlgServiceView::CreateView(QWidget* parent)
{
    hide();
    setParent(parent);
    qx::ui::setControlId(this, kMainPaneId);
    // Made hidden: the frame shows the view when it lays out its panes.
    qx::ui::setWindowStyle(this, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    qx::ui::setWindowExStyle(this, WS_EX_CONTROLPARENT);
    setGeometry(0, 0, 400, 400);
    // OnCreate is virtual and so runs here, not in the constructor, where a derived view's
    // override would not be reached. After a false result the object is gone and the caller must
    // drop its pointer.
    const bool created = OnCreate();
    if (!created) delete this;
    return created;
}

void CFlgServiceView::DestroyView()
{
    // Saving comes before the delete: in the base destructor the calls would no longer reach the
    // overrides of the derived view.
    SaveViewSettings();
    SaveContextSettings();
    delete this;
}

bool CFlgServiceView::OnCreate()
{
    if (!m_strHelpTopic.empty())
        (new qx::controls::CVelHelpPlugin)->Init(this, qx::controls::kProgramHelpFile, m_strHelpTopic);
    // The context is loaded first, so that it is known when the view configuration and the bands
    // are set up. Its result is not looked at, whereas a failure of either of the next two steps
    // ends the creation.
    LoadContextSettings();
    if (!LoadViewSettings()) return false;
    if (!CreateBars()) return false;
    BuildStandardAccelerators();
    return true;
}

void CFlgServiceView::BuildStandardAccelerators()
{
    // A table already filled is left alone, so a second call adds no key twice.
    if (m_bNoStandardAccelerators || !m_stdAccel.empty()) return;
    // A key of a command the view does not answer stays the focused control's.
    const auto key = [this](ACCEL entry) {
        if (m_recordCommands.containsId(entry.cmd)) m_stdAccel.add(entry);
    };
    // VK_F1 + 2 is F3.
    key({FVIRTKEY, static_cast<std::uint16_t>(VK_F1 + 2), ID_OBJECT_SHOW});
    key({FVIRTKEY, VK_DELETE, ID_OBJECT_DELETE});
    key({FVIRTKEY, VK_RETURN, ID_OBJECT_EDIT});
    key({FVIRTKEY | FCONTROL, 'P', ID_OBJECT_PRINT});
    // Insert and Ctrl+N come last so that this flag can leave out just these two.
    if (m_bNoAddKeys) return;
    key({FVIRTKEY, VK_INSERT, ID_OBJECT_ADD});
    key({FVIRTKEY | FCONTROL, 'N', ID_OBJECT_ADD});
}

bool CFlgServiceView::CreateBars()
{
    QWidget* title = GetTitleWnd();
    DockBand(title, kTitleBandId);
    // Both bands are optional: a null window passes through DockBand and this step without effect.
    DisableUnansweredLinks(title);
    DockBand(GetFilterWnd(), kFilterBandId);
    return true;
}

void CFlgServiceView::DisableUnansweredLinks(QWidget* title)
{
    if (!title) return;
    for (QWidget* link : qx::ui::childWindows(title)) {
        // Children whose ids lie outside 13312 to 13407 belong to no record command and keep their
        // state.
        const auto command = RecordCommandOf(static_cast<UINT>(qx::ui::controlId(link)));
        if (command && !Answers(*command)) link->setEnabled(false);
    }
}

void CFlgServiceView::DockBand(QWidget* band, int id)
{
    if (!band) return;
    if (band->parentWidget() != this) band->setParent(this);
    // Changing the parent or the window flags hides a Qt widget, which is why show() follows
    // further down.
    band->setWindowFlags(Qt::Widget);
    // A band made as a pop-up becomes a child, so that its changes reach the view (0x8028 goes to
    // the parent of a child window only).
    qx::ui::setWindowStyle(band, (qx::ui::windowStyle(band) & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD | WS_VISIBLE |
                                     WS_CLIPSIBLINGS);
    qx::ui::setWindowExStyle(band, qx::ui::windowExStyle(band) | WS_EX_CONTROLPARENT);
    freeBandSize(band);
    qx::ui::setControlId(band, id);
    band->show();
    // The target list keeps a plain pointer and has no removal, so the band has to live as long as
    // the view takes commands. As a child widget it is deleted with the view.
    if (auto* target = dynamic_cast<qx::ui::CommandTarget*>(band)) AddCommandTarget(target);
}

void CFlgServiceView::RecalcLayout()
{
    const QRect client = rect();
    // An area already laid out is skipped. Code that changes a band's height without resizing the
    // view gets no new layout from this call.
    if (client.isEmpty() || client == m_rcLastClient) return;
    const QRect inner = client.adjusted(m_nBorder, m_nBorder, -m_nBorder, -m_nBorder);
    // The bands take their room from the inner rectangle and the main pane, named by its id, gets
    // what is left.
    repositionBars(this, 0, 0xFFFF, kMainPaneId, inner, false);
    m_rcLastClient = client;
}

void CFlgServiceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CFlgServiceView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The view has nothing to type into, so focus given to it goes on to the main pane when there
    // is one.
    if (QWidget* pane = qx::ui::dialogItem(this, kMainPaneId)) pane->setFocus();
}

bool CFlgServiceView::onCmdMsg(qx::ui::CommandMessage& message)
{
    // The order decides who wins when several could answer: the view's own handlers come before
    // the service, and the service before the children.
    if (dispatchOwn(message)) return true;
    if (m_pService && m_pService->OnCmdMsg(message)) return true;
    QWidget* focusedChild = nullptr;
    // Walks up from the focused widget to the direct child of the view that holds it. Focus in
    // another window ends the walk with null, and the targets are then asked in the order they
    // were added.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->parentWidget() == this) {
            focusedChild = w;
            break;
        }
    if (auto* target = dynamic_cast<qx::ui::CommandTarget*>(focusedChild); target && target->onCmdMsg(message))
        return true;
    for (qx::ui::CommandTarget* target : m_targets) {
        // The focused child has already declined the message, so it is not asked twice.
        if (focusedChild && dynamic_cast<qx::ui::CommandTarget*>(focusedChild) == target) continue;
        if (target->onCmdMsg(message)) return true;
    }
    return false;
}

bool CFlgServiceView::TranslateAccel(QEvent* event)
{
    if (!event || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)) return false;
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // The view's own table is tried first and so can give a standard key another meaning.
    return m_ownAccel.translate(this, key) || m_stdAccel.translate(this, key);
}

bool CFlgServiceView::preTranslateMessage(QEvent* event)
{
    // A service's keys are offered by the frame through the service's PreTranslateMessage, which ends
    // a command's COM error there as a key not translated. The application's own walk up the windows
    // meets the view first: it leaves the keys to that road, or the error would escape it.
    if (m_pService && !m_pService->IsTranslatingKey()) return false;
    // Reached when the service is translating a key, or when the view has no service and takes its
    // keys itself.
    return TranslateAccel(event);
}

QMenu* CFlgServiceView::GetContextMenu(int* position)
{
    *position = 0;
    return m_pService ? m_pService->GetServiceMenu() : nullptr;
}

void CFlgServiceView::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu asked for by keyboard has no useful pointer position; (-1, -1) makes ShowContextMenu
    // use the view's corner.
    ShowContextMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos());
}

void CFlgServiceView::ShowContextMenu(QPoint screenPoint)
{
    int position = 0;
    // The whole menu is held until the function ends, because the popup shown is a sub-menu of it
    // and exec returns only when that popup closes.
    std::unique_ptr<QMenu> menu(GetContextMenu(&position));
    if (!menu) return;
    QAction* item = qx::ui::menuItemAt(menu.get(), position);
    QMenu* popup = item ? item->menu() : nullptr;
    if (!popup) return;
    // The frame may change the popup before the commands are bound, so that items it adds are
    // bound as well.
    if (const auto modifier = m_pFrame.tryAs<IFlgContextMenuModifier>()) modifier->ModifyContextMenu(popup);
    if (screenPoint.x() == -1 || screenPoint.y() == -1) screenPoint = mapToGlobal(QPoint(0, 0));
    // The frame owns the menu, so a chosen command reaches the active service through it.
    QWidget* owner = nullptr;
    if (m_pFrame) m_pFrame->GetWindow(&owner);
    qx::ui::bindCommands(popup, owner ? owner : this);
    popup->exec(screenPoint);
}

HRESULT CFlgServiceView::OnActivate()
{
    // The host learns the context and the service before the data is read, as the condition built
    // for that read asks the host for its selection.
    if (const auto host = m_pInstance.tryAs<IFlgHostContext>(); host && m_pService)
        host->SetServiceContext(GetContext(), static_cast<IFlgServiceCtx*>(m_pService));
    Refresh();
    return S_OK;
}

HRESULT CFlgServiceView::OnFrameEvent(REFGUID id, long, const Variant&)
{
    // The interface id of the host context also serves as the id of an event, on which the view
    // reads its data again.
    if (id == IFlgHostContext::iid) Refresh();
    return S_OK;
}

void CFlgServiceView::Refresh()
{
    // A view without context support reads nothing here, so activating it leaves its data as it
    // is.
    if (HasContextSupport()) RequestRefreshData();
}

void CFlgServiceView::HandleFrameChanges(const std::function<void()>& handle)
{
    // A change reported while others are handled is read with them.
    if (m_pendingReads) {
        handle();
        return;
    }
    // From here until the reset, requests only leave a mark. The guard clears the marks if handle
    // throws, or later requests would wait for a read that never comes.
    m_pendingReads.emplace();
    const auto handled = qScopeGuard([this] { m_pendingReads.reset(); });
    handle();
    // The marks are copied and cleared before reading, so that a request made during the read is
    // carried out at once. If three changes ask for the data and one for the list, RefreshData
    // runs once and RefreshGrid not at all.
    const PendingReads reads = *m_pendingReads;
    m_pendingReads.reset();
    if (reads.data) RefreshData();
    else if (reads.list) reads.list->RefreshGrid();
}

void CFlgServiceView::ReadHeldBackChange(bool several, const std::function<void()>& read)
{
    // The former value is put back even when read throws, so nested calls leave the outer one's
    // answer intact.
    const bool outer = m_bSeveralChanged;
    const auto restore = qScopeGuard([&] { m_bSeveralChanged = outer; });
    m_bSeveralChanged = several;
    read();
}

void CFlgServiceView::RequestRefreshData()
{
    if (m_pendingReads) m_pendingReads->data = true;
    else RefreshData();
}

void CFlgServiceView::RequestListRefresh(CFlgListAccess& list)
{
    // Only a pointer is kept, and the last list to ask replaces an earlier one; it must live until
    // HandleFrameChanges has read it.
    if (m_pendingReads) m_pendingReads->list = &list;
    else list.RefreshGrid();
}

bool CFlgServiceView::HasContextSupport()
{
    if (!m_pService) return false;
    ComPtr<IUnknown> support;
    // The class always has the interface as a base, so only QueryInterface tells whether this
    // service offers it.
    return SUCCEEDED(static_cast<IFlgService*>(m_pService)->QueryInterface(IFlgServiceCtx::iid, support.putVoid()));
}

long CFlgServiceView::GetContext()
{
    // -1 means not known yet. A value loaded from the settings or set by SetContext spares the
    // questions; if the service agrees to neither, -1 stays and the next call asks again.
    if (m_nContext != -1 || !m_pService) return m_nContext;
    auto* context = static_cast<IFlgServiceCtx*>(m_pService);
    long answer = 0;
    if (SUCCEEDED(context->QueryContext(0, &answer)) && answer == 1)
        m_nContext = 1;
    else if (SUCCEEDED(context->QueryContext(2, &answer)) && answer == 1)
        m_nContext = 2;
    return m_nContext;
}

void CFlgServiceView::SetContext(long context)
{
    if (context == m_nContext) return;
    m_nContext = context;
    Refresh();
}

void CFlgServiceView::AppendContextCondition(std::string& where, const char* column)
{
    if (!HasContextSupport()) return;
    const auto host = m_pInstance.tryAs<IFlgHostContext>();
    if (!host) return;
    qx::com::Bstr selection;
    if (FAILED(host->GetSelection(&selection)) || selection.empty()) return;
    // The selection is text from the host and enters the statement only after being rebuilt from
    // numbers; otherwise the condition is left as it was.
    const auto list = identifierList(selection.str());
    if (!list) {
        qx::com::reportError(E_INVALIDARG, "Wybór podmiotów gospodarza nie jest listą identyfikatorów.");
        return;
    }
    // With "a = 1 OR b = 2" and the selection 3,17 the result is "(a = 1 OR b = 2) AND pr_Id IN
    // (3,17)". Without the parentheses the AND would bind to the second half alone.
    const std::string name = column ? column : "pr_Id";
    where = where.empty() ? name + " IN (" + *list + ")" : "(" + where + ") AND " + name + " IN (" + *list + ")";
}

long CFlgServiceView::UserId() const
{
    // Stays 0 when the instance gives no login information, and the settings are then kept under
    // user 0.
    long user = 0;
    if (const auto login = m_pInstance.tryAs<IFlgLoginInfo>()) login->get_UserId(&user);
    return user;
}

bool CFlgServiceView::LoadViewConfig(IStream*, long) { return true; }

// The base has nothing to store: false makes SaveViewSettings stop before writing, so an existing
// row is not overwritten.
bool CFlgServiceView::SaveViewConfig(IStream*) { return false; }

bool CFlgServiceView::LoadViewSettings()
{
    if (m_strSection.empty()) return true;
    try {
        const auto row =
            readConfigRow(m_pInstance.get(), "vw__Konfiguracja", "vwcg", m_strSection, UserId());
        // No row means defaults: the view gets a null stream and the current version, and has to
        // accept both.
        if (!row) return LoadViewConfig(nullptr, m_nConfigVersion);
        // The first four bytes are the version and the rest is the view's own data. A 10-byte row
        // gives a stream of 6 bytes, a row of 4 or fewer an empty one.
        const long version = fromLittleEndian(*row);
        const std::span<const std::uint8_t> rest =
            row->size() > 4 ? std::span<const std::uint8_t>(*row).subspan(4) : std::span<const std::uint8_t>();
        return LoadViewConfig(qx::com::createMemoryStream(rest).get(), version);
    } catch (const qx::base::Error&) {
        return false;
    }
}

void CFlgServiceView::SaveViewSettings()
{
    if (m_strSection.empty()) return;
    try {
        const auto stream = qx::com::createMemoryStream(littleEndian(static_cast<std::int32_t>(m_nConfigVersion)));
        // Moves to the end (origin 2), so that the view's data follows the version instead of
        // overwriting it.
        qx::com::check(stream->Seek(0, 2, nullptr));
        if (!SaveViewConfig(stream.get())) return;
        writeConfigRow(m_pInstance.get(), "vw__Konfiguracja", "vwcg", m_strSection, UserId(),
                       qx::com::streamBytes(stream.get()));
    } catch (const qx::base::Error&) {
        // Ends without a word: the view's own data, not the user's.
    }
}

bool CFlgServiceView::LoadContextSettings()
{
    if (!HasContextSupport() || m_strSection.empty()) return true;
    try {
        // Without a row m_nContext keeps its value, and GetContext asks the service if that is
        // still -1.
        if (const auto row =
                readConfigRow(m_pInstance.get(), "ctx__Konfiguracja", "ctx", m_strSection, UserId()))
            m_nContext = fromLittleEndian(*row);
        return true;
    } catch (const qx::base::Error&) {
        return false;
    }
}

void CFlgServiceView::SaveContextSettings()
{
    if (!HasContextSupport() || m_strSection.empty()) return;
    try {
        // An undecided context is stored as -1 and comes back as -1, so the service is asked again
        // next time.
        writeConfigRow(m_pInstance.get(), "ctx__Konfiguracja", "ctx", m_strSection, UserId(),
                       littleEndian(static_cast<std::int32_t>(m_nContext)));
    } catch (const qx::base::Error&) {
        // Ends without a word: the view's own data, not the user's.
    }
}

const FLG_TOOL_BUTTON* CFlgServiceView::GetToolButtons(int* count)
{
    *count = 0;
    return nullptr;
}

const FLG_PARAM_ENTRY* CFlgServiceView::GetParamEntries(int* count, int* position)
{
    *count = 0;
    *position = 0;
    return nullptr;
}

const FLG_SUMMARY_ENTRY* CFlgServiceView::GetSummaryEntries(int* count, int* position)
{
    *count = 0;
    *position = 0;
    return nullptr;
}

bool CFlgServiceView::CheckKindRight(const long (&rights)[7])
{
    const long kind = FlgGetHostKind(m_pInstance.get());
    long right = 0;
    // The kind has to equal one single bit. A kind that matches none leaves right at 0, and that
    // is the number then checked.
    for (int bit = 0; bit < 7; ++bit)
        if (kind == (1L << bit)) right = rights[bit];
    if (SUCCEEDED(m_pInstance->CheckRight(right, nullptr))) return true;
    m_pInstance->ShowRightDenied(right, this);
    return false;
}

// The entry of a menu table that a command stands for: commands count the entries with text.
template <class Entry>
static const Entry* entryOfCommand(const Entry* entries, int count, UINT first, UINT id)
{
    // Separators have no text and take no command number. For the entries A, separator, B and a
    // first id of 13408, A is 13408 and B is 2 - 1 further, 13409. The menu has to number its
    // items the same way.
    UINT separators = 0;
    for (int i = 0; entries && i < count; ++i) {
        if (!entries[i].text) {
            ++separators;
            continue;
        }
        if (first + static_cast<UINT>(i) - separators == id) return &entries[i];
    }
    return nullptr;
}

void CFlgServiceView::OnParamCommand(UINT id)
{
    int count = 0;
    int position = 0;
    // The position only matters for placing the menu; here it just fills the parameter. A null
    // table or an unknown id ends in a null entry and nothing opens.
    const FLG_PARAM_ENTRY* entries = m_pService ? m_pService->GetParamEntries(&count, &position) : nullptr;
    const FLG_PARAM_ENTRY* entry = entryOfCommand(entries, count, ID_PARAM_FIRST, id);
    if (!entry) return;
    if (entry->isObject)
        OpenParamObject(entry->clsid, entry->params);
    else
        OpenDictionary(entry->clsid, entry->params);
}

void CFlgServiceView::OpenParamObject(REFCLSID clsid, const Variant& id)
{
    if (!CheckKindRight(kParamObjectRights)) return;
    try {
        ComPtr<IUnknown> object;
        qx::com::check(qx::com::createInstance(clsid, nullptr, IID_IUnknown, object.putVoid()));
        const auto item = object.tryAs<IFlgItem>();
        if (!item) return;
        // Dialogs and error messages belong to the main pane, or to the view itself when it has no
        // pane.
        QWidget* parent = qx::ui::dialogItem(this, kMainPaneId);
        if (!parent) parent = this;
        const auto factory = m_pInstance.as<IFlgDataFactory>();
        const auto show = [&](HRESULT hr) {
            if (FAILED(hr)) FlgShowComError(m_pInstance.get(), parent, hr, item.get(), IFlgItem::iid);
        };
        // The order matters: the object is loaded and put into editing before its view opens on
        // it, and EndEdit closes the editing afterwards.
        show(item->Load(factory.get(), id));
        show(item->Edit());
        show(item.as<IFlgItemView>()->Edit(m_pFrame.get(), m_pInstance.get()));
        show(item->EndEdit());
    } catch (const qx::base::Error&) {
        // The command ends silently.
    }
}

void CFlgServiceView::OpenDictionary(REFCLSID, const Variant& number)
{
    if (!CheckKindRight(kDictionaryRights)) return;
    try {
        ComPtr<IUnknown> object;
        qx::com::check(qx::com::createInstance(CLSID_DictionaryViewer, nullptr, IID_IUnknown, object.putVoid()));
        const auto viewer = object.tryAs<IDictionaryViewer>();
        if (!viewer) return;
        // The entry's class id is not used, as one viewer serves all dictionaries and the number
        // selects which. It is set before Create opens the window.
        viewer->ShowDictionary(number.converted(VT_I4).get<VT_I4>());
        const auto view = object.as<IFlgView>();
        if (const HRESULT hr = view->Create(m_pFrame.get(), m_pInstance.get()); FAILED(hr))
            FlgShowComError(m_pInstance.get(), this, hr, view.get(), IFlgView::iid);
    } catch (const qx::base::Error&) {
        // The command ends silently.
    }
}

void CFlgServiceView::OnSummaryCommand(UINT id)
{
    int count = 0;
    int position = 0;
    const FLG_SUMMARY_ENTRY* entries = m_pService ? m_pService->GetSummaryEntries(&count, &position) : nullptr;
    const FLG_SUMMARY_ENTRY* entry = entryOfCommand(entries, count, ID_SUMMARY_FIRST, id);
    // The entry is looked up before the right is checked, so an id that stands for nothing brings
    // no message about rights.
    if (!entry || !CheckKindRight(kSummaryRights) || !m_pFrame) return;
    // 0 marks an entry with a service of its own, started without a parameter; any other number is
    // handed to the common SQL summary service.
    if (entry->sqlSummaryId == 0) {
        if (entry->service) m_pFrame->FireService(*entry->service, Variant());
        return;
    }
    CLSID summary;
    if (FAILED(qx::com::clsidFromProgId(kSqlSummaryProgId, &summary))) return;
    m_pFrame->FireService(summary, Variant(static_cast<std::int32_t>(entry->sqlSummaryId)));
}

} // namespace qx::flg
