#pragma once
// A skin for tests that has no graphics: a test overrides only the calls it watches or answers.

#include "interfaces/host.h"

namespace qx::interfaces::testing {

class SkinStub : public IFlgSkin {
public:
    HRESULT GetBitmap(UINT, int, QPixmap*) override { return E_NOTIMPL; }
    HRESULT GetIcon(UINT, QIcon*) override { return E_NOTIMPL; }
    HRESULT Reserved5(UINT, std::intptr_t, std::intptr_t) override { return E_NOTIMPL; }
    HRESULT GetImageList(UINT, int, std::vector<QPixmap>*) override { return E_NOTIMPL; }
    HRESULT Reserved7(std::intptr_t, std::intptr_t) override { return E_NOTIMPL; }
    HRESULT Reserved8(std::intptr_t, std::intptr_t) override { return E_NOTIMPL; }
    HRESULT Reserved9(std::intptr_t, std::intptr_t) override { return E_NOTIMPL; }
};

} // namespace qx::interfaces::testing
