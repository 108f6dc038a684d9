#pragma once
// An XML document on libxml2. A Document is a shared handle, like the COM pointer it replaces:
// copies refer to the same tree; clone() makes an independent one.
//
// Text in memory is UTF-8. A document keeps the encoding its declaration names and is written back
// in it, so a windows-1250 file stays a windows-1250 file.
//
// Whitespace-only text between elements is dropped on load, and documents are written indented.

#include "platform/xml/node.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx::xml {

class Document : public Node {
public:
    Document();  // empty, without root or declared encoding

    // Throws Error: the file's errno mapped to an HRESULT when it cannot be read; E_NOT_WELL_FORMED
    // with line, column and reason when it does not parse.
    static Document load(const std::filesystem::path& path);
    // The bytes of an XML document (a file's content, a database field, a compiled-in resource),
    // decoded by the encoding they declare, UTF-8 when none. `source` names them in messages and is
    // the base for relative references.
    static Document parse(std::string_view bytes, std::string_view source = {});

    // The document's bytes in its declared encoding, declaration included.
    std::string serialize() const;
    // Writes serialize() to the file through a temporary beside it, so a failed write leaves the
    // old file whole. Missing folders on the way are created.
    void save(const std::filesystem::path& path) const;

    // The encoding named by the declaration as written there; empty for none (UTF-8).
    std::string encoding() const;

    Node root() const;  // the document element, or the null node
    // Makes `element` the document element; the previous one is taken out of the tree.
    void setRoot(const Node& element);

    Node createElement(std::string_view name) const;
    Node createElement(std::string_view qualifiedName, std::string_view namespaceUri) const;
    Node createTextNode(std::string_view text) const;
    // A copy of a node of any document, owned by this one and not yet in its tree.
    Node importNode(const Node& node, bool deep) const;
    Document clone() const;

    // Prefix bindings for XPath on this document, beside those declared in the tree.
    void setSelectionNamespaces(std::vector<std::pair<std::string, std::string>> prefixToUri);

private:
    explicit Document(std::shared_ptr<detail::DocumentData> data);
    friend class Node;
    friend class Stylesheet;
};

} // namespace qx::xml
