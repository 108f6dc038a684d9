#pragma once
// Waiting for an outside program (a sibling program making a company database): the user interface
// is blocked for the run, and the program is asked on a timer whether it still runs while the event
// loop goes on, so the windows still paint.

#include <QtCore/QPointer>

#include <chrono>
#include <functional>

class QWidget;

namespace qx::entara {

// For its lifetime the window that owns the wizard and the wizard itself take no input, and the
// keyboard focus is taken away; at its end both are enabled again and the wizard is activated.
class ProgramRunBlock {
public:
    explicit ProgramRunBlock(QWidget* wizard);
    ~ProgramRunBlock();
    ProgramRunBlock(const ProgramRunBlock&) = delete;
    ProgramRunBlock& operator=(const ProgramRunBlock&) = delete;

private:
    QPointer<QWidget> m_wizard;
    QPointer<QWidget> m_owner;
};

// Returns once `running` answers false; it is asked at once and then every `interval`.
void waitForProgram(const std::function<bool()>& running,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(1000));

} // namespace qx::entara
