#pragma once
// The print-template component: it prints a list's records through a layout the user designed
// (wy_Typ, wy_Wzorzec) and edits such layouts. It lives outside the library and is created by its
// class identifier; it also answers IFlgItem and IFlgItemView for one template record.

#include "interfaces/data.h"
#include "interfaces/host.h"
#include "platform/ado/com_objects.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

namespace qx::controls {

struct IPrintTemplate : IUnknown {
    static constexpr IID iid = qx::base::guid("{A833B705-B243-4FE6-A313-D04B0C7AF28B}");

    virtual HRESULT SetData(IAdoRecordset* records) = 0;
    virtual HRESULT SelectTemplate(long typeId, const char* kind, const char* name) = 0;
    virtual HRESULT SetParameter(const char* name, const com::Variant& value) = 0;
    virtual HRESULT SetDataFactory(IFlgDataFactory* factory) = 0;
    virtual HRESULT Print() = 0;
    virtual HRESULT SetTemplateType(const com::Bstr& typeName) = 0;
};

} // namespace qx::controls
