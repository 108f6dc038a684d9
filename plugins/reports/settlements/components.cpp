/*
 * Works out what a client owes for a month: the fixed fee plus, for each charged component, its
 * rate times the number of entries counted in the client's own database. settleClient drives this
 * for one client row: it connects, takes the fixed fee, then walks the component table. A count
 * that fails leaves its component out of the total and puts its name in the status. The helpers
 * turn loosely typed record values into dates, flags and rates, with a fallback where a conversion
 * fails.
 */
#include "plugins/reports/settlements/components.h"

#include "platform/com/com_error.h"
#include "plugins/reports/settlements/clientdb.h"

namespace qx::vantel {

using com::Currency;
using com::OleDateTime;
using com::Variant;

// The order matters: the fixed fee must stay at index kFixedFee, as it has no method column and no
// count statement and the counting loop starts one past it. The two markers of a statement are a
// closed start and an open end, so an entry at any hour of the month's last day counts, and one at
// midnight of the 1st counts in the new month only.
const std::array<SettlementComponent, 7> kComponents{{
    {"SkladnikStaly", "Stawka stała", "Opłata stała", "Opł.stała", nullptr, "qkh_RozlStawkaStala", nullptr,
     nullptr},
    {"SkladnikKPiR", "Stawka za wpis do KPiR", "Wpisy do KPiR", "KPiR", "qkh_RozlSposobKPiR", "qkh_RozlStawkaKPiR",
     "SELECT COUNT(*)::integer FROM kpr__Ksiega WHERE kpr_DataZdarzenia>=? AND kpr_DataZdarzenia<?", nullptr},
    {"SkladnikDekret", "Stawka za dekret", "Dekrety", "Dekrety", "qkh_RozlSposobDekret", "qkh_RozlStawkaDekret",
     "SELECT COUNT(*)::integer FROM dkr__Dokument WHERE dkr_DataDekretacji>=? AND dkr_DataDekretacji<?", nullptr},
    {"SkladnikVATSp", "Stawka za wpis do ewidencji VAT sprzedaży", "Wpisy do ewidencji VAT sprzedaży", "VAT sp.",
     "qkh_RozlSposobVATSp", "qkh_RozlStawkaVATSp",
     "SELECT COUNT(*)::integer FROM vat__EwidVAT WHERE ev_Rodzaj=0 AND ev_DataWpisu>=? AND ev_DataWpisu<?", nullptr},
    {"SkladnikVATZak", "Stawka za wpis do ewidencji VAT zakupu", "Wpisy do ewidencji VAT zakupu", "VAT zak.",
     "qkh_RozlSposobVATZak", "qkh_RozlStawkaVATZak",
     "SELECT COUNT(*)::integer FROM vat__EwidVAT WHERE ev_Rodzaj=1 AND ev_DataWpisu>=? AND ev_DataWpisu<?", nullptr},
    {"SkladnikWypl", "Stawka za wypłatę pracownika", "Wypłaty pracowników", "Wypłaty", "qkh_RozlSposobWyplata",
     "qkh_RozlStawkaWyplata",
     "SELECT COUNT(*)::integer FROM pl_Wyplata INNER JOIN pl_ListaPlac ON wyp_IdListyPlac=lp_Id "
     "WHERE lp_Data>=? AND lp_Data<?",
     "SELECT COUNT(*)::integer FROM plb_Wyplata INNER JOIN plb_ListaPlac ON wyp_IdListyPlac=lp_Id "
     "WHERE lp_Miesiac>=? AND lp_Miesiac<?"},
    {"SkladnikRach", "Stawka za rachunek do umowy cywilnoprawnej", "Rachunki do umów cywilnoprawnych", "Rachunki",
     "qkh_RozlSposobRachunek", "qkh_RozlStawkaRachunek",
     "SELECT COUNT(*)::integer FROM pl_RachunekDoUmowyCP WHERE ru_DataWystawienia>=? AND ru_DataWystawienia<?",
     "SELECT COUNT(*)::integer FROM plb_RachunekDoUmowyCP WHERE ru_DataWystawienia>=? AND ru_DataWystawienia<?"},
}};

// settleClient looks these up by name, so a component added to the table needs its method and rate
// columns here as well.
const char* const kClientSettlementColumns =
    "qkh_Id,qkh_NazwaPelna,qkh_NIP,qkh_FormaKdrPl,qkh_Serwer,qkh_SQLAutWindows,qkh_SQLUzytkownik,qkh_SQLHaslo,"
    "qkh_BazaPodmiotu,qkh_RozlStawkaStala,qkh_RozlSposobKPiR,qkh_RozlSposobDekret,qkh_RozlSposobVATSp,"
    "qkh_RozlSposobVATZak,qkh_RozlSposobWyplata,qkh_RozlSposobRachunek,qkh_RozlStawkaKPiR,qkh_RozlStawkaDekret,"
    "qkh_RozlStawkaVATSp,qkh_RozlStawkaVATZak,qkh_RozlStawkaWyplata,qkh_RozlStawkaRachunek";

std::optional<OleDateTime> monthDay(const Variant& value)
{
    Variant date;
    try {
        date = value.converted(VT_DATE);
    } catch (const base::Error&) {
        return std::nullopt;
    }
    // A conversion can succeed and still give a number outside the range of dates, hence the
    // second check.
    const OleDateTime day(date.get<VT_DATE>());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

SettlementMonth settlementMonth(const Variant& value)
{
    const auto day = monthDay(value);
    if (!day) {
        // With both ends equal, "from first and before next" holds for no date, so the counts come
        // out as 0 and need no special case.
        const OleDateTime none(1900, 1, 1);
        return SettlementMonth{none, none};
    }
    const int year = day->year(), month = day->month();
    // December has to roll into the next year: 15 December 2023 gives 1 December 2023 to 1 January
    // 2024, while 15 May 2023 gives 1 May to 1 June 2023.
    return SettlementMonth{OleDateTime(year, month, 1),
                           month == 12 ? OleDateTime(year + 1, 1, 1) : OleDateTime(year, month + 1, 1)};
}

bool isCharged(const Variant& method) { return method.vt() == VT_BOOL && method.get<VT_BOOL>() == VARIANT_TRUE; }

Currency rateOf(const Variant& rate)
{
    // A zero rate does not drop a charged component: it is still counted and listed, and adds 0 to
    // the total.
    if (rate.isNull() || rate.vt() == VT_EMPTY)
        return Currency();
    try {
        return rate.converted(VT_CY).get<VT_CY>();
    } catch (const base::Error&) {
        return Currency();
    }
}

bool usesFullPayroll(const Variant& payrollForm)
{
    try {
        // The mask tests the bit worth 2, whatever the other bits hold: form 3 passes (3 & 2 is
        // 2), form 5 does not (5 & 2 is 0).
        return !payrollForm.isNull() && (payrollForm.converted(VT_I4).get<VT_I4>() & 2) != 0;
    } catch (const base::Error&) {
        return false;
    }
}

const char* countSqlOf(const SettlementComponent& component, bool fullPayroll)
{
    return fullPayroll && component.fullPayrollCountSql ? component.fullPayrollCountSql : component.countSql;
}

// Indices 1 and 2 with the cause "X" give "Kwota do zapłaty nie obejmuje: KPiR, Dekrety. X".
std::string shortTotalStatus(const std::vector<std::size_t>& uncounted, const std::string& cause)
{
    std::string text = "Kwota do zapłaty nie obejmuje: ";
    for (std::size_t i = 0; i < uncounted.size(); ++i)
        text += (i ? ", " : "") + std::string(kComponents[uncounted[i]].shortCaption);
    return text + ". " + cause;
}

ClientSettlement settleClient(ado::Fields& client, CZestSqlTools& database, const SettlementMonth& month)
{
    ClientSettlement result;
    // isCharged also reads the Windows authentication flag here, so a NULL flag means a login by
    // user and password.
    result.connected = database.Connect(client["qkh_Serwer"].value(), isCharged(client["qkh_SQLAutWindows"].value()),
                                        client["qkh_SQLUzytkownik"].value(), client["qkh_SQLHaslo"].value(),
                                        client["qkh_BazaPodmiotu"].value());
    // Starts as the outcome of connecting; a failed count below replaces it, a successful one
    // leaves it alone.
    result.cause = FAILED(result.connected) ? database.GetLastErrorText() : com::errorText(S_OK);
    result.fixedFee = client["qkh_RozlStawkaStala"].value();
    result.total = rateOf(result.fixedFee);
    std::vector<std::size_t> uncounted;
    const bool fullPayroll = usesFullPayroll(client["qkh_FormaKdrPl"].value());
    for (std::size_t i = kFixedFee + 1; i < kComponents.size(); ++i) {
        const SettlementComponent& component = kComponents[i];
        if (!isCharged(client[component.methodColumn].value()))
            continue;
        ComponentCount line{i, rateOf(client[component.rateColumn].value()), std::nullopt};
        // Without a connection no count is tried, yet the loop goes on, so that the charged
        // components are still listed and named as left out.
        if (SUCCEEDED(result.connected)) {
            Variant count;
            if (SUCCEEDED(database.ExecuteScalar(countSqlOf(component, fullPayroll),
                                                 {Variant(month.first), Variant(month.next)}, count)) &&
                count.vt() == VT_I4)
                line.count = count.get<VT_I4>();
            else
                result.cause = database.GetLastErrorText();
        }
        // Tests whether there is a count, not its value: a count of 0 is a valid result and adds
        // nothing. With a fixed fee of 100, a rate of 2.50 and 12 entries the total becomes 130.
        if (line.count)
            result.total += line.amount();
        else
            uncounted.push_back(i);
        result.counts.push_back(line);
    }
    result.status = uncounted.empty() ? result.cause : shortTotalStatus(uncounted, result.cause);
    return result;
}

} // namespace qx::vantel
