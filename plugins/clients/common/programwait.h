#pragma once
// Waiting for an outside program (a sibling program making a company database): the wizard and the
// window that owns it are blocked for the run, and the program is asked on a timer whether it still
// runs while the event loop goes on; a small modal window says what is awaited and offers "Anuluj",
// and the wait ends at a time-out.

#include <QtCore/QPointer>
#include <QtCore/QString>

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

    QWidget* wizard() const { return m_wizard; }

private:
    QPointer<QWidget> m_wizard;
    QPointer<QWidget> m_owner;
};

enum class ProgramWaitResult { ended, timedOut, cancelled };

struct ProgramWait {
    // Asked every `interval`; false once the program has ended.
    std::function<bool()> running;
    QString text;
    std::chrono::milliseconds interval{1000};
    std::chrono::milliseconds timeout{std::chrono::minutes(10)};
};

// Returns at once (ended) when the program has already ended. The wait's window takes input even
// while `parent` is blocked by a ProgramRunBlock.
ProgramWaitResult waitForProgram(QWidget* parent, const ProgramWait& wait);

} // namespace qx::entara
