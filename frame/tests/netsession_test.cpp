// The online services' session on the office database: the contact settings, the last contact and
// its record, the state object shared through the application's pool, and what an office database
// without the rows reads as.

#include "frame/net/netsession.h"
#include "frame/tests/frame_test_support.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/oledatetime.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

namespace qx::frame {
namespace {

struct NetSessionTest : ::testing::Test {
    NetSessionTest()
    {
        auto connection = database.connect();
        qx::sql::applyScripts(*connection, qx::sql::officeScripts());
        EXPECT_EQ(host.app.m_pDataFactory->SetConnection(qx::ado::wrapConnection(connection).get()), S_OK);
    }
    IFlgInstance* instance() { return host.app.Instance(); }

    qx::ado::testing::TestDatabase database;
    testing::FrameTestApp host;
    qx::com::ClassRegistration state = qx::com::registerClass<CNetInfoState>();
};

TEST_F(NetSessionTest, TheContactSettingsAreOffUntilTheOfficeTurnsThemOn)
{
    CRtNetSession session(instance());
    BOOL automatic = TRUE;
    long interval = 0;
    ASSERT_EQ(session.ReadNetParameters(&automatic, &interval), S_OK);
    EXPECT_FALSE(automatic);
    EXPECT_EQ(interval, 3600);

    database.exec("UPDATE net_Parametr SET nep_AutoAktualizacja = true, nep_Odstep = 60");
    ASSERT_EQ(session.ReadNetParameters(&automatic, &interval), S_OK);
    EXPECT_TRUE(automatic);
    EXPECT_EQ(interval, 60);

    // Without its row the check cannot go on: the failure is the answer.
    database.exec("DELETE FROM net_Parametr");
    EXPECT_TRUE(FAILED(session.ReadNetParameters(&automatic, &interval)));
}

TEST_F(NetSessionTest, AContactRecordStoresTheTimeAndWhetherTheOfficeWasKnown)
{
    CRtNetSession session(instance());
    EXPECT_NE(session.ReadLastContact().vt(), VT_DATE) << "never made";
    ASSERT_EQ(session.State()->SetFeedWorker(7), S_OK);
    ASSERT_EQ(session.SetValidUserFalse(), S_OK);

    const auto before = qx::com::OleDateTime::now();
    ASSERT_EQ(session.RecordNetContact(FALSE), S_OK);
    const auto stored = session.ReadLastContact();
    ASSERT_EQ(stored.vt(), VT_DATE);
    EXPECT_GE(stored.get<VT_DATE>() + 1.0 / 86400, before.value());
    auto known = database.connect()->execute("SELECT nei_ZnanyNIP FROM net_Info");
    EXPECT_EQ(known->fields()[0].value().converted(VT_I4).get<VT_I4>(), 0);

    // The feed worker is over and the office counts as recognised, whatever the service said.
    long worker = -1;
    VARIANT_BOOL valid = VARIANT_FALSE;
    session.State()->GetFeedWorker(&worker);
    session.State()->GetValidUser(&valid);
    EXPECT_EQ(worker, 0);
    EXPECT_EQ(valid, VARIANT_TRUE);

    // The feed's two answers about the office set the flag each its own way.
    ASSERT_EQ(session.SetValidUserFalse(), S_OK);
    session.State()->GetValidUser(&valid);
    EXPECT_EQ(valid, VARIANT_FALSE);
    ASSERT_EQ(session.SetValidUserTrue(), S_OK);
    session.State()->GetValidUser(&valid);
    EXPECT_EQ(valid, VARIANT_TRUE);
}

TEST_F(NetSessionTest, SessionsShareOneStateThroughThePool)
{
    {
        CRtNetSession first(instance());
        ASSERT_NE(first.State(), nullptr);
        first.State()->SetUpdateWorker(42);
    }
    CRtNetSession second(instance());
    long worker = 0;
    second.State()->GetUpdateWorker(&worker);
    EXPECT_EQ(worker, 42);

    // Starting the services forgets a worker of the last login and reads the stored state.
    database.exec("UPDATE net_Info SET nei_WersjaProgramuNr = '2.1', nei_WersjaProgramuNazwa = 'Wersja 2.1';"
                  "INSERT INTO net_Wiadomosc (nwi_Id, nwi_Data) VALUES (1, now()), (2, now())");
    second.StartOnlineServices("https://uslugi.example/rpcrouter/1.0");
    second.State()->GetUpdateWorker(&worker);
    EXPECT_EQ(worker, 0);
    long messages = 0;
    qx::com::Bstr version;
    second.State()->GetNewMessageCount(&messages);
    second.State()->GetNewVersionName(&version);
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(version.str(), "Wersja 2.1");
    // The update actions are not installed: the start does not fail for it.
    EXPECT_TRUE(FAILED(second.RunNetActions()));
}

TEST_F(NetSessionTest, WithoutTheStateEveryOperationAnswersAPointerError)
{
    state = {};
    CRtNetSession session(instance());
    EXPECT_EQ(session.State(), nullptr);
    EXPECT_EQ(session.RefreshNetState(), E_POINTER);
    EXPECT_EQ(session.ClearFeedWorker(), E_POINTER);
    EXPECT_EQ(session.RecordNetContact(TRUE), E_POINTER);
}

} // namespace
} // namespace qx::frame
