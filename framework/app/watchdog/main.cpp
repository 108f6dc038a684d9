// The watchdog of a program of the system: started by the program with a socket on its standard
// input, it outlives a crash of the program and offers to start it again.

#include "framework/app/watchdog.h"
#include "platform/ui/messagebox.h"

#include <QtWidgets/QApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    return qx::app::RunWatchdog(
        STDIN_FILENO,
        [&](const std::string&) {
            QApplication application(argc, argv);
            return qx::ui::messageBox(nullptr,
                                      "Wystąpił błąd krytyczny. Program zostanie zamknięty.\n"
                                      "Czy uruchomić program ponownie?",
                                      "Błąd", MB_YESNO | MB_ICONSTOP) == IDYES;
        },
        [](const qx::app::RestartRequest& request) {
            try {
                qx::app::restartProgram(request);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
        });
}
