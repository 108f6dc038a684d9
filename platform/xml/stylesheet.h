#pragma once
// An XSLT 1.0 stylesheet on libxslt, compiled once from a document and applied to many.

#include "platform/xml/document.h"

#include <memory>
#include <string>

struct _xsltStylesheet;

namespace qx::xml {

class Stylesheet {
public:
    // Compiles a copy of `stylesheet`; later changes to the document do not reach it. Relative
    // imports resolve against the document's source. Throws Error (E_FAIL) for an empty document
    // or one that is not a valid stylesheet.
    explicit Stylesheet(const Document& stylesheet);
    ~Stylesheet();
    Stylesheet(Stylesheet&&) noexcept;
    Stylesheet& operator=(Stylesheet&&) noexcept;

    // The result written out as xsl:output asks, as UTF-8 text whatever encoding it names.
    // Stylesheets may read files through document() but never write files or use the network.
    std::string transform(const Document& source) const;

private:
    struct Free {
        void operator()(_xsltStylesheet* style) const;
    };
    std::unique_ptr<_xsltStylesheet, Free> style_;
};

} // namespace qx::xml
