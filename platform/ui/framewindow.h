#pragma once
// A main window of the system: menu bar, tool bars and status panes whose items carry command
// ids, an accelerator table, and the active view. Commands route to the active view first, then
// to the frame itself, then to the application's command target. Tool buttons and status panes
// get their update state at idle time, menu items when their pop-up opens.

#include "platform/ui/accelerator.h"
#include "platform/ui/windowbase.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

#include <string>
#include <vector>

class QLabel;
class QToolBar;

namespace qx::ui {

// Status-bar panes addressed by id.
class StatusPanes : public QStatusBar {
public:
    explicit StatusPanes(QWidget* parent = nullptr);

    QLabel* addPane(UINT id, const std::string& text, int width);
    QLabel* pane(UINT id) const;
    int paneCount() const { return static_cast<int>(panes_.size()); }
    UINT paneId(int index) const;
    // Removes the panes from the index on.
    void removePanesFrom(int index);

private:
    std::vector<QLabel*> panes_;
};

class FrameWindow : public WindowT<QMainWindow> {
public:
    explicit FrameWindow(QWidget* parent = nullptr);

    void setActiveView(QWidget* view) { activeView_ = view; }
    QWidget* activeView() const { return activeView_; }

    // The application's commands: the last target of the routing.
    void setApplicationTarget(CommandTarget* target) { applicationTarget_ = target; }

    bool onCmdMsg(CommandMessage& message) override;
    bool preTranslateMessage(QEvent* event) override;

    // A tool bar whose buttons send their commands to this window.
    QToolBar* addCommandBar(const std::string& title);
    StatusPanes* statusPanes();
    // Makes the menu bar's items send their commands here (items added later included).
    void bindMenuBar();

    AcceleratorTable& accelerators() { return accelerators_; }

    // Update states of the tool buttons and status panes (the idle pass).
    void idleUpdateCommandUI();

    bool windowProc(MessageEvent& message) override;

private:
    QWidget* activeView_ = nullptr;
    CommandTarget* applicationTarget_ = nullptr;
    std::vector<QToolBar*> commandBars_;
    AcceleratorTable accelerators_;
};

} // namespace qx::ui
