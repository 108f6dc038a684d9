#include "platform/xml/document_data.h"

#include <libxml/tree.h>

namespace qx::xml::detail {

DocumentData::DocumentData(xmlDocPtr document) : doc(document) {}

DocumentData::~DocumentData()
{
    // A detached node put under another detached node goes with that one's subtree.
    for (xmlNodePtr node : detached)
        if (node->parent == nullptr)
            xmlFreeNode(node);
    xmlFreeDoc(doc);
}

void DocumentData::detach(xmlNodePtr node)
{
    xmlUnlinkNode(node);
    detached.insert(node);
    // Namespaces declared above the old place are declared on the node itself, so the subtree
    // stays well-formed wherever it goes next.
    if (node->type == XML_ELEMENT_NODE)
        xmlDOMWrapReconcileNamespaces(nullptr, node, 0);
}

xmlNodePtr DocumentData::adopt(xmlNodePtr node)
{
    if (node == nullptr)
        throw std::bad_alloc();
    detached.insert(node);
    return node;
}

} // namespace qx::xml::detail
