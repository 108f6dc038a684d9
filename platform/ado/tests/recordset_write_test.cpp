/*
 * Exercises writing through recordsets and commands against a live PostgreSQL database, plus the
 * rewriting of parameter markers, which needs no server. A typical test edits rows of a
 * client-side recordset, ends each edit with update(), sends the pending changes with
 * updateBatch() and then checks both sides. The server's side is read back with plain SQL through
 * cell(), the recordset's side through its status, its original values and the filters for
 * pending, affected or conflicting rows. Changes made by direct SQL between reading and writing
 * play the other user, so conflicts depend on that order. Failures are checked by error class and
 * by what they leave behind: stored rows, pending edits and the transaction level.
 */
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/failure.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

namespace qx::ado {
namespace {

using com::Variant;

// Googletest builds a new fixture for each test, so every test starts from the same five clients
// and may change them freely.
class RecordsetWrite : public ::testing::Test {
protected:
    // Ids come from the serial and run from 1 to 5, and row i holds 'Klient i', 'uwaga i' and
    // amount i. The expected values in the tests rest on this: the next client inserted gets id 6.
    // The name is citext and unique, so 'KLIENT 3' collides with 'Klient 3'; several tests use
    // this to provoke a server error.
    void SetUp() override
    {
        connection_ = db_.connect();
        connection_->executeNoRecords(R"(
            CREATE TABLE client (id serial PRIMARY KEY, name citext NOT NULL UNIQUE, note text, amount numeric(19,4));
            INSERT INTO client (name, note, amount) SELECT 'Klient ' || i, 'uwaga ' || i, i FROM generate_series(1, 5) i)");
    }

    // Ordering by id makes position n the row with id n until rows are added or deleted, which is
    // why the tests use positions and ids interchangeably. The lock type decides when edits reach
    // the server: at each update() or only at updateBatch().
    std::shared_ptr<Recordset> openClients(LockTypeEnum lock)
    {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->open("SELECT id, name, note, amount FROM client ORDER BY id", connection_, adOpenStatic, lock);
        return rs;
    }

    // Reads the first column of the first row over the fixture's own connection, so it also sees
    // uncommitted writes of a transaction open there. SQL NULL comes back as the text NULL and
    // can't be told from a stored 'NULL'. Whether a row is gone is therefore asked with count(*),
    // which returns a row in any case.
    std::string cell(const std::string& sql)
    {
        const auto result = connection_->run(sql, {}, false);
        // PQgetvalue points into the result, so the text has to be copied into the returned string
        // before result is released.
        return PQgetisnull(result.get(), 0, 0) ? "NULL" : PQgetvalue(result.get(), 0, 0);
    }

    // Declared before connection_, so it is destroyed after the fixture has let go of its
    // connection.
    testing::TestDatabase db_;
    std::shared_ptr<Connection> connection_;
};

// Covers the disconnected way of working: rows are read, detached, edited without a connection and
// written once one is set again.
TEST_F(RecordsetWrite, BatchWritesOnlyChangedFieldsAfterReattaching)
{
    auto rs = openClients(adLockBatchOptimistic);
    rs->setActiveConnection(nullptr);

    rs->setAbsolutePosition(2);
    // Currency counts ten-thousandths: 999900 is 99.9900, the text numeric(19,4) gives back below.
    rs->fields()["amount"].setValue(Variant(com::Currency::fromTenThousandths(999900)));
    rs->update();
    rs->setAbsolutePosition(3);
    rs->deleteRecords();
    rs->addNew();
    rs->fields()["name"].setValue(Variant("Nowy"));
    rs->update();
    // Meanwhile another user changes a field this recordset did not touch.
    connection_->executeNoRecords("UPDATE client SET note = 'cudza zmiana' WHERE id = 2");

    rs->setFilter(Variant(static_cast<std::int32_t>(adFilterPendingRecords)));
    // The three are the changed row 2, the deleted row 3 and the added row; the deleted one counts
    // as long as its deletion is unwritten.
    EXPECT_EQ(rs->recordCount(), 3);
    rs->setFilter(Variant(""));

    EXPECT_EQ(testing::failureClass([&] { rs->updateBatch(); }), ErrorClass::IllegalOperation); // no connection yet
    rs->setActiveConnection(connection_);
    rs->updateBatch();

    EXPECT_EQ(cell("SELECT amount FROM client WHERE id = 2"), "99.9900");
    // The other user's note survives and raises no conflict, so neither the SET list nor the check
    // of old values may include columns this recordset left alone.
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 2"), "cudza zmiana");
    EXPECT_EQ(cell("SELECT count(*) FROM client WHERE id = 3"), "0");
    // The added row stands last. SetUp used serial values 1 to 5, so the server gave it 6.
    rs->moveLast();
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 6); // the server's serial came back
    EXPECT_EQ(rs->status(), adRecUnmodified);
    rs->setFilter(Variant(static_cast<std::int32_t>(adFilterAffectedRecords)));
    EXPECT_EQ(rs->recordCount(), 2); // the deleted row is gone for good
}

// A row written holds the values it was written with: the next edit starts from them, not from the
// values first read, and the next batch writes only what that edit changed.
TEST_F(RecordsetWrite, ARowWrittenIsEditedOnFromTheValuesItWasWrittenWith)
{
    auto rs = openClients(adLockBatchOptimistic);
    rs->setAbsolutePosition(2);
    rs->fields()["note"].setValue(Variant("pierwsza zmiana"));
    rs->update();
    // From here the row's original note must be the one just written. Were it still 'uwaga 2', a
    // later check against it would find a conflict with the recordset's own write.
    rs->updateBatch();

    rs->fields()["amount"].setValue(Variant(com::Currency::fromTenThousandths(70000)));
    rs->update();
    rs->updateBatch();

    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 2"), "pierwsza zmiana");
    EXPECT_EQ(cell("SELECT amount FROM client WHERE id = 2"), "7.0000");
    EXPECT_EQ(rs->fields()["note"].originalValue().toText(com::Locale::invariant()), "pierwsza zmiana");
}

// A batch written inside a transaction that is then rolled back: with the rows put back as they were
// kept before it, the next batch writes the same changes again, checked against the values read.
TEST_F(RecordsetWrite, RowsPutBackAfterARolledBackBatchAreWrittenByTheNextOne)
{
    auto rs = openClients(adLockBatchOptimistic);
    rs->setActiveConnection(nullptr);
    rs->setAbsolutePosition(2);
    rs->fields()["note"].setValue(Variant("zmieniona"));
    rs->update();
    rs->setAbsolutePosition(3);
    rs->deleteRecords();
    // Taken with two changes pending, the new note of row 2 and the deletion of row 3, so
    // restoring brings back exactly these two.
    const RowStore::Kept kept = rs->keepRows();
    rs->addNew(); // added after the rows were kept: gone when they are put back
    rs->fields()["name"].setValue(Variant("Później"));
    rs->update();

    rs->setActiveConnection(connection_);
    connection_->beginTrans();
    rs->updateBatch();
    // The batch marks its rows as written although the transaction is still open; the recordset
    // takes no notice of a later rollback by itself.
    EXPECT_EQ(rs->status(), adRecUnmodified);
    connection_->rollbackTrans();
    // The rollback undid the database only. Without this call the rows would still count as
    // written and the next updateBatch() would have nothing to send.
    rs->restoreRows(kept);

    rs->setFilter(Variant(static_cast<std::int32_t>(adFilterPendingRecords)));
    EXPECT_EQ(rs->recordCount(), 2);
    rs->setFilter(Variant(""));
    rs->updateBatch();
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 2"), "zmieniona");
    EXPECT_EQ(cell("SELECT count(*) FROM client WHERE id = 3"), "0");
    EXPECT_EQ(cell("SELECT count(*) FROM client WHERE name = 'Później'"), "0");
    // Five rows read less the deleted one; the added row is neither in the recordset nor in the
    // table.
    EXPECT_EQ(rs->recordCount(), 4);

    // Rows kept from what the recordset read before a requery are not its rows any more.
    const RowStore::Kept stale = rs->keepRows();
    rs->requery();
    EXPECT_EQ(testing::failureClass([&] { rs->restoreRows(stale); }), ErrorClass::IllegalOperation);
}

// Setting several fields at once must record an edit, not a fresh read: the values read stay the
// original ones, since the batch checks the server's row against them.
TEST_F(RecordsetWrite, ValuesSetTogetherKeepTheValuesReadAsOriginalOnes)
{
    auto rs = openClients(adLockBatchOptimistic);
    // A row as read, and a row whose name is being edited when its note is set with the rest.
    rs->setAbsolutePosition(2);
    // Field indexes count from zero, so 2 is note in id, name, note, amount.
    rs->setFieldValues(rs->rowValues(), {{2, Variant("nowa 2")}});
    rs->update();
    rs->setAbsolutePosition(3);
    rs->fields()["name"].setValue(Variant("Inny 3"));
    rs->setFieldValues(rs->rowValues(), {{2, Variant("nowa 3")}});
    rs->update();

    // The name was already changed when setFieldValues() ran, and its original must still be the
    // value read, not 'Inny 3'.
    EXPECT_EQ(rs->fields()["name"].originalValue().get<VT_BSTR>().str(), "Klient 3");
    rs->setAbsolutePosition(2);
    EXPECT_EQ(rs->fields()["note"].originalValue().get<VT_BSTR>().str(), "uwaga 2");
    rs->updateBatch(); // a stale original would be a conflict
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 2"), "nowa 2");
    EXPECT_EQ(cell("SELECT name || ', ' || note FROM client WHERE id = 3"), "Inny 3, nowa 3");
    // The same field gave 'uwaga 2' before the batch; once written, the new value takes over as
    // the original one.
    EXPECT_EQ(rs->fields()["note"].originalValue().get<VT_BSTR>().str(), "nowa 2");
}

// The same changed column of recordsets read alike, of another table and after a table changed.
TEST_F(RecordsetWrite, UpdatesGoToTheTableAndColumnsEachRecordsetWasRead)
{
    connection_->executeNoRecords(R"(
        CREATE TABLE supplier (id serial PRIMARY KEY, name citext NOT NULL UNIQUE, note text, amount numeric(19,4));
        INSERT INTO supplier (name, note) VALUES ('Dostawca', 'uwaga'))");
    // Sets the field by its index, so the same steps serve both tables and still work after the
    // column is renamed.
    const auto writeNote = [&](const char* source, const char* note) {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->open(source, connection_, adOpenStatic, adLockBatchOptimistic);
        rs->fields()[2].setValue(Variant(note));
        rs->update();
        rs->updateBatch();
    };
    writeNote("SELECT id, name, note, amount FROM client ORDER BY id", "klient");
    writeNote("SELECT id, name, note, amount FROM supplier ORDER BY id", "dostawca");
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 1"), "klient");
    EXPECT_EQ(cell("SELECT note FROM supplier WHERE id = 1"), "dostawca");

    // The third write again changes field 2 of client, now under another name. A statement reused
    // from the first write by table and position alone would name a column that no longer exists.
    connection_->executeNoRecords("ALTER TABLE client RENAME COLUMN note TO remark");
    writeNote("SELECT id, name, remark, amount FROM client ORDER BY id", "po zmianie");
    EXPECT_EQ(cell("SELECT remark FROM client WHERE id = 1"), "po zmianie");
}

// One row in conflict must not hold back the others: updateBatch() throws, yet the rows without a
// conflict are written.
TEST_F(RecordsetWrite, ConflictsAreReportedAndKeptWhileOtherRowsAreWritten)
{
    auto rs = openClients(adLockBatchOptimistic);
    rs->setAbsolutePosition(1);
    rs->fields()["note"].setValue(Variant("moja"));
    // Row 1 has had no update() of its own; moving away ends its edit and leaves the change
    // pending for the batch.
    rs->setAbsolutePosition(4);
    rs->fields()["note"].setValue(Variant("też moja"));
    rs->update();
    connection_->executeNoRecords("UPDATE client SET note = 'cudza' WHERE id = 1");

    try {
        rs->updateBatch();
        ADD_FAILURE() << "no conflict reported";
    } catch (const DbException& e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::Conflict);
        EXPECT_EQ(e.hr(), static_cast<HRESULT>(0x80040E38u));
    }
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 1"), "cudza");
    // Written by the same call that threw, so a Conflict, unlike a server error, does not mean
    // that nothing was stored.
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 4"), "też moja");
    rs->setFilter(Variant(static_cast<std::int32_t>(adFilterConflictingRecords)));
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->fields()["note"].value().get<VT_BSTR>().str(), "moja"); // the user's value is not lost
    // Still the value first read, not the other user's 'cudza'.
    EXPECT_EQ(rs->fields()["note"].originalValue().get<VT_BSTR>().str(), "uwaga 1");
}

// Rows changing the same columns are written together: each row is still checked and reported on
// its own, whatever its values hold (NULL, quotes, braces, backslashes).
TEST_F(RecordsetWrite, ConflictsOfRowsChangedAlikeAreFoundRowByRow)
{
    // Gives row 5 a NULL original. In SQL, note = NULL is never true, so a plain comparison with
    // the old value would report a conflict nobody caused.
    connection_->executeNoRecords("UPDATE client SET note = NULL WHERE id = 5");
    auto rs = openClients(adLockBatchOptimistic);
    const struct {
        int row;
        const char* note;
    } notes[] = {{1, "moja"}, {2, "\"cytat\" {a,b} \\ NULL"}, {3, nullptr}, {4, ""}, {5, "była pusta"}};
    for (const auto& change : notes) {
        rs->setAbsolutePosition(change.row);
        rs->fields()["note"].setValue(change.note ? Variant(change.note) : Variant::null());
    }
    // Row 4 now changes note and amount while the others change note alone, so the batch holds two
    // different sets of changed columns.
    rs->setAbsolutePosition(4);
    rs->fields()["amount"].setValue(Variant(com::Currency::fromTenThousandths(12345)));
    rs->update();
    // Meanwhile another user changes row 1 and deletes row 3.
    connection_->executeNoRecords("UPDATE client SET note = 'cudza' WHERE id = 1; DELETE FROM client WHERE id = 3");

    EXPECT_EQ(testing::failureClass([&] { rs->updateBatch(); }), ErrorClass::Conflict);
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 1"), "cudza");
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 2"), "\"cytat\" {a,b} \\ NULL");
    // 12345 ten-thousandths are 1.2345. Joining with || gives NULL if either side is NULL, so this
    // also shows that the note was not stored as NULL.
    EXPECT_EQ(cell("SELECT note || '|' || amount FROM client WHERE id = 4"), "|1.2345");
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 5"), "była pusta");
    rs->setFilter(Variant(static_cast<std::int32_t>(adFilterConflictingRecords)));
    // Row 1, whose note differs from the one read, and row 3, which no longer exists: a missing
    // row counts as a conflict too.
    EXPECT_EQ(rs->recordCount(), 2);
}

// A unique name handed on from row to row within one batch, as the same updates one by one allow.
TEST_F(RecordsetWrite, UniqueValuesHandedOnWithinABatchAreWritten)
{
    auto rs = openClients(adLockBatchOptimistic);
    // Row 1 gives up 'Klient 1', which row 2 takes in capitals, and row 2 gives up 'Klient 2' for
    // row 3. In any other order a name would be taken while its former owner still holds it.
    const char* names[] = {"Nowy", "KLIENT 1", "Klient 2"};
    for (int row = 1; row <= 3; ++row) {
        rs->setAbsolutePosition(row);
        rs->fields()["name"].setValue(Variant(names[row - 1]));
    }
    // The edit of row 3 is still open here, with no update() and no move after it; updateBatch()
    // has to include it.
    rs->updateBatch();
    EXPECT_EQ(cell("SELECT string_agg(name::text, ',' ORDER BY id) FROM client"), "Nowy,KLIENT 1,Klient 2,Klient 4,Klient 5");
}

// Rows read against the table's order hand a unique name on: written together in one statement the
// table's order breaks the constraint, written one by one in the batch's order it holds. What the
// first attempt planned must play no part in the second, nor in the next write.
TEST_F(RecordsetWrite, UniqueValuesHandedOnAgainstTheTablesOrderAreWrittenRowByRow)
{
    auto rs = Recordset::create();
    rs->setCursorLocation(adUseClient);
    rs->open("SELECT id, name FROM client ORDER BY id DESC", connection_, adOpenStatic, adLockBatchOptimistic);
    const char* names[] = {"Nowy", "Klient 5", "Klient 4", "Klient 3", "Klient 2"}; // ids 5 to 1
    // Position 1 is id 5, which takes the free name 'Nowy'; id 4 then takes 'Klient 5', and so on
    // down to id 1, which takes 'Klient 2'.
    for (int row = 1; row <= 5; ++row) {
        rs->setAbsolutePosition(row);
        rs->fields()["name"].setValue(Variant(names[row - 1]));
    }
    rs->updateBatch();
    EXPECT_EQ(cell("SELECT string_agg(name::text, ',' ORDER BY id) FROM client"), "Klient 2,Klient 3,Klient 4,Klient 5,Nowy");
    rs->setAbsolutePosition(1);
    rs->fields()["name"].setValue(Variant("Piąty"));
    rs->updateBatch();
    EXPECT_EQ(cell("SELECT name FROM client WHERE id = 5"), "Piąty");
}

// A server error, unlike a conflict, undoes the whole batch, and the changes stay pending so that
// the user can correct one and send them all again.
TEST_F(RecordsetWrite, AServerErrorWritesNothingAndKeepsEveryChange)
{
    auto rs = openClients(adLockBatchOptimistic);
    rs->setAbsolutePosition(1);
    rs->fields()["note"].setValue(Variant("zmiana"));
    rs->setAbsolutePosition(2);
    rs->fields()["name"].setValue(Variant("KLIENT 3")); // the same name without case: unique violation
    rs->update();
    EXPECT_EQ(testing::failureClass([&] { rs->updateBatch(); }), ErrorClass::UniqueViolation);
    // The change to row 1 was valid by itself and is undone because row 2 failed.
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 1"), "uwaga 1");
    rs->setFilter(Variant(static_cast<std::int32_t>(adFilterPendingRecords)));
    EXPECT_EQ(rs->recordCount(), 2);
    rs->setFilter(Variant(""));
    rs->setAbsolutePosition(2);
    rs->fields()["name"].setValue(Variant("Klient dwa"));
    // Only the name of row 2 was corrected; the note of row 1 goes out from the change kept since
    // the failed batch.
    rs->updateBatch();
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 1"), "zmiana");
    EXPECT_EQ(cell("SELECT name FROM client WHERE id = 2"), "Klient dwa");
}

// Recordsets written together: each one's conflicts are its own and the others' rows are written; a
// deferred reference refused at the end writes nothing of any of them and keeps every change.
TEST_F(RecordsetWrite, RecordsetsWrittenTogetherKeepTheirConflictsAndFailTogether)
{
    // A DEFERRABLE reference is still checked at once by default. Only deferConstraints() below
    // moves the check to the end, and PostgreSQL defers constraints only inside a transaction, so
    // beginTrans() comes first.
    connection_->executeNoRecords("CREATE TABLE visit (id int PRIMARY KEY, client int REFERENCES client DEFERRABLE, note text);"
                                  "INSERT INTO visit VALUES (1, 1, 'wizyta')");
    auto clients = openClients(adLockBatchOptimistic);
    auto visits = Recordset::create();
    visits->setCursorLocation(adUseClient);
    visits->open("SELECT id, client, note FROM visit", connection_, adOpenStatic, adLockBatchOptimistic);
    const auto change = [](Recordset& rs, long position, const char* field, Variant value) {
        rs.setAbsolutePosition(position);
        rs.fields()[field].setValue(std::move(value));
        rs.update();
    };
    connection_->beginTrans();
    connection_->deferConstraints();

    change(*clients, 1, "note", Variant("moja"));
    change(*clients, 4, "note", Variant("też moja"));
    change(*visits, 1, "note", Variant("po wizycie"));
    // Uses a separate connection: on connection_ the UPDATE would belong to the open transaction
    // and could not stand for another user's change.
    db_.connect()->executeNoRecords("UPDATE client SET note = 'cudza' WHERE id = 1");
    try {
        Recordset::updateBatches({clients.get(), visits.get()}, true);
        ADD_FAILURE() << "no conflict reported";
    } catch (const DbException& e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::Conflict);
        // The message ends with the number of conflicts over all the recordsets; only row 1 of the
        // clients is in conflict.
        EXPECT_TRUE(std::string_view(e.what()).ends_with(" Konfliktów: 1; zmiany tych wierszy czekają na ponowny zapis."))
            << e.what();
    }
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 4"), "też moja");
    EXPECT_EQ(cell("SELECT note FROM visit WHERE id = 1"), "po wizycie");
    clients->setFilter(Variant(static_cast<std::int32_t>(adFilterConflictingRecords)));
    EXPECT_EQ(clients->recordCount(), 1);
    // Gives up the conflicting change, so that the next call can fail on the foreign key alone.
    clients->cancelBatch();
    clients->setFilter(Variant(""));

    change(*clients, 2, "note", Variant("druga"));
    change(*visits, 1, "client", Variant(std::int32_t{99})); // no such client: refused only at the check
    // The refusal comes out of updateBatches() itself, although the constraint is deferred and
    // commitTrans() has not been called.
    EXPECT_EQ(testing::failureClass([&] { Recordset::updateBatches({clients.get(), visits.get()}, true); }),
              ErrorClass::ForeignKeyViolation);
    // The caller's transaction is still open after the failure, and the writes of both recordsets
    // in this call are undone, the valid client note included.
    EXPECT_EQ(connection_->transactionLevel(), 1);
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 2"), "uwaga 2");
    EXPECT_EQ(visits->status(), adRecModified);
    change(*visits, 1, "client", Variant(std::int32_t{2}));
    // The note 'druga' was not set again; it was kept from the refused call and goes out with the
    // corrected visit.
    Recordset::updateBatches({clients.get(), visits.get()}, true);
    connection_->commitTrans();
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 2"), "druga");
    EXPECT_EQ(cell("SELECT client FROM visit WHERE id = 1"), "2");
}

// The writer's statements stay prepared between batches; when another session changes a column its
// inserts hand back, a batch in the writer's own transaction is written all the same.
TEST_F(RecordsetWrite, ABatchIsWrittenAfterAnotherSessionChangedTheColumnsItReadsBack)
{
    auto rs = openClients(adLockBatchOptimistic);
    const auto addClient = [&](const char* name) {
        rs->addNew();
        rs->fields()["name"].setValue(Variant(name));
        rs->update();
        rs->updateBatch();
    };
    addClient("Szósty");
    // ALTER TABLE needs an exclusive lock on client, so it would wait here if the first batch had
    // left a transaction open on connection_. PostgreSQL refuses to run a prepared statement whose
    // result type has changed, and the next insert reads back this very id.
    db_.connect()->executeNoRecords("ALTER TABLE client ALTER COLUMN id TYPE bigint");
    addClient("Siódmy");
    // Compared as text, so the check holds whichever integer type the id now arrives in.
    EXPECT_EQ(rs->fields()["id"].value().toText(), "7");
    EXPECT_EQ(cell("SELECT name FROM client WHERE id = 7"), "Siódmy");
    EXPECT_EQ(cell("SELECT count(*) FROM client"), "7");
}

TEST_F(RecordsetWrite, InTheCallersTransactionAFailedBatchUndoesOnlyItsOwnWrites)
{
    connection_->beginTrans();
    // The caller's own write, made before the batch in the same transaction; it must outlive the
    // batch's failure.
    connection_->executeNoRecords("UPDATE client SET note = 'przed' WHERE id = 5");
    auto rs = openClients(adLockBatchOptimistic);
    rs->setAbsolutePosition(1);
    rs->fields()["note"].setValue(Variant("zmiana"));
    rs->setAbsolutePosition(2);
    rs->fields()["name"].setValue(Variant("KLIENT 3"));
    rs->update();
    // After an error PostgreSQL refuses further statements until the transaction is rolled back,
    // in full or to a savepoint. That the queries below work shows the batch was undone to a point
    // after the caller's UPDATE.
    EXPECT_EQ(testing::failureClass([&] { rs->updateBatch(); }), ErrorClass::UniqueViolation);
    EXPECT_EQ(connection_->transactionLevel(), 1);
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 1"), "uwaga 1");
    rs->fields()["name"].setValue(Variant("Klient dwa"));
    rs->updateBatch();
    connection_->commitTrans();
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 5"), "przed");
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 1"), "zmiana");
}

// A batch sent first in the caller's transaction starts where the transaction starts: its failure
// still leaves the transaction open, and what follows is the caller's to keep or undo.
TEST_F(RecordsetWrite, AFailedBatchFirstInTheCallersTransactionLeavesItOpen)
{
    auto rs = openClients(adLockBatchOptimistic);
    rs->setAbsolutePosition(2);
    rs->fields()["name"].setValue(Variant("KLIENT 3"));
    rs->update();
    // Nothing runs between this and updateBatch(), so the batch's statements are the first in the
    // transaction.
    connection_->beginTrans();
    EXPECT_EQ(testing::failureClass([&] { rs->updateBatch(); }), ErrorClass::UniqueViolation);
    EXPECT_EQ(connection_->transactionLevel(), 1);
    connection_->executeNoRecords("UPDATE client SET note = 'po' WHERE id = 5");
    rs->fields()["name"].setValue(Variant("Klient dwa"));
    rs->updateBatch();
    // Undoes the caller's note and the second, successful batch alike: a batch written inside the
    // caller's transaction is not committed on its own.
    connection_->rollbackTrans();
    EXPECT_EQ(cell("SELECT note FROM client WHERE id = 5"), "uwaga 5");
    EXPECT_EQ(cell("SELECT count(*) FROM client WHERE name = 'Klient dwa'"), "0");
}

TEST_F(RecordsetWrite, BatchesLongerThanOnePieceWriteAllOrNothing)
{
    // Adds 600 clients in one batch. The row numbered failingRow gets 'klient 1', which citext
    // holds equal to the existing 'Klient 1'; -1 matches no row, so the batch succeeds.
    const auto addClients = [&](const std::string& prefix, int failingRow) {
        auto rs = openClients(adLockBatchOptimistic);
        for (int i = 0; i < 600; ++i) {
            rs->addNew();
            rs->fields()["name"].setValue(Variant(i == failingRow ? std::string("klient 1") : prefix + std::to_string(i)));
            rs->update();
        }
        rs->updateBatch();
    };
    addClients("Nowy ", -1);
    EXPECT_EQ(cell("SELECT count(*) FROM client"), "605");
    EXPECT_EQ(testing::failureClass([&] { addClients("Inny ", 400); }), ErrorClass::UniqueViolation);
    // 5 + 600 = 605 from the first batch. The second fails on its row 400 with 400 valid rows
    // ahead of it, and none of those may stay.
    EXPECT_EQ(cell("SELECT count(*) FROM client"), "605");
    // The batch was sent outside a transaction of the caller's, so even after failing it may leave
    // none open.
    EXPECT_EQ(connection_->transactionLevel(), 0);
}

// The stored time has microseconds. If the check compared it with a date rounded on reading, it
// would see a difference nobody made and report a conflict.
TEST_F(RecordsetWrite, TimestampsFinerThanAnOleDateAreNoConflict)
{
    connection_->executeNoRecords("CREATE TABLE stamp (id int PRIMARY KEY, at timestamp);"
                                  "INSERT INTO stamp VALUES (1, '2024-05-06 07:08:09.123456')");
    auto rs = Recordset::create();
    rs->open("SELECT * FROM stamp", connection_, adOpenStatic, adLockBatchOptimistic);
    rs->fields()["at"].setValue(Variant(com::OleDateTime(2024, 5, 7)));
    rs->updateBatch();
    EXPECT_EQ(cell("SELECT at FROM stamp"), "2024-05-07 00:00:00");
}

// With this lock update() and deleteRecords() write straight away, so no updateBatch() appears
// here, and a server error comes out of update() itself.
TEST_F(RecordsetWrite, OptimisticLocksWriteEachUpdateAtOnce)
{
    auto rs = openClients(adLockOptimistic);
    rs->addNew();
    rs->fields()["name"].setValue(Variant("Natychmiast"));
    rs->update();
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 6);
    EXPECT_EQ(cell("SELECT name FROM client WHERE id = 6"), "Natychmiast");

    rs->moveFirst();
    rs->deleteRecords();
    EXPECT_EQ(cell("SELECT count(*) FROM client WHERE id = 1"), "0");

    // A failed update keeps the edit open with the user's value.
    rs->moveFirst();
    rs->fields()["name"].setValue(Variant("klient 3"));
    // Row 1 was deleted above, so the first row is now id 2, and its new name collides with
    // 'Klient 3'.
    EXPECT_EQ(testing::failureClass([&] { rs->update(); }), ErrorClass::UniqueViolation);
    EXPECT_EQ(rs->editMode(), adEditInProgress);
    EXPECT_EQ(rs->fields()["name"].value().get<VT_BSTR>().str(), "klient 3");
    rs->cancelUpdate();
    EXPECT_EQ(rs->fields()["name"].value().get<VT_BSTR>().str(), "Klient 2");

    auto readOnly = openClients(adLockReadOnly);
    // Refused as soon as the field is set, before any update().
    EXPECT_EQ(testing::failureClass([&] { readOnly->fields()["name"].setValue(Variant("x")); }), ErrorClass::FeatureNotAvailable);
}

TEST_F(RecordsetWrite, RequeryReadsAgainWithFilterAndSort)
{
    auto rs = openClients(adLockBatchOptimistic);
    rs->setFilter(Variant("amount >= 3"));
    rs->setSort("id DESC");
    connection_->executeNoRecords("INSERT INTO client (name, amount) VALUES ('Nowy', 10)");
    rs->requery();
    // Amounts 3, 4 and 5 pass the filter and so does the new 10. Sorted by id downwards, the new
    // row has the highest id and comes first.
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(rs->fields()["name"].value().get<VT_BSTR>().str(), "Nowy");

    // Without filter or sort the new rows replace the old ones and the first becomes current.
    auto plain = openClients(adLockReadOnly);
    plain->moveNext();
    plain->moveNext();
    plain->requery();
    EXPECT_EQ(plain->absolutePosition(), 1);
    EXPECT_EQ(plain->fields()["name"].value().get<VT_BSTR>().str(), "Klient 1");

    // Long data read in pieces starts over on rows read anew.
    EXPECT_EQ(plain->fields()["note"].getChunk(3).toText(), "uwa");
    plain->requery();
    plain->requery();
    // A chunk read continuing from the earlier position in 'uwaga 1' would give 'ga ' instead.
    EXPECT_EQ(plain->fields()["note"].getChunk(3).toText(), "uwa");
}

// PostgreSQL takes parameters as $1, $2 and so on, so each ? that stands for a value is numbered
// from left to right. A doubled quote does not end a string, a line comment ends at its line
// break, and an unclosed string or comment runs to the end of the text.
TEST(CommandText, MarkersOutsideQuotesAndCommentsAreNumbered)
{
    const struct {
        const char* sql;
        const char* numbered;
        std::size_t count;
    } cases[] = {
        {"SELECT 1", "SELECT 1", 0},
        {"a = ? AND b = ?", "a = $1 AND b = $2", 2},
        {"x = 'it''s ?' AND y = ?", "x = 'it''s ?' AND y = $1", 1},
        {"\"col?\" = ?", "\"col?\" = $1", 1},
        {"a - ? / 2 -- ?\n+ ?", "a - $1 / 2 -- ?\n+ $2", 2},
        {"/* ? */ ? /* open ?", "/* ? */ $1 /* open ?", 1},
        {"'unterminated ?", "'unterminated ?", 0},
        {"??", "$1$2", 2},
    };
    for (const auto& c : cases) {
        // Starts at a number no case expects, so a call that failed to set the count would show,
        // even where the count is 0.
        std::size_t count = 99;
        EXPECT_EQ(numberMarkers(c.sql, count), c.numbered) << c.sql;
        EXPECT_EQ(count, c.count) << c.sql;
    }
}

TEST_F(RecordsetWrite, CommandsBindMarkersAndReadOutputsFromTheFirstRow)
{
    auto command = Command::create();
    command->setActiveConnection(connection_);
    // Amounts above 2 leave clients 3, 4 and 5: the count is 3 and the greatest name 'Klient 5'.
    // The quoted '?' is text, so only one input parameter is needed.
    command->setCommandText("SELECT count(*), max(name) FROM client WHERE amount > ? AND name <> '?'");
    command->parameters().append(Command::createParameter("min", adCurrency, adParamInput, 8, Variant(2)));
    // Output parameters take the first row's columns in order: out gets count(*) and PARAM2 gets
    // max(name).
    command->parameters().append(Command::createParameter("out", adInteger, adParamOutput, 4));
    command->parameters().append(Command::createParameter("PARAM2", adVarChar, adParamOutput, 50));
    command->execute(nullptr, static_cast<long>(adCmdText) | adExecuteNoRecords);
    // Appended as "out" and found as "OUT": parameter names are looked up without regard to case.
    EXPECT_EQ(command->parameters().item("OUT").value.get<VT_I4>(), 3);
    EXPECT_EQ(command->parameters().item(2).value.get<VT_BSTR>().str(), "Klient 5");

    // A NULL result stays NULL; text compared with a case-insensitive column stays case-insensitive.
    command->setCommandText("SELECT max(amount) FROM client WHERE name = ?");
    // The new query returns one column, so one output parameter is left to receive it.
    command->parameters().remove(2);
    command->parameters().item(0L).type = adVarChar;
    command->parameters().item(0L).value = Variant("KLIENT 4");
    command->parameters().item(1).type = adCurrency;
    command->execute(nullptr, adExecuteNoRecords);
    EXPECT_EQ(command->parameters().item(1).value.get<VT_CY>().tenThousandths(), 40000);
    command->parameters().item(0L).value = Variant("nikt");
    // max() over no rows still returns one row holding NULL, so the output becomes NULL and does
    // not keep the 4.0000 of the run before.
    command->execute(nullptr, adExecuteNoRecords);
    EXPECT_TRUE(command->parameters().item(1).value.isNull());

    connection_->executeNoRecords(
        "CREATE FUNCTION next_ids(nazwa varchar, liczba int, OUT wynik int) AS $$ SELECT liczba * 100 $$ LANGUAGE sql");
    auto procedure = Command::create();
    procedure->setActiveConnection(connection_);
    procedure->setCommandText("Next_Ids"); // names compare without case, as in ADO
    procedure->setCommandType(adCmdStoredProc);
    procedure->parameters().append(Command::createParameter("nazwa", adVarChar, adParamInput, 50, Variant("t")));
    procedure->parameters().append(Command::createParameter("liczba", adInteger, adParamInput, 4, Variant(3)));
    procedure->parameters().append(Command::createParameter("wynik", adInteger, adParamOutput, 4, Variant(0)));
    procedure->execute(nullptr, static_cast<long>(adCmdStoredProc) | adExecuteNoRecords);
    // 3 * 100 from liczba; the result replaces the 0 the parameter was created with.
    EXPECT_EQ(procedure->parameters().item("wynik").value.get<VT_I4>(), 300);
}

TEST_F(RecordsetWrite, TablesOpenByNameInAnyCase)
{
    for (const char* table : {"Client", "[CLIENT]", "public.client"}) {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        // adCmdTable makes the text a table name instead of SQL. The name may differ in case,
        // stand in brackets or carry its schema.
        rs->open(table, connection_, adOpenStatic, adLockReadOnly, adCmdTable);
        EXPECT_EQ(rs->recordCount(), 5) << table;
    }
}

TEST_F(RecordsetWrite, ExecuteGivesRowsAndRowCounts)
{
    long affected = 0;
    // Two statements in one text: the UPDATE changes ids 1 and 2 and gives the count, the SELECT
    // gives the rows.
    const auto rs = connection_->execute("UPDATE client SET note = NULL WHERE id < 3; SELECT id FROM client ORDER BY id",
                                         &affected);
    EXPECT_EQ(affected, 2);
    ASSERT_EQ(rs->state(), adStateOpen);
    EXPECT_EQ(rs->recordCount(), 5);
    EXPECT_EQ(rs->lockType(), adLockReadOnly);
    // With adExecuteNoRecords there is no recordset, so the pointer returned is null, while the
    // count is still reported.
    EXPECT_EQ(connection_->execute("DELETE FROM client WHERE id = 5", &affected, adExecuteNoRecords), nullptr);
    EXPECT_EQ(affected, 1);
}

} // namespace
} // namespace qx::ado
