/*
 * Builds the default report definition for list printouts in code and supplies the file the print
 * dialog works from. BuildGridTemplate fills one CReport in sequence: page and scripts, named
 * styles, groups with their cells, then the table and field variables. Group returns the index of
 * what it inserted, and Cell takes that index to tie a cell to its group. Scripts, cells and
 * groups refer to one another by plain text names, so a rename has to be made in each place.
 * GridTemplateFile writes the binary form into the cache folder when the caller has no usable file
 * of its own.
 */
#include "print/grid/gridtemplate.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "report/runtime/page_settings.h"

#include <QtCore/QDebug>

#include <string>

namespace qx::print {

using namespace report;

namespace {

// The cells and groups below rely on these names: g_nStrona counts pages, g_nLp counts records,
// and strPdm1 to strPdm3 receive the firm's lines from SetFirmVariables in gridview.cpp. _NL_ is a
// line feed, used to stack those three lines in one cell.
constexpr const char* kInitProgram = "{\r\n"
                                     "Dim g_nLp As Integer\r\n"
                                     "Dim g_nStrona As Integer\r\n"
                                     "Dim g_dateWydruk As Date\r\n"
                                     "g_dateWydruk = Date()\r\n"
                                     "Dim g_cellVal As Currency\r\n"
                                     "Dim g_sumPage(1000) As Currency\r\n"
                                     "Dim g_sumTable(1000) As Currency\r\n"
                                     "Dim g_countPage As Integer\r\n"
                                     "Dim g_countTable As Integer\r\n"
                                     "Dim ZERO_CUR As Currency\r\n"
                                     "Dim _NL_ As String\r\n"
                                     "_NL_ = Chr(10)\r\n"
                                     "Dim strPdm1 As String\r\n"
                                     "Dim strPdm2 As String\r\n"
                                     "Dim strPdm3 As String\r\n"
                                     "}\r\n";

// Bar codes print as their text: no bar-code font comes with the system. An average of nothing is 0.
constexpr const char* kModule = "Function BCAsciiTo_VelRp(typ, tekst)\n"
                                "  BCAsciiTo_VelRp = tekst\n"
                                "End Function\n"
                                "Function Iloraz(dzielna, dzielnik)\n"
                                "  if dzielnik = 0 then return ZERO_CUR endif\n"
                                "  return dzielna / dzielnik\n"
                                "End Function\n";

// Makes a cell that serves as a named style: the result goes into report.styles, not report.cells.
// Callers pass a justification of 0 when they ask for neither centre nor right.
CXTextCell Style(const char* name, const char* font, int points, bool bold, std::uint32_t justification)
{
    CXTextCell style(0);
    style.SetStyleName(name);
    style.SetFontName(font);
    style.SetFontSize(points);
    style.SetFontAttrFlag(1, bold);
    style.SetJustFlag(justification, 1);
    // A row is a few millimetres high: the text gets all of it.
    style.SetMargins(100, 0, 0, 100);
    style.SetFrameWidth(1, 0);
    style.SetFrameAttr(0);
    style.SetWrdWrap(rCell::kWrapWords);
    return style;
}

// Appends a group and returns its index for the Cell calls that follow, so the order of these
// calls is the order of the groups in the report. An empty table name ties the group to no table.
int Group(CReport& report, const char* name, std::int32_t flags, std::uint32_t height, const char* table = "",
          const char* endProgram = "")
{
    rGroup group;
    group.name = name;
    group.flags = flags;
    group.height = height;
    GroupTable(group) = table;
    GroupEndProgram(group) = endProgram;
    report.groups.Insert(group, -1);
    return report.groups.GetLastIndex();
}

// A cell that grows takes the lines its words wrap into and pushes what follows down.
void Cell(CReport& report, int group, const char* alias, const char* expression, std::int32_t left,
          std::int32_t width, std::int32_t height, int points, bool bold, std::uint32_t justification,
          bool grows = false)
{
    CXTextCell cell(group);
    cell.SetAlias(alias);
    cell.SetExpr(expression);
    cell.SetPos(left, 0, width, height);
    cell.SetXTab(xTabLineStart);
    cell.SetYTab(yTabNewLine);
    cell.SetMargins(0, 0, 0, 0);
    cell.SetFrameAttr(0);
    cell.SetFontName("Arial");
    cell.SetFontSize(points);
    cell.SetFontAttrFlag(1, bold);
    cell.SetJustFlag(justification, 1);
    cell.SetWrdWrap(rCell::kWrapWords);
    cell.SetDateFormat("ShortDate");
    if (grows) {
        cell.SetCellLogic(rCell::kGrow, 1);
        cell.SetCellLogic(rCell::kPushesGroupBottom, 1);
    }
    report.cells.Insert(cell, -1);
}

} // namespace

CReport BuildGridTemplate()
{
    CReport report;
    report.page = rPage::A4();
    report.page.topMargin = 1000;
    report.page.bottomMargin = 1000;
    PageBreak(report.page) = report.page.width;
    report.initProgram = kInitProgram;
    report.moduleNames.Insert(ov_string("Mirrel"), -1);
    report.moduleTexts.Insert(ov_string(kModule), -1);
    const std::int32_t printable = report.page.width - PageLeftMargin(report.page) - PageRightMargin(report.page);

    // The typed value styles are for reports derived from the grid report, which choose them by
    // the data type of a column.
    for (const CXTextCell& style : {Style("Etykieta w kolumnie", "Arial", 8, true, rCell::kAlignCentre),
                                    Style("Wartość w kolumnie", "Arial", 8, false, 0),
                                    Style("Wartość sumy - kwota", "Courier New", 8, true, rCell::kAlignRight),
                                    Style("Wartość w kolumnie - liczba", "Arial", 8, false, rCell::kAlignRight),
                                    Style("Wartość w kolumnie - kwota", "Arial", 8, false, rCell::kAlignRight),
                                    Style("Wartość w kolumnie - string", "Arial", 8, false, 0)})
        report.styles.Insert(style, -1);

    int g = Group(report, "Nagłówek strony", groupPageHeader, 700);
    // Besides printing the firm, this cell advances the page counter the footer shows: with
    // g_nStrona at 0 the first header makes it 1, and that page's footer reads "Strona 1". Without
    // its first expression the page numbers would stand still.
    Cell(report, g, "Nagłówek - firma", "{g_nStrona = g_nStrona + 1}{strPdm1}", 0, printable - 4000, 500, 8, false, 0);
    // The two cells share the row without overlap: with a printable width of 19000 the firm takes
    // 0 to 15000 and the date 15000 to 19000.
    Cell(report, g, "Nagłówek - data", "{g_dateWydruk}", printable - 4000, 4000, 500, 8, false, rCell::kAlignRight);
    g = Group(report, "Standardowy nagłówek dokumentu", groupHidden, 1500);
    Cell(report, g, "Standardowy nagłówek dokumentu", "{strPdm1 + _NL_ + strPdm2 + _NL_ + strPdm3}", 0, printable, 1500,
         9, false, 0);
    g = Group(report, "Nagłówek dokumentu - tytuł 1", 0, 1000);
    Cell(report, g, "Tytuł - 1", "Wydruk listy", 0, printable, 900, 14, true, rCell::kAlignCentre, true);
    g = Group(report, "Nagłówek dokumentu - tytuł 2", 0, 700);
    Cell(report, g, "Tytuł - 2", "", 0, printable, 600, 10, false, rCell::kAlignCentre, true);
    Group(report, "Nagłówek tabeli", groupRepeated, 500);
    // Only the first of the ten record groups starts visible: i = 1 gets flags 0, while 2 to 10
    // get groupHidden. All are bound to "Grid" and carry the step that raises g_nLp.
    for (int i = 1; i <= 10; ++i)
        Group(report, ("Zawartość tabeli " + std::to_string(i)).c_str(), i == 1 ? 0 : groupHidden, 400, "Grid",
              "{g_nLp = g_nLp + 1}");
    g = Group(report, "Linia pod tabelą", groupHidden, 400);
    Cell(report, g, "Linia pod tabelą", "", 0, printable, 400, 8, false, 0);
    Group(report, "Podsumowanie tabeli", 0, 0);
    Group(report, "Podsumowanie strony", groupPageFooter, 0);
    g = Group(report, "Stopka strony", groupPageFooter, 600);
    Cell(report, g, "Stopka", "Strona {g_nStrona}", 0, printable, 500, 8, false, rCell::kAlignCentre);
    OutlineBottom(report.page) = 600;

    rVariable table;
    table.kind = rVariable::kTables[0];
    table.name = "Grid";
    table.database.tableName = "Grid";
    table.parent = rVariable::kNoParent;
    report.variables.Insert(table, -1);
    // The count matches CVelRpGridTable::kMaxColumns, and the names are those the table answers
    // to, so both limits have to change together. Each field is declared as "string", whatever the
    // data type of the column behind it.
    for (int i = 1; i <= 40; ++i) {
        rVariable field;
        field.kind = rVariable::kField;
        field.name = ("p" + std::to_string(i)).c_str();
        field.database.source = field.name;
        field.database.typeName = "string";
        report.variables.Insert(field, -1);
    }
    report.CheckReport();
    return report;
}

// A directory or a missing path counts as no request and leads to the built-in template. That one
// is built and written anew on each such call, so changes made by hand to the cached file do not
// last.
std::filesystem::path GridTemplateFile(const std::filesystem::path& requested)
{
    if (!requested.empty() && std::filesystem::is_regular_file(requested))
        return requested;
    // The bare name stands until the cache folder is known, so the warning below can name a file
    // even when finding the folder fails.
    std::filesystem::path file = "Grid.hdr";
    try {
        file = base::applicationFolder(base::XdgFolder::Cache) / file;
        const ReportBinaryBlock image = BuildGridTemplate().GetBinaryReport();
        base::writeFileAtomically(file,
                                  std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()));
    } catch (const base::Error& error) {
        // The print dialog still opens; reading the template there tells the user.
        qWarning("Wydruk listy: nie można zapisać szablonu %s: %s", file.string().c_str(), error.what());
    }
    // Returned after a failed write too, so the path may lead to no file or to an earlier copy.
    return file;
}

} // namespace qx::print
