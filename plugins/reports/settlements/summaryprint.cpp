#include "plugins/reports/settlements/summaryprint.h"

#include "platform/base/tempfile.h"
#include "print/engine/printdlg.h"
#include "report/runtime/device.h"
#include "report/runtime/page_settings.h"

#include <algorithm>
#include <numeric>

namespace qx::vantel {

using com::Variant;
using report::CXTextCell;

namespace {

constexpr std::int32_t kPrintableWidth = 18000;  // HiMetric across an A4 page inside its margins
constexpr std::int32_t kLineHeight = 500;
constexpr std::int32_t kTableFontSize = 8;
constexpr std::int32_t kCellMargins = 40;  // the left and right margins of a table cell

std::string column(std::size_t i) { return "c" + std::to_string(i); }

std::shared_ptr<ado::Recordset> textTable(std::size_t fields, const std::vector<std::string>& names = {})
{
    auto table = ado::Recordset::create();
    for (std::size_t i = 0; i < fields; ++i)
        table->fields().append(names.empty() ? column(i) : names[i], ado::adVarChar, 255,
                               ado::adFldUpdatable | ado::adFldMayBeNull);
    table->open();
    return table;
}

CXTextCell textCell(std::int32_t group, const std::string& expression, std::int32_t left, std::int32_t width,
                    bool firstOfLine, bool right)
{
    CXTextCell cell(group);
    cell.SetExpr(report::ov_string(expression.c_str()));
    cell.SetPos(left, 0, width, kLineHeight);
    cell.SetXTab(report::xTabLineStart);
    cell.SetYTab(firstOfLine ? report::yTabNewLine : report::yTabSameLine);
    cell.SetMargins(20, 0, 0, 20);
    cell.SetFrameAttr(0);
    cell.SetJustFlag(CXTextCell::kAlignRight, right ? 1 : 0);
    return cell;
}

// The engine's dialog, its report given the printout's tables once the definition is loaded.
class SummaryPrintDlg : public print::CVelRpPrintDlg {
public:
    SummaryPrintDlg(const SummaryPrintout& printout, QWidget* parent) : CVelRpPrintDlg(kTemplate, parent), m_printout(printout) {}

protected:
    int OnPreparePrinting() override
    {
        // The dialog's choice of a text printout stands.
        const bool text = GetRpReport()->GetTextPrintout();
        m_printout.Attach(*GetRpReport());
        GetRpReport()->SetTextPrintout(text);
        return CVelRpPrintDlg::OnPreparePrinting();
    }

private:
    const SummaryPrintout& m_printout;
};

// Widths in HiMetric across the page, in proportion to the columns' own, except that an amount never
// breaks across lines: its column takes the width of its longest amount from the text columns.
std::vector<std::int32_t> columnWidths(const std::vector<SummaryColumn>& columns, const std::vector<std::int32_t>& amountWidths)
{
    const int total = std::accumulate(columns.begin(), columns.end(), 0,
                                      [](int sum, const SummaryColumn& c) { return sum + c.width; });
    std::vector<std::int32_t> widths(columns.size(), 0);
    if (total <= 0)
        return widths;
    std::int32_t amounts = 0;
    int textShare = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        widths[i] = kPrintableWidth * columns[i].width / total;
        if (columns[i].amount) {
            widths[i] = std::max(widths[i], amountWidths[i] + kCellMargins);
            amounts += widths[i];
        } else
            textShare += columns[i].width;
    }
    // Amounts wider than the page together keep the columns' own proportions.
    if (amounts > kPrintableWidth || (textShare <= 0 && amounts != kPrintableWidth)) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            widths[i] = kPrintableWidth * columns[i].width / total;
        return widths;
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!columns[i].amount)
            widths[i] = (kPrintableWidth - amounts) * columns[i].width / textShare;
    return widths;
}

} // namespace

SummaryPrintout::SummaryPrintout(std::string title, std::string subtitle, ado::Recordset& rows,
                                 std::vector<SummaryColumn> columns)
    : m_columns(std::move(columns)), m_pHeader(textTable(2, {"Tytul", "Podtytul"})),
      m_pRows(textTable(m_columns.size())), m_pSums(textTable(m_columns.size()))
{
    m_pHeader->addNew();
    m_pHeader->fields()["Tytul"].setValue(Variant(title));
    m_pHeader->fields()["Podtytul"].setValue(Variant(subtitle));
    m_pHeader->update();

    // The amounts are measured in the table's type as the engine measures them.
    report::CMeasuringDC measuring;
    report::CPaper& paper = measuring.Paper();
    paper.SetFontName(std::string(CXTextCell(0).GetFontName().View()).c_str());
    paper.SetFontSize(kTableFontSize);
    std::vector<std::int32_t> amountWidths(m_columns.size(), 0);
    const auto measured = [&](std::size_t i, const std::string& text) {
        if (m_columns[i].amount)
            amountWidths[i] = std::max(amountWidths[i], std::int32_t(paper.GetTextWidth(text.c_str())));
        return Variant(text);
    };
    std::vector<com::Currency> sums(m_columns.size());
    if (rows.recordCount() > 0) {
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
            m_pRows->addNew();
            for (std::size_t i = 0; i < m_columns.size(); ++i) {
                const Variant value = rows.fields()[m_columns[i].field].value();
                m_pRows->fields()[column(i)].setValue(measured(i, summaryValueText(value, m_columns[i].amount)));
                if (m_columns[i].amount && !value.isNull())
                    sums[i] += value.converted(VT_CY).get<VT_CY>();
            }
            m_pRows->update();
        }
        rows.moveFirst();
    }
    m_pSums->addNew();
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_pSums->fields()[column(i)].setValue(m_columns[i].amount ? measured(i, summaryValueText(Variant(sums[i]), true))
                                                                  : Variant(std::string(i == 0 ? "Razem" : "")));
    m_pSums->update();
    m_widths = columnWidths(m_columns, amountWidths);
    // A month without clients has no rows to stand on.
    for (const auto& table : {m_pHeader, m_pRows, m_pSums})
        if (table->recordCount() > 0)
            table->moveFirst();
}

report::CReport SummaryPrintout::Definition() const
{
    report::CReport definition;
    // A cell belongs to the group at the index it names.
    const auto addGroup = [&](const char* name, const char* table) {
        report::rGroup group;
        group.name = report::ov_string(name);
        group.height = kLineHeight;
        if (table)
            report::GroupTable(group) = report::ov_string(table);
        definition.groups.Insert(group, -1);
        return definition.groups.GetLastIndex();
    };
    // A line a group: the title and the parameters under it.
    definition.cells.Insert(textCell(addGroup("Tytul", "H"), "{H.Tytul}", 0, kPrintableWidth, true, false), -1);
    definition.cells.Insert(textCell(addGroup("Podtytul", "H"), "{H.Podtytul}", 0, kPrintableWidth, true, false), -1);

    // The table in a smaller type, a text longer than its column going on in lines below it.
    const auto line = [&](std::int32_t group, auto expression) {
        std::int32_t left = 0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const std::int32_t width = m_widths[i];
            CXTextCell cell = textCell(group, expression(i), left, width, i == 0, m_columns[i].amount);
            cell.SetFontSize(kTableFontSize);
            cell.SetWrdWrap(report::rCell::kWrapWords);
            cell.SetCellLogic(report::rCell::kGrow, 1);
            cell.SetCellLogic(report::rCell::kPushesGroupBottom, 1);
            definition.cells.Insert(cell, -1);
            left += width;
        }
    };
    // Captions are the plug-in's own texts without braces: they print as they stand.
    line(addGroup("Kolumny", nullptr), [&](std::size_t i) { return m_columns[i].caption; });
    line(addGroup("Wiersze", "R"), [&](std::size_t i) { return "{R." + column(i) + "}"; });
    line(addGroup("Suma", "S"), [&](std::size_t i) { return "{S." + column(i) + "}"; });
    return definition;
}

void SummaryPrintout::Attach(print::CVelRpReport& report) const
{
    report.GetReport() = Definition();
    // The report closes a table it lets go of, at the next preparation too: it reads clones, and
    // the printout's rows stay for a print after the preview.
    report.SetRowSource("H", m_pHeader->clone(), 0);
    report.SetRowSource("R", m_pRows->clone(), 0);
    report.SetRowSource("S", m_pSums->clone(), 0);
    report.SetTextPrintout(false);
}

bool SummaryPrintout::PrintToPdf(const std::filesystem::path& file, std::string& error) const
{
    print::CVelRpReport report;
    report::CMeasuringDC measuring;
    report.SetDC(&measuring);
    Attach(report);
    const bool printed = report.OnPreparePrinting() >= 0 && report.OnBeginPrinting() >= 0 &&
                         report.OnGenerate() >= 0 && report.OnEndPrinting() >= 0 &&
                         report.PrintPreparedPages(file.c_str(), 0, 0) == 1;
    if (!printed)
        error = report.GetErrorMsg(1) + report.GetErrorMsgExt();
    report.SetDC(nullptr);
    return printed;
}

} // namespace qx::vantel

namespace qx::vantel {

void SummaryPrintout::RunPrintDialog(QWidget* parent) const
{
    // The dialog loads its definition from a file for every preparation.
    base::TempFile file(".rpt");
    Definition().SaveReport(report::ov_string(file.path().c_str()), report::ov_string("Zestawienie"), 0, 0, nullptr);
    SummaryPrintDlg dialog(*this, parent);
    dialog.SetRpFileName(file.path().c_str());
    dialog.SetTextPrintout(false);
    dialog.doModal();
}

} // namespace qx::vantel
