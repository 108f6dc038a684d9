/*
 * Reads a configuration element into plain fields once, at construction, and builds the menu text
 * from them on request. Numeric and truth attributes pass through convertedAttribute, so a bad
 * value leaves the member initialiser in force. GetPath starts from the label and lets
 * GetAcceleratorText append the key.
 */
#include "framework/plugin/service/cfgnode.h"

#include "platform/com/activation.h"

#include <optional>

namespace qx::flg {

namespace {

// Bits of m_nAccelModifier, combined by OR: 6 means Ctrl and Shift.
constexpr int kAlt = 1;
constexpr int kCtrl = 2;
constexpr int kShift = 4;

// A numeric or truth attribute: nullopt when missing, empty or not convertible, so that the default
// stays for that attribute alone.
std::optional<qx::com::Variant> convertedAttribute(const qx::xml::Node& element, std::string_view name, VARTYPE type)
{
    const auto text = element.attribute(name);
    if (!text || text->empty()) return std::nullopt;
    qx::com::Variant value(*text);
    if (FAILED(value.changeType(type))) return std::nullopt;
    return value;
}

} // namespace

CRtCfgNode::CRtCfgNode(const qx::xml::Node& element)
{
    if (!element || element.type() != qx::xml::NodeType::Element) return;
    if (auto label = element.attribute("label")) m_strLabel = *label;
    const auto params = element.attribute("params");
    // An empty params attribute still gives a string; only a missing one gives VT_NULL.
    m_varParams = params ? qx::com::Variant(*params) : qx::com::Variant::null();
    if (auto style = convertedAttribute(element, "style", VT_I4)) m_nStyle = style->get<VT_I4>();
    if (auto progId = element.attribute("progid")) m_strProgId = *progId;
    // VARIANT_TRUE is -1, hence the comparison with 0 rather than with 1.
    if (auto visible = convertedAttribute(element, "visible", VT_BOOL)) m_bVisible = visible->get<VT_BOOL>() != 0;
    if (auto key = element.attribute("accel_key")) m_strAccelKey = *key;
    if (auto modifier = convertedAttribute(element, "accel_modifier", VT_I4)) m_nAccelModifier = modifier->get<VT_I4>();
    if (auto image = convertedAttribute(element, "image", VT_I4)) m_nImage = image->get<VT_I4>();
    // An unregistered ProgID leaves GUID_NULL: the frame then offers the item without a service.
    if (!m_strProgId.empty() && FAILED(qx::com::clsidFromProgId(m_strProgId, &m_clsid))) m_clsid = GUID_NULL;
}

std::string CRtCfgNode::GetPath(bool withAccelerator) const
{
    std::string path = m_strLabel;
    if (withAccelerator) GetAcceleratorText(path);
    return path;
}

void CRtCfgNode::GetAcceleratorText(std::string& out) const
{
    // Modifiers without a key add nothing.
    if (m_strAccelKey.empty()) return;
    bool written = false;
    const auto modifier = [&](int bit, const char* name) {
        if (!(m_nAccelModifier & bit)) return;
        // The first part written takes the tab, which Qt menus use to set off the shortcut column,
        // and later parts take a plus. Key K with modifier 6 gives "\tCtrl+Shift+K", with modifier
        // 0 just "\tK".
        out += written ? "+" : "\t";
        out += name;
        written = true;
    };
    modifier(kCtrl, "Ctrl");
    modifier(kAlt, "Alt");
    modifier(kShift, "Shift");
    out += written ? "+" : "\t";
    out += m_strAccelKey;
}

} // namespace qx::flg
