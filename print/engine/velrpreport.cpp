/*
 * Runs a report from its data sources to paper, printer or file. OnPreparePrinting builds the
 * paper and binds the registered row sources, and must succeed before anything else is run. After
 * that there are two routes: OnGenerate followed by PrintPreparedPages, or PrintImmediately, which
 * prints while the report is being generated. Both can write to a device or a file, and both use
 * the same helpers to open and close the output. Results are passed through Record, and
 * GetErrorMsg turns the codes into text for the user.
 */
#include "print/engine/velrpreport.h"

#include "platform/base/error.h"
#include "platform/base/paths.h"
#include "report/core/exeption.h"
#include "report/data/ado_data_table.h"

#include <QtCore/QDebug>
#include <QtCore/QLoggingCategory>

#include <cstdlib>
#include <mutex>
#include <sstream>

namespace qx::print {

namespace {

// The diagnostic trace is for whoever debugs a printout: silent unless switched on.
Q_LOGGING_CATEGORY(printTrace, "qx.print.trace", QtInfoMsg)

} // namespace

using namespace qx::report;

namespace {

} // namespace

// GetErrorMsg uses the negated error code as the index, so the order of the entries is tied to the
// values of the err constants; a moved line would give the wrong message.
const char* const CVelRpReport::g_pchErrMsg[8] = {
    "Operacja powiodła się.",
    "Wystąpił błąd. Operacja nie powiodła się.",
    "Źródło danych nie może być ustawione.",
    "Raport nie może przygotować zmiennych do wydruku.",
    "Nie mogę przygotować wydruku.",
    "Wystąpił błąd podczas przygotowywania wydruku.",
    "Wystąpił błąd podczas wydruku.",
    "Wydruk został przerwany przez użytkownika.",
};

namespace {

// The folder is shared by all reports of the process, so it is read and written only under the
// lock.
struct ModulesPath {
    std::mutex lock;
    std::string m_strDefaultModulesPath;
};

ModulesPath& DefaultModules()
{
    static ModulesPath path;
    return path;
}

// Keeps the first line of the text, at most 20 characters of it. Characters are counted in UTF-8
// and not in bytes, so none is split: "Źródło" has nine bytes but counts as six.
std::string Shortened(std::string_view text)
{
    text = text.substr(0, text.find_first_of("\r\n"));
    std::string out;
    for (std::size_t i = 0, characters = 0; i < text.size() && characters < 20; ++characters) {
        std::size_t n = 1;
        // Bytes of the form 10xxxxxx continue the character that began before them.
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

CVelRpReport::CVelRpReport()
{
    SetCustomPaper(nullptr);
}

CVelRpReport::~CVelRpReport()
{
    // The engine must let go of the paper before DeletePapers destroys it.
    SetCustomPaper(nullptr);
    DeletePapers();
    // Every table still registered goes with the report, the caller's included.
    while (!m_aRowSources.empty()) {
        delete m_aRowSources.back().pTable;
        m_aRowSources.pop_back();
    }
}

void CVelRpReport::DeletePapers()
{
    // A caller's device stays the caller's; the report's own one goes, and is no longer current.
    if (m_ownDC && m_pDC == m_ownDC.get())
        m_pDC = nullptr;
    m_ownDC.reset();
    m_pWmfPaper.reset();
    // The character paper goes before m_pMfcDCPaper, which it was given as its output.
    m_pCrtPaper.reset();
    m_pMfcDCPaper.reset();
}

// Null until a preparation has succeeded and again after one has failed; the printing methods test
// for that and answer errPrepare.
CCustomPaper* CVelRpReport::Paper() const
{
    return GetCustomPaper();
}

void CVelRpReport::SetDatabase(std::shared_ptr<ado::Connection> connection)
{
    SetDatabaseHandle(std::move(connection));
}

bool CVelRpReport::SetRowSource(const char* name, std::shared_ptr<ado::Recordset> recordset, unsigned flags)
{
    // Removing the old entry first keeps each name unique in the list, which lets RemoveRowSource
    // stop at its first match.
    RemoveRowSource(name);
    return AllocateOrRecord([&] {
        auto table = std::make_unique<CAdoDataTable>();
        // The connection has to be taken here, because the next call moves the recordset away.
        if (recordset)
            table->SetDatabase(recordset->activeConnection());
        table->SetRecordset(std::move(recordset));
        m_aRowSources.push_back({name ? name : "", table.get(), true, flags});
        // Released only once the list holds the pointer: if push_back throws, the table is still
        // owned here and gets freed.
        table.release();
    });
}

// Registers a table of the caller's. Replacing or removing the source leaves the table alone, but
// one still registered when the report is destroyed is deleted with it.
bool CVelRpReport::SetRowSource(const char* name, CCustomDataTable* table, unsigned flags)
{
    RemoveRowSource(name);
    return AllocateOrRecord([&] { m_aRowSources.push_back({name ? name : "", table, false, flags}); });
}

void CVelRpReport::RemoveRowSource(const char* name)
{
    const std::string wanted = name ? name : "";
    for (auto source = m_aRowSources.begin(); source != m_aRowSources.end(); ++source) {
        if (source->strName != wanted)
            continue;
        // The last preparation bound it; a run without a new one must not find it there.
        GetDatabase()->RemoveExtTable(wanted);
        // By now the database no longer refers to the table, so deleting it leaves nothing bound
        // to freed memory.
        if (source->bDeleteTable)
            delete source->pTable;
        m_aRowSources.erase(source);
        return;
    }
}

// Takes the font colour out of the semicolon-separated description and leaves the rest to the base
// class, which gets the whole string. The colour is the fifteenth field, in hexadecimal: "FF"
// there gives 255. A short description or an empty field gives colour 0.
int CVelRpReport::SetCellFont(CXTextCell& cell, const char* font)
{
    std::vector<std::string> fields;
    std::stringstream text(font ? font : "");
    for (std::string field; std::getline(text, field, ';');)
        fields.push_back(field);
    const std::string colour = fields.size() > 14 ? fields[14] : std::string();
    cell.SetFontColor(colour.empty() ? 0 : static_cast<std::uint32_t>(std::strtoul(colour.c_str(), nullptr, 16)));
    return CReportManager::SetCellFont(cell, font);
}

int CVelRpReport::SetCellFont(int cell, const char* font)
{
    CReport& report = GetReport();
    // An index outside the report's cells changes nothing and gives 0, whereas the overload that
    // takes an alias gives -1 when no cell has it.
    if (cell < report.cells.GetFirstIndex() || cell > report.cells.GetLastIndex())
        return 0;
    return SetCellFont(report.cells.Element(cell), font);
}

int CVelRpReport::SetCellFont(const char* alias, const char* font)
{
    const int cell = FindCellByAlias(alias);
    return cell < 0 ? -1 : SetCellFont(cell, font);
}

// Returns the index of the first match at or after `start`, or -1. A negative `start` begins at
// the first cell; passing the last match plus one continues a search.
int CVelRpReport::FindCellByAlias(const char* alias, int start)
{
    const cell_array& cells = GetReport().cells;
    for (int i = start < 0 ? cells.GetFirstIndex() : start; i <= cells.GetLastIndex(); ++i)
        if (cells.Element(i).alias == ov_string(alias))
            return i;
    return -1;
}

// Searches like FindCellByAlias, but compares the entire expression of the cell.
int CVelRpReport::FindCellByExpr(const char* expression, int start)
{
    const cell_array& cells = GetReport().cells;
    for (int i = start < 0 ? cells.GetFirstIndex() : start; i <= cells.GetLastIndex(); ++i)
        if (cells.Element(i).expression == ov_string(expression))
            return i;
    return -1;
}

int CVelRpReport::FindGroupByName(const char* name)
{
    return GetReport().FindGroup(1, ov_string(name));
}

// The index must be one of the report's cells, as it is not checked here. It is handed back so
// that callers can return it as their result.
int CVelRpReport::SetCellExprAt(int cell, const char* expression)
{
    GetReport().cells.Element(cell).SetExpr(ov_string(expression));
    return cell;
}

int CVelRpReport::SetCellsExprByAlias(const char* alias, const char* expression)
{
    int last = -1;
    // Each search resumes one past the last match, or it would find the same cell for ever, since
    // setting an expression leaves the alias as it was. With matches at 2 and 5 the result is 5;
    // with none it is -1.
    for (int cell = FindCellByAlias(alias); cell >= 0; cell = FindCellByAlias(alias, cell + 1))
        last = SetCellExprAt(cell, expression);
    return last;
}

// Sends later printouts meant for a device to a file instead. For a text printout this must be
// called after OnPreparePrinting, which clears the redirection through InitControlCodes.
void CVelRpReport::SetRedirectToFile(bool redirect, const char* file)
{
    m_bRedirectToFile = redirect;
    m_strRedirectFile = file ? file : "";
}

void CVelRpReport::InitControlCodes()
{
    if (!m_bEngineControlCodes)
        return;
    m_bRedirectToFile = false;
    m_strRedirectFile.clear();
    // With mode 0, SetUpFilePrinting passes no control codes to the paper.
    SetFilePrintingMode(0);
}

void CVelRpReport::SetDC(CDC* device)
{
    // Setting the report's own device again must not destroy it; any other device, or null,
    // replaces it. After null, the next OnPreparePrinting creates a measuring device.
    if (m_ownDC.get() != device)
        m_ownDC.reset();
    m_pDC = device;
}

std::string CVelRpReport::GetErrorMsg(int code) const
{
    // Code 1 asks for the last recorded error, which then goes through the same range check as a
    // code passed in.
    if (code == 1)
        code = m_nError;
    if (code > 0 || code < errStopped)
        return "Wystąpił nieznany błąd (kod " + std::to_string(code) + ").";
    std::string text = g_pchErrMsg[-code];
    // These two codes also get the text that StoreException kept. After an engine failure recorded
    // as -5, GetErrorMsg(1) gives entry 5 of the table, a line break and the engine's own message.
    if (code == errGenerate || code == errPrint)
        text += "\n" + m_strErrorMsgExt;
    return text;
}

// Builds one line for each cell and returns the text whether or not the trace is switched on; only
// the log output depends on the category.
std::string CVelRpReport::DumpKomorek(const cell_array& cells)
{
    std::string lines;
    for (int i = cells.GetFirstIndex(); i <= cells.GetLastIndex(); ++i) {
        const CXTextCell& cell = cells.Element(i);
        char head[160];
        std::snprintf(head, sizeof head, " - Nr %d: Group=%d, Loc=(%d,%d), Pos=(x-%d,y-%d,xx-%d,yy-%d), Expr='", i,
                      cell.GetGroupId(), static_cast<int>(cell.GetXTab()), static_cast<int>(cell.GetYTab()),
                      cell.GetLeft(), cell.GetTop(), cell.GetWidth(), cell.GetHeight());
        // The expression is joined on outside the fixed buffer, so its length cannot push the
        // numbers out.
        lines += head + Shortened(cell.expression.View()) + "'\n";
    }
    qCDebug(printTrace).noquote() << QString::fromStdString(lines);
    return lines;
}

std::string CVelRpReport::DumpGrup(const grp_array& groups)
{
    std::string lines;
    for (int i = groups.GetFirstIndex(); i <= groups.GetLastIndex(); ++i) {
        const rGroup& group = groups.Element(i);
        char head[64];
        std::snprintf(head, sizeof head, " - Nr %d: VisMask-%d, Name='", i, group.flags);
        lines += head + Shortened(group.name.View()) + "'\n";
    }
    qCDebug(printTrace).noquote() << QString::fromStdString(lines);
    return lines;
}

void CVelRpReport::SetDefaultModulesPathVel(const char* folder)
{
    ModulesPath& path = DefaultModules();
    std::lock_guard guard(path.lock);
    path.m_strDefaultModulesPath = folder ? folder : "";
}

std::string CVelRpReport::GetDefaultModulesPathVel()
{
    ModulesPath& path = DefaultModules();
    std::lock_guard guard(path.lock);
    // Returned as a copy made while the lock is held, so a later change by another thread does not
    // touch it.
    return path.m_strDefaultModulesPath;
}

// --- preparing ---

int CVelRpReport::OnPreparePrinting()
{
    try {
        // Starts from nothing: the paper of an earlier preparation is detached first and then
        // destroyed, so the engine does not keep a pointer to it.
        SetCustomPaper(nullptr);
        DeletePapers();
        // Without a caller's device the layout is worked out on a measuring one, which the report
        // owns and DeletePapers removes.
        if (!m_pDC) {
            m_ownDC = std::make_unique<CMeasuringDC>();
            m_pDC = m_ownDC.get();
        }
        if (m_bTextPrintout) {
            // Text printouts use two papers in a chain: the engine draws on the character paper,
            // which passes its output to this one. This one must therefore exist first.
            m_pMfcDCPaper = std::make_unique<CMfcDCPaper>(m_pDC);
            m_pMfcDCPaper->SetMode(1);
            m_pCrtPaper = std::make_unique<CCrtPaper>(400, 400, 10);
            m_pCrtPaper->SetOutPaper(m_pMfcDCPaper.get());
            m_pMfcDCPaper->SetPrinterHandle(m_pDC);
            SetFilePrintingFlags(1);
            // Has to be set before the call below, which otherwise returns at once. The call also
            // drops any redirection to a file chosen earlier.
            m_bEngineControlCodes = true;
            InitControlCodes();
            // With no conversion table the paper keeps the code page it was created with.
            if (!m_szCPConversionTable.empty())
                m_pCrtPaper->CrtSetCodePage(m_szCPConversionTable.c_str());
            m_pCrtPaper->SetLinePattern(0, "+-+||+-+++++|-+");
            if (CTextConversion* conversion = m_pCrtPaper->GetTextConversion()) {
                conversion->attributes = m_nTxtFontAttr;
                conversion->fontName1 = "Courier New CE";
                conversion->fontName2 = "Courier";
                conversion->InitFonts();
            }
            for (const char* font : {"Courier", "Sans Serif", "Prestige", "Draft"})
                m_pMfcDCPaper->GetPrinterSetFonts()->Insert(ov_string(font), -1);
            // Only the character paper is made current; the device paper behind it is reached
            // through the chain.
            SetCustomPaper(m_pCrtPaper.get());
        } else {
            m_pWmfPaper = std::make_unique<CWmfPaper>(nullptr, nullptr, "");
            m_pWmfPaper->SetMode(1);
            m_pWmfPaper->SetDC(m_pDC);
            m_pWmfPaper->SetPrinterHandle(m_pDC);
            SetCustomPaper(m_pWmfPaper.get());
        }
    } catch (const std::exception& error) {
        // A paper that is only half set up must not stay current, so everything is taken down
        // again, and later print calls see a null Paper() and answer errPrepare.
        qWarning("Wydruk: nie można utworzyć papieru wydruku: %s", error.what());
        SetCustomPaper(nullptr);
        DeletePapers();
        return Record(errPrepare);
    }
    const std::string modules = GetDefaultModulesPathVel();
    if (!modules.empty())
        GetInterpreter()->SetDefaultModulesPath(ov_string(modules.c_str()));
    // The bindings are rebuilt from the list at each preparation, so a source registered
    // afterwards is not seen by the engine until the next one.
    GetDatabase()->RemoveExtTables();
    for (const RowSource& source : m_aRowSources)
        GetDatabase()->SetExtTable(source.pTable, 0, "0", ov_string(source.strName.c_str()), 0, "0", source.nFlags);
    ApplyVariables();
    return Record(errNone);
}

int CVelRpReport::OnBeginPrinting()
{
    return Record(errNone);
}

int CVelRpReport::OnEndPrinting()
{
    return Record(errNone);
}

// Keeps the engine's own code and its text with the comment appended, apart from the code that the
// methods return; GetErrorMsg adds the text to its message.
void CVelRpReport::StoreException(const basic_exeption& error)
{
    ov_string text;
    m_nErrorExt = static_cast<int>(error.GetError(&text));
    m_strErrorMsgExt = std::string(text.View()) + std::string(error.GetErrComment().View());
}

// Ends the document and closes the report after an exception, and returns true if the exception
// was the user's cancellation and not an error. Callers have already made sure that there is a
// paper.
bool CVelRpReport::CloseFailedRun(const basic_exeption& error)
{
    Paper()->SetReportGenerateState(0);
    if (CPaper* paper = GetReporter()->GetPrinter()->GetPaper())
        paper->EndDoc();
    CloseReport();
    return error.GetError(nullptr) == kCancelCode;
}

int CVelRpReport::OnGenerate()
{
    if (!Paper())
        return Record(errPrepare);
    // Mode 0 goes with generating pages for PrintPreparedPages; PrintImmediately sets 1, so each
    // route has to set its own mode before it runs.
    Paper()->SetReportingMode(0);
    try {
        if (PrintReport("", "") != 1)
            Record(errPrepare);
    } catch (const basic_exeption& error) {
        // Here a stop by the user has a code of its own, whereas RunImmediately reports it as
        // errNone.
        if (CloseFailedRun(error))
            return Record(errStopped);
        StoreException(error);
        return Record(errGenerate);
    }
    // A good run records nothing itself, so this is the code left by the steps before it: errNone
    // after a successful preparation.
    return m_nError;
}

// --- printing ---

CDC* CVelRpReport::DeviceOrDefault(CDC* device, std::unique_ptr<CDC>& own)
{
    // A caller's device is used as it is. Otherwise the default printer is opened and handed to
    // `own`, which the caller must keep alive for as long as it prints. The result is null when
    // there is no usable printer.
    if (device)
        return device;
    // Text goes to the printer queue as raw data, while graphic pages need a printer device that
    // can be drawn on.
    if (m_bTextPrintout) {
        const std::string queue = DefaultPrinterName();
        if (!queue.empty())
            own = std::make_unique<CRawPrinterDC>(queue);
    } else if (auto printer = std::make_unique<CPrinterDC>(std::string(), nullptr); printer->Valid()) {
        own = std::move(printer);
    }
    if (!own)
        qWarning("Wydruk: w systemie nie ma domyślnej drukarki.");
    return own.get();
}

std::string CVelRpReport::OutputFile(const char* file)
{
    // Only null selects the default file; an empty name is passed on unchanged.
    if (file)
        return file;
    // In the user's own folder: the same name in a folder every user shares could be another user's link.
    return (base::applicationFolder(base::XdgFolder::Cache) / "PrintOut.prn").string();
}

// Gives the paper the file name, the parsed end codes and the mode and flags in force. The control
// codes are added only in mode 1, which InitControlCodes switches off.
void CVelRpReport::SetUpFilePrinting(const std::string& file)
{
    SetPrintingToFile(1);
    Paper()->SetFilePrinting(ov_string(file.c_str()), ParseEndString(m_strEndCodes1), ParseEndString(m_strEndCodes2),
                             GetFilePrintingMode(), GetFilePrintingFlags());
    if (GetFilePrintingMode() == 1)
        Paper()->SetControlCodes(GetControlCodes());
}

bool CVelRpReport::StartFilePrinting(const std::string& file)
{
    SetUpFilePrinting(file);
    if (Paper()->StartPrinting(1, 1, "", nullptr) != 0)
        return true;
    qWarning("Wydruk: nie można utworzyć pliku \"%s\".", file.c_str());
    // Left set, the file would take the next printout meant for a printer.
    Paper()->ResetFilePrinting();
    return false;
}

// Returns false when closing the file failed. `completed` tells the paper whether the printout is
// whole or was broken off.
bool CVelRpReport::EndFilePrinting(bool completed)
{
    bool ended = true;
    try {
        Paper()->EndPrinting(completed);
    } catch (const base::Error& error) {
        // Caught here so that the reset below still runs; otherwise the file setting would carry
        // over to the next printout.
        qWarning("Wydruk: %s", error.what());
        ended = false;
    }
    Paper()->ResetFilePrinting();
    return ended;
}

bool CVelRpReport::EndJob(CDC& device)
{
    if (device.EndDoc())
        return true;
    // Only the raw printer device can name the cause; for other devices a general message is
    // logged.
    const auto* raw = dynamic_cast<const CRawPrinterDC*>(&device);
    qWarning("Wydruk: %s", raw ? raw->LastError().c_str() : "drukarka nie przyjęła wydruku.");
    return false;
}

// Prints pages counted from 1, while PrintPage counts from 0. A `first` or `last` of zero or less
// means the start or end of the report, and `last` is capped: with five pages, 0 and 9 give pages
// 1 to 5. A range that turns out empty prints nothing and counts as printed.
CVelRpReport::RangeOutcome CVelRpReport::PrintRange(CDC& device, int first, int last, int copies, bool collate)
{
    const int pages = GetPagesNo();
    first = first <= 0 ? 1 : first;
    last = last <= 0 ? pages : std::min(last, pages);
    long user = 0;
    unsigned user2 = 0;
    GetCallbackUserParams(user, user2);
    const ProgressCallback callback = GetCallbackFnAddr();
    const auto one = [&](int page) {
        if (callback) {
            // Starts as 1, so a callback that leaves it alone lets the job go on; setting it to 0
            // stops before this page is printed. The question is asked for each copy of each page.
            long go = 1;
            callback(0, static_cast<unsigned>(page), 0, user, user2, &go);
            if (go == 0)
                return RangeOutcome::stopped;
        }
        // A page the device refused would leave a hole in the printout: the job stops there.
        if (PrintPage(&device, page - 1) == 0) {
            qWarning("Wydruk: nie można wydrukować strony %d.", page);
            return RangeOutcome::failed;
        }
        return RangeOutcome::printed;
    };
    // Two copies of pages 1 to 3 come out as 1 2 3 1 2 3 when collated, and otherwise as 1 1 2 2 3
    // 3.
    if (collate) {
        for (int copy = 0; copy < copies; ++copy)
            for (int page = first; page <= last; ++page)
                if (const RangeOutcome outcome = one(page); outcome != RangeOutcome::printed)
                    return outcome;
    } else {
        for (int page = first; page <= last; ++page)
            for (int copy = 0; copy < copies; ++copy)
                if (const RangeOutcome outcome = one(page); outcome != RangeOutcome::printed)
                    return outcome;
    }
    return RangeOutcome::printed;
}

int CVelRpReport::PrintPreparedPages(const char* file, int first, int last)
{
    if (!Paper())
        return Record(errPrepare);
    // A file that cannot be made fails the print: the print dialog takes 0 for a printout done.
    if (!StartFilePrinting(OutputFile(file)))
        return Record(errPrint);
    // A stop through the callback keeps the pages printed before it: the printout is done.
    const RangeOutcome outcome = PrintRange(*Paper()->GetFileDevice(), first, last, 1, true);
    // EndFilePrinting stands first so that it runs whatever the outcome; the other way round, a
    // failed page would skip it and leave the file open and set.
    if (!EndFilePrinting(outcome != RangeOutcome::failed) || outcome == RangeOutcome::failed)
        return Record(errPrint);
    Record(errNone);
    return 1;
}

int CVelRpReport::PrintPreparedPages(CDC* device, const char* document, int first, int last, int copies,
                                     bool collate, const char* printer, const PrinterSettings*)
{
    // A redirected printout goes to the file once, whatever number of copies was asked for.
    if (m_bRedirectToFile)
        return PrintPreparedPages(m_strRedirectFile.c_str(), first, last);
    if (!Paper())
        return Record(errPrepare);
    // Declared at this level because a default printer opened below must live until the job has
    // ended.
    std::unique_ptr<CDC> ownDevice;
    device = DeviceOrDefault(device, ownDevice);
    if (!device)
        return Record(errPrint);
    Paper()->SetOutputHandle(device, 0, nullptr);
    if (Paper()->StartPrinting(1, 1, ov_string(printer), nullptr) == 0)
        return 0;
    if (!device->StartDoc(document && *document ? document : kDefaultDocument))
        return Record(errPrint);
    // A stop through the callback aborts the job and still counts as done.
    const RangeOutcome outcome = PrintRange(*device, first, last, copies, collate);
    // The paper finishes before the device's job is ended or aborted, as it may still have output
    // to send.
    Paper()->EndPrinting(outcome == RangeOutcome::printed);
    // A stop aborts the job as a failure does, but goes on to the success result at the end.
    if (outcome != RangeOutcome::printed) {
        device->AbortDoc();
        if (outcome == RangeOutcome::failed)
            return Record(errPrint);
    } else if (!EndJob(*device)) {
        return Record(errPrint);
    }
    Record(errNone);
    return 1;
}

int CVelRpReport::RunImmediately(bool& stopped)
{
    // The result of a run: 0 when it gave 1; -5 for an engine error that carries a code, else -1;
    // a run the user stopped counts as done.
    int code = errNone;
    stopped = false;
    try {
        if (PrintReport("", "") != 1)
            code = errFailed;
    } catch (const basic_exeption& error) {
        // The text is stored for a stop as well, although the code then stays errNone.
        StoreException(error);
        stopped = CloseFailedRun(error);
        if (!stopped)
            code = error.GetError(nullptr) != 0 ? errGenerate : errFailed;
    }
    return code;
}

// Generates the report straight into a file. Success is errNone here, not the 1 that
// PrintPreparedPages returns.
int CVelRpReport::PrintImmediately(const char* file, int, int)
{
    if (!Paper())
        return Record(errPrepare);
    Paper()->SetReportingMode(1);
    Paper()->SetOutputHandle(m_pDC, 0, nullptr);
    Paper()->PrepareReportForPrinting(&GetReport());
    if (!StartFilePrinting(OutputFile(file)))
        return Record(errPrint);
    // A run the user stopped ends without its file and counts as done.
    bool stopped = false;
    int code = RunImmediately(stopped);
    // The file is closed first in every case, and a failure to close it replaces the code of the
    // run. A stopped run passes false, yet keeps errNone.
    if (!EndFilePrinting(code == errNone && !stopped))
        code = errPrint;
    return Record(code);
}

int CVelRpReport::PrintImmediately(CDC* device, const char* document, int first, int last, int, const char* printer,
                                   const PrinterSettings*)
{
    if (m_bRedirectToFile)
        return PrintImmediately(m_strRedirectFile.c_str(), first, last);
    if (!Paper())
        return Record(errPrepare);
    std::unique_ptr<CDC> ownDevice;
    device = DeviceOrDefault(device, ownDevice);
    if (!device)
        return Record(errPrint);
    Paper()->SetReportingMode(1);
    Paper()->SetOutputHandle(m_pDC, 0, nullptr);
    Paper()->SetPrinterHandle(device);
    // In a text printout the current paper is the character one, so the device paper behind it has
    // to be given the printer separately.
    if (m_pMfcDCPaper)
        m_pMfcDCPaper->SetPrinterHandle(device);
    Paper()->PrepareReportForPrinting(&GetReport());
    if (Paper()->StartPrinting(1, 1, ov_string(printer), nullptr) == 0)
        return 0;
    SetCustomPaper(Paper());
    if (!device->StartDoc(document && *document ? document : kDefaultDocument))
        return Record(errPrint);
    // A run the user stopped aborts its job and counts as done.
    bool stopped = false;
    int code = RunImmediately(stopped);
    Paper()->EndPrinting(code == errNone && !stopped);
    // A stopped run has the code errNone, so the flag must be tested too, or its partial job would
    // be sent to the printer.
    if (code != errNone || stopped)
        device->AbortDoc();
    else if (!EndJob(*device))
        code = errPrint;
    return Record(code);
}

} // namespace qx::print
