/*
 * Shows an object's XML as HTML in tool windows, each with a list of styles. View is the entry:
 * UpdateStyles refills the lists for the object's type, then Display stores the object, loads the
 * chosen style and lets Render transform one by the other and send the result to the HTML control.
 * The first rendering waits for whichever comes last, the object or the completed page, so Display
 * and OnHtmlComplete both may start it. The previews share a static list that names those
 * following new objects; a frozen one leaves it. Frame and caption are painted and handled here.
 */
#include "controls/views/previewwnd.h"

#include "controls/core/windowhelpers.h"
#include "controls/dialogs/fieldpersistence.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/views/framedraw.h"
#include "controls/views/htmlctrl.h"
#include "controls/views/stock.h"
#include "controls/views/subclassfind.h"
#include "controls/views/sysinfo.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "platform/xml/stylesheet.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QSignalBlocker>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextBrowser>

#include <algorithm>
#include <cstdio>

namespace qx::controls {

// The previews that follow new objects, without the frozen ones. New, thawed and newly activated
// previews go to the end.
std::vector<CVelHtmlToolWnd*> CVelHtmlToolWnd::m_list;
// Counts the live preview objects, frozen ones included, and numbers the profile section of the
// next.
int CVelHtmlToolWnd::s_nWindows = 0;
QRect CVelHtmlToolWnd::s_rcNext;

namespace {

constexpr int kFrame = 3;
constexpr long kStyleConnection = 3;
constexpr char kBuiltInStyle[] = ":/qvpallido/STD_PREVIEW_XSLT";
constexpr char kBasicStyleName[] = "Styl podstawowy obiektu";

std::string sectionFor(int number)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Podglad\\Właściwości %03d", number);
    return buffer;
}

// The length test keeps equal from reading past a short text. The casts are needed because tolower
// is undefined for negative char values.
bool startsWithAsciiNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// AddStyles stores ids as unsigned 32-bit values; going back through int32 restores a negative
// one, 0xFFFFFFFF becoming -1.
long itemId(QComboBox* list, int index)
{
    return static_cast<std::int32_t>(ListControl::combo(list).itemData(index));
}

} // namespace

std::optional<std::string> PreviewLinkArgument(const char* address)
{
    const std::string_view text = address ? address : "";
    constexpr std::string_view scheme = "vqx://";
    constexpr std::string_view word = "podglad";
    if (!startsWithAsciiNoCase(text, scheme) || !startsWithAsciiNoCase(text.substr(scheme.size()), word))
        return std::nullopt;
    const std::size_t rest = scheme.size() + word.size() + 6;
    return std::string(rest < text.size() ? text.substr(rest) : std::string_view());
}

// m_flex is a member, so it must not delete itself. The section number is taken before the count
// goes up, so the first preview gets 000.
CVelHtmlToolWnd::CVelHtmlToolWnd(IFlgInstance* instance, bool autoDelete)
    : CSubclassWnd(autoDelete), m_bAutoDelete(autoDelete), m_pInstance(instance)
{
    m_flex.SetAutoDelete(false);
    m_flex.SetProfileSection(sectionFor(s_nWindows));
    ++s_nWindows;
    m_list.push_back(this);
}

// Erasing from the list does nothing for a frozen preview. Unhook comes before the delete so that
// the window's destruction does not come back to this half-destroyed object.
CVelHtmlToolWnd::~CVelHtmlToolWnd()
{
    std::erase(m_list, this);
    --s_nWindows;
    if (QWidget* w = window()) {
        Unhook();
        if (!m_bAutoDelete)
            delete w;
    }
}

int CVelHtmlToolWnd::CaptionHeight() const
{
    return GetSystemMetrics(SM_CYSMCAPTION);
}

std::string CVelHtmlToolWnd::PageAddress()
{
    const QString folder = QCoreApplication::applicationDirPath();
    return QUrl::fromLocalFile(folder + QStringLiteral("/Schematy/Schemat.htm")).toString().toStdString();
}

// Makes the window and places it. The first takes the middle three fifths of the owner: one of
// 1000 by 800 at the origin gives 600 by 480 at (200, 160). Each later one starts a caption height
// below the last. WS_VISIBLE is stripped; the window appears when Display or OnHtmlComplete shows
// it.
bool CVelHtmlToolWnd::Create(DWORD style, QWidget* parent)
{
    QWidget* owner = parent ? parent : ApplicationMainWindow();
    if (s_rcNext.isEmpty()) {
        const QRect base = owner ? owner->frameGeometry() : QApplication::primaryScreen()->geometry();
        const int dx = base.width() / 5;
        const int dy = base.height() / 5;
        s_rcNext = base.adjusted(dx, dy, -dx, -dy);
    } else {
        s_rcNext.translate(0, CaptionHeight());
    }
    QWidget* w = qx::ui::createWindow("vel_htmlcnt", PageAddress(), style & ~WS_VISIBLE, WS_EX_TOOLWINDOW, s_rcNext,
                                      nullptr, 0);
    if (!w)
        return false;
    w->setParent(owner, Qt::Tool | Qt::FramelessWindowHint);
    // Changing the parent moves a widget, so the rectangle is given again. Showing without
    // activation leaves the keyboard with the window in use.
    w->setGeometry(s_rcNext);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->ensurePolished();
    HookWindow(w);
    OnCreate();
    return true;
}

void CVelHtmlToolWnd::OnCreate()
{
    QWidget* w = window();
    auto* list = qobject_cast<QComboBox*>(qx::ui::createWindow(
        "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 0, QRect(0, 0, 100, 200), w,
        StyleListId));
    list->setFont(CVelStock::GetFont(VEL_FONT_BOLD));
    list->show();
    m_wndStyles = list;
    m_flex.Install(w, true);
    m_flex.SetMinTracking(0, 0);
    // The system's frame and menu: the frame shows where it sizes, Alt+Space opens the menu.
    w->setMouseTracking(true);
    auto* systemMenu = new QAction(w);
    systemMenu->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    systemMenu->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(systemMenu, &QAction::triggered, w, [this] {
        qx::ui::guarded(window(), [&] { ShowSystemMenu(window()->mapToGlobal(QPoint(kFrame, kFrame + CaptionHeight()))); });
    });
    w->addAction(systemMenu);
    SetStyle(GetStyle() & ~WS_TABSTOP);
    SetExStyle(GetExStyle() & ~WS_EX_CONTROLPARENT);
    OnSize();
}

// Stacks caption, style list and HTML view inside the frame. In a 600 by 480 window with a caption
// of 17 and a list of 22, the list starts at y = 20 and the view at 42 with height 480 - 20 - 22 -
// 3 = 435; both are 594 wide.
void CVelHtmlToolWnd::OnSize()
{
    QWidget* w = window();
    const int top = kFrame + CaptionHeight();
    int listHeight = 0;
    if (m_wndStyles) {
        listHeight = m_wndStyles->sizeHint().height();
        m_wndStyles->setGeometry(kFrame, top, w->width() - 2 * kFrame, listHeight);
    }
    auto* container = FindSubclass<CVelHtmlCnt>(w);
    if (QWidget* view = container ? container->View().Browser() : nullptr)
        view->setGeometry(kFrame, top + listHeight, w->width() - 2 * kFrame, w->height() - top - listHeight - kFrame);
    if (QWidget* grip = m_flex.Grip())
        grip->raise();
}

// Whether the window is active is read before hiding, which would change it; the owner is then
// activated in its place. deleteLater is needed because this runs inside the window's own event
// handling. A preview that does not delete itself is just hidden.
void CVelHtmlToolWnd::OnClose()
{
    QWidget* w = window();
    const bool active = w->isActiveWindow();
    w->hide();
    if (active && w->parentWidget())
        w->parentWidget()->activateWindow();
    if (m_bAutoDelete)
        w->deleteLater();
}

// Closes the previews in the list; frozen ones stay. Taking the front entry each time, rather than
// iterating, allows for the list shrinking as objects are destroyed.
void CVelHtmlToolWnd::Hide()
{
    while (!m_list.empty()) {
        CVelHtmlToolWnd* first = m_list.front();
        QWidget* w = first->window();
        if (first->m_bAutoDelete && w) {
            delete w;  // the object goes with its window and leaves the list
            continue;
        }
        // A preview that does not delete itself leaves the list with its window.
        std::erase(m_list, first);
        first->Unhook();
        delete w;
    }
}

// Takes the preview out of the list or puts it back at the end; the early return keeps it from
// being entered twice. After thawing, the clone stays until the next View brings another object.
void CVelHtmlToolWnd::SetFrozen(bool frozen)
{
    if (frozen == m_bFrozen)
        return;
    m_bFrozen = frozen;
    if (frozen) {
        std::erase(m_list, this);
        // Later changes of the shared object do not reach a frozen preview.
        if (m_pXML)
            m_pXML = m_pXML->clone();
    } else {
        m_list.push_back(this);
    }
    if (window())
        window()->update();
}

bool CVelHtmlToolWnd::MatchObjectQX(const com::Variant& value) const
{
    return m_vObjectType.vt() == value.vt() && com::exactlyEqual(m_vObjectType, value).value_or(false);
}

std::shared_ptr<ado::Connection> CVelHtmlToolWnd::StyleConnection() const
{
    if (!m_pInstance)
        throw com::ComError(E_POINTER);
    com::ComPtr<IFlgDataFactory> factory = m_pInstance.as<IFlgDataFactory>();
    com::ComPtr<IDispatch> connection;
    com::check(factory->GetConnection(kStyleConnection, connection.put()), factory.get(), IFlgDataFactory::iid);
    std::shared_ptr<ado::Connection> result = ado::connectionOf(connection.get());
    if (!result)
        throw com::ComError(E_POINTER);
    return result;
}

void CVelHtmlToolWnd::AddStyles(const std::vector<std::pair<long, std::string>>& styles)
{
    // A sorted box: the user's collation without regard to case, so that Display's first entry
    // is the first in the user's order.
    ListControl list = ListControl::combo(m_wndStyles);
    list.reset();
    // addString returns where the sorted box put the name, so the id is tied to that index and not
    // to the loop's order. With no choice left afterwards, Display picks the first entry.
    for (const auto& [id, name] : styles)
        list.setItemData(list.addString(name), static_cast<std::uint32_t>(id));
    list.setCurrentIndex(-1);
}

// Refills the lists of previews that show another type, with one query for all. With types A, B, A
// in the list and a new type A, the first is passed over, the second gets the new list and the
// third keeps its own. When all match, just the last is visited.
void CVelHtmlToolWnd::UpdateStyles(const com::Variant& objectType)
{
    if (m_list.empty())
        return;
    auto first = std::find_if(m_list.begin(), m_list.end(), [&](CVelHtmlToolWnd* w) { return !w->MatchObjectQX(objectType); });
    if (first == m_list.end())
        first = m_list.end() - 1;
    // changeType works in place, and the unconverted value is still needed for matching, which
    // compares the variants' types too.
    com::Variant typeNumber = objectType;
    if (FAILED(typeNumber.changeType(VT_I4)))
        throw com::ComError(DISP_E_TYPEMISMATCH);
    const long type = typeNumber.get<VT_I4>();
    auto recordset = ado::Recordset::create();
    recordset->open("SELECT qxt_Id, qxt_nazwa FROM qx_Transformacja WHERE qxt_ObiektId = " + std::to_string(type),
                    (*first)->StyleConnection(), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
    std::vector<std::pair<long, std::string>> styles;
    for (; !recordset->eof(); recordset->moveNext()) {
        com::Variant id = recordset->fields().item(0L).value();
        com::Variant name = recordset->fields().item(1L).value();
        if (const HRESULT hr = id.changeType(VT_I4); FAILED(hr))
            throw com::ComError(hr);
        if (const HRESULT hr = name.changeType(VT_BSTR); FAILED(hr))
            throw com::ComError(hr);
        const char* text = name.get<VT_BSTR>().c_str(); // a null BSTR is the empty text
        styles.emplace_back(static_cast<long>(id.get<VT_I4>()), text ? text : "");
    }
    // Added after the rows, so a type with no styles of its own still offers this one and Display
    // has something to select.
    styles.emplace_back(BuiltInStyle, kBasicStyleName);
    // Previews that show this type already keep their list and its choice.
    for (auto it = first; it != m_list.end(); ++it) {
        if (!(*it)->MatchObjectQX(objectType) && (*it)->m_wndStyles)
            (*it)->AddStyles(styles);
        (*it)->UpdateObjectQX(objectType);
    }
}

void CVelHtmlToolWnd::View(const xml::Document& object, const com::Variant& objectType)
{
    UpdateStyles(objectType);
    // A copy, because events that come while a window is shown can call OnNcActivate, which
    // reorders m_list under a running loop.
    const std::vector<CVelHtmlToolWnd*> following = m_list;
    for (CVelHtmlToolWnd* preview : following)
        preview->Display(object);
}

// The constructor puts the preview in the list, which is how View reaches it, along with the
// others that follow. The focus is held in a QPointer, as its widget may be gone before it is
// given back.
void CVelHtmlToolWnd::ViewInNewWindow(IFlgInstance* instance, QWidget* parent, const xml::Document& object,
                                      const com::Variant& objectType)
{
    QPointer<QWidget> focus = QApplication::focusWidget();
    auto* preview = new CVelHtmlToolWnd(instance, true);
    preview->Create(WS_VISIBLE | WS_OVERLAPPEDWINDOW, parent);
    if (focus)
        focus->setFocus();
    View(object, objectType);
}

void CVelHtmlToolWnd::Display(const xml::Document& object)
{
    m_pXML = object;
    QWidget* w = window();
    if (!w || !m_wndStyles)
        return;
    if (m_wndStyles->currentIndex() < 0 && m_wndStyles->count() > 0) {
        // Selected as a program does it, without the notification of a user's choice: the style is
        // loaded once, below.
        const QSignalBlocker quiet(m_wndStyles);
        m_wndStyles->setCurrentIndex(0);
    }
    if (m_wndStyles->currentIndex() < 0)
        return;
    SetCurSelXSLT(itemId(m_wndStyles, m_wndStyles->currentIndex()));
    // The built-in page loads at once, so it may be complete before the first object comes.
    auto* container = FindSubclass<CVelHtmlCnt>(w);
    if (m_bRendered || (container && container->View().IsInitialized()))
        Render();
    if (!w->isVisible())
        w->show();
}

// Positive ids are rows of the table; any other means the built-in style. m_pXSLT is replaced
// after the load, so a failure that throws leaves the previous style in use.
void CVelHtmlToolWnd::SetCurSelXSLT(long styleId)
{
    if (styleId > 0) {
        auto recordset = ado::Recordset::create();
        recordset->open("SELECT qxt_Transformacja FROM qx_Transformacja WHERE qxt_Id = " + std::to_string(styleId),
                        StyleConnection(), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
        xml::Document style;
        const HRESULT hr = XMLFromRs(style, &recordset->fields().item(0L));
        if (FAILED(hr))
            throw com::ComError(hr);
        m_pXSLT = style;
        return;
    }
    // The built-in style is compiled in and read at once.
    QFile builtIn(QString::fromLatin1(kBuiltInStyle));
    builtIn.open(QIODevice::ReadOnly);
    const QByteArray bytes = builtIn.readAll();
    m_pXSLT = xml::Document::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), kBuiltInStyle);
}

// Without a style or an object it returns before setting m_bRendered, so the first rendering can
// still follow later. The message is sent, not posted, because html has to live until the control
// has taken it.
void CVelHtmlToolWnd::Render()
{
    if (!m_pXSLT || !m_pXML)
        return;
    const std::string html = xml::Stylesheet(*m_pXSLT).transform(*m_pXML);
    qx::ui::sendMessage(window(), HCM_LOAD, HCL_INNERHTML, qx::ui::toLParam(html.c_str()));
    m_bRendered = true;
}

void CVelHtmlToolWnd::OnXSLTSelChange()
{
    if (!m_wndStyles || m_wndStyles->currentIndex() < 0)
        return;
    SetCurSelXSLT(itemId(m_wndStyles, m_wndStyles->currentIndex()));
    Render();
}

// Once something has been rendered, a further completion just shows and raises the window.
void CVelHtmlToolWnd::OnHtmlComplete()
{
    if (!m_bRendered)
        Render();
    QWidget* w = window();
    w->show();
    w->raise();
}

long CVelHtmlToolWnd::OnHtmlLinkCliked(const char* address)
{
    const std::optional<std::string> argument = PreviewLinkArgument(address);
    if (!argument)
        return 0;
    qx::ui::messageBox(window(), "Uruchomienie protokołu VQX dla " + *argument, qx::ui::programTitle(), MB_OK);
    return 1;
}

// Paints from the outside in, later fills covering parts of earlier ones. With a caption of 17 the
// text is 11 pixels high, the check box 15 square and the close icon 14 square, starting 17 from
// the bar's right end.
void CVelHtmlToolWnd::NCPaint(bool active)
{
    QWidget* w = window();
    QPainter p(w);
    const QColor caption = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const QColor inner = GetSysColor(active ? COLOR_WINDOW : COLOR_3DHILIGHT);
    const QColor text = GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    const QRect all = w->rect();
    const int width = all.width();
    const int height = all.height();
    // The frame's three outer lines and its 3 x 3 corners in the caption's colour, the third line
    // between the corners in the inner colour.
    p.fillRect(all, caption);
    p.fillRect(QRect(2, kFrame, 1, height - 2 * kFrame), inner);
    p.fillRect(QRect(width - kFrame, kFrame, 1, height - 2 * kFrame), inner);
    p.fillRect(QRect(kFrame, 2, width - 2 * kFrame, 1), inner);
    p.fillRect(QRect(kFrame, height - kFrame, width - 2 * kFrame, 1), inner);
    p.fillRect(all.adjusted(kFrame, kFrame, -kFrame, -kFrame), inner);
    const int h = CaptionHeight();
    const QRect bar(kFrame, kFrame, all.width() - 2 * kFrame, h);
    p.fillRect(bar, caption);
    QFont font = QApplication::font();
    font.setPixelSize(std::max(8, h - 6));
    p.setFont(font);
    p.setPen(text);
    const QFontMetrics metrics(font);
    const QString title = QStringLiteral("Podgląd");
    p.drawText(bar.left() + 3, bar.top() + 1 + metrics.ascent(), title);
    const QRect box(bar.left() + metrics.horizontalAdvance(title) + 6, bar.top() + 1, h - 2, h - 2);
    DrawCheckFrame(p, box, m_bFrozen, true, false);
    const QString frozen = QStringLiteral("Zamrożony");
    p.setPen(text);
    p.drawText(box.right() + 1 + 3, bar.top() + 1 + metrics.ascent(), frozen);
    // Kept for OnNcLButtonDown, since the place of the box and its label depends on the text
    // widths measured here.
    m_rcFreeze = QRect(box.topLeft(), QSize(box.width() + metrics.horizontalAdvance(frozen), box.height()));
    const QRect close(bar.right() + 1 - h, bar.top() + 3, h - 3, h - 3);
    w->style()->standardIcon(QStyle::SP_TitleBarCloseButton).paint(&p, close);
}

// The close area starts where NCPaint puts the icon, at width - 3 - caption height. Toggling the
// freeze does not return, so the same press can also move the window. If the system move does not
// start, a press at (510, 310) in a window at (500, 300) stores (10, 10), which the mouse moves
// then subtract.
void CVelHtmlToolWnd::OnNcLButtonDown(QPoint at, QPoint screen)
{
    QWidget* w = window();
    if (at.x() >= w->width() - kFrame - CaptionHeight()) {
        OnClose();
        return;
    }
    if (m_rcFreeze.contains(at))
        SetFrozen(!m_bFrozen);
    // A press on the caption also starts moving the window, as the system moves windows.
    if (!w->windowHandle() || !w->windowHandle()->startSystemMove())
        m_dragFrom = screen - w->pos();
}

// A corner gives two edges, the inside none. At a width of 600, x from 0 to 2 is left and from 597
// up is right.
Qt::Edges CVelHtmlToolWnd::FrameEdges(QPoint at) const
{
    const QWidget* w = window();
    Qt::Edges edges;
    if (at.x() < kFrame)
        edges |= Qt::LeftEdge;
    if (at.x() >= w->width() - kFrame)
        edges |= Qt::RightEdge;
    if (at.y() < kFrame)
        edges |= Qt::TopEdge;
    if (at.y() >= w->height() - kFrame)
        edges |= Qt::BottomEdge;
    return edges;
}

// The menu is on the stack and also a child of w. That is why OnClose must not delete the window
// at once: w would take the menu with it before this function returns. A dismissed menu gives null
// and matches no branch.
void CVelHtmlToolWnd::ShowSystemMenu(QPoint screen)
{
    QWidget* w = window();
    QMenu menu(w);
    QAction* restore = menu.addAction(QStringLiteral("&Przywróć"));
    restore->setEnabled(w->isMinimized());
    QAction* move = menu.addAction(QStringLiteral("Prz&enieś"));
    QAction* size = menu.addAction(QStringLiteral("&Rozmiar"));
    QAction* minimize = menu.addAction(QStringLiteral("Mi&nimalizuj"));
    menu.addAction(QStringLiteral("Ma&ksymalizuj"))->setEnabled(false); // the window has no maximize box
    menu.addSeparator();
    QAction* close = menu.addAction(QStringLiteral("&Zamknij\tAlt+F4"));
    QAction* chosen = menu.exec(screen);
    QWindow* handle = w->windowHandle();
    if (chosen == restore)
        w->showNormal();
    else if (chosen == move && handle)
        handle->startSystemMove();
    else if (chosen == size && handle)
        handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
    else if (chosen == minimize)
        w->showMinimized();
    else if (chosen == close)
        OnClose();
}

void CVelHtmlToolWnd::OnNcPaint()
{
    NCPaint(window()->isActiveWindow());
}

// Moves an activated preview to the end of the list. A frozen one is not found and stays out.
void CVelHtmlToolWnd::OnNcActivate(bool active)
{
    if (active)
        if (auto it = std::find(m_list.begin(), m_list.end(), this); it != m_list.end()) {
            m_list.erase(it);
            m_list.push_back(this);
        }
    // The caption is painted with the paint that follows.
    window()->update();
}

bool CVelHtmlToolWnd::windowProc(QEvent* event)
{
    QWidget* w = window();
    if (auto* m = qx::ui::asMessage(event)) {
        if (m->message == WM_NOTIFY) {
            auto* header = qx::ui::fromLParam<NMHDR>(m->lParam);
            if (header && header->code == HLN_ACTIVATE) {
                m->result = OnHtmlLinkCliked(reinterpret_cast<NMHLACTIVATE*>(header)->pszTarget);
                m->handled = true;
                return true;
            }
        }
        // Notification code 1 is shared, so the sender in lParam decides: the style list reports a
        // new choice, the HTML control a finished page. The message counts as handled for other
        // senders too.
        if (m->message == WM_COMMAND && HIWORD(m->wParam) == 1) {
            auto* from = qx::ui::fromLParam<QWidget>(m->lParam);
            if (from && from == m_wndStyles.data())
                OnXSLTSelChange();
            else if (from && qx::ui::windowClass(from) == "vel_htmlctrl")
                OnHtmlComplete();
            m->handled = true;
            return true;
        }
        return CSubclassWnd::windowProc(event);
    }
    switch (event->type()) {
    case QEvent::Paint:
        OnNcPaint();
        return true;
    case QEvent::Resize: {
        const bool handled = CSubclassWnd::windowProc(event);
        OnSize();
        return handled;
    }
    // Ignoring the event stops Qt from closing the window itself; OnClose decides whether it is
    // hidden or deleted.
    case QEvent::Close:
        static_cast<QCloseEvent*>(event)->ignore();
        OnClose();
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        OnNcActivate(event->type() == QEvent::WindowActivate);
        return CSubclassWnd::windowProc(event);
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // The frame sizes the window as the system's frame does.
        if (const Qt::Edges edges = FrameEdges(at); edges && mouse->button() == Qt::LeftButton && w->windowHandle() &&
                                                      w->windowHandle()->startSystemResize(edges))
            return true;
        // The frame is tried before this test, as its top strip lies within the caption's height.
        // Below the caption the press belongs to the base class.
        if (at.y() >= kFrame + CaptionHeight())
            return CSubclassWnd::windowProc(event);
        if (mouse->button() == Qt::RightButton) {
            ShowSystemMenu(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() != Qt::LeftButton)
            return CSubclassWnd::windowProc(event);
        OnNcLButtonDown(at, mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->buttons() & Qt::LeftButton) && !m_dragFrom.isNull())
            w->move(mouse->globalPosition().toPoint() - m_dragFrom);
        const Qt::Edges edges = FrameEdges(mouse->position().toPoint());
        // A horizontal and a vertical edge together mean a corner; top left and bottom right share
        // one diagonal cursor, the other two corners the opposite one.
        if ((edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge)))
            w->setCursor(edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge) ? Qt::SizeFDiagCursor
                                                                                                             : Qt::SizeBDiagCursor);
        else if (edges)
            w->setCursor(edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        else
            w->unsetCursor();
        return CSubclassWnd::windowProc(event);
    }
    case QEvent::MouseButtonRelease:
        // A null point means that no drag is under way, which is what the mouse-move case tests.
        m_dragFrom = QPoint();
        return CSubclassWnd::windowProc(event);
    default:
        return CSubclassWnd::windowProc(event);
    }
}

} // namespace qx::controls
