// Screenshots of the main program: the main window with its menus, bars and module tree in both
// looks (the module bar closed to its strip, as a first start shows it, and open), the about box, the
// progress window in the middle of a run, a balloon message, and the login window of the login
// components in the main window. The window is shown as after a login, without a database.

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "frame/app/aboutbox.h"
#include "frame/app/progress.h"
#include "frame/app/quillonapp.h"
#include "frame/config/commandids.h"
#include "frame/window/rtframewnd.h"
#include "frame/window/servicebar.h"
#include "platform/ui/message.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "framework/app/info.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using qx::controls::shots::ShotSession;

class ShotProgram : public quillon::CQuillonApp {
public:
    using CQuillonApp::CQuillonApp;

    // The window as a login leaves it, with a session of the office's head user.
    BOOL Login() override
    {
        m_pInfo->m_strUserName = "szef";
        m_pInfo->m_strDatabase = "Biuro Rachunkowe Nowak";
        MainFrame()->ReloadMenus();
        MainFrame()->ShowFrameParts();
        MainFrame()->setWindowTitle("Quillon QX - Biuro Rachunkowe Nowak na serwerze (local)");
        return TRUE;
    }
    void ReportStartupProblem(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// The settings of this run stay in a folder of its own, never in the user's.
void useOwnSettingsFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qx-frame-shots-XXXXXX").string();
    if (::mkdtemp(pattern.data())) ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
}

void shootMainWindow(ShotSession& session, QWidget& frame)
{
    frame.resize(1000, 680);
    const struct {
        int style;
        const char* file;
    } looks[] = {{0, "okno-glowne.png"}, {1, "okno-glowne-kropkowane.png"}};
    for (const auto& look : looks) {
        qx::controls::CHookSupp::SetVisualStyle(&frame, look.style);
        session.shoot(frame, QString::fromUtf8(look.file));
    }
}

void shootOpenModuleBar(ShotSession& session, qx::frame::CRtFrameWnd& frame)
{
    qx::frame::CRtServiceBar& bar = frame.ModuleBar();
    bar.SlideOut();
    if (!(bar.Mode() & qx::frame::CRtServiceBar::kOpen) || (bar.Mode() & qx::frame::CRtServiceBar::kAutoHide))
        bar.TogglePinned();
    const struct {
        int style;
        const char* file;
    } looks[] = {{0, "okno-glowne-moduly.png"}, {1, "okno-glowne-moduly-kropkowane.png"}};
    for (const auto& look : looks) {
        qx::controls::CHookSupp::SetVisualStyle(&frame, look.style);
        session.shoot(frame, QString::fromUtf8(look.file));
    }
}

// The login as the program starts it: the login window in the main window, shot once its wizard
// shows a page (or after a few seconds), then given up.
void shootLogin(ShotSession& session, QWidget& frame)
{
    bool shot = false;
    QElapsedTimer waited;
    waited.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (shot) return;
        QPushButton* giveUp = nullptr;
        bool pageShown = false;
        for (auto* button : frame.findChildren<QPushButton*>()) {
            if (!button->isVisible()) continue;
            if (button->text().remove('&') == "Anuluj") giveUp = button;
            pageShown = pageShown || (button->isEnabled() && qx::ui::controlId(button) == IDOK);
        }
        if (!pageShown && waited.elapsed() < 5000) return;
        shot = true;
        session.shoot(frame, "logowanie.png");
        if (giveUp) giveUp->click();
    });
    look.start(100);
    qx::ui::sendMessage(&frame, WM_COMMAND, qx::frame::ID_LOGIN, 0);
}

void shootProgress(ShotSession& session)
{
    qx::frame::CRtProgress progress;
    progress.Start();
    for (const char* step : {"Sprawdzanie bazy danych", "Kopiowanie danych klientów", "Przeliczanie sald",
                             "Zapisywanie zmian"})
        progress.AddText(step);
    progress.Init("Kopiowanie danych klientów", 0, 100);
    progress.SetPos(40);
    progress.SetText("Klient 41 z 102: Piekarnia „Złoty Kłos” Sp. z o.o.");
    session.shoot(progress, "postep.png");
    progress.Stop();
}

void shootBalloon(ShotSession& session, QWidget& frame)
{
    const auto before = QApplication::topLevelWidgets();
    const std::set<QWidget*> known(before.begin(), before.end());
    qx::frame::CRtProgress progress;
    progress.ShowTip("Quillon QX", "Utracono połączenie z bazą danych. Po zalogowaniu program otworzy moduły ponownie.",
                     &frame);
    session.shoot(frame, "dymek-okno.png");
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!known.count(window) && window->isVisible()) session.save(*window, "dymek.png");
}

} // namespace

int main(int argc, char** argv)
{
    useOwnSettingsFolder();
    int programArgc = 1;
    ShotProgram program(programArgc, argv);
    ShotSession session(argc, argv, program);
    if (!session.ready()) return session.status();
    if (!program.InitInstance() || !program.MainFrame()) {
        std::fprintf(stderr, "the main window did not start\n");
        return 1;
    }
    QWidget& frame = *program.MainFrame();
    shootMainWindow(session, frame);
    {
        quillon::CAboutBox about(program.Instance(), &frame);
        session.shootModal(about, "o-programie.png");
    }
    shootProgress(session);
    shootBalloon(session, frame);
    if (auto* window = dynamic_cast<qx::frame::CRtFrameWnd*>(&frame)) shootOpenModuleBar(session, *window);
    shootLogin(session, frame);
    program.ExitInstance();
    return session.status();
}
