#pragma once
// The program of a frame test: started with "/kon <configuration>" and shown as after a login, and
// an answerer of the modal windows it opens.

#include "frame/app/quillonapp.h"
#include "frame/window/stkframewnd.h"
#include "framework/app/datafactory.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "sql/schema.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx::frame::testing {

// The command line "quillon /kon <configuration>", kept for as long as the program lives.
class ProgramArguments {
public:
    explicit ProgramArguments(std::string configuration) : m_arguments{"quillon", "/kon", std::move(configuration)}
    {
        for (auto& argument : m_arguments)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
    }
    int& argc() { return m_argc; }
    char** argv() { return m_argv.data(); }

private:
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
    int m_argc = 3;
};

// The program as after a login: its main window shown; a start-up problem fails the test.
class ShownProgram : public quillon::CQuillonApp {
public:
    explicit ShownProgram(ProgramArguments& arguments) : CQuillonApp(arguments.argc(), arguments.argv()) {}
    BOOL Login() override
    {
        MainFrame()->show();
        return TRUE;
    }
    void ReportStartupProblem(const std::string& text) override { ADD_FAILURE() << text; }
};

// The office's tables made in the database, and the program connected to it as after a log-in.
inline std::shared_ptr<qx::ado::Connection> ConnectOffice(quillon::CQuillonApp& program,
                                                          qx::ado::testing::TestDatabase& database)
{
    auto connection = database.connect();
    qx::sql::applyScripts(*connection, qx::sql::officeScripts());
    EXPECT_EQ(program.m_pDataFactory->SetConnection(qx::ado::wrapConnection(connection).get()), S_OK);
    return connection;
}

// Clicks the first of `answers` that a modal window offers as a button, and keeps the window's title
// and, for a message box, its text.
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::vector<int> answers)
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this, answers] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            for (const int answer : answers)
                for (auto* button : modal->findChildren<QPushButton*>())
                    if (qx::ui::controlId(button) == answer) {
                        titles.push_back(modal->windowTitle().toStdString());
                        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                            texts.push_back(box->text().toStdString());
                            icons.push_back(box->icon());
                        }
                        button->click();
                        return;
                    }
        });
        m_timer.start(10);
    }

    std::vector<std::string> titles;
    std::vector<std::string> texts;
    std::vector<QMessageBox::Icon> icons;

private:
    QTimer m_timer;
};

} // namespace qx::frame::testing
