/*
 * Checks how Document reads and writes XML text and files: encodings, error details and what a
 * save leaves on disk. The body constants hold one configuration in three encodings, and
 * declared() puts a matching declaration in front. Tests that touch files work in a ScratchFolder.
 * The failure tests catch Error themselves, because they compare its code, position and message,
 * and they record a failure if nothing is thrown.
 */
#include "platform/xml/document.h"
#include "platform/xml/error.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qx::xml;

namespace {

// "Zażółć gęślą jaźń" and "ŻÓŁĆ – ok" in windows-1250 and in ISO-8859-2; the dash exists only in
// the first.
constexpr std::string_view kBodyCp1250 = "<cfg>\n"
                                         "  <startup>\n"
                                         "    <database>Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1</database>\n"
                                         "    <login encrypted=\"0\"/>\n"
                                         "  </startup>\n"
                                         "  <home label=\"\xaf\xd3\xa3\xc6 \x96 ok\"/>\n"
                                         "</cfg>\n";
// Decodes to the same characters as the other two bodies, which lets one set of expected values
// serve every encoding.
constexpr std::string_view kBodyUtf8 = "<cfg>\n"
                                       "  <startup>\n"
                                       "    <database>Zażółć gęślą jaźń</database>\n"
                                       "    <login encrypted=\"0\"/>\n"
                                       "  </startup>\n"
                                       "  <home label=\"ŻÓŁĆ – ok\"/>\n"
                                       "</cfg>\n";
// The dash is written as &#8211; (U+2013) here. When editing these bytes, mind that a \x escape
// swallows all hex digits after it: "\xb1 ja" is fine, "\xb1a" would not be.
constexpr std::string_view kBodyLatin2 = "<cfg>\n"
                                         "  <startup>\n"
                                         "    <database>Za\xbf\xf3\xb3\xe6 g\xea\xb6l\xb1 ja\xbc\xf1</database>\n"
                                         "    <login encrypted=\"0\"/>\n"
                                         "  </startup>\n"
                                         "  <home label=\"\xaf\xd3\xa3\xc6 &#8211; ok\"/>\n"
                                         "</cfg>\n";

// Joins bytes without converting them, so the body must already be in the named encoding. The
// declaration takes up the first line and the body starts on the second.
std::string declared(std::string_view encoding, std::string_view body)
{
    return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>\n" + std::string(body);
}

} // namespace

TEST(Document, ReadsTextInTheDeclaredEncodingAndWritesTheSameBytesBack)
{
    struct Case {
        std::string input;
        std::string encoding;
        std::string written;
    };
    // The ISO-8859-2 row also requires the dash, once read as a character, to be written as the
    // same decimal reference again. In the last row encoding() stays empty although the output
    // declares UTF-8.
    const Case cases[] = {
        {declared("windows-1250", kBodyCp1250), "windows-1250", declared("windows-1250", kBodyCp1250)},
        {declared("ISO-8859-2", kBodyLatin2), "ISO-8859-2", declared("ISO-8859-2", kBodyLatin2)},
        {declared("UTF-8", kBodyUtf8), "UTF-8", declared("UTF-8", kBodyUtf8)},
        // Without a declaration the text is UTF-8, and the written document says so.
        {std::string(kBodyUtf8), "", declared("UTF-8", kBodyUtf8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const Document doc = Document::parse(c.input);
        EXPECT_EQ(doc.encoding(), c.encoding);
        // The path is relative to the root element, so it starts below cfg.
        EXPECT_EQ(doc.root().selectSingleNode("startup/database").text(), "Zażółć gęślą jaźń");
        EXPECT_EQ(doc.root().selectSingleNode("home").attribute("label"), "ŻÓŁĆ – ok");
        EXPECT_EQ(doc.serialize(), c.written);
    }
}

// Saves over the file it was loaded from, so the test covers both the content and the access
// rights that the replaced file must keep.
TEST(Document, SavesAWindows1250FileAsWindows1250)
{
    ScratchFolder folder;
    const auto path = folder.write("config.xml", declared("windows-1250", kBodyCp1250));
    ::chmod(path.c_str(), 0640);

    Document doc = Document::load(path);
    // ж has no windows-1250 byte: it goes out as a character reference and comes back whole.
    doc.root().selectSingleNode("startup/database").setText("Żółw – жук");
    doc.save(path);

    // The dash has a windows-1250 byte, \x96, and stays one byte; only the three Cyrillic letters
    // become references, such as 1078 for U+0436. The untouched rest must match byte for byte.
    EXPECT_EQ(ScratchFolder::read(path),
              "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"
              "<cfg>\n"
              "  <startup>\n"
              "    <database>\xaf\xf3\xb3w \x96 &#1078;&#1091;&#1082;</database>\n"
              "    <login encrypted=\"0\"/>\n"
              "  </startup>\n"
              "  <home label=\"\xaf\xd3\xa3\xc6 \x96 ok\"/>\n"
              "</cfg>\n");
    EXPECT_EQ(Document::load(path).root().selectSingleNode("startup/database").text(), "Żółw – жук");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask leaves out the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(Document, MalformedInputFailsWithLineAndReason)
{
    struct Case {
        std::string input;
        int line;
        std::string reason;
    };
    const Case cases[] = {
        {"<a>\n  <b>x</c>\n</a>", 2, "znacznik zamykający nie pasuje do otwierającego"},
        {"", 1, "dokument jest pusty"},
        {"<a>\n<b/>", 2, "element nie został zamknięty"},
        {"<a b=c/>", 1, "wartość atrybutu nie jest ujęta w cudzysłów"},
        {"<a x=\"1\" x=\"2\"/>", 1, "atrybut występuje dwa razy"},
        {"<a>&nbsp;</a>", 1, "nieznana encja"},
        {"<a/>\n<b/>", 2, "dodatkowa treść za elementem głównym"},
        {"<?xml version=\"1.0\" encoding=\"klingon\"?><a/>", 1, "nieobsługiwane kodowanie"},
        {"<a>\n\n\xff\xfe</a>", 3, "niedozwolony znak"},
        // 0x98 is a hole in windows-1250.
        {"<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a>\x98</a>", 2, "bajty niezgodne z kodowaniem dokumentu"},
        {"<p:a/>", 1, "nie zadeklarowano prefiksu przestrzeni nazw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // ADD_FAILURE does not stop the test, so the remaining rows still run when one input is
        // wrongly accepted.
        try {
            Document::parse(c.input);
            ADD_FAILURE() << "parsed";
        } catch (const Error& e) {
            EXPECT_EQ(e.hr(), E_NOT_WELL_FORMED);
            EXPECT_EQ(e.line(), c.line);
            // Only a positive column is required, while line and reason must match exactly.
            EXPECT_GT(e.column(), 0);
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_NE(std::string(e.what()).find("wiersz " + std::to_string(c.line)), std::string::npos) << e.what();
        }
    }
}

TEST(Document, UnreadableOrMalformedFilesFailWithTheFileNamed)
{
    ScratchFolder folder;
    const auto malformed = folder.write("broken.xml", "<?xml version=\"1.0\"?>\n<cfg>\n  <menu_view>\n</cfg>\n");
    struct Case {
        std::filesystem::path path;
        HRESULT hr;
        std::string text;
    };
    const Case cases[] = {
        {folder.file("missing.xml"), HRESULT_FROM_WIN32(2), "nie istnieje"},
        {folder.file(""), HRESULT_FROM_WIN32(267), "folderem"},
        {malformed, E_NOT_WELL_FORMED, "(wiersz 4, kolumna "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Document::load(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            EXPECT_EQ(e.hr(), c.hr);
            const std::string what = e.what();
            // The path must appear in the message for each kind of failure, parse errors included.
            EXPECT_NE(what.find(c.path.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.text), std::string::npos) << what;
        }
    }
}

// The target is an existing folder, which makes the save fail. Any failure code will do, but the
// message must name the target.
TEST(Document, AFailedSaveLeavesNoFileBehind)
{
    ScratchFolder folder;
    const Document doc = Document::parse("<a/>");
    std::filesystem::create_directory(folder.file("taken"));

    try {
        doc.save(folder.file("taken"));  // a folder cannot be replaced by a file
        ADD_FAILURE() << "saved";
    } catch (const Error& e) {
        EXPECT_TRUE(FAILED(e.hr()));
        EXPECT_NE(std::string(e.what()).find("taken"), std::string::npos) << e.what();
    }
    // Lists whatever lies beside the target, so a temporary file left by the failed save would
    // show up as a second name.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("")))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"taken"});
}
