/*
 * One object serves both as the service and as its own view. It holds the login engine by value
 * but only watches the widgets through QPointers, since a Qt parent may delete them first. Calls
 * with nothing to do for a login, such as Init, Refresh and AddItem, answer at once with a fixed
 * result. Create has to come before the command calls, which otherwise answer S_FALSE.
 */
#pragma once
// The login manager as the host meets it: ILoginMan2 for the roads and the change of password, a
// service of the frame (its view is the login window with the wizard), and the sink of the
// progress the product's database objects report while a login creates or upgrades a database.

#include "interfaces/login.h"
#include "interfaces/services.h"
#include "login/manager/loginengine.h"
#include "login/wizard/loginmandlg.h"
#include "login/wizard/loginmanwnd.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

#include <QtCore/QPointer>

namespace qx::login {

// The interfaces are separate bases, so a pointer to one cannot simply be reinterpreted as
// another; findInterface makes the conversion.
class CoLoginMan2 : public com::ObjectRoot,
                    public com::SupportsErrorInfo<ILoginMan2>,
                    public ILoginMan2,
                    public IFlgServiceView,
                    public IFlgService,
                    public IFlgRefresh,
                    public IFlgText,
                    public IDbLoginEvents2 {
public:
    static constexpr CLSID clsid = CLSID_CoLoginMan2;
    static constexpr bool aggregatable = true;

    CoLoginMan2();
    ~CoLoginMan2() override;

    // ILoginMan2
    HRESULT Login(IUnknown* loginInfo) override;
    HRESULT ChangeServer(IUnknown* loginInfo) override;
    HRESULT ChangeCompany(IUnknown* loginInfo) override;
    HRESULT ChangeOperator(IUnknown* loginInfo) override;
    HRESULT ChangePassword(IUnknown* instance) override;
    HRESULT GetConnection(IDispatch** connection) override;

    // IFlgServiceView
    HRESULT GetWindow(QWidget** window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Create(IFlgFrame* frame, IFlgInstance* instance) override;
    HRESULT Destroy() override;
    HRESULT OpenItem(REFCLSID, const com::Variant&) override { return S_OK; }
    HRESULT AddItem() override { return S_OK; }
    HRESULT ExecCommand(UINT id, BOOL queryOnly) override;
    HRESULT UpdateCommandUI(UINT id, IFlgCmdUI* update) override;
    HRESULT Activate() override;
    HRESULT Deactivate() override { return E_NOTIMPL; }
    // The engine decides whether the view may go; S_FALSE is the refusal, so SUCCEEDED alone does
    // not tell the answers apart.
    HRESULT CanClose() override { return engine_.MayClose() ? S_OK : S_FALSE; }
    HRESULT PreTranslateMessage(MSG* message) override;

    // IFlgService
    HRESULT Init(IUnknown*, const com::Variant&) override { return S_OK; }
    // The class alone decides, and the variant is not compared. The parameter hides the static
    // member of the same name, hence the full constant.
    HRESULT IsSame(REFGUID clsid, const com::Variant&) override { return clsid == CLSID_CoLoginMan2 ? S_OK : E_FAIL; }

    // IFlgRefresh
    HRESULT Refresh(REFGUID, long, const com::Variant&) override { return S_OK; }
    HRESULT SetActive(BOOL active) override
    {
        refreshActive_ = active;
        return S_OK;
    }

    // IFlgText
    HRESULT GetText(long id, com::Bstr* text) override;
    HRESULT GetObjectText(const com::Variant&, IUnknown*, com::Bstr*) override { return E_NOTIMPL; }
    HRESULT GetObjectTextSql(const com::Variant&, com::Bstr*) override { return E_NOTIMPL; }

    // IDbLoginEvents2: shown only while a login is interactive.
    HRESULT Message(const char* bstrMsg) override;
    HRESULT PercentComplete(long nPercent) override;
    HRESULT SecondPercentComplete(long nPercent) override;
    HRESULT ProcessStarted() override;
    HRESULT ProcessCompleted() override;
    HRESULT MessageBox(const char* bstrMsg, long lFlags, long* plUnswer) override;

    CLoginEngine& Engine() { return engine_; }
    // This pointer and the next are borrowed: they are null before Create and after Qt has deleted
    // the widgets, so callers have to test them.
    CLoginManDlg* Wizard() const { return dialog_.data(); }
    CLoginManWnd* LoginWindow() const { return window_.data(); }

protected:
    IUnknown* findInterface(REFIID iid) override;

private:
    void WizardGone();

    // Has to stay ahead of engine_, which is constructed from it, because members are built in the
    // order of declaration.
    LoginSettings settings_;
    CLoginEngine engine_;
    // Deleting the window takes the dialog with it, after which both pointers read null.
    QPointer<CLoginManWnd> window_;
    QPointer<CLoginManDlg> dialog_;
    // The frame's window as Create received it; it belongs to the frame and is not deleted here.
    QPointer<QWidget> frameWindow_;
    BOOL refreshActive_ = TRUE;
};

} // namespace qx::login
