// Whole archives through both pipelines: round trips of the sizes that meet the format's edges,
// volumes and passwords.

#include "archive_fixture.h"

#include "login/archive/archive_header.h"
#include "login/archive/compression_job.h"
#include "login/archive/decompression_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace qx::archive::testing {
namespace {

struct RoundTrip {
    const char* what;
    std::vector<std::pair<std::string, Bytes>> files;
    // Zero sets no limit: even the 600000 bytes of noise are expected in a single data volume.
    std::uint32_t maxSectorsPerVolume;
    int expectedVolumes;  // data volumes and the trailer
};

std::vector<RoundTrip> RoundTrips()
{
    // The sizes sit on the edges: 510 bytes are one sector's payload, which the header pushes into
    // a second sector, and 32768 bytes are one input piece. The seven volumes of "wiele.bin" are
    // six with data and the trailer, and must come out the same with the longer password header.
    return {
        {"empty file", {{"pusty.bak", {}}}, 0, 2},
        {"small file", {{"mały.txt", Text(100, 1)}}, 0, 2},
        {"one sector of data", {{"sektor.bin", Noise(510, 2)}}, 0, 2},
        {"crossing sectors", {{"dwa.bin", Noise(1200, 3)}}, 0, 2},
        {"exactly one input piece", {{"kawałek.bin", Text(32768, 4)}}, 0, 2},
        {"window wrap", {{"duży.sql", Text(200000, 5)}, {"szum.bin", Noise(70000, 6)}}, 0, 2},
        {"folders and several files",
         {{"a/b/c.txt", Text(3000, 7)}, {"a/d.txt", {}}, {"e.txt", Text(65536, 8)}}, 0, 2},
        {"many volumes", {{"wiele.bin", Noise(20000, 9)}}, 8, 7},
        {"keystream past its ring, then the next file's from its start",
         {{"duży.bin", Noise(600000, 10)}, {"mały.bin", Noise(1000, 11)}}, 0, 2},
    };
}

class PipelineTest : public ::testing::TestWithParam<bool> {
protected:
    std::optional<std::string> Password() const
    {
        // The password has letters outside ASCII, so their conversion must agree between packing
        // and restoring.
        return GetParam() ? std::optional<std::string>("Zażółć gęślą jaźń") : std::nullopt;
    }
};

TEST_P(PipelineTest, FilesComeBackAsTheyWere)
{
    for (const RoundTrip& trip : RoundTrips()) {
        SCOPED_TRACE(trip.what);
        ArchiveFolder folder;
        for (const auto& [name, bytes] : trip.files)
            WriteFile(folder.Source() + name, bytes);
        ArchiveParams params = folder.CompressParams();
        params.password = Password();
        params.maxSectorsPerVolume = trip.maxSectorsPerVolume;
        EXPECT_EQ(CompressArchive(params), 1);
        EXPECT_EQ(static_cast<int>(folder.VolumeFiles().size()), trip.expectedVolumes);

        ArchiveParams restore = folder.DecompressParams();
        restore.password = Password();
        DecompressArchive(restore);
        // Comparing the lists of names catches a file too many as well as a missing one, which the
        // loop below would not notice.
        EXPECT_EQ(FilesBelow(folder.Target()), FilesBelow(folder.Source()));
        for (const auto& [name, bytes] : trip.files) {
            // EXPECT_TRUE on the comparison keeps a mismatch from printing hundreds of thousands
            // of bytes.
            EXPECT_TRUE(ReadFile(folder.Target() + name) == bytes) << name;
            struct stat original {}, restored {};
            ::stat((folder.Source() + name).c_str(), &original);
            ::stat((folder.Target() + name).c_str(), &restored);
            // Only whole seconds are compared; fractions of a second are not required to survive.
            EXPECT_EQ(restored.st_mtim.tv_sec, original.st_mtim.tv_sec) << name;
        }
    }
}

// Bool() runs the test with false and then true; the lambda puts a readable word into the test's
// name in place of an index.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutPassword, PipelineTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Password" : "NoPassword"; });

} // namespace
} // namespace qx::archive::testing
