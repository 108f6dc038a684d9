// What a compression and a decompression may and may not do to the files around them: passwords,
// existing archives and files, the archive's own volumes, retention, aborting.

#include "archive_fixture.h"

#include "login/archive/archive_header.h"
#include "login/archive/compression_job.h"
#include "login/archive/decompression_job.h"
#include "login/archive/volume_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace qx::archive::testing {
namespace {

namespace fs = std::filesystem;

HRESULT DecompressResult(const ArchiveParams& params)
{
    try {
        DecompressArchive(params);
        return S_OK;
    } catch (const qx::base::Error& error) {
        return error.hr();
    }
}

// S_OK for a job that ended without its stop flag, else the code of what ended it.
HRESULT CompressResult(const ArchiveParams& params, JobControl* control = nullptr, ProgressCallback progress = {})
{
    std::optional<qx::base::Error> failure;
    if (CompressArchive(params, progress, std::chrono::milliseconds(5), control, &failure) == 1)
        return S_OK;
    EXPECT_TRUE(failure.has_value()) << "a job answered 0 gives what ended it";
    return failure ? failure->hr() : S_OK;
}

// A compression whose volume is refused: it is tried again, far longer than any limit of tries, until
// the caller aborts; what the job answered then.
HRESULT KeptTryingUntilAborted(const ArchiveParams& params)
{
    JobControl control;
    int polls = 0;
    return CompressResult(params, &control, [&](int) {
        if (++polls == 40)
            control.Abort();
    });
}

// A restore of what a compression left that never ended: it fails, whatever the volumes hold.
void ExpectNoWholeArchive(const ArchiveFolder& folder, const std::string& what)
{
    ArchiveParams restore = folder.DecompressParams();
    restore.overwrite = true;
    EXPECT_NE(DecompressResult(restore), S_OK) << what << ": an unfinished archive restored as a whole one";
}

TEST(ArchivePassword, OnlyTheRightPasswordOpensAProtectedArchive)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "baza.bak", Text(5000, 1));
    ArchiveParams params = folder.CompressParams();
    params.password = "tajne hasło";
    EXPECT_EQ(CompressArchive(params), 1);
    EXPECT_TRUE(ArchiveHeader::FromSector(ReadFile(folder.Volume(0))).HasPassword());

    const struct {
        std::optional<std::string> password;
        HRESULT expected;
    } cases[] = {
        {std::nullopt, E_ACCESSDENIED},
        {"", E_ACCESSDENIED},
        {"tajne haslo", E_ACCESSDENIED},
        {"tajne hasło ", E_ACCESSDENIED},
        {"тайна", E_ACCESSDENIED},
        {"tajne hasło", S_OK},
    };
    for (const auto& c : cases) {
        ArchiveParams restore = folder.DecompressParams();
        restore.password = c.password;
        EXPECT_EQ(DecompressResult(restore), c.expected) << c.password.value_or("(none)");
        EXPECT_EQ(FilesBelow(folder.Target()).empty(), c.expected != S_OK);
    }
}

void EmptyFolder(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
}

// Opened with no password or an empty one, refused with any other, its data as plain as without one.
TEST(ArchivePassword, AnEmptyPasswordIsMarkedWithItsVerifierAndHidesNothing)
{
    ArchiveFolder folder;
    const Bytes contents = Text(5000, 1);
    WriteFile(folder.Source() + "baza.bak", contents);
    ArchiveParams params = folder.CompressParams();
    params.password = "";
    EXPECT_EQ(CompressArchive(params), 1);
    const ArchiveHeader header = ArchiveHeader::FromSector(ReadFile(folder.Volume(0)));
    EXPECT_TRUE(header.HasPassword());
    EXPECT_TRUE(std::ranges::all_of(header.Verifier(), [](std::uint8_t b) { return b == 0; }));

    const struct {
        std::optional<std::string> password;
        HRESULT expected;
    } cases[] = {{std::nullopt, S_OK}, {"", S_OK}, {"cokolwiek", E_ACCESSDENIED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.value_or("(none)"));
        EmptyFolder(folder.Target());
        ArchiveParams restore = folder.DecompressParams();
        restore.password = c.password;
        EXPECT_EQ(DecompressResult(restore), c.expected);
        if (c.expected == S_OK) {
            EXPECT_EQ(ReadFile(folder.Target() + "baza.bak"), contents);
        }
        EXPECT_EQ(FirstVolumeRefusal(folder.Volume(0), c.password.value_or("")).has_value(), c.expected != S_OK);
    }
}

// Earlier versions wrote an archive without the mark for an empty password (the fixture was made by
// one of them): it opens as it did, whatever password is given.
TEST(ArchivePassword, AnArchiveEarlierVersionsWroteForAnEmptyPasswordStillOpens)
{
    ArchiveFolder folder;
    for (const auto& volume : fs::directory_iterator(fs::path(QX_ARCHIVE_FIXTURES) / "wczesniejsza"))
        fs::copy_file(volume.path(), fs::path(folder.Volumes()) / volume.path().filename());
    const std::string name = "puste-haslo";
    ASSERT_FALSE(ArchiveHeader::FromSector(ReadFile(folder.Volume(0, name))).HasPassword());
    const std::string text = "Notatka zapisana przez wcześniejszą wersję.\n";
    for (const std::optional<std::string>& password : {std::optional<std::string>(), std::optional<std::string>(""),
                                                      std::optional<std::string>("cokolwiek")}) {
        SCOPED_TRACE(password.value_or("(none)"));
        EmptyFolder(folder.Target());
        ArchiveParams restore = folder.DecompressParams();
        restore.archiveName = name;
        restore.password = password;
        EXPECT_EQ(DecompressResult(restore), S_OK);
        EXPECT_EQ(ReadFile(folder.Target() + "notatka.txt"), Bytes(text.begin(), text.end()));
        EXPECT_FALSE(FirstVolumeRefusal(folder.Volume(0, name), password.value_or("")));
    }
}

TEST(ArchivePassword, ProtectionHidesTheDataButNotTheNames)
{
    Bytes plain, protectedVolume;
    for (bool protect : {false, true}) {
        ArchiveFolder folder;
        WriteFile(folder.Source() + "baza.bak", Text(3000, 1));
        ArchiveParams params = folder.CompressParams();
        if (protect)
            params.password = "hasło";
        EXPECT_EQ(CompressArchive(params), 1);
        (protect ? protectedVolume : plain) = ReadFile(folder.Volume(0));
    }
    const std::string name = "baza.bak";
    for (const Bytes* volume : {&plain, &protectedVolume})
        EXPECT_NE(std::search(volume->begin(), volume->end(), name.begin(), name.end()), volume->end());
    // The coded data of the same file differs once the header lengths are set aside.
    EXPECT_NE(Bytes(plain.begin() + 17 + 40, plain.begin() + 17 + 200),
              Bytes(protectedVolume.begin() + 81 + 40, protectedVolume.begin() + 81 + 200));
}

TEST(ArchivePassword, APasswordTheArchiveCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "baza.bak", Text(100, 1));
    ArchiveParams params = folder.CompressParams();
    params.password = "пароль";
    EXPECT_EQ(CompressResult(params), E_INVALIDARG);
    EXPECT_TRUE(folder.VolumeFiles().empty());
}

TEST(ExistingFiles, AnExistingArchiveIsReplacedOnlyWhenAsked)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "baza.bak", Text(5000, 1));
    EXPECT_EQ(CompressArchive(folder.CompressParams()), 1);
    const Bytes first = ReadFile(folder.Volume(0));

    WriteFile(folder.Source() + "baza.bak", Text(7000, 2));
    EXPECT_EQ(KeptTryingUntilAborted(folder.CompressParams()), E_ABORT);
    EXPECT_EQ(ReadFile(folder.Volume(0)), first) << "the refused job must leave the old archive whole";
    EXPECT_EQ(DecompressResult(folder.DecompressParams()), S_OK);
    EXPECT_EQ(ReadFile(folder.Target() + "baza.bak"), Text(5000, 1));

    ArchiveParams overwrite = folder.CompressParams();
    overwrite.overwrite = true;
    EXPECT_EQ(CompressResult(overwrite), S_OK);
    ArchiveParams restore = folder.DecompressParams();
    restore.overwrite = true;
    EXPECT_EQ(DecompressResult(restore), S_OK);
    EXPECT_EQ(ReadFile(folder.Target() + "baza.bak"), Text(7000, 2));
}

TEST(ExistingFiles, RestoredFilesReplaceExistingOnesOnlyWhenAsked)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "baza.bak", Text(5000, 1));
    EXPECT_EQ(CompressArchive(folder.CompressParams()), 1);
    WriteFile(folder.Target() + "baza.bak", Text(10, 9));
    EXPECT_EQ(DecompressResult(folder.DecompressParams()), STG_E_ACCESSDENIED);
    EXPECT_EQ(ReadFile(folder.Target() + "baza.bak"), Text(10, 9)) << "never merged, never removed when refused";

    ArchiveParams restore = folder.DecompressParams();
    restore.overwrite = true;
    EXPECT_EQ(DecompressResult(restore), S_OK);
    EXPECT_EQ(ReadFile(folder.Target() + "baza.bak"), Text(5000, 1));
}

TEST(ExistingFiles, AFailedRestoreKeepsTheFilesItReplaced)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "a.bak", Text(5000, 1));
    WriteFile(folder.Source() + "b.bak", Text(300, 2));
    EXPECT_EQ(CompressArchive(folder.CompressParams()), 1);
    WriteFile(folder.Target() + "a.bak", Text(10, 9));
    fs::create_directories(folder.Target() + "b.bak");  // the second file cannot be written

    ArchiveParams restore = folder.DecompressParams();
    restore.overwrite = true;
    EXPECT_NE(DecompressResult(restore), S_OK);
    EXPECT_EQ(ReadFile(folder.Target() + "a.bak"), Text(5000, 1)) << "replaced, then kept";
}

TEST(ExistingFiles, TheArchiveNeverPacksOrOverwritesItsOwnVolumes)
{
    // Volumes, source and target in one folder: the job's own volumes are skipped when packing, and a
    // restored file may not replace them even with overwriting on.
    ArchiveFolder folder;
    ArchiveParams params = folder.CompressParams();
    params.volumesFolder = folder.Source();
    params.patterns = {"*"};
    WriteFile(folder.Source() + "baza.bak", Text(5000, 1));
    WriteFile(folder.Source() + "KOPIA.i07", Text(600, 2));  // named like a volume, but no volume
    EXPECT_EQ(CompressArchive(params), 1);
    ArchiveParams restore = folder.DecompressParams();
    restore.volumesFolder = folder.Source();
    DecompressArchive(restore);
    EXPECT_EQ(FilesBelow(folder.Target()), (std::vector<std::string>{"KOPIA.i07", "baza.bak"}));

    // An archive that holds a file named like its own first volume, restored beside its volumes.
    ArchiveFolder second;
    WriteFile(second.Source() + "kopia.iar", Text(700, 3));
    EXPECT_EQ(CompressArchive(second.CompressParams()), 1);
    const Bytes volume = ReadFile(second.Volume(0));
    ArchiveParams beside = second.DecompressParams();
    beside.sourceFolder = second.Volumes();
    beside.overwrite = true;
    EXPECT_EQ(DecompressResult(beside), STG_E_ACCESSDENIED);
    EXPECT_EQ(ReadFile(second.Volume(0)), volume);
}

TEST(VolumeNames, VolumesWrittenInCapitalsAreRead)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "baza.bak", Text(5000, 1));
    ArchiveParams params = folder.CompressParams();
    params.maxSectorsPerVolume = 3;
    EXPECT_EQ(CompressArchive(params), 1);
    for (const std::string& file : folder.VolumeFiles()) {
        std::string upper = file;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        fs::rename(folder.Volumes() + file, folder.Volumes() + upper);
    }
    EXPECT_TRUE(IsArchivePath(folder.Volumes() + "KOPIA.IAR"));
    EXPECT_TRUE(IsArchivePath("/x/Kopia.Iar"));
    EXPECT_FALSE(IsArchivePath("/x/kopia.bak"));
    EXPECT_FALSE(IsArchivePath("/x.iar/kopia"));
    EXPECT_EQ(DecompressResult(folder.DecompressParams()), S_OK);
    EXPECT_EQ(ReadFile(folder.Target() + "baza.bak"), Text(5000, 1));
}

TEST(VolumeNames, EachDataVolumeHoldsTheSectorLimitExceptTheLast)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "szum.bin", Noise(6000, 1));
    ArchiveParams params = folder.CompressParams();
    params.maxSectorsPerVolume = 5;
    EXPECT_EQ(CompressArchive(params), 1);
    const auto volumes = folder.VolumeFiles();
    ASSERT_GE(volumes.size(), 4u);
    for (std::size_t k = 0; k + 2 < volumes.size(); ++k)
        EXPECT_EQ(fs::file_size(folder.Volume(static_cast<int>(k))), 5u * 512) << volumes[k];
    const auto header = ArchiveHeader::FromSector(ReadFile(folder.Volume(static_cast<int>(volumes.size()) - 1)));
    EXPECT_TRUE(header.IsTrailer());
    EXPECT_EQ(header.VolumeNumber(), static_cast<int>(volumes.size()));
}

TEST(VolumeNames, AVolumeThatCannotBeCreatedIsTriedAgainUntilTheJobIsStopped)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "baza.bak", Text(100, 1));
    ArchiveParams params = folder.CompressParams();
    params.volumesFolder = folder.Root().string() + "/brak/";
    EXPECT_EQ(KeptTryingUntilAborted(params), E_ABORT);
    EXPECT_FALSE(fs::exists(params.volumesFolder));
}

TEST(Retention, OtherArchivesGoWhenTheyAreOldEnoughAndWritable)
{
    const struct {
        int retentionDays;
        std::vector<std::string> left;
    } cases[] = {
        {-1, {"inna.i01", "inna.iar", "kopia.i01", "kopia.iar", "stara.i01", "stara.iar"}},
        {1, {"inna.i01", "inna.iar", "kopia.i01", "kopia.iar", "stara.i01", "stara.iar"}},
        {0, {"kopia.i01", "kopia.iar", "stara.iar"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retentionDays);
        ArchiveFolder folder;
        for (const char* name : {"inna", "stara"}) {
            WriteFile(folder.Source() + name, Text(100 + (name[0] == 's'), 1));
            ArchiveParams params = folder.CompressParams();
            params.archiveName = name;
            params.patterns = {name};
            EXPECT_EQ(CompressArchive(params), 1);
        }
        fs::permissions(folder.Volume(0, "stara"), fs::perms::owner_write, fs::perm_options::remove);
        // Headers tell archives apart by time and total size: this one must differ from both.
        WriteFile(folder.Source() + "nowa", Text(200, 1));
        ArchiveParams params = folder.CompressParams();
        params.patterns = {"nowa"};
        params.retentionDays = c.retentionDays;
        EXPECT_EQ(CompressArchive(params), 1);
        EXPECT_EQ(folder.VolumeFiles(), c.left);
    }
}

TEST(Abort, StopsAllStagesAndLeavesTheVolumesWrittenWhichMakeNoArchive)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "duzy.bin", Noise(8'000'000, 1));
    JobControl control;
    bool asked = false;
    const HRESULT result = CompressResult(folder.CompressParams(), &control, [&](int) {
        std::error_code ignored;
        if (!asked && fs::file_size(folder.Volume(0), ignored) > 0 && !ignored)
            asked = control.Abort();
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(result, E_ABORT);
    EXPECT_FALSE(folder.VolumeFiles().empty()) << "the volumes written stay";
    EXPECT_FALSE(control.Abort()) << "a second abort finds the job stopped";
    ExpectNoWholeArchive(folder, "aborted");
}

TEST(Abort, WaitingForAVolumeEndsWhenAborted)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "baza.bak", Text(5000, 1));
    EXPECT_EQ(CompressArchive(folder.CompressParams()), 1);
    fs::remove(folder.Volume(1));
    ArchiveParams params = folder.DecompressParams();
    params.retry = {1'000'000, std::chrono::milliseconds(50)};
    JobControl control;
    const auto start = std::chrono::steady_clock::now();
    HRESULT result = S_OK;
    try {
        DecompressArchive(params, [&](int) { control.Abort(); }, std::chrono::milliseconds(20), &control);
    } catch (const qx::base::Error& error) {
        result = error.hr();
    }
    EXPECT_EQ(result, E_ABORT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Aborted while the decoder and its keystream thread are deep in a file that follows one past the
// keystream's ring: the restore ends at once and takes back what it wrote.
TEST(Abort, RestoreStopsMidStreamAndLeavesNoFiles)
{
    ArchiveFolder folder;
    WriteFile(folder.Source() + "a.bin", Noise(600'000, 1));
    WriteFile(folder.Source() + "b.bak", Text(20'000'000, 2));
    ArchiveParams params = folder.CompressParams();
    params.password = "tajne hasło";
    EXPECT_EQ(CompressArchive(params), 1);
    ArchiveParams restore = folder.DecompressParams();
    restore.password = params.password;
    JobControl control;
    bool asked = false;
    HRESULT result = S_OK;
    const auto start = std::chrono::steady_clock::now();
    try {
        DecompressArchive(restore, [&](int percent) {
            if (percent >= 10 && !asked)
                asked = control.Abort();
        }, std::chrono::milliseconds(1), &control);
    } catch (const qx::base::Error& error) {
        result = error.hr();
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(result, E_ABORT);
    EXPECT_TRUE(FilesBelow(folder.Target()).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A stage that fails in the middle of a large file, while the compression stage's workers are busy
// with it, ends the whole job with its own reason; the volumes written stay, and make no archive a
// restore takes.
//
// The file is cut once reading has begun: cut before it is opened, it is simply archived at its new
// size. Until the cut the first volume's name is taken, so the output stage keeps trying it and the
// reading stalls: of incompressible data the parse and the coder take in about half of this file
// before they wait, so however late the cut comes, the rest is still unread.
TEST(StageFailures, EndTheWholeJobMidStream)
{
    const struct {
        const char* what;
        std::uint32_t maxSectorsPerVolume;
        bool shrinkWhileRead;
        const char* reason;
    } cases[] = {
        {"the input stage: the file shrinks", 0, true, "zmienił się w trakcie archiwizacji"},
        {"the output stage: more volumes than the format has", 2, false, "przekroczenie limitu woluminów"},
    };
    for (const auto& c : cases) {
        ArchiveFolder folder;
        const std::string path = folder.Source() + "baza.bak";
        WriteFile(path, Noise(16'000'000, 3));
        ArchiveParams params = folder.CompressParams();
        params.maxSectorsPerVolume = c.maxSectorsPerVolume;
        bool held = c.shrinkWhileRead;
        if (held)
            WriteFile(folder.Volume(0), Text(100, 1));
        std::string message;
        std::optional<qx::base::Error> failure;
        const int answer = CompressArchive(params, [&](int percent) {
            if (held && percent > 0) {  // some of it read: the file is open
                fs::resize_file(path, 1000);
                fs::remove(folder.Volume(0));
                held = false;
            }
        }, std::chrono::milliseconds(1), nullptr, &failure);
        EXPECT_EQ(answer, 0) << c.what;
        if (failure)
            message = failure->what();
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
        if (c.maxSectorsPerVolume != 0) {
            EXPECT_EQ(folder.VolumeFiles().size(), 100u) << c.what << ": every volume written stays";
        }
        ExpectNoWholeArchive(folder, c.what);
    }
}

TEST(Sources, FilesTheArchiveCannotNameAreRefusedBeforeAnythingIsWritten)
{
    for (const char* name : {"a\\b.txt", "c:d.txt", "日本.txt"}) {
        ArchiveFolder folder;
        WriteFile(folder.Source() + "dobry.txt", Text(100, 1));
        WriteFile(folder.Source() + name, Text(100, 1));
        EXPECT_EQ(CompressResult(folder.CompressParams()), E_INVALIDARG) << name;
        EXPECT_TRUE(folder.VolumeFiles().empty()) << name;
    }
    ArchiveFolder empty;
    EXPECT_EQ(CompressResult(empty.CompressParams()), STG_E_FILENOTFOUND);
    EXPECT_TRUE(empty.VolumeFiles().empty());
}

// The archive's name is the volumes' base name as given: an empty one names them by extension alone,
// and one leading out of the volumes folder writes nothing.
TEST(VolumeNames, TheArchiveNameIsTheBaseNameOfItsVolumes)
{
    const struct {
        const char* name;
        HRESULT result;
        std::vector<std::string> volumes;
    } cases[] = {
        {"", S_OK, {".i01", ".iar"}},
        {"../kopia", STG_E_PATHNOTFOUND, {}},
        {"a/kopia", STG_E_PATHNOTFOUND, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveFolder folder;
        WriteFile(folder.Source() + "plik.txt", Text(100, 1));
        ArchiveParams params = folder.CompressParams();
        params.archiveName = c.name;
        EXPECT_EQ(CompressResult(params), c.result);
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(folder.Volumes()))
            written.push_back(entry.path().filename().string());
        std::ranges::sort(written);
        EXPECT_EQ(written, c.volumes);
        EXPECT_FALSE(fs::exists(folder.Root() / "kopia.iar"));
    }
}

} // namespace
} // namespace qx::archive::testing
