// The frame's XML configuration: the ids the builders hand out, the failure order of a damaged item,
// accelerators, XPath look-ups, restoring the default, and the check that rejects a damaged file.

#include "frame/config/commandids.h"
#include "frame/config/frameconfig.h"
#include "frame/tests/frame_test_support.h"
#include "frame/window/servicebar.h"
#include "frame/window/shortcutbar.h"
#include "platform/base/files.h"
#include "platform/base/windows1250.h"
#include "platform/ui/menu.h"
#include "platform/ui/windowbase.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qx::frame {
namespace {

using testing::ConfigFile;
using testing::FrameTestApp;

// A main menu as the frame's resource has it: the View and Insert menus hold their placeholders.
struct MainMenu {
    // The order of the names is a contract with view() and insert(), which pick menus 1 and 2 by
    // position counted from zero; adding a menu in front of them would make both return the wrong
    // one.
    MainMenu()
    {
        for (const char* name : {"&Podmiot", "&Widok", "&Dodaj", "&Narzędzia", "Pomo&c"}) bar.addMenu(name);
        // Each placeholder carries the first id of its menu's range, the same id the first built
        // item takes. A test that finds ID_VIEW_FIRST in the menu must therefore look at the text
        // or the node as well to know that the build replaced the placeholder.
        ui::appendCommand(view(), ID_VIEW_FIRST, "Brak dostępnych serwisów");
        ui::appendCommand(insert(), ID_INSERT_FIRST, "Brak dostępnych elementów");
    }
    QMenu* view() { return ui::menuItemAt(&bar, 1)->menu(); }
    QMenu* insert() { return ui::menuItemAt(&bar, 2)->menu(); }
    QMenuBar bar;
};

// Records what the configuration sends the shortcut bar.
class BarRecorder : public ui::WindowT<QWidget> {
public:
    // lParam means something different for each message: a plain C string for a group, a pointer
    // to the CRtCfgNode for an item. The text is copied into `calls` at once, so the record stays
    // readable after the configuration frees its nodes. Returning true marks the message as
    // handled; the rest goes to the base window.
    bool windowProc(ui::MessageEvent& message) override
    {
        if (message.message == WM_BAR_ADDGROUP)
            calls.push_back("grupa " + std::string(reinterpret_cast<const char*>(message.lParam)));
        else if (message.message == WM_BAR_ADDITEM)
            calls.push_back(reinterpret_cast<const CRtCfgNode*>(message.lParam)->m_strLabel);
        else if (message.message == WM_BAR_REMOVEALL)
            calls.push_back("usuń");
        else
            return WindowCore::windowProc(message);
        return true;
    }
    // Messages in the order they arrived. A group is stored with the prefix "grupa " and an item
    // with its bare label, which lets a test tell which of the two messages carried a label.
    std::vector<std::string> calls;
};

// Flattens one level of a menu into pairs of command id and text; a submenu appears only as its
// own title. A separator is written as "-", and the text of an item keeps its tab and accelerator
// part.
std::vector<std::pair<UINT, std::string>> menuItems(const QMenu* menu)
{
    std::vector<std::pair<UINT, std::string>> items;
    for (QAction* action : menu->actions())
        items.emplace_back(ui::commandId(action), action->isSeparator() ? "-" : action->text().toStdString());
    return items;
}

TEST(FrameConfig, BuildersHandOutIdsInDocumentOrder)
{
    FrameTestApp app;
    // Only this service is registered. The document also names QxTest.Brak.1, which stays unknown
    // on purpose.
    const auto service = app.registerService("QxTest.Usluga.1");
    // The document mixes the cases that could shift the numbering: a hidden item, a pop-up inside
    // a pop-up, an element name in capitals, a separator, a second <menu_view>, a second <tree>,
    // and a group that follows a loose item.
    const ConfigFile file(R"(<cfg>
  <menu_view>
    <menu_item label="Pierwsza" progid="QxTest.Usluga.1"/>
    <menu_item label="Ukryta" visible="0"/>
    <MENU_POPUP label="Raporty">
      <menu_item label="Dzienny"/>
      <menu_popup label="Roczne"><menu_item label="Bilans"/></menu_popup>
    </MENU_POPUP>
    <menu_sep/>
    <menu_item label="Ostatnia"/>
  </menu_view>
  <menu_view><menu_item label="Druga lista, pomijana"/></menu_view>
  <tree><tree_node label="Kartoteki"><tree_item label="Usługa" progid="QxTest.Usluga.1"/>
        <tree_item label="Nieznana" progid="QxTest.Brak.1"/></tree_node></tree>
  <tree><tree_item label="Z drugiego drzewa"/></tree>
  <bar><bar_item label="Skrót"/><bar_group label="Grupa jako pozycja" image="1"/></bar>
</cfg>)");
    CRtFrameConfig config;
    ASSERT_TRUE(config.Load(file.path()));
    MainMenu menu;
    QTreeWidget tree;
    BarRecorder bar;
    ASSERT_TRUE(config.BuildHome());
    ASSERT_TRUE(config.BuildMenus(&menu.bar));
    ASSERT_TRUE(config.BuildTree(&tree));
    ASSERT_TRUE(config.BuildBar(&bar));

    // A hidden item takes no id; a pop-up takes its id before its children's.
    const std::vector<std::pair<UINT, std::string>> view = {
        {12289, "Pierwsza"}, {12290, "Raporty"}, {0, "-"}, {12294, "Ostatnia"}};
    // In document order the ids run Pierwsza 12289, Raporty 12290, Dzienny 12291, Roczne 12292,
    // Bilans 12293, Ostatnia 12294. The separator shows 0 and uses up no number, and the second
    // <menu_view> adds nothing to the list.
    EXPECT_EQ(menuItems(menu.view()), view);
    const QMenu* reports = ui::menuItemAt(menu.view(), 1)->menu();
    const std::vector<std::pair<UINT, std::string>> nested = {{12291, "Dzienny"}, {12292, "Roczne"}};
    EXPECT_EQ(menuItems(reports), nested);
    EXPECT_EQ(ui::commandId(ui::menuItemAt(ui::menuItemAt(reports, 1)->menu(), 0)), 12293u);
    // GetNode is the way back from a command id to its node, and it reaches nodes at any depth of
    // the pop-ups, here two levels down.
    EXPECT_EQ(config.GetNode(12293)->m_strLabel, "Bilans");
    // The Insert menu had no element: its placeholder stays.
    EXPECT_EQ(ui::commandId(ui::menuItemAt(menu.insert(), 0)), ID_INSERT_FIRST);

    // Both trees, one after the other; an item of a service nobody registered cannot be fired.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    const QTreeWidgetItem* branch = tree.topLevelItem(0);
    // A tree_node only groups its children, so its command is 0 and choosing it fires nothing.
    EXPECT_EQ(branch->data(0, kTreeCommandRole).toUInt(), 0u);
    EXPECT_EQ(branch->child(0)->data(0, kTreeCommandRole).toUInt(), 20481u);
    EXPECT_EQ(branch->child(1)->data(0, kTreeCommandRole).toUInt(), 0u);
    // The unknown service's item shows command 0 in the tree, yet its node still holds 20482. The
    // number is used up, which is why the item from the second tree gets 20483 and not 20482.
    EXPECT_EQ(config.GetNode(20482)->m_strLabel, "Nieznana");
    EXPECT_EQ(config.GetNode(20483)->m_strLabel, "Z drugiego drzewa");

    // A group after a first bar_item is an item itself.
    const std::vector<std::string> sent = {"usuń", "Skrót", "Grupa jako pozycja"};
    // The bar is emptied before anything is added, so a rebuild does not pile up on the old
    // content. The group's label comes without the "grupa " prefix, which proves it was sent as an
    // item.
    EXPECT_EQ(bar.calls, sent);
    EXPECT_EQ(config.GetNode(22529)->m_strLabel, "Grupa jako pozycja");

    EXPECT_TRUE(config.HasService(service));
    // The null id is answered with true here, so a true answer alone does not show that a real
    // service is configured.
    EXPECT_TRUE(config.HasService(GUID_NULL));
    // The document has no <home>, yet BuildHome succeeded and left a node with an empty label
    // under ID_HOME. After Clear the same look-up gives null, so callers must be ready for both
    // answers.
    EXPECT_EQ(config.GetNode(ID_HOME)->m_strLabel, "");
    config.Clear();
    EXPECT_EQ(config.GetNode(ID_HOME), nullptr);
}

// The bad values stand between good ones on purpose. "abc" for the style comes before progid and
// the accelerator, so a reader that stopped at the first bad attribute would lose the service and
// the key.
TEST(FrameConfig, ABadAttributeKeepsItsDefaultAndTheItemItsService)
{
    FrameTestApp app;
    app.registerService("QxTest.Usluga.1");
    const ConfigFile file(R"(<cfg><menu_view>
  <menu_item label="Zła" params="x" style="abc" progid="QxTest.Usluga.1" visible="1" accel_key="K"
             accel_modifier="2" image="cztery"/>
</menu_view></cfg>)");
    CRtFrameConfig config;
    ASSERT_TRUE(config.Load(file.path()));
    MainMenu menu;
    ASSERT_TRUE(config.BuildMenus(&menu.bar));
    const CRtCfgNode* node = config.GetNode(ID_VIEW_FIRST);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_strLabel, "Zła");
    EXPECT_EQ(node->m_varParams.toText(), "x");
    // Each unreadable number falls back to its own default: the style "abc" to 0, the image
    // "cztery" to -1, which stands for no picture.
    EXPECT_EQ(node->m_nStyle, 0);
    EXPECT_EQ(node->m_strProgId, "QxTest.Usluga.1");
    EXPECT_NE(node->m_clsid, GUID_NULL) << "the service can be fired";
    EXPECT_EQ(node->m_strAccelKey, "K");
    EXPECT_EQ(node->m_nImage, -1);
    ASSERT_NE(config.GetAccelerators(), nullptr);
    EXPECT_EQ(ui::menuItemAt(menu.view(), 0)->text().toStdString(), "Zła\tCtrl+K");

    // Nothing that makes the document unusable: the rest of the file serves.
    EXPECT_TRUE(config.Check().problems.empty());
}

TEST(FrameConfig, AcceleratorsAndTheirTexts)
{
    // One row gives the two attributes as written in the file, then the expected menu text, the
    // expected accelerator entry (flags and virtual key), and the Qt key press that has to match
    // that entry.
    struct Case {
        const char* key;
        int modifier;
        std::string text;
        unsigned char flags;
        std::uint16_t virtualKey;
        Qt::Key pressed;
        Qt::KeyboardModifiers with;
    };
    // The modifier is a sum of bits: 1 is Alt, 2 is Ctrl, 4 is Shift. So 7 = 1 + 2 + 4 sets all
    // three flags, while the text names them in the fixed order Ctrl, Alt, Shift. "k" and "K" give
    // the same virtual key 'K' and differ only in the text, which repeats the key as the file
    // spells it. Keys with names use the Polish words, such as "Dół" for VK_DOWN.
    const Case cases[] = {
        {"1", 1, "Klienci\tAlt+1", FVIRTKEY | 0x02 | FALT, '1', Qt::Key_1, Qt::AltModifier},
        {"k", 2, "Klienci\tCtrl+k", FVIRTKEY | 0x02 | FCONTROL, 'K', Qt::Key_K, Qt::ControlModifier},
        {"K", 2, "Klienci\tCtrl+K", FVIRTKEY | 0x02 | FCONTROL, 'K', Qt::Key_K, Qt::ControlModifier},
        {"F5", 0, "Klienci\tF5", FVIRTKEY | 0x02, VK_F1 + 4, Qt::Key_F5, Qt::NoModifier},
        {"Dół", 7, "Klienci\tCtrl+Alt+Shift+Dół", FVIRTKEY | 0x02 | FALT | FCONTROL | FSHIFT, VK_DOWN, Qt::Key_Down,
         Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier},
        {"Spacja", 4, "Klienci\tShift+Spacja", FVIRTKEY | 0x02 | FSHIFT, VK_SPACE, Qt::Key_Space, Qt::ShiftModifier},
    };
    FrameTestApp app;
    for (const Case& c : cases) {
        // Each case gets a document with a single item, so its accelerator is entry 0 and its id
        // is the first of the View range.
        const ConfigFile file(std::string("<cfg><menu_view><menu_item label=\"Klienci\" accel_key=\"") + c.key +
                              "\" accel_modifier=\"" + std::to_string(c.modifier) + "\"/></menu_view></cfg>");
        CRtFrameConfig config;
        ASSERT_TRUE(config.Load(file.path()));
        MainMenu menu;
        ASSERT_TRUE(config.BuildMenus(&menu.bar));
        EXPECT_EQ(ui::menuItemAt(menu.view(), 0)->text().toStdString(), c.text) << c.key;
        ASSERT_NE(config.GetAccelerators(), nullptr) << c.key;
        const auto& entries = config.GetAccelerators()->entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].fVirt, c.flags) << c.key;
        EXPECT_EQ(entries[0].key, c.virtualKey) << c.key;
        EXPECT_EQ(entries[0].cmd, ID_VIEW_FIRST);
        // The key the menu names runs the item; without its modifiers it is the focused control's.
        const QKeyEvent press(QEvent::KeyPress, c.pressed, c.with);
        EXPECT_EQ(config.GetAccelerators()->match(press), ID_VIEW_FIRST) << c.key;
        const QKeyEvent plain(QEvent::KeyPress, c.pressed, Qt::NoModifier);
        // F5 has no modifier, so its plain press is the very press that must match; the negative
        // check applies only to the other rows.
        if (c.with != Qt::NoModifier) {
            EXPECT_EQ(config.GetAccelerators()->match(plain), 0u) << c.key;
        }
    }
}

TEST(FrameConfig, TheDefaultConfigurationGivesTheServicesTheirKeysPlacesAndAssociations)
{
    FrameTestApp app;
    CRtFrameConfig config;
    ASSERT_TRUE(config.Load(qx::app::defaultConfigurationAddress()));
    EXPECT_TRUE(config.Check().problems.empty());
    MainMenu menu;
    QTreeWidget tree;
    BarRecorder bar;
    // The && chain stops at the first builder that fails, so the checks below run only when all
    // four parts were built.
    ASSERT_TRUE(config.BuildHome() && config.BuildMenus(&menu.bar) && config.BuildTree(&tree) && config.BuildBar(&bar));
    EXPECT_EQ(config.GetNode(ID_HOME)->m_strProgId, "Tarvik.Podmioty.1");
    EXPECT_EQ(ui::menuItemAt(menu.view(), 8)->text().toStdString(), "Administracja\tAlt+7");
    EXPECT_EQ(ui::menuItemAt(menu.view(), 3)->text().toStdString(), "Zadania") << "the tasks views have no key";
    // The ampersand of the label survives in the menu text, and the accelerator is added after a
    // tab.
    EXPECT_EQ(ui::menuItemAt(menu.insert(), 0)->text().toStdString(), "&Klienta\tCtrl+K");
    // The count covers the whole menu bar: the configuration keeps one accelerator table, not one
    // for each menu.
    EXPECT_EQ(config.GetAccelerators()->entries().size(), 8u);
    EXPECT_EQ(tree.topLevelItemCount(), 7) << "the tasks views are in the View menu alone";
    // The eight calls are the opening "usuń" and the seven shortcuts; a group message would make
    // it nine.
    EXPECT_EQ(bar.calls.size(), 8u);
    for (const char* service : {"Tarvik.Podmioty.1", "Tarvik.Klienci.1", "Tarvik.Atrybuty.1", "Tarvik.Zestawienia.1",
                                "Tarvik.Raporty.1", "Tarvik.Bazy.1", "Tarvik.Administracja.1"}) {
        qx::xml::Node assoc;
        // SelectNode takes an XPath from the document's root, and the predicate picks the entry by
        // its progid. The node it fills in then serves as the start of the relative search for
        // menu_item below.
        ASSERT_EQ(config.SelectNode(("/cfg/assoc/assoc_service[@progid='" + std::string(service) + "']").c_str(), &assoc),
                  S_OK);
        EXPECT_EQ(assoc.selectNodes("menu_item").size(), 6u) << service;
    }
    qx::xml::Node all;
    ASSERT_EQ(config.SelectNode("/cfg/assoc", &all), S_OK);
    // The loop found an entry for each of the seven listed services, so a total of seven means
    // that there is no entry for a service outside the list.
    EXPECT_EQ(all.selectNodes("assoc_service").size(), 7u);
}

// Every reload of the menus frees the nodes; the shortcut bar keeps showing what it was given,
// whether or not the new build reaches it.
TEST(FrameConfig, TheShortcutBarOutlivesTheNodesItWasBuiltFrom)
{
    FrameTestApp app;
    CRtFrameConfig config;
    ASSERT_TRUE(config.Load(qx::app::defaultConfigurationAddress()));
    CRtShortcutBar bar;
    ASSERT_TRUE(config.BuildBar(&bar));
    // Clear has to come before the bar is read: it frees the nodes BuildBar passed on, so whatever
    // the bar still shows must be its own copy.
    config.Clear();
    ASSERT_EQ(bar.List().count(), 7);
    EXPECT_EQ(bar.List().ShortcutAt(1)->label, "Panel klienta");
    EXPECT_EQ(bar.List().ShortcutAt(1)->image, 1);
    bar.resize(90, 600);
    // Grabbing the widget makes it paint, so the drawing code too runs against the bar's own data
    // once the nodes are gone.
    EXPECT_FALSE(bar.grab().isNull());
}

// The caret item follows the pointer: when the pointer leaves the tree the caret goes, also while
// the tree holds the focus.
TEST(ModuleTree, APointerLeavingTheTreeClearsTheCaretEvenWithTheFocus)
{
    FrameTestApp app;
    CRtServiceBar bar;
    CRtServiceTreeCtrl& tree = bar.Tree();
    auto* item = new QTreeWidgetItem(&tree, QStringList("Klienci"));
    bar.resize(230, 300);
    bar.show();
    bar.activateWindow();
    // Activation is answered by the window system later, and a widget reports focus only in an
    // active window. Without the wait the focus checks after it could fail at random.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bar));
    tree.setFocus();
    ASSERT_TRUE(tree.hasFocus());
    tree.setCurrentItem(item);
    // The event is sent by hand and the caret set directly, so the result does not depend on where
    // the real pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tree, &leave);
    EXPECT_EQ(tree.currentItem(), nullptr);
}

// The window goes while the tree holds the focus: the focus leaves the tree only when the bar's
// own destruction is under way, and must reach nothing of the bar then (the sanitizers see it).
TEST(ModuleTree, AWindowClosedWithTheTreeFocusedCallsNothingOfItsBar)
{
    FrameTestApp app;
    // The bar lives on the heap so that the test can choose the moment of its destruction: after
    // the tree has the focus and while the application is still running.
    auto bar = std::make_unique<CRtServiceBar>();
    bar->resize(230, 300);
    bar->show();
    bar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar.get()));
    bar->Tree().setFocus();
    ASSERT_TRUE(bar->Tree().hasFocus());
    // Mode is a set of flags, so the open state is tested with & and not by comparison. The bar
    // must be open here for the closing below to meet the state in question.
    ASSERT_TRUE(bar->Mode() & CRtServiceBar::kOpen) << "the focused tree slid the bar open";
    bar.reset();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// A module bar in a window beside a field that holds the focus.
struct BarBesideAField {
    BarBesideAField()
    {
        window.resize(600, 400);
        // The bar is created without a parent, and setParent hands it to the window, which deletes
        // it together with the field. Neither raw pointer may be deleted by a test.
        bar->setParent(&window);
        bar->setGeometry(0, 0, 230, 400);
        field->setGeometry(300, 0, 300, 400);
    }
    // Must be called before a test relies on the focus. It returns false when the window does not
    // become active in time or the field does not get the focus.
    bool Show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) return false;
        field->setFocus();
        return field->hasFocus();
    }
    // Must stay the first member: the initializer of `field` already uses it as parent.
    QWidget window;
    CRtServiceBar* bar = new CRtServiceBar;
    QLineEdit* field = new QLineEdit(&window);
};

// Only an item's icon and label are the item: there the pointer makes it the caret item and a
// release activates it; a press there takes no focus; the expand button alone opens a branch.
TEST(ModuleTree, TheItemIsItsIconAndLabelAndAPressOnItTakesNoFocus)
{
    FrameTestApp app;
    BarBesideAField shown;
    CRtServiceTreeCtrl& tree = shown.bar->Tree();
    auto* branch = new QTreeWidgetItem(&tree, QStringList("Moduły"));
    // The child gives the branch an expand button and something to open; without it the expansion
    // checks would have nothing to show.
    new QTreeWidgetItem(branch, QStringList("Klienci"));
    ASSERT_TRUE(shown.Show());
    QLineEdit* field = shown.field;
    QWidget* viewport = tree.viewport();
    // The points are taken after Show, when the layout is final. The row's rectangle begins right
    // of the indentation, so half an indentation to the left of it lies on the expand button,
    // while two pixels before its right end is far past the short label.
    const QRect row = tree.visualItemRect(branch);
    const QPoint onLabel(row.left() + 4, row.center().y());
    const QPoint pastLabel(row.right() - 2, row.center().y());
    const QPoint onButton(row.left() - tree.indentation() / 2, row.center().y());
    QTreeWidgetItem* hit = nullptr;
    EXPECT_EQ(tree.HitTest(onLabel, &hit), CRtServiceTreeCtrl::Hit::Item);
    EXPECT_EQ(tree.HitTest(pastLabel, &hit), CRtServiceTreeCtrl::Hit::Nowhere);
    EXPECT_EQ(tree.HitTest(onButton, &hit), CRtServiceTreeCtrl::Hit::Button);

    // The empty end of the row is tried first, while there is no caret item yet; after a move onto
    // the label the check for null would prove nothing.
    QTest::mouseMove(viewport, pastLabel);
    EXPECT_EQ(tree.currentItem(), nullptr) << "the empty end of the row made the item the caret item";
    QTest::mouseMove(viewport, onLabel);
    EXPECT_EQ(tree.currentItem(), branch);

    // Press and release are sent separately so that the state between them can be checked: the
    // press alone must change neither the focus nor the branch.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, onLabel);
    EXPECT_TRUE(field->hasFocus()) << "a press on an item took the focus";
    EXPECT_FALSE(branch->isExpanded());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, onLabel);
    EXPECT_TRUE(branch->isExpanded()) << "the release activates: a branch opens";
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pastLabel);
    EXPECT_TRUE(branch->isExpanded()) << "a click past the label activated the item";
    // The button works on the press, unlike the label. The release that follows is checked too,
    // because it must not open the branch again.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, onButton);
    EXPECT_FALSE(branch->isExpanded()) << "the expand button closes the branch";
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, onButton);
    EXPECT_FALSE(branch->isExpanded());
}

// An open auto-hide bar slides in on any mouse message outside it while the focus is elsewhere.
TEST(ModuleTree, AnOpenAutoHideBarClosesOnTheWheelOrAReleaseOutsideIt)
{
    FrameTestApp app;
    for (const QEvent::Type type : {QEvent::Wheel, QEvent::MouseButtonRelease}) {
        // Each event type gets a new window, since the first one leaves its bar closed.
        BarBesideAField shown;
        ASSERT_TRUE(shown.Show());
        CRtServiceBar* bar = shown.bar;
        QLineEdit* other = shown.field;
        bar->SlideOut();
        ASSERT_TRUE(bar->Mode() & CRtServiceBar::kOpen);
        // The point is in the field's coordinates. The field starts at x = 300, so it lies at x =
        // 450 in the window, well beyond the bar, which ends at 230.
        const QPointF at(150, 200);
        if (type == QEvent::Wheel) {
            QWheelEvent wheel(at, other->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // The event goes to the field, not to the bar, so the bar has to notice input meant
            // for other widgets. sendEvent returns only after delivery, which allows the check
            // right after it.
            QApplication::sendEvent(other, &wheel);
        } else {
            QMouseEvent release(type, at, other->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(other, &release);
        }
        EXPECT_FALSE(bar->Mode() & CRtServiceBar::kOpen) << type;
    }
}

// A ninth group is no fault of the configuration: its button gets the next command, which lies
// outside the group commands, so the bar stays on the group it shows.
TEST(ShortcutBar, ANinthGroupIsBuiltButItsButtonSwitchesNothing)
{
    FrameTestApp app;
    std::string groups;
    // Each group holds one item with its own number, so the label in the list tells which group is
    // shown.
    for (int i = 0; i < 9; ++i)
        groups += "<bar_group label=\"G" + std::to_string(i) + "\" image=\"0\"><bar_item label=\"S" +
                  std::to_string(i) + "\"/></bar_group>";
    const ConfigFile file("<cfg><bar>" + groups + "</bar></cfg>");
    CRtFrameConfig config;
    ASSERT_TRUE(config.Load(file.path()));
    EXPECT_TRUE(config.Check().problems.empty());
    CRtShortcutBar bar;
    ASSERT_TRUE(config.BuildBar(&bar));
    ASSERT_EQ(bar.GroupCount(), 9);
    // A group's command is the first group command plus its index. Offset 7, the eighth group, is
    // the last that switches; it also moves the bar off its starting group, so that staying on 7
    // after the next command means something.
    ui::sendMessage(&bar, WM_COMMAND, CRtShortcutBar::kFirstGroupCommand + 7, 0);
    ASSERT_EQ(bar.CurrentGroup(), 7);
    ui::sendMessage(&bar, WM_COMMAND, CRtShortcutBar::kFirstGroupCommand + 8, 0);
    EXPECT_EQ(bar.CurrentGroup(), 7);
    ASSERT_EQ(bar.List().count(), 1);
    EXPECT_EQ(bar.List().ShortcutAt(0)->label, "S7");
}

// A press or a double click on a shortcut takes neither the focus nor the selection: only the
// release chooses.
TEST(ShortcutBar, APressOrADoubleClickOnAShortcutIsIgnored)
{
    FrameTestApp app;
    CRtFrameConfig config;
    ASSERT_TRUE(config.Load(qx::app::defaultConfigurationAddress()));
    QWidget window;
    window.resize(400, 600);
    auto* bar = new CRtShortcutBar;
    bar->setParent(&window);
    bar->setGeometry(0, 0, 90, 600);
    auto* field = new QLineEdit(&window);
    field->setGeometry(150, 0, 200, 30);
    ASSERT_TRUE(config.BuildBar(bar));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    CRtShotcutLBox& list = bar->List();
    // The row is remembered rather than assumed, because the test is about nothing changing,
    // whatever the bar selects when it is built.
    const int before = list.currentRow();
    const QPoint second = list.visualItemRect(list.item(1)).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_TRUE(field->hasFocus()) << "a press took the focus";
    EXPECT_EQ(list.currentRow(), before) << "a press selected the shortcut";
    // The double click is sent as a single event without a release, since a release would choose
    // the shortcut and hide what the double click itself does.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, second, list.viewport()->mapToGlobal(second), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &doubleClick);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(list.currentRow(), before);
}

// A word wider than the shortcut bar breaks inside itself instead of running out of the bar, and
// its item grows by the lines it takes.
TEST(ShortcutBar, ACaptionWordWiderThanTheBarBreaksInsideTheWord)
{
    FrameTestApp app;
    CRtShortcutBar bar;
    QRect remaining(0, 0, 800, 600), own;
    // The bar takes its share of the free area and reports it in `own`; its width is what the
    // captions must fit into.
    ASSERT_TRUE(bar.CalcLayout(remaining, own));
    const int textWidth = own.width() - 2;
    const QFontMetrics metrics(bar.List().font());
    // Image -1 means no icon, so the height is the text plus a fixed 5 pixels. "Klienci" is taken
    // to fit on one line, which makes the remainder the height of one line.
    const int line = bar.ItemHeight(CRtShortcut{"Klienci", -1}) - 5;
    for (const char* caption : {"Klienci", "Rozrachunkizkontrahentamizagranicznymi"}) {
        const int wide = metrics.horizontalAdvance(QString::fromUtf8(caption));
        // Division rounded up: a word of 250 pixels in a width of 88 gives (250 + 87) / 88 = 3
        // lines.
        const int lines = (wide + textWidth - 1) / textWidth;
        // Only a lower bound is checked, because a break falls between letters and can leave
        // unused pixels at the end of a line, so the word may need one line more than the division
        // says.
        EXPECT_GE(bar.ItemHeight(CRtShortcut{caption, -1}) - 5, lines * line) << caption << ", " << wide << " pixels";
        EXPECT_EQ(bar.ItemHeight(CRtShortcut{caption, 0}) - bar.ItemHeight(CRtShortcut{caption, -1}),
                  CRtShortcutBar::kIconHeight + 2);
    }
}

// There are three answers to keep apart: E_FAIL without a document, E_POINTER when the path finds
// nothing, S_OK with the node filled in.
TEST(FrameConfig, SelectNodeTellsAMissingDocumentFromAPathThatFindsNothing)
{
    FrameTestApp app;
    CRtFrameConfig config;
    qx::xml::Node node;
    EXPECT_EQ(config.SelectNode("/cfg", &node), E_FAIL);
    const ConfigFile file("<cfg><home label=\"Start\"/></cfg>");
    ASSERT_TRUE(config.Load(file.path()));
    const qx::xml::Node before = node;
    EXPECT_EQ(config.SelectNode("/cfg/assoc", &node), E_POINTER);
    // A path that finds nothing leaves the caller's node as it was, so the return value must be
    // checked before the node is used.
    EXPECT_EQ(node, before);
    EXPECT_EQ(config.SelectNode("/cfg/home", &node), S_OK);
    EXPECT_EQ(node.attribute("label"), "Start");
    // Close brings back the state before any Load: the path that was found a moment ago now gives
    // E_FAIL.
    config.Close();
    EXPECT_EQ(config.SelectNode("/cfg/home", &node), E_FAIL);
    EXPECT_EQ(config.GetState(), CRtFrameConfig::kNoDocument);
}

TEST(FrameConfig, RestoringTheDefaultsReplacesPartsInPlaceAndAppendsTheMissingOnes)
{
    FrameTestApp app;
    // The bytes are converted to match the encoding the document declares; "Własna" has a letter
    // outside ASCII, so a mix-up of encodings would show in the text.
    const ConfigFile file(base::utf8ToWindows1250(R"(<?xml version="1.0" encoding="windows-1250"?>
<cfg><startup><database>Własna</database></startup><version>7</version>
<tree><tree_item label="Stara pozycja"/></tree></cfg>)"));
    CRtFrameConfig config;
    ASSERT_TRUE(config.Load(file.path()));
    ASSERT_EQ(config.RestoreDefaults(), S_OK);

    // The file is read again from disk, so the checks see what was saved and not what the
    // configuration holds in memory.
    const auto saved = qx::xml::Document::load(file.path());
    EXPECT_EQ(saved.encoding(), "windows-1250");
    std::vector<std::string> names;
    for (const auto& child : saved.root().children()) names.push_back(child.name());
    // The file's own parts stay where they were; those it lacked come after them, in reverse order.
    const std::vector<std::string> expected = {"startup", "version", "tree", "assoc", "bar", "menu_insert",
                                               "menu_view", "home"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(saved.selectSingleNode("/cfg/startup/database").text(), "Własna");
    // The single old entry is gone and the default's seven are there: <tree> kept its place but
    // its content was replaced, whereas <startup>, checked above, kept its own value.
    EXPECT_EQ(saved.selectNodes("/cfg/tree/tree_item").size(), 7u);
}

TEST(FrameConfig, TheDefaultIsNeverWrittenOverAndTheResourceSchemeIsExactForLoading)
{
    FrameTestApp app;
    CRtFrameConfig config;
    const std::string address = qx::app::defaultConfigurationAddress();
    ASSERT_TRUE(config.Load(address));
    // Restoring while the default itself is loaded counts as success, so S_OK does not tell a
    // caller that a file was written.
    EXPECT_EQ(config.RestoreDefaults(), S_OK);
    // In capitals it is a file name to the loader, which finds no such file.
    EXPECT_FALSE(config.Load("RES://" + address.substr(6)));
    EXPECT_EQ(config.GetState(), CRtFrameConfig::kInvalidFile);
    // This test of the scheme ignores case, whereas Load does not, so an address can count as the
    // default here and still fail to load.
    EXPECT_TRUE(IsDefaultConfiguration("RES://x"));
}

TEST(FrameConfig, TheCheckRejectsIdsBeyondTheirRangeAndAGroupWithoutPicture)
{
    FrameTestApp app;
    std::string items;
    // 256 items are one more than the 255 the message allows, the smallest number that must be
    // rejected.
    for (int i = 0; i < 256; ++i) items += "<menu_item label=\"Pozycja " + std::to_string(i) + "\"/>";
    struct Case {
        std::string document;
        std::string problem;
    };
    const Case cases[] = {
        {"<cfg><menu_view>" + items + "</menu_view></cfg>", "Menu „Widok” ma za dużo pozycji (najwyżej 255)."},
        {"<cfg><bar><bar_group label=\"Księgi\" image=\"x\"/></bar></cfg>",
         "Grupa „Księgi” paska skrótów nie ma poprawnego numeru obrazka."},
    };
    for (const Case& c : cases) {
        const ConfigFile file(c.document);
        CRtFrameConfig config;
        // Both documents are well-formed XML, so Load accepts them; only Check looks at the
        // content, and a caller that skips it would miss these faults.
        ASSERT_TRUE(config.Load(file.path()));
        const auto problems = config.Check().problems;
        // Exactly one problem is expected: too long a menu is reported once for the whole menu,
        // not for each surplus item.
        ASSERT_EQ(problems.size(), 1u) << c.problem;
        EXPECT_EQ(problems[0], c.problem);
    }
}

TEST(FrameConfig, AFileThatDoesNotParseIsInvalidWithItsCause)
{
    FrameTestApp app;
    // <menu_view> is never closed, so the parser fails, unlike the damaged but well-formed
    // documents of the other tests.
    const ConfigFile file("<cfg><menu_view></cfg>");
    CRtFrameConfig config;
    EXPECT_FALSE(config.Load(file.path()));
    EXPECT_EQ(config.GetState(), CRtFrameConfig::kInvalidFile);
    EXPECT_FALSE(config.LoadError().empty());
    // After a failed Load the object can still be called: the builder answers false.
    EXPECT_FALSE(config.BuildHome());
}

} // namespace
} // namespace qx::frame
