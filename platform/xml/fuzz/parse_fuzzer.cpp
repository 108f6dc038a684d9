// Any bytes: parsing either fails with an Error or gives a document that survives being written,
// read back, searched and copied into another document.

#include "platform/xml/document.h"
#include "platform/xml/error.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qx::xml;
    Document doc;
    try {
        doc = Document::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Error&) {
        return 0;
    }
    const Document reread = Document::parse(doc.serialize());  // an Error here is a fault: let it escape
    if (reread.root().name() != doc.root().name())
        std::abort();
    Document copy;
    Node root = copy.importNode(reread.root(), true);
    copy.setRoot(root);
    for (Node element : reread.elementsByTagName("*")) {
        element.attribute("id");
        root.appendChild(element.clone(false));
    }
    root.selectNodes("//*[@id]");
    Document::parse(copy.serialize());
    return 0;
}
