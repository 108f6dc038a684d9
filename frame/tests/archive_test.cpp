// Archive on exit: the office's archive settings decide whether the program asks and archives; the
// answer to the question decides whether the program closes; the complex backup wizard archives,
// bound to the session without a reset and with its run written to the operation log.

#include "frame/tests/frame_test_support.h"
#include "frame/tests/shown_program.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "platform/ui/messagebox.h"
#include "sql/schema.h"


#include <gtest/gtest.h>

namespace quillon {
namespace {

using qx::frame::testing::ConfigFile;
using qx::frame::testing::ConfigFolder;
using qx::frame::testing::ModalAnswerer;
using qx::frame::testing::ProgramArguments;
using qx::frame::testing::ShownProgram;

// Shared by the test and the two fake classes: the test sets the flags before a call, the fakes
// read them through a reference and add to backups.
struct ArchiveSettings {
    BOOL archive = FALSE;
    BOOL confirm = FALSE;
    std::vector<std::string> backups; // the calls of each complex backup, as "Init(session, 0) log(1) wizard"
};

class SettingsOnExit : public qx::com::Implements<IBackupOnExit> {
public:
    static constexpr CLSID clsid = CLSID_CoBackupOnExit;
    explicit SettingsOnExit(ArchiveSettings& settings) : settings_(settings) {}
    // Fails without a connection, so the program has to pass the one of the session.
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

// Records how the program drives a backup. Init starts the text afresh, EnableReport appends to it
// and BackupUI stores it, so one comparison checks the calls, their arguments and their order.
class RecordingBackup : public qx::com::Implements<IComplexBackup, IReportCreator> {
public:
    static constexpr CLSID clsid = CLSID_CoComplexBackup;
    explicit RecordingBackup(ArchiveSettings& settings) : settings_(settings) {}
    HRESULT Init(IUnknown* instance, BOOL reset) override
    {
        // Asking for the interface tells a real session from any other object; null or a foreign
        // object is recorded as "none".
        qx::com::ComPtr<IFlgInstance> session;
        if (instance) instance->QueryInterface(IFlgInstance::iid, session.putVoid());
        calls_ = std::string("Init(") + (session ? "session" : "none") + ", " + std::to_string(reset) + ")";
        return S_OK;
    }
    HRESULT EnableReport(BOOL on) override
    {
        calls_ += " log(" + std::to_string(on) + ")";
        return S_OK;
    }
    HRESULT BackupUI() override
    {
        settings_.backups.push_back(calls_ + " wizard");
        // S_FALSE is a success code other than S_OK; the cases below still expect the result 1
        // after it.
        return S_FALSE;
    }
    // The calls that work without the wizard fail and record nothing, so a program using them
    // would leave backups empty.
    HRESULT InitDirect(IDispatch*, long, const char*, const char*, const char*, BOOL, const char*,
                       const char*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Backup(IDispatch*, const char*, const char*, const char*, BOOL, BOOL, unsigned long,
                   const char*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Restore(const char*, const char*, const char*, const char*) override { return E_NOTIMPL; }
    HRESULT RestoreUI() override { return E_NOTIMPL; }
    HRESULT Abort() override { return E_NOTIMPL; }
    HRESULT CheckPassword(const char*, const char*, BOOL*) override { return E_NOTIMPL; }
    HRESULT PutUserId(long) override { return E_NOTIMPL; }

private:
    ArchiveSettings& settings_;
    std::string calls_;
};

// Makes a new object for each request, so every backup builds its own text, while the finished
// texts gather in the one shared ArchiveSettings. QueryInterface takes the caller's reference,
// which keeps the object alive after this call.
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

TEST(ArchiveOnExit, TheOfficeSettingsAndTheAnswerDecideTheBackupAndTheClose)
{
    qx::ado::testing::TestDatabase database;
    ConfigFolder settingsFolder;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    ShownProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    qx::frame::testing::ConnectOffice(program, database);

    // Where no class gives the office's archive settings the program closes without archiving.
    {
        // The folders are emptied because an installed plug-in could supply the class. IDNO is
        // then the result without any question having been asked.
        const EmptyCatalog noPlugins;
        EXPECT_EQ(program.ArchiveOnExit(), IDNO);
    }

    // Declared before the registrations and so destroyed after them, which keeps the factories'
    // references valid.
    ArchiveSettings settings;
    const auto onExit =
        qx::com::registerClass(CLSID_CoBackupOnExit, {}, qx::com::makeObject<FactoryOf<SettingsOnExit>>(settings));
    const auto backup =
        qx::com::registerClass(CLSID_CoComplexBackup, {}, qx::com::makeObject<FactoryOf<RecordingBackup>>(settings));
    // No and Cancel come back as they are and prevent the backup. Every other way gives 1, whether
    // or not anything was archived: in the first row Yes leads to one backup and 1, though archive
    // is FALSE; in the fourth nothing is asked or archived and the result is 1 as well.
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
        ModalAnswerer answerer({c.answer});
        EXPECT_EQ(program.ArchiveOnExit(), c.result) << c.confirm << c.archive << c.answer;
        // Each question shown leaves one title, so 0 in the answer column demands that none
        // appeared.
        EXPECT_EQ(answerer.titles.size(), c.answer ? 1u : 0u);
        EXPECT_EQ(settings.backups.size(), c.backedUp ? 1u : 0u);
    }
    // The loop only counted the backups; this run without a question checks what the program told
    // the wizard.
    settings.archive = TRUE;
    settings.confirm = FALSE;
    settings.backups.clear();
    program.ArchiveOnExit();
    ASSERT_EQ(settings.backups.size(), 1u);
    EXPECT_EQ(settings.backups.front(), "Init(session, 0) log(1) wizard");

    // Cancel keeps the main window open.
    settings.confirm = TRUE;
    {
        // Closing the window leads to the same question, and Cancel has to stop the close itself,
        // not just the backup.
        ModalAnswerer cancel({IDCANCEL});
        program.MainFrame()->close();
        EXPECT_TRUE(program.MainFrame()->isVisible());
    }
    program.ExitInstance();
    // The settings still ask for a question and an archive and the classes are still registered,
    // so IDNO comes from the program having ended.
    EXPECT_EQ(program.ArchiveOnExit(), IDNO) << "nothing is archived after the end";
}

} // namespace
} // namespace quillon
