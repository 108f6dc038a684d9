#include "plugins/clients/common/programwait.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qx::entara {

ProgramWaitResult waitForProgram(QWidget* parent, const ProgramWait& wait)
{
    if (!wait.running())
        return ProgramWaitResult::ended;
    QDialog window(parent);
    window.setWindowTitle(QString::fromUtf8("Proszę czekać"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(wait.text, &window));
    auto* busy = new QProgressBar(&window);
    busy->setRange(0, 0);
    layout->addWidget(busy);
    auto* buttons = new QDialogButtonBox(&window);
    buttons->addButton(QString::fromUtf8("Anuluj"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);

    ProgramWaitResult result = ProgramWaitResult::cancelled;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setInterval(int(wait.interval.count()));
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (!wait.running()) {
            result = ProgramWaitResult::ended;
            window.accept();
        } else if (elapsed.elapsed() >= wait.timeout.count()) {
            result = ProgramWaitResult::timedOut;
            window.accept();
        }
    });
    poll.start();
    window.exec();
    return result;
}

} // namespace qx::entara
