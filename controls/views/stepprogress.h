#pragma once
// The step a long operation has in hand, as a message line and a progress bar of a dialog: what a
// backup manager reports of its running step (its message, its percentage, its start and end).

#include "platform/ui/window.h"

#include <QtWidgets/QProgressBar>
#include <QtWidgets/QWidget>

#include <string>

namespace qx::controls {

class CStepProgress {
public:
    // The dialog's message line and progress bar; either may be missing.
    void Attach(QWidget* message, QWidget* progress)
    {
        m_message = message;
        m_progress = qobject_cast<QProgressBar*>(progress);
    }

    // Shown at once, also while the thread is busy with the step.
    void ShowMessage(const std::string& text)
    {
        if (!m_message)
            return;
        ui::setWindowText(m_message, text);
        m_message->repaint();
    }
    void ShowPercent(long percent)
    {
        if (m_progress)
            m_progress->setValue(static_cast<int>(percent));
    }
    void Start()
    {
        if (!m_progress)
            return;
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
        m_progress->show();
    }
    void Complete() { ShowPercent(100); }

private:
    QWidget* m_message = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace qx::controls
