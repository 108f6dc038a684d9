/*
 * Shows the session in a form of four labels. The constructor only builds the empty form;
 * showSession fills it and sets the title, and has to be called again after a change of session or
 * connection, since nothing here listens for one.
 */
#include "plainwindow.h"

#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "quillonapp.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

namespace quillon {

PlainMainWindow::PlainMainWindow(CQuillonApp& app)
    : m_app(app), m_pServer(new QLabel), m_pDatabase(new QLabel), m_pUser(new QLabel), m_pState(new QLabel)
{
    auto* panel = new QWidget(this);
    auto* layout = new QFormLayout(panel);
    layout->addRow("Serwer:", m_pServer);
    layout->addRow("Baza danych:", m_pDatabase);
    layout->addRow("Użytkownik:", m_pUser);
    layout->addRow("Stan:", m_pState);
    setCentralWidget(panel);
    resize(480, 200);
}

void PlainMainWindow::showSession()
{
    // The session object must exist by now, while a missing data factory just counts as not
    // connected.
    const qx::app::CRtInfo& session = *m_app.m_pInfo;
    const bool connected = m_app.m_pDataFactory && m_app.m_pDataFactory->MainConnection();
    m_pServer->setText(QString::fromStdString(session.ServerName()));
    m_pDatabase->setText(QString::fromStdString(session.m_strDatabase));
    m_pUser->setText(QString::fromStdString(session.m_strUserName));
    m_pState->setText(connected ? "połączono" : "brak połączenia");
    const std::string caption = m_app.GetConnectionCaption();
    // Without a connection caption the title is the program name alone, with no trailing dash.
    setWindowTitle(QString::fromStdString(caption.empty() ? m_app.m_strProgramName
                                                          : m_app.m_strProgramName + " - " + caption));
}

} // namespace quillon
