/*
 * Assembles the main window and carries it from creation through logins to destruction. The
 * constructor registers the bar commands, OnCreate builds the bars, and ReloadMenus fills the
 * module tree and shortcut bar from the configuration, restores the tree's expansion and starts
 * the online timers. HideFrameParts and ShowFrameParts work as a pair around a login, sharing
 * m_savedVisibility. Relogin swaps the connection and reopens the services, and OnDestroy stores
 * the tree's state while the tree still exists.
 */
#include "frame/window/rtframewnd.h"

#include "controls/dialogs/helpplugin.h"
#include "frame/app/component.h"
#include "frame/app/frameapp.h"
#include "frame/config/commandids.h"
#include "framework/app/windowhelpers.h"
#include "platform/base/profile.h"
#include "platform/com/activation.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/timer.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>

#include <utility>

namespace qx::frame {

using qx::com::ComPtr;
using qx::com::Variant;

namespace {

constexpr const char* kModuleSection = "Pasek modułów";
constexpr const char* kExpansionEntry = "Rozwiniecie";
// Returned by Relogin when the new connection was refused and the previous one could not be set
// again either.
constexpr HRESULT E_RELOGIN_FAILED = static_cast<HRESULT>(0x8004131B);

// The frame's own panes: the date and the program user.
constexpr std::pair<UINT, const char*> kFramePanes[] = {{ID_PANE_DATE, "Bieżąca data"},
                                                         {ID_PANE_USER, "Użytkownik programu"}};

} // namespace

// The base class runs first, so a configured picture has the last word for commands from ID_HOME
// to ID_VIEW_LAST.
void CRtMenuXP::SetItemImage(UINT commandId, QWidget* window)
{
    CMenuXP::SetItemImage(commandId, window);
    if (commandId < ID_HOME || commandId > ID_VIEW_LAST) return;
    auto* app = CRtFrameApp::GetFrameApp();
    const CRtCfgNode* node = app ? app->GetFrameConfig().GetNode(commandId) : nullptr;
    if (!node) return;
    if (!m_bImagesLoaded) {
        // Set before the query, so a skin that does not answer is asked just once; the list then
        // stays empty and the index test below rejects every image number.
        m_bImagesLoaded = true;
        ComPtr<IFlgSkin> skin;
        if (SUCCEEDED(app->Instance()->QueryInterface(IFlgSkin::iid, skin.putVoid()))) skin->GetImageList(17, 17, &m_images);
    }
    if (node->m_nImage >= 0 && node->m_nImage < static_cast<int>(m_images.size()))
        SetImage(commandId, QIcon(m_images[static_cast<std::size_t>(node->m_nImage)]));
}

CRtFrameWnd::CRtFrameWnd()
{
    RegisterBarCommands();
}

CRtFrameWnd::~CRtFrameWnd() = default;

HRESULT CRtFrameWnd::QueryFrameInterface(REFIID iid, void** object)
{
    if (object && iid == IFlgFrameTools::iid) {
        *object = m_xFrameTools.Give();
        return S_OK;
    }
    if (object && iid == IFlgContextMenuModifier::iid) {
        *object = m_xContextMenuModifier.Give();
        return S_OK;
    }
    return CStkFrameWnd::QueryFrameInterface(iid, object);
}

// Runs in the constructor, before any bar exists, so the handlers look the bar up when they run
// instead of keeping its pointer now. Until OnCreate has made the bar, a command does nothing and
// its check mark is off.
void CRtFrameWnd::RegisterBarCommands()
{
    const auto toggle = [this](UINT command, std::function<CRtOutlineBar*()> bar) {
        onCommand(command, [this, bar] {
            if (CRtOutlineBar* b = bar()) ToggleBar(*b);
        });
        onUpdate(command, [bar](qx::ui::CommandUpdate& update) {
            CRtOutlineBar* b = bar();
            update.setCheck(b && b->IsVisible() ? 1 : 0);
        });
    };
    toggle(ID_VIEW_TOOLBAR, [this] { return m_pToolBar; });
    toggle(ID_VIEW_SHORTCUTBAR, [this] { return m_pShortcutBar; });
    toggle(ID_VIEW_PROGRAMBAR, [this] { return m_pProgramBar; });
    toggle(ID_VIEW_STATUS_BAR, [this] { return m_pStatusBar; });
    onCommand(ID_VIEW_MODULEBAR, [this] { ToggleModuleBar(); });
    onUpdate(ID_VIEW_MODULEBAR, [this](qx::ui::CommandUpdate& update) {
        update.setCheck(m_pModuleBar && m_pModuleBar->IsVisible() ? 1 : 0);
    });
    onCommand(ID_FOCUS_MODULE_TREE, [this] {
        if (m_pModuleBar && m_pModuleBar->IsVisible() && QApplication::focusWidget() != &m_pModuleBar->Tree())
            m_pModuleBar->Tree().setFocus(Qt::ShortcutFocusReason);
    });
    onCommand(ID_NEWS, [this] {
        Variant context;
        // GetNewsContext is asked first and may refuse; a news class that is not registered comes
        // back as GUID_NULL and also leaves the command without effect.
        if (GetNewsContext(context) && GetNewsClsid() != GUID_NULL) FireService(GetNewsClsid(), context, true);
    });
}

void CRtFrameWnd::ToggleBar(CRtOutlineBar& bar)
{
    if (bar.IsVisible()) bar.Hide();
    else bar.Show();
    RecalcLayout();
}

void CRtFrameWnd::ToggleModuleBar()
{
    if (!m_pModuleBar) return;
    // The bar and the space fill change places with painting off, so that neither both nor none of
    // them is seen in between.
    setUpdatesEnabled(false);
    if (m_pModuleBar->IsVisible()) {
        m_pModuleBar->Hide();
        if (m_pSpaceFill) m_pSpaceFill->show();
    } else {
        m_pModuleBar->Show();
        if (m_pSpaceFill) m_pSpaceFill->hide();
    }
    setUpdatesEnabled(true);
    RecalcLayout();
}

std::vector<CRtOutlineBar*> CRtFrameWnd::Bars() const
{
    return m_bars;
}

std::optional<QPoint> CRtFrameWnd::PlaceOfService(REFCLSID clsid, const qx::com::Variant& context) const
{
    if (!m_pShortcutBar) return std::nullopt;
    const CRtFrameConfig& config = App().GetFrameConfig();
    const QRect shortcut = m_pShortcutBar->ShownShortcutRect([&](UINT command) {
        const CRtCfgNode* node = config.GetNode(command);
        return node && node->m_clsid == clsid && qx::com::exactlyEqual(node->m_varParams, context).value_or(false);
    });
    if (shortcut.isEmpty()) return std::nullopt;
    // At the shortcut's right edge: the tip stands beside the bar and leaves the picture in sight.
    return QPoint(shortcut.right() - 4, shortcut.center().y());
}

// Each bar is created before the step that uses it: the virtual AddFrameButtons and AddFramePanes
// reach the tool bar and status bar without a null check. CreateBar makes the window the bars' Qt
// parent, which deletes them, so the member pointers and m_bars own nothing.
bool CRtFrameWnd::OnCreate()
{
    auto& app = *CRtFrameApp::GetFrameApp();
    if (!app.m_strGeneralSection.empty())
        (new qx::controls::CVelHelpPlugin)->Init(this, qx::controls::kProgramHelpFile, app.m_strGeneralSection);
    // The bars take their strips in this order.
    m_pToolBar = new CRtToolBar;
    m_pToolBar->CreateBar(this, AFX_IDW_TOOLBAR);
    m_bars.push_back(m_pToolBar);
    AddFrameButtons();
    m_pToolBar->SetFrameMark();
    m_pShortcutBar = new CRtShortcutBar;
    m_pShortcutBar->CreateBar(this, IDW_SHORTCUTBAR);
    m_bars.push_back(m_pShortcutBar);
    m_pProgramBar = new CRtInstanceBar;
    m_pProgramBar->CreateBar(this, IDW_PROGRAMBAR);
    m_bars.push_back(m_pProgramBar);
    m_pStatusBar = new CRtStatusBar;
    m_pStatusBar->CreateBar(this, IDW_STATUSBAR);
    m_bars.push_back(m_pStatusBar);
    AddFramePanes();
    m_pStatusBar->SetFrameMark();
    m_pModuleBar = new CRtServiceBar;
    m_pModuleBar->CreateBar(this, IDW_MODULEBAR);
    m_bars.push_back(m_pModuleBar);
    m_pSpaceFill = new CRtFrameSpaceFill;
    m_pSpaceFill->CreateBar(this, IDW_PROGRAMBAR);
    // CreateBar has just shown the strip, its flag being 1 by default; here it is matched to the
    // module bar, whose stored visibility is known by now.
    m_pSpaceFill->setVisible(!m_pModuleBar->IsVisible());
    m_bars.push_back(m_pSpaceFill);
    app.FillInstanceBar();
    return CStkFrameWnd::OnCreate();
}

void CRtFrameWnd::AddFrameButtons()
{
    using qx::app::RtGetSkinBitmap;
    m_pToolBar->AddSplitButton(ID_BACK_LIST, RtGetSkinBitmap(5, 0), nullptr, "Wstecz (Alt+Lewo)", 1);
    m_pToolBar->AddSplitButton(ID_FORWARD_LIST, RtGetSkinBitmap(6, 0), nullptr, "Dalej (Alt+Prawo)", 5);
    m_pToolBar->AddButton(ID_HOME, RtGetSkinBitmap(7, 0), nullptr, "Strona główna (Alt+0)", 4);
}

void CRtFrameWnd::AddFramePanes()
{
    for (const auto& [id, text] : kFramePanes) m_pStatusBar->AddText(id, text, "", 0);
    AddNetPanes();
}

void CRtFrameWnd::AddNetPanes()
{
    if (!CRtFrameApp::GetFrameApp()->HasOnlineServices()) return;
    m_pStatusBar->AddText(ID_PANE_NEWS, "X nowych wiadomości", "", CRtStatusBar::kClickable, qx::app::RtGetSkinBitmap(122, -1));
    m_pStatusBar->AddText(ID_PANE_VERSION, "", "", CRtStatusBar::kClickable, qx::app::RtGetSkinBitmap(123, -1));
    m_pStatusBar->AddText(ID_PANE_NOTICE, "", "", CRtStatusBar::kClickable, qx::app::RtGetSkinBitmap(123, -1));
    m_pStatusBar->AddText(ID_PANE_RATES, "", "", CRtStatusBar::kClickable, qx::app::RtGetSkinBitmap(123, -1));
}

CLSID CRtFrameWnd::GetNewsClsid()
{
    CLSID clsid = GUID_NULL;
    if (FAILED(qx::com::clsidFromProgId("VelmoraQX.News", &clsid))) return GUID_NULL;
    return clsid;
}

void CRtFrameWnd::ReloadMenus()
{
    CStkFrameWnd::ReloadMenus();
    if (m_pModuleBar) m_pModuleBar->Tree().clear();
    CRtFrameConfig& config = CRtFrameApp::GetFrameApp()->GetFrameConfig();
    if (m_pModuleBar) config.BuildTree(&m_pModuleBar->Tree());
    if (m_pShortcutBar) config.BuildBar(m_pShortcutBar);
    if (!config.IsLoaded()) {
        if (config.GetState() == CRtFrameConfig::kNoDocument)
            qx::ui::messageBox(this, "Nie można stworzyć obiektu XML.", qx::ui::programTitle(), MB_OK);
        else if (config.GetState() == CRtFrameConfig::kInvalidFile)
            qx::ui::messageBox(this, "Nieprawidłowy plik konfiguracyjny", qx::ui::programTitle(), MB_OK);
    }
    // Comes after BuildTree, since the stored bits address root items by position.
    ApplyTreeExpansion();
    if (CRtFrameApp::GetFrameApp()->HasOnlineServices()) {
        qx::ui::setTimer(this, kFeedTimer, kFeedInterval);
        qx::ui::setTimer(this, kInfoTimer, kInfoInterval);
        m_bTimers = true;
        CRtFrameApp::GetFrameApp()->StartNetServices();
    }
}

void CRtFrameWnd::ApplyTreeExpansion()
{
    // The entry is the mask in 8 bytes, lowest first. Bytes 01 01 followed by six zeros give
    // 0x101, so root items 0 and 8 are expanded. With no entry or another size m_nTreeExpansion
    // stays as it is, at first all ones, which expands the first 64 roots.
    const auto stored = CRtFrameApp::GetFrameApp()->Profile().readBinary(kModuleSection, kExpansionEntry);
    if (stored && stored->size() == 8) {
        std::uint64_t mask = 0;
        for (int i = 7; i >= 0; --i) mask = (mask << 8) | (*stored)[static_cast<std::size_t>(i)];
        m_nTreeExpansion = mask;
    }
    if (!m_pModuleBar) return;
    QTreeWidget& tree = m_pModuleBar->Tree();
    // The mask has 64 bits, and shifting it by 64 or more is undefined, so later roots are left as
    // built. A clear bit collapses nothing.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (i < 64 && (m_nTreeExpansion >> i) & 1) tree.topLevelItem(i)->setExpanded(true);
    if (tree.topLevelItemCount() > 0) tree.setCurrentItem(tree.topLevelItem(0));
}

std::uint64_t CRtFrameWnd::ExpandedRoots() const
{
    std::uint64_t mask = 0;
    if (!m_pModuleBar) return mask;
    const QTreeWidget& tree = m_pModuleBar->Tree();
    // The 1 is widened to 64 bits before the shift, since a plain int cannot be shifted that far.
    for (int i = 0; i < tree.topLevelItemCount() && i < 64; ++i)
        if (tree.topLevelItem(i)->isExpanded()) mask |= std::uint64_t(1) << i;
    return mask;
}

void CRtFrameWnd::SaveTreeExpansion()
{
    std::array<std::uint8_t, 8> bytes{};
    const std::uint64_t mask = ExpandedRoots();
    // The cast keeps the lowest 8 bits of each shifted value: 0x101 becomes 01 01 and six zeros,
    // the order ApplyTreeExpansion reads.
    for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(mask >> (8 * i));
    auto& app = *CRtFrameApp::GetFrameApp();
    try {
        app.Profile().writeBinary(kModuleSection, kExpansionEntry, bytes);
    } catch (const qx::base::Error&) {
        // The tree opens as configured next time; nothing else depends on the entry.
    }
}

void CRtFrameWnd::StopTimers()
{
    qx::ui::killTimer(this, kFeedTimer);
    qx::ui::killTimer(this, kInfoTimer);
    m_bTimers = false;
}

void CRtFrameWnd::HideFrameParts()
{
    m_bLayoutChanging = true;
    if (FrameMenu()) FrameMenu()->hide();
    // The order fixes each bar's index in m_savedVisibility and must match the array in
    // ShowFrameParts.
    const std::array<QWidget*, 6> bars = {m_pModuleBar, m_pShortcutBar, m_pStatusBar, m_pProgramBar, m_pToolBar, m_pSpaceFill};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // The bars are hidden with QWidget::hide rather than Hide, so m_nVisible, and with it the
        // profile entry, keeps the user's choice. A second call before ShowFrameParts would record
        // them all as hidden.
        m_savedVisibility[i] = bars[i] && !bars[i]->isHidden();
        if (bars[i]) bars[i]->hide();
    }
    StopTimers();
    m_bLayoutChanging = false;
    RecalcLayout();
}

void CRtFrameWnd::ShowFrameParts()
{
    m_bLayoutChanging = true;
    if (FrameMenu()) FrameMenu()->show();
    const std::array<QWidget*, 6> bars = {m_pModuleBar, m_pShortcutBar, m_pStatusBar, m_pProgramBar, m_pToolBar, m_pSpaceFill};
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (bars[i] && m_savedVisibility[i]) bars[i]->show();
    m_bLayoutChanging = false;
    RecalcLayout();
}

void CRtFrameWnd::ResetServiceParts()
{
    if (m_pStatusBar) m_pStatusBar->RemoveServiceFields();
    if (m_pToolBar) m_pToolBar->RemoveServiceButtons();
}

HRESULT CRtFrameWnd::AddToolButton(UINT command, const QPixmap* bitmap, const QMenu* menu, const std::string& text,
                                   long flags)
{
    if (!m_pToolBar) return S_OK;
    const QPixmap image = bitmap ? *bitmap : QPixmap();
    const auto style = static_cast<unsigned>(flags);
    // The lowest bit selects a split button: 5 makes one, 4 a plain button. The whole value is
    // passed on as the style.
    if (style & 1) m_pToolBar->AddSplitButton(command, image, menu, text, style);
    else m_pToolBar->AddButton(command, image, menu, text, style);
    return S_OK;
}

// Callers ignore the answer: it is E_NOTIMPL although the pane was added.
HRESULT CRtFrameWnd::AddStatusText(UINT id, const std::string& text, long)
{
    if (m_pStatusBar) m_pStatusBar->AddText(id, text, "", 0);
    return E_NOTIMPL;
}

void CRtFrameWnd::onTimer(UINT id)
{
    if (id == kFeedTimer) CRtFrameApp::GetFrameApp()->CheckNetFeed();
    else if (id == kInfoTimer) CRtFrameApp::GetFrameApp()->RefreshNetInfo();
}

void CRtFrameWnd::onInitMenuPopup(QMenu* menu, int position)
{
    CStkFrameWnd::onInitMenuPopup(menu, position);
    if (menu) m_menuXP.SetWinXPStyle(menu, this);
}

HRESULT CRtFrameWnd::Relogin()
{
    auto& app = *CRtFrameApp::GetFrameApp();
    // The earlier value, not false, is restored on the way out, so a Relogin inside another login
    // does not clear the outer one's mark.
    const bool outerLogin = std::exchange(m_bLoginRunning, true);
    const auto loginEnded = qScopeGuard([&] { m_bLoginRunning = outerLogin; });
    return qx::com::guarded([&]() -> HRESULT {
        // Comes before RemoveAll empties the queue; LoadServiceList brings the services back once
        // the new connection is in use.
        app.SaveServiceList();
        app.ServiceQueue().RemoveAll();
        m_bLoginFlag = true;
        setWindowTitle(QString::fromStdString(app.m_strProgramName));
        const auto login = CreateComponent<ILoginMan2>(app.GetLoginManagerClsid());
        // Fetched before Login, so that the connection now in use can be set again if the
        // application refuses the new one.
        ComPtr<IDispatch> previous;
        login->GetConnection(previous.put());
        // Anything but S_OK ends here, including success codes such as S_FALSE. SetConnection has
        // not been called yet, so there is no connection to take back.
        if (const HRESULT hr = login->Login(app.Instance()); hr != S_OK) return hr;
        ComPtr<IDispatch> connection;
        login->GetConnection(connection.put());
        if (const HRESULT hr = app.SetConnection(connection.get()); FAILED(hr)) {
            // The old connection is taken back and no service is reopened; the new login still
            // failed, and the caller hears so.
            if (FAILED(app.SetConnection(previous.get()))) return E_RELOGIN_FAILED;
            return hr;
        }
        OnConnected(connection.get());
        app.LoadServiceList();
        QueueNewsService();
        // With no current service, or one that SwitchTo does not open, ID_HOME is run instead.
        if (CRtService* current = app.ServiceQueue().GetCurrent(); !current || !SwitchTo(current, GetLoginSlot(), true))
            RunNode(ID_HOME);
        return S_OK;
    });
}

void CRtFrameWnd::OnDestroy()
{
    auto& app = *CRtFrameApp::GetFrameApp();
    // With a login still in its slot the hidden parts are restored and the service list is left as
    // last saved; otherwise it is saved now.
    if (GetLoginSlot()) ShowFrameParts();
    else app.SaveServiceList();
    SaveTreeExpansion();
    StopTimers();
    CStkFrameWnd::OnDestroy();
}

} // namespace qx::frame
