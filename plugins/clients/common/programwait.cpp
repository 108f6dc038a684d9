#include "plugins/clients/common/programwait.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace qx::entara {

ProgramRunBlock::ProgramRunBlock(QWidget* wizard) : m_wizard(wizard ? wizard->window() : nullptr)
{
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
    if (m_wizard) {
        m_wizard->setEnabled(true);
        m_wizard->activateWindow();
    }
    if (m_owner)
        m_owner->setEnabled(true);
}

void waitForProgram(const std::function<bool()>& running, std::chrono::milliseconds interval)
{
    if (!running())
        return;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(int(interval.count()));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!running())
            loop.quit();
    });
    poll.start();
    loop.exec();
}

} // namespace qx::entara
