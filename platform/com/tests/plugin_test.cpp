/*
 * Checks how plug-in libraries are found through manifests in a list of folders, loaded on demand
 * and unloaded once unused. The fixture tests point the registry at a folder with
 * setPluginFolders, create classes by ProgID or CLSID, and probe with dlopen whether
 * freeUnusedLibraries let the library go. The folder list and the thread's error information
 * outlive a test, so the fixture resets both. Other tests cover the errors for broken libraries
 * and manifests, the manifest text format and the default folders.
 */
#include "platform/base/paths.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/plugin.h"
#include "platform/com/plugin_manifest.h"
#include "platform/com/tests/plugin/test_plugin.h"
#include "platform/com/tests/test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace qx::com;
namespace fs = std::filesystem;

namespace {

fs::path testData()
{
    // Without the variable, the root is the parent of the program's own folder: a program in
    // /b/bin looks in /b/testdata/com.
    const char* binary = std::getenv("QX_BINARY_DIR");
    const fs::path root = binary ? fs::path(binary) : qx::base::executableFolder().parent_path();
    return root / "testdata" / "com";
}

bool isLoaded(const fs::path& library)
{
    // RTLD_NOLOAD gives a handle only when the library is already in the process. That handle
    // counts as a reference, so it is closed at once; otherwise the probe itself would keep the
    // library loaded.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

void writeFile(const fs::path& file, std::string_view text)
{
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before the caller goes on.
    std::ofstream(file, std::ios::binary) << text;
}

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "qx_com_test.XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

class Plugins : public ::testing::Test {
protected:
    void TearDown() override
    {
        useDefaultPluginFolders();
        takeErrorInfo();
    }
};

} // namespace

TEST_F(Plugins, CreatesAPluginClassByProgIdAndUnloadsThePluginOnceUnused)
{
    setPluginFolders({testData()});
    const fs::path library = testData() / "qx_com_test_plugin.so";
    {
        // The class is registered as QxTest.Greeter.1 and QxTest.Greeter; this lower-case spelling
        // of the second name shows that the lookup ignores case.
        auto greeter = ComPtr<ITestGreeter>::create("qxtest.greeter");
        Bstr greeting;
        ASSERT_EQ(greeter->Greet("Ala", &greeting), S_OK);
        EXPECT_EQ(greeting.str(), "Dzień dobry, Ala!");
        Bstr progId;
        EXPECT_EQ(progIdFromClsid(CLSID_TestGreeter, &progId), S_OK);
        EXPECT_EQ(progId.str(), testGreeterProgId);

        freeUnusedLibraries();
        EXPECT_TRUE(isLoaded(library)) << "unloaded while its object lives";
    }
    // The greeter was released at the end of the block, so no object of the plug-in is left to
    // hold the library.
    freeUnusedLibraries();
    EXPECT_FALSE(isLoaded(library));
    // Unloading must not make the class unknown: creating it again loads the library anew.
    EXPECT_TRUE(ComPtr<ITestGreeter>::create(CLSID_TestGreeter));
}

// A class is served by one class object for as long as its library is loaded; that object alone
// does not keep the library loaded.
TEST_F(Plugins, AClassObjectAskedTwiceIsTheSameOneAndKeepsNothingLoaded)
{
    void* handle = dlopen((testData() / "qx_com_test_plugin.so").c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    const auto classObject = reinterpret_cast<DllGetClassObjectEntry>(dlsym(handle, "DllGetClassObject"));
    const auto canUnload = reinterpret_cast<DllCanUnloadNowEntry>(dlsym(handle, "DllCanUnloadNow"));
    ASSERT_TRUE(classObject && canUnload);
    ComPtr<IClassFactory> first, second;
    ASSERT_EQ(classObject(CLSID_TestGreeter, IClassFactory::iid, first.putVoid()), S_OK);
    ASSERT_EQ(classObject(CLSID_TestGreeter, IClassFactory::iid, second.putVoid()), S_OK);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(canUnload(), S_OK);
    {
        ComPtr<ITestGreeter> greeter;
        ASSERT_EQ(first->CreateInstance(nullptr, ITestGreeter::iid, greeter.putVoid()), S_OK);
        EXPECT_EQ(canUnload(), S_FALSE) << "an object it made keeps it";
    }
    // The references go before dlclose, because releasing them later could call into code that is
    // no longer mapped.
    first = {};
    second = {};
    EXPECT_EQ(canUnload(), S_OK);
    dlclose(handle);
}

// Work a plug-in runs on a thread of its own ends before the plug-in is unloaded, not inside the
// unload: waited for there, under the loader's lock, the thread would hang as soon as it made its
// first thread-local value. While an object of the plug-in lives, the work goes on.
TEST_F(Plugins, APluginsOwnWorkEndsBeforeThePluginIsUnloaded)
{
    setPluginFolders({testData()});
    const fs::path library = testData() / "qx_com_test_plugin.so";
    // Declared outside the block because the plug-in's thread writes to it after the greeter is
    // gone, during the second freeUnusedLibraries.
    std::atomic<int> ended{0};
    {
        auto greeter = ComPtr<ITestGreeter>::create(testGreeterProgId);
        // Borrows the copy that create has already loaded, only to look up the entry. The handle
        // is closed again at once, as its reference would keep the library loaded and fail the
        // isLoaded check below. The entry stays callable because greeter still holds the library.
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        const auto start = reinterpret_cast<QxTestStartWorkEntry>(dlsym(handle, "QxTestStartWork"));
        dlclose(handle);
        ASSERT_TRUE(start);
        start(&ended);
        freeUnusedLibraries();
        // The thread stores a nonzero value as it ends, so 0 means that it is still running.
        EXPECT_EQ(ended, 0) << "ended while an object of the plug-in lives";
    }
    freeUnusedLibraries();
    EXPECT_FALSE(isLoaded(library));
    // 1 means the thread was stopped before the plug-in's static was destroyed; 2 would mean that
    // the destructor had to stop it.
    EXPECT_EQ(ended, 1) << "waited for inside the unload";
}

TEST_F(Plugins, CarryErrorInformationAcrossTheCall)
{
    setPluginFolders({testData()});
    auto greeter = ComPtr<ITestGreeter>::create(testGreeterProgId);
    Bstr greeting;
    // check turns the failed result and the thread's error information into a ComError, so the
    // text set inside the plug-in has to reach the host for the checks below to hold.
    const auto error = raisedBy([&] { check(greeter->Greet(nullptr, &greeting), greeter.get(), ITestGreeter::iid); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error(), E_INVALIDARG);
    EXPECT_EQ(error->description(), "Nie podano imienia.");
    // The plug-in reported its CLSID as the source; it is read here as the ProgID.
    EXPECT_EQ(error->source(), testGreeterProgId);
    EXPECT_EQ(error->guid(), ITestGreeter::iid);
}

TEST_F(Plugins, BrokenLibrariesGiveAClearErrorEach)
{
    TemporaryFolder folder;
    fs::copy_file(testData() / "qx_com_test_no_entry.so", folder.path() / "no_entry.so");
    // A working plug-in, paired below with a CLSID it does not serve, so loading succeeds and only
    // the request for the class fails.
    fs::copy_file(testData() / "qx_com_test_plugin.so", folder.path() / "other.so");
    writeFile(folder.path() / "garbage.so", "to nie jest biblioteka");
    const struct {
        const char* library;
        const char* clsid;
        HRESULT expected;
        const char* inDescription;
    } cases[] = {
        {"missing.so", "{C1E536DC-A56E-44CA-B615-9C483320D90F}", CO_E_DLLNOTFOUND, "Nie znaleziono"},
        {"garbage.so", "{23BC0ABC-BA53-4332-A689-9DB47C484B6D}", CO_E_ERRORINDLL, "Nie można załadować"},
        {"no_entry.so", "{7A8D041A-3DD5-4462-90DF-5C6518772AC5}", CO_E_ERRORINDLL, "DllGetClassObject"},
        {"other.so", "{D59653B9-3349-4800-9CDF-B6F757B258F3}", CLASS_E_CLASSNOTAVAILABLE, "nie udostępnia klasy"},
    };
    // Each manifest is named after its library, missing.so giving missing.so.qxplugin. No
    // missing.so is written, so that manifest points at nothing.
    for (const auto& c : cases)
        writeFile(folder.path() / (std::string(c.library) + ".qxplugin"),
                  std::string("library=") + c.library + "\nclass=" + c.clsid + "\n");
    setPluginFolders({folder.path()});

    for (const auto& c : cases) {
        const auto error = raisedBy([&] { ComPtr<IUnknown>::create(c.clsid); });
        ASSERT_TRUE(error) << c.library;
        EXPECT_EQ(error->error(), c.expected) << c.library;
        EXPECT_NE(error->description().find(c.inDescription), std::string::npos) << error->description();
        EXPECT_NE(error->description().find(c.library), std::string::npos) << error->description();
    }
}

TEST_F(Plugins, MalformedManifestsAreReportedAndTheRestStillServes)
{
    TemporaryFolder folder;
    fs::copy_file(testData() / "qx_com_test_plugin.so", folder.path() / "qx_com_test_plugin.so");
    fs::copy_file(testData() / "qx_com_test_plugin.qxplugin", folder.path() / "good.qxplugin");
    writeFile(folder.path() / "bad.qxplugin", "library=x.so\nclass={not-a-guid}\n");
    writeFile(folder.path() / "escape.qxplugin", "library=../../lib/evil.so\n");
    writeFile(folder.path() / "twice.qxplugin", "library=y.so\nclass={23E2BC2F-CC44-42F6-87DF-34E4FB347201}\n");
    setPluginFolders({folder.path()});

    const auto problems = pluginProblems();
    // The problems come in the order of the manifest names: bad, escape, twice. good.qxplugin
    // sorts before twice.qxplugin, so the repeated CLSID is charged to the latter and the greeter
    // can still be created.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("wiersz 2"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("nazwą pliku"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("już zgłoszona"), std::string::npos) << problems[2];
    EXPECT_TRUE(ComPtr<ITestGreeter>::create(testGreeterProgId));
}

// A plug-in class found once, by ProgID and by CLSID, is not found once the folders no longer hold it.
TEST_F(Plugins, AClassFoundEarlierGoesWithTheFoldersThatHeldIt)
{
    setPluginFolders({testData()});
    ASSERT_TRUE(ComPtr<ITestGreeter>::create(testGreeterProgId));
    TemporaryFolder empty;
    setPluginFolders({empty.path()});
    CLSID clsid{};
    EXPECT_EQ(clsidFromProgId(testGreeterProgId, &clsid), CO_E_CLASSSTRING);
    ComPtr<ITestGreeter> greeter;
    // createInstance returns the failure as an HRESULT, where create would throw it.
    EXPECT_EQ(greeter.createInstance(CLSID_TestGreeter), REGDB_E_CLASSNOTREG);
}

TEST(PluginManifest, ReadsWhatItWritesAndNamesTheFaultyLine)
{
    // The second class has no ProgID, to show that an empty list survives the round trip. Its
    // identifier is simply another GUID at hand.
    const PluginManifest manifest{"a.so", {{CLSID_TestGreeter, {"Qx.A.1", "Qx.A"}}, {ITestGreeter::iid, {}}}};
    const PluginManifest read = parseManifest(formatManifest(manifest));
    EXPECT_EQ(read.library, "a.so");
    ASSERT_EQ(read.classes.size(), 2u);
    EXPECT_EQ(read.classes[0].clsid, CLSID_TestGreeter);
    EXPECT_EQ(read.classes[0].progIds, manifest.classes[0].progIds);
    EXPECT_TRUE(read.classes[1].progIds.empty());

    const struct {
        const char* text;
        const char* expected;
    } bad[] = {
        {"", "wiersz 0: manifest nie podaje biblioteki"},
        {"library=a.so\nlibrary=b.so\n", "wiersz 2: biblioteka podana drugi raz"},
        {"library=/usr/lib/a.so\n", "wiersz 1: biblioteka musi być nazwą pliku"},
        {"library=a.so\nclas={23E2BC2F-CC44-42F6-87DF-34E4FB347201}\n", "wiersz 2: nieznany klucz „clas”"},
        {"library=a.so\n# komentarz\nclass\n", "wiersz 3: brak znaku „=”"},
        {"library=a.so\nclass=23E2BC2F-CC44-42F6-87DF-34E4FB347201\n", "wiersz 2: nieprawidłowy identyfikator"},
        {"library=a.so\nclass={23E2BC2F-CC44-42F6-87DF-34E4FB347201} 1Zly\n", "wiersz 2: nieprawidłowy ProgID „1Zly”"},
    };
    for (const auto& c : bad) {
        try {
            parseManifest(c.text);
            ADD_FAILURE() << c.text;
        } catch (const qx::base::Error& e) {
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with the expected text but may continue after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
}

TEST(PluginFolders, ComeFromTheEnvironmentOrBesideTheProgram)
{
    // The empty part between the two colons is dropped and does not become a folder of its own.
    setenv("QX_PLUGIN_PATH", "/opt/a::/opt/b", 1);
    useDefaultPluginFolders();
    EXPECT_EQ(pluginFolders(), (std::vector<fs::path>{"/opt/a", "/opt/b"}));
    unsetenv("QX_PLUGIN_PATH");
    // Called again after the variable is removed, which also leaves the process on its default
    // folders for later tests.
    useDefaultPluginFolders();
    EXPECT_EQ(pluginFolders(), (std::vector<fs::path>{qx::base::executableFolder().parent_path() / "plugins"}));
}
