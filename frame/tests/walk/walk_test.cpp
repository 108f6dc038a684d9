// The whole program as a user meets it: the real main window on an office database with clients,
// a process, a task and a company database, and every command of every menu, the tool bar and the
// shown view invoked once in every service of the module bar, and the view's keys pressed on its
// list. Each window a command opens must close with Esc as a user would close it; the program must
// still be alive afterwards, and no error box may appear except where a command is meant to show one.

#include "frame/app/quillonapp.h"
#include "frame/config/commandids.h"
#include "frame/testing/programtesting.h"
#include "frame/tests/walk/startedprocesses.h"
#include "plugins/clients/tests/road/sample_clients.h"
#include "frame/window/rtframewnd.h"
#include "frame/window/servicebar.h"
#include "frame/window/shortcutbar.h"
#include "frame/window/servicequeue.h"
#include "frame/window/service.h"
#include "frame/window/toolbar.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/iconids.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/dbsrv/testing/server_fixture.h"
#include "platform/ui/balloontip.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <sys/prctl.h>
#include <unistd.h>
#include <cstdio>
#include <optional>
#include <map>
#include <set>

namespace qx::frame::testing {
namespace {

constexpr UINT kFirstProcessState = 16601;

// Commands that end the session or the program: the walk would end with them.
const std::set<UINT> kEndingCommands = {ID_APP_EXIT};
// "Dearchiwizacja zbiorcza" hands the office over to the restore program and closes the main window.
const std::vector<QString> kEndingTexts = {"Dearchiwizacja zbiorcza"};
// What a command is meant to say when the office's data does not allow it.
const std::vector<std::string> kMeantMessages = {"status powiązania z bazą danych"};

const std::set<UINT> kLoginCommands = {ID_CHANGE_USER, ID_RECONNECT, ID_CONNECT, ID_LOGIN};

// The product with its start-up problems written down instead of shown.
class StartedProgram : public quillon::CQuillonApp {
public:
    using CQuillonApp::CQuillonApp;
    void ReportStartupProblem(const std::string& text) override { problems.push_back(text); }
    std::vector<std::string> problems;
};

std::string describe(const QWidget* window)
{
    std::string text = window->windowTitle().toStdString();
    for (const auto* label : window->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            text += " | " + label->text().toStdString();
    return text;
}

// Balloons that say a command failed: an error icon or title, a component that is missing or a
// service that would not start. `known` holds the balloons seen open before.
std::vector<std::string> errorBalloons(std::set<const QWidget*>& known)
{
    static const std::vector<std::string> kFailures = {"nie jest zainstalowany", "nie jest zarejestrowana"};
    struct Shown {
        const QWidget* balloon;
        std::string text;
        bool errorIcon;
    };
    std::vector<Shown> shown;
    for (const ui::BalloonTip* balloon : ui::BalloonTip::openBalloons())
        shown.push_back({balloon, balloon->title() + " | " + balloon->text(), balloon->icon() == ui::BalloonIcon::Error});
    for (const controls::CBalloonHelp* balloon : controls::CBalloonHelp::OpenBalloons())
        shown.push_back({balloon, balloon->Title() + " | " + balloon->Content(), balloon->IconId() == controls::IDI_HAND});
    std::vector<std::string> errors;
    std::set<const QWidget*> open;
    for (const Shown& balloon : shown) {
        open.insert(balloon.balloon);
        if (known.count(balloon.balloon))
            continue;
        std::fprintf(stderr, "  dymek: %s\n", balloon.text.c_str());
        if (balloon.errorIcon || balloon.text.rfind("Błąd |", 0) == 0 ||
            std::any_of(kFailures.begin(), kFailures.end(),
                        [&](const std::string& failure) { return balloon.text.find(failure) != std::string::npos; }))
            errors.push_back(balloon.text);
    }
    // A closed balloon is forgotten: the next one may be given its address.
    known = std::move(open);
    return errors;
}

bool isErrorBox(const QWidget* window)
{
    const auto* box = qobject_cast<const QMessageBox*>(window);
    return box && (box->icon() == QMessageBox::Critical || box->windowTitle() == "Błąd");
}

// Closes what a command opens as a user would: Esc to the window in front. A window that Esc does
// not close is written down, then closed by its cancel or "Nie" button, else rejected.
class WindowCloser : public QObject {
public:
    WindowCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start(20);
    }

    struct Seen {
        std::string text;
        bool error = false;
    };
    std::vector<Seen> seen;
    std::vector<std::string> notClosedByEscape;

    void Tick()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal != current_.data()) {
            current_ = modal;
            ticks_ = 0;
            pressed_ = false;
            seen.push_back({describe(modal), isErrorBox(modal)});
        }
        // The user presses Escape once the window has the keyboard: until then the key goes to the
        // window that still has it, where a help balloon about its control takes the key.
        if (!pressed_) {
            if (QApplication::activeWindow() == modal || ++ticks_ >= 25) {
                pressed_ = true;
                ticks_ = 0;
                PressEscape(modal);
            }
            return;
        }
        ++ticks_;
        if (ticks_ == 25) {
            notClosedByEscape.push_back(describe(modal));
            CloseByButton(modal);
        } else if (ticks_ == 100) {
            modal->hide();
        }
    }

    static void PressEscape(QWidget* window)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window, Qt::Key_Escape);
    }

private:
    static void CloseByButton(QWidget* window)
    {
        for (int id : {IDCANCEL, IDNO})
            for (auto* button : window->findChildren<QAbstractButton*>())
                if (ui::controlId(button) == id && button->isVisible() && button->isEnabled()) {
                    button->click();
                    return;
                }
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }

    QTimer timer_;
    QPointer<QWidget> current_;
    int ticks_ = 0;
    bool pressed_ = false;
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

struct Command {
    UINT id = 0;
    QString where; // the menu path or bar it came from
};

// What a user can click in the shown view: buttons and links, found again by their place in the
// view's order, since a click may build the view anew.
std::vector<QWidget*> viewControls(QWidget* pane)
{
    std::vector<QWidget*> controls;
    if (!pane)
        return controls;
    for (QWidget* widget : pane->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        const std::string kind = ui::windowClass(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        if (kind == "vel_hyperlink" || kind == "vel_combohyperlink" ||
            (button && !button->text().isEmpty() && !widget->parentWidget()->inherits("QAbstractItemView")))
            controls.push_back(widget);
    }
    return controls;
}

QString controlText(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text().remove('&');
    return QString::fromStdString(ui::windowText(control));
}

void collectMenu(const QWidget* menu, const QString& path, std::vector<Command>& into)
{
    for (QAction* action : menu->actions()) {
        const QString text = action->text().remove('&');
        if (action->menu()) {
            emit action->menu()->aboutToShow();
            collectMenu(action->menu(), path + " > " + text, into);
        } else if (const UINT id = ui::commandId(action); id != 0 && !action->isSeparator()) {
            if (kEndingCommands.count(id) ||
                std::any_of(kEndingTexts.begin(), kEndingTexts.end(), [&](const QString& t) { return text.startsWith(t); }))
                continue;
            into.push_back({id, path + " > " + text});
        }
    }
}

class Walk {
public:
    Walk(const std::string& database) : arguments_{"quillon", "/srw", "(local)", "/pdm", database}
    {
        for (auto& argument : arguments_)
            argv_.push_back(argument.data());
        argv_.push_back(nullptr);
        argc_ = static_cast<int>(arguments_.size());
        program.emplace(argc_, argv_.data());
    }

    bool Start()
    {
        if (!program->InitInstance())
            return false;
        frame = dynamic_cast<CRtFrameWnd*>(program->MainFrame());
        if (!frame)
            return false;
        LoginUser user(*frame);
        return QTest::qWaitFor([&] { return program->ServiceQueue().GetCurrent() != nullptr; }, 20000);
    }

    bool Offers(UINT id)
    {
        Offered probe;
        probe.id = id;
        probe.doUpdate(*static_cast<ui::CommandTarget*>(frame), true);
        return probe.enabled;
    }

    bool Run(UINT id)
    {
        if (!QTest::qWaitFor([&] { return Offers(id); }, 3000))
            return false;
        ui::sendMessage(frame, WM_COMMAND, id, 0);
        return true;
    }

    // A click on the first row of the shown list, so that commands on a record are offered.
    void ClickFirstRow()
    {
        QWidget* pane = frame->ViewPane();
        for (auto* list : pane ? pane->findChildren<QAbstractItemView*>() : QList<QAbstractItemView*>())
            if (ui::windowClass(list) == "GXWND" && list->isVisible() && list->model() &&
                list->model()->rowCount() > 0) {
                const QModelIndex first = list->model()->index(0, std::min(1, list->model()->columnCount() - 1));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
                return;
            }
    }

    const CRtService* Current() { return program->ServiceQueue().GetCurrent(); }

    std::vector<Command> Commands()
    {
        std::vector<Command> commands;
        collectMenu(frame->FrameMenu(), "Menu", commands);
        for (const auto& part : frame->ToolBar().Parts()) {
            const QString text = QString::fromStdString(part->text).section('\n', 0, 0);
            if (part->id != 0 && !kEndingCommands.count(part->id) &&
                std::none_of(kEndingTexts.begin(), kEndingTexts.end(), [&](const QString& t) { return text.startsWith(t); }))
                commands.push_back({part->id, "Pasek narzędzi > " + text});
        }
        std::set<UINT> once;
        commands.erase(std::remove_if(commands.begin(), commands.end(),
                                      [&](const Command& c) { return !once.insert(c.id).second; }),
                       commands.end());
        return commands;
    }

    std::optional<StartedProgram> program;
    CRtFrameWnd* frame = nullptr;

private:
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    int argc_ = 0;
};

// The labels of the module bar's leaves. The bar is built again by some commands (a new log-in, the
// default modules), so items are found again by their label each time.
std::vector<QString> moduleLabels(QTreeWidget& tree)
{
    std::vector<QString> labels;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (item->childCount() == 0)
            labels.push_back(item->text(0));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i));
    return labels;
}

bool openModule(CRtFrameWnd& frame, const QString& label)
{
    QTreeWidget& tree = frame.ModuleBar().Tree();
    const auto found = tree.findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    tree.setCurrentItem(found.front());
    frame.ModuleBar().Activate();
    QTest::qWait(200);
    return true;
}

// "Uruchom Quillon QX" starts the program's own file again, which here is this test: the copy
// it starts ends at once. The outside programs the walk starts carry this variable's mark, and
// end with the walk however it ends.
constexpr const char* kStartedByWalk = "QX_STARTED_BY_WALK";

// A step that never ends (the window's thread stuck in a call) is told with what the server's
// sessions wait on and where the threads are, and ends the walk at once rather than at the test
// runner's limit.
class StallGuard {
public:
    StallGuard() : server_(dbsrv::testing::serverConnection()), thread_([this] { Watch(); }) {}
    ~StallGuard()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void Step(const std::string& where)
    {
        const std::lock_guard lock(mutex_);
        where_ = where;
        since_ = std::chrono::steady_clock::now();
    }

private:
    static constexpr std::chrono::seconds kLongestStep{150};

    void Watch()
    {
        std::unique_lock lock(mutex_);
        while (!changed_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; }))
            if (std::chrono::steady_clock::now() - since_ > kLongestStep) {
                std::fprintf(stderr, "Krok trwa ponad %lld s: %s\n", static_cast<long long>(kLongestStep.count()),
                             where_.c_str());
                ReportSessions();
                const std::string stacks = "gdb -p " + std::to_string(::getpid()) +
                                           " -batch -ex 'thread apply all bt 30' </dev/null 1>&2 2>/dev/null";
                if (std::system(stacks.c_str()) != 0)
                    std::fprintf(stderr, "(stosy wątków niedostępne)\n");
                std::_Exit(3);
            }
    }

    void ReportSessions()
    {
        try {
            const auto rows = server_->execute(
                "SELECT pid, datname, state, coalesce(wait_event_type || ':' || wait_event, '-'), "
                "left(query, 160) FROM pg_stat_activity WHERE backend_type = 'client backend' "
                "AND pid <> pg_backend_pid() AND state <> 'idle'");
            for (; !rows->eof(); rows->moveNext()) {
                std::string line;
                for (long i = 0; i < rows->fields().count(); ++i)
                    line += (i ? " | " : "") + rows->fields()[i].value().toText();
                std::fprintf(stderr, "  sesja: %s\n", line.c_str());
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "  sesje nieznane: %s\n", e.what());
        }
    }

    std::shared_ptr<ado::Connection> server_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::string where_ = "start programu";
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    std::thread thread_;
};

TEST(ProgramWalk, EveryCommandOfEveryServiceOpensAWindowThatClosesWithEscape)
{
    if (std::getenv(kStartedByWalk))
        GTEST_SKIP() << "a new window of the program, started by the walk";
    ado::testing::useTestCluster();
    std::string name = dbsrv::testing::uniqueName("obchod");
    std::replace(name.begin(), name.end(), ' ', '_');
    const std::string company = name + "_firma";
    const dbsrv::testing::DropAtEnd drop({name, company});
    // Made after the drop, so that at a normal end the programs go before their databases.
    const StartedProcessesGuard started(kStartedByWalk);
    sim::createCompanyDatabase("Provider=SQLOLEDB.1;Data Source=(local);Trusted_Connection=Yes;", company);
    dbsrv::testing::serverConnection()->executeNoRecords("COMMENT ON DATABASE " + company + " IS '" +
                                                         sim::companyMarker(8) + "'");

    // gdb, where the machine has it, may look at this process's threads when a step never ends.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    StallGuard stallGuard;
    Walk walk(name);
    ASSERT_TRUE(makeOfficeDatabase(*walk.program, name, "Biuro Rachunkowe „Żuraw”"));
    WindowCloser closer;
    ASSERT_TRUE(walk.Start()) << "the program did not start";
    const auto office = dbsrv::testing::connectTo(name);
    entara::testing::AddSampleClients(*office);
    office->executeNoRecords("UPDATE qkh__Kontrahent SET qkh_BazaPodmiotu = '" + company +
                             "' WHERE qkh_Id = (SELECT min(qkh_Id) FROM qkh__Kontrahent)");
    ASSERT_TRUE(walk.Run(ID_REFRESH)) << "no refresh";
    // The first client's process gets its first state.
    ASSERT_TRUE(openModule(*walk.frame, "Procesy"));
    walk.ClickFirstRow();
    ASSERT_TRUE(walk.Run(kFirstProcessState)) << "no process state";

    std::map<std::string, std::vector<std::string>> problems; // where → what went wrong
    std::set<const QWidget*> balloons;
    // One thing a user does, then whatever it opened closed as the user would close it.
    const auto attempt = [&](const std::string& where, const std::function<void()>& act) {
        const std::size_t seenBefore = closer.seen.size();
        const std::size_t stuckBefore = closer.notClosedByEscape.size();
        const QWidgetList before = QApplication::topLevelWidgets();
        std::fprintf(stderr, "%s\n", where.c_str());
        stallGuard.Step(where);
        act();
        QTest::qWait(100);
        (void)QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000);
        for (const std::string& error : errorBalloons(balloons))
            if (std::none_of(kMeantMessages.begin(), kMeantMessages.end(),
                             [&](const std::string& meant) { return error.find(meant) != std::string::npos; }))
                problems[where].push_back("błąd w dymku: " + error);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != walk.frame && !before.contains(window) && !window->inherits("QMenu") &&
                !dynamic_cast<ui::BalloonTip*>(window) && !dynamic_cast<controls::CBalloonHelp*>(window)) {
                closer.seen.push_back({describe(window), isErrorBox(window)});
                WindowCloser::PressEscape(window);
                QTest::qWait(50);
                if (window->isVisible()) {
                    problems[where].push_back("okno bez trybu nie zamyka się klawiszem Esc: " + describe(window));
                    window->close();
                }
            }
        for (std::size_t i = seenBefore; i < closer.seen.size(); ++i)
            if (closer.seen[i].error)
                problems[where].push_back("błąd: " + closer.seen[i].text);
        for (std::size_t i = stuckBefore; i < closer.notClosedByEscape.size(); ++i)
            problems[where].push_back("nie zamyka się klawiszem Esc: " + closer.notClosedByEscape[i]);
        return walk.frame->isVisible();
    };
    const auto runCommand = [&](UINT id) {
        // The commands that log in again show the login in the main window: the user gets
        // through it as at the start.
        std::optional<LoginUser> user;
        if (kLoginCommands.count(id))
            user.emplace(*walk.frame);
        ui::sendMessage(walk.frame, WM_COMMAND, id, 0);
    };

    for (const QString& module : moduleLabels(walk.frame->ModuleBar().Tree())) {
        bool opened = false;
        const std::string opening = module.toStdString() + ": otwarcie z paska modułów";
        ASSERT_TRUE(attempt(opening, [&] { opened = openModule(*walk.frame, module); }))
            << "the main window went away after " << opening;
        if (!opened) {
            problems[module.toStdString()].push_back("moduł zniknął z paska modułów");
            continue;
        }
        const CRtService* service = walk.Current();
        if (!service)
            continue;
        const CLSID clsid = service->Clsid();
        const auto backInModule = [&] {
            if (walk.Current() == nullptr || walk.Current()->Clsid() != clsid)
                openModule(*walk.frame, module);
            walk.ClickFirstRow();
        };
        backInModule();
        for (const Command& command : walk.Commands()) {
            backInModule();
            if (!walk.Offers(command.id))
                continue;
            const std::string where = module.toStdString() + ": " + command.where.toStdString() + " (" +
                                      std::to_string(command.id) + ")";
            ASSERT_TRUE(attempt(where, [&] { runCommand(command.id); })) << "the main window went away after " << where;
        }
        // The view's own keys on its first row, as a user presses them in the list.
        for (const auto& [key, name] : {std::pair{Qt::Key_Return, "Enter"}, std::pair{Qt::Key_F3, "F3"},
                                        std::pair{Qt::Key_Insert, "Insert"}, std::pair{Qt::Key_Delete, "Delete"}}) {
            backInModule();
            const std::string where = module.toStdString() + ": klawisz " + name + " na liście";
            ASSERT_TRUE(attempt(where, [&] {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : walk.frame, key);
            })) << "the main window went away after " << where;
        }
        backInModule();
        // Lists whose items open something, as the dictionaries of the administration do.
        const auto itemLists = [&] {
            QWidget* pane = walk.frame->ViewPane();
            QList<QListWidget*> lists;
            for (QListWidget* list : pane ? pane->findChildren<QListWidget*>() : QList<QListWidget*>())
                if (list->isVisible())
                    lists.push_back(list);
            return lists;
        };
        for (int l = 0; l < itemLists().size(); ++l) {
            const int rows = itemLists()[l]->count();
            for (int row = 0; row < rows; ++row) {
                backInModule();
                const auto lists = itemLists();
                if (l >= lists.size() || row >= lists[l]->count())
                    break;
                QListWidget* list = lists[l];
                list->setCurrentRow(row);
                const std::string where = module.toStdString() + ": widok > " +
                                          list->item(row)->text().section('\n', 0, 0).toStdString();
                ASSERT_TRUE(attempt(where, [&] { QTest::keyClick(list, Qt::Key_Return); }))
                    << "the main window went away after " << where;
            }
        }
        const std::size_t controls = viewControls(walk.frame->ViewPane()).size();
        for (std::size_t i = 0; i < controls; ++i) {
            backInModule();
            const auto now = viewControls(walk.frame->ViewPane());
            if (i >= now.size())
                break;
            QWidget* control = now[i];
            if (std::any_of(kEndingTexts.begin(), kEndingTexts.end(),
                            [&](const QString& t) { return controlText(control).startsWith(t); }))
                continue;
            const std::string where = module.toStdString() + ": widok > " + controlText(control).toStdString();
            ASSERT_TRUE(attempt(where, [&] {
                if (auto* button = qobject_cast<QAbstractButton*>(control))
                    button->click();
                else
                    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
            })) << "the main window went away after " << where;
        }
    }

    // The shortcut bar on the left: every item of every group (or of its one list without groups).
    CRtShortcutBar& shortcuts = walk.frame->ShortcutBar();
    for (int group = 0; group < std::max(1, shortcuts.GroupCount()); ++group) {
        const auto showGroup = [&] {
            if (shortcuts.GroupCount() > 0)
                shortcuts.ShowGroup(group);
        };
        showGroup();
        const int items = shortcuts.List().count();
        for (int row = 0; row < items; ++row) {
            showGroup();
            if (row >= shortcuts.List().count())
                break;
            shortcuts.List().setCurrentRow(row);
            const std::string where = "Pasek skrótów > grupa " + std::to_string(group + 1) + ", pozycja " +
                                      std::to_string(row + 1);
            ASSERT_TRUE(attempt(where, [&] { shortcuts.ActivateSelection(); }))
                << "the main window went away after " << where;
        }
    }
    for (const std::string& problem : walk.program->problems)
        ADD_FAILURE() << "the program reported: " << problem;
    for (const auto& [where, what] : problems)
        for (const auto& problem : what)
            ADD_FAILURE() << where << ": " << problem;
    walk.frame->close();
    QTest::qWait(0);
    walk.program->ExitInstance();
}

} // namespace
} // namespace qx::frame::testing
