#pragma once
// The application object of every program of the system. It decides the order in which a process
// starts and ends, owns the application's parts (through CRtAppData) and implements the host
// interfaces that plug-ins receive, as nested objects sharing its reference count and interface map:
// whichever of them a plug-in holds, it reaches all the others.

#include "framework/app/appdata.h"
#include "framework/app/crash.h"
#include "interfaces/services.h"
#include "platform/base/tracer.h"
#include "platform/com/nested.h"
#include "platform/ui/application.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qx::base {
class Profile;
}

namespace qx::app {

class CRtCmdLineInfo;

// The tracer library, looked for in the program's folder.
using qx::base::kTracerFile;

// Hands the tracer in `folder` each module of the program's fixed list through its HookModule: the
// program itself, the control library, then six modules that have no library here (a null handle,
// as for a module that is not loaded). Without the tracer or its HookModule nothing happens.
void HookModulesToTracer(const std::filesystem::path& folder);

class CRtWinApp : public qx::ui::Application,
                  public CRtAppData,
                  public IExceptionHandler,
                  public qx::com::ObjectRoot {
public:
    CRtWinApp(int& argc, char** argv);
    ~CRtWinApp() override;

    // The running application object, or null.
    static CRtWinApp* GetApp();

    // FALSE ends the program (ExitInstance then runs).
    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL OnIdle(long count);
    virtual int ExitInstance();

    virtual void OnCommandLine(CRtCmdLineInfo& commandLine);
    virtual void RegisterAutomation(CRtCmdLineInfo& commandLine);
    virtual void InitRegistry();
    virtual void InitHelpFile();
    virtual void OnIdleRequest();
    virtual HRESULT ExtensionCallEx(qx::com::Variant& first, qx::com::Variant& second, long value, long extra);
    virtual HRESULT ExtensionCall(qx::com::Variant& first, qx::com::Variant& second, long value);
    virtual HRESULT GetParam(std::int32_t kind, IDispatch** recordset);
    virtual HRESULT Reserved27(void* pointer);
    virtual HRESULT GetFrame(IFlgFrame** frame);
    virtual HRESULT Reserved29(void* pointer);
    virtual HRESULT ExtensionQuery();
    virtual HRESULT QueryHostSwitch(VARIANT_BOOL* value);
    virtual HRESULT IsEmbeddedStart();
    virtual BOOL InitOle();
    // A failure of the start-up settings, shown by the base in a message box. When the file was named
    // on the command line the failure is already in the error log and the program does not start;
    // the file beside the program is passed over and the start goes on.
    virtual void OnStartupSettingsError(const std::string& text);

    // Parameters first, then the pooled objects.
    HRESULT RefreshAllServices(REFGUID clsid, long kind, const qx::com::Variant& id) override;
    // Nothing in the base: the program's own handler decides about a restart.
    void OnUnhandledException(const char* reportPath) override;

    IFlgInstance* Instance() { return &m_xInstance; }
    // The profile store under the profile name (it stands for the registry).
    qx::base::Profile& Profile();

    std::string m_strHelpFileName = "Pomoc/VelmoraQX.chm";
    std::string m_strHelpFilePath;
    std::string m_strGeneralSection;

protected:
    IUnknown* findInterface(REFIID iid) override;
    // An exception nobody caught: into the error log too, before the base shows it.
    void reportException(QObject* context, std::exception_ptr error) override;

private:
    bool initInstance() final { return InitInstance() != FALSE; }
    int run() final { return Run(); }
    bool onIdle(long count) final { return OnIdle(count) != FALSE; }
    int exitInstance() final { return ExitInstance(); }
    void releaseStartedParts();

    // The arguments after the program's name, as the bytes the program was given: Qt's decoded
    // arguments would hide bytes that are not UTF-8 behind replacement characters.
    std::vector<std::string> m_arguments;

    class XProgress : public qx::com::NestedInterface<IFlgProgress> {
    public:
        using NestedInterface::NestedInterface;
        HRESULT Start() override;
        HRESULT Stop() override;
        HRESULT Init(const char* label, short minimum, short maximum) override;
        HRESULT SetPos(std::uint32_t position) override;
        HRESULT Clear() override;
        HRESULT SetText(const char* text) override;
        HRESULT Update() override;
        HRESULT SetCaption(const char* text) override;
        HRESULT Beep(UINT soundType) override;
    };
    class XDataFactory : public qx::com::NestedInterface<IFlgDataFactory> {
    public:
        using NestedInterface::NestedInterface;
        HRESULT NewData(IFlgDataSetup* object) override;
        HRESULT ReadData(IFlgDataSetup* object) override;
        HRESULT InsertData(IFlgDataSetup* object) override;
        HRESULT UpdateData(IFlgDataSetup* object) override;
        HRESULT DeleteData(IFlgDataSetup* object) override;
        HRESULT RequeryData(IFlgDataSetup* object) override;
        HRESULT OpenRecordset(IFlgDataSetup* object, long definition) override;
        HRESULT SetConnection(IDispatch* connection) override;
        HRESULT GetDefaultConnection(IDispatch** connection) override;
        HRESULT GetConnection(long kind, IDispatch** connection) override;
        HRESULT OpenConnection(IDispatch** connection) override;
        HRESULT GetNewIdentifier(const char* table, long count, long* first) override;
        HRESULT GetAssignedIdentifier(IFlgDataSetup* object, const char* definition, const char* keyField,
                                      long temporaryKey, long* identifier) override;
    };
    class XSkin : public qx::com::NestedInterface<IFlgSkin> {
    public:
        using NestedInterface::NestedInterface;
        HRESULT GetBitmap(UINT index, int option, QPixmap* bitmap) override;
        HRESULT GetIcon(UINT index, QIcon* icon) override;
        HRESULT Reserved5(UINT index, std::intptr_t first, std::intptr_t second) override;
        HRESULT GetImageList(UINT index, int imageWidth, std::vector<QPixmap>* images) override;
        HRESULT Reserved7(std::intptr_t first, std::intptr_t second) override;
        HRESULT Reserved8(std::intptr_t first, std::intptr_t second) override;
        HRESULT Reserved9(std::intptr_t first, std::intptr_t second) override;
    };
    class XLoginInfo : public qx::com::NestedInterface<IFlgLoginInfo> {
    public:
        using NestedInterface::NestedInterface;
        HRESULT put_Server(const char* value) override;
        HRESULT put_SqlLogin(const char* value) override;
        HRESULT put_SqlPassword(const char* value) override;
        HRESULT put_Database(const char* value) override;
        HRESULT put_CompanyName(const char* value) override;
        HRESULT put_UserName(const char* value) override;
        HRESULT put_UserPassword(const char* value) override;
        HRESULT put_UserId(long value) override;
        HRESULT put_FurtherText(const char* value) override;
        HRESULT put_FurtherNumber(long value) override;
        HRESULT put_WindowsAuth(long value) override;
        HRESULT put_SecondNumber(long value) override;
        HRESULT get_Server(qx::com::Bstr* value) override;
        HRESULT get_SqlLogin(qx::com::Bstr* value) override;
        HRESULT get_SqlPassword(qx::com::Bstr* value) override;
        HRESULT get_Database(qx::com::Bstr* value) override;
        HRESULT get_CompanyName(qx::com::Bstr* value) override;
        HRESULT get_UserName(qx::com::Bstr* value) override;
        HRESULT get_UserPassword(qx::com::Bstr* value) override;
        HRESULT get_UserId(long* value) override;
        HRESULT get_FurtherText(qx::com::Bstr* value) override;
        HRESULT get_FurtherNumber(long* value) override;
        HRESULT get_WindowsAuth(long* value) override;
        HRESULT LoadRights(IUnknown* recordset) override;
        HRESULT get_ConfigurationLocation(qx::com::Bstr* value) override;
        HRESULT get_SecondNumber(long* value) override;
        HRESULT put_ThirdNumber(long value) override;
        HRESULT get_ThirdNumber(long* value) override;
        HRESULT put_McpFlag(long value) override;
        HRESULT get_McpFlag(long* value) override;
        HRESULT put_ArchiveOnExit(long value) override;
        HRESULT get_ArchiveOnExit(long* value) override;

    private:
        CRtInfo& session();
    };
    class XError : public qx::com::NestedInterface<IFlgErrorRepository> {
    public:
        using NestedInterface::NestedInterface;
        HRESULT GetRecordset(IDispatch** recordset) override;
        HRESULT AddError(const char* text, HRESULT error, REFGUID source, const char* detail) override;
        HRESULT Reserved5() override;
        HRESULT Reserved6() override;
    };
    class XEvent : public qx::com::NestedInterface<IFlgEventRepository> {
    public:
        using NestedInterface::NestedInterface;
        HRESULT GetRecordset(IDispatch** recordset) override;
        HRESULT AddEvent(const char* text, REFGUID source, const qx::com::Variant& unused) override;
    };
    class XText : public qx::com::NestedInterface<IFlgText> {
    public:
        using NestedInterface::NestedInterface;
        HRESULT GetText(long id, qx::com::Bstr* text) override;
        HRESULT GetObjectText(const qx::com::Variant& key, IUnknown* factory, qx::com::Bstr* text) override;
        HRESULT GetObjectTextSql(const qx::com::Variant& key, qx::com::Bstr* sql) override;
    };
    class XInstance : public qx::com::NestedInterface<IFlgInstance> {
    public:
        using NestedInterface::NestedInterface;
        long IsProgIdEnabled(const char* progId) override;
        HRESULT SelectConfigNode(const char* xpath, qx::xml::Node* node) override;
        HRESULT RefreshAllServices(REFGUID clsid, long kind, const qx::com::Variant& id) override;
        HRESULT GetParam(long kind, IDispatch** recordset) override;
        HRESULT Reserved7() override;
        HRESULT Reserved8() override;
        HRESULT Reserved9() override;
        HRESULT QueryHostOption(VARIANT_BOOL* option) override;
        HRESULT CheckRight(long right, qx::com::Bstr* message) override;
        HRESULT ShowRightDenied(long right, QWidget* window) override;
        HRESULT ShowPreview(const qx::com::Variant& preview, const qx::com::Variant& id, long mode) override;
        long GetPreviewState() override;
        HRESULT Reserved15() override;
        HRESULT Reserved16() override;
        HRESULT Reserved17() override;
        HRESULT ShowTipAt(const char* title, const char* text, long x, long y) override;
        HRESULT ShowTip(const char* title, const char* text, QWidget* window) override;
        HRESULT ExtensionCall(const qx::com::Variant& first, const qx::com::Variant& second, long value) override;
        HRESULT ExtensionCallEx(const qx::com::Variant& first, const qx::com::Variant& second, long value,
                                long extra) override;
        HRESULT PostIdleRequest(const char* first, const char* second) override;
        HRESULT Reserved23() override;
        HRESULT Reserved24() override;
        HRESULT GetProfileValue(const char* section, const char* entry, qx::com::Variant* value) override;
        HRESULT WriteProfileValue(const char* section, const char* entry, const qx::com::Variant& value) override;
        HRESULT Reserved27(void* pointer) override;
        HRESULT GetFrame(IFlgFrame** frame) override;
        HRESULT Reserved29(void* pointer) override;
        HRESULT ExtensionQuery() override;
        HRESULT QueryHostSwitch(VARIANT_BOOL* value) override;
        HRESULT Reserved32() override;
        HRESULT IsEmbeddedStart() override;
    };
    class XPool : public qx::com::NestedInterface<IFlgPool> {
    public:
        using NestedInterface::NestedInterface;
        HRESULT RemoveObject(REFGUID key, REFIID iid, void** object) override;
        HRESULT GetObject(REFGUID key, REFIID iid, void** object) override;
        HRESULT AddObject(REFGUID key, IUnknown* object) override;
    };

    static CRtWinApp& app(qx::com::ObjectRoot& host) { return static_cast<CRtWinApp&>(host); }

    XProgress m_xProgress{*this};
    XDataFactory m_xDataFactory{*this};
    XSkin m_xSkin{*this};
    XLoginInfo m_xLoginInfo{*this};
    XError m_xError{*this};
    XEvent m_xEvent{*this};
    XText m_xText{*this};
    XInstance m_xInstance{*this};
    XPool m_xPool{*this};

    bool m_bStarted = false;

    // The one place a profile replaces another: the control library, once given the profile,
    // is handed its successor too.
    void ReplaceProfile(std::shared_ptr<qx::base::Profile> profile);

    std::shared_ptr<qx::base::Profile> m_pProfile;
};

} // namespace qx::app
