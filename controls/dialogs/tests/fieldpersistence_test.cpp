/*
 * Moves data between ADO recordset fields and memory streams, disk files and XML documents, and
 * checks both the bytes and the result codes. The stream, file and XML field tests work on the
 * in-memory recordset of one row that blobs() builds, and the last test goes through a real
 * database with one recordset writing and a second one reading. pattern() supplies bytes that can
 * be compared after a round trip. Steps inside a test build on each other, since a value stored
 * early is what a later call reads or must leave alone.
 */
#include "controls/dialogs/fieldpersistence.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/com_error.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace qx::controls {
namespace {

using com::Variant;

// Byte i is (i * 7 + 3) modulo 256: index 0 gives 3, index 36 gives 255 and index 37 wraps to 6.
// As 7 and 256 share no factor, the values repeat only after 256 bytes.
std::vector<std::uint8_t> pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// The columns are appended before open(), which makes a recordset without a connection. addNew()
// and update() then leave one current row whose fields hold no value yet. "short" and "wide" have
// types that the stream functions refuse.
RecordsetPtr blobs()
{
    auto rs = ado::Recordset::create();
    rs->fields().append("data", ado::adLongVarBinary);
    rs->fields().append("memo", ado::adLongVarChar);
    rs->fields().append("short", ado::adVarBinary, 10);
    rs->fields().append("wide", ado::adLongVarWChar);
    rs->open();
    rs->addNew();
    rs->update();
    return rs;
}

std::vector<std::uint8_t> bytesOf(IStream* stream) { return com::streamBytes(stream); }

TEST(FieldPersistence, StreamsWholeFromTheStartAndLeaveThePosition)
{
    // The sizes lie just below and at 64 KiB and well past it: 200000 is three blocks of 65536 and
    // a rest of 3392.
    for (const std::size_t size : {std::size_t{1}, std::size_t{65535}, std::size_t{65536}, std::size_t{200000}}) {
        auto rs = blobs();
        auto stream = com::createMemoryStream(pattern(size));
        // The stream is left in its middle, at 100000 for 200000 bytes, to show that the copy
        // still begins at byte 0 and puts the position back afterwards.
        stream->Seek(static_cast<std::int64_t>(size / 2), STREAM_SEEK_SET, nullptr);
        ASSERT_EQ(StreamToRs(stream, rs, "data"), S_OK) << size;
        std::uint64_t position = 0;
        stream->Seek(0, STREAM_SEEK_CUR, &position);
        EXPECT_EQ(position, size / 2);
        EXPECT_EQ(rs->fields()["data"].actualSize(), static_cast<long>(size));

        com::ComPtr<IStream> back;
        ASSERT_EQ(StreamFromRs(back, rs, "data"), S_OK);
        EXPECT_EQ(bytesOf(back.get()), pattern(size)) << size;
    }
}

TEST(FieldPersistence, EmptyAndMissingData)
{
    auto rs = blobs();
    // Two bytes are stored first, so the NULL found afterwards must come from the empty stream
    // having replaced them.
    rs->fields()["data"].setValue(Variant(com::ByteArray{1, 2}));
    EXPECT_EQ(StreamToRs(com::createMemoryStream(), &rs->fields()["data"]), S_OK);
    EXPECT_TRUE(rs->fields()["data"].value().isNull());

    // S_FALSE passes a SUCCEEDED() check although the pointer stays null, so a caller has to test
    // for S_OK or look at the pointer.
    com::ComPtr<IStream> none;
    EXPECT_EQ(StreamFromRs(none, &rs->fields()["data"]), S_FALSE);
    EXPECT_FALSE(none);
    EXPECT_EQ(StreamFromRs(none, &rs->fields()["short"]), E_INVALIDARG);
    EXPECT_EQ(StreamFromRs(none, &rs->fields()["wide"]), E_INVALIDARG);
    EXPECT_EQ(StreamToRs(nullptr, &rs->fields()["data"]), E_POINTER);
    // A field name that the recordset lacks comes back as a result code here, not as an exception.
    EXPECT_EQ(StreamFromRs(none, rs, "brak"), static_cast<HRESULT>(0x800A0CC1u));

    // A larger stream of the caller is cut to the field's size.
    rs->fields()["data"].setValue(Variant(com::ByteArray{9, 8, 7}));
    auto stream = com::createMemoryStream(pattern(100));
    ASSERT_EQ(StreamFromRs(stream, &rs->fields()["data"]), S_OK);
    EXPECT_EQ(bytesOf(stream.get()), (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST(FieldPersistence, FilesAndLongText)
{
    auto rs = blobs();
    // The process number in the folder name keeps test runs on the same machine out of each
    // other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("qx-field-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto empty = dir / "empty";
    std::ofstream(empty).close();
    // An empty file reports S_OK but leaves this text in the field, unlike an empty stream, which
    // stores NULL.
    rs->fields()["memo"].setValue(Variant("zostaje"));
    EXPECT_EQ(FileToRs(empty, &rs->fields()["memo"]), S_OK);
    EXPECT_EQ(rs->fields()["memo"].value().get<VT_BSTR>().str(), "zostaje");
    EXPECT_EQ(FileToRs(dir / "missing", &rs->fields()["memo"]), E_FAIL);

    const auto text = dir / "text";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // FileToRs reads it.
    std::ofstream(text) << "Zażółć gęślą jaźń";
    EXPECT_EQ(FileToRs(text, &rs->fields()["memo"]), S_OK);
    EXPECT_EQ(rs->fields()["memo"].value().get<VT_BSTR>().str(), "Zażółć gęślą jaźń");
    const auto copy = dir / "copy";
    EXPECT_EQ(RsToFile(copy, &rs->fields()["memo"]), S_OK);
    std::ifstream in(copy);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Zażółć gęślą jaźń");
    EXPECT_EQ(RsToFile(dir / "no" / "folder", &rs->fields()["memo"]), E_FAIL);
    // "data" was not set in this test, so there is nothing to write, and the file must not even be
    // created.
    EXPECT_EQ(RsToFile(dir / "none", &rs->fields()["data"]), S_FALSE);
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
    // The system failing a read or a write leaves as the file layer's error, with its cause.
    const auto fileError = [](auto&& call, const char* cause) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const com::ComError& e) {
            ADD_FAILURE() << e.what();
        } catch (const base::Error& e) {
            EXPECT_NE(std::string(e.what()).find(cause), std::string::npos) << e.what();
            EXPECT_TRUE(FAILED(e.hr()));
        }
    };
    // Both paths can be opened on Linux and fail later: reading /proc/self/mem from address 0
    // gives an error, and /dev/full refuses written data as a full disk would. That sets them
    // apart from the missing file above, which gives E_FAIL.
    fileError([&] { FileToRs("/proc/self/mem", &rs->fields()["memo"]); }, "Nie można odczytać pliku");
    fileError([&] { RsToFile("/dev/full", &rs->fields()["memo"]); }, "Nie można zapisać pliku");
    std::filesystem::remove_all(dir);
}

TEST(FieldPersistence, XmlDocumentsInFields)
{
    auto rs = blobs();
    xml::Document document;
    // An unset field has a result of its own, so a caller can tell "nothing stored" from the
    // E_FAIL of text that does not parse.
    EXPECT_EQ(XMLFromRs(document, &rs->fields()["memo"]), kEmptyFieldResult);
    rs->fields()["memo"].setValue(Variant("to nie jest XML <"));
    EXPECT_EQ(XMLFromRs(document, &rs->fields()["memo"]), E_FAIL);

    const auto source = xml::Document::parse("<konfiguracja><kolumna szer='10'/></konfiguracja>");
    EXPECT_EQ(XMLToRs(source, rs, "data"), S_OK);
    rs->update();
    EXPECT_EQ(XMLFromRs(document, rs, "data"), S_OK);
    EXPECT_EQ(document.root().name(), "konfiguracja");
    EXPECT_EQ(*document.root().firstChild().attribute("szer"), "10");
}

TEST(FieldPersistence, TypedElements)
{
    auto document = xml::Document::parse("<ustawienia/>");
    xml::Node root = document.root();
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so it comes back right only
    // if the whole path is unsigned.
    Into(document, root, "licznik", std::uint32_t{4000000000u});
    Into(document, root, "nazwa", std::string_view("Łódź"));
    Into(document, root, "dwa", 2);
    Into(document, root, "jeden", 1);
    EXPECT_NE(document.serialize().find("dt:dt=\"ui4\""), std::string::npos);
    EXPECT_NE(document.serialize().find("urn:schemas-microsoft-com:datatypes"), std::string::npos);

    // Parsing the serialized text again makes the values come from the written elements and not
    // from nodes still in memory.
    const auto reread = xml::Document::parse(document.serialize());
    std::uint32_t counter = 0;
    com::Bstr name;
    std::string narrow;
    // Both start at -5, a value that is not stored, so the 0 and 1 expected below must have been
    // assigned by From. The stored 2 reads back as 0 and the stored 1 as 1, so an int written this
    // way is no general number.
    int two = -5;
    int one = -5;
    From(reread.root(), "licznik", counter);
    From(reread.root(), "nazwa", name);
    From(reread.root(), "nazwa", narrow);
    From(reread.root(), "dwa", two);
    From(reread.root(), "jeden", one);
    EXPECT_EQ(counter, 4000000000u);
    EXPECT_EQ(name.str(), "Łódź");
    EXPECT_EQ(narrow, "Łódź");
    EXPECT_EQ(two, 0);
    EXPECT_EQ(one, 1);
    try {
        From(reread.root(), "brak", one);
        ADD_FAILURE();
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.hr(), E_POINTER);
    }
}

// A configuration blob through the database and back, as dialogs and grids keep theirs.
TEST(FieldPersistence, BlobThroughTheDatabase)
{
    ado::testing::TestDatabase db;
    const auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE cfg (id int PRIMARY KEY, data bytea)");
    RecordsetPtr rs;
    // Adding a row needs an updatable recordset, hence the optimistic lock; the rereading one
    // below is read-only.
    ASSERT_EQ(OpenRS(connection, rs, "SELECT id, data FROM cfg", ado::adOpenKeyset, ado::adLockOptimistic), S_OK);
    rs->addNew();
    rs->fields()["id"].setValue(Variant(1));
    ASSERT_EQ(StreamToRs(com::createMemoryStream(pattern(70000)), rs, "data"), S_OK);
    rs->update();

    // A second recordset reads the row back from the server, so the bytes cannot come from the
    // first one's buffers.
    RecordsetPtr reread;
    ASSERT_EQ(OpenRS(connection, reread, "SELECT data FROM cfg WHERE id = 1", ado::adOpenStatic, ado::adLockReadOnly), S_OK);
    com::ComPtr<IStream> stream;
    ASSERT_EQ(StreamFromRs(stream, reread, "data"), S_OK);
    EXPECT_EQ(bytesOf(stream.get()), pattern(70000));
}

} // namespace
} // namespace qx::controls
