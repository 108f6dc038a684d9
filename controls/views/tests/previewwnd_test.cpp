/*
 * Exercises the HTML preview window from the outside: an in-test database supplies style rows,
 * static calls open or refresh previews, and the checks read back the page text, style list,
 * geometry, window style and painted pixels. A small XML object goes in together with a type
 * number, and that number selects which stored styles are offered beside the built-in one. The
 * list of open previews is static and so shared between the tests, which is why those that open
 * windows end with Hide and check that nothing is left.
 */
#include "controls/testing/testhost.h"
#include "controls/views/htmlctrl.h"
#include "controls/views/previewwnd.h"
#include "controls/views/subclassfind.h"
#include "controls/views/sysinfo.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "platform/ado/error.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/com_error.h"
#include "platform/com/object.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

#include <functional>

using namespace qx::controls;

namespace {

// Produces "Klient: " plus the name, a text the checks use to tell a stored style from the basic
// one. It has no apostrophe, so it can be pasted into a single-quoted SQL literal as it is.
constexpr char kClientStyle[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"html\"/><xsl:template match=\"/\"><h1>Klient: <xsl:value-of select=\"klient/@nazwa\"/></h1>"
    "</xsl:template></xsl:stylesheet>";

// The name is pasted into the attribute unescaped, so it must not hold a double quote, an
// ampersand or a less-than sign.
qx::xml::Document client(const char* name)
{
    return qx::xml::Document::parse(std::string("<klient nazwa=\"") + name + "\" nip=\"5260250274\"/>");
}

// A host whose kind-3 connection holds the style table, empty.
auto styleStore(qx::ado::testing::TestDatabase& db)
{
    auto host = qx::com::makeObject<qx::controls::testing::TestHost>();
    host->connection = db.connect();
    host->connection->executeNoRecords(
        "CREATE TABLE qx_Transformacja (qxt_Id int PRIMARY KEY, qxt_nazwa text, qxt_ObiektId int, qxt_Transformacja text)");
    return host;
}

// Works only once the preview's window exists, as the container found below it is used without a
// null check. Plain text drops the markup, so checks look for visible words and not tags.
QString pageText(CVelHtmlToolWnd* preview)
{
    auto* container = FindSubclass<CVelHtmlCnt>(preview->window());
    return container->View().Browser()->toPlainText();
}

// Reaches the style loading that the style list drives.
class StyleProbe : public CVelHtmlToolWnd {
public:
    using CVelHtmlToolWnd::CVelHtmlToolWnd;
    using CVelHtmlToolWnd::SetCurSelXSLT;
};

// Turns a thrown ComError into its code so that it can be compared; S_OK means nothing was thrown.
// Other exceptions pass through and fail the test.
HRESULT raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const qx::com::ComError& e) {
        return e.hr();
    }
    return S_OK;
}

} // namespace

TEST(ObjectPreview, StyleRowsThatCannotBeReadRaise)
{
    qx::ado::testing::TestDatabase db;
    auto host = qx::com::makeObject<qx::controls::testing::TestHost>();
    host->connection = db.connect();
    // Unlike styleStore, this table puts no key on qxt_Id, because the first row stores NULL
    // there.
    host->connection->executeNoRecords(
        "CREATE TABLE qx_Transformacja (qxt_Id int, qxt_nazwa text, qxt_ObiektId int, qxt_Transformacja text)");
    host->connection->executeNoRecords("INSERT INTO qx_Transformacja VALUES (NULL, 'Bez numeru', 101, '')");
    host->connection->executeNoRecords("INSERT INTO qx_Transformacja VALUES (8, NULL, 102, '')");
    StyleProbe preview(host.get(), false);
    // A row that cannot be read is an error, not a missing entry nor one without a name.
    for (const long type : {101L, 102L}) {
        // Type 101 reaches the row without a number and 102 the one without a name. Any failure
        // code will do here, while the check after the loop wants one exact code.
        EXPECT_TRUE(FAILED(raised([&] { CVelHtmlToolWnd::View(client("Kowalski"), qx::com::Variant(type)); })))
            << "type " << type;
    }
    // The stored ids are NULL and 8, so looking up 7 finds no row.
    EXPECT_EQ(raised([&] { preview.SetCurSelXSLT(7); }), qx::ado::hr::kNoCurrentRecord) << "a style whose row is gone";
}

TEST(ObjectPreview, LinksOfThePreviewsOwnScheme)
{
    EXPECT_EQ(PreviewLinkArgument("vqx://podglad/12345/klient/7"), std::optional<std::string>("/klient/7"))
        << "what follows the scheme, the word and six characters";
    // Case is ignored, and with fewer than six characters left the result is an empty string, not
    // nullopt; nullopt is kept for links of another word or scheme.
    EXPECT_EQ(PreviewLinkArgument("VQX://PODGLAD"), std::optional<std::string>(""));
    EXPECT_FALSE(PreviewLinkArgument("vqx://wydruk/12345/x").has_value());
    EXPECT_FALSE(PreviewLinkArgument("https://biuro.example.pl").has_value());
}

TEST(ObjectPreview, StylesFromTheDatabaseAndTheBuiltInOne)
{
    qx::ado::testing::TestDatabase db;
    auto host = styleStore(db);
    host->connection->executeNoRecords(std::string("INSERT INTO qx_Transformacja VALUES (5, 'Karta klienta', 101, '") +
                                       kClientStyle + "')");
    QWidget owner;
    owner.setGeometry(100, 100, 500, 500);
    const qx::com::Variant clientType(101L);
    CVelHtmlToolWnd::ViewInNewWindow(host.get(), &owner, client("Kowalski"), clientType);
    ASSERT_EQ(CVelHtmlToolWnd::Windows().size(), 1u);
    CVelHtmlToolWnd* first = CVelHtmlToolWnd::Windows().front();
    // A fifth of 500 is 100, so the window starts at 100 + 100 = 200 and keeps 500 - 2 * 100 = 300
    // each way.
    EXPECT_EQ(first->window()->geometry(), QRect(200, 200, 300, 300)) << "the middle three fifths of the owner";
    EXPECT_EQ(first->GetFlxProfileSection(), "Podglad\\Właściwości 000");
    EXPECT_EQ(first->window()->windowTitle(),
              QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/Schematy/Schemat.htm").toString())
        << "the page beside the program";
    // Masking both bits and comparing with one proves that the minimize box is there and the
    // maximize box is not.
    EXPECT_EQ(qx::ui::windowStyle(first->window()) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), WS_MINIMIZEBOX)
        << "an overlapped window without the maximize box";
    // The image is dropped; the grab is there to force a paint before FreezeRect is read.
    first->window()->grab();
    QFont captionFont = QApplication::font();
    // The width is compared exactly, so this font must match the one the caption is drawn with. A
    // caption height of 20, for example, gives 14 pixels and an expected width of 18 plus the
    // text.
    captionFont.setPixelSize(std::max(8, first->CaptionHeight() - 6));
    EXPECT_EQ(first->FreezeRect().width(),
              first->CaptionHeight() - 2 + QFontMetrics(captionFont).horizontalAdvance(QStringLiteral("Zamrożony")))
        << "the toggle ends where its text ends";
    ASSERT_EQ(first->StyleList()->count(), 2);
    EXPECT_EQ(first->StyleList()->itemText(0).toStdString(), "Karta klienta") << "sorted";
    EXPECT_EQ(first->StyleList()->itemText(1).toStdString(), "Styl podstawowy obiektu");
    EXPECT_TRUE(first->IsRendered()) << "the page completed and the object was rendered";
    EXPECT_TRUE(pageText(first).contains(QStringLiteral("Klient: Kowalski")));

    // No row is stored for type 202. Opening this preview also passes the new object to the first
    // one, which is not frozen yet.
    CVelHtmlToolWnd::ViewInNewWindow(host.get(), &owner, client("Nowak"), qx::com::Variant(202L));
    ASSERT_EQ(CVelHtmlToolWnd::Windows().size(), 2u);
    CVelHtmlToolWnd* second = CVelHtmlToolWnd::Windows().back();
    // The second window is placed one small caption height below the first, so that the first
    // one's caption stays visible.
    EXPECT_EQ(second->window()->geometry().top(), 200 + GetSystemMetrics(SM_CYSMCAPTION));
    EXPECT_EQ(second->StyleList()->count(), 1) << "a type without stored styles has the basic style alone";
    EXPECT_TRUE(pageText(second).contains(QStringLiteral("nip"))) << "the basic style shows the attributes";
    EXPECT_TRUE(pageText(first).contains(QStringLiteral("Nowak"))) << "previews that are not frozen follow";

    first->SetFrozen(true);
    CVelHtmlToolWnd::View(client("Wiśniewski"), qx::com::Variant(202L));
    EXPECT_TRUE(pageText(first).contains(QStringLiteral("Nowak"))) << "a frozen preview keeps its page";
    EXPECT_TRUE(pageText(second).contains(QStringLiteral("Wiśniewski")));
    // View opened no window, and the frozen preview is no longer listed, so only the second
    // remains.
    EXPECT_EQ(CVelHtmlToolWnd::Windows().size(), 1u);

    CVelHtmlToolWnd::Hide();
    EXPECT_FALSE(CVelHtmlToolWnd::ExistsAny());
    // Hide does not reach the frozen preview, so the test has to remove its window itself.
    delete first->window();
}

TEST(ObjectPreview, TheStyleListIsInTheUsersOrderWithoutRegardToCase)
{
    qx::ado::testing::TestDatabase db;
    auto host = styleStore(db);
    // The rows go in as the reverse of the expected order, so a list left in insertion order would
    // fail.
    for (const char* row : {"5, 'Zwięzły'", "6, 'Łatwy'", "7, 'analiza'"})
        host->connection->executeNoRecords(std::string("INSERT INTO qx_Transformacja VALUES (") + row + ", 101, '" +
                                           kClientStyle + "')");
    QWidget owner;
    owner.setGeometry(100, 100, 500, 500);
    CVelHtmlToolWnd::ViewInNewWindow(host.get(), &owner, client("Kowalski"), qx::com::Variant(101L));
    ASSERT_EQ(CVelHtmlToolWnd::Windows().size(), 1u);
    CVelHtmlToolWnd* preview = CVelHtmlToolWnd::Windows().front();
    QStringList texts;
    for (int i = 0; i < preview->StyleList()->count(); ++i)
        texts << preview->StyleList()->itemText(i);
    // By character code "analiza" would come after "Zwięzły", and "Łatwy" after both. The built-in
    // style is sorted among the stored ones, not pinned to an end.
    EXPECT_EQ(texts.join(" | ").toStdString(), "analiza | Łatwy | Styl podstawowy obiektu | Zwięzły");
    EXPECT_EQ(preview->StyleList()->currentText().toStdString(), "analiza") << "the first entry is chosen";
    EXPECT_TRUE(pageText(preview).contains(QStringLiteral("Klient: Kowalski"))) << "and its style is the one shown";

    CVelHtmlToolWnd::Hide();
    EXPECT_FALSE(CVelHtmlToolWnd::ExistsAny());
}

// The frame: three lines in the caption's colour, but for the third line between the corners, which
// is in the inner colour; the 3 x 3 corners are the caption's.
TEST(ObjectPreview, TheFramesCornersAreTheCaptionsColour)
{
    QWidget owner;
    owner.setGeometry(100, 100, 500, 500);
    // Painting the frame needs no host, so none is given. Being declared after the owner, the
    // preview is destroyed before it.
    CVelHtmlToolWnd preview(nullptr, false);
    ASSERT_TRUE(preview.Create(WS_OVERLAPPEDWINDOW, &owner));
    QWidget* w = preview.window();
    const QImage frame = w->grab().toImage();
    const QColor caption = GetSysColor(COLOR_INACTIVECAPTION);
    const QColor inner = GetSysColor(COLOR_3DHILIGHT);
    // Coordinates of the last column and row: at a width of 300 right is 299, and right - 2 = 297
    // is the third line in from the edge.
    const int right = frame.width() - 1;
    const int bottom = frame.height() - 1;
    // These are the innermost pixels of the 3 x 3 corners, where an inner line drawn from edge to
    // edge would show up.
    for (const QPoint corner : {QPoint(2, 2), QPoint(right - 2, 2), QPoint(2, bottom - 2), QPoint(right - 2, bottom - 2)})
        EXPECT_EQ(frame.pixelColor(corner).name().toStdString(), caption.name().toStdString()) << corner.x() << ',' << corner.y();
    // The same third line, sampled halfway along the left, right and bottom sides, has to have the
    // other colour. Names compare as #rrggbb, so alpha plays no part.
    EXPECT_EQ(frame.pixelColor(2, frame.height() / 2).name().toStdString(), inner.name().toStdString());
    EXPECT_EQ(frame.pixelColor(right - 2, frame.height() / 2).name().toStdString(), inner.name().toStdString());
    EXPECT_EQ(frame.pixelColor(frame.width() / 2, bottom - 2).name().toStdString(), inner.name().toStdString());
}


