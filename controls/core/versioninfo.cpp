/*
 * Answers version questions from constants compiled into the program, so no call here searches a
 * folder or loads a library. The record functions copy a whole record out, and the name and build
 * functions go through them or through the file version text and pass on a failing result.
 * Splitting and comparing share the same two helpers, one that cuts the next token off a view and
 * one that turns it into a number.
 */
#include "controls/core/versioninfo.h"

#include <algorithm>
#include <charconv>

namespace qx::controls {

namespace {

constexpr int maxVersionParts = 4;

// The platform installation this build belongs to.
struct VersionPage {
    const char* name;
    bool fullVersion; // false for a service pack
};

// The record table below holds the address of this record, and callers receive copies, so they can
// change theirs freely.
const EDICOR platformRecord{"1.92.03", "1.92", {}, "1.09 SP3"};
constexpr std::string_view platformFileVersion = "1.92.3.1507";
// Kept from oldest to newest, because the search for the last full version walks it from the end.
constexpr std::array<VersionPage, 6> versionPages{{
    {"1.08", true},
    {"1.08 SP1", false},
    {"1.09", true},
    {"1.09 SP1", false},
    {"1.09 SP2", false},
    {"1.09 SP3", false},
}};
struct ComponentRecord {
    std::int32_t component;
    const EDICOR* record;
};
constexpr std::array<ComponentRecord, 1> componentRecords{{{0, &platformRecord}}};

// The next token between dots, runs of dots counting as one; empty when none is left.
std::string_view nextToken(std::string_view& text)
{
    // Skipping the dots here rather than after the token lets "1..2" give "1" and then "2".
    const std::size_t start = text.find_first_not_of('.');
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    // With no further dot, find gives npos, the largest value, so the minimum takes the rest of
    // the text.
    const std::size_t end = std::min(text.find('.'), text.size());
    const std::string_view token = text.substr(0, end);
    text.remove_prefix(end);
    return token;
}

// Leading blanks, an optional sign and digits; anything else counts for nothing.
long versionFieldOf(std::string_view token)
{
    const std::size_t start = std::min(token.find_first_not_of(" \t"), token.size());
    token.remove_prefix(start);
    // from_chars takes a minus sign but not a plus sign, so the plus is removed first.
    if (token.starts_with('+'))
        token.remove_prefix(1);
    // from_chars leaves the value alone when it finds no digits or the number overflows, so 0
    // remains; "03" gives 3 and "5b" gives 5.
    long value = 0;
    std::from_chars(token.data(), token.data() + token.size(), value);
    return value;
}

} // namespace

CWinEdicor& CWinEdicor::GetObjectA()
{
    static CWinEdicor instance;
    return instance;
}

WIN_VERSION CWinEdicor::GetWindowsVersion() { return GetObjectA().version_; }

HRESULT GetEdicorRecord(EDICOR* record, const char*)
{
    if (!record)
        return E_INVALIDARG;
    *record = platformRecord;
    return S_OK;
}

HRESULT GetEdicorRecordEx(std::int32_t component, EDICOR* record)
{
    if (!record)
        return E_INVALIDARG;
    // Only component 0 is listed; for another number the caller's record stays as it was.
    for (const ComponentRecord& entry : componentRecords)
        if (entry.component == component) {
            *record = *entry.record;
            return S_OK;
        }
    return E_FAIL;
}

HRESULT GetEdicorVersionName(std::string& name, const char* folder)
{
    EDICOR record;
    const HRESULT hr = GetEdicorRecord(&record, folder);
    if (SUCCEEDED(hr))
        name = record.versionName;
    return hr;
}

HRESULT GetLastFullVersionName(std::string& name)
{
    // Searching backwards passes the three service packs of 1.09 and stops at "1.09".
    const auto full = std::find_if(versionPages.rbegin(), versionPages.rend(),
                                   [](const VersionPage& page) { return page.fullVersion; });
    if (full != versionPages.rend())
        name = full->name;
    return S_OK;
}

HRESULT GetEdicorVersion(std::string& version, const char*)
{
    version = platformFileVersion;
    return S_OK;
}

HRESULT GetEdicorVersion(std::uint32_t& major, std::uint32_t& minor, std::uint32_t& release, std::uint32_t& build,
                         const char* folder)
{
    std::string version;
    const HRESULT hr = GetEdicorVersion(version, folder);
    return FAILED(hr) ? hr : SplitVersionString(version, major, minor, release, build);
}

HRESULT GetEdicorBuild(std::uint32_t& build, const char* folder)
{
    std::uint32_t major = 0, minor = 0, release = 0;
    return GetEdicorVersion(major, minor, release, build, folder);
}

HRESULT SplitVersionString(std::string_view text, std::uint32_t& major, std::uint32_t& minor, std::uint32_t& release,
                           std::uint32_t& build)
{
    // "1.92.3.1507" gives 1, 92, 3 and 1507; a fifth number would be ignored.
    for (std::uint32_t* part : {&major, &minor, &release, &build}) {
        const std::string_view token = nextToken(text);
        if (token.empty())
            return E_FAIL;
        *part = static_cast<std::uint32_t>(versionFieldOf(token));
    }
    return S_OK;
}

int VersionStringCompare(std::string_view a, std::string_view b, int parts)
{
    // The first difference decides, by number and not by text: "1.92" is below "1.100" because 92
    // < 100. With zero or negative parts nothing is compared and the result is 0.
    for (int i = 0; i < std::min(parts, maxVersionParts); ++i) {
        const long left = versionFieldOf(nextToken(a));
        const long right = versionFieldOf(nextToken(b));
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

} // namespace qx::controls
