#pragma once
// A node of an XML document as a light handle. Every handle shares ownership of its document, so a
// node stays valid for as long as any handle to it lives, also after it was removed from the tree
// or after the Document object it came from went out of scope.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

namespace qx::xml {

class Document;
class Node;
using NodeList = std::vector<Node>;

namespace detail {
struct DocumentData;
}

// The DOM node type numbers.
enum class NodeType {
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    EntityReference = 5,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
    Other = 0,
};

class Node {
public:
    Node() = default;  // the null node: what a look-up that finds nothing gives

    explicit operator bool() const { return node_ != nullptr; }
    friend bool operator==(const Node& a, const Node& b) { return a.node_ == b.node_; }

    NodeType type() const;
    std::string name() const;  // qualified name; "#text", "#comment", "#cdata-section", "#document"
    std::string localName() const;
    std::string namespaceUri() const;
    Document document() const;

    // All text below the node (the value itself for text, comments and attributes).
    std::string text() const;
    // Replaces the children of an element by one text node, or sets the value of any other node.
    void setText(std::string_view text);
    // The node written out as UTF-8 text; a document without an encoding in its declaration.
    std::string xml() const;

    // Attributes by qualified name ("label", "dt:dt"). A missing attribute is nullopt, never "".
    std::optional<std::string> attribute(std::string_view name) const;
    // "xmlns" and "xmlns:p" declare a namespace on the element, as DOM writers expect.
    void setAttribute(std::string_view name, std::string_view value);
    // An attribute in a namespace; the prefix of `name` is declared on the element when not in scope.
    void setAttribute(std::string_view name, std::string_view value, std::string_view namespaceUri);
    void removeAttribute(std::string_view name);

    Node parent() const;
    Node firstChild() const;
    Node lastChild() const;
    Node nextSibling() const;
    Node previousSibling() const;
    NodeList children() const;
    // Descendant elements with this qualified name ("*" for all), in document order.
    NodeList elementsByTagName(std::string_view name) const;

    // A node of another document is copied in (as by Document::importNode); a node of this one is
    // moved. Each returns the node now in the tree, except removeChild and replaceChild, which
    // return the node taken out.
    Node appendChild(const Node& child);
    Node insertBefore(const Node& child, const Node& reference);
    Node replaceChild(const Node& newChild, const Node& oldChild);
    Node removeChild(const Node& child);
    Node clone(bool deep) const;

    // XPath 1.0 relative to this node. Prefixes declared on the node or its ancestors, and the
    // document's selection namespaces, may be used.
    Node selectSingleNode(std::string_view xpath) const;
    NodeList selectNodes(std::string_view xpath) const;

protected:
    Node(std::shared_ptr<detail::DocumentData> doc, _xmlNode* node);

    _xmlNode* raw() const;  // throws on the null node
    detail::DocumentData& data() const;
    Node wrap(_xmlNode* node) const;
    // The node to link under this one: a node of another document is copied in, a node of this one
    // is taken out of where it is.
    _xmlNode* takeForInsert(const Node& child) const;

    std::shared_ptr<detail::DocumentData> doc_;
    _xmlNode* node_ = nullptr;

    friend class Document;
    friend class Stylesheet;
};

} // namespace qx::xml
