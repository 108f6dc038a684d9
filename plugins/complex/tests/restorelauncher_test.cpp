// The restore launcher's run: a restore that starts, or an office that cannot be reached, is followed
// by the main program; a backup object that refuses the office ends the launcher quietly.

#include "platform/ado/testing/test_database.h"
#include "platform/com/error_info.h"
#include "plugins/complex/programs/restorelauncher.h"
#include "plugins/complex/testing/complexbackupstandin.h"

#include <gtest/gtest.h>

namespace qx::complex {
namespace {

// A backup object that leaves a description of its refusal, as the real one does.
class LauncherBackup : public testing::ComplexBackupStandIn, public com::SupportsErrorInfo<IComplexBackup> {
public:
    HRESULT InitDirect(IDispatch* connection, long userId, const char*, const char*, const char*, BOOL,
                       const char* database, const char*) override
    {
        gotConnection = connection != nullptr;
        this->userId = userId;
        this->database = database;
        return initDirect == S_OK ? S_OK : com::reportError(initDirect, "Brak uprawnień do archiwów.", IComplexBackup::iid);
    }
    HRESULT RestoreUI() override
    {
        ++restores;
        return S_FALSE; // cancelled: treated as finished
    }
    HRESULT initDirect = S_OK;
    bool gotConnection = false;
    long userId = -1;
    std::string database;
    int restores = 0;

protected:
    IUnknown* findInterface(REFIID iid) override
    {
        if (iid == ISupportErrorInfo::iid)
            return static_cast<ISupportErrorInfo*>(this);
        return ComplexBackupStandIn::findInterface(iid);
    }
};

TEST(RestoreLauncher, TheMainProgramComesBackUnlessTheBackupObjectRefusesTheOffice)
{
    const ado::testing::TestDatabase office;
    LauncherArguments arguments;
    arguments.server = "(local)";
    arguments.authentication = "win";
    arguments.database = office.name();
    arguments.programPath = "/opt/quillon/quillon";

    const struct {
        const char* name;
        HRESULT initDirect;
        const char* database; // the office database named
        int restores;
        int restarts;
        const char* error; // part of the message shown; empty: none shown
    } cases[] = {
        {"restore run", S_OK, nullptr, 1, 1, ""},
        {"backup object refuses", E_ACCESSDENIED, nullptr, 0, 0, ""},
        {"office database missing", S_OK, "qx_nie_ma_takiej_bazy", 0, 1, "Nie można rozpocząć dearchiwizacji."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto backup = com::makeObject<LauncherBackup>();
        backup->initDirect = c.initDirect;
        LauncherArguments run = arguments;
        if (c.database)
            run.database = c.database;
        std::vector<std::string> errors;
        int restarts = 0;
        runRestoreLauncher(run, {.createBackup = [&] { return com::ComPtr<IComplexBackup>(backup.get()); },
                                 .showError = [&](const std::string& text) { errors.push_back(text); },
                                 .restartMainProgram = [&] { ++restarts; }});
        EXPECT_EQ(restarts, c.restarts);
        EXPECT_EQ(backup->restores, c.restores);
        if (*c.error) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
        if (!*c.error && c.initDirect == S_OK) {
            EXPECT_TRUE(backup->gotConnection);
            EXPECT_EQ(backup->userId, 0) << "no /usrid";
            EXPECT_EQ(backup->database, office.name());
        }
    }
}

} // namespace
} // namespace qx::complex
