/*
 * Checks how field values and field lists behave: conversion between PostgreSQL columns and
 * Variants, text the server cannot hold, lookup by name, structure shared between recordsets,
 * copying of rows, long data in chunks and the reading of numeric text. Tests that write to a
 * server through a recordset use a client cursor with a batch lock, where setValue and update
 * change the rows held here and updateBatch sends them. Others fabricate a recordset: append
 * fields, open, then addNew, setValue and update for a row. The numeric test calls decodeValue
 * directly and so needs no connection.
 */
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/failure.h"
#include "platform/ado/testing/test_database.h"
#include "platform/ado/value_codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace qx::ado {
namespace {

using com::Variant;

// Every type of the one mapping as a Variant, and back unchanged through an update.
TEST(RecordsetValues, EachTypeReadsAsItsVariantAndWritesBack)
{
    testing::TestDatabase db;
    const auto connection = db.connect();
    // Row 1 has a value in every column; row 2 is given only an id, so its other columns are NULL
    // and serve the isNull checks.
    connection->executeNoRecords(R"(
        CREATE TABLE t (id int PRIMARY KEY, i2 int2, i8 int8, b boolean, cy numeric(19,4), nm numeric(12,3),
                        f8 float8, f4 float4, ts timestamp, d date, vc varchar(30), ci citext, tx text,
                        by bytea, g uuid);
        INSERT INTO t VALUES (1, -7, 9000000000, true, 12.5, -3.125, 0.1, 1.5, '1899-12-29 06:00', '2024-02-29',
                              'Zażółć', 'Gęślą', 'jaźń', '\x00ff10', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11');
        INSERT INTO t (id) VALUES (2))");
    auto rs = Recordset::create();
    rs->setCursorLocation(adUseClient);
    rs->open("SELECT * FROM t ORDER BY id", connection, adOpenStatic, adLockBatchOptimistic);
    auto& f = rs->fields();

    // The id stands first, and the loops that write start at index 1 to leave the key alone. ts
    // and by are checked apart from the table. b reads as -1 because VARIANT_TRUE is -1, and a
    // uuid comes back in upper case and in braces.
    const struct {
        const char* field;
        VARTYPE vt;
        std::string text;
    } cases[] = {
        {"id", VT_I4, "1"},          {"i2", VT_I2, "-7"},        {"i8", VT_I8, "9000000000"},
        {"b", VT_BOOL, "-1"},        {"cy", VT_CY, "12.5"},      {"nm", VT_DECIMAL, "-3.125"},
        {"f8", VT_R8, "0.1"},        {"f4", VT_R4, "1.5"},       {"d", VT_DATE, "2024-02-29"},
        {"vc", VT_BSTR, "Zażółć"},   {"ci", VT_BSTR, "Gęślą"},   {"tx", VT_BSTR, "jaźń"},
        {"g", VT_BSTR, "{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}"},
    };
    for (const auto& c : cases) {
        const Variant value = f[c.field].value();
        EXPECT_EQ(value.vt(), c.vt) << c.field;
        EXPECT_EQ(value.toText(com::Locale::invariant()), c.text) << c.field;
    }
    EXPECT_EQ(f["b"].value().get<VT_BOOL>(), VARIANT_TRUE);
    EXPECT_EQ(f["cy"].value().get<VT_CY>().tenThousandths(), 125000);
    // In an OLE date the whole part counts days from 1899-12-30 and the fraction is the time of
    // day, added forwards even when the days are negative: -1 is December 29 and 0.25 is 06:00.
    // Plain subtraction would give -0.75.
    EXPECT_DOUBLE_EQ(f["ts"].value().get<VT_DATE>(), -1.25); // 1899-12-29 06:00 in OLE's encoding
    EXPECT_EQ(f["by"].value().get<VT_ARRAY | VT_UI1>(), (com::ByteArray{0x00, 0xff, 0x10}));
    EXPECT_EQ(f["by"].actualSize(), 3);
    // j and a take one byte each, ź and ń two: 6 bytes for four letters.
    EXPECT_EQ(f["tx"].actualSize(), 6); // bytes of UTF-8

    rs->moveNext();
    for (const auto& c : cases)
        if (std::string_view(c.field) != "id") {
            EXPECT_TRUE(f[c.field].value().isNull()) << c.field;
        }

    // Writing every value back unchanged and re-reading gives the same values.
    rs->moveFirst();
    Variant saved[std::size(cases)];
    for (std::size_t i = 0; i < std::size(cases); ++i)
        saved[i] = f[cases[i].field].value();
    // Writes both rows again on the server with no value changed, after this cursor has read them.
    // updateBatch below must still find its row.
    connection->executeNoRecords("UPDATE t SET id = id");
    rs->moveFirst();
    for (std::size_t i = 1; i < std::size(cases); ++i)
        f[cases[i].field].setValue(Variant());                // EMPTY first, so that each is a change
    for (std::size_t i = 1; i < std::size(cases); ++i)
        f[cases[i].field].setValue(saved[i]);
    f["ts"].setValue(Variant::make<VT_DATE>(-1.25));
    f["by"].setValue(Variant(com::ByteArray{1, 2, 3}));
    rs->update();
    rs->updateBatch();
    // Read through a second recordset, so the values come from the server and not from the rows rs
    // holds.
    auto check = Recordset::create();
    check->open("SELECT * FROM t WHERE id = 1", connection);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(check->fields()[cases[i].field].value().toText(com::Locale::invariant()), cases[i].text) << cases[i].field;
    EXPECT_DOUBLE_EQ(check->fields()["ts"].value().get<VT_DATE>(), -1.25);
    EXPECT_EQ(check->fields()["by"].value().get<VT_ARRAY | VT_UI1>(), (com::ByteArray{1, 2, 3}));
}

// Text the server cannot hold is refused before it is sent, naming the field in Polish: a NUL would
// cut the value, and bytes that are no UTF-8 would come back as the server's own English words.
TEST(RecordsetValues, TextTheServerCannotHoldIsRefusedBeforeItIsSent)
{
    testing::TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id int PRIMARY KEY, tx text); INSERT INTO t VALUES (1, 'stary')");
    struct Case {
        std::string text;
        std::string why;
    };
    // The string with a NUL needs its length given, as building it from a char pointer would stop
    // at the NUL. The others break UTF-8 in different ways: a byte that occurs in no letter, a
    // continuation byte without a lead, a lead byte cut off at the end, and an overlong form
    // followed by a lead byte without its continuation.
    const Case cases[] = {
        {std::string("przed\0po", 9), "tekst zawiera znak NUL."},
        {"Kowalski\xff", "tekst zawiera bajty spoza kodowania UTF-8."},
        {"\x80zacz\xc4\x99ty", "tekst zawiera bajty spoza kodowania UTF-8."},
        {"uci\xc4", "tekst zawiera bajty spoza kodowania UTF-8."},
        {"za d\xc0\xaf\xc5ugi", "tekst zawiera bajty spoza kodowania UTF-8."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Variant bad(c.text);
        // Returns the message of the refusal, or a word that no expected message equals if the
        // step passes, so an accepted value shows up as a failed comparison. Both returns are
        // std::string because a lambda without a stated return type needs them to agree.
        const auto refusal = [&](const std::function<void()>& step) {
            try {
                step();
            } catch (const DbException& e) {
                EXPECT_EQ(e.errorClass(), ErrorClass::DataConversion);
                return std::string(e.what());
            }
            return std::string("przyjęty");
        };
        auto command = Command::create();
        command->setActiveConnection(connection);
        command->setCommandText("SELECT ?::text");
        command->parameters().append(Command::createParameter("tx", adVarChar, adParamInput, 0, bad));
        EXPECT_EQ(refusal([&] { command->execute(); }),
                  "Nie można przekształcić wartości do typu pola. Pole „tx”: " + c.why);

        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->open("SELECT * FROM t", connection, adOpenStatic, adLockBatchOptimistic);
        rs->fields()["tx"].setValue(bad);
        // update only completes the edit in the rows held by the client and lets the bad text
        // through; the refusal comes in updateBatch, when the values are to be sent.
        rs->update();
        EXPECT_EQ(refusal([&] { rs->updateBatch(); }), "Nie można przekształcić wartości do typu pola. Pole „tx”: " + c.why);
    }
    EXPECT_EQ(connection->execute("SELECT tx FROM t")->fields()[0L].value().toText(), "stary");
}

TEST(RecordsetValues, FieldsAreFoundWithoutCaseAndMissingOnesAreTheirOwnError)
{
    auto rs = Recordset::create();
    rs->fields().append("Nazwa", adVarChar, 20);
    rs->fields().append("Ilość", adInteger);
    rs->fields().append("\u212Aod", adInteger); // the Kelvin sign: three bytes that fold to "k"
    rs->open();
    // Compares addresses, so lookup by name and by index must give the same Field object. Ś and Ć
    // fold as well as ASCII letters do.
    EXPECT_EQ(&rs->fields()["NAZWA"], &rs->fields()[0L]);
    EXPECT_EQ(&rs->fields()["ILOŚĆ"], &rs->fields()[1L]);
    EXPECT_EQ(&rs->fields()["kod"], &rs->fields()[2L]);
    for (const auto& lookup : {std::function<void()>([&] { rs->fields()["brak"]; }),
                               std::function<void()>([&] { rs->fields()["NAZWY"]; }),
                               std::function<void()>([&] { rs->fields()[3L]; })}) {
        try {
            lookup();
            ADD_FAILURE();
        } catch (const DbException& e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::ItemNotFound);
            EXPECT_EQ(e.hr(), static_cast<HRESULT>(0x800A0CC1u));
        }
    }
}

TEST(RecordsetValues, FieldsOfOneNewRecordsetAreItsOwn)
{
    auto first = Recordset::create();
    auto second = Recordset::create();
    first->fields().append("kod", adInteger);
    EXPECT_EQ(first->fields().count(), 1);
    EXPECT_EQ(second->fields().count(), 0);
    EXPECT_EQ(Recordset::create()->fields().count(), 0);
    EXPECT_EQ(testing::failureClass([&] { second->open(); }), ErrorClass::IllegalOperation);
    second->fields().append("nazwa", adVarChar, 20);
    // One made like another shares its fields until either changes them, and never its rows.
    auto like = Recordset::createLike(*second);
    like->fields().append("opis", adLongVarChar);
    EXPECT_EQ(second->fields().count(), 1);
    auto same = Recordset::createLike(*second);
    first->open();
    second->open();
    EXPECT_EQ(testing::failureClass([&] { Recordset::createLike(*second); }), ErrorClass::ObjectOpen);
    // The row is added to second before same is opened, so rows shared between the two would show
    // as a count of 1.
    second->addNew();
    second->update();
    same->open();
    EXPECT_EQ(same->recordCount(), 0);
    EXPECT_EQ(same->fields()[0L].definedSize(), 20);
    EXPECT_EQ(like->fields().count(), 2);
    EXPECT_EQ(first->fields()[0L].name(), "kod");
    EXPECT_EQ(second->fields()[0L].name(), "nazwa");
}

// Results of one shape share their fields: a recordset that changes its own after closing leaves
// the others, and those opened later, as they were.
TEST(RecordsetValues, FieldsChangedAfterClosingAreThatRecordsetsAlone)
{
    testing::TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE t (id int PRIMARY KEY, nazwa text); INSERT INTO t VALUES (1, 'a')");
    const auto opened = [&] {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->open("SELECT id, nazwa FROM t", connection, adOpenStatic, adLockBatchOptimistic);
        return rs;
    };
    // One recordset is opened before the change and kept, another is opened after it in the loop
    // below, so both results already open and later ones are checked.
    auto changed = opened();
    const auto kept = opened();
    changed->close();
    changed->fields().append("dodane", adInteger);
    changed->fields().remove(0);
    // Two fields plus one appended less one removed make two again, so the count alone would not
    // tell a changed list from an unchanged one; the names below do.
    EXPECT_EQ(changed->fields().count(), 2);
    for (const auto& rs : {kept, opened()}) {
        ASSERT_EQ(rs->fields().count(), 2);
        EXPECT_EQ(rs->fields()[0L].name(), "id");
        EXPECT_EQ(rs->fields()[1L].name(), "nazwa");
        EXPECT_EQ(rs->fields()["ID"].value().toText(), "1");
    }
}

TEST(RecordsetValues, FieldsAppendedTogetherAreCheckedAsOneByOneAndEarlierOnesStayPut)
{
    auto rs = Recordset::create();
    rs->fields().append("kod", adInteger);
    Field& first = rs->fields()[0L];
    rs->fields().append({{"Nazwa", adVarChar, 20}, {"Opis", adLongVarChar}, {"Kwota", adCurrency, 0, adFldUpdatable}});
    // The reference must stay valid across the append and, further down, across open: it is used
    // there to set a value in the new row.
    EXPECT_EQ(&rs->fields()[0L], &first);
    EXPECT_EQ(&rs->fields()["opis"], &rs->fields()[2L]);
    // Without attributes given a field is updatable and may be NULL, and a long type gets
    // adFldLong on top. Attributes that are given stand as they are, so Kwota lacks the nullable
    // flag.
    EXPECT_EQ(rs->fields()[1L].attributes(), adFldUpdatable | adFldIsNullable);
    EXPECT_EQ(rs->fields()[2L].attributes(), adFldUpdatable | adFldIsNullable | adFldLong);
    EXPECT_EQ(rs->fields()[3L].attributes(), adFldUpdatable);
    EXPECT_EQ(rs->fields()[3L].numericScale(), 4);
    // A name taken, by a field before or by one of the same call, refuses the whole call.
    for (auto names : {std::vector<std::string>{"nowe", "KOD"}, std::vector<std::string>{"nowe", "NOWE"}}) {
        std::vector<FieldDefinition> definitions;
        for (auto& name : names) definitions.push_back({name, adInteger});
        EXPECT_EQ(testing::failureClass([&] { rs->fields().append(definitions); }), ErrorClass::IllegalOperation);
        // The count stays at 4: "nowe", valid by itself, is not left behind when the second name
        // is refused.
        EXPECT_EQ(rs->fields().count(), 4);
    }
    rs->open();
    EXPECT_EQ(testing::failureClass([&] { rs->fields().append({{"nowe", adInteger}}); }), ErrorClass::ObjectOpen);
    rs->addNew();
    first.setValue(Variant(7));
    rs->fields()["Kwota"].setValue(Variant(1.5));
    rs->update();
    EXPECT_EQ(rs->fields()["KOD"].value().get<VT_I4>(), 7);
    EXPECT_EQ(rs->fields()["Kwota"].value().get<VT_CY>().tenThousandths(), 15000);
}

// Copies made in one step are the rows AddNew, setting each value and Update make one by one: the
// rows the source shows, each value converted to its field, EMPTY where no source field is named.
TEST(RecordsetValues, RowsCopiedInOneStepAreTheRowsAddedOneByOne)
{
    auto source = Recordset::create();
    source->fields().append({{"kod", adInteger}, {"nazwa", adVarChar, 20}, {"kwota", adDouble}});
    source->open();
    for (const auto& [kod, nazwa, kwota] : {std::tuple{1, "Ala", 1.5}, std::tuple{2, "Ola", 2.25}, std::tuple{3, "Ela", 0.0}}) {
        source->addNew();
        source->fields()[0L].setValue(Variant(kod));
        source->fields()[1L].setValue(Variant(std::string(nazwa)));
        source->fields()[2L].setValue(kod == 3 ? Variant::null() : Variant(kwota));
        source->update();
    }
    // The filter hides kod 2, so the copies must follow the view of the source: kod 1 and kod 3,
    // of which 3 has a NULL amount.
    source->setFilter(Variant(std::string("kod <> 2")));
    const auto made = [] {
        auto rs = Recordset::create();
        rs->fields().append({{"dodatkowe", adBoolean}, {"kwota", adCurrency}, {"kod", adVarChar, 10}});
        rs->open();
        return rs;
    };
    // Indexed by target field and holding the source field: dodatkowe takes nothing, kwota takes
    // source field 2 and kod takes source field 0. Types differ between the two sides, so the
    // values are converted as well as reordered.
    const std::vector<std::size_t> from{Recordset::kNoField, 2, 0};
    auto oneByOne = made();
    for (source->moveFirst(); !source->eof(); source->moveNext()) {
        oneByOne->addNew();
        for (long i = 0; i < 3; ++i)
            if (from[i] != Recordset::kNoField)
                oneByOne->fields()[i].setValue(source->fields()[static_cast<long>(from[i])].value());
        oneByOne->update();
    }
    auto copies = made();
    // The loop above left source at EOF; without this step the check that addCopies ends there
    // would prove nothing.
    source->moveFirst();
    copies->addCopies(*source, from);
    EXPECT_TRUE(source->eof());
    ASSERT_EQ(copies->recordCount(), 2);
    EXPECT_EQ(copies->absolutePosition(), oneByOne->absolutePosition()) << "on the last row added";
    for (copies->moveFirst(), oneByOne->moveFirst(); !oneByOne->eof(); copies->moveNext(), oneByOne->moveNext()) {
        EXPECT_EQ(copies->status(), adRecNew);
        for (long i = 0; i < 3; ++i) {
            const Variant copied = copies->fields()[i].value();
            const Variant expected = oneByOne->fields()[i].value();
            ASSERT_EQ(copied.vt(), expected.vt()) << i;
            if (!copied.isNull() && !copied.isEmpty()) {
                EXPECT_EQ(copied.toText(com::Locale::invariant()), expected.toText(com::Locale::invariant())) << i;
            }
        }
    }
    copies->moveLast();
    EXPECT_TRUE(copies->fields()[0L].value().isEmpty());
    EXPECT_EQ(copies->fields()[1L].value().vt(), VT_NULL) << "the last row, whose amount is NULL";
    copies->moveFirst();
    EXPECT_EQ(copies->fields()[1L].value().get<VT_CY>().tenThousandths(), 15000);
    EXPECT_EQ(copies->fields()[2L].value().toText(com::Locale::invariant()), "1");

    // A field list that does not fit, a source field that does not exist, and a recordset whose
    // fields were read from a server, which setting values would check, are refused.
    const auto fails = [&](Recordset& target, const std::vector<std::size_t>& fields) {
        return testing::failureClass([&] { target.addCopies(*source, fields); });
    };
    // Three target fields need three entries. In the next call the length fits, but index 3 is
    // beyond the source's fields 0 to 2. The count afterwards shows that a refusal adds no rows.
    EXPECT_EQ(fails(*copies, {0, 1}), ErrorClass::InvalidArgument);
    EXPECT_EQ(fails(*copies, {0, 1, 3}), ErrorClass::ItemNotFound);
    EXPECT_EQ(copies->recordCount(), 2);
    testing::TestDatabase db;
    auto read = Recordset::create();
    read->setCursorLocation(adUseClient);
    read->open("SELECT 1 AS kod, 'a'::text AS nazwa, 1.0::float8 AS kwota", db.connect(), adOpenStatic, adLockBatchOptimistic);
    // Cutting the connection does not lift the refusal: what counts is that the fields were read
    // from a server. The list has the right length and valid indexes, so neither of the other two
    // errors applies.
    read->setActiveConnection(nullptr);
    EXPECT_EQ(fails(*read, {0, 1, 2}), ErrorClass::IllegalOperation);
}

TEST(RecordsetValues, LongDataInChunks)
{
    auto rs = Recordset::create();
    rs->fields().append("blob", adLongVarBinary);
    rs->fields().append("memo", adLongVarChar);
    rs->open();
    rs->addNew();
    auto& blob = rs->fields()["blob"];
    // Within one edit the first appendChunk starts the value and later ones add to its end: {1, 2}
    // and {3} become {1, 2, 3}.
    blob.appendChunk(Variant(com::ByteArray{1, 2}));
    blob.appendChunk(Variant(com::ByteArray{3}));
    rs->fields()["memo"].appendChunk(Variant("ab"));
    rs->fields()["memo"].appendChunk(Variant("ć"));
    rs->update();
    EXPECT_EQ(blob.value().get<VT_ARRAY | VT_UI1>(), (com::ByteArray{1, 2, 3}));
    EXPECT_EQ(rs->fields()["memo"].value().get<VT_BSTR>().str(), "abć");
    // getChunk keeps its place between calls: with a size of 2 it returns bytes 1 and 2, then the
    // one that is left, then NULL to mark the end.
    EXPECT_EQ(blob.getChunk(2).get<VT_ARRAY | VT_UI1>(), (com::ByteArray{1, 2}));
    EXPECT_EQ(blob.getChunk(2).get<VT_ARRAY | VT_UI1>(), (com::ByteArray{3}));
    EXPECT_TRUE(blob.getChunk(2).isNull());
    // A new edit starts the value over.
    blob.appendChunk(Variant(com::ByteArray{9}));
    rs->update();
    EXPECT_EQ(blob.value().get<VT_ARRAY | VT_UI1>(), (com::ByteArray{9}));
}

// Numerics as the server writes them are read on a short road; it must give what the general
// reading gives: the same scale without trailing zeros, half-to-even rounding into amounts, and
// the same refusals.
TEST(RecordsetValues, NumericTextReadsAsTheGeneralReadingDoes)
{
    FieldInfo numeric;
    numeric.name = "nm";
    numeric.type = adNumeric;
    for (const char* text : {"0", "-0.000", "12.3400", "1200", "-0.5", ".5", "5.", "0.0000000000000000000000000001",
                             "79228162514264337593543950335", "1234567890123456789012345678.9", "-3.125"}) {
        const auto expected = com::Decimal::parse(text, com::Locale::invariant());
        ASSERT_TRUE(expected) << text;
        const Variant value = decodeValue(numeric, text);
        ASSERT_EQ(value.vt(), VT_DECIMAL) << text;
        const com::Decimal& read = value.get<VT_DECIMAL>();
        // The parts are compared and not the number, since 12.34 and 12.3400 are equal in value.
        // "12.3400" must come out as magnitude 1234 with scale 2.
        EXPECT_EQ(read.magnitude(), expected->magnitude()) << text;
        EXPECT_EQ(read.scale(), expected->scale()) << text;
        EXPECT_EQ(read.isNegative(), expected->isNegative()) << text;
    }

    FieldInfo amount;
    amount.name = "cy";
    amount.type = adCurrency;
    // Ties go to the even neighbour: 1.23455 is 12345.5 ten-thousandths and becomes 12346, 1.23445
    // is 12344.5 and becomes 12344, and 0.00005 is half of one and becomes 0. The last pair is the
    // largest amount an int64 can hold and its negative.
    const struct {
        const char* text;
        std::int64_t tenThousandths;
    } amounts[] = {{"12.5000", 125000},  {"-0.0000", 0},     {"-7", -70000},   {"1.23455", 12346},
                   {"1.23445", 12344},   {"0.00005", 0},     {".5", 5000},
                   {"922337203685477.5807", INT64_MAX}, {"-922337203685477.5807", -INT64_MAX}};
    for (const auto& c : amounts) {
        const Variant value = decodeValue(amount, c.text);
        ASSERT_EQ(value.vt(), VT_CY) << c.text;
        EXPECT_EQ(value.get<VT_CY>().tenThousandths(), c.tenThousandths) << c.text;
    }
    // One ten-thousandth above the largest amount is refused and not wrapped or clamped, and so is
    // text that is not a number to its end, such as 1e3x.
    for (const char* beyond : {"922337203685477.5808", "NaN", "", "-", "1.2.3", "1e3x"})
        EXPECT_EQ(testing::failureClass([&] { decodeValue(amount, beyond); }), ErrorClass::DataConversion) << beyond;
    // The first value is 2^96, one more than the 96-bit magnitude of a VT_DECIMAL can hold.
    for (const char* beyond : {"79228162514264337593543950336", "NaN", ".", "--1"})
        EXPECT_EQ(testing::failureClass([&] { decodeValue(numeric, beyond); }), ErrorClass::DataConversion) << beyond;
}

} // namespace
} // namespace qx::ado
