#pragma once
// Whether an occurrence of a task is done for a client in a month. Its IID also marks the change it
// broadcasts: kind 2 with VT_I8 (client << 32) | task.

#include "interfaces/host.h"
#include "plugins/clients/common/classes.h"

struct IZadanieStan : IUnknown {
    static constexpr IID iid = qx::entara::kZadanieStan.iid;

    // Keeps the host's data factory; E_INVALIDARG for a null instance.
    virtual HRESULT Init(IUnknown* instance) = 0;
    // Marks the occurrence done or not done. Becoming done (VARIANT_TRUE) also sets the process
    // state the task names, for a client that is not kNoneId. E_INVALIDARG for an unknown task, a
    // task of an unknown type or a month outside 1..12.
    virtual HRESULT Ustaw(long idZad, long idKh, long rok, long miesiac, VARIANT_BOOL zrealizowane) = 0;
    virtual HRESULT Podaj(long idZad, long idKh, long rok, long miesiac, VARIANT_BOOL* zrealizowane) = 0;
};

// The task record's own interface: no methods, it names the class.
struct IZadanie : IUnknown {
    static constexpr IID iid = qx::entara::kZadanie.iid;
};
