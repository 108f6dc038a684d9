/*
 * Carries a plug-in service through its life in a frame and passes the frame's requests on to the
 * service's view. Init stores the host and context, Create checks the right and builds the view,
 * Activate hands the frame menus, buttons and status texts, and Destroy takes the view and the
 * references away. The view pointer is the shared state: it is null before Create and after
 * Destroy, so methods test it first. Change notifications reach a visible view of an active
 * service at once; others wait in a queue that activation flushes.
 */
#include "framework/plugin/service/comflgservice.h"

#include <algorithm>

#include "framework/plugin/service/cmdui.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/com/com_error.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtCore/QDebug>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <memory>

namespace qx::flg {

using qx::com::ComPtr;
using qx::com::Variant;

namespace {

constexpr std::size_t kMaxMenuEntries = 16;

// A comparison that yields no answer counts as different, so IsSame then answers S_FALSE and a
// queued notification is marked as standing for several.
bool sameId(const Variant& a, const Variant& b) { return qx::com::exactlyEqual(a, b).value_or(false); }

} // namespace

CComFlgService::~CComFlgService()
{
    // Released without Destroy: the view goes too, without calling back this half-destroyed object.
    if (!m_pView) return;
    // The concrete service's part is already gone here, so a virtual call from the view would
    // reach only this class's versions. Detaching therefore has to precede DestroyView.
    m_pView->DetachService();
    m_pView->DestroyView();
}

IUnknown* CComFlgService::findInterface(REFIID iid)
{
    using qx::com::AnsweredBy;
    // IFlgWnd and IOleWindow have no base of their own in this class; a query for either is
    // answered with the IFlgServiceView part.
    return qx::com::interfaceFromMap<IFlgRefresh, IFlgService, IFlgServiceView, IFlgText,
                                     AnsweredBy<IFlgWnd, IFlgServiceView>, AnsweredBy<IOleWindow, IFlgServiceView>,
                                     ISupportErrorInfo>(this, iid);
}

HRESULT CComFlgService::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IFlgService::iid || iid == IFlgServiceView::iid || iid == IFlgText::iid ? S_OK : S_FALSE;
}

// IFlgService

HRESULT CComFlgService::Init(IUnknown* host, const Variant& context)
{
    if (!host) return E_INVALIDARG;
    m_pHost = host;
    // The context outlives Destroy, which drops only the host, frame, instance and view, so IsSame
    // can still compare it.
    m_varContext = context;
    return S_OK;
}

HRESULT CComFlgService::IsSame(REFGUID clsid, const Variant& context)
{
    // Class and context together identify a running service: the same class started with contexts
    // 5 and 7 counts as two services.
    return clsid == GetClassId() && sameId(context, m_varContext) ? S_OK : S_FALSE;
}

// IFlgServiceView

HRESULT CComFlgService::GetWindow(QWidget** window)
{
    // A missing view is no error here: the caller gets S_OK with a null window and has to test it.
    if (!window) return E_INVALIDARG;
    *window = m_pView.data();
    return S_OK;
}

HRESULT CComFlgService::CheckRequiredRight()
{
    // Zero means that no right is needed, and the instance is not asked. Otherwise m_pInstance
    // must already be set, which is why Create stores it before calling this.
    if (m_nRequiredRight == 0) return S_OK;
    qx::com::Bstr message;
    const HRESULT hr = m_pInstance->CheckRight(m_nRequiredRight, &message);
    if (FAILED(hr)) qx::com::reportError(hr, message.str(), IFlgServiceView::iid, GetClassId());
    return hr;
}

HRESULT CComFlgService::Create(IFlgFrame* frame, IFlgInstance* instance)
{
    if (!frame || !instance) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        m_pFrame = frame;
        m_pInstance = instance;
        if (const HRESULT hr = CheckRequiredRight(); FAILED(hr)) return hr;
        // Anything but S_OK stops the creation, so a concrete service can return S_FALSE to
        // decline without reporting a failure; no view exists then.
        if (const HRESULT hr = OnBeforeCreate(frame, instance); hr != S_OK) return hr;
        CFlgServiceView* view = CreateViewObject();
        if (!view) return E_OUTOFMEMORY;
        QWidget* parent = nullptr;
        frame->GetWindow(&parent);
        // Stored before CreateView, so that a call back into the service while the window is being
        // made already finds its view.
        m_pView = view;
        if (!view->CreateView(parent)) {
            m_pView = nullptr;
            return E_FAIL;
        }
        return S_OK;
    });
}

HRESULT CComFlgService::Destroy()
{
    // Without a view there is nothing to take down, so a second call changes nothing and answers
    // E_INVALIDARG.
    if (!m_pView) return E_INVALIDARG;
    // The service is still whole, so the view is not detached first as in the destructor. Frame,
    // instance and host are released only afterwards and stay reachable while the view goes.
    m_pView->DestroyView();
    m_pView = nullptr;
    m_pFrame.reset();
    m_pInstance.reset();
    m_pHost.reset();
    return S_OK;
}

HRESULT CComFlgService::OpenItem(REFCLSID clsid, const Variant& context)
{
    HRESULT result = S_OK;
    ComPtr<IFlgItem> item;
    try {
        ComPtr<IUnknown> object;
        qx::com::check(qx::com::createInstance(clsid, nullptr, IID_IUnknown, object.putVoid()));
        item = object.tryAs<IFlgItem>();
        // Thrown rather than returned, so that an object without IFlgItem passes through the outer
        // catch and is recorded like other COM errors.
        if (!item) qx::com::throwComError(E_POINTER);
        result = item->New(m_pHost.get(), context);
        // Only S_OK leads to editing. Another success code, such as S_FALSE, is returned as it is,
        // with neither an editor nor an error tip.
        if (result == S_OK) {
            result = item.as<IFlgItemView>()->Edit(m_pFrame.get(), m_pInstance.get());
            // A separate try keeps a failure to record the event from replacing the result of
            // Edit; it goes to the error repository instead.
            try {
                m_pInstance.as<IFlgEventRepository>()->AddEvent("Dodany element", clsid, context);
            } catch (const qx::com::ComError& e) {
                if (const auto errors = m_pInstance.tryAs<IFlgErrorRepository>())
                    errors->AddError("Wyjatek", e.error(), e.guid(), e.description().c_str());
            }
        } else if (FAILED(result)) {
            FlgShowComError(m_pInstance.get(), m_pView.data(), result, item.get(), IFlgItem::iid);
        }
    } catch (const qx::com::ComError& e) {
        if (const auto errors = m_pInstance.tryAs<IFlgErrorRepository>())
            errors->AddError("Wyjątek", e.error(), e.guid(), e.description().c_str());
        return e.error();
    }
    return result;
}

HRESULT CComFlgService::AddItem()
{
    // Sent as an ordinary command message, so adding takes the same path as the view's own
    // command. The answer is S_OK even without a view.
    if (m_pView) qx::ui::sendMessage(m_pView.data(), WM_COMMAND, ID_OBJECT_ADD, 0);
    return S_OK;
}

HRESULT CComFlgService::ExecCommand(UINT id, BOOL queryOnly)
{
    if (!m_pView) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        qx::ui::WindowCore* target = m_pView.data();
        // A dialog the service opened over the frame takes the frame's commands while it is active.
        QWidget* active = QApplication::activeWindow();
        // "#32770" is the window class name of Windows dialogs. An active window of another class,
        // or one that is no WindowCore, leaves the view as the target.
        if (active && active->isWindow() && qx::ui::windowClass(active) == "#32770")
            if (auto* dialog = dynamic_cast<qx::ui::WindowCore*>(active)) target = dialog;
        qx::ui::CommandMessage message;
        message.id = id;
        message.code = qx::ui::CN_COMMAND;
        message.probeOnly = queryOnly != FALSE;
        try {
            return target->onCmdMsg(message) ? S_OK : S_FALSE;
        } catch (const qx::base::Error& e) {
            // The frame takes a failed command for one not handled and says nothing of it.
            qWarning("Polecenie %u nie zostało wykonane: %s", id, e.what());
            // Rethrown so that guarded still sees the failure; swallowing it here would leave the
            // lambda without a result.
            throw;
        }
    });
}

HRESULT CComFlgService::UpdateCommandUI(UINT id, IFlgCmdUI* update)
{
    if (!update || !m_pView) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        // The bridge lives on the stack and the message only borrows its address, so a handler
        // must not keep it beyond onCmdMsg. Unlike ExecCommand, this asks the view even while a
        // dialog is active.
        CFlgCmdUI bridge(update);
        bridge.id = id;
        qx::ui::CommandMessage message;
        message.id = id;
        message.code = qx::ui::CN_UPDATE_COMMAND_UI;
        message.update = &bridge;
        return m_pView->onCmdMsg(message) ? S_OK : S_FALSE;
    });
}

HRESULT CComFlgService::Activate()
{
    if (!m_pView) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        // Checked again on each activation, not just in Create. A refusal leaves before
        // notifications are delivered or the frame's menu is touched.
        if (const HRESULT hr = CheckRequiredRight(); FAILED(hr)) return hr;
        FlushRefreshes();
        // The menu belongs to this call and is deleted when the lambda ends, so GetServiceMenu
        // must hand over a menu that nobody else deletes.
        std::unique_ptr<QMenu> menu(GetServiceMenu());
        // Summaries go in before parameters: BuildMenu leaves out its own separator when a summary
        // table exists, relying on this order.
        BuildSummaryMenu(menu.get());
        BuildMenu(menu.get());
        int buttonCount = 0;
        const FLG_TOOL_BUTTON* buttons = GetToolButtons(&buttonCount);
        int statusCount = 0;
        const UINT* statusTexts = GetStatusTexts(&statusCount);
        if (m_pFrame) {
            m_pFrame->SetServiceMenu(menu.get());
            // The skin is optional; without it each button is added with an empty pixmap.
            const auto skin = m_pInstance.tryAs<IFlgSkin>();
            for (int i = 0; buttons && i < buttonCount; ++i) {
                // A command of -1 in the table reaches the frame as 0.
                const FLG_TOOL_BUTTON& button = buttons[i];
                QPixmap bitmap;
                if (skin) skin->GetBitmap(button.image, -1, &bitmap);
                std::unique_ptr<QMenu> resource;
                QMenu* dropDown = nullptr;
                if (button.flags & 1) {
                    resource.reset(LoadMenu(button.menuResource));
                    if (resource) {
                        QAction* item = qx::ui::menuItemAt(resource.get(), static_cast<int>(button.subMenu));
                        dropDown = item ? item->menu() : nullptr;
                    }
                }
                // The frame copies the drop-down during the call; the loaded menu goes right after.
                m_pFrame->AddToolButton(button.command == static_cast<UINT>(-1) ? 0 : button.command,
                                        &bitmap, reinterpret_cast<long>(dropDown), button.text,
                                        static_cast<long>(button.flags));
            }
            for (int i = 0; statusTexts && i < statusCount; ++i) m_pFrame->AddStatusText(statusTexts[i], nullptr, 0);
        }
        // The view is told last, when the frame already has the menu, buttons and status texts;
        // its answer becomes the result of the activation.
        return m_pView->OnActivate();
    });
}

HRESULT CComFlgService::Deactivate()
{
    if (!m_pView) return E_INVALIDARG;
    return qx::com::guarded([&] { return m_pView->OnDeactivate(); });
}

HRESULT CComFlgService::CanClose()
{
    // With no view nothing can object to closing, hence S_OK where most other methods answer
    // E_INVALIDARG.
    if (!m_pView) return S_OK;
    return qx::com::guarded([&] { return m_pView->CanClose(); });
}

HRESULT CComFlgService::PreTranslateMessage(MSG* message)
{
    if (!message || !m_pView) return E_INVALIDARG;
    // Restores the previous value on every way out, exceptions included, so a nested call does not
    // clear the flag for the outer one.
    const QScopedValueRollback translating(m_bTranslatingKey, true);
    return qx::com::guarded([&]() -> HRESULT {
        // Up through every parent, a pop-up's owner included.
        for (QWidget* window = qobject_cast<QWidget*>(message->receiver); window; window = window->parentWidget()) {
            auto* core = dynamic_cast<qx::ui::WindowCore*>(window);
            if (core && core->preTranslateMessage(message->event)) return S_OK;
        }
        // The view's accelerators come last, so a control or dialog on the receiver's parent chain
        // can take the key first. S_FALSE tells the frame that nobody used it.
        return m_pView->TranslateAccel(message->event) ? S_OK : S_FALSE;
    });
}

// IFlgText

HRESULT CComFlgService::GetText(long id, qx::com::Bstr* text)
{
    if (!text || !m_pView) return E_INVALIDARG;
    return qx::com::guarded([&] { *text = qx::com::Bstr(m_pView->GetTitle(id)); });
}

// IFlgRefresh

HRESULT CComFlgService::Refresh(REFGUID clsid, long kind, const Variant& id)
{
    return qx::com::guarded([&] { return OnRefresh(clsid, kind, id); });
}

HRESULT CComFlgService::SetActive(BOOL active)
{
    const bool on = active != FALSE;
    if (on == m_bActive) return S_OK;
    // Set before the flush: a notification arriving meanwhile for a visible view is then delivered
    // directly. With the flag still off it would be queued and cleared together with the flushed
    // entries.
    m_bActive = on;
    if (on) return qx::com::guarded([&] { FlushRefreshes(); });
    return S_OK;
}

HRESULT CComFlgService::OnRefresh(REFGUID clsid, long kind, const Variant& id)
{
    if (m_bActive && m_pView && m_pView->isVisible()) {
        FlgWaitCursor wait;
        m_pView->HandleFrameChanges([&] { m_pView->OnFrameEvent(clsid, kind, id); });
        // FlushRefreshes goes by this flag, not by the queue: clearing it ends a flush in progress
        // before its next entry and makes a later one discard what is queued.
        m_bRefreshPending = false;
        return S_OK;
    }
    m_bRefreshPending = true;
    // One entry per class and kind. Identifiers 7, 7 and 9 for the same pair leave a single entry
    // with 7, marked `several` when 9 arrives.
    const auto queued = std::find_if(m_queue.begin(), m_queue.end(), [&](const REFRESH_DATA& entry) {
        return entry.clsid == clsid && entry.kind == kind;
    });
    if (queued == m_queue.end()) m_queue.push_back({clsid, kind, id});
    // The entry keeps its first identifier; the view learns that it stands for more.
    else if (!sameId(queued->id, id)) queued->several = true;
    return S_OK;
}

void CComFlgService::FlushRefreshes()
{
    if (!m_bRefreshPending) {
        m_queue.clear();
        return;
    }
    // Without a window the notifications wait for the next activation that has one.
    if (!m_pView) return;
    {
        FlgWaitCursor wait;
        // Iterates over a copy, because handling an event can bring a new notification into
        // OnRefresh, and a push_back there would invalidate iterators into m_queue.
        const std::vector<REFRESH_DATA> queue = m_queue;
        m_pView->HandleFrameChanges([&] {
            for (const REFRESH_DATA& entry : queue) {
                if (!m_bRefreshPending) break;
                m_pView->ReadHeldBackChange(entry.several, [&] { m_pView->OnFrameEvent(entry.clsid, entry.kind, entry.id); });
            }
        });
    }
    // Cleared only after the loop, so if an exception leaves it, the entries stay queued and the
    // next flush delivers them again from the first.
    m_bRefreshPending = false;
    m_queue.clear();
}

// IFlgServiceCtx

HRESULT CComFlgService::QueryContext(long, long* result)
{
    if (!result) return E_INVALIDARG;
    *result = 1;
    return S_OK;
}

HRESULT CComFlgService::GetContext(long* context)
{
    if (!context) return E_INVALIDARG;
    if (!m_pView) return E_FAIL;
    *context = m_pView->GetContext();
    return S_OK;
}

HRESULT CComFlgService::SetContext(long context)
{
    if (!m_pView) return E_FAIL;
    m_pView->SetContext(context);
    return S_OK;
}

// Menus and tools

QMenu* CComFlgService::GetServiceMenu() { return m_pView ? m_pView->GetServiceMenu() : nullptr; }

const FLG_PARAM_ENTRY* CComFlgService::GetParamEntries(int* count, int* position)
{
    // The table stays the view's. Without a view both outputs are zeroed, so callers can use them
    // unchecked, but the pointers themselves must not be null.
    if (m_pView) return m_pView->GetParamEntries(count, position);
    *count = 0;
    *position = 0;
    return nullptr;
}

const FLG_SUMMARY_ENTRY* CComFlgService::GetSummaryEntries(int* count, int* position)
{
    if (m_pView) return m_pView->GetSummaryEntries(count, position);
    *count = 0;
    *position = 0;
    return nullptr;
}

const FLG_TOOL_BUTTON* CComFlgService::GetToolButtons(int* count)
{
    if (m_pView) return m_pView->GetToolButtons(count);
    *count = 0;
    return nullptr;
}

const UINT* CComFlgService::GetStatusTexts(int* count)
{
    *count = 0;
    return nullptr;
}

void CComFlgService::AppendEntryPopup(QMenu* menu, int position, const char* title, UINT firstCommand,
                                      const std::vector<const char*>& texts, bool alwaysSeparate)
{
    QAction* targetItem = qx::ui::menuItemAt(menu, position);
    QMenu* target = targetItem ? targetItem->menu() : nullptr;
    // The position has to name an item with a sub-menu; otherwise nothing is appended.
    if (!target) return;
    auto popup = std::make_unique<QMenu>(QString::fromUtf8(title), target);
    // More than 16 entries with text: the first 16 entries of the table, separators included.
    const std::size_t withText = static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [](const char* t) { return t != nullptr; }));
    // The limit counts texts but cuts rows: 14 texts with 4 separators keep all 18 rows, while 17
    // texts with 3 separators keep just the first 16 of 20.
    const std::size_t used = withText > kMaxMenuEntries ? kMaxMenuEntries : texts.size();
    UINT separators = 0;
    for (std::size_t i = 0; i < used; ++i) {
        // Separators use up no command number. For the rows A, null, B the commands are
        // firstCommand for A and firstCommand + 1 for B (2 - 1), so mapping a command back to its
        // row must skip separators.
        if (texts[i])
            qx::ui::appendCommand(popup.get(), firstCommand + static_cast<UINT>(i) - separators, texts[i]);
        else {
            qx::ui::appendSeparator(popup.get());
            ++separators;
        }
    }
    const int count = qx::ui::menuItemCount(target);
    QAction* last = count > 0 ? qx::ui::menuItemAt(target, count - 1) : nullptr;
    // A trailing separator after other items already divides them from the pop-up. One standing
    // alone is removed, so the sub-menu does not begin with a line.
    if (last && !last->isSeparator()) {
        if (alwaysSeparate) qx::ui::appendSeparator(target);
    } else if (last && count == 1) {
        qx::ui::deleteMenuItem(target, 0);
    }
    // addMenu does not take ownership; the pop-up was created with `target` as its parent, which
    // deletes it, so the unique_ptr has to let go.
    target->addMenu(popup.release());
}

// The texts of a menu table's entries (null for a separator); empty for no table.
template <class Entry>
static std::vector<const char*> entryTexts(const Entry* entries, int count)
{
    std::vector<const char*> texts;
    // Only the pointers are copied, so the table's strings must outlive the vector. A null table
    // gives an empty one whatever the count.
    for (int i = 0; entries && i < count; ++i) texts.push_back(entries[i].text);
    return texts;
}

void CComFlgService::BuildMenu(QMenu* menu)
{
    int count = 0;
    int position = 0;
    const FLG_PARAM_ENTRY* entries = GetParamEntries(&count, &position);
    const auto texts = entryTexts(entries, count);
    if (!menu || texts.empty()) return;
    int summaries = 0;
    int summaryPosition = 0;
    GetSummaryEntries(&summaries, &summaryPosition);
    // With summaries present, their pop-up has already brought the separator, and the parameters
    // follow it directly where both tables name the same sub-menu.
    AppendEntryPopup(menu, position, "Parametr&y i słowniki", ID_PARAM_FIRST, texts, summaries == 0);
}

void CComFlgService::BuildSummaryMenu(QMenu* menu)
{
    int count = 0;
    int position = 0;
    const FLG_SUMMARY_ENTRY* entries = GetSummaryEntries(&count, &position);
    const auto texts = entryTexts(entries, count);
    if (!menu || texts.empty()) return;
    AppendEntryPopup(menu, position, "&Zestawienia", ID_SUMMARY_FIRST, texts, true);
}

} // namespace qx::flg
