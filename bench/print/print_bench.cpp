// A report of 1 000 rows on 20 pages, read from a table on a private cluster, generated and
// written to a PDF file; beside it the floor: the same query and the same table (the texts and the
// frame of every cell) written with QPdfWriter directly.

#include "platform/ado/testing/throwaway_cluster.h"
#include "print/engine/velrpreport.h"
#include "report/runtime/page_settings.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

using namespace qx;
using namespace qx::report;

namespace {

constexpr int kRows = 1000;
constexpr int kRowHeight = 520;
constexpr int kRowsPerPage = 51; // (29700 - 2000 - 800) / 520
// The columns' edges on the page, as the report places its cells.
constexpr std::pair<double, double> kColumns[] = {{1000, 2500}, {2500, 12500}, {12500, 16500}, {16500, 20000}};
constexpr const char* kQuery = "SELECT lp, nazwa, kwota, data FROM pozycje ORDER BY lp";

// The cluster, its table and a folder for the files, for the whole run; the connection goes before
// the cluster.
class BenchDatabase {
    ado::testing::ThrowawayCluster cluster_{"bench-print"};

public:
    BenchDatabase()
    {
        cluster_.connect("postgres")->executeNoRecords("CREATE DATABASE bench");
        connection = cluster_.connect("bench");
        connection->executeNoRecords("CREATE TABLE pozycje (lp integer, nazwa text, kwota numeric(19,4), data date)");
        connection->executeNoRecords(
            "INSERT INTO pozycje SELECT i, 'Pozycja zestawienia nr ' || i || ' — usługa księgowa', i * 12.3456,"
            " DATE '2024-01-01' + i % 365 FROM generate_series(1, 1000) AS i");
    }

    std::shared_ptr<ado::Connection> connection;
    const std::filesystem::path& files() const { return cluster_.files(); }
};

BenchDatabase& Database()
{
    static BenchDatabase instance;
    return instance;
}

std::shared_ptr<ado::Recordset> Query()
{
    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    rows->open(kQuery, Database().connection, ado::adOpenStatic, ado::adLockReadOnly);
    return rows;
}

std::filesystem::path Output(const char* name)
{
    return Database().files() / (std::string(name) + ".pdf");
}

void AddCell(CReport& report, int group, const char* expression, std::int32_t width, bool first, bool right = false)
{
    CXTextCell cell(group);
    cell.SetExpr(expression);
    cell.SetPos(first ? 0 : 0, 0, width, kRowHeight);
    cell.SetXTab(first ? xTabLineStart : xTabAfter);
    cell.SetYTab(first ? yTabNewLine : yTabSameLine);
    cell.SetFontName("Arial");
    cell.SetFontSize(9);
    cell.SetWrdWrap(0);
    if (right)
        cell.SetJustFlag(rCell::kAlignRight, 1);
    report.cells.Insert(cell, -1);
}

void Definition(CReport& report)
{
    report = CReport();
    rGroup header;
    header.name = "Nagłówek";
    header.flags = groupPageHeader;
    header.height = 800;
    report.groups.Insert(header, -1);
    AddCell(report, 0, "Zestawienie pozycji — strona {PageNo()}", 19000, true);
    report.cells.Element(0).SetFrameAttr(0);
    rGroup rows;
    rows.name = "Pozycje";
    rows.height = kRowHeight;
    GroupTable(rows) = "P";
    report.groups.Insert(rows, -1);
    AddCell(report, 1, "{P.lp}", 1500, true, true);
    AddCell(report, 1, "{P.nazwa}", 10000, false);
    AddCell(report, 1, "{P.kwota}", 4000, false, true);
    report.cells.Element(report.cells.GetLastIndex()).SetNumberFormat("Currency");
    AddCell(report, 1, "{P.data}", 3500, false);
}

void BM_ReportToPdf(benchmark::State& state)
{
    const std::filesystem::path pdf = Output("qx-print-bench-report");
    Database();
    for (auto _ : state) {
        print::CVelRpReport report;
        Definition(report.GetReport());
        report.SetRowSource("P", Query(), 0);
        report.SetTextPrintout(false);
        report.GetReport().CheckReport();
        if (report.OnPreparePrinting() != 0 || report.OnGenerate() != 0)
            state.SkipWithError(report.GetErrorMsg(1).c_str());
        if (report.GetPagesNo() != 20)
            state.SkipWithError(("pages: " + std::to_string(report.GetPagesNo())).c_str());
        if (report.PrintPreparedPages(pdf.c_str(), 0, 0) != 1)
            state.SkipWithError(report.GetErrorMsg(1).c_str());
    }
    // A run that failed wrote no file: its error is the report, not a throw from here.
    std::error_code missing;
    if (const auto bytes = std::filesystem::file_size(pdf, missing); !missing)
        state.counters["bytes"] = static_cast<double>(bytes);
    std::filesystem::remove(pdf, missing);
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

// The floor: the query, and the texts and cell frames of every row drawn where the report puts them.
void BM_QueryAndPdfWriter(benchmark::State& state)
{
    const std::filesystem::path pdf = Output("qx-print-bench-floor");
    Database();
    for (auto _ : state) {
        std::shared_ptr<ado::Recordset> rows = Query();
        QPdfWriter writer(QString::fromStdString(pdf.string()));
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.scale(1200 / 2540.0, 1200 / 2540.0);
        QFont font("Arial");
        font.setPixelSize(319);
        painter.setFont(font);
        painter.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        int row = 0, page = 1;
        const auto header = [&] {
            painter.drawText(QPointF(1000, 1000 + 300), QString("Zestawienie pozycji — strona %1").arg(page));
        };
        header();
        for (rows->moveFirst(); !rows->eof(); rows->moveNext(), ++row) {
            if (row > 0 && row % kRowsPerPage == 0) {
                writer.newPage();
                ++page;
                header();
            }
            const double top = 1800 + (row % kRowsPerPage) * kRowHeight;
            for (const auto& [left, right] : kColumns) {
                const double bottom = top + kRowHeight;
                const QLineF frame[] = {{left, top, right, top}, {right, top, right, bottom},
                                        {left, bottom, right, bottom}, {left, top, left, bottom}};
                painter.drawLines(frame, 4);
            }
            const double y = top + 300;
            auto& fields = rows->fields();
            painter.drawText(QPointF(1000, y), QString::fromStdString(fields[0L].value().toText()));
            painter.drawText(QPointF(2500, y), QString::fromStdString(fields[1L].value().toText()));
            painter.drawText(QPointF(12500, y), QString::fromStdString(fields[2L].value().toText()));
            painter.drawText(QPointF(16500, y), QString::fromStdString(fields[3L].value().toText()));
        }
        painter.end();
        if (page != 20)
            state.SkipWithError(("pages: " + std::to_string(page)).c_str());
    }
    std::filesystem::remove(pdf);
}
BENCHMARK(BM_QueryAndPdfWriter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
