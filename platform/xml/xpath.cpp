// XPath selection of Node: compiled and evaluated by libxml2 against the node as context.

#include "platform/xml/document_data.h"
#include "platform/xml/error.h"
#include "platform/xml/libxml.h"
#include "platform/xml/node.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

namespace qx::xml {
namespace {

using detail::toXml;

struct ContextFree {
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};
struct CompiledFree {
    void operator()(xmlXPathCompExprPtr expression) const { xmlXPathFreeCompExpr(expression); }
};
struct ObjectFree {
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};
using Result = std::unique_ptr<xmlXPathObject, ObjectFree>;

// The message quotes the expression as the caller wrote it, followed by the reason.
[[noreturn]] void failExpression(std::string_view xpath, const std::string& reason)
{
    throw Error(E_FAIL, "Nieprawidłowe wyrażenie XPath „" + std::string(xpath) + "”: " + reason + ".");
}

// The element whose namespace declarations are in scope for an expression evaluated at `node`.
xmlNodePtr scopeElement(xmlDocPtr doc, xmlNodePtr node)
{
    if (node->type == XML_DOCUMENT_NODE)
        return xmlDocGetRootElement(doc);
    // An attribute or text node has no declarations of its own, so the search climbs to the
    // element that holds it. The result is null if there is no such element.
    while (node != nullptr && node->type != XML_ELEMENT_NODE)
        node = node->parent;
    return node;
}

// Makes known the prefixes in scope at the node and then the caller's own. The caller's come last,
// so they win when the same prefix is declared in both.
void registerNamespaces(xmlXPathContextPtr context, const detail::DocumentData& data, xmlNodePtr node)
{
    if (xmlNodePtr element = scopeElement(data.doc, node)) {
        // The list may be null. A declaration without a prefix is skipped, because in XPath 1.0 a
        // name without a prefix always means no namespace. Only the array is freed; the
        // declarations belong to the tree.
        xmlNsPtr* inScope = xmlGetNsList(data.doc, element);
        for (xmlNsPtr* ns = inScope; ns != nullptr && *ns != nullptr; ++ns)
            if ((*ns)->prefix != nullptr)
                xmlXPathRegisterNs(context, (*ns)->prefix, (*ns)->href);
        xmlFree(inScope);
    }
    for (const auto& [prefix, uri] : data.selectionNamespaces)
        xmlXPathRegisterNs(context, toXml(prefix), toXml(uri));
}

Result evaluate(const detail::DocumentData& data, xmlNodePtr node, std::string_view xpath)
{
    // Must exist before the first libxml2 call, so that errors from both compiling and evaluating
    // are collected for the message.
    detail::ErrorCapture capture;
    std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(data.doc));
    if (!context)
        throw std::bad_alloc();
    context->node = node;
    registerNamespaces(context.get(), data, node);

    // A string_view need not end in a zero, which libxml2 expects, so the text is copied.
    const std::string text(xpath);
    std::unique_ptr<xmlXPathCompExpr, CompiledFree> compiled(xmlXPathCtxtCompile(context.get(), toXml(text)));
    Result result(compiled ? xmlXPathCompiledEval(compiled.get(), context.get()) : nullptr);
    // A captured error counts as failure even when a result came back.
    if (!result || capture.failed())
        failExpression(xpath, capture.reason());
    if (result->type != XPATH_NODESET)
        failExpression(xpath, "wynik nie jest zbiorem węzłów");
    return result;
}

} // namespace

NodeList Node::selectNodes(std::string_view xpath) const
{
    Result result = evaluate(data(), raw(), xpath);
    NodeList out;
    // libxml2 may give a null node set for an empty selection, which here means an empty list.
    if (xmlNodeSetPtr nodes = result->nodesetval) {
        out.reserve(static_cast<std::size_t>(nodes->nodeNr));
        for (int i = 0; i < nodes->nodeNr; ++i)
            // Namespace nodes are copies that die with the result; they are not handed out.
            if (nodes->nodeTab[i]->type != XML_NAMESPACE_DECL)
                out.push_back(wrap(nodes->nodeTab[i]));
    }
    return out;
}

// Evaluates the whole expression like selectNodes and takes the first node that may be handed out.
// Finding none gives a null Node, while a bad expression throws.
Node Node::selectSingleNode(std::string_view xpath) const
{
    Result result = evaluate(data(), raw(), xpath);
    if (xmlNodeSetPtr nodes = result->nodesetval)
        for (int i = 0; i < nodes->nodeNr; ++i)
            if (nodes->nodeTab[i]->type != XML_NAMESPACE_DECL)
                return wrap(nodes->nodeTab[i]);
    return {};
}

} // namespace qx::xml
