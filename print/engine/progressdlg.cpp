/*
 * Runs a small window beside a long preparation or printout, so the caller keeps the thread and
 * the window lives on the events it lets through. The constructor disables the active window,
 * fills the text lines and shows the dialog. After that the page line is the heartbeat: setting it
 * also dispatches waiting events, which is how a click on Cancel arrives. Cancelling raises the
 * caller's flag and leaves the window up until Close or the destructor ends it.
 */
#include "print/engine/progressdlg.h"

#include "platform/base/format.h"
#include "print/engine/dialogcontrols.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace qx::print {

namespace {

ui::DialogTemplate ProgressTemplate()
{
    using C = CVelRpPrintInProgressDlg;
    return ui::DialogTemplate{
        "Drukowanie",
        {200, 90},
        WS_POPUP | WS_CAPTION | DS_MODALFRAME,
        8,
        {
            {"Static", "", C::idMessageLine, {10, 8, 180, 8}, kChild | SS_CENTER},
            {"Static", "", C::idDocument, {10, 20, 180, 8}, kChild | SS_CENTER},
            {"Static", "na drukarce", C::idOn, {10, 32, 180, 8}, kChild | SS_CENTER},
            {"Static", "", C::idPrinter, {10, 44, 180, 8}, kChild | SS_CENTER},
            {"Static", "", C::idPage, {10, 56, 180, 8}, kChild | SS_CENTER},
            {"Button", "Anuluj", IDCANCEL, {75, 70, 50, 14}, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
        }};
}

} // namespace

CVelRpPrintInProgressDlg::CVelRpPrintInProgressDlg(bool* cancel, const char* document, const char* printer,
                                                   bool printing)
    : ui::Dialog(ProgressTemplate()), m_pbCancel(cancel), m_bPrinting(printing)
{
    if (m_pbCancel)
        *m_pbCancel = false;
    // Read before the dialog is created and shown: later the active window could be this one, and
    // it would disable itself.
    m_hWndDisabled = QApplication::activeWindow();
    if (m_hWndDisabled)
        m_hWndDisabled->setEnabled(false);
    create(nullptr);
    setWindowTitle(QStringLiteral("Drukowanie"));
    SetPrintingMsgText(printing ? "Drukowanie" : "Przygotowywanie wydruku");
    SetDocNameText(document);
    SetPrinterNameText(printer);
    SetPageNumberText("");
    if (auto* button = qobject_cast<QAbstractButton*>(item(IDCANCEL)))
        button->setText(QStringLiteral("Anuluj"));
    show();
}

CVelRpPrintInProgressDlg::~CVelRpPrintInProgressDlg()
{
    Close();
}

int CVelRpPrintInProgressDlg::Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 1;
}

void CVelRpPrintInProgressDlg::Close()
{
    if (!isCreated())
        return;
    // The QPointer is null if that window was destroyed meanwhile. Enabling comes before the
    // dialog ends, so that activation has an enabled window to return to.
    if (m_hWndDisabled)
        m_hWndDisabled->setEnabled(true);
    m_hWndDisabled = nullptr;
    endDialog(IDCANCEL);
}

void CVelRpPrintInProgressDlg::onCancel()
{
    if (m_pbCancel)
        *m_pbCancel = true;
}

void CVelRpPrintInProgressDlg::closeEvent(QCloseEvent* event)
{
    onCancel();
    // The title bar's close button acts as Cancel: the caller is still at work and goes on writing
    // page lines here until it stops.
    event->ignore();
}

void CVelRpPrintInProgressDlg::SetText(int id, const char* text)
{
    if (auto* label = qobject_cast<QLabel*>(item(id)))
        label->setText(QString::fromUtf8(text ? text : ""));
}

void CVelRpPrintInProgressDlg::SetPrintingMsgText(const char* text)
{
    SetText(idMessageLine, text);
}

void CVelRpPrintInProgressDlg::SetDocNameText(const char* text)
{
    SetText(idDocument, text);
}

void CVelRpPrintInProgressDlg::SetPrinterNameText(const char* text)
{
    SetText(idPrinter, text);
}

void CVelRpPrintInProgressDlg::SetPageNumberText(const char* text)
{
    SetText(idPage, text);
    Pump();
}

std::string CVelRpPrintInProgressDlg::PageLine(bool printing, int page, int total)
{
    if (printing)
        return total >= 0 ? base::format("Drukuję stronę %d z %d", page, total) : base::format("Drukuję stronę %d", page);
    // Zero counts as a known total: page 1 of 0 reads "strony 1 z 0", while -1 leaves "strony 1".
    return total >= 0 ? base::format("Przygotowuję wydruk strony %d z %d", page, total)
                      : base::format("Przygotowuję wydruk strony %d", page);
}

void CVelRpPrintInProgressDlg::SetPageNumberText(int page, int total)
{
    SetPageNumberText(PageLine(m_bPrinting, page, total).c_str());
}

} // namespace qx::print
