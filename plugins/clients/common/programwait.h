#pragma once
// Waiting for an outside program (a sibling program making a company database) without freezing the
// program: the program is asked on a timer whether it still runs while the event loop goes on, a
// small modal window says what is awaited and offers "Anuluj", and the wait ends at a time-out.

#include <QtCore/QString>

#include <chrono>
#include <functional>

class QWidget;

namespace qx::entara {

enum class ProgramWaitResult { ended, timedOut, cancelled };

struct ProgramWait {
    // Asked every `interval`; false once the program has ended.
    std::function<bool()> running;
    QString text;
    std::chrono::milliseconds interval{1000};
    std::chrono::milliseconds timeout{std::chrono::minutes(10)};
};

// Returns at once (ended) when the program has already ended.
ProgramWaitResult waitForProgram(QWidget* parent, const ProgramWait& wait);

} // namespace qx::entara
