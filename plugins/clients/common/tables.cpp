/*
 * Builds the state-image column records for client lists and answers questions about the
 * declaration types from one constant table. The column function picks a prepared record by kind
 * and then adds the caller's ids. The declaration functions all go through declarationType, which
 * checks the index, so a number outside the table yields an empty text or false instead of a read
 * past the end.
 */
#include "plugins/clients/common/tables.h"

#include "controls/grid/statuslists.h"

#include <array>

namespace qx::entara {

using controls::CVelColInfo;
using controls::kDefaultColor;

namespace {

// The texts are kept as bare pointers, so the arguments must outlive the record; the callers here
// pass literals or the grid's own constants. The record is zeroed first, which leaves the fields
// not named below at 0.
CVelColInfo stateImageColumn(const char* field, const char* caption, const char* valueTexts, const char* params,
                             std::int32_t bitmap, const char* shortHeader)
{
    CVelColInfo column{};
    column.bAllowShow = 1;
    column.bAllowSort = 1;
    column.nCellType = controls::vftImage;
    column.szField = field;
    column.szCaption = caption;
    column.nWidth = 15;
    column.szValueText = valueTexts;
    column.szCellParams = params;
    column.nImageListIndex = bitmap;
    column.nHeaderAlign = controls::vaCenter;
    column.nCellAlign = controls::vaCenter;
    column.bVisible = 1;
    column.szHeaderCaption = shortHeader;
    column.clrCellBack = column.clrCellText = column.clrHeaderBack = kDefaultColor;
    column.clrHeaderText = column.clrSumBack = column.clrSumText = kDefaultColor;
    return column;
}

// A row's position is the index that callers pass, so inserting or moving a row changes the
// meaning of the indices after it. The number of rows must stay equal to kDeclarationTypeCount,
// since a shorter list would leave rows with null texts at the end.
constexpr std::array<DeclarationType, kDeclarationTypeCount> kDeclarationTypes{{
    {"Deklaracja VAT-7/VAT-7K", "VAT-7", 0, 0, 0, dcTaxOffice, 0, 10},
    {"Deklaracja VAT-UE", "VAT-UE", 0, 0, 0, dcTaxOffice, 2, 10},
    {"Deklaracja CIT-2", "CIT-2", 0, 0, 0, dcTaxOffice, 0, 8},
    {"Deklaracja PIT-5/PIT-5L", "PIT-5", 2006, 12, 31, dcTaxOffice, 0, 10},
    {"Deklaracja PIT-36/PIT-36L", "PIT-36", 2005, 12, 31, dcTaxOffice, 1, 30},
    {"Deklaracja PIT-37", "PIT-37", 2005, 12, 31, dcTaxOffice, 1, 20},
    {"Deklaracja PIT-11", "PIT-11", 0, 0, 0, dcTaxOffice, 1, 20},
    {"Deklaracja PIT-8A", "PIT-8A", 0, 0, 0, dcTaxOffice, 0, 20},
    {"Deklaracja PIT-8B", "PIT-8B", 0, 0, 0, dcTaxOffice, 1, 20},
    {"Deklaracja PIT-4", "PIT-4", 0, 0, 0, dcTaxOffice, 0, 20},
    {"Deklaracje ZUS", "", 0, 0, 0, dcSocialInsurance, 0, 20},
    {"Ewidencja VAT sprzedaży", "", 0, 0, 0, dcPrintout, 0, 10},
    {"Ewidencja VAT zakupu", "", 0, 0, 0, dcPrintout, 0, 10},
    {"Książka przychodów i rozchodów", "", 0, 0, 0, dcPrintout, 0, 2},
    {"Podsumowanie ewidencji VAT sprzedaży", "", 0, 0, 0, dcPrintout, 0, 10},
    {"Podsumowanie ewidencji VAT zakupu", "", 0, 0, 0, dcPrintout, 0, 10},
    {"Podsumowanie KPiR", "", 0, 0, 0, dcPrintout, 0, 2},
    {"Wydruki tekstowe", "", 0, 0, 0, dcParameters, 0, 26},
    {"Parametry ubezpieczeń i funduszy ZUS", "", 0, 0, 0, dcParameters, 0, 30},
    {"Podatki i koszty", "", 0, 0, 0, dcParameters, 0, 30},
    {"Stawki kilometrówki", "", 0, 0, 0, dcParameters, 0, 2},
    {"Stałe płacowe", "", 0, 0, 0, dcParameters, 0, 16},
    {"Parametry Solvanu", "", 0, 0, 0, dcParameters, 0, 16},
    {"Parametry czasu pracy", "", 0, 0, 0, dcParameters, 0, 16},
    {"Personel", "", 0, 0, 0, dcPersonnel, 0, 31},
}};

} // namespace

CVelColInfo clientStateColumn(ClientStateColumn which, std::int32_t columnId, std::int32_t tableId)
{
    CVelColInfo column;
    switch (which) {
    case ClientStateColumn::activity:
        column = stateImageColumn("qkh_Aktywny", "Status aktywności", " \nN", "cx=15\ncy=15\nval=1\n0", 66, "S");
        break;
    case ClientStateColumn::bookkeepingForm:
        column = stateImageColumn("qkh_FormaKsieg", "Forma księgowości", "nieokreślona\nKPiR\nRyczałt\nKsięga handlowa",
                                  controls::strake_lpszStatusPdmKsiegowosc, 108, "K");
        break;
    case ClientStateColumn::payrollForm:
        column = stateImageColumn("qkh_FormaKdrPl", "Forma kadr/płac", "nieokreślona\nMałe płace\nDuże płace",
                                  controls::strake_lpszStatusPdmKadry, 109, "P");
        break;
    case ClientStateColumn::linkStatus:
        column = stateImageColumn("qsb_Status", "Status powiązania z bazą danych",
                                  "OK\nBrak bazy lub baza uszkodzona\nBłąd zgodności punktów czasowych\nNie ma "
                                  "zdefiniowanego połączenia",
                                  "cx=15\ncy=15\nval=0\n1\n2\n4", 10000, "BD");
        break;
    }
    // The ids belong to the calling list, not to the kind of column, so they are set once here for
    // whichever case was taken.
    column.nColumnID = columnId;
    column.nTableID = tableId;
    return column;
}

const DeclarationType* declarationType(int index)
{
    // The range is checked before the cast: a negative index turned into std::size_t would become
    // a huge one.
    return index >= 0 && index < kDeclarationTypeCount ? &kDeclarationTypes[std::size_t(index)] : nullptr;
}

std::string declarationTypeName(int index)
{
    const auto* row = declarationType(index);
    return row ? row->name : "";
}

std::string declarationTypeCode(int index)
{
    // An empty answer does not prove a wrong index: rows such as "Personel" have an empty code of
    // their own.
    const auto* row = declarationType(index);
    return row ? row->code : "";
}

bool declarationAppliesTo(int index, unsigned clientKind)
{
    const auto* row = declarationType(index);
    // The kinds are bit flags: a row with 10 (8 + 2) matches a client of kind 2, as 10 & 2 is 2,
    // but not one of kind 4, as 10 & 4 is 0.
    return row && (row->clientKinds & clientKind) != 0;
}

bool declarationValidFor(int index, const com::OleDateTime& periodStart)
{
    const auto* row = declarationType(index);
    if (!row)
        return false;
    // Must come before the comparison, because a row without a limit holds 0 for month and day
    // too, which make no date.
    if (row->validToYear == 0)
        return true;
    // The limit runs to the last second of its day. For PIT-5, valid to 2006-12-31, a period
    // starting on 2006-12-01 passes and one starting on 2007-01-01 does not.
    return periodStart <= com::OleDateTime(row->validToYear, row->validToMonth, row->validToDay, 23, 59, 59);
}

} // namespace qx::entara
