#include "platform/com/tests/plugin/test_plugin.h"

#include "platform/com/error_info.h"
#include "platform/com/plugin.h"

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

} // namespace

QX_PLUGIN_CLASSES(qx::com::pluginClass<Greeter>(testGreeterProgId, "QxTest.Greeter"))
