/*
 * Turns the configured service entries into a QMenu and a parallel list of nodes, tied together by
 * command = list index + 1. LoadAssocServices finds the service element, drops the old state and
 * lets AddEntry fill both, recursing into pop-ups. OpenAssociationAt takes an index back to its
 * node and hands the class identifier and params to the virtual OpenAssociation, which answers
 * E_NOTIMPL unless a derived class overrides it.
 */
#include "framework/plugin/service/assocsvc.h"

#include "platform/base/textcase.h"
#include "platform/com/com_error.h"
#include "platform/ui/menu.h"

namespace qx::flg {

CFlgAssocSvc::CFlgAssocSvc() : m_pMenu(std::make_unique<QMenu>()) {}

CFlgAssocSvc::~CFlgAssocSvc() = default;

// Destroys the old menu along with the nodes, so a pointer from AssociationMenu() must be fetched
// again afterwards.
void CFlgAssocSvc::ClearAssociations()
{
    while (!m_associations.empty()) m_associations.pop_back();
    m_pMenu = std::make_unique<QMenu>();
}

HRESULT CFlgAssocSvc::LoadAssocServices(IUnknown* instance, const std::string& progId)
{
    // A frozen object keeps its entries and answers success, even for a null instance.
    if (m_bFrozen) return S_OK;
    if (!instance) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        const auto host = qx::com::ComPtr<IUnknown>(instance).as<IFlgInstance>();
        qx::xml::Node service;
        const std::string xpath = "/cfg/assoc/assoc_service[@progid='" + progId + "']";
        if (const HRESULT hr = host->SelectConfigNode(xpath.c_str(), &service); FAILED(hr)) return hr;
        if (!service) return E_POINTER;
        // Cleared only once the lookup has succeeded, so a failed one leaves the earlier menu and
        // nodes in place.
        ClearAssociations();
        int position = 0;
        for (qx::xml::Node child = service.firstChild(); child; child = child.nextSibling(), ++position)
            if (child.type() == qx::xml::NodeType::Element) AddEntry(host.get(), m_pMenu.get(), position, child);
        return S_OK;
    });
}

void CFlgAssocSvc::AddEntry(IFlgInstance* instance, QMenu* menu, int position, const qx::xml::Node& element)
{
    const std::string name = element.name();
    if (qx::base::equalNoCase(name, "menu_sep")) {
        QAction* separator = new QAction(menu);
        separator->setSeparator(true);
        menu->insertAction(qx::ui::menuItemAt(menu, position), separator);
        return;
    }
    auto node = std::make_unique<CRtCfgNode>(element);
    // Taken before the push_back: with two nodes stored the command is 3 and the node lands at
    // index 2. Separators and unavailable or invisible entries use up no number.
    const auto command = static_cast<UINT>(m_associations.size() + 1);
    if (qx::base::equalNoCase(name, "menu_popup")) {
        QMenu* popup = new QMenu(QString::fromStdString(node->GetPath(true)), menu);
        menu->insertMenu(qx::ui::menuItemAt(menu, position), popup);
        qx::ui::setCommandId(popup->menuAction(), command);
        // Stored before the children, which number themselves from the list size: in an empty list
        // the pop-up gets 1 and its first stored child 2.
        m_associations.push_back(std::move(node));
        int inner = 0;
        for (qx::xml::Node child = element.firstChild(); child; child = child.nextSibling(), ++inner)
            if (child.type() == qx::xml::NodeType::Element) AddEntry(instance, popup, inner, child);
        return;
    }
    const bool available = instance->IsProgIdEnabled(node->m_strProgId.c_str()) == 1;
    if (!available || !node->m_bVisible) return;
    qx::ui::insertCommand(menu, position, command, node->GetPath(true));
    m_associations.push_back(std::move(node));
}

HRESULT CFlgAssocSvc::OpenAssociationAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_associations.size())) return E_INVALIDARG;
    const CRtCfgNode& node = *m_associations[static_cast<std::size_t>(index)];
    const qx::com::Variant params = node.m_varParams;
    return OpenAssociation(node.m_clsid, params);
}

HRESULT CFlgAssocSvc::FireService(IUnknown* frame, REFCLSID clsid, const qx::com::Variant& context)
{
    return qx::com::guarded([&] {
        return qx::com::ComPtr<IUnknown>(frame).as<IFlgFrame>()->FireService(clsid, context);
    });
}

} // namespace qx::flg
