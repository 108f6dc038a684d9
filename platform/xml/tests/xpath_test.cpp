/*
 * Checks selection by XPath: what is found and in what order, which namespace prefixes are known,
 * and how bad expressions are reported. Two of the tests share one configuration document, built
 * on first use and only read afterwards. The expressions run both from the document and from an
 * inner element, because relative paths depend on that context.
 */
#include "platform/xml/document.h"
#include "platform/xml/error.h"

#include <gtest/gtest.h>

using namespace qx::xml;

namespace {

const Document& configuration()
{
    static const Document doc = Document::parse(
        "<cfg>"
        "<assoc>"
        "<assoc_service progid=\"Tarvik.Podmioty.1\">"
        "<menu_item label=\"Panel klienta\"/><menu_sep/><menu_item label=\"Procesy\"/>"
        "</assoc_service>"
        "<assoc_service progid=\"Tarvik.Klienci.1\"><menu_item label=\"Klienci\"/></assoc_service>"
        "</assoc>"
        "</cfg>");
    return doc;
}

// Falls back to the node's name where there is no label, so a menu_sep element or a selected
// attribute still shows up in the list.
std::vector<std::string> labels(const NodeList& nodes)
{
    std::vector<std::string> out;
    for (const Node& node : nodes)
        out.push_back(node.attribute("label").value_or(node.name()));
    return out;
}

} // namespace

TEST(XPath, SelectsOneNodeOrMany)
{
    const Document& doc = configuration();
    const Node service = doc.selectSingleNode("/cfg/assoc/assoc_service[@progid='Tarvik.Podmioty.1']");
    ASSERT_TRUE(service);
    struct Case {
        Node context;
        std::string xpath;
        std::vector<std::string> found;
    };
    // A path that starts with // searches the whole document even from an inner element, so the
    // fourth case finds an item of the other service. The second case shows that results keep
    // document order across element names.
    const Case cases[] = {
        {service, "menu_item", {"Panel klienta", "Procesy"}},
        {service, "*", {"Panel klienta", "menu_sep", "Procesy"}},
        {service, "../assoc_service[2]/menu_item", {"Klienci"}},
        {service, "//menu_item[@label='Klienci']", {"Klienci"}},
        {doc, "//menu_item[starts-with(@label, 'P')]", {"Panel klienta", "Procesy"}},
        {doc, "/cfg/assoc/assoc_service[@progid='Tarvik.Brak.1']", {}},
        {service, "@progid", {"progid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xpath);
        EXPECT_EQ(labels(c.context.selectNodes(c.xpath)), c.found);
        const Node first = c.context.selectSingleNode(c.xpath);
        // The single selection must agree with the first of the many, and give the null node where
        // the list is empty.
        EXPECT_EQ(first ? labels({first}) : std::vector<std::string>{},
                  c.found.empty() ? c.found : std::vector<std::string>{c.found.front()});
    }
    EXPECT_EQ(service.selectSingleNode("@progid").text(), "Tarvik.Podmioty.1");
}

TEST(XPath, PrefixesComeFromTheTreeOrFromTheDocument)
{
    Document rowset = Document::parse(
        "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
        "xmlns:z=\"#RowsetSchema\"><rs:data><z:row id=\"1\"/><z:row id=\"2\"/></rs:data></xml>");
    // The prefixes are declared on the root of the document, so no registration is needed. The
    // next line shows that they are in scope for an inner element too.
    EXPECT_EQ(rowset.selectNodes("/xml/rs:data/z:row").size(), 2u);
    EXPECT_EQ(rowset.root().firstChild().selectNodes("z:row[@id='2']").size(), 1u);

    // A prefix of the caller's own, bound to the same namespace.
    EXPECT_THROW(rowset.selectNodes("//row:row"), Error);
    // Registered only now, since the line above must fail while the prefix row is still unknown.
    // It binds to the same namespace as z, so the same two rows are found.
    rowset.setSelectionNamespaces({{"row", "#RowsetSchema"}});
    EXPECT_EQ(rowset.selectNodes("//row:row").size(), 2u);
}

TEST(XPath, BadExpressionsFailWithTheExpressionNamed)
{
    const Document& doc = configuration();
    // Each reason is a part of the message. The count case is a valid expression that gives a
    // number, and is refused because only nodes can be selected.
    const std::pair<std::string, std::string> cases[] = {
        {"/cfg/assoc[", "błąd składni"},
        {"/cfg/@", "błąd składni"},
        {"//x:menu_item", "nieznany prefiks przestrzeni nazw"},
        {"nosuch(1)", "nieznana funkcja"},
        {"count(//menu_item)", "wynik nie jest zbiorem węzłów"},
        {"'abc", "niezakończony tekst w cudzysłowie"},
    };
    for (const auto& [xpath, reason] : cases) {
        SCOPED_TRACE(xpath);
        try {
            doc.selectNodes(xpath);
            ADD_FAILURE() << "evaluated";
        } catch (const Error& e) {
            EXPECT_EQ(e.hr(), E_FAIL);
            const std::string what = e.what();
            EXPECT_NE(what.find("„" + xpath + "”"), std::string::npos) << what;
            EXPECT_NE(what.find(reason), std::string::npos) << what;
        }
    }
    // A null node has no document to search, so it must throw instead of finding nothing.
    EXPECT_THROW(Node().selectSingleNode("a"), Error);
}
