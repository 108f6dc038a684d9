#include "framework/app/appdata.h"
#include "framework/app/repositories.h"
#include "platform/base/tempfile.h"
#include "platform/com/error_info.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace qx::app {
namespace {

using testing::OfficeDatabase;
using testing::TestHost;

// An application whose own settings are one 32-bit number after the version.
class SettingsApp : public CRtWinApp {
public:
    using CRtWinApp::CRtWinApp;
    BOOL ApplyUserSettings(qx::com::ComPtr<IStream> stream, std::int32_t version) override
    {
        applied.emplace_back(stream ? static_cast<int>(qx::com::streamBytes(stream.get()).size()) : -1, version);
        return TRUE;
    }
    BOOL WriteUserSettings(qx::com::ComPtr<IStream> stream) override
    {
        if (!write) return FALSE;
        const std::uint8_t value[4] = {0x2A, 0, 0, 0};
        return SUCCEEDED(stream->Write(value, 4, nullptr));
    }
    std::vector<std::pair<int, std::int32_t>> applied;
    bool write = true;
};

struct SettingsHost {
    SettingsHost()
    {
        app.m_strProgramName = "Quillon QX";
        app.m_pInfo = std::make_unique<CRtInfo>();
        app.m_pInfo->m_nUserId = 5;
        app.m_pDataFactory = std::make_unique<CRtDataFactory>();
        app.m_pDataFactory->SetHostInstance(app.Instance());
    }
    int argc = 1;
    char name[8] = "qx_test";
    char* argv[2] = {name, nullptr};
    SettingsApp app{argc, argv};
};

TEST(UserSettings, FirstSaveInsertsLaterSavesUpdate)
{
    OfficeDatabase office;
    SettingsHost host;
    ASSERT_EQ(host.app.SetConnection(qx::ado::wrapConnection(office.connect()).get()), S_OK);
    EXPECT_EQ(host.app.applied, (std::vector<std::pair<int, std::int32_t>>{{-1, 1}})) << "no row yet";

    host.app.write = false;
    host.app.SaveUserSettings();
    EXPECT_EQ(office.rows("vw__Konfiguracja", "vwcg_User"), "") << "nothing to save touches nothing";

    host.app.write = true;
    host.app.SaveUserSettings();
    host.app.m_nSettingsVersion = 3;
    host.app.SaveUserSettings();
    const auto connection = office.connect();
    const auto rows = connection->execute("SELECT vwcg_Section, vwcg_User, vwcg_Data FROM vw__Konfiguracja");
    ASSERT_EQ(rows->recordCount(), 1);
    EXPECT_EQ(rows->fields()[0].value().toText(), "Quillon QX");
    EXPECT_EQ(rows->fields()[1].value().toText(), "5");
    EXPECT_EQ(rows->fields()[2].value().get<VT_ARRAY | VT_UI1>(), (qx::com::ByteArray{3, 0, 0, 0, 0x2A, 0, 0, 0}));

    host.app.applied.clear();
    EXPECT_TRUE(host.app.LoadUserSettings());
    EXPECT_EQ(host.app.applied, (std::vector<std::pair<int, std::int32_t>>{{8, 3}}));
}

// A row that holds no data is a user without settings: the application gets no stream, version 1.
TEST(UserSettings, ARowWithoutDataAppliesNoStream)
{
    OfficeDatabase office;
    SettingsHost host;
    const auto connection = office.connect();
    for (const char* data : {"''::bytea", "NULL"}) {
        connection->executeNoRecords("DELETE FROM vw__Konfiguracja");
        connection->executeNoRecords(std::string("INSERT INTO vw__Konfiguracja VALUES ('Quillon QX', 5, ") + data + ")");
        host.app.applied.clear();
        ASSERT_EQ(host.app.SetConnection(qx::ado::wrapConnection(office.connect()).get()), S_OK);
        EXPECT_EQ(host.app.applied, (std::vector<std::pair<int, std::int32_t>>{{-1, 1}})) << data;
    }
}

// A host whose error repository writes a log of its own.
struct LoggingHost : SettingsHost {
    LoggingHost() { app.m_pErrorRepository = std::make_unique<CRtErrorRepository>(log.path(), "quillon"); }
    const qx::base::TempFile log{"Err.log"};
};

// Each logged error carries its own cause and nothing an earlier call on the thread left behind.
TEST(UserSettings, ALoggedFailureCarriesOnlyItsOwnCause)
{
    LoggingHost host;
    qx::com::reportError(E_FAIL, "Nie można połączyć się z bazą danych PRZYKLAD_WARSZTAT.");
    host.app.LogError("Utracono połączenie z bazą danych.", E_FAIL, "Baza danych nie istnieje lub jest niedostępna.");
    EXPECT_EQ(host.app.m_pErrorRepository->LatestEntry(),
              "Utracono połączenie z bazą danych.\n0x80004005 - {00000000-0000-0000-0000-000000000000}\n"
              "Baza danych nie istnieje lub jest niedostępna.");
}

// The settings are the user's comfort, not the office's data: a database that cannot keep or give
// them is passed over without a word, neither shown nor logged.
TEST(UserSettings, DatabaseErrorsOfTheSettingsAreNotReported)
{
    OfficeDatabase office;
    LoggingHost host;
    ASSERT_EQ(host.app.SetConnection(qx::ado::wrapConnection(office.connect()).get()), S_OK);
    office.connect()->executeNoRecords("DROP TABLE vw__Konfiguracja");

    host.app.SaveUserSettings();
    EXPECT_FALSE(host.app.LoadUserSettings());
    EXPECT_EQ(host.app.m_pErrorRepository->LatestEntry(), "");
    EXPECT_EQ(std::filesystem::file_size(host.log.path()), 0u);
}

} // namespace
} // namespace qx::app
