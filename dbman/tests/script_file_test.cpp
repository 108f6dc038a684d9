/*
 * Checks how script files are read and run, both plain and enciphered. The encipher helper builds
 * the enciphered form, and the tests feed it back through the decoder, the file loader and
 * RunScript in turn. Loading reports trouble by throwing an error that names the file, whereas
 * RunScript answers a file it cannot open with a result code and lets a failing batch throw.
 */
#include "dbman/core/results.h"
#include "dbman/core/script_file.h"
#include "fixture.h"
#include "login/archive/scrambler.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/windows1250.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace qx::dbman {
namespace {

// An enciphered script as its makers write it: each line break a "$" placed where the reader, having
// read the characters before it, has given out exactly the text before the break.
std::string encipher(const std::string& text)
{
    std::string bytes;
    std::vector<std::size_t> breaks;
    // The text must be representable in Windows-1250, since the result is used without a check;
    // break positions are counted in those bytes, not in UTF-8.
    const auto encoded = base::utf8ToWindows1250Exact(text);
    for (const char c : *encoded) {
        if (c == '\n')
            breaks.push_back(bytes.size());
        else
            bytes += c;
    }
    // The breaks are taken out before enciphering and exist in the result as marks alone.
    std::string cipher = archive::ScrambleEncoder(archive::ScrambleForm::Text).Run(bytes, 0x1234);
    std::string marked;
    std::size_t copied = 0;
    for (const std::size_t at : breaks) {
        // Six bits per character, rounded up, for the bytes before the break plus 16 bits more.
        // With 27 bytes before it, the mark follows character (216 + 16 + 5) / 6 = 39. Two breaks
        // in a row share a position, so the second copies nothing and the marks stand side by
        // side.
        const std::size_t characters = (8 * at + 16 + 5) / 6;
        marked.append(cipher, copied, characters - copied);
        marked += '$';
        copied = characters;
    }
    return marked + cipher.substr(copied);
}

TEST(EncipheredScripts, DecodeWithTheirLineBreaksAndPolishLetters)
{
    const std::string text = "CREATE TABLE a (x integer);\ngo\n\nINSERT INTO a VALUES (1); -- źdźbło\nGO\n";
    const auto cipher = encipher(text);
    EXPECT_EQ(cipher.find('\n'), std::string::npos);
    EXPECT_EQ(decodeEncipheredScript(cipher), text);
    EXPECT_EQ(decodeEncipheredScript(encipher("")), "");
    EXPECT_EQ(decodeEncipheredScript("#to nie jest skrypt"), std::nullopt);
}

TEST(ScriptFiles, ReadPlainAndEncipheredAndTellWhatIsWrong)
{
    testing::TempFolder folder;
    const std::string text = "SELECT 1;\ngo\nSELECT 'zażółć';\n";
    base::writeFileAtomically(folder.path() / "plain.sql", text);
    // The upper-case extension must still be taken as enciphered, and the line break at the end of
    // the file must not spoil the decoding.
    base::writeFileAtomically(folder.path() / "Schemat.ENC", encipher(text) + "\n");
    // A stray character inside the cipher makes the file unreadable though present, so it has to
    // answer E_FAIL and not "not found".
    base::writeFileAtomically(folder.path() / "zly.enc", encipher(text).substr(0, 10) + "!" + encipher(text).substr(10));

    EXPECT_EQ(loadScriptFile(folder.path() / "plain.sql").text, text);
    const auto enciphered = loadScriptFile(folder.path() / "Schemat.ENC");
    EXPECT_EQ(enciphered.name, "Schemat.ENC");
    EXPECT_EQ(enciphered.text, text);

    const struct {
        const char* file;
        HRESULT hr;
    } failures[] = {{"brak.enc", kScriptNotFound}, {"brak.sql", kScriptNotFound}, {"zly.enc", E_FAIL}};
    for (const auto& failure : failures) {
        try {
            loadScriptFile(folder.path() / failure.file);
            // Reached when the load did not throw; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << failure.file;
        } catch (const base::Error& e) {
            EXPECT_EQ(e.hr(), failure.hr) << failure.file;
            EXPECT_NE(std::string(e.what()).find(failure.file), std::string::npos) << e.what();
        }
    }
}

TEST(ScriptFiles, RunScriptRunsAFileBatchByBatchAndAnswersAMissingOneWithNothingRun)
{
    testing::TempFolder folder;
    const std::string text = "CREATE TEMP TABLE r (x integer);\ngo\nINSERT INTO r VALUES (1);\nGO\n";
    base::writeFileAtomically(folder.path() / "skrypt.enc", encipher(text));
    auto connection = testing::serverConnection();
    testing::RecordingEvents events;

    EXPECT_EQ(RunScript(folder.path() / "skrypt.enc", &events, *connection), S_OK);
    // The table is temporary and visible to its own session alone, so the count has to go through
    // the connection that ran the script.
    EXPECT_EQ(testing::scalar(*connection, "SELECT count(*) FROM r"), "1");
    // One report for each of the two batches, the last at 100.
    ASSERT_EQ(events.percents.size(), 2u);
    EXPECT_EQ(events.percents.back(), 100);

    // Whatever keeps the file from being opened answers "not found".
    std::vector<std::filesystem::path> unopenable{folder.path() / "brak.enc", folder.path()};
    // Root may read a file whatever its mode, so the unreadable file proves something for other
    // users only.
    if (::geteuid() != 0) {
        base::writeFileAtomically(folder.path() / "cudzy.sql", "INSERT INTO r VALUES (5);\ngo\n", 0);
        unopenable.push_back(folder.path() / "cudzy.sql");
    }
    for (const auto& path : unopenable)
        EXPECT_EQ(RunScript(path, &events, *connection), kScriptNotFound) << path;
    base::writeFileAtomically(folder.path() / "zly.sql", "INSERT INTO r VALUES (2);\ngo\nINSERT INTO brak VALUES (1);\n");
    // Also shows that a run without an events object is allowed. The first batch inserts a second
    // row before the next one fails on a missing table, hence the count of 2 below.
    EXPECT_THROW(RunScript(folder.path() / "zly.sql", nullptr, *connection), base::Error);
    EXPECT_EQ(testing::scalar(*connection, "SELECT count(*) FROM r"), "2") << "the batch before the failing one ran";
}

} // namespace
} // namespace qx::dbman
