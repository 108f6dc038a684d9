// Screenshots of the messages of a start and of a crash: a start-up file that cannot be read, a
// log-in whose server does not answer (the Polish sentence, then the technical cause), and the
// watchdog's question after a crash.

#include "controls/shots/shotkit.h"
#include "framework/app/info.h"
#include "framework/app/watchdog.h"
#include "platform/ado/connection.h"
#include "platform/ui/messagebox.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

namespace {

using qx::controls::shots::ShotSession;

// Shows the message box, takes its picture once it is painted, then ends it.
void shootMessage(ShotSession& session, const std::string& text, const std::string& title, UINT type,
                  const QString& file)
{
    QTimer::singleShot(300, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            session.save(*box, file);
            box->done(0);
        }
    });
    qx::ui::messageBox(nullptr, text, title, type);
}

std::string unreadableStartFile()
{
    qx::app::CRtInfo session;
    std::string error;
    session.ReadStartupSettings("/home/anna/biuro/quillon.xml", &error, true);
    return error;
}

std::string unreachableServer()
{
    try {
        qx::ado::Connection::create()->open("Data Source=/tmp/qx-brak-serwera;Initial Catalog=VelQuillonQX;"
                                           "Trusted_Connection=Yes;Connect Timeout=2;");
    } catch (const std::exception& e) {
        return std::string("Nie można się zalogować.\nNie można otworzyć bazy danych biura „VelQuillonQX”.\n") +
               e.what();
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    ShotSession session(argc, argv);
    if (!session.ready())
        return session.status();
    shootMessage(session, unreadableStartFile(), qx::ui::programTitle(), MB_OK | MB_ICONSTOP, "start-plik-ustawien.png");
    shootMessage(session, unreachableServer(), "Błąd", MB_OK | MB_ICONSTOP, "start-serwer-nie-odpowiada.png");
    shootMessage(session, qx::app::kCrashQuestion, "Błąd", MB_YESNO | MB_ICONSTOP, "straznik-po-awarii.png");
    return session.status();
}
