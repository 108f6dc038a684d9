// A report of 1 000 rows on 20 pages, read from a table on a private cluster, generated and
// written to a PDF file; beside it the floor: the same query and the same table (the texts, formatted
// and aligned as the report has them, and the frame of every cell) written with QPdfWriter directly.
// BM_SideBySide writes the two in turn, each timed on its own, for a ratio taken under one load.

#include "platform/ado/testing/throwaway_cluster.h"
#include "print/engine/velrpreport.h"
#include "report/runtime/page_settings.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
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

// With QX_BENCH_PRINT_KEEP naming a folder, the last file written is copied there before it goes, so
// that the pages of two builds can be compared.
void Keep(const std::filesystem::path& pdf)
{
    const char* folder = std::getenv("QX_BENCH_PRINT_KEEP");
    if (!folder || !*folder)
        return;
    std::error_code failed;
    std::filesystem::copy_file(pdf, std::filesystem::path(folder) / pdf.filename(),
                               std::filesystem::copy_options::overwrite_existing, failed);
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

// The report written to `pdf`; the error, if it failed.
std::string WriteReport(const std::filesystem::path& pdf)
{
    print::CVelRpReport report;
    Definition(report.GetReport());
    report.SetRowSource("P", Query(), 0);
    report.SetTextPrintout(false);
    report.GetReport().CheckReport();
    if (report.OnPreparePrinting() != 0 || report.OnGenerate() != 0)
        return report.GetErrorMsg(1);
    if (report.GetPagesNo() != 20)
        return "pages: " + std::to_string(report.GetPagesNo());
    if (report.PrintPreparedPages(pdf.c_str(), 0, 0) != 1)
        return report.GetErrorMsg(1);
    return {};
}

// An amount as the report writes a currency: rounded half away from zero to two places, the whole
// part in groups of three digits parted by spaces, a decimal comma.
QString CurrencyText(std::int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    const std::uint64_t hundredths = (magnitude + 50) / 100;
    const QString whole = QString::number(hundredths / 100);
    QString text;
    text.reserve(whole.size() + whole.size() / 3 + 4);
    if (negative && hundredths != 0)
        text += QLatin1Char('-');
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            text += QLatin1Char(' ');
        text += whole[i];
    }
    const auto fraction = static_cast<int>(hundredths % 100);
    text += QLatin1Char(',');
    text += QLatin1Char(static_cast<char>('0' + fraction / 10));
    text += QLatin1Char(static_cast<char>('0' + fraction % 10));
    return text;
}

// The floor written to `pdf`: the query, and the texts and cell frames of every row drawn where the
// report puts them, the number and the amount aligned to their cells' right edges; the error, if any.
std::string WriteReference(const std::filesystem::path& pdf)
{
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
    // Texts stand on the line their cell's top and the font's ascent give, as the report's do.
    const double ascent = QFontMetricsF(font).ascent();
    int row = 0, page = 1;
    const auto header = [&] {
        painter.drawText(QPointF(1000, 1000 + ascent), QString("Zestawienie pozycji — strona %1").arg(page));
    };
    const auto leftAligned = [&](const std::pair<double, double>& column, double top, const QString& text) {
        painter.drawText(QPointF(column.first, top + ascent), text);
    };
    const auto rightAligned = [&](const std::pair<double, double>& column, double top, const QString& text) {
        painter.drawText(QRectF(column.first, top, column.second - column.first, kRowHeight),
                         Qt::AlignRight | Qt::AlignTop, text);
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
        auto& fields = rows->fields();
        rightAligned(kColumns[0], top, QString::fromStdString(fields[0L].value().toText()));
        leftAligned(kColumns[1], top, QString::fromStdString(fields[1L].value().toText()));
        rightAligned(kColumns[2], top, CurrencyText(fields[2L].value().get<VT_CY>().tenThousandths()));
        leftAligned(kColumns[3], top, QString::fromStdString(fields[3L].value().toText()));
    }
    painter.end();
    if (page != 20)
        return "pages: " + std::to_string(page);
    return {};
}

using Writer = std::string (*)(const std::filesystem::path&);

void Write(benchmark::State& state, const char* name, Writer write)
{
    const std::filesystem::path pdf = Output(name);
    Database();
    for (auto _ : state)
        if (const std::string error = write(pdf); !error.empty())
            state.SkipWithError(error.c_str());
    // A run that failed wrote no file: its error is the report, not a throw from here.
    std::error_code missing;
    if (const auto bytes = std::filesystem::file_size(pdf, missing); !missing)
        state.counters["bytes"] = static_cast<double>(bytes);
    Keep(pdf);
    std::filesystem::remove(pdf, missing);
}

void BM_ReportToPdf(benchmark::State& state) { Write(state, "qx-print-bench-report", WriteReport); }
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

void BM_QueryAndPdfWriter(benchmark::State& state) { Write(state, "qx-print-bench-floor", WriteReference); }
BENCHMARK(BM_QueryAndPdfWriter)->Unit(benchmark::kMillisecond);

// The report and the floor in turn, the one that goes first alternating, each timed on its own.
void BM_SideBySide(benchmark::State& state)
{
    const std::filesystem::path reportPdf = Output("qx-print-bench-side-report");
    const std::filesystem::path floorPdf = Output("qx-print-bench-side-floor");
    Database();
    using Clock = std::chrono::steady_clock;
    Clock::duration report{}, floor{};
    const auto timed = [&](Clock::duration& total, Writer write, const std::filesystem::path& pdf) {
        const auto start = Clock::now();
        const std::string error = write(pdf);
        total += Clock::now() - start;
        if (!error.empty())
            state.SkipWithError(error.c_str());
    };
    bool reportFirst = true;
    for (auto _ : state) {
        if (reportFirst) {
            timed(report, WriteReport, reportPdf);
            timed(floor, WriteReference, floorPdf);
        } else {
            timed(floor, WriteReference, floorPdf);
            timed(report, WriteReport, reportPdf);
        }
        reportFirst = !reportFirst;
    }
    const auto millis = [](Clock::duration total) {
        return benchmark::Counter(std::chrono::duration<double, std::milli>(total).count(),
                                  benchmark::Counter::kAvgIterations);
    };
    state.counters["report_ms"] = millis(report);
    state.counters["floor_ms"] = millis(floor);
    state.counters["report/floor"] =
        std::chrono::duration<double>(report) / std::chrono::duration<double>(floor);
    Keep(reportPdf);
    Keep(floorPdf);
    std::error_code ignored;
    std::filesystem::remove(reportPdf, ignored);
    std::filesystem::remove(floorPdf, ignored);
}
// An even count, as many turns with either side first.
BENCHMARK(BM_SideBySide)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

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
