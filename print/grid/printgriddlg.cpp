/*
 * Extends the general print dialog for list printouts with its own layout, two extra buttons and
 * choices that are kept in the report. onInitDialog loads the remembered printer and text switch
 * into the controls, and DoDataExchange stores them back on save. The two buttons change the
 * report's options and clear m_bRpPrepared, so that pages are prepared again from the new values.
 * OnPreparePrinting sets the module path, orientation and current folder before the base class
 * does its part. When the report is not a CVelRpReportGridBase, GridReport returns null and the
 * steps that need one are skipped.
 */
#include "print/grid/printgriddlg.h"

#include "controls/core/windowhelpers.h"
#include "platform/ui/messagebox.h"
#include "print/engine/dialogcontrols.h"
#include "print/grid/gridsettings.h"
#include "platform/ui/updown.h"

#include <QtCore/QDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>

namespace qx::print {

std::string CVelRpPrintGridDlg::m_strReportPath;

namespace {

// The dialog's own layout: the print dialog's rows in their places, no help button, and the two
// buttons of list printouts.
ui::DialogTemplate PrintGridTemplate()
{
    using C = CVelRpPrintDlg;
    // Controls shared with the general dialog keep the ids of CVelRpPrintDlg. Their order matters:
    // UDS_AUTOBUDDY attaches the spin control to the control just before it, so it has to follow
    // the copies edit, and WS_GROUP starts a new group, which keeps the two target radio buttons
    // together. The last "Drukarka:" label has WS_CHILD without WS_VISIBLE and so starts hidden.
    return ui::DialogTemplate{
        "Wydruk listy",
        {266, 205},
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        8,
        {
            {"Static", "Nazwa wydruku", C::idMessage, {7, 7, 160, 8}, kChild},
            {"Button", "Dr&ukarka:", C::idToPrinter, {7, 23, 48, 10}, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
            {"Button", "P&lik:", C::idToFile, {7, 39, 29, 10}, kTab | BS_AUTORADIOBUTTON},
            {"ComboBox", "", C::idPrinters, {59, 22, 134, 55}, kTab | WS_GROUP | CBS_DROPDOWNLIST | CBS_SORT},
            {"Edit", "", C::idFile, {59, 38, 120, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
            {"Button", "...", C::idChooseFile, {179, 38, 14, 14}, kTab},
            {"Static", "&Strony od:", C::idPagesLabel, {7, 58, 33, 8}, kChild},
            // A one-line edit aligns its digits right by itself: no multi-line edit is needed for it.
            {"Edit", "", C::idPageFrom, {59, 55, 40, 14}, kTab | WS_BORDER | ES_RIGHT | ES_NUMBER},
            {"Static", "do:", C::idToLabel, {103, 58, 11, 8}, kChild},
            {"Edit", "", C::idPageTo, {121, 55, 40, 14}, kTab | WS_BORDER | ES_RIGHT | ES_NUMBER},
            {"Static", "Liczba &kopii:", C::idCopiesLabel, {7, 78, 40, 8}, kChild},
            {"Edit", "", C::idCopies, {59, 76, 35, 14}, kTab | WS_BORDER | ES_RIGHT | ES_NUMBER | ES_AUTOHSCROLL},
            {"msctls_updown32", "", C::idCopiesSpin, {97, 76, 11, 14},
             kChild | ui::UDS_AUTOBUDDY | ui::UDS_SETBUDDYINT | ui::UDS_ALIGNRIGHT | ui::UDS_ARROWKEYS},
            {"Button", "Wydruk &tekstowy", C::idTextPrintout, {7, 122, 71, 10}, kTab | BS_AUTOCHECKBOX},
            {"Static", "&Data wydruku:", C::idDateLabel, {6, 156, 50, 8}, kChild},
            {"Edit", "", C::idDate, {58, 191, 60, 14}, kTab | WS_BORDER | ES_AUTOHSCROLL},
            {"Button", "&Drukuj", C::idPrint, {209, 4, 50, 14}, kTab | BS_DEFPUSHBUTTON},
            {"Button", "&Podgląd", C::idPreview, {209, 23, 50, 14}, kTab},
            {"Button", "Anuluj", IDCANCEL, {209, 42, 50, 14}, kTab},
            {"Button", "D&rukarka...", C::idPrinterSettings, {209, 61, 50, 14}, kTab},
            {"Button", "&Ustawienia ...", CVelRpPrintGridDlg::idSettings, {209, 80, 50, 14}, kTab},
            {"Static", "Drukarka:", C::idSingleTarget, {214, 197, 43, 8}, WS_CHILD},
            {"Button", "Przywróć ustawienia z listy", CVelRpPrintGridDlg::idRestore, {160, 99, 99, 14}, kTab | BS_MULTILINE},
        }};
}

} // namespace

CVelRpPrintGridDlg::CVelRpPrintGridDlg(QWidget* parent) : CVelRpPrintDlg(kTemplate, parent)
{
    // The base constructor was given kTemplate; this puts the list layout in its place before the
    // dialog is shown.
    setDialogTemplate(PrintGridTemplate());
    onControl(idSettings, BN_CLICKED, [this] { OnVelrpUstawieniaInne(); });
    onControl(idRestore, BN_CLICKED, [this] { OnRestoreUstawienia(); });
}

void CVelRpPrintGridDlg::SetReportPath(const char* path)
{
    m_strReportPath = path ? path : "";
    // "/opt/m" becomes "/opt/m/", while "/opt/m/" stays as it is and a null or empty path stays
    // empty.
    if (!m_strReportPath.empty() && m_strReportPath.back() != '/')
        m_strReportPath += '/';
}

const std::string& CVelRpPrintGridDlg::GetReportPath()
{
    return m_strReportPath;
}

bool CVelRpPrintGridDlg::onInitDialog()
{
    // The program's main window, whichever window the list is printed from.
    if (m_strMsg.empty())
        if (const QWidget* main = controls::ApplicationMainWindow())
            m_strMsg = main->windowTitle().toStdString();
    CVelRpReportGridBase* report = GridReport();
    if (report) {
        // A column of type 200 is printed as text and never summed.
        for (PRINT_GRID_COL_INFO& column : report->m_Params.m_aColInfo)
            if (column.m_nDataType == ado::adVarChar)
                column.m_bSumowana = column.m_bSumowalna = 0;
    }
    // The base call stands between two halves: the column flags are settled before it, and the
    // printer list is searched after it, once the base has set up the controls.
    CVelRpPrintDlg::onInitDialog();
    if (report) {
        if (auto* printers = qobject_cast<QComboBox*>(item(idPrinters)); printers && !report->m_strDialogPrinter.empty()) {
            // MatchFixedString ignores case. A remembered printer that is no longer listed gives
            // -1, and the choice made by the base class stays.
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

bool CVelRpPrintGridDlg::DoDataExchange(bool save)
{
    // When the base call fails, nothing is stored in the report.
    if (!CVelRpPrintDlg::DoDataExchange(save))
        return false;
    // The choices the user made come back when the dialog opens again on the same report.
    if (CVelRpReportGridBase* report = GridReport(); report && save) {
        report->m_strDialogPrinter = m_strPrinter;
        report->m_bDialogTextPrintout = m_bWydrukTekstowy;
    }
    return true;
}

int CVelRpPrintGridDlg::OnPreparePrinting()
{
    CVelRpReport* report = GetRpReport();
    if (!report)
        return CVelRpPrintDlg::OnPreparePrinting();
    report->GetInterpreter()->SetDefaultModulesPath(report::ov_string((m_strReportPath + '/').c_str()));
    if (const PrinterSettings* settings = GetPrinterSettings()) {
        report::CReport& definition = report->GetReport();
        // An orientation that is neither of the two leaves the page as the definition has it.
        // Landscape exchanges the sides, so 210 by 297 becomes 297 by 210.
        if (settings->orientation == PrinterSettings::kPortrait) {
            definition.portrait = 1;
        } else if (settings->orientation == PrinterSettings::kLandscape) {
            std::swap(definition.page.width, definition.page.height);
            definition.portrait = 0;
        }
    }
    // Files the template names by a relative path are found beside it.
    const std::size_t folderEnd = m_strRpFileName.rfind('/');
    // "/home/u/Grid.hdr" gives "/home/u". The current folder is that of the whole process, and it
    // is set before the base call so that it already holds while the report is prepared.
    QDir::setCurrent(QString::fromStdString(folderEnd == std::string::npos ? std::string() : m_strRpFileName.substr(0, folderEnd)));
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
                                          report->GetCurrencyFlags(), report->GetTotalsFlags(), nullptr);
    // Cancel drops the copy, so the report and its prepared pages stay as they were. OK takes over
    // the whole set at once and calls for a new preparation.
    if (settings.doModal() == IDOK) {
        report->m_Params = copy;
        m_bRpPrepared = false;
    }
}

void CVelRpPrintGridDlg::OnRestoreUstawienia()
{
    if (CVelRpReportGridBase* report = GridReport()) {
        // This acts on the report at once, without a copy: choosing "Anuluj" afterwards does not
        // bring the earlier options back.
        report->SetViewFromGrid();
        // Pages prepared from the options before the restore no longer show them.
        m_bRpPrepared = false;
    }
}

} // namespace qx::print
