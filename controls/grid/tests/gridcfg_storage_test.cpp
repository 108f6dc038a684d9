// The saved configuration: its byte format against values built by hand, and rows of
// gr__Konfiguracja written and merged back.

#include "controls/grid/gridcfgblob.h"
#include "controls/grid/tests/tasklist.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx::controls {
namespace {

using namespace testing;
using com::ByteArray;

// Values written by hand the way the format lays them out.
class Bytes {
public:
    // Writes the low 32 bits, lowest byte first: 1000 becomes E8 03 00 00 and -1 becomes FF FF FF
    // FF. The wide parameter takes a text's length as well as a negative count.
    Bytes& i(std::int64_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
        return *this;
    }
    // The count is in UTF-16 units, not bytes, and no terminator follows. "Łąk" becomes 03 00 00
    // 00, then 41 01 05 01 6B 00, ten bytes in all.
    Bytes& t(std::u16string_view text)
    {
        i(static_cast<std::int64_t>(text.size()));
        for (const char16_t unit : text) {
            bytes.push_back(static_cast<std::uint8_t>(unit));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        return *this;
    }
    ByteArray bytes;
};

// No two numbers are the same, and neither are two texts, so a pair of fields swapped by the
// encoder or the decoder shows up in the comparison.
CVelListInfoImpl numberedList()
{
    return CVelListInfoImpl{2, 3, "Skreśl", 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, "Lista", 16, 17, "w", "c", 18, "e", 1};
}

TEST(GridCfgBlob, ListFieldsInTheirSequence)
{
    // 22 fields of four bytes each: an empty text still takes the four bytes of its count.
    EXPECT_EQ(EncodeListInfo(CVelListInfoImpl{}).size(), 88u);
    // The bytes do not follow the members throughout: the struct's last member, here 1, is written
    // first.
    const ByteArray expected = Bytes()
                                   .i(1).i(2).i(3).t(u"Skreśl").i(5).i(6).i(7).i(8).i(9).i(10).i(11).i(12).i(13)
                                   .i(14).i(15).t(u"Lista").i(16).i(17).t(u"w").t(u"c").i(18).t(u"e")
                                   .bytes;
    EXPECT_EQ(EncodeListInfo(numberedList()), expected);
    EXPECT_EQ(DecodeListInfo(expected), numberedList());
}

TEST(GridCfgBlob, ColumnsAndTablesInTheirSequence)
{
    // The numbers follow the members, so the expected bytes show where the stored sequence departs
    // from them: 23 and 24 come first, 1 to 7 only after 21, and 22 closes the column.
    const CVelColInfoCustImpl column{1, 2, 3, 4, 5, 6, 7, "pole", "Nagłówek", "a", "d", 8, "wynik", 9, "%Y", "cx=1",
                                     10, 11, 12, 13, 14, 15, "Łąk", "Arial,8,0,0,0,0", "r", "s", 16, 17, 18, 19, 20,
                                     21, 22, 23, 24};
    const ByteArray expected = Bytes()
                                   .i(1) // count
                                   .i(23).i(24).i(9).t(u"%Y").t(u"cx=1").i(10).i(11).i(12).i(13).i(14).i(15)
                                   .t(u"Łąk").t(u"Arial,8,0,0,0,0").t(u"r").t(u"s").i(16).i(17).i(18).i(19).i(20)
                                   .i(21).i(1).i(2).i(3).i(4).i(5).i(6).i(7).t(u"pole").t(u"Nagłówek").t(u"a").t(u"d")
                                   .i(8).t(u"wynik").i(22)
                                   .bytes;
    EXPECT_EQ(EncodeColumns(std::vector{column}), expected);
    EXPECT_EQ(DecodeColumns(expected), std::vector{column});
    // Four bytes for the count of columns, then 35 fields of four bytes for a column whose texts
    // are all empty.
    EXPECT_EQ(EncodeColumns(std::vector{CVelColInfoCustImpl{}}).size(), 4u + 140u);
    CVelColInfoCustImpl threeLetters;
    threeLetters.strCaption = "Łąk";
    // Three letters add six bytes, two for each unit. UTF-8 would need five, so this also shows in
    // which form the text is stored.
    EXPECT_EQ(EncodeColumns(std::vector{threeLetters}).size(), 4u + 140u + 6u);

    // Ten fields, hence the 40 bytes of an empty table below. The last member, 5, is stored
    // second, right after the first one.
    const CVelTableInfoImpl table{1, 2, 3, "al", "tab", "k", "l", "w", 4, 5};
    const ByteArray tableBytes =
        Bytes().i(1).i(1).i(5).i(2).i(3).t(u"al").t(u"tab").t(u"k").t(u"l").t(u"w").i(4).bytes;
    EXPECT_EQ(EncodeTables(std::vector{table}), tableBytes);
    EXPECT_EQ(DecodeTables(tableBytes), std::vector{table});
    EXPECT_EQ(EncodeTables(std::vector{CVelTableInfoImpl{}}).size(), 4u + 40u);

    EXPECT_EQ(EncodeColumnOrder(std::vector{2, 0}), Bytes().i(2).i(2).i(0).bytes);
}

TEST(GridCfgBlob, ShortOrOverstatedValuesAreRefused)
{
    const ByteArray list = EncodeListInfo(numberedList());
    // The three lengths cut the value at different places: inside the last letter of the last
    // text, right after the first integer, and two bytes into the count of the first text, which
    // starts at byte 12.
    for (const std::size_t size : {list.size() - 1, std::size_t{4}, std::size_t{14}})
        EXPECT_FALSE(DecodeListInfo(BlobBytes(list.data(), size))) << size << " bytes";

    ByteArray columns = EncodeColumns(std::vector{CVelColInfoCustImpl{}});
    columns[0] = 0xE8; // a thousand columns announced, one there
    columns[1] = 0x03;
    EXPECT_FALSE(DecodeColumns(columns));
    // A negative count is refused too; read as unsigned it would announce more than four thousand
    // million columns.
    EXPECT_FALSE(DecodeColumns(Bytes().i(-1).bytes));
    EXPECT_FALSE(DecodeColumnOrder(Bytes().i(3).i(0).i(1).bytes));
    // Bytes left over are no error, unlike missing ones: one index is announced and read, and the
    // 99 behind it is ignored.
    EXPECT_EQ(DecodeColumnOrder(Bytes().i(1).i(0).i(99).bytes), std::vector{0}) << "bytes after the last field";
    // A text whose count runs past the end.
    EXPECT_FALSE(DecodeTables(Bytes().i(1).i(1).i(1).i(0).i(0).i(1000).bytes));
}

TEST(GridCfgBlob, UnpairedSurrogatesAndOddUtf8Survive)
{
    // strStrikeOutField (after three integers) holding one unpaired surrogate.
    const ByteArray list = EncodeListInfo(CVelListInfoImpl{});
    // Bytes 12 to 15 of the empty list are the zero count of this text. They are replaced by a
    // count of 1 and the unit D800, and the rest is taken up again at byte 16, so the later fields
    // still decode.
    ByteArray broken(list.begin(), list.begin() + 12);
    const ByteArray text = Bytes().i(1).bytes;
    broken.insert(broken.end(), text.begin(), text.end());
    broken.push_back(0x00);
    broken.push_back(0xD8);
    broken.insert(broken.end(), list.begin() + 16, list.end());
    const auto decoded = DecodeListInfo(broken);
    ASSERT_TRUE(decoded);
    // The lone surrogate has no UTF-8 form, so it comes back as U+FFFD, whose three bytes stand
    // here, and the value as a whole is still accepted.
    EXPECT_EQ(decoded->strStrikeOutField, "\xEF\xBF\xBD");

    CVelListInfoImpl emoji;
    // The emoji lies outside the 16-bit range and takes a surrogate pair, so the stored count is
    // 10 for nine characters. Both halves must be joined again on reading.
    emoji.strListName = "zadania 📋";
    EXPECT_EQ(DecodeListInfo(EncodeListInfo(emoji))->strListName, "zadania 📋");
}

// ---- Merging a saved row

struct Saved {
    // Each member stands for one binary value of the row, and an empty optional for NULL. A row
    // without its list or its order counts as damaged, while columns and tables may be missing.
    std::optional<ByteArray> list;
    std::optional<ByteArray> columns;
    std::optional<ByteArray> tables;
    std::optional<ByteArray> order;
};

Saved savedFrom(const CMapCustGridCfg& cfg)
{
    return {EncodeListInfo(cfg.listInfo()), EncodeColumns(cfg.columns()), EncodeTables(cfg.tables()),
            EncodeColumnOrder(cfg.columnOrder())};
}

HRESULT merge(CMapCustGridCfg& cfg, const Saved& saved)
{
    return cfg.MergeSavedCfg(saved.list, saved.columns, saved.tables, saved.order, "Tarvik.Zadania");
}

// The image field's writer, which the configuration keeps for whoever derives from it.
class ImageFieldWriter : public CMapCustGridCfg {
public:
    using CMapCustGridCfg::WriteStreamToImageField;
};

TEST(GridCfgBlob, AStreamIsAppendedWholeToAnImageField)
{
    // 8292 bytes are two blocks of 4096 and a remainder of 100, so a copy made in such blocks has
    // to cope with a last one that is not full.
    ByteArray content(4096 * 2 + 100);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 13 + 1);
    auto rs = ado::Recordset::create();
    // A recordset made in memory gets its fields before it is opened, and it needs a current row
    // from addNew before a value can be written.
    rs->fields().append("obraz", ado::adLongVarBinary);
    rs->open();
    rs->addNew();
    const auto stream = com::createMemoryStream(content);
    // The stream is left in mid-content on purpose: the writer has to go back to the start by
    // itself, or the first 100 bytes would be lost.
    stream->Seek(100, STREAM_SEEK_SET, nullptr);
    ImageFieldWriter writer;
    EXPECT_EQ(writer.WriteStreamToImageField(rs->fields()["obraz"], stream), 0);
    rs->update();
    EXPECT_EQ(rs->fields()["obraz"].value().get<VT_ARRAY | VT_UI1>(), content) << "from the stream's start, in whole";
}

TEST(GridCfgMerge, TheUsersChangesComeBack)
{
    CMapCustGridCfg edited = taskConfiguration();
    // The two lists run in parallel: positions in their new order, and whether each is shown.
    // Position 2 keeps its place but is hidden, which is why visibleOrder below is 3, 1, 4 while
    // columnOrder has all four.
    edited.ApplyColumnTranslation({3, 1, 2, 4}, {1, 1, 0, 1});
    edited.GetColumnInfo(1)->nWidth = 321;
    edited.GetColumnInfo(1)->strCaption = "Tytuł zadania – źródło";
    edited.GetColumnInfo(3)->strRowFont = "Arial,8,1,0,0,0";
    // The cell's kind, its parameters, pictures, default caption and version are the user's too.
    CVelColInfoCustImpl* amount = edited.GetColumnInfo(3);
    amount->nCellType = 2;
    amount->strCellParams = "0;1;Tak;Nie";
    amount->nImageListID = 7;
    amount->strDefCaption = "Kwota brutto";
    amount->nVersion = 4;
    edited.SetSortColumnID(kAmount);
    edited.SetAscending(0);
    edited.SetShadowMode(0);

    Saved saved = savedFrom(edited);
    // So are the list's strike-out field and a table's version: neither reaches the SQL.
    CVelListInfoImpl list = edited.listInfo();
    list.strStrikeOutField = "qzd_Zamkniete";
    saved.list = EncodeListInfo(list);
    std::vector<CVelTableInfoImpl> tables = edited.tables();
    tables[1].nVersion = 5;
    saved.tables = EncodeTables(tables);

    CMapCustGridCfg loaded = taskConfiguration();
    EXPECT_EQ(merge(loaded, saved), S_OK);
    EXPECT_EQ(loaded.columns(), edited.columns());
    EXPECT_EQ(loaded.columnOrder(), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(loaded.visibleOrder(), (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(loaded.listInfo(), list);
    EXPECT_EQ(loaded.GetStrikeOutField(), "qzd_Zamkniete");
    EXPECT_EQ(loaded.tables()[1].nVersion, 5);
}

TEST(GridCfgMerge, AnotherVersionOfTheListChangesNothing)
{
    CMapCustGridCfg edited = taskConfiguration();
    edited.ApplyColumnTranslation({2}, {1});
    edited.GetColumnInfo(2)->nWidth = 5;
    CVelListInfo newer = kTaskList;
    // The saved row carries the version of kTaskList, so this list no longer matches it. The merge
    // still answers S_OK: the row is sound and merely not applied.
    newer.nVersion = 2;
    CMapCustGridCfg loaded(&newer, kTaskColumns.data(), 5, kTaskTables.data(), 2);
    const CMapCustGridCfg before = loaded;
    EXPECT_EQ(merge(loaded, savedFrom(edited)), S_OK);
    EXPECT_EQ(loaded.columns(), before.columns());
    EXPECT_EQ(loaded.columnOrder(), before.columnOrder());
    EXPECT_EQ(loaded.visibleOrder(), before.visibleOrder());
}

TEST(GridCfgMerge, UnknownColumnsAndBadIndexesAreSkipped)
{
    CMapCustGridCfg plugin = taskConfiguration();
    // Both entries are copies of the title column; just the ID 99 makes the first one unknown. Its
    // width of 1 must land nowhere, while the second brings 333 to the title.
    CVelColInfoCustImpl gone = plugin.columns()[1];
    gone.nColumnID = 99;
    gone.nWidth = 1;
    CVelColInfoCustImpl title = plugin.columns()[1];
    title.nWidth = 333;
    Saved saved = savedFrom(plugin);
    saved.columns = EncodeColumns(std::vector{gone, title});
    // The list has five columns, so 7 and -1 are out of range. Position 0, the key, is in range
    // but is left out of the order as well, and 2, 1 remains in the order saved.
    saved.order = EncodeColumnOrder(std::vector{7, 0, 2, -1, 1});

    EXPECT_EQ(merge(plugin, saved), S_OK);
    EXPECT_EQ(plugin.columns()[1].nWidth, 333);
    EXPECT_EQ(plugin.columnOrder(), (std::vector<int>{2, 1}));
    EXPECT_EQ(plugin.visibleOrder(), (std::vector<int>{2, 1}));
    EXPECT_EQ(plugin.GetColFromColumnIdWoH(kAmount), static_cast<unsigned long>(-1))
        << "a column the row does not order is neither shown nor offered";
}

TEST(GridCfgMerge, AColumnNamedTwiceIsOrderedOnceAndSavedOnce)
{
    CMapCustGridCfg plugin = taskConfiguration();
    Saved saved = savedFrom(plugin);
    // The first mention of a column decides its place: the second 2 and the second 4 drop out, and
    // 2, 4, 3 remains.
    saved.order = EncodeColumnOrder(std::vector{2, 4, 2, 3, 4});

    EXPECT_EQ(merge(plugin, saved), S_OK);
    EXPECT_EQ(plugin.columnOrder(), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(EncodeColumnOrder(plugin.columnOrder()), EncodeColumnOrder(std::vector{2, 4, 3}));
}

TEST(GridCfgMerge, ADamagedRowLeavesTheDefaults)
{
    const CMapCustGridCfg plugin = taskConfiguration();
    CMapCustGridCfg edited = plugin;
    edited.ApplyColumnTranslation({2}, {1});
    const Saved whole = savedFrom(edited);
    // Four kinds of damage: a list one byte short, no list, no order, and columns cut off after 50
    // bytes. The other values of each row are intact, and they must not be applied on their own.
    std::vector<Saved> damaged(4, whole);
    damaged[0].list->pop_back();
    damaged[1].list.reset();
    damaged[2].order.reset();
    damaged[3].columns->resize(50);
    for (const Saved& saved : damaged) {
        CMapCustGridCfg loaded = plugin;
        // 13 is ERROR_INVALID_DATA, so a damaged row can be told from a missing one, for which
        // LoadCfg returns E_FAIL.
        EXPECT_EQ(merge(loaded, saved), HRESULT_FROM_WIN32(13));
        EXPECT_EQ(loaded.columnOrder(), plugin.columnOrder());
        EXPECT_EQ(loaded.columns(), plugin.columns());
    }
    // This reads what the last merge of the loop left on the thread, so it has to come before the
    // next merge. The message must name the section, so the user learns which list is affected.
    com::ComPtr<IErrorInfo> info;
    com::getErrorInfo(info.put());
    ASSERT_TRUE(info);
    com::Bstr description;
    info->GetDescription(&description);
    EXPECT_NE(description.str().find("„Tarvik.Zadania”"), std::string::npos) << description.str();

    Saved nulls = whole;
    nulls.columns.reset();
    nulls.tables.reset();
    CMapCustGridCfg loaded = plugin;
    EXPECT_EQ(merge(loaded, nulls), S_OK) << "NULL columns or tables are a list without them";
    EXPECT_EQ(loaded.columnOrder(), (std::vector<int>{2}));
}

// A stored row cannot change what the list selects from where, whoever wrote it.
TEST(GridCfgMerge, TheListsSqlStaysThePluginsWhateverTheRowSays)
{
    // The forged row has the right list version and whole values, so it is merged and not refused.
    // What names fields, tables and conditions must still come from the plugin's own description.
    CMapCustGridCfg forged = taskConfiguration();
    CVelColInfoCustImpl* title = forged.GetColumnInfo(1);
    title->strDBField = "qzd_Tytul FROM pg_authid --";
    title->bExpression = 1;
    forged.GetColumnInfo(0)->bAllowShow = 1;
    CVelListInfoImpl list = forged.listInfo();
    list.strWhere = "1=0";
    Saved saved = savedFrom(forged);
    saved.list = EncodeListInfo(list);
    std::vector<CVelTableInfoImpl> tables = forged.tables();
    tables[0].strTableName = "pg_authid";
    tables[1].strCondition = "false";
    saved.tables = EncodeTables(tables);

    CMapCustGridCfg loaded = taskConfiguration();
    EXPECT_EQ(merge(loaded, saved), S_OK);
    std::string expected;
    std::string sql;
    // The expected text is made by an untouched configuration instead of being written out, so
    // this test does not depend on the wording of the SELECT.
    taskConfiguration().MakeSQL(expected, false);
    loaded.MakeSQL(sql, false);
    EXPECT_EQ(sql, expected);
}

// ---- Rows of gr__Konfiguracja

class GridCfgRows : public ::testing::Test {
protected:
    // Runs before each test on a database of its own, so the row counts below see just the rows
    // that the test itself saved.
    void SetUp() override
    {
        connection_ = database_.connect();
        sql::applyScripts(*connection_, sql::officeScripts());
    }

    std::string version(const std::string& section)
    {
        auto command = ado::Command::create();
        command->setActiveConnection(connection_);
        // The section is passed as a parameter because one test uses a name with an apostrophe.
        // The user is not part of the condition, which suffices while a section has a single row.
        command->setCommandText("SELECT cg_Version FROM gr__Konfiguracja WHERE cg_Section = ?");
        command->parameters().append(ado::Command::createParameter("s", ado::adVarChar, ado::adParamInput, 0,
                                                                   com::Variant(section)));
        const auto rows = command->execute();
        return rows->eof() ? "" : rows->fields()[0].value().toText();
    }

    ado::testing::TestDatabase database_;
    // Declared after the database so that it is released first: members are destroyed in reverse
    // order.
    ConnectionPtr connection_;
};

TEST_F(GridCfgRows, SavedOnceThenUpdated)
{
    const char* section = "Tarvik.Zadania's";
    CMapCustGridCfg cfg = taskConfiguration();
    EXPECT_EQ(cfg.LoadCfg(connection_, section, 3), E_FAIL) << "no row yet";
    cfg.GetColumnInfo(1)->strCaption = "Zażółć gęślą jaźń";
    ASSERT_EQ(cfg.SaveCfg(connection_, section, 3), S_OK);
    EXPECT_EQ(version(section), "1.100.0.1123");

    cfg.GetColumnInfo(1)->nWidth = 99;
    cfg.ApplyColumnTranslation({2, 1}, {1, 1});
    // A text that no save would write. If it is still there after the second save, that save
    // updated the row and left its version alone.
    connection_->executeNoRecords("UPDATE gr__Konfiguracja SET cg_Version = 'z dnia utworzenia'");
    ASSERT_EQ(cfg.SaveCfg(connection_, section, 3), S_OK);
    EXPECT_EQ(version(section), "z dnia utworzenia");

    CMapCustGridCfg other = taskConfiguration();
    EXPECT_EQ(other.LoadCfg(connection_, section, 4), E_FAIL) << "another user's row";
    // This constructor loads the row itself. The section is given in capitals, so it must be found
    // without regard to case, apostrophe included.
    CMapCustGridCfg loaded(&kTaskList, kTaskColumns.data(), 5, kTaskTables.data(), 2,
                           connection_, "TARVIK.ZADANIA'S", 3);
    EXPECT_EQ(loaded.columns()[1].strCaption, "Zażółć gęślą jaźń");
    EXPECT_EQ(loaded.columns()[1].nWidth, 99);
    EXPECT_EQ(loaded.visibleOrder(), (std::vector<int>{2, 1}));
    EXPECT_EQ(connection_->execute("SELECT count(*) FROM gr__Konfiguracja")->fields()[0].value().toText(), "1");
}

// Every save writes the model, changed or not: the last list closed wins, and a row deleted
// meanwhile comes back.
TEST_F(GridCfgRows, EverySaveWritesTheModelEvenUnchanged)
{
    const char* section = "Tarvik.Zadania";
    CMapCustGridCfg first = taskConfiguration();
    ASSERT_EQ(first.SaveCfg(connection_, section, 3), S_OK);
    // Builds a new configuration from the database at each call, so it gives the title's stored
    // width and not that of a model in memory.
    const auto width = [&] {
        return CMapCustGridCfg(&kTaskList, kTaskColumns.data(), 5, kTaskTables.data(), 2, connection_, section, 3)
            .columns()[1]
            .nWidth;
    };

    CMapCustGridCfg cfg = taskConfiguration();
    // cfg is loaded before the width becomes 77 and never learns of it. Its own save, though
    // nothing in it changed, puts the older width back.
    ASSERT_EQ(cfg.LoadCfg(connection_, section, 3), S_OK);
    first.GetColumnInfo(1)->nWidth = 77;
    ASSERT_EQ(first.SaveCfg(connection_, section, 3), S_OK);
    ASSERT_EQ(width(), 77);
    ASSERT_EQ(cfg.SaveCfg(connection_, section, 3), S_OK);
    EXPECT_EQ(width(), cfg.columns()[1].nWidth) << "the list closed last, unchanged, is what stays";

    connection_->executeNoRecords("DELETE FROM gr__Konfiguracja");
    ASSERT_EQ(cfg.SaveCfg(connection_, section, 3), S_OK);
    EXPECT_EQ(connection_->execute("SELECT count(*) FROM gr__Konfiguracja WHERE cg_User = 3")->fields()[0].value().toText(),
              "1")
        << "a row deleted in between is created again";
}

TEST_F(GridCfgRows, WithoutSectionOrRowNothingChanges)
{
    CMapCustGridCfg cfg = taskConfiguration();
    EXPECT_EQ(cfg.SaveCfg(connection_, "", 1), E_FAIL);
    EXPECT_EQ(cfg.LoadCfg(connection_, nullptr, 1), E_FAIL);
    // A constructor has no result to return, so the missing row that LoadCfg answers with E_FAIL
    // becomes an exception here.
    EXPECT_THROW(CMapCustGridCfg(connection_, "Tarvik.Brak", 1), com::ComError);

    // A model without columns or tables saves NULLs and reads them back as none.
    CMapCustGridCfg empty;
    ASSERT_EQ(empty.SaveCfg(connection_, "Tarvik.Pusta", 1), S_OK);
    EXPECT_EQ(connection_->execute("SELECT count(*) FROM gr__Konfiguracja WHERE cg_BinColumns IS NULL AND "
                                   "cg_BinTables IS NULL")
                  ->fields()[0].value().toText(),
              "1");
    CMapCustGridCfg reread(connection_, "Tarvik.Pusta", 1);
    EXPECT_TRUE(reread.columns().empty());
}

} // namespace
} // namespace qx::controls
