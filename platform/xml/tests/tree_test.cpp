/*
 * Checks the document tree: attributes, navigation, creating and moving nodes, refused changes,
 * lifetime, and copying between documents. Most tests parse a short text, act through Node handles
 * and compare either the serialized XML or a list of names. Handles refer to nodes of the tree and
 * not to copies, so a change made through one is seen through the document and through other
 * handles.
 */
#include "platform/xml/document.h"
#include "platform/xml/error.h"

#include <gtest/gtest.h>

using namespace qx::xml;

namespace {

// Lists text nodes by their content and other nodes by their name, so one list shows both the
// order and the kind of the children. A CDATA section appears as "#cdata-section", not by its
// content.
std::vector<std::string> names(const NodeList& nodes)
{
    std::vector<std::string> out;
    for (const Node& node : nodes)
        out.push_back(node.name() == "#text" ? node.text() : node.name());
    return out;
}

} // namespace

TEST(Attributes, AMissingAttributeIsNotAnEmptyOne)
{
    const Document doc =
        Document::parse(R"(<item label="" params="x &amp; y" p:style="1" xmlns:p="urn:p"><sub/></item>)");
    const Node item = doc.root();
    // An attribute that is present but empty gives an empty string, while a missing one gives
    // nullopt. Namespace declarations can be read like attributes, as the last case shows.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"label", ""},
        {"params", "x & y"},
        {"visible", std::nullopt},
        {"p:style", "1"},
        {"style", std::nullopt},  // names are qualified: the local name alone does not match
        {"xmlns:p", "urn:p"},
    };
    for (const auto& [name, value] : cases)
        EXPECT_EQ(item.attribute(name), value) << name;
    EXPECT_EQ(doc.root().firstChild().attribute("label"), std::nullopt);
}

TEST(Attributes, SetReplaceAndRemove)
{
    const Document doc = Document::parse("<item label=\"a\"/>");
    // The document is const, yet the handle taken from it can still change the element.
    Node item = doc.root();
    item.setAttribute("label", "<b> & \"c\"");
    item.setAttribute("image", "");
    EXPECT_EQ(item.attribute("label"), "<b> & \"c\"");
    EXPECT_EQ(item.attribute("image"), "");
    item.removeAttribute("label");
    // Removing an attribute that does not exist must pass quietly.
    item.removeAttribute("never-there");
    EXPECT_EQ(item.attribute("label"), std::nullopt);
    // A round trip through text shows that the empty attribute is written out and not dropped.
    EXPECT_EQ(Document::parse(item.xml()).root().attribute("image"), "");
}

TEST(Attributes, TypedValueElementsDeclareTheirNamespaceOnce)
{
    // Each value element is built apart and then appended under a root that declares the prefix.
    constexpr std::string_view types = "urn:schemas-microsoft-com:datatypes";
    Document doc;
    doc.setRoot(doc.createElement("ParametryWydrukuGrida"));
    doc.root().setAttribute("xmlns:dt", types);
    Node main = doc.root().appendChild(doc.createElement("MainView"));
    struct Value {
        const char* name;
        const char* type;
        const char* text;
    };
    for (const Value& value : {Value{"m_nFitTo", "ui4", "2"}, Value{"m_strTitle1", "string", "Zestawienie – maj"}}) {
        Node element = doc.createElement(value.name, "");
        // The element has no parent yet, so the prefix cannot be looked up in the root's
        // declaration; the namespace is therefore given here.
        element.setAttribute("dt:dt", value.type, types);
        element.setText(value.text);
        main.appendChild(element);
    }
    // The prefix is declared on the root alone. A second xmlns:dt on a value element would mean
    // that appending did not join the element's namespace with the one already in scope.
    EXPECT_EQ(doc.root().xml(), "<ParametryWydrukuGrida xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">\n"
                                "  <MainView>\n"
                                "    <m_nFitTo dt:dt=\"ui4\">2</m_nFitTo>\n"
                                "    <m_strTitle1 dt:dt=\"string\">Zestawienie – maj</m_strTitle1>\n"
                                "  </MainView>\n"
                                "</ParametryWydrukuGrida>");
    // Parsing the serialized text again shows that the attribute belongs to the namespace itself
    // and does not merely have a name with a colon in it.
    const Node fit = Document::parse(doc.serialize()).root().selectSingleNode("MainView/m_nFitTo");
    EXPECT_EQ(fit.attribute("dt:dt"), "ui4");
    EXPECT_EQ(fit.selectSingleNode("@dt:dt").namespaceUri(), types);
}

TEST(Tree, NamesKindsAndNavigation)
{
    const Document doc = Document::parse("<cfg><!--x--><menu_view>a<![CDATA[b]]></menu_view><q:x xmlns:q=\"urn:q\"/></cfg>");
    const Node cfg = doc.root();
    EXPECT_EQ(names(cfg.children()), (std::vector<std::string>{"#comment", "menu_view", "q:x"}));
    EXPECT_EQ(names(cfg.selectSingleNode("menu_view").children()), (std::vector<std::string>{"a", "#cdata-section"}));
    EXPECT_EQ(cfg.lastChild().localName(), "x");
    EXPECT_EQ(cfg.lastChild().namespaceUri(), "urn:q");
    // The text of an element joins its plain text and its CDATA section, here "a" and "b".
    EXPECT_EQ(cfg.lastChild().previousSibling().text(), "ab");
    EXPECT_EQ(cfg.firstChild().type(), NodeType::Comment);
    // The document is itself the parent of the root element and has no parent of its own.
    EXPECT_EQ(cfg.parent(), Node(doc));
    EXPECT_EQ(doc.name(), "#document");
    EXPECT_FALSE(doc.parent());
    EXPECT_FALSE(cfg.lastChild().nextSibling());
}

TEST(Tree, ElementsByTagNameWalksInDocumentOrder)
{
    const Document doc = Document::parse(
        "<cfg><tree><tree_node label=\"1\"><tree_item label=\"1.1\"/></tree_node></tree>"
        "<bar/><tree><tree_item label=\"2\"/></tree></cfg>");
    std::vector<std::string> labels;
    // The asterisk matches descendants at any depth but not the tree element itself. That matters
    // here, because tree has no label and the dereference below needs one.
    for (const Node& tree : doc.elementsByTagName("tree"))
        for (const Node& item : tree.elementsByTagName("*"))
            labels.push_back(*item.attribute("label"));
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "1.1", "2"}));
    EXPECT_TRUE(doc.elementsByTagName("startup").empty());
}

TEST(Tree, CreateInsertReplaceAndRemove)
{
    Document doc = Document::parse("<menu><a/><c/></menu>");
    Node menu = doc.root();
    const Node c = menu.lastChild();
    const Node b = menu.insertBefore(doc.createElement("b"), c);
    menu.appendChild(doc.createTextNode("tail"));
    // Adjacent text nodes must not be merged, or the handle of one of them would point to a node
    // that is gone.
    menu.appendChild(doc.createTextNode("!"));  // stays a node of its own: both handles live on
    EXPECT_EQ(names(menu.children()), (std::vector<std::string>{"a", "b", "c", "tail", "!"}));

    const Node old = menu.replaceChild(doc.createElement("d"), b);
    // replaceChild gives back the node that was taken out, still usable but without a parent.
    EXPECT_EQ(old, b);
    EXPECT_FALSE(old.parent());
    EXPECT_EQ(menu.removeChild(menu.firstChild()).name(), "a");
    menu.appendChild(c);  // a node of the same document moves
    EXPECT_EQ(names(menu.children()), (std::vector<std::string>{"d", "tail", "!", "c"}));
    // setText replaces all children, elements included, and escapes the text when it is written
    // out.
    menu.setText("x < y");
    EXPECT_EQ(menu.xml(), "<menu>x &lt; y</menu>");
}

TEST(Tree, ImpossibleInsertsFailAndLeaveTheTreeAlone)
{
    Document doc = Document::parse("<cfg><menu><item/></menu><bar/></cfg>");
    const std::string before = doc.xml();
    Node menu = doc.root().firstChild();
    const Node bar = doc.root().lastChild();
    // Each case is a call that must be refused. They run on the same document, so a case that
    // changed the tree would also spoil those after it; the comparison with before catches that at
    // once.
    const std::function<void()> cases[] = {
        [&] { menu.firstChild().appendChild(menu); },                    // into its own subtree
        [&] { menu.appendChild(menu); },                                 // into itself
        [&] { doc.appendChild(doc.createElement("second")); },           // a second root
        [&] { doc.appendChild(doc.createTextNode("text")); },            // text beside the root
        [&] { menu.insertBefore(doc.createElement("x"), bar); },         // reference elsewhere
        [&] { menu.removeChild(bar); },                                  // not a child
        [&] { menu.appendChild(doc); },                                  // the document
        [&] { menu.firstChild().appendChild(Node()); },                  // the null node
        [&] { doc.createElement("1bad"); },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_THROW(cases[i](), Error) << "case " << i;
        EXPECT_EQ(doc.xml(), before) << "case " << i;
    }
}

TEST(Tree, NodesKeepTheirDocumentAlive)
{
    // Both handles are declared outside the block, so they outlive the Document variable from
    // which they were taken.
    Node removed;
    Node text;
    {
        Document doc = Document::parse("<cfg><tree><tree_item label=\"Klienci\">a</tree_item></tree></cfg>");
        text = doc.root().selectSingleNode("tree/tree_item/text()");
        removed = doc.root().removeChild(doc.root().firstChild());
        // A removed subtree is no longer found from the root, even with a search through the whole
        // document.
        EXPECT_FALSE(doc.root().selectSingleNode("//tree_item"));
        removed.firstChild().setText("b");  // replaces the text node; the old handle stays valid
    }
    EXPECT_EQ(text.text(), "a");
    EXPECT_EQ(removed.xml(), "<tree>\n  <tree_item label=\"Klienci\">b</tree_item>\n</tree>");
    // The removed node still leads to its document, whose root is intact although no Document
    // variable is left.
    EXPECT_EQ(removed.document().root().name(), "cfg");
}

TEST(Import, NodesOfAnotherDocumentAreCopiedIn)
{
    // Restoring default modules: each default node replaces the same-named one of the user's file
    // or is appended to it.
    const Document defaults = Document::parse(
        "<cfg xmlns:v=\"urn:v\"><startup/><tree><tree_item v:id=\"1\" label=\"Klienci\"/></tree>"
        "<bar><bar_item label=\"Klienci\"/></bar></cfg>");
    Document user = Document::parse("<cfg><startup><sql_server>srv</sql_server></startup><tree/><extra/></cfg>");

    // Leaves out startup, so tree and bar are selected, and the user's server setting is kept.
    const NodeList nodes = defaults.selectNodes("/cfg/*[not(name()='startup')]");
    // Going backwards, bar comes first and is appended because the user has none; then tree
    // replaces the user's empty one in its place. The extra element is not touched.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (Node existing = user.root().selectSingleNode(it->name()))
            user.root().replaceChild(*it, existing);
        else
            user.root().appendChild(*it);
    }
    // The copied tree brings along the declaration of v, which stood on the root of the other
    // document and would otherwise be lost.
    EXPECT_EQ(user.root().xml(), "<cfg>\n"
                                 "  <startup>\n"
                                 "    <sql_server>srv</sql_server>\n"
                                 "  </startup>\n"
                                 "  <tree xmlns:v=\"urn:v\">\n"
                                 "    <tree_item v:id=\"1\" label=\"Klienci\"/>\n"
                                 "  </tree>\n"
                                 "  <extra/>\n"
                                 "  <bar>\n"
                                 "    <bar_item label=\"Klienci\"/>\n"
                                 "  </bar>\n"
                                 "</cfg>");
    // The defaults are untouched, and the copies are the user's own.
    EXPECT_EQ(defaults.root().children().size(), 3u);
    user.root().selectSingleNode("bar/bar_item").setAttribute("label", "Zmienione");
    EXPECT_EQ(defaults.root().selectSingleNode("bar/bar_item").attribute("label"), "Klienci");
    // An imported node must report the receiving document as its own, not the one it was copied
    // from.
    EXPECT_EQ(user.root().selectSingleNode("tree/tree_item").document(), user);
}

TEST(Import, ImportAndCloneMakeDetachedCopies)
{
    const Document source = Document::parse("<a x=\"1\"><b/></a>");
    Document target;
    // With false only the element and its attributes are copied, with true its children as well.
    // Neither copy has a parent until it is placed.
    const Node shallow = target.importNode(source.root(), false);
    const Node deep = target.importNode(source.root(), true);
    EXPECT_FALSE(shallow.parent());
    EXPECT_EQ(shallow.xml(), "<a x=\"1\"/>");
    EXPECT_EQ(deep.xml(), "<a x=\"1\">\n  <b/>\n</a>");
    target.setRoot(deep);
    // setRoot places the very node it is given, so the earlier handle still refers to the root.
    EXPECT_EQ(target.root(), deep);

    // A cloned document shares nothing with its source, so the change of x must show in one of
    // them only.
    Document frozen = target.clone();
    frozen.root().setAttribute("x", "2");
    EXPECT_EQ(target.root().attribute("x"), "1");
    EXPECT_EQ(frozen.root().clone(true).attribute("x"), "2");
}
