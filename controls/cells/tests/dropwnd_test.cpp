// The drop-down list under an edit: its size, and the keys and clicks that move, accept or close
// it while the focus stays in the edit; keys typed in another window are not its own.

#include "controls/cells/btnedit.h"
#include "controls/cells/dropwnd.h"
#include "controls/cells/tests/cellstesting.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/windowbase.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::controls::testing;

namespace {

// An edit owning a list drop-down, as the type-ahead edits do; it records what the drop-down tells it.
struct ListOwner : CVelBtnEditWithList {
    ListOwner() : CVelBtnEditWithList(drop) { SetAutoDelete(false); }
    ~ListOwner() override { drop.DestroyWindow(); }
    bool windowProc(QEvent* event) override
    {
        if (auto* m = qx::ui::asMessage(event); m && m->message == WM_COMMAND && LOWORD(m->wParam) == DROP_WND_CTRLID)
            codes.push_back(HIWORD(m->wParam));
        return CVelBtnEditWithList::windowProc(event);
    }
    void fill(int count)
    {
        drop.ResetContent();
        for (int i = 0; i < count; ++i)
            drop.AddString("Pozycja " + std::to_string(100 + i), i);
    }
    CVelListDropWnd drop;
    std::vector<UINT> codes;
};

struct DropOnEdit {
    Host host;
    QLineEdit* edit = static_cast<QLineEdit*>(host.create("Edit", "", WS_BORDER, 800, QRect(10, 10, 200, 24)));
    ListOwner owner;
    DropOnEdit()
    {
        owner.Install(edit, {}, {}, {}, {}, {}, {}, {});
        owner.drop.Create(edit, owner.GetDropWndStyle(), DROP_WND_CTRLID);
        edit->setFocus();
    }
    ~DropOnEdit() { owner.UnInstall(); }
    QListWidget* list() const { return owner.drop.GetListBox(); }
    int itemHeight() const { return list()->sizeHintForRow(0); }
};

// A view whose accelerators take the keys an open list takes, as the views and grids have them.
class AcceleratedView : public qx::ui::WindowT<QWidget> {
public:
    using WindowT::WindowT;
    qx::ui::AcceleratorTable accelerators{{{FVIRTKEY, VK_RETURN, 101}, {FVIRTKEY, VK_ESCAPE, 102}, {FVIRTKEY, VK_DOWN, 103}}};
    std::vector<UINT> accelerated;

    bool preTranslateMessage(QEvent* event) override
    {
        return event->type() == QEvent::KeyPress && accelerators.translate(this, *static_cast<QKeyEvent*>(event));
    }
    bool windowProc(qx::ui::MessageEvent& m) override
    {
        if (m.message != WM_COMMAND || HIWORD(m.wParam) != 1)
            return WindowT::windowProc(m);
        accelerated.push_back(LOWORD(m.wParam));
        return true;
    }
};

TEST(DropDown, SizedToItsItemsUpToTheVisibleCount)
{
    DropOnEdit f;
    f.owner.fill(3);
    f.owner.drop.Show();
    const int chrome = 2 + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(f.owner.drop.GetSafeHwnd()->height(), 3 * f.itemHeight() + chrome);
    EXPECT_EQ(f.owner.drop.GetSafeHwnd()->width(), f.edit->width()); // the anchor's width
    f.owner.fill(25);
    f.owner.drop.Show();
    EXPECT_EQ(f.owner.drop.GetSafeHwnd()->height(), 10 * f.itemHeight() + chrome);
    EXPECT_EQ(f.edit, QApplication::focusWidget()); // never activated

    CVelAutoFillListDropWnd wide;
    wide.Create(f.edit, f.owner.GetDropWndStyle(), DROP_WND_CTRLID);
    wide.Show();
    EXPECT_EQ(wide.GetSafeHwnd()->width(), f.edit->width() + 100);
    EXPECT_FALSE(f.owner.drop.IsWindowVisible()) << "opening a second one closes the first";
    EXPECT_TRUE(f.owner.codes.empty());
}

// Choosing an item brings it into view as a list box does: an item below the view ends up at its
// bottom, an item already in view leaves the list where it is.
TEST(DropDown, AChosenItemIsScrolledIntoView)
{
    DropOnEdit f;
    f.owner.fill(25);
    f.owner.drop.Show();
    const auto top = [&] { return f.list()->indexAt(QPoint(1, 1)).row(); };
    ASSERT_EQ(top(), 0);
    f.owner.drop.SetCurSel(12);
    EXPECT_EQ(top(), 3);
    f.owner.drop.SetCurSel(5);
    EXPECT_EQ(top(), 3);
    EXPECT_EQ(f.owner.drop.GetCurSel(), 5);
}

// Opening shows the arrow until the pointer next moves or presses; closing before that ends it too.
TEST(DropDown, OpeningShowsTheArrowUntilThePointerMoves)
{
    DropOnEdit f;
    f.owner.fill(3);
    const auto shape = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::BlankCursor;
    };
    f.owner.drop.Show();
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.edit, &move);
    EXPECT_EQ(shape(), Qt::BlankCursor) << "the window under the pointer chooses again";
    f.owner.drop.Hide();
    f.owner.drop.Show();
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.list()->viewport(), &press);
    EXPECT_EQ(shape(), Qt::BlankCursor) << "a press in the list";
    f.owner.drop.Hide();
    f.owner.drop.Show();
    f.owner.drop.Hide();
    EXPECT_EQ(shape(), Qt::BlankCursor) << "closed before any move";
}

// Without an owner the drop-down is made all the same; it has no one to tell.
TEST(DropDown, IsMadeWithoutAnOwner)
{
    CVelListDropWnd drop;
    ASSERT_TRUE(drop.Create(nullptr, LBS_NOTIFY, DROP_WND_CTRLID));
    EXPECT_NE(drop.GetSafeHwnd(), nullptr);
    EXPECT_NE(drop.GetChildWnd(), nullptr);
}

// The list is a list box by its class. Drawn by its owner, it tells the owner of every item it
// deletes and, sorting items without texts of its own, asks the owner where each new one goes.
TEST(DropDown, AnOwnerDrawnListSendsItsOwnerDeletionsAndComparisons)
{
    struct Owner : CSubclassWnd {
        Owner() : CSubclassWnd(false) {}
        bool windowProc(QEvent* event) override
        {
            auto* m = qx::ui::asMessage(event);
            if (m && m->message == WM_DELETEITEM) {
                deleted.push_back(qx::ui::fromLParam<DELETEITEMSTRUCT>(m->lParam)->itemData);
                m->handled = true;
                return true;
            }
            if (m && m->message == WM_COMPAREITEM) {
                const auto* record = qx::ui::fromLParam<COMPAREITEMSTRUCT>(m->lParam);
                // Larger data first.
                m->result = record->itemData1 < record->itemData2 ? 1 : record->itemData1 > record->itemData2 ? -1 : 0;
                m->handled = true;
                return true;
            }
            return CSubclassWnd::windowProc(event);
        }
        std::vector<std::uintptr_t> deleted;
    };
    Host host;
    QWidget* edit = host.create("Edit", "", WS_BORDER, 802, QRect(10, 10, 200, 24));
    Owner owner;
    owner.HookWindow(edit);
    CVelListDropWnd drop;
    ASSERT_TRUE(drop.Create(edit, LBS_SORT | LBS_OWNERDRAWFIXED, DROP_WND_CTRLID));
    EXPECT_EQ(qx::ui::windowClass(drop.GetListBox()), "ListBox");
    for (const std::intptr_t data : {2, 7, 4})
        drop.AddString("", data);
    EXPECT_EQ(drop.GetItemData(0), 7);
    EXPECT_EQ(drop.GetItemData(1), 4);
    EXPECT_EQ(drop.GetItemData(2), 2);
    drop.DeleteString(1);
    drop.ResetContent();
    EXPECT_EQ(owner.deleted, (std::vector<std::uintptr_t>{4, 2, 7}));
    drop.DestroyWindow();
    owner.HookWindow(nullptr);
}

TEST(DropDown, TheListWritesInTheDefaultFontNotItsOwners)
{
    DropOnEdit f;
    QFont large = f.edit->font();
    large.setPointSize(large.pointSize() + 8);
    f.edit->setFont(large);
    CVelListDropWnd drop;
    drop.Create(f.edit, f.owner.GetDropWndStyle(), DROP_WND_CTRLID);
    EXPECT_EQ(drop.GetListBox()->font(), QApplication::font());
    drop.DestroyWindow();
}

TEST(DropDown, KeysMoveTheListAndReachTheEdit)
{
    DropOnEdit f;
    f.owner.fill(5);
    f.owner.drop.SetCurSel(0);
    f.owner.drop.Show();
    QTest::keyClick(f.edit, Qt::Key_Down);
    EXPECT_EQ(f.owner.drop.GetCurSel(), 1);
    QTest::keyClick(f.edit, Qt::Key_A); // typing goes on into the edit
    EXPECT_EQ(f.edit->text().toStdString(), "a");
    QTest::keyClick(f.edit, Qt::Key_Escape); // closes without a notification
    EXPECT_FALSE(f.owner.drop.IsWindowVisible());
    EXPECT_EQ(f.owner.codes, std::vector<UINT>{DROP_WND_SELCHANGE});

    f.owner.codes.clear();
    f.owner.drop.Show();
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_FALSE(f.owner.drop.IsWindowVisible());
    EXPECT_EQ(f.owner.codes, std::vector<UINT>{DROP_WND_OK});
}

TEST(DropDown, TheOpenListTakesItsKeysBeforeTheViewsAccelerators)
{
    DropOnEdit f;
    auto* view = new AcceleratedView(&f.host.window);
    view->setGeometry(f.host.window.rect());
    view->show();
    f.edit->setParent(view);
    f.edit->show();
    f.edit->setFocus();
    f.owner.fill(5);
    f.owner.drop.SetCurSel(0);
    f.owner.drop.Show();
    QTest::keyClick(f.edit, Qt::Key_Down);
    EXPECT_EQ(f.owner.drop.GetCurSel(), 1) << "one row for one key";
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_FALSE(f.owner.drop.IsWindowVisible());
    EXPECT_EQ(f.owner.codes, (std::vector<UINT>{DROP_WND_SELCHANGE, DROP_WND_OK}));
    f.owner.drop.Show();
    QTest::keyClick(f.edit, Qt::Key_Escape);
    EXPECT_FALSE(f.owner.drop.IsWindowVisible());
    EXPECT_TRUE(view->accelerated.empty());

    QTest::keyClick(f.edit, Qt::Key_Down);
    EXPECT_EQ(view->accelerated, std::vector<UINT>{103}) << "with the list closed the key is the view's again";
}

TEST(DropDown, ClicksAcceptAnItemOrCloseIt)
{
    DropOnEdit f;
    f.owner.fill(5);
    f.owner.drop.Show();
    QWidget* viewport = f.list()->viewport();
    const QPoint third = f.list()->visualItemRect(f.list()->item(2)).center();
    QTest::mouseMove(viewport, third);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, third);
    EXPECT_FALSE(f.owner.drop.IsWindowVisible());
    EXPECT_EQ(f.owner.drop.GetCurSel(), 2);
    EXPECT_EQ(f.owner.codes.back(), DROP_WND_OK);

    // A click on another control closes it and does not reach the control.
    f.owner.codes.clear();
    f.owner.drop.Show();
    QWidget* other = f.host.create("Button", "OK", 0, 801, QRect(250, 10, 60, 24));
    f.host.log.clear();
    QTest::mouseClick(f.host.window.windowHandle(), Qt::LeftButton, {}, other->geometry().center());
    EXPECT_FALSE(f.owner.drop.IsWindowVisible());
    EXPECT_TRUE(f.owner.codes.empty());
    EXPECT_TRUE(f.host.log.codes(WM_COMMAND).empty());
}

// A list left open under a control of one window takes no key typed in another: Escape in a dialog
// opened over it closes the dialog, and a modal dialog closes the list of the window it blocks. The
// list's control has not the focus, as a link's list is opened by a click that leaves it elsewhere.
TEST(DropDown, AListOpenInAnotherWindowLeavesItsKeysToThatWindow)
{
    for (const bool modal : {true, false}) {
        DropOnEdit f;
        f.host.create("Edit", "", WS_BORDER, 801, QRect(10, 50, 200, 24))->setFocus();
        f.owner.fill(3);
        f.owner.drop.Show();
        QDialog dialog(&f.host.window);
        auto* field = new QLineEdit(&dialog);
        if (modal)
            dialog.open();
        else
            dialog.show();
        dialog.activateWindow();
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; })) << modal;
        EXPECT_EQ(f.owner.drop.IsWindowVisible(), !modal) << "a window blocked by a modal dialog keeps no list open";
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << (modal ? "modal" : "modeless") << " dialog kept by the list's Escape";
        EXPECT_TRUE(f.owner.codes.empty()) << modal;
    }
}

} // namespace
