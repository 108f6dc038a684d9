/*
 * Runs the pages of a tabbed dialog behind a QTabBar. AddPage collects the pages; Subclass then
 * binds the bar, rebuilds its tabs from them and opens the pending page. From there a change of
 * page goes through SelectPage to ActivatePage, which asks the old page to leave, creates the new
 * one on first use, shows it and notifies it. m_nCurPage is the page really up, while the bar's
 * own index can run ahead of it until SelectPage brings the two together. Unsubclass undoes the
 * binding, and the destructor unparents the pages.
 */
#include "framework/plugin/object/propertydlg_impl.h"

#include "platform/ui/pagekeys.h"
#include "platform/ui/behaviour.h"

#include <QtCore/QSignalBlocker>

namespace qx::flg {

namespace propertydlg_detail {

void RecordPageFailure(qx::controls::CObjErrorInfoArray* errors, QWidget* page, const std::string& cause)
{
    if (!errors) return;
    qx::controls::FLG_OBJECT_ERROR_INFO error;
    // No control and no template: the dialog shows it as a balloon of its own.
    error.nCtrlID = 0;
    const std::string title = page ? qx::ui::windowText(page) : std::string();
    // A page titled "Adres" with the cause "Brak danych." gives: Nie można zapisać danych strony
    // „Adres”. Brak danych. An empty title or cause drops its part of the text.
    error.strMessage = (title.empty() ? std::string("Nie można zapisać danych strony.")
                                      : "Nie można zapisać danych strony „" + title + "”.") +
                       (cause.empty() ? std::string() : " " + cause);
    errors->push_back(std::move(error));
}

} // namespace propertydlg_detail

// Keeps the page shown in its place when the tab control is resized with the dialog.
class PropertyTabResizeWatch : public qx::ui::Behaviour {
public:
    explicit PropertyTabResizeWatch(CFlgPropertyTab& tab) : tab_(tab) {}
    bool windowProc(QEvent* event) override
    {
        // The tab bar handles the event first, so DisplayArea measures the tabs in their new
        // layout.
        const bool handled = passOn(event);
        if (event->type() == QEvent::Resize) tab_.PlaceActivePage();
        return handled;
    }

private:
    // The watch holds a plain reference, so it has to be unhooked before the CFlgPropertyTab goes;
    // Unsubclass does that.
    CFlgPropertyTab& tab_;
};

namespace {

// A tab names its page: its own caption, or its template's.
QString tabCaption(CFlgDialog* page)
{
    std::string caption = page->GetCaption();
    if (caption.empty()) caption = FlgGetDialogCaption(page->GetTemplateName());
    return QString::fromStdString(caption);
}

// The first control of the page the keyboard can reach.
QWidget* firstTabStop(QWidget* page)
{
    // isVisible() is false for the children of a hidden page, so the page must be shown before
    // this is asked.
    for (QWidget* child : qx::ui::childWindows(page))
        if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) return child;
    return nullptr;
}

} // namespace

void StackJustAbove(QWidget* window, QWidget* sibling)
{
    // Qt paints a parent's later children over its earlier ones.
    const std::vector<QWidget*> order = qx::ui::childWindows(sibling->parentWidget());
    const auto at = std::find(order.begin(), order.end(), sibling);
    // The window itself is skipped because it may already stand there. With the order A, tabs, B
    // and the window last, the next one is B, and stacking under B gives A, tabs, window, B.
    const auto next = std::find_if(at == order.end() ? at : at + 1, order.end(), [&](QWidget* w) { return w != window; });
    if (next != order.end())
        window->stackUnder(*next);
    else
        window->raise();
}

CFlgPropertyTab::~CFlgPropertyTab()
{
    Unsubclass();
    // The dialog's window would delete its child windows with it, pages its owner still holds.
    for (const QPointer<CFlgDialog>& page : m_arrPages)
        if (page && page->parentWidget()) {
            page->hide();
            page->setParent(nullptr);
        }
}

QWidget* CFlgPropertyTab::Dialog() const { return m_tabs ? m_tabs->parentWidget() : nullptr; }

int CFlgPropertyTab::AddPage(CFlgDialog* page)
{
    // The list holds QPointers and does not own the pages. Before Subclass a page is just
    // remembered here and gets its tab later.
    m_arrPages.emplace_back(page);
    const int index = GetPageCount() - 1;
    if (m_tabs) {
        // The first tab added to an empty QTabBar becomes current and emits currentChanged, which
        // would pass for a choice by the user.
        const QSignalBlocker quiet(m_tabs.data());
        const int tab = m_tabs->addTab(tabCaption(page));
        m_tabs->setTabData(tab, QVariant::fromValue(static_cast<void*>(page)));
    }
    return index;
}

CFlgDialog* CFlgPropertyTab::GetPage(int index) const
{
    // An index of -1 stands for no page in this class, so it has to give null and not reach the
    // array.
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_arrPages[static_cast<std::size_t>(index)].data();
}

int CFlgPropertyTab::CurSel() const { return m_tabs ? m_tabs->currentIndex() : -1; }

void CFlgPropertyTab::SetCurSel(int index)
{
    if (!m_tabs) return;
    // Selecting a tab from the code tells nobody, as on the tab control it stands for.
    const QSignalBlocker quiet(m_tabs.data());
    m_tabs->setCurrentIndex(index);
}

CFlgDialog* CFlgPropertyTab::GetActivePage() const
{
    // Before a tab bar is bound, the page that Subclass is going to open counts as the active one.
    return GetPage(m_tabs ? CurSel() : m_nPendingPage);
}

int CFlgPropertyTab::PageOfTemplate(const std::string& templateKey) const
{
    // The search runs backwards, so of several pages with the same template the one added last is
    // found.
    for (int i = GetPageCount() - 1; i >= 0; --i)
        if (GetPage(i)->GetTemplateName() == templateKey) return i;
    return -1;
}

int CFlgPropertyTab::PageHolding(const QWidget* window) const
{
    // Pages are direct children of the dialog, so the climb stops at the ancestor just below it. A
    // window outside the dialog climbs to null and gives -1.
    const QWidget* dialog = Dialog();
    while (window && window->parentWidget() != dialog) window = window->parentWidget();
    for (int i = 0; window && i < GetPageCount(); ++i)
        if (GetPage(i) == window) return i;
    return -1;
}

void CFlgPropertyTab::SetActivePageIndex(int index)
{
    // Without a tab bar there is nothing to switch yet; the index waits for Subclass.
    if (!m_tabs)
        m_nPendingPage = index;
    else
        SelectPage(index, -1);
}

void CFlgPropertyTab::Subclass(QTabBar* tabs)
{
    // A bar that is already bound stays; Unsubclass must come first to bind another.
    if (!tabs || m_tabs) return;
    m_tabs = tabs;
    qx::ui::setWindowStyle(tabs, qx::ui::windowStyle(tabs) | WS_CLIPSIBLINGS | WS_TABSTOP);
    tabs->setFocusPolicy(Qt::StrongFocus);
    {
        // Tabs already on the bar are dropped so that tab index and page index agree. Signals stay
        // blocked, as the rebuilding changes the current tab.
        const QSignalBlocker quiet(tabs);
        while (tabs->count() > 0) tabs->removeTab(0);
        for (CFlgDialog* page : m_arrPages)
            tabs->setTabData(tabs->addTab(tabCaption(page)), QVariant::fromValue(static_cast<void*>(page)));
        tabs->setCurrentIndex(-1);
    }
    (new PropertyTabResizeWatch(*this))->hookWindow(tabs);
    // The tab bar keeps a current tab even when no page shows (an initial page beyond the pages): a
    // click on it then brings its page up, as on a tab control with no tab selected.
    QObject::connect(tabs, &QTabBar::tabBarClicked, tabs, [this](int index) {
        if (m_nCurPage == -1 && index >= 0 && index == CurSel()) OnTabSelChange();
    });
    // No page is up yet, even though the bar may already have tab 0 as current. With -1 here
    // SelectPage(0, -1) sees a change and really opens page 0.
    m_nCurPage = -1;
    if (tabs->count() == 0) return;
    SelectPage(m_nPendingPage > 0 ? m_nPendingPage : 0, -1);
}

void CFlgPropertyTab::Unsubclass()
{
    if (!m_tabs) return;
    for (qx::ui::Behaviour* hook = qx::ui::BehaviourChain::head(m_tabs); hook; hook = hook->nextHook())
        if (dynamic_cast<PropertyTabResizeWatch*>(hook)) {
            // The walk ends here because unhooking changes the chain; Subclass hooks one watch for
            // each binding.
            hook->unhook();
            break;
        }
    m_tabs = nullptr;
    m_nCurPage = -1;
}

bool CFlgPropertyTab::SelectPage(int newIndex, int oldIndex)
{
    // An oldIndex of -1 means the page now up, taken from m_nCurPage because the bar may already
    // have moved on.
    if (oldIndex == -1) oldIndex = m_nCurPage;
    if (newIndex == oldIndex) return false;
    if (!ActivatePage(newIndex, oldIndex)) {
        // With page 0 up and a click on tab 2, the bar already stands at 2; if page 0 refuses to
        // leave, this puts the bar back to 0 without a signal.
        SetCurSel(oldIndex);
        return false;
    }
    SetCurSel(newIndex);
    return true;
}

bool CFlgPropertyTab::SelectNextPage()
{
    const int count = m_tabs ? m_tabs->count() : 0;
    if (count == 0) return false;
    const int current = CurSel();
    // The step wraps round: of three tabs, index 2 leads to 0. With a single tab next equals
    // current and nothing changes.
    const int next = current + 1 >= count ? 0 : current + 1;
    return next != current && SelectPage(next, -1);
}

bool CFlgPropertyTab::SelectPrevPage()
{
    const int count = m_tabs ? m_tabs->count() : 0;
    if (count == 0) return false;
    const int current = CurSel();
    // Both the first tab and no tab (-1) lead to the last one, so with three tabs 0 gives 2.
    const int previous = current <= 0 ? count - 1 : current - 1;
    return previous != current && SelectPage(previous, -1);
}

// The bar has already moved when this runs, so CurSel() is the new page and m_nCurPage still the
// old one.
void CFlgPropertyTab::OnTabSelChange() { SelectPage(CurSel(), -1); }

void CFlgPropertyTab::CreatePageAt(int index)
{
    if (CFlgDialog* page = GetPage(index)) CreatePage(page);
}

bool CFlgPropertyTab::CreatePage(CFlgDialog* page)
{
    // A page is created once and kept, so switching back to it finds its controls as they were
    // left.
    if (page->isCreated()) return true;
    QWidget* dialog = Dialog();
    if (!dialog || !page->Create(dialog)) return false;
    // A template may describe a window of its own with frame and caption. These styles make it a
    // child of the dialog, and WS_EX_CONTROLPARENT lets keyboard navigation enter its controls.
    qx::ui::setWindowExStyle(page, (qx::ui::windowExStyle(page) & ~WS_EX_DLGMODALFRAME) | WS_EX_CONTROLPARENT);
    qx::ui::setWindowStyle(page, (qx::ui::windowStyle(page) & ~(WS_POPUP | WS_CAPTION | DS_MODALFRAME)) | WS_CHILD |
                                     WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // The page takes the place it is given, whatever its template's size.
    page->setMinimumSize(0, 0);
    page->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    qx::ui::setControlId(page, static_cast<int>(page->GetTemplateID()));
    // The dialog is told after the styles and the control id are set and before ShowPage gives the
    // page its place.
    qx::ui::sendMessage(dialog, WM_FLG_PAGECREATED, reinterpret_cast<WPARAM>(page), 0);
    return true;
}

bool CFlgPropertyTab::ActivatePage(int newIndex, int oldIndex)
{
    CFlgDialog* old = GetPage(oldIndex);
    // The old page is asked before anything changes, so an answer of -1 leaves it up as it was. A
    // page not created yet has nothing to give up and is not asked.
    if (old && old->isCreated() && SendPageNotification(old, PSN_KILLACTIVE) == -1) return false;
    if (!m_tabs || newIndex < 0 || newIndex >= m_tabs->count()) return false;
    auto* page = static_cast<CFlgDialog*>(m_tabs->tabData(newIndex).value<void*>());
    if (!page || !CreatePage(page)) return false;
    ShowPage(page, old && old->isCreated() ? old : nullptr);
    SendPageNotification(page, PSN_SETACTIVE);
    // The index changes last, so code run by the steps above still sees the old page in
    // m_nCurPage.
    m_nCurPage = newIndex;
    return true;
}

QRect CFlgPropertyTab::DisplayArea() const
{
    // The tab control draws its page below the row of tabs; pages sit inside its frame.
    QRect area = m_tabs->geometry();
    // With the tabs at (10, 10), 300 by 200, and a row 24 high, the area starts at y = 34; the
    // margin of 4 leaves (14, 38), 292 by 168. Without tabs the size hint stands in for the row's
    // height.
    const int strip = m_tabs->count() > 0 ? m_tabs->tabRect(0).height() : m_tabs->sizeHint().height();
    area.setTop(area.top() + strip);
    return area.adjusted(4, 4, -4, -4);
}

QRect CFlgPropertyTab::PageRect() const
{
    // A placeholder control, when one is set and found, decides the place; otherwise it is the
    // area below the tabs.
    if (m_nPlaceholderId != -1)
        if (QWidget* placeholder = qx::ui::dialogItem(Dialog(), m_nPlaceholderId)) return placeholder->geometry();
    return DisplayArea();
}

void CFlgPropertyTab::ShowPage(CFlgDialog* page, QWidget* old)
{
    // The focus is read before any window changes, since hiding the old page moves it. The
    // QPointer turns null if the control is destroyed meanwhile.
    QPointer<QWidget> focus = QApplication::focusWidget();
    QWidget* dialog = Dialog();
    QRect place;
    QWidget* placeholder = m_nPlaceholderId != -1 ? qx::ui::dialogItem(dialog, m_nPlaceholderId) : nullptr;
    if (old) {
        // The new page takes over the old one's rectangle; the placeholder is needed just when no
        // page was up before.
        place = old->geometry();
    } else if (placeholder) {
        placeholder->hide();
        place = placeholder->geometry();
    }
    // An old page or a placeholder without a size would make the new page invisible.
    if (place.isEmpty()) place = DisplayArea();
    // The page's place among the dialog's windows is its place in the tab order too: behind the old
    // page, behind the placeholder, or just before the tabs.
    if (old) {
        page->stackUnder(old);
        page->followInTabOrder(LastInTabOrder(old));
    } else if (placeholder) {
        page->stackUnder(placeholder);
        page->followInTabOrder(placeholder);
    } else {
        StackJustAbove(page, m_tabs);
        page->followInTabOrder(OutsidePagesBefore(m_tabs));
    }
    page->setGeometry(place);
    page->show();
    if (old) old->hide();
    dialog->update();
    // Focus outside the old page stays where it was, on the tabs for instance, so the user can go
    // on switching by keyboard. Focus that was on the old page goes to the first control of the
    // new one.
    if (focus && focus->isVisible() && focus != old && !(old && old->isAncestorOf(focus)))
        focus->setFocus();
    else if (QWidget* first = firstTabStop(page))
        first->setFocus();
}

QWidget* CFlgPropertyTab::LastInTabOrder(QWidget* page) const
{
    // The page's controls stand in the tab order in the order of its windows.
    QWidget* last = page;
    for (QWidget* control : qx::ui::childWindows(page))
        if (control->focusPolicy() & Qt::TabFocus) last = control;
    return last;
}

QWidget* CFlgPropertyTab::OutsidePagesBefore(QWidget* window) const
{
    const auto inPage = [this](const QWidget* widget) {
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetPage(i) == widget || GetPage(i)->isAncestorOf(widget)) return true;
        return false;
    };
    QWidget* previous = window->previousInFocusChain();
    while (previous && previous != window && inPage(previous)) previous = previous->previousInFocusChain();
    return previous;
}

void CFlgPropertyTab::PlaceActivePage()
{
    CFlgDialog* page = m_tabs ? GetPage(m_nCurPage) : nullptr;
    if (!page || !page->isCreated()) return;
    if (m_nPlaceholderId != -1) {
        if (QWidget* placeholder = qx::ui::dialogItem(Dialog(), m_nPlaceholderId)) page->setGeometry(placeholder->geometry());
        // With a placeholder id set, a page whose placeholder is not found keeps its place and
        // does not fall back to the tab area.
        return;
    }
    page->setGeometry(DisplayArea());
}

bool CFlgPropertyTab::PreTranslateKeys(QEvent* event)
{
    if (!m_tabs || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (mods & Qt::ControlModifier) {
        const ui::PageKey step = ui::ReadPageKey(*key);
        const bool changed = step.step > 0 ? SelectNextPage() : step.step < 0 && SelectPrevPage();
        // Some keys are used up even when the page did not change, as with a single tab or a page
        // that refuses to leave.
        return changed || step.consumedAnyway;
    }
    const int index = ui::ReadPageDigit(*key);
    // A digit beyond the last page is passed on as an ordinary key. One that names a page is used
    // up, whether or not the switch succeeds.
    if (index < 0 || index >= GetPageCount()) return false;
    SetActivePageIndex(index);
    return true;
}

// ---- the plain tabbed dialog

CFlgPropertyDlg::CFlgPropertyDlg(UINT templateId, QWidget* parent, int initialPage, int placeholderId)
    : CFlgPropertyDlgTempl(PageSetup{initialPage, placeholderId}, templateId, parent)
{
}

bool CFlgPropertyDlg::HandleApply()
{
    // ValidateDlg reports a failure as a negative number, while ApplyWithPages expects an HRESULT.
    // The error callback ignores the code because ShowErrors works from the dialog's recorded
    // errors.
    return ApplyWithPages([this] { return ValidateDlg() < 0 ? E_FAIL : S_OK; }, [this](HRESULT) { ShowErrors(); });
}

// The template bodies come from propertydlg_impl.h and are instantiated here for the plain dialog.
template class CFlgPageT<CFlgDialog>;
template class CFlgPropertyDlgTempl<CFlgDialog, CFlgPropertyPage>;

} // namespace qx::flg
