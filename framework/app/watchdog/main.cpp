// The watchdog of a program of the system: started by the program with a socket on its standard
// input, it outlives a crash of the program and offers to start it again.

#include "framework/app/watchdog.h"
#include "platform/ui/messagebox.h"

#include <QtWidgets/QApplication>

#include <optional>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Made only after a crash: a program that ends normally never brings up a display connection here.
    std::optional<QApplication> application;
    return qx::app::RunWatchdog(
        STDIN_FILENO,
        [&](const qx::app::CrashNotice& notice) {
            application.emplace(argc, argv);
            // On the offscreen platform (tests, a session without a screen) nobody could answer or
            // close a window: both would wait for ever.
            if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
            // It may tell the maker what happened; the question waits for it.
            qx::app::RunSuggestionProgram(notice);
            return qx::ui::messageBox(nullptr, qx::app::kCrashQuestion, "Błąd", MB_YESNO | MB_ICONSTOP) == IDYES;
        },
        [](const qx::app::RestartRequest& request) {
            try {
                qx::app::restartProgram(request);
            } catch (const std::exception&) {
                // A restart that does not start is not reported: the crash has already been told.
            }
        });
}
