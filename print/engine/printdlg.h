#pragma once
// The print dialog: a printer or a text file, a page range, copies, text printout and a print
// date, then "Drukuj" or "Podgląd". It loads the report definition afresh for every preparation
// and drives the report object through a fixed sequence of its own virtual steps, which derived
// dialogs change one at a time. DoPrint and DoPreview run the same steps without a window.

#include "platform/com/oledatetime.h"
#include "platform/ui/dialog.h"
#include "print/engine/pressan_export.h"
#include "print/engine/printerdevices.h"
#include "print/engine/velrpreport.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>


namespace qx::print {

class CVelRpPrintInProgressDlg;

// One row of the control layout: the option bits that keep it, its visibility, the band in which
// the controls under it may move (-1 the area's edge, -2 the anchor's), the number of controls,
// the anchor above it and up to four control ids.
using ControlRow = std::array<std::uint32_t, 10>;
using ControlTable = std::array<ControlRow, 10>;

class PRESSAN_EXPORT CVelRpPrintDlg : public ui::Dialog {
public:
    enum Flag : unsigned {
        flagPrinter = 0x1,
        flagFile = 0x2,
        flagPages = 0x4,
        flagCopies = 0x8,
        flagTextPrintout = 0x10,
        flagDate = 0x20,
        flagDateIntoReport = 0x40,
        flagPrintButton = 0x80,
        flagPreviewButton = 0x100,
        flagPrinterButton = 0x200,
        flagOkMode = 0x400,
        flagRange = 0x800,
        flagProgress = 0x1000,
        flagImmediate = 0x2000,
        flagCountPages = 0x4000,
        flagPreviewRange = 0x8000,
        flagCloseAfterPrint = 0x10000,
        flagDefaultPrinter = 0x20000,
    };
    static constexpr unsigned kDefaultFlags = 0x33B9F;
    enum Error : int {
        errSettings = -8,
        errPrinter = -9,
        errNoDefaultPrinter = -10,
        errEngine = -11,
        errLoad = -12,
        errPrintReport = -13,
        // The user gave up choosing where the printout goes: nothing printed, nothing failed.
        errCancelled = -14,
    };
    enum Control : int {
        idMessage = 15001, idToPrinter = 15002, idToFile = 15003, idPrinters = 15004, idFile = 15005,
        idChooseFile = 15006, idPagesLabel = 15007, idPageFrom = 15008, idToLabel = 15009, idPageTo = 15010,
        idCopiesLabel = 15011, idCopies = 15012, idCopiesSpin = 15013, idTextPrintout = 15014, idDateLabel = 15015,
        idDate = 15016, idSingleTarget = 15017, idPrint = 15018, idPreview = 15019, idPrinterSettings = 15020,
        idHelp = 57670,
    };
    static constexpr int kTemplate = 8000;
    static constexpr int kTemplateWithoutDate = 8002;
    // What the preview dialog answers when the user chose to print.
    static constexpr int kPrintFromPreview = idPrint;
    static const ControlTable idCtrlDefault;
    // The entry of the printer list that writes the printout into a PDF file.
    static constexpr const char* kPdfPrinter = "Zapisz jako PDF";
    // The texts of the dialog's own codes, from -8 down, by -8 minus the code.
    static const char* const g_pchErrMsg[7];
    // The printers to choose from, in the spooler's reverse order, and the PDF entry last, each
    // appended whatever the box's sort style.
    static void AddPrinterChoices(QComboBox* combo) { AddPrinterChoices(combo, PrinterNames()); }
    static void AddPrinterChoices(QComboBox* combo, const std::vector<std::string>& spooler);

    // What the progress callback reads: the dialog, its progress window and the total.
    struct ProgressRecord {
        CVelRpPrintDlg* pPrintDlg = nullptr;
        CVelRpPrintInProgressDlg* pProgressDlg = nullptr;
        long nPagesTotal = -1;
        bool bCancel = false;
    };

    explicit CVelRpPrintDlg(int templateId = kTemplate, QWidget* parent = nullptr);
    ~CVelRpPrintDlg() override;
    // Copies the print settings (names, target, pages, copies, date, printer block), not the
    // options, the report or the errors.
    CVelRpPrintDlg& operator=(const CVelRpPrintDlg& source);

    void SetRpReport(CVelRpReport* report);
    CVelRpReport* GetRpReport() const { return m_pRpReport; }
    void SetRpFileName(const char* file) { m_strRpFileName = file ? file : ""; }
    const std::string& GetRpFileName() const { return m_strRpFileName; }
    void SetDbFileName(const char* file) { m_strDbFileName = file ? file : ""; }
    const std::string& GetDbFileName() const { return m_strDbFileName; }
    void SetRpRange(long n) { SetRpRange(n, n); }
    void SetRpRange(long first, long last);
    void SetRpRange(const char* both) { m_strRpRangeFrom = m_strRpRangeTo = both ? both : ""; }
    void SetRpRangeFrom(const char* text) { m_strRpRangeFrom = text ? text : ""; }
    void SetRpRangeTo(const char* text) { m_strRpRangeTo = text ? text : ""; }
    void SetDateCellAlias(const char* alias) { m_strDateCellAlias = alias ? alias : ""; }
    const std::string& GetDateCellAlias() const { return m_strDateCellAlias; }
    void SetFlags(unsigned bits) { m_nFlags |= bits; }
    void ClearFlags(unsigned bits) { m_nFlags &= ~bits; }
    unsigned GetFlags() const { return m_nFlags; }
    void SetRpModified(bool modified) { m_bRpPrepared = !modified; }
    bool GetRpModified() const { return !m_bRpPrepared; }
    void SetPreviewPages(int first, int last);
    void GetPreviewPages(int& first, int& last) const;
    int GetPagesTotal() const { return m_nPagesTotal; }
    void SetMsg(const char* text);
    int GetError() const { return m_nDlgError; }
    int SetError(int code) { return m_nDlgError = code; }
    int GetErrorExt() const { return m_nDlgErrorExt; }
    const std::string& GetErrorMsgExt() const { return m_strDlgErrorMsgExt; }
    // 1 stands for the dialog's last error; codes above -8 are the report's.
    std::string GetErrorMsg(int code) const;

    // The print target and what the user chose, for callers that run without a window.
    void SetPrinter(const std::string& name) { m_strPrinter = name; }
    const std::string& GetPrinter() const { return m_strPrinter; }
    // A file target: a printout into a file is always a text printout.
    void SetOutputFile(const std::string& file)
    {
        m_strPlik = file;
        m_nWydrukDo = file.empty() ? 0 : 1;
        if (m_nWydrukDo)
            m_bWydrukTekstowy = 1;
    }
    void SetPageRange(int first, int last)
    {
        m_nPageFrom = first;
        m_nPageTo = last;
    }
    void SetCopies(int copies) { m_nCopies = copies; }
    void SetTextPrintout(bool on) { m_bWydrukTekstowy = on; }
    void SetPrintDate(const com::OleDateTime& date) { m_dtDataWydruku = date; }
    // The file that the PDF entry of the printer list writes; when empty, asked for once pages are
    // to be written (a preview needs none).
    void SetPdfFile(const std::string& file) { m_strPdfFile = file; }
    const PrinterSettings* GetPrinterSettings() const { return m_hDevMode ? &*m_hDevMode : nullptr; }

    void DoPrint() { OnVelRpPrint(); }
    void DoPreview() { OnVelRpPreview(); }
    void DoPrintForZelvo();
    void OnProgressWndSetPageNumberText(int page, int total);

    static void PrintProgressCallback(long code, unsigned page, unsigned, long user, unsigned, long* pContinue);

protected:
    bool onInitDialog() override;

    // The steps; each returns 0 or a negative error code.
    virtual void PrepareDialog(ControlTable table);
    virtual int OnPrepareFolimar(int mode);
    virtual int OnCreateFolimar();
    virtual int OnPostCreateFolimar() { return 0; }
    virtual int OnPrePreparePrinting();
    virtual int OnPreparePrinting();
    virtual int OnPrintPreparedPages();
    virtual int OnPrintImmediately();
    virtual int OnCallbackStructPrepare(ProgressRecord& record);
    virtual int OnProgressWndCreate(bool* cancel, const std::string& document, const std::string& printer,
                                    bool printing);
    virtual int OnProgressWndDestroy();
    // The preview of the prepared pages; its result (kPrintFromPreview to print).
    virtual int RunPreview();
    // A device for the chosen printer: a raw queue for a text printout, else the printer. The PDF
    // entry's device lays pages out before its file is known.
    virtual std::unique_ptr<report::CDC> CreatePrinterDC(const std::string& printer, bool text);
    // Shows an error to the user.
    virtual void ShowError(const std::string& text);

    // Printers
    void FillSystemPrintersCombo(QComboBox* combo = nullptr);
    PrinterSettings* AllocDevMode();
    // The device names block: its three offsets, a zero default word, then the driver, device and
    // output names, each ended by a NUL. Replaces the dialog's block; the block, or null.
    const std::vector<char>* AllocDevNames(const char* driver, const char* device, const char* output);
    void OnVelRpPrinterSettings();
    int OnGetPrinterDC();
    int OnReleasePrinterDC();
    // Asks where the PDF entry writes unless known: errCancelled when the user gives up, errPrinter
    // with no window to ask in.
    int ReadyPdfFile();

    // Layout
    static void ArrangeControls(QWidget* window, ControlTable& table, int rows, int firstControl, int maxControls,
                                const QRect& area);
    static void RemoveControls(QWidget* window, ControlRow& row, int maxControls, int firstControl, const QRect& area);
    static void MoveControlsUp(QWidget* window, const QRect& removed, const QRect* area);
    void ArrangeWydrukDo();

    // Handlers
    void OnVelRpPrint();
    void OnVelRpPreview();
    void OnVelRpWydrukDo();
    void OnVelRpWydrukTekstowy();
    void OnVelRpPrinterSelEndOk();
    void OnVelRpPlikChanged();
    void OnVelRpPlikWybierz();
    void OnVelRpDataWydrukuChange();
    void OnHelp();
    // Loads the controls from the members or saves them back; false when a value is wrong.
    bool UpdateData(bool save) { return DoDataExchange(save); }
    // The exchange UpdateData runs; a derived dialog adds its own values after the base's.
    virtual bool DoDataExchange(bool save);

    std::string m_strMsg;
    int m_bWydrukTekstowy = 0;
    std::string m_strPrinter;
    std::string m_strPageFrom = "1";
    std::string m_strPageTo;
    std::string m_strPlik;
    std::string m_strPdfFile;
    int m_nCopies = 1;
    com::OleDateTime m_dtDataWydruku;
    int m_nWydrukDo = 0;
    int m_nPageFrom = 1;
    int m_nPageTo = 0;
    unsigned m_nFlags = kDefaultFlags;
    bool m_bSavedWydrukTekstowy = false;
    int m_nPreviewFrom = 0;
    int m_nPreviewTo = 4;
    int m_nPagesTotal = -1;
    bool m_bPagesCounted = false;
    std::unique_ptr<CVelRpPrintInProgressDlg> m_pProgressDlg;
    unsigned char m_nLastAction = 0;
    // The printer settings and device names blocks, each owned whole while it exists; a caller
    // reaches the settings through GetPrinterSettings (no locking on this platform).
    std::optional<PrinterSettings> m_hDevMode;
    std::string m_strRpFileName;
    std::string m_strDbFileName;
    std::string m_strRpRangeFrom;
    std::string m_strRpRangeTo;
    std::string m_strDateCellAlias;
    int m_nDlgError = 0;
    std::string m_strDlgErrorMsgExt;
    int m_nDlgErrorExt = 0;
    CVelRpReport* m_pRpReport = nullptr;
    bool m_bOwnRpReport = false;
    bool m_bRpPrepared = false;
    std::unique_ptr<report::CDC> m_dcPrinter;
    // The printer list (control 15004), bound by the data exchange while the window exists.
    QPointer<QComboBox> m_cbPrinters;
    std::optional<std::vector<char>> m_hDevNames;
    std::unique_ptr<report::CDC> m_clientDC;
    // The pages the last preparation kept (0-based first and last, -1 its end): pages printed from
    // it must be among them.
    std::optional<std::pair<int, int>> m_keptPages;

private:
    // Whether the kept pages hold the pages `from` to `to` (1-based, 0 an open end).
    bool KeepsPages(int from, int to) const;
    void ShowErrorOf(int code);
    void ReleaseClientDC();
    // The progress window and the report's callback let go of the run's record.
    void EndProgress();
    // Lets go of the devices and the report, deleting the report when the dialog made it.
    void ReleaseReport();
    int Prepare(int mode);
    // Prints to the ready target: pages prepared once and printed, or generated straight onto it.
    void PrintOut();
    void RegisterHandlers();
    bool m_handlingTarget = false;
};

} // namespace qx::print
