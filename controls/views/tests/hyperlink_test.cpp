/*
 * Drives a hyperlink control through window messages and simulated mouse and key input. A LinkForm
 * puts the link into a LinkDialog, so the link's WM_NOTIFY messages arrive in LinkDialog::event,
 * which records them and returns the answer the test has set for that code. Answers and the
 * replacement menu must therefore be set before the click, key or command that asks for them.
 * Tests then compare the recorded notices, the link's own state read through object(), and the
 * addresses ShellCalls caught in place of the desktop.
 */
#include "controls/tests/controlstesting.h"
#include "controls/views/hyperlink.h"
#include "controls/views/shellopen.h"
#include "controls/views/subclassfind.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <map>

using namespace qx::controls;
using namespace qx::ui;

namespace {

using qx::controls::testing::kTabStopChild;

struct LinkNotice {
    UINT code;
    std::string target;
    int error = 0;
    UINT command = 0;
};

// A dialog that writes down what its links tell it and answers as told.
class LinkDialog : public QWidget {
public:
    std::vector<LinkNotice> heard;
    std::map<UINT, LRESULT> answers;
    QMenu* replacement = nullptr;
    bool sawKey = false;

    bool event(QEvent* event) override
    {
        // A key press the link does not accept travels on to its parent in Qt, so this flag still
        // being false shows that the link kept the key.
        if (event->type() == QEvent::KeyPress)
            sawKey = true;
        auto* m = asMessage(event);
        if (!m || m->message != WM_NOTIFY)
            return QWidget::event(event);
        auto* header = fromLParam<NMHDR>(m->lParam);
        LinkNotice h{header->code, {}};
        if (header->code == HLN_ACTIVATE)
            h.target = reinterpret_cast<NMHLACTIVATE*>(header)->pszTarget;
        if (header->code == HLN_ERROR)
            h.error = reinterpret_cast<NMHLERROR*>(header)->nError;
        if (header->code == HLN_COMMAND)
            h.command = reinterpret_cast<NMHLCOMMAND*>(header)->nCommand;
        // The swap is written into the sender's own structure, where the link finds it once the
        // call returns. Position 1 is the second item.
        if (header->code == HLN_MENU && replacement) {
            reinterpret_cast<NMHLMENU*>(header)->hMenu = replacement;
            reinterpret_cast<NMHLMENU*>(header)->nSel = 1;
        }
        heard.push_back(h);
        m->result = answers.count(header->code) ? answers[header->code] : 0;
        m->handled = true;
        return true;
    }
};

struct LinkForm {
    LinkDialog dialog;
    QWidget* link;

    explicit LinkForm(const char* text, DWORD style = 0)
    {
        dialog.resize(300, 80);
        link = createWindow("vel_hyperlink", text, kTabStopChild | style, 0, QRect(10, 10, 200, 20), &dialog, 1100);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }
    CVelHyperlink* object() const { return FindSubclass<CVelHyperlink>(link); }
    std::string text() const
    {
        char buffer[256];
        sendMessage(link, WM_GETTEXT, sizeof buffer, toLParam(buffer));
        return buffer;
    }
    void click() const
    {
        const QPoint at = object()->LinkRect().center();
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, at);
    }
};

// Installs a shell-open function that records the address and reports success, and puts the
// previous one back on destruction. The function holds this object's address, so it has to outlive
// the clicks; the test declares it before its forms.
class ShellCalls {
public:
    ShellCalls() : previous_(SetShellOpenFunction([this](const std::string& a) { opened.push_back(a); return true; })) {}
    ~ShellCalls() { SetShellOpenFunction(previous_); }
    std::vector<std::string> opened;

private:
    ShellOpenFunction previous_;
};

// Has to be called before the key that opens the menu: an open popup would hold the test in its
// own event loop, and the timer is what closes it there. Without a popup after 30 ms it does
// nothing.
void closeMenuSoon()
{
    QTimer::singleShot(30, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
}

} // namespace

TEST(CVelHyperlink, TextAndTargetRoundTrip)
{
    // A line feed splits the label from the target. With nothing after it, as in "&Dodaj\n", the
    // target is empty and reading gives "&Dodaj" without the line feed.
    const struct {
        const char* set;
        std::string shown, target, read;
    } cases[] = {
        {"Popraw klienta", "Popraw klienta", "", "Popraw klienta"},
        {"Strona biura\nhttps://biuro.example.pl", "Strona biura", "https://biuro.example.pl",
         "Strona biura\nhttps://biuro.example.pl"},
        {"&Dodaj\n", "&Dodaj", "", "&Dodaj"},
    };
    for (const auto& c : cases) {
        LinkForm form(c.set);
        EXPECT_EQ(form.object()->DisplayText(), c.shown) << c.set;
        EXPECT_EQ(form.object()->Target(), c.target) << c.set;
        EXPECT_EQ(form.text(), c.read) << c.set;
        // The length counts bytes without a closing zero: the label of 12, the line feed and the
        // address of 24 give 37.
        EXPECT_EQ(sendMessage(form.link, WM_GETTEXTLENGTH), static_cast<LRESULT>(c.read.size())) << c.set;
        EXPECT_EQ(windowText(form.link), c.read) << "the title keeps GetWindowText's text";
    }
    LinkForm form("Adres\nmailto:biuro@example.pl");
    sendMessage(form.link, WM_SETTEXT, 0, toLParam("Poczta"));
    EXPECT_EQ(form.text(), "Poczta\nmailto:biuro@example.pl") << "a text without a line feed keeps the target";
    sendMessage(form.link, WM_SETTEXT, 0, 0);
    EXPECT_EQ(form.text(), "");
}

TEST(CVelHyperlink, ActivationGoesToTheParentThenTheDesktop)
{
    ShellCalls shell;
    LinkForm plain("Popraw klienta");
    // No answer is set, so HLN_ACTIVATE gets 0 and the link goes on to its target; that is empty,
    // hence the second notice with error 2.
    plain.click();
    ASSERT_EQ(plain.dialog.heard.size(), 2u);
    EXPECT_EQ(plain.dialog.heard[0].code, HLN_ACTIVATE);
    EXPECT_EQ(plain.dialog.heard[0].target, "");
    EXPECT_EQ(plain.dialog.heard[1].code, HLN_ERROR);
    EXPECT_EQ(plain.dialog.heard[1].error, 2) << "no target";

    LinkForm handled("Dodaj\nhttps://biuro.example.pl");
    // A nonzero answer ends the activation: one notice, no error and nothing passed to the shell.
    handled.dialog.answers[HLN_ACTIVATE] = 1;
    handled.link->setFocus();
    QTest::keyClick(handled.link, Qt::Key_Return);
    EXPECT_EQ(handled.dialog.heard.size(), 1u);
    EXPECT_TRUE(shell.opened.empty()) << "the parent handled it";
    EXPECT_FALSE(handled.dialog.sawKey) << "Enter stays in the link";

    LinkForm web("Strona\nhttps://biuro.example.pl");
    web.click();
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://biuro.example.pl"});

    LinkForm program("Uruchom\n/usr/bin/xterm");
    program.click();
    ASSERT_EQ(program.dialog.heard.size(), 2u);
    EXPECT_EQ(program.dialog.heard[1].error, SE_ERR_ACCESSDENIED) << "a local program is never started from a link";
    EXPECT_EQ(shell.opened.size(), 1u);
}

TEST(CVelHyperlink, MnemonicWidthAndShortening)
{
    LinkForm form("&Dodaj");
    const QFontMetrics metrics(form.link->font());
    EXPECT_EQ(sendMessage(form.link, HLM_GETWIDTH), metrics.horizontalAdvance("Dodaj") + 15);
    int mnemonic = -1;
    // The two helpers differ on a doubled ampersand: the label drops both and marks B, at index 1
    // of "AB", while stripping leaves one literal ampersand.
    EXPECT_EQ(LinkDisplayText("A&&B", &mnemonic), "AB");
    EXPECT_EQ(mnemonic, 1);
    EXPECT_EQ(StripMnemonicAmpersands("A&&B &Zapisz"), "A&B Zapisz");

    const QString text = QString::fromUtf8("Zestawienie rozliczeń klientów");
    EXPECT_EQ(ShortenToWidth(text, metrics, 1000), text);
    // Half the full width forces a cut. The dots count towards the limit, and what precedes them
    // must be an unchanged beginning of the text.
    const QString shortened = ShortenToWidth(text, metrics, metrics.horizontalAdvance(text) / 2);
    EXPECT_TRUE(shortened.endsWith("...")) << shortened.toStdString();
    EXPECT_TRUE(text.startsWith(shortened.chopped(3)));
    EXPECT_LE(metrics.horizontalAdvance(shortened), metrics.horizontalAdvance(text) / 2);
    EXPECT_EQ(ShortenToWidth(text, metrics, 2), QString()) << "when nothing fits, nothing is drawn";
}

namespace {

// The row under the text where the mnemonic is marked: the columns that carry ink.
std::vector<int> markedColumns(const LinkForm& form)
{
    // Takes the corner pixel as the background, so the corner must be free of ink. Columns come
    // out from left to right, which makes the first one the mark's left edge.
    const QImage drawn = form.link->grab().toImage();
    const QRect link = form.object()->LinkRect();
    const int row = link.top() + QFontMetrics(form.link->font()).height() - 1;
    const QColor background = drawn.pixelColor(0, 0);
    std::vector<int> columns;
    for (int x = 0; x < drawn.width(); ++x)
        if (drawn.pixelColor(x, row) != background)
            columns.push_back(x);
    return columns;
}

} // namespace

// Texts without descenders, so that only the mark reaches the bottom row (no underline with the hover box).
TEST(CVelHyperlink, TheMnemonicIsMarkedUnderItsCharacter)
{
    LinkForm polish("Zmień &adres", HLS_HOVERBOX);
    const QFontMetrics metrics(polish.link->font());
    const std::vector<int> marked = markedColumns(polish);
    ASSERT_FALSE(marked.empty());
    // "Zmień " is 6 characters but 7 bytes in UTF-8, so a mark placed by byte index would land one
    // character too far right.
    EXPECT_EQ(marked.front(), polish.object()->LinkRect().left() + metrics.horizontalAdvance(QString::fromUtf8("Zmień ")))
        << "after a Polish letter the mark stays on its character";

    // This text does not fit the 200 pixel control and is shortened at its end; the marked U is
    // its first character and so stays, at the left edge.
    LinkForm shortened("&Usuń stare rachunki klienta z listy biura rachunkowego", HLS_HOVERBOX);
    const std::vector<int> cut = markedColumns(shortened);
    ASSERT_FALSE(cut.empty()) << "a shortened text keeps the mark of a character it still shows";
    EXPECT_EQ(cut.front(), shortened.object()->LinkRect().left());
}

TEST(CVelHyperlink, AFocusedLinkTakesEveryKeyButTheDialogs)
{
    LinkForm form("Popraw klienta");
    form.link->clearFocus();
    ASSERT_FALSE(form.link->hasFocus());
    // The answer without the focus is kept as the yardstick: Tab and Escape must give the same one
    // with the focus, so that the dialog still gets them.
    const LRESULT unfocused = sendMessage(form.link, WM_GETDLGCODE, 'A');
    EXPECT_NE(unfocused, DLGC_WANTALLKEYS) << "without the focus the default answer";
    form.link->setFocus();
    ASSERT_TRUE(form.link->hasFocus());
    const struct {
        WPARAM key;
        LRESULT code;
    } cases[] = {{0, DLGC_WANTALLKEYS},         {'A', DLGC_WANTALLKEYS},  {VK_RETURN, DLGC_WANTALLKEYS},
                 {VK_DELETE, DLGC_WANTALLKEYS}, {VK_TAB, unfocused},      {VK_ESCAPE, unfocused}};
    for (const auto& c : cases)
        EXPECT_EQ(sendMessage(form.link, WM_GETDLGCODE, c.key), c.code) << c.key;
}

TEST(CVelHyperlink, MenuChoiceMayBeRefused)
{
    LinkForm form("Sortuj", HLS_MENUTEXT);
    QMenu menu;
    appendCommand(&menu, 501, "według &nazwy");
    appendCommand(&menu, 502, "według &NIP");
    // The menu goes in wParam and the chosen command in lParam; the link turns command 501 into
    // position 0 and adds the item's text, without its ampersand, to the label.
    sendMessage(form.link, HLM_SETMENU, reinterpret_cast<WPARAM>(&menu), 501);
    EXPECT_EQ(form.object()->MenuSel(), 0u);
    EXPECT_EQ(form.text(), "Sortuj - według nazwy");
    EXPECT_EQ(sendMessage(form.link, HLM_GETMENU), toLParam(&menu));

    // A nonzero answer to HLN_COMMAND refuses the choice, so position 0 remains; with 0 the same
    // command moves it to 1.
    form.dialog.answers[HLN_COMMAND] = 1;
    sendMessage(form.link, WM_COMMAND, MAKEWPARAM(502, 0), 0);
    ASSERT_FALSE(form.dialog.heard.empty());
    EXPECT_EQ(form.dialog.heard.back().code, HLN_COMMAND);
    EXPECT_EQ(form.dialog.heard.back().command, 502u);
    EXPECT_EQ(form.object()->MenuSel(), 0u) << "refused: the mark stays on the previous item";

    form.dialog.answers[HLN_COMMAND] = 0;
    sendMessage(form.link, WM_COMMAND, MAKEWPARAM(502, 0), 0);
    EXPECT_EQ(form.object()->MenuSel(), 1u);
    EXPECT_EQ(form.object()->MenuText(), "według NIP");
    // The item's whole text is shown, a tab and what follows it included.
    appendCommand(&menu, 503, "według &daty\tCtrl+D");
    sendMessage(form.link, WM_COMMAND, MAKEWPARAM(503, 0), 0);
    EXPECT_EQ(form.object()->MenuText(), "według daty\tCtrl+D");
    sendMessage(form.link, WM_COMMAND, MAKEWPARAM(502, 0), 0);

    form.link->setFocus();
    form.dialog.heard.clear();
    closeMenuSoon();
    QTest::keyClick(form.link, Qt::Key_Down);
    ASSERT_GE(form.dialog.heard.size(), 2u);
    EXPECT_EQ(form.dialog.heard[0].code, HLN_ACTIVATE);
    EXPECT_EQ(form.dialog.heard[1].code, HLN_MENU);
    EXPECT_TRUE(menu.actions()[1]->isChecked()) << "the current item has the radio mark";
    EXPECT_TRUE(CMenuXP::IsOwnerDrawn(&menu));

    QMenu other;
    appendCommand(&other, 601, "A");
    appendCommand(&other, 602, "B");
    form.dialog.replacement = &other;
    closeMenuSoon();
    QTest::keyClick(form.link, Qt::Key_Down);
    EXPECT_EQ(form.object()->Menu(), &other) << "the parent swapped the menu";
    EXPECT_EQ(form.object()->MenuSel(), 1u);
}
