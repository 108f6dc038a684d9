// The life cycle of a record object on the test run's database: states, the record lock between two
// workstations, saves and deletes in one transaction, and how failures reach the caller.

#include "flg_test_support.h"

#include "controls/core/errorinfo.h"
#include "framework/app/repositories.h"
#include "interfaces/testing/datafactorystandin.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/tempfile.h"
#include "platform/com/com_error.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <latch>
#include <mutex>
#include <random>
#include <regex>
#include <thread>

namespace qx::flg::testing {
namespace {

using qx::com::ComPtr;
using qx::com::Variant;

// The order with scripted answers of its class: the delete question, its dialog and its printout.
class ScriptedOrder : public CTestZlecenie {
public:
    int ConfirmDelete(QWidget*) override { return answer; }
    HRESULT CanEdit() override { return canEdit; }
    HRESULT CanDelete() override { return canDelete; }
    int DoModal(QWidget*) override
    {
        long locked = 0;
        GetLockState(&locked);
        lockedInDialog.push_back(locked);
        return dialogResult;
    }
    int PrintRecord(QWidget*) override { return printed; }
    HRESULT OnDataStage1() override { return atStage(1); }
    HRESULT OnDataStage2() override { return atStage(2); }
    HRESULT OnDataStage3() override { return atStage(3); }
    HRESULT OnDataStage4() override { return atStage(4); }
    HRESULT atStage(int stage) { return stageHook ? stageHook(stage) : S_OK; }

    int answer = IDYES;
    HRESULT canEdit = S_OK;
    HRESULT canDelete = S_OK;
    int dialogResult = IDOK;
    int printed = 0;
    std::vector<long> lockedInDialog;
    std::function<HRESULT(int stage)> stageHook;
};

std::string errorDescription()
{
    const auto info = qx::com::takeErrorInfo();
    if (!info) return {};
    qx::com::Bstr text;
    info->GetDescription(&text);
    return text.str();
}

long state(CComFlgObject& object) { return object.State(); }

long locked(CComFlgObject& object)
{
    long lock = 0;
    object.GetLockState(&lock);
    return lock;
}

class ObjectTest : public ::testing::Test {
protected:
    ComPtr<qx::com::ComObject<ScriptedOrder>> newOrder() { return qx::com::makeObject<ScriptedOrder>(); }

    void setName(CComFlgObject& order, const char* name)
    {
        auto master = order.Rows(kOrder);
        master->fields()["qzl_Nazwa"].setValue(name);
        master->update();
    }
    std::string lockRows()
    {
        db.host.settleLocks();
        return db.rows("vel_blokada", "obid");
    }
    std::string count(const std::string& table) const
    {
        const auto rows = db.office.connect()->execute("SELECT count(*) FROM " + table);
        return rows->fields()[0].value().toText();
    }
    // A second workstation: its own connection, holding the order's lock as `user`.
    std::unique_ptr<CFlgRecordLock> lockElsewhere(long key, const std::string& user)
    {
        auto lock = std::make_unique<CFlgRecordLock>(FLG_E_LOCKED);
        EXPECT_EQ(lock->LockOnConnection(db.office.connect(), "stanowisko2", user, kOrderLockType, key, 0), S_OK);
        return lock;
    }

    int mainSession()
    {
        ComPtr<IDispatch> connection;
        EXPECT_EQ(db.host.app.m_pDataFactory->GetConnection(0, connection.put()), S_OK);
        return qx::ado::connectionOf(connection.get())->serverProcessId();
    }
    // Ends the session of the data factory's main connection as an administrator would, and waits
    // until it is gone.
    void endMainSession()
    {
        db.office.connect()->executeNoRecords("SELECT pg_terminate_backend(" + std::to_string(mainSession()) + ", 10000)");
    }

    OrderDatabase db;
    qx::com::ClassRegistration registration = qx::com::registerClass<CTestZlecenie>();
};

TEST_F(ObjectTest, StatesFollowTheLifeCycleAndTheLockIsHeldExactlyWhileEdited)
{
    auto order = newOrder();
    IFlgItem* item = order.get();
    struct Step {
        const char* name;
        std::function<HRESULT()> action;
        HRESULT result;
        long state;
        long locked;
    };
    const std::vector<Step> steps{
        {"New", [&] { return item->New(db.host.factory(), Variant()); }, S_OK, 1, 0},
        {"Edit of a new object", [&] { return item->Edit(); }, S_FALSE, 1, 0},
        {"Save of the new object", [&] { setName(*order, "Nowe"); return item->Save(); }, S_OK, 3, 0},
        {"Edit of the saved object", [&] { return item->Edit(); }, S_OK, 2, 1},
        {"Edit again", [&] { return item->Edit(); }, S_OK, 2, 1},
        {"Save of the edited object", [&] { setName(*order, "Zmienione"); return item->Save(); }, S_OK, 2, 1},
        {"EndEdit", [&] { return item->EndEdit(); }, S_OK, 3, 0},
        {"Save of a loaded object", [&] { return item->Save(); }, FLG_E_DATABASE, 3, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.action(), step.result);
        EXPECT_EQ(state(*order), step.state);
        EXPECT_EQ(locked(*order), step.locked);
    }
    EXPECT_EQ(lockRows(), "");
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zmienione|NULL|NULL|0|\n");
    ASSERT_EQ(db.host.app.notifications.size(), 2u);
    EXPECT_EQ(db.host.app.notifications[0].kind, 1);
    EXPECT_EQ(db.host.app.notifications[0].id.toText(), "1");
    EXPECT_EQ(db.host.app.notifications[1].kind, 2);
}

TEST_F(ObjectTest, SecondWorkstationIsRefusedWithTheHolderNamed)
{
    db.storeOrder();
    // A name with an apostrophe and Polish letters is stored and named back as it is, not a conflict.
    const auto elsewhere = lockElsewhere(1, "Żaneta O'Brien");
    auto order = newOrder();
    ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), FLG_E_LOCKED);
    const std::string message = errorDescription();
    EXPECT_NE(message.find("„Żaneta O'Brien”"), std::string::npos) << message;
    EXPECT_NE(message.find("stanowisko2"), std::string::npos) << message;
    EXPECT_EQ(state(*order), 3);
    EXPECT_EQ(locked(*order), 0);
    EXPECT_EQ(lockRows().rfind("1|0|9001|stanowisko2|Żaneta O'Brien|", 0), 0u) << lockRows();

    // Once the first workstation lets go, the second edits.
    ASSERT_EQ(elsewhere->Unlock(), S_OK);
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
    EXPECT_EQ(locked(*order), 1);
}

TEST_F(ObjectTest, DeleteNeverPassesAnotherWorkstationsLock)
{
    db.storeOrder();
    const auto elsewhere = lockElsewhere(1, "jan");
    // A fresh object (state 0), as a grid deletes by key without editing first.
    auto order = newOrder();
    EXPECT_EQ(order->Delete(db.host.factory(), Variant(std::int32_t{1})), FLG_E_LOCKED);
    EXPECT_NE(errorDescription().find("jan"), std::string::npos);
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie A|40|12,5|1|\n");
    EXPECT_TRUE(db.host.app.notifications.empty());
}

TEST_F(ObjectTest, LockLeftByASessionThatEndedIsTakenOver)
{
    db.storeOrder();
    // What a crash leaves: a row whose session no longer holds its advisory lock. Its key is one no
    // session draws here: the server lets go of a closed connection's keys only once its backend has
    // ended, so an earlier test's key may still show as held for a moment.
    db.office.database.exec("INSERT INTO vel_blokada (obid, obextra, obtype, workstation, username, obl_Klucz) "
                            "OVERRIDING SYSTEM VALUE VALUES (1, 0, 9001, 'padnięta', 'ewa', 2000000000)");
    auto order = newOrder();
    ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
    EXPECT_EQ(locked(*order), 1);
    EXPECT_EQ(lockRows().find("padnięta"), std::string::npos);
}

// The key numbers went round while a session still holds the key the new row draws: that row would
// look stale to everyone, so the lock gives it up and holds the object under the next key.
TEST_F(ObjectTest, LockWhoseKeyIsStillHeldElsewhereTakesTheNextKey)
{
    db.office.database.exec("ALTER TABLE vel_blokada ALTER obl_Klucz RESTART WITH 500");
    const auto elsewhere = db.office.connect();
    elsewhere->execute("SELECT pg_advisory_lock(" + std::to_string(kRecordLockSpace) + ", 500)");
    CFlgRecordLock lock(FLG_E_LOCKED);
    EXPECT_EQ(lock.LockOnConnection(db.office.connect(), "ws", "ala", 5, 7, 0), S_OK);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(db.rows("vel_blokada", "obid").rfind("7|0|5|ws|ala|501|", 0), 0u) << db.rows("vel_blokada", "obid");
    EXPECT_EQ(lock.Unlock(), S_OK);
    EXPECT_EQ(count("vel_blokada"), "0");
}

// The row under a key held elsewhere must be given up; when that fails, so does the lock.
TEST_F(ObjectTest, LockWhoseRowUnderAKeyHeldElsewhereCannotBeGivenUpFails)
{
    db.office.database.exec("ALTER TABLE vel_blokada ALTER obl_Klucz RESTART WITH 500");
    db.office.database.exec("CREATE FUNCTION zostaw() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$BEGIN RAISE EXCEPTION 'wiersz zostaje'; END$$");
    db.office.database.exec("CREATE TRIGGER zostaw BEFORE DELETE ON vel_blokada FOR EACH ROW EXECUTE FUNCTION zostaw()");
    const auto elsewhere = db.office.connect();
    elsewhere->execute("SELECT pg_advisory_lock(" + std::to_string(kRecordLockSpace) + ", 500)");
    CFlgRecordLock lock(FLG_E_LOCKED);
    EXPECT_TRUE(FAILED(lock.LockOnConnection(db.office.connect(), "ws", "ala", 5, 7, 0)));
    EXPECT_NE(errorDescription().find("wiersz zostaje"), std::string::npos) << errorDescription();
    EXPECT_FALSE(lock.IsLocked());
}

// A database failure other than a refusal reaches the caller with the server's own code: a lock keeps
// its first message. A release is only sent, and its refusal read at the next use of the connection:
// the lock then holds its row again, and its next Unlock deletes it waiting, its failure the caller's.
// A data factory that gives a connection and nothing of the login.
class FactoryWithoutLogin : public qx::com::Implements<qx::interfaces::testing::DataFactoryStandIn> {
public:
    std::shared_ptr<qx::ado::Connection> connection;
    HRESULT GetConnection(long, IDispatch** out) override
    {
        *out = qx::ado::wrapConnection(connection).detach();
        return S_OK;
    }
};

TEST_F(ObjectTest, ALockWithoutTheLoginOfItsFactoryIsAnInvalidPointer)
{
    auto factory = qx::com::makeObject<FactoryWithoutLogin>();
    factory->connection = db.office.connect();
    CFlgRecordLock lock(FLG_E_LOCKED);
    EXPECT_EQ(lock.Lock(factory.get(), 5, 7, 0), E_POINTER);
    EXPECT_FALSE(lock.IsLocked());
}

TEST_F(ObjectTest, FailuresOfLockAndUnlockReachTheCallerAndAFailedUnlockKeepsTheLock)
{
    const auto connection = db.office.connect();
    CFlgRecordLock lock(FLG_E_LOCKED);
    // The first release prepares its statement and so waits for its answer; the next are only sent.
    ASSERT_EQ(lock.LockOnConnection(connection, "ws", "ala", 5, 7, 0), S_OK);
    ASSERT_EQ(lock.Unlock(), S_OK);
    ASSERT_EQ(lock.LockOnConnection(connection, "ws", "ala", 5, 7, 0), S_OK);
    db.office.database.exec("ALTER TABLE vel_blokada RENAME TO blokady_gdzie_indziej");
    EXPECT_EQ(lock.Unlock(), S_OK);
    EXPECT_FALSE(lock.IsLocked());
    connection->collectDetached();
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(lock.Unlock(), qx::ado::hr::kNoTable);
    EXPECT_NE(errorDescription().find("vel_blokada"), std::string::npos);
    EXPECT_TRUE(lock.IsLocked());

    CFlgRecordLock other(FLG_E_LOCKED);
    EXPECT_EQ(other.LockOnConnection(db.office.connect(), "ws2", "ola", 5, 8, 0), qx::ado::hr::kNoTable);
    EXPECT_EQ(other.GetMessage(), "Nie można zablokować obiektu.");
    EXPECT_FALSE(other.IsLocked());

    db.office.database.exec("ALTER TABLE blokady_gdzie_indziej RENAME TO vel_blokada");
    EXPECT_EQ(lock.Unlock(), S_OK);
    connection->collectDetached();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(count("vel_blokada"), "0");
}

// A release whose lock is gone by the time it is refused is told in the host's error window and log:
// the object stays locked for the other workstations.
TEST_F(ObjectTest, ReleaseRefusedAfterItsObjectWentIsReported)
{
    db.storeOrder();
    const qx::base::TempFile log("Err.log");
    db.host.app.m_pErrorRepository = std::make_unique<qx::app::CRtErrorRepository>(log.path(), "qx_test");
    for (const bool refused : {false, true}) {
        auto order = newOrder();
        ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
        ASSERT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
        if (refused) db.office.database.exec("ALTER TABLE vel_blokada RENAME TO blokady_gdzie_indziej");
        EXPECT_EQ(static_cast<IFlgItem*>(order.get())->EndEdit(), S_OK);
    }
    db.host.settleLocks();
    const std::string entry = db.host.app.m_pErrorRepository->LatestEntry();
    EXPECT_EQ(entry.rfind("Nie można zwolnić blokady obiektu", 0), 0u) << entry;
    EXPECT_NE(entry.find("vel_blokada"), std::string::npos) << entry;
    db.office.database.exec("ALTER TABLE blokady_gdzie_indziej RENAME TO vel_blokada");
    EXPECT_EQ(count("vel_blokada"), "1");
}

// A lock that fails for a reason other than a holder is told by its code's table text with the lock's
// message; a provider's code the tables lack is told by the provider's own description, never by an
// empty text. Either way the record stays only loaded.
TEST_F(ObjectTest, ALockFailingWithoutAHolderIsToldByItsCodeOrElseByTheProvider)
{
    struct Case {
        const char* breaks;
        const char* mends;
        HRESULT code;
        bool tableText;
    };
    const Case cases[] = {
        {"ALTER TABLE vel_blokada RENAME COLUMN workstation TO stanowisko",
         "ALTER TABLE vel_blokada RENAME COLUMN stanowisko TO workstation", static_cast<HRESULT>(0x80040E14u), true},
        {"ALTER TABLE vel_blokada RENAME TO blokady_gdzie_indziej",
         "ALTER TABLE blokady_gdzie_indziej RENAME TO vel_blokada", static_cast<HRESULT>(0x80040E37u), false},
    };
    db.storeOrder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breaks);
        auto order = newOrder();
        ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
        db.office.database.exec(c.breaks);
        const HRESULT hr = static_cast<IFlgItem*>(order.get())->Edit();
        const std::string description = errorDescription();
        db.office.database.exec(c.mends);
        EXPECT_EQ(hr, c.code);
        qx::controls::CVelSmartMessage message;
        message.FormatMessage(0, hr, {"Nie można zablokować obiektu."});
        if (c.tableText) {
            EXPECT_FALSE(message.Text().empty());
            EXPECT_EQ(description, message.Text());
        } else {
            EXPECT_TRUE(message.Text().empty());
            EXPECT_NE(description.find("vel_blokada"), std::string::npos) << description;
        }
        EXPECT_EQ(state(*order), 3);
    }
}

// The table's upkeep (a vacuum giving back its empty pages) takes it whole for moments longer than the
// lock connection waits for a lock: a refusal still names the holder, and a release still goes through.
TEST_F(ObjectTest, LockAndReleaseWaitOutAMomentOfTheTablesUpkeep)
{
    const auto connection = db.office.connect();
    connection->executeNoRecords("SET LOCK_TIMEOUT 0");
    const auto upkeep = db.office.connect();
    const auto holdTheTable = [&](const std::function<void()>& meanwhile) {
        upkeep->beginTrans();
        upkeep->executeNoRecords("LOCK TABLE vel_blokada IN ACCESS EXCLUSIVE MODE");
        std::thread done([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            upkeep->commitTrans();
        });
        meanwhile();
        done.join();
    };
    const auto elsewhere = lockElsewhere(1, "jan");
    CFlgRecordLock refused(FLG_E_LOCKED);
    HRESULT hr = S_OK;
    holdTheTable([&] { hr = refused.LockOnConnection(connection, "ws", "ala", kOrderLockType, 1, 0); });
    EXPECT_EQ(hr, FLG_E_LOCKED);
    EXPECT_NE(refused.GetMessage().find("„jan”"), std::string::npos) << refused.GetMessage();

    CFlgRecordLock lock(FLG_E_LOCKED);
    for (int round = 0; round < 2; ++round) { // the second release is only sent
        ASSERT_EQ(lock.LockOnConnection(connection, "ws", "ala", kOrderLockType, 2, 0), S_OK);
        if (round == 0) {
            ASSERT_EQ(lock.Unlock(), S_OK);
        }
    }
    holdTheTable([&] {
        hr = lock.Unlock();
        connection->collectDetached();
    });
    EXPECT_EQ(hr, S_OK);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(db.rows("vel_blokada", "obid").find("|ala|"), std::string::npos) << db.rows("vel_blokada", "obid");
}

// A refused release answered while its lock lives leaves the row held. The next lock, of another
// object, lets that row go first: it must not pass for the new object's lock. A lock that ends still
// holding such a row, and fails to let go of it again, says so in the host's error window and log.
TEST_F(ObjectTest, RowOfARefusedReleaseGoesBeforeTheNextLockOrIsReportedWhenTheLockEnds)
{
    const auto connection = db.office.connect();
    const auto refuseRelease = [&](CFlgRecordLock& lock, long obid) {
        ASSERT_EQ(lock.LockOnConnection(connection, "ws", "ala", 5, obid, 0), S_OK);
        ASSERT_EQ(lock.Unlock(), S_OK); // prepares the release: the next one is only sent
        ASSERT_EQ(lock.LockOnConnection(connection, "ws", "ala", 5, obid, 0), S_OK);
        db.office.database.exec("ALTER TABLE vel_blokada RENAME TO blokady_gdzie_indziej");
        ASSERT_EQ(lock.Unlock(), S_OK);
        connection->collectDetached();
    };
    CFlgRecordLock lock(FLG_E_LOCKED);
    refuseRelease(lock, 7);
    db.office.database.exec("ALTER TABLE blokady_gdzie_indziej RENAME TO vel_blokada");
    EXPECT_EQ(lock.LockOnConnection(connection, "ws", "ala", 5, 8, 0), S_OK);
    EXPECT_EQ(db.office.rows("vel_blokada", "obid").substr(0, 2), "8|") << db.office.rows("vel_blokada", "obid");
    EXPECT_EQ(count("vel_blokada"), "1");
    CFlgRecordLock elsewhere(FLG_E_LOCKED);
    EXPECT_EQ(elsewhere.LockOnConnection(db.office.connect(), "ws2", "jan", 5, 8, 0), FLG_E_LOCKED);
    ASSERT_EQ(lock.Unlock(), S_OK);

    db.storeOrder();
    const qx::base::TempFile log("Err.log");
    db.host.app.m_pErrorRepository = std::make_unique<qx::app::CRtErrorRepository>(log.path(), "qx_test");
    {
        auto order = newOrder();
        ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
        for (int round = 0; round < 2; ++round) { // the first release prepares its statement
            ASSERT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
            if (round == 1) db.office.database.exec("ALTER TABLE vel_blokada RENAME TO blokady_gdzie_indziej");
            ASSERT_EQ(static_cast<IFlgItem*>(order.get())->EndEdit(), S_OK);
        }
        db.host.settleLocks(); // the refusal is answered while the order still lives
    }
    const std::string entry = db.host.app.m_pErrorRepository->LatestEntry();
    EXPECT_EQ(entry.rfind("Nie można zwolnić blokady obiektu", 0), 0u) << entry;
    EXPECT_NE(entry.find("vel_blokada"), std::string::npos) << entry;
    db.office.database.exec("ALTER TABLE blokady_gdzie_indziej RENAME TO vel_blokada");
}

TEST_F(ObjectTest, LockOfTheSameObjectTwiceKeepsOneRow)
{
    auto connection = db.office.connect();
    CFlgRecordLock lock(FLG_E_LOCKED);
    EXPECT_EQ(lock.Unlock(), S_OK);
    EXPECT_EQ(lock.LockOnConnection(connection, "ws", "ala", 5, 7, 0), S_OK);
    EXPECT_EQ(lock.LockOnConnection(connection, "ws", "ala", 5, 7, 0), S_OK);
    EXPECT_EQ(count("vel_blokada"), "1");
    // Another lock object of the same connection is refused like any other holder.
    CFlgRecordLock second(FLG_E_LOCKED);
    EXPECT_EQ(second.LockOnConnection(connection, "ws", "ala", 5, 7, 0), FLG_E_LOCKED);
    EXPECT_EQ(lock.Unlock(), S_OK);
    connection->collectDetached();
    EXPECT_EQ(count("vel_blokada"), "0");
}

// A refusal is the lock working, not a failure: it leaves the server's log as it was.
TEST_F(ObjectTest, ARefusedLockWritesNothingIntoTheServersLog)
{
    const std::string before = "przed odmowami blokady " + db.office.database.name();
    qx::ado::testing::serverLogThrough(before);
    CFlgRecordLock holder(FLG_E_LOCKED);
    ASSERT_EQ(holder.LockOnConnection(db.office.connect(), "ws", "ala", 5, 7345, 0), S_OK);
    CFlgRecordLock other(FLG_E_LOCKED);
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(other.LockOnConnection(db.office.connect(), "ws2", "ola", 5, 7345, 0), FLG_E_LOCKED);
    EXPECT_NE(other.GetMessage().find("„ala” na stanowisku „ws”"), std::string::npos) << other.GetMessage();
    const std::string log = qx::ado::testing::serverLogThrough("po odmowach blokady " + db.office.database.name());
    const std::string meanwhile = log.substr(log.rfind(before));
    EXPECT_EQ(meanwhile.find("(7345, 0, 5)"), std::string::npos) << "no error line for a refusal";
    EXPECT_EQ(holder.Unlock(), S_OK);
}

// Workstations racing for one object, each on its own connection: a refusal names the holder, or,
// when holders came and went faster than the retries, says the object was released and to try again.
TEST_F(ObjectTest, RefusalsUnderContentionNameTheHolderOrAskToTryAgain)
{
    constexpr int kWorkstations = 8;
    constexpr int kRounds = 40;
    std::mutex guard;
    std::vector<std::string> refusals;
    std::vector<std::string> failures;
    std::vector<std::thread> workstations;
    // All log in before any races: on a loaded machine the log-ins alone took long enough for each
    // workstation to finish its rounds before the next one came.
    std::latch loggedIn(kWorkstations);
    for (int w = 0; w < kWorkstations; ++w)
        workstations.emplace_back([&, w] {
            const auto connection = db.office.connect();
            loggedIn.arrive_and_wait();
            const std::string name = "ws" + std::to_string(w);
            for (int round = 0; round < kRounds; ++round) {
                CFlgRecordLock lock(FLG_E_LOCKED);
                const HRESULT hr = lock.LockOnConnection(connection, name, "user" + std::to_string(w), 5, 7, 0);
                std::lock_guard<std::mutex> hold(guard);
                if (hr == S_OK) {
                    const HRESULT unlocked = lock.Unlock();
                    if (unlocked != S_OK) failures.push_back("Unlock " + std::to_string(unlocked));
                } else if (hr == FLG_E_LOCKED) {
                    refusals.push_back(lock.GetMessage());
                } else {
                    failures.push_back(lock.GetMessage());
                }
            }
            connection->collectDetached();
        });
    for (auto& workstation : workstations) workstation.join();
    EXPECT_TRUE(failures.empty()) << failures.front();
    // Each workstation unlocks while the others wait on the guard: the rounds cannot all go through.
    ASSERT_FALSE(refusals.empty());
    const std::regex holder("^Nie można edytować wybranego obiektu, gdyż jest on używany w programie Velmora QX przez "
                            "użytkownika „user[0-7]” na stanowisku „ws[0-7]”\\.$");
    // A holder that let go at every try leaves the lock's own refusal.
    for (const std::string& refusal : refusals)
        EXPECT_TRUE(std::regex_match(refusal, holder) || refusal == "Nie można zablokować obiektu.") << refusal;
    EXPECT_EQ(count("vel_blokada"), "0");
}

TEST_F(ObjectTest, ClassWithoutLockTypeEditsWithoutARow)
{
    db.storeOrder();
    auto order = newOrder();
    order->SetLockType(-1);
    ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
    EXPECT_EQ(state(*order), 2);
    EXPECT_EQ(locked(*order), 0);
    EXPECT_EQ(lockRows(), "");
}

TEST_F(ObjectTest, RefusedSaveKeepsTheChangesAndNamesTheCause)
{
    auto order = newOrder();
    ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
    setName(*order, "Zlecenie B");
    Variant item;
    ASSERT_EQ(order->AddRowGetKey(kItems, &item), S_OK);
    auto items = order->Rows(kItems);
    items->fields()["qpo_Opis"].setValue("zakazane");
    items->update();

    EXPECT_TRUE(FAILED(static_cast<IFlgItem*>(order.get())->Save()));
    const std::string message = errorDescription();
    EXPECT_NE(message.find("Błąd zapisu do bazy danych."), std::string::npos) << message;
    EXPECT_NE(message.find("qt_pozycja"), std::string::npos) << message;
    EXPECT_EQ(state(*order), 1);
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "");

    items = order->Rows(kItems);
    items->moveFirst();
    EXPECT_EQ(items->fields()["qpo_Opis"].value().toText(), "zakazane");
    items->fields()["qpo_Opis"].setValue("dozwolone");
    items->update();
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Save(), S_OK);
    // The refused save drew identifiers that nobody else will get: the saved rows take the next ones.
    EXPECT_EQ(db.rows("qt_Pozycja", "qpo_Id"), "2|2|dozwolone|\n");
}

// Every rule the tables refuse is told apart and names its field; none of them says "in use", and
// nothing of the refused save reaches the tables.
TEST_F(ObjectTest, RefusedSaveNamesTheRuleAndTheField)
{
    db.storeOrder();
    struct Case {
        const char* what;
        bool newOrder;
        std::function<void(CComFlgObject&)> change;
        HRESULT result;
        const char* message;
    };
    std::string polishName = "Źdźbło ";
    for (int i = 0; i < 44; ++i) polishName += "ż";
    const auto setItem = [](CComFlgObject& order, const Variant& text) {
        Variant item;
        ASSERT_EQ(order.AddRowGetKey(kItems, &item), S_OK);
        auto items = order.Rows(kItems);
        items->fields()["qpo_Opis"].setValue(text);
        items->update();
    };
    const auto setMaster = [](CComFlgObject& order, const char* column, const Variant& value) {
        auto master = order.Rows(kOrder);
        master->fields()[column].setValue(value);
        master->update();
    };
    const Case cases[] = {
        {"a text longer than its column", false, [&](CComFlgObject& o) { setMaster(o, "qzl_Nazwa", Variant(std::string(10000, 'x'))); },
         FLG_E_DATABASE, "Dane obiektu są niepoprawne. Tekst jednego z pól jest za długi (liczba znaków: 10000, najwyżej: 50)."},
        {"Polish letters count as characters", false, [&](CComFlgObject& o) { setMaster(o, "qzl_Nazwa", Variant(polishName)); },
         FLG_E_DATABASE, "Dane obiektu są niepoprawne. Tekst jednego z pól jest za długi (liczba znaków: 51, najwyżej: 50)."},
        {"a required field never given", true, [](CComFlgObject&) {},
         static_cast<HRESULT>(0x80040F1B),
         "Nie można zapisać danych obiektu. Błąd zapisu do bazy danych. Pole „qzl_nazwa” w tabeli „qt_zlecenie” nie "
         "może być puste."},
        {"a check of the table", false, [&](CComFlgObject& o) { setItem(o, Variant("zakazane")); },
         static_cast<HRESULT>(0x80040F1B),
         "Nie można zapisać danych obiektu. Błąd zapisu do bazy danych. Wartość pola „qpo_opis” w tabeli "
         "„qt_pozycja” jest niedozwolona"},
        {"a reference to nothing", false, [&](CComFlgObject& o) { setMaster(o, "qzl_IdAdres", Variant(std::int32_t{999})); },
         static_cast<HRESULT>(0x80040F1B),
         "Nie można zapisać danych obiektu. Błąd zapisu do bazy danych. Naruszenie powiązania danych przez pole "
         "„qzl_idadres” w tabeli „qt_zlecenie”"},
        // The record names none of its columns: no column's own name is shown instead.
        {"a NUL in a text", false, [&](CComFlgObject& o) { setMaster(o, "qzl_Nazwa", Variant(std::string("Zle\0cenie", 8))); },
         FLG_E_DATABASE, "Dane obiektu są niepoprawne. Tekst jednego z pól zawiera niedozwolony znak NUL (o kodzie 0)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto order = newOrder();
        if (c.newOrder) {
            ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
        } else {
            ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
            ASSERT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
        }
        c.change(*order);
        EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Save(), c.result);
        const std::string message = errorDescription();
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_EQ(message.find("usunąć"), std::string::npos) << message;
        EXPECT_EQ(static_cast<IFlgItem*>(order.get())->EndEdit(), S_OK);
        EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie A|40|12,5|1|\n");
        EXPECT_EQ(count("qt_Pozycja"), "2");
    }
}

TEST_F(ObjectTest, SaveOverAChangeOfAnotherUserSaysSo)
{
    db.storeOrder();
    auto order = newOrder();
    ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
    // Another program, one that takes no record lock, changes the row meanwhile.
    db.office.database.exec("UPDATE qt_Zlecenie SET qzl_Nazwa = 'Zmienione gdzie indziej' WHERE qzl_Id = 1");
    setName(*order, "Moje zmiany");
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Save(), static_cast<HRESULT>(0x80040F1Au));
    const std::string message = errorDescription();
    EXPECT_EQ(message.rfind("Dane obiektu zostały w międzyczasie zmienione lub usunięte przez innego użytkownika.", 0), 0u)
        << message;
    // It says what the next save does and how to see the other change instead.
    EXPECT_NE(message.find("Ponowne naciśnięcie OK zapisze dane z tego okna w miejsce zmian innego użytkownika. "
                           "Aby zamiast tego zobaczyć jego zmiany, należy zamknąć okno bez zapisywania i otworzyć "
                           "je ponownie."),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find("czekają na ponowny zapis"), std::string::npos) << message;
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zmienione gdzie indziej|40|12,5|1|\n");
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Save(), S_OK) << "as the message says";
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Moje zmiany|40|12,5|1|\n");
}

// Another user deleted the record while its window was open, with or without the address it refers
// to: the first save says so, and the second stores the window's record again with its rows, as the
// message promised, taking the address that is still there and adding the one that is gone.
TEST_F(ObjectTest, SaveOfARecordAnotherUserDeletedStoresItAgainWithItsRows)
{
    for (const char* alsoDeleted : {"", "DELETE FROM qt_Adres"}) {
        SCOPED_TRACE(alsoDeleted);
        db.office.database.exec("DELETE FROM qt_Zalacznik; DELETE FROM qt_Uwaga; DELETE FROM qt_Pozycja; "
                                "DELETE FROM qt_Zlecenie; DELETE FROM qt_Adres; DELETE FROM pd_Identyfikator");
        db.storeOrder();
        auto order = newOrder();
        ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
        ASSERT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
        setName(*order, "Moje zmiany");
        Variant added;
        ASSERT_EQ(order->AddRowGetKey(kItems, &added), S_OK);
        auto items = order->Rows(kItems);
        items->fields()["qpo_Opis"].setValue("trzecia");
        items->update();
        db.office.database.exec(std::string("DELETE FROM qt_Zalacznik; DELETE FROM qt_Uwaga; DELETE FROM qt_Pozycja; "
                                            "DELETE FROM qt_Zlecenie; ") + alsoDeleted);

        EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Save(), static_cast<HRESULT>(0x80040F1Au));
        const std::string message = errorDescription();
        EXPECT_EQ(message.rfind("Dane obiektu zostały w międzyczasie zmienione lub usunięte przez innego użytkownika.", 0),
                  0u)
            << message;
        EXPECT_NE(message.find("Inny użytkownik usunął ten rekord. Ponowne naciśnięcie OK zapisze go ponownie, z "
                               "danymi z tego okna. Aby go nie przywracać, należy zamknąć okno bez zapisywania."),
                  std::string::npos)
            << message;
        EXPECT_EQ(message.find("w miejsce zmian"), std::string::npos) << message;
        EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "");

        EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Save(), S_OK) << errorDescription();
        EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Moje zmiany|40|12,5|1|\n");
        EXPECT_EQ(db.rows("qt_Pozycja", "qpo_Id"), "10|1|pierwsza|\n11|1|druga|\n102|1|trzecia|\n");
        EXPECT_EQ(db.rows("qt_Adres", "qad_Id"), "40|Kraków|\n");
        EXPECT_EQ(static_cast<IFlgItem*>(order.get())->EndEdit(), S_OK);
    }
}

// The server ended every session of the program under an edited record (it restarted) and is back:
// the save goes through in new sessions, with the record's lock taken again and the check of other
// users' changes; what another user did meanwhile refuses it as it would have before, and the
// changes stay in the object for the next attempt.
TEST_F(ObjectTest, SaveAfterTheServerEndedItsSessionsGoesThroughInNewOnesWithItsLockAndConflictCheck)
{
    db.storeOrder();
    const auto endSessions = [&] {
        const auto ender = db.office.connect();
        for (long kind = 0; kind <= 3; ++kind) {
            ComPtr<IDispatch> connection;
            ASSERT_EQ(db.host.app.m_pDataFactory->GetConnection(kind, connection.put()), S_OK);
            ender->executeNoRecords("SELECT pg_terminate_backend(" +
                                    std::to_string(qx::ado::connectionOf(connection.get())->serverProcessId()) +
                                    ", 10000)");
        }
    };
    using Held = std::unique_ptr<CFlgRecordLock>;
    const struct {
        const char* meanwhile;
        std::function<void(Held&)> happen;
        HRESULT first;
        const char* said;
    } cases[] = {
        {"nothing", [](Held&) {}, S_OK, ""},
        {"another workstation took the record and let it go", [&](Held&) { lockElsewhere(1, "Kowalski Jan"); }, S_OK,
         ""},
        {"another workstation holds the record", [&](Held& held) { held = lockElsewhere(1, "Kowalski Jan"); },
         FLG_E_LOCKED, "przez użytkownika „Kowalski Jan” na stanowisku „stanowisko2”"},
        {"another user changed the record",
         [&](Held&) { db.office.database.exec("UPDATE qt_Zlecenie SET qzl_Nazwa = 'Zmienione gdzie indziej'"); },
         static_cast<HRESULT>(0x80040F1Au), "zostały w międzyczasie zmienione"},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.meanwhile);
        db.office.database.exec("UPDATE qt_Zlecenie SET qzl_Nazwa = 'Zlecenie A'");
        auto order = newOrder();
        ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
        ASSERT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
        setName(*order, "Moje zmiany");
        // Another workstation is told who holds the record.
        const auto holderTold = [&] {
            CFlgRecordLock other(FLG_E_LOCKED);
            EXPECT_EQ(other.LockOnConnection(db.office.connect(), "stanowisko3", "Nowak Anna", kOrderLockType, 1, 0),
                      FLG_E_LOCKED);
            errorDescription();
            return other.GetMessage();
        };
        const std::string holder = holderTold();
        endSessions();
        Held held;
        scenario.happen(held);

        const HRESULT saved = static_cast<IFlgItem*>(order.get())->Save();
        EXPECT_EQ(saved, scenario.first);
        const std::string message = errorDescription();
        EXPECT_NE(message.find(scenario.said), std::string::npos) << message;
        if (FAILED(saved)) {
            EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id").find("Moje zmiany"), std::string::npos);
            held.reset();
            EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Save(), S_OK) << "the changes wait in the object";
        }
        EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Moje zmiany|40|12,5|1|\n");
        // The record is held again, in the new session, by the same workstation and user.
        EXPECT_EQ(holderTold(), holder);
        EXPECT_EQ(static_cast<IFlgItem*>(order.get())->EndEdit(), S_OK);
        EXPECT_EQ(lockRows(), "");
    }
}

// The server ends the save's session at one of its stages, before or after the rows are written
// (at the last stage the commit is what fails). The save fails, and the next one writes the
// window's data: nothing is taken for saved that the tables do not hold.
TEST_F(ObjectTest, SaveWhoseSessionEndedAtAnyStageIsWrittenByTheNextOne)
{
    db.storeOrder();
    for (const bool isNew : {false, true})
        for (int stage = 1; stage <= 4; ++stage) {
            SCOPED_TRACE((isNew ? "new order, stage " : "edited order, stage ") + std::to_string(stage));
            auto order = newOrder();
            if (isNew) {
                ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
            } else {
                ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
                ASSERT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
                auto items = order->Rows(kItems);
                items->moveFirst();
                items->fields()["qpo_Opis"].setValue("zmieniona " + std::to_string(stage));
                items->update();
            }
            const std::string name = (isNew ? "Nowe " : "Zmienione ") + std::to_string(stage);
            setName(*order, name.c_str());
            Variant added;
            ASSERT_EQ(order->AddRowGetKey(kItems, &added), S_OK);
            auto items = order->Rows(kItems);
            items->fields()["qpo_Opis"].setValue("dodana " + std::to_string(stage));
            items->update();
            order->stageHook = [&](int at) {
                if (at == stage) endMainSession();
                return S_OK;
            };

            EXPECT_TRUE(FAILED(static_cast<IFlgItem*>(order.get())->Save()));
            errorDescription();
            order->stageHook = nullptr;
            EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Save(), S_OK) << errorDescription();

            // This attempt's items of the order, each once.
            const std::string suffix = " " + std::to_string(stage);
            const auto stored = db.office.connect()->execute(
                "SELECT string_agg(z.qzl_Id || ':' || p.qpo_Opis, ',' ORDER BY p.qpo_Id) FROM qt_Zlecenie z "
                "JOIN qt_Pozycja p ON p.qpo_IdZlecenie = z.qzl_Id WHERE z.qzl_Nazwa = '" + name +
                "' AND p.qpo_Opis LIKE '%" + suffix + "'");
            Variant key;
            order->GetKey(&key);
            const std::string id = (key.isNull() ? std::string("brak klucza") : key.toText()) + ":";
            const Variant found = stored->fields()[0].value();
            EXPECT_EQ(found.isNull() ? std::string("nic") : found.toText(),
                      isNew ? id + "dodana" + suffix : id + "zmieniona" + suffix + "," + id + "dodana" + suffix);
            if (!isNew) {
                EXPECT_EQ(static_cast<IFlgItem*>(order.get())->EndEdit(), S_OK);
            }
        }
}

// The server ends the save's session at a moment of its own choosing (a delay drawn per attempt),
// again and again; the user retries each failed save. Whatever the moment, a save that answered
// S_OK is in the tables, and the retries lose nothing.
TEST_F(ObjectTest, SavesUnderSessionsEndedAtRandomMomentsLoseNothingAndClaimNothingFalse)
{
    db.storeOrder();
    const auto killer = db.office.connect();
    std::mt19937 draw(20261216);
    std::uniform_int_distribution<int> delay(0, 6000);
    const auto checker = db.office.connect();
    const auto value = [&](const std::string& sql) { return checker->execute(sql)->fields()[0].value().toText(); };
    int kills = 0, retried = 0, rowsChecked = 0, lost = 0, falselySaved = 0;
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(i);
        const bool isNew = i % 3 == 0;
        const std::string n = std::to_string(i);
        // A session ended after the last save answered comes back as the frame's monitor brings it.
        db.host.app.m_pDataFactory->ReconnectLost();
        auto order = newOrder();
        if (isNew) {
            ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
            setName(*order, ("Nowe " + n).c_str());
        } else {
            ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
            ASSERT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
            setName(*order, ("Wersja " + n).c_str());
            auto items = order->Rows(kItems);
            items->moveFirst();
            items->find("qpo_Id = 10");
            items->fields()["qpo_Opis"].setValue("opis " + n);
            items->update();
        }
        Variant added;
        ASSERT_EQ(order->AddRowGetKey(kItems, &added), S_OK);
        auto items = order->Rows(kItems);
        items->fields()["qpo_Opis"].setValue("dodana " + n);
        items->update();
        // Whether the tables hold this attempt's data, each row once.
        const auto stored = [&] {
            rowsChecked += 2;
            Variant key;
            order->GetKey(&key);
            const std::string id = key.isNull() ? "0" : key.toText();
            const std::string added = value("SELECT count(*) FROM qt_Pozycja WHERE qpo_Opis = 'dodana " + n +
                                            "' AND qpo_IdZlecenie = " + id);
            if (isNew) return added == "1" && value("SELECT count(*) FROM qt_Zlecenie WHERE qzl_Nazwa = 'Nowe " + n +
                                                    "' AND qzl_Id = " + id) == "1";
            ++rowsChecked;
            return added == "1" && value("SELECT qzl_Nazwa FROM qt_Zlecenie WHERE qzl_Id = 1") == "Wersja " + n &&
                   value("SELECT qpo_Opis FROM qt_Pozycja WHERE qpo_Id = 10") == "opis " + n;
        };

        // The server sleeps, then ends the session, while the save runs.
        const std::string kill = "SELECT pg_sleep(" + std::to_string(delay(draw) / 1e6) + "), pg_terminate_backend(" +
                                 std::to_string(mainSession()) + ", 10000)";
        ASSERT_EQ(PQsendQuery(killer->handle(), kill.c_str()), 1);
        HRESULT hr = static_cast<IFlgItem*>(order.get())->Save();
        const std::string said = errorDescription();
        bool killed = false;
        while (PGresult* result = PQgetResult(killer->handle())) {
            killed = killed || (PQresultStatus(result) == PGRES_TUPLES_OK && std::string(PQgetvalue(result, 0, 1)) == "t");
            PQclear(result);
        }
        kills += killed ? 1 : 0;
        const auto seen = [&] {
            return value("SELECT string_agg(qzl_Id || ':' || qzl_Nazwa, ',') FROM qt_Zlecenie") + " / " +
                   value("SELECT string_agg(qpo_Id || ':' || qpo_IdZlecenie || ':' || qpo_Opis, ',') FROM qt_Pozycja");
        };
        if (SUCCEEDED(hr) && !stored()) {
            ++falselySaved;
            ADD_FAILURE() << "answered S_OK, the tables do not hold it: " << seen();
        }
        for (int attempt = 0; FAILED(hr) && attempt < 3; ++attempt) {
            ++retried;
            hr = static_cast<IFlgItem*>(order.get())->Save();
            EXPECT_TRUE(SUCCEEDED(hr) || attempt < 2) << said << " / " << errorDescription();
        }
        if (!stored()) {
            ++lost;
            ADD_FAILURE() << "lost after the retries: " << said << " | " << seen();
        }
        if (!isNew) {
            EXPECT_EQ(static_cast<IFlgItem*>(order.get())->EndEdit(), S_OK);
        }
    }
    EXPECT_GE(kills, 100);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(falselySaved, 0);
    std::cout << "sessions ended: " << kills << ", saves retried: " << retried << ", rows checked: " << rowsChecked
              << ", lost: " << lost << ", falsely saved: " << falselySaved << "\n";
}

// Deferred references are checked at the end of a save or delete: a refusal there must still name its
// cause and leave the record as it was before the attempt.
TEST_F(ObjectTest, ReferenceRefusedAtTheEndOfTheSaveNamesItsCauseAndTheNextSaveGoesThrough)
{
    db.storeOrder();
    auto order = newOrder();
    ASSERT_EQ(order->New(db.host.factory(), Variant()), S_OK);
    setName(*order, "Zlecenie B");
    auto master = order->Rows(kOrder);
    master->fields()["qzl_IdAdres"].setValue(std::int32_t{999});
    master->update();
    Variant item;
    ASSERT_EQ(order->AddRowGetKey(kItems, &item), S_OK);
    auto items = order->Rows(kItems);
    items->fields()["qpo_Opis"].setValue("pozycja");
    items->update();

    EXPECT_TRUE(FAILED(static_cast<IFlgItem*>(order.get())->Save()));
    const std::string message = errorDescription();
    EXPECT_NE(message.find("Błąd zapisu do bazy danych."), std::string::npos) << message;
    EXPECT_NE(message.find("qzl_idadres"), std::string::npos) << message;
    EXPECT_EQ(state(*order), 1);
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie A|40|12,5|1|\n");

    master = order->Rows(kOrder);
    master->moveFirst();
    master->fields()["qzl_IdAdres"].setValue(std::int32_t{40});
    master->update();
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Save(), S_OK);
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie A|40|12,5|1|\n102|Zlecenie B|40|NULL|0|\n");
    EXPECT_EQ(count("qt_Pozycja"), "3");
}

TEST_F(ObjectTest, DeleteOfARecordStillReferencedNamesTheReferenceAndKeepsTheRecord)
{
    db.storeOrder();
    db.office.database.exec("CREATE TABLE qt_Faktura (qfa_Id integer PRIMARY KEY, qfa_IdZlecenie integer "
                            "REFERENCES qt_Zlecenie DEFERRABLE); INSERT INTO qt_Faktura VALUES (1, 1)");
    auto order = newOrder();
    EXPECT_TRUE(FAILED(order->Delete(db.host.factory(), Variant(std::int32_t{1}))));
    const std::string message = errorDescription();
    EXPECT_EQ(message.rfind("Nie można usunąć obiektu, gdyż jest on używany. Błąd usunięcia z bazy danych.", 0), 0u)
        << message;
    EXPECT_NE(message.find("qfa_idzlecenie"), std::string::npos) << message;
    EXPECT_EQ(count("qt_Pozycja"), "2");
    EXPECT_EQ(lockRows(), "");
    EXPECT_TRUE(db.host.app.notifications.empty());
}

TEST_F(ObjectTest, FailedReadLeavesNoStateAndSaysSo)
{
    db.office.database.exec("DROP TABLE qt_Zalacznik; DROP TABLE qt_Uwaga; DROP TABLE qt_Pozycja");
    auto order = newOrder();
    EXPECT_TRUE(FAILED(order->Load(db.host.factory(), Variant(std::int32_t{1}))));
    EXPECT_EQ(state(*order), 0);
    const std::string message = errorDescription();
    EXPECT_NE(message.find(" Błąd odczytu z bazy danych. "), std::string::npos) << message;
    EXPECT_NE(message.find("qt_pozycja"), std::string::npos) << message;
}

TEST_F(ObjectTest, ReadOfARecordAnotherUserDeletedSaysItIsGone)
{
    db.office.database.exec(
        "DELETE FROM qt_Zalacznik; DELETE FROM qt_Uwaga; DELETE FROM qt_Pozycja; DELETE FROM qt_Zlecenie");
    auto order = newOrder();
    EXPECT_EQ(static_cast<std::uint32_t>(order->Load(db.host.factory(), Variant(std::int32_t{1}))), 0x80040F2Fu);
    EXPECT_EQ(state(*order), 0);
    const std::string message = errorDescription();
    EXPECT_EQ(message.rfind("Obiektu nie ma w bazie danych; mógł zostać usunięty przez innego użytkownika. "
                            "Błąd odczytu z bazy danych. Brak bieżącego rekordu.",
                            0),
              0u)
        << message;
}

TEST_F(ObjectTest, RefusedRightStopsTheStepWithTheHostsMessage)
{
    db.storeOrder();
    db.host.denyRight(1002);
    auto order = newOrder();
    order->SetRights(1001, 1002, 1003, 1004, 0);
    ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), E_ACCESSDENIED);
    EXPECT_NE(errorDescription().find("Prawo testowe"), std::string::npos);
    // A save without Edit names the right the user lacks, not data that is wrong.
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Save(), E_ACCESSDENIED);
    EXPECT_NE(errorDescription().find("Prawo testowe"), std::string::npos);
    order->SetCheckRights(0);
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Edit(), S_OK);
}

TEST_F(ObjectTest, DeleteRemovesTheWholeRecordAndTellsTheServices)
{
    db.storeOrder();
    auto order = newOrder();
    ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    order->answer = IDNO;
    EXPECT_EQ(static_cast<IFlgItemView*>(order.get())->Delete(nullptr, db.host.instance()), S_FALSE);
    EXPECT_EQ(lockRows(), "");
    order->answer = IDYES;
    EXPECT_EQ(static_cast<IFlgItemView*>(order.get())->Delete(nullptr, db.host.instance()), S_OK);
    EXPECT_EQ(lockRows(), "");
    for (const char* table : {"qt_Zlecenie", "qt_Pozycja", "qt_Uwaga", "qt_Zalacznik"})
        EXPECT_EQ(count(table), "0") << table;
    ASSERT_EQ(db.host.app.notifications.size(), 1u);
    EXPECT_EQ(db.host.app.notifications[0].kind, 3);
}

TEST_F(ObjectTest, EditDialogLocksOnlyAStoredRecordAndOnlyWhileItIsOpen)
{
    db.storeOrder();
    auto fresh = newOrder();
    ASSERT_EQ(fresh->New(db.host.factory(), Variant()), S_OK);
    EXPECT_EQ(static_cast<IFlgItemView*>(fresh.get())->Edit(nullptr, db.host.instance()), S_OK);

    auto stored = newOrder();
    ASSERT_EQ(stored->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    stored->dialogResult = IDCANCEL;
    EXPECT_EQ(static_cast<IFlgItemView*>(stored.get())->Edit(nullptr, db.host.instance()), S_FALSE);
    // A record its class will not let edit is only shown, unlocked.
    stored->canEdit = S_FALSE;
    stored->dialogResult = IDOK;
    EXPECT_EQ(static_cast<IFlgItemView*>(stored.get())->Edit(nullptr, db.host.instance()), S_OK);

    EXPECT_EQ(fresh->lockedInDialog, std::vector<long>{0});
    EXPECT_EQ(stored->lockedInDialog, (std::vector<long>{1, 0}));
    EXPECT_EQ(state(*stored), 3);
    EXPECT_EQ(lockRows(), "");
}

TEST_F(ObjectTest, PrintoutThatChangedTheRecordTellsTheServices)
{
    db.storeOrder();
    struct Case {
        int printed;
        HRESULT result;
        std::size_t notifications;
    };
    const Case cases[] = {{1, S_OK, 1}, {0, S_FALSE, 0}, {2, S_FALSE, 0}, {3, S_OK, 0}};
    for (const Case& c : cases) {
        db.host.app.notifications.clear();
        auto order = newOrder();
        ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
        order->printed = c.printed;
        EXPECT_EQ(static_cast<IFlgItemView*>(order.get())->Print(nullptr, db.host.instance()), c.result) << c.printed;
        ASSERT_EQ(db.host.app.notifications.size(), c.notifications) << c.printed;
        if (c.notifications) {
            EXPECT_EQ(db.host.app.notifications[0].kind, 4);
        }
    }
}

TEST_F(ObjectTest, HesitantCanDeleteAndUncheckedRightsStillDelete)
{
    db.storeOrder();
    for (const long right : {1001L, 1002L, 1003L}) db.host.denyRight(right);
    auto order = newOrder();
    order->SetRights(1001, 1002, 1003, 0, 0);
    order->SetCheckRights(0);
    order->canDelete = S_FALSE;
    EXPECT_EQ(static_cast<IFlgItem*>(order.get())->Delete(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    EXPECT_EQ(count("qt_Zlecenie"), "0");
    EXPECT_EQ(lockRows(), "");
}

TEST_F(ObjectTest, ObjectTextComesFromTheClassesQuery)
{
    db.storeOrder();
    auto order = newOrder();
    qx::com::Bstr text;
    EXPECT_EQ(order->GetObjectText(Variant(std::int32_t{1}), db.host.factory(), &text), S_OK);
    EXPECT_EQ(text.str(), "Zlecenie A");
    EXPECT_EQ(order->GetObjectText(Variant(std::int32_t{2}), db.host.factory(), &text), S_OK);
    EXPECT_TRUE(text.isNull());
}

TEST(ObjectErrors, ProviderFailuresAreReportedUnderTheObjectsCodes)
{
    struct Case {
        std::uint32_t failure;
        std::uint32_t reported;
        bool described;
    };
    const Case cases[] = {
        {0x80040E09, 0x80040F1D, true}, {0x80040E14, 0x80040F34, true}, {0x80040E21, 0x80040F1B, true},
        {0x80040E2F, 0x80040F1B, true}, {0x80040E31, 0x80040F1E, true}, {0x80040E38, 0x80040F1A, true},
        {0x80040E97, 0x80040F1F, true}, {0x800A0BCD, 0x80040F2F, true}, {0x80070005, 0x80070005, false},
        {0x80040F19, 0x80040F19, true}, {0x800A0E7A, 0x800A0E7A, false}, {0x80004005, 0x80040F20, true},
        {0x00000001, 0x00000001, false},
    };
    for (const Case& c : cases) {
        bool reported = false;
        EXPECT_EQ(static_cast<std::uint32_t>(MapObjectError(static_cast<HRESULT>(c.failure), &reported)), c.reported)
            << std::hex << c.failure;
        EXPECT_EQ(reported, c.described) << std::hex << c.failure;
    }
    // A refused rule means "in use" only for a delete.
    bool reported = false;
    EXPECT_EQ(static_cast<std::uint32_t>(MapObjectError(static_cast<HRESULT>(0x80040E2F), &reported, true)),
              0x80040F1Cu);
    EXPECT_EQ(static_cast<std::uint32_t>(MapObjectError(static_cast<HRESULT>(0x80040E38), &reported, true)),
              0x80040F1Au);
}

TEST(ObjectErrors, ValidationErrorsJoinPerControlWithoutRepeats)
{
    auto order = qx::com::makeObject<CTestZlecenie>();
    order->AddError(100, 1001, "Brak nazwy.", E_FAIL);
    order->AddError(100, 1001, "Brak nazwy.", E_INVALIDARG);
    order->AddError(100, 1001, "Za krótka.", S_OK);
    order->AddError(100, 1002, "Brak kwoty.", S_OK);
    long count = 0;
    order->GetErrorCount(&count);
    EXPECT_EQ(count, 2);
    qx::com::Bstr text;
    EXPECT_EQ(order->GetErrorText(0, &text), S_OK);
    EXPECT_EQ(text.str(), "Brak nazwy.\n\nZa krótka.");
    EXPECT_EQ(order->GetErrorText(2, &text), E_INVALIDARG);
    auto empty = qx::com::makeObject<CTestZlecenie>();
    EXPECT_EQ(empty->GetErrorText(0, &text), S_FALSE);
    EXPECT_TRUE(text.isNull());
}

} // namespace
} // namespace qx::flg::testing
