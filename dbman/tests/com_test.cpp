/*
 * Creates the plug-in's classes by their ProgIDs and drives them through their COM interfaces, so
 * failures are seen as HRESULTs, out parameters and error information instead of C++ exceptions.
 * Sink listens on a connection point, recording messages and answering questions as the test sets
 * it; Source holds such a point directly, for questions no class would ask at will. The long
 * company database test depends on its order: it creates a database, validates it, which leaves
 * the connection there, and then rewrites its description to reach one refusal after another.
 */
#include "dbman/com/login_events.h"
#include "dbman/core/results.h"
#include "fixture.h"
#include "interfaces/login.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/local_server.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "platform/base/paths.h"
#include "platform/base/testing/hooked_modules.h"
#include "platform/base/tracer.h"
#include "platform/dbsrv/catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace qx::dbman {
namespace {

using namespace testing;
using ::testing::HasSubstr;

// The classes come from the plug-in, found through its manifest like the program finds them.
template <class I>
com::ComPtr<I> create(const char* progId)
{
    // The interface is named by the template argument, so a test can ask for IUnknown first and
    // query the others itself.
    return com::ComPtr<I>::create(progId);
}

// A listener whose behaviour is set through its public fields. The progress calls are accepted and
// ignored; messages are kept in the order they arrive.
class Sink : public com::Implements<IDbLoginEvents2> {
public:
    HRESULT Message(const char* msg) override
    {
        // Copies the text into a string of its own, so nothing depends on the sender's buffer
        // after the call.
        messages.push_back(msg);
        return S_OK;
    }
    HRESULT PercentComplete(long) override { return S_OK; }
    HRESULT SecondPercentComplete(long) override { return S_OK; }
    HRESULT ProcessStarted() override { return S_OK; }
    HRESULT ProcessCompleted() override { return S_OK; }
    HRESULT MessageBox(const char*, long, long* answer) override
    {
        *answer = reply;
        // The answer is written even when `result` is a failure, so a test can check that the
        // asker goes by the HRESULT and not by the value left in `answer`.
        return result;
    }

    std::vector<std::string> messages;
    long reply = kIdYes;
    HRESULT result = S_OK;
};

// Each class must support error information for its main interface and deny it for IDbManager2,
// which the validator and the creator also implement. Otherwise a caller of the second interface
// would take error information as promised there.
TEST(KorvidClasses, AnswerTheirInterfacesAndErrorInformationForTheMainOne)
{
    // The validator is listed without the ending ".1" on purpose: the plug-in registers each class
    // under a versioned and a version-independent ProgID, and this covers the second kind.
    const struct {
        const char* progId;
        IID main;
    } classes[] = {
        {"Korvid.CCoQvDbCreator.1", IDbCreator2::iid},   {"Korvid.CoQvDbValidator", IDbValidator2::iid},
        {"Korvid.CoQvDbTools.1", IDbTools2::iid},        {"Korvid.CoQvProgInfo.1", IProgInfo2::iid},
        {"Korvid.CoQvSrvManager.1", ISrvManager2::iid},  {"Korvid.CoQvUsersManager.1", IUsersManager2::iid},
        {"Korvid.CoQvScrambler.1", IScrambler2::iid},
    };
    for (const auto& c : classes) {
        const auto object = create<IUnknown>(c.progId);
        com::ComPtr<IUnknown> main;
        EXPECT_EQ(object->QueryInterface(c.main, main.putVoid()), S_OK) << c.progId;
        const auto errorInfo = object.as<ISupportErrorInfo>();
        EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(c.main), S_OK) << c.progId;
        EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IDbManager2::iid), S_FALSE) << c.progId;
    }
    com::ComPtr<IDbManager2> manager;
    // Not each class offers the connection-holding interface: the tools refuse it, while the
    // validator in the next check has it.
    EXPECT_EQ(create<IUnknown>("Korvid.CoQvDbTools.1")->QueryInterface(IDbManager2::iid, manager.putVoid()),
              E_NOINTERFACE);
    EXPECT_TRUE(create<IDbValidator2>("Korvid.CoQvDbValidator.1").tryAs<IDbManager2>());
}

// The module's application part hands its library to the user tracer in the program's folder as it loads.
TEST(KorvidClasses, TheTracerGetsTheModuleAsItLoads)
{
    const auto tracerPath = base::executableFolder() / base::kTracerFile;
    // Checked first, because without the tracer's file the later checks would fail for a reason
    // that has nothing to do with the module.
    ASSERT_TRUE(std::filesystem::exists(tracerPath)) << tracerPath;
    // Creating one class is enough to load the module, which is when the handing over takes place.
    ASSERT_TRUE(create<IScrambler2>("Korvid.CoQvScrambler.1"));
    const char* binary = std::getenv("QX_BINARY_DIR");
    ASSERT_NE(binary, nullptr);
    const auto modulePath = std::filesystem::path(binary) / "plugins" / "korvid.so";
    // RTLD_NOLOAD answers a handle only for a library that is already loaded, so the test cannot
    // load the module itself and pass by that. The handle is the same one the loader gave before,
    // which allows comparing it with the tracer's list; it adds a reference, released by dlclose
    // at the end.
    void* module = ::dlopen(modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr) << modulePath;
    const auto hooked = base::testing::TracerHookedModules();
    ASSERT_TRUE(hooked) << "the tracer was never loaded";
    EXPECT_NE(std::find(hooked->begin(), hooked->end(), module), hooked->end());
    ::dlclose(module);
}

// Subscribes one sink twice to show that subscriptions are counted by cookie and not by object:
// each message arrives twice in a row before the next one is sent.
TEST(KorvidClasses, DeliverEventsToEverySinkInTurn)
{
    const auto manager = create<ISrvManager2>("Korvid.CoQvSrvManager.1");
    const auto container = manager.as<IConnectionPointContainer>();
    com::ComPtr<IConnectionPoint> point;
    // The point exists for the event interface alone; asking for another interface gives the
    // standard refusal.
    EXPECT_EQ(container->FindConnectionPoint(IDbManager2::iid, point.put()), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(IDbLoginEvents2::iid, point.put()), S_OK);

    auto sink = com::makeObject<Sink>();
    DWORD first = 0, second = 0;
    ASSERT_EQ(point->Advise(sink->identity(), &first), S_OK);
    ASSERT_EQ(point->Advise(sink->identity(), &second), S_OK);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    auto connection = ado::wrapConnection(serverConnection());
    com::ComPtr<IDispatch> list;
    // The marker name is one that no database should carry, so the list is empty and the count in
    // the messages is 0 whatever other databases stand on the server.
    EXPECT_EQ(manager->GetVelDatabases(connection.get(), "velqvpdm-nikt", "true", list.put(), VARIANT_TRUE), S_OK);
    EXPECT_EQ(sink->messages, (std::vector<std::string>{"Trwa pobieranie listy podmiotów...",
                                                        "Trwa pobieranie listy podmiotów...",
                                                        "Znaleziono podmiotów: 0", "Znaleziono podmiotów: 0"}))
        << "the same sink twice hears everything twice";
    EXPECT_EQ(point->Unadvise(first), S_OK);
    // A cookie is used up by the first Unadvise. The second subscription has to survive this, as
    // the next line shows by ending it normally.
    EXPECT_EQ(point->Unadvise(first), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(second), S_OK);
}

// A source with the plug-in's connection point, to ask its questions directly.
class Source : public com::Implements<com::ConnectionPointContainer> {
public:
    // Declared before `events`, which is built from it: members are initialised in the order of
    // their declaration.
    LoginEventsPoint point{*this};
    FiredEvents events{point};
};

// Covers three cases: no sink, two sinks that disagree, and a last sink that fails.
TEST(KorvidClasses, AQuestionTakesTheLastSinksAnswerAndAFailureCountsAsNo)
{
    auto source = com::makeObject<Source>();
    EXPECT_EQ(source->events.messageBox("Czy?", kYesNoDefaultNo), kIdNo) << "nobody to answer";
    auto yes = com::makeObject<Sink>();
    auto no = com::makeObject<Sink>();
    no->reply = kIdNo;
    DWORD cookie = 0;
    // The order of these two calls decides the outcome, since the answer of the sink subscribed
    // last counts. `no` goes first and `yes` second, so the next question is answered with yes.
    source->point.Advise(no->identity(), &cookie);
    source->point.Advise(yes->identity(), &cookie);
    EXPECT_EQ(source->events.messageBox("Czy?", kYesNoDefaultNo), kIdYes);
    // The sink still writes its yes into the answer; the failed HRESULT must make it count as no.
    yes->result = E_FAIL;
    EXPECT_EQ(source->events.messageBox("Czy?", kYesNoDefaultNo), kIdNo);
}

// Follows one database through the creator, the manager and the validator, all sharing one wrapped
// connection. The test reads `server` and the COM calls use `connection`, so both see the same
// current database.
TEST(KorvidClasses, CreateValidateAndCheckACompanyDatabase)
{
    auto server = serverConnection();
    const auto connection = ado::wrapConnection(server);
    const std::string company = uniqueName("Biuro Kowalski");
    const auto creator = create<IDbCreator2>("Korvid.CCoQvDbCreator.1");
    const auto manager = creator.as<IDbManager2>();
    com::Bstr dbName;
    // The database name is derived from the company name by the class itself, so `drop` can be set
    // up only after this call.
    ASSERT_EQ(manager->ConvertPdm2DbName(company.c_str(), &dbName), S_OK);
    DropAtEnd drop({dbName.str()});

    auto sink = com::makeObject<Sink>();
    DWORD cookie = 0;
    ASSERT_EQ(com::advise(creator.get(), sink->identity(), IDbLoginEvents2::iid, &cookie), S_OK);
    // Without a connection the creator answers S_FALSE, which is a success code: FAILED() would
    // not catch it. No message may have been sent by then.
    EXPECT_EQ(creator->Create(nullptr, dbName.c_str(), company.c_str(), "velqvpdm", "true", "nazwa", "1.0.0", "1.0", 0),
              S_FALSE);
    EXPECT_TRUE(sink->messages.empty());
    ASSERT_EQ(creator->Create(connection.get(), dbName.c_str(), company.c_str(), "velqvpdm", "true", "nazwa",
                              "1.0.0", "1.0", 0),
              S_OK);
    EXPECT_EQ(sink->messages.back(), "Podmiot został założony");
    EXPECT_TRUE(FAILED(creator->Create(connection.get(), dbName.c_str(), company.c_str(), "velqvpdm", "true",
                                       "nazwa", "1.0.0", "1.0", 0)))
        << "the name is taken";
    // Takes the error information left by the failed call at once, before another COM call on this
    // thread can replace it.
    const auto error = com::takeErrorInfo();
    ASSERT_TRUE(error) << "the cause travels with the failure";
    com::Bstr description;
    error->GetDescription(&description);
    EXPECT_THAT(description.str(), HasSubstr(dbName.str()));

    VARIANT_BOOL exists = 0;
    EXPECT_EQ(manager->DbExists("(local)", nullptr, nullptr, dbName.c_str(), VARIANT_TRUE, &exists), S_OK);
    EXPECT_EQ(exists, 1);
    // The user name and VARIANT_FALSE ask for a server log-in, yet "(local)" is reached as the
    // operating-system user, so the database is found all the same.
    EXPECT_EQ(manager->DbExists("(local)", "sa", "", dbName.c_str(), VARIANT_FALSE, &exists), S_OK);
    EXPECT_EQ(exists, 1) << "on the local server the operating-system user logs in";
    const std::string bySocket = ado::LocalServer::current().socketDir.string();
    // The same server addressed by its socket folder does use the given log-in. The refusal is not
    // a failed call: the HRESULT is S_OK and `exists`, still 1 from before, must be set to 0.
    EXPECT_EQ(manager->DbExists(bySocket.c_str(), "nikt", "zle", dbName.c_str(), VARIANT_FALSE, &exists), S_OK);
    EXPECT_EQ(exists, 0) << "a log-in the server refuses finds nothing";

    const auto validator = create<IDbValidator2>("Korvid.CoQvDbValidator.1");
    long marked = 0;
    EXPECT_EQ(validator->IsVelPdm(connection.get(), dbName.c_str(), "velqvpdm", &marked), S_OK);
    EXPECT_EQ(marked, 1);
    // A database that is not the program's is an ordinary answer here, S_OK with 0, whereas
    // Validate below fails for the same database.
    EXPECT_EQ(validator->IsVelPdm(connection.get(), "postgres", "velqvpdm", &marked), S_OK);
    EXPECT_EQ(marked, 0);
    // The validator's own refusals are their codes alone: the login words them.
    const auto ownText = [] {
        com::Bstr text;
        if (const auto info = com::takeErrorInfo())
            info->GetDescription(&text);
        return text.str();
    };
    com::Bstr name;
    EXPECT_EQ(validator->Validate(connection.get(), "(local)", "postgres", "1.0", nullptr, nullptr, "velqvpdm", &name),
              E_FAIL);
    EXPECT_EQ(ownText(), "");
    // Beyond the name it returns, this call moves the connection to the company database.
    // IsUpgradeNeeded takes no database name and looks at the current one, so it has to come
    // afterwards.
    ASSERT_EQ(validator->Validate(connection.get(), "(local)", dbName.c_str(), "1.0", nullptr, nullptr, "velqvpdm",
                                  &name),
              S_OK);
    EXPECT_EQ(name.str(), company);
    // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so an out parameter that was never
    // written would show.
    VARIANT_BOOL needed = 7, beta = 7;
    com::Bstr version;
    EXPECT_EQ(validator->IsUpgradeNeeded(connection.get(), "1.0", &needed, &beta, &version), S_OK);
    EXPECT_EQ(needed, VARIANT_FALSE);
    EXPECT_EQ(beta, 0);
    EXPECT_EQ(version.str(), "1.0");
    // The database holds 1.0 and the program claims 0.9: a database ahead of the program gets a
    // code of its own.
    EXPECT_EQ(validator->IsUpgradeNeeded(connection.get(), "0.9", &needed, &beta, &version), kDatabaseNewer);
    EXPECT_EQ(ownText(), "");
    // Nothing is left to upgrade, which counts as success. The null at the end shows that the
    // caller may do without the error text.
    EXPECT_EQ(validator->UpdateDb(connection.get(), "(local)", nullptr, nullptr, VARIANT_TRUE, dbName.c_str(),
                                  company.c_str(), "1.0", nullptr),
              S_OK);

    // The caller's text tells a failed step; a refusal before any step carries its cause as error information.
    dbsrv::setDatabaseComment(*server, dbName.str(), R"({"velqvpdm":"true","nazwa":"x","dbver":"0.5"})");
    com::Bstr message;
    EXPECT_EQ(validator->UpdateDb(connection.get(), "(local)", nullptr, nullptr, VARIANT_TRUE, dbName.c_str(),
                                  company.c_str(), "1.0", &message),
              E_FAIL);
    EXPECT_EQ(message.str(), "");
    const auto refusal = com::takeErrorInfo();
    ASSERT_TRUE(refusal);
    com::Bstr why;
    refusal->GetDescription(&why);
    EXPECT_THAT(why.str(), HasSubstr("0.5"));

    // A database from a pre-release program is never upgraded.
    dbsrv::setDatabaseComment(*server, dbName.str(), R"({"velqvpdm":"true","nazwa":"x","dbver":"1.0","BETA":"1"})");
    // The versions are equal, 1.0 on both sides, so the pre-release mark alone causes the refusal,
    // and it must be reported in `beta` as well.
    EXPECT_EQ(validator->IsUpgradeNeeded(connection.get(), "1.0", &needed, &beta, &version), kBetaDatabase);
    EXPECT_EQ(ownText(), "");
    EXPECT_EQ(beta, 1);
    com::Bstr pdmName;
    EXPECT_EQ(validator.as<IDbManager2>()->GetPdmName(connection.get(), &pdmName), S_OK);
    EXPECT_EQ(pdmName.str(), "x");
    // The description is replaced as a whole, so the company name is gone while the marker stays.
    // The database is still the program's, but both GetPdmName and Validate must refuse it.
    dbsrv::setDatabaseComment(*server, dbName.str(), R"({"velqvpdm":"true","dbver":"1.0"})");
    EXPECT_EQ(validator.as<IDbManager2>()->GetPdmName(connection.get(), &pdmName), E_FAIL);
    EXPECT_EQ(ownText(), "");
    EXPECT_EQ(validator->Validate(connection.get(), "(local)", dbName.c_str(), "1.0", nullptr, nullptr, "velqvpdm",
                                  &name),
              E_FAIL);
    EXPECT_EQ(ownText(), "");
    // Takes the connection off the company database before cleanup, because PostgreSQL does not
    // drop a database that still has sessions on it unless forced.
    dbsrv::useDatabase(*server, "master");
}

TEST(KorvidClasses, ProgramInformationAndScrambler)
{
    const auto info = create<IProgInfo2>("Korvid.CoQvProgInfo.1");
    long v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    com::Bstr version, dbVersion, name;
    // One null among the out parameters is enough for the whole call to be refused.
    EXPECT_EQ(info->GetVersions(&v1, &v2, nullptr, &v4, &version, &dbVersion, &name), E_INVALIDARG);
    ASSERT_EQ(info->GetVersions(&v1, &v2, &v3, &v4, &version, &dbVersion, &name), S_OK);
    // The last part is compared with the value the same call returned, so the test holds for
    // whichever build number the module has.
    EXPECT_EQ(version.str(), "1.0.0." + std::to_string(v4));
    EXPECT_EQ(dbVersion.str(), officeSchema().newest().dbVersion);
    com::Bstr text, other;
    EXPECT_EQ(info->GetPermissionsSQL(7, &text), S_OK);
    // The id given to the call must appear in the SQL; the space after it keeps 70 or 71 from
    // matching.
    EXPECT_THAT(text.str(), HasSubstr("quup_IdUzytkownik=7 "));
    EXPECT_EQ(info->GetSinglePdmDbName(&text, nullptr), E_INVALIDARG);
    ASSERT_EQ(info->GetSinglePdmDbName(&text, &other), S_OK);
    EXPECT_EQ(other.str(), "VelQuillonQX");
    EXPECT_EQ(info->GetPdmType(&text), S_OK);
    EXPECT_EQ(text.str(), "velqvpdm");

    const auto scrambler = create<IScrambler2>("Korvid.CoQvScrambler.1");
    com::Bstr once, twice, back;
    ASSERT_EQ(scrambler->Encode("hasło Szefa", &once), S_OK);
    ASSERT_EQ(scrambler->Encode("hasło Szefa", &twice), S_OK);
    // Encoding the same text twice gives different results, so encoded values cannot be compared
    // with each other; they have to be decoded first.
    EXPECT_NE(once, twice);
    // The text has 11 characters, though 12 bytes in UTF-8 because of the "ł". The length is four
    // characters plus two for each character: 4 + 22 = 26.
    EXPECT_EQ(once.size(), 4u + 2 * 11);
    EXPECT_EQ(scrambler->Decode(twice.c_str(), &back), S_OK);
    EXPECT_EQ(back.str(), "hasło Szefa");
    // Text that was never encoded passes through Decode unchanged instead of failing.
    EXPECT_EQ(scrambler->Decode("sa", &back), S_OK);
    EXPECT_EQ(back.str(), "sa");
    EXPECT_EQ(scrambler->Encode("", &back), S_OK);
    EXPECT_EQ(back.str(), "");
    EXPECT_EQ(scrambler->Encode("x", nullptr), E_INVALIDARG);
    // Cyrillic letters are refused, so a password that could not be decoded to the same text is
    // never produced.
    EXPECT_EQ(scrambler->Encode("пароль", &back), E_INVALIDARG) << "never stored altered";
}

// Init is not called with a connection here, so the calls answer S_FALSE where they would need the
// database. The id must be set to -1, not left at its starting 0.
TEST(KorvidClasses, TheUsersManagerNeedsItsDatabase)
{
    const auto users = create<IUsersManager2>("Korvid.CoQvUsersManager.1");
    EXPECT_EQ(users->IsMainUserPasswordCorrect(""), S_OK) << "no database: only the empty password is right";
    EXPECT_EQ(users->IsMainUserPasswordCorrect("hasło"), S_FALSE);
    com::Bstr password;
    EXPECT_EQ(users->GetMainUserPassword(&password), S_FALSE);
    long id = 0;
    EXPECT_EQ(users->GetUserID("Szef", &id), S_FALSE);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(users->Init(nullptr), E_INVALIDARG);
}

} // namespace
} // namespace qx::dbman
