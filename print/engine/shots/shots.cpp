// Screenshots of the print engine's windows on a small fixture: the print dialog in its layouts,
// the text printout dialog, the printer settings, the progress window and the preview of a
// two-page report at two zooms.

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "print/engine/previewdlg.h"
#include "print/engine/printersettingsdlg.h"
#include "print/engine/printdlg.h"
#include "print/engine/printtextdlg.h"
#include "print/engine/progressdlg.h"
#include "report/runtime/page_settings.h"

#include <map>
#include <vector>

using namespace qx;
using namespace qx::print;
using namespace qx::report;

namespace {

struct Client {
    const char* name;
    const char* city;
    long amount; // grosze
};

constexpr Client kClients[] = {
    {"Biuro Rachunkowe Kowalski", "Kraków", 123450},   {"Zakład Stolarski Wiśniewski", "Łódź", 98000},
    {"Piekarnia „Złoty Kłos”", "Gdańsk", 45670},       {"Usługi Transportowe Żak", "Poznań", 250000},
    {"Apteka Pod Orłem", "Wrocław", 78990},             {"Kwiaciarnia Różana", "Lublin", 15000},
    {"Sklep Spożywczy Małgosia", "Częstochowa", 33210}, {"Warsztat Samochodowy Gąsior", "Rzeszów", 187600},
};

// The clients as a table of the report.
class Clients : public CCustomDataTable {
public:
    int OpenTable(unsigned long, ov_string, int, ov_string, int, string_array*, variant_array*) override { return 1; }
    int CloseTable(int) override { return 1; }
    int Go(long) override { return 0; }
    // Moves first and answers afterwards: 0 while a row is there, 2 past the last one. From row 59
    // the step gives 60, which is Count(), so the answer is 2 and IsEOF turns true at the same
    // moment.
    int Skip(long) override { return ++m_row < Count() ? 0 : 2; }
    long RecNo(int) override { return 0; }
    ov_variant GetFieldValue(ov_string name) override
    {
        ov_variant value;
        if (IsEOF())
            return value;
        // Sixty rows are made from eight clients by wrapping the index: row 8, shown as number 9,
        // is the first client again.
        const Client& client = kClients[m_row % std::size(kClients)];
        // Any name but these three falls through to the amount. It is passed in ten-thousandths:
        // 123450 grosze times 100 is 12345000, and over 10000 that is 1234.50.
        if (name == "lp")
            value = static_cast<long>(m_row + 1);
        else if (name == "nazwa")
            value = client.name;
        else if (name == "miasto")
            value = client.city;
        else
            value = ov_number(static_cast<std::int64_t>(client.amount) * 100, 10000, 4);
        return value;
    }
    ov_variant GetFieldNoValue(int) override { return ov_variant(0, 0); }
    int GoTop() override { return m_row = 0; }
    int Seek(variant_array*, int) override { return 0; }
    int SetIndex(ov_string) override { return 0; }
    int SetOrderBy(ov_string) override { return 0; }
    int IsBOF() override { return 0; }
    int IsEOF() override { return m_row >= Count(); }
    int SetSeekExpr(ov_string) override { return 0; }
    int IsDeleted() override { return 0; }

private:
    static int Count() { return 60; }
    int m_row = 0;
};

// Appends one cell to the end of the definition. `first` opens a new line and the other cells
// follow the one before, so the order of the calls is the order of the columns from left to right.
void Cell(CReport& report, int group, const char* expression, std::int32_t width, std::int32_t height, bool first,
          std::uint32_t align = 0, bool bold = false)
{
    CXTextCell cell(group);
    cell.SetExpr(expression);
    cell.SetPos(0, 0, width, height);
    cell.SetXTab(first ? xTabLineStart : xTabAfter);
    cell.SetYTab(first ? yTabNewLine : yTabSameLine);
    cell.SetFontName("Arial");
    cell.SetFontSize(bold ? 11 : 9);
    cell.SetFontAttrFlag(1, bold);
    cell.SetWrdWrap(0);
    cell.SetMargins(60, 60, 60, 60);
    // Zero stands for no alignment asked for, and the cell keeps its default justification.
    if (align)
        cell.SetJustFlag(align, 1);
    report.cells.Insert(cell, -1);
}

// A list of clients on two pages: a page header, a table header repeated on each page, rows.
void ClientList(CReport& report)
{
    // Starting from an empty definition makes the group numbers 0, 1 and 2 given to the cells
    // below match the order in which the groups are inserted. A group added in between shifts
    // them.
    report = CReport();
    rGroup header;
    header.name = "Nagłówek strony";
    header.flags = groupPageHeader;
    header.height = 1400;
    report.groups.Insert(header, -1);
    Cell(report, 0, "Zestawienie klientów biura", 14000, 800, true, 0, true);
    Cell(report, 0, "Strona {PageNo()}", 5000, 800, false, rCell::kAlignRight);
    // These two cells are the first in the definition, so the page header loses its frames while
    // the table's cells keep the default ones.
    report.cells.Element(0).SetFrameAttr(0);
    report.cells.Element(1).SetFrameAttr(0);
    rGroup head;
    head.name = "Nagłówek tabeli";
    head.flags = groupRepeated;
    head.height = 600;
    report.groups.Insert(head, -1);
    Cell(report, 1, "Lp.", 1500, 600, true, rCell::kAlignCentre, true);
    Cell(report, 1, "Nazwa", 9000, 600, false, 0, true);
    Cell(report, 1, "Miejscowość", 4500, 600, false, 0, true);
    Cell(report, 1, "Saldo", 4000, 600, false, rCell::kAlignRight, true);
    rGroup rows;
    rows.name = "Wiersze";
    rows.height = 550;
    // The name ties three places together: this group, the prefix in expressions such as {K.lp},
    // and the row source that main registers.
    GroupTable(rows) = "K";
    report.groups.Insert(rows, -1);
    Cell(report, 2, "{K.lp}", 1500, 550, true, rCell::kAlignRight);
    Cell(report, 2, "{K.nazwa}", 9000, 550, false);
    Cell(report, 2, "{K.miasto}", 4500, 550, false);
    Cell(report, 2, "{K.saldo}", 4000, 550, false, rCell::kAlignRight);
    report.cells.Element(report.cells.GetLastIndex()).SetNumberFormat("Currency");
}

// The print dialog with a chosen look and options, shown without printing anything.
class ShownPrintDlg : public CVelRpPrintDlg {
public:
    ShownPrintDlg(int look, unsigned clear, unsigned set, int templateId = kTemplate)
        : CVelRpPrintDlg(templateId), m_look(look)
    {
        // Clearing goes before setting, so a bit given in both arguments ends up set.
        ClearFlags(clear);
        SetFlags(set);
        SetMsg("Zestawienie klientów biura");
        SetPageRange(1, 2);
        SetCopies(2);
    }

protected:
    bool onInitDialog() override
    {
        // The base class sets the window up first; the style is then laid over a finished dialog.
        CVelRpPrintDlg::onInitDialog();
        controls::CHookSupp::SetVisualStyle(this, static_cast<controls::VEL_VISUAL_STYLE>(m_look));
        return true;
    }

private:
    int m_look;
};

} // namespace

int main(int argc, char** argv)
{
    controls::shots::ShotSession session(argc, argv);
    if (!session.ready())
        return session.status();

    for (int look : {0, 1}) {
        const QString suffix = QString("-%1.png").arg(look);
        ShownPrintDlg standard(look, 0, 0);
        session.shootModal(standard, "print-dialog" + suffix);
        ShownPrintDlg withDate(look, 0, CVelRpPrintDlg::flagDate);
        session.shootModal(withDate, "print-dialog-date" + suffix);
        ShownPrintDlg fileOnly(look, CVelRpPrintDlg::flagPrinter | CVelRpPrintDlg::flagPages | CVelRpPrintDlg::flagCopies,
                               0);
        session.shootModal(fileOnly, "print-dialog-file-only" + suffix);
        CVelRpPrintTextDlg text;
        text.SetMsg("Wydruk tekstowy: lista klientów");
        session.shootModal(text, "print-text-dialog" + suffix);
    }

    CVelRpPrinterSettingsDlg settings;
    settings.pageFrom = 2;
    settings.pageTo = 5;
    settings.copies = 3;
    session.shootModal(settings, "printer-settings.png");

    // Declared outside the block because the dialog keeps a pointer to it. The block's end
    // destroys the progress window, which gives back the window it disabled before the previews
    // are opened.
    bool cancel = false;
    {
        CVelRpPrintInProgressDlg progress(&cancel, "Zestawienie klientów biura", "Biuro — drukarka laserowa", true);
        progress.SetPageNumberText(2, 5);
        session.shoot(progress, "print-progress.png");
    }

    CVelRpReport report;
    ClientList(report.GetReport());
    report.SetRowSource("K", new Clients, 0);
    report.SetTextPrintout(false);
    report.GetReport().CheckReport();
    // Preparation has to come before generation, and both answer 0 on success. The previews below
    // share the pages made here, so a failure ends the program before any of them opens.
    if (report.OnPreparePrinting() != 0 || report.OnGenerate() != 0) {
        std::fprintf(stderr, "%s\n", report.GetErrorMsg(1).c_str());
        return 1;
    }
    for (const auto& [zoom, file] : std::vector<std::pair<int, const char*>>{{60, "preview-60.png"}, {100, "preview-100.png"}}) {
        CVelRpPreviewDlg preview;
        preview.SetRepMan(&report);
        // The zoom is copied under its own name because a structured binding cannot be captured
        // plainly by a lambda in C++17.
        session.shootModal(preview, file, [zoom = zoom](ui::Dialog& dialog) {
            auto& shown = static_cast<CVelRpPreviewDlg&>(dialog);
            shown.resize(900, 700);
            // Zoom moves in steps that need not include the wanted value. Going down to it or
            // below and then up to it or above stops at the first step not under it, whatever zoom
            // the dialog opens with.
            while (shown.GetZoom() > zoom)
                shown.DoZoomout();
            while (shown.GetZoom() < zoom)
                shown.DoZoomin();
        });
    }
    CVelRpPreviewDlg second;
    second.SetRepMan(&report);
    session.shootModal(second, "preview-page-2.png", [](ui::Dialog& dialog) {
        auto& shown = static_cast<CVelRpPreviewDlg&>(dialog);
        shown.resize(900, 700);
        // The preview opens on the first page, so a single step forward shows the second.
        shown.OnPreviewNext();
    });
    return session.status();
}
