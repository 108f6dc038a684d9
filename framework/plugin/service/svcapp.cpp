#include "framework/plugin/service/svcapp.h"

#include "controls/core/hooksupp.h"
#include "controls/core/state.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/base/paths.h"
#include "platform/base/tracer.h"
#include "platform/ui/messagebox.h"

#include <QtWidgets/QApplication>

#include <dlfcn.h>

#include <filesystem>

namespace qx::flg {

namespace {

// The library this code is linked into, by its file name without the extension.
std::string moduleName()
{
    Dl_info module{};
    if (!dladdr(reinterpret_cast<const void*>(&moduleName), &module) || !module.dli_fname) return {};
    return std::filesystem::path(module.dli_fname).stem().string();
}

// Hands the plug-in library this code is linked into to the user tracer in the program's folder.
void hookToTracer() { qx::base::hookLibraryToTracer(reinterpret_cast<const void*>(&moduleName)); }

} // namespace

CFlgSvcApp::CFlgSvcApp(std::string name) : m_strName(std::move(name)) {}

bool CFlgSvcApp::InitInstance()
{
    hookToTracer();
    SetupRegistry();
    qx::controls::CHookSupp::InitCtrlsDll();
    qx::controls::CHookSupp::InitGrid();
    return true;
}

int CFlgSvcApp::ExitInstance()
{
    qx::controls::CHookSupp::TerminateGrid();
    return 0;
}

void CFlgSvcApp::SetupRegistry() { m_strProfileName = m_strName + "\\1.0"; }

qx::base::Profile CFlgSvcApp::Profile() const { return qx::base::Profile::named(m_strProfileName); }

UINT CFlgSvcApp::MessageBoxType(UINT type)
{
    if (type & MB_ICONMASK) return type;
    switch (type & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return type | MB_ICONEXCLAMATION;
    default:
        return type;
    }
}

std::string CFlgSvcApp::MessageBoxCaption()
{
    if (const auto instance = qx::controls::PldHostInstance()) {
        const std::string name = programName(instance.get());
        if (!name.empty()) return name;
    }
    try {
        return qx::base::executablePath().string();
    } catch (const qx::base::Error&) {
        return {};
    }
}

int CFlgSvcApp::DoMessageBox(const std::string& text, UINT type, QWidget* parent)
{
    return qx::ui::messageBox(parent ? parent : QApplication::activeWindow(), text, MessageBoxCaption(),
                              MessageBoxType(type));
}

CFlgSvcApp& FlgApp()
{
    // Made as the plug-in's library starts its part: the tracer first, then the profile.
    static CFlgSvcApp app = [] {
        CFlgSvcApp made(moduleName());
        hookToTracer();
        made.SetupRegistry();
        return made;
    }();
    return app;
}

} // namespace qx::flg
