#pragma once
// Dialogs built from templates in C++: every control is a direct child carrying its control id,
// placed in dialog units. Modal runs answer IDOK, IDCANCEL or the value given to endDialog;
// modeless dialogs are created and shown. An exception that escapes the system's code during a
// modal run ends the run with modalResultForException (−1 unless a derived dialog says
// otherwise); the program goes on.

#include "platform/ui/dialogunits.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/styles.h"
#include "platform/ui/windowbase.h"

#include <QtWidgets/QDialog>

#include <exception>
#include <string>
#include <vector>

namespace qx::ui {

struct DialogItem {
    std::string className;
    std::string text;
    int id = 0;
    QRect rect;                  // dialog units
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    std::string caption;
    QSize size;                  // client size in dialog units
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    int pointSize = 8;
    std::vector<DialogItem> items;
    DWORD exStyle = 0;           // a tool window and a topmost one take Qt's matching window hints
};

class Dialog : public WindowT<QDialog> {
public:
    explicit Dialog(QWidget* parent = nullptr);
    Dialog(DialogTemplate dialogTemplate, QWidget* parent = nullptr);
    ~Dialog() override;

    void setDialogTemplate(DialogTemplate dialogTemplate) { template_ = std::move(dialogTemplate); }
    const DialogTemplate& dialogTemplate() const { return template_; }

    // Runs the dialog modally; the controls are destroyed afterwards, so it can run again.
    virtual int doModal();
    // Creates the dialog modeless as a child (WS_CHILD in the template) or owned pop-up of the
    // parent and runs onInitDialog; shows it when the template says WS_VISIBLE. False when the
    // window exists already.
    bool create(QWidget* parent);
    bool isCreated() const { return created_; }
    // Destroys the controls of a created dialog, after onDestroy; it can be created again.
    void destroyWindow();

    // Ends a modal run with the result, or hides a modeless dialog.
    virtual void endDialog(int result);

    // This dialog, a page that has just opened inside a wizard, takes the focus as a property
    // sheet's page does: when its onInitDialog put the focus on a control of its own (and answered
    // false), that control keeps it; otherwise the page's first control in tab order that is shown
    // and enabled gets it, the chosen one of a group of option buttons. Typing then goes into the
    // page, and Enter still reaches the wizard's default button. A page without such a control
    // leaves the focus where it is.
    void focusAsOpenedPage();
    // This dialog, a page embedded in another, comes in the window's tab order right after `before`
    // (the tabs that choose it): Tab goes from there through the page's controls, in their own
    // order, and on to what followed `before`. Without it the controls of a page created after the
    // dialog's own come last, behind the buttons, and Tab from the tabs passes them by.
    void followInTabOrder(QWidget* before);
    int modalResult() const { return result(); }

    QWidget* item(int id) const;
    DialogUnits units() const;

    // Result of a modal run that an escaping exception ends.
    virtual int modalResultForException(std::exception_ptr error);
    void endModalOnException(std::exception_ptr error);

protected:
    virtual bool onInitDialog() { return true; }
    // The window is about to lose its controls (the end of a modal run, destroyWindow).
    virtual void onDestroy() {}
    virtual void onOK();
    virtual void onCancel();

    void accept() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A plain key that the focused control says it takes (WM_GETDLGCODE) is the control's, as a
    // dialog's keyboard handling gives it, before the accelerators of the windows around a dialog
    // placed inside them: Enter on a link opens the link.
    bool leavesKeyToControl(QWidget* target, const QKeyEvent& key) override;

private:
    bool createWindow();
    void destroyControls();

    DialogTemplate template_;
    bool created_ = false;
    bool initPlacedFocus_ = false;
    bool inModalLoop_ = false;
    bool ending_ = false;
};

} // namespace qx::ui
