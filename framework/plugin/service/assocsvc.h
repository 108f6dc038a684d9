#pragma once
// Associated services of a view: the services the frame's configuration lists under
// /cfg/assoc/assoc_service for the view's ProgID, offered as a menu (command = entry index + 1) and
// opened for the view's selection.

#include "interfaces/services.h"
#include "framework/plugin/service/cfgnode.h"

#include <QtWidgets/QMenu>

#include <memory>
#include <string>
#include <vector>

namespace qx::flg {

class CFlgAssocSvc {
public:
    CFlgAssocSvc();
    virtual ~CFlgAssocSvc();

    // E_NOTIMPL: no menu. Views that offer one call LoadAssocServices with their ProgID.
    virtual HRESULT PrepareAssociations() { return E_NOTIMPL; }
    // Builds the context for the selection from the node's params and fires the service.
    virtual HRESULT OpenAssociation(REFCLSID, const qx::com::Variant&) { return E_NOTIMPL; }

    // Reads the view's entries from the host's configuration; the XPath's failure is answered.
    HRESULT LoadAssocServices(IUnknown* instance, const std::string& progId);
    HRESULT OpenAssociationAt(int index);
    void ClearAssociations();
    static HRESULT FireService(IUnknown* frame, REFCLSID clsid, const qx::com::Variant& context);

    QMenu* AssociationMenu() const { return m_pMenu.get(); }
    const std::vector<std::unique_ptr<CRtCfgNode>>& Associations() const { return m_associations; }
    bool m_bFrozen = false;

private:
    void AddEntry(IFlgInstance* instance, QMenu* menu, int position, const qx::xml::Node& element);

    std::vector<std::unique_ptr<CRtCfgNode>> m_associations;
    std::unique_ptr<QMenu> m_pMenu;
};

} // namespace qx::flg
