#pragma once
// The program's main window for a test's length: tips given no parent belong to it, as in the program.

#include "platform/ui/application.h"

#include <QtWidgets/QWidget>

namespace qx::controls::testing {

struct MainWindowScope {
    QWidget window;
    QWidget* previous = qx::ui::Application::instance()->mainWindow();
    MainWindowScope() { qx::ui::Application::instance()->setMainWindow(&window); }
    ~MainWindowScope() { qx::ui::Application::instance()->setMainWindow(previous); }
    MainWindowScope(const MainWindowScope&) = delete;
    MainWindowScope& operator=(const MainWindowScope&) = delete;
};

} // namespace qx::controls::testing
