// The options of a list printout: filled from a grid, summing flags, and their XML in wy_Grid.

#include "platform/ado/testing/test_database.h"
#include "print/grid/gridprintparams.h"
#include "print/grid/tests/fakegrid.h"
#include "sql/schema.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace qx;
using namespace qx::print;

namespace {

// Options with every part away from its default.
PRINT_GRID_PARAMS Edited()
{
    // The round-trip test compares the parts it did not ask for with the defaults, so a setting
    // compared there has to differ from its default here, or a leak between parts would pass
    // unseen.
    PRINT_GRID_PARAMS p;
    p.m_bShowStandardDocHeader = 1;
    p.m_bShowTitle2 = 1;
    p.m_strTitle1 = "Klienci biura „Łódź” <&>";
    p.m_strTitle2 = "stan na grudzień";
    p.m_bShowDefHeaderFirm = 0;
    p.m_strHeaderFirm = "Biuro {g_nLp}";
    p.m_bShowDefFooter = 0;
    p.m_strFooter = "Stopka";
    p.m_nSumowanie = 3;
    p.m_bStretchHeaders = 1;
    p.m_nFitTo = 1;
    p.m_nHeaderRowFrame = 0x55;
    p.m_nRecordRowFrame = 0x11;
    p.m_nSumRowFrame = 0;
    // Entry 0 keeps its defaults; the settings the tests look for sit in entries 1 and 2, under
    // the names Nazwa and Kwota.
    p.m_aColInfo.resize(3);
    p.m_aColInfo[1].m_strFieldName = "Nazwa";
    p.m_aColInfo[1].m_strHeaderExpr = "Nazwa klienta";
    p.m_aColInfo[1].m_nWidth = 70;
    p.m_aColInfo[2].m_strFieldName = "Kwota";
    p.m_aColInfo[2].m_bSumowana = p.m_aColInfo[2].m_bSumowalna = 1;
    // A function other than the average: older documents store this setting as a truth value, and
    // a reader that kept just true or false would lose the maximum.
    p.m_aColInfo[2].m_nSumFunction = sumMaximum;
    p.m_aColInfo[2].m_strSumExpr = "#2*#1";
    p.m_aColInfo[2].m_nRow = 2;
    p.m_aColInfo[2].m_strFontR = kFontSmallCourierBold;
    p.m_aRowInfo = {{5, 6, 7, 3, 0}, {4, 4, 4, 10, 0}};
    return p;
}

} // namespace

// Each part of the mask travels alone; the others keep what the reader had.
TEST(GridPrintOptions, XmlRoundTripPerPartsMask)
{
    const PRINT_GRID_PARAMS edited = Edited();
    const PRINT_GRID_PARAMS defaults;
    // A mask goes with the comparison of the settings it carries. Columns and rows share one
    // entry, so neither is tried without the other.
    const struct {
        int mask;
        std::function<bool(const PRINT_GRID_PARAMS&, const PRINT_GRID_PARAMS&)> same;
    } parts[] = {
        {partHeader, [](const auto& a, const auto& b) {
             return a.m_strTitle1 == b.m_strTitle1 && a.m_strHeaderFirm == b.m_strHeaderFirm &&
                    a.m_bShowDefFooter == b.m_bShowDefFooter && a.m_bShowStandardDocHeader == b.m_bShowStandardDocHeader;
         }},
        {partSumMode, [](const auto& a, const auto& b) { return a.m_nSumowanie == b.m_nSumowanie; }},
        {partFit, [](const auto& a, const auto& b) { return a.m_nFitTo == b.m_nFitTo && a.m_bStretchHeaders == b.m_bStretchHeaders; }},
        {partFrames, [](const auto& a, const auto& b) {
             return a.m_nHeaderRowFrame == b.m_nHeaderRowFrame && a.m_nRecordRowFrame == b.m_nRecordRowFrame &&
                    a.m_nSumRowFrame == b.m_nSumRowFrame;
         }},
        {partColumns | partRows, [](const auto& a, const auto& b) { return a.m_aColInfo == b.m_aColInfo && a.m_aRowInfo == b.m_aRowInfo; }},
    };
    for (const auto& part : parts) {
        PRINT_GRID_PARAMS writer = edited;
        // Writer and reader get the same mask, so a part can be left out on writing as well as
        // skipped on reading.
        writer.m_nPartsMask = part.mask;
        PRINT_GRID_PARAMS reader;
        reader.m_nPartsMask = part.mask;
        ASSERT_TRUE(reader.FromXml(writer.ToXml()));
        EXPECT_TRUE(part.same(reader, edited)) << "part " << part.mask << "\n" << writer.ToXml();
        // The reader started from the defaults, so a part outside its mask must still equal them.
        for (const auto& other : parts) {
            if (other.mask != part.mask) {
                EXPECT_TRUE(other.same(reader, defaults)) << "part " << other.mask << " read with " << part.mask;
            }
        }
    }
    // Every function of a summed column survives, not only the average.
    PRINT_GRID_PARAMS back;
    // Neither side changes its mask here, so the columns travel under the mask that the options
    // start with.
    back.FromXml(edited.ToXml());
    EXPECT_EQ(back.m_aColInfo[2].m_nSumFunction, sumMaximum);
    // Header texts of the columns travel only with their own bit.
    PRINT_GRID_PARAMS noHeaders = edited;
    // With partColumnPlaces alone the columns are written, but the element for their header text
    // must not appear in the XML.
    noHeaders.m_nPartsMask = partColumnPlaces;
    EXPECT_EQ(noHeaders.ToXml().find("m_strHeaderExpr"), std::string::npos);
}

// What earlier versions stored: UTF-16 with a byte order mark, the function as a truth value, a
// column list shorter than its count, the header texts missing. Malformed text changes nothing.
TEST(GridPrintOptions, ReadsLegacyAndDamagedDocuments)
{
    const std::string legacy = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                               "<ParametryWydrukuGrida xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><MainView>"
                               "<m_nSumowanie dt:dt=\"ui4\">2</m_nSumowanie>"
                               "<LiczbaKolumn dt:dt=\"ui4\">3</LiczbaKolumn><LiczbaRzedow dt:dt=\"ui4\">1</LiczbaRzedow>"
                               "</MainView><ColInfoList><ColInfo>"
                               "<m_bVisible dt:dt=\"boolean\">1</m_bVisible><m_bSumowana dt:dt=\"boolean\">0</m_bSumowana>"
                               "<m_bSumowalna dt:dt=\"boolean\">0</m_bSumowalna><m_nSumFunction dt:dt=\"boolean\">1</m_nSumFunction>"
                               "<m_strSumExpr dt:dt=\"string\">#0</m_strSumExpr><m_nWidth dt:dt=\"ui4\">15</m_nWidth>"
                               "<m_nRow dt:dt=\"ui4\">1</m_nRow><m_nPosInRow dt:dt=\"ui4\">1</m_nPosInRow>"
                               "<m_strFieldName dt:dt=\"string\">Lp</m_strFieldName>"
                               "<m_strNumFormat dt:dt=\"string\">0.</m_strNumFormat><m_nAlign dt:dt=\"ui4\">2</m_nAlign>"
                               "<m_strFontH dt:dt=\"string\">Ąę</m_strFontH></ColInfo></ColInfoList>"
                               "</ParametryWydrukuGrida>";
    // The text is turned into UTF-16 and written low byte first, behind the mark FF FE that
    // announces this order. The letter Ą, U+0104, becomes the bytes 04 01.
    std::u16string wide = QString::fromStdString(legacy).toStdU16String();
    std::string bytes = "\xFF\xFE";
    for (char16_t c : wide) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    PRINT_GRID_PARAMS options;
    // Just the parts that the old document holds are asked for.
    options.m_nPartsMask = partSumMode | partColumnPlaces;
    ASSERT_TRUE(options.FromXml(bytes));
    EXPECT_EQ(options.m_nSumowanie, 2);
    // The document counts three columns but has one ColInfo node: the list gets three entries, and
    // those without a node keep their defaults.
    ASSERT_EQ(options.m_aColInfo.size(), 3u);
    // The stored truth value 1 is read as the average.
    EXPECT_EQ(options.m_aColInfo[0].m_nSumFunction, sumAverage);
    EXPECT_EQ(options.m_aColInfo[0].m_strFontH, "Ąę");
    // The font of the header stands before the missing element and is read; the font of the record
    // comes later and keeps its default.
    EXPECT_EQ(options.m_aColInfo[0].m_strFontR, kFontArial) << "reading stopped at the missing element";
    EXPECT_EQ(options.m_aColInfo[1], PRINT_GRID_COL_INFO{}) << "no node for column 1";

    PRINT_GRID_PARAMS untouched = Edited();
    // The elements are never closed, so the text is no XML document. FromXml says false and the
    // title stays as it was.
    EXPECT_FALSE(untouched.FromXml("<ParametryWydrukuGrida><MainView>"));
    EXPECT_EQ(untouched.m_strTitle1, Edited().m_strTitle1);
}

// Options filled from the grid are matched to stored ones by the column's name, so settings stay
// on their column after the list's columns moved.
TEST(GridPrintOptions, StoredColumnsFollowTheirNames)
{
    // The stored options have Nazwa at 1 and Kwota at 2. The current list has Kwota at 1, a new
    // column at 2 and Nazwa at 3, so matching by position would give the maximum to the wrong
    // column.
    PRINT_GRID_PARAMS stored = Edited();
    PRINT_GRID_PARAMS current;
    current.m_aColInfo.resize(4);
    current.m_aColInfo[1].m_strFieldName = "Kwota";
    current.m_aColInfo[2].m_strFieldName = "Nowa";
    current.m_aColInfo[3].m_strFieldName = "Nazwa";
    ASSERT_TRUE(current.FromXml(stored.ToXml()));
    // The list keeps its own four columns, though the stored options have three.
    ASSERT_EQ(current.m_aColInfo.size(), 4u);
    EXPECT_EQ(current.m_aColInfo[1].m_nSumFunction, sumMaximum);
    EXPECT_EQ(current.m_aColInfo[3].m_strHeaderExpr, "Nazwa klienta");
    EXPECT_EQ(current.m_aColInfo[2].m_nWidth, 0) << "a column the stored options do not know keeps its values";
}

// The column's own rounding gives as many decimal places as it names, however many.
TEST(GridPrintOptions, TheColumnsRoundingGivesAllItsPlaces)
{
    auto rs = ClientRows(1);
    // Both columns read the same currency field and differ in their rounding: 12 places give
    // twelve zeros after the point, 0 places leave the bare point.
    FakeGrid grid({{"Kurs", 20, 2, 12}, {"Kwota", 20, 2, 0}}, rs);
    PRINT_GRID_PARAMS options;
    ASSERT_EQ(options.InitParams(&grid, rs, 1, "Kursy", partAll, 1, 1, 0, 0), 1);
    EXPECT_EQ(options.m_aColInfo[1].m_strNumFormat, "0.000000000000");
    EXPECT_EQ(options.m_aColInfo[2].m_strNumFormat, "0.");
}

// Checks one filling of the options column by column: order, widths, visibility, number formats,
// suffixes and summing flags, then the two inputs that must be refused.
TEST(GridPrintOptions, FilledFromTheGrid)
{
    auto rs = ClientRows(3);
    // Ukryta has width 0 and so becomes a hidden column. Stan magazynu and Kwota read the same
    // currency field, but just Kwota names its rounding and a suffix.
    FakeGrid grid({{"Nazwa", 60, 0}, {"Ukryta", 0, 1}, {"Stan magazynu", 30, 2}, {"Kwota", 25, 2, 2, " zł"}, {"Ilość", 20, 1}}, rs);
    PRINT_GRID_PARAMS options;
    ASSERT_EQ(options.InitParams(&grid, rs, 1, "Klienci", partAll, 2, 1, 0, 0), 1);
    ASSERT_EQ(options.m_aColInfo.size(), 6u);
    const auto& c = options.m_aColInfo;
    EXPECT_EQ(c[0].m_strFieldName, "Lp");
    // The hidden column gets position 0 and the next one closes the gap: Lp 1, Nazwa 2, Ukryta 0,
    // Stan magazynu 3.
    EXPECT_EQ((std::vector<int>{c[0].m_nPosInRow, c[1].m_nPosInRow, c[2].m_nPosInRow, c[3].m_nPosInRow}),
              (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(c[0].m_nWidth, 15);
    EXPECT_EQ(c[2].m_bVisible, 0);
    EXPECT_EQ(c[1].m_strNumFormat, "");
    EXPECT_EQ(c[3].m_strNumFormat, "0.000") << "a stock amount";
    EXPECT_EQ(c[4].m_strNumFormat, "0.00") << "the column's own rounding";
    EXPECT_EQ(c[4].m_strValueSuffix, " zł");
    EXPECT_EQ(c[5].m_strNumFormat, "0.");
    EXPECT_EQ(c[5].m_nAlign, 2);
    // Numbers are summed with flag 2, amounts only summable with flag 1.
    EXPECT_EQ(std::pair(c[5].m_bSumowana, c[5].m_bSumowalna), std::pair(1, 1));
    EXPECT_EQ(std::pair(c[4].m_bSumowana, c[4].m_bSumowalna), std::pair(0, 1));
    EXPECT_EQ(std::pair(c[1].m_bSumowana, c[1].m_bSumowalna), std::pair(0, 0));
    EXPECT_EQ(options.m_aRowInfo.size(), 1u);
    // Lp adds its 15 and the hidden column adds 0, which makes 150.
    EXPECT_EQ(options.m_aRowInfo[0].m_nRowWidth, 15 + 60 + 30 + 25 + 20);

    // A grid without columns and a missing recordset are both refused with the result 0.
    FakeGrid none({}, rs);
    EXPECT_EQ(PRINT_GRID_PARAMS().InitParams(&none, rs, 1, "", partAll, 1, 1, 0, 0), 0);
    EXPECT_EQ(PRINT_GRID_PARAMS().InitParams(&grid, nullptr, 1, "", partAll, 1, 1, 0, 0), 0) << "formats need the recordset";
}

// A grid that notes the cursor each time a column's field is asked for.
class CursorWatchingGrid : public FakeGrid {
public:
    using FakeGrid::FakeGrid;
    // InitParams asks for the field while it reads a column, which makes this call a probe of the
    // cursor at that moment. The arrow is noted when no override cursor is set.
    long FieldOfColumn(int c) const override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        seen.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
        return FakeGrid::FieldOfColumn(c);
    }
    // Mutable because FieldOfColumn is const in the interface and still has to note what it saw.
    mutable std::vector<Qt::CursorShape> seen;
};

// Runs a filling that succeeds and one that ends early for want of a recordset; both must show the
// wait cursor and take it away again.
TEST(GridPrintOptions, WaitCursorWhileTheColumnsAreRead)
{
    auto rs = ClientRows(1);
    const std::vector<FakeColumn> columns{{"Nazwa", 60, 0}, {"Ilość", 20, 1}};
    const struct {
        const char* name;
        int gridType;
        qx::print::RecordsetPtr recordset;
        int result;
    } cases[] = {{"read whole", 1, rs, 1}, {"no recordset", 1, nullptr, 0}};
    for (const auto& c : cases) {
        CursorWatchingGrid grid(columns, rs);
        EXPECT_EQ(PRINT_GRID_PARAMS().InitParams(&grid, c.recordset, c.gridType, "", partAll, 2, 1, 0, 0), c.result)
            << c.name;
        // Without a single noted cursor front() would be undefined, and the case would prove
        // nothing; so even the refused filling must have asked for a field.
        ASSERT_FALSE(grid.seen.empty()) << c.name;
        EXPECT_EQ(grid.seen.front(), Qt::WaitCursor) << c.name;
        // Qt keeps override cursors on a stack, and null means that it is empty: each cursor set
        // was also restored.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name << ": the cursor comes back on every way out";
    }
}

// The flags follow from the type of the field alone; the recordset has no rows. With these
// arguments integers and doubles are summed at once, currency can just be switched on by the user,
// and numeric, small integer and text columns get neither flag.
TEST(GridPrintOptions, SummingFlagsByTheFieldsType)
{
    auto rs = ado::Recordset::create();
    const struct {
        const char* field;
        ado::DataTypeEnum type;
        std::pair<int, int> summed; // m_bSumowana, m_bSumowalna with numbers 2 and amounts 1
    } cases[] = {{"ilosc", ado::adInteger, {1, 1}}, {"duza", ado::adBigInt, {1, 1}}, {"ulamek", ado::adDouble, {1, 1}},
                 {"kwota", ado::adCurrency, {0, 1}}, {"stan", ado::adNumeric, {0, 0}}, {"mala", ado::adSmallInt, {0, 0}},
                 {"nazwa", ado::adVarChar, {0, 0}}};
    std::vector<FakeColumn> columns;
    for (const auto& c : cases) {
        // The text field needs a length; the other types are given 0.
        rs->fields().append(c.field, c.type, c.type == ado::adVarChar ? 20 : 0);
        // The size is read before the new column is added, so it is the index of the field
        // appended just above.
        columns.emplace_back(c.field, 20, static_cast<long>(columns.size()));
    }
    // The fields have to be in place before the recordset is opened.
    rs->open();
    FakeGrid grid(columns, rs);
    PRINT_GRID_PARAMS options;
    ASSERT_EQ(options.InitParams(&grid, rs, 1, "", partAll, 2, 1, 0, 0), 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // One further on than the case, because entry 0 is Lp.
        const auto& column = options.m_aColInfo[i + 1];
        EXPECT_EQ(std::pair(column.m_bSumowana, column.m_bSumowalna), cases[i].summed) << cases[i].field;
    }
}

// Compares the ways to build a record group: with defaults, with a filter expression, with a
// structure of attributes and with the attributes one by one.
TEST(GridPrintOptions, RecordGroupsBuiltFromTheirParts)
{
    // Flattens a group to numbers in a fixed order: printed, sums accumulated, bold, italic,
    // underline, strike-out, text colour, frame width. The filter expression is not among them and
    // is checked on its own.
    const auto words = [](const PRINT_GRID_RECORD_GROUP_INFO& g) {
        return std::vector<long long>{g.m_bPrintGroup, g.m_bAccumulateSums, g.m_bBold,    g.m_bItalic,
                                      g.m_bUnderline,  g.m_bStrikeOut,      g.m_clrText, g.m_nFrameWidth};
    };
    // By default a group is printed, accumulates its sums, has plain black text and a frame width
    // of 1.
    EXPECT_EQ(words(PRINT_GRID_RECORD_GROUP_INFO()), (std::vector<long long>{1, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(words(PRINT_GRID_RECORD_GROUP_INFO(0)), (std::vector<long long>{0, 1, 0, 0, 0, 0, 0, 1}));
    const PRINT_GRID_RECORD_GROUP_INFO filtered(1, 0, "Grid.p2 > 0");
    EXPECT_EQ(words(filtered), (std::vector<long long>{1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(filtered.m_strGroupExpr, "Grid.p2 > 0");
    PRINT_GRID_RECORD_GROUP_ATTRIBUTES look;
    look.m_bBold = look.m_bStrikeOut = 1;
    look.m_clrText = 0x0000FF;
    look.m_nFrameWidth = 3;
    // A null expression is accepted next to a structure of attributes.
    EXPECT_EQ(words(PRINT_GRID_RECORD_GROUP_INFO(1, 1, nullptr, look)), (std::vector<long long>{1, 1, 1, 0, 0, 1, 0xFF, 3}));
    // The single attributes come in the order of the list above: here italic and underline are on,
    // bold and strike-out off.
    EXPECT_EQ(words(PRINT_GRID_RECORD_GROUP_INFO(1, 1, "", 0, 1, 1, 0, 0x00FF00, 2)),
              (std::vector<long long>{1, 1, 0, 1, 1, 0, 0xFF00, 2}));
}

// The text has one character for each column after entry 0: 1 makes a column summed and summable,
// 0 summable but not summed, and the x here neither.
TEST(GridPrintOptions, ColumnSumFlags)
{
    PRINT_GRID_PARAMS options;
    options.m_aColInfo.resize(4);
    EXPECT_EQ(options.SetColSum("1x0"), 1);
    EXPECT_EQ(std::pair(options.m_aColInfo[1].m_bSumowana, options.m_aColInfo[1].m_bSumowalna), std::pair(1, 1));
    EXPECT_EQ(std::pair(options.m_aColInfo[2].m_bSumowana, options.m_aColInfo[2].m_bSumowalna), std::pair(0, 0));
    EXPECT_EQ(std::pair(options.m_aColInfo[3].m_bSumowana, options.m_aColInfo[3].m_bSumowalna), std::pair(0, 1));
    // Two characters for three columns are refused with 0, and column 1 stays summed as the first
    // call left it.
    EXPECT_EQ(options.SetColSum("10"), 0);
    EXPECT_EQ(options.m_aColInfo[1].m_bSumowana, 1);
}

// The stored options are kept under two numbers, 7 or 8 for the list and 1001 for the user;
// writing again under the same pair replaces, and another list does not disturb the first.
TEST(GridPrintOptions, StoredPerListAndUser)
{
    ado::testing::TestDatabase database;
    auto connection = database.connect();
    std::vector<sql::SchemaScript> scripts = sql::officeScripts();
    // Of the office scripts just those for the table of grid printouts are run, so the database
    // holds little besides it.
    std::erase_if(scripts, [](const sql::SchemaScript& s) { return s.name.find("wydruki_grida") == std::string::npos; });
    sql::applyScripts(*connection, scripts);

    PRINT_GRID_PARAMS nothing = Edited();
    // Finding no row counts as success and returns 1, so a caller cannot tell from the result
    // whether options were stored.
    EXPECT_EQ(nothing.ReadFromDatabase(connection, 7, 1001), 1);
    EXPECT_EQ(nothing.m_strTitle1, Edited().m_strTitle1) << "no stored row changes nothing";

    PRINT_GRID_PARAMS first = Edited();
    ASSERT_EQ(first.WriteToDatabase(connection, 7, 1001), 1);
    first.m_strTitle1 = "Druga wersja";
    ASSERT_EQ(first.WriteToDatabase(connection, 7, 1001), 1) << "a second write replaces the row";
    // Default options under list 8, written last: if the list number were ignored, the read below
    // would bring back these.
    PRINT_GRID_PARAMS other;
    ASSERT_EQ(other.WriteToDatabase(connection, 8, 1001), 1);

    PRINT_GRID_PARAMS read;
    ASSERT_EQ(read.ReadFromDatabase(connection, 7, 1001), 1);
    EXPECT_EQ(read.m_strTitle1, "Druga wersja");
    EXPECT_EQ(read.m_aColInfo, first.m_aColInfo);
    EXPECT_EQ(read.m_aRowInfo, first.m_aRowInfo);

    // A failure is a failure, not a quiet success.
    database.exec("DROP TABLE wy_Grid");
    EXPECT_EQ(read.WriteToDatabase(connection, 7, 1001), 0);
    EXPECT_EQ(read.ReadFromDatabase(connection, 7, 1001), 0);
}
