#pragma once
// A host for grid containers in tests: the rights it grants, and the list's connection as the
// connection of kind 3 of its data factory. Everything else answers E_NOTIMPL.

#include "framework/interfaces/host.h"
#include "platform/ado/com_objects.h"
#include "platform/com/object.h"

#include <set>

namespace qx::controls::testing {

class ListHost : public com::Implements<IFlgInstance, IFlgDataFactory> {
public:
    ListHost(std::shared_ptr<ado::Connection> connection, std::set<long> denied = {})
        : denied(std::move(denied)), connection_(std::move(connection))
    {
    }

    // Rights the user lacks.
    std::set<long> denied;

    HRESULT CheckRight(long right, com::Bstr*) override
    {
        return denied.contains(right) ? E_ACCESSDENIED : S_OK;
    }
    HRESULT GetConnection(long kind, IDispatch** connection) override
    {
        if (kind != 3 || !connection_)
            return S_FALSE;
        *connection = ado::wrapConnection(connection_).detach();
        return S_OK;
    }

    long IsProgIdEnabled(const char*) override { return 0; }
    HRESULT SelectConfigNode(const char*, xml::Node*) override { return E_NOTIMPL; }
    HRESULT RefreshAllServices(REFGUID, long, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT GetParam(long, IDispatch**) override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT QueryHostOption(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT ShowRightDenied(long, QWidget*) override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT ShowTipAt(const char*, const char*, long, long) override { return E_NOTIMPL; }
    HRESULT ShowTip(const char*, const char*, QWidget*) override { return E_NOTIMPL; }
    HRESULT ExtensionCall(const com::Variant&, const com::Variant&, long) override { return E_NOTIMPL; }
    HRESULT ExtensionCallEx(const com::Variant&, const com::Variant&, long, long) override { return E_NOTIMPL; }
    HRESULT PostIdleRequest(const char*, const char*) override { return E_NOTIMPL; }
    HRESULT Reserved23() override { return E_NOTIMPL; }
    HRESULT Reserved24() override { return E_NOTIMPL; }
    HRESULT GetProfileValue(const char*, const char*, com::Variant*) override { return E_NOTIMPL; }
    HRESULT WriteProfileValue(const char*, const char*, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT Reserved27(void*) override { return E_NOTIMPL; }
    HRESULT GetFrame(IFlgFrame**) override { return E_NOTIMPL; }
    HRESULT Reserved29(void*) override { return E_NOTIMPL; }
    HRESULT ExtensionQuery() override { return E_NOTIMPL; }
    HRESULT QueryHostSwitch(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT Reserved32() override { return E_NOTIMPL; }
    HRESULT IsEmbeddedStart() override { return E_FAIL; }

    HRESULT NewData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT ReadData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT InsertData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT UpdateData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT DeleteData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT RequeryData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT OpenRecordset(IFlgDataSetup*, long) override { return E_NOTIMPL; }
    HRESULT SetConnection(IDispatch*) override { return E_NOTIMPL; }
    HRESULT GetDefaultConnection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT OpenConnection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT GetNewIdentifier(const char*, long, long*) override { return E_NOTIMPL; }
    HRESULT GetAssignedIdentifier(IFlgDataSetup*, const char*, const char*, long, long*) override { return E_NOTIMPL; }

private:
    std::shared_ptr<ado::Connection> connection_;
};

} // namespace qx::controls::testing
