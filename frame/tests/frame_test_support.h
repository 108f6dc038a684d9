/*
 * Lets a test play the services the frame hosts. A registered class leads to a ScriptedFactory,
 * which makes ScriptedService objects; both refer to the one ServiceScript of their class, so a
 * test sets answers there before the frame calls and reads the recorded calls afterwards. The
 * script has to outlive those services, so the registry must be destroyed after the program. The
 * settings folder works through the process environment and has to exist before the application
 * uses its profile.
 */
#pragma once
// Helpers of the frame's tests: an application object for one test, configuration files, and
// services of scripted behaviour registered under ProgIDs, each with a window inside the frame.

#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/app/winapp.h"
#include "platform/base/tempfile.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/ui/window.h"

#include <QtWidgets/QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qx::frame::testing {

// A configuration file with the given content, removed at the end of the test.
class ConfigFile {
public:
    explicit ConfigFile(const std::string& content) : file_(".xml")
    {
        // The temporary stream closes at the end of the statement, so the content is written out
        // before anyone asks for the path; binary mode keeps its bytes unchanged.
        std::ofstream(file_.path(), std::ios::binary) << content;
    }
    std::string path() const { return file_.path().string(); }

private:
    qx::base::TempFile file_;
};

// What a scripted service answers, and what was asked of it.
struct ServiceScript {
    HRESULT initResult = S_OK;
    HRESULT createResult = S_OK;
    // What a failing Create leaves as the thread's error information, as a refused right does.
    std::string createRefusal;
    HRESULT textResult = S_OK;
    HRESULT canClose = S_OK;
    HRESULT execResult = S_FALSE;
    bool withRefresh = true;
    std::string caption = "Usługa";
    int windowsMade = 0;
    // Counts calls of Destroy, even one that finds no window; windowsMade counts only a Create
    // that succeeded.
    int windowsDestroyed = 0;
    // In order of arrival. IsSame, CanClose, GetText and command queries leave no entry.
    std::vector<std::string> calls;
};

class ScriptedService : public qx::com::Implements<IFlgService, IFlgServiceView, IFlgText, IFlgRefresh> {
public:
    ScriptedService(const CLSID& clsid, ServiceScript& script) : clsid_(clsid), script_(script) {}
    // Covers a service released without Destroy; after Destroy the pointer is null and nothing is
    // deleted twice.
    ~ScriptedService() override { delete window_; }

    HRESULT Init(IUnknown*, const qx::com::Variant& context) override
    {
        context_ = context;
        script_.calls.push_back("Init");
        return script_.initResult;
    }
    HRESULT IsSame(REFGUID clsid, const qx::com::Variant& context) override
    {
        // A comparison without a result counts as different, so S_OK needs the same class and a
        // context found equal to the one given to Init.
        return clsid == clsid_ && qx::com::exactlyEqual(context, context_).value_or(false) ? S_OK : S_FALSE;
    }
    HRESULT GetWindow(QWidget** window) override
    {
        *window = window_;
        return window_ ? S_OK : E_FAIL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT Create(IFlgFrame* frame, IFlgInstance*) override
    {
        script_.calls.push_back("Create");
        // Tested before a window is made, so a failed Create is recorded in calls but leaves
        // windowsMade as it was.
        if (FAILED(script_.createResult))
            return script_.createRefusal.empty()
                       ? script_.createResult
                       : qx::com::reportError(script_.createResult, script_.createRefusal, IFlgServiceView::iid, clsid_);
        QWidget* parent = nullptr;
        if (frame) frame->GetWindow(&parent);
        window_ = new QWidget(parent);
        // An explicit hide keeps Qt from showing the child together with its parent; it appears
        // only when someone shows it.
        window_->hide();
        qx::ui::setControlId(window_, 0xE900);
        ++script_.windowsMade;
        return S_OK;
    }
    HRESULT Destroy() override
    {
        script_.calls.push_back("Destroy");
        delete window_;
        window_ = nullptr;
        ++script_.windowsDestroyed;
        return S_OK;
    }
    HRESULT OpenItem(REFCLSID, const qx::com::Variant&) override { return S_OK; }
    HRESULT AddItem() override
    {
        script_.calls.push_back("AddItem");
        return S_OK;
    }
    HRESULT ExecCommand(UINT id, BOOL queryOnly) override
    {
        // Queries get the same answer but are not recorded, so an entry such as "Exec 13312" means
        // the command was to be run.
        if (!queryOnly) script_.calls.push_back("Exec " + std::to_string(id));
        return script_.execResult;
    }
    HRESULT UpdateCommandUI(UINT, IFlgCmdUI*) override { return S_FALSE; }
    HRESULT Activate() override
    {
        script_.calls.push_back("Activate");
        return S_OK;
    }
    HRESULT Deactivate() override
    {
        script_.calls.push_back("Deactivate");
        return S_OK;
    }
    HRESULT CanClose() override { return script_.canClose; }
    HRESULT PreTranslateMessage(MSG*) override { return S_FALSE; }
    HRESULT GetText(long, qx::com::Bstr* text) override
    {
        if (FAILED(script_.textResult)) return script_.textResult;
        *text = qx::com::Bstr(script_.caption);
        return S_OK;
    }
    HRESULT GetObjectText(const qx::com::Variant&, IUnknown*, qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT GetObjectTextSql(const qx::com::Variant&, qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT Refresh(REFGUID, long kind, const qx::com::Variant&) override
    {
        script_.calls.push_back("Refresh " + std::to_string(kind));
        return S_OK;
    }
    HRESULT SetActive(BOOL active) override
    {
        script_.calls.push_back(active ? "SetActive 1" : "SetActive 0");
        return S_OK;
    }

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        // withRefresh is read on each query, so a test can take the interface away or give it back
        // through the script.
        if (iid == IFlgRefresh::iid && !script_.withRefresh) return nullptr;
        return Implements::findInterface(iid);
    }

private:
    CLSID clsid_;
    ServiceScript& script_;
    qx::com::Variant context_;
    QWidget* window_ = nullptr;
};

class ScriptedFactory : public qx::com::Implements<IClassFactory> {
public:
    ScriptedFactory(const CLSID& clsid, ServiceScript& script) : clsid_(clsid), script_(script) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (outer) return CLASS_E_NOAGGREGATION;
        // Each call makes a new service, yet all of a class share one script: their calls land in
        // one list and their window counts add up.
        return qx::com::makeObject<ScriptedService>(clsid_, script_)->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    CLSID clsid_;
    ServiceScript& script_;
};

// A settings folder of one test in place of the user's (XDG_CONFIG_HOME), removed at its end.
class ConfigFolder {
public:
    ConfigFolder()
    {
        std::string pattern = (qx::base::temporaryFolder() / "qx-frame-config-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        folder_ = pattern;
        if (const char* previous = ::getenv("XDG_CONFIG_HOME")) previous_ = previous;
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    ~ConfigFolder()
    {
        // An absent variable and an empty one differ: for the latter previous_ holds an empty
        // string, which is set again rather than removed.
        if (previous_) ::setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

private:
    std::filesystem::path folder_;
    std::optional<std::string> previous_;
};

// Scripted services registered under ProgIDs for as long as this object lives.
class ServiceRegistry {
public:
    // A service class under the ProgID; its script lives as long as this object.
    CLSID registerService(const std::string& progId)
    {
        CLSID clsid = qx::base::guid("{8D1F3A20-5E7B-4C11-9A40-000000000000}");
        // The counter becomes the last byte: 01 for the first service, 02 for the second. One byte
        // keeps up to 255 services apart, and each registry counts from the start, so two alive
        // together would give out equal classes.
        clsid.Data4[7] = static_cast<unsigned char>(++count_);
        auto& script = *scripts_.emplace(clsid, std::make_unique<ServiceScript>()).first->second;
        script.caption = progId;
        registrations_.push_back(qx::com::registerClass(
            clsid, {progId}, qx::com::makeObject<ScriptedFactory>(clsid, script)));
        return clsid;
    }
    ServiceScript& script(const CLSID& clsid) { return *scripts_.at(clsid); }

private:
    struct GuidLess {
        bool operator()(const CLSID& a, const CLSID& b) const { return qx::base::guidBytes(a) < qx::base::guidBytes(b); }
    };
    int count_ = 0;
    std::map<CLSID, std::unique_ptr<ServiceScript>, GuidLess> scripts_;
    // Declared after scripts_ so that it is destroyed first: the classes are withdrawn before the
    // scripts their factories refer to go away.
    std::vector<qx::com::ClassRegistration> registrations_;
};

// The application object of one test with a session, a data factory, a profile of its own and
// scripted services.
class FrameTestApp : public ServiceRegistry {
public:
    FrameTestApp()
    {
        app.m_strProfileName = "QuillonQX\\testy";
        app.m_pInfo = std::make_unique<qx::app::CRtInfo>();
        app.m_pDataFactory = std::make_unique<qx::app::CRtDataFactory>();
        app.m_pDataFactory->SetHostInstance(app.Instance());
    }

    // Built before app and removed after it, so the application runs wholly within this folder;
    // the scripts, held by the base class, outlive both.
    ConfigFolder settings;
    int argc = 1;
    char name[8] = "quillon";
    char* argv[2] = {name, nullptr};
    qx::app::CRtWinApp app{argc, argv};
};

} // namespace qx::frame::testing
