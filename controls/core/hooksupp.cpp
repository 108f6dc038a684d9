/*
 * Attaches subclass objects to windows according to their class name. InitSubclass fills the
 * shared map from class names to procedures, and InstallUIHook then sets a creation hook for the
 * calling thread; without the first call the second does nothing. The hook passes each window it
 * reports to SubclassByClassName, whose procedure adds one or more objects to the window's chain.
 * InitVelControls and InitGrid register the window classes themselves, partly as copies of
 * standard ones that must be registered beforehand.
 */
#include "controls/core/hooksupp.h"

#include "controls/cells/analitykaedit.h"
#include "controls/cells/bkgnd.h"
#include "controls/cells/buddybtn.h"
#include "controls/cells/calculator.h"
#include "controls/cells/calendar.h"
#include "controls/cells/currencyedit.h"
#include "controls/cells/dateedit.h"
#include "controls/cells/numeredit.h"
#include "controls/cells/paramedit.h"
#include "controls/cells/validedit.h"
#include "controls/cells/wwwedit.h"
#include "controls/core/controlsubclass.h"
#include "controls/core/state.h"
#include "controls/core/themedsubclass.h"
#include "controls/views/colorpicker.h"
#include "controls/views/combohyperlink.h"
#include "controls/views/eyes.h"
#include "controls/views/htmlctrl.h"
#include "controls/views/hyperlink.h"
#include "controls/views/infobtn.h"
#include "controls/views/piepercent.h"
#include "controls/views/planner.h"
#include "controls/views/velbmpbutton.h"
#include "platform/ui/creationhook.h"
#include "platform/ui/window.h"

#include <QtWidgets/QWidget>

// Stands outside the namespace because Q_INIT_RESOURCE declares functions that would otherwise be
// looked up inside it and fail to link.
static void initControlResources()
{
    Q_INIT_RESOURCE(core);
    Q_INIT_RESOURCE(views);
}

namespace qx::controls {

// Set by InitSubclass and not cleared in this code, so the hook can be removed and installed again
// without a second initialization.
bool CHookSupp::m_bInitialized = false;

namespace {

// Hooks new, self-deleting objects in the order given; each goes to the head of the chain.
template <class First, class... Rest>
void hookAll(QWidget* window)
{
    (new First)->HookWindow(window);
    // Ends the recursion: with no types left there is no First, so the call must not even be
    // compiled.
    if constexpr (sizeof...(Rest) > 0)
        hookAll<Rest...>(window);
}

// Several names may share a procedure, as the four buddy buttons do, but a name given twice would
// keep only its last procedure.
struct ClassEntry {
    const char* name;
    SubclassProc proc;
};

// The default map, in the order the entries are made.
const ClassEntry defaultProcs[] = {
    {"#32770", DialogSubclassProc},
    {"Edit", EditSubclassProc},
    {"Button", ButtonSubclassProc},
    {"ListBox", ListboxSubclassProc},
    {"gxcombobox", ComboboxSubclassProc},
    {"ComboBox", ComboboxSubclassProc},
    {"SysListView32", ListviewSubclassProc},
    {"SysTreeView32", TreeviewSubclassProc},
    {"SysTabControl32", TabctrlSubclassProc},
    {"SysIPAddress32", IpaddressSubclassProc},
    {"msctls_progress32", ProgressbarSubclassProc},
    {"msctls_trackbar32", TrackbarSubclassProc},
    {"msctls_updown32", UpdownSubclassProc},
    {"Static", StaticSubclassProc},
    {"msctls_hotkey32", HotkeySubclassProc},
    {"ScrollBar", ScrollbarSubclassProc},
    {"SysHeader32", HeaderSubclassProc},
    {"ToolbarWindow32", ToolbarSubclassProc},
    {"ReBarWindow32", RebarSubclassProc},
    {"msctls_statusbar32", StatusbarSubclassProc},
    {"vel_calculator", CalculatorSubclassProc},
    {"vel_calendar", CalendarSubclassProc},
    {"vel_curredit", CurrencyeditSubclassProc},
    {"vel_dateedit", DateeditSubclassProc},
    {"vel_colorpicker", ColorpickerSubclassProc},
    {"vel_colorpopup", ColorpopupSubclassProc},
    {"vel_infoframe", InfoframeSubclassProc},
    {"vel_htmlcnt", HtmlcntSubclassProc},
    {"vel_htmlctrl", HtmlctrlSubclassProc},
    {"vel_hyperlink", HyperlinkSubclassProc},
    {"vel_bmpbutton", BmpbuttonSubclassProc},
    {"vel_wwwedit", WwweditSubclassProc},
    {"vel_mailedit", MaileditSubclassProc},
    {"vel_folderedit", FoldereditSubclassProc},
    {"vel_fileedit", FileeditSubclassProc},
    {"vel_combohyperlink", CombohyperlinkSubclassProc},
    {"vel_bkgnd", BkgndSubclassProc},
    {"vel_addbtn", BuddybtnSubclassProc},
    {"vel_editbtn", BuddybtnSubclassProc},
    {"vel_listbtn", BuddybtnSubclassProc},
    {"vel_deletebtn", BuddybtnSubclassProc},
    {"vel_paramedit", ParameditSubclassProc},
    {"vel_numeredit", NumereditSubclassProc},
    {"vel_gridcnt", GridcntSubclassProc},
    {"vel_nipedit", NipeditSubclassProc},
    {"vel_rbedit", RbeditSubclassProc},
    {"vel_peseledit", PeseleditSubclassProc},
    {"vel_regonedit", RegoneditSubclassProc},
    {"vel_eyes", EyesSubclassProc},
    {"ComboLBox", ListboxSubclassProc},
    {"vel_piepercent", PiepercentSubclassProc},
    {"vel_analitykaedit", AnalitykaeditSubclassProc},
    {"vel_planner", PlannerSubclassProc},
};

// The library's window classes: their own (plain widgets whose behaviour comes from the
// subclass objects) and the edit-based copies of "Edit". A class background is none, COLOR_WINDOW+1
// or COLOR_INFOBK+1.
enum class ClassBackground { none, window, info };

struct VelClass {
    const char* name;
    ClassBackground background;
};

using enum ClassBackground;
// Each name here also has a row in defaultProcs. A class added only here would give a plain widget
// with no subclass behaviour.
constexpr VelClass ownClasses[] = {
    {"vel_addbtn", none},       {"vel_editbtn", none},     {"vel_listbtn", none},       {"vel_deletebtn", none},
    {"vel_bkgnd", none},        {"vel_bmpbutton", window}, {"vel_hyperlink", none},     {"vel_combohyperlink", none},
    {"vel_htmlctrl", none},     {"vel_htmlcnt", none},     {"vel_infoframe", info},     {"vel_calculator", window},
    {"vel_calendar", window},   {"vel_colorpicker", window}, {"vel_colorpopup", window}, {"vel_gridcnt", window},
    {"vel_eyes", none},         {"vel_piepercent", none},  {"vel_planner", none},
};

constexpr const char* editClasses[] = {"vel_numeredit", "vel_paramedit", "vel_dateedit", "vel_curredit",
                                       "vel_wwwedit",   "vel_mailedit",  "vel_folderedit", "vel_fileedit",
                                       "vel_nipedit",   "vel_rbedit",    "vel_peseledit", "vel_regonedit",
                                       "vel_analitykaedit"};

// Registers name as a snapshot of base. Later changes to the base's registration do not reach the
// copy.
void registerCopy(const std::string& name, const std::string& base)
{
    const qx::ui::WindowClassInfo* source = qx::ui::findWindowClass(base);
    // An unregistered base is skipped silently, so the order of registration matters: the base has
    // to come first.
    if (!source)
        return;
    qx::ui::WindowClassInfo copy = *source;
    // Records the base's name in the copy; the base's own entry stays unchanged because the copy
    // was made by value.
    copy.baseClass = base;
    qx::ui::registerWindowClass(name, std::move(copy));
}

} // namespace

// One map for the whole program, built on first use, so it can be reached during static
// initialization too. All threads share it, unlike the hook, which is kept per thread.
CSubProcMap& CSubProcMap::GetTheMap()
{
    static CSubProcMap map;
    return map;
}

void CHookSupp::InitCtrlsDll()
{
    initControlResources();
}

// Makes the library's classes known to the window registry. It attaches no behaviour; that comes
// from the procedure map and the hook. "Edit" must already be registered, or the edit-based
// classes are left out.
void CHookSupp::InitVelControls()
{
    for (const VelClass& vc : ownClasses) {
        const ClassBackground background = vc.background;
        // The background is captured by value because the factory is stored and runs later, long
        // after the loop variable is gone.
        qx::ui::registerWindowClass(vc.name, qx::ui::WindowClassInfo{{}, 0, [background](QWidget* parent, DWORD) {
                                                                       auto* w = new QWidget(parent);
                                                                       // With no background the widget does not fill
                                                                       // itself, so what its parent paints shows through.
                                                                       w->setAutoFillBackground(background != none);
                                                                       // The palette roles stand in for the system colours:
                                                                       // Base for COLOR_WINDOW and ToolTipBase for
                                                                       // COLOR_INFOBK. Taking roles and not fixed colours
                                                                       // lets the widget follow palette changes.
                                                                       if (background != none)
                                                                           w->setBackgroundRole(background == window
                                                                                                    ? QPalette::Base
                                                                                                    : QPalette::ToolTipBase);
                                                                       return w;
                                                                   }});
    }
    for (const char* name : editClasses)
        registerCopy(name, "Edit");
}

// Must run before InstallUIHook or SetCbtFilter, since both test the flag set here.
void CHookSupp::InitSubclass()
{
    m_bInitialized = true;
    InitDefSubProcMap();
}

void CHookSupp::InitDefSubProcMap()
{
    // Assignment replaces an entry that is already there. A procedure given to AddSubclassProc for
    // a default name, such as "Edit", is lost if this runs afterwards, so such calls belong after
    // InitSubclass.
    for (const ClassEntry& entry : defaultProcs)
        CSubProcMap::GetTheMap()[entry.name] = entry.proc;
}

void CHookSupp::InstallUIHook()
{
    if (m_bInitialized)
        SetCbtFilter();
}

void CHookSupp::RemoveUIHook()
{
    RemoveCbtFilter();
}

// Installs at most one hook per thread; a repeated call finds m_hCbtHook set and returns. Each
// thread that creates windows needs its own call.
void CHookSupp::SetCbtFilter()
{
    _PLD_THREAD_STATE* state = PldGetThreadState();
    if (!m_bInitialized || !state || state->m_hCbtHook)
        return;
    // The thread state owns the hook until RemoveCbtFilter deletes it. No creation data is
    // available at this point, so the procedures get a null second argument.
    state->m_hCbtHook = new qx::ui::CreationHook([](QWidget* window) { SubclassByClassName(window, nullptr); });
}

// Undoes SetCbtFilter for the calling thread and also deletes the thread's tooltip window. Objects
// already attached to windows are not touched, and the map keeps its entries.
void CHookSupp::RemoveCbtFilter()
{
    _PLD_THREAD_STATE* state = PldGetThreadState();
    if (!state)
        return;
    delete state->m_hCbtHook;
    // Both pointers are cleared so that a second call deletes null, which does nothing, and so
    // that SetCbtFilter can install a new hook.
    state->m_hCbtHook = nullptr;
    delete state->m_hWndToolTip;
    state->m_hWndToolTip = nullptr;
}

// Registers the grid's names for standard controls. Of the three only "gxcombobox" has a row in
// defaultProcs, so the other two get no subclass objects unless a procedure is added for them.
void CHookSupp::InitGrid()
{
    const std::pair<const char*, const char*> gridClasses[] = {
        {"gxedit", "Edit"}, {"gxcombobox", "ComboBox"}, {"gxlistbox", "ListBox"}};
    // A class that is already registered is kept, which makes repeated calls harmless.
    for (const auto& [name, base] : gridClasses)
        if (!qx::ui::isWindowClassRegistered(name))
            registerCopy(name, base);
}

// Undoes nothing: the classes made by InitGrid stay registered.
void CHookSupp::TerminateGrid() {}

// Adds the procedure or replaces the one the class had. Only windows subclassed afterwards are
// affected.
void CHookSupp::AddSubclassProc(const std::string& className, SubclassProc proc)
{
    CSubProcMap::GetTheMap()[className] = proc;
}

void CHookSupp::RemoveSubclassProc(const std::string& className)
{
    CSubProcMap::GetTheMap().erase(className);
}

// Removes one entry at most, the first in the map's order. BuddybtnSubclassProc serves four class
// names by default, so four calls are needed to remove it entirely.
void CHookSupp::RemoveSubclassProc(SubclassProc proc)
{
    auto& map = CSubProcMap::GetTheMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second == proc) {
            // Erasing invalidates the iterator, so the loop must be left at once and not advanced.
            map.erase(it);
            return;
        }
}

// Passes the style to every object in the window's chain, from the head on. A window without
// subclass objects is left unchanged.
void CHookSupp::SetVisualStyle(QWidget* window, VEL_VISUAL_STYLE style)
{
    for (CSubclassWnd* object = CSubclassWndMap::Lookup(window); object; object = object->GetNextHook())
        object->SetVisualStyle(style);
}

VEL_VISUAL_STYLE CHookSupp::GetVisualStyle(QWidget* window)
{
    // A window without subclass objects reports 0, whatever style the window itself may hold.
    return CSubclassWndMap::Lookup(window) ? qx::ui::visualStyle(window) : 0;
}

// Also usable directly for a window created while no hook was installed. Nothing here checks for
// an earlier call, so calling it twice for a window adds a second set of objects.
void CHookSupp::SubclassByClassName(QWidget* window, void* createStruct)
{
    const auto& map = CSubProcMap::GetTheMap();
    const auto it = map.find(qx::ui::windowClass(window));
    // Classes without an entry are passed over, which leaves foreign windows as they are.
    if (it != map.end())
        it->second(window, createStruct);
}

void DialogSubclassProc(QWidget* window, void*)
{
    hookAll<CDialogSubclass>(window);
}

// Since each object goes to the head, the last type listed ends up first: the chain runs
// CInfoBtnImpl, CEditSubclass, CDefBorderVSSubclass.
void EditSubclassProc(QWidget* window, void*)
{
    hookAll<CDefBorderVSSubclass, CEditSubclass, CInfoBtnImpl>(window);
}

void ButtonSubclassProc(QWidget* window, void*)
{
    hookAll<CButtonSubclass, CInfoBtnImpl>(window);
}

// The border object is listed last here, so it heads the chain, while in EditSubclassProc it is at
// the tail. Reordering the types changes which object comes first.
void ListboxSubclassProc(QWidget* window, void*)
{
    hookAll<CListboxSubclass, CInfoBtnImpl, CDefBorderVSSubclass>(window);
}

// Serves "ComboBox" and the grid's "gxcombobox" alike; the list part, "ComboLBox", goes to
// ListboxSubclassProc.
void ComboboxSubclassProc(QWidget* window, void*)
{
    hookAll<CComboboxSubclass, CInfoBtnImpl>(window);
}

void TabctrlSubclassProc(QWidget* window, void*)
{
    hookAll<CTabctrlSubclass>(window);
}

void StaticSubclassProc(QWidget* window, void*)
{
    hookAll<CStaticSubclass, CInfoBtnImpl>(window);
}

void ListviewSubclassProc(QWidget* window, void*)
{
    hookAll<CListviewSubclass, CDefBorderVSSubclass>(window);
}

void TreeviewSubclassProc(QWidget* window, void*)
{
    hookAll<CTreeviewSubclass, CDefBorderVSSubclass>(window);
}

void IpaddressSubclassProc(QWidget* window, void*)
{
    hookAll<CIpAddressSubclass, CDefBorderVSSubclass>(window);
}

void ProgressbarSubclassProc(QWidget* window, void*)
{
    hookAll<CProgressbarSubclass, CDefBorderVSSubclass>(window);
}

void TrackbarSubclassProc(QWidget* window, void*)
{
    hookAll<CTrackbarSubclass>(window);
}

void UpdownSubclassProc(QWidget* window, void*)
{
    hookAll<CUpdownSubclass>(window);
}

void HotkeySubclassProc(QWidget* window, void*)
{
    hookAll<CHotkeySubclass, CDefBorderVSSubclass>(window);
}

void ScrollbarSubclassProc(QWidget* window, void*)
{
    hookAll<CScrollbarSubclass>(window);
}

void HeaderSubclassProc(QWidget* window, void*)
{
    hookAll<CHeaderSubclass>(window);
}

void ToolbarSubclassProc(QWidget* window, void*)
{
    hookAll<CToolbarSubclass>(window);
}

void RebarSubclassProc(QWidget* window, void*)
{
    hookAll<CRebarSubclass>(window);
}

void StatusbarSubclassProc(QWidget* window, void*)
{
    hookAll<CStatusbarSubclass>(window);
}

// The grid container gets only CInfoBtnImpl; no control-specific or border object is attached.
void GridcntSubclassProc(QWidget* window, void*)
{
    hookAll<CInfoBtnImpl>(window);
}

} // namespace qx::controls
