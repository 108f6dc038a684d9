/*
 * Chooses the printer, keeps its settings and makes or drops the device a print goes to.
 * OnGetPrinterDC settles the printer name, brings the settings block in line with it through
 * AllocDevMode and lets CreatePrinterDC pick a PDF, raw text or graphic device. ReadyPdfFile asks
 * for the file a PDF print still lacks and drops a device made without it, so a new one has to be
 * fetched afterwards. The functions that return an int also leave that result in m_nDlgError, 0
 * for success.
 */
#include "platform/base/error.h"
#include "print/engine/printdlg.h"

#include "platform/ui/savefiledialog.h"
#include "platform/ui/window.h"
#include "print/engine/printersettingsdlg.h"
#include <QtCore/QDebug>
#include <QtWidgets/QComboBox>

#include <algorithm>

namespace qx::print {

// Prepending turns the spooler's order round and the PDF choice goes last: A, B, C become C, B, A,
// PDF. The list therefore has at least one entry even without a printer. Items are added to what
// the combo already holds.
void CVelRpPrintDlg::AddPrinterChoices(QComboBox* combo, const std::vector<std::string>& spooler)
{
    QStringList names;
    for (const std::string& name : spooler)
        names.prepend(QString::fromStdString(name));
    names.append(QString::fromUtf8(kPdfPrinter));
    combo->addItems(names);
}

void CVelRpPrintDlg::FillSystemPrintersCombo(QComboBox* combo)
{
    if (!combo)
        combo = m_cbPrinters;
    if (!combo)
        return;
    // Filling the list and choosing the default are not the user's choice, so handlers of the
    // combo's signals must not run.
    const QSignalBlocker quiet(combo);
    AddPrinterChoices(combo);
    const int found = combo->findText(QString::fromStdString(DefaultPrinterName()), Qt::MatchExactly);
    combo->setCurrentIndex(found >= 0 ? found : 0);
}

// Returns the dialog's own block, not a copy. The number of copies is refreshed on each call,
// while collation and orientation last until the name changes.
PrinterSettings* CVelRpPrintDlg::AllocDevMode()
{
    const std::string name = m_strPrinter.substr(0, PrinterSettings::kMaxNameLength);
    // The settings stay while the printer does; another printer starts from fresh ones.
    if (!m_hDevMode || m_hDevMode->deviceName.substr(0, 31) != name.substr(0, 31)) {
        m_hDevMode.emplace();
        m_hDevMode->deviceName = name;
        m_hDevMode->collateSet = !(m_nFlags & flagImmediate);
        m_hDevMode->collate = true;
    }
    m_hDevMode->copies = m_nCopies;
    return &*m_hDevMode;
}

const std::vector<char>* CVelRpPrintDlg::AllocDevNames(const char* driver, const char* device, const char* output)
{
    const std::string names[] = {driver ? driver : "", device ? device : "", output ? output : ""};
    // The block starts with four 16-bit words, low byte first: the offsets of the three strings
    // and a last word left at 0. Each offset is the block's size just before its string is added.
    // For "", "Biuro" and "" they are 8, 9 and 15, and the block ends up 16 bytes long.
    std::vector<char> block(8);
    const auto word = [&](std::size_t at, std::size_t value) {
        block[at] = static_cast<char>(value & 0xFF);
        block[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    for (std::size_t i = 0; i < 3; ++i) {
        word(2 * i, block.size());
        block.insert(block.end(), names[i].begin(), names[i].end());
        block.push_back('\0');
    }
    m_hDevNames = std::move(block);
    return &*m_hDevNames;
}

void CVelRpPrintDlg::OnVelRpPrinterSettings()
{
    if (!UpdateData(true))
        return;
    PrinterSettings* settings = AllocDevMode();
    AllocDevNames("", m_strPrinter.c_str(), "");
    CVelRpPrinterSettingsDlg dialog(this);
    dialog.printer = m_strPrinter;
    dialog.pageFrom = m_nPageFrom;
    dialog.pageTo = m_nPageTo;
    // Brought into the range that the settings dialog accepts on OK.
    dialog.copies = std::clamp(m_nCopies, 1, 99);
    dialog.collate = settings->collate;
    dialog.offerCollate = !(m_nFlags & flagImmediate);
    dialog.landscape = settings->orientation == PrinterSettings::kLandscape;
    if (dialog.doModal() == IDOK) {
        m_bRpPrepared = false;
        m_strPrinter = dialog.printer;
        // Another printer may have been chosen, which replaces the block, so collation and
        // orientation are written only after this call. It also still copies the old m_nCopies,
        // hence the second assignment of copies below.
        settings = AllocDevMode();
        m_nPageFrom = dialog.pageFrom;
        m_nPageTo = dialog.pageTo;
        m_nCopies = dialog.copies;
        settings->copies = m_nCopies;
        settings->collate = dialog.collate;
        settings->orientation = dialog.landscape ? PrinterSettings::kLandscape : PrinterSettings::kPortrait;
        UpdateData(false);
    }
    m_nDlgError = 0;
}

std::unique_ptr<report::CDC> CVelRpPrintDlg::CreatePrinterDC(const std::string& printer, bool text)
{
    // Tested before the lookup, because the PDF choice is added by this dialog and is not a name
    // from the print system. Text mode makes no difference to it.
    if (printer == kPdfPrinter)
        return std::make_unique<report::CPdfDC>(m_strPdfFile);
    const std::vector<std::string> names = PrinterNames();
    if (std::find(names.begin(), names.end(), printer) == names.end()) {
        qWarning("Wydruk: system nie zna drukarki %s", printer.c_str());
        return nullptr;
    }
    if (text)
        return std::make_unique<CRawPrinterDC>(printer);
    return std::make_unique<CPrinterDC>(printer, GetPrinterSettings());
}

int CVelRpPrintDlg::OnGetPrinterDC()
{
    m_dcPrinter.reset();
    if ((m_nFlags & flagDefaultPrinter) && m_strPrinter.empty()) {
        m_strPrinter = DefaultPrinterName();
        if (m_strPrinter.empty())
            return m_nDlgError = errNoDefaultPrinter;
    }
    AllocDevMode();
    m_dcPrinter = CreatePrinterDC(m_strPrinter, m_bWydrukTekstowy != 0);
    if (!m_dcPrinter)
        return m_nDlgError = errPrinter;
    return m_nDlgError = 0;
}

int CVelRpPrintDlg::ReadyPdfFile()
{
    if (m_nWydrukDo != 0 || m_strPrinter != kPdfPrinter || !m_strPdfFile.empty())
        return m_nDlgError = 0;
    QWidget* owner = isCreated() ? this : parentWidget();
    if (!owner) {
        qWarning("Wydruk: bez okna nie można wskazać pliku PDF dla %s", m_strMsg.c_str());
        return m_nDlgError = errPrinter;
    }
    m_strPdfFile = ui::chooseSaveFile(owner, QStringLiteral("Zapisz wydruk jako PDF"), QString(),
                                      QStringLiteral("Dokumenty PDF (*.pdf)"))
                       .toStdString();
    if (m_strPdfFile.empty())
        return m_nDlgError = errCancelled;
    // A device made for a preview has no file; the one made for printing gets it.
    OnReleasePrinterDC();
    return m_nDlgError = 0;
}

int CVelRpPrintDlg::OnReleasePrinterDC()
{
    // Detach the report before the device is destroyed, or it would keep a dangling pointer. A
    // report that draws on some other device keeps that one.
    if (m_pRpReport && m_pRpReport->GetDC() == m_dcPrinter.get())
        m_pRpReport->SetDC(nullptr);
    m_dcPrinter.reset();
    return m_nDlgError = 0;
}

} // namespace qx::print
