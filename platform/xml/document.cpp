/*
 * Parses, builds, copies and writes XML trees through libxml2. Loading reads the bytes and hands
 * them to parse, which keeps an ErrorCapture installed while libxml2 works and turns a failure
 * into an Error with place and reason; saving goes through serialize. The tree sits in a
 * DocumentData shared by the handles to it, and nodes made here are registered with it through
 * adopt before they are wrapped, so they have an owner while still outside the tree.
 */
#include "platform/xml/document.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/xml/document_data.h"
#include "platform/xml/error.h"
#include "platform/xml/libxml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>

namespace qx::xml {
namespace {

using detail::toString;
using detail::toXml;

// No network access while parsing; entities are not expanded, so external ones are never fetched.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS;

// Lets unique_ptr release the parser context on each way out of parse, exceptions included.
struct ParserContextFree {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

// The place is added to the message only when a line is known. The Error also carries line, column
// and reason separately, so callers need not take the text apart.
[[noreturn]] void failParse(std::string_view source, const detail::ErrorCapture& error)
{
    const std::string reason = error.reason();
    const std::string what = source.empty() ? "Dokument XML jest nieprawidłowy"
                                            : "Plik XML „" + std::string(source) + "” jest nieprawidłowy";
    const std::string place = error.line() > 0 ? " (wiersz " + std::to_string(error.line()) + ", kolumna " +
                                                     std::to_string(error.column()) + ")"
                                               : std::string();
    throw Error(E_NOT_WELL_FORMED, what + place + ": " + reason + ".", error.line(), error.column(), reason);
}

void requireValidName(const std::string& name)
{
    // Zero means valid. The second argument, 0, refuses blanks around the name: "a:b" passes, " a"
    // and "1a" throw.
    if (xmlValidateQName(toXml(name), 0) != 0)
        throw Error(E_INVALIDARG, "Nieprawidłowa nazwa elementu XML „" + name + "”.");
}

} // namespace

// xmlDoc begins with the same fields as xmlNode, which is what makes the cast usable for a Node.
// The pointer is copied into the base, not moved, because the other argument still reads it.
Document::Document(std::shared_ptr<detail::DocumentData> data)
    : Node(data, reinterpret_cast<xmlNodePtr>(data->doc))
{
}

Document::Document()
    : Document([] {
          // The library must be set up before the first document is made, and a program may start
          // with an empty one.
          detail::ensureInitialized();
          xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
          if (doc == nullptr)
              throw std::bad_alloc();
          return std::make_shared<detail::DocumentData>(doc);
      }())
{
}

Document Document::load(const std::filesystem::path& path)
{
    // The optional keeps a missing file, reported below as ENOENT, apart from an empty one, which
    // goes on to the parser and fails there.
    std::optional<std::string> bytes;
    try {
        bytes = base::readFileIfExists(path);
    } catch (const base::Error& e) {
        // Rethrown as this layer's Error with the same code and text, so that callers can catch
        // one type for reading and parsing.
        throw Error(e.hr(), e.what());
    }
    if (!bytes) {
        const std::string what = "Nie można otworzyć pliku XML " + base::quotedPath(path);
        throw Error(base::hresultFromErrno(ENOENT), base::describeErrno(what, ENOENT) + ".");
    }
    return parse(*bytes, path.string());
}

Document Document::parse(std::string_view bytes, std::string_view source)
{
    // libxml2 takes the length as an int; a larger size would not survive the cast below.
    if (bytes.size() > INT_MAX)
        throw Error(E_OUTOFMEMORY, "Dokument XML jest za duży.");
    // Declared before the context, so it is in place for the whole parse and is destroyed after
    // the context.
    detail::ErrorCapture capture;
    std::unique_ptr<xmlParserCtxt, ParserContextFree> context(xmlNewParserCtxt());
    if (!context)
        throw std::bad_alloc();

    // A string_view need not end in a zero, which the C interface expects, hence the copy.
    const std::string url(source);
    xmlDocPtr doc = xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()),
                                      url.empty() ? nullptr : url.c_str(), nullptr, kParseOptions);
    // A tree alone does not prove success: an undeclared namespace prefix, for instance, is
    // reported as an error while wellFormed stays set. Such a tree is freed here, as no
    // DocumentData owns it yet; xmlFreeDoc accepts null.
    if (doc == nullptr || !context->wellFormed || capture.failed()) {
        xmlFreeDoc(doc);
        failParse(source, capture);
    }
    return Document(std::make_shared<detail::DocumentData>(doc));
}

std::string Document::serialize() const
{
    xmlDocPtr doc = data().doc;
    detail::XmlBuffer buffer(xmlBufferCreate());
    if (!buffer)
        throw std::bad_alloc();
    // A document without a declared encoding is written as UTF-8, and says so.
    const char* encoding = doc->encoding != nullptr ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8";
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), encoding, XML_SAVE_FORMAT);
    if (save == nullptr)
        throw Error(E_FAIL, "Nie można zapisać dokumentu XML w kodowaniu „" + std::string(encoding) + "”.");
    const long written = xmlSaveDoc(save, doc);
    // Closing flushes the output into the buffer and frees the save context, so it comes first in
    // the condition and runs even when writing failed. The buffer is complete only after it.
    if (xmlSaveClose(save) < 0 || written < 0)
        throw Error(E_FAIL, "Nie można zapisać dokumentu XML w kodowaniu „" + std::string(encoding) + "”.");
    return toString(xmlBufferContent(buffer.get()), xmlBufferLength(buffer.get()));
}

void Document::save(const std::filesystem::path& path) const
{
    // A file written again keeps its permissions; a new one is readable by all, as files the user
    // makes usually are.
    struct stat existing {};
    // The mask drops the file type and keeps the permission bits: st_mode 0100640 gives 0640.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
    const std::string bytes = serialize();
    try {
        base::writeFileAtomically(path, bytes, mode);
    } catch (const base::Error& e) {
        throw Error(e.hr(), e.what());
    }
}

std::string Document::encoding() const
{
    return toString(data().doc->encoding);
}

Node Document::root() const
{
    return wrap(xmlDocGetRootElement(data().doc));
}

void Document::setRoot(const Node& element)
{
    if (element.type() != NodeType::Element)
        throw Error(E_INVALIDARG, "Elementem głównym dokumentu XML może być tylko element.");
    // The null node tests false, so an empty document takes the append path.
    if (Node old = root())
        replaceChild(element, old);
    else
        appendChild(element);
}

Node Document::createElement(std::string_view name) const
{
    const std::string text(name);
    requireValidName(text);
    // adopt also turns a null result from libxml2 into bad_alloc, so the node needs no check here.
    return wrap(data().adopt(xmlNewDocNode(data().doc, nullptr, toXml(text), nullptr)));
}

Node Document::createElement(std::string_view qualifiedName, std::string_view namespaceUri) const
{
    // Without a URI there is nothing to bind, so no namespace is declared on the element.
    if (namespaceUri.empty())
        return createElement(qualifiedName);
    const std::string name(qualifiedName);
    requireValidName(name);
    // "x:item" splits into prefix "x" and local name "item". Plain "item" leaves the prefix empty,
    // and the URI is then declared as the element's default namespace.
    const auto colon = name.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : name.substr(0, colon);
    const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    // Adopted before the namespace is made, so a throw below leaves the element with an owner.
    xmlNodePtr element = data().adopt(xmlNewDocNode(data().doc, nullptr, toXml(local), nullptr));
    xmlNsPtr ns = xmlNewNs(element, toXml(std::string(namespaceUri)), prefix.empty() ? nullptr : toXml(prefix));
    if (ns == nullptr)
        throw std::bad_alloc();
    xmlSetNs(element, ns);
    return wrap(element);
}

Node Document::createTextNode(std::string_view text) const
{
    const std::string value(text);
    // The text is stored as given, not parsed: "&" stays one character here and is escaped on
    // writing.
    return wrap(data().adopt(xmlNewDocTextLen(data().doc, toXml(value), static_cast<int>(value.size()))));
}

Node Document::importNode(const Node& node, bool deep) const
{
    if (node.type() == NodeType::Document)
        throw Error(E_INVALIDARG, "Całego dokumentu XML nie można zaimportować jako węzła.");
    // Mode 1 copies the whole subtree; mode 2 copies the node with its attributes and namespaces
    // but without children.
    return wrap(data().adopt(xmlDocCopyNode(node.raw(), data().doc, deep ? 1 : 2)));
}

Document Document::clone() const
{
    xmlDocPtr copy = xmlCopyDoc(data().doc, 1);
    if (copy == nullptr)
        throw std::bad_alloc();
    auto cloned = std::make_shared<detail::DocumentData>(copy);
    // These bindings live beside the libxml2 tree, so xmlCopyDoc does not bring them along.
    // Detached nodes stay with the original.
    cloned->selectionNamespaces = data().selectionNamespaces;
    return Document(std::move(cloned));
}

void Document::setSelectionNamespaces(std::vector<std::pair<std::string, std::string>> prefixToUri)
{
    // Replaces the earlier list as a whole, and for every handle that shares this DocumentData.
    data().selectionNamespaces = std::move(prefixToUri);
}

} // namespace qx::xml
