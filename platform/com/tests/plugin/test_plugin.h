#pragma once
// The interface and class of the test plug-in, shared by the plug-in and the tests that load it.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

#include <atomic>

struct ITestGreeter : IUnknown {
    static constexpr IID iid = qx::base::guid("{7D0B642B-BC48-4986-ACDA-B560278A428B}");

    // A null name fails with E_INVALIDARG and describes why in the thread's error information.
    virtual HRESULT Greet(const char* name, qx::com::Bstr* greeting) = 0;
};

inline constexpr CLSID CLSID_TestGreeter = qx::base::guid("{23E2BC2F-CC44-42F6-87DF-34E4FB347201}");
inline constexpr const char* testGreeterProgId = "QxTest.Greeter.1";

// Starts work of the plug-in on a thread of its own, which runs until the plug-in ends it. As the
// thread ends it stores 1 in *ended, or 2 when the plug-in was being unloaded already.
using QxTestStartWorkEntry = void (*)(std::atomic<int>* ended);
