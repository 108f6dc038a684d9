// Screenshots of list printing on a small list of clients: the list's print dialog, the settings
// dialog on each of its pages, the dialogs behind them, and the preview of the list fitted to the
// paper and spread over two pages across.

#include "controls/core/hooksupp.h"
#include "controls/shots/shotkit.h"
#include "print/engine/previewdlg.h"
#include "print/grid/datecombo.h"
#include "print/grid/framelines.h"
#include "print/grid/gridsettings.h"
#include "print/grid/gridtemplate.h"
#include "print/grid/gridview.h"
#include "print/grid/printgriddlg.h"
#include "print/grid/tests/fakegrid.h"

#include <QtWidgets/QListWidget>

#include <cstdio>

using namespace qx;
using namespace qx::print;

namespace {

// The number is cast straight to VEL_VISUAL_STYLE, so it has to be a value of that enum. main
// passes 0 and 1 and puts the same number at the end of the file names.
void Look(ui::Dialog& dialog, int look)
{
    controls::CHookSupp::SetVisualStyle(&dialog, static_cast<controls::VEL_VISUAL_STYLE>(look));
}

// Applies its look in its own onInitDialog, so main shoots it without a callback; the settings,
// sum and frame dialogs get theirs from the callback given to shootModal.
class ShownGridDlg : public CVelRpPrintGridDlg {
public:
    explicit ShownGridDlg(int look) : m_look(look) { SetMsg("Klienci biura"); }

protected:
    bool onInitDialog() override
    {
        // The base class initialises first; the look is then applied to a dialog that is already
        // set up.
        CVelRpPrintGridDlg::onInitDialog();
        Look(*this, m_look);
        return true;
    }

private:
    int m_look;
};

// The report of the list prepared and generated, for the preview.
bool Generate(CVelRpReportGridBase& report)
{
    // Preparation writes cells, sums and programs into the definition, so a repeated call has to
    // start from a fresh template; main calls this twice on one report.
    report.GetReport() = BuildGridTemplate();
    report.SetTextPrintout(false);
    // The || stops at the first failure: generation runs just after a preparation that returned 0.
    if (report.OnPreparePrinting() != 0 || report.OnGenerate() != 0) {
        std::fprintf(stderr, "%s\n", report.GetErrorMsg(1).c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    controls::shots::ShotSession session(argc, argv);
    if (!session.ready())
        return session.status();
    auto grid = std::make_shared<FakeGrid>(ClientColumns(), ClientRows(40));
    CVelRpGridView view(grid);
    std::unique_ptr<CVelRpReportGridBase> report = view.CreateReport(nullptr, "Klienci biura", "Stan na 13 grudnia 2026", 1, 1, 1);
    // A reference into the report, so what changes here reaches the previews at the end; the
    // settings dialogs are given copies instead.
    PRINT_GRID_PARAMS& options = report->m_Params;
    // Entry 0 is the ordinal column Lp, so entry 3 is the grid's third column, Kwota.
    options.m_aColInfo[3].m_bSumowana = 1;

    for (int look : {0, 1}) {
        const QString suffix = QString("-%1.png").arg(look);
        ShownGridDlg print(look);
        print.SetRpReport(report.get());
        session.shootModal(print, "grid-print-dialog" + suffix);
        for (int page = 0; page < 3; ++page) {
            PRINT_GRID_PARAMS copy(options);
            CVelRpPrintGridUstawieniaDlg settings(&copy, grid.get(), 1, 1, 2, 2);
            session.shootModal(settings, QString("grid-settings-%1").arg(page) + suffix, [page, look](ui::Dialog& dialog) {
                Look(dialog, look);
                auto& shown = static_cast<CVelRpPrintGridUstawieniaDlg&>(dialog);
                shown.Tabs()->SetActivePage(page);
                if (page == 2)
                    shown.ColumnsPage().Select(3);
            });
        }
        {
            // The print date's calendar, dropped down from its field on "Nagłówek i stopka".
            PRINT_GRID_PARAMS copy(options);
            // Set on the copy before the dialog is built from it, so the report's own flag stays
            // as it was.
            copy.m_bShowHeaderDate = 1;
            CVelRpPrintGridUstawieniaDlg settings(&copy, grid.get(), 1, 1, 2, 2);
            session.shootModal(settings, "grid-date-calendar" + suffix, [&session, look, suffix](ui::Dialog& dialog) {
                Look(dialog, look);
                auto& shown = static_cast<CVelRpPrintGridUstawieniaDlg&>(dialog);
                shown.Tabs()->SetActivePage(0);
                // If the item is not a date combo the cast gives null and the callback returns:
                // the settings dialog is still shot, the open calendar is not.
                auto* date = dynamic_cast<CVelDateCombo*>(shown.TitlesPage().item(CVelRpPrintGridTytulyPage::idDate));
                if (!date)
                    return;
                date->SetDate(2006, 3, 15);
                // The calendar is saved as an image of its own between DropDown and CloseUp, while
                // it is open.
                date->DropDown();
                session.save(*date->Calendar(), "grid-date-calendar-open" + suffix);
                date->CloseUp();
            });
        }
        // This dialog works on the report's own columns, through the pointer; the sum options
        // below get a copy of one column.
        CVelRpPrintGridSumowaneDlg summed(&options.m_aColInfo);
        session.shootModal(summed, "grid-summed-columns" + suffix, [look](ui::Dialog& dialog) { Look(dialog, look); });
        PRINT_GRID_COL_INFO column = options.m_aColInfo[3];
        CVelRpPrintGridOpcjeSumyDlg sumOptions(&column, static_cast<int>(options.m_aColInfo.size()));
        session.shootModal(sumOptions, "grid-sum-options" + suffix, [look](ui::Dialog& dialog) { Look(dialog, look); });
        CVelRpPrintGridRamkiDlg frames(frameOuter | frameInnerVertical, frameAll, frameAll);
        session.shootModal(frames, "grid-frames" + suffix, [look](ui::Dialog& dialog) { Look(dialog, look); });
    }

    // Fitted to the paper, then spread over two pages across.
    for (const auto& [fit, file] : std::vector<std::pair<int, const char*>>{{1, "grid-preview-fitted.png"}, {2, "grid-preview-spread.png"}}) {
        options.m_nFitTo = fit;
        // Starts at 1, so Lp keeps its width. For the spread, four columns of 70 mm make 280 mm,
        // more than one page holds; for the fitted pass each width is assigned back to itself.
        for (std::size_t c = 1; c < options.m_aColInfo.size(); ++c)
            options.m_aColInfo[c].m_nWidth = fit == 2 ? 70 : options.m_aColInfo[c].m_nWidth;
        if (!Generate(*report))
            return 1;
        CVelRpPreviewDlg preview;
        preview.SetRepMan(report.get());
        session.shootModal(preview, file, [](ui::Dialog& dialog) {
            auto& shown = static_cast<CVelRpPreviewDlg&>(dialog);
            shown.resize(900, 700);
            // Zooms out step by step until the zoom is 60 or less.
            while (shown.GetZoom() > 60)
                shown.DoZoomout();
        });
        // The second preview opens on the report generated just above, without generating again,
        // and moves one page on.
        if (fit == 2) {
            CVelRpPreviewDlg second;
            second.SetRepMan(report.get());
            session.shootModal(second, "grid-preview-spread-2.png", [](ui::Dialog& dialog) {
                auto& shown = static_cast<CVelRpPreviewDlg&>(dialog);
                shown.resize(900, 700);
                while (shown.GetZoom() > 60)
                    shown.DoZoomout();
                shown.OnPreviewNext();
            });
        }
    }
    return session.status();
}
