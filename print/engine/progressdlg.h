#pragma once
// The window that shows how far a report has been prepared or printed, with a Cancel button that
// only sets the caller's flag: the caller's progress function tells the report manager to stop.
// While it is open the window that was active is disabled, and the events of the thread are
// dispatched once per page line.

#include "platform/ui/dialog.h"
#include "print/engine/pressan_export.h"

#include <QtCore/QPointer>

namespace qx::print {

class PRESSAN_EXPORT CVelRpPrintInProgressDlg : public ui::Dialog {
public:
    enum Control : int { idMessageLine = 200, idDocument = 201, idPrinter = 202, idOn = 203, idPage = 204 };

    CVelRpPrintInProgressDlg(bool* cancel, const char* document, const char* printer, bool printing);
    ~CVelRpPrintInProgressDlg() override;

    bool GetCancelStatus() const { return m_pbCancel && *m_pbCancel; }
    // Dispatches the waiting events of the thread; 1.
    int Pump();
    // Enables the window it disabled and closes.
    void Close();
    void SetPrintingMsgText(const char* text);
    void SetDocNameText(const char* text);
    void SetPrinterNameText(const char* text);
    void SetPageNumberText(const char* text);
    // "Drukuję stronę 3 z 10", or without the total when it is negative.
    void SetPageNumberText(int page, int total);
    static std::string PageLine(bool printing, int page, int total);

protected:
    void onCancel() override;
    void onOK() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    void SetText(int id, const char* text);

    bool* m_pbCancel;
    QPointer<QWidget> m_hWndDisabled;
    bool m_bPrinting;
};

} // namespace qx::print
