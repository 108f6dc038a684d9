#pragma once
// A data factory for tests and pictures: every call answers E_NOTIMPL, so that a stand-in overrides
// only the calls its case is about.

#include "interfaces/host.h"

namespace qx::interfaces::testing {

class DataFactoryStandIn : public IFlgDataFactory {
public:
    HRESULT NewData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT ReadData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT InsertData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT UpdateData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT DeleteData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT RequeryData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT OpenRecordset(IFlgDataSetup*, long) override { return E_NOTIMPL; }
    HRESULT SetConnection(IDispatch*) override { return E_NOTIMPL; }
    HRESULT GetDefaultConnection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT GetConnection(long, IDispatch**) override { return E_NOTIMPL; }
    HRESULT OpenConnection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT GetNewIdentifier(const char*, long, long*) override { return E_NOTIMPL; }
    HRESULT GetAssignedIdentifier(IFlgDataSetup*, const char*, const char*, long, long*) override { return E_NOTIMPL; }
};

} // namespace qx::interfaces::testing
