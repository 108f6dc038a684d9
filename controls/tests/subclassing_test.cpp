/*
 * Checks how windows are subclassed, themed and painted by driving real Qt widgets and reading
 * back their hook chains, their return values or the pixels they grab. StandardDialog and
 * TabsDialog build dialogs that several tests share, and chainOf turns a window's hooks into names
 * that can be compared. Theming is switched through the static
 * CVisualStylesXP::SetStylesAvailable, which belongs to no test object, so a test that turns it on
 * collects its themed answers, turns it off and only then checks them. That way a failed check
 * cannot leave the styles on for the next test, and several tests assert the unthemed start they
 * depend on.
 */
#include "controls/core/controlsubclass.h"
#include "controls/core/hooksupp.h"
#include "controls/core/state.h"
#include "controls/core/themedsubclass.h"
#include "controls/core/visualstyles.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "controls/views/tooltip.h"
#include "controls/tests/controlstesting.h"
#include "controls/views/infobtn.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

#include <QtCore/QStringListModel>
#include <QtGui/QImage>
#include <QtGui/QMoveEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <thread>
#include <typeinfo>
#include <vector>

using namespace qx::controls;
using namespace qx::ui;

namespace {

using qx::controls::testing::kChild;

// Follows the hooks from the one the map returns for the window along GetNextHook, so the names
// stand in chain order. A window without an entry in the map gives an empty vector, which is how
// the tests recognise a control that is not subclassed.
std::vector<std::string> chainOf(QWidget* window)
{
    std::vector<std::string> names;
    for (CSubclassWnd* o = CSubclassWndMap::Lookup(window); o; o = o->GetNextHook()) {
        // The first cast that succeeds names the object, so a class derived from another one in
        // this list has to be tested before its base. Whatever fits none of them becomes "other",
        // as two objects of the date edit do.
        if (dynamic_cast<CInfoBtnImpl*>(o))
            names.push_back("info");
        else if (dynamic_cast<CEditSubclass*>(o))
            names.push_back("edit");
        else if (dynamic_cast<CVelBorderVSSubclass*>(o))
            names.push_back("velborder");
        else if (dynamic_cast<CDefBorderVSSubclass*>(o))
            names.push_back("border");
        else if (dynamic_cast<CButtonSubclass*>(o))
            names.push_back("button");
        else if (dynamic_cast<CComboboxSubclass*>(o))
            names.push_back("combo");
        else if (dynamic_cast<CDialogSubclass*>(o))
            names.push_back("dialog");
        else
            names.push_back("other");
    }
    return names;
}

// A dialog of standard controls, created modeless so it can be looked at.
struct StandardDialog : Dialog {
    // The constructor already creates the window and its controls, so item() can be used at once.
    // It does not show the dialog: tests that need focus or a laid-out picture call show()
    // themselves.
    StandardDialog()
        : Dialog(DialogTemplate{"Test",
                                {200, 120},
                                WS_POPUP | WS_CAPTION,
                                8,
                                {{"Edit", "", 1001, {5, 5, 100, 12}, kChild | WS_BORDER},
                                 {"Button", "OK", IDOK, {5, 25, 50, 14}, kChild},
                                 {"ComboBox", "", 1002, {5, 45, 100, 60}, kChild | CBS_DROPDOWNLIST},
                                 {"gxedit", "", 1003, {5, 65, 100, 12}, kChild},
                                 {"gxcombobox", "", 1004, {5, 80, 100, 60}, kChild | CBS_DROPDOWNLIST},
                                 {"vel_dateedit", "", 1005, {110, 5, 60, 12}, kChild},
                                 {"SysListView32", "", 1006, {110, 25, 80, 60}, kChild},
                                 {"SysDateTimePick32", "", 1007, {110, 90, 60, 12}, kChild}}})
    {
        create(nullptr);
    }
};

} // namespace

TEST(AutomaticSubclassing, StandardControlsGetTheirChainsInOrder)
{
    // The dialog is never shown here, so the chains compared below are those that creation alone
    // gives the controls.
    StandardDialog dialog;
    EXPECT_EQ(chainOf(&dialog), (std::vector<std::string>{"dialog"}));
    EXPECT_EQ(chainOf(dialog.item(1001)), (std::vector<std::string>{"info", "edit", "border"}));
    EXPECT_EQ(chainOf(dialog.item(IDOK)), (std::vector<std::string>{"info", "button"}));
    EXPECT_EQ(chainOf(dialog.item(1002)), (std::vector<std::string>{"info", "combo"}));
    EXPECT_TRUE(chainOf(dialog.item(1003)).empty()) << "grid edits are not subclassed";
    EXPECT_EQ(chainOf(dialog.item(1004)), (std::vector<std::string>{"info", "combo"}));
    // The date edit's own object and its calendar button come after the companions.
    EXPECT_EQ(chainOf(dialog.item(1005)), (std::vector<std::string>{"info", "edit", "border", "other", "other"}));
    EXPECT_TRUE(chainOf(dialog.item(1007)).empty()) << "the date and time picker has no entry in the map";
}

TEST(AutomaticSubclassing, ClassNamesCompareExactly)
{
    // The lower-case name is registered with the very definition of "Edit", so the two classes
    // differ in nothing but the case of their names, and a missing chain can only come from the
    // comparison of names.
    registerWindowClass("edit", *findWindowClass("Edit"));
    QWidget parent;
    QWidget* lower = createWindow("edit", "", kChild, 0, QRect(0, 0, 50, 20), &parent, 1);
    parent.show();
    EXPECT_EQ(CSubclassWndMap::Lookup(lower), nullptr);
    // Setting the style on a window without a chain has no effect that can be read back: 1 is
    // passed in and 0 comes out.
    setVisualStyle(lower, 1);
    EXPECT_EQ(CHookSupp::GetVisualStyle(lower), 0) << "no chain, no visual style";
}

// What a class paints under its children before its objects draw: the window colour, the tooltip
// colour of the info frame, or nothing.
TEST(AutomaticSubclassing, OwnClassesFillWithTheirClassBackground)
{
    // The role is compared only for classes that fill their background, so the one given for
    // vel_eyes is never looked at.
    const struct {
        const char* className;
        bool filled;
        QPalette::ColorRole role;
    } cases[] = {{"vel_calendar", true, QPalette::Base},
                 {"vel_infoframe", true, QPalette::ToolTipBase},
                 {"vel_eyes", false, QPalette::Window}};
    QWidget parent;
    for (const auto& c : cases) {
        QWidget* window = createWindow(c.className, "", kChild, 0, QRect(0, 0, 50, 20), &parent, 1);
        EXPECT_EQ(window->autoFillBackground(), c.filled) << c.className;
        if (c.filled) {
            EXPECT_EQ(window->backgroundRole(), c.role) << c.className;
        }
    }
}

TEST(AutomaticSubclassing, RemovingAProcedureRemovesOneEntry)
{
    // The same procedure serves both combo classes. Removing it takes out one of the two entries,
    // whichever is found, so the test adds up both counts and expects 1 without saying which name
    // is left.
    CHookSupp::RemoveSubclassProc(ComboboxSubclassProc);
    const auto& map = CSubProcMap::GetTheMap();
    EXPECT_EQ(map.count("ComboBox") + map.count("gxcombobox"), 1u);
    // Besides being checked, this call puts back the entry removed above: the map is shared, and
    // other tests expect both kinds of combo to get their chain.
    CHookSupp::InitSubclass();
    EXPECT_EQ(map.count("ComboBox") + map.count("gxcombobox"), 2u) << "initialising again restores the map";
    CHookSupp::RemoveSubclassProc("no such class");
    // An unknown name removes nothing, so the map keeps its full size. The number is the size
    // after InitSubclass; registering one more class there means changing it here.
    EXPECT_EQ(map.size(), 53u);
}

TEST(AutomaticSubclassing, OneHookPerThread)
{
    _PLD_THREAD_STATE* state = PldGetThreadState();
    auto* hook = state->m_hCbtHook;
    // The hook has to be there before the second installation. With a null handle the comparison
    // below could hold although nothing had ever been installed.
    ASSERT_NE(hook, nullptr);
    CHookSupp::InstallUIHook();
    EXPECT_EQ(state->m_hCbtHook, hook);
}

// While an edit's completion list is open the keys go to the list, which hands them to the edit
// (as the file dialog's name field does).
TEST(AutomaticSubclassing, KeysTypedOverACompletionListReachTheEdit)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    // The entries are chosen to keep the list open while the test types: "l" matches all three,
    // and "lis" still matches "lista" and "listopad". With no match left the completer would close
    // its list and the Escape below would prove nothing.
    auto* completer = new QCompleter(new QStringListModel({"lista", "listopad", "luty"}, edit), edit);
    edit->setCompleter(completer);
    window.show();
    edit->setFocus();
    QTest::keyClicks(edit, "l");
    QAbstractItemView* list = completer->popup();
    ASSERT_TRUE(list->isVisible()) << "the completion list is shown";
    // These keys are sent to the list and not to the edit, so the text can become "lis" only if
    // the list passes them on.
    QTest::keyClicks(list, "is");
    EXPECT_EQ(edit->text(), "lis");
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

TEST(ProcessAndThreadState, OneProcessObjectAndOneObjectPerThread)
{
    _PLD_PROCESS_STATE* process = nullptr;
    _PLD_THREAD_STATE* thread = nullptr;
    bool freshThreadIsEmpty = false;
    // The fresh thread looks at its own state while it is running, and joining it makes the
    // results readable here. Afterwards its pointer is only compared, never followed, so it does
    // not matter whether the object outlives the thread.
    std::thread([&] {
        process = PldGetProcessState();
        thread = PldGetThreadState();
        freshThreadIsEmpty = !thread->m_hCbtHook && !thread->m_hWndToolTip;
    }).join();
    EXPECT_EQ(process, PldGetProcessState());
    EXPECT_NE(thread, PldGetThreadState());
    EXPECT_TRUE(freshThreadIsEmpty);
}

TEST(VisualStyles, DialogStyleReachesItsControlsButNotChildDialogs)
{
    StandardDialog dialog;
    // The inner dialog exists before the style is set on the outer one, so it is there to be
    // passed over. It is declared after its parent and therefore destroyed first; otherwise the
    // parent would delete an object that lives on the stack.
    Dialog inner(DialogTemplate{"", {50, 30}, WS_CHILD | WS_VISIBLE, 8, {{"Edit", "", 2001, {2, 2, 40, 12}, kChild}}});
    inner.create(&dialog);
    auto* listView = static_cast<QTreeWidget*>(dialog.item(1006));
    QWidget* header = listView->header();
    CHookSupp::SetVisualStyle(&dialog, VEL_VS_FLATDOTTED);
    EXPECT_EQ(CHookSupp::GetVisualStyle(&dialog), 1);
    EXPECT_EQ(CHookSupp::GetVisualStyle(dialog.item(1001)), 1);
    EXPECT_EQ(visualStyle(header), 1) << "the list view passes it to its header";
    EXPECT_EQ(CHookSupp::GetVisualStyle(&inner), 0);
    EXPECT_EQ(CHookSupp::GetVisualStyle(inner.item(2001)), 0);
}

// The rightmost column of a group box's caption row that holds anything dark.
int captionEnd(QWidget* box)
{
    const QImage picture = box->grab().toImage();
    // Only the rows of one line of text are searched, so the lower part of the box cannot add to
    // the result.
    const int height = box->fontMetrics().height();
    // A result of -1 means that no pixel was dark enough. The test with a disabled dialog relies
    // on it to tell a grey caption from a black one.
    int end = -1;
    // The limit of 100 separates text colours: black has a grey value of 0 and counts, a middle
    // grey of 128 does not.
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < height; ++y)
            if (qGray(picture.pixel(x, y)) < 100)
                end = std::max(end, x);
    return end;
}

// Each system value answers its fixed fallback without theming, and the style's own with it.
TEST(VisualStyles, SystemValuesFallBackUnthemedAndComeFromTheStyleThemed)
{
    ASSERT_FALSE(CVisualStylesXP::IsAppThemed());
    QWidget dialog;
    struct Answers {
        bool transparentButton, transparentEdit, brush, sysBool, texture;
        int scrollWidth, scrollHeight, otherSize;
        HRESULT enableTexture;
    };
    // Asks everything in one go so that both runs put the same questions. The texture is enabled
    // first and its result kept, because the query for the texture further down reports what that
    // call has done.
    const auto ask = [&](HTHEME button, HTHEME edit) {
        const HRESULT enabled = CVisualStylesXP::EnableThemeDialogTexture(&dialog, ETDT_ENABLE);
        return Answers{CVisualStylesXP::IsThemeBackgroundPartiallyTransparent(button, BP_PUSHBUTTON, PBS_NORMAL),
                       CVisualStylesXP::IsThemeBackgroundPartiallyTransparent(edit, EP_EDITTEXT, ETS_NORMAL),
                       CVisualStylesXP::GetThemeSysColorBrush(button, 15).style() != Qt::NoBrush,
                       CVisualStylesXP::GetThemeSysBool(button, 1001),
                       CVisualStylesXP::IsThemeDialogTextureEnabled(&dialog),
                       CVisualStylesXP::GetThemeSysSize(button, SM_CXVSCROLL),
                       CVisualStylesXP::GetThemeSysSize(button, SM_CYHSCROLL),
                       CVisualStylesXP::GetThemeSysSize(button, SM_CXEDGE),
                       enabled};
    };
    // Null handles are passed because there is no theme to open while the styles are off.
    const Answers unthemed = ask(nullptr, nullptr);
    EXPECT_FALSE(unthemed.transparentButton || unthemed.transparentEdit || unthemed.brush || unthemed.sysBool ||
                 unthemed.texture);
    EXPECT_EQ(unthemed.scrollWidth + unthemed.scrollHeight + unthemed.otherSize, 0);
    EXPECT_EQ(unthemed.enableTexture, E_FAIL);

    CVisualStylesXP::SetStylesAvailable(true);
    HTHEME button = CVisualStylesXP::OpenThemeData(&dialog, "Button");
    HTHEME edit = CVisualStylesXP::OpenThemeData(&dialog, "Edit");
    const Answers themed = ask(button, edit);
    // Has to run while the styles are still available. Once they are off the texture is reported
    // as disabled anyway, as the first run showed, and the query would say nothing about
    // ETDT_DISABLE.
    const bool textureOff = SUCCEEDED(CVisualStylesXP::EnableThemeDialogTexture(&dialog, ETDT_DISABLE)) &&
                            !CVisualStylesXP::IsThemeDialogTextureEnabled(&dialog);
    CVisualStylesXP::CloseThemeData(button);
    CVisualStylesXP::CloseThemeData(edit);
    CVisualStylesXP::SetStylesAvailable(false);
    EXPECT_TRUE(themed.transparentButton);
    EXPECT_FALSE(themed.transparentEdit);
    EXPECT_TRUE(themed.brush);
    EXPECT_FALSE(themed.sysBool);
    EXPECT_EQ(themed.enableTexture, S_OK);
    EXPECT_TRUE(themed.texture);
    EXPECT_TRUE(textureOff);
    EXPECT_EQ(themed.scrollWidth, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(themed.scrollHeight, GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(themed.otherSize, GetSystemMetrics(SM_CXEDGE));
    // Rules out an empty success: if the style and the system metric both gave 0, the comparison
    // of widths above would still hold.
    EXPECT_GT(themed.scrollWidth, 0);
}

// Without the styles every member answers its fallback and writes nothing; with them the styles
// answer, theming can be switched off for the process, and a system colour is the one asked for.
TEST(VisualStyles, EveryMemberFallsBackWithoutTheStyles)
{
    ASSERT_FALSE(CVisualStylesXP::IsAppThemed());
    QWidget dialog;
    QImage picture(40, 20, QImage::Format_RGB32);
    // Each run starts from a white picture and fresh output values, so the themed run cannot
    // inherit anything from the unthemed one. The results stand in the order of the calls, which a
    // braced list evaluates from first to last, and their index is what a failed check prints.
    const auto answers = [&](HTHEME edit) {
        picture.fill(Qt::white);
        // The painter ends with the lambda, so the picture can be read and copied as soon as the
        // answers are returned.
        QPainter p(&picture);
        QRect rect(1, 2, 3, 4);
        QSize size(5, 6);
        TEXTMETRIC metrics;
        QRegion region;
        std::uint16_t hit = 9;
        QColor color;
        int number = -7;
        MARGINS margins;
        QFont font;
        std::string text = "x";
        bool flag = true;
        QPoint point;
        INTLIST list;
        const std::vector<QPixmap> images{QPixmap(4, 4)};
        return std::vector<HRESULT>{
            CVisualStylesXP::DrawThemeText(edit, &p, EP_EDITTEXT, ETS_NORMAL, "Ala", -1, Qt::AlignLeft, 0, picture.rect()),
            CVisualStylesXP::GetThemeBackgroundExtent(edit, EP_EDITTEXT, ETS_NORMAL, QRect(10, 10, 20, 5), &rect),
            CVisualStylesXP::GetThemePartSize(edit, &p, EP_EDITTEXT, ETS_NORMAL, nullptr, TS_TRUE, &size),
            CVisualStylesXP::GetThemeTextExtent(edit, &p, EP_EDITTEXT, ETS_NORMAL, "Ala", -1, 0, nullptr, &rect),
            CVisualStylesXP::GetThemeTextMetrics(edit, &p, EP_EDITTEXT, ETS_NORMAL, &metrics),
            CVisualStylesXP::GetThemeBackgroundRegion(edit, &p, EP_EDITTEXT, ETS_NORMAL, picture.rect(), &region),
            CVisualStylesXP::HitTestThemeBackground(edit, &p, EP_EDITTEXT, ETS_NORMAL, 0, picture.rect(), nullptr,
                                                    QPoint(3, 3), &hit),
            CVisualStylesXP::DrawThemeEdge(edit, &p, EP_EDITTEXT, ETS_NORMAL, picture.rect(), BDR_SUNKENOUTER, BF_ADJUST,
                                           &rect),
            CVisualStylesXP::DrawThemeIcon(edit, &p, EP_EDITTEXT, ETS_NORMAL, picture.rect(), images, 0),
            CVisualStylesXP::GetThemeColor(edit, EP_EDITTEXT, ETS_NORMAL, TMT_TEXTCOLOR, &color),
            CVisualStylesXP::GetThemeMetric(edit, &p, EP_EDITTEXT, ETS_NORMAL, TMT_BORDERSIZE, &number),
            CVisualStylesXP::GetThemeMargins(edit, &p, EP_EDITTEXT, ETS_NORMAL, TMT_CONTENTMARGINS, nullptr, &margins),
            CVisualStylesXP::GetThemeFont(edit, &p, EP_EDITTEXT, ETS_NORMAL, TMT_FONT, &font),
            CVisualStylesXP::GetThemeString(edit, EP_EDITTEXT, ETS_NORMAL, 201, &text),
            CVisualStylesXP::GetThemeBool(edit, EP_EDITTEXT, ETS_NORMAL, 2201, &flag),
            CVisualStylesXP::GetThemeEnumValue(edit, EP_EDITTEXT, ETS_NORMAL, 4001, &number),
            CVisualStylesXP::GetThemePosition(edit, EP_EDITTEXT, ETS_NORMAL, 3401, &point),
            CVisualStylesXP::GetThemeRect(edit, EP_EDITTEXT, ETS_NORMAL, 3201, &rect),
            CVisualStylesXP::GetThemeIntList(edit, EP_EDITTEXT, ETS_NORMAL, 6000, &list),
            CVisualStylesXP::GetThemeFilename(edit, EP_EDITTEXT, ETS_NORMAL, 3001, &text),
            CVisualStylesXP::GetThemeSysFont(edit, 801, &font),
            CVisualStylesXP::GetCurrentThemeName(&text, nullptr, nullptr),
        };
    };
    const QColor white(Qt::white);
    const std::vector<HRESULT> unthemed = answers(nullptr);
    for (std::size_t i = 0; i < unthemed.size(); ++i) EXPECT_EQ(unthemed[i], E_FAIL) << i;
    EXPECT_EQ(picture.pixel(0, 0), white.rgb()) << "nothing drawn";
    EXPECT_EQ(CVisualStylesXP::GetThemeSysColor(nullptr, COLOR_HIGHLIGHT), white);
    EXPECT_EQ(CVisualStylesXP::EnableTheming(true), E_FAIL);
    EXPECT_FALSE(CVisualStylesXP::IsThemeActive());

    CVisualStylesXP::SetStylesAvailable(true);
    HTHEME edit = CVisualStylesXP::OpenThemeData(&dialog, "Edit");
    const std::vector<HRESULT> themed = answers(edit);
    const QImage drawn = picture;
    const QColor highlight = CVisualStylesXP::GetThemeSysColor(edit, COLOR_HIGHLIGHT);
    const HRESULT switchedOff = CVisualStylesXP::EnableTheming(false);
    const bool activeOff = CVisualStylesXP::IsThemeActive();
    // Theming is switched on again before the test goes on, since the switch works for the whole
    // process and would otherwise stay off for the tests that follow.
    const HRESULT switchedOn = CVisualStylesXP::EnableTheming(true);
    const bool activeOn = CVisualStylesXP::IsThemeActive();
    CVisualStylesXP::CloseThemeData(edit);
    CVisualStylesXP::SetStylesAvailable(false);
    const std::size_t firstUndefined = 13; // from GetThemeString to GetThemeFilename
    // Indexes 13 to 19 are the seven calls from GetThemeString to GetThemeFilename, whose
    // properties the style does not define. The calls 0 to 12, and 20 and 21 after them, must
    // succeed. A call added before GetThemeString moves firstUndefined, and one added inside the
    // group changes the 7.
    for (std::size_t i = 0; i < themed.size(); ++i)
        EXPECT_EQ(themed[i], i >= firstUndefined && i < firstUndefined + 7 ? E_PROP_ID_UNSUPPORTED : S_OK) << i;
    // The edge is drawn around the whole picture, so its corner falls on pixel (0, 0), the same
    // pixel that had to stay white in the unthemed run.
    EXPECT_NE(drawn.pixel(0, 0), white.rgb()) << "the sunken edge";
    EXPECT_EQ(highlight, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(switchedOff, S_OK);
    EXPECT_FALSE(activeOff);
    EXPECT_EQ(switchedOn, S_OK);
    EXPECT_TRUE(activeOn);
}

// The content rectangle of a themed part lies inside the part and leaves room for its frame; without
// theming, or for a part the style does not draw, nothing is written.
TEST(VisualStyles, TheContentRectangleLiesInsideThePartsFrame)
{
    ASSERT_FALSE(CVisualStylesXP::IsAppThemed());
    QWidget dialog;
    const QRect part(0, 0, 120, 30);
    // Each output starts as this odd rectangle, so a call that fails but still writes something,
    // even an empty rectangle, is noticed.
    const QRect untouched(1, 2, 3, 4);
    QRect content = untouched;
    EXPECT_EQ(CVisualStylesXP::GetThemeBackgroundContentRect(nullptr, EP_EDITTEXT, ETS_NORMAL, part, &content), E_FAIL);
    EXPECT_EQ(content, untouched);
    CVisualStylesXP::SetStylesAvailable(true);
    HTHEME edit = CVisualStylesXP::OpenThemeData(&dialog, "Edit");
    HTHEME button = CVisualStylesXP::OpenThemeData(&dialog, "Button");
    QRect editContent = untouched, buttonContent = untouched, otherPart = untouched;
    const HRESULT editAnswer = CVisualStylesXP::GetThemeBackgroundContentRect(edit, EP_EDITTEXT, ETS_NORMAL, part,
                                                                              &editContent);
    const HRESULT buttonAnswer = CVisualStylesXP::GetThemeBackgroundContentRect(button, BP_PUSHBUTTON, PBS_NORMAL,
                                                                                part, &buttonContent);
    // The handle is a valid one and the styles are on, so the failure here comes from the unknown
    // part 99 alone.
    const HRESULT otherAnswer = CVisualStylesXP::GetThemeBackgroundContentRect(edit, 99, 1, part, &otherPart);
    CVisualStylesXP::CloseThemeData(edit);
    CVisualStylesXP::CloseThemeData(button);
    CVisualStylesXP::SetStylesAvailable(false);
    for (const auto& [answer, rect] : {std::pair{editAnswer, editContent}, std::pair{buttonAnswer, buttonContent}}) {
        EXPECT_EQ(answer, S_OK);
        EXPECT_TRUE(part.contains(rect)) << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        // contains() would also accept the whole part as its own content. The strict comparison
        // requires the frame to take at least one column, and the next check excludes a content
        // rectangle with nothing in it.
        EXPECT_LT(rect.width(), part.width());
        EXPECT_FALSE(rect.isEmpty());
    }
    EXPECT_EQ(otherAnswer, E_FAIL);
    EXPECT_EQ(otherPart, untouched);
}

// Themed, a part's transparent pixels show the parent's background; without theming or without a
// parent nothing is drawn.
TEST(VisualStyles, TheParentsBackgroundIsDrawnOnlyThemedAndWithAParent)
{
    ASSERT_FALSE(CVisualStylesXP::IsAppThemed());
    QWidget parent;
    QPalette palette = parent.palette();
    // The colour goes to the role the parent really paints its background with. It is far from the
    // white of the test picture, so one pixel is enough to tell whether anything was drawn.
    palette.setColor(parent.backgroundRole(), QColor(200, 30, 40));
    parent.setPalette(palette);
    auto* child = new QWidget(&parent);
    child->resize(20, 10);
    QWidget orphan;
    orphan.resize(20, 10);
    const auto drawn = [](QWidget* window, const QRect* rect) {
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter p(&picture);
        const HRESULT answer = CVisualStylesXP::DrawThemeParentBackground(window, &p, rect);
        // The painter must let go of the picture before it is copied into the result.
        p.end();
        return std::pair{answer, picture};
    };
    const QRect left(0, 0, 10, 10);
    const auto unthemed = drawn(child, nullptr);
    CVisualStylesXP::SetStylesAvailable(true);
    const auto whole = drawn(child, nullptr);
    // The rectangle covers columns 0 to 9 of the 20, so pixel (5, 5) must turn red while (15, 5)
    // stays white. A null rectangle, as in the other calls, stands for the whole window.
    const auto half = drawn(child, &left);
    // Asked while the styles are on, so the missing parent is the only reason left for the
    // failure.
    const auto alone = drawn(&orphan, nullptr);
    CVisualStylesXP::SetStylesAvailable(false);
    const QRgb red = QColor(200, 30, 40).rgb();
    const QRgb white = QColor(Qt::white).rgb();
    EXPECT_EQ(unthemed.first, E_FAIL);
    EXPECT_EQ(unthemed.second.pixel(15, 5), white);
    EXPECT_EQ(whole.first, S_OK);
    EXPECT_EQ(whole.second.pixel(15, 5), red);
    EXPECT_EQ(half.second.pixel(5, 5), red);
    EXPECT_EQ(half.second.pixel(15, 5), white);
    EXPECT_EQ(alone.first, E_FAIL);
    EXPECT_EQ(alone.second.pixel(15, 5), white);
}

// The library's own controls with a border get the flat shadow frame without theming and the
// style's edit frame with it; without a border neither draws anything over the control.
TEST(ThemedBorders, TheLibrarysControlsAreFramedOnlyWithABorder)
{
    ASSERT_FALSE(CVisualStylesXP::IsAppThemed());
    QWidget parent;
    parent.resize(200, 100);
    // A bare widget gets no hooks from the class map, so the border object is attached by hand.
    // The window style is the only thing besides the position that differs between the two
    // controls.
    const auto control = [&parent](DWORD style, QPoint at) {
        auto* w = new QWidget(&parent);
        w->setAutoFillBackground(true);
        w->setGeometry(QRect(at, QSize(80, 30)));
        qx::ui::setWindowStyle(w, kChild | style);
        (new CVelBorderVSSubclass)->HookWindow(w);
        return w;
    };
    QWidget* framed = control(WS_BORDER, {0, 0});
    QWidget* plain = control(0, {100, 0});
    parent.show();
    // The controls are 80 by 30: (0, 15) lies halfway down the left edge, where a frame would run,
    // and (40, 15) in the centre, which no frame should reach.
    const auto edge = [](QWidget* w) { return w->grab().toImage().pixel(0, 15); };
    const auto middle = [](QWidget* w) { return w->grab().toImage().pixel(40, 15); };
    const QRgb unthemedEdge = edge(framed);
    EXPECT_EQ(unthemedEdge, CVelStock::GetColor(VEL_COLOR_SHADOW).rgb());
    EXPECT_NE(edge(plain), unthemedEdge);
    CVisualStylesXP::SetStylesAvailable(true);
    const QRgb themedEdge = edge(framed);
    const QRgb themedPlainEdge = edge(plain);
    // Compared while the styles are still on: equal centres show that the themed frame leaves the
    // inside of the control alone.
    const bool middlesAlike = middle(framed) == middle(plain);
    CVisualStylesXP::SetStylesAvailable(false);
    EXPECT_NE(themedEdge, themedPlainEdge);
    EXPECT_TRUE(middlesAlike);
}

// A group box's mnemonic shows as its letter, never as an "&".
TEST(ThemedGroupBoxes, TheMnemonicsAmpersandIsNotDrawn)
{
    QWidget parent;
    parent.resize(400, 200);
    // The two boxes have the same size and differ only in the "&", so any difference between the
    // ends of their captions comes from drawing that character.
    QWidget* marked = createWindow("Button", "&Sumowanie", kChild | BS_GROUPBOX, 0, QRect(0, 0, 300, 60), &parent, 1);
    QWidget* plain = createWindow("Button", "Sumowanie", kChild | BS_GROUPBOX, 0, QRect(0, 80, 300, 60), &parent, 2);
    parent.show();
    ASSERT_EQ(chainOf(marked), (std::vector<std::string>{"info", "button"}));
    const int end = captionEnd(plain);
    // Without this check two boxes that drew no caption at all would both give -1 and pass as
    // equal.
    ASSERT_GT(end, 0);
    EXPECT_EQ(captionEnd(marked), end) << "as wide as the caption without its \"&\"";
}

// A group box disabled on its own, in an enabled dialog: its caption keeps the colours the dialog
// gives buttons; only a disabled dialog makes them grey.
TEST(ThemedGroupBoxes, TheCaptionTakesTheDialogsColoursWhateverTheBoxsOwnState)
{
    Dialog dialog(DialogTemplate{"Test",
                                 {200, 80},
                                 WS_POPUP | WS_CAPTION,
                                 8,
                                 {{"Button", "Sumowanie", 1010, {5, 5, 150, 40}, kChild | BS_GROUPBOX}}});
    dialog.create(nullptr);
    dialog.show();
    QWidget* box = dialog.item(1010);
    box->setEnabled(false);
    EXPECT_GT(captionEnd(box), 0) << "the dialog's button text colour";
    // The box is enabled again first, so what turns its caption grey in the last check is the
    // state of the dialog and not its own.
    box->setEnabled(true);
    dialog.setEnabled(false);
    EXPECT_EQ(captionEnd(box), -1) << "grey while the dialog is disabled";
}

// A dialog placed in a disabled window is not disabled itself: its texts keep their colours.
TEST(ThemedGroupBoxes, ADialogInsideADisabledWindowKeepsItsColours)
{
    QWidget outer;
    outer.resize(300, 120);
    Dialog page(DialogTemplate{"",
                               {200, 80},
                               kChild,
                               8,
                               {{"Button", "Sumowanie", 1010, {5, 5, 150, 40}, kChild | BS_GROUPBOX}}});
    // The page becomes a child of the outer window, and Qt treats the children of a disabled
    // widget as disabled. The caption can only stay dark if the drawing asks for the page's own
    // state and not for the inherited one.
    page.create(&outer);
    outer.show();
    outer.setEnabled(false);
    EXPECT_GT(captionEnd(page.item(1010)), 0);
}

// A window that counts the moves it sees and the dialog-moved notices it receives.
struct MoveCounter : QWidget {
    using QWidget::QWidget;
    int moves = 0;
    int notices = 0;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            ++moves;
        // asMessage gives null for an event that carries no message, so the pointer is tested
        // before the number is compared. Every event then goes on to QWidget, so counting changes
        // nothing in how it is handled.
        if (const MessageEvent* m = asMessage(event); m && m->message == 0x800B)
            ++notices;
        return QWidget::event(event);
    }
};

// Moving a dialog tells each direct child once; the dialog's own handling never sees the move.
TEST(ThemedDialogs, AMoveTellsEachChildOnceAndStopsThere)
{
    struct MovedDialog : Dialog {
        MovedDialog() : Dialog(DialogTemplate{"Test", {100, 60}, WS_POPUP | WS_CAPTION, 8, {}}) {}
        int moves = 0;
        void moveEvent(QMoveEvent*) override { ++moves; }
    } dialog;
    dialog.create(nullptr);
    auto* first = new MoveCounter(&dialog);
    auto* second = new MoveCounter(&dialog);
    auto* grandchild = new MoveCounter(first);
    // The move is made by hand and sent straight to the dialog, because Qt holds back the move
    // events of a window that is not shown. sendEvent returns after the event has been handled, so
    // the counters can be read at once.
    QMoveEvent move(QPoint(40, 30), QPoint(10, 10));
    QCoreApplication::sendEvent(&dialog, &move);
    EXPECT_EQ(first->notices, 1);
    EXPECT_EQ(second->notices, 1);
    EXPECT_EQ(grandchild->notices, 0) << "direct children only";
    EXPECT_EQ(dialog.moves, 0);
}

// A list at its top whose thumb covers most of the track, and the same list at its end: the thumb
// is the darker part of the track, where the list is, so it cannot be read as the empty track.
TEST(ThemedScrollBars, TheThumbIsDarkerThanTheTrackWhereverItStands)
{
    QWidget window;
    auto* bar = new QScrollBar(Qt::Vertical, &window);
    bar->setGeometry(0, 0, 16, 240);
    // With a range of 4 and a page of 7 the thumb takes 7 / (4 + 7), about 64 % of the track. At
    // value 0 it covers roughly the first 64 %, at value 4 the last.
    bar->setRange(0, 4);
    bar->setPageStep(7);
    window.show();
    const auto lightness = [bar](double share) {
        const QImage picture = bar->grab().toImage();
        return picture.pixelColor(picture.width() / 2, static_cast<int>(picture.height() * share)).lightness();
    };
    for (const int value : {0, 4}) {
        bar->setValue(value);
        // The shares are picked from those positions: at the top 0.3 lies on the thumb and 0.85
        // below it, at the end 0.7 lies on the thumb and 0.15 above it. In the bar of 240 rows the
        // outer two are about rows 204 and 36, far enough from the ends to miss the arrow buttons.
        const double thumb = value == 0 ? 0.3 : 0.7;
        const double track = value == 0 ? 0.85 : 0.15;
        EXPECT_LT(lightness(thumb), lightness(track)) << "value " << value;
    }
}

// Without theming a spin control is one flat box: face, a frame and a middle line in the shadow
// colour, a black triangle in each half, whichever way it points.
TEST(ThemedSpinControls, AnUnthemedSpinIsAFlatBoxWithTwoBlackTriangles)
{
    ASSERT_FALSE(CVisualStylesXP::IsAppThemed());
    QWidget window;
    window.resize(200, 100);
    QWidget* vertical = createWindow("msctls_updown32", "", kChild, 0, QRect(10, 10, 20, 40), &window, 1);
    QWidget* horizontal = createWindow("msctls_updown32", "", kChild | UDS_HORZ, 0, QRect(50, 10, 40, 20), &window, 2);
    window.show();
    const QColor face = CVelStock::GetColor(VEL_COLOR_BTNFACE);
    const QColor shadow = CVelStock::GetColor(VEL_COLOR_SHADOW);
    struct Probe {
        QWidget* spin;
        QPoint at;
        QColor expected;
        const char* what;
    };
    // Points are relative to each spin. The vertical one is 20 by 40, so its middle line is row 20
    // and its triangles sit around rows 10 and 30; the horizontal one is 40 by 20, with the line
    // in column 20 and the triangles around columns 10 and 30. (3, 3) lies inside the frame but
    // outside the triangles.
    const Probe probes[] = {
        {vertical, {10, 20}, shadow, "middle line"},    {vertical, {0, 30}, shadow, "frame"},
        {vertical, {3, 3}, face, "face"},               {vertical, {10, 11}, Qt::black, "upper triangle"},
        {vertical, {10, 29}, Qt::black, "lower triangle"}, {horizontal, {20, 10}, shadow, "middle line"},
        {horizontal, {10, 10}, Qt::black, "left triangle"}, {horizontal, {30, 10}, Qt::black, "right triangle"},
        {horizontal, {3, 3}, face, "face"},
    };
    for (const Probe& p : probes) {
        const QImage picture = p.spin->grab().toImage();
        // Colours are compared by name, so a failure prints them as readable #rrggbb values.
        EXPECT_EQ(picture.pixelColor(p.at).name().toStdString(), p.expected.name().toStdString()) << p.what << " of spin " << controlId(p.spin);
    }
}

// An edit that cannot be typed into (read-only, as a dialog that only shows its record makes its
// edits, or disabled) shows so as the system's edit does: in the colours of static text.
TEST(ThemedEdits, AnEditThatCannotBeTypedIntoTakesTheStaticColours)
{
    StandardDialog dialog;
    dialog.show();
    QWidget* edit = dialog.item(1001);
    const auto background = [edit] {
        const QImage picture = edit->grab().toImage();
        // The edit has no text, so this point near its right end, six columns in and halfway down,
        // shows the plain background and not the border.
        return picture.pixelColor(picture.width() - 6, picture.height() / 2).name().toStdString();
    };
    const std::string window = CVelStock::GetColor(VEL_COLOR_WINDOW).name().toStdString();
    const std::string face = CVelStock::GetColor(VEL_COLOR_BTNFACE).name().toStdString();
    // If both colours were the same, the checks below could not tell an editable edit from one
    // that is not.
    ASSERT_NE(window, face);
    EXPECT_EQ(background(), window) << "editable";
    qx::ui::sendMessage(edit, EM_SETREADONLY, 1);
    EXPECT_EQ(background(), face) << "read-only";
    qx::ui::sendMessage(edit, EM_SETREADONLY, 0);
    EXPECT_EQ(background(), window) << "editable again";
    // The edit was made editable again just before, so the static colour can only come from its
    // being disabled.
    edit->setEnabled(false);
    EXPECT_EQ(background(), face) << "disabled";
}

// The combo paints its own frame over the style's, in the library's shadow colour whether it has
// the focus or not.
TEST(ThemedCombos, TheFrameKeepsTheShadowColourWithTheFocus)
{
    StandardDialog dialog;
    dialog.show();
    // A widget gets the keyboard focus only in the active window, so the dialog is activated
    // before the focus is moved about.
    QApplication::setActiveWindow(&dialog);
    QWidget* combo = dialog.item(1002);
    const QRgb shadow = CVelStock::GetColor(VEL_COLOR_SHADOW).rgb();
    const auto frame = [combo] {
        const QImage picture = combo->grab().toImage();
        return picture.pixel(0, picture.height() / 2);
    };
    dialog.item(1001)->setFocus();
    EXPECT_EQ(frame(), shadow) << "unfocused";
    combo->setFocus();
    // Makes sure the focus has really arrived; otherwise the last check would only repeat the
    // unfocused one.
    ASSERT_TRUE(combo->hasFocus());
    EXPECT_EQ(frame(), shadow) << "focused";
}

// A simple combo (its list always open) is left to its default processing: no tips, no own frame.
TEST(ThemedCombos, ASimpleComboGetsNoTools)
{
    // The drop-down combo is there for comparison: it shows that tools 0 and 1 do exist for an
    // ordinary combo, so their absence from the simple one means something.
    Dialog dialog(DialogTemplate{"Test",
                                 {200, 120},
                                 WS_POPUP | WS_CAPTION,
                                 8,
                                 {{"ComboBox", "", 1001, {5, 5, 100, 60}, kChild | CBS_SIMPLE},
                                  {"ComboBox", "", 1002, {5, 70, 100, 60}, kChild | CBS_DROPDOWN}}});
    dialog.create(nullptr);
    dialog.show();
    QCoreApplication::processEvents();
    for (const UINT tool : {0u, 1u}) {
        EXPECT_FALSE(CVelTooltip::HasTool(dialog.item(1001), tool)) << "simple, tool " << tool;
        EXPECT_TRUE(CVelTooltip::HasTool(dialog.item(1002), tool)) << "drop-down, tool " << tool;
    }
}

// A shown dialog with a tab control of two tabs, `height` dialog units high.
struct TabsDialog : Dialog {
    explicit TabsDialog(int height)
        : Dialog(DialogTemplate{"Test",
                                {200, height + 20},
                                WS_POPUP | WS_CAPTION,
                                8,
                                {{"SysTabControl32", "", 1001, {5, 5, 150, height}, kChild}}})
    {
        // The tab control exists only after create(), so it is looked up and filled here and not
        // in the initialiser.
        create(nullptr);
        tabs = qobject_cast<QTabBar*>(item(1001));
        // If the control is not a QTabBar the dialog stays hidden and tabs stays null, so a test
        // has to check the pointer before using it.
        if (!tabs)
            return;
        tabs->addTab("Ogólne");
        tabs->addTab("Adresy");
        show();
        QCoreApplication::processEvents();
    }
    QTabBar* tabs = nullptr;
};

// The tab control draws its texts in the colour its parent gives for buttons, disabled or not.
TEST(ThemedTabs, ADisabledTabControlKeepsItsTextColour)
{
    TabsDialog dialog(40);
    QTabBar* tabs = dialog.tabs;
    ASSERT_TRUE(tabs);
    // The darkest pixel is the text's.
    const auto darkest = [tabs] {
        const QImage picture = tabs->grab().toImage();
        // The search starts from white and keeps a pixel only if it is strictly darker, so a
        // picture that is entirely white gives white.
        QRgb dark = qRgb(255, 255, 255);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) < qGray(dark))
                    dark = picture.pixel(x, y);
        return dark;
    };
    // The colour is measured on the enabled control and not written down, so the test holds
    // whatever colour the parent gives for buttons.
    const QRgb enabled = darkest();
    tabs->setEnabled(false);
    EXPECT_EQ(darkest(), enabled);
}

// The page frame runs in the row just below the selected tab and along the control's last row and
// column; the page fills the rest.
TEST(ThemedTabs, ThePageFrameLiesOnTheControlsEdgesAndBelowTheTabs)
{
    TabsDialog dialog(60);
    QTabBar* tabs = dialog.tabs;
    ASSERT_TRUE(tabs);
    const QImage picture = tabs->grab().toImage();
    const QRgb shadow = CVelStock::GetColorPen(VEL_COLOR_SHADOW).color().rgb();
    // The first tab added to a QTabBar becomes the selected one, so index 1 is the tab that is not
    // selected.
    const QRect other = tabs->tabRect(1);
    // bottom() is the last row that still belongs to the tab, so the frame is looked for one row
    // further down.
    const int below = other.bottom() + 1;
    // A row halfway between the tabs and the lower end, where the last column can only show the
    // side of the page frame. Each position on the frame is checked together with its neighbour
    // one pixel further in, which fixes the thickness at one pixel.
    const int middle = (below + picture.height()) / 2;
    EXPECT_EQ(picture.pixel(other.center().x(), below), shadow) << "below the other tab";
    EXPECT_NE(picture.pixel(other.center().x(), below + 1), shadow);
    EXPECT_EQ(picture.pixel(picture.width() - 1, middle), shadow) << "the last column";
    EXPECT_NE(picture.pixel(picture.width() - 2, middle), shadow);
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() - 1), shadow) << "the last row";
    EXPECT_NE(picture.pixel(picture.width() / 2, picture.height() - 2), shadow);
}

// In the dotted style an edit's border band is as wide as its border: the dots run along the
// band's first row, the last row with a one-pixel border.
TEST(ThemedEdits, TheDottedBorderTakesTheWidthOfTheEditsBorder)
{
    Dialog dialog(DialogTemplate{"Test",
                                 {200, 60},
                                 WS_POPUP | WS_CAPTION,
                                 8,
                                 {{"Edit", "", 1001, {5, 5, 100, 14}, kChild | WS_BORDER},
                                  {"Edit", "", 1002, {5, 25, 100, 14}, kChild, WS_EX_CLIENTEDGE}}});
    dialog.create(nullptr);
    CHookSupp::SetVisualStyle(&dialog, VEL_VS_FLATDOTTED);
    dialog.show();
    QCoreApplication::processEvents();
    const QRgb shadow = CVelStock::GetColor(VEL_COLOR_SHADOW).rgb();
    // Rows are counted from the bottom: 0 is the last row of the edit, 1 the one above it.
    const auto dotsInRow = [shadow](QWidget* edit, int fromBottom) {
        const QImage picture = edit->grab().toImage();
        int dots = 0;
        for (int x = 0; x < picture.width(); ++x)
            dots += picture.pixel(x, picture.height() - 1 - fromBottom) == shadow ? 1 : 0;
        return dots;
    };
    // WS_BORDER makes a band of one pixel and WS_EX_CLIENTEDGE one of two. The first row of the
    // band is band - 1 rows from the bottom, so the dots of 1001 are expected in row 0 and those
    // of 1002 in row 1, and the other of the two rows must have none.
    for (const auto& [id, band] : {std::pair{1001, 1}, std::pair{1002, 2}}) {
        QWidget* edit = dialog.item(id);
        EXPECT_GT(dotsInRow(edit, band - 1), 0) << id;
        for (int row = 0; row < 2; ++row) {
            if (row != band - 1) {
                EXPECT_EQ(dotsInRow(edit, row), 0) << id << " row " << row;
            }
        }
    }
}

// The flat combo's outline has corners of 2 × 2: the corner pixel itself is not the outline's.
TEST(ThemedCombos, TheFlatFrameHasTwoByTwoCorners)
{
    StandardDialog dialog;
    dialog.show();
    QCoreApplication::processEvents();
    const QImage picture = dialog.item(1002)->grab().toImage();
    const QRgb shadow = CVelStock::GetColor(VEL_COLOR_SHADOW).rgb();
    // These are the last column and row, not the width and height, so they can be used as pixel
    // positions directly.
    const int w = picture.width() - 1;
    const int h = picture.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
        EXPECT_NE(picture.pixel(corner), shadow) << corner.x() << "," << corner.y();
    // Points next to the corners belong to the outline, so only the corner pixel itself is left
    // out. As (1, 1) is not part of it either, the outline is one pixel wide and does not fill the
    // corner from inside.
    for (const QPoint edge : {QPoint(1, 0), QPoint(0, 1), QPoint(w - 1, 0), QPoint(w, h - 1), QPoint(w / 2, h)})
        EXPECT_EQ(picture.pixel(edge), shadow) << edge.x() << "," << edge.y();
    EXPECT_NE(picture.pixel(1, 1), shadow);
}

// A combo with nothing chosen opens its list with no item current: the first Down there chooses
// the first item, as in the closed combo, not the second.
TEST(ThemedCombos, TheFirstDownInTheListOfAnEmptyComboChoosesTheFirstItem)
{
    StandardDialog dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* combo = qobject_cast<QComboBox*>(dialog.item(1002));
    ASSERT_NE(combo, nullptr);
    combo->addItems({QString::fromUtf8("dolnośląskie"), "kujawsko-pomorskie", "lubelskie"});
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "opened by Alt+Down" : "opened from the code");
        // Qt makes the first item current when items are added to an empty combo, and the first
        // round leaves item 0 chosen. Without this reset the final check would hold even if the
        // keys did nothing.
        combo->setCurrentIndex(-1);
        combo->setFocus();
        if (byKey)
            QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        else
            combo->showPopup();
        QAbstractItemView* list = combo->view();
        // The keys go to the list only once its window is on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        list->setFocus(Qt::PopupFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        // Down only moves the current item in the open list; Return takes it over into the combo,
        // whose index is checked next.
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(combo->currentIndex(), 0);
    }
}

// A row chosen in a list leaves its headings as they were: drawn bold they grew wider than the
// columns sized for them, and "Wersja bazy danych" lost a letter at each end.
TEST(ThemedLists, ChoosingARowLeavesTheHeadingsAsTheyWere)
{
    StandardDialog dialog;
    auto* list = new QTableWidget(2, 2, &dialog);
    list->setHorizontalHeaderLabels({"Baza danych", "Wersja bazy danych"});
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setGeometry(0, 0, 300, 120);
    dialog.show();
    list->resizeColumnsToContents();
    // The picture is taken after the columns have been fitted to their texts, so the only thing
    // that happens between the two pictures is the choice of the row.
    const QImage before = list->horizontalHeader()->grab().toImage();
    list->selectRow(1);
    EXPECT_EQ(list->horizontalHeader()->grab().toImage(), before);
}
