#pragma once
// What a plug-in library exports. A plug-in lists its classes once:
//
//     QX_PLUGIN_CLASSES(qx::com::pluginClass<CoReport>("Maker.Report.1", "Maker.Report"),
//                       qx::com::pluginClass<CoPrinter>("Maker.Printer.1"))
//
// which defines the three entries the loader looks up: DllGetClassObject (the class object of one of
// the classes), DllCanUnloadNow (S_OK while no object and no server lock of the plug-in lives, once
// the work it names in moduleEndWork has ended) and
// DllGetClassTable (the list itself, from which the build writes the plug-in's manifest).
// Each class T names its identifier in `static constexpr CLSID clsid`.

#include "platform/com/class_factory.h"

#include <cstdint>
#include <iterator>

namespace qx::com {

struct PluginClass {
    CLSID clsid;
    const char* progId;                   // null when the class has none
    const char* versionIndependentProgId; // null when the class has none
    HRESULT (*classObject)(REFIID iid, void** object);
};

// The class object of T, made once and kept while the library is loaded. Being the library's own,
// it does not keep the library loaded: only the objects it makes and its server locks do.
template <class T>
class CachedClassObject {
public:
    CachedClassObject() : object_(makeObject<ClassFactory<T>>()) { --moduleLockCount; }
    ~CachedClassObject() { ++moduleLockCount; }
    CachedClassObject(const CachedClassObject&) = delete;
    CachedClassObject& operator=(const CachedClassObject&) = delete;
    IClassFactory* get() const { return object_.get(); }

private:
    ComPtr<ComObject<ClassFactory<T>>> object_;
};

template <class T>
HRESULT pluginClassObject(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    return guarded([&] {
        static const CachedClassObject<T> cached;
        return cached.get()->QueryInterface(iid, object);
    });
}

template <class T>
constexpr PluginClass pluginClass(const char* progId = nullptr, const char* versionIndependentProgId = nullptr)
{
    return {T::clsid, progId, versionIndependentProgId, &pluginClassObject<T>};
}

template <std::size_t N>
HRESULT classObjectFromTable(const PluginClass (&classes)[N], REFCLSID clsid, REFIID iid, void** object)
{
    for (const PluginClass& entry : classes)
        if (entry.clsid == clsid) return entry.classObject(iid, object);
    if (object) *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

using DllGetClassObjectEntry = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using DllCanUnloadNowEntry = HRESULT (*)();
using DllGetClassTableEntry = const PluginClass* (*)(std::uint32_t* count);

} // namespace qx::com

#define QX_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

#define QX_PLUGIN_CLASSES(...)                                                                                 \
    namespace {                                                                                                \
    const ::qx::com::PluginClass qxPluginClasses[] = {__VA_ARGS__};                                            \
    }                                                                                                          \
    QX_PLUGIN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)                      \
    {                                                                                                          \
        return ::qx::com::classObjectFromTable(qxPluginClasses, clsid, iid, object);                           \
    }                                                                                                          \
    QX_PLUGIN_EXPORT HRESULT DllCanUnloadNow() { return ::qx::com::moduleCanUnload() ? S_OK : S_FALSE; }     \
    QX_PLUGIN_EXPORT const ::qx::com::PluginClass* DllGetClassTable(std::uint32_t* count)                      \
    {                                                                                                          \
        *count = static_cast<std::uint32_t>(std::size(qxPluginClasses));                                      \
        return qxPluginClasses;                                                                                \
    }
