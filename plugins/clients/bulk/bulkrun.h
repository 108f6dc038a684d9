#pragma once
// The runs of the operation wizards, apart from their page: what the summary shows before a run,
// and the run itself client by client through the engine, each client's lines with the result (the
// error text on failure), the operation log's rows and a step of progress. Once begun, a run goes
// on to its last client.

#include "plugins/clients/bulk/akcja.h"

#include <memory>
#include <string>
#include <vector>

namespace qx::ado {
class Connection;
class Recordset;
}

namespace qx::entara {

// The operation log the runs write: an operation per action, a row per client and action.
class BulkOperationLog {
public:
    virtual ~BulkOperationLog() = default;
    // The operation's identifier, kNoneLong when it was not written. `time` 0: the log's own date.
    virtual long NewOperation(const std::string& name, const std::string& period, DATE time) = 0;
    virtual void AddDetail(long operation, long client, const std::string& status) = 0;
    // The run ended on a failure before its end: its operations are to bear the mark of an
    // interrupted run.
    virtual void Interrupted() = 0;
};

struct RunLine {
    bool heading = false;
    std::string label; // a heading's text
    std::string value;
};

class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void Line(const RunLine& line) = 0;
    // After each client.
    virtual void Step() = 0;
};

// Texts of the declaration actions: "Naliczenie", "Wydruk", "Wydruk polecenia przelewu", "Eksport".
std::string NazwaCzynnosci(long action);
// The chosen actions' texts joined by ", ".
std::string OpisCzynnosci(long actions);
// "<row's name> - <action's text>"; empty outside the operations table.
std::string NazwaOperacjiRaportu(long row, long action);
// Printout texts of the ledger run, by the index of m_aWydrukiKPiR.
std::string LedgerPrintoutName(std::size_t index);

// The lines the running page shows before its run.
std::vector<RunLine> SummaryLines(const CAkcja& engine);

// Declarations (tax or ZUS by the engine's kind), ledger printouts, parameter sets: every chosen
// client in turn. `log` may be null (no log is kept).
void RunDeclarations(CAkcja& engine, BulkOperationLog* log, RunObserver& observer);
void RunLedger(CAkcja& engine, BulkOperationLog* log, RunObserver& observer);
// The first client is the model the values came from: it is shown and logged with the engine's
// message, and not written.
void RunParameters(CAkcja& engine, BulkOperationLog* log, RunObserver& observer);
// The office users chosen for a personnel run (m_aIdentyfikatory) and their rights in the sibling
// programs, read anew each time the running page is shown: both stay closed when no user is
// chosen, the rights also when none of the users is found.
struct ChosenUsers {
    std::shared_ptr<ado::Recordset> m_spUzytkownicy;
    std::shared_ptr<ado::Recordset> m_spUprawnienia;
};
// An empty pointer gets a new client-side recordset; an open one is closed.
void PrzygotujRecordset(std::shared_ptr<ado::Recordset>& recordset);
// Throws when they cannot be read.
void WczytajUzytkownikow(const CAkcja& engine, const std::shared_ptr<ado::Connection>& office, ChosenUsers& chosen);

// Every chosen user, with his rights, into every chosen client. The users are walked at each prepared
// client: users that are not there (none chosen, or none found) end the run at the first one.
void RunPersonnel(CAkcja& engine, const ChosenUsers& chosen, BulkOperationLog* log, RunObserver& observer);

} // namespace qx::entara
