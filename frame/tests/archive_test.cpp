// Archive on exit: the office's archive settings decide whether the program asks and archives; the
// answer to the question decides whether the program closes; the backup manager archives the
// session's database.

#include "frame/app/quillonapp.h"
#include "frame/tests/frame_test_support.h"
#include "frame/window/stkframewnd.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "framework/interfaces/backup.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "sql/schema.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using qx::frame::testing::ConfigFile;
using qx::frame::testing::ConfigFolder;

struct ArchiveSettings {
    BOOL archive = FALSE;
    BOOL confirm = FALSE;
    std::vector<std::string> backups; // "server|login|database|company" of each backup
};

class SettingsOnExit : public qx::com::Implements<IBackupOnExit> {
public:
    static constexpr CLSID clsid = CLSID_CoBackupOnExit;
    explicit SettingsOnExit(ArchiveSettings& settings) : settings_(settings) {}
    HRESULT ReadParameters(IDispatch* connection) override { return connection ? S_OK : E_POINTER; }
    HRESULT GetArchiveOnExit(BOOL* archive) override
    {
        *archive = settings_.archive;
        return S_OK;
    }
    HRESULT GetConfirmArchive(qx::com::Bstr* message, BOOL* confirm) override
    {
        *message = qx::com::Bstr("Archiwizacja nigdy nie była przeprowadzona!");
        *confirm = settings_.confirm;
        return S_OK;
    }

private:
    ArchiveSettings& settings_;
};

class RecordingBackup : public qx::com::Implements<IDbBackupMan> {
public:
    static constexpr CLSID clsid = CLSID_CoDbBackupMan;
    explicit RecordingBackup(ArchiveSettings& settings) : settings_(settings) {}
    HRESULT BackupUI(IUnknown*, const char* server, const char* sqlUser, const char*, long, const char* dbName,
                     const char* pdmName) override
    {
        settings_.backups.push_back(std::string(server) + "|" + sqlUser + "|" + dbName + "|" + pdmName);
        return S_OK;
    }
    HRESULT PutWorkingFolder(const char*) override { return E_NOTIMPL; }
    HRESULT PutMaxSectorsPerVolume(unsigned long) override { return E_NOTIMPL; }
    HRESULT PutOverwrite(long) override { return E_NOTIMPL; }
    HRESULT Backup(const char*, const char*, const char*, const char*, const char*, long, const char*,
                   const char*) override
    {
        return E_NOTIMPL;
    }
    HRESULT BackupParamsUI(IUnknown*, qx::com::Bstr*, qx::com::Bstr*, ArchNameType*, qx::com::Bstr*, long*, long*,
                           unsigned int*, long*, PasswordType*, qx::com::Bstr*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Restore(const char*, const char*, const char*, const char*, const char*, long) override { return E_NOTIMPL; }
    HRESULT RestoreUI(IUnknown*, const char*, const char*, const char*, long, const char*, const char*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Compress(long) override { return E_NOTIMPL; }
    HRESULT Decompress(const char*, const char*) override { return E_NOTIMPL; }
    HRESULT Abort(long) override { return E_NOTIMPL; }
    HRESULT GenerateTmpDir(const char*, qx::com::Bstr*) override { return E_NOTIMPL; }
    HRESULT UpdateBackupInfo(const char*, const char*, const char*, const char*, long, const char*) override
    {
        return E_NOTIMPL;
    }

private:
    ArchiveSettings& settings_;
};

template <class T>
class FactoryOf : public qx::com::Implements<IClassFactory> {
public:
    explicit FactoryOf(ArchiveSettings& settings) : settings_(settings) {}
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override
    {
        return qx::com::makeObject<T>(settings_)->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    ArchiveSettings& settings_;
};

// No plug-in classes while this lives: only what the test registers.
class EmptyCatalog {
public:
    EmptyCatalog() { qx::com::setPluginFolders({}); }
    ~EmptyCatalog() { qx::com::useDefaultPluginFolders(); }
    EmptyCatalog(const EmptyCatalog&) = delete;
    EmptyCatalog& operator=(const EmptyCatalog&) = delete;
};

// The main window shown as after a login, on a connection to a test database.
class LoggedInProgram : public CQuillonApp {
public:
    using CQuillonApp::CQuillonApp;
    BOOL Login() override
    {
        MainFrame()->show();
        return TRUE;
    }
    void ReportStartupProblem(const std::string& text) override { ADD_FAILURE() << text; }
};

// Answers the question with the button of `answer`, and keeps its text.
class Answerer : public QObject {
public:
    explicit Answerer(int answer)
    {
        QObject::connect(&timer_, &QTimer::timeout, this, [this, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            for (auto* button : modal->findChildren<QPushButton*>())
                if (qx::ui::controlId(button) == answer) {
                    asked.push_back(modal->windowTitle().toStdString());
                    button->click();
                    return;
                }
        });
        timer_.start(10);
    }
    std::vector<std::string> asked;

private:
    QTimer timer_;
};

TEST(ArchiveOnExit, TheOfficeSettingsAndTheAnswerDecideTheBackupAndTheClose)
{
    qx::ado::testing::TestDatabase database;
    ConfigFolder settingsFolder;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    std::vector<std::string> arguments = {"quillon", "/kon", configuration.path()};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());
    LoggedInProgram program(argc, argv.data());
    ASSERT_TRUE(program.InitInstance());
    const auto connection = database.connect();
    qx::sql::applyScripts(*connection, qx::sql::officeScripts());
    ASSERT_EQ(program.m_pDataFactory->SetConnection(qx::ado::wrapConnection(connection).get()), S_OK);
    auto& session = *program.m_pInfo;
    session.m_strServer = "(local)";
    session.m_strSqlLogin = "ksiegowa";
    session.m_strDatabase = database.name();
    session.m_strCompanyName = "Biuro „Ćma”";

    // Where no class gives the office's archive settings the program closes without archiving.
    {
        const EmptyCatalog noPlugins;
        EXPECT_EQ(program.ArchiveOnExit(), IDNO);
    }

    ArchiveSettings settings;
    const auto onExit =
        qx::com::registerClass(CLSID_CoBackupOnExit, {}, qx::com::makeObject<FactoryOf<SettingsOnExit>>(settings));
    const auto backup =
        qx::com::registerClass(CLSID_CoDbBackupMan, {}, qx::com::makeObject<FactoryOf<RecordingBackup>>(settings));
    const struct {
        BOOL confirm, archive;
        int answer; // 0: no question
        int result;
        bool backedUp;
    } cases[] = {
        {TRUE, FALSE, IDYES, 1, true}, // asking is enough
        {TRUE, TRUE, IDNO, IDNO, false},
        {TRUE, TRUE, IDCANCEL, IDCANCEL, false},
        {FALSE, FALSE, 0, 1, false},
        {FALSE, TRUE, 0, 1, true},
    };
    for (const auto& c : cases) {
        settings.confirm = c.confirm;
        settings.archive = c.archive;
        settings.backups.clear();
        Answerer answerer(c.answer);
        EXPECT_EQ(program.ArchiveOnExit(), c.result) << c.confirm << c.archive << c.answer;
        EXPECT_EQ(answerer.asked.size(), c.answer ? 1u : 0u);
        EXPECT_EQ(settings.backups.size(), c.backedUp ? 1u : 0u);
    }
    settings.archive = TRUE;
    settings.confirm = FALSE;
    settings.backups.clear();
    program.ArchiveOnExit();
    ASSERT_EQ(settings.backups.size(), 1u);
    EXPECT_EQ(settings.backups.front(), "(local)|ksiegowa|" + database.name() + "|Biuro „Ćma”");

    // Cancel keeps the main window open.
    settings.confirm = TRUE;
    {
        Answerer cancel(IDCANCEL);
        program.MainFrame()->close();
        EXPECT_TRUE(program.MainFrame()->isVisible());
    }
    program.ExitInstance();
    EXPECT_EQ(program.ArchiveOnExit(), IDNO) << "nothing is archived after the end";
}

} // namespace
} // namespace quillon
