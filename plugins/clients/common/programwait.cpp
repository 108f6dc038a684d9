/*
 * Blocks a wizard and its owner window, and waits for an outside program inside a nested event
 * loop. The wait polls the caller's callback on a timer; either the timer's handler or the cancel
 * button closes the modal window, and the result is read once exec() returns. The block and the
 * wait share no state.
 */
#include "plugins/clients/common/programwait.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace qx::entara {

ProgramRunBlock::ProgramRunBlock(QWidget* wizard) : m_wizard(wizard ? wizard->window() : nullptr)
{
    // The owner is found through the wizard's parent; a wizard without one leaves m_owner null,
    // and only the wizard is blocked.
    if (m_wizard && m_wizard->parentWidget())
        m_owner = m_wizard->parentWidget()->window();
    if (m_owner)
        m_owner->setEnabled(false);
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    if (m_wizard)
        m_wizard->setEnabled(false);
}

ProgramRunBlock::~ProgramRunBlock()
{
    // A QPointer turns null when its window is destroyed, so a window closed during the run is
    // passed over.
    if (m_wizard) {
        m_wizard->setEnabled(true);
        m_wizard->activateWindow();
    }
    if (m_owner)
        m_owner->setEnabled(true);
}

namespace {

// Keys typed on after "Zakończ" (a second Enter, a space) go nowhere, as the blocked wizard takes
// none, so they cannot press "Anuluj"; Escape is the window's own key for it.
class WaitWindow : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
            QDialog::keyPressEvent(event);
        else
            event->accept();
    }
};

} // namespace

ProgramWaitResult waitForProgram(QWidget* parent, const ProgramWait& wait)
{
    if (!wait.running())
        return ProgramWaitResult::ended;
    WaitWindow window(parent);
    window.setWindowTitle(QString::fromUtf8("Proszę czekać"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(wait.text, &window));
    auto* busy = new QProgressBar(&window);
    // A range of 0 to 0 makes the bar show activity without a percentage.
    busy->setRange(0, 0);
    layout->addWidget(busy);
    auto* buttons = new QDialogButtonBox(&window);
    QPushButton* cancel = buttons->addButton(QString::fromUtf8("Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setAutoDefault(false);
    cancel->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);

    // Rejecting the window does not touch this value, so cancelling is what remains when the timer
    // has set nothing.
    ProgramWaitResult result = ProgramWaitResult::cancelled;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setInterval(int(wait.interval.count()));
    // The program is asked before the clock, so one that ends on the last tick counts as ended.
    // The time-out is noticed on ticks only: with an interval of 1000 and a timeout of 2500 ms it
    // comes at about 3000 ms.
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
