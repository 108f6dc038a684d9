#pragma once
// The report manager: one report definition, the interpreter and the tables that run it, the
// paper it is generated on, its generated pages and the operations that edit a definition. The
// print engine's report derives from it.
//
// A run (PrintReport) generates the pages into the current paper, calling the progress callback
// once per page; a callback that answers 0 stops the run with the engine's code 20000. Errors
// leave as basic_exeption with the engine's code and the place. Pages are counted from 0 and
// GetPagesNo is the number of pages the last run generated; the preview range chooses which of
// them are kept, and a run stops after its last.

#include "report/core/report.h"
#include "report/runtime/device.h"
#include "report/runtime/generator.h"
#include "report/runtime/interpreter.h"
#include "report/runtime/papers.h"
#include "report/runtime/report_database.h"
#include "report/runtime/runtime_export.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>

namespace qx::report {

class RUNTIME_EXPORT CPrinter {
public:
    explicit CPrinter(CCustomPaper*& paper) : m_paper(paper) {}
    CPaper* GetPaper() const { return m_paper; }

private:
    CCustomPaper*& m_paper;
};

class RUNTIME_EXPORT CReporter {
public:
    explicit CReporter(CCustomPaper*& paper) : m_printer(paper) {}
    CPrinter* GetPrinter() { return &m_printer; }

private:
    CPrinter m_printer;
};

// The manager's general part: a definition, its data and script, the paper and the pages.
class RUNTIME_EXPORT CCustomReportManager {
public:
    CCustomReportManager();
    virtual ~CCustomReportManager();
    CCustomReportManager(const CCustomReportManager&) = delete;
    CCustomReportManager& operator=(const CCustomReportManager&) = delete;

    // Pages of the current paper: size in HiMetric, the current page of a preview.
    virtual std::int32_t GetPageWidth();
    virtual std::int32_t GetPageHeight();
    virtual int GetCurrentPage();
    // A kept page drawn on the paper's output device, which becomes the current page: the current
    // one, the one after it, the one before it, or the page given. 1, or 0 (the current page
    // unchanged) without a paper, an output device or such a kept page.
    virtual int PrintCurrentPage();
    virtual int PrintNextPage();
    virtual int PrintPrevPage();
    virtual int PrintPage(int page);
    virtual int GetPagesNo();
    // Draws a generated page on a device; 1, or 0 for a page the paper does not keep.
    virtual int PrintPage(CDC* device, int page);
    // Empties a kept page of the paper: it prints as a blank sheet.
    virtual void ClearPage(unsigned long page);
    // Sets the process's number and date formats to the user's (Polish) ones.
    virtual void ReadWindowsFormats();
    virtual void InitControlCodes();
    // The first fourteen fields of a font text ("height;width;...;face") on a cell: size, weight,
    // italic, underline, strike-out and face. 1, or 0 for a text without them.
    virtual int SetCellFont(CXTextCell& cell, const char* font);
    virtual int SetCellFont(int cell, const char* font);

    // The definition
    void SetDBPath(const ov_string& folder) { m_dbPath = folder; }
    void SetReportPath(const ov_string& folder) { m_reportPath = folder; }
    // Nonzero when the file was read; it replaces the definition. A failure leaves the old one and
    // its cause in GetLoadError.
    int LoadReport(const ov_string& file);
    const std::string& GetLoadError() const { return m_loadError; }
    CReport& GetReport() { return m_report; }

    // Data and script
    void SetDatabaseHandle(std::shared_ptr<ado::Connection> connection) { m_database.SetDatabaseHandle(std::move(connection)); }
    CReportDatabase* GetDatabase() { return &m_database; }
    CBasicInterpreter* GetInterpreter() { return &m_interpreter; }

    // The paper reports are generated on: none until set; not owned.
    void SetCustomPaper(CCustomPaper* paper) { m_paper = paper; }
    CCustomPaper* GetCustomPaper() const { return m_paper; }

    // Text output into files
    void SetPrintingToFile(int on) { m_printingToFile = on; }
    int GetPrintingToFile() const { return m_printingToFile; }
    void SetFilePrintingMode(int mode) { m_filePrintingMode = mode; }
    int GetFilePrintingMode() const { return m_filePrintingMode; }
    void SetFilePrintingFlags(unsigned flags) { m_filePrintingFlags = flags; }
    unsigned GetFilePrintingFlags() const { return m_filePrintingFlags; }
    SControlCodeInfo* GetControlCodes() { return &m_controlCodes; }
    // "10,13" gives the characters with those decimal codes; anything else in the list is skipped.
    static ov_string ParseEndString(const std::string& codes);

    // Running
    void SetCallbackFn(ProgressCallback callback, long user, unsigned user2);
    ProgressCallback GetCallbackFnAddr() const { return m_callback; }
    void GetCallbackUserParams(long& user, unsigned& user2) const;
    // 1 when the pages were generated; throws basic_exeption on errors and 20000 when stopped.
    int PrintReport(const ov_string&, const ov_string&);
    // After a failed run: the run's tables are closed.
    void CloseReport();
    CReporter* GetReporter() { return &m_reporter; }

    // Pages kept by the next run (0-based, -1 an open end); (INT_MAX, INT_MAX) keeps none.
    void SetPreviewRange(int first, int last);
    void GetPreviewRange(int& first, int& last) const;
    void SetCurrentPage(int page) { m_currentPage = page; }

protected:
    CReport m_report;
    CReportDatabase m_database;
    CCustomPaper* m_paper = nullptr;

private:
    CBasicInterpreter m_interpreter;
    CReporter m_reporter{m_paper};
    ov_string m_dbPath, m_reportPath;
    std::string m_loadError;
    int m_printingToFile = 0;
    int m_filePrintingMode = 0;
    unsigned m_filePrintingFlags = 0;
    SControlCodeInfo m_controlCodes;
    ProgressCallback m_callback = nullptr;
    long m_callbackUser = 0;
    unsigned m_callbackUser2 = 0;
    int m_previewFirst = 0;
    int m_previewLast = -1;
    int m_currentPage = 0;
};

// The part that edits a definition: report-file tools and grid reports build and rearrange
// definitions through it.
class RUNTIME_EXPORT CExtReportManager : public CCustomReportManager {
public:
    // Editing a definition. Group, cell and variable arguments are indexes into its lists.
    // The variable of the row source of that name, or of that alias (the name its declaration and
    // the cells use); -1 for none.
    int FindTableByName(const ov_string& name) const;
    int FindTableByAlias(const ov_string& alias) const;
    // The field of that name among the fields of the table variable; -1 for none.
    int FindFieldInTableByName(int table, const ov_string& name) const;
    // What a variable is: a table, a query, a user's query, a field, a parameter (false for an
    // index that is no variable).
    bool IsTable(int variable) const;
    bool IsQuery(int variable) const;
    bool IsUserQuery(int variable) const;
    bool IsField(int variable) const;
    bool IsParam(int variable) const;
    // A copy of the group after the last group; its index. Cells name groups by index, so a new
    // group never goes between two.
    int AddGroup(const rGroup& group);
    // The rectangle the group's cells cover, on the page (HiMetric); 0 for no such group or a
    // group without cells.
    int GetGroupBoundingRect(int group, rect& bounds);
    // Deletes `count` of the group's cells from its `first` (0-based, in the order of the cells);
    // the number deleted.
    int DeleteCellsInGroup(int group, int first, int count);
    void RemoveAllCellsFromGroup(int group);
    // The settings of the style of that name, except the cell's place, expression and alias; 0
    // when no style has the name.
    int ApplyStyleToCell(CXTextCell& cell, const char* style);
    // A copy of the cell at the end of the group's cells: a new line of the group (selector 0) or
    // a line stacked under the group's lines of lower selectors (1, 2: the bands of a page-sum
    // group). The new cell's index, or -1 for no such group.
    int AddCellToGroup(int group, const CXTextCell& cell, int selector);
    // A copy of the cell chained right of the chain that cell `previous` belongs to; its index.
    int AddCellToDomino(int previous, const CXTextCell& cell);
    // The rectangle the chain of that cell covers, on the page (HiMetric); 0 for no such cell.
    int GetDominoBoundingRect(int cell, rect& bounds);
    // A cell's place on the page: its left from the page edge, its top from its band's top.
    int GetCellRealPos(int cell, std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height);
    int SetCellRealPos(int cell, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    int AddFieldToTableAtEnd(int tableVariable, const rVariable& field);
    void SetGroupHeight(int group, std::int32_t height);
    int FindFirstCellInGroup(int group) const;
    int FindLastCellInGroup(int group) const;
    // Moves every chain of the group's cells by the offsets (HiMetric), each keeping its shape; the
    // number of chains moved.
    int MoveDominosInGroup(int group, std::int32_t dx, std::int32_t dy);
    // The cells of one group copied to another group of this report.
    int CopyCellsBetweenGroups(int sourceGroup, int targetGroup);
    // The cells of one group copied to another group, also between two reports; nothing for a
    // group index that is no group.
    static int CopyCellsBetweenGroups(CExtReportManager* source, CExtReportManager* target, int sourceGroup,
                                      int targetGroup);

private:
    void RealPosition(int cell, rect& place);
};

// The manager the system derives its reports from: both parts in one.
class RUNTIME_EXPORT CReportManager : public CExtReportManager {
public:
    CReportManager();
    ~CReportManager() override;
};

} // namespace qx::report
