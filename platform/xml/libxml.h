#pragma once
// Internal: what every part of the layer needs of libxml2 beside the tree itself.

#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>

#include <memory>
#include <string>
#include <string_view>

namespace qx::xml::detail {

// Initialises libxml2 and libxslt once per process.
void ensureInitialized();

std::string toString(const xmlChar* text);
std::string toString(const xmlChar* text, int length);
inline const xmlChar* toXml(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

struct XmlFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
    void operator()(xmlBufferPtr buffer) const { xmlBufferFree(buffer); }
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using XmlText = std::unique_ptr<xmlChar, XmlFree>;
using XmlBuffer = std::unique_ptr<xmlBuffer, XmlFree>;
using OwnedDoc = std::unique_ptr<xmlDoc, XmlFree>;

// While it lives, what libxml2 and libxslt report on this thread comes here instead of standard
// error: the first error in full, and every message as text.
class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    bool failed() const { return failed_; }
    int line() const { return line_; }
    int column() const { return column_; }
    // The cause of the first error: in Polish where it is known, else libxml2's own text.
    std::string reason() const;
    // Everything reported, on one line; the reason when nothing was reported as text.
    std::string report() const;
    void addMessage(std::string_view text) { messages_ += text; }

private:
    std::string joinedMessages() const;
    static void onError(void* capture, xmlErrorPtr error);

    bool failed_ = false;
    int code_ = 0;
    int line_ = 0;
    int column_ = 0;
    std::string message_;
    std::string messages_;
    xmlStructuredErrorFunc previousHandler_;
    void* previousContext_;
    xmlGenericErrorFunc previousGeneric_;
    void* previousGenericContext_;
};

} // namespace qx::xml::detail
