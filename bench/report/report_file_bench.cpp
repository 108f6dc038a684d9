// Building report definitions in memory (1 000, 4 000, 16 000 and 64 000 sections: the time per
// section must stay flat; every size built once before it is timed, and as many sections built per
// repetition at every size), their load and save for a report of 1 000 sections (groups), each with four
// cells, in memory and through a file, and a memory file of 1 000 named sections searched out of
// order.

#include "report/core/memfile.h"
#include "report/core/report.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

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
    state.counters["time_per_section"] = benchmark::Counter(static_cast<double>(state.iterations()) * sections,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
const bool kBuildSizesRegistered = [] {
    for (const int sections : {1000, 4000, 16000, 64000})
        benchmark::RegisterBenchmark("BuildInMemory", BuildInMemory)
            ->Arg(sections)
            ->Iterations(kSectionsBuilt / sections)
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
