/*
 * Passes a command along a chain of targets until one takes it, and refreshes tool bars and status
 * panes with the frame as their target. Command bars, and the menu bar once bound, send their
 * commands to the frame, where onCmdMsg routes them. The idle message reaches windowProc, which
 * runs the update pass over the visible bars.
 */
#include "platform/ui/framewindow.h"

#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

namespace qx::ui {

namespace {
constexpr const char* paneIdProperty = "qxPaneId";
}

StatusPanes::StatusPanes(QWidget* parent) : QStatusBar(parent) {}

QLabel* StatusPanes::addPane(UINT id, const std::string& text, int width)
{
    auto* pane = new QLabel(QString::fromStdString(text), this);
    pane->setProperty(paneIdProperty, id);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    if (width > 0)
        pane->setMinimumWidth(width);
    addPermanentWidget(pane);
    panes_.push_back(pane);
    return pane;
}

QLabel* StatusPanes::pane(UINT id) const
{
    for (QLabel* pane : panes_)
        if (pane->property(paneIdProperty).toUInt() == id)
            return pane;
    return nullptr;
}

UINT StatusPanes::paneId(int index) const
{
    return index >= 0 && index < paneCount() ? panes_[index]->property(paneIdProperty).toUInt() : 0;
}

// Panes go from the back: of five, index 3 removes the fifth and then the fourth, and a negative
// index removes none. A pointer leaves panes_ before its label is deleted, so the list holds no
// dead pane.
void StatusPanes::removePanesFrom(int index)
{
    while (paneCount() > index && index >= 0) {
        QLabel* pane = panes_.back();
        panes_.pop_back();
        removeWidget(pane);
        delete pane;
    }
}

FrameWindow::FrameWindow(QWidget* parent) : WindowT<QMainWindow>(parent) {}

bool FrameWindow::onCmdMsg(CommandMessage& message)
{
    // The view is kept as a plain widget, so the cast finds out whether it takes commands; a null
    // view is skipped too.
    if (auto* view = dynamic_cast<CommandTarget*>(activeView_); view && view->onCmdMsg(message))
        return true;
    if (dispatchOwn(message))
        return true;
    return applicationTarget_ && applicationTarget_->onCmdMsg(message);
}

bool FrameWindow::preTranslateMessage(QEvent* event)
{
    // The type test must come first, as the cast to QKeyEvent holds only for key events.
    return event->type() == QEvent::KeyPress && accelerators_.translate(this, *static_cast<QKeyEvent*>(event));
}

QToolBar* FrameWindow::addCommandBar(const std::string& title)
{
    QToolBar* bar = addToolBar(QString::fromStdString(title));
    bindCommands(bar, this);
    commandBars_.push_back(bar);
    return bar;
}

StatusPanes* FrameWindow::statusPanes()
{
    // QMainWindow makes a plain status bar on demand; the cast fails on that one, and setStatusBar
    // then replaces it.
    auto* panes = dynamic_cast<StatusPanes*>(statusBar());
    if (!panes) {
        panes = new StatusPanes(this);
        setStatusBar(panes);
    }
    return panes;
}

void FrameWindow::bindMenuBar()
{
    bindCommands(menuBar(), this);
}

void FrameWindow::idleUpdateCommandUI()
{
    for (QToolBar* bar : commandBars_)
        if (bar->isVisible())
            updateBarCommands(bar, *this, true);
    if (auto* panes = dynamic_cast<StatusPanes*>(statusBar()); panes && panes->isVisible())
        for (int i = 0; i < panes->paneCount(); ++i) {
            StatusPaneUpdate update(panes->pane(panes->paneId(i)));
            update.id = panes->paneId(i);
            update.index = static_cast<unsigned>(i);
            update.other = panes;
            update.doUpdate(*this, false);
        }
}

bool FrameWindow::windowProc(MessageEvent& message)
{
    if (message.message == WM_IDLEUPDATECMDUI) {
        idleUpdateCommandUI();
        return true;
    }
    return WindowCore::windowProc(message);
}

} // namespace qx::ui
