// Configuration nodes and the associated services a view offers from them; the scalar query and the
// host's kind.

#include "flg_test_support.h"

#include "controls/core/errorinfo.h"
#include "controls/core/errortexts.h"
#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/dialogtemplates.h"
#include "framework/plugin/service/flgutil.h"
#include "framework/plugin/service/instynkt.h"
#include "framework/plugin/service/svcapp.h"
#include "platform/base/paths.h"
#include "platform/base/testing/hooked_modules.h"
#include "platform/base/tracer.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <vector>

namespace qx::flg::testing {
namespace {

using qx::com::Variant;

qx::xml::Node element(const std::string& xml) { return qx::xml::Document::parse(xml).root(); }

std::string describe(const CRtCfgNode& node)
{
    return node.m_strLabel + "|" + (node.m_varParams.isNull() ? "(null)" : node.m_varParams.toText()) + "|" +
           std::to_string(node.m_nStyle) + "|" + node.m_strProgId + "|" + (node.m_clsid == GUID_NULL ? "-" : "clsid") +
           "|" + std::to_string(node.m_bVisible) + "|" + node.m_strAccelKey + "|" + std::to_string(node.m_nAccelModifier) +
           "|" + std::to_string(node.m_nImage);
}

TEST(CfgNode, AnAttributeThatDoesNotConvertKeepsItsDefaultAlone)
{
    const auto registration = qx::com::registerClass<CTestZleceniaSvc>({"QxTest.Zlecenia.1"});
    struct Case {
        const char* xml;
        const char* read;
    };
    const Case cases[] = {
        {"<menu_item/>", "|(null)|0||-|1||0|-1"},
        {"<menu_item label='Klienci' params='' progid='QxTest.Zlecenia.1' visible='0' image='3'/>",
         "Klienci||0|QxTest.Zlecenia.1|clsid|0||0|3"},
        {"<menu_item label='A' visible='' style='' image=''/>", "A|(null)|0||-|1||0|-1"},
        {"<menu_item label='A' visible='True' accel_key='K' accel_modifier='6'/>", "A|(null)|0||-|1|K|6|-1"},
        {"<menu_item label='A' progid='Nie.Ma.1'/>", "A|(null)|0|Nie.Ma.1|-|1||0|-1"},
        // "abc" is no number: the style keeps its default, the rest is read.
        {"<menu_item label='A' params='7' style='abc' progid='QxTest.Zlecenia.1' visible='0' image='2'/>",
         "A|7|0|QxTest.Zlecenia.1|clsid|0||0|2"},
        // A failing image keeps the service: its class identifier is known.
        {"<menu_item label='A' progid='QxTest.Zlecenia.1' accel_key='4' accel_modifier='x' image='x'/>",
         "A|(null)|0|QxTest.Zlecenia.1|clsid|1|4|0|-1"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(CRtCfgNode(element(c.xml))), c.read) << c.xml;
}

TEST(CfgNode, AcceleratorTextNamesTheModifiersInOrder)
{
    struct Case {
        const char* key;
        int modifier;
        const char* text;
    };
    const Case cases[] = {{"K", 6, "Plik\tCtrl+Shift+K"}, {"F5", 0, "Plik\tF5"}, {"X", 1, "Plik\tAlt+X"},
                          {"X", 7, "Plik\tCtrl+Alt+Shift+X"}, {"", 2, "Plik"}, {"Y", 4, "Plik\tShift+Y"}};
    for (const Case& c : cases) {
        CRtCfgNode node(element("<menu_item label='Plik'/>"));
        node.m_strAccelKey = c.key;
        node.m_nAccelModifier = c.modifier;
        EXPECT_EQ(node.GetPath(true), c.text);
        EXPECT_EQ(node.GetPath(false), "Plik");
    }
}

class AssociationTest : public ::testing::Test {
protected:
    struct View : CFlgAssocSvc {
        HRESULT OpenAssociation(REFCLSID clsid, const Variant& params) override
        {
            opened.push_back({clsid, 0, params});
            return S_OK;
        }
        std::vector<Notification> opened;
    };
    void configure(const std::string& items)
    {
        host.app.configuration = qx::xml::Document::parse(
            "<cfg><assoc><assoc_service progid='QxTest.Zlecenia.1'>" + items + "</assoc_service></assoc></cfg>");
    }
    std::string menu()
    {
        std::string text;
        for (QAction* action : view.AssociationMenu()->actions()) {
            text += action->isSeparator() ? std::string("-") : action->text().toStdString() + "=" + std::to_string(qx::ui::commandId(action));
            if (action->menu())
                for (QAction* inner : action->menu()->actions())
                    text += " [" + inner->text().toStdString() + "=" + std::to_string(qx::ui::commandId(inner)) + "]";
            text += "\n";
        }
        return text;
    }

    FlgHost host;
    View view;
};

TEST_F(AssociationTest, EntriesAreNumberedInDocumentOrderSkippingHiddenOnes)
{
    configure("<menu_popup label='Procesy'><menu_item label='Bieżące' params='1'/><menu_item label='Archiwalne'/>"
              "</menu_popup><menu_sep/><menu_item label='Ukryte' visible='0'/><menu_item label='Zadania' "
              "accel_key='Z' accel_modifier='2'/><menu_item label='Niedostępne' progid='Brak.1'/>");
    host.app.unavailable.insert("Brak.1");
    ASSERT_EQ(view.LoadAssocServices(host.instance(), "QxTest.Zlecenia.1"), S_OK);
    EXPECT_EQ(menu(), "Procesy=1 [Bieżące=2] [Archiwalne=3]\n-\nZadania\tCtrl+Z=4\n");
    EXPECT_EQ(view.OpenAssociationAt(1), S_OK);
    ASSERT_EQ(view.opened.size(), 1u);
    EXPECT_EQ(view.opened[0].id.toText(), "1");
    EXPECT_EQ(view.OpenAssociationAt(9), E_INVALIDARG);
}

TEST_F(AssociationTest, ViewWithoutAnEntryOffersNoMenu)
{
    configure("<menu_item label='Zadania'/>");
    EXPECT_EQ(view.LoadAssocServices(host.instance(), "Inny.Serwis.1"), E_POINTER);
    EXPECT_EQ(menu(), "");
    // The ProgID goes into the XPath as it stands; the host's answer is the result.
    EXPECT_EQ(view.LoadAssocServices(host.instance(), "x']|//*[@progid='"), E_POINTER);
    EXPECT_EQ(menu(), "");
}

TEST(ScalarQuery, OneValueOfTheFirstRowWithBoundInputs)
{
    OrderDatabase db;
    db.storeOrder();
    CFlgScalarQuery query(db.office.connect(), qx::ado::adVarChar, -1);
    EXPECT_EQ(query.Execute("SELECT qzl_Nazwa FROM qt_Zlecenie WHERE qzl_Id = ?", {Variant(std::int32_t{1})}).toText(),
              "Zlecenie A");
    // The command and its parameter serve again; no row gives an empty value.
    EXPECT_TRUE(query.Execute("SELECT qzl_Nazwa FROM qt_Zlecenie WHERE qzl_Id = ?", {Variant(std::int32_t{2})}).isEmpty());
    EXPECT_EQ(query.Execute("SELECT qzl_Nazwa FROM qt_Zlecenie WHERE qzl_Nazwa = ?", {Variant("x' OR '1'='1")}).vt(),
              VT_EMPTY);
}

// A value the database cannot take is refused in words a user can read: no made-up name of its marker.
TEST(ScalarQuery, ARefusedInputIsNotNamedByItsMarker)
{
    OrderDatabase db;
    CFlgScalarQuery query(db.office.connect(), qx::ado::adVarChar, -1);
    const struct {
        std::string input;
        const char* message;
    } cases[] = {
        {std::string("Zle\0cenie", 9), "Nie można przekształcić wartości do typu pola. Tekst zawiera znak NUL."},
        {"Zlecenie\xff", "Nie można przekształcić wartości do typu pola. Tekst zawiera bajty spoza kodowania UTF-8."},
    };
    for (const auto& c : cases) {
        try {
            query.Execute("SELECT qzl_Nazwa FROM qt_Zlecenie WHERE qzl_Id = ? AND qzl_Nazwa = ?",
                          {Variant(std::int32_t{1}), Variant(c.input)});
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const qx::base::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(HostKind, NoneOfTheMarkersGivesZero)
{
    FlgHost host;
    EXPECT_EQ(FlgGetHostKind(host.instance()), 0);
    EXPECT_EQ(FlgGetHostKind(nullptr), 0);
}

// A host that answers every question for an interface with the same result.
class HostAnswering : public IUnknown {
public:
    explicit HostAnswering(HRESULT answer) : answer_(answer) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return answer_;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

private:
    HRESULT answer_;
};

TEST(ProgramName, AHostWithoutTextsGivesNoneAndAFailedQuestionRaises)
{
    HostAnswering without(E_NOINTERFACE);
    EXPECT_EQ(programName(&without), "");
    HostAnswering failing(E_OUTOFMEMORY);
    try {
        programName(&failing);
        ADD_FAILURE() << "a failed question gave a name";
    } catch (const qx::base::Error& e) {
        EXPECT_EQ(e.hr(), E_OUTOFMEMORY);
    }
}

TEST(ErrorInfo, FrameworkErrorsCarryTheirTableTextAndSource)
{
    EXPECT_EQ(FlgSetErrorInfo(CTestZlecenie::clsid, IFlgItem::iid, S_OK), DISP_E_EXCEPTION);
    EXPECT_EQ(FlgSetErrorInfo(CTestZlecenie::clsid, IFlgItem::iid, static_cast<HRESULT>(0x80040F1Bu), {" Powód."}),
              static_cast<HRESULT>(0x80040F1Bu));
    const auto info = qx::com::takeErrorInfo();
    ASSERT_TRUE(info);
    qx::com::Bstr text;
    info->GetDescription(&text);
    EXPECT_EQ(text.str(), "Nie można zapisać danych obiektu. Powód.");
}

// The text comes from the one error-text library the message object names, even when the code's own
// library would give one.
TEST(ErrorInfo, FrameworkErrorsTakeTheirTextFromTheMessageLibraryAlone)
{
    struct OwnLibraries : qx::controls::CVelErrorInfo {
        std::string DllFile(HRESULT hr) override { return hr == 0 ? std::string() : std::string(qx::controls::velErrorLibrary); }
        bool IsVelError(HRESULT) override { return true; }
    };
    qx::controls::CVelErrorInformator::SetInformator(std::make_unique<OwnLibraries>());
    const HRESULT hr = FlgSetErrorInfoV(CTestZlecenie::clsid, IFlgItem::iid, static_cast<HRESULT>(0x80040F1Bu), {" Powód."});
    qx::controls::CVelErrorInformator::Free();
    EXPECT_EQ(hr, static_cast<HRESULT>(0x80040F1Bu));
    const auto info = qx::com::takeErrorInfo();
    ASSERT_TRUE(info);
    qx::com::Bstr text;
    info->GetDescription(&text);
    EXPECT_EQ(text.str(), "");
}

void messageAt(IFlgInstance* instance, const char* format, ...) __attribute__((format(printf, 2, 3)));
void messageAt(IFlgInstance* instance, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    FlgMessageBoxV(instance, nullptr, format, arguments);
    va_end(arguments);
}

// A message formatted from its arguments shows as a balloon titled with the program's name.
TEST(Messages, AFormattedMessageShowsItsArgumentsInTheBalloon)
{
    FlgHost host;
    auto recording = std::make_unique<qx::app::testing::RecordingProgress>();
    const auto& tips = recording->tips;
    host.app.m_pProgress = std::move(recording);
    messageAt(host.instance(), "Zlecenie %d: „%s” (100%%)", 7, "Dach");
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].second, "Zlecenie 7: „Dach” (100%)");
    EXPECT_EQ(tips[0].first, programName(host.instance()));
}

// A page's tab falls back to its template's caption: none for a missing template or one without it.
TEST(Messages, DialogCaptionsComeFromTheirTemplates)
{
    using qx::controls::RegisterDialogTemplate;
    using qx::controls::TemplateKey;
    RegisterDialogTemplate(TemplateKey(9301), {"Adres zlecenia", {100, 40}, WS_CHILD, 8, {}});
    RegisterDialogTemplate(TemplateKey(9302), {"", {100, 40}, WS_CHILD, 8, {}});
    EXPECT_EQ(FlgGetDialogCaption(TemplateKey(9301)), "Adres zlecenia");
    EXPECT_EQ(FlgGetDialogCaption(TemplateKey(9302)), "");
    EXPECT_EQ(FlgGetDialogCaption(TemplateKey(9399)), "");
}

TEST(TypeAhead, TypedTextMatchesAtTheStart)
{
    struct Search : CComFlgInstynkt {
        FlgQuery BuildQuery(const std::string& text, long maxRows) override
        {
            return {"SELECT qzl_Id, qzl_Nazwa FROM qt_Zlecenie WHERE qzl_Nazwa LIKE ? ESCAPE '' ORDER BY qzl_Nazwa "
                    "LIMIT ?",
                    {Variant(likePrefixPattern(text)), Variant(static_cast<std::int32_t>(maxRows))}};
        }
    };
    OrderDatabase db;
    db.office.database.exec("INSERT INTO qt_Zlecenie (qzl_Id, qzl_Nazwa) VALUES (1, 'Ala'), (2, 'Ala''s'), "
                            "(3, '50% rabatu'), (4, '50 zł'), (5, 'alabaster')");
    auto search = qx::com::makeObject<Search>();
    EXPECT_EQ(search->Find("a", 5), E_POINTER);
    ASSERT_EQ(search->Init(db.host.factory(), Variant()), S_OK);
    const auto found = [&](const char* text, long maxRows) {
        EXPECT_EQ(search->Find(text, maxRows), S_OK);
        qx::com::ComPtr<IDispatch> rows;
        EXPECT_EQ(search->GetRecordset(rows.put()), S_OK);
        auto recordset = qx::ado::recordsetOf(rows.get());
        std::string ids;
        for (; !recordset->eof(); recordset->moveNext()) ids += recordset->fields()[0].value().toText() + " ";
        return ids;
    };
    EXPECT_EQ(found("ala", 10), "1 2 5 ");
    EXPECT_EQ(found("Ala'", 10), "2 ");
    EXPECT_EQ(found("5%z", 10), "4 ") << "a typed wildcard stays one";
    EXPECT_EQ(found("a_a", 10), "1 2 5 ");
    EXPECT_EQ(found("ala", 1), "1 ");
    // The rows stay readable after the connection went.
    db.host.app.m_pDataFactory->RemoveAllConnections();
    qx::com::ComPtr<IDispatch> rows;
    ASSERT_EQ(search->GetRecordset(rows.put()), S_OK);
    const auto kept = qx::ado::recordsetOf(rows.get());
    kept->moveFirst();
    EXPECT_EQ(kept->fields()[1].value().toText(), "Ala");

    // A host without a connection is taken; the search itself then fails.
    auto unconnected = qx::com::makeObject<Search>();
    ASSERT_EQ(unconnected->Init(db.host.factory(), Variant()), S_OK);
    qx::com::ComPtr<IDispatch> empty;
    EXPECT_EQ(unconnected->GetRecordset(empty.put()), S_OK);
    EXPECT_TRUE(FAILED(unconnected->Find("a", 5)));
}

} // namespace
} // namespace qx::flg::testing

namespace qx::flg::testing {
namespace {

TEST(PluginApplication, MessageBoxesAndProfileOfAPlugin)
{
    struct Case {
        UINT type;
        UINT shown;
    };
    const Case cases[] = {{MB_YESNO, MB_YESNO | MB_ICONEXCLAMATION},
                          {MB_OK, MB_OK | MB_ICONEXCLAMATION},
                          {MB_OKCANCEL | MB_DEFBUTTON2, MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION},
                          {MB_RETRYCANCEL, MB_RETRYCANCEL},
                          {MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE},
                          {MB_YESNO | MB_ICONQUESTION, MB_YESNO | MB_ICONQUESTION}};
    for (const Case& c : cases) EXPECT_EQ(CFlgSvcApp::MessageBoxType(c.type), c.shown) << c.type;
    // No host instance in the interface table: the running program's path.
    EXPECT_EQ(CFlgSvcApp::MessageBoxCaption(), qx::base::executablePath().string());
    CFlgSvcApp app("Entara");
    app.SetupRegistry();
    EXPECT_EQ(app.ProfileName(), "Entara\\1.0");
    EXPECT_EQ(app.RegistryKey(), "Velmora\\Velmora QX");
}

// The plug-in's application part hands the library that holds it to the tracer in the program's
// folder: a plug-in library as it loads, before any of its classes is asked for; code linked into the
// program (here the test program) when the part is first made.
TEST(PluginApplication, TheTracerGetsTheLibraryOfThePlugin)
{
    const auto tracerPath = qx::base::executableFolder() / qx::base::kTracerFile;
    ASSERT_TRUE(std::filesystem::exists(tracerPath)) << tracerPath;
    const auto plugin = std::filesystem::path(QX_TEST_PLUGIN_DIR) / "qx_flg_testplugin.so";
    void* library = ::dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    FlgApp();
    const auto hooked = qx::base::testing::TracerHookedModules();
    ASSERT_TRUE(hooked) << "the tracer was never loaded";
    void* self = ::dlopen(nullptr, RTLD_NOW);
    EXPECT_NE(std::find(hooked->begin(), hooked->end(), library), hooked->end()) << "the plug-in library";
    EXPECT_NE(std::find(hooked->begin(), hooked->end(), self), hooked->end()) << "the program";
    ::dlclose(self);
    ::dlclose(library);
}

} // namespace
} // namespace qx::flg::testing
