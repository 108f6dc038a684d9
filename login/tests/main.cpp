// One application object for the test binary, with the control library initialised as a program
// initialises it at start-up; the login's status lines do not wait in tests.
#include "controls/core/hooksupp.h"
#include "login/wizard/loginmandlg.h"
#include "platform/ui/application.h"

#include <QtWidgets/QStyleFactory>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qx::ui::Application app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    using qx::controls::CHookSupp;
    CHookSupp::InitCtrlsDll();
    CHookSupp::InitVelControls();
    CHookSupp::InitSubclass();
    CHookSupp::InstallUIHook();
    qx::login::CLoginManDlg::SetStatusPauses(false);
    const int result = RUN_ALL_TESTS();
    CHookSupp::RemoveUIHook();
    return result;
}
