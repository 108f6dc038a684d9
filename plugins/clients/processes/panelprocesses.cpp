#include "plugins/clients/processes/panelprocesses.h"

#include "controls/core/calendarutils.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/ado/recordset.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/wholenumber.h"
#include "plugins/clients/processes/processstate.h"

#include <array>

namespace qx::entara {

using com::Variant;

std::string processPeriodText(int kind, int year, int month)
{
    static constexpr std::array<const char*, 4> quarters{"I kw.", "II kw.", "III kw.", "IV kw."};
    const std::string yearText = std::to_string(year);
    switch (kind) {
    case ppMonthly: {
        const char* name = controls::CCalendarUtils::GetPolishMonthName(month - 1);
        return name ? yearText + " " + name : yearText;
    }
    case ppYearly: return yearText;
    case ppQuarterly: return yearText + " " + quarters[std::size_t((QuarterFirstMonth(month) - 1) / 3)];
    default: return {};
    }
}

std::vector<ClientProcessRow> readClientProcesses(const std::shared_ptr<ado::Connection>& connection, long clientId,
                                                  int year, int month)
{
    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    rows->open(*flg::boundCommand(connection,
                                  "SELECT qat_Id, qat_Nazwa, qat_Okres, qas_IdStan FROM qkh_Atrybut "
                                  "INNER JOIN qsl_Atrybut ON qat_Id = qak_IdAtrybut "
                                  "LEFT JOIN qkh_AtrybutStan ON qas_IdKontrahent = qak_IdKontrahent "
                                  "AND qas_IdAtrybut = qak_IdAtrybut AND qas_Rok = ? "
                                  "AND qas_Miesiac = (CASE qat_Okres WHEN 0 THEN ? WHEN 2 THEN ? ELSE 1 END) "
                                  "WHERE qak_IdKontrahent = ? ORDER BY qat_Nazwa",
                                  {Variant(std::int32_t(year)), Variant(std::int32_t(month)),
                                   Variant(std::int32_t(QuarterFirstMonth(month))), Variant(std::int32_t(clientId))}),
               ado::adOpenStatic, ado::adLockReadOnly);
    std::vector<ClientProcessRow> processes;
    for (; !rows->eof(); rows->moveNext()) {
        auto& f = rows->fields();
        const int kind = int(wholeNumber(f["qat_Okres"].value()).value_or(-1));
        processes.push_back({wholeNumber(f["qat_Id"].value()).value_or(kNoneId), f["qat_Nazwa"].value().toText(),
                             processPeriodText(kind, year, month),
                             wholeNumber(f["qas_IdStan"].value()).value_or(kNoneId)});
    }
    return processes;
}

} // namespace qx::entara
