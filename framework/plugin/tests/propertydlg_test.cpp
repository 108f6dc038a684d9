// Tabbed dialogs: pages made when first shown, the page keys, pages that refuse to be left, errors
// on pages never shown, and the apply of a record's tabbed dialog with its shared errors.

#include "flg_test_support.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/core/ctlcolor.h"
#include "controls/views/stock.h"
#include "framework/plugin/object/objpropertydlg.h"
#include "framework/plugin/object/pagecolors.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtTest/QTest>

#include "controls/views/balloonhelp.h"

#include <gtest/gtest.h>

namespace qx::flg::testing {
namespace {

using qx::com::Variant;

// Builds small tabbed dialogs on templates registered under these numbers and works them with key
// events, WM_COMMAND messages and direct calls. Sheet owns plain pages and counts the commands it
// receives, as each page does; its shown() reads the visible page from the windows and holds it
// against the current tab. OrderSheet lays two pages over one order, and HandleApply takes their
// texts through the order's recordset to the database or leaves errors on the order. The fixtures
// register the templates first, and the dialogs are modeless, so a test runs on while they stand.
constexpr UINT kSheet = 300;
constexpr UINT kSheetWithPlaceholder = 301;
constexpr UINT kAmountPage = 310;
constexpr UINT kAddressPage = 311;
constexpr UINT kRemarksPage = 312;
constexpr int kAmountEdit = 3101;
constexpr int kPlaceholder = 3000;
// A command every page and the dialog answer.
constexpr UINT kSharedCommand = 3200;

void registerSheetTemplates()
{
    using qx::controls::RegisterDialogTemplate;
    using qx::controls::TemplateKey;
    const auto sheet = [](bool placeholder) {
        qx::ui::DialogTemplate t{"Karta", {240, 150}, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, {}};
        t.items.push_back({"SysTabControl32", "", static_cast<int>(kPropertyTabId), {5, 5, 230, 120}, kTabStopChild});
        // Lies within the tabs: it reaches from 10,30 to 230,120, and they reach from 5,5 to
        // 235,125.
        if (placeholder) t.items.push_back({"Static", "", kPlaceholder, {10, 30, 220, 90}, WS_CHILD | WS_VISIBLE});
        t.items.push_back({"Button", "OK", IDOK, {130, 130, 50, 14}, kTabStopChild | BS_DEFPUSHBUTTON});
        t.items.push_back({"Button", "Anuluj", IDCANCEL, {185, 130, 50, 14}, kTabStopChild});
        return t;
    };
    RegisterDialogTemplate(TemplateKey(kSheet), sheet(false));
    RegisterDialogTemplate(TemplateKey(kSheetWithPlaceholder), sheet(true));
    const auto page = [](const char* caption, int edit) {
        return qx::ui::DialogTemplate{caption,
                                      {210, 80},
                                      WS_CHILD,
                                      8,
                                      {{"Static", "Wartość:", 0xFFFF, {7, 9, 40, 8}, kTabStopChild},
                                       {"Edit", "", edit, {50, 7, 140, 12}, kTabStopChild | WS_BORDER}}};
    };
    RegisterDialogTemplate(TemplateKey(kAmountPage), page("Kwota", kAmountEdit));
    RegisterDialogTemplate(TemplateKey(kAddressPage), page("Adres", 3111));
    // No caption here, so the tab text of this page has to come from the page itself, "Uwagi" in
    // Sheet.
    RegisterDialogTemplate(TemplateKey(kRemarksPage), page("", 3121));
    // The order's name page carries the order's own dialog number, under which the record reports
    // a missing name.
    RegisterDialogTemplate(TemplateKey(kOrderDialog), page("Nazwa", static_cast<int>(kOrderNameControl)));
}

class Page : public CFlgPropertyPage {
public:
    Page(UINT templateId, std::string caption = {}) : CFlgPropertyPage(templateId), caption_(std::move(caption))
    {
        onCommand(kSharedCommand, [this] { ++commands; });
        // Pages answer IDOK too, so that a count that does not move proves the dialog kept its own
        // button from them.
        onCommand(IDOK, [this] { ++commands; });
    }
    std::string GetCaption() override { return caption_; }
    bool OnKillActive() override { return mayLeave; }

    bool mayLeave = true;
    int commands = 0;

private:
    std::string caption_;
};

class Sheet : public CFlgPropertyDlg {
public:
    Sheet(int initialPage, int pages, UINT templateId = kSheet, int placeholder = -1)
        : CFlgPropertyDlg(templateId, nullptr, initialPage, placeholder)
    {
        onCommand(kSharedCommand, [this] { ++commands; });
        // Three templates, so a sheet can have at most three pages; a higher count would read past
        // the array.
        const UINT templates[] = {kAmountPage, kAddressPage, kRemarksPage};
        for (int i = 0; i < pages; ++i) {
            // The third page alone brings a caption; the empty one of the others lets the
            // template's caption stand on the tab.
            m_pages.push_back(std::make_unique<Page>(templates[i], i == 2 ? "Uwagi" : ""));
            // AddPage gets a plain pointer; m_pages keeps the ownership.
            AddPage(m_pages.back().get());
        }
    }
    bool CanLeavePage(int) override { return mayLeave; }
    Page& page(int i) { return *m_pages[static_cast<std::size_t>(i)]; }
    // Index of the page on view, or -1 when there is none. It also fails the test if two pages are
    // visible or if the current tab is a different one.
    int shown()
    {
        int visible = -1;
        for (int i = 0; i < GetPageCount(); ++i)
            if (page(i).isCreated() && page(i).isVisibleTo(this)) {
                EXPECT_EQ(visible, -1) << "two pages shown";
                visible = i;
            }
        EXPECT_EQ(visible, m_wndTab.Tabs()->currentIndex());
        return visible;
    }
    bool key(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Handed straight to the tabs, so neither focus nor an active window is needed; the result
        // tells whether the key was consumed.
        return m_wndTab.PreTranslateKeys(&event);
    }

    bool mayLeave = true;
    int commands = 0;

private:
    std::vector<std::unique_ptr<Page>> m_pages;
};

class PropertyDialogTest : public ::testing::Test {
protected:
    void SetUp() override { registerSheetTemplates(); }
    FlgHost host;
};

TEST_F(PropertyDialogTest, PagesAreMadeWhenFirstShownInTheTabsPlace)
{
    // Pairs of the initial page asked for and the page that comes up: 2 gives 2, and -1, which
    // asks for none, gives the first page.
    for (const auto& [initial, first] : {std::pair{2, 2}, std::pair{-1, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(initial);
        Sheet sheet(initial, 3);
        // Before the tabs have their window the active page is the pending one, when there is one.
        EXPECT_EQ(sheet.GetActivePage(), initial < 0 || initial >= 3 ? nullptr : &sheet.page(initial));
        ASSERT_TRUE(sheet.CreateModeless());
        EXPECT_EQ(sheet.shown(), first);
        // The other two pages have no window yet.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sheet.page(i).isCreated(), i == first);
        QTabBar* tabs = sheet.m_wndTab.Tabs();
        // Tabs carry the page's caption, or its template's when it has none.
        EXPECT_EQ(tabs->tabText(0).toStdString(), "Kwota");
        EXPECT_EQ(tabs->tabText(2).toStdString(), "Uwagi");
        EXPECT_TRUE(tabs->geometry().contains(sheet.page(first).geometry()));
        // The tab bar's rectangle covers the page area too, so the page lies inside it but starts
        // lower, leaving the tabs uncovered.
        EXPECT_GT(sheet.page(first).geometry().top(), tabs->geometry().top());
        sheet.DestroyWindow();
    }
    // An initial page beyond the pages shows none; a click on the tab that stands current brings
    // its page up.
    Sheet beyond(7, 3);
    ASSERT_TRUE(beyond.CreateModeless());
    beyond.show();
    // The click below needs a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beyond));
    EXPECT_EQ(beyond.m_wndTab.GetCurPage(), -1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(beyond.page(i).isCreated()) << i;
    QTabBar* beyondTabs = beyond.m_wndTab.Tabs();
    // QTabBar reports no change of index when the current tab is clicked, so the page has to come
    // from the click itself.
    QTest::mouseClick(beyondTabs, Qt::LeftButton, Qt::NoModifier, beyondTabs->tabRect(beyondTabs->currentIndex()).center());
    EXPECT_EQ(beyond.shown(), beyondTabs->currentIndex());
    beyond.DestroyWindow();
    Sheet empty(0, 0);
    ASSERT_TRUE(empty.CreateModeless());
    EXPECT_EQ(empty.m_wndTab.GetCurPage(), -1);
    // With no pages there is nothing to step to, and the key is left for others.
    EXPECT_FALSE(empty.key(Qt::Key_PageDown, Qt::ControlModifier));
}

// An edit that cannot be typed into (read-only or disabled) asks for the colours of static text and
// gets the page's, from the page and from the dialog alike.
TEST_F(PropertyDialogTest, EditsThatCannotBeTypedIntoTakeThePageColours)
{
    using qx::controls::CVelStock;
    using qx::controls::QueryCtlColors;
    Sheet sheet(0, 1);
    ASSERT_TRUE(sheet.CreateModeless());
    QWidget* edit = sheet.page(0).item(kAmountEdit);
    ASSERT_NE(edit, nullptr);
    const QColor pageColour = CVelStock::GetColor(PageColorIndex(&sheet.page(0)));
    const QColor dialogColour = CVelStock::GetColor(PageColorIndex(&sheet));
    // If the edit's usual background were the page's colour already, the comparisons below would
    // prove nothing.
    ASSERT_NE(QueryCtlColors(edit, WM_CTLCOLOREDIT).background, pageColour);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    const QColor black = CVelStock::GetColor(qx::controls::VEL_COLOR_BTNTEXT);
    // Stays in force through both rounds: the first has an edit that is only read-only, the second
    // one that is disabled as well.
    qx::ui::sendMessage(edit, EM_SETREADONLY, 1);
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        edit->setEnabled(enabled);
        const auto fromPage = QueryCtlColors(edit, WM_CTLCOLORSTATIC);
        EXPECT_EQ(fromPage.background, pageColour);
        // The background is the same in both rounds, but the text turns grey only when the edit is
        // disabled.
        EXPECT_EQ(fromPage.text, enabled ? black : grey);
        // The third argument puts the question to the dialog instead of the page that holds the
        // edit.
        const auto fromDialog = QueryCtlColors(edit, WM_CTLCOLORSTATIC, &sheet);
        EXPECT_EQ(fromDialog.background, dialogColour);
        EXPECT_EQ(fromDialog.brush.color(), dialogColour);
        EXPECT_EQ(fromDialog.text, enabled ? black : grey);
    }
    sheet.DestroyWindow();
}

TEST_F(PropertyDialogTest, DialogThatGoesWithItsWindowOpenLeavesItsPagesWhole)
{
    // Lives on the test's stack and outlasts the sheet, which is made without pages of its own.
    Page page(kAmountPage);
    auto sheet = std::make_unique<Sheet>(0, 0);
    sheet->AddPage(&page);
    ASSERT_TRUE(sheet->CreateModeless());
    ASSERT_EQ(page.parentWidget(), sheet.get());
    // Destroying a Qt widget deletes its children. The page has become a child of the sheet, so it
    // must be detached first, or it would be deleted although it is a local variable.
    sheet.reset();
    EXPECT_EQ(page.parentWidget(), nullptr);
    // The page's controls must have survived too, not just the page.
    EXPECT_EQ(qx::ui::windowText(page.item(kAmountEdit)), "");
}

TEST_F(PropertyDialogTest, KeysStepThroughThePagesAndChooseByNumber)
{
    struct Case {
        int pages;
        int start;
        int key;
        Qt::KeyboardModifiers modifiers;
        int shown;
        bool consumed;
    };
    // Steps wrap round: page 2 of three goes on to 0, and 0 goes back to 2. Alt with a digit
    // counts from one, so Alt+2 shows index 1, while Alt+3 on two pages, Alt+0 and a digit of the
    // keypad are not consumed. On a single page Ctrl+Tab is consumed without effect, but
    // Ctrl+PageDown is let through. Qt reports Shift+Tab as Key_Backtab.
    const Case cases[] = {
        {3, 2, Qt::Key_PageDown, Qt::ControlModifier, 0, true},
        {3, 0, Qt::Key_PageUp, Qt::ControlModifier, 2, true},
        {3, 0, Qt::Key_Tab, Qt::ControlModifier, 1, true},
        {3, 0, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2, true},
        {1, 0, Qt::Key_Tab, Qt::ControlModifier, 0, true},
        {1, 0, Qt::Key_PageDown, Qt::ControlModifier, 0, false},
        {2, 0, Qt::Key_2, Qt::AltModifier, 1, true},
        {2, 0, Qt::Key_3, Qt::AltModifier, 0, false},
        {2, 1, Qt::Key_0, Qt::AltModifier, 1, false},
        {2, 0, Qt::Key_2, Qt::AltModifier | Qt::KeypadModifier, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pages << " pages from " << c.start << ", key " << c.key);
        Sheet sheet(c.start, c.pages);
        ASSERT_TRUE(sheet.CreateModeless());
        EXPECT_EQ(sheet.key(c.key, c.modifiers), c.consumed);
        EXPECT_EQ(sheet.shown(), c.shown);
        sheet.DestroyWindow();
    }
}

TEST_F(PropertyDialogTest, PageOrDialogThatRefusesKeepsItsTab)
{
    Sheet sheet(0, 3);
    ASSERT_TRUE(sheet.CreateModeless());
    const QRect place = sheet.page(0).geometry();
    sheet.page(0).mayLeave = false;
    // Changes the tab as a click would. After the refusal the tab bar must be back at 0 as well,
    // which shown() checks.
    sheet.m_wndTab.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(sheet.shown(), 0);
    // A page that refuses stops the key too, and the key counts as not consumed.
    EXPECT_FALSE(sheet.key(Qt::Key_PageDown, Qt::ControlModifier));
    sheet.page(0).mayLeave = true;
    // Now the page agrees and the dialog alone refuses, so the two checks are seen apart.
    sheet.mayLeave = false;
    sheet.m_wndTab.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(sheet.shown(), 0);
    // Keys ask only the page.
    EXPECT_TRUE(sheet.key(Qt::Key_PageDown, Qt::ControlModifier));
    EXPECT_EQ(sheet.shown(), 1);
    // Every later page takes exactly the place of the page it replaces.
    EXPECT_EQ(sheet.page(1).geometry(), place);
    sheet.DestroyWindow();
}

TEST_F(PropertyDialogTest, FirstPageTakesThePlaceholdersPlace)
{
    Sheet sheet(0, 2, kSheetWithPlaceholder, kPlaceholder);
    ASSERT_TRUE(sheet.CreateModeless());
    QWidget* placeholder = sheet.item(kPlaceholder);
    ASSERT_NE(placeholder, nullptr);
    // The placeholder only lends its rectangle; left visible, it would lie in the same place as
    // the page.
    EXPECT_FALSE(placeholder->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.page(0).geometry(), placeholder->geometry());
    sheet.DestroyWindow();
}

// Typed as a user types: the shown page stands just before the tabs, so Tab goes from its field to
// the tabs and on to OK, and Shift+Tab back, on the first page and on a page made later.
TEST_F(PropertyDialogTest, TheShownPageComesJustBeforeTheTabsInTabOrder)
{
    Sheet sheet(0, 2);
    ASSERT_TRUE(sheet.CreateModeless());
    sheet.show();
    // Qt gives keyboard focus only within the active window, and the key presses below go to the
    // focus widget.
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QTabBar* tabs = sheet.m_wndTab.Tabs();
    // Sends the key to whichever widget has the focus and returns the one that has it afterwards.
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        return QApplication::focusWidget();
    };
    // The second round covers a page made after the tabs and buttons, which Qt would by default
    // put at the end of the tab order.
    for (const auto& [page, field] : {std::pair{0, kAmountEdit}, std::pair{1, 3111}}) {
        SCOPED_TRACE(page);
        tabs->setCurrentIndex(page);
        ASSERT_EQ(sheet.shown(), page);
        sheet.page(page).item(field)->setFocus();
        EXPECT_EQ(press(Qt::Key_Tab), tabs);
        EXPECT_EQ(press(Qt::Key_Tab), sheet.item(IDOK));
        EXPECT_EQ(press(Qt::Key_Backtab), tabs);
        EXPECT_EQ(press(Qt::Key_Backtab), sheet.page(page).item(field));
    }
    sheet.DestroyWindow();
}

TEST_F(PropertyDialogTest, DialogCommandsStayWithTheDialogOthersTryThePageFirst)
{
    Sheet sheet(0, 2);
    ASSERT_TRUE(sheet.CreateModeless());
    // Both the page and the sheet have a handler for this command. The page is asked first and the
    // command ends there, so the counts are 1 and 0.
    qx::ui::sendMessage(&sheet, WM_COMMAND, MAKEWPARAM(kSharedCommand, 0), 0);
    EXPECT_EQ(sheet.page(0).commands, 1);
    EXPECT_EQ(sheet.commands, 0);
    // The page has a handler for IDOK as well, yet its count stays at 1.
    qx::ui::sendMessage(&sheet, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_EQ(sheet.page(0).commands, 1);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(PropertyDialogTest, ErrorOnAPageNeverShownBringsThatPageForward)
{
    Sheet sheet(0, 3);
    ASSERT_TRUE(sheet.CreateModeless());
    qx::controls::FLG_OBJECT_ERROR_INFO error;
    error.nCtrlID = 3111;
    // The template tells which page the error belongs to, the control number which field on it;
    // here that is page 1 and its edit 3111.
    error.lpszTemplate = qx::controls::TemplateKey(kAddressPage);
    error.strMessage = "Brak adresu.";
    // Put into the list by hand, so that ShowErrors is tested without a save.
    sheet.GetErrorsArray()->push_back(error);
    sheet.ShowErrors();
    EXPECT_EQ(sheet.shown(), 1);
    // QWidget::focusWidget gives the child last given the focus within the page, so the check does
    // not need an active window.
    EXPECT_EQ(sheet.page(1).focusWidget(), sheet.page(1).item(3111));
    EXPECT_FALSE(sheet.page(2).isCreated());
    sheet.DestroyWindow();
}

// Only an error of no control and no template is the dialog's balloon: one that names the dialog's
// own template marks its control in the record's window and shows no balloon.
TEST_F(PropertyDialogTest, OnlyAnErrorWithoutControlAndTemplateIsABalloon)
{
    Sheet sheet(0, 2);
    ASSERT_TRUE(sheet.CreateModeless());
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own);
        // The open balloons are kept for the whole program, so one left from an earlier round
        // would falsify the check below.
        for (qx::controls::CBalloonHelp* balloon : qx::controls::CBalloonHelp::OpenBalloons()) delete balloon;
        qx::controls::FLG_OBJECT_ERROR_INFO error;
        error.nCtrlID = 0;
        if (own) error.lpszTemplate = sheet.GetTemplateName();
        error.hDlg = &sheet;
        error.strMessage = "Błąd całej karty.";
        sheet.SendErrorMsgToCtrl(error);
        // With the sheet's own template the list must be empty; without control and template it
        // must hold a balloon. Both are the value of own.
        EXPECT_EQ(qx::controls::CBalloonHelp::OpenBalloons().empty(), own);
    }
    for (qx::controls::CBalloonHelp* balloon : qx::controls::CBalloonHelp::OpenBalloons()) delete balloon;
    sheet.DestroyWindow();
}

// ---- a record's tabbed dialog

class AmountPage : public CFlgObjectPropertyPage {
public:
    using CFlgObjectPropertyPage::CFlgObjectPropertyPage;
    void OnLoadData(qx::controls::CFlgDataExchange& dx) override
    {
        qx::controls::DLX_Text(dx, kAmountEdit, m_pObject->Rows(kOrder)->fields()["qzl_Kwota"].value().toText());
    }
    // Reads the field as text first and converts it only after the characters have been checked.
    // Bad input leaves an error and returns before the record is touched, so the old amount stays.
    void OnSaveData(qx::controls::CFlgDataExchange& dx) override
    {
        if (failure) throw qx::base::Error(E_FAIL, "Zapis strony przerwany.");
        std::string text;
        qx::controls::DSX_Text(dx, kAmountEdit, text);
        // Lets through digits and the decimal comma: "12,5" passes, "dużo" does not.
        if (text.find_first_not_of("0123456789,") != std::string::npos) {
            dx.AddError(static_cast<UINT>(kAmountEdit), "Błędna kwota.");
            return;
        }
        qx::com::Currency amount;
        if (!text.empty()) qx::controls::DSX_Text(dx, kAmountEdit, amount);
        auto master = m_pObject->Rows(kOrder);
        // An empty field is stored as NULL, not as an amount of zero.
        master->fields()["qzl_Kwota"].setValue(text.empty() ? Variant::null() : Variant(amount));
        master->update();
    }
    bool failure = false;
};

using NamePage = OrderNameExchange<CFlgObjectPropertyPage>;

class OrderSheet : public CFlgObjectPropertyDlg {
public:
    explicit OrderSheet(CComFlgObject* order)
        : CFlgObjectPropertyDlg(order, kSheet, nullptr), amount(order, kAmountPage), name(order, kOrderDialog)
    {
        // The order of these calls gives the page numbers the tests use: 0 for the amount, 1 for
        // the name.
        AddPage(&amount);
        AddPage(&name);
    }
    // The page must have been made already, since its controls do not exist before that.
    void setText(CFlgDialog& page, int id, const char* text) { qx::ui::setWindowText(page.item(id), text); }

    AmountPage amount;
    NamePage name;
};

class ObjectSheetTest : public ::testing::Test {
protected:
    void SetUp() override { registerSheetTemplates(); }
    // Each message ends in a semicolon, so a comparison with the whole string also proves how many
    // errors there are.
    std::string errors(CComFlgObject& order)
    {
        std::string text;
        for (const auto& error : *order.Errors()) text += error.strMessage + ";";
        return text;
    }
    OrderDatabase db;
};

TEST_F(ObjectSheetTest, MissingNameOnTheSecondPageBringsItForwardThenBothPagesSave)
{
    auto order = qx::com::makeObject<CTestZlecenie>();
    ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
    OrderSheet sheet(order.get());
    ASSERT_TRUE(sheet.CreateModeless());
    sheet.setText(sheet.amount, kAmountEdit, "12,5");
    // The name page has no window yet. The record's own validation reports the missing name, and
    // the error's template leads to page 1, which is made to show it.
    EXPECT_FALSE(sheet.HandleApply());
    EXPECT_EQ(sheet.m_wndTab.GetCurPage(), 1);
    EXPECT_EQ(sheet.name.focusWidget(), sheet.name.item(kOrderNameControl));
    EXPECT_EQ(errors(*order), "Proszę podać nazwę zlecenia.;");

    // An error of the first page stays when the second saves after it.
    sheet.setText(sheet.amount, kAmountEdit, "dużo");
    sheet.setText(sheet.name, kOrderNameControl, "Zlecenie z karty");
    EXPECT_FALSE(sheet.HandleApply());
    EXPECT_EQ(errors(*order), "Błędna kwota.;");
    EXPECT_EQ(sheet.m_wndTab.GetCurPage(), 0);

    sheet.setText(sheet.amount, kAmountEdit, "12,5");
    EXPECT_TRUE(sheet.HandleApply());
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie z karty|NULL|12,5|0|\n");
    sheet.DestroyWindow();
}

TEST_F(ObjectSheetTest, PageNeverShownKeepsTheRecordsValuesAndARecordOnlyShownSavesNothing)
{
    db.storeOrder();
    auto order = qx::com::makeObject<CTestZlecenie>();
    ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    {
        OrderSheet shown(order.get());
        ASSERT_TRUE(shown.CreateModeless());
        shown.setText(shown.amount, kAmountEdit, "99");
        // The apply succeeds though nothing is saved; the row still has 12,5 and not 99.
        EXPECT_TRUE(shown.HandleApply());
        shown.DestroyWindow();
    }
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie A|40|12,5|1|\n");

    // Puts the loaded record into editing before a new sheet is made for it, so this time the
    // apply writes.
    ASSERT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
    OrderSheet sheet(order.get());
    ASSERT_TRUE(sheet.CreateModeless());
    sheet.setText(sheet.amount, kAmountEdit, "99");
    EXPECT_TRUE(sheet.HandleApply());
    // Only the amount changed. The name page was never made, so "Zlecenie A" must not be
    // overwritten with an empty text.
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie A|40|99|1|\n");
    sheet.DestroyWindow();
    static_cast<IFlgItem*>(order.get())->EndEdit();
}

TEST_F(ObjectSheetTest, PageWhoseSaveFailsStopsTheApplyAndSaysWhy)
{
    auto order = qx::com::makeObject<CTestZlecenie>();
    ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
    OrderSheet sheet(order.get());
    ASSERT_TRUE(sheet.CreateModeless());
    // Brings the name page into being, so that its field can be filled. The amount page was made
    // with the sheet, so its save takes part in the apply.
    sheet.m_wndTab.SetActivePageIndex(1);
    sheet.setText(sheet.name, kOrderNameControl, "Zlecenie");
    sheet.amount.failure = true;
    EXPECT_FALSE(sheet.HandleApply());
    EXPECT_NE(errors(*order).find("Zapis strony przerwany."), std::string::npos) << errors(*order);
    // The name was valid, so nothing but the page's failure kept the record out of the table.
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "");
    sheet.DestroyWindow();
}

// An order whose dialogs carry a menu of its own.
class OrderWithMenu : public CTestZlecenie {
public:
    QMenu* GetDialogMenu() override
    {
        auto* menu = new QMenu;
        menu->addMenu("Zlecenie")->addAction("Przelicz");
        return menu;
    }
};

TEST_F(ObjectSheetTest, TheSheetNotItsPagesIsTheRecordsWindowAndCarriesItsMenu)
{
    auto order = qx::com::makeObject<OrderWithMenu>();
    ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
    OrderSheet sheet(order.get());
    ASSERT_TRUE(sheet.CreateModeless());
    // Shows the second page as well: with both made, either could have wrongly taken over as the
    // record's window or put up a menu.
    sheet.m_wndTab.SetActivePageIndex(1);
    ASSERT_TRUE(sheet.amount.isCreated() && sheet.name.isCreated());
    QWidget* window = nullptr;
    order->GetWindow(&window);
    EXPECT_EQ(window, &sheet);
    // Direct children only, so that a menu bar inside a page would not be counted as the sheet's.
    EXPECT_EQ(sheet.findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly).size(), 1);
    for (CFlgDialog* page : {static_cast<CFlgDialog*>(&sheet.amount), static_cast<CFlgDialog*>(&sheet.name)})
        EXPECT_TRUE(page->findChildren<QMenuBar*>().isEmpty());
    sheet.DestroyWindow();
    // The variable still holds the sheet, so a null afterwards must come from the order.
    order->GetWindow(&window);
    EXPECT_EQ(window, nullptr);
}

} // namespace
} // namespace qx::flg::testing
