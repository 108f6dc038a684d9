/*
 * Collects the print choices, has the report generate its pages and then prints or previews them.
 * UpdateData moves the choices into members; OnPrepareFolimar loads and generates the report and
 * OnPrintPreparedPages sends out the kept pages, while OnPrintImmediately does both in one go.
 * Kept pages are reused while m_bRpPrepared holds, so a handler that changes their content must
 * clear it. The outcome of a step stands in m_nDlgError, which the error messages read. During a
 * run the report calls back with a record on the running method's stack, so it must be detached
 * before that method ends.
 */
#include "print/engine/printdlg.h"

#include "controls/dialogs/exchange_messages.h"
#include "controls/dialogs/flgdialog.h"
#include "platform/base/format.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "print/engine/dialogcontrols.h"
#include "print/engine/previewdlg.h"
#include "print/engine/progressdlg.h"
#include "print/engine/velcurrency.h"
#include "platform/ui/message.h"
#include "platform/ui/savefiledialog.h"
#include "platform/ui/updown.h"

#include <QtCore/QDebug>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qx::print {

using report::ov_string;

namespace {

// The spinner offers 0 to 10 copies; a number typed into the field is taken as it stands.
constexpr int kSpinnerCopies = 10;

} // namespace

// GetErrorMsg indexes this with errSettings - code, so the order follows the falling error codes
// and must be kept. The second text has two places marked %s, for the printer's name and then the
// cause, which GetErrorMsg replaces itself, without a format function.
const char* const CVelRpPrintDlg::g_pchErrMsg[7] = {
    "Nie mogę zainicjować ustawień drukarki do zmiany.",
    "Nie mogę przygotować drukarki o nazwie '%s' do wydruku. Przy próbie przygotowania drukarki do wydruku wystąpił "
    "błąd:\r\n\t%sProszę się upewnić, że wskazana drukarka jest właściwie zainstalowana, podłączona do komputera i "
    "włączana.",
    "Nie mogę przygotować drukarki do wydruku. Proszę się upewnić, że w systemie istnieje zainstalowana, domyślna "
    "drukarka i że jest ona podłączona do komputera i włączana.",
    "Nie mogę przygotować mechanizmu wydruków.",
    "Nie mogę wczytać pliku raportu (wzoru wydruku).",
    "Nie mogę wydrukować raportu.",
    "Nie wybrano pliku PDF. Nic nie zostało wydrukowane.",
};

namespace {

// UDS_AUTOBUDDY pairs the spinner with the control just before it in the template, so it has to
// stay right after the copies field.
constexpr DWORD kSpinner =
    kChild | ui::UDS_AUTOBUDDY | ui::UDS_SETBUDDYINT | ui::UDS_ALIGNRIGHT | ui::UDS_ARROWKEYS;

// Without the date its label and edit are still made, only without WS_VISIBLE, so the data
// exchange finds the edit and reads the date from it as usual.
ui::DialogTemplate PrintTemplate(int templateId)
{
    const bool date = templateId != CVelRpPrintDlg::kTemplateWithoutDate;
    using C = CVelRpPrintDlg;
    return ui::DialogTemplate{
        "Wydruk",
        {266, 132},
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        8,
        {
            {"Static", "Nazwa wydruku", C::idMessage, {7, 7, 160, 8}, kChild},
            {"Button", "Dr&ukarka:", C::idToPrinter, {7, 22, 48, 10}, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
            {"Button", "P&lik:", C::idToFile, {7, 38, 29, 10}, kTab | BS_AUTORADIOBUTTON},
            {"ComboBox", "", C::idPrinters, {60, 21, 134, 55}, kTab | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL},
            {"Edit", "", C::idFile, {60, 37, 120, 12}, kTab | WS_BORDER | ES_AUTOHSCROLL},
            {"Button", "...", C::idChooseFile, {180, 37, 14, 14}, kTab},
            {"Static", "&Strony od:", C::idPagesLabel, {7, 58, 33, 8}, kChild},
            {"Edit", "", C::idPageFrom, {60, 55, 40, 14}, kTab | WS_BORDER | ES_RIGHT | ES_NUMBER},
            {"Static", "do:", C::idToLabel, {104, 58, 11, 8}, kChild},
            {"Edit", "", C::idPageTo, {121, 55, 40, 14}, kTab | WS_BORDER | ES_RIGHT | ES_NUMBER},
            {"Static", "Liczba &kopii:", C::idCopiesLabel, {7, 77, 40, 8}, kChild},
            {"Edit", "", C::idCopies, {60, 75, 35, 14}, kTab | WS_BORDER | ES_RIGHT | ES_NUMBER},
            {"msctls_updown32", "", C::idCopiesSpin, {98, 75, 11, 14}, kSpinner},
            {"Button", "Wydruk &tekstowy", C::idTextPrintout, {7, 94, 71, 10}, kTab | BS_AUTOCHECKBOX},
            {"Static", "D&ata wydruku:", C::idDateLabel, {7, 112, date ? 47 : 53, 8}, date ? kChild : WS_CHILD},
            {"Edit", "", C::idDate, {60, 111, 60, 14}, (date ? kTab : WS_CHILD | WS_TABSTOP) | WS_BORDER},
            {"Button", "&Drukuj", C::idPrint, {209, 7, 50, 14}, kTab | BS_DEFPUSHBUTTON},
            {"Button", "&Podgląd", C::idPreview, {209, 24, 50, 14}, kTab},
            {"Button", "Anuluj", IDCANCEL, {209, 42, 50, 14}, kTab},
            {"Button", "D&rukarka...", C::idPrinterSettings, {209, 60, 50, 14}, kTab},
            {"Static", "Drukarka:", C::idSingleTarget, {151, 117, 43, 8}, WS_CHILD},
            {"Button", "Pomoc", C::idHelp, {209, 78, 50, 14}, kTab},
        }};
}

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Each row joins a flag with the controls that belong to it. The fifth number is how many control
// ids the end of the row really holds, the rest being 0: 2 for the printer, 3 for the file, 4 for
// the pages. It has to change with the ids.
const ControlTable CVelRpPrintDlg::idCtrlDefault = {{
    {flagPrinter, 1, ~0u, ~0u, 2, idMessage, idToPrinter, idPrinters, 0, 0},
    {flagFile, 1, ~0u, ~0u, 3, idPrinters, idToFile, idFile, idChooseFile, 0},
    {flagPages, 1, ~0u, ~0u, 4, idFile, idPagesLabel, idPageFrom, idToLabel, idPageTo},
    {flagCopies, 1, ~0u, ~0u, 3, idPageFrom, idCopiesLabel, idCopies, idCopiesSpin, 0},
    {flagTextPrintout, 1, ~0u, ~0u, 1, idCopies, idTextPrintout, 0, 0, 0},
    {flagDate, 0, ~0u, ~0u, 2, idTextPrintout, idDateLabel, idDate, 0, 0},
    {flagPrintButton, 1, ~1u, ~1u, 1, 0, idPrint, 0, 0, 0},
    {flagPreviewButton, 1, ~1u, ~1u, 1, idPrint, idPreview, 0, 0, 0},
    {flagPrinterButton, 1, ~1u, ~1u, 1, IDCANCEL, idPrinterSettings, 0, 0, 0},
    {0xFFFFFFFFu, 1, ~1u, ~1u, 1, idPrinterSettings, idHelp, 0, 0, 0},
}};

CVelRpPrintDlg::CVelRpPrintDlg(int templateId, QWidget* parent)
    : ui::Dialog(PrintTemplate(templateId), parent), m_dtDataWydruku(GetTodayDate())
{
    RegisterHandlers();
}

CVelRpPrintDlg::~CVelRpPrintDlg()
{
    OnProgressWndDestroy();
    ReleaseReport();
}

// The report lets go of the dialog's devices while both are there to ask.
void CVelRpPrintDlg::ReleaseReport()
{
    // A device that someone else gave the report is left in place.
    if (m_pRpReport && m_pRpReport->GetDC() &&
        (m_pRpReport->GetDC() == m_dcPrinter.get() || m_pRpReport->GetDC() == m_clientDC.get()))
        m_pRpReport->SetDC(nullptr);
    // Only a report made during Prepare is deleted; one passed to SetRpReport stays with its
    // caller.
    if (m_bOwnRpReport)
        delete m_pRpReport;
    m_bOwnRpReport = false;
    m_pRpReport = nullptr;
}

// Takes over the choices, the file names and the printer settings, but not the report, the devices
// or the record of prepared pages. The controls show the new values at the next UpdateData(false).
CVelRpPrintDlg& CVelRpPrintDlg::operator=(const CVelRpPrintDlg& source)
{
    m_strMsg = source.m_strMsg;
    m_bWydrukTekstowy = source.m_bWydrukTekstowy;
    m_strPrinter = source.m_strPrinter;
    m_strPageFrom = source.m_strPageFrom;
    m_strPageTo = source.m_strPageTo;
    m_strPlik = source.m_strPlik;
    m_nCopies = source.m_nCopies;
    m_dtDataWydruku = source.m_dtDataWydruku;
    m_nWydrukDo = source.m_nWydrukDo;
    m_nPageFrom = source.m_nPageFrom;
    m_nPageTo = source.m_nPageTo;
    m_bSavedWydrukTekstowy = source.m_bSavedWydrukTekstowy;
    m_strRpFileName = source.m_strRpFileName;
    m_strDbFileName = source.m_strDbFileName;
    m_hDevMode = source.m_hDevMode;
    return *this;
}

void CVelRpPrintDlg::RegisterHandlers()
{
    onControl(idPrint, BN_CLICKED, [this] { OnVelRpPrint(); });
    onControl(idPreview, BN_CLICKED, [this] { OnVelRpPreview(); });
    onControl(idPrinterSettings, BN_CLICKED, [this] { OnVelRpPrinterSettings(); });
    onControl(idTextPrintout, BN_CLICKED, [this] { OnVelRpWydrukTekstowy(); });
    onControl(idDate, EN_CHANGE, [this] { OnVelRpDataWydrukuChange(); });
    onControl(idFile, EN_CHANGE, [this] { OnVelRpPlikChanged(); });
    onControl(idToPrinter, BN_CLICKED, [this] { OnVelRpWydrukDo(); });
    onControl(idToFile, BN_CLICKED, [this] { OnVelRpWydrukDo(); });
    onControl(idChooseFile, BN_CLICKED, [this] { OnVelRpPlikWybierz(); });
    onControl(idHelp, BN_CLICKED, [this] { OnHelp(); });
}

// Help as the class library routes it: the dialog first, then its owners, up to the window that
// has help to give.
void CVelRpPrintDlg::OnHelp()
{
    for (QWidget* window = this; window; window = window->parentWidget())
        if (ui::sendMessage(window, controls::WM_COMMANDHELP) != 0)
            return;
    // A dialog made without a parent is owned by the program's main window.
    const ui::Application* application = ui::Application::instance();
    if (!parentWidget() && application && application->mainWindow())
        ui::sendMessage(application->mainWindow(), controls::WM_COMMANDHELP);
}

// The old report is released before the new one is stored. ReleaseReport clears the ownership
// mark, so the new one remains the caller's to delete.
void CVelRpPrintDlg::SetRpReport(CVelRpReport* report)
{
    ReleaseReport();
    m_pRpReport = report;
}

// The limits are kept as expressions in braces: 3 and 7 become {3} and {7}. Prepare puts them into
// the report only under flagRange.
void CVelRpPrintDlg::SetRpRange(long first, long last)
{
    m_strRpRangeFrom = base::format("{%ld}", first);
    m_strRpRangeTo = base::format("{%ld}", last);
}

// Counted from 0, unlike the pages in the fields; a last page of -1 means to the end.
void CVelRpPrintDlg::SetPreviewPages(int first, int last)
{
    m_nPreviewFrom = first;
    m_nPreviewTo = last;
}

void CVelRpPrintDlg::GetPreviewPages(int& first, int& last) const
{
    first = m_nPreviewFrom;
    last = m_nPreviewTo;
}

void CVelRpPrintDlg::SetMsg(const char* text)
{
    m_strMsg = text ? text : "";
    if (auto* label = qobject_cast<QLabel*>(item(idMessage)))
        label->setText(Utf8(m_strMsg));
}

// Code 1 stands for the last error in m_nDlgError. Codes above errSettings belong to the report,
// those from errSettings down to errCancelled are looked up in g_pchErrMsg, and lower ones are
// unknown.
std::string CVelRpPrintDlg::GetErrorMsg(int code) const
{
    if (code == 1)
        code = m_nDlgError;
    if (code > errSettings) {
        if (!m_pRpReport)
            return code == 0 ? "Operacja powiodła się." : "Wystąpił błąd. Operacja nie powiodła się.";
        return m_pRpReport->GetErrorMsg(code);
    }
    if (code < errCancelled)
        return "Wystąpił nieznany błąd (kod " + std::to_string(code) + ").";
    const std::string text = g_pchErrMsg[errSettings - code];
    if (code != errPrinter)
        return text;
    std::string composed = text;
    // The cause goes after the name: a name may hold "%s" itself.
    const std::size_t name = composed.find("%s");
    composed.replace(name, 2, m_strPrinter);
    // The search for the second place starts behind the inserted name: a name of 4 characters put
    // at position p is skipped by searching from p + 4, so a %s inside it stays untouched.
    composed.replace(composed.find("%s", name + m_strPrinter.size()), 2, m_strDlgErrorMsgExt);
    return composed;
}

// The order matters: the flags settle the target before the buttons are set, and the buttons are
// set before OnVelRpWydrukDo, because that reads the target back from them.
bool CVelRpPrintDlg::onInitDialog()
{
    // The print date is a multi-line edit of one line: its text stands at the top, Enter is the
    // dialog's and nothing wraps.
    if (auto* date = qobject_cast<QLineEdit*>(item(idDate))) {
        ui::setWindowStyle(date, ui::windowStyle(date) | ES_MULTILINE | ES_AUTOHSCROLL);
        date->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    UpdateData(false);
    // A printer is taken when the user ends his choice in the list, not when the list is filled.
    if (auto* printers = qobject_cast<QComboBox*>(item(idPrinters)))
        connect(printers, &QComboBox::activated, this, [this] { OnVelRpPrinterSelEndOk(); });
    FillSystemPrintersCombo();
    // A single target offered is the target: a dialog that offers the file alone would otherwise
    // print on the printer whose row it hides.
    if (!(m_nFlags & flagPrinter)) {
        // The file target goes together with the text printout; OnVelRpWydrukDo keeps to the same
        // rule.
        m_bWydrukTekstowy = 1;
        m_nWydrukDo = 1;
    } else if (!(m_nFlags & flagFile)) {
        m_nWydrukDo = 0;
    }
    if (QWidget* spin = item(idCopiesSpin))
        ui::sendMessage(spin, ui::UDM_SETRANGE32, 0, kSpinnerCopies);
    // A label's mnemonic takes the user to the field beside it.
    for (const auto& [label, field] : {std::pair{idPagesLabel, idPageFrom}, std::pair{idCopiesLabel, idCopies},
                                      std::pair{idDateLabel, idDate}})
        if (auto* caption = qobject_cast<QLabel*>(item(label)))
            caption->setBuddy(item(field));
    PrepareDialog(idCtrlDefault);
    m_bSavedWydrukTekstowy = m_bWydrukTekstowy != 0;
    for (const auto& [id, on] : {std::pair{idToPrinter, m_nWydrukDo == 0}, std::pair{idToFile, m_nWydrukDo == 1},
                                 std::pair{idTextPrintout, m_bWydrukTekstowy != 0}})
        if (auto* button = qobject_cast<QAbstractButton*>(item(id)))
            button->setChecked(on);
    OnVelRpWydrukDo();
    // In this mode OnVelRpPrint only ends the dialog with IDOK and prints nothing, hence the other
    // caption.
    if ((m_nFlags & flagOkMode) && item(idPrint))
        static_cast<QAbstractButton*>(item(idPrint))->setText(QStringLiteral("OK"));
    return true;
}

// With save false the members go to the controls, otherwise the controls to the members. Saving
// stops at the first field that cannot be read and answers false; the fields read before it keep
// their new values.
bool CVelRpPrintDlg::DoDataExchange(bool save)
{
    const auto edit = [this](int id) { return qobject_cast<QLineEdit*>(item(id)); };
    const auto button = [this](int id) { return qobject_cast<QAbstractButton*>(item(id)); };
    m_cbPrinters = qobject_cast<QComboBox*>(item(idPrinters));
    if (!save) {
        // A page number of 0 or less shows as an empty field, and an empty field is read back as
        // 0, meaning no limit.
        m_strPageFrom = m_nPageFrom > 0 ? std::to_string(m_nPageFrom) : "";
        m_strPageTo = m_nPageTo > 0 ? std::to_string(m_nPageTo) : "";
        if (auto* label = qobject_cast<QLabel*>(item(idMessage)))
            label->setText(Utf8(m_strMsg));
        if (auto* box = button(idTextPrintout))
            box->setChecked(m_bWydrukTekstowy != 0);
        if (auto* combo = m_cbPrinters.data()) {
            const QSignalBlocker quiet(combo);
            // The first entry that begins with the stored name is chosen, whatever the case of its
            // letters; an empty name fits the first entry.
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemText(i).startsWith(Utf8(m_strPrinter), Qt::CaseInsensitive)) {
                    combo->setCurrentIndex(i);
                    break;
                }
        }
        if (auto* from = edit(idPageFrom))
            from->setText(Utf8(m_strPageFrom));
        if (auto* to = edit(idPageTo))
            to->setText(Utf8(m_strPageTo));
        // Written only when it differs: a change of this field makes the file the target through
        // OnVelRpPlikChanged.
        if (auto* file = edit(idFile); file && file->text() != Utf8(m_strPlik))
            file->setText(Utf8(m_strPlik));
        if (auto* copies = edit(idCopies))
            copies->setText(QString::number(m_nCopies));
        if (auto* date = edit(idDate)) {
            // Without the block, showing the date would count as a change by the user and discard
            // the prepared pages.
            const QSignalBlocker quiet(date);
            date->setText(Utf8(m_dtDataWydruku.format("%d.%m.%Y")));
        }
        if (auto* printer = button(idToPrinter))
            printer->setChecked(m_nWydrukDo == 0);
        if (auto* file = button(idToFile))
            file->setChecked(m_nWydrukDo == 1);
        return true;
    }
    const auto fail = [this](int id, const char* text) {
        ui::messageBox(this, text, ui::programTitle(), MB_ICONEXCLAMATION);
        if (QWidget* control = item(id))
            control->setFocus();
        return false;
    };
    if (auto* copies = edit(idCopies)) {
        bool number = false;
        // An empty or unreadable number is refused, while 0 and numbers above the spinner's 10 are
        // accepted.
        const int value = copies->text().trimmed().toInt(&number);
        if (!number)
            return fail(idCopies, controls::integerMessage);
        m_nCopies = value;
    }
    if (auto* date = edit(idDate)) {
        // Parsed into a local first, so a refused text leaves the old date in place.
        com::OleDateTime parsed;
        if (!parsed.parseDateTime(date->text().toStdString(), VAR_DATEVALUEONLY))
            return fail(idDate, controls::dateMessage);
        m_dtDataWydruku = parsed;
    }
    if (auto* box = button(idTextPrintout))
        m_bWydrukTekstowy = box->isChecked();
    if (m_cbPrinters)
        m_strPrinter = m_cbPrinters->currentText().toStdString();
    if (auto* from = edit(idPageFrom))
        m_strPageFrom = from->text().trimmed().toStdString();
    if (auto* to = edit(idPageTo))
        m_strPageTo = to->text().trimmed().toStdString();
    if (auto* file = edit(idFile))
        m_strPlik = file->text().toStdString();
    if (auto* printer = button(idToPrinter))
        m_nWydrukDo = printer->isChecked() ? 0 : (button(idToFile) && button(idToFile)->isChecked() ? 1 : 0);
    m_nPageFrom = m_strPageFrom.empty() ? 0 : std::atoi(m_strPageFrom.c_str());
    m_nPageTo = m_strPageTo.empty() ? 0 : std::atoi(m_strPageTo.c_str());
    return true;
}

// --- target and text printout ---

void CVelRpPrintDlg::OnVelRpWydrukDo()
{
    if (m_handlingTarget)
        return;
    m_handlingTarget = true;
    const int old = m_nWydrukDo;
    const auto button = [this](int id) { return qobject_cast<QAbstractButton*>(item(id)); };
    if (button(idToPrinter))
        m_nWydrukDo = button(idToPrinter)->isChecked() ? 0 : (button(idToFile) && button(idToFile)->isChecked() ? 1 : 0);
    if (auto* box = button(idTextPrintout))
        m_bWydrukTekstowy = box->isChecked();
    // Remembers the user's own tick while the printer was the target. An unticked box becomes
    // ticked and disabled for the file, and is unticked again on the way back to the printer.
    if (old == 0)
        m_bSavedWydrukTekstowy = m_bWydrukTekstowy != 0;
    if (m_nWydrukDo == 1) {
        // The pages are discarded only when the text mode really changes; with the box already
        // ticked a change of target keeps them.
        if (m_bWydrukTekstowy != 1)
            OnVelRpWydrukTekstowy();
        m_bWydrukTekstowy = 1;
        if (auto* box = button(idTextPrintout))
            box->setEnabled(false);
    } else {
        if ((m_bWydrukTekstowy != 0) != m_bSavedWydrukTekstowy)
            OnVelRpWydrukTekstowy();
        m_bWydrukTekstowy = m_bSavedWydrukTekstowy;
        if (auto* box = button(idTextPrintout))
            box->setEnabled(true);
    }
    if (auto* box = button(idTextPrintout))
        box->setChecked(m_bWydrukTekstowy == 1);
    m_handlingTarget = false;
}

// The kept pages and the counted total both belong to the old mode, so both marks are cleared and
// the next run generates anew.
void CVelRpPrintDlg::OnVelRpWydrukTekstowy()
{
    m_bRpPrepared = false;
    m_bPagesCounted = false;
}

void CVelRpPrintDlg::OnVelRpDataWydrukuChange()
{
    m_bRpPrepared = false;
    m_bPagesCounted = false;
}

void CVelRpPrintDlg::OnVelRpPrinterSelEndOk()
{
    m_bRpPrepared = false;
    m_bPagesCounted = false;
    if (auto* file = qobject_cast<QAbstractButton*>(item(idToFile)))
        file->setChecked(false);
    if (auto* printer = qobject_cast<QAbstractButton*>(item(idToPrinter)))
        printer->setChecked(true);
}

// Editing the file name is taken as choosing the file as target, and OnVelRpWydrukDo then turns
// the text printout on.
void CVelRpPrintDlg::OnVelRpPlikChanged()
{
    if (auto* file = qobject_cast<QAbstractButton*>(item(idToFile)))
        file->setChecked(true);
    if (auto* printer = qobject_cast<QAbstractButton*>(item(idToPrinter)))
        printer->setChecked(false);
    OnVelRpWydrukDo();
}

void CVelRpPrintDlg::OnVelRpPlikWybierz()
{
    auto* file = qobject_cast<QLineEdit*>(item(idFile));
    const QString chosen = ui::chooseSaveFile(this, QStringLiteral("Zapisz jako"), file ? file->text() : QString(),
                                              QStringLiteral("Pliki tekstowe (*.txt);;Wszystkie pliki (*.*)"));
    if (chosen.isEmpty() || !file)
        return;
    file->setText(chosen);
    // setText reports no change when the same name is chosen again, so this call makes sure that
    // the target is switched.
    OnVelRpPlikChanged();
}

// --- print and preview ---

void CVelRpPrintDlg::ShowError(const std::string& text)
{
    ui::messageBox(isCreated() ? this : parentWidget(), text, ui::programTitle(), MB_ICONINFORMATION);
}

// The code decides whether to speak at all and whether to add the file name; the text itself comes
// from m_nDlgError, which must be set before the call. Stops and cancels by the user are passed
// over in silence.
void CVelRpPrintDlg::ShowErrorOf(int code)
{
    if (code == report::kCancelCode || code == CVelRpReport::errStopped || code == errCancelled)
        return;
    std::string text = GetErrorMsg(1);
    if (code == errLoad)
        text += "\nNazwa pliku: " + m_strRpFileName;
    ShowError(text);
}

// Goes from cheap to costly: the fields, the PDF file, the counting pass if asked for, then the
// printing. A failure at any of them leaves the dialog open.
void CVelRpPrintDlg::OnVelRpPrint()
{
    m_nLastAction = 1;
    if (m_nFlags & flagOkMode) {
        if (isCreated() && UpdateData(true))
            endDialog(IDOK);
        return;
    }
    if (isCreated() && !UpdateData(true))
        return;
    // Where the PDF goes is asked before the long work; a cancel leaves everything as it was.
    if (ReadyPdfFile() < 0) {
        ShowErrorOf(m_nDlgError);
        return;
    }
    if (m_nFlags & flagCountPages) {
        // The counting pass generates the report once just to learn its number of pages, which
        // OnPreparePrinting then gives the real run as g_nPagesTotal.
        if (const int result = OnPrepareFolimar(3); result < 0) {
            ShowErrorOf(result);
            return;
        }
    }
    PrintOut();
    // A print the user stopped keeps the dialog open and is told nothing: he stopped it himself.
    if (m_nDlgError < 0) {
        ShowErrorOf(m_nDlgError);
        return;
    }
    if ((m_nFlags & flagCloseAfterPrint) && isCreated())
        endDialog(IDOK);
}

void CVelRpPrintDlg::DoPrintForZelvo()
{
    m_nLastAction = 1;
    if (ReadyPdfFile() >= 0)
        PrintOut();
    if (m_nDlgError < 0 && m_nDlgError != CVelRpReport::errStopped)
        ShowErrorOf(m_nDlgError);
}

void CVelRpPrintDlg::PrintOut()
{
    if (!(m_nFlags & flagImmediate)) {
        // A failed preparation prints nothing. When printing answers success, an error that the
        // report still holds in m_nError is taken over.
        if (OnPrepareFolimar(2) >= 0 && OnPrintPreparedPages() >= 0 && m_pRpReport && m_pRpReport->m_nError < 0)
            m_nDlgError = m_pRpReport->m_nError;
    } else {
        OnPrintImmediately();
    }
}

void CVelRpPrintDlg::OnVelRpPreview()
{
    m_nLastAction = 2;
    if (isCreated() && !UpdateData(true))
        return;
    const int result = OnPrepareFolimar(1);
    // A run stopped by the user still opens the preview with what the report has so far;
    // m_bRpPrepared stays false, so printing generates the pages again.
    if (result < 0 && result != CVelRpReport::errStopped) {
        ShowErrorOf(result);
        return;
    }
    if (RunPreview() == kPrintFromPreview)
        OnVelRpPrint();
}

// Sets just the current report; the preview's onInitDialog puts it into the list. The answer of
// doModal is how the preview's print button reaches OnVelRpPreview.
int CVelRpPrintDlg::RunPreview()
{
    CVelRpPreviewDlg preview(isCreated() ? this : parentWidget());
    preview.SetRepMan(m_pRpReport);
    return preview.doModal();
}

// --- preparing ---

int CVelRpPrintDlg::OnPrePreparePrinting()
{
    // Clears the last error, so that an old one does not outlive a new run.
    return m_nDlgError = 0;
}

int CVelRpPrintDlg::OnCreateFolimar()
{
    m_pRpReport = new CVelRpReport();
    return 0;
}

// The report is detached before the device is destroyed, else it would keep a pointer to a dead
// object.
void CVelRpPrintDlg::ReleaseClientDC()
{
    if (m_pRpReport && m_pRpReport->GetDC() == m_clientDC.get())
        m_pRpReport->SetDC(nullptr);
    m_clientDC.reset();
}

// Gets the report ready up to, but not including, the generating. Mode 1 is for the preview, 2 for
// printing and 3 for counting. The measuring device made here is left to the caller, who must call
// ReleaseClientDC on the way out, also after a failure.
int CVelRpPrintDlg::Prepare(int mode)
{
    if (OnPrePreparePrinting() < 0)
        return m_nDlgError;
    if (!m_pRpReport) {
        int created = -1;
        try {
            created = OnCreateFolimar();
        } catch (const std::exception&) {
            created = -1;
        }
        if (created < 0 || !m_pRpReport)
            return m_nDlgError = errEngine;
        m_bOwnRpReport = true;
    }
    OnPostCreateFolimar();
    m_clientDC = std::make_unique<report::CMeasuringDC>();
    if (m_nWydrukDo == 0 && OnGetPrinterDC() < 0)
        return m_nDlgError;
    m_pRpReport->SetPrinterName(m_strPrinter.c_str());
    if (!m_strDbFileName.empty())
        m_pRpReport->SetDBPath(ov_string(m_strDbFileName.c_str()));
    if (!m_strRpFileName.empty())
        m_pRpReport->SetReportPath(ov_string(m_strRpFileName.c_str()));
    if (!m_pRpReport->LoadReport(ov_string(m_strRpFileName.c_str()))) {
        qWarning("Wydruk: nie można wczytać pliku %s: %s", m_strRpFileName.c_str(), m_pRpReport->GetLoadError().c_str());
        return m_nDlgError = errLoad;
    }
    if (m_nFlags & flagRange) {
        m_pRpReport->GetReport().range.strings[2] = ov_string(m_strRpRangeFrom.c_str());
        m_pRpReport->GetReport().range.strings[3] = ov_string(m_strRpRangeTo.c_str());
    }
    if (mode == 3) {
        // No page lies that far, so the counting pass keeps none and only the number is learned.
        m_pRpReport->SetPreviewRange(INT_MAX, INT_MAX);
    } else if (mode == 2) {
        // The fields count from 1 and the report from 0: pages 3 to 5 become 2 to 4, and an empty
        // field, 0, becomes -1, an open end.
        m_pRpReport->SetPreviewRange(m_nPageFrom - 1, m_nPageTo - 1);
    } else if (mode == 1) {
        m_pRpReport->RemoveVariable("g_nPagesTotal");
        m_pRpReport->SetPreviewRange(m_nPreviewFrom, m_nPreviewTo);
    }
    m_pRpReport->SetTextPrintout(m_bWydrukTekstowy != 0);
    m_pRpReport->SetDC(m_nWydrukDo != 0 || !m_dcPrinter ? m_clientDC.get() : m_dcPrinter.get());
    m_pRpReport->SetPrintingToFile(m_nWydrukDo != 0);
    return 0;
}

// Generates the report unless the pages kept from an earlier run will do. It answers 1 when the
// pages are already counted, 0 on success and a negative code on failure; exceptions from the
// generating go on to the caller after the clean-up.
int CVelRpPrintDlg::OnPrepareFolimar(int mode)
{
    if (mode == 3 && m_bPagesCounted)
        return 1;
    // A preparation that stopped at the preview's last page is no preparation for printing.
    if ((mode == 2 || mode == 3) && m_bRpPrepared && m_nPreviewTo >= 0 && m_pRpReport &&
        m_pRpReport->GetPagesNo() >= m_nPreviewTo + 1)
        m_bRpPrepared = false;
    // Pages kept for another range would print in the place of the pages asked for.
    if (mode == 2 && m_bRpPrepared && !KeepsPages(m_nPageFrom, m_nPageTo))
        m_bRpPrepared = false;
    if (mode == 1 && (m_nFlags & flagPreviewRange)) {
        // Pages 2 to 4 in the fields ask for the preview range 1 to 3. Only a range other than the
        // last one discards the prepared pages.
        const int first = m_nPageFrom - 1;
        const int last = m_nPageTo == -1 ? -1 : m_nPageTo - 1;
        if (m_nPreviewFrom != first || m_nPreviewTo != last) {
            m_nPreviewFrom = first;
            m_nPreviewTo = last;
            m_bRpPrepared = false;
        }
    }
    if (!m_bRpPrepared) {
        if (QGuiApplication::instance())
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The ways out below pass through this: Qt stacks the override cursors, so each one set
        // needs exactly one restore.
        const auto done = [&](int code) {
            ReleaseClientDC();
            if (QGuiApplication::instance())
                QGuiApplication::restoreOverrideCursor();
            return code;
        };
        if (const int set = Prepare(mode); set < 0)
            return done(set);
        if (OnPreparePrinting() < 0)
            return done(m_nDlgError);
        if (m_pRpReport->OnPreparePrinting() < 0 || m_pRpReport->OnBeginPrinting() < 0)
            return done(m_nDlgError = m_pRpReport->m_nError);
        m_pRpReport->GetReport().CheckReport();
        ProgressRecord record;
        // The record's address travels as a long, which therefore has to be as wide as a pointer;
        // PrintProgressCallback turns it back.
        m_pRpReport->SetCallbackFn(PrintProgressCallback, reinterpret_cast<long>(&record), 0);
        // The record lives on this stack: no way out may leave the report calling into it.
        if (OnProgressWndCreate(&record.bCancel, m_strMsg, m_strPrinter, false) < 0 ||
            OnCallbackStructPrepare(record) < 0) {
            OnProgressWndDestroy();
            m_pRpReport->SetCallbackFn(nullptr, 0, 0);
            return done(m_nDlgError = errPrintReport);
        }
        int generated = 0;
        try {
            generated = m_pRpReport->OnGenerate();
        } catch (...) {
            // An error the report lets out (a data table's own) goes on without the record.
            EndProgress();
            done(0);
            throw;
        }
        if (generated < 0) {
            OnProgressWndDestroy();
            m_pRpReport->SetCallbackFn(nullptr, 0, 0);
            // The error is stored after OnProgressWndDestroy, because that sets m_nDlgError to 0.
            return done(m_nDlgError = m_pRpReport->m_nError);
        }
        OnProgressWndDestroy();
        m_pRpReport->SetCallbackFn(nullptr, 0, 0);
        if (m_pRpReport->OnEndPrinting() < 0)
            return done(m_nDlgError = m_pRpReport->m_nError);
        done(0);
    }
    if (mode == 3) {
        m_bPagesCounted = true;
        // Counting kept no pages, so the real run has to generate them.
        m_bRpPrepared = false;
        m_nPagesTotal = m_pRpReport->GetPagesNo();
        m_pRpReport->RemoveVariable("g_nPagesTotal");
        m_pRpReport->SetVariable("g_nPagesTotal", static_cast<long>(m_nPagesTotal), 11);
    } else if (mode == 2) {
        m_nPreviewFrom = 0;
        m_nPreviewTo = -1;
        m_bRpPrepared = true;
        m_keptPages = std::pair(std::max(m_nPageFrom - 1, 0), m_nPageTo - 1);
    } else {
        m_bRpPrepared = true;
        m_keptPages = std::pair(std::max(m_nPreviewFrom, 0), m_nPreviewTo);
    }
    return m_nDlgError = 0;
}

// Tells whether the kept pages cover the pages asked for, which count from 1. With 2 to 4 kept, a
// request for 3 to 5 fits, one for 2 to 5 starts too early, and one with no end (0) does not fit
// unless the pages were kept to the end of the report.
bool CVelRpPrintDlg::KeepsPages(int from, int to) const
{
    if (!m_keptPages || m_keptPages->first > std::max(from - 1, 0))
        return false;
    const int last = m_keptPages->second;
    // A run that ended before the last page it was to keep kept every page to the report's end.
    if (last < 0 || (m_pRpReport && m_pRpReport->GetPagesNo() < last + 1))
        return true;
    return to >= 1 && to - 1 <= last;
}

// The print date reaches the report as a variable, and the cell with the alias gets an expression
// that reads it; without flagDateIntoReport that cell's expression is emptied.
int CVelRpPrintDlg::OnPreparePrinting()
{
    if (!m_strDateCellAlias.empty()) {
        if (m_nFlags & flagDateIntoReport) {
            m_pRpReport->SetVariable("admVelRpPrintDate", m_dtDataWydruku, 11);
            m_pRpReport->SetCellsExprByAlias(m_strDateCellAlias.c_str(), "{ admVelRpPrintDate }");
        } else {
            m_pRpReport->SetCellsExprByAlias(m_strDateCellAlias.c_str(), "");
        }
    }
    if (m_nFlags & flagCountPages) {
        m_pRpReport->RemoveVariable("g_nPagesTotal");
        m_pRpReport->SetVariable("g_nPagesTotal", static_cast<long>(m_nPagesTotal), 10);
    }
    return m_nDlgError = 0;
}

int CVelRpPrintDlg::OnPrintPreparedPages()
{
    // The PDF entry's device of a preview had no file: printing makes the one that writes it.
    if (m_nWydrukDo == 0 && !m_dcPrinter && OnGetPrinterDC() < 0)
        return m_nDlgError;
    ProgressRecord record;
    m_pRpReport->SetCallbackFn(PrintProgressCallback, reinterpret_cast<long>(&record), 0);
    OnProgressWndCreate(&record.bCancel, m_strMsg, m_strPrinter, true);
    OnCallbackStructPrepare(record);
    int result = 0;
    if (m_nWydrukDo == 1) {
        result = m_pRpReport->PrintPreparedPages(m_strPlik.c_str(), m_nPageFrom, m_nPageTo);
    } else {
        const bool collate = m_hDevMode && m_hDevMode->collate;
        result = m_pRpReport->PrintPreparedPages(m_dcPrinter.get(), m_strMsg.c_str(), m_nPageFrom, m_nPageTo,
                                                 m_nCopies, collate, m_strPrinter.c_str(), GetPrinterSettings());
    }
    OnProgressWndDestroy();
    m_pRpReport->SetCallbackFn(nullptr, 0, 0);
    // A positive result counts as success. It is stored last, since OnProgressWndDestroy clears
    // the error.
    return m_nDlgError = result < 0 ? result : 0;
}

// Generates and prints in one go and keeps no pages for later, so each copy is a full run of its
// own and the report is told to print 1 copy.
int CVelRpPrintDlg::OnPrintImmediately()
{
    if (QGuiApplication::instance())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor()
        {
            if (QGuiApplication::instance())
                QGuiApplication::restoreOverrideCursor();
        }
    } cursor;
    // A printer gets one pass per copy, so 0 copies print nothing and still succeed; a file gets
    // exactly one pass.
    for (int pass = 0; (m_nWydrukDo == 0 && pass < m_nCopies) || (m_nWydrukDo != 0 && pass == 0); ++pass) {
        m_bRpPrepared = false;
        if (const int set = Prepare(2); set < 0) {
            ReleaseClientDC();
            return set;
        }
        m_pRpReport->SetPreviewRange(m_nPageFrom - 1, m_nPageTo - 1);
        ProgressRecord record;
        if (OnPreparePrinting() < 0) {
            ReleaseClientDC();
            return m_nDlgError;
        }
        if (m_pRpReport->OnPreparePrinting() < 0 || m_pRpReport->OnBeginPrinting() < 0) {
            ReleaseClientDC();
            return m_nDlgError = m_pRpReport->m_nError;
        }
        m_pRpReport->GetReport().CheckReport();
        m_pRpReport->SetCallbackFn(PrintProgressCallback, reinterpret_cast<long>(&record), 0);
        if (OnProgressWndCreate(&record.bCancel, m_strMsg, m_strPrinter, false) < 0 ||
            OnCallbackStructPrepare(record) < 0) {
            OnProgressWndDestroy();
            m_pRpReport->SetCallbackFn(nullptr, 0, 0);
            ReleaseClientDC();
            return m_nDlgError = errPrintReport;
        }
        int result = 0;
        try {
            result = m_nWydrukDo != 0
                         ? m_pRpReport->PrintImmediately(m_strPlik.c_str(), m_nPageFrom, m_nPageTo)
                         : m_pRpReport->PrintImmediately(m_dcPrinter.get(), m_strMsg.c_str(), m_nPageFrom, m_nPageTo,
                                                         1, m_strPrinter.c_str(), GetPrinterSettings());
        } catch (...) {
            // An error the report lets out (a data table's own) goes on without the record.
            OnReleasePrinterDC();
            EndProgress();
            ReleaseClientDC();
            throw;
        }
        // The printer device is given back after every pass; Prepare asks for it again for the
        // next copy.
        OnReleasePrinterDC();
        OnProgressWndDestroy();
        m_pRpReport->SetCallbackFn(nullptr, 0, 0);
        ReleaseClientDC();
        if (result < 0)
            return m_nDlgError = m_pRpReport->m_nError;
        if (m_pRpReport->OnEndPrinting() < 0)
            return m_nDlgError = m_pRpReport->m_nError;
    }
    return m_nDlgError = 0;
}

// --- progress ---

int CVelRpPrintDlg::OnProgressWndCreate(bool* cancel, const std::string& document, const std::string& printer,
                                        bool printing)
{
    // A window left from an earlier run holds the address of that run's cancel flag, so it is
    // removed first.
    OnProgressWndDestroy();
    if (m_nFlags & flagProgress) {
        // Failing to make the window is no reason to stop: the run goes on without it.
        try {
            m_pProgressDlg = std::make_unique<CVelRpPrintInProgressDlg>(cancel, document.c_str(), printer.c_str(), printing);
            m_pProgressDlg->Pump();
        } catch (const std::exception&) {
            OnProgressWndDestroy();
        }
    }
    return m_nDlgError = 0;
}

// The run's progress record lives on the running call's stack: the window and the report let go of it.
void CVelRpPrintDlg::EndProgress()
{
    OnProgressWndDestroy();
    if (m_pRpReport)
        m_pRpReport->SetCallbackFn(nullptr, 0, 0);
}

// Also clears the last error, so callers store their own error after this call.
int CVelRpPrintDlg::OnProgressWndDestroy()
{
    m_pProgressDlg.reset();
    return m_nDlgError = 0;
}

int CVelRpPrintDlg::OnCallbackStructPrepare(ProgressRecord& record)
{
    record.pPrintDlg = this;
    if (m_nFlags & flagProgress)
        record.pProgressDlg = m_pProgressDlg.get();
    // The total is -1 while it is unknown: a counting or immediate run knows it only after the
    // counting pass, other runs only when the pages are ready.
    if (m_nFlags & (flagImmediate | flagCountPages))
        record.nPagesTotal = m_bPagesCounted ? m_nPagesTotal : -1;
    else
        record.nPagesTotal = m_bRpPrepared && m_pRpReport ? m_pRpReport->GetPagesNo() : -1;
    record.bCancel = false;
    return m_nDlgError = 0;
}

void CVelRpPrintDlg::OnProgressWndSetPageNumberText(int page, int total)
{
    if (m_pProgressDlg)
        m_pProgressDlg->SetPageNumberText(page, total);
}

// The report calls this with the address of the running method's record in user. Code 0 reports a
// page, which the window shows; whatever the code, the answer is 0 to stop once the cancel flag is
// set and 1 to go on.
void CVelRpPrintDlg::PrintProgressCallback(long code, unsigned page, unsigned, long user, unsigned, long* pContinue)
{
    auto* record = reinterpret_cast<ProgressRecord*>(user);
    if ((record->pPrintDlg->m_nFlags & flagProgress) && code == 0)
        record->pPrintDlg->OnProgressWndSetPageNumberText(static_cast<int>(page), static_cast<int>(record->nPagesTotal));
    *pContinue = record->bCancel ? 0 : 1;
}

} // namespace qx::print
