/*
 * Runs the print dialog from the definition file to the finished pages and checks page texts,
 * error codes, messages and the layout of its controls. The fixture writes a small definition to a
 * temporary file, registers a three-row table as "T" and lends its own report to the dialog.
 * TestPrintDlg overrides the hooks for the printer, the preview and the error box with recorders,
 * so that a run leaves texts to compare. Tests of the real window create it first, and modal file
 * dialogs are answered by timers started before the call that blocks.
 */
#include "controls/dialogs/helpplugin.h"
#include "platform/base/files.h"
#include "platform/base/tempfile.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "print/engine/printdlg.h"
#include "print/engine/printtextdlg.h"
#include "report/runtime/page_settings.h"
#include "report/runtime/tests/recording_device.h"

#include <QtCore/QCollator>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using namespace qx;
using namespace qx::print;
using namespace qx::report;

namespace {

// A report file of one page per row of table "T": "Strona {T.n} {extra}".
std::filesystem::path ReportFile(const base::TempFile& file, const char* expression, bool textOptions = false)
{
    CReport report;
    // The page is cut this low so that a second row of 1000 no longer fits on it. The tests count
    // on this: three rows give three pages, and the page text tells which row it came from.
    report.page.height = 3000;
    rGroup group;
    group.name = "Wiersze";
    group.height = 1000;
    GroupTable(group) = "T";
    report.groups.Insert(group, -1);
    CXTextCell cell(0);
    cell.SetExpr(expression);
    cell.SetPos(0, 0, 9000, 1000);
    cell.SetXTab(xTabLineStart);
    cell.SetYTab(yTabNewLine);
    cell.SetMargins(0, 0, 0, 0);
    cell.SetFrameAttr(0);
    // The alias sits on the row's own cell, so a date written into it replaces the row text on
    // every page, and the date tests can read it from the printout.
    cell.SetAlias("Data");
    report.cells.Insert(cell, -1);
    for (const char* name : {"Nagłówek dokumentu - tytuł 1", "Nagłówek dokumentu - tytuł 2",
                             "Standardowy nagłówek dokumentu"}) {
        // The group goes in before the check that leaves the loop, so even the short form of the
        // definition has the first title's group. It lacks the second, which is where the text
        // dialog has to stop applying its options.
        rGroup title;
        title.name = name;
        report.groups.Insert(title, -1);
        if (!textOptions)
            break;
    }
    // Cells the text printout's options name, out of the page.
    if (textOptions)
        for (const char* alias : {"Tytuł - 1", "Tytuł - 2", "Standardowy nagłówek dokumentu", "Stopka",
                                  "Nagłówek - firma", "Nagłówek - data"}) {
            CXTextCell option(0);
            // The placeholder text marks a cell nobody has written to: a test that still finds
            // "wzór" knows the option left it alone.
            option.SetExpr("wzór");
            option.SetAlias(alias);
            option.SetVisible(0);
            report.cells.Insert(option, -1);
        }
    report.SaveReport(ov_string(file.path().c_str()), "", 0, 1, nullptr);
    return file.path();
}

// Three rows.
class Rows : public CCustomDataTable {
public:
    int OpenTable(unsigned long, ov_string, int, ov_string, int, string_array*, variant_array*) override { return 1; }
    int CloseTable(int) override { return 1; }
    int Go(long) override { return 0; }
    // Rows are 0 to 2. The step from row 2 makes 3, answers 2 and puts the table at its end.
    int Skip(long) override { return ++m_row < 3 ? 0 : 2; }
    long RecNo(int) override { return 0; }
    ov_variant GetFieldValue(ov_string) override
    {
        ov_variant v;
        // The field name is ignored and the row number counts from 1, so {T.n} prints 1, 2 and 3.
        v = static_cast<long>(m_row + 1);
        return v;
    }
    ov_variant GetFieldNoValue(int) override { return ov_variant(0, 0); }
    int GoTop() override { return m_row = 0; }
    int Seek(variant_array*, int) override { return 0; }
    int SetIndex(ov_string) override { return 0; }
    int SetOrderBy(ov_string) override { return 0; }
    int IsBOF() override { return 0; }
    int IsEOF() override { return m_row >= 3; }
    int SetSeekExpr(ov_string) override { return 0; }
    int IsDeleted() override { return 0; }

private:
    int m_row = 0;
};

// A device that draws on a recording device the test keeps.
struct SharedDC : CDC {
    // The dialog owns and destroys the device it is handed, while a test reads the recording
    // afterwards. Only this wrapper goes with the dialog's pointer; the recording is held by
    // reference and has to outlive it.
    explicit SharedDC(RecordingDC& d) : device(d) {}
    RecordingDC& device;
    std::function<void(int)> onPage;
    int pages = 0;
    CPaper& Paper() override { return device.Paper(); }
    bool StartDoc(std::string_view n) override { return device.StartDoc(n); }
    bool StartPage(std::int32_t w, std::int32_t h) override
    {
        // The callback runs before the page is started and gets 1 for the first page. Without a
        // callback the pages are not counted.
        if (onPage)
            onPage(++pages);
        return device.StartPage(w, h);
    }
    bool EndPage() override { return device.EndPage(); }
    bool EndDoc() override { return device.EndDoc(); }
    void AbortDoc() override { device.AbortDoc(); }
};

// The dialog with its windows replaced: printers record, the preview records, errors are kept.
class TestPrintDlg : public CVelRpPrintDlg {
public:
    explicit TestPrintDlg(int templateId = kTemplate) : CVelRpPrintDlg(templateId)
    {
        // Only the window is switched off. The progress hooks below are still called, and the
        // cancel tests depend on that, because the hook is where they get hold of the flag.
        ClearFlags(flagProgress);
        SetPrinter("Biuro");
    }
    std::vector<std::unique_ptr<RecordingDC>> devices;
    std::vector<std::string> errors;
    bool* cancel = nullptr;
    // Zero means no cancel, since page numbers start at 1. The count is kept by each wrapper, so
    // it starts again with a new device.
    int cancelAfterPages = 0; // the user presses Cancel while this page is printed
    std::vector<std::string> previewed;
    int previewAnswer = 1;
    bool refuseProgress = false; // the progress window cannot be made

    int preparations = 0; // the preparations that generated the report
    using CVelRpPrintDlg::OnPrepareFolimar;
    int OnPreparePrinting() override
    {
        ++preparations;
        return CVelRpPrintDlg::OnPreparePrinting();
    }

protected:
    std::unique_ptr<CDC> CreatePrinterDC(const std::string&, bool) override
    {
        devices.push_back(std::make_unique<RecordingDC>());
        auto device = std::make_unique<SharedDC>(*devices.back());
        // The flag rises as the page begins, so that page is still printed and the stop shows
        // before the next one. `cancel` is read at the moment of the call, since it points
        // somewhere only between the creation and the destruction of the progress window.
        device->onPage = [this](int page) {
            if (cancel && cancelAfterPages == page)
                *cancel = true;
        };
        return device;
    }
    int OnProgressWndCreate(bool* flag, const std::string& document, const std::string& printer, bool printing) override
    {
        if (refuseProgress)
            return -1;
        // The flag is kept only after the base class has done its part, and it is the run's own
        // flag: writing true through it does what the Cancel button does.
        const int created = CVelRpPrintDlg::OnProgressWndCreate(flag, document, printer, printing);
        cancel = flag;
        return created;
    }
    int OnProgressWndDestroy() override
    {
        // The flag belongs to the run and ends with it, so the pointer is dropped here. A test can
        // then take a null `cancel` as proof that this hook was reached.
        cancel = nullptr;
        return CVelRpPrintDlg::OnProgressWndDestroy();
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    int RunPreview() override
    {
        // Stands in for the preview window: it prints each prepared page on a throwaway device,
        // keeps the texts and returns at once with the answer the test chose. The texts of an
        // earlier preview are replaced.
        RecordingDC screen;
        for (int page = 0; page < GetRpReport()->GetPagesNo(); ++page)
            GetRpReport()->PrintPage(&screen, page);
        previewed = PagesPrinted(screen);
        return previewAnswer;
    }
};

class PrintDialogTest : public ::testing::Test {
protected:
    // Gives the dialog all it needs for a run: a definition on disk, its name, rows under "T" and
    // the fixture's report. The report is only lent, and as a fixture member it outlives a dialog
    // declared in the test body.
    void Use(CVelRpPrintDlg& dialog, const char* expression = "Strona {T.n}")
    {
        ReportFile(file, expression);
        dialog.SetRpFileName(file.path().c_str());
        SetRows();
        dialog.SetRpReport(&report);
    }
    // New rows under "T"; a table the report lets go of stays the caller's.
    void SetRows()
    {
        // The old table has to be picked up before SetRowSource puts the new one in its place;
        // afterwards nothing would point at it any more and it would leak.
        for (const auto& source : report.GetRowSources())
            if (source.strName == "T")
                replaced.emplace_back(source.pTable);
        report.SetRowSource("T", new Rows, 0);
    }
    // What the devices printed so far is forgotten; a device the dialog keeps goes on recording.
    static void Forget(TestPrintDlg& dialog)
    {
        // The recordings are emptied and the devices stay in the list. A dialog that reuses its
        // device still holds a wrapper that refers to the recording, and destroying it would leave
        // that reference dangling.
        for (const auto& device : dialog.devices) {
            device->log.clear();
            device->text.clear();
        }
    }
    std::vector<std::string> All(const TestPrintDlg& dialog)
    {
        // Pages come in the order in which the devices were made, so copies printed on separate
        // devices follow one another as they would on paper.
        std::vector<std::string> pages;
        for (const auto& device : dialog.devices) {
            const std::vector<std::string> printed = PagesPrinted(*device);
            pages.insert(pages.end(), printed.begin(), printed.end());
        }
        return pages;
    }

    base::TempFile file{".hdr"};
    // Declared before the report and therefore destroyed after it, so no table kept here goes
    // while the report still stands.
    std::vector<std::unique_ptr<CCustomDataTable>> replaced;
    CVelRpReport report;
};

TEST_F(PrintDialogTest, ImmediatePrintingRepeatsTheGenerationPerCopy)
{
    TestPrintDlg dialog;
    Use(dialog);
    dialog.SetCopies(2);
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetError(), 0);
    // One device per copy shows that each copy is a job of its own, with the three pages generated
    // anew for it.
    ASSERT_EQ(dialog.devices.size(), 2u);
    EXPECT_EQ(PagesPrinted(*dialog.devices[0]), (std::vector<std::string>{"Strona 1", "Strona 2", "Strona 3"}));
    EXPECT_EQ(PagesPrinted(*dialog.devices[1]), (std::vector<std::string>{"Strona 1", "Strona 2", "Strona 3"}));
    EXPECT_EQ(dialog.devices[0]->log.front(), "StartDoc Dokument");

    dialog.devices.clear();
    dialog.SetCopies(0);
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetError(), 0) << "no copies is no printout, and no failure";
    EXPECT_TRUE(dialog.devices.empty());
}

TEST_F(PrintDialogTest, PreparedPagesAreReusedUntilTheRangeChanges)
{
    TestPrintDlg dialog;
    Use(dialog);
    dialog.ClearFlags(CVelRpPrintDlg::flagImmediate);
    dialog.SetCopies(2);
    dialog.DoPrint();
    EXPECT_EQ(All(dialog), (std::vector<std::string>{"Strona 1", "Strona 2", "Strona 3", "Strona 1", "Strona 2",
                                                     "Strona 3"}))
        << "collated in one job";
    // Two copies of three pages are six pages on one device: prepared pages are repeated within
    // the job instead of opening another.
    ASSERT_EQ(dialog.devices.size(), 1u);

    Forget(dialog);
    dialog.SetCopies(1);
    // The range counts from 1 and includes both ends: 2 to 3 prints the second and third page. The
    // next range, 1 to 1, lies wholly outside it, so pages left from this print cannot satisfy it.
    dialog.SetPageRange(2, 3);
    dialog.DoPrint();
    EXPECT_EQ(All(dialog), (std::vector<std::string>{"Strona 2", "Strona 3"}));
    Forget(dialog);
    dialog.SetPageRange(1, 1);
    dialog.DoPrint();
    EXPECT_EQ(All(dialog), std::vector<std::string>{"Strona 1"}) << "pages prepared for another range are not reused";
}

// A preview that kept every page of the report serves the print after it: no new generation.
TEST_F(PrintDialogTest, APreviewOfTheWholeReportServesThePrint)
{
    TestPrintDlg dialog;
    Use(dialog);
    dialog.ClearFlags(CVelRpPrintDlg::flagImmediate);
    dialog.DoPreview();
    EXPECT_EQ(dialog.previewed, (std::vector<std::string>{"Strona 1", "Strona 2", "Strona 3"}));
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetError(), 0);
    EXPECT_EQ(All(dialog), (std::vector<std::string>{"Strona 1", "Strona 2", "Strona 3"}));
    // The preview made the only preparation. A second one would give the same page texts, so the
    // counter is the one check that tells reuse from a new run.
    EXPECT_EQ(dialog.preparations, 1);
}

TEST_F(PrintDialogTest, CountingPagesPublishesTheTotal)
{
    TestPrintDlg dialog;
    Use(dialog, "Strona {T.n} z {g_nPagesTotal}");
    dialog.SetFlags(CVelRpPrintDlg::flagCountPages);
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetPagesTotal(), 3);
    // The total stands already on page 1, so the pages must have been counted before the first of
    // them was printed.
    EXPECT_EQ(All(dialog), (std::vector<std::string>{"Strona 1 z 3", "Strona 2 z 3", "Strona 3 z 3"}));
}

// A dialog that makes its own report, as a caller that only names the file uses it.
class OwnReportDlg : public TestPrintDlg {
protected:
    int OnPostCreateFolimar() override
    {
        // The table is registered only while the report has no source, so a repeated call of this
        // hook makes no second table.
        if (GetRpReport()->GetRowSources().empty())
            GetRpReport()->SetRowSource("T", new Rows, 0);
        return 0;
    }
};

// The dialog lets go of its devices before the report it made goes (the check runs under valgrind),
// and a caller's report keeps no device of a dialog that has gone.
TEST_F(PrintDialogTest, TheReportAndTheDevicesOutliveNoOneTheyPointAt)
{
    {
        OwnReportDlg dialog;
        dialog.SetRpFileName(ReportFile(file, "Strona {T.n}").c_str());
        dialog.ClearFlags(CVelRpPrintDlg::flagImmediate);
        dialog.DoPrint();
        EXPECT_EQ(dialog.GetError(), 0);
        EXPECT_EQ(All(dialog), (std::vector<std::string>{"Strona 1", "Strona 2", "Strona 3"}));
    }
    {
        // Here the report belongs to the fixture and outlives the dialog. The inner block ends the
        // dialog's life, and only then can the check below tell whether the report still points at
        // its printer.
        TestPrintDlg dialog;
        Use(dialog);
        dialog.previewAnswer = 0;
        dialog.DoPreview();
        // Without this the later check for null would pass even if no device had ever been set.
        ASSERT_NE(report.GetDC(), nullptr) << "the preview's pages were laid out on the dialog's printer";
    }
    EXPECT_EQ(report.GetDC(), nullptr);
}

// A table whose row cannot be read (a closed recordset) lets its error out of the run: no progress
// window nor callback keeps the run's record, which is gone with it.
TEST_F(PrintDialogTest, AnErrorLeavingTheRunLeavesNothingPointingAtItsRecord)
{
    class Unreadable : public Rows {
    public:
        ov_variant GetFieldValue(ov_string) override { throw base::Error(E_FAIL, "Zestaw rekordów jest zamknięty."); }
    };
    // Immediate printing generates the pages inside the job and the other mode prepares them
    // beforehand, so the exception leaves through two different paths and both have to clean up.
    for (const bool immediate : {true, false}) {
        TestPrintDlg dialog;
        Use(dialog);
        // Use registers only "T", so the front source is that table. It is taken over before the
        // failing one replaces it.
        replaced.emplace_back(report.GetRowSources().front().pTable);
        report.SetRowSource("T", new Unreadable, 0);
        if (!immediate)
            dialog.ClearFlags(CVelRpPrintDlg::flagImmediate);
        // The error reaches the caller as an exception and is not turned into an error code, so
        // the cleanup has to happen while the stack unwinds.
        EXPECT_THROW(dialog.DoPrint(), base::Error) << immediate;
        EXPECT_EQ(dialog.cancel, nullptr) << immediate;
        EXPECT_EQ(report.GetCallbackFnAddr(), nullptr) << immediate;
    }
}

// A print that cannot show its progress stops, and the report calls no progress record left behind.
TEST_F(PrintDialogTest, NoProgressWindowNoPrintAndNoCallbackLeft)
{
    for (const bool immediate : {true, false}) {
        TestPrintDlg dialog;
        Use(dialog);
        if (!immediate)
            dialog.ClearFlags(CVelRpPrintDlg::flagImmediate);
        // The hook now answers -1, as for a window that could not be made, and this has to end the
        // run before a page is printed.
        dialog.refuseProgress = true;
        dialog.DoPrint();
        EXPECT_EQ(dialog.GetError(), CVelRpPrintDlg::errPrintReport) << immediate;
        EXPECT_EQ(report.GetCallbackFnAddr(), nullptr) << immediate;
        EXPECT_TRUE(All(dialog).empty()) << immediate;
    }
}

TEST_F(PrintDialogTest, PreviewThenPrint)
{
    TestPrintDlg dialog;
    Use(dialog);
    // Preview pages count from 0, unlike the print range: 0 to 1 shows the first two pages. The
    // limit holds for the preview alone, since the print that follows delivers all three.
    dialog.SetPreviewPages(0, 1);
    dialog.previewAnswer = CVelRpPrintDlg::kPrintFromPreview;
    dialog.DoPreview();
    EXPECT_EQ(dialog.previewed, (std::vector<std::string>{"Strona 1", "Strona 2"})) << "the preview prepares its pages";
    EXPECT_EQ(All(dialog), (std::vector<std::string>{"Strona 1", "Strona 2", "Strona 3"}));
}

TEST_F(PrintDialogTest, PrintDateIntoTheReport)
{
    TestPrintDlg dialog;
    Use(dialog);
    dialog.SetDateCellAlias("Data");
    dialog.SetPrintDate(com::OleDateTime(2024, 5, 1));
    dialog.SetFlags(CVelRpPrintDlg::flagDateIntoReport);
    dialog.DoPrint();
    // The aliased cell belongs to the row group, so the date appears once per row: three rows,
    // three times the same date.
    EXPECT_EQ(All(dialog), (std::vector<std::string>{"01.05.2024", "01.05.2024", "01.05.2024"}));
    dialog.devices.clear();
    dialog.ClearFlags(CVelRpPrintDlg::flagDateIntoReport);
    dialog.DoPrint();
    EXPECT_TRUE(All(dialog).empty()) << "without the date the cells print nothing";
}

TEST_F(PrintDialogTest, ErrorsAreShownWithTheirCause)
{
    TestPrintDlg dialog;
    Use(dialog);
    // Use has just named a good file; replacing the name leaves the missing file as the only thing
    // wrong with this run.
    dialog.SetRpFileName("/nie/ma/raportu.hdr");
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetError(), CVelRpPrintDlg::errLoad);
    ASSERT_EQ(dialog.errors.size(), 1u);
    EXPECT_EQ(dialog.errors[0], "Nie mogę wczytać pliku raportu (wzoru wydruku).\nNazwa pliku: /nie/ma/raportu.hdr");

    dialog.SetRpFileName(file.path().c_str());
    dialog.devices.clear();
    dialog.SetFlags(CVelRpPrintDlg::flagOkMode);
    dialog.DoPrint();
    // The code is the one left by the failed load above. That it is still there, although the file
    // name is good again, shows that the call returned before a new run began.
    EXPECT_EQ(dialog.GetError(), CVelRpPrintDlg::errLoad) << "OK mode without a window prints nothing";
    EXPECT_TRUE(dialog.devices.empty());

    // The table is indexed by the distance below errSettings: that code itself is at index 0, and
    // each lower code stands one place further on.
    EXPECT_EQ(dialog.GetErrorMsg(CVelRpPrintDlg::errNoDefaultPrinter),
              CVelRpPrintDlg::g_pchErrMsg[CVelRpPrintDlg::errSettings - CVelRpPrintDlg::errNoDefaultPrinter]);
    dialog.SetPrinter("Stara");
    EXPECT_NE(dialog.GetErrorMsg(CVelRpPrintDlg::errPrinter).find("o nazwie 'Stara'"), std::string::npos);
}

TEST_F(PrintDialogTest, ACancelAbortsTheJobAndShowsNothing)
{
    TestPrintDlg dialog;
    Use(dialog);
    dialog.ClearFlags(CVelRpPrintDlg::flagImmediate);
    // The flag rises when page 2 begins: that page is finished, page 3 is not started, and the job
    // ends with AbortDoc in place of EndDoc.
    dialog.cancelAfterPages = 2;
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetError(), 0) << "a stop is no failure";
    ASSERT_EQ(dialog.devices.size(), 1u);
    EXPECT_EQ(PagesPrinted(*dialog.devices[0]), (std::vector<std::string>{"Strona 1", "Strona 2"}))
        << "nothing after the page the user cancelled on";
    EXPECT_EQ(dialog.devices[0]->log.back(), "AbortDoc");
    EXPECT_TRUE(dialog.errors.empty()) << "the user stopped it himself";

    // The same stop while pages are printed as they are generated. Here only the end of the job is
    // compared, not the pages.
    dialog.SetFlags(CVelRpPrintDlg::flagImmediate);
    dialog.cancelAfterPages = 1;
    dialog.devices.clear();
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetError(), 0);
    ASSERT_FALSE(dialog.devices.empty());
    EXPECT_EQ(dialog.devices[0]->log.back(), "AbortDoc");
    EXPECT_TRUE(dialog.errors.empty());
}

TEST_F(PrintDialogTest, DamagedDefinitionsAndMissingPrinters)
{
    // CreatePrinterDC is not overridden in this class, so the dialog's real code for preparing a
    // printer runs and can fail for real.
    class Dialog : public CVelRpPrintDlg {
    public:
        std::vector<std::string> errors;

    protected:
        void ShowError(const std::string& text) override { errors.push_back(text); }
    };
    ReportFile(file, "Strona {T.n}");
    const auto size = std::filesystem::file_size(file.path());
    // Half the file still exists and opens, but its content breaks off. The error must therefore
    // come from reading the definition and not from a missing file.
    std::filesystem::resize_file(file.path(), size / 2);
    Dialog dialog;
    dialog.ClearFlags(CVelRpPrintDlg::flagProgress);
    dialog.SetRpFileName(file.path().c_str());
    dialog.SetRpReport(&report);
    // The PDF entry with a file already named needs neither an installed printer nor a question to
    // the user, so nothing but the definition can fail.
    dialog.SetPrinter(CVelRpPrintDlg::kPdfPrinter);
    dialog.SetPdfFile((file.path().string() + ".pdf").c_str());
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetError(), CVelRpPrintDlg::errLoad);
    ASSERT_EQ(dialog.errors.size(), 1u);
    EXPECT_EQ(dialog.errors[0], "Nie mogę wczytać pliku raportu (wzoru wydruku).\nNazwa pliku: " + file.path().string());

    // A printer that went away between choosing and printing; its name is text, "%s" in it too.
    for (const std::string printer : {"Drukarka, której nie ma", "Biuro %s 2"}) {
        // The definition is still cut in half, yet the expected code is errPrinter: the printer is
        // prepared before the definition is loaded. The messages are cleared so that each name is
        // judged by its own.
        dialog.errors.clear();
        dialog.SetPrinter(printer.c_str());
        dialog.DoPrint();
        EXPECT_EQ(dialog.GetError(), CVelRpPrintDlg::errPrinter);
        ASSERT_EQ(dialog.errors.size(), 1u);
        // The expected text is joined from pieces, so "%s" in a printer's name has to come out as
        // typed. A message that used the name as part of its format would differ here.
        EXPECT_EQ(dialog.errors[0], "Nie mogę przygotować drukarki o nazwie '" + printer +
                                        "' do wydruku. Przy próbie przygotowania drukarki do wydruku wystąpił błąd:"
                                        "\r\n\tProszę się upewnić, że wskazana drukarka jest właściwie zainstalowana, "
                                        "podłączona do komputera i włączana.");
    }
}

// The PDF entry writes the file it is given; without one it asks where, and a name typed without
// its extension is saved with ".pdf".
TEST_F(PrintDialogTest, ThePdfEntryWritesAPdf)
{
    class Dialog : public CVelRpPrintDlg {
    protected:
        // No error is expected in this test, so one that is shown fails it at once and puts its
        // text in the report.
        void ShowError(const std::string& text) override { ADD_FAILURE() << text; }
    };
    ReportFile(file, "Strona {T.n}");
    Dialog dialog;
    dialog.ClearFlags(CVelRpPrintDlg::flagProgress);
    dialog.SetRpFileName(file.path().c_str());
    report.SetRowSource("T", new Rows, 0);
    dialog.SetRpReport(&report);
    dialog.SetPrinter(CVelRpPrintDlg::kPdfPrinter);
    base::TempFile pdf(".pdf");
    dialog.SetPdfFile(pdf.path().string());
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetError(), 0);
    // A PDF file starts with these five characters. If the file is missing, the fallback is an
    // empty string, so the comparison fails with a readable result and nothing is thrown.
    EXPECT_EQ(base::readFileIfExists(pdf.path()).value_or("").substr(0, 5), "%PDF-");

    dialog.SetPdfFile("");
    // The question for a file name needs a window to stand over, so the dialog is created before
    // the file name is left empty for a print.
    ASSERT_TRUE(dialog.create(nullptr));
    dialog.SetPrinter(CVelRpPrintDlg::kPdfPrinter);
    QTemporaryDir folder;
    const QString typed = folder.filePath("lista");
    bool asked = false;
    // DoPrint blocks inside the file dialog, which runs an event loop of its own. The timer is set
    // beforehand and fires in that loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files)
            return;
        asked = true;
        // These are the object names inside Qt's own file dialog. The native dialog of a platform
        // has no such children, so the test depends on Qt drawing it.
        files->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
        files->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
    });
    dialog.DoPrint();
    ASSERT_TRUE(asked) << "no file dialog";
    EXPECT_EQ(dialog.GetError(), 0);
    EXPECT_EQ(base::readFileIfExists(folder.filePath("lista.pdf").toStdString()).value_or("").substr(0, 5), "%PDF-");
    // The name without its extension must not exist as well: the extension is added before the
    // file is written, not by copying afterwards.
    EXPECT_FALSE(std::filesystem::exists(typed.toStdString()));
}

// The print dialog with the real PDF entry: errors are kept, the preview notes its device.
class PdfPrintDlg : public CVelRpPrintDlg {
public:
    explicit PdfPrintDlg(QWidget* parent = nullptr) : CVelRpPrintDlg(kTemplate, parent)
    {
        ClearFlags(flagProgress);
        SetPrinter(kPdfPrinter);
    }
    std::vector<std::string> errors;
    int previewAnswer = 0;
    bool previewedOnPdf = false; // the preview's pages were laid out on the PDF device
    std::vector<std::string> previewed;

protected:
    void ShowError(const std::string& text) override { errors.push_back(text); }
    int RunPreview() override
    {
        // Looks at the device the report was laid out on. It is a separate question from where the
        // pages are shown, which is the recording device below.
        previewedOnPdf = dynamic_cast<const CPdfDC*>(GetRpReport()->GetDC()) != nullptr;
        RecordingDC screen;
        for (int page = 0; page < GetRpReport()->GetPagesNo(); ++page)
            GetRpReport()->PrintPage(&screen, page);
        previewed = PagesPrinted(screen);
        return previewAnswer;
    }
};

// Answers every file dialog opened while it lives: the name given is typed and saved, none cancels.
struct FileDialogAnswer {
    explicit FileDialogAnswer(QString name = {}) : typed(std::move(name))
    {
        // The timer repeats, unlike a single shot, so a second file dialog would be answered and
        // counted too. That is what lets a test claim that the question came exactly once.
        timer.setInterval(5);
        // The lambda holds `this`, so the object has to stay where it was made. The connection
        // belongs to the timer, a member, and ends together with it.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // A dialog not yet shown, or already closing, is passed over, so that one question is
            // not counted twice.
            if (!files || !files->isVisible())
                return;
            ++asked;
            if (typed.isEmpty()) {
                files->reject();
                return;
            }
            files->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
            files->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
        });
        timer.start();
    }
    QString typed;
    int asked = 0;
    QTimer timer;
};

// A preview lays the pages out on the PDF device without a file; the file is asked for when the
// preview's pages are printed, once.
TEST_F(PrintDialogTest, ThePdfPreviewAsksForNoFile)
{
    QTemporaryDir folder;
    PdfPrintDlg dialog;
    Use(dialog);
    // With a window the dialog would be able to ask. Zero questions in the first preview therefore
    // means that it chose not to, not that it had no way to.
    ASSERT_TRUE(dialog.create(nullptr));
    {
        // The block ends this object before the next one starts. Two of them alive together would
        // both react to the same file dialog, one cancelling it and one typing a name.
        FileDialogAnswer files;
        dialog.DoPreview();
        EXPECT_EQ(files.asked, 0);
        // The streamed text is evaluated only when the check fails, and then the list has an
        // element, so front() is not called on an empty one.
        EXPECT_TRUE(dialog.errors.empty()) << dialog.errors.front();
        EXPECT_TRUE(dialog.previewedOnPdf);
        EXPECT_EQ(dialog.previewed, (std::vector<std::string>{"Strona 1", "Strona 2", "Strona 3"}));
    }
    FileDialogAnswer files(folder.filePath("lista"));
    // This answer makes DoPreview go on to print the pages it has shown. The first preview
    // answered 0 and ended there.
    dialog.previewAnswer = CVelRpPrintDlg::kPrintFromPreview;
    dialog.DoPreview();
    EXPECT_EQ(files.asked, 1);
    EXPECT_TRUE(dialog.errors.empty()) << dialog.errors.front();
    EXPECT_EQ(dialog.GetError(), 0);
    EXPECT_EQ(base::readFileIfExists(folder.filePath("lista.pdf").toStdString()).value_or("").substr(0, 5), "%PDF-");
}

// Cancelling the choice of the PDF file, on every way to print, prints nothing, shows nothing and
// keeps the window open; the next print asks again, once, and writes the file.
TEST_F(PrintDialogTest, CancellingThePdfFileIsNoError)
{
    // One way to start a print: whether pages are generated straight to the device, whether the
    // dialog's window exists, and the call itself. The same steps are then run for each entry.
    struct Road {
        const char* name;
        bool immediate;
        bool window;
        std::function<void(PdfPrintDlg&)> print;
    };
    const auto printButton = [](PdfPrintDlg& dialog) {
        static_cast<QAbstractButton*>(dialog.item(CVelRpPrintDlg::idPrint))->click();
    };
    const auto fromPreview = [](PdfPrintDlg& dialog) {
        dialog.previewAnswer = CVelRpPrintDlg::kPrintFromPreview;
        dialog.DoPreview();
    };
    const Road roads[] = {
        {"the print button", false, true, printButton},
        {"the print button, generated straight", true, true, printButton},
        {"the preview", false, true, fromPreview},
        {"DoPrint without a window", true, false, [](PdfPrintDlg& dialog) { dialog.DoPrint(); }},
        {"DoPrintForZelvo without a window", false, false, [](PdfPrintDlg& dialog) { dialog.DoPrintForZelvo(); }},
    };
    for (const Road& road : roads) {
        QTemporaryDir folder;
        // The owner is what the dialogs without a window of their own have to ask over. The last
        // part of this test leaves it out and gets an error instead of a question.
        QWidget owner;
        PdfPrintDlg dialog(&owner);
        Use(dialog);
        if (!road.immediate)
            dialog.ClearFlags(CVelRpPrintDlg::flagImmediate);
        // Two copies, so that a question asked once per copy would show up as a count of 2.
        dialog.SetCopies(2);
        if (road.window) {
            ASSERT_TRUE(dialog.create(nullptr));
        }
        {
            // Made without a name, the helper cancels the file dialog. One question despite two
            // copies also shows that the cancel ends the whole print.
            FileDialogAnswer files;
            road.print(dialog);
            EXPECT_EQ(files.asked, 1) << road.name;
        }
        // Cancelling the choice of a file has a code of its own, unlike a cancel in the progress
        // window, after which the error is 0. Neither puts up a message.
        EXPECT_EQ(dialog.GetError(), CVelRpPrintDlg::errCancelled) << road.name;
        EXPECT_TRUE(dialog.errors.empty()) << road.name << ": " << dialog.errors.front();
        EXPECT_NE(dialog.modalResult(), IDOK) << road.name << ": the window stays";
        EXPECT_TRUE(QDir(folder.path()).isEmpty()) << road.name;

        // The same dialog prints again, so the earlier cancel must leave nothing behind: it has to
        // ask once more, take the name and reset the error.
        FileDialogAnswer files(folder.filePath("lista"));
        road.print(dialog);
        EXPECT_EQ(files.asked, 1) << road.name << ": asked once for all copies";
        EXPECT_EQ(dialog.GetError(), 0) << road.name << ": " << dialog.GetErrorMsg(1);
        EXPECT_EQ(base::readFileIfExists(folder.filePath("lista.pdf").toStdString()).value_or("").substr(0, 5), "%PDF-")
            << road.name;
    }

    // With no window to ask in, a missing file is the caller's fault and is told as before.
    PdfPrintDlg dialog;
    // This dialog has neither a parent nor a window, and no PDF file was given.
    Use(dialog);
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetError(), CVelRpPrintDlg::errPrinter);
    ASSERT_EQ(dialog.errors.size(), 1u);
    EXPECT_EQ(dialog.errors[0].rfind("Nie mogę przygotować drukarki o nazwie", 0), 0u) << dialog.errors[0];
}

TEST_F(PrintDialogTest, AFileTargetIsATextPrintout)
{
    TestPrintDlg dialog;
    Use(dialog);
    base::TempFile output(".txt");
    dialog.SetOutputFile(output.path().string());
    dialog.DoPrint();
    EXPECT_EQ(dialog.GetError(), 0);
    // A printer is set as well, but with an output file no printer device is even created: the
    // file decides the target.
    EXPECT_TRUE(dialog.devices.empty());
    const std::string text = base::readFileIfExists(output.path()).value_or("");
    // Only the presence of the last row's text is checked, as the spacing and line ends around it
    // depend on the text layout.
    EXPECT_NE(text.find("Strona 3"), std::string::npos) << text;
}

// The printer list acts on a choice the user ends, not on the selection the dialog makes: a dialog
// opened with a file name stays on the file; a printer chosen selects the printer target and does
// nothing more. The print date is a one-line multi-line edit.
TEST_F(PrintDialogTest, ThePrinterListActsOnAChoiceTheUserEnds)
{
    TestPrintDlg dialog;
    Use(dialog);
    base::TempFile output(".txt");
    dialog.SetOutputFile(output.path().string());
    ASSERT_TRUE(dialog.create(nullptr));
    const auto checked = [&](int id) { return qobject_cast<QAbstractButton*>(dialog.item(id))->isChecked(); };
    auto* printers = qobject_cast<QComboBox*>(dialog.item(CVelRpPrintDlg::idPrinters));
    ASSERT_NE(printers, nullptr);
    ASSERT_GE(printers->count(), 1);
    EXPECT_TRUE(checked(CVelRpPrintDlg::idToFile));
    EXPECT_FALSE(checked(CVelRpPrintDlg::idToPrinter));
    // Picks the last entry, which exists even without an installed printer because the PDF entry
    // closes the list.
    printers->setCurrentIndex(printers->count() - 1);
    EXPECT_TRUE(checked(CVelRpPrintDlg::idToFile)) << "a selection made in code is no choice";
    // The two signals are sent by hand in the order a user's choice gives. Qt sends `activated`
    // only for a choice made by the user, and that is the one the dialog has to act on.
    emit printers->currentIndexChanged(printers->currentIndex());
    emit printers->activated(printers->currentIndex());
    EXPECT_TRUE(checked(CVelRpPrintDlg::idToPrinter));
    EXPECT_FALSE(checked(CVelRpPrintDlg::idToFile));
    // The box was disabled while the file was the target. It is still disabled now, so the choice
    // moved the target buttons and nothing else.
    EXPECT_FALSE(dialog.item(CVelRpPrintDlg::idTextPrintout)->isEnabled()) << "no further handler ran";
    EXPECT_EQ(ui::windowStyle(dialog.item(CVelRpPrintDlg::idDate)) & (ES_MULTILINE | ES_AUTOHSCROLL),
              DWORD(ES_MULTILINE | ES_AUTOHSCROLL));
    dialog.destroyWindow();
}

TEST_F(PrintDialogTest, TextDialogAppliesItsOptionsUpToAMissingName)
{
    class TextDlg : public CVelRpPrintTextDlg {
    public:
        TextDlg() { ClearFlags(flagProgress); }
        RecordingDC device;
        std::vector<std::string> errors;

    protected:
        void ShowError(const std::string& text) override { errors.push_back(text); }
        std::unique_ptr<CDC> CreatePrinterDC(const std::string&, bool) override
        {
            // Each request for a printer gets a new wrapper around the one recording, so the pages
            // of the whole run collect in a single place.
            return std::make_unique<SharedDC>(device);
        }
    };
    const auto expression = [this](const char* alias) {
        // Reads the cell from the fixture's report after the print, when it still holds the
        // definition as the options left it.
        return std::string(report.GetReport().cells.Element(report.FindCellByAlias(alias)).GetExpr().View());
    };
    // Builds a new dialog with fresh rows and the print date switched on. Both halves of the test
    // start from the same settings and differ in the definition and in the options set afterwards.
    const auto prepared = [this](const base::TempFile& definition) {
        auto dialog = std::make_unique<TextDlg>();
        dialog->SetRpFileName(definition.path().c_str());
        SetRows();
        dialog->SetRpReport(&report);
        dialog->SetPrinter("Biuro");
        dialog->SetDateCellAlias("Data");
        dialog->SetPrintDate(com::OleDateTime(2006, 3, 5));
        dialog->SetFlags(CVelRpPrintDlg::flagDateIntoReport);
        return dialog;
    };

    // Every name there: each option reaches its cell, and the print date goes in.
    base::TempFile full{".hdr"};
    ReportFile(full, "{T.n}", true);
    auto dialog = prepared(full);
    // These depart from the defaults, where the first title and the date line are on, the second
    // title is off, and the firm header and footer are the standard ones. The checks below cover
    // both kinds.
    dialog->m_bNaglowekStandardowy = 1;
    dialog->m_bStopkaDomyslna = 0;
    dialog->m_strStopka = "{\"Koniec\"}";
    dialog->m_dtData = com::OleDateTime(2006, 3, 5);
    dialog->DoPrint();
    EXPECT_EQ(dialog->GetError(), 0) << (dialog->errors.empty() ? "" : dialog->errors[0]);
    EXPECT_EQ(expression("Tytuł - 1"), "Tytuł");
    EXPECT_EQ(expression("Tytuł - 2"), "wzór") << "the second title is off: its cell is not touched";
    EXPECT_EQ(expression("Standardowy nagłówek dokumentu"), "ma byc funkcja do tego!");
    EXPECT_EQ(expression("Stopka"), "{\"Koniec\"}") << "the footer is an expression: its braces are script";
    EXPECT_EQ(expression("Nagłówek - firma"), "wzór") << "the default firm header stays";
    EXPECT_EQ(expression("Nagłówek - data"), "05.03.2006");
    EXPECT_NE(expression("Data"), "{T.n}") << "the print date goes in";

    // A definition without the second title's group: the first title is switched off, and from
    // there on nothing is applied, the print date neither; printing goes on.
    ReportFile(file, "{T.n}");
    dialog = prepared(file);
    dialog->m_bTytul1 = 0;
    RecordingDC* printer = &dialog->device;
    dialog->DoPrint();
    EXPECT_EQ(dialog->GetError(), 0);
    // The rows print their numbers, not the date: the aliased cell kept {T.n} because the print
    // date comes after the option that could not be applied.
    EXPECT_EQ(PagesPrinted(*printer), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(expression("Data"), "{T.n}");
    const int title = report.FindGroupByName("Nagłówek dokumentu - tytuł 1");
    ASSERT_GE(title, 0);
    EXPECT_TRUE(report.GetReport().groups.Element(title).flags & 0x80000) << "the first title is switched off";
}

// The page and copies fields take digits only, as they are typed.
TEST(PrintDialogFields, PagesAndCopiesTakeDigitsOnly)
{
    CVelRpPrintDlg dialog;
    ASSERT_TRUE(dialog.create(nullptr));
    for (const int id : {CVelRpPrintDlg::idPageFrom, CVelRpPrintDlg::idPageTo, CVelRpPrintDlg::idCopies}) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.item(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->clear();
        // Each character arrives as its own key press, as in typing. Of the seven, the letter, the
        // minus, the space and the comma are refused, and 1, 2 and 5 remain.
        for (const QChar c : QStringLiteral("1a-2 ,5")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        EXPECT_EQ(edit->text(), QStringLiteral("125")) << id;
    }
}

// The printers are listed in the spooler's reverse order, the spinner sits at the right end of the
// copies field, and the file button offers text files and all files, naming a file without
// extension ".txt".
TEST(PrintDialogFields, PrinterListSpinnerAndOutputFile)
{
    CVelRpPrintDlg dialog;
    ASSERT_TRUE(dialog.create(nullptr));
    auto* printers = qobject_cast<QComboBox*>(dialog.item(CVelRpPrintDlg::idPrinters));
    ASSERT_NE(printers, nullptr);
    // The sort style is set on the control, and the order checked next must hold in spite of it.
    EXPECT_TRUE(ui::windowStyle(printers) & CBS_SORT);
    // Each name goes to the end of the list, whatever the sort style: the spooler's order reversed.
    printers->clear();
    // The names are chosen to tell the orders apart: reversed they are Archiwum, Kadry, Biuro, but
    // sorted they would be Archiwum, Biuro, Kadry. The PDF entry comes last in either case.
    CVelRpPrintDlg::AddPrinterChoices(printers, {"Biuro", "Kadry", "Archiwum"});
    QStringList listed;
    for (int i = 0; i < printers->count(); ++i)
        listed << printers->itemText(i);
    EXPECT_EQ(listed, QStringList({"Archiwum", "Kadry", "Biuro", CVelRpPrintDlg::kPdfPrinter}));

    const QRect copies = dialog.item(CVelRpPrintDlg::idCopies)->geometry();
    const QRect spin = dialog.item(CVelRpPrintDlg::idCopiesSpin)->geometry();
    // QRect::right() is the last column inside the rectangle, so the next free one is right() + 1.
    // Together the field and the spinner take up 35 dialog units.
    EXPECT_EQ(spin.left(), copies.right() + 1);
    EXPECT_EQ(copies.width() + spin.width(), dialog.units().toPixelsX(35));
    EXPECT_EQ(spin.top(), copies.top());
    EXPECT_EQ(spin.height(), copies.height());

    // The captions of the fields stand whole in their places, with and without the date.
    for (const int templateId : {CVelRpPrintDlg::kTemplate, CVelRpPrintDlg::kTemplateWithoutDate}) {
        CVelRpPrintDlg shown(templateId);
        shown.SetFlags(CVelRpPrintDlg::flagDate);
        ASSERT_TRUE(shown.create(nullptr));
        for (const int id : {CVelRpPrintDlg::idPagesLabel, CVelRpPrintDlg::idToLabel, CVelRpPrintDlg::idCopiesLabel,
                             CVelRpPrintDlg::idDateLabel}) {
            auto* label = qobject_cast<QLabel*>(shown.item(id));
            ASSERT_NE(label, nullptr) << id;
            // The height the caption needs when wrapped to the label's width must not exceed the
            // label's height, or its last line would be cut off.
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << templateId << " " << id;
        }
    }

    QTemporaryDir folder;
    QStringList offered;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files)
            return;
        // Taken while the file dialog is open, because it is gone by the time the click on the
        // choose button returns.
        offered = files->nameFilters();
        title = files->windowTitle();
        files->findChild<QLineEdit*>("fileNameEdit")->setText(folder.filePath("wydruk"));
        files->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
    });
    static_cast<QAbstractButton*>(dialog.item(CVelRpPrintDlg::idChooseFile))->click();
    EXPECT_EQ(offered, QStringList({"Pliki tekstowe (*.txt)", "Wszystkie pliki (*.*)"}));
    EXPECT_EQ(title, "Zapisz jako") << "the save dialog's own caption";
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.item(CVelRpPrintDlg::idFile))->text(), folder.filePath("wydruk.txt"));
    // Choosing a file also makes the file the target, so the user need not switch the button as
    // well.
    EXPECT_TRUE(static_cast<QAbstractButton*>(dialog.item(CVelRpPrintDlg::idToFile))->isChecked());
}

// The printer list is a member bound to control 15004 while the window exists, and the device
// names block holds the three names after their offsets, each ended by a NUL.
TEST(PrintDialogFields, PrinterListMemberAndDeviceNamesBlock)
{
    // The using declarations make protected members of the dialog reachable for this test alone.
    struct Dialog : CVelRpPrintDlg {
        using CVelRpPrintDlg::AllocDevNames;
        using CVelRpPrintDlg::m_cbPrinters;
    } dialog;
    EXPECT_EQ(dialog.m_cbPrinters, nullptr);
    ASSERT_TRUE(dialog.create(nullptr));
    EXPECT_EQ(dialog.m_cbPrinters, dialog.item(CVelRpPrintDlg::idPrinters));
    dialog.destroyWindow();
    EXPECT_EQ(dialog.m_cbPrinters, nullptr) << "no pointer left to a destroyed control";

    const auto words = [](const std::vector<char>& block) {
        std::vector<int> out;
        // Reads the first eight bytes as four 16-bit numbers, low byte first. The cast to unsigned
        // char keeps a byte above 127 from turning negative and spoiling the sum.
        for (std::size_t at = 0; at < 8; at += 2)
            out.push_back(static_cast<unsigned char>(block[at]) | static_cast<unsigned char>(block[at + 1]) << 8);
        return out;
    };
    const std::vector<char>* names = dialog.AllocDevNames("", "Biuro", "");
    ASSERT_NE(names, nullptr);
    // The names start after the eight bytes of offsets. An empty driver name is one NUL at 8,
    // "Biuro" with its NUL takes 9 to 14, and the empty port stands at 15. The length in the next
    // line is given because the text has NULs inside it.
    EXPECT_EQ(words(*names), (std::vector<int>{8, 9, 15, 0}));
    EXPECT_EQ(std::string(names->begin() + 8, names->end()), std::string("\0Biuro\0\0", 8));
    names = dialog.AllocDevNames("drv", "Kadry", "lp0");
    // Eight bytes of offsets and three NULs make 11, and the names add 3, 5 and 3, so the block
    // has 22 bytes. The offsets follow from it: 8, then 8 + 4 = 12, then 12 + 6 = 18.
    EXPECT_EQ(names->size(), 11u + 3 + 5 + 3);
    EXPECT_EQ(words(*names), (std::vector<int>{8, 12, 18, 0}));
    EXPECT_STREQ(names->data() + 12, "Kadry");
    EXPECT_STREQ(names->data() + 18, "lp0");
}

// "Pomoc" asks the dialog's owners for help, up to the window that has a help page.
TEST(PrintDialogFields, HelpComesFromTheWindowThatHasIt)
{
    // The process number in the name keeps test programs running at the same time out of each
    // other's folder.
    const std::filesystem::path folder = QDir::tempPath().toStdString() + "/qx-print-help-" + std::to_string(QCoreApplication::applicationPid());
    std::filesystem::create_directories(folder / "Pomoc" / "VelmoraQX");
    std::ofstream(folder / "Pomoc" / "VelmoraQX" / "Klienci.htm") << "<html></html>";
    controls::CVelHelpPlugin::SetHelpPath(folder.string());
    std::vector<QUrl> opened;
    // Pages go into a list instead of a viewer. The setting is shared by the whole program and
    // refers to the local list, so it is reset at the end, before that list is gone.
    controls::CVelHelpPlugin::SetViewer([&](const QUrl& page) {
        opened.push_back(page);
        return true;
    });
    QWidget frame;
    // The help page is attached to the frame and not to this view, which will own the dialog. The
    // search must climb past the view to find it.
    QWidget view(&frame);
    (new controls::CVelHelpPlugin)->Init(&frame, controls::kProgramHelpFile, "Klienci");
    {
        CVelRpPrintDlg dialog(CVelRpPrintDlg::kTemplate, &view);
        ASSERT_TRUE(dialog.create(&view));
        static_cast<QAbstractButton*>(dialog.item(CVelRpPrintDlg::idHelp))->click();
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), (folder / "Pomoc" / "VelmoraQX" / "Klienci.htm").string());

    // Made without a parent, the dialog belongs to the program's main window.
    ui::Application::instance()->setMainWindow(&frame);
    {
        CVelRpPrintDlg dialog;
        ASSERT_TRUE(dialog.create(nullptr));
        static_cast<QAbstractButton*>(dialog.item(CVelRpPrintDlg::idHelp))->click();
    }
    // The application must not keep a pointer to the frame, which is local to this test.
    ui::Application::instance()->setMainWindow(nullptr);
    EXPECT_EQ(opened.size(), 2u);
    controls::CVelHelpPlugin::SetViewer({});
    controls::CVelHelpPlugin::SetHelpPath({});
    std::filesystem::remove_all(folder);
}

// The rows of controls: what each option bit takes away, and how the rest closes the gap.
TEST(PrintDialogLayout, RowsHiddenGapsClosed)
{
    const auto geometry = [](CVelRpPrintDlg& dialog, int id) { return dialog.item(id)->geometry(); };
    CVelRpPrintDlg full;
    // Clears all bits and then sets all but the OK mode, so this dialog shows each row there is
    // and serves as the measure for the others.
    full.ClearFlags(~0u);
    full.SetFlags(~0u & ~CVelRpPrintDlg::flagOkMode);
    ASSERT_TRUE(full.create(nullptr));
    const int fullHeight = full.height();

    CVelRpPrintDlg standard;
    ASSERT_TRUE(standard.create(nullptr));
    // The dialog is created but not shown, so isVisible() would be false for any control.
    // isVisibleTo() tells whether the control would appear together with the dialog.
    EXPECT_FALSE(standard.item(CVelRpPrintDlg::idDate)->isVisibleTo(&standard));
    EXPECT_EQ(fullHeight - standard.height(),
              geometry(full, CVelRpPrintDlg::idDate).bottom() - geometry(full, CVelRpPrintDlg::idTextPrintout).bottom());

    CVelRpPrintDlg noPages;
    noPages.ClearFlags(CVelRpPrintDlg::flagPages);
    ASSERT_TRUE(noPages.create(nullptr));
    // A row's height is taken from the bottom of the row above to its own bottom, so it includes
    // the space between them. That is how far the rows below must move up.
    const int gap = geometry(standard, CVelRpPrintDlg::idPageTo).bottom() - geometry(standard, CVelRpPrintDlg::idFile).bottom();
    EXPECT_EQ(geometry(noPages, CVelRpPrintDlg::idCopies).top(), geometry(standard, CVelRpPrintDlg::idCopies).top() - gap);
    // bottom() + 1 is the first line under the last button, and seven dialog units are the margin
    // below it. The window shrinks by the row only as far as this limit allows.
    const int buttonsEnd = geometry(noPages, CVelRpPrintDlg::idHelp).bottom() + 1 + noPages.units().toPixelsY(7);
    EXPECT_EQ(noPages.height(), std::max(standard.height() - gap, buttonsEnd)) << "never shorter than its buttons";
    EXPECT_EQ(geometry(noPages, CVelRpPrintDlg::idPrint).top(), geometry(standard, CVelRpPrintDlg::idPrint).top())
        << "the button column stays";

    CVelRpPrintDlg noPagesNoCopies;
    noPagesNoCopies.ClearFlags(CVelRpPrintDlg::flagPages | CVelRpPrintDlg::flagCopies);
    ASSERT_TRUE(noPagesNoCopies.create(nullptr));
    const int copiesGap =
        geometry(standard, CVelRpPrintDlg::idCopies).bottom() - geometry(standard, CVelRpPrintDlg::idPageTo).bottom();
    EXPECT_EQ(geometry(noPagesNoCopies, CVelRpPrintDlg::idTextPrintout).top(),
              geometry(standard, CVelRpPrintDlg::idTextPrintout).top() - gap - copiesGap)
        << "two rows next to each other close both gaps";

    // A row taken from the left shrinks the window by its height, while no control is cut off.
    CVelRpPrintDlg noText;
    noText.ClearFlags(CVelRpPrintDlg::flagTextPrintout);
    ASSERT_TRUE(noText.create(nullptr));
    const int textRow = geometry(standard, CVelRpPrintDlg::idTextPrintout).bottom() -
                        geometry(standard, CVelRpPrintDlg::idCopies).bottom();
    EXPECT_EQ(noText.height(), standard.height() - textRow);
    EXPECT_LT(geometry(noText, CVelRpPrintDlg::idHelp).bottom(), noText.height());

    CVelRpPrintDlg noPrintButton;
    noPrintButton.ClearFlags(CVelRpPrintDlg::flagPrintButton);
    ASSERT_TRUE(noPrintButton.create(nullptr));
    // The button column closes its gap by the height of the button alone, and the window keeps its
    // height, since the rows on the left are unchanged.
    EXPECT_EQ(geometry(noPrintButton, CVelRpPrintDlg::idPreview).top(),
              geometry(standard, CVelRpPrintDlg::idPreview).top() - geometry(standard, CVelRpPrintDlg::idPrint).height());
    EXPECT_EQ(noPrintButton.height(), standard.height());

    CVelRpPrintDlg fileOnly;
    fileOnly.ClearFlags(CVelRpPrintDlg::flagPrinter);
    ASSERT_TRUE(fileOnly.create(nullptr));
    auto* label = static_cast<QLabel*>(fileOnly.item(CVelRpPrintDlg::idSingleTarget));
    EXPECT_TRUE(label->isVisibleTo(&fileOnly));
    EXPECT_EQ(label->text(), QString("P&lik:")) << "the caption keeps its letter";
    // The letter marked in a label's caption moves the focus to its buddy, so the label has to
    // point at the one target that is left.
    EXPECT_EQ(label->buddy(), fileOnly.item(CVelRpPrintDlg::idFile));
    // A file takes text only here: the box is ticked and locked. With the printer as the only
    // target, checked below, it is the user's choice again.
    EXPECT_FALSE(fileOnly.item(CVelRpPrintDlg::idTextPrintout)->isEnabled());
    EXPECT_TRUE(static_cast<QAbstractButton*>(fileOnly.item(CVelRpPrintDlg::idTextPrintout))->isChecked());
    EXPECT_LT(geometry(fileOnly, CVelRpPrintDlg::idHelp).bottom(), fileOnly.height()) << "no button is cut off";

    CVelRpPrintDlg printerOnly;
    printerOnly.ClearFlags(CVelRpPrintDlg::flagFile);
    ASSERT_TRUE(printerOnly.create(nullptr));
    label = static_cast<QLabel*>(printerOnly.item(CVelRpPrintDlg::idSingleTarget));
    EXPECT_EQ(label->text(), QString("Dr&ukarka:"));
    EXPECT_EQ(label->buddy(), printerOnly.item(CVelRpPrintDlg::idPrinters));
    EXPECT_TRUE(printerOnly.item(CVelRpPrintDlg::idTextPrintout)->isEnabled());
}

} // namespace
