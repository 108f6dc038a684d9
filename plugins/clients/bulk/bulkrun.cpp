#include "plugins/clients/bulk/bulkrun.h"

#include "framework/plugin/service/flgutil.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "plugins/clients/bulk/timepoints.h"
#include "plugins/clients/common/tables.h"

#include <array>
#include <optional>
#include <utility>

namespace qx::entara {

namespace {

constexpr std::array<long, 4> kActionOrder{daCalculate, daPrint, daPrintTransfers, daExport};
constexpr const char* kConnectionFailed = "Błąd połączenia z podmiotem. ";
// m_aWydrukiKPiR index and the printout's row, in the order a run prints them.
struct LedgerPrintout {
    std::size_t index;
    long row;
};
constexpr std::array<LedgerPrintout, 6> kLedgerOrder{{{0, 13}, {3, 16}, {1, 11}, {4, 14}, {2, 12}, {5, 15}}};

constexpr DATE kOneSecond = 1.0 / 86400.0;

// Opens a client for a run: its heading and the line of the program's start; the status text.
// Nothing for a client that is gone from the office: it gets no lines and no log rows.
std::optional<bool> PrepareClient(CAkcja& engine, long client, RunObserver& observer, std::string& status)
{
    std::string name;
    if (FAILED(engine.PodajNazweKlienta(client, name)))
        return std::nullopt;
    observer.Line({true, name, ""});
    const HRESULT prepared = engine.PrzygotujKlienta(client);
    status = engine.PodajKomunikat();
    observer.Line({false, engine.TekstZProgramem("Uruchamianie programu "), status});
    if (FAILED(prepared)) {
        status = kConnectionFailed + status;
        return false;
    }
    return true;
}

} // namespace

std::string ActionName(long action)
{
    switch (action) {
    case daCalculate: return "Naliczenie";
    case daPrint: return "Wydruk";
    case daPrintTransfers: return "Wydruk polecenia przelewu";
    case daExport: return "Eksport";
    default: return "";
    }
}

std::string ActionsText(long actions)
{
    std::string text;
    for (long action : kActionOrder)
        if (actions & action)
            text += (text.empty() ? "" : ", ") + ActionName(action);
    return text;
}

std::string LogOperationName(long row, long action)
{
    const std::string name = declarationTypeName(static_cast<int>(row));
    return name.empty() ? "" : name + " - " + ActionName(action);
}

std::string LedgerPrintoutName(std::size_t index)
{
    for (const auto& printout : kLedgerOrder)
        if (printout.index == index)
            return declarationTypeName(static_cast<int>(printout.row));
    return "";
}

std::vector<RunLine> SummaryLines(const CAkcja& engine)
{
    std::vector<RunLine> lines;
    if (engine.m_nRodzaj == okLedger) {
        lines.push_back({true, "Wydruki", ""});
        for (const auto& printout : kLedgerOrder)
            if (engine.m_aWydrukiKPiR[printout.index])
                lines.push_back({false, "Wydruk:", declarationTypeName(static_cast<int>(printout.row))});
    } else {
        lines.push_back({true, declarationTypeName(static_cast<int>(engine.m_nOperacja)), ""});
        if (engine.m_nRodzaj == okTaxes || engine.m_nRodzaj == okZus)
            lines.push_back({false, "Wybrane operacje:", ActionsText(engine.m_nCzynnosci)});
    }
    if (!engine.m_strOpis.empty())
        lines.push_back({false, "Za okres:", engine.m_strOpis});
    if (engine.m_nOperacja == kRowZus && (engine.m_nCzynnosci & daExport))
        lines.push_back({false, "Lokalizacja plików .kdu:", engine.m_strSciezkaEksportu});
    lines.push_back({false, "Liczba podmiotów:", std::to_string(engine.m_aKlienci.size())});
    return lines;
}

void RunDeclarations(CAkcja& engine, BulkOperationLog* log, RunObserver& observer)
{
    std::array<long, 4> operations;
    operations.fill(kNoneLong);
    DATE time = CurrentTimePoint();
    for (std::size_t i = 0; i < kActionOrder.size(); ++i)
        if ((engine.m_nCzynnosci & kActionOrder[i]) && log)
            operations[i] = log->NewOperation(LogOperationName(engine.m_nOperacja, kActionOrder[i]), engine.m_strOpis,
                                              time += kOneSecond);
    for (long client : engine.m_aKlienci) {
        if (observer.StopRequested())
            break;
        std::string status;
        const auto opened = PrepareClient(engine, client, observer, status);
        if (!opened) {
            observer.Step();
            continue;
        }
        const bool prepared = *opened;
        for (std::size_t i = 0; i < kActionOrder.size(); ++i) {
            if (!(engine.m_nCzynnosci & kActionOrder[i]))
                continue;
            if (prepared) {
                engine.WykonajDeklaracje(client, kActionOrder[i]);
                status = engine.PodajKomunikat();
            }
            if (log)
                log->AddDetail(operations[i], client, status);
            observer.Line({false, ActionName(kActionOrder[i]), status});
        }
        observer.Step();
    }
    engine.ZamknijProgram();
}

void RunLedger(CAkcja& engine, BulkOperationLog* log, RunObserver& observer)
{
    std::array<long, 6> operations;
    operations.fill(kNoneLong);
    DATE time = CurrentTimePoint();
    for (std::size_t i = 0; i < kLedgerOrder.size(); ++i)
        if (engine.m_aWydrukiKPiR[kLedgerOrder[i].index] && log)
            operations[i] = log->NewOperation(declarationTypeName(static_cast<int>(kLedgerOrder[i].row)),
                                              engine.m_strOpis, time += kOneSecond);
    for (long client : engine.m_aKlienci) {
        if (observer.StopRequested())
            break;
        std::string status;
        const auto opened = PrepareClient(engine, client, observer, status);
        if (!opened) {
            observer.Step();
            continue;
        }
        const bool prepared = *opened;
        for (std::size_t i = 0; i < kLedgerOrder.size(); ++i) {
            if (!engine.m_aWydrukiKPiR[kLedgerOrder[i].index])
                continue;
            if (prepared) {
                engine.WykonajWydrukKPiR(client, kLedgerOrder[i].row);
                status = engine.PodajKomunikat();
            }
            if (log)
                log->AddDetail(operations[i], client, status);
            observer.Line({false, declarationTypeName(static_cast<int>(kLedgerOrder[i].row)), status});
        }
        observer.Step();
    }
}

void RunParameters(CAkcja& engine, RunObserver& observer)
{
    bool model = true;
    for (long client : engine.m_aKlienci) {
        if (observer.StopRequested())
            break;
        if (std::exchange(model, false)) {
            observer.Step();
            continue;
        }
        std::string name;
        if (FAILED(engine.PodajNazweKlienta(client, name))) {
            observer.Step();
            continue;
        }
        observer.Line({true, name, ""});
        engine.ZapiszParametry(client);
        observer.Line({false, declarationTypeName(static_cast<int>(engine.m_nOperacja)), engine.PodajKomunikat()});
        observer.Step();
    }
    engine.ZamknijProgram();
}

void RunPersonnel(CAkcja& engine, const std::shared_ptr<ado::Connection>& office, RunObserver& observer)
{
    std::string ids;
    for (long id : engine.m_aIdentyfikatory)
        ids += (ids.empty() ? "" : ",") + std::to_string(id);
    if (ids.empty())
        return;
    const auto users = office->execute("SELECT * FROM qpd_Uzytkownik WHERE quz_Id IN(" + ids + ") ORDER BY quz_Id");
    for (long client : engine.m_aKlienci) {
        if (observer.StopRequested())
            break;
        std::string status;
        const auto opened = PrepareClient(engine, client, observer, status);
        if (!opened) {
            observer.Step();
            continue;
        }
        for (users->moveFirst(); !users->eof(); users->moveNext()) {
            auto& fields = users->fields();
            const std::string first = fields["quz_Imie"].value().toText();
            const std::string label = fields["quz_Nazwisko"].value().toText() + (first.empty() ? "" : " " + first) +
                                      " (" + fields["quz_Identyfikator"].value().toText() + ")";
            if (*opened) {
                const auto rights = flg::boundCommand(office,
                                                      "SELECT quug_IdUzytkownik AS IdUzytkownik, quug_IdUprawnienie AS "
                                                      "upr_Id, true AS CzyJestUprawnienie FROM qpd_UzytkUprawQX "
                                                      "WHERE quug_IdUzytkownik = ?",
                                                      {fields["quz_Id"].value()})
                                        ->execute();
                engine.PrzeniesUzytkownika(client, users.get(), ado::wrapRecordset(rights).get());
                status = engine.PodajKomunikat();
            }
            observer.Line({false, label, status});
        }
        observer.Step();
    }
    engine.ZamknijProgram();
}

} // namespace qx::entara
