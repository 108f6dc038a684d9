/*
 * Turns a list grid into a printout in one call. The view's constructor clones the grid's
 * recordset, CreateReport binds a report to that clone and fills in titles, summing and firm
 * lines, and DoFilePrintEx runs the modal dialog over it. InstallGridPrinting registers a callback
 * that goes through these steps with a view of its own for each print. The report is given a raw
 * pointer to the grid source the view holds, so the view has to outlive the reports it creates.
 */
#include "print/grid/gridview.h"

#include "controls/grid/basecnt.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/positionguards.h"
#include "platform/ado/command.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "print/grid/gridtemplate.h"
#include "print/grid/printgriddlg.h"

#include <QtCore/QDebug>

void InitGridDll()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, which is why this function stands
    // outside qx::print.
    Q_INIT_RESOURCE(datecombo);
    Q_INIT_RESOURCE(fonticons);
}

namespace qx::print {

namespace {

std::string FieldText(ado::Fields& fields, const char* name)
{
    const com::Variant value = fields.item(name).value();
    // A field without a value is empty text, not a failure that would lose the whole firm block.
    if (value.isNull() || value.isEmpty())
        return {};
    return value.converted(VT_BSTR).get<VT_BSTR>().str();
}

} // namespace

// A null grid gives a null source; CopyRecordset then returns at once and the copy stays null.
CVelRpGridView::CVelRpGridView(controls::CBaseGrid* grid)
    : CVelRpGridView(grid ? std::make_shared<CBaseGridSource>(*grid) : std::shared_ptr<GridSource>())
{
}

CVelRpGridView::CVelRpGridView(std::shared_ptr<GridSource> grid) : m_grid(std::move(grid))
{
    CopyRecordset();
}

CVelRpGridView::~CVelRpGridView() = default;

void CVelRpGridView::CopyRecordset()
{
    if (!m_grid)
        return;
    // The value LockUpdate returns is handed back at the end, so a lock already in force is not
    // dropped here.
    const int locked = m_grid->LockUpdate(1);
    try {
        if (const RecordsetPtr shown = m_grid->Recordset()) {
            controls::CRecordsetBookmark place(shown);
            m_recordset = shown->clone(ado::adLockReadOnly);
            // An ADO clone does not take over the filter, so without this line the copy would hold
            // rows the list does not show.
            m_recordset->setFilter(shown->filter());
            // A clone comes unsorted: row n of the copy must be the grid's row n, whose cells and
            // fields the printout reads by position.
            m_recordset->setSort(shown->sort());
        }
    } catch (const base::Error&) {
        // The view keeps whatever copy it has, possibly none; nothing is said of it here.
    }
    m_grid->LockUpdate(locked);
}

void SetFirmVariables(CVelRpReport& report, const std::shared_ptr<ado::Connection>& connection)
{
    if (!connection)
        return;
    try {
        auto rows = ado::Recordset::create();
        rows->setCursorLocation(ado::adUseClient);
        rows->open("SELECT * FROM adr__Ewid WHERE adr_TypAdresu = 8", connection, ado::adOpenStatic,
                   ado::adLockBatchOptimistic);
        // Without an office record the three variables stay as they are; of several records the
        // first is used.
        if (rows->eof())
            return;
        // Every field is read before any line is set: a record that cannot be read leaves all three.
        ado::Fields& fields = rows->fields();
        const std::string name = FieldText(fields, "adr_NazwaPelna");
        const std::string address = FieldText(fields, "adr_Adres");
        const std::string telephone = FieldText(fields, "adr_Telefon");
        const std::string code = FieldText(fields, "adr_Kod");
        const std::string town = FieldText(fields, "adr_Miejscowosc");
        const std::string taxNumber = FieldText(fields, "adr_NIP");
        report.SetVariable("strPdm1", name.c_str(), 10);
        // For example "A 1", "00-000" and "B" give "A 1, 00-000 B".
        const std::string addressLine = base::format("%s, %s %s", address.c_str(), code.c_str(), town.c_str());
        report.SetVariable("strPdm2", addressLine.c_str(), 10);
        const std::string telephoneLine = base::format("Tel: %s, NIP:  %s", telephone.c_str(), taxNumber.c_str());
        report.SetVariable("strPdm3", telephoneLine.c_str(), 10);
    } catch (const base::Error&) {
        // The heading goes without the firm's data, without a word.
    }
}

std::unique_ptr<CVelRpReportGridBase> CVelRpGridView::CreateReport(const std::shared_ptr<ado::Connection>& connection,
                                                                   const char* title1, const char* title2, int sumAtEnd,
                                                                   int sumCurrency, int sumNumeric)
{
    auto report = std::make_unique<CVelRpReportGridBase>();
    // The numeric flag goes in before the currency one, the reverse of this function's parameters.
    // DoFilePrint passes sumAtEnd 1, sumCurrency 1 and sumNumeric 0, which gives 1 for numeric, 2
    // for currency and m_nSumowanie = 1.
    report->SetGrid(m_grid.get(), m_recordset, 1, sumNumeric ? 2 : 1, sumCurrency ? 2 : 1, 2);
    PRINT_GRID_PARAMS& options = report->m_Params;
    options.m_strTitle1 = title1 ? title1 : "";
    options.m_strTitle2 = title2 ? title2 : "";
    options.m_nFitTo = 1;
    // A zero does not force the option off; it stays as it was after SetGrid.
    if (sumAtEnd)
        options.m_nSumowanie = 1;
    if (!options.m_strTitle2.empty())
        options.m_bShowTitle2 = 1;
    SetFirmVariables(*report, connection);
    return report;
}

void CVelRpGridView::DoFilePrint(const std::shared_ptr<ado::Connection>& connection, const char* name,
                                 const char* title1, const char* title2)
{
    DoFilePrintEx(connection, name, title1, title2, 1, 1, 0);
}

void CVelRpGridView::DoFilePrintEx(const std::shared_ptr<ado::Connection>& connection, const char*, const char* title1,
                                   const char* title2, int sumAtEnd, int sumCurrency, int sumNumeric)
{
    // Declared before the dialog, which is given only a raw pointer: locals are destroyed in
    // reverse order, so the report outlives the dialog.
    std::unique_ptr<CVelRpReportGridBase> report = CreateReport(connection, title1, title2, sumAtEnd, sumCurrency, sumNumeric);
    CVelRpPrintGridDlg dialog;
    dialog.SetRpFileName(GridTemplateFile(m_templateFile).string().c_str());
    dialog.SetRpReport(report.get());
    dialog.doModal();
}

void InstallGridPrinting()
{
    controls::SetGridPrintEntry([](controls::CBaseGrid* grid, const std::string& headerFile, const std::string& title,
                                   const std::string& subTitle, const controls::ConnectionPtr& connection) {
        CVelRpGridView view(grid);
        view.SetTemplateFile(headerFile);
        view.DoFilePrint(connection, "", title.c_str(), subTitle.c_str());
    });
}

} // namespace qx::print
