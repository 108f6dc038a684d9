#pragma once
// The application object: initInstance, a run loop with idle processing (onIdle with its count),
// exitInstance. Idle processing starts when the event queue runs dry after user input or a
// window message and goes on, one onIdle call per pass, while onIdle asks for more. The object
// also dispatches keys as the platform's message loop does (keyboard hooks, then the system's
// windows' pre-translation, then the widget; a key under Alt types no text), counts a double click
// only when both presses hit the same widget, and keeps exceptions from crossing Qt's event dispatch.

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include <exception>

class QKeyEvent;
class QMouseEvent;

namespace qx::ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;

    static Application* instance();

    // initInstance, then run; when initInstance fails (false or an exception), exitInstance with the
    // exit code kFailedStartExitCode. Returns the exit code.
    int execute();
    static constexpr int kFailedStartExitCode = 1;

    virtual bool initInstance() { return true; }
    // The event loop; ends with exitInstance, whose code it returns.
    virtual int run();
    // Idle work; count 0 is the first pass after activity. The base updates the command states
    // of every bar of the main window (WM_IDLEUPDATECMDUI) on pass 0 and asks for no more after it.
    virtual bool onIdle(long count);
    virtual int exitInstance() { return exitCode_; }

    QWidget* mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    // Starts idle processing again from count 0, as user input does.
    void wakeIdle();
    // Runs one pass of idle processing when one is due; true when it ran.
    bool idlePass();

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    // An exception that escaped the system's code outside any modal dialog: logged and shown.
    virtual void reportException(QObject* context, std::exception_ptr error);

private:
    bool preTranslate(QWidget* target, QEvent* event);
    bool dispatchKey(QWidget* target, QKeyEvent* key);
    bool dispatchPress(QWidget* target, QMouseEvent* press);

    QWidget* mainWindow_ = nullptr;
    // The widget the user's last press went to; a double click elsewhere is a first press there.
    QPointer<QWidget> lastPressed_;
    long idleCount_ = 0;
    bool idleDue_ = true;
    bool inIdle_ = false;
    int exitCode_ = 0;
};

} // namespace qx::ui
