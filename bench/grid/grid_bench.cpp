// A list of sixty columns over four tables: its configuration written to and read from the stored
// values, saved and loaded through gr__Konfiguracja on a private cluster, and its SELECT built.

#include "controls/grid/gridcfgblob.h"
#include "controls/grid/mapcustgridcfg.h"
#include "platform/ado/testing/throwaway_database.h"
#include "sql/schema.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace qx::controls;

namespace {

constexpr int kColumns = 60;

// Static records as a plug-in keeps them: the texts live as long as the program.
struct SixtyColumns {
    // All the texts are stored before the first c_str() is taken. In a single loop a growing
    // vector would move its strings, and the pointers to short ones, kept inside the string
    // object, would dangle. Copying the finished struct has the same danger: the copied columns
    // would still point into the source.
    SixtyColumns()
    {
        for (int i = 0; i < kColumns; ++i) {
            fields.push_back("qkh_Pole" + std::to_string(i));
            captions.push_back("Kolumna źródłowa nr " + std::to_string(i));
        }
        for (int i = 0; i < kColumns; ++i) {
            CVelColInfo column{};
            column.bForceInSQL = i == 0;
            column.bAllowShow = i > 0;
            column.bAllowSort = 1;
            // Every seventh column, nine in all from 0 to 56, is an amount with a sum; the others
            // are text.
            column.nCellType = i % 7 == 0 ? vftAmount : vftText;
            column.szField = fields[static_cast<std::size_t>(i)].c_str();
            column.szCaption = captions[static_cast<std::size_t>(i)].c_str();
            column.nWidth = 80;
            column.szValueText = i % 7 == 0 ? "2" : nullptr;
            column.nSumFunction = i % 7 == 0 ? vsfSum : vsfNone;
            // Hides every third column, which leaves 40 of the 60 visible.
            column.bVisible = i % 3 != 0;
            column.szHeaderFont = "Arial,8,1,0,0,0";
            column.clrCellBack = column.clrCellText = column.clrHeaderBack = kDefaultColor;
            column.clrHeaderText = column.clrSumBack = column.clrSumText = kDefaultColor;
            // Spreads the columns evenly, fifteen to a table; the results 0 to 3 are the ids that
            // open the records in tables below.
            column.nTableID = i % 4;
            columns.push_back(column);
        }
    }

    CMapCustGridCfg configuration() const
    {
        return CMapCustGridCfg(&list, columns.data(), kColumns, tables.data(), static_cast<int>(tables.size()));
    }

    std::vector<std::string> fields;
    std::vector<std::string> captions;
    std::vector<CVelColInfo> columns;
    CVelListInfo list{0, 0, nullptr, 0, 1, 1, 1, 0, 1, 2, 1, 18, 18, 15, "Klienci", kDefaultColor, kDefaultColor,
                      "Klient.qkh_Aktywny", nullptr, 1, "", 3};
    std::array<CVelTableInfo, 4> tables{{
        {0, 0, 0, "Klient", "qkh__Kontrahent", "qkh_Id", nullptr, nullptr, 0, 0},
        {1, 1, 0, "Status", "qkh_StatusBD", "qsb_IdKontrahent", "qsb_IdKontrahent", nullptr, 0, 0},
        {2, 1, 0, "Opiekun", "qpd_Uzytkownik", "quz_Id", "qkh_IdOpiekuna", "Opiekun.quz_Status", 1, 0},
        {3, 1, 0, "Grupa", "qkh_Grupa", "qgr_Id", "qkh_IdGrupy", nullptr, 1, 0},
    }};
};

const SixtyColumns& sixty()
{
    // One instance for the whole run, so the pointers in its columns stay valid for every
    // configuration made from it.
    static const SixtyColumns instance;
    return instance;
}

// The user's arrangement: the order reversed, some widths and captions changed.
CMapCustGridCfg arranged()
{
    CMapCustGridCfg cfg = sixty().configuration();
    std::vector<int> order;
    std::vector<int> visible;
    cfg.FillColumnsTranslationsArrays(order, visible);
    // Both arrays are reversed, so entries at the same position still belong together when they
    // are applied.
    std::reverse(order.begin(), order.end());
    std::reverse(visible.begin(), visible.end());
    cfg.ApplyColumnTranslation(order, visible);
    // Touches twelve columns: 1, 6, 11 and so on to 56.
    for (int i = 1; i < kColumns; i += 5) {
        cfg.GetColumnInfo(i)->nWidth = 120;
        cfg.GetColumnInfo(i)->strCaption = "Zmieniona nazwa kolumny";
    }
    return cfg;
}

// Times the encoding of all four parts; the arrangement is made once, before the loop. The total
// size is passed to DoNotOptimize, so the work cannot be dropped as unused, and is reported as a
// counter.
void BM_SaveToValues(benchmark::State& state)
{
    const CMapCustGridCfg cfg = arranged();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto list = EncodeListInfo(cfg.listInfo());
        const auto columns = EncodeColumns(cfg.columns());
        const auto tables = EncodeTables(cfg.tables());
        const auto order = EncodeColumnOrder(cfg.columnOrder());
        bytes = list.size() + columns.size() + tables.size() + order.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveToValues);

void BM_LoadFromValues(benchmark::State& state)
{
    const CMapCustGridCfg saved = arranged();
    const auto list = EncodeListInfo(saved.listInfo());
    const auto columns = EncodeColumns(saved.columns());
    const auto tables = EncodeTables(saved.tables());
    const auto order = EncodeColumnOrder(saved.columnOrder());
    for (auto _ : state) {
        // Merging changes the configuration, so each pass starts from a fresh one, and the time
        // includes building it.
        CMapCustGridCfg cfg = sixty().configuration();
        if (cfg.MergeSavedCfg(list, columns, tables, order, "Tarvik.Klienci") != S_OK)
            state.SkipWithError("the values did not merge");
        benchmark::DoNotOptimize(cfg.visibleOrder().data());
    }
}
BENCHMARK(BM_LoadFromValues);

void BM_MakeSQL(benchmark::State& state)
{
    CMapCustGridCfg cfg = arranged();
    cfg.SetFilterWhere("Klient.qkh_Nazwa LIKE 'A%'");
    cfg.SetUserWhere("Klient.qkh_IdGrupy = 3");
    // Declared outside the loop because its final length is reported after it; both conditions are
    // also set beforehand, so only the building of the statement is timed.
    std::string sql;
    for (auto _ : state) {
        cfg.MakeSQL(sql, false);
        benchmark::DoNotOptimize(sql.data());
    }
    state.counters["chars"] = static_cast<double>(sql.size());
}
BENCHMARK(BM_MakeSQL);

// One throw-away cluster with the office schema for the round trips.
class BenchDatabase {
public:
    // The member order matters: the database has to exist before the connection is opened, and the
    // connection is released before the database goes. The office schema is applied once, here.
    BenchDatabase() : database_("grid-bench"), connection(database_.connect())
    {
        qx::sql::applyScripts(*connection, qx::sql::officeScripts());
    }

private:
    qx::ado::testing::ThrowawayDatabase database_;

public:
    std::shared_ptr<qx::ado::Connection> connection;
};

// Created on first use, so a run filtered to the in-memory benchmarks starts no cluster.
BenchDatabase& database()
{
    static BenchDatabase instance;
    return instance;
}

// Times a save and a load together. Every pass uses the same name and number, so all but the first
// save over a configuration that is already stored. Loading goes into a fresh object, so nothing
// left from the saved one can pass for loaded data.
void BM_SaveAndLoadRow(benchmark::State& state)
{
    const auto& connection = database().connection;
    CMapCustGridCfg cfg = arranged();
    for (auto _ : state) {
        if (cfg.SaveCfg(connection, "Tarvik.Klienci", 1) != S_OK)
            state.SkipWithError("save failed");
        CMapCustGridCfg loaded = sixty().configuration();
        if (loaded.LoadCfg(connection, "Tarvik.Klienci", 1) != S_OK)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.visibleOrder().data());
    }
}
BENCHMARK(BM_SaveAndLoadRow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
