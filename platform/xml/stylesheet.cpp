#include "platform/xml/stylesheet.h"

#include "platform/xml/document_data.h"
#include "platform/xml/error.h"
#include "platform/xml/libxml.h"

#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>

namespace qx::xml {
namespace {

struct TransformContextFree {
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};

struct SecurityPrefsFree {
    void operator()(xsltSecurityPrefsPtr prefs) const { xsltFreeSecurityPrefs(prefs); }
};

} // namespace

void Stylesheet::Free::operator()(_xsltStylesheet* style) const
{
    xsltFreeStylesheet(style);
}

Stylesheet::Stylesheet(const Document& stylesheet)
{
    detail::ErrorCapture capture;
    if (!stylesheet.root())
        throw Error(E_FAIL, "Arkusz stylów XSLT jest pusty.");
    // libxslt takes the document over and rearranges it, so it gets a copy of its own.
    detail::OwnedDoc copy(xmlCopyDoc(stylesheet.data().doc, 1));
    if (!copy)
        throw std::bad_alloc();
    style_.reset(xsltParseStylesheetDoc(copy.get()));
    if (!style_)
        throw Error(E_FAIL, "Nieprawidłowy arkusz stylów XSLT: " + capture.report() + ".");
    copy.release();  // the stylesheet owns it now
    // The result is handed out as UTF-8 text, so it is written, and declares itself, as UTF-8.
    xmlFree(style_->encoding);
    style_->encoding = xmlStrdup(BAD_CAST "UTF-8");
}

Stylesheet::~Stylesheet() = default;
Stylesheet::Stylesheet(Stylesheet&&) noexcept = default;
Stylesheet& Stylesheet::operator=(Stylesheet&&) noexcept = default;

std::string Stylesheet::transform(const Document& source) const
{
    detail::ErrorCapture capture;
    // The transformation stamps and strips the tree it reads, so it reads a private copy.
    detail::OwnedDoc input(xmlCopyDoc(source.data().doc, 1));
    std::unique_ptr<xsltSecurityPrefs, SecurityPrefsFree> prefs(xsltNewSecurityPrefs());
    std::unique_ptr<xsltTransformContext, TransformContextFree> context(
        input ? xsltNewTransformContext(style_.get(), input.get()) : nullptr);
    if (!context || !prefs)
        throw std::bad_alloc();
    for (xsltSecurityOption forbidden : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                         XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), forbidden, xsltSecurityForbid);
    xsltSetCtxtSecurityPrefs(prefs.get(), context.get());

    detail::OwnedDoc result(xsltApplyStylesheetUser(style_.get(), input.get(), nullptr, nullptr, nullptr, context.get()));
    if (!result || context->state != XSLT_STATE_OK)
        throw Error(E_FAIL, "Przekształcenie XSLT nie powiodło się: " + capture.report() + ".");

    xmlChar* text = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&text, &length, result.get(), style_.get()) != 0)
        throw Error(E_FAIL, "Nie można zapisać wyniku przekształcenia XSLT.");
    detail::XmlText owned(text);
    return detail::toString(text, length);
}

} // namespace qx::xml
