#pragma once
// The planner container: a "vel_gridcnt" window whose only child, the planner calendar, fills it.
// It hands the selection out as single dates or as sorted periods, puts the owner's commands on
// the calendar's context menu, turns Enter, F3 and a double click into the framework's "Popraw"
// and "Pokaż" commands, and keeps which of the calendar's bars are shown in a 16-byte stream.

#include "controls/core/subclasswnd.h"
#include "controls/views/veldatetime.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <array>
#include <cstdint>
#include <memory>

class QMenu;
struct IStream;

namespace qx::ui {
class CommandUpdate;
}

namespace qx::controls {

class CFlgPlannerViewHelper;
class CVelPlanner;

constexpr UINT ID_PASEK_DNI_TYGODNIA = 20465;
constexpr UINT ID_PASEK_NUMEROW_TYG = 20466;
constexpr UINT ID_PASEK_MIESIECY = 20467;
constexpr UINT ID_PASEK_PRZYCISKOW = 20468;
constexpr UINT ID_FLG_POPRAW = 0x3410;
constexpr UINT ID_FLG_POKAZ = 0x3440;

class QV_EXPORT CBasePlannerCnt : public CSubclassWnd {
public:
    CBasePlannerCnt();
    ~CBasePlannerCnt() override;

    // Creates the container with its calendar; false when either cannot be made.
    virtual bool Create(QWidget* parent, const QRect& rect, int id, DWORD style = WS_CHILD | WS_VISIBLE);
    // As Create, with an extended style; the class name is not used.
    virtual bool CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const QRect& rect,
                          QWidget* parent, int id, void* param);
    // Takes the place, id and z-order of a dialog's placeholder control, which goes.
    HRESULT Init(QWidget* placeholder);
    virtual HRESULT InitCntWindow(QWidget* placeholder);
    virtual CVelPlanner* CreatePlannerWnd();
    CVelPlanner* Planner() const { return m_pPlanner; }
    QWidget* PlannerWindow() const { return m_hPlannerWnd; }

    LRESULT SendMessageToControl(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void Refresh();
    void GetCurrentDate(CVelOleDateTime& date) const;
    // The first selected day; false when none is selected.
    bool GetSelection(CVelOleDateTime& date) const;
    // Runs of consecutive selected days as periods in date order; the caret's day when none is
    // selected. False without a calendar.
    bool GetSelection(CVelOleDateTimePeriodList& periods) const;
    void SetHelper(CFlgPlannerViewHelper* helper);
    void SetDaultAction(int command) { m_nDefaultAction = command; }
    void DoDefaultAction();

    // The owner's menu (a registered menu resource and the index of its pop-up) whose items go at
    // the top of the context menu, the given command bold; 0 for none.
    void SetViewAppendMenu(UINT menuId, int subMenu, UINT defaultItem);
    void OnContextMenuUpdate(QMenu& menu);
    virtual void OnContextMenu(QWidget* window, QPoint point);
    // A command chosen from the context menu: the container's own, else to the main window.
    void OnMenuCommand(UINT command);

    // 16 bytes: the weekday-name, month, week-number and buttons bars, int32 each.
    void ZapiszStan(IStream* stream);
    // Reads those bars and shows or hides the calendar's bars by them; a bar whose four bytes do
    // not all come keeps its last state.
    void WczytajStan(IStream* stream, long version);
    const std::array<std::int32_t, 4>& SavedBars() const { return m_nSavedBars; }

    bool windowProc(QEvent* event) override;

protected:
    // Shows the menu and returns the chosen command (0 for none).
    virtual UINT TrackMenu(QMenu& menu, QPoint point);
    void OnPasekDniTygodnia();
    void OnPasekMiesiecy();
    void OnPasekNumerowTyg();
    void OnUpdateMenuItemPasekDniTygodnia(qx::ui::CommandUpdate& cmdUI);
    void OnUpdateMenuItemPasekMiesiecy(qx::ui::CommandUpdate& cmdUI);
    void OnUpdateMenuItemPasekNumerowTyg(qx::ui::CommandUpdate& cmdUI);
    void OnUpdateMenuItemPasekPrzyciskow(qx::ui::CommandUpdate& cmdUI);
    void OnUpdateUI(qx::ui::CommandUpdate& cmdUI);

private:
    HRESULT Init();
    HRESULT InitPlannerWindow();
    void RecalcLayout();
    void ToggleBar(UINT isShown, UINT show, UINT hide);
    // The enabled and checked states of a menu's items, by their update handlers.
    void UpdateBarItems(QMenu& menu);
    void UpdateBarItem(qx::ui::CommandUpdate& cmdUI, UINT question);
    bool OnKeyDown(int virtualKey, Qt::KeyboardModifiers modifiers);

    CVelPlanner* m_pPlanner = nullptr;
    QPointer<QWidget> m_hPlannerWnd;
    int m_nDefaultAction = ID_FLG_POPRAW;
    std::array<std::int32_t, 4> m_nSavedBars{1, 1, 1, 0};
    std::unique_ptr<QMenu> m_hAppendMenu;
    UINT m_nDefaultMenuItem = 0;
    CFlgPlannerViewHelper* m_pHelper = nullptr;
};

} // namespace qx::controls
