#pragma once
// Internal: the libxml2 document shared by every handle into it.

#include <libxml/tree.h>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qx::xml::detail {

struct DocumentData {
    explicit DocumentData(xmlDocPtr document);
    ~DocumentData();
    DocumentData(const DocumentData&) = delete;
    DocumentData& operator=(const DocumentData&) = delete;

    // Takes a node out of its tree. Handles may still point into it, so it is kept until the
    // document goes, unless it is put back first.
    void detach(xmlNodePtr node);
    // A node created outside the tree belongs to the document from the start.
    xmlNodePtr adopt(xmlNodePtr node);
    void attached(xmlNodePtr node) { detached.erase(node); }

    xmlDocPtr doc;
    std::unordered_set<xmlNodePtr> detached;
    std::vector<std::pair<std::string, std::string>> selectionNamespaces;
};

} // namespace qx::xml::detail
