/*
 * Shows HTML pages in a text browser and talks to the parent window by notifications and messages.
 * An address passes from Navigate through path translation and the parent's veto, then goes either
 * to the desktop or to Load and Show; pages given as text or stream reach Show through LoadPage.
 * These paths share the browser widget, the page source, the current address and the back and
 * forward lists. The browser must be created before a page can load. A container class hosts one
 * such view, passes messages between it and the outside, and gives it the space its other children
 * leave.
 */
#include "controls/views/htmlctrl.h"

#include "controls/core/themedsubclass.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/shellopen.h"
#include "controls/views/subclassfind.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QTextBrowser>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/xmlIO.h>

#include <memory>

namespace qx::controls {

namespace {

constexpr char kPlaceholder[] = "%_QX_PATH_%";
// Compared without regard to case, against the id and then the name attribute of an element.
constexpr char kElement[] = "VelmoraQX";
constexpr UINT kCompletionCode = 1;

} // namespace

// The browser of the view: it fetches nothing but the program's own resources and inline data, so
// a page cannot reach the network or the disk by its images or style sheets. However it goes (its
// own view's DestroyWindow, or with its parent), the view tells the parent that the document goes
// while the browser is still whole.
class CHtmlCtrl::SafeBrowser : public QTextBrowser {
public:
    SafeBrowser(QWidget* parent, CHtmlCtrl* view) : QTextBrowser(parent), m_pView(view)
    {
        // With link opening off, a click only raises anchorClicked, so OnLinkClicked decides where
        // it leads.
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setContextMenuPolicy(Qt::NoContextMenu);
        setUndoRedoEnabled(false);
    }
    ~SafeBrowser() override
    {
        // The pointer is null after Forget, when the view itself is being destroyed and must not
        // be called.
        if (m_pView)
            m_pView->Notify(HCN_DOCUMENTRELEASE);
    }
    // The view goes first: nothing is told then.
    void Forget() { m_pView = nullptr; }

    QVariant loadResource(int type, const QUrl& name) override
    {
        const QString scheme = name.scheme().toLower();
        if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
            return QTextBrowser::loadResource(type, name);
        return QVariant();
    }

private:
    CHtmlCtrl* m_pView;
};

namespace {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using HtmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// The encoding is passed in, so the text is read as UTF-8 whatever charset the page names.
// Recovery builds a tree even from broken markup, but the result can still be null and callers
// test it.
HtmlDoc parseHtml(const std::string& html)
{
    return HtmlDoc(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                  HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_RECOVER));
}

// Walks the siblings and goes down into each node's children before moving to the next, so the
// first match in document order wins. The recursion is as deep as the page's nesting.
xmlNode* findElement(xmlNode* node)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            for (const char* attribute : {"id", "name"}) {
                // xmlGetProp returns a copy that the caller owns, so it is freed before the result
                // of the comparison is acted on.
                xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(attribute));
                const bool match = value && xmlStrcasecmp(value, reinterpret_cast<const xmlChar*>(kElement)) == 0;
                xmlFree(value);
                if (match)
                    return node;
            }
        }
        if (xmlNode* found = findElement(node->children))
            return found;
    }
    return nullptr;
}

std::string decodeStream(const std::vector<std::uint8_t>& bytes)
{
    // A byte order mark selects UTF-16 and its byte order: FF FE 41 00 is little-endian and gives
    // 0x0041, the letter A, as does FE FF 00 41 in big-endian. An odd last byte is dropped by the
    // loop's bound. Without a mark the bytes are taken as they are.
    if (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const bool little = bytes[0] == 0xFF;
        std::u16string text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(little ? bytes[i] | bytes[i + 1] << 8 : bytes[i] << 8 | bytes[i + 1]);
        return QString::fromStdU16String(text).toStdString();
    }
    std::string text(bytes.begin(), bytes.end());
    // The terminating zero of a text load is part of the stream, not of the page.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

} // namespace

std::string TranslateQxPath(const std::string& address, const std::string& programFolder)
{
    const std::size_t at = address.find(kPlaceholder);
    if (at == std::string::npos)
        return address;
    return address.substr(0, at) + programFolder + address.substr(at + sizeof kPlaceholder - 1);
}

// Parses the page, empties the marked element, fills it with the fragment's nodes and writes the
// whole document out again. The result is empty when the page gives no tree or has no marked
// element, which LoadInnerHtml turns into an exception.
std::optional<std::string> ReplaceInnerHtml(const std::string& page, const std::string& fragment)
{
    HtmlDoc document = parseHtml(page);
    xmlNode* element = document ? findElement(xmlDocGetRootElement(document.get())) : nullptr;
    if (!element)
        return std::nullopt;
    // Unlinking makes the next sibling the first child, so the loop ends when the element is
    // empty. xmlFreeNode does not unlink by itself, so the order matters.
    while (xmlNode* child = element->children) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    // The fragment is parsed as the body of a page of its own and its nodes moved in.
    HtmlDoc parsed = parseHtml("<html><body>" + fragment + "</body></html>");
    xmlNode* root = parsed ? xmlDocGetRootElement(parsed.get()) : nullptr;
    xmlNode* body = root ? root->children : nullptr;
    while (body && !(body->type == XML_ELEMENT_NODE && xmlStrcasecmp(body->name, BAD_CAST "body") == 0))
        body = body->next;
    if (body)
        for (xmlNode* child = body->children; child; child = body->children) {
            // The node is copied because it belongs to the fragment's document, which is freed on
            // return. The loop reads the first child afresh each time, as the old one is gone by
            // then.
            xmlUnlinkNode(child);
            xmlNode* copy = xmlDocCopyNode(child, document.get(), 1);
            xmlFreeNode(child);
            // xmlAddChild may merge a text node into its neighbour and free it, so the copy must
            // not be used afterwards.
            if (copy)
                xmlAddChild(element, copy);
        }
    // Written in UTF-8, as the page's text is kept.
    xmlOutputBuffer* out = xmlAllocOutputBuffer(xmlFindCharEncodingHandler("UTF-8"));
    htmlDocContentDumpFormatOutput(out, document.get(), "UTF-8", 0);
    xmlOutputBufferFlush(out);
    // With an encoder set, the encoded bytes lie in the conversion buffer, otherwise in the plain
    // one. They are copied into the string before the close frees both.
    const xmlBuf* bytes = out->conv ? out->conv : out->buffer;
    std::string result(reinterpret_cast<const char*>(xmlBufContent(bytes)), xmlBufUse(const_cast<xmlBuf*>(bytes)));
    xmlOutputBufferClose(out);
    return result;
}

// ---- CHtmlCtrl

CHtmlCtrl::CHtmlCtrl() : CSubclassWnd(false) {}

// The order counts: Forget keeps the browser's destructor from calling back into a view that is
// half gone, and Unhook detaches the view before the widget is deleted.
CHtmlCtrl::~CHtmlCtrl()
{
    if (QWidget* browser = window()) {
        if (auto* safe = dynamic_cast<SafeBrowser*>(browser))
            safe->Forget();
        Unhook();
        delete browser;
    }
}

QTextBrowser* CHtmlCtrl::Browser() const
{
    return qobject_cast<QTextBrowser*>(window());
}

// The browser is a child of the parent, so Qt deletes it with the parent if nothing else did
// before. The window gets its class, id and styles before the hooks attach, and is shown last.
bool CHtmlCtrl::Create(QWidget* parent, const QRect& rect, int id, DWORD style)
{
    auto* browser = new SafeBrowser(parent, this);
    qx::ui::setWindowClass(browser, "vel_htmlctrl");
    qx::ui::setControlId(browser, id);
    qx::ui::setWindowStyle(browser, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP);
    browser->setGeometry(rect);
    // The class's own subclass (the themed border) first, as the creation of a window of the class
    // attaches it; the view then heads the chain.
    HtmlctrlSubclassProc(browser, nullptr);
    HookWindow(browser);
    // The browser is also the context object, so the connection ends with it.
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [this](const QUrl& url) { OnLinkClicked(url); });
    if (style & WS_VISIBLE)
        browser->show();
    return true;
}

// Swaps a placeholder control of a dialog for a view with the same id, rectangle and place among
// its siblings. Returns false when there is no such control.
bool CHtmlCtrl::CreateFromStatic(int id, QWidget* parent)
{
    QWidget* placeholder = parent ? qx::ui::dialogItem(parent, id) : nullptr;
    if (!placeholder)
        return false;
    // A disabled placeholder is the sign for a sunken border; the view itself is created enabled.
    // The text and rectangle are read here too, because the placeholder is deleted below.
    const bool sunken = qx::ui::windowStyle(placeholder) & WS_DISABLED || !placeholder->isEnabled();
    const std::string text = qx::ui::windowText(placeholder);
    const QRect rect = placeholder->geometry();
    Create(parent, rect, id, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP);
    qx::ui::takePlaceOf(window(), placeholder);
    delete placeholder;
    if (sunken)
        qx::ui::setWindowExStyle(window(), qx::ui::windowExStyle(window()) | WS_EX_CLIENTEDGE);
    // The placeholder's text serves as the first address.
    if (!text.empty())
        Navigate(text);
    return true;
}

void DDX_Control(qx::ui::CDataExchange* pDX, int nIDC, CHtmlCtrl& control)
{
    // Runs only when data goes to the dialog, and creates the view just once: later exchanges find
    // its window and leave it alone.
    if (!pDX->m_bSaveAndValidate && !control.GetHwnd())
        control.CreateFromStatic(nIDC, pDX->m_pDlgWnd);
}

void CHtmlCtrl::DestroyWindow()
{
    // Only the widget goes, and its destructor tells the parent; the view object stays. Deleting
    // null does nothing.
    delete window();
}

QTextDocument* CHtmlCtrl::GetHtmlDoc() const
{
    // A text browser has a document from the start, so the flag tells whether a page has been
    // shown in it.
    return Browser() && m_bHasDocument ? Browser()->document() : nullptr;
}

std::string CHtmlCtrl::ProgramFolder() const
{
    return QCoreApplication::applicationDirPath().toStdString();
}

void CHtmlCtrl::Notify(UINT code)
{
    if (!window())
        return;
    NMHCDOCUMENT document;
    document.pDocument = GetHtmlDoc();
    NotifyWnd(window(), window()->parentWidget(), code, &document.hdr);
}

// Offers an address to the parent and returns its answer; callers take 1 as a veto.
long CHtmlCtrl::OnAppCmd(const char* address)
{
    NMHLACTIVATE activate;
    activate.pDocument = GetHtmlDoc();
    activate.pszTarget = address;
    return static_cast<long>(NotifyWnd(window(), window()->parentWidget(), HLN_ACTIVATE, &activate.hdr));
}

namespace {

// The view shows the program's own pages; web and mail addresses go to the desktop.
bool ShownInView(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.toString() == QLatin1String("about:blank") || scheme == QLatin1String("qrc") ||
           scheme == QLatin1String("file");
}

} // namespace

// An empty result means that the address needs no change, and Navigate then uses it as given.
std::optional<std::string> CHtmlCtrl::OnTranslateUrl(const std::string& address)
{
    if (address.find(kPlaceholder) == std::string::npos)
        return std::nullopt;
    return TranslateQxPath(address, ProgramFolder());
}

void CHtmlCtrl::OnBeforeNavigate2(const std::string& address, bool* cancel)
{
    *cancel = OnAppCmd(address.c_str()) == 1;
    // The release is announced only if the parent agreed, the target opens in the view and there
    // is a document to lose. A first navigation therefore sends none.
    if (!*cancel && ShownInView(QUrl::fromUserInput(QString::fromStdString(address))) && GetHtmlDoc())
        Notify(HCN_DOCUMENTRELEASE);
}

// Returns false without a browser or after a veto, and true when the address was handed to the
// desktop.
bool CHtmlCtrl::Navigate(const std::string& address)
{
    if (!Browser())
        return false;
    const std::string translated = OnTranslateUrl(address).value_or(address);
    bool cancel = false;
    OnBeforeNavigate2(translated, &cancel);
    if (cancel)
        return false;
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(translated));
    // An address the desktop opens is no navigation of the view: its document, history and
    // address stay as they are.
    if (!ShownInView(url)) {
        ShellOpen(url.toString().toStdString());
        return true;
    }
    // Going from A to B puts A on the back list and empties the forward list, since a new branch
    // of the history starts here. The first navigation has no current address to keep.
    if (m_current.isValid())
        m_back.push_back(m_current);
    m_forward.clear();
    Load(url);
    return true;
}

// Sets the current address but leaves the history alone, so that back, forward and refresh can use
// it too.
void CHtmlCtrl::Load(const QUrl& url)
{
    m_current = url;
    if (url.toString() == QLatin1String("about:blank")) {
        Show("", url);
        return;
    }
    // Qt opens resources by a colon path: "qrc:/help/a.htm" has the path "/help/a.htm" and becomes
    // ":/help/a.htm". A file that cannot be opened gives an empty page.
    QFile file(url.scheme().toLower() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile());
    Show(file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string(), url);
}

void CHtmlCtrl::OnLinkClicked(const QUrl& url)
{
    qx::ui::guarded(window(), [&] {
        const QUrl target = Browser()->document()->baseUrl().resolved(url);
        const std::string address = target.toString().toStdString();
        // A jump inside the page shown keeps its document: the parent is asked, then the view scrolls.
        const bool samePage = target.hasFragment() && (target.isRelative() ? target.path().isEmpty()
                                                                           : target.adjusted(QUrl::RemoveFragment) ==
                                                                                 m_current.adjusted(QUrl::RemoveFragment));
        if (samePage) {
            if (OnAppCmd(address.c_str()) != 1)
                Browser()->scrollToAnchor(target.fragment());
            return;
        }
        // A page loaded from text has no address: a relative link there leads nowhere the view
        // could go (guessed as a web host it would open the desktop's browser), so it is only offered.
        if (target.isRelative()) {
            OnAppCmd(address.c_str());
            return;
        }
        // Navigate asks the parent itself, so the address is not offered here first.
        Navigate(address);
    });
}

void CHtmlCtrl::Show(const std::string& html, const QUrl& base, bool complete)
{
    QTextBrowser* browser = Browser();
    // The source text is kept because LoadInnerHtml edits it, not the browser's own document.
    m_strSource = html;
    browser->document()->setBaseUrl(base);
    browser->setHtml(QString::fromStdString(html));
    m_bHasDocument = true;
    if (complete)
        OnDownloadComplete();
}

void CHtmlCtrl::OnDownloadComplete()
{
    if (!GetHtmlDoc())
        return;
    Notify(HCN_DOCUMENTCOMPLETE);
    Notify(HCN_DOCUMENTCOMPLETE2);
    // The parent may destroy the browser while it handles a notification, so the window is tested
    // again; Notify makes the same test for itself.
    if (window())
        CmdNotifyWnd(window(), window()->parentWidget(), kCompletionCode);
}

void CHtmlCtrl::LoadFromText(const char* html)
{
    if (!Browser() || !html)
        return;
    LoadPage(html);
}

void CHtmlCtrl::LoadFromStream(IStream* stream)
{
    if (!stream || !Browser())
        return;
    LoadPage(decodeStream(com::streamBytes(stream)));
}

void CHtmlCtrl::LoadPage(const std::string& html)
{
    // A page is loaded into a document: without one the view first goes to an empty page, offered
    // to the parent as every address is.
    if (!GetHtmlDoc())
        Navigate("about:blank");
    // Tested again because the parent may have refused the empty page, and then the text is
    // dropped. The empty base leaves relative links relative, which OnLinkClicked relies on.
    if (GetHtmlDoc())
        Show(html, QUrl());
}

void CHtmlCtrl::LoadInnerHtml(const char* fragment)
{
    // The fragment needs a page to go into, so the empty page is loaded first when nothing has
    // been shown yet.
    if (!GetHtmlDoc())
        LoadFromText(EmptyHtmlPage);
    // A null fragment counts as empty text and just clears the element.
    const std::optional<std::string> page = ReplaceInnerHtml(m_strSource, fragment ? fragment : "");
    if (!page)
        throw com::ComError(E_POINTER);
    // A fragment put into the page is no new download.
    Show(*page, m_current, false);
}

bool CHtmlCtrl::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (OnMessage(*m)) {
            m->handled = true;
            return true;
        }
        return CSubclassWnd::windowProc(event);
    }
    // F1 becomes a WM_HELP to the view's own window, which OnMessage passes to the parent. The
    // help structure lives on the stack, so its address is good only during the send.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        HELPINFO help;
        help.iCtrlId = qx::ui::controlId(window());
        help.hItemHandle = window();
        help.MousePos = QCursor::pos();
        qx::ui::sendMessage(window(), WM_HELP, 0, qx::ui::toLParam(&help));
        return true;
    }
    return CSubclassWnd::windowProc(event);
}

// Returns whether the message was dealt with; if not, windowProc hands it down the subclass chain.
// The answer to the sender goes into the result field.
bool CHtmlCtrl::OnMessage(qx::ui::MessageEvent& m)
{
    switch (m.message) {
    case HCM_LOAD:
        switch (m.wParam) {
        case HCL_STREAM:
            LoadFromStream(qx::ui::fromLParam<IStream>(m.lParam));
            m.result = 1;
            return true;
        case HCL_RESOURCE:
            // A null name becomes an empty one, so the address is then "qrc:/" alone; "help/a.htm"
            // gives "qrc:/help/a.htm".
            Navigate("qrc:/" + std::string(qx::ui::fromLParam<const char>(m.lParam) ? qx::ui::fromLParam<const char>(m.lParam) : ""));
            m.result = 1;
            return true;
        case HCL_TEXT:
            LoadFromText(qx::ui::fromLParam<const char>(m.lParam));
            m.result = 1;
            return true;
        case HCL_INNERHTML:
            // LoadInnerHtml does not test for a browser itself, and Show would then use a null
            // one.
            if (!Browser()) {
                m.result = 0;
                return true;
            }
            LoadInnerHtml(qx::ui::fromLParam<const char>(m.lParam));
            m.result = 1;
            return true;
        default:
            m.result = 0;
            return true;
        }
    case HCM_GOBACK:
    case HCM_GOFORWARD: {
        // One block serves both directions by swapping the lists. With A and B on the back list
        // and C shown, going back shows B, leaves A on the back list and puts C on the forward
        // list.
        auto& from = m.message == HCM_GOBACK ? m_back : m_forward;
        auto& to = m.message == HCM_GOBACK ? m_forward : m_back;
        // A page of the history is a navigation like any other: the parent may keep the page shown.
        bool cancel = false;
        if (!from.empty())
            OnBeforeNavigate2(from.back().toString().toStdString(), &cancel);
        // The list is tested again because the parent may have navigated while it was asked, which
        // clears the forward list. Nothing is moved before its answer, so a veto leaves the
        // history as it was.
        if (!from.empty() && !cancel) {
            to.push_back(m_current);
            // A copy, not a reference, because the next line destroys the entry.
            const QUrl url = from.back();
            from.pop_back();
            Load(url);
        }
        m.result = 0;
        return true;
    }
    case HCM_REFRESH:
        if (m_current.isValid())
            Load(m_current);
        m.result = 0;
        return true;
    case HCM_GETWEBBROWSER:
        m.result = qx::ui::toLParam(Browser());
        return true;
    case HCM_NAVIGATE2: {
        const auto* request = qx::ui::fromLParam<const HCNAVIGATE2>(m.lParam);
        m.result = 1;
        // The address flag wins if both are set. The result is 0 only for missing data; 1 does not
        // mean that the page was shown, as the parent may have refused it.
        if (request && (request->dwFlags & HCNF_URL)) {
            if (!request->pData)
                m.result = 0;
            else
                Navigate(static_cast<const char*>(request->pData));
        } else if (request && (request->dwFlags & HCNF_STREAM)) {
            if (!request->pData)
                m.result = 0;
            else
                LoadFromStream(static_cast<IStream*>(const_cast<void*>(request->pData)));
        }
        return true;
    }
    case WM_HELP:
        // The default handling passes help on to the dialog.
        m.result = qx::ui::sendMessage(window()->parentWidget(), WM_HELP, m.wParam, m.lParam);
        return true;
    default:
        return false;
    }
}

// ---- CVelHtmlCnt

bool CVelHtmlCnt::HookWindow(QWidget* window)
{
    const bool hooked = CSubclassWnd::HookWindow(window);
    // Only a first hook on a real window builds the view; otherwise the base class's work is all
    // that is done.
    if (!window || m_wndHtml.Browser())
        return hooked;
    SetStyle(GetStyle() | WS_TABSTOP);
    SetExStyle(GetExStyle() | WS_EX_CONTROLPARENT);
    window->setFocusPolicy(Qt::TabFocus);
    const int id = qx::ui::controlId(window);
    m_wndHtml.Create(window, window->rect().adjusted(0, 0, 1, 1), id != 0 ? id : TopLevelViewId,
                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP);
    // Focus given to the container goes on to the browser.
    window->setFocusProxy(m_wndHtml.Browser());
    // The window's title serves as the first address; without one the empty page is shown.
    const std::string title = window->windowTitle().toStdString();
    if (!title.empty())
        m_wndHtml.Navigate(title);
    else
        m_wndHtml.LoadFromText(EmptyHtmlPage);
    return hooked;
}

// Starts with the whole client area and sends the same structure to each other child in turn, so
// that a child can take its strip out of the free rectangle. The view is placed last, in what
// remains.
void CVelHtmlCnt::Layout()
{
    QWidget* container = window();
    QWidget* view = m_wndHtml.Browser();
    PLDLAYOUT layout;
    layout.rcFree = container->rect();
    for (QWidget* child : qx::ui::childWindows(container))
        if (child != view)
            qx::ui::sendMessage(child, PLDM_LAYOUTCHILD, 0, qx::ui::toLParam(&layout));
    if (view)
        view->setGeometry(layout.rcFree);
}

bool CVelHtmlCnt::windowProc(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        // The rest of the chain sees the resize first, and the children are laid out afterwards.
        const bool handled = CSubclassWnd::windowProc(event);
        Layout();
        return handled;
    }
    auto* m = qx::ui::asMessage(event);
    if (!m)
        return CSubclassWnd::windowProc(event);
    switch (m->message) {
    case WM_NOTIFY:
    case WM_COMMAND: {
        // The view's words reach the container's parent (a top-level container's owner) unchanged.
        QWidget* up = window()->parentWidget() ? window()->parentWidget() : GetOwner();
        m->result = qx::ui::sendMessage(up, m->message, m->wParam, m->lParam);
        m->handled = true;
        return true;
    }
    case HCM_LOAD:
    case HCM_GOBACK:
    case HCM_GOFORWARD:
    case HCM_REFRESH:
    case HCM_GETWEBBROWSER:
    case HCM_NAVIGATE2:
        // The container answers these messages as if it were the view, so a caller can address
        // either window.
        m->result = qx::ui::sendMessage(m_wndHtml.Browser(), m->message, m->wParam, m->lParam);
        m->handled = true;
        return true;
    default:
        return CSubclassWnd::windowProc(event);
    }
}

void HtmlctrlSubclassProc(QWidget* window, void*)
{
    // A view made by Create has its border already when the creation hook sees its class.
    if (!FindSubclass<CDefBorderVSSubclass>(window))
        (new CDefBorderVSSubclass)->HookWindow(window);
}

void HtmlcntSubclassProc(QWidget* window, void*)
{
    // A window that already has a container is left alone, so a repeated call adds no second view
    // or border.
    if (FindSubclass<CVelHtmlCnt>(window))
        return;
    auto* container = new CVelHtmlCnt;
    // No pointer to the container is kept here, so it is set to delete itself before it is hooked.
    container->SetAutoDelete(true);
    container->HookWindow(window);
    (new CDefBorderVSSubclass)->HookWindow(window);
}

} // namespace qx::controls
