#pragma once
// The four services the plug-in offers the frame: the operation log, the two settlements and their
// hub. They differ only in data (marker interface, right, menu, tool buttons); a service's view is
// made by the view's own source file (its CreateViewObject).

#include "framework/plugin/service/comflgservice.h"
#include "plugins/reports/common/classes.h"

#include <span>

struct IRaportySvc : IUnknown {
    static constexpr IID iid = qx::vantel::kRaportySvc.iid;
};
struct IZestRozliczeniaKlientaSvc : IUnknown {
    static constexpr IID iid = qx::vantel::kRozliczeniaKlientaSvc.iid;
};
struct IZestRozliczeniaOgolneSvc : IUnknown {
    static constexpr IID iid = qx::vantel::kRozliczeniaOgolneSvc.iid;
};
struct IZestawieniaSvc : IUnknown {
    static constexpr IID iid = qx::vantel::kZestawieniaSvc.iid;
};

namespace qx::vantel {

struct ServiceTraits {
    const ClassIdentity& identity;
    long right;  // 0: none needed
    UINT menu;   // 0: the view's
    std::span<const flg::FLG_TOOL_BUTTON> buttons;
};

const ServiceTraits& ServiceTraitsOf(const ClassIdentity& identity);

class CVantelService : public flg::CComFlgService {
public:
    QMenu* GetServiceMenu() override;
    QMenu* LoadMenu(UINT id) override;
    const flg::FLG_TOOL_BUTTON* GetToolButtons(int* count) override;
    CLSID GetClassId() const override { return m_traits.identity.clsid; }

protected:
    explicit CVantelService(const ServiceTraits& traits) : m_traits(traits) { m_nRequiredRight = traits.right; }

private:
    const ServiceTraits& m_traits;
};

template <class Marker, const ClassIdentity& kIdentity>
class CVantelServiceOf : public CVantelService, public Marker {
public:
    static constexpr CLSID clsid = kIdentity.clsid;

    CVantelServiceOf() : CVantelService(ServiceTraitsOf(kIdentity)) {}
    // Defined beside the service's view.
    flg::CFlgServiceView* CreateViewObject() override;

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        if (iid == Marker::iid)
            return static_cast<Marker*>(this);
        return CVantelService::findInterface(iid);
    }
};

using CCoRaportySvc = CVantelServiceOf<IRaportySvc, kRaportySvc>;
using CCoZestRozliczeniaKlientaSvc = CVantelServiceOf<IZestRozliczeniaKlientaSvc, kRozliczeniaKlientaSvc>;
using CCoZestRozliczeniaOgolneSvc = CVantelServiceOf<IZestRozliczeniaOgolneSvc, kRozliczeniaOgolneSvc>;
using CCoZestawieniaSvc = CVantelServiceOf<IZestawieniaSvc, kZestawieniaSvc>;

template <> flg::CFlgServiceView* CCoRaportySvc::CreateViewObject();
template <> flg::CFlgServiceView* CCoZestRozliczeniaKlientaSvc::CreateViewObject();
template <> flg::CFlgServiceView* CCoZestRozliczeniaOgolneSvc::CreateViewObject();
template <> flg::CFlgServiceView* CCoZestawieniaSvc::CreateViewObject();

} // namespace qx::vantel
