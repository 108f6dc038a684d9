/*
 * Joins the login engine to the host: login calls go to the engine, and the view calls build, show
 * and tear down a window that holds the wizard dialog. Create makes the window, then the dialog
 * inside it, and registers the dialog with the engine, which keeps it until Destroy, the
 * destructor or the dialog's own end withdraws it. Commands and keys from the frame are offered to
 * the wizard, while progress from the database objects goes to the engine.
 */
#include "login/com/cologinman2.h"

#include "framework/plugin/service/cmdui.h"
#include "framework/plugin/service/flgutil.h"
#include "framework/plugin/service/svcapp.h"
#include "interfaces/data.h"
#include "login/wizard/changepwddlg.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"

#include <QtGui/QIcon>

namespace qx::login {

namespace {

// The host skin's icon of the change of password.
constexpr UINT kPasswordIcon = 58;

} // namespace

// The engine gets its wait cursor and message box as functions, so it depends on the framework for
// neither. Both are set before the first login can start.
CoLoginMan2::CoLoginMan2() : engine_(settings_)
{
    engine_.SetWaitCursor([] { return std::make_shared<flg::FlgWaitCursor>(); });
    engine_.SetApplicationMessageBox(
        [](const std::string& text, long flags) -> long { return flg::FlgApp().DoMessageBox(text, static_cast<UINT>(flags)); });
}

CoLoginMan2::~CoLoginMan2()
{
    // Withdrawn first, so that the engine holds no pointer to a wizard that is being deleted. The
    // deletion runs WizardGone through the dialog's destroyed signal; engine_ is still alive then,
    // because members are destroyed only after this body.
    engine_.SetWizard(nullptr);
    // The window takes the wizard with it.
    delete window_.data();
}

// A request for IFlgWnd or IOleWindow is answered through the IFlgServiceView base. An interface
// added to the class has to be listed here as well, or callers cannot obtain it.
IUnknown* CoLoginMan2::findInterface(REFIID iid)
{
    return com::interfaceFromMap<ISupportErrorInfo, ILoginMan2, IFlgServiceView, com::AnsweredBy<IFlgWnd, IFlgServiceView>,
                                 com::AnsweredBy<IOleWindow, IFlgServiceView>, IFlgService, IFlgRefresh, IFlgText,
                                 IDbLoginEvents2>(this, iid);
}

// ---- ILoginMan2

HRESULT CoLoginMan2::Login(IUnknown* loginInfo)
{
    return com::guarded([&] { return engine_.Login(loginInfo); });
}

HRESULT CoLoginMan2::ChangeServer(IUnknown* loginInfo)
{
    return com::guarded([&] { return engine_.ChangeServer(loginInfo); });
}

HRESULT CoLoginMan2::ChangeCompany(IUnknown* loginInfo)
{
    return com::guarded([&] { return engine_.ChangeCompany(loginInfo); });
}

HRESULT CoLoginMan2::ChangeOperator(IUnknown* loginInfo)
{
    return com::guarded([&] { return engine_.ChangeOperator(loginInfo); });
}

HRESULT CoLoginMan2::ChangePassword(IUnknown* instance)
{
    if (!instance)
        return E_INVALIDARG;
    return com::guarded([&]() -> HRESULT {
        HRESULT hr = S_OK;
        const auto info = com::ComPtr<IUnknown>(instance).tryAs<IFlgLoginInfo>(&hr);
        // An instance without IFlgLoginInfo ends as E_POINTER, while other failures of the query
        // keep their own code.
        if (!info)
            com::check(hr == E_NOINTERFACE ? E_POINTER : hr);
        // Its result is not looked at: a session read without error serves as far as it got.
        engine_.ReadLoginInfo(info.get());
        // The icon stays empty when the host offers no skin; the dialog opens either way.
        QIcon icon;
        if (const auto skin = com::ComPtr<IUnknown>(instance).tryAs<IFlgSkin>())
            skin->GetIcon(kPasswordIcon, &icon);
        // This has to follow ReadLoginInfo, which supplies the company and operator shown in the
        // dialog.
        const auto& state = engine_.State();
        com::ComPtr<IDispatch> connection;
        if (engine_.Connection())
            connection = ado::wrapConnection(engine_.Connection());
        CChangePwdDlg dialog(state.companyName, state.operatorName, state.operatorId,
                             com::ComPtr<IUsersManager2>(engine_.UsersManager()), connection, icon, nullptr);
        if (dialog.DoModal() != IDOK)
            return S_FALSE;
        // Without a users manager the confirmed password cannot be stored, and the call ends with
        // E_POINTER.
        com::ComPtr<IUsersManager2> users(engine_.UsersManager());
        if (!users)
            return E_POINTER;
        return users->SetUserPassword(state.operatorId, dialog.NewPassword().c_str());
    });
}

HRESULT CoLoginMan2::GetConnection(IDispatch** connection)
{
    if (!connection)
        return E_POINTER;
    *connection = nullptr;
    // Having no connection is a success with a null pointer, so a caller has to test the pointer
    // and not only the result.
    if (!engine_.Connection())
        return S_OK;
    // The wrapper is a temporary. QueryInterface adds the reference that keeps the object alive
    // for the caller, who has to release it.
    return ado::wrapConnection(engine_.Connection())->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(connection));
}

// ---- the service and its view

HRESULT CoLoginMan2::Create(IFlgFrame* frame, IFlgInstance* instance)
{
    if (!frame || !instance)
        return E_INVALIDARG;
    return com::guarded([&]() -> HRESULT {
        QWidget* parent = nullptr;
        com::check(frame->GetWindow(&parent));
        frameWindow_ = parent;
        auto* window = new CLoginManWnd;
        // The window has no other owner yet, so a failure has to delete it here.
        if (!window->Create(parent)) {
            delete window;
            return E_FAIL;
        }
        window->SetSkin(instance);
        auto* dialog = new CLoginManDlg(settings_, &engine_);
        if (const auto skin = com::ComPtr<IUnknown>(instance).tryAs<IFlgSkin>())
            dialog->SetHostSkin(skin);
        dialog->SetHostInstance(com::ComPtr<IUnknown>(instance).tryAs<IFlgInstance>());
        // On failure the dialog is deleted before the window: a parent widget deletes its
        // children, so in the opposite order the dialog could be deleted twice.
        if (!dialog->Create(window)) {
            delete dialog;
            delete window;
            return E_FAIL;
        }
        // From here on the members watch the pair. As QPointers they turn null when Qt deletes the
        // widgets, for instance together with the frame's window.
        window_ = window;
        dialog_ = dialog;
        dialog->move(window->PanelRect().topLeft());
        ui::setControlId(dialog, kViewAreaId);
        // The wizard leaves with its window, also when the frame takes it away.
        QObject::connect(dialog, &QObject::destroyed, [this] { WizardGone(); });
        // The engine learns of the wizard only once both windows stand, so a failed Create never
        // hands it a dialog that is about to be deleted.
        engine_.SetWizard(dialog);
        window->Layout();
        return S_OK;
    });
}

// Runs while the dialog is already in its QObject destructor, so it clears the engine's pointer
// and does not touch the dialog.
void CoLoginMan2::WizardGone()
{
    engine_.SetWizard(nullptr);
}

HRESULT CoLoginMan2::Destroy()
{
    // The wizard gives up while its window still exists, and only then is it destroyed. If the
    // frame has already removed the window, dialog_ is null and the delete below does nothing.
    if (dialog_) {
        dialog_->OnGiveUp();
        dialog_->DestroyWindow();
    }
    engine_.SetWizard(nullptr);
    delete window_.data();
    return S_OK;
}

// Before Create and after Destroy the pointer handed out is null, and the result is still S_OK.
HRESULT CoLoginMan2::GetWindow(QWidget** window)
{
    if (!window)
        return E_POINTER;
    *window = window_.data();
    return S_OK;
}

HRESULT CoLoginMan2::Activate()
{
    if (window_)
        window_->show();
    return S_OK;
}

HRESULT CoLoginMan2::ExecCommand(UINT id, BOOL)
{
    if (!dialog_ || !dialog_->isCreated())
        return S_FALSE;
    // Only whether the wizard has a handler; the handler does not run.
    ui::CommandMessage probe;
    probe.id = id;
    probe.probeOnly = true;
    return static_cast<ui::CommandTarget*>(dialog_.data())->onCmdMsg(probe) ? S_OK : S_FALSE;
}

HRESULT CoLoginMan2::UpdateCommandUI(UINT id, IFlgCmdUI* update)
{
    if (!dialog_ || !dialog_->isCreated())
        return S_FALSE;
    // The wizard's update handlers set the frame's item through the framework's bridge.
    return com::guarded([&]() -> HRESULT {
        // The message holds only the bridge's address, so the bridge has to live until onCmdMsg
        // returns.
        flg::CFlgCmdUI bridge(update);
        bridge.id = id;
        ui::CommandMessage message;
        message.id = id;
        message.code = ui::CN_UPDATE_COMMAND_UI;
        message.update = &bridge;
        return static_cast<ui::CommandTarget*>(dialog_.data())->onCmdMsg(message) ? S_OK : S_FALSE;
    });
}

HRESULT CoLoginMan2::PreTranslateMessage(MSG* message)
{
    if (!message || !window_)
        return S_FALSE;
    return com::guarded([&]() -> HRESULT {
        // Climbs from the receiving object through its parents, so the innermost window is asked
        // first and the first one to take the event ends the search. Windows outside the login
        // window fail the isAncestorOf test, and the climb ends at the login window.
        for (QObject* object = message->receiver; object; object = object->parent()) {
            auto* window = dynamic_cast<ui::WindowCore*>(object);
            if (window && window_->isAncestorOf(window->asWidget()) && window->preTranslateMessage(message->event))
                return S_OK;
            if (object == window_.data())
                break;
        }
        // The wizard also sees what came to a window of the frame, its keys above all.
        if (dialog_ && dialog_->isCreated() &&
            static_cast<ui::WindowCore*>(dialog_.data())->preTranslateMessage(message->event))
            return S_OK;
        return S_FALSE;
    });
}

HRESULT CoLoginMan2::GetText(long, com::Bstr* text)
{
    // The title is the same for every id, so the number is not looked at.
    if (!text)
        return E_POINTER;
    *text = "Logowanie";
    return S_OK;
}

// ---- the progress of the product's objects

HRESULT CoLoginMan2::Message(const char* bstrMsg)
{
    // com::guarded keeps an exception of the engine from reaching the database object that
    // reports. A null text goes on as an empty one.
    return com::guarded([&] { engine_.OnMessage(bstrMsg ? bstrMsg : ""); });
}

HRESULT CoLoginMan2::PercentComplete(long nPercent)
{
    return com::guarded([&] { engine_.OnPercentComplete(nPercent); });
}

HRESULT CoLoginMan2::SecondPercentComplete(long nPercent)
{
    return com::guarded([&] { engine_.OnSecondPercentComplete(nPercent); });
}

HRESULT CoLoginMan2::ProcessStarted()
{
    return com::guarded([&] { engine_.OnProcessStarted(); });
}

HRESULT CoLoginMan2::ProcessCompleted()
{
    return com::guarded([&] { engine_.OnProcessCompleted(); });
}

HRESULT CoLoginMan2::MessageBox(const char* bstrMsg, long lFlags, long* plUnswer)
{
    // The engine's own HRESULT is the result here, unlike in the progress calls, whose handlers
    // return nothing to pass on.
    return com::guarded([&] { return engine_.OnMessageBox(bstrMsg ? bstrMsg : "", lFlags, plUnswer); });
}

} // namespace qx::login
