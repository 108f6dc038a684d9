#include "controls/views/htmlctrl.h"
#include "controls/views/previewwnd.h"
#include "controls/views/subclassfind.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/object.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

using namespace qx::controls;

namespace {

// The host as the preview sees it: an instance whose data factory gives the style connection.
class Host : public qx::com::Implements<IFlgInstance, IFlgDataFactory> {
public:
    std::shared_ptr<qx::ado::Connection> connection;

    HRESULT GetConnection(long kind, IDispatch** result) override
    {
        if (kind != 3 || !connection)
            return S_FALSE;
        *result = qx::ado::wrapConnection(connection).detach();
        return S_OK;
    }

    long IsProgIdEnabled(const char*) override { return 0; }
    HRESULT SelectConfigNode(const char*, qx::xml::Node*) override { return E_NOTIMPL; }
    HRESULT RefreshAllServices(REFGUID, long, const qx::com::Variant&) override { return E_NOTIMPL; }
    HRESULT GetParam(long, IDispatch**) override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT QueryHostOption(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT CheckRight(long, qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT ShowRightDenied(long, QWidget*) override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT ShowTipAt(const char*, const char*, long, long) override { return E_NOTIMPL; }
    HRESULT ShowTip(const char*, const char*, QWidget*) override { return E_NOTIMPL; }
    HRESULT ExtensionCall(const qx::com::Variant&, const qx::com::Variant&, long) override { return E_NOTIMPL; }
    HRESULT ExtensionCallEx(const qx::com::Variant&, const qx::com::Variant&, long, long) override { return E_NOTIMPL; }
    HRESULT PostIdleRequest(const char*, const char*) override { return E_NOTIMPL; }
    HRESULT Reserved23() override { return E_NOTIMPL; }
    HRESULT Reserved24() override { return E_NOTIMPL; }
    HRESULT GetProfileValue(const char*, const char*, qx::com::Variant*) override { return E_NOTIMPL; }
    HRESULT WriteProfileValue(const char*, const char*, const qx::com::Variant&) override { return E_NOTIMPL; }
    HRESULT Reserved27(void*) override { return E_NOTIMPL; }
    HRESULT GetFrame(IFlgFrame**) override { return E_NOTIMPL; }
    HRESULT Reserved29(void*) override { return E_NOTIMPL; }
    HRESULT ExtensionQuery() override { return E_NOTIMPL; }
    HRESULT QueryHostSwitch(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT Reserved32() override { return E_NOTIMPL; }
    HRESULT IsEmbeddedStart() override { return E_NOTIMPL; }

    HRESULT NewData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT ReadData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT InsertData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT UpdateData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT DeleteData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT RequeryData(IFlgDataSetup*) override { return E_NOTIMPL; }
    HRESULT OpenRecordset(IFlgDataSetup*, long) override { return E_NOTIMPL; }
    HRESULT SetConnection(IDispatch*) override { return E_NOTIMPL; }
    HRESULT GetDefaultConnection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT OpenConnection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT GetNewIdentifier(const char*, long, long*) override { return E_NOTIMPL; }
    HRESULT GetAssignedIdentifier(IFlgDataSetup*, const char*, const char*, long, long*) override { return E_NOTIMPL; }
};

constexpr char kClientStyle[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"html\"/><xsl:template match=\"/\"><h1>Klient: <xsl:value-of select=\"klient/@nazwa\"/></h1>"
    "</xsl:template></xsl:stylesheet>";

qx::xml::Document client(const char* name)
{
    return qx::xml::Document::parse(std::string("<klient nazwa=\"") + name + "\" nip=\"5260250274\"/>");
}

QString pageText(CVelHtmlToolWnd* preview)
{
    auto* container = FindSubclass<CVelHtmlCnt>(preview->window());
    return container->View().Browser()->toPlainText();
}

} // namespace

TEST(ObjectPreview, LinksOfThePreviewsOwnScheme)
{
    EXPECT_EQ(PreviewLinkArgument("vqx://podglad/12345/klient/7"), std::optional<std::string>("/klient/7"))
        << "what follows the scheme, the word and six characters";
    EXPECT_EQ(PreviewLinkArgument("VQX://PODGLAD"), std::optional<std::string>(""));
    EXPECT_FALSE(PreviewLinkArgument("vqx://wydruk/12345/x").has_value());
    EXPECT_FALSE(PreviewLinkArgument("https://biuro.example.pl").has_value());
}

TEST(ObjectPreview, StylesFromTheDatabaseAndTheBuiltInOne)
{
    qx::ado::testing::TestDatabase db;
    auto host = qx::com::makeObject<Host>();
    host->connection = db.connect();
    host->connection->executeNoRecords(
        "CREATE TABLE qx_Transformacja (qxt_Id int PRIMARY KEY, qxt_nazwa text, qxt_ObiektId int, qxt_Transformacja text)");
    host->connection->executeNoRecords(std::string("INSERT INTO qx_Transformacja VALUES (5, 'Karta klienta', 101, '") +
                                       kClientStyle + "')");
    QWidget owner;
    owner.setGeometry(100, 100, 500, 500);
    const qx::com::Variant clientType(101L);
    CVelHtmlToolWnd::ViewInNewWindow(host.get(), &owner, client("Kowalski"), clientType);
    ASSERT_EQ(CVelHtmlToolWnd::Windows().size(), 1u);
    CVelHtmlToolWnd* first = CVelHtmlToolWnd::Windows().front();
    EXPECT_EQ(first->window()->geometry(), QRect(200, 200, 300, 300)) << "the middle three fifths of the owner";
    EXPECT_EQ(first->GetFlxProfileSection(), "Podglad\\Właściwości 000");
    ASSERT_EQ(first->StyleList()->count(), 2);
    EXPECT_EQ(first->StyleList()->itemText(0).toStdString(), "Karta klienta") << "sorted";
    EXPECT_EQ(first->StyleList()->itemText(1).toStdString(), "Styl podstawowy obiektu");
    EXPECT_TRUE(first->IsRendered()) << "the page completed and the object was rendered";
    EXPECT_TRUE(pageText(first).contains(QStringLiteral("Klient: Kowalski")));

    CVelHtmlToolWnd::ViewInNewWindow(host.get(), &owner, client("Nowak"), qx::com::Variant(202L));
    ASSERT_EQ(CVelHtmlToolWnd::Windows().size(), 2u);
    CVelHtmlToolWnd* second = CVelHtmlToolWnd::Windows().back();
    EXPECT_EQ(second->window()->geometry().top(), 200 + GetSystemMetrics(SM_CYSMCAPTION));
    EXPECT_EQ(second->StyleList()->count(), 1) << "a type without stored styles has the basic style alone";
    EXPECT_TRUE(pageText(second).contains(QStringLiteral("nip"))) << "the basic style shows the attributes";
    EXPECT_TRUE(pageText(first).contains(QStringLiteral("Nowak"))) << "previews that are not frozen follow";

    first->SetFrozen(true);
    CVelHtmlToolWnd::View(client("Wiśniewski"), qx::com::Variant(202L));
    EXPECT_TRUE(pageText(first).contains(QStringLiteral("Nowak"))) << "a frozen preview keeps its page";
    EXPECT_TRUE(pageText(second).contains(QStringLiteral("Wiśniewski")));
    EXPECT_EQ(CVelHtmlToolWnd::Windows().size(), 1u);

    CVelHtmlToolWnd::Hide();
    EXPECT_FALSE(CVelHtmlToolWnd::ExistsAny());
    delete first->window();
}
