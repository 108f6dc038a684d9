#pragma once
// Initialisation of the control library and its automatic subclassing: the library's window
// classes, the map from window-class name to subclass procedure, and per UI thread the
// creation hook that runs the procedure of every new widget's class. Also the visual style of a
// window as its subclass chain sees it.

#include "controls/core/export.h"
#include "controls/core/subclasswnd.h"

#include <map>
#include <string>

class QWidget;

namespace qx::controls {

// Attaches the subclass objects of a class to a new widget; the second argument stands for the
// creation record and is not used by the library's procedures.
using SubclassProc = void (*)(QWidget* window, void* createStruct);

// Class name to procedure; names compare exactly.
class QV_EXPORT CSubProcMap : public std::map<std::string, SubclassProc> {
public:
    static CSubProcMap& GetTheMap();
};

class QV_EXPORT CHookSupp {
public:
    static void InitCtrlsDll();
    static void InitVelControls();
    static void InitSubclass();
    static void InstallUIHook();
    static void RemoveUIHook();
    static void InitGrid();
    static void TerminateGrid();

    static void AddSubclassProc(const std::string& className, SubclassProc proc);
    static void RemoveSubclassProc(const std::string& className);
    static void RemoveSubclassProc(SubclassProc proc);

    static void SetVisualStyle(QWidget* window, VEL_VISUAL_STYLE style);
    static VEL_VISUAL_STYLE GetVisualStyle(QWidget* window);

    static bool IsInitialized() { return m_bInitialized; }
    // Runs the procedure of the widget's class, when the map has one.
    static void SubclassByClassName(QWidget* window, void* createStruct);

protected:
    static void InitDefSubProcMap();
    static void SetCbtFilter();
    static void RemoveCbtFilter();

private:
    static bool m_bInitialized;
};

// Procedures of the standard classes and of the grid container.
QV_EXPORT void DialogSubclassProc(QWidget*, void*);
QV_EXPORT void EditSubclassProc(QWidget*, void*);
QV_EXPORT void ButtonSubclassProc(QWidget*, void*);
QV_EXPORT void ListboxSubclassProc(QWidget*, void*);
QV_EXPORT void ComboboxSubclassProc(QWidget*, void*);
QV_EXPORT void TabctrlSubclassProc(QWidget*, void*);
QV_EXPORT void StaticSubclassProc(QWidget*, void*);
QV_EXPORT void ListviewSubclassProc(QWidget*, void*);
QV_EXPORT void TreeviewSubclassProc(QWidget*, void*);
QV_EXPORT void IpaddressSubclassProc(QWidget*, void*);
QV_EXPORT void ProgressbarSubclassProc(QWidget*, void*);
QV_EXPORT void TrackbarSubclassProc(QWidget*, void*);
QV_EXPORT void UpdownSubclassProc(QWidget*, void*);
QV_EXPORT void HotkeySubclassProc(QWidget*, void*);
QV_EXPORT void ScrollbarSubclassProc(QWidget*, void*);
QV_EXPORT void HeaderSubclassProc(QWidget*, void*);
QV_EXPORT void ToolbarSubclassProc(QWidget*, void*);
QV_EXPORT void RebarSubclassProc(QWidget*, void*);
QV_EXPORT void StatusbarSubclassProc(QWidget*, void*);
QV_EXPORT void GridcntSubclassProc(QWidget*, void*);

} // namespace qx::controls
