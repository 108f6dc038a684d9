/*
 * Checks XSLT through the Stylesheet class: a stylesheet text is parsed into a Document, compiled,
 * and applied to a small client record, and the resulting string is compared whole. Other tests
 * cover the errors for stylesheets that cannot be compiled or run, the refusal to write files, and
 * a source document that stays usable after a transform. The client record is shared between
 * tests, so they must only read it.
 */
#include "platform/xml/document.h"
#include "platform/xml/error.h"
#include "platform/xml/stylesheet.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

using namespace qx::xml;

namespace {

// Wraps the output settings and the templates in a stylesheet root, with the settings first, so
// that each case states only what differs.
std::string stylesheet(std::string_view output, std::string_view templates)
{
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" +
           std::string(output) + std::string(templates) + "</xsl:stylesheet>";
}

// A client in windows-1250, as objects reach the preview.
const Document& client()
{
    // The literal is split after \xf3 because a hex escape takes every hex digit that follows, and
    // the d would become part of it. In windows-1250 the bytes a3, f3 and 9f are Ł, ó and ź, hence
    // "Łódź 2" in the expected results.
    static const Document doc = Document::parse("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
                                                "<klient><nazwa>\xa3\xf3""d\x9f 2</nazwa><nip>1234563218</nip></klient>");
    return doc;
}

} // namespace

TEST(Stylesheet, TransformsToUtf8TextAsTheOutputAsks)
{
    const std::string_view html = "<xsl:template match=\"/klient\"><p><b>Klient:</b><xsl:text> </xsl:text><xsl:value-of select=\"nazwa\"/></p>"
                                  "</xsl:template>";
    const std::string_view text = "<xsl:template match=\"/\"><xsl:value-of select=\"concat(klient/nazwa, ';', "
                                  "klient/nip)\"/></xsl:template>";
    // Each pair is a stylesheet and its exact result. The html results end with a line break, the
    // xml one starts with a declaration that names UTF-8, and the text ones hold nothing but the
    // selected values.
    const std::pair<std::string, std::string> cases[] = {
        {stylesheet("<xsl:output method=\"html\"/>", html), "<p><b>Klient:</b> Łódź 2</p>\n"},
        // Text in memory is UTF-8 whatever encoding the stylesheet asks for.
        {stylesheet("<xsl:output method=\"html\" encoding=\"windows-1250\"/>", html), "<p><b>Klient:</b> Łódź 2</p>\n"},
        {stylesheet("<xsl:output method=\"xml\" encoding=\"windows-1250\" indent=\"no\"/>", html),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p><b>Klient:</b> Łódź 2</p>"},
        {stylesheet("<xsl:output method=\"text\"/>", text), "Łódź 2;1234563218"},
        {stylesheet("<xsl:output method=\"text\"/>", "<xsl:template match=\"/\"/>"), ""},
    };
    for (const auto& [xslt, expected] : cases) {
        SCOPED_TRACE(xslt);
        EXPECT_EQ(Stylesheet(Document::parse(xslt)).transform(client()), expected);
    }
}

TEST(Stylesheet, BadStylesheetsAndFailedTransformsGiveAnError)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "Arkusz stylów XSLT jest pusty"},
        {"<html/>", "Nieprawidłowy arkusz stylów XSLT"},
        {stylesheet("", "<xsl:template match=\"/\"><xsl:value-of select=\"nazwa[\"/></xsl:template>"),
         "Nieprawidłowy arkusz stylów XSLT"},
        {stylesheet("", "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">Brak NIP</xsl:message>"
                        "</xsl:template>"),
         "Brak NIP"},
    };
    for (const auto& [xslt, message] : cases) {
        SCOPED_TRACE(xslt);
        try {
            // The empty case goes in as an empty Document instead of being parsed, so the error
            // comes from the stylesheet's side and not from the XML parser.
            const Document document = xslt.empty() ? Document() : Document::parse(xslt);
            Stylesheet(document).transform(client());
            // Reached only when nothing threw; without it a stylesheet that wrongly works would
            // pass unnoticed.
            ADD_FAILURE() << "transformed";
        } catch (const Error& e) {
            EXPECT_EQ(e.hr(), E_FAIL);
            // Only a part of the message is looked for, so the library's own details may surround
            // it.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(Stylesheet, MayNotWriteFiles)
{
    ScratchFolder folder;
    const std::string target = folder.file("out.html").string();
    const Stylesheet writer(Document::parse(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
        "<xsl:template match=\"/\"><exsl:document href=\"" + target + "\">x</exsl:document></xsl:template>"
        "</xsl:stylesheet>"));
    EXPECT_THROW(writer.transform(client()), Error);
    // The exception alone would not show that the file was left unwritten, so the disk is checked
    // too.
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(Stylesheet, LeavesTheSourceAsItWas)
{
    Document list = Document::parse("<l><i n=\"1\"/><i n=\"2\"/><i n=\"3\"/></l>");
    const Stylesheet copy(Document::parse(stylesheet("<xsl:strip-space elements=\"*\"/><xsl:output method=\"text\"/>",
                                                     "<xsl:template match=\"i\"><xsl:value-of select=\"@n\"/></xsl:template>")));
    EXPECT_EQ(copy.transform(list), "123");
    // Moving nodes afterwards still gives selections in the new document order.
    list.root().insertBefore(list.root().lastChild(), list.root().firstChild());
    // The last node goes before the first, so 1, 2, 3 becomes 3, 1, 2. Both the selection and a
    // second transform with the same compiled stylesheet must follow that order.
    std::string order;
    for (const Node& i : list.selectNodes("//i"))
        order += *i.attribute("n");
    EXPECT_EQ(order, "312");
    EXPECT_EQ(copy.transform(list), "312");
}
