/*
 * Checks the HTML view through what its parent hears and what its page shows. ViewDialog stands in
 * for a dialog: it records notifications, commands and help requests in order, and its answer to
 * HLN_ACTIVATE decides whether a navigation goes on. An accepted navigation is offered, releases
 * the old page if there is one, and then reports completion; a refused one stops after the offer.
 * Tests clear the record before each action, so that the codes compared belong to that action
 * alone. The last tests cover the end of a view and the container that wraps one.
 */
#include "controls/core/themedsubclass.h"
#include "controls/views/htmlctrl.h"
#include "controls/views/shellopen.h"
#include "controls/views/subclassfind.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"
#include "platform/ui/window.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

#include <functional>

using namespace qx::controls;
using namespace qx::ui;

namespace {

// One thing the dialog was told. The target is filled for HLN_ACTIVATE and stays empty for
// everything else.
struct ViewNotice {
    UINT code;
    int id;
    std::string target;
};

// A dialog that writes down what its HTML view tells it.
class ViewDialog : public QWidget {
public:
    std::vector<ViewNotice> heard;
    // Returned for HLN_ACTIVATE: 0 lets the navigation go on, and 1 makes the view keep its
    // present page.
    LRESULT answer = 0;

    bool event(QEvent* event) override
    {
        // Window messages arrive wrapped in Qt events; an ordinary Qt event gives null here and
        // goes to the base class.
        auto* m = asMessage(event);
        if (!m)
            return QWidget::event(event);
        if (m->message == WM_NOTIFY) {
            auto* header = fromLParam<NMHDR>(m->lParam);
            ViewNotice h{header->code, static_cast<int>(header->idFrom), {}};
            if (header->code == HLN_ACTIVATE)
                h.target = reinterpret_cast<NMHLACTIVATE*>(header)->pszTarget;
            heard.push_back(h);
            m->result = header->code == HLN_ACTIVATE ? answer : 0;
        } else if (m->message == WM_COMMAND) {
            // A command's code has 16 bits, so setting the next bit marks it as a command in the
            // shared list: code 1 is recorded as 0x10001. The control's id is in the low word.
            heard.push_back({static_cast<UINT>(0x10000 | HIWORD(m->wParam)), static_cast<int>(LOWORD(m->wParam)), {}});
        } else if (m->message == WM_HELP) {
            heard.push_back({WM_HELP, fromLParam<HELPINFO>(m->lParam)->iCtrlId, {}});
        } else {
            return QWidget::event(event);
        }
        m->handled = true;
        return true;
    }

    std::vector<UINT> codes() const
    {
        std::vector<UINT> result;
        for (const ViewNotice& h : heard)
            result.push_back(h.code);
        return result;
    }
};

// A command with notification code 1, in the form in which ViewDialog records commands.
constexpr UINT CompletionCommand = 0x10001;

} // namespace

TEST(HtmlView, PathPlaceholderAndInnerHtml)
{
    EXPECT_EQ(TranslateQxPath("file://%_QX_PATH_%/a/%_QX_PATH_%.htm", "/opt/qx"), "file:///opt/qx/a/%_QX_PATH_%.htm")
        << "only the first is replaced";
    EXPECT_EQ(TranslateQxPath("about:blank", "/opt/qx"), "about:blank");
    const auto page = ReplaceInnerHtml("<html><body><p>Nagłówek</p><div id=\"VelmoraQX\">stare</div></body></html>",
                                       "<b>Kowalski</b> i syn");
    // An assertion, because the lines below dereference the result; a page without the element
    // VelmoraQX gives no value.
    ASSERT_TRUE(page.has_value());
    EXPECT_NE(page->find("<b>Kowalski</b> i syn"), std::string::npos);
    EXPECT_EQ(page->find("stare"), std::string::npos);
    EXPECT_NE(page->find("Nagłówek"), std::string::npos);
    EXPECT_FALSE(ReplaceInnerHtml(EmptyHtmlPage, "x").has_value());
}

TEST(HtmlView, ExchangeMakesTheViewOnceOnLoading)
{
    ViewDialog dialog;
    QWidget* placeholder = createWindow("Static", "", WS_CHILD | WS_VISIBLE, 0, QRect(5, 5, 120, 80), &dialog, 3100);
    CHtmlCtrl view;
    qx::ui::CDataExchange save(&dialog, true), load(&dialog, false);

    // The save runs first, while the placeholder is still there, to show that this direction
    // leaves it alone.
    DDX_Control(&save, 3100, view);
    EXPECT_EQ(view.GetHwnd(), nullptr) << "a save makes nothing";
    EXPECT_EQ(dialogItem(&dialog, 3100), placeholder);

    DDX_Control(&load, 3100, view);
    ASSERT_NE(view.GetHwnd(), nullptr);
    QWidget* made = view.GetHwnd();
    EXPECT_EQ(dialogItem(&dialog, 3100), made);
    // A dialog may load its data many times, so a repeated load must not replace the view and lose
    // the page in it.
    DDX_Control(&load, 3100, view);
    EXPECT_EQ(view.GetHwnd(), made) << "a view already made stays";
}

TEST(HtmlView, PlaceholderBecomesTheViewAndEveryAddressIsOffered)
{
    ViewDialog dialog;
    createWindow("Static", "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, QRect(10, 10, 200, 100), &dialog, 3100);
    CHtmlCtrl view;
    // An id with no control behind it fails and leaves the object unused, so the next call can
    // still succeed with the same view.
    EXPECT_FALSE(view.CreateFromStatic(3999, &dialog));
    ASSERT_TRUE(view.CreateFromStatic(3100, &dialog));
    EXPECT_TRUE(view.Browser()->isEnabled()) << "enabled whatever the placeholder was";
    EXPECT_TRUE(windowExStyle(view.Browser()) & WS_EX_CLIENTEDGE) << "a disabled placeholder gives a sunken edge";
    EXPECT_EQ(view.Browser()->geometry(), QRect(10, 10, 200, 100));
    EXPECT_EQ(dialogItem(&dialog, 3100), view.Browser());

    EXPECT_TRUE(view.Navigate("qrc:/qvpallido/STD_PREVIEW_XSLT"));
    // No release is among these codes, as the view had no page before. The second accepted
    // navigation below has one, directly after the offer.
    EXPECT_EQ(dialog.codes(), (std::vector<UINT>{HLN_ACTIVATE, HCN_DOCUMENTCOMPLETE, HCN_DOCUMENTCOMPLETE2, CompletionCommand}));
    EXPECT_EQ(dialog.heard[0].target, "qrc:/qvpallido/STD_PREVIEW_XSLT");
    EXPECT_EQ(dialog.heard[0].id, 3100);

    dialog.heard.clear();
    dialog.answer = 1;
    // The address is saved before the refused navigation to show that a refusal leaves it
    // untouched as well as the page.
    const std::string before = view.Source();
    EXPECT_FALSE(view.Navigate("params://okres"));
    EXPECT_EQ(dialog.codes(), std::vector<UINT>{HLN_ACTIVATE}) << "kept: no release";
    EXPECT_EQ(view.Source(), before);
    dialog.answer = 0;
    dialog.heard.clear();
    view.Navigate("about:blank");
    EXPECT_EQ(dialog.codes().at(1), HCN_DOCUMENTRELEASE);
}

TEST(HtmlView, NothingRunsAndNothingIsFetchedUnasked)
{
    ViewDialog dialog;
    CHtmlCtrl view;
    view.Create(&dialog, QRect(0, 0, 300, 200), 3101);
    view.LoadFromText("<html><body><script>document.write('x')</script><img src=\"http://example.com/a.png\"/>"
                      "<img src=\"file:///etc/passwd\"/><a href=\"file:///usr/bin/xterm\">uruchom</a>"
                      "<p>Zażółć</p></body></html>");
    QTextBrowser* browser = view.Browser();
    // The resource is asked for directly, as the document would do when laying out the page, so
    // the result does not depend on the view being painted.
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl("http://example.com/a.png")).isValid());
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/passwd")).isValid());
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Zażółć")));
}

TEST(HtmlView, AFollowedLinkIsOfferedThenShown)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile page(folder.filePath("umowa.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>Umowa zlecenia</p></body></html>");
    // Closing writes the buffered text out, so the view finds the whole page when it reads the
    // file by address.
    page.close();
    ViewDialog dialog;
    CHtmlCtrl view;
    view.Create(&dialog, QRect(0, 0, 300, 200), 3102);
    // The file start.htm is not created here; its address is what counts, as the base against
    // which the relative link is resolved.
    view.Navigate(QUrl::fromLocalFile(folder.filePath("start.htm")).toString().toStdString());
    dialog.heard.clear();
    // Emitting the browser's own signal takes the same path as a click, without having to find the
    // link on the page.
    emit view.Browser()->anchorClicked(QUrl("umowa.htm"));
    ASSERT_GE(dialog.heard.size(), 2u);
    EXPECT_EQ(dialog.heard[0].target, QUrl::fromLocalFile(page.fileName()).toString().toStdString())
        << "the address resolved against the page";
    EXPECT_EQ(dialog.heard[1].code, HCN_DOCUMENTRELEASE);
    EXPECT_TRUE(view.Browser()->toPlainText().contains(QStringLiteral("Umowa zlecenia")));

    dialog.heard.clear();
    dialog.answer = 1;
    emit view.Browser()->anchorClicked(QUrl("start.htm"));
    EXPECT_EQ(dialog.codes(), std::vector<UINT>{HLN_ACTIVATE});
    EXPECT_TRUE(view.Browser()->toPlainText().contains(QStringLiteral("Umowa zlecenia"))) << "the parent kept the page";

    dialog.heard.clear();
    // The parent must agree again, so that the page staying below is due to the missing base
    // address and not to a refusal.
    dialog.answer = 0;
    view.LoadFromText("<html><body><p>Bez adresu</p></body></html>");
    dialog.heard.clear();
    emit view.Browser()->anchorClicked(QUrl("umowa.htm"));
    EXPECT_EQ(dialog.codes(), std::vector<UINT>{HLN_ACTIVATE}) << "a page without an address has nowhere to resolve it";
    EXPECT_TRUE(view.Browser()->toPlainText().contains(QStringLiteral("Bez adresu")));
    dialog.heard.clear();
    emit view.Browser()->anchorClicked(QUrl("#uwagi"));
    EXPECT_EQ(dialog.codes(), std::vector<UINT>{HLN_ACTIVATE}) << "a jump inside the page is offered, no release";
    EXPECT_TRUE(view.Browser()->toPlainText().contains(QStringLiteral("Bez adresu")));
}

// Going back and forward is offered to the parent like every navigation: it may keep the page.
TEST(HtmlView, BackAndForwardAreOfferedLikeEveryNavigation)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"start.htm", "umowa.htm"}) {
        QFile page(folder.filePath(name));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        // Each page contains its own file name, so the text shown tells which of the two is open.
        // Starting from a QByteArray makes the + join strings, since two char pointers cannot be
        // added.
        page.write(QByteArray("<html><body><p>") + name + "</p></body></html>");
    }
    const std::string start = QUrl::fromLocalFile(folder.filePath("start.htm")).toString().toStdString();
    ViewDialog dialog;
    CHtmlCtrl view;
    view.Create(&dialog, QRect(0, 0, 300, 200), 3105);
    view.Navigate(start);
    view.Navigate(QUrl::fromLocalFile(folder.filePath("umowa.htm")).toString().toStdString());

    dialog.heard.clear();
    dialog.answer = 1;
    // A refused step back must also leave the place in the history as it was: the same message,
    // sent again once the parent agrees, leads to start.htm and not past it.
    sendMessage(view.Browser(), HCM_GOBACK);
    ASSERT_EQ(dialog.codes(), std::vector<UINT>{HLN_ACTIVATE});
    EXPECT_EQ(dialog.heard[0].target, start);
    EXPECT_TRUE(view.Browser()->toPlainText().contains(QStringLiteral("umowa.htm"))) << "the parent kept the page";

    dialog.heard.clear();
    dialog.answer = 0;
    sendMessage(view.Browser(), HCM_GOBACK);
    ASSERT_GE(dialog.heard.size(), 2u);
    EXPECT_EQ(dialog.heard[0].code, HLN_ACTIVATE);
    EXPECT_EQ(dialog.heard[1].code, HCN_DOCUMENTRELEASE);
    EXPECT_TRUE(view.Browser()->toPlainText().contains(QStringLiteral("start.htm")));
    dialog.heard.clear();
    // Going back has to keep the later entry, or there would be nothing to go forward to.
    sendMessage(view.Browser(), HCM_GOFORWARD);
    ASSERT_FALSE(dialog.heard.empty());
    EXPECT_EQ(dialog.heard[0].code, HLN_ACTIVATE);
    EXPECT_TRUE(view.Browser()->toPlainText().contains(QStringLiteral("umowa.htm")));
}

// A first page from text goes through an empty page, offered like every address; a web address
// goes to the desktop and leaves the view's page, history and address as they were.
TEST(HtmlView, TheFirstTextGoesThroughAnEmptyPageAndTheDesktopsAddressesLeaveThePage)
{
    std::vector<std::string> opened;
    // Stands in for the desktop by writing addresses down, so no program is started. It refers to
    // the local list, so the last line of the test puts the previous function back.
    const ShellOpenFunction previous = SetShellOpenFunction([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    ViewDialog dialog;
    CHtmlCtrl view;
    view.Create(&dialog, QRect(0, 0, 300, 200), 3104);
    view.LoadFromText("<p>Rozliczenie</p>");
    ASSERT_FALSE(dialog.heard.empty());
    EXPECT_EQ(dialog.heard[0].code, HLN_ACTIVATE);
    EXPECT_EQ(dialog.heard[0].target, "about:blank");
    EXPECT_EQ(dialog.heard.back().code, CompletionCommand);

    dialog.heard.clear();
    emit view.Browser()->anchorClicked(QUrl("https://example.com/cennik"));
    EXPECT_EQ(dialog.codes(), std::vector<UINT>{HLN_ACTIVATE}) << "the page stays: no release";
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/cennik"});
    EXPECT_TRUE(view.Browser()->toPlainText().contains(QStringLiteral("Rozliczenie")));
    // Had the web address become the view's address or a history entry, one of these two messages
    // would open it again and the count would reach 2.
    sendMessage(view.Browser(), HCM_REFRESH);
    sendMessage(view.Browser(), HCM_GOBACK);
    EXPECT_EQ(opened.size(), 1u) << "neither refresh nor back hands the address to the desktop again";
    SetShellOpenFunction(previous);
}

TEST(HtmlView, MessagesOfTheView)
{
    ViewDialog dialog;
    CHtmlCtrl view;
    view.Create(&dialog, QRect(0, 0, 300, 200), 3102);
    QWidget* window = view.Browser();
    // Inner HTML needs a page that contains the element. Loading a text with it first, as the next
    // line does, makes the same message succeed and return 1.
    EXPECT_THROW(sendMessage(window, HCM_LOAD, HCL_INNERHTML, toLParam("<b>x</b>")), qx::com::ComError)
        << "the empty page has no element VelmoraQX";
    EXPECT_EQ(sendMessage(window, HCM_LOAD, HCL_TEXT, toLParam("<div id=\"VelmoraQX\"></div>")), 1);
    EXPECT_EQ(sendMessage(window, HCM_LOAD, HCL_INNERHTML, toLParam("<i>Nowak</i>")), 1);
    EXPECT_TRUE(view.Browser()->toPlainText().contains(QStringLiteral("Nowak")));
    // A kind of content that the view does not know is answered with 0 and no exception.
    EXPECT_EQ(sendMessage(window, HCM_LOAD, 9, 0), 0);

    // With no flag set there is nothing to load and the answer is 1, whereas a URL flag with a
    // null address is answered with 0.
    HCNAVIGATE2 nothing{nullptr, 0};
    EXPECT_EQ(sendMessage(window, HCM_NAVIGATE2, 0, toLParam(&nothing)), 1);
    HCNAVIGATE2 noAddress{nullptr, HCNF_URL};
    EXPECT_EQ(sendMessage(window, HCM_NAVIGATE2, 0, toLParam(&noAddress)), 0);
    const std::string page = "<p>Ze strumienia</p>";
    auto stream = qx::com::createMemoryStream(std::span(reinterpret_cast<const std::uint8_t*>(page.data()), page.size()));
    // The structure holds a bare pointer, so the stream's owner must live at least until the
    // message has been answered.
    HCNAVIGATE2 fromStream{stream.get(), HCNF_STREAM};
    EXPECT_EQ(sendMessage(window, HCM_NAVIGATE2, 0, toLParam(&fromStream)), 1);
    EXPECT_TRUE(view.Browser()->toPlainText().contains(QStringLiteral("Ze strumienia")));
    EXPECT_EQ(sendMessage(window, HCM_GETWEBBROWSER), toLParam(view.Browser()));

    dialog.heard.clear();
    // F1 reaches the dialog as a help request with the view's control id, not as a notification.
    QTest::keyClick(window, Qt::Key_F1);
    ASSERT_EQ(dialog.codes(), std::vector<UINT>{WM_HELP});
    EXPECT_EQ(dialog.heard[0].id, 3102);
}

// However the view goes, with the controls of its dialog or by its own DestroyWindow, the dialog
// hears once that the document goes; a view made by Create has the class's themed border.
TEST(HtmlView, TheDocumentReleaseIsToldWhenTheViewGoesWithItsDialog)
{
    struct Case {
        const char* how;
        std::function<void(CHtmlCtrl&, QWidget*)> destroy;
    };
    const Case cases[] = {
        {"with the dialog's controls", [](CHtmlCtrl& view, QWidget*) { delete view.Browser(); }},
        {"by DestroyWindow", [](CHtmlCtrl& view, QWidget*) { view.DestroyWindow(); }},
    };
    for (const Case& c : cases) {
        ViewDialog dialog;
        CHtmlCtrl view;
        view.Create(&dialog, QRect(0, 0, 300, 200), 3103);
        QWidget* browser = view.Browser();
        int borders = 0;
        // Several subclass objects can be chained on one window, so the whole chain is walked; a
        // count of 1 shows that the border is attached and not attached twice.
        for (CSubclassWnd* o = CSubclassWndMap::Lookup(browser); o; o = o->GetNextHook())
            borders += dynamic_cast<CDefBorderVSSubclass*>(o) ? 1 : 0;
        EXPECT_EQ(borders, 1) << c.how;
        view.LoadFromText("<p>Strona</p>");
        // Creating and loading have sent notices of their own; once they are cleared, a second
        // release would show up as an extra code.
        dialog.heard.clear();
        c.destroy(view, browser);
        EXPECT_EQ(dialog.codes(), std::vector<UINT>{HCN_DOCUMENTRELEASE}) << c.how;
        EXPECT_EQ(view.Browser(), nullptr) << c.how;
    }
}

TEST(HtmlContainer, ViewFillsTheContainerAndSpeaksThroughIt)
{
    ViewDialog dialog;
    QWidget* container = createWindow("vel_htmlcnt", "about:blank", WS_CHILD | WS_VISIBLE, 0, QRect(5, 5, 240, 160),
                                      &dialog, 3200);
    // Forces the polish step that Qt otherwise leaves until a widget is shown, so that the
    // container's subclass object can be found.
    container->ensurePolished();
    dialog.show();
    auto* cnt = FindSubclass<CVelHtmlCnt>(container);
    ASSERT_NE(cnt, nullptr);
    QWidget* view = cnt->View().Browser();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(controlId(view), 3200);
    container->resize(300, 200);
    // The view's geometry is relative to its container, so it starts at 0, 0 although the
    // container lies at 5, 5 in the dialog.
    EXPECT_EQ(view->geometry(), QRect(0, 0, 300, 200));
    dialog.heard.clear();
    // The message is sent to the container and not to the view inside, so the answer of 1 shows
    // that it is passed on.
    EXPECT_EQ(sendMessage(container, HCM_LOAD, HCL_TEXT, toLParam("<p>Przez kontener</p>")), 1);
    ASSERT_FALSE(dialog.heard.empty());
    EXPECT_EQ(dialog.heard.back().code, CompletionCommand);
    EXPECT_EQ(dialog.heard.back().id, 3200) << "the dialog hears the container's id";

    QWidget topLevel;
    // A container with id 0 has no id to hand down, so its view gets the fixed TopLevelViewId. The
    // parent is never shown, and polishing alone must be enough to make the view.
    QWidget* alone = createWindow("vel_htmlcnt", "", WS_CHILD | WS_VISIBLE, 0, QRect(0, 0, 100, 80), &topLevel, 0);
    alone->ensurePolished();
    EXPECT_EQ(controlId(FindSubclass<CVelHtmlCnt>(alone)->View().Browser()), CVelHtmlCnt::TopLevelViewId);
}
