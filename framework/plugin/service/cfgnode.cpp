#include "framework/plugin/service/cfgnode.h"

#include "platform/com/activation.h"
#include "platform/com/com_error.h"

#include <optional>

namespace qx::flg {

namespace {

constexpr int kAlt = 1;
constexpr int kCtrl = 2;
constexpr int kShift = 4;

// A numeric or truth attribute: nullopt when missing or empty (the default stays); raises the
// conversion's failure for a text that is no number.
std::optional<qx::com::Variant> convertedAttribute(const qx::xml::Node& element, std::string_view name, VARTYPE type)
{
    const auto text = element.attribute(name);
    if (!text || text->empty()) return std::nullopt;
    qx::com::Variant value(*text);
    if (const HRESULT hr = value.changeType(type); FAILED(hr)) qx::com::throwComError(hr);
    return value;
}

} // namespace

CRtCfgNode::CRtCfgNode(const qx::xml::Node& element)
{
    if (!element || element.type() != qx::xml::NodeType::Element) return;
    try {
        if (auto label = element.attribute("label")) m_strLabel = *label;
        const auto params = element.attribute("params");
        m_varParams = params ? qx::com::Variant(*params) : qx::com::Variant::null();
        if (auto style = convertedAttribute(element, "style", VT_I4)) m_nStyle = style->get<VT_I4>();
        if (auto progId = element.attribute("progid")) m_strProgId = *progId;
        if (auto visible = convertedAttribute(element, "visible", VT_BOOL)) m_bVisible = visible->get<VT_BOOL>() != 0;
        if (auto key = element.attribute("accel_key")) m_strAccelKey = *key;
        if (auto modifier = convertedAttribute(element, "accel_modifier", VT_I4))
            m_nAccelModifier = modifier->get<VT_I4>();
        if (auto image = convertedAttribute(element, "image", VT_I4)) m_nImage = image->get<VT_I4>();
        // An unregistered ProgID leaves GUID_NULL: the frame then offers the item without a service.
        if (!m_strProgId.empty() && FAILED(qx::com::clsidFromProgId(m_strProgId, &m_clsid))) m_clsid = GUID_NULL;
    } catch (const qx::base::Error&) {
        // The attributes after the one that failed keep their defaults, as the configuration's
        // builders expect of a damaged item; the item itself is still offered.
    }
}

std::string CRtCfgNode::GetPath(bool withAccelerator) const
{
    std::string path = m_strLabel;
    if (withAccelerator) GetAcceleratorText(path);
    return path;
}

void CRtCfgNode::GetAcceleratorText(std::string& out) const
{
    if (m_strAccelKey.empty()) return;
    bool written = false;
    const auto modifier = [&](int bit, const char* name) {
        if (!(m_nAccelModifier & bit)) return;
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
