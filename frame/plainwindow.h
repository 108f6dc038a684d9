#pragma once
// The main window until the host frame takes its place: the session's server, database and user.

#include <QtWidgets/QMainWindow>

class QLabel;

namespace quillon {

class CQuillonApp;

class PlainMainWindow : public QMainWindow {
public:
    explicit PlainMainWindow(CQuillonApp& app);

    // Shows the session as it is now, and the connection in the caption.
    void showSession();

private:
    CQuillonApp& m_app;
    QLabel* m_pServer;
    QLabel* m_pDatabase;
    QLabel* m_pUser;
    QLabel* m_pState;
};

} // namespace quillon
