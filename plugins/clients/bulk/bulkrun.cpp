/*
 * Carries out the wizards' bulk operations over the chosen clients and builds the summary shown
 * before them. Each Run function opens its log operations first, turns the chosen work into
 * ClientAction entries and hands them to RunClients, which takes one client after another through
 * RunClient. There the engine prepares the client, each action runs, and the engine's message
 * after it becomes both the log row and the observer's line. A failed client or action does not
 * stop the rest. A personnel run also needs the recordsets that WczytajUzytkownikow fills
 * beforehand.
 */
#include "plugins/clients/bulk/bulkrun.h"

#include "interfaces/office.h"
#include "controls/grid/recordsetdup.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "platform/ado/recordset.h"
#include "plugins/clients/bulk/timepoints.h"
#include "plugins/clients/common/tables.h"

#include <array>
#include <functional>
#include <optional>
#include <span>

namespace qx::entara {

namespace {

// The actions are bits of m_nCzynnosci, and this array fixes the order in which they are
// described, opened in the log and run, whatever order they were chosen in.
constexpr std::array<long, 4> kActionOrder{daCalculate, daPrint, daPrintTransfers, daExport};
constexpr const char* kConnectionFailed = "Błąd połączenia z podmiotem. ";
// m_aWydrukiKPiR index and the printout's row, in the order a run prints them.
struct LedgerPrintout {
    std::size_t index;
    long row;
};
// The second entry, {3, 16}, means that the flag at index 3 is printed second, under the name of
// row 16. The summary, the run and LedgerPrintoutName all go by this table, so a new printout
// needs its entry here.
constexpr std::array<LedgerPrintout, 6> kLedgerOrder{{{0, 13}, {3, 16}, {1, 11}, {4, 14}, {2, 12}, {5, 15}}};

// A DATE counts days, so a second is 1/86400 of one.
constexpr DATE kOneSecond = 1.0 / 86400.0;
constexpr const char* kSettingParameters = "Ustawianie parametrów";

// One action of a client: its log operation, the label of its line and the engine's step.
struct ClientAction {
    long operation;
    std::string label;
    std::function<HRESULT(long client)> run;
};

long NewOperation(BulkOperationLog* log, const std::string& name, const std::string& period, DATE time)
{
    // Without a log the identifier is kNoneLong, the same as for an operation that was not
    // written, and AddDetail skips both alike.
    return log ? log->NewOperation(name, period, time) : kNoneLong;
}

// An operation the log could not open gets no rows.
void AddDetail(BulkOperationLog* log, long operation, long client, const std::string& status)
{
    if (log && operation != kNoneLong)
        log->AddDetail(operation, client, status);
}

// A client's actions, made when they are wanted.
using ClientActions = std::function<std::vector<ClientAction>()>;

// A client's part of a run: its heading and the line of the program's start, then each action with
// its log row and line. A client that could not be prepared runs nothing: each action gets its row
// and line with the connection's failure, or, given `oneRowUnprepared`, the client gets that one
// row alone. A client whose name cannot be read gets no lines and no rows, whatever the cause.
void RunClient(CAkcja& engine, long client, const ClientActions& actionsOf, std::optional<long> oneRowUnprepared,
               BulkOperationLog* log, RunObserver& observer)
{
    std::string name;
    // Leaves before the program is started; RunClients still counts the step for this client.
    if (FAILED(engine.PodajNazweKlienta(client, name)))
        return;
    observer.Line({true, name, ""});
    const HRESULT prepared = engine.PrzygotujKlienta(client);
    // The message is fetched after the call it reports on and kept in a variable, as the row and
    // the line must show the same text.
    std::string status = engine.PodajKomunikat();
    observer.Line({false, engine.TekstZProgramem("Uruchamianie programu "), status});
    if (FAILED(prepared)) {
        // The prefix goes in after the start line was sent, so that line shows the engine's bare
        // message while the rows and action lines show the prefixed one.
        status = kConnectionFailed + status;
        if (oneRowUnprepared) {
            AddDetail(log, *oneRowUnprepared, client, status);
            return;
        }
        // The actions are made here just for their operations and labels; none of them is run.
        for (const auto& action : actionsOf()) {
            AddDetail(log, action.operation, client, status);
            observer.Line({false, action.label, status});
        }
        return;
    }
    // The actions are asked for once the client is prepared, not before the run: in a personnel
    // run making them walks the users' recordset.
    for (const auto& action : actionsOf()) {
        // The returned HRESULT is dropped on purpose, and the next action runs even after a
        // failure.
        action.run(client); // the engine's message tells the step's outcome
        status = engine.PodajKomunikat();
        AddDetail(log, action.operation, client, status);
        observer.Line({false, action.label, status});
    }
}

// The clients in turn, a step of progress after each.
void RunClients(CAkcja& engine, std::span<const long> clients, const ClientActions& actionsOf,
                std::optional<long> oneRowUnprepared, BulkOperationLog* log, RunObserver& observer)
{
    for (long client : clients) {
        RunClient(engine, client, actionsOf, oneRowUnprepared, log, observer);
        // The step comes for skipped and failed clients as well, so the number of steps equals the
        // number of clients.
        observer.Step();
    }
}

} // namespace

std::string NazwaCzynnosci(long action)
{
    // Expects a single action bit: a combination matches no case and gives an empty text.
    // OpisCzynnosci is the one that takes combinations.
    switch (action) {
    case daCalculate: return "Naliczenie";
    case daPrint: return "Wydruk";
    case daPrintTransfers: return "Wydruk polecenia przelewu";
    case daExport: return "Eksport";
    default: return "";
    }
}

std::string OpisCzynnosci(long actions)
{
    std::string text;
    // Tests the bits in the fixed order: daExport | daCalculate gives "Naliczenie, Eksport".
    for (long action : kActionOrder)
        if (actions & action)
            text += (text.empty() ? "" : ", ") + NazwaCzynnosci(action);
    return text;
}

std::string NazwaOperacjiRaportu(long row, long action)
{
    const std::string name = declarationTypeName(static_cast<int>(row));
    // A row without a name gives an empty text instead of a bare " - Wydruk".
    return name.empty() ? "" : name + " - " + NazwaCzynnosci(action);
}

std::string LedgerPrintoutName(std::size_t index)
{
    // Searches by the flag's index, not by position in the table: index 3 finds the second entry
    // and returns the name of row 16.
    for (const auto& printout : kLedgerOrder)
        if (printout.index == index)
            return declarationTypeName(static_cast<int>(printout.row));
    return "";
}

std::vector<RunLine> SummaryLines(const CAkcja& engine)
{
    std::vector<RunLine> lines;
    // A ledger run lists its chosen printouts, one line each with an empty label; the other kinds
    // show the operation's name as the heading.
    if (engine.m_nRodzaj == okLedger) {
        lines.push_back({true, "Wydruki:", ""});
        for (const auto& printout : kLedgerOrder)
            if (engine.m_aWydrukiKPiR[printout.index])
                lines.push_back({false, "", declarationTypeName(static_cast<int>(printout.row))});
    } else {
        lines.push_back({true, declarationTypeName(static_cast<int>(engine.m_nOperacja)), ""});
        if (engine.m_nRodzaj == okTaxes || engine.m_nRodzaj == okZus)
            lines.push_back({false, "Wybrane operacje:", OpisCzynnosci(engine.m_nCzynnosci)});
    }
    // A parameter or personnel run has no period.
    if (engine.m_nRodzaj != okParameters && engine.m_nRodzaj != okPersonnel)
        lines.push_back({false, "Za okres:", engine.m_strOpis});
    // The export folder matters just when the ZUS operation has its export bit set.
    if (engine.m_nOperacja == kRowZus && (engine.m_nCzynnosci & daExport))
        lines.push_back({false, "Lokalizacja plików .kdu:", engine.m_strSciezkaEksportu});
    lines.push_back({false, "Liczba podmiotów:", std::to_string(engine.LiczbaKlientow())});
    if (engine.m_nOperacja == kRowPersonnel)
        lines.push_back({false, "Liczba użytkowników:", std::to_string(engine.LiczbaUzytkownikow())});
    return lines;
}

void RunDeclarations(CAkcja& engine, BulkOperationLog* log, RunObserver& observer)
{
    std::vector<ClientAction> actions;
    // Operations are stamped one second apart from this start. With calculation and export chosen
    // they get start + 1 s and start + 2 s, so their times differ and follow the order of the run.
    DATE time = CurrentTimePoint();
    for (long action : kActionOrder)
        if (engine.m_nCzynnosci & action)
            actions.push_back({NewOperation(log, NazwaOperacjiRaportu(engine.m_nOperacja, action), engine.m_strOpis,
                                            time += kOneSecond),
                               NazwaCzynnosci(action),
                               [&engine, action](long client) { return engine.WykonajDeklaracje(client, action); }});
    // The list is built once and reused, so all clients' rows fall under the same operations.
    // Capturing it by reference holds because RunClients returns before it goes out of scope.
    RunClients(engine, engine.m_aKlienci, [&actions] { return actions; }, std::nullopt, log, observer);
    engine.ZamknijProgram();
}

void RunLedger(CAkcja& engine, BulkOperationLog* log, RunObserver& observer)
{
    std::vector<ClientAction> actions;
    DATE time = CurrentTimePoint();
    // Goes through the table rather than the flags, so the printouts run in its order; as in
    // RunDeclarations, each one opens its own operation a second after the previous.
    for (const auto& printout : kLedgerOrder) {
        if (!engine.m_aWydrukiKPiR[printout.index])
            continue;
        const std::string name = declarationTypeName(static_cast<int>(printout.row));
        // The operation's name carries the "Wydruk" suffix, while the line on the page shows the
        // printout's name alone. The action copies the row number, so it does not depend on the
        // loop variable.
        actions.push_back({NewOperation(log, NazwaOperacjiRaportu(printout.row, daPrint), engine.m_strOpis,
                                        time += kOneSecond),
                           name, [&engine, row = printout.row](long client) {
                               return engine.WykonajWydrukKPiR(client, row);
                           }});
    }
    // The last client's program stays open until the wizard closes.
    RunClients(engine, engine.m_aKlienci, [&actions] { return actions; }, std::nullopt, log, observer);
}

void RunParameters(CAkcja& engine, BulkOperationLog* log, RunObserver& observer)
{
    // front() and subspan(1) below need at least one client.
    if (engine.m_aKlienci.empty())
        return;
    const std::string setName = declarationTypeName(static_cast<int>(engine.m_nOperacja));
    // One operation serves the whole run, the model included. The empty period goes with a summary
    // that shows none, and time 0 leaves the date to the log.
    const long operation = NewOperation(log, setName, "", 0);
    // The model was read when its page was left; its program is still open on it.
    const long model = engine.m_aKlienci.front();
    std::string name;
    // The result is not checked: unlike in RunClient, a model whose name cannot be read still gets
    // its lines, its row and its step.
    engine.PodajNazweKlienta(model, name);
    const std::string status = engine.PodajKomunikat();
    observer.Line({true, name, ""});
    observer.Line({false, engine.TekstZProgramem("Uruchamianie programu "), status});
    AddDetail(log, operation, model, status);
    observer.Line({false, kSettingParameters, status});
    // RunClients below starts at the second client, so the model's step is counted here.
    observer.Step();
    const std::vector<ClientAction> write{
        {operation, kSettingParameters, [&engine](long client) { return engine.ZapiszParametry(client); }}};
    // Skips the model. When it is the only client the span is empty and nothing is written.
    RunClients(engine, std::span(engine.m_aKlienci).subspan(1), [&write] { return write; }, std::nullopt, log,
               observer);
    engine.ZamknijProgram();
}

void PrzygotujRecordset(std::shared_ptr<ado::Recordset>& recordset)
{
    if (!recordset)
        recordset = ado::Recordset::create();
    else if (recordset->state() == ado::adStateOpen)
        recordset->close();
    // ADO takes a new cursor location while the recordset is closed, which the branches above
    // ensure.
    recordset->setCursorLocation(ado::adUseClient);
}

void WczytajUzytkownikow(const CAkcja& engine, const std::shared_ptr<ado::Connection>& office, ChosenUsers& chosen)
{
    // Both recordsets are prepared before the early returns, so users and rights from an earlier
    // showing of the page do not linger when nothing is chosen or found.
    PrzygotujRecordset(chosen.m_spUzytkownicy);
    PrzygotujRecordset(chosen.m_spUprawnienia);
    // Joins the identifiers for the IN list: 3 and 7 give "3,7". An empty list would make invalid
    // SQL, hence the return below.
    std::string ids;
    for (long id : engine.m_aIdentyfikatory)
        ids += (ids.empty() ? "" : ",") + std::to_string(id);
    if (ids.empty())
        return;
    // The users in the order of their key, as the office's clustered key gave them.
    chosen.m_spUzytkownicy->open("SELECT * FROM qpd_Uzytkownik WHERE quz_Id IN(" + ids + ") ORDER BY quz_Id", office,
                       ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
    // Both ends at once mean that no user was found; the rights are then left closed.
    if (chosen.m_spUzytkownicy->bof() && chosen.m_spUzytkownicy->eof())
        return;
    chosen.m_spUprawnienia->open("SELECT quug_IdUzytkownik AS IdUzytkownik,quug_IdUprawnienie AS upr_Id,"
                        "true AS CzyJestUprawnienie FROM qpd_UzytkUprawQX WHERE quug_IdUzytkownik IN(" +
                            ids + ")",
                        office, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
}

void RunPersonnel(CAkcja& engine, const ChosenUsers& chosen, BulkOperationLog* log, RunObserver& observer)
{
    // A single operation covers all users and clients; the rows tell the clients apart, and their
    // text is the engine's message.
    const long operation = NewOperation(log, declarationTypeName(static_cast<int>(engine.m_nOperacja)), "", 0);
    ado::Recordset& users = *chosen.m_spUzytkownicy;
    // Makes one action per user. RunClient calls this anew for each prepared client, and all the
    // actions share the one users' recordset.
    const auto transfers = [&] {
        std::vector<ClientAction> made;
        long position = 0;
        for (users.moveFirst(); !users.eof(); users.moveNext(), ++position) {
            auto& fields = users.fields();
            const std::string first = fields["quz_Imie"].value().toText();
            const std::string label = fields["quz_Nazwisko"].value().toText() + (first.empty() ? "" : " " + first) +
                                      " (" + fields["quz_Identyfikator"].value().toText() + ")";
            // The action keeps the user's position rather than relying on the cursor, which stands
            // past the last user once this loop is done.
            made.push_back({operation, label, [&engine, &chosen, position](long client) {
                                ado::Recordset& users = *chosen.m_spUzytkownicy;
                                // Moves are relative to the current record, so the cursor goes
                                // back to the first one before each. Position 2 steps two records
                                // on, to the third user; position 0 is already there.
                                users.moveFirst();
                                if (position > 0)
                                    users.move(position);
                                const long id = users.fields()["quz_Id"].value().converted(VT_I4).get<VT_I4>();
                                // Narrows the rights to this user, for example "IdUzytkownik=7",
                                // before they are duplicated. The next user's filter replaces this
                                // one.
                                chosen.m_spUprawnienia->setFilter(com::Variant("IdUzytkownik=" + std::to_string(id)));
                                controls::RecordsetPtr rights;
                                controls::DupcliacateRecordset(chosen.m_spUprawnienia, rights, 0);
                                // The engine gets the users' recordset itself, standing on the
                                // user to transfer, so the positioning above has to come first.
                                // The wrapper around the rights lives until the call returns.
                                return engine.PrzeniesUzytkownika(client, &users, ado::wrapRecordset(rights).get());
                            }});
        }
        return made;
    };
    // Passing the operation here means that a client that could not be prepared gets one row
    // instead of one per user, and the users are not walked for it.
    RunClients(engine, engine.m_aKlienci, transfers, operation, log, observer);
    engine.ZamknijProgram();
}

} // namespace qx::entara
