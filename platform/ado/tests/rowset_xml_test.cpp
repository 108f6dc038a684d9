/*
 * Saves recordsets as rowset XML, opens the result in another recordset and compares the two, by
 * way of a string, a file and a stream. Two tests fill the recordset from a test database; the
 * others write the XML by hand or build the fields in memory. Pending edits have to survive the
 * trip too, and a document that is refused has to leave its recordset closed.
 */
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"

#include "platform/ado/testing/failure.h"

#include <gtest/gtest.h>

namespace qx::ado {
namespace {

using com::Variant;

TEST(RowsetXml, EveryTypeAndNullSurvivesARoundTrip)
{
    testing::TestDatabase db;
    const auto connection = db.connect();
    // The first row holds values easily bent on the way: markup characters and quotes, the
    // smallest negative currency step, a tiny double, a leap day with half a second, a line break,
    // Polish letters, a leading zero byte. The second sets id alone, so its other columns are
    // null.
    connection->executeNoRecords(R"(
        CREATE TABLE t ("Nazwa firmy" varchar(30), id int PRIMARY KEY, b boolean, cy numeric(19,4), nm numeric(12,3),
                        f8 float8, ts timestamp, d date, tx text, by bytea, g uuid);
        INSERT INTO t VALUES ('A & B <"x">', 1, false, -0.0001, 12.5, 1e-20, '2024-02-29 23:59:59.5', '1900-01-01',
                              E'dwie\nlinie ąę', '\x0001', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11');
        INSERT INTO t (id) VALUES (2))");
    auto source = Recordset::create();
    source->open("SELECT * FROM t ORDER BY id", connection, adOpenStatic, adLockBatchOptimistic);
    const std::string xml = source->saveXml();
    EXPECT_NE(xml.find("xmlns:rs='urn:schemas-microsoft-com:rowset'"), std::string::npos);
    // A name with a space cannot be an XML attribute name, so the real one has to travel in
    // rs:name.
    EXPECT_NE(xml.find("rs:name='Nazwa firmy'"), std::string::npos);

    auto copy = Recordset::create();
    copy->openXml(xml);
    EXPECT_EQ(copy->recordCount(), 2);
    EXPECT_EQ(copy->lockType(), adLockBatchOptimistic);
    ASSERT_EQ(copy->fields().count(), source->fields().count());
    for (long i = 0; i < source->fields().count(); ++i) {
        // Both recordsets stand on their first row here, so value() compares the same row on each
        // side.
        const Field& a = source->fields()[i];
        const Field& b = copy->fields()[i];
        EXPECT_EQ(b.name(), a.name());
        EXPECT_EQ(b.type(), a.type()) << a.name();
        EXPECT_EQ(b.definedSize(), a.definedSize()) << a.name();
        EXPECT_EQ(b.value().vt(), a.value().vt()) << a.name();
        if (a.type() == adLongVarBinary)
            EXPECT_EQ(b.value().get<VT_ARRAY | VT_UI1>(), a.value().get<VT_ARRAY | VT_UI1>());
        else
            EXPECT_EQ(b.value().toText(com::Locale::invariant()), a.value().toText(com::Locale::invariant())) << a.name();
    }
    // Compares the number itself, so the half second must survive whatever toText prints.
    EXPECT_DOUBLE_EQ(copy->fields()["ts"].value().get<VT_DATE>(), source->fields()["ts"].value().get<VT_DATE>());
    copy->moveNext();
    EXPECT_TRUE(copy->fields()["Nazwa firmy"].value().isNull());
    EXPECT_TRUE(copy->fields()["by"].value().isNull());
}

TEST(RowsetXml, PendingChangesAreSavedAndWrittenLater)
{
    testing::TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id serial PRIMARY KEY, name citext); "
                                 "INSERT INTO t (name) VALUES ('jeden'), ('dwa'), ('trzy')");
    auto rs = Recordset::create();
    rs->open("SELECT id, name FROM t ORDER BY id", connection, adOpenStatic, adLockBatchOptimistic);
    // From here on the edits have no server to go to and stay in the recordset as pending changes.
    rs->setActiveConnection(nullptr);
    rs->fields()["name"].setValue(Variant("JEDEN!"));
    rs->moveNext();
    rs->deleteRecords();
    rs->addNew();
    rs->fields()["name"].setValue(Variant("cztery"));
    rs->update();

    // The database's name keeps the file apart from that of a test running on another database.
    const auto file = std::filesystem::temp_directory_path() / ("qx-rowset-" + db.name() + ".xml");
    rs->save(file);
    auto reopened = Recordset::create();
    reopened->open(file.string(), nullptr, adOpenUnspecified, adLockUnspecified, adCmdFile);
    std::filesystem::remove(file);
    reopened->setFilter(Variant(static_cast<std::int32_t>(adFilterPendingRecords)));
    // The three are jeden (changed), dwa (deleted) and cztery (new); trzy has nothing pending.
    EXPECT_EQ(reopened->recordCount(), 3);
    reopened->setFilter(Variant(""));
    EXPECT_EQ(reopened->recordCount(), 3); // jeden (changed), trzy, cztery (new)

    reopened->setActiveConnection(connection);
    reopened->updateBatch();
    // The new row was sent without an id, so the serial column gives it the one after 1 to 3 and
    // cztery comes last.
    const auto result = connection->run("SELECT string_agg(name::text, ',' ORDER BY id) FROM t", {}, false);
    EXPECT_STREQ(PQgetvalue(result.get(), 0, 0), "JEDEN!,trzy,cztery");
}

TEST(RowsetXml, BrokenFilesAreRefusedWithTheirClass)
{
    const char* head = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                       "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                       "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>";
    const std::string schema = "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
                               "<s:AttributeType name='n' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/>"
                               "</s:AttributeType></s:ElementType></s:Schema>";
    // The last case is an rs:update with the new row only, lacking the rs:original that tells
    // which row it replaces.
    const std::string cases[] = {
        "not xml at all",
        std::string(head) + "<rs:data/></xml>",                                     // no schema
        std::string(head) + schema + "<rs:data><z:row n='siedem'/></rs:data></xml>", // value of the wrong type
        std::string(head) + schema + "<rs:data><z:row n='1'></rs:data></xml>",       // not well-formed
        std::string(head) + schema + "<rs:data><rs:update><z:row n='2'/></rs:update></rs:data></xml>",
    };
    for (const auto& text : cases) {
        auto rs = Recordset::create();
        EXPECT_EQ(testing::failureClass([&] { rs->openXml(text); }), ErrorClass::BadPersistedRowset) << text;
        // A refused document must not leave a recordset open with part of its rows.
        EXPECT_EQ(rs->state(), adStateClosed);
    }
    auto good = Recordset::create();
    // The same head and schema load here, so the refusals above come from what each case adds or
    // omits. The second row has no n and is still accepted.
    good->openXml(std::string(head) + schema + "<rs:data><z:row n='7'/><z:row/></rs:data></xml>");
    EXPECT_EQ(good->fields()["n"].value().get<VT_I4>(), 7);
    EXPECT_EQ(good->lockType(), adLockReadOnly);
    EXPECT_EQ(testing::failureClass([&] { Recordset::create()->openFile("/nonexistent/rowset.xml"); }), ErrorClass::BadPersistedRowset);
}

TEST(RowsetXml, StreamsCarryTheSameFormat)
{
    auto rs = Recordset::create();
    rs->fields().append("x", adInteger, 4);
    rs->open();
    rs->addNew();
    rs->fields()["x"].setValue(Variant(42));
    rs->update();
    auto stream = com::createMemoryStream();
    rs->save(stream.get());
    // Writing leaves the stream's position at its end; without the seek the copy would find
    // nothing to read.
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    auto copy = Recordset::create();
    copy->open(stream.get());
    EXPECT_EQ(copy->fields()["x"].value().get<VT_I4>(), 42);
    EXPECT_EQ(copy->status(), adRecNew); // still waiting to be written
}

} // namespace
} // namespace qx::ado
