// The window of a sibling program started for the user.

#include "controls/shots/shotkit.h"
#include "sim/programs/programwindow.h"

namespace shots = qx::controls::shots;

int main(int argc, char** argv)
{
    shots::ShotSession session(argc, argv);
    if (!session.ready())
        return session.status();
    qx::sim::CProgramWindow window(
        {"Kelvex QX", "Młyn Zbożowy „Łączka” sp. z o.o.", "firma_mlyn", "(local)", "Żaneta Ćwiklińska"});
    session.shoot(window, QStringLiteral("sim_program_window.png"));
    return session.status();
}
