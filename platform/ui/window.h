#pragma once
// What every widget carries for the system's code: a window-class name ("Edit", "Button",
// "#32770", "vel_hyperlink", ...), a control id, window styles with their Windows bits and the
// visual style under the property "eStyle".

#include "platform/ui/styles.h"

#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <functional>
#include <string>
#include <vector>

class QRadioButton;

class QCollator;

namespace qx::ui {

// The window-class name: the one given at creation, else the standard class that the Qt widget
// stands for (QLineEdit "Edit", QPushButton "Button", QDialog "#32770", ...), else empty.
std::string windowClass(const QWidget* widget);
// Whether the widget is the drop-down list of a combo box ("ComboLBox").
bool isComboDropDown(const QWidget* widget);
void setWindowClass(QWidget* widget, const std::string& className);

// Control id; 0 when none was given. Ids are 16-bit on Windows, so -2 is stored as 0xFFFE.
int controlId(const QWidget* widget);
void setControlId(QWidget* widget, int id);

// First direct child with the id (GetDlgItem); null when none.
QWidget* dialogItem(const QWidget* parent, int id);
// First descendant with the id, searched breadth-first.
QWidget* findDescendant(const QWidget* parent, int id);

// Direct child widgets in z-order from the top (creation order for dialog controls).
std::vector<QWidget*> childWindows(const QWidget* parent);

DWORD windowStyle(const QWidget* widget);

// The order of the texts of a sorted list or combo box: the user's language, without regard to case.
const QCollator& sortedBoxOrder();
void setWindowStyle(QWidget* widget, DWORD style);
DWORD windowExStyle(const QWidget* widget);
void setWindowExStyle(QWidget* widget, DWORD exStyle);

// Visual style of a window, the value of its "eStyle" property; 0 when unset.
int visualStyle(const QWidget* widget);
void setVisualStyle(QWidget* widget, int style);
void removeVisualStyle(QWidget* widget);
inline constexpr const char* visualStyleProperty = "eStyle";

// Standard window classes and the library's own: a creator builds the Qt widget for a class.
struct WindowClassInfo {
    std::string baseClass; // copied standard class; empty for a class of its own
    DWORD classStyle = 0;
    std::function<QWidget*(QWidget* parent, DWORD style)> create;
};

// Registers a window class; a class already registered stays as it was (false).
bool registerWindowClass(const std::string& name, WindowClassInfo info);
bool isWindowClassRegistered(const std::string& name);
const WindowClassInfo* findWindowClass(const std::string& name);

// Creates a control of a registered class with its text, styles, id and rectangle (pixels, in
// the parent's coordinates). Standard controls tell their parent of user actions by WM_COMMAND
// and WM_NOTIFY as their Windows counterparts do. Null for an unknown class.
QWidget* createWindow(const std::string& className, const std::string& text, DWORD style, DWORD exStyle,
                      const QRect& rect, QWidget* parent, int id);

// A group box's "&" letter moves the focus to `buddy`, as a static's letter does to the control
// after it; a box not made by createWindow keeps Qt's own rule.
void setGroupBoxBuddy(QWidget* box, QWidget* buddy);

// The radio buttons of the group that holds the button: its siblings from the last control with
// WS_GROUP at or before it up to the next one, as Windows groups dialog controls.
std::vector<QRadioButton*> radioGroupOf(QWidget* button);

// Window text of a standard control (edit, button, static, combo's edit part) or the title.
std::string windowText(const QWidget* widget);
void setWindowText(QWidget* widget, const std::string& text);

// After a modal window that had the keyboard ends, its owner's window takes it back, as Windows
// hands it to the owner: the window manager, asked to focus a window that is gone, may leave none
// active.
void returnKeyboardToOwner(QWidget* owner);

// Puts `control` where `placeholder` stands: its place, its rank among the windows and its place in
// the tab order, not the last place of a window made last, so that Tab reaches it between the
// controls around it. The caller deletes the placeholder.
void takePlaceOf(QWidget* control, QWidget* placeholder);

} // namespace qx::ui
