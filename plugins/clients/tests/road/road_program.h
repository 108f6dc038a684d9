#pragma once
// The real program on an office database of its own, as the road tests drive it: started and
// logged in as the head user, its modal windows answered, its commands offered and sent as the
// menus, bars and links send them, its lists clicked.

#include "frame/app/quillonapp.h"
#include "frame/config/commandids.h"
#include "frame/window/rtframewnd.h"
#include "frame/window/service.h"
#include "frame/window/servicebar.h"
#include "frame/window/servicequeue.h"
#include "framework/app/info.h"
#include "platform/ado/recordset.h"
#include "interfaces/login.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "platform/base/guid.h"
#include "platform/com/activation.h"
#include "platform/xml/document.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/message.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/classes.h"
#include "plugins/clients/tests/road/sample_clients.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <algorithm>
#include <optional>
#include <set>

namespace qx::entara::testing {

// The product with its start-up problems written down instead of shown.
class StartedProgram : public quillon::CQuillonApp {
public:
    using CQuillonApp::CQuillonApp;
    void ReportStartupProblem(const std::string& text) override { problems.push_back(text); }
    std::vector<std::string> problems;
};

// Answers the modal windows as they come: a window the script expects is handed to it, any other is
// written down and answered "Nie" where it asks, else closed.
class ModalAnswers : public QObject {
public:
    ModalAnswers()
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (modal == answered_) {
                // An answer that failed half-way leaves its window: it must not hold the test.
                if (++ticksOpen_ == 250) {
                    shown.push_back(modal->windowTitle().toStdString() + " stayed open");
                    modal->close();
                }
                return;
            }
            answered_ = modal;
            ticksOpen_ = 0;
            if (next) {
                // Outside this handler, so that a window the answer opens is answered in turn.
                QTimer::singleShot(0, modal, [answer = std::move(next), modal] { answer(modal); });
                next = nullptr;
            } else {
                std::string text = modal->windowTitle().toStdString();
                for (const auto* label : modal->findChildren<QLabel*>())
                    if (!label->text().isEmpty())
                        text += ": " + label->text().toStdString();
                shown.push_back(text);
                for (auto* button : modal->findChildren<QPushButton*>())
                    if (ui::controlId(button) == IDNO) {
                        button->click();
                        return;
                    }
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->done(QDialog::Rejected);
                else
                    modal->close();
            }
        });
        timer_.start(20);
    }
    std::function<void(QWidget*)> next;
    std::vector<std::string> shown;

private:
    QTimer timer_;
    QWidget* answered_ = nullptr;
    int ticksOpen_ = 0;
};

class Offered : public ui::CommandUpdate {
public:
    void enable(bool on) override
    {
        CommandUpdate::enable(on);
        enabled = on;
    }
    bool enabled = false;
};

// A user in front of the login window: OK on each page as soon as it can be pressed.
class LoginUser : public QObject {
public:
    explicit LoginUser(QWidget& window)
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [&window] {
            for (auto* button : window.findChildren<QPushButton*>())
                if (ui::controlId(button) == IDOK && button->isVisible() && button->isEnabled()) {
                    button->click();
                    return;
                }
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

// An office database of the product, made by the creator the program hands the login.
inline void MakeOfficeDatabase(quillon::CQuillonApp& program, const std::string& office)
{
    const auto params = com::ComPtr<IUnknown>(program.Instance()).as<ILoginParams2>();
    com::ComPtr<IProgInfo2> info;
    com::ComPtr<IDbCreator2> creator;
    ASSERT_EQ(params->GetProgInfo(info.put()), S_OK);
    ASSERT_EQ(params->GetDbCreator(creator.put()), S_OK);
    long v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    com::Bstr version, dbVersion, name, pdmType;
    info->GetVersions(&v1, &v2, &v3, &v4, &version, &dbVersion, &name);
    info->GetPdmType(&pdmType);
    const auto server = ado::wrapConnection(dbsrv::testing::serverConnection());
    ASSERT_EQ(creator->Create(server.get(), office.c_str(), "Biuro Rachunkowe „Żuraw”", pdmType.str().c_str(), "true",
                              "nazwa", version.str().c_str(), dbVersion.str().c_str(), VARIANT_FALSE),
              S_OK);
}

inline std::string scalar(const std::shared_ptr<ado::Connection>& connection, const std::string& sql)
{
    const auto value = connection->execute(sql)->fields()[0L].value();
    return value.isNull() ? "NULL" : value.toText();
}

// One run of the program on the database, logged in as the head user with the client list shown.
class ProgramRun {
public:
    explicit ProgramRun(const std::string& database)
        : arguments_{"quillon", "/srw", "(local)", "/pdm", database}
    {
        for (auto& argument : arguments_)
            argv_.push_back(argument.data());
        argv_.push_back(nullptr);
        argc_ = static_cast<int>(arguments_.size());
        program.emplace(argc_, argv_.data());
    }

    // False with the cause written as a test failure.
    bool Start()
    {
        if (!program->InitInstance()) {
            ADD_FAILURE() << "the program did not start";
            return false;
        }
        frame = dynamic_cast<frame::CRtFrameWnd*>(program->MainFrame());
        if (!frame) {
            ADD_FAILURE() << "no main window";
            return false;
        }
        // The login runs in the window; then the home service, the client list, opens.
        LoginUser user(*frame);
        return WaitForService(kPodmiotySvc.clsid);
    }

    bool WaitForService(const CLSID& clsid)
    {
        const bool shown = QTest::qWaitFor(
            [&] { return program->ServiceQueue().GetCurrent() && program->ServiceQueue().GetCurrent()->Clsid() == clsid; },
            20000);
        EXPECT_TRUE(shown) << "the service " << base::formatGuid(clsid) << " is not shown";
        return shown;
    }

    // The command once the shown service offers it (a list fills its rows after a change notice).
    bool Command(UINT id)
    {
        const bool offered = QTest::qWaitFor(
            [&] {
                Offered probe;
                probe.id = id;
                probe.doUpdate(*static_cast<ui::CommandTarget*>(frame), true);
                return probe.enabled;
            },
            5000);
        EXPECT_TRUE(offered) << "the command " << id << " is not offered";
        if (offered)
            ui::sendMessage(frame, WM_COMMAND, id, 0);
        return offered;
    }

    // A click on the first row of the shown list; false when the list has no rows.
    bool ClickFirstRow()
    {
        QWidget* pane = frame->ViewPane();
        for (auto* list : pane ? pane->findChildren<QAbstractItemView*>() : QList<QAbstractItemView*>())
            if (ui::windowClass(list) == "GXWND" && list->isVisible() && list->model()) {
                const QModelIndex first = list->model()->index(0, 1);
                if (!first.isValid())
                    return false;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
                return true;
            }
        ADD_FAILURE() << "no list in the view";
        return false;
    }

    // Whether the shown list has a row with that text in some column.
    bool ListHolds(const QString& text)
    {
        QWidget* pane = frame->ViewPane();
        for (auto* list : pane ? pane->findChildren<QAbstractItemView*>() : QList<QAbstractItemView*>())
            if (ui::windowClass(list) == "GXWND" && list->isVisible() && list->model())
                for (int column = 0; column < list->model()->columnCount(); ++column)
                    if (!list->model()->match(list->model()->index(0, column), Qt::DisplayRole, text, 1,
                                              Qt::MatchExactly).isEmpty())
                        return true;
        return false;
    }

    // The module bar's item of that label, activated.
    bool OpenFromModuleBar(const QString& label)
    {
        QTreeWidget& tree = frame->ModuleBar().Tree();
        const auto found = tree.findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) {
            ADD_FAILURE() << "no module " << label.toStdString();
            return false;
        }
        tree.setCurrentItem(found.front());
        frame->ModuleBar().Activate();
        return true;
    }

    void Close()
    {
        frame->close();
        QTest::qWait(0);
        program->ExitInstance();
        EXPECT_TRUE(program->problems.empty()) << program->problems.front();
    }

    std::optional<StartedProgram> program;
    frame::CRtFrameWnd* frame = nullptr;

private:
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    int argc_ = 0;
};

inline void Click(QWidget* window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(ui::findDescendant(window, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

} // namespace qx::entara::testing
