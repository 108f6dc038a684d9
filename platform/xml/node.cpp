/*
 * Reads, edits and writes a libxml2 tree through light handles. A handle pairs a shared
 * DocumentData with a raw node pointer; raw() turns use of the null node into an error, and wrap()
 * makes a handle for another node of the same document. An existing node is inserted in two steps:
 * takeForInsert checks the move and takes the node out of its old place or copies it, then link
 * hooks it in and settles its namespaces. Children and attributes that leave the tree go to
 * DocumentData's detach instead of being freed, so other handles to them stay usable.
 */
#include "platform/xml/node.h"

#include "platform/xml/document.h"
#include "platform/xml/document_data.h"
#include "platform/xml/error.h"
#include "platform/xml/libxml.h"

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <memory>

namespace qx::xml {
namespace {

using detail::toString;
using detail::toXml;
using detail::XmlBuffer;
using detail::XmlText;

[[noreturn]] void failWrongKind()
{
    throw Error(E_INVALIDARG, "Tej operacji nie można wykonać na węźle XML tego rodzaju.");
}

// Splits at the first colon: "dt:dt" gives {"dt", "dt"} and "label" gives {"", "label"}.
std::pair<std::string, std::string> splitQualifiedName(std::string_view name)
{
    const auto colon = name.find(':');
    if (colon == std::string_view::npos)
        return {std::string(), std::string(name)};
    return {std::string(name.substr(0, colon)), std::string(name.substr(colon + 1))};
}

// Builds the name from the prefix of the namespace the node points to now, so it follows a later
// change of namespace. For elements and attributes only.
std::string qualifiedName(xmlNodePtr node)
{
    std::string name = toString(node->name);
    if (node->ns != nullptr && node->ns->prefix != nullptr)
        return toString(node->ns->prefix) + ":" + name;
    return name;
}

// The colon is part of the test, so "xmlnsp" is an ordinary name. declaredPrefix relies on this
// when it skips the six characters of "xmlns:".
bool isNamespaceDeclaration(std::string_view name)
{
    return name == "xmlns" || name.starts_with("xmlns:");
}

// The prefix an "xmlns" or "xmlns:p" attribute declares; empty for the default namespace.
std::string declaredPrefix(std::string_view declaration)
{
    return declaration == "xmlns" ? std::string() : std::string(declaration.substr(6));
}

// Looks only at declarations made on this very element; xmlSearchNs is the one that also climbs to
// the ancestors.
xmlNsPtr findDeclaration(xmlNodePtr element, const std::string& prefix)
{
    for (xmlNsPtr ns = element->nsDef; ns != nullptr; ns = ns->next)
        if (toString(ns->prefix) == prefix)
            return ns;
    return nullptr;
}

// Compares the prefix as spelled, not the namespace URI: "p:x" is not found as "q:x" even if both
// prefixes name the same namespace. libxml2 keeps namespace declarations in nsDef, not in
// properties, so callers deal with xmlns names before coming here.
xmlAttrPtr findAttribute(xmlNodePtr element, std::string_view name)
{
    for (xmlAttrPtr attr = element->properties; attr != nullptr; attr = attr->next)
        if (qualifiedName(reinterpret_cast<xmlNodePtr>(attr)) == name)
            return attr;
    return nullptr;
}

// An attribute's value is a text node below it. The old value is freed outright rather than
// detached, since firstChild and lastChild hand out no handles to it.
void setAttributeValue(xmlAttrPtr attr, std::string_view value)
{
    xmlFreeNodeList(attr->children);
    xmlNodePtr text = xmlNewDocTextLen(attr->doc, toXml(std::string(value)), static_cast<int>(value.size()));
    if (text == nullptr)
        throw std::bad_alloc();
    text->parent = reinterpret_cast<xmlNodePtr>(attr);
    attr->children = attr->last = text;
}

xmlNodePtr requireElement(xmlNodePtr node)
{
    if (node->type != XML_ELEMENT_NODE)
        failWrongKind();
    return node;
}

// libxml2 documents this option of xmlDOMWrapReconcileNamespaces without exporting its name.
constexpr int kRemoveRedundantNamespaces = 1;

// Links by hand: libxml2's own insert functions merge adjacent text nodes and free the one
// inserted, which would leave its handles dangling.
void link(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before)
{
    // The child must already be out of its old place, because its former neighbours are not
    // updated here. A null `before` appends: under a parent with children a and b, the new node
    // gets b as prev and becomes parent->last.
    child->parent = parent;
    child->next = before;
    child->prev = before != nullptr ? before->prev : parent->last;
    if (child->prev != nullptr)
        child->prev->next = child;
    else
        parent->children = child;
    if (before != nullptr)
        before->prev = child;
    else
        parent->last = child;
    // A moved element may still point to a namespace declared on a former ancestor. This ties its
    // subtree to declarations in scope at the new place and drops those that only repeat one.
    if (child->type == XML_ELEMENT_NODE)
        xmlDOMWrapReconcileNamespaces(nullptr, child, kRemoveRedundantNamespaces);
}

// libxml2 also fills `children` for an attribute (its value) and for an entity reference (the
// entity's declaration). Neither counts as a child here, so navigation stops at such nodes.
bool canHoldChildren(xmlNodePtr node)
{
    return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE;
}

// Text, CDATA and entity references need an element above them; a document takes only elements,
// comments and processing instructions. The limit of one root element is checked in insertBefore
// and replaceChild instead.
bool canBeChild(xmlNodePtr parent, xmlNodePtr child)
{
    switch (child->type) {
    case XML_ELEMENT_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE:
        return true;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE:
        return parent->type == XML_ELEMENT_NODE;
    default:
        return false;
    }
}

// Callers run this before they change anything, so a wrong reference leaves the tree as it was.
void requireChildOf(xmlNodePtr parent, xmlNodePtr child)
{
    if (child->parent != parent)
        throw Error(E_INVALIDARG, "Wskazany węzeł XML nie jest dzieckiem tego węzła.");
}

} // namespace

Node::Node(std::shared_ptr<detail::DocumentData> doc, xmlNodePtr node) : doc_(std::move(doc)), node_(node) {}

xmlNodePtr Node::raw() const
{
    if (node_ == nullptr)
        throw Error(E_POINTER, "Brak węzła XML: wyszukiwanie nie znalazło żadnego.");
    return node_;
}

detail::DocumentData& Node::data() const
{
    // Called for its check alone: the null node has no document either, so doc_ must not be
    // dereferenced before it.
    raw();
    return *doc_;
}

// Accepts null, so callers can pass links such as node->next unchecked and get the null node at
// the end of a list.
Node Node::wrap(xmlNodePtr node) const
{
    return node != nullptr ? Node(doc_, node) : Node();
}

NodeType Node::type() const
{
    switch (raw()->type) {
    case XML_ELEMENT_NODE: return NodeType::Element;
    case XML_ATTRIBUTE_NODE: return NodeType::Attribute;
    case XML_TEXT_NODE: return NodeType::Text;
    case XML_CDATA_SECTION_NODE: return NodeType::CData;
    case XML_ENTITY_REF_NODE: return NodeType::EntityReference;
    case XML_PI_NODE: return NodeType::ProcessingInstruction;
    case XML_COMMENT_NODE: return NodeType::Comment;
    case XML_DOCUMENT_NODE: return NodeType::Document;
    default: return NodeType::Other;
    }
}

std::string Node::name() const
{
    xmlNodePtr node = raw();
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return qualifiedName(node);
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE: return "#document";
    // For a processing instruction this is its target, for an entity reference the name of the
    // entity.
    default: return toString(node->name);
    }
}

std::string Node::localName() const
{
    xmlNodePtr node = raw();
    if (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE)
        return toString(node->name);
    return name();
}

std::string Node::namespaceUri() const
{
    xmlNodePtr node = raw();
    // The type test has to come first: xmlDoc shares only its leading fields with xmlNode and
    // holds other data where ns would be.
    if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns != nullptr)
        return toString(node->ns->href);
    return {};
}

Document Node::document() const
{
    raw();
    return Document(doc_);
}

std::string Node::text() const
{
    XmlText content(xmlNodeGetContent(raw()));
    return toString(content.get());
}

void Node::setText(std::string_view text)
{
    xmlNodePtr node = raw();
    const std::string value(text);
    switch (node->type) {
    case XML_ELEMENT_NODE: {
        // The loop ends because each detach takes the first child off the list. Handles to the old
        // children still work afterwards.
        while (node->children != nullptr)
            doc_->detach(node->children);
        // An empty value still gives the element one child, an empty text node.
        xmlNodePtr child = xmlNewDocTextLen(doc_->doc, toXml(value), static_cast<int>(value.size()));
        if (child == nullptr)
            throw std::bad_alloc();
        link(node, child, nullptr);
        break;
    }
    case XML_ATTRIBUTE_NODE:
        setAttributeValue(reinterpret_cast<xmlAttrPtr>(node), value);
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        // For these kinds the content is taken literally. For an element this function would read
        // "&" as the start of an entity reference, hence the separate branch above.
        xmlNodeSetContentLen(node, toXml(value), static_cast<int>(value.size()));
        break;
    default:
        failWrongKind();
    }
}

std::string Node::xml() const
{
    xmlNodePtr node = raw();
    XmlBuffer buffer(xmlBufferCreate());
    if (!buffer)
        throw std::bad_alloc();
    // UTF-8 named explicitly: without an encoding libxml2 writes every non-ASCII character as a
    // character reference.
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_DECL);
    if (save == nullptr)
        throw std::bad_alloc();
    std::string out;
    if (node->type == XML_DOCUMENT_NODE) {
        // In-memory text is no longer in the declared encoding, so the declaration names none.
        xmlSaveDoc(save, doc_->doc);
        out = "<?xml version=\"" + (doc_->doc->version ? toString(doc_->doc->version) : "1.0") + "\"?>\n";
    } else {
        xmlSaveTree(save, node);
    }
    // Closing flushes what the save context still holds, so the buffer must not be read before
    // this.
    xmlSaveClose(save);
    out += toString(xmlBufferContent(buffer.get()), xmlBufferLength(buffer.get()));
    // libxml2 writes an attribute with the space that separates it from the tag name; without it
    // the result is label="x".
    if (node->type == XML_ATTRIBUTE_NODE && out.starts_with(' '))
        out.erase(0, 1);
    return out;
}

std::optional<std::string> Node::attribute(std::string_view name) const
{
    xmlNodePtr element = raw();
    // Reading from a node that is not an element gives nullopt, whereas setAttribute and
    // removeAttribute throw.
    if (element->type != XML_ELEMENT_NODE)
        return std::nullopt;
    if (isNamespaceDeclaration(name)) {
        const xmlNsPtr ns = findDeclaration(element, declaredPrefix(name));
        return ns != nullptr ? std::optional(toString(ns->href)) : std::nullopt;
    }
    xmlAttrPtr attr = findAttribute(element, name);
    if (attr == nullptr)
        return std::nullopt;
    // The last argument asks for entity references to be replaced by their content.
    XmlText value(xmlNodeListGetString(element->doc, attr->children, 1));
    return toString(value.get());
}

void Node::setAttribute(std::string_view name, std::string_view value)
{
    xmlNodePtr element = requireElement(raw());
    const auto [prefix, local] = splitQualifiedName(name);
    const std::string text(value);
    if (isNamespaceDeclaration(name)) {
        const std::string declared = declaredPrefix(name);
        // Nodes refer to the xmlNs itself, so changing its URI in place moves every element and
        // attribute that uses it. A new declaration, by contrast, moves no existing node into the
        // namespace.
        if (xmlNsPtr ns = findDeclaration(element, declared)) {
            xmlFree(const_cast<xmlChar*>(ns->href));
            ns->href = xmlStrdup(toXml(text));
        } else if (xmlNewNs(element, toXml(text), declared.empty() ? nullptr : toXml(declared)) == nullptr) {
            throw Error(E_INVALIDARG, "Nieprawidłowa deklaracja przestrzeni nazw „" + std::string(name) + "”.");
        }
        return;
    }
    if (xmlAttrPtr attr = findAttribute(element, name)) {
        setAttributeValue(attr, value);
        return;
    }
    // A prefix declared in scope puts the attribute into that namespace, as a DOM parser would.
    xmlNsPtr ns = prefix.empty() ? nullptr : xmlSearchNs(element->doc, element, toXml(prefix));
    // With dt in scope, "dt:dt" becomes the local name "dt" in that namespace; otherwise the whole
    // "dt:dt" is the name, without a namespace. findAttribute finds it as "dt:dt" in both cases.
    // An unprefixed name gets no namespace, since default namespaces do not apply to attributes.
    const std::string attrName = ns != nullptr ? local : std::string(name);
    if (xmlNewNsProp(element, ns, toXml(attrName), toXml(text)) == nullptr)
        throw std::bad_alloc();
}

void Node::setAttribute(std::string_view name, std::string_view value, std::string_view namespaceUri)
{
    if (namespaceUri.empty()) {
        setAttribute(name, value);
        return;
    }
    xmlNodePtr element = requireElement(raw());
    const auto [prefix, local] = splitQualifiedName(name);
    if (prefix.empty())
        throw Error(E_INVALIDARG, "Atrybut „" + std::string(name) + "” w przestrzeni nazw wymaga prefiksu.");
    const std::string uri(namespaceUri);
    xmlNsPtr ns = xmlSearchNs(element->doc, element, toXml(prefix));
    // If an ancestor binds the prefix to another URI, a new declaration here shadows it. If this
    // element itself does, xmlNewNs refuses the duplicate prefix and returns null, which ends in
    // the error below.
    if (ns == nullptr || toString(ns->href) != uri)
        ns = xmlNewNs(element, toXml(uri), toXml(prefix));
    if (ns == nullptr)
        throw Error(E_INVALIDARG, "Prefiks „" + prefix + "” jest już zajęty przez inną przestrzeń nazw.");
    // Replaces an existing attribute with the same URI and local name, whatever its prefix, unlike
    // the search by spelling in findAttribute.
    if (xmlSetNsProp(element, ns, toXml(local), toXml(std::string(value))) == nullptr)
        throw std::bad_alloc();
}

// Declarations are refused because nodes may still point to their xmlNs. An attribute that does
// not exist is silently ignored.
void Node::removeAttribute(std::string_view name)
{
    xmlNodePtr element = requireElement(raw());
    if (isNamespaceDeclaration(name))
        throw Error(E_INVALIDARG, "Deklaracji przestrzeni nazw nie można usunąć.");
    if (xmlAttrPtr attr = findAttribute(element, name))
        doc_->detach(reinterpret_cast<xmlNodePtr>(attr));
}

Node Node::parent() const
{
    xmlNodePtr node = raw();
    return node->type == XML_DOCUMENT_NODE ? Node() : wrap(node->parent);
}

Node Node::firstChild() const
{
    xmlNodePtr node = raw();
    return canHoldChildren(node) ? wrap(node->children) : Node();
}

Node Node::lastChild() const
{
    xmlNodePtr node = raw();
    return canHoldChildren(node) ? wrap(node->last) : Node();
}

Node Node::nextSibling() const
{
    xmlNodePtr node = raw();
    // libxml2 chains the attributes of an element through next and prev; the DOM gives attributes
    // no siblings, so the chain is hidden.
    return node->type == XML_ATTRIBUTE_NODE ? Node() : wrap(node->next);
}

Node Node::previousSibling() const
{
    xmlNodePtr node = raw();
    return node->type == XML_ATTRIBUTE_NODE ? Node() : wrap(node->prev);
}

// The list is a snapshot, so a caller may move or remove nodes while going through it.
NodeList Node::children() const
{
    NodeList out;
    for (Node child = firstChild(); child; child = child.nextSibling())
        out.push_back(child);
    return out;
}

NodeList Node::elementsByTagName(std::string_view name) const
{
    NodeList out;
    xmlNodePtr top = raw();
    if (!canHoldChildren(top))
        return out;
    // Depth first in document order, without recursion: input depth is the parser's limit.
    xmlNodePtr node = top->children;
    while (node != nullptr) {
        if (node->type == XML_ELEMENT_NODE) {
            if (name == "*" || qualifiedName(node) == name)
                out.push_back(wrap(node));
            if (node->children != nullptr) {
                node = node->children;
                continue;
            }
        }
        // Climbs until an ancestor has a next sibling. Under <a><b><c/></b><d/></a> with a as top,
        // c climbs to b and goes on to d; d climbs to a, which ends the search. The top itself is
        // never matched.
        while (node->next == nullptr) {
            node = node->parent;
            if (node == top)
                return out;
        }
        node = node->next;
    }
    return out;
}

xmlNodePtr Node::takeForInsert(const Node& child) const
{
    xmlNodePtr parent = raw();
    xmlNodePtr node = child.raw();
    if (!canHoldChildren(parent) || !canBeChild(parent, node))
        failWrongKind();
    // A foreign node stays where it is in its own document; only the copy is linked, so the
    // caller's handle does not refer to the inserted node.
    if (child.doc_ != doc_) {
        xmlNodePtr copy = xmlDocCopyNode(node, doc_->doc, 1);
        if (copy == nullptr)
            throw std::bad_alloc();
        return copy;
    }
    // Starts at the parent itself, so inserting a node into itself is refused as well. All checks
    // come before the unlinking below, and a refused move changes nothing.
    for (xmlNodePtr ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        if (ancestor == node)
            throw Error(E_INVALIDARG, "Węzła XML nie można wstawić do jego własnego poddrzewa.");
    // A node found in `detached` is already outside the tree and only has to leave that set; any
    // other node with a parent is unlinked first.
    if (doc_->detached.erase(node) == 0 && node->parent != nullptr)
        xmlUnlinkNode(node);
    return node;
}

Node Node::appendChild(const Node& child)
{
    return insertBefore(child, Node());
}

Node Node::insertBefore(const Node& child, const Node& reference)
{
    xmlNodePtr parent = raw();
    child.raw();
    if (reference)
        requireChildOf(parent, reference.raw());
    const xmlNodePtr root = xmlDocGetRootElement(doc_->doc);
    // The current root may be moved within the document, for example behind a comment, so it is
    // exempt from the check.
    if (parent->type == XML_DOCUMENT_NODE && child.raw()->type == XML_ELEMENT_NODE && root != nullptr &&
        root != child.node_)
        throw Error(E_FAIL, "Dokument XML może mieć tylko jeden element główny.");
    // Without this early return the node would be unlinked and then linked before itself.
    if (reference == child)
        return child;
    xmlNodePtr node = takeForInsert(child);
    link(parent, node, reference.node_);
    return wrap(node);
}

Node Node::replaceChild(const Node& newChild, const Node& oldChild)
{
    xmlNodePtr parent = raw();
    xmlNodePtr old = oldChild.raw();
    requireChildOf(parent, old);
    if (newChild == oldChild)
        return oldChild;
    // One root element may replace another, but an element may not take the place of a comment
    // while there is a root.
    if (parent->type == XML_DOCUMENT_NODE && newChild.raw()->type == XML_ELEMENT_NODE &&
        old->type != XML_ELEMENT_NODE && xmlDocGetRootElement(doc_->doc) != nullptr)
        throw Error(E_FAIL, "Dokument XML może mieć tylko jeden element główny.");
    xmlNodePtr node = takeForInsert(newChild);
    // The old node marks the position, so it is detached only after the new one stands before it.
    link(parent, node, old);
    doc_->detach(old);
    return oldChild;
}

Node Node::removeChild(const Node& child)
{
    xmlNodePtr parent = raw();
    requireChildOf(parent, child.raw());
    doc_->detach(child.node_);
    return child;
}

Node Node::clone(bool deep) const
{
    xmlNodePtr node = raw();
    if (node->type == XML_DOCUMENT_NODE)
        failWrongKind();
    // Mode 2 copies attributes and namespaces but no children. The copy belongs to this document
    // without being in its tree, so appendChild later moves it instead of copying it again.
    return wrap(doc_->adopt(xmlDocCopyNode(node, doc_->doc, deep ? 1 : 2)));
}

} // namespace qx::xml
