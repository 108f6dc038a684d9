#pragma once
// The print engine's report: the report manager with named row sources, typed variables written
// into the init program, cell fonts with a colour, the settings of a text printout, the device
// the papers draw on, and error codes with Polish texts. Preparing creates the papers for a
// graphic or a text printout; pages are then generated and printed, or printed as they are
// generated, on a printer, into a file, or shown in the preview.

#include "platform/ado/recordset.h"
#include "platform/com/currency.h"
#include "platform/com/oledatetime.h"
#include "platform/com/variant.h"
#include "print/engine/pressan_export.h"
#include "print/engine/printerdevices.h"
#include "report/runtime/report_manager.h"

#include <array>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace qx::print {

using report::CDC;
using report::CXTextCell;

class PRESSAN_EXPORT CVelRpReport : public report::CReportManager {
public:
    // Error codes; the print dialog continues them from -8 down.
    enum : int {
        errNone = 0,
        errFailed = -1,
        errRowSource = -2,
        errVariables = -3,
        errPrepare = -4,
        errGenerate = -5,
        errPrint = -6,
        errStopped = -7,
    };
    // Bits of a variable's flags.
    enum : unsigned { varDeclare = 1, varAssign = 2, varLeading = 4, varTrailing = 8 };
    static constexpr const char* kDefaultDocument = "Dokument";
    // The texts of codes 0 to -7, by the negated code.
    static const char* const g_pchErrMsg[8];

    struct RowSource {
        std::string strName;
        report::CCustomDataTable* pTable = nullptr;
        bool bDeleteTable = false;
        unsigned nFlags = 0;
    };
    struct CustomVariable {
        std::string strName;
        com::Variant varValue;
        unsigned nFlags = 0;
    };

    CVelRpReport();
    ~CVelRpReport() override;

    // The database and the row sources
    void SetDatabase(std::shared_ptr<ado::Connection> connection);
    // A table over the recordset (and its connection), owned by the report.
    bool SetRowSource(const char* name, std::shared_ptr<ado::Recordset> recordset, unsigned flags);
    // The caller's table: kept when its source is removed, deleted with the report.
    bool SetRowSource(const char* name, report::CCustomDataTable* table, unsigned flags);
    void RemoveRowSource(const char* name);
    const std::vector<RowSource>& GetRowSources() const { return m_aRowSources; }

    // Variables and the init program
    bool SetVariable(const char* name, const com::Variant& value, unsigned flags);
    bool SetVariable(const char* name, const char* value, unsigned flags);
    bool SetVariable(const char* name, long value, unsigned flags);
    bool SetVariable(const char* name, int value, unsigned flags) { return SetVariable(name, static_cast<long>(value), flags); }
    bool SetVariable(const char* name, unsigned char value, unsigned flags);
    bool SetVariable(const char* name, float value, unsigned flags);
    bool SetVariable(const char* name, double value, unsigned flags);
    bool SetVariable(const char* name, const com::OleDateTime& value, unsigned flags);
    bool SetVariable(const char* name, const com::Currency& value, unsigned flags);
    bool RemoveVariable(const char* name);
    bool RemoveAllVariables();
    const std::vector<CustomVariable>& GetVariables() const { return m_aVariables; }
    // The script lines of one variable.
    static std::string FormatCustomVariable(const CustomVariable& variable);
    // Writes the variables into the init program: one section before it and one after it.
    bool ApplyVariables();
    void SetInitProgram(const std::string& text);
    std::string GetInitProgram();
    // Sections in braces; -1 when one is not closed. A brace inside a quoted text is text.
    int GetInitProgramSectionCount();
    // Removes section n (from 0) with the line breaks right after it; text outside sections stays.
    void InitProgramRemoveSection(int n);

    // Fonts: a font text with a colour in its fifteenth field (hexadecimal, 0x00BBGGRR).
    int SetCellFont(CXTextCell& cell, const char* font) override;
    int SetCellFont(int cell, const char* font) override;
    int SetCellFont(const char* alias, const char* font);
    void SetTxtFontAttributes(int a, int b, int c, int d) { m_nTxtFontAttr = {a, b, c, d}; }

    // Cells and groups by name
    int FindCellByAlias(const char* alias, int start = -1);
    int FindCellByExpr(const char* expression, int start = -1);
    int FindGroupByName(const char* name);
    int SetCellExprAt(int cell, const char* expression);
    int SetCellsExprByAlias(const char* alias, const char* expression);

    // Text printout and output settings
    void SetTextPrintout(bool on) { m_bTextPrintout = on; }
    bool GetTextPrintout() const { return m_bTextPrintout; }
    void SetCPConversionTable(const char* text) { m_szCPConversionTable = text ? text : ""; }
    const char* GetCPConversionTable() const { return m_szCPConversionTable.c_str(); }
    void SetRedirectToFile(bool redirect, const char* file);
    bool GetRedirectToFile() const { return m_bRedirectToFile; }
    void InitControlCodes() override;
    void SetPrinterName(const char* name) { m_strPrinterName = name ? name : ""; }
    const char* GetPrinterName() const { return m_strPrinterName.c_str(); }
    // The caller's device: never deleted by the report; one the report made is deleted first.
    void SetDC(CDC* device);
    CDC* GetDC() const { return m_pDC; }

    // Errors
    int m_nError = errNone;
    // The text of a code: 1 is the last one recorded; -5 and -6 carry the engine's cause.
    std::string GetErrorMsg(int code) const;
    const std::string& GetErrorMsgExt() const { return m_strErrorMsgExt; }
    int GetErrorExt() const { return m_nErrorExt; }

    // Diagnostics: one line per cell or group, also written to the diagnostic trace, the logging
    // category "qx.print.trace", whose debug messages show only when switched on
    // (QT_LOGGING_RULES="qx.print.trace.debug=true").
    static std::string DumpKomorek(const report::cell_array& cells);
    std::string DumpKomorek() { return DumpKomorek(GetReport().cells); }
    static std::string DumpGrup(const report::grp_array& groups);
    std::string DumpGrup() { return DumpGrup(GetReport().groups); }

    // Preparing and printing. Page numbers given to printing are 1-based; 0 or less means the
    // first or the last page. Each returns the recorded code, or 1 from printing prepared pages.
    virtual int OnPreparePrinting();
    virtual int OnGenerate();
    virtual int OnBeginPrinting();
    virtual int OnEndPrinting();
    virtual int PrintPreparedPages(const char* file, int first, int last);
    virtual int PrintPreparedPages(CDC* device, const char* document, int first, int last, int copies, bool collate,
                                   const char* printer, const PrinterSettings* settings);
    virtual int PrintImmediately(const char* file, int first, int last);
    virtual int PrintImmediately(CDC* device, const char* document, int first, int last, int copies,
                                 const char* printer, const PrinterSettings* settings);

    static void SetDefaultModulesPathVel(const char* folder);
    static std::string GetDefaultModulesPathVel();

protected:
    int Record(int code) { return m_nError = code; }
    report::CCustomPaper* Paper() const;

private:
    void DeletePapers();
    // The caller's device, else the default printer's (kept in `own`); null, with the cause
    // logged, when there is neither.
    CDC* DeviceOrDefault(CDC* device, std::unique_ptr<CDC>& own);
    std::string OutputFile(const char* file);
    void StoreException(const report::basic_exeption& error);
    // After an engine exception: the run's pages are dropped, the engine's document ended and the
    // report closed. Whether the user stopped the run (the engine's cancel code).
    bool CloseFailedRun(const report::basic_exeption& error);
    bool AddVariable(CustomVariable variable);
    // Runs a step that allocates; out of memory it records -2 and answers false.
    template <class Step> bool AllocateOrRecord(Step step)
    {
        try {
            step();
        } catch (const std::bad_alloc&) {
            Record(errRowSource);
            return false;
        }
        return true;
    }
    void SetUpFilePrinting(const std::string& file);
    // The file set up and the paper started on it; false, the cause logged, when it cannot be made.
    bool StartFilePrinting(const std::string& file);
    // The paper's printing ended and its file printing reset; false, the cause logged, when the
    // file could not be written.
    bool EndFilePrinting(bool completed);
    // The print job ended; false, the cause logged, when the device refused it.
    bool EndJob(CDC& device);
    enum class RangeOutcome { printed, stopped, failed };
    // Prints the range (1-based, 0 an open end) within the pages generated: none when it holds
    // none; a failed page has its cause logged.
    RangeOutcome PrintRange(CDC& device, int first, int last, int copies, bool collate);
    // The report manager's run straight to the paper, its result as a recorded code.
    int RunImmediately(bool& stopped);

    std::vector<RowSource> m_aRowSources;
    std::vector<CustomVariable> m_aVariables;
    bool m_bTextPrintout = true;
    CDC* m_pDC = nullptr;
    std::unique_ptr<CDC> m_ownDC;
    std::unique_ptr<report::CWmfPaper> m_pWmfPaper;
    std::unique_ptr<report::CMfcDCPaper> m_pMfcDCPaper;
    std::unique_ptr<report::CCrtPaper> m_pCrtPaper;
    std::string m_strEndCodes2 = "10,10,10";
    std::string m_strEndCodes1 = "10";
    std::string m_strPrinterName;
    bool m_bEngineControlCodes = false;
    bool m_bRedirectToFile = false;
    std::string m_strRedirectFile;
    std::string m_szCPConversionTable;
    std::array<int, 4> m_nTxtFontAttr{1, 1, 1, 1};
    int m_nErrorExt = 0;
    std::string m_strErrorMsgExt;
};

} // namespace qx::print
