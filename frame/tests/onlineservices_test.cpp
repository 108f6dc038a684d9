// The online services from the main window's timer to the panes: the feed check starts the feed
// worker, its command starts the update worker, whose command ends the run; the contact, the news
// message and the version reach the office database and the state the panes read.

#include "frame/app/quillonapp.h"
#include "frame/net/networkers.h"
#include "frame/tests/frame_test_support.h"
#include "frame/tests/shown_program.h"
#include "frame/tests/soap_server.h"
#include "frame/window/stkframewnd.h"
#include "framework/app/datafactory.h"
#include "framework/app/info.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/profile.h"
#include "sql/schema.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using qx::frame::testing::ConfigFile;
using qx::frame::testing::ConfigFolder;
using qx::frame::testing::ProgramArguments;
using qx::frame::testing::ShownProgram;
using qx::frame::testing::SoapServer;

// Checks the online services at two levels. The first test only writes an address to the profile
// and compares the endpoint the program derives from it. The second starts the whole program
// against a SoapServer and a TestDatabase: settings first, then the office connection, then the
// scripted answers, and only then the feed check. What the workers bring back is read from the
// database and from the session state. OnlineProgram reports itself online in both, so the results
// do not hang on the machine's own network state.
class OnlineProgram : public ShownProgram {
public:
    using ShownProgram::ShownProgram;
    bool IsOnline() override { return true; }
};

TEST(OnlineServices, TheSettingsNameTheServerAndTheEndpointKeepsItsOwnPath)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    OnlineProgram program(arguments);
    const struct {
        const char* setting;
        const char* endpoint;
    } cases[] = {
        {"https://uslugi.example", "https://uslugi.example/rpcrouter/1.0"},
        {"https://uslugi.example:8443/qx/", "https://uslugi.example:8443/rpcrouter/1.0"},
        {"https://uslugi.example/rpcrouter/1.0", "https://uslugi.example/rpcrouter/1.0"},
        {"https://uslugi.example?x=1", "https://uslugi.example/rpcrouter/1.0"},
        {"ftp://uslugi.example", ""},
    };
    for (const auto& c : cases) {
        program.Profile().writeString(CQuillonApp::kNetSection, "Adres", c.setting);
        EXPECT_EQ(program.OnlineServicesAddress(), c.endpoint) << c.setting;
    }
}

TEST(OnlineServices, TheTimersRunTheFeedThenTheUpdateAndThePanesLearnOfIt)
{
    qx::ado::testing::TestDatabase database;
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    OnlineProgram program(arguments);
    SoapServer server;
    ASSERT_TRUE(program.InitInstance());
    // A plain http address counts only when the settings allow it.
    program.Profile().writeString(CQuillonApp::kNetSection, "Adres", server.address());
    // The address is already stored here, so the switch written next is what turns the answer to
    // true.
    EXPECT_FALSE(program.HasOnlineServices());
    program.Profile().writeInt(CQuillonApp::kNetSection, "PozwolHttp", 1);
    program.Profile().writeString(CQuillonApp::kNetSection, "KodKlienta", "K-7");
    ASSERT_TRUE(program.HasOnlineServices());

    const auto connection = database.connect();
    qx::sql::applyScripts(*connection, qx::sql::officeScripts());
    // The tax number is stored with dashes on purpose: the first request is later searched for its
    // bare digits, 5250001122.
    database.exec("INSERT INTO pd__Podmiot (pd_Id, pd_Nazwa) VALUES (1, 'Biuro');"
                  "INSERT INTO adr__Ewid (adr_Id, adr_IdObiektu, adr_TypAdresu, adr_NIP) VALUES (1, 1, 8, '525-000-11-22');"
                  "UPDATE net_Parametr SET nep_AutoAktualizacja = true");
    ASSERT_EQ(program.m_pDataFactory->SetConnection(qx::ado::wrapConnection(connection).get()), S_OK);
    program.StartNetServices();

    server.answer("ping", "<pingReturn><lastMessageId>12</lastMessageId><validUser>true</validUser>"
                          "<delay>900</delay></pingReturn>");
    server.answer("getMessages",
                  "<getMessagesReturn><item><id>12</id><category>2</category><date>2026-12-10</date><sender><type>1</type>"
                  "<NIP xsi:nil=\"1\"/><user xsi:nil=\"1\"/></sender><recipient xsi:nil=\"1\"/><text>Nowa wersja</text>"
                  "<title>Wersja 3.2</title><attachments xsi:nil=\"1\"/></item></getMessagesReturn>");
    server.answer("getLatestVersion",
                  "<getLatestVersionReturn><internal>3.2.0</internal><official>3.2</official></getLatestVersionReturn>");
    // The two version answers differ so that the final check can tell them apart: the panes must
    // show 3.2, not 4.0.
    server.answer("getLatestPayVersion",
                  "<getLatestPayVersionReturn><internal>4.0.0</internal><official>4.0</official></getLatestPayVersionReturn>");
    server.answer("getLastUpdateDate", "<getLastUpdateDateReturn>2026-12-11</getLastUpdateDateReturn>");
    server.answer("getParametersVersion", "<getParametersVersionReturn>P-3</getParametersVersionReturn>");

    program.CheckNetFeed();
    // Each poll opens a new connection and reads the time of last contact, which stays null until
    // a contact is recorded.
    const auto contacted = [&] {
        return !database.connect()->execute("SELECT nei_OstatniePolaczenie FROM net_Info")->fields()[0].value().isNull();
    };
    // qWaitFor keeps the event loop turning, so commands sent to the main window are handled while
    // the test waits.
    ASSERT_TRUE(QTest::qWaitFor(contacted, 10000)) << server.operations().size();
    qx::frame::CRtNetSession session(program.Instance());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Starts at 1 so that a call that leaves the value untouched is not taken for a
            // finished worker.
            long worker = 1;
            session.State()->GetUpdateWorker(&worker);
            return worker == 0;
        },
        5000))
        << "the update's end clears its worker";
    EXPECT_EQ(server.requests().front().body.find("5250001122") != std::string::npos, true);
    long messages = 0;
    qx::com::Bstr version;
    session.State()->GetNewMessageCount(&messages);
    session.State()->GetNewVersionName(&version);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(version.str(), "3.2");
    // The 900 is the delay from the ping answer, now kept as the interval between checks.
    EXPECT_EQ(database.connect()->execute("SELECT nep_Odstep FROM net_Parametr")->fields()[0].value().toText(), "900");

    // The next tick within the 900 s does not ask again.
    const auto asked = server.requests().size();
    program.CheckNetFeed();
    // Gives a wrongly started worker 200 ms to reach the server before the requests are counted
    // again.
    QTest::qWait(200);
    EXPECT_EQ(server.requests().size(), asked);
    // Called while the server still exists: as the later local it is destroyed before the program.
    program.ExitInstance();
}

} // namespace
} // namespace quillon
