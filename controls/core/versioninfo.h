#pragma once
// What the system knows about versions: the family of the running system, the platform's version
// records (compiled in), and the comparison of dotted version texts.

#include "controls/core/export.h"
#include "platform/base/hresult.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx::controls {

// The Windows versions that callers tell apart, at their stored values.
enum WIN_VERSION {
    WV_95 = 0,
    WV_98 = 1,
    WV_98SE = 2,
    WV_ME = 3,
    WV_NT4 = 4,
    WV_2000 = 5,
    WV_XP = 6,
    WV_2003 = 7,
    WV_VISTA = 8, // and every later system
};

class QV_EXPORT CWinEdicor {
public:
    static CWinEdicor& GetObjectA();
    // This system counts as the newest family, so every caller takes its modern path.
    static WIN_VERSION GetWindowsVersion();
    static bool Is9x(WIN_VERSION version) { return version >= WV_95 && version <= WV_ME; }
    static bool IsNT(WIN_VERSION version) { return version >= WV_NT4 && version <= WV_VISTA; }
    static bool IsVISTA(WIN_VERSION version) { return version == WV_VISTA; }

    CWinEdicor(const CWinEdicor&) = delete;
    CWinEdicor& operator=(const CWinEdicor&) = delete;

private:
    CWinEdicor() = default;
    WIN_VERSION version_ = WV_VISTA;
};

// A version record of the platform installation.
struct EDICOR {
    std::string versionText;     // "1.92.03"
    std::string databaseVersion;
    std::array<std::int32_t, 7> values{}; // not interpreted here
    std::string versionName;     // "1.09 SP3"
};

// The platform's records are compiled in, so the folder that once located the version library is
// kept for callers and changes nothing. E_INVALIDARG for a null record.
QV_EXPORT HRESULT GetEdicorRecord(EDICOR* record, const char* folder = nullptr);
// The record of a component by its number; E_FAIL for a number without a record.
QV_EXPORT HRESULT GetEdicorRecordEx(std::int32_t component, EDICOR* record);
QV_EXPORT HRESULT GetEdicorVersionName(std::string& name, const char* folder = nullptr);
// The name of the newest full version (not a service pack); `name` unchanged when there is none.
QV_EXPORT HRESULT GetLastFullVersionName(std::string& name);
// The platform's file version, "1.92.3.1507", whole or split into its four numbers.
QV_EXPORT HRESULT GetEdicorVersion(std::string& version, const char* folder = nullptr);
QV_EXPORT HRESULT GetEdicorVersion(std::uint32_t& major, std::uint32_t& minor, std::uint32_t& release,
                                   std::uint32_t& build, const char* folder = nullptr);
QV_EXPORT HRESULT GetEdicorBuild(std::uint32_t& build, const char* folder = nullptr);

// The four dot-separated numbers of a version text. E_FAIL when a part is missing; the parts before
// it are written.
QV_EXPORT HRESULT SplitVersionString(std::string_view text, std::uint32_t& major, std::uint32_t& minor,
                                     std::uint32_t& release, std::uint32_t& build);

// Compares the first `parts` (at most four) numbers of two dotted version texts: negative, 0 or
// positive. A part that is missing or does not start with digits counts as 0, so 1.92.03 equals
// 1.92.3 and 1.2 equals 1.2.0.0.
QV_EXPORT int VersionStringCompare(std::string_view a, std::string_view b, int parts);

} // namespace qx::controls
