/*
 * Builds the SQL text of the processes list without running it: one function turns a pair of state
 * ids into a range condition, the other appends a given condition to the list's statement.
 */
#include "plugins/clients/processes/processlist.h"

#include "platform/base/format.h"
#include "plugins/clients/common/helpers.h"

namespace qx::entara {

namespace {

std::string positionOf(long state)
{
    if (state == kNoneId)
        return "0";
    // An id with no row yields NULL here, and BETWEEN then matches no state.
    return base::format("(SELECT qst_Pozycja FROM qsl_AtrybutStan WHERE qst_Id=%d)", int(state));
}

} // namespace

std::string processStateRangeWhere(long process, long lower, long upper)
{
    // A client without a state has no joined row, so no position can match it and it needs the OR.
    return base::format("qak_IdAtrybut=%d AND (qas_IdStan IN (SELECT qst_Id FROM qsl_AtrybutStan WHERE "
                        "qst_IdAtrybut=%d AND qst_Pozycja BETWEEN %s AND %s)%s)",
                        int(process), int(process), positionOf(lower).c_str(), positionOf(upper).c_str(),
                        lower == kNoneId ? " OR qas_IdStan IS NULL" : "");
}

std::string processListSql(int year, int month, const std::string& where)
{
    // The period sits in the ON clause, as in WHERE it would drop clients without a state. For May
    // 2006 a monthly process reads month 5, a quarterly one 4, a yearly one 1.
    std::string sql = base::format(
        "SELECT qkh_Id, qkh_Aktywny, qkh_FormaKsieg, qkh_FormaKdrPl, qsb_Status, qkh_NazwaPelna, qkh_Nazwa, qkh_NIP, "
        "qkh_Miejscowosc, qkh_Kod, qkh_Adres, qkh_Wojewodztwo, qkh_Panstwo, qkh_UrzadSkarbowy, qkh_Telefon, "
        "qkh_EMail, qgkh_Nazwa, qpk_Nazwisko, qpk_TelefonPodst, qat_Nazwa, "
        "COALESCE(CAST(qst_Pozycja AS varchar) || '. ' || qst_Nazwa, '0. (nieustalony)') AS qst_Nazwa, "
        "qak_IdAtrybut FROM qkh_Atrybut INNER JOIN qkh__Kontrahent ON qkh_Id=qak_IdKontrahent "
        "LEFT JOIN qkh_StatusBD ON qsb_IdKontrahent=qak_IdKontrahent "
        "LEFT JOIN qkh_OsobaKontakt ON qpk_Id=qkh_IdOsobaKontakt LEFT JOIN qsl_GrupaKh ON qgkh_Id=qkh_IdGrupa "
        "INNER JOIN qsl_Atrybut ON qat_Id=qak_IdAtrybut "
        "LEFT JOIN qkh_AtrybutStan ON qas_IdKontrahent=qak_IdKontrahent AND qas_IdAtrybut=qak_IdAtrybut "
        "AND qas_Rok=%d AND qas_Miesiac=(CASE qat_Okres WHEN 0 THEN %d WHEN 2 THEN %d ELSE 1 END) "
        "LEFT JOIN qsl_AtrybutStan ON qst_Id=qas_IdStan",
        year, month, QuarterFirstMonth(month));
    if (!where.empty())
        sql += " WHERE " + where;
    return sql;
}

} // namespace qx::entara
