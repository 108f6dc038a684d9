// The databases view on an office database and company databases of the administration stand-in:
// what each client's own database says of itself, the filter's link status, and the backup, restore
// and schedule commands with their log entries.

#include "interfaces/office.h"
#include "framework/app/tests/test_support.h"
#include "framework/plugin/service/titlewnd.h"
#include "interfaces/testing/adminstandin.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/testing/counted_statements.h"
#include "platform/base/error.h"
#include "controls/core/state.h"
#include "controls/grid/basecustgridcfg.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/views/balloonhelp.h"
#include "platform/base/workfolder.h"
#include "platform/com/class_registry.h"
#include "platform/com/interface_table.h"
#include "platform/com/error_info.h"
#include "login/testing/archivedialogs.h"
#include "plugins/clients/common/classes.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/databases/databaselist.h"
#include "plugins/clients/databases/databasesview.h"
#include "plugins/clients/databases/multibackupdlg.h"
#include "platform/com/activation.h"
#include "platform/ui/application.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/linklist.h"
#include "plugins/clients/processes/tests/clients_office.h"
#include "plugins/clients/services/menus.h"
#include "plugins/complex/com/cotaskmanager.h"
#include "sim/admin/admin.h"
#include "sim/companydb/companydb.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qx::entara {
namespace {

namespace fs = std::filesystem;

// Client 1 reaches its company database with the system's log-in; client 2 has a database on the same
// server but a login the server refuses; client 3 has no database.
class CompanyDatabases : public testing::Test {
protected:
    void SetUp() override
    {
        company = office_.office.database.name() + "_bd";
        sim::createCompanyDatabase(office_.office.database.connectionString(), company);
        sim::createCompanyDatabase(office_.office.database.connectionString(), company + "2");
        companyExec("UPDATE pd_Firma SET fi_Nazwa = 'Alfa ''Łódź''', fi_Wersja = '12.5', fi_BiuroRachunkowe = true; "
                    "UPDATE pd_Parametr SET pdp_ArchDataOst = '2026-11-30 18:00'");
        office_.exec("UPDATE qkh__Kontrahent SET qkh_Serwer = '(local)', qkh_SQLAutWindows = true, "
                     "qkh_BazaPodmiotu = '" + company + "' WHERE qkh_Id = 1;"
                     "UPDATE qkh__Kontrahent SET qkh_Serwer = '(local)', qkh_SQLAutWindows = false, "
                     "qkh_SQLUzytkownik = 'ktos', qkh_SQLHaslo = 'zle', qkh_BazaPodmiotu = '" + company + "2' "
                     "WHERE qkh_Id = 2;"
                     "UPDATE qkh__Kontrahent SET qkh_BazaPodmiotu = '' WHERE qkh_Id = 3;"
                     "INSERT INTO qkh_StatusBD VALUES (1, 0, now()), (2, 1, now())");
    }
    void TearDown() override
    {
        office_.exec("DROP DATABASE IF EXISTS " + company + " WITH (FORCE)");
        office_.exec("DROP DATABASE IF EXISTS " + company + "2 WITH (FORCE)");
        fs::remove_all(archives);
    }

    void companyExec(const std::string& sql)
    {
        auto descriptor = ado::ConnectionString::parse(office_.office.database.connectionString());
        descriptor.catalog = company;
        auto connection = ado::Connection::create();
        connection->open(descriptor.format());
        connection->executeNoRecords(sql);
    }

    // "client|company|archive date|version|office|password" of every row, by client.
    static std::string describe(ado::Recordset& list)
    {
        std::map<long, std::string> byClient;
        if (list.recordCount() > 0)
            list.moveFirst();
        for (; !list.eof(); list.moveNext()) {
            auto& f = list.fields();
            const auto text = [&](const char* field) {
                const com::Variant value = f[field].value();
                return value.isNull() || value.isEmpty() ? std::string("-") : value.toText();
            };
            byClient[f["qkh_Id"].value().converted(VT_I4).get<VT_I4>()] =
                text("qkh_Id") + "|" + text("NAZWA_PODMIOTU") + "|" + text("DATA_ARCH").substr(0, 10) + "|" +
                text("WERSJA_BD") + "|" + text("QUILLON") + "|" + text("qkh_SQLHaslo");
        }
        std::string text;
        for (const auto& [client, row] : byClient)
            text += row + "\n";
        return text;
    }

    fixtures::ClientsOffice office_;
    std::string company;
    fs::path archives = fs::temp_directory_path() / ("qx-bazy-" + std::to_string(::getpid()));
    com::ClassRegistration administration = com::registerClass<sim::CAdminQX>();
};

class DatabaseList : public CompanyDatabases {
protected:
    std::string rows(const std::string& where)
    {
        CAdminMap admins;
        const controls::testing::LoggedWarnings warnings;
        const auto list = OpenListRecordset(office_.office.connect(), where,
                                            [](const std::string& stored) { return stored + "-jawne"; }, admins);
        EXPECT_EQ(admins.Count(), 0u) << "the administration objects live for one build";
        EXPECT_EQ(warnings.own(), std::vector<std::string>{}) << "a database out of reach is passed over silently";
        return describe(*list);
    }
};

// An administration object whose server never answers; it counts the databases it was asked to open.
class SilentServer : public interfaces::testing::AdminStandIn<> {
public:
    static inline int asked = 0;

    HRESULT Otworz(const char*, IFirmaQX**) override
    {
        ++asked;
        return com::reportError(E_QX_SERVER_REFUSED, "Upłynął limit czasu oczekiwania na połączenie z serwerem.",
                                IFirmyQX::iid);
    }
};

// A server that does not answer is asked for each of its clients' databases, and each fails with its
// cause; the administration object of the log-in is made once.
TEST(AdminMap, EachClientOfAServerThatDoesNotAnswerIsAskedForAndFailsWithTheCause)
{
    const com::ClassRegistration silent = com::registerClass<SilentServer>();
    SilentServer::asked = 0;
    CAdminMap admins;
    const DatabaseLogin login{"10.255.255.1", "sa", "haslo", false};
    for (const char* database : {"KLIENT_A", "KLIENT_B", "KLIENT_C"}) {
        try {
            admins.OpenAdminQX(login, database);
            ADD_FAILURE() << database << " otwarta";
        } catch (const base::Error& e) {
            EXPECT_EQ(e.hr(), E_QX_SERVER_REFUSED) << database;
            EXPECT_NE(std::string(e.what()).find("Upłynął limit czasu"), std::string::npos) << database;
        }
    }
    EXPECT_EQ(SilentServer::asked, 3);
    EXPECT_EQ(admins.Count(), 1u);
}

TEST_F(DatabaseList, EachRowIsReadWithItsOwnLoginAndKeepsNoPassword)
{
    // Client 2 shares client 1's server: read with client 1's log-in its database would answer.
    EXPECT_EQ(rows(""), "1|Alfa 'Łódź'|30.11.2026|12.5|1|-\n"
                        "2|-|-|-|-|-\n"
                        "3|-|-|-|-|-\n");
}

// A stored password that cannot be decoded ends the build, even on a row without a database; the
// administration objects go with it.
TEST_F(DatabaseList, APasswordThatCannotBeDecodedEndsTheBuild)
{
    CAdminMap admins;
    const auto refuse = [](const std::string& stored) -> std::string {
        if (stored == "zle")
            throw base::Error(E_FAIL, "Nie można odszyfrować hasła.");
        return stored;
    };
    EXPECT_THROW(OpenListRecordset(office_.office.connect(), "", refuse, admins), base::Error);
    EXPECT_EQ(admins.Count(), 0u);
    office_.exec("UPDATE qkh__Kontrahent SET qkh_SQLHaslo = 'zle' WHERE qkh_Id = 3; "
                 "UPDATE qkh__Kontrahent SET qkh_SQLHaslo = '' WHERE qkh_Id = 2");
    EXPECT_THROW(OpenListRecordset(office_.office.connect(), "qkh_Id = 3", refuse, admins), base::Error);
}

TEST_F(DatabaseList, TheLinkStatusNarrowsTheClientsBeforeAnyDatabaseIsOpened)
{
    const struct {
        long status;
        const char* condition;
        const char* clients;
    } cases[] = {
        {kAnyLinkStatus, "", "123"},
        {0, "qsb_Status=0", "1"},
        {1, "qsb_Status=1", "2"},
        {2, "qsb_Status=2", ""},
        {kNoneId, "qsb_Status IS NULL", "3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linkStatusCondition(c.status), c.condition);
        std::string clients;
        const std::string text = rows(linkStatusCondition(c.status));
        for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
            clients += text[at];
        EXPECT_EQ(clients, c.clients) << c.condition;
    }
}

// The scheduler over a crontab of the test's own, its daemon running unless a test says otherwise.
fs::path g_crontab;
bool g_cronRunning = true;
class TestTaskManager : public complex::CoComplexBackupTaskManager {
public:
    TestTaskManager() { SetCronTable(complex::CronTable(g_crontab)); }
    HRESULT StartTaskManager() override { return complex::schedulerAnswer(g_cronRunning); }
};

class DatabasesService : public flg::CComFlgService {
public:
    static constexpr CLSID clsid = kBazySvc.clsid;
    CLSID GetClassId() const override { return clsid; }
    flg::CFlgServiceView* CreateViewObject() override { return new CBazySvcView(this, Frame(), Instance()); }
    CBazySvcView* view() const { return static_cast<CBazySvcView*>(View()); }
};

class DatabasesView : public CompanyDatabases {
protected:
    void SetUp() override
    {
        CompanyDatabases::SetUp();
        fs::create_directories(archives);
        g_crontab = archives / "crontab";
        std::ofstream(g_crontab) << "#!/bin/sh\n"
                                    "case \"$1\" in\n"
                                    "  -l) [ -f '" << (archives / "tabela").string()
                                 << "' ] || { echo 'no crontab for test' >&2; exit 1; }\n"
                                    "      cat '" << (archives / "tabela").string() << "' ;;\n"
                                    "  -) cat > '" << (archives / "tabela").string() << "' ;;\n"
                                    "esac\n";
        fs::permissions(g_crontab, fs::perms::owner_all);
        ASSERT_EQ(service_->Init(office_.host.factory(), com::Variant()), S_OK);
        ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
        view_ = service_->view();
        frame_->window.show();
        view_->show();
    }
    void TearDown() override
    {
        service_->Destroy();
        CompanyDatabases::TearDown();
    }

    void select(std::initializer_list<long> clients)
    {
        std::vector<long> ids(clients);
        view_->m_wndList.SelectRowsFromIDs(ids);
    }
    // "operation:client:status" of the log, in order.
    std::string log()
    {
        return office_.office.rows("(SELECT r.qrp_Id, r.qrp_Operacja, s.qrs_IdKontrahent, s.qrs_Opis FROM qrp_Raport r "
                                   "LEFT JOIN qrp_RaportSzczegol s ON s.qrs_IdRaport = r.qrp_Id) AS wpisy",
                                   "qrp_Id, qrs_IdKontrahent");
    }
    // As the list shows a date.
    static std::string today()
    {
        char text[16] = {};
        const std::time_t now = std::time(nullptr);
        std::strftime(text, sizeof text, "%d.%m.%Y", std::localtime(&now));
        return text;
    }
    std::size_t archiveCount()
    {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(archives))
            count += entry.path().extension() == ".iar";
        return count;
    }

    com::ClassRegistration scheduler = com::registerClass<TestTaskManager>();
    com::ComPtr<com::ComObject<flg::testing::TestFrame>> frame_ = com::makeObject<flg::testing::TestFrame>();
    com::ComPtr<com::ComObject<DatabasesService>> service_ = com::makeObject<DatabasesService>();
    CBazySvcView* view_ = nullptr;
};

TEST_F(DatabasesView, ListsEveryClientWithItsDatabaseAndOffersTheCommandsByRowsAndSelection)
{
    EXPECT_EQ(describe(*view_->m_wndList.GetRS()), "1|Alfa 'Łódź'|30.11.2026|12.5|1|-\n2|-|-|-|-|-\n3|-|-|-|-|-\n");
    // The grid shows each column's own field: company, client, version, server, database.
    const QAbstractItemModel* grid = view_->m_wndList.Grid()->model();
    std::vector<std::string> shown;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->index(row, 3).data().toString() == "Alfa Sp. z o.o.")
            for (int column = 2; column <= 6; ++column)
                shown.push_back(grid->index(row, column).data().toString().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"Alfa 'Łódź'", "Alfa Sp. z o.o.", "12.5", "(local)", company}));
    select({2, 3});
    EXPECT_EQ(view_->BuildSelectionWhere(), "WHERE Ident IN ( -1, 2, 3 )");

    // A filter that keeps no client: no row, nothing selected.
    ASSERT_TRUE(selectLinkEntry(view_->m_wndFilter.item(kCtlFilterLinkStatus), 2));
    view_->RefreshData();
    EXPECT_EQ(view_->m_wndList.GetRS()->recordCount(), 0);
    EXPECT_EQ(view_->BuildSelectionWhere(), "WHERE Ident IN ( -1 )");
}

// The list opens sorted with its first client current and selected: the arrows move from there
// and the one-client backup has its client without a click.
TEST_F(DatabasesView, OpensWithTheFirstClientCurrentAndSelectedForTheKeysAndCommands)
{
    controls::CBaseGrid* grid = view_->m_wndList.Grid();
    const auto rowOf = [&](controls::ROWCOL row) -> long {
        com::Variant id;
        return SUCCEEDED(grid->GetIdFromRow(row, id)) ? id.converted(VT_I4).get<VT_I4>() : -1;
    };
    const auto selected = [&] {
        std::vector<long> ids;
        view_->m_wndList.GetSelectedRowIDs(ids);
        return ids;
    };
    ASSERT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(selected(), std::vector<long>{rowOf(1)});
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(selected(), std::vector<long>{rowOf(2)});
}

// The link-status list is emptied before its four entries go in, so filling it again doubles nothing.
TEST_F(DatabasesView, TheLinkStatusListHoldsItsFourEntriesHoweverOftenItIsFilled)
{
    controls::CFlgDataExchange dx{nullptr, &view_->m_wndFilter, "", false};
    QWidget* link = view_->m_wndFilter.item(kCtlFilterLinkStatus);
    for (int fill = 0; fill < 2; ++fill) {
        view_->m_wndFilter.FillLinkStatusList(dx);
        std::vector<std::string> texts;
        for (int i = 0; i < int(linkEntryIds(link).size()); ++i)
            texts.push_back(linkEntryText(link, i));
        EXPECT_EQ(texts, (std::vector<std::string>{"(dowolna)", "połączenie poprawne", "połączenie wadliwe",
                                                   "niezgodne punkty czasowe"}));
        EXPECT_EQ(linkEntryIds(link), (std::vector<long>{kAnyLinkStatus, 0, 1, 2}));
    }
}

TEST_F(DatabasesView, FilterStoresTheLinkStatusAfterTheClientListsChoicesAndForgetsOneItCannotShow)
{
    ASSERT_TRUE(selectLinkEntry(view_->m_wndFilter.item(kCtlFilterLinkStatus), 1));
    const auto stream = com::createMemoryStream();
    ASSERT_TRUE(view_->SaveViewConfig(stream.get()));
    std::vector<std::uint8_t> bytes = com::streamBytes(stream.get());
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 16, bytes.end()), (std::vector<std::uint8_t>{1, 0, 0, 0}));

    const struct {
        std::size_t size;
        std::uint8_t status;
        const char* where;
    } cases[] = {
        {20, 2, "qsb_Status=2"},
        {16, 0, "qsb_Status=2"},  // the client list's four values only: the link status stays
        {20, 4, ""},              // a value the filter does not offer becomes "any"
    };
    for (const auto& c : cases) {
        bytes[16] = c.status;
        ASSERT_TRUE(view_->LoadViewConfig(com::createMemoryStream({bytes.data(), c.size}).get(), 1));
        EXPECT_EQ(view_->m_wndFilter.GetWhere(), c.where) << int(c.status);
    }
    EXPECT_EQ(view_->m_wndFilter.m_nLinkStatus, kAnyLinkStatus);
}

// The archive goes where the user chooses in its dialog, and the restore offers it back; a backup
// the user cancels writes nothing and is logged as not made.
TEST_F(DatabasesView, BacksUpOneClientWhereTheUserChoosesAndRestoresItWithALogEntryEach)
{
    using login::testing::ArchiveDialogs;
    select({1});
    {
        const ArchiveDialogs cancelled(login::testing::ArchiveDialogAnswers::Folder(archives.string(), false));
        view_->OnArchiwizacjaPodmiotu();
    }
    EXPECT_EQ(archiveCount(), 0u);
    {
        const ArchiveDialogs chosen(login::testing::ArchiveDialogAnswers::Folder(archives.string()));
        view_->OnArchiwizacjaPodmiotu();
    }
    EXPECT_EQ(archiveCount(), 1u);
    // The commands leave the list to the change notices: the archive's date shows once it is read again.
    EXPECT_EQ(describe(*view_->m_wndList.GetRS()).find("1|Alfa 'Łódź'|" + today()), std::string::npos);
    companyExec("UPDATE pd_Firma SET fi_Nazwa = 'zmieniona'");
    view_->RefreshData();
    EXPECT_NE(describe(*view_->m_wndList.GetRS()).find("1|zmieniona|" + today()), std::string::npos);
    {
        ArchiveDialogs offered({});
        view_->OnDearchiwizacjaPodmiotu();
        EXPECT_EQ(offered.offeredFiles, std::vector<std::string>{(archives / (company + ".iar")).string()});
        EXPECT_EQ(offered.questions.size(), 1u) << "asked before the database is replaced";
    }
    EXPECT_NE(describe(*view_->m_wndList.GetRS()).find("1|zmieniona|"), std::string::npos);
    view_->RefreshData();
    EXPECT_NE(describe(*view_->m_wndList.GetRS()).find("1|Alfa 'Łódź'|"), std::string::npos);
    EXPECT_EQ(log(), "1|Archiwizacja|1|OPERACJA NIEUDANA|\n2|Archiwizacja|1|OK|\n3|Dearchiwizacja|NULL|NULL|\n");
}

// The host in the interface table, as the program registers it: where the backup manager finds the
// office when its caller (the sibling programs' administration object) gives it none.
class HostInTheTable {
public:
    explicit HostInTheTable(IUnknown* host)
    {
        com::interfaceTable().RegisterInterfaceInGlobal(host, IID_IUnknown, &cookie_);
        controls::PldGetProcessState()->m_dwGitCookie = cookie_;
    }
    ~HostInTheTable()
    {
        controls::PldGetProcessState()->m_dwGitCookie = 0;
        com::interfaceTable().RevokeInterfaceFromGlobal(cookie_);
    }
    HostInTheTable(const HostInTheTable&) = delete;
    HostInTheTable& operator=(const HostInTheTable&) = delete;

private:
    std::uint32_t cookie_ = 0;
};

// What a killed run left goes with the next backup and the next restore of one client, and each says
// so in the office's operation log beside its own entry.
TEST_F(DatabasesView, WhatAKilledRunLeftGoesWithOneClientsBackupAndRestoreAndTheLogSaysSo)
{
    const HostInTheTable host(office_.host.instance());
    const auto leaveKilledArchive = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            const base::WorkFolder partial(archives, ".qx-zapis-");
            ::raise(SIGKILL);
        }
        ::waitpid(child, nullptr, 0);
    };
    select({1});
    leaveKilledArchive();
    {
        const login::testing::ArchiveDialogs chosen(login::testing::ArchiveDialogAnswers::Folder(archives.string()));
        view_->OnArchiwizacjaPodmiotu();
    }
    leaveKilledArchive();
    {
        const login::testing::ArchiveDialogs offered({});
        view_->OnDearchiwizacjaPodmiotu();
    }
    const std::string removed = "|Usunięcie pozostałości przerwanych operacji|-1|Usunięto folder roboczy przerwanej "
                                "archiwizacji lub dearchiwizacji „" + (archives / ".qx-zapis-").string();
    const std::string written = log();
    const auto line = [&](std::size_t n) {
        std::size_t at = 0;
        for (std::size_t k = 0; k < n; ++k)
            at = written.find('\n', at) + 1;
        return written.substr(at, written.find('\n', at) - at);
    };
    EXPECT_EQ(line(0), "1|Archiwizacja|1|OK|") << written;
    EXPECT_TRUE(line(1).starts_with("2" + removed)) << written;
    EXPECT_EQ(line(2), "3|Dearchiwizacja|NULL|NULL|") << written;
    EXPECT_TRUE(line(3).starts_with("4" + removed)) << written;
    for (const auto& entry : fs::directory_iterator(archives))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// A restore dialog closed before any restore ran changed nothing: its entry gets no failed row. One
// closed after its restore failed is logged as failed.
TEST_F(DatabasesView, ARestoreGivenUpIsNoFailureAndOneThatFailedIs)
{
    using login::testing::ArchiveDialogAnswers;
    select({1});
    {
        ArchiveDialogAnswers escape;
        escape.ok = false;
        const login::testing::ArchiveDialogs cancelled(escape);
        view_->OnDearchiwizacjaPodmiotu();
    }
    const fs::path notADump = archives / "zepsuta.bak";
    std::ofstream(notADump) << "to nie jest kopia bazy danych";
    {
        login::testing::ArchiveDialogs failed(ArchiveDialogAnswers::File(notADump.string()));
        view_->OnDearchiwizacjaPodmiotu();
        EXPECT_EQ(failed.tips.size(), 1u) << "the dialog told why it failed";
    }
    EXPECT_EQ(log(), "1|Dearchiwizacja|NULL|NULL|\n2|Dearchiwizacja|1|OPERACJA NIEUDANA|\n");
    EXPECT_NE(describe(*view_->m_wndList.GetRS()).find("1|Alfa 'Łódź'|"), std::string::npos) << "nothing replaced";
}

// With several clients selected the restore is offered, and restores the first of the selection only.
TEST_F(DatabasesView, RestoreIsOfferedForSeveralSelectedClientsAndRestoresTheFirst)
{
    struct Enabled : ui::CommandUpdate {
        void enable(bool on) override
        {
            enableChanged = true;
            enabled = on;
        }
        bool enabled = false;
    };
    select({1, 2});
    Enabled update;
    update.id = ID_DEARCHIWIZACJA_PODMIOTU;
    update.doUpdate(*view_, true);
    EXPECT_TRUE(update.enabled);

    const auto selection = view_->OpenSelectedDatabases();
    ASSERT_EQ(selection->recordCount(), 2);
    const long first = selection->fields()["Ident"].value().converted(VT_I4).get<VT_I4>();
    login::testing::ArchiveDialogAnswers escape;
    escape.ok = false;
    {
        const login::testing::ArchiveDialogs cancelled(escape);
        view_->OnDearchiwizacjaPodmiotu();
    }
    // Client 1's restore is given up in its dialog; client 2's fails at its log-in.
    EXPECT_EQ(log(), first == 1 ? "1|Dearchiwizacja|NULL|NULL|\n" : "1|Dearchiwizacja|2|OPERACJA NIEUDANA|\n");
}

// Several clients are backed up in a progress dialog over the frame's window.
TEST_F(DatabasesView, SeveralClientsAreBackedUpInADialogOverTheFramesWindow)
{
    struct ParentOfTheProgress : QObject {
        QWidget* parent = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && dynamic_cast<CMultiBackupDlg*>(watched))
                parent = static_cast<QWidget*>(watched)->parentWidget();
            return false;
        }
    } seen;
    qApp->installEventFilter(&seen);
    select({1, 2});
    {
        const login::testing::ArchiveDialogs chosen(login::testing::ArchiveDialogAnswers::Folder(archives.string()));
        view_->OnArchiwizacjaPodmiotu();
    }
    qApp->removeEventFilter(&seen);
    EXPECT_EQ(seen.parent, &frame_->window);
}

// A backup of several clients leaves its results in the operation log and the list to the change
// notices: no message after the run, the list not read again.
TEST_F(DatabasesView, SeveralClientsBackedUpLeaveTheirResultsToTheLogAlone)
{
    office_.exec("UPDATE qkh__Kontrahent SET qkh_BazaPodmiotu = 'nie_ma_takiej_bazy' WHERE qkh_Id = 2");
    auto recording = std::make_unique<app::testing::RecordingProgress>();
    const auto& tips = recording->tips;
    office_.host.app.m_pProgress = std::move(recording);
    select({1, 2});
    const ado::testing::CountedStatements listReads(office_.office.database, "vwBazy");
    {
        const login::testing::ArchiveDialogs chosen(login::testing::ArchiveDialogAnswers::Folder(archives.string()));
        view_->OnArchiwizacjaPodmiotu();
    }
    EXPECT_EQ(log(), "1|Archiwizacja|1|OK|\n1|Archiwizacja|2|OPERACJA NIEUDANA|\n");
    EXPECT_TRUE(controls::CBalloonHelp::OpenBalloons().empty());
    EXPECT_TRUE(tips.empty());
    EXPECT_EQ(listReads.count(), 0);
}

// Stand-ins that fail where a command cannot go on: the backup settings, the log's entry, the restore.
class RefusingBackupManager : public com::Implements<IDbBackupMan, com::SupportsErrorInfo<IDbBackupMan>> {
public:
    static constexpr CLSID clsid = CLSID_CoDbBackupMan;
    HRESULT PutWorkingFolder(const char*) override { return E_NOTIMPL; }
    HRESULT PutMaxSectorsPerVolume(unsigned long) override { return E_NOTIMPL; }
    HRESULT PutOverwrite(long) override { return E_NOTIMPL; }
    HRESULT Backup(const char*, const char*, const char*, const char*, const char*, long, const char*,
                   const char*) override
    {
        return E_NOTIMPL;
    }
    HRESULT BackupUI(IUnknown*, const char*, const char*, const char*, long, const char*, const char*) override
    {
        return E_NOTIMPL;
    }
    HRESULT BackupParamsUI(IUnknown*, com::Bstr*, com::Bstr*, ArchNameType*, com::Bstr*, long*, long*, unsigned int*,
                           long*, PasswordType*, com::Bstr*) override
    {
        return com::reportError(E_FAIL, "Ustawienia archiwizacji niedostępne.", IDbBackupMan::iid);
    }
    HRESULT Restore(const char*, const char*, const char*, const char*, const char*, long) override { return E_NOTIMPL; }
    HRESULT RestoreUI(IUnknown*, const char*, const char*, const char*, long, const char*, const char*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Compress(long) override { return E_NOTIMPL; }
    HRESULT Decompress(const char*, const char*) override { return E_NOTIMPL; }
    HRESULT Abort(long) override { return E_NOTIMPL; }
    HRESULT GenerateTmpDir(const char*, com::Bstr*) override { return E_NOTIMPL; }
    HRESULT UpdateBackupInfo(const char*, const char*, const char*, const char*, long, const char*) override
    {
        return E_NOTIMPL;
    }
};
class RefusingLog : public com::Implements<IRaport, com::SupportsErrorInfo<IRaport>> {
public:
    static constexpr CLSID clsid = CLSID_CoRaport;
    HRESULT Init(IUnknown*) override { return S_OK; }
    HRESULT NowaOperacja(const char*, const char*, long*) override
    {
        return com::reportError(E_FAIL, "Dziennik operacji niedostępny.", IRaport::iid);
    }
    HRESULT DodajSzczegol(long, long, const char*) override { return E_NOTIMPL; }
    HRESULT UstawStatusy(long, const char*) override { return E_NOTIMPL; }
    HRESULT put_Connection(IDispatch*) override { return E_NOTIMPL; }
    HRESULT put_IdUzytkownik(long) override { return E_NOTIMPL; }
    HRESULT put_Data(DATE) override { return E_NOTIMPL; }
};
class RefusingRestore : public interfaces::testing::AdminStandIn<> {
public:
    HRESULT Odtworz(const char*) override
    {
        return com::reportError(E_FAIL, "Brak archiwum do odtworzenia.", IFirmyQX::iid);
    }
};

// A failure a backup or restore command ends on ends it silently: nothing for the user, no error-log
// line, and the operation log keeps what the command wrote before it.
TEST_F(DatabasesView, ACommandEndedByAFailureEndsSilently)
{
    auto recording = std::make_unique<app::testing::RecordingProgress>();
    const auto& tips = recording->tips;
    office_.host.app.m_pProgress = std::move(recording);
    const struct {
        const char* name;
        std::function<com::ClassRegistration()> standIn;
        std::vector<long> clients;
        bool restore;
        const char* cause;
        const char* log;
    } cases[] = {
        {"log of one backup", [] { return com::registerClass<RefusingLog>(); }, {1}, false,
         "Dziennik operacji niedostępny.", ""},
        {"log of a restore", [] { return com::registerClass<RefusingLog>(); }, {1}, true,
         "Dziennik operacji niedostępny.", ""},
        {"restore", [] { return com::registerClass<RefusingRestore>(); }, {1}, true, "Brak archiwum do odtworzenia.",
         "|Dearchiwizacja|1|OPERACJA NIEUDANA|\n"},
        // Selections only grow from here on.
        {"settings of several", [] { return com::registerClass<RefusingBackupManager>(); }, {1, 2}, false,
         "Ustawienia archiwizacji niedostępne.", ""},
        // Last: the office keeps no selection view after it.
        {"selection",
         [this] {
             office_.exec("DROP VIEW vwBazyPodmiotow CASCADE");
             return com::ClassRegistration();
         },
         {1}, true, "vwbazypodmiotow", "|Dearchiwizacja|NULL|NULL|\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = log();
        const com::ClassRegistration standIn = c.standIn();
        view_->m_wndList.SelectRowsFromIDs(c.clients);
        const controls::testing::LoggedWarnings warnings;
        // A dialog that opens all the same is given up.
        login::testing::ArchiveDialogAnswers giveUp;
        giveUp.ok = false;
        const login::testing::ArchiveDialogs anyDialog(giveUp);
        if (c.restore)
            view_->OnDearchiwizacjaPodmiotu();
        else
            view_->OnArchiwizacjaPodmiotu();
        EXPECT_TRUE(tips.empty());
        EXPECT_TRUE(controls::CBalloonHelp::OpenBalloons().empty());
        EXPECT_EQ(std::ranges::count_if(warnings.collected(),
                                        [&](const std::string& line) { return line.find(c.cause) != line.npos; }),
                  0)
            << (warnings.collected().empty() ? "" : warnings.collected().back());
        const std::string written = log().substr(before.size());
        EXPECT_EQ(written.substr(std::min(written.find('|'), written.size())), c.log);
        EXPECT_EQ(archiveCount(), 0u);
    }
}

// The schedule's dialog or its removal failing says nothing to the user; only the removal, whose failure
// nothing else answers, logs its cause.
bool g_refuseDelete = false;
TEST_F(DatabasesView, AScheduleThatCannotBeChangedOrRemovedShowsNothing)
{
    struct RefusingTaskManager : TestTaskManager {
        HRESULT EditTask(IUnknown*, QWidget*, const char*) override
        {
            return com::reportError(E_FAIL, "Harmonogram niedostępny.", IComplexBackupTaskManager::iid);
        }
        HRESULT DeleteTask(const char* name) override
        {
            return g_refuseDelete ? com::reportError(E_FAIL, "Zadanie zablokowane.", IComplexBackupTaskManager::iid)
                                  : TestTaskManager::DeleteTask(name);
        }
    };
    service_->Destroy();
    scheduler.revoke();
    scheduler = com::registerClass<RefusingTaskManager>();
    ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
    view_ = service_->view();
    auto recording = std::make_unique<app::testing::RecordingProgress>();
    const auto& tips = recording->tips;
    office_.host.app.m_pProgress = std::move(recording);
    view_->m_askYesNo = [](const std::string&) { return true; };
    const controls::testing::LoggedWarnings warnings;
    view_->OnHarmonogramDodaj();
    view_->OnHarmonogramEdytuj();
    g_refuseDelete = true;
    view_->OnHarmonogramUsun();
    g_refuseDelete = false;
    EXPECT_TRUE(tips.empty());
    const auto logged = [&](const char* cause) {
        return std::ranges::count_if(warnings.collected(),
                                     [&](const std::string& line) { return line.find(cause) != line.npos; });
    };
    std::string all;
    for (const std::string& line : warnings.collected())
        all += line + "\n";
    EXPECT_EQ(logged("Harmonogram niedostępny."), 0) << "the new schedule's dialog and the change:\n" << all;
    EXPECT_EQ(logged("Zadanie zablokowane."), 1) << "the removal";
    EXPECT_FALSE(view_->HasScheduledBackup());
}

// The list is rebuilt when the log announces an entry (every backup writes one) and on a refresh:
// the clients selected stay selected, so that the next command hits them again.
TEST_F(DatabasesView, TheSelectedClientsStaySelectedWhenTheListIsRebuilt)
{
    const std::function<void()> rebuilds[] = {
        [&] { view_->OnFrameEvent(CLSID_CoRaport, 1, com::Variant(std::int32_t(1))); },
        [&] { view_->RefreshData(); },
    };
    for (const std::vector<long>& chosen : {std::vector<long>{3}, std::vector<long>{2, 3}})
        for (const auto& rebuild : rebuilds) {
            view_->m_wndList.SelectRowsFromIDs(chosen);
            rebuild();
            std::vector<long> selected;
            view_->m_wndList.GetSelectedRowIDs(selected);
            std::ranges::sort(selected);
            EXPECT_EQ(selected, chosen);
            com::Variant current;
            ASSERT_TRUE(view_->m_wndList.Grid()->GetID(current));
            EXPECT_EQ(current.converted(VT_I4).get<VT_I4>(), chosen.front()) << "the current row is a chosen one";
        }
}

// F5 and "Odśwież" refill the filter's lists and rebuild the list with them; a log entry rebuilds it:
// each reads the list once.
TEST_F(DatabasesView, EachReportedChangeReadsTheListOnce)
{
    const ado::testing::CountedStatements listReads(office_.office.database, "vwBazy");
    const auto refresh = com::ComPtr<IFlgRefresh>(service_.get());
    const std::pair<CLSID, long> changes[] = {{GUID_NULL, 0}, {CLSID_CoRaport, 1}};
    for (const auto& [clsid, kind] : changes) {
        const long before = listReads.count();
        ASSERT_EQ(refresh->Refresh(clsid, kind, com::Variant()), S_OK);
        EXPECT_EQ(listReads.count() - before, 1) << kind;
        EXPECT_EQ(view_->m_wndList.GetRS()->recordCount(), 3) << kind;
    }
}

// A database out of reach is logged as failed and leaves the list as it was. A client without a
// database is not backed up at all; its restore opens its entry before the selection is read, and
// the entry stays without a row.
TEST_F(DatabasesView, AClientWhoseDatabaseIsOutOfReachIsLoggedAsFailedAndOneWithoutADatabaseOnlyOpensTheRestore)
{
    select({2});
    {
        const ado::testing::CountedStatements listReads(office_.office.database, "vwBazy");
        view_->OnArchiwizacjaPodmiotu();
        EXPECT_EQ(listReads.count(), 0);
    }
    view_->OnDearchiwizacjaPodmiotu();
    select({3});
    view_->OnArchiwizacjaPodmiotu();
    view_->OnDearchiwizacjaPodmiotu();
    EXPECT_EQ(archiveCount(), 0u);
    EXPECT_EQ(log(), "1|Archiwizacja|2|OPERACJA NIEUDANA|\n2|Dearchiwizacja|2|OPERACJA NIEUDANA|\n"
                     "3|Dearchiwizacja|NULL|NULL|\n");
}

// An administration object that writes down how it was logged on; its databases never open.
class LoggedOnAdmin : public interfaces::testing::AdminStandIn<> {
public:
    static inline std::string calls;

    HRESULT put_Serwer(const char* server) override { return note("Serwer=" + std::string(server)); }
    HRESULT put_Uzytkownik(const char* user) override { return note("Uzytkownik=" + std::string(user)); }
    HRESULT put_Haslo(const char*) override { return note("Haslo"); }
    HRESULT put_AutWindows(long windows) override { return note("AutWindows=" + std::to_string(windows)); }
    HRESULT Otworz(const char*, IFirmaQX**) override
    {
        note("Otworz");
        return E_FAIL;
    }
    HRESULT Odtworz(const char*) override { return note("Odtworz"); }

private:
    static HRESULT note(const std::string& call)
    {
        calls += call + " ";
        return S_OK;
    }
};

// With the system's log-in the administration object is given the server and the flag only; with a
// database log-in the flag, then the user and the password.
TEST_F(DatabasesView, OneClientsDatabaseIsReachedWithItsOwnKindOfLogIn)
{
    const com::ClassRegistration admin = com::registerClass<LoggedOnAdmin>();
    office_.exec("UPDATE qkh__Kontrahent SET qkh_SQLHaslo = '' WHERE qkh_Id = 2");
    const struct {
        long client;
        const char* calls;
    } cases[] = {{1, "Serwer=(local) AutWindows=1 "}, {2, "Serwer=(local) AutWindows=0 Uzytkownik=ktos Haslo "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client);
        select({c.client});
        LoggedOnAdmin::calls.clear();
        view_->OnArchiwizacjaPodmiotu();
        EXPECT_EQ(LoggedOnAdmin::calls, std::string(c.calls) + "Otworz ");
        LoggedOnAdmin::calls.clear();
        view_->OnDearchiwizacjaPodmiotu();
        // Nothing more: the command does not read the list again.
        EXPECT_EQ(LoggedOnAdmin::calls, std::string(c.calls) + "Odtworz ");
    }
}

// An administration object that cannot log on to the client's server.
class RefusingLogOn : public interfaces::testing::AdminStandIn<> {
public:
    HRESULT get_Firmy(IFirmyQX**) override { return E_ACCESSDENIED; }
};

// A backup of one client that cannot log on to its server ends before the log has an entry, with no
// word; only a database that does not open is told and logged as failed.
TEST_F(DatabasesView, OneClientsBackupThatCannotLogOnEndsBeforeItsLogEntry)
{
    const com::ClassRegistration admin = com::registerClass<RefusingLogOn>();
    select({1});
    view_->OnArchiwizacjaPodmiotu();
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(controls::CBalloonHelp::OpenBalloons().empty());
}

// The list stretches its columns to the window, each in proportion to its designed width: the
// archive date is half as wide as the company's name, the group a fifth.
TEST_F(DatabasesView, TheArchiveDateAndTheGroupHaveTheirDesignedWidths)
{
    controls::CBaseCustGridCfg* cfg = view_->m_wndList.GetCfg();
    ASSERT_NE(cfg, nullptr);
    const auto width = [cfg](int id) { return double(cfg->GetColumnInfo(int(cfg->GetIndexFromColumnID(id)))->nWidth); };
    ASSERT_GT(width(4), 0);
    EXPECT_NEAR(width(9) / width(4), 0.5, 0.06);
    EXPECT_NEAR(width(13) / width(4), 0.2, 0.06);
}

// The conversion closes its log entry, whose notice rebuilds the list: the command itself reads
// nothing, also when the user gives the conversion up.
class GivenUpConversion : public com::Implements<IComplexUpgrade, IReportCreator> {
public:
    static constexpr CLSID clsid = CLSID_CoComplexUpgrade;
    HRESULT Init(IUnknown*) override { return initialised; }
    HRESULT Upgrade(IDispatch*) override { return E_NOTIMPL; }
    HRESULT UpgradeUI() override { return S_FALSE; }
    HRESULT Abort() override { return S_OK; }
    HRESULT EnableReport(BOOL) override { return S_OK; }
    static inline HRESULT initialised = S_OK;
};

TEST_F(DatabasesView, ConversionLeavesTheListToTheChangeNotices)
{
    const com::ClassRegistration conversion = com::registerClass<GivenUpConversion>();
    const ado::testing::CountedStatements listReads(office_.office.database, "vwBazy");
    view_->OnKonwersja();
    EXPECT_EQ(listReads.count(), 0);
}

// An object made for the bulk backup's class that is no complex backup.
struct MissingBackup : com::Implements<IComplexUpgrade> {
    static constexpr CLSID clsid = CLSID_CoComplexBackup;
    HRESULT Init(IUnknown*) override { return S_OK; }
    HRESULT Upgrade(IDispatch*) override { return E_NOTIMPL; }
    HRESULT UpgradeUI() override { return S_OK; }
    HRESULT Abort() override { return S_OK; }
};

// A conversion or a bulk backup whose object cannot be made or started, and a list that cannot be
// read, raise their errors to the command's caller: the view shows nothing of its own, and the list
// keeps its rows.
TEST_F(DatabasesView, WhatFailsBeforeAWizardOpensAndAListThatCannotBeReadGoToTheCaller)
{
    auto recording = std::make_unique<app::testing::RecordingProgress>();
    const auto& tips = recording->tips;
    office_.host.app.m_pProgress = std::move(recording);
    {
        const com::ClassRegistration conversion = com::registerClass<GivenUpConversion>();
        GivenUpConversion::initialised = E_ACCESSDENIED;
        EXPECT_THROW(view_->OnKonwersja(), com::ComError);
        GivenUpConversion::initialised = S_OK;
    }
    {
        const com::ClassRegistration backup = com::registerClass<MissingBackup>();
        try {
            view_->OnArchiwizacjaZbiorcza();
            ADD_FAILURE() << "an object without the backup's interface raises";
        } catch (const com::ComError& e) {
            EXPECT_EQ(e.error(), E_POINTER);
        }
    }
    office_.exec("ALTER VIEW vwBazy RENAME TO vwBazyUkryty");
    EXPECT_THROW(view_->RefreshData(), base::Error);
    office_.exec("ALTER VIEW vwBazyUkryty RENAME TO vwBazy");
    EXPECT_EQ(view_->m_wndList.GetRS()->recordCount(), 3);
    EXPECT_TRUE(tips.empty());
}

// The view is made with its task manager: without one it does not open. A schedule that cannot be
// added is written to the log, and the user is not asked about a dialog that never opened.
TEST_F(DatabasesView, TheScheduleCommandsNeedTheTaskManager)
{
    auto recording = std::make_unique<app::testing::RecordingProgress>();
    const auto& tips = recording->tips;
    office_.host.app.m_pProgress = std::move(recording);
    std::ofstream(g_crontab) << "#!/bin/sh\ncase \"$1\" in -l) exit 0 ;; esac\ncat > /dev/null\nexit 1\n";
    view_->OnHarmonogramDodaj();
    EXPECT_TRUE(tips.empty());
    EXPECT_FALSE(view_->HasScheduledBackup());

    service_->Destroy();
    scheduler.revoke();
    {
        // A scheduler that cannot be made, whatever the plug-ins installed beside the program offer.
        struct UnavailableTaskManager : complex::CoComplexBackupTaskManager {
            UnavailableTaskManager() { throw base::Error(E_OUTOFMEMORY, "Harmonogram jest niedostępny."); }
        };
        const com::ClassRegistration unavailable = com::registerClass<UnavailableTaskManager>();
        EXPECT_EQ(service_->Create(frame_.get(), office_.host.instance()), E_POINTER);
    }
    scheduler = com::registerClass<TestTaskManager>();
    ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
    view_ = service_->view();
}

TEST_F(DatabasesView, AUserWithoutTheRightsLogsNothing)
{
    office_.host.denyRight(kRightBackupClient);
    office_.host.denyRight(kRightRestoreClient);
    select({1});
    view_->OnArchiwizacjaPodmiotu();
    view_->OnDearchiwizacjaPodmiotu();
    EXPECT_EQ(archiveCount(), 0u);
    EXPECT_EQ(log(), "");
}

// A user without the rights clicks each link of the title while the list has the focus: each refusal
// points at the link he clicked, as his keys' refusals point at the list's current row.
TEST_F(DatabasesView, ARefusalOfATitleLinksCommandPointsAtTheLink)
{
    auto recording = std::make_unique<app::testing::RecordingProgress>();
    const auto& anchors = recording->anchors;
    office_.host.app.m_pProgress = std::move(recording);
    // The frame hands a link's command to its active view; here the view is the main window itself,
    // until the test ends however it ends.
    struct MainWindow {
        explicit MainWindow(QWidget* window) { ui::Application::instance()->setMainWindow(window); }
        ~MainWindow() { ui::Application::instance()->setMainWindow(nullptr); }
    } mainWindow(view_);
    select({1});
    QApplication::setActiveWindow(view_->window());
    view_->m_wndList.Grid()->setFocus();
    const std::pair<UINT, long> links[] = {{ID_ARCHIWIZACJA_ZBIORCZA, kRightBackupMany},
                                           {ID_ARCHIWIZACJA_PODMIOTU, kRightBackupClient},
                                           {ID_DEARCHIWIZACJA_ZBIORCZA, kRightRestoreMany},
                                           {ID_DEARCHIWIZACJA_PODMIOTU, kRightRestoreClient},
                                           {ID_KONWERSJA, kRightConversion}};
    for (const auto& [command, right] : links) {
        SCOPED_TRACE(command);
        office_.host.denyRight(right);
        QWidget* link = view_->m_wndTitle.item(static_cast<int>(command));
        ASSERT_NE(link, nullptr);
        NMHDR click{link, command, flg::FLG_LINKN_ACTIVATE};
        const std::size_t before = anchors.size();
        ui::sendMessage(&view_->m_wndTitle, WM_NOTIFY, command, ui::toLParam(&click));
        ASSERT_EQ(anchors.size(), before + 1);
        EXPECT_EQ(anchors.back().window, link);
    }
    EXPECT_EQ(archiveCount(), 0u);
    EXPECT_EQ(log(), "");
}

// A scheduler that cannot be asked: the schedule is not looked for and can be added. One that is not
// active answers a success code: the schedule is looked for.
long g_taskSearches = 0;
HRESULT g_schedulerStart = S_OK;
class AskedScheduler : public TestTaskManager {
public:
    HRESULT StartTaskManager() override { return g_schedulerStart; }
    HRESULT FindTask(const char*) override
    {
        ++g_taskSearches;
        return S_OK;
    }
};

TEST_F(DatabasesView, TheScheduleIsLookedForOnlyWhenTheSchedulerAnswers)
{
    service_->Destroy();
    scheduler.revoke();
    const struct {
        HRESULT start;
        long searches;
        bool scheduled;
    } cases[] = {{E_ACCESSDENIED, 0, false}, {complex::kSchedulerNotActive, 1, true}, {S_OK, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const com::ClassRegistration asked = com::registerClass<AskedScheduler>();
        g_schedulerStart = c.start;
        g_taskSearches = 0;
        ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
        view_ = service_->view();
        EXPECT_EQ(g_taskSearches, c.searches);
        EXPECT_EQ(view_->HasScheduledBackup(), c.scheduled);
        service_->Destroy();
    }
    scheduler = com::registerClass<TestTaskManager>();
    ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
    view_ = service_->view();
}

TEST_F(DatabasesView, ScheduleAddedThenCancelledIsGoneAndRemovalAsksFirst)
{
    EXPECT_FALSE(view_->HasScheduledBackup());
    // The task's dialog is closed without confirming: the new task goes again.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    view_->OnHarmonogramDodaj();
    EXPECT_FALSE(view_->HasScheduledBackup());
    EXPECT_FALSE(complex::CronTable(g_crontab).Find(kBackupTaskName));

    std::ofstream(archives / "z.cti") << "x"; // the task's settings, confirmed once
    complex::CronTable(g_crontab).Add({kBackupTaskName, complex::backupRunnerPath(), archives / "z.cti", {}, false});
    service_->Destroy();
    ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
    view_ = service_->view();
    EXPECT_TRUE(view_->HasScheduledBackup()) << "found when the view is made";
    std::vector<std::string> questions;
    bool answer = false;
    view_->m_askYesNo = [&](const std::string& text) {
        questions.push_back(text);
        return answer;
    };
    view_->OnHarmonogramUsun();
    EXPECT_TRUE(view_->HasScheduledBackup());
    answer = true;
    view_->OnHarmonogramUsun();
    EXPECT_FALSE(view_->HasScheduledBackup());
    EXPECT_FALSE(complex::CronTable(g_crontab).Find(kBackupTaskName));
    EXPECT_FALSE(std::filesystem::exists(archives / "z.cti")) << "the settings go with the task";
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], "Harmonogram zostanie usunięty!\nWszystkie ustawienia harmonogramu zostaną utracone!\n"
                            "Czy kontynuować?");
}

TEST_F(DatabasesView, WithoutARunningSchedulerSettingAScheduleSaysItWillNotRun)
{
    g_cronRunning = false;
    service_->Destroy();
    ASSERT_EQ(service_->Create(frame_.get(), office_.host.instance()), S_OK);
    view_ = service_->view();
    g_cronRunning = true;
    // The warning first, then the task's dialog, closed without confirming. The answers stop when
    // the command has returned.
    struct Answers {
        std::vector<std::string> warnings;
        bool done = false;
    };
    const auto answers = std::make_shared<Answers>();
    const std::function<void()> answer = [answers, &answer] {
        if (answers->done)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answers->warnings.push_back(box->text().toStdString());
            box->accept();
            QTimer::singleShot(0, answer);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            QTimer::singleShot(10, answer);
        }
    };
    QTimer::singleShot(0, answer);
    view_->OnHarmonogramDodaj();
    answers->done = true;
    EXPECT_EQ(answers->warnings, std::vector<std::string>{complex::cronDaemonMissingMessage()});
    EXPECT_FALSE(view_->HasScheduledBackup());
}

TEST(MultiBackupNames, ArchiveNameByNameType)
{
    const std::time_t now = [] {
        std::tm local{};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 11;
        local.tm_mday = 3;
        local.tm_hour = 7;
        local.tm_min = 5;
        local.tm_isdst = -1;
        return std::mktime(&local);
    }();
    long sequence = 1;
    const struct {
        long type;
        std::string name;
    } cases[] = {{antPdmName, "firma"},          {antPdmNameAndDate, "firma_202612030705"},
                 {antUserName, "kopia_1"},       {antUserName, "kopia_2"},
                 {antPdmNameAndDate, "firma_202612030705"}};
    for (const auto& c : cases)
        EXPECT_EQ(CMultiBackupDlg::ArchiveName(c.type, "firma", "kopia", sequence, now), c.name) << c.type;
    EXPECT_EQ(sequence, 3) << "only the user's names are numbered";
    EXPECT_THROW(CMultiBackupDlg::ArchiveName(7, "firma", "kopia", sequence, now), base::Error)
        << "an unknown name type ends the run rather than naming every archive wrongly";
}

// A multi-client backup dialog for the selected clients, with its log entry open.
class MultiBackup : public DatabasesView {
protected:
    void prepare(CMultiBackupDlg& dialog, std::initializer_list<long> clients)
    {
        select(clients);
        const auto rows = view_->OpenSelectedDatabases();
        ASSERT_EQ(rows->recordCount(), long(clients.size()));
        ASSERT_EQ(com::createInstance(CLSID_CoRaport, nullptr, IRaport::iid, raport.putVoid()), S_OK);
        ASSERT_EQ(raport->Init(office_.host.instance()), S_OK);
        long entry = 0;
        ASSERT_EQ(raport->NowaOperacja("Archiwizacja", "", &entry), S_OK);
        ASSERT_EQ(com::createInstance(CLSID_CoDbBackupMan, nullptr, IDbBackupMan::iid, dialog.m_pBackupMan.putVoid()),
                  S_OK);
        dialog.m_pRaport = raport;
        dialog.m_nOperation = entry;
        dialog.m_pDatabases = rows;
        dialog.m_settings.archiveFolder = archives.string();
        dialog.m_settings.workingFolder = archives.string();
        dialog.m_settings.nameType = antUserName;
        dialog.m_settings.archiveUserName = "kopia";
        dialog.m_settings.overwrite = true;
        dialog.m_settings.userName = "Szef";
    }

    com::ComPtr<IRaport> raport;
};

// Two clients backed up one after another: the first gets its archive and "OK", the second, whose
// database is gone, "OPERACJA NIEUDANA" with its cause, and the run goes on to its end.
TEST_F(MultiBackup, LogsEachAndGoesOnPastAFailure)
{
    office_.exec("UPDATE qkh__Kontrahent SET qkh_BazaPodmiotu = 'nie_ma_takiej_bazy' WHERE qkh_Id = 2");
    CMultiBackupDlg dialog(nullptr);
    prepare(dialog, {1, 2});
    const controls::testing::LoggedWarnings warnings;
    struct {
        std::string message;
        int overall = -1, overallOf = -1;
    } shownAtTheEnd;
    QObject::connect(&dialog, &QDialog::finished, [&] {
        shownAtTheEnd.message = ui::windowText(dialog.item(11017));
        if (const auto* overall = qobject_cast<QProgressBar*>(dialog.item(7009)))
            shownAtTheEnd = {shownAtTheEnd.message, overall->value(), overall->maximum()};
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);

    EXPECT_TRUE(fs::exists(archives / "kopia_1.iar"));
    EXPECT_FALSE(fs::exists(archives / "kopia_2.iar"));
    ASSERT_EQ(warnings.collected().size(), 1u) << "the failure's cause goes to the error log";
    EXPECT_NE(warnings.collected()[0].find("Beta"), std::string::npos) << warnings.collected()[0];
    EXPECT_NE(warnings.collected()[0].find("nie_ma_takiej_bazy"), std::string::npos) << warnings.collected()[0];
    EXPECT_EQ(log(), "1|Archiwizacja|1|OK|\n1|Archiwizacja|2|OPERACJA NIEUDANA|\n");
    view_->RefreshData();
    EXPECT_NE(describe(*view_->m_wndList.GetRS()).find("1|Alfa 'Łódź'|" + today()), std::string::npos)
        << "the list shows the date the backup recorded: " << describe(*view_->m_wndList.GetRS());
    // The manager's messages reached the dialog's line; the run's bar counts the databases, not the
    // manager's own total.
    EXPECT_NE(shownAtTheEnd.message, "...");
    EXPECT_EQ(shownAtTheEnd.overall, 2);
    EXPECT_EQ(shownAtTheEnd.overallOf, 2);
}

// A database whose date of the last archive cannot be recorded is still backed up and logged "OK".
TEST_F(MultiBackup, ADateThatCannotBeRecordedLeavesTheBackupOk)
{
    companyExec("DROP TABLE pd_Parametr");
    CMultiBackupDlg dialog(nullptr);
    prepare(dialog, {1});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(fs::exists(archives / "kopia_1.iar"));
    EXPECT_EQ(log(), "1|Archiwizacja|1|OK|\n");
}

// A run that an error breaks off (here a list without "Ident", read after each database's backup)
// ends with what its last backup or compression gave: S_OK when none failed or none ran, the failure
// of a database that was not backed up.
// A log that refuses a client's row ends the run there: the next client is not backed up.
class RowRefusingLog : public com::Implements<IRaport> {
public:
    static inline int rows = 0;
    HRESULT Init(IUnknown*) override { return S_OK; }
    HRESULT NowaOperacja(const char*, const char*, long* id) override
    {
        *id = 1;
        return S_OK;
    }
    HRESULT DodajSzczegol(long, long, const char*) override
    {
        ++rows;
        return E_ACCESSDENIED;
    }
    HRESULT UstawStatusy(long, const char*) override { return S_OK; }
    HRESULT put_Connection(IDispatch*) override { return S_OK; }
    HRESULT put_IdUzytkownik(long) override { return S_OK; }
    HRESULT put_Data(DATE) override { return S_OK; }
};

TEST_F(MultiBackup, ARowTheLogRefusesEndsTheRun)
{
    CMultiBackupDlg dialog(nullptr);
    prepare(dialog, {1, 2});
    dialog.m_pRaport = com::makeObject<RowRefusingLog>();
    RowRefusingLog::rows = 0;
    const controls::testing::LoggedWarnings warnings;
    dialog.DoModal();
    EXPECT_EQ(RowRefusingLog::rows, 1) << "the second client was not backed up";
    EXPECT_EQ(archiveCount(), 1u);
}

TEST_F(MultiBackup, ARunBrokenOffEndsWithItsLastStepsResult)
{
    office_.exec("UPDATE qkh__Kontrahent SET qkh_BazaPodmiotu = 'nie_ma_takiej_bazy' WHERE qkh_Id = 2");
    const auto withoutIdent = [](ado::Recordset& rows) {
        const char* names[] = {"PdmFullName", "Server", "SQLUser", "SQLPass", "DbName", "LoginSecure"};
        auto copy = ado::Recordset::create();
        for (const char* name : names)
            copy->fields().append(name, rows.fields()[name].type(), rows.fields()[name].definedSize());
        copy->open();
        copy->addNew();
        for (const char* name : names)
            copy->fields()[name].setValue(rows.fields()[name].value());
        copy->update();
        return copy;
    };
    const struct {
        long client;
        long nameType;
        bool failed;
    } cases[] = {{1, antUserName, false}, {2, antUserName, true}, {1, 7, false}};
    for (const auto& c : cases) {
        CMultiBackupDlg dialog(nullptr);
        prepare(dialog, {c.client});
        dialog.m_pDatabases = withoutIdent(*dialog.m_pDatabases);
        dialog.m_settings.nameType = c.nameType;
        const controls::testing::LoggedWarnings warnings;
        const int result = dialog.DoModal();
        if (c.failed)
            EXPECT_TRUE(FAILED(result)) << c.client << ": " << result;
        else
            EXPECT_EQ(result, S_OK) << c.client << ", name type " << c.nameType;
        ASSERT_FALSE(warnings.collected().empty());
        EXPECT_NE(warnings.collected().back().find("przerwana"), std::string::npos)
            << "the error that broke the run off goes to the error log: " << warnings.collected().back();
    }
}

// The window's layout is the user's, kept in the profile under its own section whatever host it runs for.
TEST_F(MultiBackup, KeepsItsLayoutInItsProfileSection)
{
    CMultiBackupDlg dialog(nullptr);
    EXPECT_EQ(dialog.GetFlxProfileSection(), "Archiwizacja_danych");
}

// A stored password that cannot be decoded (no scrambler) breaks the run off at its database: no row
// for it, none for those after it, and the result is the last backup's.
TEST_F(MultiBackup, APasswordThatCannotBeDecodedEndsTheRun)
{
    CMultiBackupDlg dialog(nullptr);
    prepare(dialog, {1, 2});
    dialog.m_decodePassword = [](const std::string&) -> std::string {
        throw base::Error(E_FAIL, "Nie można utworzyć obiektu.");
    };
    const controls::testing::LoggedWarnings warnings;
    EXPECT_EQ(dialog.DoModal(), S_OK);
    EXPECT_EQ(log(), "1|Archiwizacja|1|OK|\n");
    ASSERT_EQ(warnings.collected().size(), 1u);
    EXPECT_NE(warnings.collected()[0].find("przerwana"), std::string::npos) << warnings.collected()[0];
}

// "Przerwij" while the work runs asks first. Answered No, the run goes on to its end; answered Yes,
// the database at work is not backed up and logged as not made, and the run goes on with the next
// one. Escape interrupts nothing: the window stays until the run has ended.
TEST_F(MultiBackup, PrzerwijDuringTheRunAsksAndAYesStopsTheDatabaseAtWork)
{
    constexpr int kPrzerwij = 11046;
    const struct {
        bool escape, yes;
        std::vector<std::string> questions;
        const char* log;
        std::size_t failed;
    } cases[] = {
        {true, true, {}, "1|Archiwizacja|1|OK|\n", 0},
        {false, false, {"Czy na pewno przerwać archiwizację ?"}, "2|Archiwizacja|1|OK|\n", 0},
        {false, true, {"Czy na pewno przerwać archiwizację ?"},
         "3|Archiwizacja|1|OPERACJA NIEUDANA|\n3|Archiwizacja|2|OK|\n", 1},
    };
    for (const auto& c : cases) {
        CMultiBackupDlg dialog(nullptr);
        if (c.failed)
            prepare(dialog, {1, 2});
        else
            prepare(dialog, {1});
        login::testing::ArchiveDialogs answers(login::testing::ArchiveDialogAnswers::File("", c.yes));
        const controls::testing::LoggedWarnings warnings;
        bool pressed = false;
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (!pressed && dialog.isVisible() && QApplication::activeModalWidget() == &dialog) {
                pressed = true;
                QTimer::singleShot(0, &dialog, [&] {
                    if (c.escape)
                        QTest::keyClick(&dialog, Qt::Key_Escape);
                    else
                        QTest::mouseClick(ui::dialogItem(&dialog, kPrzerwij), Qt::LeftButton);
                });
            }
        });
        press.start(0);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(answers.questions, c.questions);
        EXPECT_EQ(std::ranges::count_if(warnings.collected(),
                                        [](const std::string& line) {
                                            return line.starts_with("Nie zarchiwizowano podmiotu");
                                        }),
                  long(c.failed));
        EXPECT_TRUE(log().ends_with(c.log)) << log();
    }
    EXPECT_TRUE(fs::exists(archives / "kopia_2.iar")) << "the database after the interrupted one";
}

} // namespace
} // namespace qx::entara
