#pragma once
// What every screenshot program of `./qx shots` shares: the application with the control library's
// hooks installed, the folder the pictures go to, and taking a picture of a window, modal or not.

#include "platform/ui/application.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class QWidget;

namespace qx::ui {
class Dialog;
}

namespace qx::controls::shots {

// One screenshot program's run: `<program> <folder>`. Sets up the application in the Fusion style
// with the control library's subclassing, so windows look as they do in the programs.
class ShotSession {
public:
    ShotSession(int& argc, char** argv);
    // For a program that makes its own application object and installs the hooks itself.
    ShotSession(int argc, char** argv, qx::ui::Application& own);
    ~ShotSession();
    ShotSession(const ShotSession&) = delete;
    ShotSession& operator=(const ShotSession&) = delete;

    // False when the program was called without a folder; the usage was printed.
    bool ready() const { return ready_; }

    // Writes the window's picture as <folder>/<file>; prints the path, or the failure (which the
    // exit status then reports).
    bool save(QWidget& window, const QString& file);

    // Shows the widget, lets it lay out and paint, then saves its picture.
    bool shoot(QWidget& window, const QString& file);

    // Runs the dialog modally; once it is shown and painted, `prepare` may change it (open a
    // drop-down, type text), then the picture is taken and the dialog ends.
    bool shootModal(qx::ui::Dialog& dialog, const QString& file,
                    const std::function<void(qx::ui::Dialog&)>& prepare = {});

    // Exit status: 0 when every picture was written.
    int status() const { return status_; }

private:
    std::unique_ptr<qx::ui::Application> app_;
    QString folder_;
    bool ready_ = false;
    int status_ = 0;
};

} // namespace qx::controls::shots
