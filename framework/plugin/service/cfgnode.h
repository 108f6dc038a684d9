#pragma once
// One item of the frame's XML configuration (a menu item, pop-up, tree item, shortcut or associated
// service): its attributes read once from the element, the ProgID turned into a class identifier,
// and the menu text with its accelerator.

#include "platform/com/variant.h"
#include "platform/xml/node.h"

#include <memory>
#include <string>

namespace qx::flg {

// Something a configuration builder hangs on a node; deleted with it.
class CRtCfgNodeData {
public:
    virtual ~CRtCfgNodeData() = default;
};

class CRtCfgNode {
public:
    // Reads the attributes of the element (a node that is no element gives the defaults). A value
    // that does not convert keeps that attribute's default; the others are read all the same.
    explicit CRtCfgNode(const qx::xml::Node& element);
    virtual ~CRtCfgNode() = default;

    // The label, with the accelerator text when asked.
    std::string GetPath(bool withAccelerator) const;
    // Appends "\tCtrl+Alt+Shift+K" (the modifiers that are set) when the node has a key.
    void GetAcceleratorText(std::string& out) const;

    std::string m_strLabel;
    std::string m_strProgId;
    CLSID m_clsid = GUID_NULL;
    int m_nStyle = 0;
    bool m_bVisible = true;
    int m_nImage = -1;
    std::string m_strAccelKey;
    int m_nAccelModifier = 0; // 1 Alt, 2 Ctrl, 4 Shift
    // The text of `params` (VT_BSTR), VT_NULL when the element has none.
    qx::com::Variant m_varParams;
    std::unique_ptr<CRtCfgNodeData> m_pFirstData;
    std::unique_ptr<CRtCfgNodeData> m_pSecondData;
};

} // namespace qx::flg
