#pragma once
// What every plug-in library shares: its application part (the start-up of the control library for
// the plug-in, its own profile, its message boxes) and a connection-point advise held for as long as
// the holder lives.
//
// A plug-in is a library of its own with hidden symbols, so its resources, windows and statics never
// mix with the caller's: no module state has to be entered on every call.

#include "framework/plugin/service/adviseholder.h"
#include "interfaces/host.h"
#include "platform/base/profile.h"
#include "platform/com/com_ptr.h"

#include <string>

class QWidget;

namespace qx::flg {

class CFlgSvcApp {
public:
    // `name` is the plug-in's application name, the last level of its profile.
    explicit CFlgSvcApp(std::string name);
    virtual ~CFlgSvcApp() = default;

    // Hands the plug-in library to the user tracer, then starts the control library's parts the
    // plug-in uses; true on success.
    virtual bool InitInstance();
    virtual int ExitInstance();
    // The profile name becomes "<name>\1.0" below the maker's key "Velmora\Velmora QX".
    virtual void SetupRegistry();

    const std::string& Name() const { return m_strName; }
    const std::string& RegistryKey() const { return m_strRegistryKey; }
    const std::string& ProfileName() const { return m_strProfileName; }
    // The plug-in's own settings.
    qx::base::Profile Profile() const;

    // A message box of the plug-in: a type without an icon gets the exclamation (except the
    // abort/retry kinds), the caption is the host's program name, else the running program's path.
    // Over `parent`, else over the active window.
    virtual int DoMessageBox(const std::string& text, UINT type, QWidget* parent = nullptr);

    // The icon and caption DoMessageBox uses.
    static UINT MessageBoxType(UINT type);
    static std::string MessageBoxCaption();

private:
    std::string m_strName;
    std::string m_strRegistryKey = "Velmora\\Velmora QX";
    std::string m_strProfileName;
};

// The plug-in's application part, one in each plug-in library (whose statics are its own), named
// after the library's file; when first made it hands the library to the user tracer in the
// program's folder. Every plain message box of a plug-in goes through its DoMessageBox.
CFlgSvcApp& FlgApp();

} // namespace qx::flg

// Once in each plug-in library, beside its class list: the application part is made as the library
// loads, as the framework's own start-up would make it, not first at the plug-in's first message box.
#define QX_FLG_APPLICATION()                                                                           \
    namespace {                                                                                        \
    [[maybe_unused]] const bool qxFlgApplicationMade = (::qx::flg::FlgApp(), true);                    \
    }
