/*
 * Sets up libxml2 and libxslt and gathers what they report into an ErrorCapture. While a capture
 * exists, structured errors reach onError, which records the first real failure, and plain text
 * messages go through onMessage or, for libxslt, onXsltMessage to addMessage. Callers create the
 * capture before the library call and then ask it for failed, reason or report. The destructor
 * puts the earlier libxml2 handlers back.
 */
#include "platform/xml/libxml.h"

#include "platform/base/format.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <mutex>
#include <unordered_map>

namespace qx::xml::detail {
namespace {

// libxslt reports through one handler for the whole process; it finds the capture of the calling
// thread here.
thread_local ErrorCapture* activeCapture = nullptr;

// Strips newlines and spaces from the end only, since library messages usually close with a
// newline.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Polish text for an error code, or an empty view when the code is not in the table, which tells
// reason() to fall back on the library's own message. The views point at string literals and so
// stay valid after the call.
std::string_view knownReason(int code)
{
    static const std::unordered_map<int, std::string_view> reasons{
        {XML_ERR_DOCUMENT_EMPTY, "dokument jest pusty"},
        {XML_ERR_DOCUMENT_END, "dodatkowa treść za elementem głównym"},
        {XML_ERR_EXTRA_CONTENT, "dodatkowa treść za elementem głównym"},
        {XML_ERR_DOCUMENT_START, "brak elementu głównego"},
        {XML_ERR_TAG_NAME_MISMATCH, "znacznik zamykający nie pasuje do otwierającego"},
        {XML_ERR_TAG_NOT_FINISHED, "element nie został zamknięty"},
        {XML_ERR_LTSLASH_REQUIRED, "brak znacznika zamykającego"},
        {XML_ERR_GT_REQUIRED, "brak znaku „>” na końcu znacznika"},
        {XML_ERR_NAME_REQUIRED, "brak nazwy"},
        {XML_ERR_ATTRIBUTE_WITHOUT_VALUE, "atrybut bez wartości"},
        {XML_ERR_ATTRIBUTE_NOT_STARTED, "wartość atrybutu nie jest ujęta w cudzysłów"},
        {XML_ERR_ATTRIBUTE_NOT_FINISHED, "niezakończona wartość atrybutu"},
        {XML_ERR_ATTRIBUTE_REDEFINED, "atrybut występuje dwa razy"},
        {XML_ERR_LT_IN_ATTRIBUTE, "znak „<” w wartości atrybutu"},
        {XML_ERR_STRING_NOT_CLOSED, "niezakończony tekst w cudzysłowie"},
        {XML_ERR_UNDECLARED_ENTITY, "nieznana encja"},
        {XML_ERR_ENTITYREF_SEMICOL_MISSING, "brak średnika na końcu odwołania do encji"},
        {XML_ERR_INVALID_CHAR, "niedozwolony znak"},
        {XML_ERR_INVALID_CHARREF, "niedozwolone odwołanie do znaku"},
        {XML_ERR_INVALID_ENCODING, "bajty niezgodne z kodowaniem dokumentu"},
        {XML_I18N_CONV_FAILED, "bajty niezgodne z kodowaniem dokumentu"},
        {XML_ERR_UNSUPPORTED_ENCODING, "nieobsługiwane kodowanie"},
        {XML_ERR_UNKNOWN_ENCODING, "nieznane kodowanie"},
        {XML_ERR_COMMENT_NOT_FINISHED, "niezakończony komentarz"},
        {XML_ERR_CDATA_NOT_FINISHED, "niezakończona sekcja CDATA"},
        {XML_ERR_RESERVED_XML_NAME, "deklaracja XML nie na początku dokumentu"},
        {XML_ERR_ENTITY_LOOP, "zapętlone odwołania do encji"},
        {XML_ERR_NS_DECL_ERROR, "błędna deklaracja przestrzeni nazw"},
        {XML_NS_ERR_UNDEFINED_NAMESPACE, "nie zadeklarowano prefiksu przestrzeni nazw"},
        {XML_XPATH_EXPR_ERROR, "błąd składni"},
        {XML_XPATH_UNFINISHED_LITERAL_ERROR, "niezakończony tekst w cudzysłowie"},
        {XML_XPATH_START_LITERAL_ERROR, "brak cudzysłowu otwierającego"},
        {XML_XPATH_INVALID_PREDICATE_ERROR, "nieprawidłowy warunek w nawiasach kwadratowych"},
        {XML_XPATH_UNCLOSED_ERROR, "niezamknięty nawias"},
        {XML_XPATH_UNKNOWN_FUNC_ERROR, "nieznana funkcja"},
        {XML_XPATH_UNDEF_VARIABLE_ERROR, "nieznana zmienna"},
        {XML_XPATH_UNDEF_PREFIX_ERROR, "nieznany prefiks przestrzeni nazw"},
        {XML_XPATH_INVALID_ARITY, "zła liczba argumentów funkcji"},
        {XML_XPATH_INVALID_TYPE, "zły typ argumentu"},
        {XML_XPATH_INVALID_OPERAND, "zły typ argumentu"},
        {XML_XPATH_INVALID_CHAR_ERROR, "niedozwolony znak"},
    };
    const auto found = reasons.find(code);
    return found != reasons.end() ? found->second : std::string_view();
}

// Receives printf-style text from libxml2; the first argument is the capture registered in the
// constructor.
void onMessage(void* capture, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    static_cast<ErrorCapture*>(capture)->addMessage(base::formatV(format, args));
    va_end(args);
}

void onXsltMessage(void*, const char* format, ...)
{
    // The handler stays installed for the life of the process, so a message can arrive while no
    // capture exists on this thread; it is dropped.
    if (activeCapture == nullptr)
        return;
    va_list args;
    va_start(args, format);
    activeCapture->addMessage(base::formatV(format, args));
    va_end(args);
}

} // namespace

void ensureInitialized()
{
    static std::once_flag once;
    // Runs once however many threads arrive together, and the others wait until it is done. The
    // libxslt handler is set here, not per capture, because it is shared by the process.
    std::call_once(once, [] {
        xmlInitParser();
        xsltInit();
        xsltSetGenericErrorFunc(nullptr, onXsltMessage);
    });
}

// Null becomes an empty string, so an absent encoding, for example, reads as "".
std::string toString(const xmlChar* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// For text whose length is known: it copies exactly that many bytes and does not look for a
// terminating zero. Null, zero or negative lengths give an empty string.
std::string toString(const xmlChar* text, int length)
{
    return text && length > 0 ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
                              : std::string();
}

// The handlers in force are saved before this object's own replace them. The object's address is
// handed to the libraries as context, so it must stay where it is until destroyed.
ErrorCapture::ErrorCapture()
    : previousHandler_(xmlStructuredError),
      previousContext_(xmlStructuredErrorContext),
      previousGeneric_(xmlGenericError),
      previousGenericContext_(xmlGenericErrorContext)
{
    ensureInitialized();
    xmlSetStructuredErrorFunc(this, onError);
    xmlSetGenericErrorFunc(this, onMessage);
    activeCapture = this;
}

ErrorCapture::~ErrorCapture()
{
    // Cleared first, so that libxslt messages no longer reach an object on its way out.
    activeCapture = nullptr;
    xmlSetGenericErrorFunc(previousGenericContext_, previousGeneric_);
    xmlSetStructuredErrorFunc(previousContext_, previousHandler_);
}

void ErrorCapture::onError(void* capture, xmlErrorPtr error)
{
    auto* self = static_cast<ErrorCapture*>(capture);
    // Warnings rank below XML_ERR_ERROR and do not make the capture fail.
    if (error == nullptr || error->level < XML_ERR_ERROR)
        return;
    if (self->failed_) {
        // Encoding errors come without a place; the parser, stopping there, reports one next.
        if (self->line_ == 0 && error->line > 0) {
            self->line_ = error->line;
            self->column_ = error->int2;
        }
        return;
    }
    self->failed_ = true;
    self->code_ = error->code;
    self->line_ = error->line;
    // For parser errors libxml2 puts the column into int2.
    self->column_ = error->int2;
    self->message_ = trimmed(error->message ? error->message : "");
}

// Goes from the most to the least specific source: the Polish phrase for the code, the first
// error's own message, the collected messages, and finally a fixed text, so the result is not
// empty.
std::string ErrorCapture::reason() const
{
    // The test of failed_ keeps a code that no error has set from being looked up as a reason.
    if (const std::string_view known = knownReason(code_); failed_ && !known.empty())
        return std::string(known);
    if (!message_.empty())
        return message_;
    const std::string messages = joinedMessages();
    return messages.empty() ? "nieznany błąd" : messages;
}

// Prefers the reverse of reason(): the collected messages come first, and the single reason serves
// when there are none.
std::string ErrorCapture::report() const
{
    const std::string messages = joinedMessages();
    return messages.empty() ? reason() : messages;
}

std::string ErrorCapture::joinedMessages() const
{
    // Trimmed before the newlines are replaced, so "a\nb\n" becomes "a b" without a trailing space
    // and fits on one line.
    std::string text = trimmed(messages_);
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

} // namespace qx::xml::detail
