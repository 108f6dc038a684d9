#include "platform/ado/field_info.h"
#include "platform/ado/testing/test_database.h"

#include <gtest/gtest.h>

namespace qx::ado {
namespace {

TEST(FieldInfo, TheOneTypeMappingTypeByType)
{
    testing::TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords(R"(
        CREATE DOMAIN tnazwa AS citext CHECK (char_length(VALUE) <= 50);
        CREATE TABLE t (
            id serial PRIMARY KEY, i2 int2 NOT NULL, i8 int8, b boolean, cy numeric(19,4), nm numeric(12,3),
            f8 float8, f4 float4, ts timestamp, d date, vc varchar(30), ci tnazwa, cu citext,
            tx text, by bytea, g uuid, gen int GENERATED ALWAYS AS (i2 * 2) STORED))");
    const auto result = connection->run("SELECT t.*, i2 + 1 AS expr FROM t", {}, false);
    const auto fields = describeResult(result.get(), *connection);

    const struct {
        const char* name;
        DataTypeEnum type;
        long size;
        int precision;
        int scale;
    } expected[] = {
        {"id", adInteger, 4, 10, 0},         {"i2", adSmallInt, 2, 5, 0},
        {"i8", adBigInt, 8, 19, 0},          {"b", adBoolean, 2, 255, 255},
        {"cy", adCurrency, 8, 19, 4},        {"nm", adNumeric, 19, 12, 3},
        {"f8", adDouble, 8, 15, 255},        {"f4", adSingle, 4, 7, 255},
        {"ts", adDBTimeStamp, 16, 26, 6},    {"d", adDBDate, 6, 10, 0},
        {"vc", adVarChar, 30, 255, 255},     {"ci", adVarChar, 50, 255, 255},
        {"cu", adLongVarChar, 2147483647, 255, 255}, {"tx", adLongVarChar, 2147483647, 255, 255},
        {"by", adLongVarBinary, 2147483647, 255, 255}, {"g", adGUID, 16, 255, 255},
        {"gen", adInteger, 4, 10, 0},        {"expr", adInteger, 4, 10, 0},
    };
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& field = fields[i];
        EXPECT_EQ(field.name, expected[i].name);
        EXPECT_EQ(field.type, expected[i].type) << field.name;
        EXPECT_EQ(field.definedSize, expected[i].size) << field.name;
        EXPECT_EQ(field.precision, expected[i].precision) << field.name;
        EXPECT_EQ(field.numericScale, expected[i].scale) << field.name;
    }

    // Where the fields come from, and what may be written back.
    EXPECT_TRUE(fields[0].keyColumn && fields[0].autoIncrement);
    EXPECT_EQ(fields[0].baseTableName, "public.t");
    EXPECT_TRUE(fields[0].attributes & adFldKeyColumn);
    EXPECT_FALSE(fields[1].attributes & adFldIsNullable);
    EXPECT_TRUE(fields[2].attributes & adFldIsNullable);
    EXPECT_TRUE(fields[2].attributes & adFldUpdatable);
    EXPECT_FALSE(fields[16].attributes & adFldUpdatable); // generated
    EXPECT_TRUE(fields[17].attributes & adFldUnknownUpdatable);
    EXPECT_TRUE(fields[17].baseTableName.empty());
    EXPECT_TRUE(fields[13].attributes & adFldLong);
}


// The catalog facts are kept per connection; whatever changes a definition through the connection
// (or undoes one) must show at the next description, and a column another session added is read.
TEST(FieldInfo, KeptCatalogFactsFollowChangedDefinitions)
{
    testing::TestDatabase db;
    const auto connection = db.connect();
    const auto describe = [&](const char* column) {
        const auto result = connection->run("SELECT * FROM c", {}, false);
        for (const auto& field : describeResult(result.get(), *connection))
            if (field.name == column) return field;
        ADD_FAILURE() << "no field " << column;
        return FieldInfo{};
    };
    const auto nullable = [](const FieldInfo& field) { return (field.attributes & adFldIsNullable) != 0; };
    const struct {
        const char* change;
        const char* column;
        bool (*holds)(const FieldInfo&);
    } cases[] = {
        {"ALTER TABLE c ALTER COLUMN v SET NOT NULL", "v", [](const FieldInfo& f) { return !(f.attributes & adFldIsNullable); }},
        {"ALTER TABLE c ADD PRIMARY KEY (id)", "id", [](const FieldInfo& f) { return f.keyColumn; }},
        {"DO $$ BEGIN EXECUTE 'ALTER TABLE c ALTER COLUMN v SET NOT NULL'; END $$", "v",
         [](const FieldInfo& f) { return !(f.attributes & adFldIsNullable); }},
        {"CREATE UNIQUE INDEX c_v ON c (v)", "v", [](const FieldInfo& f) { return f.keyColumn; }},
    };
    for (const auto& test : cases) {
        connection->executeNoRecords("DROP TABLE IF EXISTS c; CREATE TABLE c (id int NOT NULL, v text)");
        const FieldInfo before = describe(test.column);
        EXPECT_FALSE(test.holds(before)) << test.change;
        connection->executeNoRecords(test.change);
        EXPECT_TRUE(test.holds(describe(test.column))) << test.change;
    }

    // A change undone by a rollback is undone in the facts too.
    connection->executeNoRecords("DROP TABLE c; CREATE TABLE c (id int NOT NULL, v text)");
    connection->beginTrans();
    connection->executeNoRecords("ALTER TABLE c ALTER COLUMN v SET NOT NULL");
    EXPECT_FALSE(nullable(describe("v")));
    connection->rollbackTrans();
    EXPECT_TRUE(nullable(describe("v")));

    // Another session's new column is described, not taken for an expression.
    db.connect()->executeNoRecords("ALTER TABLE c ADD COLUMN w int NOT NULL DEFAULT 0");
    const FieldInfo added = describe("w");
    EXPECT_EQ(added.baseTableName, "public.c");
    EXPECT_FALSE(nullable(added));
}

// Descriptions are kept by the shape of the result; the facts read again for one result (a column
// another session added) hold for every result of that table, also of a shape described before.
TEST(FieldInfo, KeptDescriptionsGoWithTheFactsTheyWereMadeFrom)
{
    testing::TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE c (id int NOT NULL, v text)");
    const auto v = [&](const char* sql) {
        const auto result = connection->run(sql, {}, false);
        return describeResult(result.get(), *connection).at(1);
    };
    EXPECT_TRUE(v("SELECT id, v FROM c").attributes & adFldIsNullable);
    db.connect()->executeNoRecords("ALTER TABLE c ALTER COLUMN v SET NOT NULL, ADD COLUMN w int");
    EXPECT_EQ(v("SELECT id, v, w FROM c").name, "v");
    EXPECT_FALSE(v("SELECT id, v FROM c").attributes & adFldIsNullable);
    const FieldInfo renamed = v("SELECT id, v AS x FROM c");
    EXPECT_EQ(renamed.name, "x");
    EXPECT_EQ(renamed.baseColumnName, "v");
}

// Results alike in their count and first field, each apart from the first in one thing its fields
// are described from, are each described as they are, whichever of them came before.
TEST(FieldInfo, ResultsAlikeButForOneFieldAreDescribedApart)
{
    testing::TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE c (id int NOT NULL, v varchar(5), w varchar(5))");
    const struct {
        const char* sql;
        DataTypeEnum type;
        long definedSize;
        const char* column;
    } cases[] = {
        {"SELECT id, v FROM c", adVarChar, 5, "v"},
        {"SELECT id, v AS w FROM c", adVarChar, 5, "v"}, // another name
        {"SELECT id, w AS v FROM c", adVarChar, 5, "w"}, // another table column
        {"SELECT id, ''::varchar(5) AS v FROM c", adVarChar, 5, ""},
        {"SELECT id, ''::varchar(7) AS v FROM c", adVarChar, 7, ""}, // another modifier
        {"SELECT id, 1::int AS v FROM c", adInteger, 4, ""},
        {"SELECT id, 1::bigint AS v FROM c", adBigInt, 8, ""}, // another type
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& test : cases) {
            const auto result = connection->run(test.sql, {}, false);
            const FieldInfo second = describeResult(result.get(), *connection).at(1);
            EXPECT_EQ(second.type, test.type) << test.sql;
            EXPECT_EQ(second.definedSize, test.definedSize) << test.sql;
            EXPECT_EQ(second.name, PQfname(result.get(), 1)) << test.sql;
            EXPECT_EQ(second.baseColumnName, test.column) << test.sql;
        }
    }
}

} // namespace
} // namespace qx::ado
