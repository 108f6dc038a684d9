// Building report definitions in memory (1 000, 4 000, 16 000 and 64 000 sections; every size built
// once before it is timed, and as many sections built per repetition at every size), their load and
// save for a report of 1 000 sections (groups), each with four cells, in memory and through a file,
// and a memory file of 1 000 named sections searched out of order.
//
// The time per section of BuildInMemory is not flat: it grows about 1.5x from 1 000 to 16 000
// sections and stays there at 64 000. The building's own steps are the same for every section; what
// grows is the heap's work. Each build frees the report before it (tens of thousands of small blocks,
// the texts of the cells and groups, about 2.5 KB a section in all) and takes as many again, and the
// C library walks and merges the freed blocks as it hands them out again (malloc_consolidate,
// unlink_chunk: about 43 % of the time at 1 000 sections, 49 % from 16 000 on). While one report's
// blocks fit in a core's second-level cache (2 MB here, about 1 000 sections) those visits are cheap;
// a larger report's miss, in the library and in the building alike, until nearly every visit misses
// (16 000 sections and more). BuildBesideOthers tells the size freed at once from the memory in use:
// reports of 1 000 sections built in turn while as many sections as BuildInMemory's size stay alive
// in other reports grow far less from one size to the next than BuildInMemory does.

#include "report/core/memfile.h"
#include "report/core/report.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

using namespace qx::report;

namespace {

constexpr int kSections = 1000;
constexpr int kCellsPerSection = 4;

CReport LargeReport(int sections = kSections)
{
    CReport report;
    for (int g = 0; g < sections; ++g) {
        rGroup group;
        group.id = g;
        group.name = ov_string(("Sekcja " + std::to_string(g)).c_str());
        group.expression1 = "{Klient.Nazwa}";
        report.groups.Insert(group, -1);
        for (int c = 0; c < kCellsPerSection; ++c) {
            CXTextCell cell(g);
            cell.SetExpr(ov_string(("Pole {Kwota" + std::to_string(c) + "} zł").c_str()));
            cell.expression.RestoreExpressions('{', '}');
            cell.SetPos(c * 2000, 0, 2000, 500);
            cell.SetNumberFormat("Currency");
            report.cells.Insert(cell, -1);
        }
    }
    report.CheckReport();
    return report;
}

// Sections built per repetition of BuildInMemory at every size: several builds of the largest.
constexpr int kSectionsBuilt = 512'000;
constexpr std::array kBuildSizes = {1000, 4000, 16000, 64000};

void CountPerSection(benchmark::State& state, int sectionsPerIteration)
{
    state.counters["time_per_section"] = benchmark::Counter(static_cast<double>(state.iterations()) * sectionsPerIteration,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BuildInMemory(benchmark::State& state)
{
    const auto sections = static_cast<int>(state.range(0));
    // The first build of a size meets a heap that has not held a report of that size yet; the
    // builds a program makes in a row do not.
    benchmark::DoNotOptimize(LargeReport(sections));
    for (auto _ : state) {
        CReport report = LargeReport(sections);
        benchmark::DoNotOptimize(report);
    }
    CountPerSection(state, sections);
}

// Reports of 1 000 sections built in turn, each taking the place of the oldest of those kept, while
// reports of as many sections in all as the argument stay alive.
void BuildBesideOthers(benchmark::State& state)
{
    constexpr int kSectionsEach = 1000;
    std::vector<CReport> alive;
    for (int kept = 0; kept < state.range(0); kept += kSectionsEach)
        alive.push_back(LargeReport(kSectionsEach));
    std::size_t oldest = 0;
    for (auto _ : state) {
        alive[oldest] = LargeReport(kSectionsEach);
        oldest = (oldest + 1) % alive.size();
    }
    CountPerSection(state, kSectionsEach);
}

const bool kBuildSizesRegistered = [] {
    for (const int sections : kBuildSizes)
        benchmark::RegisterBenchmark("BuildInMemory", BuildInMemory)
            ->Arg(sections)
            ->Iterations(kSectionsBuilt / sections)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (const int sections : kBuildSizes)
        benchmark::RegisterBenchmark("BuildBesideOthers", BuildBesideOthers)
            ->Arg(sections)
            ->Iterations(kSectionsBuilt / 1000)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

void SaveToMemory(benchmark::State& state)
{
    const CReport report = LargeReport();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const ReportBinaryBlock block = report.GetBinaryReport();
        bytes = block.bytes.size();
        benchmark::DoNotOptimize(block.bytes.data());
    }
    state.counters["image_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(SaveToMemory)->Unit(benchmark::kMillisecond);

void LoadFromMemory(benchmark::State& state)
{
    const ReportBinaryBlock block = LargeReport().GetBinaryReport();
    for (auto _ : state) {
        CReport report;
        benchmark::DoNotOptimize(report.LoadReport(ov_string(), 1, &block));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.bytes.size()));
}
BENCHMARK(LoadFromMemory)->Unit(benchmark::kMillisecond);

void SaveAndLoadFile(benchmark::State& state)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("scrivel-bench-" + std::to_string(::getpid()) + ".rpt");
    const ov_string name(path.string().c_str());
    const CReport report = LargeReport();
    for (auto _ : state) {
        report.SaveReport(name, ov_string("benchmark"), 0, 0, nullptr);
        CReport loaded;
        benchmark::DoNotOptimize(loaded.LoadReport(name, 0, nullptr));
    }
    std::filesystem::remove(path);
}
BENCHMARK(SaveAndLoadFile)->Unit(benchmark::kMillisecond);

// Named sections written in order and searched from the last to the first, each search walking
// the section chain from the start.
void MemFileSections(benchmark::State& state)
{
    for (auto _ : state) {
        COVMemFile file;
        for (int s = 0; s < kSections; ++s) {
            file.BeginSection(ov_string(("#S" + std::to_string(s) + "#").c_str()));
            file << ov_string("treść sekcji") << std::int32_t{s};
        }
        file.EndSection();
        std::int32_t sum = 0;
        for (int s = kSections - 1; s >= 0; --s) {
            file.FindSection(ov_string(("#S" + std::to_string(s) + "#").c_str()));
            ov_string text;
            std::int32_t value = 0;
            file >> text >> value;
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(MemFileSections)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
