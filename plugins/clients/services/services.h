#pragma once
// The six services the plug-in offers the frame. They differ only in data: their marker interface,
// menu, dictionary entries, tool buttons and view; a service's view class is made by the view's own
// source file (its CreateViewObject).

#include "framework/plugin/service/comflgservice.h"
#include "plugins/clients/common/interfaces.h"

#include <span>

namespace qx::entara {

// What sets one service apart.
struct ServiceTraits {
    const ClassIdentity& identity;
    UINT menu;  // 0: no menu
    std::span<const flg::FLG_PARAM_ENTRY> dictionaries;
    int dictionaryPosition;  // the top-level pop-up of the menu that takes the dictionary pop-up
    std::span<const flg::FLG_TOOL_BUTTON> buttons;
    bool answersErrorInfo;
};

class CEntaraService : public flg::CComFlgService {
public:
    QMenu* GetServiceMenu() override;
    const flg::FLG_PARAM_ENTRY* GetParamEntries(int* count, int* position) override;
    const flg::FLG_TOOL_BUTTON* GetToolButtons(int* count) override;
    // The dictionary pop-up is called "&Administracja" here.
    void BuildMenu(QMenu* menu) override;
    CLSID GetClassId() const override { return m_traits.identity.clsid; }
    QMenu* LoadMenu(UINT id) override;

    const ServiceTraits& Traits() const { return m_traits; }

protected:
    explicit CEntaraService(const ServiceTraits& traits) : m_traits(traits) {}
    IUnknown* findInterface(REFIID iid) override;

private:
    const ServiceTraits& m_traits;
};

// The traits of the service of that class.
const ServiceTraits& ServiceTraitsOf(const ClassIdentity& identity);

template <class Marker, const ClassIdentity& kIdentity>
class CEntaraServiceOf : public CEntaraService, public Marker {
public:
    static constexpr CLSID clsid = kIdentity.clsid;

    CEntaraServiceOf() : CEntaraService(ServiceTraitsOf(kIdentity)) {}
    // Defined beside the service's view.
    flg::CFlgServiceView* CreateViewObject() override;

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        if (iid == Marker::iid)
            return static_cast<Marker*>(this);
        return CEntaraService::findInterface(iid);
    }
};

using CCoPodmiotySvc = CEntaraServiceOf<IPodmiotySvc, kPodmiotySvc>;
using CCoKlienciSvc = CEntaraServiceOf<IKlienciSvc, kKlienciSvc>;
using CCoAtrybutySvc = CEntaraServiceOf<IAtrybutySvc, kAtrybutySvc>;
using CCoBazySvc = CEntaraServiceOf<IBazySvc, kBazySvc>;
using CCoZadaniaSvc = CEntaraServiceOf<IZadaniaSvc, kZadaniaSvc>;
using CCoZadaniaWzorceSvc = CEntaraServiceOf<IZadaniaWzorceSvc, kZadaniaWzorceSvc>;

template <> flg::CFlgServiceView* CCoPodmiotySvc::CreateViewObject();
template <> flg::CFlgServiceView* CCoKlienciSvc::CreateViewObject();
template <> flg::CFlgServiceView* CCoAtrybutySvc::CreateViewObject();
template <> flg::CFlgServiceView* CCoBazySvc::CreateViewObject();
template <> flg::CFlgServiceView* CCoZadaniaSvc::CreateViewObject();
template <> flg::CFlgServiceView* CCoZadaniaWzorceSvc::CreateViewObject();

} // namespace qx::entara
