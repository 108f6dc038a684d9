#include "platform/ui/behaviour.h"
#include "platform/ui/creationhook.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtCore/QMetaMethod>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qx::ui;

namespace {

std::vector<std::string> trace;

// Records the message before and after passing it on.
class Tracer : public Behaviour {
public:
    explicit Tracer(std::string name) : name_(std::move(name)) {}
    ~Tracer() override { trace.push_back("delete " + name_); }

    bool windowProc(QEvent* event) override
    {
        if (event->type() == WindowDestroyEvent::eventType())
            trace.push_back("destroy " + name_);
        MessageEvent* m = asMessage(event);
        if (!m)
            return passOn(event);
        trace.push_back(name_ + " before");
        const bool handled = passOn(event);
        trace.push_back(name_ + " after");
        return handled;
    }

private:
    std::string name_;
};

// Lets go of its widget on the first message it sees.
class UnhookedByAMessage : public Behaviour {
public:
    bool windowProc(QEvent* event) override
    {
        if (!asMessage(event))
            return passOn(event);
        unhook();
        return true;
    }
};

// Tells whether anything still waits for its end, as a chain's host does.
class WatchedWidget : public QWidget {
public:
    bool watched() const { return isSignalConnected(QMetaMethod::fromSignal(&QObject::destroyed)); }
};

} // namespace

TEST(Behaviours, LastAttachedSeesEventsFirstAndActsLast)
{
    trace.clear();
    QWidget widget;
    (new Tracer("a"))->hookWindow(&widget);
    (new Tracer("b"))->hookWindow(&widget);
    sendMessage(&widget, 0x8123);
    EXPECT_EQ(trace, (std::vector<std::string>{"b before", "a before", "a after", "b after"}));
}

TEST(Behaviours, UnhookingTheMiddleKeepsTheRest)
{
    trace.clear();
    QWidget widget;
    auto* a = new Tracer("a");
    a->hookWindow(&widget);
    (new Tracer("b"))->hookWindow(&widget);
    (new Tracer("c"))->hookWindow(&widget);
    auto* b = BehaviourChain::head(&widget)->nextHook();
    b->unhook();
    trace.clear();
    sendMessage(&widget, 0x8123);
    EXPECT_EQ(trace, (std::vector<std::string>{"c before", "a before", "a after", "c after"}));
    EXPECT_EQ(BehaviourChain::head(&widget)->nextHook(), a);
}

TEST(Behaviours, DestroyingTheWidgetPassesTheLastMessageThenDeletesEveryObject)
{
    trace.clear();
    auto* widget = new QWidget;
    (new Tracer("a"))->hookWindow(widget);
    (new Tracer("b"))->hookWindow(widget);
    delete widget;
    EXPECT_EQ(trace, (std::vector<std::string>{"destroy b", "destroy a", "delete b", "delete a"}));
}

// A chain that empties lets go of its widget at once, with no event loop to come back to: when it
// was unhooked from outside, and when it unhooked itself in the middle of its own message.
TEST(Behaviours, AnEmptiedChainLetsGoOfItsWidgetAtOnce)
{
    WatchedWidget widget;
    ASSERT_FALSE(widget.watched());
    (new Tracer("a"))->hookWindow(&widget);
    ASSERT_TRUE(widget.watched());
    BehaviourChain::head(&widget)->unhook();
    EXPECT_FALSE(widget.watched()) << "unhooked from outside";

    (new UnhookedByAMessage)->hookWindow(&widget);
    sendMessage(&widget, 0x8123);
    EXPECT_EQ(BehaviourChain::head(&widget), nullptr);
    EXPECT_FALSE(widget.watched()) << "unhooked inside its own message";
}

TEST(Behaviours, CreationHookSeesEachWidgetOnceBeforeItIsShown)
{
    std::vector<std::string> classes;
    CreationHook hook([&](QWidget* w) {
        classes.push_back(windowClass(w));
        EXPECT_FALSE(w->isVisible());
    });
    QWidget parent;
    createWindow("Edit", "", WS_CHILD | WS_VISIBLE, 0, QRect(0, 0, 50, 20), &parent, 10);
    createWindow("vel_unknown", "", WS_CHILD | WS_VISIBLE, 0, QRect(), &parent, 11);
    parent.show();
    parent.hide();
    parent.show();
    EXPECT_EQ(classes, (std::vector<std::string>{"", "Edit"}));
}

TEST(Behaviours, AComboDropDownWithAChainStillTakesItsKeys)
{
    // Hooked as the creation hook hooks it: when polished, after the combo's popup has put its
    // filter on the list.
    CreationHook hook([](QWidget* w) {
        if (isComboDropDown(w))
            (new Behaviour(true))->hookWindow(w);
    });
    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int chosen;
    };
    // The highlighted item is the first; the combo shows the second.
    for (const KeyCase& test : {KeyCase{Qt::Key_Return, Qt::NoModifier, 0}, KeyCase{Qt::Key_Enter, Qt::KeypadModifier, 0},
                                KeyCase{Qt::Key_Escape, Qt::NoModifier, 1}}) {
        const std::string name = QKeySequence(test.key).toString().toStdString();
        QComboBox combo;
        combo.addItems({"Nowak Ewa", "Szef"});
        combo.setCurrentIndex(1);
        combo.show();
        combo.showPopup();
        QAbstractItemView* list = combo.view();
        ASSERT_TRUE(list->isVisible()) << name;
        ASSERT_NE(BehaviourChain::head(list), nullptr) << "the list is hooked";
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, test.key, test.modifiers);
        EXPECT_EQ(combo.currentIndex(), test.chosen) << name;
        EXPECT_FALSE(list->isVisible()) << name << ": the drop-down closes";
    }
}
