/*
 * Wraps a calendar window in a container window and passes questions, commands and keys between
 * the two and the application's main window. Creation runs from CreateEx through HookWindow to
 * Init, in that order, because making and sizing the calendar both go through window(). After that
 * the calendar is driven by messages sent with SendMessageToControl, and whether a bar is shown is
 * asked of it anew rather than remembered; m_nSavedBars holds what was last read from a stream.
 * Menu commands that the container does not toggle itself are posted to the main window.
 */
#include "controls/views/plannercnt.h"

#include "controls/core/windowhelpers.h"
#include "controls/views/planner.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <vector>

namespace qx::controls {

namespace {

constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;

// The bars as the calendar answers for them, in stream order.
constexpr UINT barQuestions[] = {PLM_ISDAYBAR, PLM_ISMONTHBAR, PLM_ISWEEKBAR, PLM_ISBUTTONBAR};

} // namespace

CBasePlannerCnt::CBasePlannerCnt() : CSubclassWnd(false) {}

// The calendar pointer is dropped before Unhook, so nothing that runs during unhooking can reach
// the calendar through it. Neither window is deleted here.
CBasePlannerCnt::~CBasePlannerCnt()
{
    m_pPlanner = nullptr;
    if (window())
        Unhook();
}

bool CBasePlannerCnt::Create(QWidget* parent, const QRect& rect, int id, DWORD style)
{
    return CreateEx(0, nullptr, nullptr, style, rect, parent, id, nullptr);
}

bool CBasePlannerCnt::CreateEx(DWORD exStyle, const char*, const char* windowName, DWORD style, const QRect& rect,
                               QWidget* parent, int id, void*)
{
    // Whatever class the caller names, the container is a window of the grid container's class.
    QWidget* container = qx::ui::createWindow("vel_gridcnt", windowName ? windowName : "",
                                              style | WS_TABSTOP | WS_CLIPCHILDREN, exStyle | WS_EX_CONTROLPARENT,
                                              rect, parent, id);
    if (!container)
        return false;
    HookWindow(container);
    return SUCCEEDED(Init());
}

HRESULT CBasePlannerCnt::Init(QWidget* placeholder) { return InitCntWindow(placeholder); }

// Swaps a dialog's placeholder for the container: id, disabled state and tab position are read
// from the placeholder, the container is built beside it, and the placeholder is deleted last.
// After E_FAIL the placeholder is still there; a null one, or one without a parent, fails before
// anything is made.
HRESULT CBasePlannerCnt::InitCntWindow(QWidget* placeholder)
{
    QWidget* parent = placeholder ? placeholder->parentWidget() : nullptr;
    if (!parent)
        return E_FAIL;
    const int id = qx::ui::controlId(placeholder);
    const DWORD disabled = qx::ui::windowStyle(placeholder) & WS_DISABLED;
    // The control that Tab reaches before the placeholder (a placeholder itself takes no focus).
    QWidget* before = placeholder->previousInFocusChain();
    // The walk stops at the top-level window at the latest, so it ends even when no earlier
    // control takes the focus; in that case the tab order is left alone below.
    while (before != placeholder->window() && before->focusPolicy() == Qt::NoFocus)
        before = before->previousInFocusChain();
    if (!CreateEx(WS_EX_CONTROLPARENT, nullptr, nullptr, WS_CHILD | WS_VISIBLE | disabled, placeholder->geometry(),
                  parent, id, nullptr))
        return E_FAIL;
    // Right after the placeholder in the z-order, which is the dialog's order of Tab: the calendar
    // takes the placeholder's place there.
    window()->stackUnder(placeholder);
    if (m_hPlannerWnd && before != placeholder->window())
        QWidget::setTabOrder(before, m_hPlannerWnd);
    window()->setEnabled(!disabled);
    delete placeholder;
    return S_OK;
}

HRESULT CBasePlannerCnt::Init()
{
    const HRESULT hr = InitPlannerWindow();
    if (FAILED(hr))
        return hr;
    RecalcLayout();
    return S_OK;
}

// Calling it again keeps the calendar that exists. A helper set before creation is handed over
// here; SetHelper serves one that comes later.
HRESULT CBasePlannerCnt::InitPlannerWindow()
{
    if (!m_pPlanner)
        m_pPlanner = CreatePlannerWnd();
    if (!m_pPlanner)
        return E_FAIL;
    m_pPlanner->SetContainer(this);
    if (m_pHelper)
        m_pPlanner->SetHelper(m_pHelper);
    return S_OK;
}

// Makes the calendar window, then asks it for its object with PLM_GETPLANNER. The empty rectangle
// is enough, since Init calls RecalcLayout once the calendar exists.
CVelPlanner* CBasePlannerCnt::CreatePlannerWnd()
{
    m_hPlannerWnd = CVelPlanner::CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_GROUP | WS_TABSTOP,
                                          QRect(), window(), qx::ui::controlId(window()));
    return m_hPlannerWnd ? qx::ui::fromLParam<CVelPlanner>(qx::ui::sendMessage(m_hPlannerWnd, PLM_GETPLANNER)) : nullptr;
}

void CBasePlannerCnt::RecalcLayout()
{
    if (m_hPlannerWnd && window())
        m_hPlannerWnd->setGeometry(window()->rect());
}

LRESULT CBasePlannerCnt::SendMessageToControl(UINT message, WPARAM wParam, LPARAM lParam)
{
    return qx::ui::sendMessage(m_hPlannerWnd, message, wParam, lParam);
}

void CBasePlannerCnt::Refresh() { SendMessageToControl(WM_SIZE); }

void CBasePlannerCnt::GetCurrentDate(CVelOleDateTime& date) const
{
    if (m_pPlanner)
        m_pPlanner->GetCurrentDate(date);
}

// Returns the first day the selection enumerates, without comparing dates; the overload for
// periods is the one that sorts. When the result is false, date is left as it was.
bool CBasePlannerCnt::GetSelection(CVelOleDateTime& date) const
{
    auto* selection = qx::ui::fromLParam<CSelection>(qx::ui::sendMessage(m_hPlannerWnd, PLM_GETSELECTION));
    if (!selection)
        return false;
    CSelection::POSITION position = selection->getFirstDay();
    if (!position)
        return false;
    selection->getNextDay(position, date);
    return true;
}

bool CBasePlannerCnt::GetSelection(CVelOleDateTimePeriodList& periods) const
{
    periods.RemoveAll();
    auto* selection = qx::ui::fromLParam<CSelection>(qx::ui::sendMessage(m_hPlannerWnd, PLM_GETSELECTION));
    if (!selection)
        return false;
    CSelection::POSITION position = selection->getFirstDay();
    if (!position) {
        CVelOleDateTime caret(m_pPlanner ? m_pPlanner->GetCaretDate() : 0.0);
        periods.AddDay(caret);
        return true;
    }
    // Day numbers are the truncated day counts, signed before 1899.
    std::vector<std::int32_t> days;
    while (position) {
        unsigned key = 0;
        selection->getNextDay(position, key);
        // getNextDay moves position on as it reads, which ends the loop. The cast restores the
        // sign: key 0xFFFFFFFF becomes -1, the day before day 0, and sorts before it.
        days.push_back(static_cast<std::int32_t>(key));
    }
    std::sort(days.begin(), days.end());
    const auto date = [](std::int32_t day) { return CVelOleDateTime(static_cast<double>(day)); };
    std::size_t first = 0;
    // A run ends where the next day is not one more than the last; i goes up to size() so that the
    // last run is closed too. Days 5, 6, 7, 10: at i = 3, 10 is not 8, so 5 to 7 is added and
    // first becomes 3; at i = 4 the list ends and 10 to 10 is added.
    for (std::size_t i = 1; i <= days.size(); ++i) {
        if (i == days.size() || days[i] != days[i - 1] + 1) {
            periods.AddPeriod(date(days[first]), date(days[i - 1]));
            first = i;
        }
    }
    return true;
}

void CBasePlannerCnt::SetHelper(CFlgPlannerViewHelper* helper)
{
    m_pHelper = helper;
    if (m_pPlanner)
        m_pPlanner->SetHelper(helper);
}

void CBasePlannerCnt::DoDefaultAction()
{
    qx::ui::postMessage(ApplicationMainWindow(), WM_COMMAND, static_cast<WPARAM>(m_nDefaultAction), 0);
}

// The old copy goes first, so a menuId of 0 leaves no menu and OnContextMenuUpdate then adds
// nothing.
void CBasePlannerCnt::SetViewAppendMenu(UINT menuId, int subMenu, UINT defaultItem)
{
    m_hAppendMenu.reset();
    m_nDefaultMenuItem = defaultItem;
    if (menuId != 0)
        m_hAppendMenu = LoadSubMenuCopy(menuId, subMenu);
}

void CBasePlannerCnt::OnContextMenuUpdate(QMenu& menu)
{
    if (!m_hAppendMenu)
        return;
    PldInsertMenu(&menu, 0, m_hAppendMenu.get());
    const int copied = qx::ui::menuItemCount(m_hAppendMenu.get());
    // With three items inserted at positions 0 to 2, position 3 holds what was the menu's first
    // item, and the separator goes in front of it.
    QAction* before = qx::ui::menuItemAt(&menu, copied);
    QAction* separator = new QAction(&menu);
    separator->setSeparator(true);
    menu.insertAction(before, separator);
    const int position = qx::ui::menuItemPosition(&menu, m_nDefaultMenuItem);
    if (position >= 0)
        menu.setDefaultAction(qx::ui::menuItemAt(&menu, position));
}

void CBasePlannerCnt::UpdateBarItems(QMenu& menu)
{
    for (QAction* item : menu.actions()) {
        qx::ui::ActionUpdate update(item);
        switch (update.id) {
        case ID_PASEK_DNI_TYGODNIA:
            OnUpdateMenuItemPasekDniTygodnia(update);
            break;
        case ID_PASEK_MIESIECY:
            OnUpdateMenuItemPasekMiesiecy(update);
            break;
        case ID_PASEK_PRZYCISKOW:
            OnUpdateMenuItemPasekPrzyciskow(update);
            break;
        default:
            if (update.id >= 16500 && update.id <= 16600)
                OnUpdateUI(update);
        }
    }
}

void CBasePlannerCnt::UpdateBarItem(qx::ui::CommandUpdate& cmdUI, UINT question)
{
    cmdUI.enable(true);
    cmdUI.setCheck(SendMessageToControl(question) != 0 ? 1 : 0);
}

void CBasePlannerCnt::OnUpdateMenuItemPasekDniTygodnia(qx::ui::CommandUpdate& cmdUI) { UpdateBarItem(cmdUI, PLM_ISDAYBAR); }
void CBasePlannerCnt::OnUpdateMenuItemPasekMiesiecy(qx::ui::CommandUpdate& cmdUI) { UpdateBarItem(cmdUI, PLM_ISMONTHBAR); }
void CBasePlannerCnt::OnUpdateMenuItemPasekNumerowTyg(qx::ui::CommandUpdate& cmdUI) { UpdateBarItem(cmdUI, PLM_ISWEEKBAR); }
void CBasePlannerCnt::OnUpdateMenuItemPasekPrzyciskow(qx::ui::CommandUpdate& cmdUI) { UpdateBarItem(cmdUI, PLM_ISBUTTONBAR); }
void CBasePlannerCnt::OnUpdateUI(qx::ui::CommandUpdate& cmdUI) { cmdUI.enable(true); }

UINT CBasePlannerCnt::TrackMenu(QMenu& menu, QPoint point)
{
    QAction* chosen = menu.exec(point);
    return chosen ? qx::ui::commandId(chosen) : 0;
}

// Fills the menu, sets the items' states, shows it and runs the choice. The states come after
// filling because they are set on items already in the menu.
void CBasePlannerCnt::OnContextMenu(QWidget*, QPoint point)
{
    QMenu menu;
    OnContextMenuUpdate(menu);
    if (menu.actions().isEmpty())
        return;
    UpdateBarItems(menu);
    if (const UINT command = TrackMenu(menu, point))
        OnMenuCommand(command);
}

void CBasePlannerCnt::OnMenuCommand(UINT command)
{
    switch (command) {
    case ID_PASEK_DNI_TYGODNIA:
        OnPasekDniTygodnia();
        return;
    case ID_PASEK_MIESIECY:
        OnPasekMiesiecy();
        return;
    default:
        qx::ui::postMessage(ApplicationMainWindow(), WM_COMMAND, command, 0);
    }
}

// The inner message asks the calendar whether the bar is shown, and the answer picks the outer
// one. A bar changed by other means therefore still toggles from its real state.
void CBasePlannerCnt::ToggleBar(UINT isShown, UINT show, UINT hide)
{
    SendMessageToControl(SendMessageToControl(isShown) ? hide : show);
}

void CBasePlannerCnt::OnPasekDniTygodnia() { ToggleBar(PLM_ISDAYBAR, PLM_SHOWDAYBAR, PLM_HIDEDAYBAR); }
void CBasePlannerCnt::OnPasekMiesiecy() { ToggleBar(PLM_ISMONTHBAR, PLM_SHOWMONTHBAR, PLM_HIDEMONTHBAR); }
void CBasePlannerCnt::OnPasekNumerowTyg() { ToggleBar(PLM_ISWEEKBAR, PLM_SHOWWEEKBAR, PLM_HIDEWEEKBAR); }

bool CBasePlannerCnt::OnKeyDown(int virtualKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
        return false;
    if (virtualKey == kShowKey) {
        CmdNotifyWnd(window(), ApplicationMainWindow(), ID_FLG_POKAZ);
        return true;
    }
    if (virtualKey == VK_RETURN) {
        CmdNotifyWnd(window(), ApplicationMainWindow(), ID_FLG_POPRAW);
        return true;
    }
    return false;
}

// Asks for all four bars first and writes afterwards, each as four bytes with the lowest first: 1
// becomes 01 00 00 00. Shifting makes the format independent of the machine's byte order.
void CBasePlannerCnt::ZapiszStan(IStream* stream)
{
    if (!stream)
        throw com::ComError(E_POINTER);
    std::array<std::int32_t, 4> bars{};
    for (std::size_t i = 0; i < bars.size(); ++i)
        bars[i] = static_cast<std::int32_t>(SendMessageToControl(barQuestions[i]));
    // The state is a convenience: a stream that takes no bytes loses it and nothing more.
    for (const std::int32_t bar : bars) {
        std::uint8_t bytes[4];
        for (std::size_t b = 0; b < 4; ++b)
            bytes[b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(bar) >> (8 * b));
        stream->Write(bytes, sizeof bytes, nullptr);
    }
}

// Takes the values in the order ZapiszStan writes them. After a short read the loop goes on: with
// 10 bytes the first two bars are set, the third gets 2 bytes and keeps its state, and so does the
// fourth, which gets none.
void CBasePlannerCnt::WczytajStan(IStream* stream, long)
{
    if (!stream)
        throw com::ComError(E_POINTER);
    // Each bar keeps its last state unless all four of its bytes came.
    for (std::int32_t& bar : m_nSavedBars) {
        std::uint8_t bytes[4];
        ULONG read = 0;
        if (FAILED(stream->Read(bytes, sizeof bytes, &read)) || read != sizeof bytes)
            continue;
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < 4; ++b)
            value |= std::uint32_t(bytes[b]) << (8 * b);
        bar = static_cast<std::int32_t>(value);
    }
    // Sent even for bars that were not read, which then get their last saved state, shown for
    // these three until a stream says otherwise. The fourth value is just kept for SavedBars.
    SendMessageToControl(m_nSavedBars[0] ? PLM_SHOWDAYBAR : PLM_HIDEDAYBAR);
    SendMessageToControl(m_nSavedBars[1] ? PLM_SHOWMONTHBAR : PLM_HIDEMONTHBAR);
    SendMessageToControl(m_nSavedBars[2] ? PLM_SHOWWEEKBAR : PLM_HIDEWEEKBAR);
}

bool CBasePlannerCnt::windowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        RecalcLayout();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (OnKeyDown(qx::ui::virtualKeyFromQt(key->key()), key->modifiers())) {
            key->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    // A zero high word and a zero lParam mark a WM_COMMAND that comes from a menu and not from a
    // control. Ids other than the two toggles go to the base class, so OnMenuCommand never posts
    // when called from here.
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_COMMAND && HIWORD(m->wParam) == 0 && m->lParam == 0) {
        const UINT command = LOWORD(m->wParam);
        if (command == ID_PASEK_DNI_TYGODNIA || command == ID_PASEK_MIESIECY) {
            OnMenuCommand(command);
            m->handled = true;
            return true;
        }
    }
    return CSubclassWnd::windowProc(event);
}

} // namespace qx::controls
