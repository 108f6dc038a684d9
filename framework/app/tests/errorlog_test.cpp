/*
 * Tests how errors and events become text: the framed record appended to a log file, the log's
 * name, the latest entry kept in memory and its split into lines for painting. AddError builds an
 * entry from message, code, source and context, keeps it as the latest and appends it framed by
 * errorLogRecord. The tests compare exact bytes, so a change of layout shows here.
 */
#include "framework/app/errorlog.h"
#include "framework/app/repositories.h"

#include "platform/base/files.h"
#include "platform/base/machine.h"
#include "platform/base/tempfile.h"

#include <gtest/gtest.h>

namespace qx::app {
namespace {

constexpr GUID kSource = qx::base::guid("{00112233-4455-6677-8899-AABBCCDDEEFF}");

// Bytes that are not valid UTF-8 are written as a backslash, "x" and two hex digits, while "ł" and
// "Ą" pass unchanged. \xC5 could begin a two-byte letter, but the "." after it cannot continue
// one.
TEST(ErrorLog, RecordBytes)
{
    const std::string stars(47, '*');
    EXPECT_EQ(errorLogRecord("PC7", "quillon", "Tekst\n0x80004005 - {X}\nSzczegół"),
              stars + "\nKomputer: PC7, aplikacja: quillon, BŁĄD:\n\nTekst\n0x80004005 - {X}\nSzczegół\n" + stars +
                  "\n\n");
    // A path cut inside a letter, a byte of another code page: the record stays UTF-8 and says which bytes.
    EXPECT_EQ(errorLogRecord("PC\xB3", "quillon", "Plik /dane/\xC5.cti, \xE9t\xE9"),
              stars + "\nKomputer: PC\\xB3, aplikacja: quillon, BŁĄD:\n\nPlik /dane/\\xC5.cti, \\xE9t\\xE9\n" +
                  stars + "\n\n");
}

TEST(ErrorLog, NamedAfterTheProgram)
{
    // The last extension is dropped before "Err.log" is added; the dot in the folder "a.b" does
    // not count.
    EXPECT_EQ(errorLogPathFor("/stan", "/opt/qx/bin/quillon"), "/stan/quillonErr.log");
    EXPECT_EQ(errorLogPathFor("/stan", "/a.b/Prog.exe"), "/stan/ProgErr.log");
}

TEST(ErrorRepository, EveryErrorIsAppendedInOrder)
{
    qx::base::TempFile log("Err.log");
    CRtErrorRepository errors(log.path(), "quillon");
    EXPECT_EQ(errors.AddError("Pierwszy", static_cast<HRESULT>(0x80040F38u), kSource, "Zapis"), S_OK);
    // A null context still leaves the line break after the source, so the entry ends in an empty
    // line.
    EXPECT_EQ(errors.AddError("Drugi", E_FAIL, GUID{}, nullptr), S_OK);
    const std::string first = "Pierwszy\n0x80040F38 - {00112233-4455-6677-8899-AABBCCDDEEFF}\nZapis";
    const std::string second = "Drugi\n0x80004005 - {00000000-0000-0000-0000-000000000000}\n";
    EXPECT_EQ(errors.LatestEntry(), second);
    const std::string computer = qx::base::computerName();
    EXPECT_EQ(*qx::base::readFileIfExists(log.path()),
              errorLogRecord(computer, "quillon", first) + errorLogRecord(computer, "quillon", second));
    EXPECT_EQ(errors.GetRecordset(nullptr), E_NOTIMPL);
}

TEST(ErrorRepository, AnUnwritableLogLosesOnlyTheRecord)
{
    qx::base::TempFile file("Err.log");
    // A folder that cannot be made (its parent is a file), a log that cannot be opened (a folder):
    // the record is lost without a word, on the terminal too.
    for (const std::filesystem::path& log : {file.path() / "folder" / "Err.log", file.path().parent_path()}) {
        CRtErrorRepository errors(log, "quillon");
        ::testing::internal::CaptureStderr();
        // S_OK although nothing could be written; the entry is still kept in memory.
        EXPECT_EQ(errors.AddError("Błąd", E_FAIL, GUID{}, "x"), S_OK);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << log;
        EXPECT_TRUE(errors.LatestEntry().starts_with("Błąd\n"));
    }
}

TEST(EventRepository, KeepsTheLatestEventAndNeverWritesTheLog)
{
    CRtEventRepository events;
    EXPECT_EQ(events.AddEvent("Uruchomiony serwis", kSource, qx::com::Variant()), S_OK);
    // The empty Variant is shown as "(null)".
    EXPECT_EQ(events.LatestEntry(), "Uruchomiony serwis\n(null) {00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(events.Title(), "Event Repository");
}

TEST(RepositoryWindow, PaintsOneBandPerLine)
{
    using Lines = std::vector<std::string>;
    // A line break ends a line and does not start another, so "a\n" is one band, while an empty
    // line in the middle keeps its own.
    EXPECT_EQ(entryLines("a\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(entryLines("a\n"), (Lines{"a"}));
    EXPECT_EQ(entryLines("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(entryLines(""), Lines{});
}

} // namespace
} // namespace qx::app
