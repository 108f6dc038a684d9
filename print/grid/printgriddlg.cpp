#include "print/grid/printgriddlg.h"

#include "controls/core/windowhelpers.h"
#include "platform/ui/messagebox.h"
#include "print/grid/gridsettings.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>

namespace qx::print {

namespace {

std::string g_reportPath;

} // namespace

CVelRpPrintGridDlg::CVelRpPrintGridDlg(QWidget* parent) : CVelRpPrintDlg(kTemplate, parent)
{
    ui::DialogTemplate layout = dialogTemplate();
    layout.caption = "Wydruk listy";
    layout.size.setHeight(std::max(layout.size.height(), 140));
    layout.items.push_back({"Button", "&Ustawienia ...", idSettings, {209, 96, 50, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP});
    layout.items.push_back(
        {"Button", "Przywróć ustawienia z listy", idRestore, {150, 114, 109, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP});
    setDialogTemplate(std::move(layout));
    onControl(idSettings, BN_CLICKED, [this] { OnVelrpUstawieniaInne(); });
    onControl(idRestore, BN_CLICKED, [this] { OnRestoreUstawienia(); });
}

void CVelRpPrintGridDlg::SetReportPath(const char* path)
{
    g_reportPath = path ? path : "";
}

const std::string& CVelRpPrintGridDlg::GetReportPath()
{
    return g_reportPath;
}

void CVelRpPrintGridDlg::SetOrientation(int orientation)
{
    if (PrinterSettings* settings = AllocDevMode())
        settings->orientation = orientation;
}

bool CVelRpPrintGridDlg::onInitDialog()
{
    // The program's main window, whichever window the list is printed from.
    if (m_strMsg.empty())
        if (const QWidget* main = controls::ApplicationMainWindow())
            m_strMsg = main->windowTitle().toStdString();
    CVelRpReportGridBase* report = GridReport();
    if (report) {
        // A column printed as text is never summed.
        for (PRINT_GRID_COL_INFO& column : report->m_Params.m_aColInfo)
            if (KindOfType(column.m_nDataType) == ColumnKind::text)
                column.m_bSumowana = column.m_bSumowalna = 0;
    }
    CVelRpPrintDlg::onInitDialog();
    if (report) {
        if (auto* printers = qobject_cast<QComboBox*>(item(idPrinters)); printers && !report->m_strDialogPrinter.empty()) {
            const int found = printers->findText(QString::fromStdString(report->m_strDialogPrinter), Qt::MatchFixedString);
            if (found >= 0) {
                printers->setCurrentIndex(found);
                m_strPrinter = report->m_strDialogPrinter;
            }
        }
        m_bWydrukTekstowy = report->m_bDialogTextPrintout;
        if (auto* box = qobject_cast<QAbstractButton*>(item(idTextPrintout)))
            box->setChecked(m_bWydrukTekstowy != 0);
    }
    m_bRpPrepared = false;
    return true;
}

int CVelRpPrintGridDlg::OnPrePreparePrinting()
{
    // The choices the user made come back when the dialog opens again on the same report.
    if (CVelRpReportGridBase* report = GridReport()) {
        report->m_strDialogPrinter = m_strPrinter;
        report->m_bDialogTextPrintout = m_bWydrukTekstowy;
    }
    return CVelRpPrintDlg::OnPrePreparePrinting();
}

int CVelRpPrintGridDlg::OnPreparePrinting()
{
    CVelRpReport* report = GetRpReport();
    if (!report)
        return CVelRpPrintDlg::OnPreparePrinting();
    // The modules folder is passed as it is; the process's current folder is never changed.
    report->GetInterpreter()->SetDefaultModulesPath(report::ov_string(g_reportPath.c_str()));
    if (const PrinterSettings* settings = GetPrinterSettings()) {
        report::CReport& definition = report->GetReport();
        if (settings->orientation == PrinterSettings::kPortrait) {
            definition.portrait = 1;
        } else if (settings->orientation == PrinterSettings::kLandscape) {
            std::swap(definition.page.width, definition.page.height);
            definition.portrait = 0;
        }
    }
    return CVelRpPrintDlg::OnPreparePrinting();
}

void CVelRpPrintGridDlg::OnVelrpUstawieniaInne()
{
    CVelRpReportGridBase* report = GridReport();
    if (!report)
        return;
    // The pages write while the user works: only a copy is handed to them.
    PRINT_GRID_PARAMS copy(report->m_Params);
    CVelRpPrintGridUstawieniaDlg settings(&copy, report->GetGrid(), report->GetGridType(), report->GetNumericFlags(),
                                          report->GetCurrencyFlags(), report->GetTotalsFlags(), this);
    if (settings.doModal() == IDOK) {
        report->m_Params = copy;
        m_bRpPrepared = false;
    }
}

void CVelRpPrintGridDlg::OnRestoreUstawienia()
{
    if (CVelRpReportGridBase* report = GridReport()) {
        report->SetViewFromGrid();
        // Pages prepared from the options before the restore no longer show them.
        m_bRpPrepared = false;
    }
}

} // namespace qx::print
