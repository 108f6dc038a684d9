// The login's windows on Qt's offscreen platform: the wizard driven by the engine with a user who
// types and presses OK, the login window's layout, the login manager's service contract and the
// change of password.

#include "controls/grid/listcnt.h"
#include "controls/views/resources.h"
#include "interfaces/backup.h"
#include "interfaces/testing/recordingcmdui.h"
#include "interfaces/testing/skinstub.h"
#include "framework/plugin/service/svcapp.h"
#include "login/com/cologinman2.h"
#include "login/manager/loginengine.h"
#include "login/manager/results.h"
#include "login/wizard/busyindicator.h"
#include "login/wizard/changepwddlg.h"
#include "login/wizard/loginmandlg.h"
#include "login/wizard/loginmanwnd.h"
#include "login/wizard/wizardtemplates.h"
#include "login_fixture.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/styles.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <functional>
#include <map>
#include <set>

namespace qx::login {
namespace {

using testing::CompanyDatabase;
using testing::TestHost;

// A user in front of the wizard: what he does on each page the first time it shows, then OK.
class User {
public:
    explicit User(CLoginManDlg& wizard) : wizard_(wizard)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    std::map<const char*, std::function<void(controls::CFlgDialog&)>> onPage; // by template
    std::vector<std::string> seen;
    bool giveUp = false; // set on a page: the user leaves the step there instead of pressing OK

private:
    void look()
    {
        controls::CFlgDialog* page = wizard_.CurrentPage();
        auto* next = qobject_cast<QPushButton*>(wizard_.item(IDOK));
        if (!page || !next || !next->isEnabled() || page == last_)
            return;
        last_ = page;
        seen.push_back(page->GetTemplateName());
        const auto action = std::find_if(onPage.begin(), onPage.end(),
                                         [&](const auto& entry) { return page->GetTemplateName() == entry.first; });
        if (action != onPage.end())
            action->second(*page);
        if (giveUp)
            wizard_.OnGiveUp();
        else
            next->click();
        last_ = nullptr;
    }

    CLoginManDlg& wizard_;
    QTimer timer_;
    controls::CFlgDialog* last_ = nullptr;
};

// A wizard over a profile of its own, in a window made active, as the keyboard focus needs.
class ActiveWizard {
public:
    ActiveWizard() : settings_(file_), wizard(settings_)
    {
        frame_.resize(640, 480);
        wizard.Create(&frame_);
        frame_.show();
        QApplication::setActiveWindow(&frame_);
    }
    ~ActiveWizard()
    {
        wizard.DestroyWindow();
        std::filesystem::remove(file_);
    }
    bool WaitActive() { return QTest::qWaitForWindowActive(&frame_); }

private:
    const std::filesystem::path file_ = testing::profileFile();
    LoginSettings settings_;
    QWidget frame_;

public:
    CLoginManDlg wizard;
};

TEST(LoginWizard, TheUserNamesTheServerAndTheOperatorAndIsLoggedIn)
{
    ado::testing::useTestCluster();
    CompanyDatabase db;
    db.addUser(2, "Nowak", "Anna", "tajne 'hasło'");
    auto host = com::makeObject<TestHost>();
    host->database = db.name();
    host->companyName = "Biuro";
    LoginSettings settings(testing::profileFile());
    QWidget frame;
    CLoginManDlg wizard(settings);
    frame.resize(640, 480);
    wizard.Create(&frame);
    CLoginEngine engine(settings);
    engine.SetWizard(&wizard);

    User user(wizard);
    user.onPage[kServerExPageTemplate] = [](controls::CFlgDialog& page) {
        auto* servers = qobject_cast<QComboBox*>(page.item(IDC_SERVER));
        ASSERT_TRUE(servers);
        EXPECT_EQ(servers->itemText(0).toStdString(), "(local)") << "the local server first";
        EXPECT_EQ(servers->currentText().toStdString(), "") << "nothing remembered on the first start: no server";
        EXPECT_TRUE(ui::windowStyle(servers) & CBS_SORT) << "a sorted box, filled in the list's order";
        servers->setEditText(servers->itemText(0));
    };
    user.onPage[kUserPageTemplate] = [](controls::CFlgDialog& page) {
        auto* operators = qobject_cast<QComboBox*>(page.item(IDC_OPERATOR));
        ASSERT_TRUE(operators);
        EXPECT_EQ(operators->count(), 2);
        EXPECT_TRUE(ui::windowStyle(operators) & CBS_SORT) << "a sorted box, filled in the list's order";
        operators->setCurrentText("Nowak Anna");
        ui::setWindowText(page.item(IDC_OPERATOR_PASSWORD), "tajne 'hasło'");
    };
    EXPECT_EQ(engine.Login(host->identity()), S_OK);
    EXPECT_EQ(user.seen, (std::vector<std::string>{kServerExPageTemplate, kUserPageTemplate}));
    EXPECT_EQ(host->userId, 2);
    EXPECT_EQ(ui::windowText(wizard.item(IDC_COMPANY_VALUE)), "Biuro „Zając” Sp. z o.o.");
    EXPECT_EQ(settings.ReadLastUsed(kLastOperator), "Nowak Anna");
    ASSERT_EQ(wizard.CurrentPage()->GetTemplateName(), kInfoPageTemplate);
    EXPECT_NE(ui::windowText(wizard.CurrentPage()->item(IDC_INFO_LINES)).find("Program gotowy do pracy"),
              std::string::npos);
    wizard.DestroyWindow();
    EXPECT_FALSE(wizard.Exists());
    EXPECT_EQ(wizard.SelectServer(), StepEnd::GaveUp) << "without its window a step ends at once";
}

// The server page shows the authentication the wizard gives it; the one remembered at the last
// Next does not override it.
TEST(LoginWizard, TheServerPageShowsTheWizardsAuthenticationNotTheRememberedOne)
{
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given);
        const auto file = testing::profileFile();
        LoginSettings settings(file);
        settings.WriteLastUsed(kLastServer, "(local)");
        settings.WriteLastUsed(kLastWindowsAuth, given ? "0" : "1");
        QWidget frame;
        CLoginManDlg wizard(settings);
        frame.resize(640, 480);
        wizard.Create(&frame);
        wizard.values.windowsAuth = given;
        User user(wizard);
        bool ticked = !given;
        user.onPage[kServerPageTemplate] = [&](controls::CFlgDialog& page) {
            ticked = static_cast<QAbstractButton*>(page.item(IDC_WINDOWS_AUTH))->isChecked();
        };
        ASSERT_EQ(wizard.SelectServer(), StepEnd::Next);
        EXPECT_EQ(ticked, given);
        EXPECT_EQ(wizard.values.windowsAuth, given);
        wizard.DestroyWindow();
        std::filesystem::remove(file);
    }
}

// The switch takes the SQL edits with it. Switched off again, it gives the focus to the login when
// the wizard gave none, else to the password, whatever has been typed into the login since.
TEST(LoginWizard, TheWindowsSwitchTakesTheSqlFieldsAndTheFocusWithIt)
{
    const struct {
        const char* given;
        const char* typed;
        int focused;
    } cases[] = {{"", "jan", IDC_SQL_LOGIN}, {"jan", "", IDC_SQL_PASSWORD}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        ActiveWizard active;
        ASSERT_TRUE(active.WaitActive());
        CLoginManDlg& wizard = active.wizard;
        wizard.values.sqlLogin = c.given;
        wizard.values.windowsAuth = false;
        wizard.values.server = "serwer:5433";
        // A server of the list: Qt's combo box would take its selected text for a completion.
        auto servers = ado::Recordset::create();
        servers->fields().append("Name", ado::adVarChar, 128, ado::adFldUpdatable);
        servers->open();
        servers->addNew();
        servers->fields()["Name"].setValue(com::Variant("serwer:5433"));
        servers->update();
        wizard.values.serverList = servers;
        User user(wizard);
        user.onPage[kServerExPageTemplate] = [&](controls::CFlgDialog& page) {
            QWidget* login = page.item(IDC_SQL_LOGIN);
            QWidget* password = page.item(IDC_SQL_PASSWORD);
            EXPECT_TRUE(page.item(c.focused)->hasFocus()) << "as the page opens";
            ui::setWindowText(login, c.typed);
            auto* windows = static_cast<QAbstractButton*>(page.item(IDC_WINDOWS_AUTH));
            windows->click();
            EXPECT_FALSE(login->isEnabled());
            EXPECT_FALSE(password->isEnabled());
            EXPECT_TRUE(page.item(IDC_SQL_LOGIN_LABEL)->isEnabled() && page.item(IDC_SQL_PASSWORD_LABEL)->isEnabled())
                << "the edits alone";
            EXPECT_TRUE(page.item(IDC_SERVER)->hasFocus());
            auto* server = qobject_cast<QComboBox*>(page.item(IDC_SERVER));
            ASSERT_TRUE(server && server->lineEdit());
            EXPECT_EQ(server->lineEdit()->selectedText().toStdString(), "serwer:5433") << "the server's text selected";
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(server->lineEdit(), &enter);
            EXPECT_FALSE(enter.isAccepted()) << "Enter stays for the wizard's OK";
            windows->click();
            EXPECT_TRUE(login->isEnabled());
            EXPECT_TRUE(password->isEnabled());
            EXPECT_TRUE(page.item(c.focused)->hasFocus());
        };
        ASSERT_EQ(wizard.SelectServerEx(), StepEnd::Next);
    }
}

// The letter of a field's label (Alt and the letter) takes the focus to the field.
TEST(LoginWizard, TheLabelsLettersTakeTheFocusToTheirFields)
{
    struct Press {
        Qt::Key key;
        int field;
    };
    const struct {
        const char* page;
        std::function<StepEnd(CLoginManDlg&)> step;
        std::vector<Press> presses;
    } cases[] = {
        {kServerExPageTemplate,
         [](CLoginManDlg& wizard) { return wizard.SelectServerEx(); },
         {{Qt::Key_H, IDC_SQL_PASSWORD}, {Qt::Key_S, IDC_SERVER}, {Qt::Key_U, IDC_SQL_LOGIN}}},
        {kUserPageTemplate,
         [](CLoginManDlg& wizard) { return wizard.SelectUser(); },
         {{Qt::Key_U, IDC_OPERATOR}, {Qt::Key_H, IDC_OPERATOR_PASSWORD}}},
        {kUpgradePageTemplate,
         [](CLoginManDlg& wizard) { return wizard.ShowUpgrade(); },
         {{Qt::Key_H, IDC_HEAD_PASSWORD}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ActiveWizard active;
        ASSERT_TRUE(active.WaitActive());
        CLoginManDlg& wizard = active.wizard;
        User user(wizard);
        std::vector<int> focused;
        user.onPage[c.page] = [&](controls::CFlgDialog& page) {
            // The head's password opens once the upgrade is ticked.
            if (auto* tick = qobject_cast<QAbstractButton*>(page.item(IDC_UPGRADE_TICK))) tick->click();
            for (const Press& press : c.presses) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &page, press.key,
                                Qt::AltModifier);
                focused.push_back(page.item(press.field)->hasFocus() ? press.field : 0);
            }
        };
        ASSERT_EQ(c.step(wizard), StepEnd::Next);
        std::vector<int> expected;
        for (const Press& press : c.presses) expected.push_back(press.field);
        EXPECT_EQ(focused, expected);
    }
}

TEST(LoginWizard, AServerWithoutCompanyDatabasesOffersToMakeTheFirst)
{
    LoginSettings settings(testing::profileFile());
    QWidget frame;
    CLoginManDlg wizard(settings);
    frame.resize(640, 480);
    wizard.Create(&frame);
    auto none = ado::Recordset::create();
    none->fields().append("Name", ado::adVarChar, 128, ado::adFldUpdatable);
    none->fields().append("FullName", ado::adVarChar, 128, ado::adFldUpdatable);
    none->open();
    wizard.values.databaseList = none;
    wizard.values.canCreateNew = true;
    wizard.values.companyName = "Nowa firma";

    User user(wizard);
    user.onPage[kDatabasePageTemplate] = [](controls::CFlgDialog& page) {
        EXPECT_FALSE(page.item(IDC_DB_CHOOSE)->isEnabled()) << "nothing to choose from";
        EXPECT_EQ(ui::windowText(page.item(IDC_DB_NEW_NAME)), "Nowa firma");
    };
    ASSERT_EQ(wizard.SelectDatabase(), StepEnd::Next);
    EXPECT_EQ(user.seen, std::vector<std::string>{kDatabasePageTemplate});
    EXPECT_TRUE(wizard.values.createNew);
    EXPECT_EQ(wizard.values.companyName, "Nowa firma");
    wizard.DestroyWindow();
}

// A new company whose name gives the name of a database already on the server opens that database
// instead of making another.
TEST(LoginWizard, ANewCompanyOfAnExistingDatabasesNameOpensIt)
{
    ado::testing::useTestCluster();
    CompanyDatabase db;
    auto host = com::makeObject<testing::HostOfManyCompanies>();
    host->listed = true;
    host->mayCreate = true;
    host->server = "(local)";
    LoginSettings settings(testing::profileFile());
    CLoginEngine engine(settings);
    QWidget frame;
    CLoginManDlg wizard(settings, &engine);
    frame.resize(640, 480);
    wizard.Create(&frame);
    engine.SetWizard(&wizard);

    std::string company = db.name();
    std::replace(company.begin(), company.end(), '_', '-');
    User user(wizard);
    int shown = 0;
    user.onPage[kDatabasePageTemplate] = [&](controls::CFlgDialog& page) {
        if (++shown > 1) {
            user.giveUp = true; // the choice came back: the database was not taken
            return;
        }
        qobject_cast<QAbstractButton*>(page.item(IDC_DB_NEW))->click();
        ui::setWindowText(page.item(IDC_DB_NEW_NAME), company);
    };
    EXPECT_EQ(engine.Login(host->identity()), S_OK);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(host->database, db.name());
    EXPECT_EQ(host->outcome, 0) << "opened as found, not made";
    wizard.DestroyWindow();
    std::filesystem::remove(testing::profileFile());
}

// The company databases as the server manager lists them: identifier, database and company name.
std::shared_ptr<ado::Recordset> companyDatabases(const std::vector<std::tuple<int, const char*, const char*>>& rows)
{
    auto list = ado::Recordset::create();
    list->fields().append("Id", ado::adInteger, 4, ado::adFldUpdatable);
    list->fields().append("Name", ado::adVarChar, 128, ado::adFldUpdatable);
    list->fields().append("FullName", ado::adVarChar, 128, ado::adFldUpdatable);
    list->setLockType(ado::adLockBatchOptimistic);
    list->open();
    for (const auto& [id, name, fullName] : rows) {
        list->addNew();
        list->fields()["Id"].setValue(com::Variant(static_cast<std::int32_t>(id)));
        list->fields()["Name"].setValue(com::Variant(std::string(name)));
        list->fields()["FullName"].setValue(com::Variant(std::string(fullName)));
        list->update();
    }
    list->moveFirst();
    return list;
}

// The page's controls in their template order: the two choices together, then the list and the name.
TEST(LoginWizard, TheCompanyPagesChoicesComeTogetherBeforeTheList)
{
    LoginSettings settings(testing::profileFile());
    QWidget frame;
    CLoginManDlg wizard(settings);
    frame.resize(640, 480);
    wizard.Create(&frame);
    wizard.values.databaseList = companyDatabases({{1, "biuro", "Biuro"}});
    wizard.values.canCreateNew = true;
    std::vector<int> order;
    User user(wizard);
    user.onPage[kDatabasePageTemplate] = [&](controls::CFlgDialog& page) {
        const std::set<int> wanted{IDC_DB_CHOOSE, IDC_DB_NEW, IDC_DB_LIST, IDC_DB_NEW_NAME};
        QWidget* widget = page.item(IDC_DB_CHOOSE);
        for (int step = 0; widget && step < 100 && order.size() < wanted.size(); ++step, widget = widget->nextInFocusChain())
            if (page.isAncestorOf(widget) && wanted.contains(ui::controlId(widget)) &&
                std::find(order.begin(), order.end(), ui::controlId(widget)) == order.end())
                order.push_back(ui::controlId(widget));
    };
    ASSERT_EQ(wizard.SelectDatabase(), StepEnd::Next);
    EXPECT_EQ(order, (std::vector<int>{IDC_DB_CHOOSE, IDC_DB_NEW, IDC_DB_LIST, IDC_DB_NEW_NAME}));
    wizard.DestroyWindow();
}


// The company list is the list container's grid showing only the company's name; the company chosen
// last time is its current row (the first of equal names, the first row when it is gone), and Enter
// or a double click on a row is Next with that row's database and company.
TEST(LoginWizard, TheCompanyGridPreselectsTheRememberedCompanyAndARowActivatedIsNext)
{
    struct Case {
        const char* remembered;
        bool doubleClick;
        int activatedRow; // 0: the preselected one
        const char* dbName;
        const char* companyName;
    };
    const Case cases[] = {
        {"Piekarnia Łódzka S.C.", false, 0, "piekarnia_lodz", "Piekarnia Łódzka S.C."},
        {"Żółtek i Syn", false, 0, "zoltek", "Żółtek i Syn"},
        {"Firma, której już nie ma", false, 0, "biuro", "Biuro „Zając” Sp. z o.o."},
        {"Biuro „Zając” Sp. z o.o.", true, 3, "zoltek", "Żółtek i Syn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remembered);
        LoginSettings settings(testing::profileFile());
        settings.WriteLastUsed(kLastCompany, c.remembered);
        QWidget frame;
        CLoginManDlg wizard(settings);
        frame.resize(640, 480);
        wizard.Create(&frame);
        frame.show();
        wizard.values.databaseList = companyDatabases({{7, "biuro", "Biuro „Zając” Sp. z o.o."},
                                                       {9, "piekarnia_lodz", "Piekarnia Łódzka S.C."},
                                                       {4, "zoltek", "Żółtek i Syn"},
                                                       {5, "zoltek_stary", "Żółtek i Syn"}});
        wizard.values.canCreateNew = true;
        QTimer::singleShot(0, &wizard, [&] {
            // The list is the container's grid, which carries the list's control id.
            controls::CBaseGrid* grid = nullptr;
            for (QWidget* child : wizard.CurrentPage()->findChildren<QWidget*>())
                if (ui::controlId(child) == IDC_DB_LIST && (grid = dynamic_cast<controls::CBaseGrid*>(child)))
                    break;
            if (!grid) {
                ADD_FAILURE() << "no grid on the page";
                wizard.OnGiveUp();
                return;
            }
            EXPECT_EQ(ui::windowClass(grid), "GXWND");
            EXPECT_EQ(grid->window()->focusWidget(), grid) << "the list has the focus";
            EXPECT_FALSE(grid->verticalHeader()->isVisible()) << "no row headings";
            std::vector<std::string> shown;
            for (int column = 0; column < grid->model()->columnCount(); ++column)
                if (!grid->isColumnHidden(column) && grid->columnWidth(column) > 0)
                    shown.push_back(grid->model()->headerData(column, Qt::Horizontal).toString().toStdString());
            EXPECT_EQ(shown, std::vector<std::string>{"Nazwa"});
            if (c.doubleClick) {
                controls::ROWCOL row = 0, column = 0;
                ASSERT_TRUE(grid->GetCurrentCell(row, column));
                // Grid rows count from 1 and from the heading; the model's own from 0.
                const int modelRow = c.activatedRow - static_cast<int>(row) + grid->currentIndex().row();
                const QRect cell = grid->visualRect(grid->model()->index(modelRow, grid->currentIndex().column()));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                QTest::keyClick(grid, Qt::Key_Return);
            }
            // A row not taken leaves the step waiting: it ends here, and the check below fails.
            QTimer::singleShot(2000, &wizard, [&] { wizard.OnGiveUp(); });
        });
        ASSERT_EQ(wizard.SelectDatabase(), StepEnd::Next);
        EXPECT_FALSE(wizard.values.createNew);
        EXPECT_EQ(wizard.values.dbName, c.dbName);
        EXPECT_EQ(wizard.values.companyName, c.companyName);
        wizard.DestroyWindow();
    }
}

// The error page keeps its own text whole: the failure's own words follow it only where there is
// room for them.
TEST(LoginWizard, TheErrorPageAddsTheCauseWhereItHasRoom)
{
    const std::string text = "Możliwe przyczyny:\n  - serwer nie istnieje,\n  - nie ma połączenia sieciowego,\n"
                             "  - serwer jest zatrzymany,\n  - użytkownik 'anna' nie ma uprawnień na serwerze.\n"
                             "Podaj inne parametry i spróbuj ponownie.";
    // The server's own words, as the road gives them to the page.
    const std::string cause = "sorry, too many clients already";
    std::string longCause = cause;
    for (int i = 0; i < 6; ++i) longCause += " " + cause;
    const struct {
        std::string cause;
        std::string shown;
    } cases[] = {{"", text}, {cause, text + "\n" + cause}, {longCause, text}};
    for (const auto& c : cases) {
        LoginSettings settings(testing::profileFile());
        QWidget frame;
        CLoginManDlg wizard(settings);
        frame.resize(640, 480);
        wizard.Create(&frame);
        frame.show();
        std::string shown;
        QTimer::singleShot(0, &wizard, [&] {
            QWidget* control = wizard.CurrentPage()->item(IDC_ERROR_TEXT);
            shown = ui::windowText(control);
            auto* label = qobject_cast<QLabel*>(control);
            ASSERT_NE(label, nullptr);
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the text stands whole";
            const ui::DialogUnits units = wizard.CurrentPage()->units();
            EXPECT_EQ(label->size(), QSize(units.toPixelsX(189), units.toPixelsY(57)));
            wizard.OnGiveUp();
        });
        wizard.ShowError("Nie można uzyskać połączenia z serwerem 'SERWER'.", text, c.cause);
        EXPECT_EQ(shown, c.shown) << c.cause;
        wizard.DestroyWindow();
    }
}

// The error page titled from the string table: the title as the table has it; an id the table lacks
// shows no page and ends the step at once.
TEST(LoginWizard, TheErrorPageTakesItsTitleFromTheStringTable)
{
    constexpr UINT kTitle = 41102, kMissing = 41103;
    controls::RegisterStringResource(kTitle, "Odmowa dostępu.");
    ActiveWizard active;
    CLoginManDlg& wizard = active.wizard;
    std::string title, text;
    QTimer::singleShot(0, &wizard, [&] {
        title = ui::windowText(wizard.CurrentPage()->item(IDC_ERROR_TITLE));
        text = ui::windowText(wizard.CurrentPage()->item(IDC_ERROR_TEXT));
        wizard.OnNext();
    });
    EXPECT_EQ(wizard.ShowErrorRes(kTitle, "Skontaktuj się z administratorem serwera."), StepEnd::Next);
    EXPECT_EQ(title, "Odmowa dostępu.");
    EXPECT_EQ(text, "Skontaktuj się z administratorem serwera.");

    wizard.ShowInfo();
    EXPECT_EQ(wizard.ShowErrorRes(kMissing, "Tekst"), StepEnd::GaveUp);
    EXPECT_NE(wizard.windowTitle(), "Wystąpił błąd") << "no page without its title";
}

// Next takes the page's answers under the wait cursor, up to the information page the wizard then shows.
TEST(LoginWizard, NextTakesTheAnswersUnderTheWaitCursor)
{
    ActiveWizard active;
    CLoginManDlg& wizard = active.wizard;
    bool waited = false;
    QObject::connect(&wizard, &QWidget::windowTitleChanged, [&](const QString& title) {
        if (title == "Trwa logowanie, proszę czekać")
            waited = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    wizard.values.upgradeQuestion = "Struktura bazy danych jest starsza. Czy przeprowadzić aktualizację?";
    QTimer::singleShot(0, &wizard, [&] { qobject_cast<QPushButton*>(wizard.item(IDOK))->click(); });
    EXPECT_EQ(wizard.ShowUpgrade(), StepEnd::Next);
    EXPECT_TRUE(waited);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor goes with the step";
}

// Each step shows the icon the host's skin gives for it; without a skin, or where the skin has none, the place
// stays empty.
TEST(LoginWizard, TheStepIconComesFromTheSkinAlone)
{
    class IconSkin : public com::Implements<qx::interfaces::testing::SkinStub> {
    public:
        explicit IconSkin(HRESULT answer) : answer_(answer) {}
        std::vector<UINT> asked;
        HRESULT GetIcon(UINT index, QIcon* icon) override
        {
            asked.push_back(index);
            if (SUCCEEDED(answer_)) {
                QPixmap picture(16, 16);
                picture.fill(Qt::red);
                *icon = QIcon(picture);
            }
            return answer_;
        }

    private:
        HRESULT answer_;
    };
    const struct {
        const char* skin;
        std::optional<HRESULT> answer;
        bool shown;
    } cases[] = {{"none", std::nullopt, false}, {"with the icon", S_OK, true}, {"without it", E_FAIL, false}};
    for (const auto& c : cases) {
        LoginSettings settings(testing::profileFile());
        QWidget frame;
        CLoginManDlg wizard(settings);
        com::ComPtr<IconSkin> skin;
        if (c.answer) {
            skin = com::makeObject<IconSkin>(*c.answer);
            wizard.SetHostSkin(skin);
        }
        frame.resize(640, 480);
        wizard.Create(&frame);
        frame.show();
        bool shown = false;
        QTimer::singleShot(0, &wizard, [&] {
            auto* icon = qobject_cast<QLabel*>(wizard.item(IDC_STEP_ICON));
            ASSERT_NE(icon, nullptr);
            shown = !icon->pixmap().isNull();
            wizard.OnGiveUp();
        });
        wizard.ShowError("Należy podać nazwę serwera!", "");
        EXPECT_EQ(shown, c.shown) << c.skin;
        if (skin) {
            EXPECT_EQ(skin->asked, std::vector<UINT>{53}) << c.skin;
        }
        wizard.DestroyWindow();
    }
}

// The product's questions during a login are the module's own message boxes: the program's caption
// and the box's icon, the button pressed as the answer.
TEST(LoginWizard, AsksTheProductsQuestionsInTheModulesMessageBox)
{
    LoginSettings settings(testing::profileFile());
    QWidget frame;
    CLoginManDlg wizard(settings);
    wizard.Create(&frame);
    frame.show();
    std::string caption;
    QTimer::singleShot(0, &wizard, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        caption = box->windowTitle().toStdString();
        for (auto* button : box->findChildren<QAbstractButton*>())
            if (ui::controlId(button) == IDNO)
                button->click();
    });
    EXPECT_EQ(wizard.MessageBox("Czy utworzyć bazę danych?", MB_YESNO), IDNO);
    EXPECT_EQ(caption, flg::CFlgSvcApp::MessageBoxCaption());
    EXPECT_NE(caption, "Logowanie");
    wizard.DestroyWindow();
}

// The progress of long database work: the first bar shown when it starts, a second one beside it
// at half the width, both gone at the end; only the percentages let waiting events run.
TEST(LoginWizard, ShowsTheProgressOfLongWorkAndLetsEventsRunOnlyOnPercentages)
{
    LoginSettings settings(testing::profileFile());
    QWidget frame;
    CLoginManDlg wizard(settings);
    wizard.Create(&frame);
    frame.show();
    wizard.ShowStatus("Tworzenie bazy danych", 0);
    int ran = 0;
    const auto post = [&] { QTimer::singleShot(0, &wizard, [&] { ++ran; }); };
    post();
    wizard.ProcessStarted();
    EXPECT_EQ(ran, 0) << "the start dispatches nothing";
    auto* first = qobject_cast<QProgressBar*>(wizard.CurrentPage()->item(IDC_PROGRESS));
    auto* second = qobject_cast<QProgressBar*>(wizard.CurrentPage()->item(IDC_PROGRESS_SECOND));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->value(), 0);
    wizard.PercentComplete(40);
    EXPECT_EQ(ran, 1) << "a percentage lets what waits run";
    EXPECT_EQ(first->value(), 40);
    const int full = first->width();
    wizard.SecondPercentComplete(10);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->value(), 10);
    EXPECT_EQ(first->width(), full / 2);
    post();
    wizard.ProcessCompleted();
    EXPECT_EQ(ran, 1) << "the end dispatches nothing";
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->width(), full / 2 * 2);
    wizard.DestroyWindow();
}

TEST(LoginWizard, StatusLinesFillFromTheBottomAndTheLastOneStopsTheAnimation)
{
    LoginSettings settings(testing::profileFile());
    QWidget frame;
    CLoginManDlg wizard(settings);
    wizard.Create(&frame);
    wizard.ShowStatus("Otwieranie połączenia", 200);
    const auto lines = [&] { return ui::windowText(wizard.CurrentPage()->item(IDC_INFO_LINES)); };
    EXPECT_EQ(lines(), "\n\n\n\nOtwieranie połączenia");
    auto* busy = dynamic_cast<BusyIndicator*>(wizard.Animation());
    ASSERT_TRUE(busy);
    frame.show();
    EXPECT_TRUE(busy->turning());
    for (int n = 1; n <= 5; ++n)
        wizard.ShowStatus("wiersz " + std::to_string(n), 200);
    EXPECT_EQ(lines(), "wiersz 1\nwiersz 2\nwiersz 3\nwiersz 4\nwiersz 5") << "the last five";
    EXPECT_TRUE(busy->turning());
    wizard.ShowStatus("Program gotowy do pracy", 1000);
    EXPECT_FALSE(busy->turning());
}

// Between the steps, on the information page, there is nothing to give up: "Anuluj" shows only with
// a step's page.
TEST(LoginWizard, TheInformationPageHasNoGiveUp)
{
    ActiveWizard active;
    CLoginManDlg& wizard = active.wizard;
    QWidget* giveUp = wizard.item(IDC_GIVE_UP);
    ASSERT_NE(giveUp, nullptr);
    bool shownInStep = false;
    QTimer::singleShot(0, &wizard, [&] {
        shownInStep = giveUp->isVisible();
        wizard.OnNext();
    });
    wizard.ShowError("Uwaga!", "Tekst");
    EXPECT_TRUE(shownInStep);
    wizard.ShowInfo();
    EXPECT_FALSE(giveUp->isVisible());
}

// The information page is drawn as it opens, before the login's work goes on, not when that work
// next lets the window draw.
TEST(LoginWizard, TheInformationPageIsDrawnAsItOpens)
{
    LoginSettings settings(testing::profileFile());
    QWidget frame;
    CLoginManDlg wizard(settings);
    frame.resize(640, 480);
    wizard.Create(&frame);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QApplication::processEvents();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    wizard.installEventFilter(&counter);
    wizard.ShowInfo();
    EXPECT_GT(counter.paints, 0);
    wizard.removeEventFilter(&counter);
    wizard.DestroyWindow();
}

// The skin's pictures: the bases adapted to the screen's colours, the overlays as they are.
TEST(LoginWindow, TakesTheSkinsOverlaysAsTheyAre)
{
    class RecordingSkin : public com::Implements<qx::interfaces::testing::SkinStub> {
    public:
        std::map<UINT, int> options;
        HRESULT GetBitmap(UINT index, int option, QPixmap* bitmap) override
        {
            options[index] = option;
            *bitmap = QPixmap(8, 8);
            bitmap->fill(Qt::white);
            return S_OK;
        }
        HRESULT GetIcon(UINT, QIcon*) override { return E_FAIL; }
    };
    auto skin = com::makeObject<RecordingSkin>();
    CLoginManWnd window;
    window.SetSkin(skin.get());
    EXPECT_EQ(skin->options, (std::map<UINT, int>{{48, 1}, {49, -1}, {50, 1}, {51, -1}, {52, 1}}));
}

// The pictures come from the skin alone once there is one: a picture it cannot give is none, not the
// module's own.
TEST(LoginWindow, APictureTheSkinCannotGiveIsNone)
{
    class SkinWithoutPanel : public com::Implements<qx::interfaces::testing::SkinStub> {
    public:
        HRESULT GetBitmap(UINT index, int, QPixmap* bitmap) override
        {
            if (index == 52)
                return E_FAIL;
            *bitmap = QPixmap(8, 8);
            bitmap->fill(Qt::white);
            return S_OK;
        }
    };
    CLoginManWnd window;
    EXPECT_EQ(window.PanelRect().size(), QSize(351, 313)) << "without a skin the module's own panel";
    auto skin = com::makeObject<SkinWithoutPanel>();
    window.SetSkin(skin.get());
    EXPECT_TRUE(window.PanelRect().size().isEmpty());
}

// A host that answers every question for an interface with one failure.
struct AnsweringHost : IUnknown {
    explicit AnsweringHost(HRESULT answer) : answer(answer) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return answer;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT answer;
};

// The window starts in the system window colour with the module's own pictures at their own sizes,
// whatever the wizard's size; a host without a skin keeps them, a host that fails otherwise raises.
TEST(LoginWindow, WithoutASkinTheModulesPicturesKeepTheirSizes)
{
    QWidget frame;
    CLoginManWnd window;
    ASSERT_TRUE(window.Create(&frame));
    EXPECT_EQ(window.Background(), controls::GetSysColor(controls::COLOR_WINDOW));
    QWidget wizard(&window);
    ui::setControlId(&wizard, kViewAreaId);
    wizard.resize(500, 400);
    window.resize(1000, 800);
    window.Layout();
    EXPECT_EQ(window.PanelRect().size(), QSize(351, 313)) << "the panel grew to the wizard";
    AnsweringHost noSkin(E_NOINTERFACE);
    EXPECT_NO_THROW(window.SetSkin(&noSkin));
    EXPECT_EQ(window.PanelRect().size(), QSize(351, 313));
    AnsweringHost failing(E_OUTOFMEMORY);
    try {
        window.SetSkin(&failing);
        ADD_FAILURE() << "no error raised";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.error(), E_OUTOFMEMORY);
    }
}

TEST(LoginWindow, TheWizardSitsOverThePanelAndNeverLeavesTheWindow)
{
    QWidget frame;
    CLoginManWnd window;
    ASSERT_TRUE(window.Create(&frame));
    EXPECT_EQ(ui::controlId(&window), kViewAreaId);
    QWidget wizard(&window);
    ui::setControlId(&wizard, kViewAreaId);
    wizard.resize(300, 250);
    window.resize(1000, 800);
    window.Layout();
    EXPECT_EQ(window.PanelRect().topLeft(), wizard.pos());
    EXPECT_GT(wizard.x(), 249) << "right of the side picture";
    window.resize(200, 120);
    window.Layout();
    EXPECT_GE(wizard.x(), 0);
    EXPECT_GE(wizard.y(), 0);
    EXPECT_FALSE(CLoginManWnd().Create(nullptr));
}

// A frame that gives the login its view area.
class Frame : public com::Implements<IFlgFrame> {
public:
    QWidget area;
    HRESULT GetWindow(QWidget** window) override
    {
        *window = &area;
        return S_OK;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT SetServiceMenu(QMenu*) override { return E_NOTIMPL; }
    HRESULT AddToolButton(UINT, const QPixmap*, long, const char*, long) override { return E_NOTIMPL; }
    HRESULT AddStatusText(UINT, const char*, long) override { return E_NOTIMPL; }
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT FireService(REFCLSID, const com::Variant&) override { return E_NOTIMPL; }
    HRESULT GetActiveServiceView(IFlgServiceView**) override { return E_NOTIMPL; }
};

TEST(LoginManager, ServesTheFrameAsAServiceWithItsLoginWindow)
{
    auto manager = com::makeObject<CoLoginMan2>();
    const auto service = manager.as<IFlgService>();
    EXPECT_EQ(service->IsSame(CLSID_CoLoginMan2, com::Variant(7)), S_OK);
    EXPECT_EQ(service->IsSame(CLSID_CoDbBackupMan, com::Variant()), E_FAIL);
    com::Bstr text;
    EXPECT_EQ(manager.as<IFlgText>()->GetText(42, &text), S_OK);
    EXPECT_EQ(text.str(), "Logowanie");
    const auto errors = manager.as<ISupportErrorInfo>();
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(ILoginMan2::iid), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IFlgService::iid), S_FALSE);

    const auto view = manager.as<IFlgServiceView>();
    EXPECT_EQ(view->ExecCommand(IDOK, TRUE), S_FALSE) << "no window yet";
    auto frame = com::makeObject<Frame>();
    auto host = com::makeObject<TestHost>();
    EXPECT_EQ(view->Create(nullptr, nullptr), E_INVALIDARG);
    QWidget* window = nullptr;
    EXPECT_EQ(view->GetWindow(&window), S_OK);
    EXPECT_EQ(window, nullptr);
    // The login asks the instance only for the host's skin, through IUnknown.
    ASSERT_EQ(view->Create(frame.get(), reinterpret_cast<IFlgInstance*>(host->identity())), S_OK);
    EXPECT_EQ(view->GetWindow(&window), S_OK);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->parentWidget(), &frame->area);
    EXPECT_EQ(view->ExecCommand(IDOK, TRUE), S_OK) << "the wizard has Next";
    EXPECT_EQ(view->CanClose(), S_OK);

    long answer = 3;
    EXPECT_EQ(manager.as<IDbLoginEvents2>()->MessageBox("Czy?", 4, &answer), S_FALSE) << "nobody to ask yet";
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(view->Destroy(), S_OK);
    EXPECT_EQ(view->GetWindow(&window), S_OK);
    EXPECT_EQ(window, nullptr);
}

using interfaces::testing::RecordingCmdUI;

// The frame asks the login service to update its items: the wizard's own update handlers set them.
TEST(LoginManager, TheWizardUpdatesTheFramesCommandItems)
{
    auto manager = com::makeObject<CoLoginMan2>();
    const auto view = manager.as<IFlgServiceView>();
    auto update = com::makeObject<RecordingCmdUI>();
    constexpr UINT kCommand = 32900;
    EXPECT_EQ(view->UpdateCommandUI(kCommand, update.get()), S_FALSE) << "no window yet";
    auto frame = com::makeObject<Frame>();
    auto host = com::makeObject<TestHost>();
    ASSERT_EQ(view->Create(frame.get(), reinterpret_cast<IFlgInstance*>(host->identity())), S_OK);
    manager->Wizard()->onUpdate(kCommand, [](ui::CommandUpdate& item) {
        item.enable(false);
        item.setCheck(1);
        item.setText("Zmień serwer");
    });
    EXPECT_EQ(view->UpdateCommandUI(kCommand, update.get()), S_OK);
    EXPECT_EQ(update->calls, (std::vector<std::string>{"enable 0", "check 1", "text Zmień serwer"}));
    update->calls.clear();
    EXPECT_EQ(view->UpdateCommandUI(kCommand + 1, update.get()), S_FALSE) << "no handler of the wizard";
    EXPECT_TRUE(update->calls.empty());
    EXPECT_EQ(view->Destroy(), S_OK);
}

// A key that came to the frame's own window still reaches the wizard: Escape in a multi-line edit
// of the wizard is taken, whichever window the frame saw it at.
TEST(LoginManager, TheWizardPreTranslatesWhatCameToTheFrame)
{
    auto manager = com::makeObject<CoLoginMan2>();
    const auto view = manager.as<IFlgServiceView>();
    auto frame = com::makeObject<Frame>();
    auto host = com::makeObject<TestHost>();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    MSG message{&frame->area, &escape};
    EXPECT_EQ(view->PreTranslateMessage(&message), S_FALSE) << "no window yet";
    ASSERT_EQ(view->Create(frame.get(), reinterpret_cast<IFlgInstance*>(host->identity())), S_OK);
    auto* notes = new QPlainTextEdit(manager->Wizard());
    ui::setWindowClass(notes, "Edit");
    frame->area.show();
    QApplication::setActiveWindow(&frame->area);
    notes->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), notes);
    EXPECT_EQ(view->PreTranslateMessage(&message), S_OK);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    MSG other{&frame->area, &letter};
    EXPECT_EQ(view->PreTranslateMessage(&other), S_FALSE) << "a key nobody takes";
    EXPECT_EQ(view->Destroy(), S_OK);
}

// The program closed during a login: the frame takes the login window away while a step of the
// wizard waits below. The step ends given up and touches nothing of the window gone.
TEST(LoginManager, TheWindowMayGoWhileAStepWaits)
{
    auto manager = com::makeObject<CoLoginMan2>();
    const auto view = manager.as<IFlgServiceView>();
    auto frame = com::makeObject<Frame>();
    auto host = com::makeObject<TestHost>();
    ASSERT_EQ(view->Create(frame.get(), reinterpret_cast<IFlgInstance*>(host->identity())), S_OK);
    QPointer<CLoginManDlg> wizard = manager->Wizard();
    ASSERT_TRUE(wizard);
    QTimer::singleShot(0, [&] { view->Destroy(); });
    EXPECT_EQ(wizard->ShowError("Odmowa dostępu.", "Program kończy pracę."), StepEnd::GaveUp);
    EXPECT_FALSE(wizard) << "the wizard went with its window";
}

// A session the host cannot hand over: the change of password ends with the host's error, and
// no dialog asks for a password it could not store.
TEST(ChangeOfPassword, AnUnreadableSessionEndsItWithTheHostsError)
{
    class RefusingHost : public TestHost {
    public:
        HRESULT get_UserName(com::Bstr*) override { return E_ACCESSDENIED; }
    };
    auto host = com::makeObject<RefusingHost>();
    auto manager = com::makeObject<CoLoginMan2>();
    bool dialogShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->reject();
        }
    });
    closer.start(0);
    EXPECT_EQ(manager.as<ILoginMan2>()->ChangePassword(static_cast<IFlgLoginInfo*>(host.get())), E_ACCESSDENIED);
    EXPECT_FALSE(dialogShown);
}

TEST(ChangeOfPassword, ChecksTheNewEntriesThenTheOldPasswordAndHandsOverTheNewOne)
{
    CompanyDatabase db;
    db.addUser(2, "Nowak", "Anna", "Stare 'ż'");
    auto host = com::makeObject<TestHost>();
    com::ComPtr<IUsersManager2> users;
    host->GetUsersManager(users.put());
    const auto connection = ado::wrapConnection(db.connect());
    CChangePwdDlg dialog("Biuro & Syn", "Nowak Anna", 2, users, connection, {}, nullptr);

    std::vector<std::string> errorsSeen;
    const auto typeAndOk = [&](const char* old, const char* fresh, const char* confirm) {
        ui::setWindowText(dialog.item(IDC_PWD_OLD), old);
        ui::setWindowText(dialog.item(IDC_PWD_NEW), fresh);
        ui::setWindowText(dialog.item(IDC_PWD_CONFIRM), confirm);
        qobject_cast<QPushButton*>(dialog.item(IDOK))->click();
        if (dialog.GetErrorsArray() && !dialog.GetErrorsArray()->empty())
            errorsSeen.push_back(dialog.GetErrorsArray()->front().strMessage);
    };
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(ui::windowText(dialog.item(IDC_PWD_CAPTION)), "Zmiana hasła użytkownika podmiotu 'Biuro & Syn'");
        typeAndOk("zle", "nowe", "inne");
        typeAndOk("stare 'ż'", "Nowe „hasło”", "Nowe „hasło”");
        typeAndOk("Stare 'ż'", "Nowe „hasło”", "Nowe „hasło”");
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(errorsSeen, (std::vector<std::string>{
                              "Podane hasła nie zgadzają się.Wpisz nowe hasło w obu polach tekstowych.",
                              "Stare hasło nie jest poprawne.W haśle rozróżniane są wielkie i małe litery"}));
    EXPECT_EQ(dialog.NewPassword(), "Nowe „hasło”");
}

} // namespace
} // namespace qx::login
