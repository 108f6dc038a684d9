// Compression and decompression of the archive pipelines against gzip -6 and zstd -3, and decompression
// against xz -d (of xz -6, the best decoder of the archive's class of coder), over the same bytes in the
// same run: 200 MB (QX_BENCH_ARCHIVE_MB) of generated client SQL, a plain pg_dump (COPY format) of about
// as much of a generated office database (bench/corpus, packed by gzip -6 about as well as a real
// office's dump), a folder of text (the system's own documents) named by --text=<path> or
// QX_BENCH_TEXT, left out when neither is given; and a folder of 20 000 small files (counterparties'
// cards from bench/corpus, a few hundred bytes each), where what every file costs counts, not the
// coder's speed.
//
// Every measurement is the wall time of a whole job as a user waits for it: files read from and
// written to disk (the page cache), the tools run as processes writing their output to a file.
// Counters: bytes_per_second of uncompressed data, compressed_bytes, ratio_pct (compressed of input),
// ratio (input to compressed: the gzip-6 rows give the corpus's gzip ratio) and cpu_s, the processor
// time of one job (all the archive's threads, or the tool's process): on a shared machine a job of
// several threads gets more of it than a tool of one, so wall times alone flatter the archive.
// Each job runs three times; every repetition is reported (its repetition_index in the JSON) beside
// the mean and median, so that a ratio can be formed from the k-th repetitions of two jobs as well as
// from the medians.

#include "office_dump.h"
#include "sql_generator.h"

#include "bench/corpus/office_records.h"

#include "login/archive/compression_job.h"
#include "login/archive/decompression_job.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using qx::archive::ArchiveParams;

// 200 MB of each generated input; QX_BENCH_ARCHIVE_MB sets another size.
std::size_t InputBytes()
{
    const char* text = std::getenv("QX_BENCH_ARCHIVE_MB");
    const long megabytes = text ? std::atol(text) : 0;
    return static_cast<std::size_t>(megabytes > 0 ? megabytes : 200) * 1'000'000;
}

struct Input {
    std::string label;
    fs::path folder;  // holds the one file "dane", or many files when the pattern says so
    std::uint64_t size = 0;
    std::string pattern = "dane";
};

fs::path ScratchRoot()
{
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "qx-archive-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        return fs::path(pattern);
    }();
    return root;
}

Input WriteInput(const std::string& label, const std::string& bytes)
{
    Input input{label, ScratchRoot() / label, bytes.size()};
    fs::create_directories(input.folder / "zrodlo");
    std::ofstream(input.folder / "zrodlo" / "dane", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return input;
}

// Counterparties' cards, one small file each, as an office keeps letters and notes.
Input WriteCards(std::size_t count)
{
    const std::string label = "karty-" + std::to_string(count);
    Input input{label, ScratchRoot() / label, 0, "*.txt"};
    fs::create_directories(input.folder / "zrodlo");
    qx::bench::OfficeRecords records(2027);
    for (std::size_t k = 1; k <= count; ++k) {
        const qx::bench::Company company = records.NextCompany();
        const qx::bench::Address& address = company.address;
        std::string card = company.name + "\nNIP: " + company.nip + (company.regon.empty() ? "" : ", REGON: " + company.regon) +
                           "\n" + address.street + " " + address.house + (address.flat.empty() ? "" : "/" + address.flat) +
                           "\n" + address.postcode + " " + address.city + "\ntel. " + company.phone + ", " + company.email +
                           "\nrachunek: " + company.account + "\nkontakt: " + company.contact.firstName + " " +
                           company.contact.surname + "\n";
        const std::string note = records.NextDescription("K" + std::to_string(k), company.contact);
        if (!note.empty())
            card += "\n" + note + "\n";
        std::ofstream(input.folder / "zrodlo" / ("karta" + std::to_string(k) + ".txt"), std::ios::binary) << card;
        input.size += card.size();
    }
    return input;
}

// The text files of a folder (or one file) one after another, in name order.
std::string ReadText(const fs::path& path)
{
    std::vector<fs::path> files;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::directory_iterator(path))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    } else if (fs::is_regular_file(path)) {
        files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), {});
    }
    return text;
}

// Runs the tool with its standard output in a file; no shell.
void RunTool(std::vector<std::string> arguments, const fs::path& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + arguments[0]);
}

std::uint64_t VolumesSize(const fs::path& folder)
{
    std::uint64_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        total += entry.file_size();
    return total;
}

// Processor seconds (user and system) of this process's threads, or of its children that have ended.
double CpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Report(benchmark::State& state, const Input& input, std::uint64_t compressed, double cpuSeconds)
{
    state.counters["cpu_s"] = benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size));
    state.counters["compressed_bytes"] = static_cast<double>(compressed);
    state.counters["ratio_pct"] = 100.0 * static_cast<double>(compressed) / static_cast<double>(input.size);
    state.counters["ratio"] = static_cast<double>(input.size) / static_cast<double>(compressed);
}

// The backup of a database packs at level 7; other levels show what the choice costs and gains.
constexpr int kBackupLevel = 7;
constexpr int kLevels[] = {kBackupLevel, 6, 5, 4, 3};

ArchiveParams Params(const Input& input, int level)
{
    ArchiveParams params;
    params.sourceFolder = (input.folder / "zrodlo").string();
    params.patterns = {input.pattern};
    params.volumesFolder = (input.folder / ("archiwum-" + std::to_string(level))).string();
    params.archiveName = "kopia";
    params.overwrite = true;
    params.level = level;
    return params;
}

void ArchiveCompress(benchmark::State& state, const Input& input, int level)
{
    const ArchiveParams params = Params(input, level);
    fs::create_directories(params.volumesFolder);
    const double cpu = CpuSeconds(RUSAGE_SELF);
    for (auto _ : state)
        qx::archive::CompressArchive(params);
    Report(state, input, VolumesSize(params.volumesFolder), CpuSeconds(RUSAGE_SELF) - cpu);
}

// Takes the restored files and drops them: the restore's own cost, without the file system's.
class DroppedFiles : public qx::archive::RestoredFileStream {
public:
    void BeginFile(const std::string&, std::uint64_t) override {}
    void Write(std::span<const std::uint8_t>) override {}
    void EndFile() override {}
};

// Into the target folder, or into `into` when given.
void ArchiveDecompress(benchmark::State& state, const Input& input, qx::archive::RestoredFileStream* into = nullptr)
{
    ArchiveParams params = Params(input, kBackupLevel);
    if (!fs::exists(fs::path(params.volumesFolder) / "kopia.iar")) {
        fs::create_directories(params.volumesFolder);
        qx::archive::CompressArchive(params);
    }
    params.sourceFolder = (input.folder / "odtworzone").string();
    fs::create_directories(params.sourceFolder);
    params.restoreInto = into;
    const double cpu = CpuSeconds(RUSAGE_SELF);
    for (auto _ : state)
        qx::archive::DecompressArchive(params);
    Report(state, input, VolumesSize(params.volumesFolder), CpuSeconds(RUSAGE_SELF) - cpu);
}

struct Tool {
    const char* name;
    std::vector<std::string> compress;    // input file follows
    std::vector<std::string> decompress;  // compressed file follows
    bool timeCompression = true;          // false: a reference for decompression only
};

void ToolCompress(benchmark::State& state, const Input& input, const Tool& tool)
{
    const fs::path packed = input.folder / (std::string("dane.") + tool.name);
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        auto arguments = tool.compress;
        arguments.push_back((input.folder / "zrodlo" / "dane").string());
        RunTool(arguments, packed);
    }
    Report(state, input, fs::file_size(packed), CpuSeconds(RUSAGE_CHILDREN) - cpu);
}

void ToolDecompress(benchmark::State& state, const Input& input, const Tool& tool)
{
    const fs::path packed = input.folder / (std::string("dane.") + tool.name);
    if (!fs::exists(packed)) {
        auto arguments = tool.compress;
        arguments.push_back((input.folder / "zrodlo" / "dane").string());
        RunTool(arguments, packed);
    }
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        auto arguments = tool.decompress;
        arguments.push_back(packed.string());
        RunTool(arguments, input.folder / (std::string("odtworzone.") + tool.name));
    }
    Report(state, input, fs::file_size(packed), CpuSeconds(RUSAGE_CHILDREN) - cpu);
}

void Add(const Input& input, const std::string& name, auto function)
{
    benchmark::RegisterBenchmark((input.label + "/" + name).c_str(), function)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3);
}

void Register(const Input& input)
{
    static const Tool tools[] = {
        {"gzip-6", {"gzip", "-6", "-c"}, {"gzip", "-d", "-c"}},
        {"zstd-3", {"zstd", "-3", "-q", "-c"}, {"zstd", "-d", "-q", "-c"}},
        // One thread writes one block, which xz then decodes on one thread as well.
        {"xz-6", {"xz", "-6", "-T1", "-q", "-c"}, {"xz", "-d", "-q", "-c"}, false},
    };
    const auto add = [&](const std::string& name, auto function) { Add(input, name, function); };
    for (const int level : kLevels)
        add("archive-compress-level" + std::to_string(level),
            [input, level](benchmark::State& state) { ArchiveCompress(state, input, level); });
    for (const Tool& tool : tools)
        if (tool.timeCompression)
            add(std::string(tool.name) + "-compress", [input, &tool](benchmark::State& state) { ToolCompress(state, input, tool); });
    add("archive-decompress-level" + std::to_string(kBackupLevel), [input](benchmark::State& state) { ArchiveDecompress(state, input); });
    for (const Tool& tool : tools)
        add(std::string(tool.name) + "-decompress", [input, &tool](benchmark::State& state) { ToolDecompress(state, input, tool); });
}

// A folder of many small files: what each file costs the archive itself. The tools pack one file, so
// they have no row here, and the restore hands the files to a stream, so that creating 20 000 files
// does not drown the archive's share.
void RegisterFiles(const Input& input)
{
    static DroppedFiles dropped;
    Add(input, "archive-compress-level" + std::to_string(kBackupLevel),
        [input](benchmark::State& state) { ArchiveCompress(state, input, kBackupLevel); });
    Add(input, "archive-decompress-level" + std::to_string(kBackupLevel) + "-to-stream",
        [input](benchmark::State& state) { ArchiveDecompress(state, input, &dropped); });
}

} // namespace

int main(int argc, char** argv)
{
    std::string textPath = std::getenv("QX_BENCH_TEXT") ? std::getenv("QX_BENCH_TEXT") : "";
    std::vector<char*> arguments;
    for (int k = 0; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (argument.starts_with("--text="))
            textPath = argument.substr(7);
        else
            arguments.push_back(argv[k]);
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    const std::string megabytes = std::to_string(InputBytes() / 1'000'000) + "MB";
    Register(WriteInput("sql-" + megabytes, qx::bench::GenerateClientSql(InputBytes())));
    Register(WriteInput("pgdump-" + megabytes, qx::bench::GenerateOfficeDump(InputBytes())));
    RegisterFiles(WriteCards(20000));
    if (const std::string text = textPath.empty() ? std::string() : ReadText(textPath); !text.empty())
        Register(WriteInput("text", text));
    else
        std::fprintf(stderr, "archive_bench: no --text=<path> or QX_BENCH_TEXT: the text input is left out\n");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(ScratchRoot(), ignored);
}
