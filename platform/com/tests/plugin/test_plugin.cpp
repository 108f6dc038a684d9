/*
 * A small plug-in library that tests open at run time: it serves one greeting class and exports an
 * entry that starts a background thread. Starting that work sets the moduleEndWork hook. Both the
 * hook and the static's destructor stop the thread through end(), and the value the thread stores
 * tells which of them did it.
 */
#include "platform/com/tests/plugin/test_plugin.h"

#include "platform/com/error_info.h"
#include "platform/com/module.h"
#include "platform/com/plugin.h"

#include <chrono>
#include <thread>

namespace {

class Greeter : public qx::com::Implements<ITestGreeter, qx::com::SupportsErrorInfo<ITestGreeter>> {
public:
    static constexpr CLSID clsid = CLSID_TestGreeter;

    HRESULT Greet(const char* name, qx::com::Bstr* greeting) override
    {
        if (!greeting) return E_POINTER;
        if (!name) return qx::com::reportError(E_INVALIDARG, "Nie podano imienia.", ITestGreeter::iid, clsid);
        *greeting = std::string("Dzień dobry, ") + name + "!";
        return S_OK;
    }
};

// Work that outlives every object of the plug-in, owned by a static as a plug-in's background work is.
class Work {
public:
    static Work& instance()
    {
        static Work work;
        return work;
    }
    ~Work()
    {
        // Set before end() raises stop_, so a thread still running here stores 2 rather than 1.
        unloading_ = true;
        end();
    }
    void start(std::atomic<int>* ended)
    {
        qx::com::moduleEndWork = [] { instance().end(); };
        thread_ = std::thread([this, ended] {
            while (!stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            *ended = unloading_ ? 2 : 1;
        });
    }
    void end()
    {
        stop_ = true;
        // The destructor also runs after the hook has joined the thread; a joined thread is no
        // longer joinable.
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> unloading_{false};
    std::thread thread_;
};

} // namespace

QX_PLUGIN_EXPORT void QxTestStartWork(std::atomic<int>* ended)
{
    Work::instance().start(ended);
}

QX_PLUGIN_CLASSES(qx::com::pluginClass<Greeter>(testGreeterProgId, "QxTest.Greeter"))
