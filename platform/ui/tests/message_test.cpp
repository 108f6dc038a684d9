#include "platform/ui/behaviour.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "platform/ui/windowbase.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace qx::ui;

namespace {

constexpr UINT WM_WIDTH_WANTED = 0x8010;
constexpr UINT WM_ROW_CHANGED = 0x8011;

// One module's window answers a private message; another module only knows the number.
class LinkWindow : public WindowT<QWidget> {
public:
    LinkWindow()
    {
        onMessage(WM_WIDTH_WANTED, [this](WPARAM, LPARAM) { return LRESULT(fontMetrics().horizontalAdvance("Klienci") + 15); });
        onMessage(WM_ROW_CHANGED, [this](WPARAM id, LPARAM row) {
            received.push_back({id, row});
            return LRESULT(0);
        });
        onMessage(WM_APP + 1, [](WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("Brak danych"); });
    }
    std::vector<std::pair<WPARAM, LPARAM>> received;
};

} // namespace

TEST(Messages, SentMessageReturnsTheReceiversAnswer)
{
    LinkWindow link;
    EXPECT_EQ(sendMessage(&link, WM_WIDTH_WANTED), link.fontMetrics().horizontalAdvance("Klienci") + 15);
    EXPECT_EQ(sendMessage(&link, 0x8099), 0) << "an unknown message is answered 0";
    EXPECT_EQ(sendMessage(nullptr, WM_WIDTH_WANTED), 0);
}

TEST(Messages, PostedMessagesArriveLaterAndInOrder)
{
    LinkWindow link;
    postMessage(&link, WM_ROW_CHANGED, 7, 1);
    postMessage(&link, WM_ROW_CHANGED, 7, 2);
    EXPECT_TRUE(link.received.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(link.received.size(), 2u);
    EXPECT_EQ(link.received[0].second, 1);
    EXPECT_EQ(link.received[1].second, 2);
}

TEST(Messages, PostedMessageToADeletedWindowIsDropped)
{
    auto* link = new LinkWindow;
    postMessage(link, WM_ROW_CHANGED, 1, 1);
    delete link;
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST(Messages, ExceptionOfTheReceiverReachesTheSender)
{
    LinkWindow link;
    EXPECT_THROW(sendMessage(&link, WM_APP + 1), std::runtime_error);
}

TEST(Messages, StandardControlsAnswerTheirMessagesWithAndWithoutBehaviours)
{
    QWidget parent;
    QWidget* edit = createWindow("Edit", "abc", WS_CHILD | WS_VISIBLE, 0, QRect(0, 0, 80, 20), &parent, 100);
    EXPECT_EQ(sendMessage(edit, EM_SETREADONLY, 1), 1);
    EXPECT_TRUE(static_cast<QLineEdit*>(edit)->isReadOnly());

    // A behaviour that passes everything on keeps the standard answer.
    auto* passer = new Behaviour;
    passer->hookWindow(edit);
    EXPECT_EQ(sendMessage(edit, EM_SETREADONLY, 0), 1);
    EXPECT_FALSE(static_cast<QLineEdit*>(edit)->isReadOnly());

    char buffer[3];
    EXPECT_EQ(sendMessage(edit, WM_GETTEXT, sizeof buffer, toLParam(buffer)), 2);
    EXPECT_STREQ(buffer, "ab");
}

TEST(Messages, CommandNotificationReachesTheParent)
{
    struct Parent : WindowT<QWidget> {
        std::vector<std::pair<int, int>> seen;
        bool onCmdMsg(CommandMessage& m) override
        {
            seen.push_back({int(m.id), m.code});
            return true;
        }
    } parent;
    QWidget* button = createWindow("Button", "OK", WS_CHILD | WS_VISIBLE, 0, QRect(0, 0, 80, 20), &parent, 1);
    QWidget* edit = createWindow("Edit", "", WS_CHILD | WS_VISIBLE, 0, QRect(0, 30, 80, 20), &parent, 1001);
    parent.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(edit, "x");
    ASSERT_EQ(parent.seen.size(), 2u);
    EXPECT_EQ(parent.seen[0], std::make_pair(1, int(BN_CLICKED)));
    EXPECT_EQ(parent.seen[1], std::make_pair(1001, int(EN_CHANGE)));
}

// Getting and losing the focus, as a dialog learns of it: the one that loses it first, each once,
// from a line and a multi-line edit alike; a menu that pops up over an edit takes no focus from it.
TEST(Messages, EditsTellTheirParentWhenTheyGetAndLoseTheFocus)
{
    struct Parent : WindowT<QWidget> {
        std::vector<std::pair<int, int>> seen;
        bool onCmdMsg(CommandMessage& m) override
        {
            if (m.code == int(EN_SETFOCUS) || m.code == int(EN_KILLFOCUS))
                seen.push_back({int(m.id), m.code});
            return true;
        }
    } parent;
    QWidget* name = createWindow("Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, QRect(0, 0, 80, 20), &parent, 1001);
    QWidget* notes = createWindow("Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, 0,
                                  QRect(0, 30, 80, 40), &parent, 1002);
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    name->setFocus(Qt::TabFocusReason);
    parent.seen.clear();

    notes->setFocus(Qt::MouseFocusReason);
    // What Qt tells the focused widget while a menu is up.
    for (const QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
        QFocusEvent popup(type, Qt::PopupFocusReason);
        QApplication::sendEvent(notes, &popup);
    }
    name->setFocus(Qt::BacktabFocusReason);

    const std::vector<std::pair<int, int>> expected = {{1001, int(EN_KILLFOCUS)},
                                                       {1002, int(EN_SETFOCUS)},
                                                       {1002, int(EN_KILLFOCUS)},
                                                       {1001, int(EN_SETFOCUS)}};
    EXPECT_EQ(parent.seen, expected);
}

// Tab leaves a multi-line edit for the next field, as in any dialog, instead of typing a tab
// character into it; Return (the notes want it) still breaks the line.
TEST(Messages, TabLeavesAMultiLineEditForTheNextField)
{
    QWidget parent;
    QWidget* notes = createWindow("Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 0,
                                  QRect(0, 0, 80, 40), &parent, 1001);
    QWidget* name = createWindow("Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, QRect(0, 50, 80, 20), &parent, 1002);
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    notes->setFocus(Qt::TabFocusReason);

    QTest::keyClicks(notes, "ab");
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClick(notes, Qt::Key_Tab);

    EXPECT_EQ(static_cast<QPlainTextEdit*>(notes)->toPlainText(), "ab\n");
    EXPECT_EQ(QApplication::focusWidget(), name);
}

// A multi-line push button breaks a text too long for its width onto a second line; a plain one
// keeps one line.
TEST(Messages, AMultiLineButtonWrapsItsText)
{
    QWidget parent;
    const auto textLines = [&](DWORD style) {
        QWidget* button = createWindow("Button", "Przywróć ustawienia z listy", WS_CHILD | WS_VISIBLE | style, 0,
                                       QRect(0, 0, 120, 60), &parent, 1);
        const QImage image = button->grab().toImage();
        // Bands of rows with dark (text) pixels, inside the frame.
        int bands = 0;
        bool inText = false;
        for (int y = 4; y < image.height() - 4; ++y) {
            bool dark = false;
            for (int x = 4; x < image.width() - 4 && !dark; ++x)
                dark = qGray(image.pixel(x, y)) < 100;
            if (dark && !inText)
                ++bands;
            inText = dark;
        }
        delete button;
        return bands;
    };
    parent.show();
    EXPECT_GE(textLines(BS_MULTILINE), 2);
    EXPECT_EQ(textLines(0), 1);
}
