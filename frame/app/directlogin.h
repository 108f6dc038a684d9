#pragma once
// The login of the main program until the login manager of the login components takes its place:
// an object that answers the login manager's interfaces (ILoginMan2, and the service the main window
// shows while it logs in). It opens the office database of the session (on the local server the
// operating-system user logs in and a missing office database is created, the office schema is
// brought up to date), looks the session's program user up and loads the rights he lacks.

#include "framework/interfaces/login.h"
#include "framework/interfaces/services.h"
#include "platform/ado/connection.h"
#include "platform/com/object.h"

#include <QtCore/QPointer>

#include <memory>
#include <string>

class QLabel;

namespace qx::app {
class CRtInfo;
}

namespace quillon {

// The database of a session that names none.
inline constexpr const char* kDefaultOfficeDatabase = "VelQuillonQX";
// The application name that marks this system's sessions on the server.
inline constexpr const char* kApplicationName = "Velmora QX";

// Opens the office database of the session; throws qx::base::Error with a Polish text.
std::shared_ptr<qx::ado::Connection> openOfficeDatabase(const qx::app::CRtInfo& session);

// Looks up the session's program user on the connection and writes him into the host's login
// information (IFlgLoginInfo of `host`), with the rights he lacks. Throws qx::base::Error.
void identifyUser(IUnknown* host, const std::shared_ptr<qx::ado::Connection>& connection);

class CDirectLogin : public qx::com::Implements<ILoginMan2, IFlgService, IFlgServiceView, IFlgText> {
public:
    static constexpr CLSID clsid = qx::base::guid("{6F3C2B1E-8A47-4D0B-9E5C-3B7A1D2E4F60}");

    // ILoginMan2: a login that fails with the login window shown leaves it shown with the cause
    // and a button that tries again (S_FALSE).
    HRESULT Login(IUnknown* loginInfo) override;
    HRESULT ChangeServer(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ChangeCompany(IUnknown*) override { return E_NOTIMPL; }
    // The same operator again on the held connection.
    HRESULT ChangeOperator(IUnknown* loginInfo) override;
    HRESULT ChangePassword(IUnknown*) override { return E_NOTIMPL; }
    HRESULT GetConnection(IDispatch** connection) override;

    HRESULT Init(IUnknown*, const qx::com::Variant&) override { return S_OK; }
    HRESULT IsSame(REFGUID id, const qx::com::Variant&) override { return id == clsid ? S_OK : S_FALSE; }

    HRESULT GetWindow(QWidget** window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Create(IFlgFrame* frame, IFlgInstance* instance) override;
    HRESULT Destroy() override;
    HRESULT OpenItem(REFCLSID, const qx::com::Variant&) override { return S_OK; }
    HRESULT AddItem() override { return S_OK; }
    HRESULT ExecCommand(UINT, BOOL) override { return S_FALSE; }
    HRESULT UpdateCommandUI(UINT, IFlgCmdUI*) override { return S_FALSE; }
    HRESULT Activate() override { return S_OK; }
    HRESULT Deactivate() override { return S_OK; }
    HRESULT CanClose() override { return S_OK; }
    HRESULT PreTranslateMessage(MSG*) override { return S_FALSE; }

    HRESULT GetText(long id, qx::com::Bstr* text) override;
    HRESULT GetObjectText(const qx::com::Variant&, IUnknown*, qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT GetObjectTextSql(const qx::com::Variant&, qx::com::Bstr*) override { return E_NOTIMPL; }

    ~CDirectLogin() override;

private:
    void ShowState(const std::string& text, bool canRetry);

    std::shared_ptr<qx::ado::Connection> m_pConnection;
    QPointer<QWidget> m_pWindow;
    QPointer<QLabel> m_pState;
    QPointer<QWidget> m_pRetry;
};

} // namespace quillon
