// The online services' workers against a local HTTP server: the feed's verdict and the stored
// interval, the update's requests and its one statement, new messages with their attachments, and
// failures (an HTTP error, a server that hangs past the time-out, a bad parameter block) that leave
// the office database as it was. Also the timer's check of when to contact the services.

#include "frame/net/netinfostate.h"
#include "frame/net/netmessage.h"
#include "frame/net/networkers.h"
#include "frame/tests/frame_test_support.h"
#include "controls/core/qxnetsettings.h"
#include "frame/tests/soap_server.h"
#include "framework/app/errorlog.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/paths.h"
#include "platform/com/oledatetime.h"
#include "platform/ui/windowbase.h"
#include "sql/schema.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace qx::frame {
namespace {

using namespace std::chrono_literals;
using testing::SoapServer;

// Builds the answer to ping. The delay is what the feed worker stores in nep_Odstep, so 600 here
// is read back as "600" there.
std::string pingReturn(long lastMessageId, bool validUser, long delay)
{
    return "<pingReturn><lastMessageId>" + std::to_string(lastMessageId) + "</lastMessageId><validUser>" +
           (validUser ? "true" : "false") + "</validUser><delay>" + std::to_string(delay) + "</delay></pingReturn>";
}

// The element's name is a parameter because the two version operations answer alike but under
// different return names. The internal text ends in the version's number column and the official
// one in its name column. Nothing is escaped here, so the texts must already be valid as XML
// content.
std::string version(const std::string& internal, const std::string& official, const std::string& element)
{
    return "<" + element + "><internal>" + internal + "</internal><official>" + official + "</official></" + element + ">";
}

// Builds one item of a getMessages answer. The date goes in unchecked, so a test can pass an
// unreadable one, and the attachments come as a whole element, which may be nil. The title carries
// an escaped ampersand and Polish quotation marks, so that the stored title, "Tytuł & „5”" for id
// 5, shows both decoded.
std::string message(long id, long category, const std::string& date, const std::string& attachments)
{
    return "<item><id>" + std::to_string(id) + "</id><category>" + std::to_string(category) + "</category><date>" +
           date + "</date><sender><type>1</type><NIP xsi:nil=\"1\"/><user>Serwis</user></sender>"
           "<recipient xsi:nil=\"1\"/><text>Treść " + std::to_string(id) + "</text><title>Tytuł &amp; „" +
           std::to_string(id) + "”</title>" + attachments + "</item>";
}

struct NetWorkersTest : ::testing::Test {
    // Gives the office schema to a fresh database, the same connection to the application, and to
    // the workers' block just the connection string. The checks are EXPECT because a constructor
    // cannot use the ASSERT macros, which return from the function.
    NetWorkersTest()
    {
        auto connection = database.connect();
        qx::sql::applyScripts(*connection, qx::sql::officeScripts());
        EXPECT_EQ(host.app.m_pDataFactory->SetConnection(qx::ado::wrapConnection(connection).get()), S_OK);
        block.connectionString = connection->connectionString();
        // Both values are punctuated on purpose: the first feed test expects them in the request
        // as 1234563218 and K01.
        block.office = {"123-456-32-18", "K-01"};
        block.window = &window;
        endpoint.address = server.address();
        endpoint.timeout = 5s;
    }

    // Connects anew for each query, so it sees what a worker has committed. A database null comes
    // back as the text "NULL", which lets a test compare it like any other value.
    std::string scalar(const std::string& sql)
    {
        const auto value = database.connect()->execute(sql)->fields()[0].value();
        return value.isNull() ? "NULL" : value.toText();
    }

    // The order of the members matters, as they are destroyed in reverse: the application, which
    // was given a connection, goes before the database, and the block goes before the window it
    // points to.
    qx::ado::testing::TestDatabase database;
    testing::FrameTestApp host;
    QWidget window;
    SoapServer server;
    NetBlock block;
    SoapEndpoint endpoint;
    qx::com::ClassRegistration writer = qx::com::registerClass<CNetMessage>();
};

TEST_F(NetWorkersTest, TheFeedSaysWhetherTheOfficeIsKnownAndWhetherNewerMessagesWait)
{
    // Newer means greater, not merely different: with 5 stored, 6 is newer while 3 is not. The
    // four commands are the combinations of that answer with whether the office is known.
    const struct {
        const char* storedId;
        long lastMessageId;
        bool validUser;
        UINT command;
    } cases[] = {
        {"NULL", 0, true, ID_FEED_NEWER_KNOWN}, // the first contact: any message is newer
        {"5", 5, true, ID_FEED_NOTHING_KNOWN},
        {"5", 6, false, ID_FEED_NEWER_UNKNOWN},
        {"5", 3, false, ID_FEED_NOTHING_UNKNOWN},
    };
    for (const auto& c : cases) {
        database.exec(std::string("UPDATE net_Info SET nei_IdOstatniejWiadomosci = ") + c.storedId);
        server.answer("ping", pingReturn(c.lastMessageId, c.validUser, 600));
        const FeedOutcome outcome = MessageFeedWorker(block, endpoint);
        EXPECT_EQ(outcome.command, c.command) << c.storedId << " " << c.lastMessageId;
        // An unknown office is no failure: S_FALSE is still a success code, so FAILED does not
        // catch it and a caller has to compare the code itself.
        EXPECT_EQ(outcome.code, c.validUser ? S_OK : S_FALSE);
    }
    EXPECT_EQ(scalar("SELECT nep_Odstep FROM net_Parametr"), "600") << "the service's delay is kept";
    EXPECT_EQ(scalar("SELECT nei_OstatniePolaczenie FROM net_Info"), "NULL") << "the frame records the contact";

    const auto request = server.requests().front();
    EXPECT_NE(request.headers.find("SOAPAction: \"\""), std::string::npos);
    const auto type = request.headers.find("Content-Type: ");
    ASSERT_NE(type, std::string::npos);
    // The header is cut out up to its line end and compared whole, so a parameter added after
    // text/xml, such as a charset, would fail the test.
    EXPECT_EQ(request.headers.substr(type, request.headers.find("\r\n", type) - type), "Content-Type: text/xml");
    EXPECT_NE(request.body.find(">1234563218</NIP>"), std::string::npos) << request.body;
    EXPECT_NE(request.body.find(">K01</code>"), std::string::npos) << request.body;
    EXPECT_NE(request.body.find("http://www.velmora.pl/webservices/MessageFeed"), std::string::npos);
}

// Each worker runs on a thread of its own against the services' address and tells its end by its
// command to the block's window; the update worker does so whatever came of the update.
TEST_F(NetWorkersTest, EachWorkerStartsOnItsOwnThreadAndPostsItsCommandToTheWindow)
{
    // Notes the command identifier from the low word of wParam in the order of arrival and reports
    // the message as handled; other messages go on to the base class.
    struct Recorder : ui::WindowT<QWidget> {
        bool windowProc(ui::MessageEvent& message) override
        {
            if (message.message != WM_COMMAND) return WindowCore::windowProc(message);
            commands.push_back(LOWORD(message.wParam));
            return true;
        }
        std::vector<UINT> commands;
    } recorder;
    // The recorder lives on the test's stack, so both workers have to end before the test returns;
    // the two waits below see to that.
    block.window = &recorder;
    // The start functions take just the block and no endpoint, so the local server's address has
    // to reach them through this setting, which lies outside the fixture and is therefore set
    // again at the end.
    qx::controls::SetQxNetAddress(server.address().c_str());
    database.exec("UPDATE net_Info SET nei_IdOstatniejWiadomosci = 5");
    // The update's own operations get no answer here, as its result is not looked at, only that
    // its command arrives.
    server.answer("ping", pingReturn(5, true, 600));

    const long feed = StartMessageFeedWorker(block);
    ASSERT_NE(feed, 0);
    EXPECT_TRUE(NetWorkers::Instance().Wait(feed, 10s));
    const long update = StartUpdateWorker(block);
    ASSERT_NE(update, 0);
    EXPECT_NE(update, feed);
    EXPECT_TRUE(NetWorkers::Instance().Wait(update, 10s));
    // A worker that has ended may still have its command waiting in the window's queue, so events
    // must be processed before the list is read. The order in the list is certain because the feed
    // was waited for before the update started.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.commands.size() >= 2; }, 5000));
    EXPECT_EQ(recorder.commands, (std::vector<UINT>{ID_FEED_NOTHING_KNOWN, ID_UPDATE_FINISHED}));
    qx::controls::SetQxNetAddress("");
}

// The rates and parameters the services declare beside what the frame calls: decimals read as
// doubles, getRates answered under its own return name, a nil array read as none.
TEST_F(NetWorkersTest, TheDeclaredRatesAndParametersOperationsReadTheirAnswers)
{
    const auto rate = [](const char* symbol, const char* buy, const char* sell, const char* average) {
        return std::string("<symbol>") + symbol + "</symbol><buy>" + buy + "</buy><sell>" + sell + "</sell><average>" +
               average + "</average>";
    };
    server.answer("getRates", "<getRates3Return><item>" + rate("EUR", "4.2105", "4.2955", "4.253") + "</item><item>" +
                                  rate("USD", "3.9", "4", "3.95") + "</item></getRates3Return>");
    server.answer("getRate", "<getRateReturn>" + rate("CHF", "4.5", "4.6", "4.55") + "</getRateReturn>");
    server.answer("getTables", "<getTablesReturn><item><provider>NBP</provider><symbol>A</symbol>"
                               "<description xsi:nil=\"1\"/><date>2026-12-17</date><rates><item>" +
                                   rate("EUR", "1", "2", "1.5") + "</item></rates></item></getTablesReturn>");
    server.answer("getCurrencies", "<getCurrenciesReturn xsi:nil=\"1\"/>");
    server.answer("getProviders", "<getProvidersReturn><item>NBP</item><item>ECB</item></getProvidersReturn>");
    server.answer("getParameters", "<getParametersReturn>P-18</getParametersReturn>");

    FXRatesService::CFXRatesServiceT rates(endpoint);
    const auto range = rates.getRates(std::string("NBP"), "2026-12-01", "2026-12-17");
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0].symbol, "EUR");
    EXPECT_DOUBLE_EQ(range[0].buy, 4.2105);
    EXPECT_DOUBLE_EQ(range[0].sell, 4.2955);
    EXPECT_DOUBLE_EQ(range[1].average, 3.95);
    // A provider left out is still sent, as a nil element ahead of the currency; the check of the
    // second request's body below relies on it.
    EXPECT_DOUBLE_EQ(rates.getRate(std::nullopt, std::string("CHF"), "2026-12-17").average, 4.55);
    const auto tables = rates.getTables(std::string("NBP"), "2026-12-17", "2026-12-17");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].description, std::nullopt);
    EXPECT_EQ(tables[0].date, "2026-12-17");
    ASSERT_EQ(tables[0].rates.size(), 1u);
    EXPECT_DOUBLE_EQ(tables[0].rates[0].average, 1.5);
    EXPECT_TRUE(rates.getCurrencies(std::string("NBP")).empty());
    EXPECT_EQ(rates.getProviders(), (std::vector<std::string>{"NBP", "ECB"}));
    EXPECT_EQ(ParametersService::CParametersServiceT(endpoint).getParameters(), "P-18");

    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    const std::string& range0 = requests.front().body;
    // A text that is not found yields npos, the greatest value, so this comparison would also pass
    // if the closing date were missing. The next line rules that out; the same pair of checks is
    // made for the second request.
    EXPECT_LT(range0.find(">2026-12-01</from>"), range0.find(">2026-12-17</to>")) << range0;
    EXPECT_NE(range0.find(">2026-12-17</to>"), std::string::npos) << range0;
    const std::string& one = requests[1].body;
    EXPECT_LT(one.find("<provider xsi:nil=\"1\"/>"), one.find(">CHF</currency>")) << one;
    EXPECT_LT(one.find(">CHF</currency>"), one.find(">2026-12-17</date>")) << one;
    EXPECT_NE(one.find(">2026-12-17</date>"), std::string::npos) << one;
}

TEST_F(NetWorkersTest, AFeedThatCannotAskTheServiceReportsTheFailure)
{
    server.answerRaw("ping", {500, "", false});
    FeedOutcome outcome = MessageFeedWorker(block, endpoint);
    EXPECT_EQ(outcome.command, ID_FEED_FAILED);
    EXPECT_TRUE(FAILED(outcome.code));

    // The status is 200 and the envelope well formed, but it holds the response of getMessages;
    // the worker must check what was answered and not just that something was.
    server.answerRaw("ping", {200, SoapServer::envelope("getMessages", "<x/>"), false});
    EXPECT_EQ(MessageFeedWorker(block, endpoint).command, ID_FEED_FAILED) << "an answer to another question";

    server.answerRaw("ping", {0, "", true});
    // Shortened from the fixture's 5 s so that the hanging server does not hold up the test. The
    // time-out has a code of its own, unlike the failures above, where just the command or FAILED
    // is checked.
    endpoint.timeout = 300ms;
    outcome = MessageFeedWorker(block, endpoint);
    EXPECT_EQ(outcome.command, ID_FEED_FAILED);
    EXPECT_EQ(outcome.code, E_SOAP_TIMEOUT);

    // The number of requests is noted before the NIP is cleared; if it has not grown afterwards,
    // the identity was refused before anything went out.
    const auto asked = server.requests().size();
    block.office.nip.clear();
    outcome = MessageFeedWorker(block, endpoint);
    EXPECT_EQ(outcome.code, E_INVALIDARG);
    EXPECT_EQ(server.requests().size(), asked) << "nothing is sent without the office's NIP";
    // 3600 is the value the office scripts put there, so none of the four failed feeds above has
    // touched the interval.
    EXPECT_EQ(scalar("SELECT nep_Odstep FROM net_Parametr"), "3600");
}

TEST_F(NetWorkersTest, TheFirstUpdateAsksForEverythingAndWritesItInOneStatement)
{
    // The office has no recorded contact, which makes the update ask for versions, rates and
    // parameters whatever the messages say. A last id of -1 with no messages leaves the stored id
    // null, as checked below.
    server.answer("ping", pingReturn(-1, true, 600));
    server.answer("getMessages", "<getMessagesReturn xsi:nil=\"1\"/>");
    server.answer("getLatestVersion", version("3.2.0", "QX 2027 'Zima'", "getLatestVersionReturn"));
    server.answer("getLatestPayVersion", version("4.0.0", "QX Pro", "getLatestPayVersionReturn"));
    server.answer("getLastUpdateDate", "<getLastUpdateDateReturn>2007-01-31T10:00:00</getLastUpdateDateReturn>");
    server.answer("getParametersVersion", "<getParametersVersionReturn>P-17</getParametersVersionReturn>");

    ASSERT_EQ(UpdateWorker(block, endpoint), S_OK);
    // The order is part of the check, and the index into requests() below depends on it: ping
    // comes first, so getMessages is number 1.
    EXPECT_EQ(server.operations(), (std::vector<std::string>{"ping", "getMessages", "getLatestVersion",
                                                             "getLatestPayVersion", "getLastUpdateDate",
                                                             "getParametersVersion"}));
    // With no stored id the messages are asked for from 0; with a stored 4, as in the next test,
    // from 5.
    EXPECT_NE(server.requests()[1].body.find(">0</startMessageId>"), std::string::npos);
    // A version's apostrophe is stored as it came.
    EXPECT_EQ(scalar("SELECT nei_WersjaProgramuNazwa FROM net_Info"), "QX 2027 'Zima'");
    EXPECT_EQ(scalar("SELECT nei_WersjaProgramuPlatnaNr FROM net_Info"), "4.0.0");
    // The service answered 10:00 on that day, but the date alone is kept, so the stored time is
    // midnight.
    EXPECT_EQ(scalar("SELECT to_char(nei_KursyData, 'YYYY-MM-DD HH24:MI:SS') FROM net_Info"), "2007-01-31 00:00:00");
    EXPECT_EQ(scalar("SELECT nei_WersjaParametrow FROM net_Info"), "P-17");
    EXPECT_EQ(scalar("SELECT nei_IdOstatniejWiadomosci FROM net_Info"), "NULL");
    EXPECT_EQ(scalar("SELECT nei_ZnanyNIP FROM net_Info"), "1");
    EXPECT_NE(scalar("SELECT nei_OstatniePolaczenie FROM net_Info"), "NULL");
}

TEST_F(NetWorkersTest, NewMessagesAreStoredWithTheirAttachmentsAndOnlyTheirCategoriesAskForMore)
{
    // A contact just made takes away the reason to ask for everything, so what follows getMessages
    // depends on the new messages' categories alone.
    database.exec("UPDATE net_Info SET nei_OstatniePolaczenie = now(), nei_IdOstatniejWiadomosci = 4");
    const std::string attachments = "<attachments>"
                                    "<item><name>a.pdf</name><URL>https://x/a</URL></item>"
                                    "<item><name>b.pdf</name><URL>https://x/b</URL></item>"
                                    "<item><name xsi:nil=\"1\"/><URL>https://x/c</URL></item></attachments>";
    server.answer("ping", pingReturn(7, false, 600));
    // The server offers message 4 although 5 was asked for, and it must be passed over as already
    // known. Of the new ones, 5 and 7, neither category asks for more, so the operations end with
    // getMessages. The gap at 6 does no harm: the stored id becomes 7.
    server.answer("getMessages", "<getMessagesReturn>" + message(4, 2, "2026-12-01", "<attachments xsi:nil=\"1\"/>") +
                                     message(5, 1, "2026-12-02 08:30:00", attachments) +
                                     message(7, 5, "wczoraj", "<attachments xsi:nil=\"1\"/>") + "</getMessagesReturn>");

    ASSERT_EQ(UpdateWorker(block, endpoint), S_OK);
    EXPECT_EQ(server.operations(), (std::vector<std::string>{"ping", "getMessages"}));
    EXPECT_NE(server.requests()[1].body.find(">5</startMessageId>"), std::string::npos);
    EXPECT_EQ(scalar("SELECT string_agg(nwi_Id::text, ',' ORDER BY nwi_Id) FROM net_Wiadomosc"), "5,7");
    EXPECT_EQ(scalar("SELECT nwi_Tytul FROM net_Wiadomosc WHERE nwi_Id = 5"), "Tytuł & „5”");
    EXPECT_EQ(scalar("SELECT to_char(nwi_Data, 'YYYY-MM-DD HH24:MI') FROM net_Wiadomosc WHERE nwi_Id = 5"),
              "2026-12-02 08:30");
    EXPECT_EQ(scalar("SELECT CASE WHEN nwi_Data > now() - interval '1 hour' THEN 'teraz' END FROM net_Wiadomosc "
                     "WHERE nwi_Id = 7"),
              "teraz")
        << "an unreadable date is the time of storing";
    EXPECT_EQ(scalar("SELECT string_agg(coalesce(nza_Nazwa, '-') || ' ' || nza_Adres, ',' ORDER BY nza_Id) "
                     "FROM net_Zalacznik WHERE nza_IdWiadomosci = 5"),
              "a.pdf https://x/a,b.pdf https://x/b,- https://x/c");
    EXPECT_EQ(scalar("SELECT nei_IdOstatniejWiadomosci FROM net_Info"), "7");
    EXPECT_EQ(scalar("SELECT nei_ZnanyNIP FROM net_Info"), "0");

    // The same messages offered again are not stored twice.
    database.exec("UPDATE net_Info SET nei_IdOstatniejWiadomosci = 4");
    // Winding back the stored id alone leaves the rows in place, so the update is offered 5 and 7
    // as new while they already exist. Counting attachments shows that a message already there
    // does not get its attachments added again.
    ASSERT_EQ(UpdateWorker(block, endpoint), S_OK);
    EXPECT_EQ(scalar("SELECT count(*) FROM net_Zalacznik"), "3");
}

TEST_F(NetWorkersTest, AFailedUpdateLeavesTheStoredStateAsItWas)
{
    server.answer("ping", pingReturn(3, true, 600));
    server.answer("getMessages", "<getMessagesReturn/>");
    server.answer("getLatestVersion", version("3.2.0", "QX", "getLatestVersionReturn"));
    server.answer("getLatestPayVersion", version("4.0.0", "QX Pro", "getLatestPayVersionReturn"));
    server.answer("getParametersVersion", "<getParametersVersionReturn>P-17</getParametersVersionReturn>");
    // Two ways for the rates date to fail: the request itself, and a good answer whose text,
    // "2007-1", is too short to hold a date. Both versions have been answered by then, yet their
    // columns must stay null, since nothing is written until the last answer is in.
    const struct {
        SoapServer::Answer rates;
    } cases[] = {{{500, "", false}},
                 {{200, SoapServer::envelope("getLastUpdateDate", "<getLastUpdateDateReturn>2007-1</getLastUpdateDateReturn>"),
                   false}}};
    for (const auto& c : cases) {
        server.answerRaw("getLastUpdateDate", c.rates);
        EXPECT_TRUE(FAILED(UpdateWorker(block, endpoint)));
        EXPECT_EQ(scalar("SELECT nei_WersjaProgramuNr FROM net_Info"), "NULL");
        EXPECT_EQ(scalar("SELECT nei_OstatniePolaczenie FROM net_Info"), "NULL");
    }
}

TEST_F(NetWorkersTest, TheRatesDateIsReadFromItsFixedPlacesEachNumberAsFarAsItsDigitsGo)
{
    server.answer("ping", pingReturn(-1, true, 600));
    server.answer("getMessages", "<getMessagesReturn/>");
    server.answer("getLatestVersion", version("3.2.0", "QX", "getLatestVersionReturn"));
    server.answer("getLatestPayVersion", version("4.0.0", "QX Pro", "getLatestPayVersionReturn"));
    server.answer("getParametersVersion", "<getParametersVersionReturn>P-17</getParametersVersionReturn>");
    // Year, month and day are read at places 0, 5 and 8. In "2007-1x-31 zmiana" the month "1x"
    // stops at the x and gives 1, and the rest after the day is ignored. In "2007/ 2/05" the
    // separators are not compared and the blank before the 2 is skipped.
    const struct {
        const char* answer;
        const char* stored;
    } cases[] = {
        {"2007-01-31", "2007-01-31 00:00:00"},
        {"2007-1x-31 zmiana", "2007-01-31 00:00:00"},
        {"2007/ 2/05", "2007-02-05 00:00:00"},
    };
    for (const auto& c : cases) {
        // Without clearing the contact, the first round's success would keep the next one from
        // asking for the rates date. The stored date is cleared too, because the first two cases
        // expect the same value and an old one would pass for a new one.
        database.exec("UPDATE net_Info SET nei_OstatniePolaczenie = NULL, nei_KursyData = NULL");
        server.answer("getLastUpdateDate", std::string("<getLastUpdateDateReturn>") + c.answer + "</getLastUpdateDateReturn>");
        EXPECT_EQ(UpdateWorker(block, endpoint), S_OK) << c.answer;
        EXPECT_EQ(scalar("SELECT to_char(nei_KursyData, 'YYYY-MM-DD HH24:MI:SS') FROM net_Info"), c.stored) << c.answer;
    }
}

TEST_F(NetWorkersTest, AnImpossibleRatesDateFailsTheStatementAfterTheMessagesAreStored)
{
    // The id and the contact get known values, so that the checks at the end can tell an untouched
    // row from a rewritten one.
    database.exec("UPDATE net_Info SET nei_OstatniePolaczenie = now(), nei_IdOstatniejWiadomosci = 4");
    const std::string before = scalar("SELECT nei_OstatniePolaczenie FROM net_Info");
    server.answer("ping", pingReturn(6, true, 600));
    server.answer("getMessages", "<getMessagesReturn>" + message(5, 3, "2026-12-01", "<attachments xsi:nil=\"1\"/>") +
                                     message(6, 4, "2026-12-02", "<attachments xsi:nil=\"1\"/>") + "</getMessagesReturn>");
    // 2007-02-30 has digits in the right places and so passes the reading; it is refused when the
    // statement is carried out, after all the requests have been made.
    server.answer("getLastUpdateDate", "<getLastUpdateDateReturn>2007-02-30</getLastUpdateDateReturn>");
    server.answer("getParametersVersion", "<getParametersVersionReturn>P-18</getParametersVersionReturn>");

    EXPECT_TRUE(FAILED(UpdateWorker(block, endpoint)));
    EXPECT_EQ(server.operations(),
              (std::vector<std::string>{"ping", "getMessages", "getLastUpdateDate", "getParametersVersion"}));
    // The messages are stored apart from the statement on net_Info, so 5 and 6 remain although it
    // failed. The stored id stays at 4 and the next update asks from 5 again, where messages
    // already present are not stored twice.
    EXPECT_EQ(scalar("SELECT string_agg(nwi_Id::text, ',' ORDER BY nwi_Id) FROM net_Wiadomosc"), "5,6");
    EXPECT_EQ(scalar("SELECT nei_IdOstatniejWiadomosci FROM net_Info"), "4");
    EXPECT_EQ(scalar("SELECT nei_OstatniePolaczenie FROM net_Info"), before);
    EXPECT_EQ(scalar("SELECT nei_WersjaParametrow FROM net_Info"), "NULL");
}

TEST_F(NetWorkersTest, TheMessagesAnswerIsKeptAsItCameAndAFileThatCannotBeWrittenStopsNothing)
{
    database.exec("UPDATE net_Info SET nei_OstatniePolaczenie = now(), nei_IdOstatniejWiadomosci = 4");
    server.answer("ping", pingReturn(5, true, 600));
    server.answer("getMessages",
                  "<getMessagesReturn>" + message(5, 1, "2026-12-01", "<attachments xsi:nil=\"1\"/>") + "</getMessagesReturn>");
    // Removed beforehand, whether a file or a folder, so that what is read below comes from this
    // update and not from an earlier run.
    const auto file = qx::base::applicationFolder(qx::base::XdgFolder::State) / "Msg.xml";
    std::filesystem::remove_all(file);

    ASSERT_EQ(UpdateWorker(block, endpoint), S_OK);
    std::ifstream kept(file, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()};
    // The whole envelope is expected, not just the return element, byte for byte, which is why the
    // file is opened as binary.
    EXPECT_EQ(content, SoapServer::envelope("getMessages", "<getMessagesReturn>" +
                                                               message(5, 1, "2026-12-01", "<attachments xsi:nil=\"1\"/>") +
                                                               "</getMessagesReturn>"));

    // A folder in the file's place: the answer cannot be kept, which is passed over without a word,
    // and the messages are stored all the same.
    std::filesystem::remove(file);
    // The folder is given something inside because an empty one could be removed by a plain remove
    // and a file put in its place. The file from the first half had to go first, as a folder
    // cannot be made under a regular file.
    std::filesystem::create_directories(file / "zajęte");
    // The message is deleted as well as the id wound back; otherwise the 5 found below could be
    // left from the first update.
    database.exec("UPDATE net_Info SET nei_IdOstatniejWiadomosci = 4; DELETE FROM net_Wiadomosc");
    // A log that does not exist yet counts as 0, so the comparison also notices one being created.
    const auto logSize = [] {
        std::error_code error;
        const auto size = std::filesystem::file_size(qx::app::errorLogPath(), error);
        return error ? 0 : size;
    };
    const auto logged = logSize();
    EXPECT_EQ(UpdateWorker(block, endpoint), S_OK);
    EXPECT_EQ(scalar("SELECT string_agg(nwi_Id::text, ',') FROM net_Wiadomosc"), "5");
    EXPECT_EQ(logSize(), logged) << "nothing written to the error log";
    std::filesystem::remove_all(file);
}

// Command 24623 ends the update: while the worker still runs past the wait its number stays and
// nothing else happens; once it has ended the number is cleared, and a second 24623 finds none.
TEST_F(NetWorkersTest, TheUpdateEndsOnlyWhenItsWorkerHasEndedAndOnlyOnce)
{
    const qx::com::ClassRegistration state = qx::com::registerClass<CNetInfoState>();
    CRtNetSession session(host.app.Instance());
    std::atomic<bool> release{false};
    // The worker ignores the flag it is handed and ends when release is set, which lets the test
    // decide when. It holds release by reference, so it must have ended before the test returns.
    const long worker = NetWorkers::Instance().Start([&](const std::atomic<bool>&) {
        while (!release) std::this_thread::sleep_for(10ms);
    });
    ASSERT_NE(worker, 0);
    ASSERT_EQ(session.State()->SetUpdateWorker(worker), S_OK);

    // S_FALSE is the answer both for a worker still running and for no worker at all; the number
    // read back next tells the two apart.
    EXPECT_EQ(OnUpdateFinished(session), S_FALSE) << "still running after the wait";
    long kept = 0;
    session.State()->GetUpdateWorker(&kept);
    EXPECT_EQ(kept, worker);

    // The worker looks at the flag every 10 ms, so it ends during the wait of the next call, which
    // can then clear the number.
    release = true;
    OnUpdateFinished(session); // the update actions' result, whatever is installed
    session.State()->GetUpdateWorker(&kept);
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(OnUpdateFinished(session), S_FALSE) << "a second 24623 finds no worker";
}

TEST_F(NetWorkersTest, TheTimerContactsTheServicesOnlyWhenItIsTime)
{
    const qx::com::ClassRegistration state = qx::com::registerClass<CNetInfoState>();
    const auto office = [](OfficeIdentity& identity) {
        identity = {"1234563218", ""};
        return S_OK;
    };
    // Each row that stays back fails one condition while the others would let it go on, so a
    // dropped check shows up by itself. With 300 s set, a contact 60 s ago is too recent and one
    // 600 s ago is not; 600 s ahead goes on as well, so a wrong clock cannot stop the contacts
    // until it is caught up.
    const struct {
        bool online;
        bool automatic;
        const char* lastContact;
        long runningWorker;
        bool goesOn;
    } cases[] = {
        {false, true, "NULL", 0, false},
        {true, false, "NULL", 0, false},
        {true, true, "NULL", 0, true},                              // never contacted
        {true, true, "now() - interval '1 minute'", 0, false},     // within the 300 s
        {true, true, "now() - interval '10 minutes'", 0, true},
        {true, true, "now() + interval '10 minutes'", 0, true},    // counted by its distance
        {true, true, "NULL", 9, false},                            // a feed worker runs
    };
    for (const auto& c : cases) {
        database.exec(std::string("UPDATE net_Parametr SET nep_Odstep = 300, nep_AutoAktualizacja = ") +
                      (c.automatic ? "true" : "false") + "; UPDATE net_Info SET nei_OstatniePolaczenie = " +
                      c.lastContact);
        CRtNetSession session(host.app.Instance());
        // Set in each round, zero included, because the sessions share one state and a number from
        // an earlier row would otherwise remain. The number alone holds the check back; this test
        // starts no worker 9.
        session.State()->SetFeedWorker(c.runningWorker);
        // Past the checks the test application has no main window, so the start fails there.
        const HRESULT hr = CheckMessageFeed(session, office, [&] { return c.online; });
        // Only S_FALSE means that it was not time; a failure of the start that follows counts as
        // having gone on.
        EXPECT_EQ(hr != S_FALSE, c.goesOn) << c.lastContact << " " << c.automatic << " " << c.online;
    }
}

} // namespace
} // namespace qx::frame
