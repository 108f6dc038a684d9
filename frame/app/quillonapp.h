#pragma once
// The product application of the main program: the frame made into Quillon QX. Its names and
// profile, the session's presets, the product's database objects that the login receives
// (ILoginParams2), the bulk operations of the "&Narzędzia" menu, the office's company data, the
// working period (year and month) the client services read (IQvOkres), the program bar's period
// panel, the skin, archiving on exit and the start of the restore program.

#include "frame/app/frameapp.h"
#include "interfaces/office.h"
#include "platform/com/nested.h"

#include <QtCore/QPointer>

namespace quillon {

class CInstanceDlg;

class CQuillonApp : public qx::frame::CRtFrameApp {
public:
    // The session's SQL login before any login: "sa" with an empty password unless the profile sets
    // another (the login manager asks for it otherwise).
    static constexpr const char* kLoginSection = "Logowanie";
    static constexpr const char* kSqlLoginEntry = "LoginSql";
    static constexpr const char* kSqlPasswordEntry = "HasloSql";

    CQuillonApp(int& argc, char** argv);
    ~CQuillonApp() override;

    static CQuillonApp* GetQuillonApp();

    std::unique_ptr<qx::frame::CStkFrameWnd> CreateMainFrame() override;
    // The platform's version is checked first: an older or missing platform ends the program.
    BOOL Login() override;
    void FillInstanceBar() override;
    int ArchiveOnExit() override;
    bool HasOnlineServices() override;
    std::string OnlineServicesAddress() override;
    HRESULT QueryHostSwitch(VARIANT_BOOL* value) override;
    qx::com::ComPtr<IFlgSkin> CreateSkin() override;
    std::unique_ptr<qx::app::CRtInfo> CreateInfo() override;
    BOOL ApplyUserSettings(qx::com::ComPtr<IStream> stream, std::int32_t version) override;
    BOOL WriteUserSettings(qx::com::ComPtr<IStream> stream) override;
    BOOL OnConnected() override;

    long GetRok() const { return m_nRok; }
    long GetMiesiac() const { return m_nMiesiac; }
    // A change broadcasts the first day of the period to every service (IQvOkres, kind 0).
    void SetRok(long year);
    void SetMiesiac(long month);

    // Message 0x80D4: starts the restore program with the current login and ends this program.
    void LaunchRestore(QWidget* serviceWindow);

protected:
    IUnknown* findInterface(REFIID iid) override;

private:
    class XLoginParams : public qx::com::NestedInterface<ILoginParams2> {
    public:
        using NestedInterface::NestedInterface;
        HRESULT GetDbCreator(IDbCreator2** creator) override;
        HRESULT GetDbValidator(IDbValidator2** validator) override;
        HRESULT GetSrvManager(ISrvManager2** manager) override;
        HRESULT Reserved6() override { return E_NOTIMPL; }
        HRESULT GetProgInfo(IProgInfo2** info) override;
        HRESULT GetUsersManager(IUsersManager2** manager) override;
    };
    class XOkres : public qx::com::NestedInterface<IQvOkres> {
    public:
        using NestedInterface::NestedInterface;
        HRESULT GetRok(long* year) override;
        HRESULT GetMiesiac(long* month) override;
    };

    // The cached object of the class, created on first request, asked for the interface.
    // Whether the platform's administration object names a version this program works with.
    bool PlatformIsCurrent();
    HRESULT GetLoginObject(int slot, REFCLSID clsid, REFIID iid, void** object);
    void RegisterProductCommands();
    void RunBulkOperation(HRESULT (IOperacjeQv::*operation)(IUnknown*, QWidget*));
    void EditCompanyData();
    void RestoreDefaultModules();
    void ShowAboutBox();
    void BroadcastPeriod();

    XLoginParams m_xLoginParams{*this};
    XOkres m_xOkres{*this};
    std::array<qx::com::ComPtr<IUnknown>, 5> m_loginObjects;
    long m_nRok = -1;
    long m_nMiesiac = -1;
    QPointer<CInstanceDlg> m_pInstanceDlg;
};

} // namespace quillon
