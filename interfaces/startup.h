#pragma once
// The start-up service that the application may name for the first login (through its instance's
// slot 27, a CLSID written through the pointer): the login goes on only when its run answers non-zero.

#include "platform/com/unknown.h"

struct IFlgStartupService : IUnknown {
    static constexpr IID iid = qx::base::guid("{E095DAE0-0E54-4227-8D36-BA719A94939F}");

    virtual long Run() = 0;
};
