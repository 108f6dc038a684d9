/*
 * Finds the source of a class by its identifier or ProgID and gets its class object from there. A
 * process-wide registry holds factories registered from code and classes read from plug-in
 * manifests; code is searched first, and the manifests are read only when a search gets past it.
 * The registry answers with a copied factory reference or a pointer to a plug-in record, so its
 * lock is free again before a factory or plug-in runs. A plug-in's library is loaded at the first
 * request for one of its classes, and may be unloaded and loaded again later.
 */
#include "platform/com/class_registry.h"

#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/paths.h"
#include "platform/base/textcase.h"
#include "platform/com/activation.h"
#include "platform/com/error_info.h"
#include "platform/com/plugin.h"
#include "platform/com/plugin_manifest.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace qx::com {
namespace {

namespace fs = std::filesystem;
using qx::base::inQuotes;

// One plug-in library, loaded on demand. Records live as long as the process: a caller may hold one
// while the manifests are read again.
class Plugin {
public:
    explicit Plugin(fs::path library) : library_(std::move(library)) {}

    const fs::path& library() const { return library_; }

    // Loads the library if needed and passes the request to its entry. The call is counted before
    // the lock is dropped, so that unloadIfUnused on another thread cannot close the library while
    // its code runs.
    HRESULT classObject(REFCLSID clsid, REFIID iid, void** object)
    {
        DllGetClassObjectEntry entry = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (const HRESULT hr = load(); FAILED(hr)) return hr;
            entry = getClassObject_;
            ++callsInProgress_;
        }
        // Called without the mutex: the entry may itself ask for a class of this same library, and
        // std::mutex must not be locked twice by one thread.
        const HRESULT hr = entry(clsid, iid, object);
        std::lock_guard lock(mutex_);
        --callsInProgress_;
        // Only this code gets a description here, as it means that manifest and library disagree;
        // other results go back as the library gave them.
        if (hr == CLASS_E_CLASSNOTAVAILABLE)
            return reportError(hr, "Biblioteka wtyczki " + qx::base::quotedPath(library_) + " nie udostępnia klasy " +
                                       qx::base::formatGuid(clsid) + ", którą podaje jej manifest.");
        return hr;
    }

    void unloadIfUnused()
    {
        std::lock_guard lock(mutex_);
        // The cheap conditions come first, so the library is asked only when it is loaded, has no
        // entry call running and exports the question.
        if (!handle_ || callsInProgress_ > 0 || !canUnloadNow_ || canUnloadNow_() != S_OK) return;
        dlclose(handle_);
        // With the handle null again, the next classObject call goes through load() afresh; the
        // entry pointers would otherwise lead into unmapped code.
        handle_ = nullptr;
        getClassObject_ = nullptr;
        canUnloadNow_ = nullptr;
    }

private:
    // Expects mutex_ to be held. The members are set only once the library and its entry are
    // found, so a failure leaves the record unloaded and the next request tries again.
    HRESULT load()
    {
        if (handle_) return S_OK;
        const std::string path = library_.string();
        std::error_code ignored;
        if (!fs::is_regular_file(library_, ignored))
            return reportError(CO_E_DLLNOTFOUND, "Nie znaleziono biblioteki wtyczki " + qx::base::quotedPath(library_) + ".");
        // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of at
        // some later call; RTLD_LOCAL keeps the library's symbols out of the look-ups of libraries
        // loaded after it.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            // dlerror() may answer null, which must not be appended to a string.
            return reportError(CO_E_ERRORINDLL, "Nie można załadować biblioteki wtyczki " + qx::base::quotedPath(library_) + ": " +
                                                    (reason ? reason : "nieznana przyczyna") + ".");
        }
        auto getClassObject = reinterpret_cast<DllGetClassObjectEntry>(dlsym(handle, "DllGetClassObject"));
        if (!getClassObject) {
            dlclose(handle);
            return reportError(CO_E_ERRORINDLL,
                               "Biblioteka wtyczki " + qx::base::quotedPath(library_) + " nie udostępnia funkcji DllGetClassObject.");
        }
        handle_ = handle;
        getClassObject_ = getClassObject;
        // Without the entry the library is never unloaded: nothing tells when it is unused.
        canUnloadNow_ = reinterpret_cast<DllCanUnloadNowEntry>(dlsym(handle, "DllCanUnloadNow"));
        return S_OK;
    }

    const fs::path library_;
    std::mutex mutex_;
    // Null while the library is not loaded; getClassObject_ is set exactly when this is.
    void* handle_ = nullptr;
    DllGetClassObjectEntry getClassObject_ = nullptr;
    DllCanUnloadNowEntry canUnloadNow_ = nullptr;
    // Entry calls now running outside the mutex; guarded by it like the pointers above.
    int callsInProgress_ = 0;
};

struct CodeClass {
    std::uint64_t cookie;
    CLSID clsid;
    std::vector<std::string> progIds;
    ComPtr<IClassFactory> factory;
};

struct ManifestClassEntry {
    Plugin* plugin;
    std::string progId; // the first ProgID, empty when the class has none
};

// Where a class is served from: a factory registered from code, or a plug-in library.
struct ClassSource {
    ComPtr<IClassFactory> factory;
    Plugin* plugin = nullptr;
};

// Public methods take mutex_, private ones expect it held. As the mutex is not recursive, a
// private method must never call a public one: scanOnce uses currentFolders(), not folders().
class Registry {
public:
    // Never destroyed: objects released at exit may still reach it.
    static Registry& instance()
    {
        static Registry* registry = new Registry;
        return *registry;
    }

    std::uint64_t add(REFCLSID clsid, std::vector<std::string> progIds, ComPtr<IClassFactory> factory)
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t cookie = nextCookie_++;
        code_.push_back({cookie, clsid, std::move(progIds), std::move(factory)});
        // The new registration may take over the remembered ProgID. The remembered plug-in class
        // can stay, since find() looks through code_ before it.
        lastProgId_.clsid.reset();
        return cookie;
    }

    void revoke(std::uint64_t cookie)
    {
        ComPtr<IClassFactory> released; // released after the lock: its teardown may call back
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(code_.begin(), code_.end(), [&](const CodeClass& c) { return c.cookie == cookie; });
        if (it == code_.end()) return;
        released = std::move(it->factory);
        code_.erase(it);
        lastProgId_.clsid.reset();
    }

    // Searched from the newest registration back, so a class registered twice is served by the
    // later factory, and by the earlier one again once the later is revoked.
    std::optional<ClassSource> find(REFCLSID clsid)
    {
        std::lock_guard lock(mutex_);
        for (auto it = code_.rbegin(); it != code_.rend(); ++it)
            if (it->clsid == clsid) return ClassSource{it->factory, nullptr};
        scanOnce();
        // The plugin test matters: before the first hit the remembered identifier is all zeros and
        // would match a request for GUID_NULL.
        if (lastPluginClass_.plugin && lastPluginClass_.clsid == clsid)
            return ClassSource{nullptr, lastPluginClass_.plugin};
        const auto found = manifestClasses_.find(clsid);
        if (found == manifestClasses_.end()) return std::nullopt;
        lastPluginClass_ = {clsid, found->second.plugin};
        return ClassSource{nullptr, found->second.plugin};
    }

    std::optional<CLSID> findProgId(std::string_view progId)
    {
        std::lock_guard lock(mutex_);
        // Compared exactly, case included, which is cheaper than the full search. The same name in
        // other letter case merely misses here and is found by lookUpProgId; names not found are
        // not remembered.
        if (lastProgId_.clsid && lastProgId_.progId == progId) return lastProgId_.clsid;
        const std::optional<CLSID> found = lookUpProgId(progId);
        if (found) {
            lastProgId_.progId.assign(progId);
            lastProgId_.clsid = found;
        }
        return found;
    }

    std::optional<std::string> firstProgId(REFCLSID clsid)
    {
        std::lock_guard lock(mutex_);
        // The newest registration decides alone: if it has no ProgID the answer is none, even when
        // an older one or a manifest names one.
        for (auto it = code_.rbegin(); it != code_.rend(); ++it)
            if (it->clsid == clsid) return it->progIds.empty() ? std::nullopt : std::optional(it->progIds.front());
        scanOnce();
        const auto found = manifestClasses_.find(clsid);
        if (found == manifestClasses_.end() || found->second.progId.empty()) return std::nullopt;
        return found->second.progId;
    }

    void setFolders(std::optional<std::vector<fs::path>> folders)
    {
        std::lock_guard lock(mutex_);
        folders_ = std::move(folders);
        // Nothing is read yet: the next search that needs the manifests, or problems(), does it.
        // Plug-in records stay, so pointers already handed out remain valid.
        scanned_ = false;
        lastProgId_.clsid.reset();
    }

    std::vector<fs::path> folders()
    {
        std::lock_guard lock(mutex_);
        return currentFolders();
    }

    std::vector<std::string> problems()
    {
        std::lock_guard lock(mutex_);
        scanOnce();
        return problems_;
    }

    // Gives a copy of the pointers, so that the caller can run plug-in code without the registry's
    // lock; plugins_ only grows, which keeps them valid.
    std::vector<Plugin*> plugins()
    {
        std::lock_guard lock(mutex_);
        std::vector<Plugin*> result;
        for (const auto& plugin : plugins_) result.push_back(plugin.get());
        return result;
    }

private:
    std::optional<CLSID> lookUpProgId(std::string_view progId)
    {
        for (auto it = code_.rbegin(); it != code_.rend(); ++it)
            for (const auto& name : it->progIds)
                if (qx::base::equalNoCase(name, progId)) return it->clsid;
        scanOnce();
        const auto found = manifestProgIds_.find(progId);
        if (found == manifestProgIds_.end()) return std::nullopt;
        return found->second;
    }

    std::vector<fs::path> currentFolders() const
    {
        // Folders set from code win even when the list is empty, which turns plug-ins off.
        if (folders_) return *folders_;
        if (const char* variable = std::getenv("QX_PLUGIN_PATH"); variable && *variable) {
            std::vector<fs::path> result;
            std::string_view rest = variable;
            while (!rest.empty()) {
                // Empty parts are skipped: "/a::/b" gives "/a", then ":/b" with end 0 adds
                // nothing, then "/b". The last part has no colon, so end is the size of the rest
                // and the cut is limited to it.
                const auto end = std::min(rest.find(':'), rest.size());
                if (end > 0) result.emplace_back(rest.substr(0, end));
                rest.remove_prefix(std::min(end + 1, rest.size()));
            }
            return result;
        }
        try {
            return {qx::base::executableFolder().parent_path() / "plugins"};
        } catch (const qx::base::Error& e) {
            std::cerr << "qx: " << e.what() << '\n';
            return {};
        }
    }

    void scanOnce()
    {
        if (scanned_) return;
        // Marked before the reading, so a folder or manifest that fails is not tried again at
        // every search, only after setFolders.
        scanned_ = true;
        manifestClasses_.clear();
        lastPluginClass_ = {};
        manifestProgIds_.clear();
        problems_.clear();
        for (const auto& folder : currentFolders()) scanFolder(folder);
        for (const auto& problem : problems_) std::cerr << "qx: " << problem << '\n';
    }

    void scanFolder(const fs::path& folder)
    {
        std::error_code error;
        std::vector<fs::path> manifests;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == manifestExtension) manifests.push_back(it->path());
        // A folder that does not exist is no problem. After another error the manifests listed so
        // far are still read.
        if (error && error != std::errc::no_such_file_or_directory)
            problems_.push_back("Nie można przeczytać folderu wtyczek " + qx::base::quotedPath(folder) + ": " + error.message());
        // Directory order is unspecified; sorting makes it predictable which of two manifests in a
        // folder wins a class they both name.
        std::sort(manifests.begin(), manifests.end());
        for (const auto& manifest : manifests) {
            try {
                addManifest(manifest, readManifest(manifest));
            } catch (const qx::base::Error& e) {
                problems_.push_back(e.what());
            }
        }
    }

    void addManifest(const fs::path& file, const PluginManifest& manifest)
    {
        // The library path is taken relative to the manifest's folder and normalised, so
        // "/p/x/../a.so" and "/p/a.so" share one record. Being absolute, it also keeps dlopen from
        // searching the system's library folders.
        Plugin* plugin = pluginFor(fs::absolute(file.parent_path() / manifest.library).lexically_normal());
        for (const auto& entry : manifest.classes) {
            if (manifestClasses_.count(entry.clsid)) {
                problems_.push_back("Klasa " + qx::base::formatGuid(entry.clsid) + " z manifestu " +
                                    qx::base::quotedPath(file) + " jest już zgłoszona w innym manifeście.");
                // The first manifest keeps the class, and the later entry's ProgIDs are dropped
                // with it.
                continue;
            }
            manifestClasses_[entry.clsid] = {plugin, entry.progIds.empty() ? std::string() : entry.progIds.front()};
            for (const auto& progId : entry.progIds)
                if (!manifestProgIds_.emplace(progId, entry.clsid).second)
                    problems_.push_back("ProgID " + inQuotes(progId) + " z manifestu " + qx::base::quotedPath(file) +
                                        " jest już zgłoszony w innym manifeście.");
        }
    }

    Plugin* pluginFor(const fs::path& library)
    {
        for (const auto& plugin : plugins_)
            if (plugin->library() == library) return plugin.get();
        return plugins_.emplace_back(std::make_unique<Plugin>(library)).get();
    }

    std::mutex mutex_;
    std::vector<CodeClass> code_;
    // Starts at 1, because a ClassRegistration holding 0 has nothing to revoke.
    std::uint64_t nextCookie_ = 1;
    std::optional<std::vector<fs::path>> folders_;
    bool scanned_ = false;
    std::map<CLSID, ManifestClassEntry, qx::base::GuidLess> manifestClasses_;
    // Looked up at every creation by ProgID: hashed, so that a look-up reads the name once.
    std::unordered_map<std::string, CLSID, qx::base::NoCaseHash, qx::base::NoCaseEqual> manifestProgIds_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::vector<std::string> problems_;
    // A program makes objects of one class over and over by its ProgID: the last one found, as it
    // was asked for, until a class is registered or revoked or the plug-in folders change.
    struct FoundProgId {
        std::string progId;
        std::optional<CLSID> clsid;
    };
    FoundProgId lastProgId_;
    // Likewise the last class found in the manifests, until they are read again.
    struct FoundPluginClass {
        CLSID clsid{};
        Plugin* plugin = nullptr;
    };
    FoundPluginClass lastPluginClass_;
};

HRESULT classNotRegistered(REFCLSID clsid)
{
    return reportError(REGDB_E_CLASSNOTREG, "Klasa " + qx::base::formatGuid(clsid) + " nie jest zarejestrowana.");
}

} // namespace

ClassRegistration& ClassRegistration::operator=(ClassRegistration&& other) noexcept
{
    // Without this test, assigning a registration to itself would revoke it.
    if (this != &other) {
        revoke();
        // The other object is left with 0, so the registration is revoked once, by its new holder.
        cookie_ = std::exchange(other.cookie_, 0);
    }
    return *this;
}

void ClassRegistration::revoke() noexcept
{
    if (cookie_) Registry::instance().revoke(std::exchange(cookie_, 0));
}

ClassRegistration registerClass(REFCLSID clsid, std::vector<std::string> progIds, ComPtr<IClassFactory> factory)
{
    return ClassRegistration(Registry::instance().add(clsid, std::move(progIds), std::move(factory)));
}

void setPluginFolders(std::vector<std::filesystem::path> folders) { Registry::instance().setFolders(std::move(folders)); }

void useDefaultPluginFolders() { Registry::instance().setFolders(std::nullopt); }

std::vector<std::filesystem::path> pluginFolders() { return Registry::instance().folders(); }

std::vector<std::string> pluginProblems() { return Registry::instance().problems(); }

HRESULT getClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    // What a failure leaves describes this request: no earlier description may pass for it.
    setErrorInfo(nullptr);
    // The source holds its own reference to the factory, so a revoke on another thread cannot
    // destroy it during the call below.
    const auto source = Registry::instance().find(clsid);
    if (!source) return classNotRegistered(clsid);
    if (source->factory) return source->factory->QueryInterface(iid, object);
    return source->plugin->classObject(clsid, iid, object);
}

HRESULT createInstance(REFCLSID clsid, IUnknown* outer, REFIID iid, void** object)
{
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    ComPtr<IClassFactory> factory;
    if (const HRESULT hr = getClassObject(clsid, IClassFactory::iid, factory.putVoid()); FAILED(hr)) return hr;
    return factory->CreateInstance(outer, iid, object);
}

HRESULT clsidFromProgId(std::string_view progId, CLSID* clsid)
{
    if (!clsid) return E_INVALIDARG;
    *clsid = GUID_NULL;
    const auto found = Registry::instance().findProgId(progId);
    if (!found) return reportError(CO_E_CLASSSTRING, "Nieznana klasa " + inQuotes(progId) + ".");
    *clsid = *found;
    return S_OK;
}

HRESULT clsidFromString(std::string_view text, CLSID* clsid)
{
    if (!clsid) return E_INVALIDARG;
    // Text without a leading brace, the empty text included, is looked up as a ProgID.
    if (text.empty() || text.front() != '{') return clsidFromProgId(text, clsid);
    const auto parsed = qx::base::parseGuid(text);
    *clsid = parsed.value_or(GUID_NULL);
    if (!parsed) return reportError(CO_E_CLASSSTRING, "Nieprawidłowy identyfikator klasy " + inQuotes(text) + ".");
    return S_OK;
}

HRESULT progIdFromClsid(REFCLSID clsid, Bstr* progId)
{
    if (!progId) return E_INVALIDARG;
    progId->reset();
    const auto found = Registry::instance().firstProgId(clsid);
    // Unlike the look-ups above, this leaves no error description, only the code.
    if (!found) return REGDB_E_CLASSNOTREG;
    *progId = *found;
    return S_OK;
}

void freeUnusedLibraries()
{
    for (Plugin* plugin : Registry::instance().plugins()) plugin->unloadIfUnused();
}

} // namespace qx::com
