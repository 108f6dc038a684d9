// The bands of a view: the filter band with its rows and description, the title strip with its
// links and associated services, and the band of details under a list that follows its rows.

#include "flg_test_support.h"

#include "controls/core/ctlcolor.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "framework/plugin/object/propgriddlg.h"
#include "framework/plugin/service/barlayout.h"
#include "framework/plugin/service/filterdlg.h"
#include "framework/plugin/service/titlewnd.h"
#include "platform/ui/application.h"
#include "platform/ui/behaviour.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace qx::flg::testing {
namespace {

using qx::com::Variant;

constexpr DWORD kVisibleChild = WS_CHILD | WS_VISIBLE;
constexpr UINT kFilter = 400;
constexpr UINT kEmptyFilter = 401;
constexpr UINT kSentenceFilter = 406;
constexpr UINT kTitle = 402;
constexpr UINT kDetails = 403;
constexpr UINT kNamedDetails = 404;
constexpr UINT kDetailsPage = 405;
constexpr int kCaption = 4020;

void registerBandTemplates()
{
    using qx::controls::RegisterDialogTemplate;
    using qx::controls::TemplateKey;
    RegisterDialogTemplate(TemplateKey(kFilter), {"", {200, 30}, WS_CHILD, 8,
                                                  {{"Static", "Status\nx", 4001, {2, 2, 40, 8}, kVisibleChild},
                                                   {"Static", "Aktywni", 4002, {50, 2, 40, 8}, kVisibleChild},
                                                   {"Static", "Grupa", 4003, {100, 2, 40, 8}, kVisibleChild}}});
    RegisterDialogTemplate(TemplateKey(kEmptyFilter), {"", {200, 20}, WS_CHILD, 8, {}});
    // The client list's band: labels with and without their blank, the choices' texts between them,
    // an empty text among them.
    RegisterDialogTemplate(TemplateKey(kSentenceFilter), {"", {400, 14}, WS_CHILD, 8,
                                                          {{"Static", "Klienci o statusie: ", 4061, {0, 2, 66, 8}, kVisibleChild},
                                                           {"Static", "(dowolny)", 4062, {66, 2, 50, 8}, kVisibleChild},
                                                           {"Static", ", obsługiwani programem:", 4063, {116, 2, 90, 8}, kVisibleChild},
                                                           {"Static", "(dowolny program)", 4064, {206, 2, 76, 8}, kVisibleChild},
                                                           {"Static", "", 4065, {282, 2, 10, 8}, kVisibleChild},
                                                           {"Static", ", z grupy:", 4066, {292, 2, 44, 8}, kVisibleChild},
                                                           {"Static", "VIP", 4067, {336, 2, 30, 8}, kVisibleChild}}});
    RegisterDialogTemplate(TemplateKey(kTitle), {"", {200, 24}, WS_CHILD, 8,
                                                 {{"Static", "Zlecenia", kCaption, {2, 2, 100, 12}, kVisibleChild},
                                                  {"Static", "Dodaj", static_cast<int>(ID_OBJECT_ADD), {110, 4, 30, 8}, kVisibleChild}}});
    const auto details = [](const char* caption) {
        return qx::ui::DialogTemplate{caption, {200, 60}, WS_CHILD | WS_VISIBLE, 8,
                                      {{"SysTabControl32", "", static_cast<int>(kPropertyTabId), {0, 0, 200, 60}, kVisibleChild}}};
    };
    RegisterDialogTemplate(TemplateKey(kDetails), details(""));
    RegisterDialogTemplate(TemplateKey(kNamedDetails), details("Szczegóły"));
    RegisterDialogTemplate(TemplateKey(kDetailsPage),
                           {"Dane", {190, 40}, WS_CHILD, 8, {{"Static", "Opis", 4051, {2, 2, 60, 8}, kVisibleChild}}});
}

// The messages a window gets, as "message:wParam".
class MessageLog : public qx::ui::Behaviour {
public:
    explicit MessageLog(std::vector<std::string>& log) : log_(log) {}
    bool windowProc(QEvent* event) override
    {
        if (const auto* m = qx::ui::asMessage(event); m && (m->message == WM_COMMAND || m->message >= WM_APP))
            log_.push_back(std::to_string(m->message) + ":" + std::to_string(m->wParam));
        return passOn(event);
    }

private:
    std::vector<std::string>& log_;
};

class BandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBandTemplates();
        view.resize(600, 400);
        (new MessageLog(viewLog))->hookWindow(&view);
    }
    FlgHost host;
    QWidget view;
    std::vector<std::string> viewLog;
};

// ---- filter band

class RowFilter : public CFlgFilterDlg {
public:
    RowFilter(UINT templateId, int secondTop) : CFlgFilterDlg(templateId, nullptr), secondTop_(secondTop) {}
    void SubclassControls() override
    {
        // Exact pixel tops, whatever the font makes of dialog units.
        const int tops[] = {10, secondTop_, secondTop_ + 30};
        int i = 0;
        for (QWidget* child : qx::ui::childWindows(this)) child->move(100 + 50 * i, tops[i]), ++i;
    }

private:
    int secondTop_;
};

TEST_F(BandTest, FilterRowsGatherControlsWithinFourPixels)
{
    for (const auto& [secondTop, oneRow] : {std::pair{14, true}, std::pair{15, false}, std::pair{6, true}}) {
        SCOPED_TRACE(secondTop);
        RowFilter filter(kFilter, secondTop);
        ASSERT_TRUE(filter.Create(&view));
        const QWidget* first = filter.item(4001);
        const QWidget* second = filter.item(4002);
        EXPECT_EQ(first->x(), 0);
        EXPECT_EQ(second->x(), oneRow ? first->width() + filter.m_nLineGap : 0);
        EXPECT_EQ(filter.item(4003)->x(), 0);
        filter.DestroyWindow();
    }
}

TEST_F(BandTest, FilterDescribesItselfByItsControlsFirstLines)
{
    CFlgFilterDlg filter(kFilter, nullptr);
    ASSERT_TRUE(filter.Create(&view));
    EXPECT_EQ(filter.Description(), "StatusAktywniGrupa");
    EXPECT_EQ(qx::ui::sendMessage(&filter, WM_GETTEXTLENGTH), 18);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(qx::ui::sendMessage(&filter, WM_GETTEXT, sizeof buffer, qx::ui::toLParam(buffer)), 3);
    EXPECT_EQ(std::string(buffer), "Sta");
    EXPECT_EQ(qx::ui::sendMessage(&filter, WM_GETTEXT, 0, qx::ui::toLParam(buffer)), 0);
    CFlgFilterDlg empty(kEmptyFilter, nullptr);
    ASSERT_TRUE(empty.Create(&view));
    EXPECT_EQ(qx::ui::sendMessage(&empty, WM_GETTEXTLENGTH), 0);
    EXPECT_EQ(qx::ui::sendMessage(&empty, WM_GETTEXT, sizeof buffer, qx::ui::toLParam(buffer)), 0);
    EXPECT_EQ(std::string(buffer), "");
}

TEST_F(BandTest, FilterDescriptionJoinsTheTextsAsTheyStand)
{
    CFlgFilterDlg filter(kSentenceFilter, nullptr);
    ASSERT_TRUE(filter.Create(&view));
    EXPECT_EQ(filter.Description(),
              "Klienci o statusie: (dowolny), obsługiwani programem:(dowolny program), z grupy:VIP");
}

// On a coloured band the labels keep the dialog's text colours (grey when disabled) over the filter's
// own colour entry.
TEST_F(BandTest, FilterLabelsKeepTheDialogsTextColoursOverTheFiltersColour)
{
    using qx::controls::CVelStock;
    CFlgFilterDlg filter(kFilter, nullptr);
    filter.SetColorWindowBkgnd(static_cast<UINT>(-1));
    filter.m_nBkColor = 16;
    ASSERT_TRUE(filter.Create(&view));
    filter.item(4002)->setEnabled(false);
    const auto enabled = qx::controls::QueryCtlColors(filter.item(4001), WM_CTLCOLORSTATIC);
    const auto disabled = qx::controls::QueryCtlColors(filter.item(4002), WM_CTLCOLORSTATIC);
    EXPECT_EQ(enabled.text, CVelStock::GetColor(qx::controls::VEL_COLOR_BTNTEXT));
    EXPECT_EQ(disabled.text, QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    for (const auto& colours : {enabled, disabled}) {
        EXPECT_EQ(colours.background, CVelStock::GetColor(16));
        EXPECT_EQ(colours.brush.color(), CVelStock::GetColor(16));
    }
    filter.DestroyWindow();
}

TEST_F(BandTest, FilterBandKeepsItsHeightInALowRectangle)
{
    CFlgFilterDlg filter(kFilter, nullptr);
    ASSERT_TRUE(filter.Create(&view));
    const int height = filter.m_nInitHeight;
    SizeParentParams layout{QRect(3, 20, 500, height / 2), QSize(0, 0), true};
    qx::ui::sendMessage(&filter, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    EXPECT_EQ(filter.geometry(), QRect(3, 20, 500, height));
    EXPECT_EQ(layout.rect.top(), 20 + height);
    EXPECT_EQ(layout.total.height(), height);
}

// ---- title strip

class Associations : public CFlgAssocSvc {
public:
    HRESULT PrepareAssociations() override { return prepared; }
    HRESULT OpenAssociation(REFCLSID, const Variant& params) override
    {
        opened.push_back(params.toText());
        return S_OK;
    }
    HRESULT prepared = S_OK;
    std::vector<std::string> opened;
};

TEST_F(BandTest, TitleCaptionIsTheButtonTextLightenedTowardWhite)
{
    const QPalette original = QApplication::palette();
    QPalette palette = original;
    palette.setColor(QPalette::ButtonText, Qt::black);
    QApplication::setPalette(palette);
    CFlgTitleWnd title(kTitle, nullptr);
    title.m_nCaptionId = kCaption;
    ASSERT_TRUE(title.Create(&view));
    ASSERT_EQ(qx::controls::GetSysColor(qx::controls::COLOR_BTNTEXT), QColor(Qt::black));
    EXPECT_EQ(qx::controls::QueryCtlColors(title.item(kCaption), WM_CTLCOLORSTATIC).text, QColor(89, 89, 89));
    EXPECT_EQ(qx::controls::QueryCtlColors(title.item(ID_OBJECT_ADD), WM_CTLCOLORSTATIC).text, QColor(Qt::black));
    QApplication::setPalette(original);
}

TEST_F(BandTest, TitleOffersTheAssociatedServicesUnderItsCaption)
{
    Associations associations;
    CFlgTitleWnd title(kTitle, nullptr);
    title.m_nCaptionId = kCaption;
    title.SetAssociations(&associations);
    ASSERT_TRUE(title.Create(&view));
    QWidget* caption = title.item(kCaption);
    const auto ask = [&](UINT code, NMHDR& header) {
        header = {caption, static_cast<std::uintptr_t>(kCaption), code};
        return qx::ui::sendMessage(&title, WM_NOTIFY, kCaption, qx::ui::toLParam(&header));
    };
    NMFLGLINKMENU menu;
    EXPECT_EQ(ask(FLG_LINKN_MENU, menu.hdr), 1);
    EXPECT_EQ(menu.hMenu, associations.AssociationMenu());
    associations.prepared = E_FAIL;
    menu.hMenu = nullptr;
    EXPECT_EQ(ask(FLG_LINKN_MENU, menu.hdr), -1);
    EXPECT_EQ(menu.hMenu, nullptr);
    // A strip without a caption control takes no notice of them.
    title.m_nCaptionId = -1;
    associations.prepared = S_OK;
    EXPECT_EQ(ask(FLG_LINKN_MENU, menu.hdr), 0);
}

TEST_F(BandTest, TitleLinkClickIsACommandOfTheMainWindow)
{
    qx::ui::Application::instance()->setMainWindow(&view);
    CFlgTitleWnd title(kTitle, nullptr);
    ASSERT_TRUE(title.Create(&view));
    NMHDR click{title.item(ID_OBJECT_ADD), ID_OBJECT_ADD, FLG_LINKN_ACTIVATE};
    qx::ui::sendMessage(&title, WM_NOTIFY, ID_OBJECT_ADD, qx::ui::toLParam(&click));
    // A link of the strip's own command, named by the derived strip, is carried out alike; another
    // link is left to itself.
    constexpr UINT ownCommand = 16508;
    title.AddCommandLinks({ownCommand});
    NMHDR own{title.item(ID_OBJECT_ADD), ownCommand, FLG_LINKN_ACTIVATE};
    qx::ui::sendMessage(&title, WM_NOTIFY, ownCommand, qx::ui::toLParam(&own));
    NMHDR other{title.item(ID_OBJECT_ADD), ownCommand + 1, FLG_LINKN_ACTIVATE};
    qx::ui::sendMessage(&title, WM_NOTIFY, ownCommand + 1, qx::ui::toLParam(&other));
    qx::ui::Application::instance()->setMainWindow(nullptr);
    EXPECT_EQ(viewLog, (std::vector<std::string>{std::to_string(WM_COMMAND) + ":" + std::to_string(ID_OBJECT_ADD),
                                                 std::to_string(WM_COMMAND) + ":" + std::to_string(ownCommand)}));
}

// ---- details under a list

class DetailsPage : public CFlgPropGridPage {
public:
    DetailsPage() : CFlgPropGridPage(kDetailsPage) {}
    void ReloadPage() override { reloads.push_back(m_varId.toText()); }
    std::vector<std::string> reloads;
};

class Details : public CFlgPropGridDlg {
public:
    explicit Details(UINT templateId) : CFlgPropGridDlg(templateId, nullptr)
    {
        AddPage(&first);
        AddPage(&second);
    }
    DetailsPage first;
    DetailsPage second;
};

TEST_F(BandTest, DetailsDockUnderTheListAndGiveWayInALowView)
{
    auto* list = new QWidget(&view);
    qx::ui::setControlId(list, kMainPaneId);
    Details details(kDetails);
    ASSERT_TRUE(details.Create(&view));
    EXPECT_EQ(qx::ui::windowText(qx::ui::dialogItem(&view, kPropGridHeadId)), "Dodatkowe informacje");
    ASSERT_NE(qx::ui::dialogItem(&view, kPropGridFootId), nullptr);
    const int band = details.height();
    repositionBars(&view, 0, 0xFFFF, kMainPaneId, QRect(0, 0, 600, 400), false);
    EXPECT_EQ(details.geometry(), QRect(0, 400 - band, 600, band));
    EXPECT_EQ(details.Head()->geometry(), QRect(0, 400 - band - 15, 600, 15));
    EXPECT_EQ(list->geometry(), QRect(0, 0, 600, 400 - band - 15 - 2));
    // Lower than the band and a hundred pixels: the list keeps all but the gap.
    repositionBars(&view, 0, 0xFFFF, kMainPaneId, QRect(0, 0, 600, band + 99), false);
    EXPECT_EQ(details.height(), 0);
    EXPECT_EQ(details.Head()->height(), 0);
    EXPECT_EQ(list->height(), band + 99 - 2);
    // Hidden, the band takes no room and the head sits at the bottom.
    details.hide();
    repositionBars(&view, 0, 0xFFFF, kMainPaneId, QRect(0, 0, 600, 400), false);
    EXPECT_EQ(details.Head()->geometry(), QRect(0, 385, 600, 15));
    QWidget other;
    Details named(kNamedDetails);
    ASSERT_TRUE(named.Create(&other));
    EXPECT_EQ(qx::ui::windowText(qx::ui::dialogItem(&other, kPropGridHeadId)), "Szczegóły");
}

TEST_F(BandTest, DetailsFollowTheListsRowOnTheVisiblePageOnly)
{
    Details details(kDetails);
    ASSERT_TRUE(details.Create(&view));
    view.show();
    Variant id(std::int32_t{7});
    qx::ui::sendMessage(&details, WM_FLG_ROWCHANGED, kMainPaneId, qx::ui::toLParam(&id));
    EXPECT_EQ(details.first.reloads, std::vector<std::string>{"7"});
    EXPECT_TRUE(details.second.reloads.empty());
    EXPECT_TRUE(details.second.m_bReloadPending);
    EXPECT_EQ(details.second.m_varId.toText(), "7");
    EXPECT_FALSE(details.first.m_bReloadPending);
}

TEST_F(BandTest, DetailsHeadIsAButtonOfTheView)
{
    Details details(kDetails);
    ASSERT_TRUE(details.Create(&view));
    view.show();
    CFlgPropGridHeadWnd* head = details.Head();
    head->resize(200, 15);
    const std::string clicked = std::to_string(WM_COMMAND) + ":" + std::to_string(kPropGridHeadId);
    QTest::mouseClick(head, Qt::LeftButton);
    ASSERT_EQ(viewLog, std::vector<std::string>{clicked});
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_A}) QTest::keyClick(head, key);
    EXPECT_EQ(viewLog, (std::vector<std::string>{clicked, clicked, clicked}));
}

} // namespace
} // namespace qx::flg::testing
