// Tasks on an office database: a new task's defaults, validation, the checklist of clients, the done
// state of occurrences with the process state it sets, and the rows of the tasks list.

#include "plugins/clients/common/helpers.h"
#include "plugins/clients/processes/tests/clients_office.h"
#include "plugins/clients/tasks/occurrences.h"
#include "plugins/clients/tasks/taskrecord.h"

#include <gtest/gtest.h>

namespace qx::entara {
namespace {

using com::OleDateTime;
using com::Variant;

// Runs task records, done marks and the list query against an office database and compares what
// its tables hold afterwards. A record goes through a fixed order: New, or Load and then Edit,
// field changes, Validate, Save and EndEdit; the helpers wrap these steps. The derived fixture
// adds three stored tasks and one state object, whose Ustaw writes the done mark of a task,
// client, year and month and whose Podaj reads it back. The tests act as user 2, which decides the
// defaults of a new task.
class Tasks : public testing::Test {
protected:
    void SetUp() override { office_.host.app.m_pInfo->m_nUserId = 2; }

    com::ComPtr<com::ComObject<CCoZadanie>> newTask(const char* title)
    {
        auto task = com::makeObject<CCoZadanie>();
        EXPECT_EQ(static_cast<IFlgItem*>(task.get())->New(office_.host.factory(), Variant()), S_OK);
        set(*task, "qzd_Tytul", Variant(title));
        return task;
    }
    // Edit takes the task's lock, so an earlier object of the same task must have left its edit,
    // as save does, before this is called.
    com::ComPtr<com::ComObject<CCoZadanie>> editTask(std::int32_t id)
    {
        auto task = com::makeObject<CCoZadanie>();
        EXPECT_EQ(static_cast<IFlgItem*>(task.get())->Load(office_.host.factory(), Variant(id)), S_OK);
        EXPECT_EQ(static_cast<IFlgItem*>(task.get())->Edit(), S_OK);
        return task;
    }
    static void set(CCoZadanie& task, const char* field, const Variant& value)
    {
        // The change goes to the task's own rows, which Validate then checks; update closes the
        // change of the row.
        const auto rows = task.Rows(tdTask);
        rows->fields()[field].setValue(value);
        rows->update();
    }
    // Validation messages, one per line.
    static std::string validate(CCoZadanie& task)
    {
        // Validate answers S_OK even when it finds mistakes; they are only in Errors().
        EXPECT_EQ(static_cast<IFlgItem*>(&task)->Validate(), S_OK);
        std::string text;
        for (const auto& error : *task.Errors())
            text += error.strMessage + "\n";
        return text;
    }
    // Saves and leaves the edit, so that the next object of the task may take the lock.
    static HRESULT save(CCoZadanie& task)
    {
        // The result is kept while the edit is ended, so the lock is given back after a failed
        // save too.
        const HRESULT hr = static_cast<IFlgItem*>(&task)->Save();
        static_cast<IFlgItem*>(&task)->EndEdit();
        return hr;
    }
    std::string links() const { return office_.rows("qzd_ZadanieKh", "qzk_IdKontrahent"); }
    // Reads the links of every task, so it fits only a test where a single task has clients.
    std::string clientsOfTask() const { return office_.column("SELECT qzk_IdKontrahent FROM qzd_ZadanieKh ORDER BY 1"); }

    fixtures::ClientsOffice office_;
};

TEST_F(Tasks, ANewTaskIsMonthlyTheUsersOwnAndDueADayLater)
{
    auto task = newTask("Deklaracje");
    auto& f = task->Rows(tdTask)->fields();
    EXPECT_EQ(f["qzd_Typ"].value().get<VT_I4>(), ttMonthly);
    EXPECT_EQ(f["qzd_IdTworcy"].value().get<VT_I4>(), 2);
    EXPECT_EQ(f["qzd_IdWykonawcy"].value().get<VT_I4>(), 2);
    const OleDateTime created(f["qzd_DataUtworzenia"].value().get<VT_DATE>());
    const OleDateTime due(f["qzd_TerminWykonania"].value().get<VT_DATE>());
    // New takes the creation time itself, so the test checks the distance between the two dates
    // and not the dates.
    EXPECT_EQ(due - created, com::OleDateTimeSpan(1, 0, 0, 0));
    EXPECT_EQ(validate(*task), "");
    EXPECT_EQ(save(*task), S_OK);
}

TEST_F(Tasks, ValidationNamesWhatIsMissingOrDoesNotFit)
{
    const Variant none = Variant::null();
    // 30 December 1899 is day zero of an OLE date, so this value carries a time, 10:00, but no
    // day.
    const Variant zeroDay(OleDateTime(1899, 12, 30, 10, 0));
    // Each case overrides some defaults of a valid new task, and the messages are compared in
    // order. A monthly task takes only a monthly process, a one-off task a yearly or quarterly
    // one. In qzd_AtrZaOkres 0 is a choice like 1; only a missing value brings the message about
    // the process time.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, Variant>> values;
        const char* expected;
    } cases[] = {
        {"no title and no type stop before the rest", {{"qzd_Tytul", Variant("")}, {"qzd_Typ", none}, {"qzd_TerminWykonania", zeroDay}},
         "Proszę podać tytuł zadania.\nProszę wybrać typ zadania.\n"},
        {"monthly without a day", {{"qzd_TerminWykonania", zeroDay}}, "Proszę wybrać dzień miesiąca.\n"},
        {"one-off without a date", {{"qzd_Typ", Variant(std::int32_t(1))}, {"qzd_TerminWykonania", none}},
         "Proszę podać datę wykonania.\n"},
        {"any process", {{"qzd_IdAtrybut", Variant(std::int32_t(kAnyId))}}, "Proszę wybrać atrybut.\n"},
        {"no process", {{"qzd_IdAtrybut", Variant(std::int32_t(kNoneId))}}, ""},
        {"monthly task, yearly process, its state and time",
         {{"qzd_IdAtrybut", Variant(std::int32_t(20))}, {"qzd_IdAtrStan", Variant(std::int32_t(21))},
          {"qzd_AtrZaOkres", Variant(std::int32_t(0))}},
         "Proszę wybrać atrybut miesięczny.\n"},
        {"one-off task, monthly process, another process's state, no time",
         {{"qzd_Typ", Variant(std::int32_t(1))}, {"qzd_IdAtrybut", Variant(std::int32_t(10))},
          {"qzd_IdAtrStan", Variant(std::int32_t(21))}},
         "Proszę wybrać atrybut roczny lub kwartalny.\nProszę wybrać stan procesu.\nProszę wybrać czas procesu.\n"},
        {"one-off task, quarterly process complete",
         {{"qzd_Typ", Variant(std::int32_t(1))}, {"qzd_IdAtrybut", Variant(std::int32_t(30))},
          {"qzd_IdAtrStan", Variant(std::int32_t(32))}, {"qzd_AtrZaOkres", Variant(std::int32_t(1))}},
         ""},
    };
    for (const auto& c : cases) {
        // A fresh task for each case, so that no field set by one case reaches the next.
        auto task = newTask("Zadanie");
        for (const auto& [field, value] : c.values)
            set(*task, field, value);
        EXPECT_EQ(validate(*task), c.expected) << c.what;
    }
}

TEST_F(Tasks, OnlyCheckedClientsStayWithTheTask)
{
    auto task = newTask("Płace");
    ASSERT_EQ(task->CheckClient(1), S_OK);
    ASSERT_EQ(task->CheckClient(2), S_OK);
    ASSERT_EQ(task->CheckClient(2), S_OK); // one link per client
    ASSERT_EQ(validate(*task), "");
    ASSERT_EQ(save(*task), S_OK);
    EXPECT_EQ(clientsOfTask(), "1 2 ");

    Variant key;
    task->GetKey(&key);
    // Converted first, so the test does not depend on the integer type in which the key is
    // returned.
    const auto id = std::int32_t(key.converted(VT_I4).get<VT_I4>());
    auto edited = editTask(id);
    // Clears the checks and sets them again as a user would: client 1 is dropped, 2 is kept and 3
    // is new, which gives "2 3 " after the save.
    edited->UncheckAllClients();
    ASSERT_EQ(edited->CheckClient(2), S_OK);
    ASSERT_EQ(edited->CheckClient(3), S_OK);
    // An unchecked client still has its row until the save, so client 1 is found; client 9 never
    // had one.
    EXPECT_EQ(edited->FindClientRow(1), S_OK);
    EXPECT_EQ(edited->FindClientRow(9), E_FAIL);
    ASSERT_EQ(validate(*edited), "");
    ASSERT_EQ(save(*edited), S_OK);
    EXPECT_EQ(clientsOfTask(), "2 3 ");

    // Links never touched by the checklist are kept.
    auto untouched = editTask(id);
    ASSERT_EQ(validate(*untouched), "");
    ASSERT_EQ(save(*untouched), S_OK);
    EXPECT_EQ(clientsOfTask(), "2 3 ");

    auto cleared = editTask(id);
    // Unchecking everything counts as touching the checklist, so this save removes all links,
    // while the untouched edit above kept them.
    cleared->UncheckAllClients();
    ASSERT_EQ(validate(*cleared), "");
    ASSERT_EQ(save(*cleared), S_OK);
    EXPECT_EQ(clientsOfTask(), "");
    // With no link left the answer is S_FALSE, not the E_FAIL of a client missing among others.
    // S_FALSE passes SUCCEEDED, so a caller has to compare with S_OK.
    EXPECT_EQ(cleared->FindClientRow(2), S_FALSE);
}

// A task is asked about as any record is: by the general question, not by its title.
TEST_F(Tasks, DeletingATaskAsksTheGeneralQuestion)
{
    office_.exec("INSERT INTO qzd__Zadanie (qzd_Id, qzd_Tytul, qzd_Typ, qzd_TerminWykonania) "
                 "VALUES (500, 'Deklaracje', 0, '2024-01-25 10:00')");
    auto task = com::makeObject<CCoZadanie>();
    ASSERT_EQ(static_cast<IFlgItem*>(task.get())->Load(office_.host.factory(), Variant(std::int32_t{500})), S_OK);
    EXPECT_EQ(task->DeleteQuestion(), "Czy na pewno usunąć wybraną pozycję?");
}

class TaskStates : public Tasks {
protected:
    void SetUp() override
    {
        // This override replaces the base fixture's SetUp, so the user is set only through this
        // call.
        Tasks::SetUp();
        // 100: monthly, sets process 10 state 12 in the period before; 200: one-off, sets the yearly
        // process 20 state 21 in its own period; 300: monthly, its process link incomplete.
        office_.exec("INSERT INTO qzd__Zadanie (qzd_Id, qzd_Tytul, qzd_Typ, qzd_TerminWykonania, qzd_IdAtrybut, "
                     "qzd_IdAtrStan, qzd_AtrZaOkres, qzd_IdWykonawcy) VALUES "
                     "(100, 'VAT-7', 0, '2024-01-25 10:00', 10, 12, 1, 2),"
                     "(200, 'Bilans ''24', 1, '2024-03-31 12:00', 20, 21, 0, 1),"
                     "(300, 'Teczki', 0, '2024-01-05 08:00', 10, NULL, 0, 1);"
                     "INSERT INTO qzd_ZadanieKh VALUES (1, 100, 1), (2, 100, 2), (3, 100, 3), (4, 200, 3);");
        state_ = com::makeObject<CCoZadanieStan>();
        // Ustaw answers E_POINTER on an object that has not been through Init.
        ASSERT_EQ(state_->Init(office_.host.factory()), S_OK);
    }
    bool done(long task, long client, long year, long month)
    {
        VARIANT_BOOL value = VARIANT_FALSE;
        EXPECT_EQ(state_->Podaj(task, client, year, month, &value), S_OK);
        // VARIANT_TRUE is -1, which is also how the done mark appears in the row texts below.
        return value == VARIANT_TRUE;
    }
    std::string processStates() const { return office_.rows("qkh_AtrybutStan", "qas_Rok, qas_Miesiac"); }

    com::ComPtr<com::ComObject<CCoZadanieStan>> state_;
};

TEST_F(TaskStates, MarkingDoneWritesOnceTellsOnceAndSetsTheProcessState)
{
    EXPECT_EQ(state_->Ustaw(100, 3, 2024, 1, VARIANT_TRUE), S_OK);
    // The second call finds the mark already set: it succeeds, but adds no row and sends no
    // notification.
    EXPECT_EQ(state_->Ustaw(100, 3, 2024, 1, VARIANT_TRUE), S_OK);
    EXPECT_TRUE(done(100, 3, 2024, 1));
    EXPECT_FALSE(done(100, 3, 2024, 2));
    EXPECT_EQ(office_.rows("qzd_ZadanieStan", "qzs_Rok"), "100|3|2024|1|-1|\n");
    // Task 100 sets the state for the period before, so January 2024 gives December 2023: year
    // 2023, month 12, client 3, process 10, state 12.
    EXPECT_EQ(processStates(), "2023|12|3|10|12|\n");

    const auto& sent = office_.host.app.notifications;
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].clsid, IZadanieStan::iid);
    EXPECT_EQ(sent[0].kind, 2);
    // The client is in the upper 32 bits and the task in the lower: 3 * 4294967296 + 100 =
    // 12884901988. The client is widened before the shift, since a 32-bit value cannot be shifted
    // by 32.
    EXPECT_EQ(sent[0].id.get<VT_I8>(), (std::int64_t(3) << 32) | 100);
    // Counts this class alone, so notifications of other classes do not matter.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& n) { return n.clsid == IZadanieStan::iid; }), 1);

    // Not done any more: the row goes, the process state stays.
    EXPECT_EQ(state_->Ustaw(100, 3, 2024, 1, VARIANT_FALSE), S_OK);
    EXPECT_FALSE(done(100, 3, 2024, 1));
    EXPECT_EQ(office_.rows("qzd_ZadanieStan", "qzs_Rok"), "");
    EXPECT_EQ(processStates(), "2023|12|3|10|12|\n");
}

TEST_F(TaskStates, OccurrencesWithoutAClientOrAProcessLinkOnlyMarkTheOccurrence)
{
    // Task 200 has a process and a state, but without a client there is nobody to set the state
    // for. Task 300 below has a client and a process but no state to set.
    EXPECT_EQ(state_->Ustaw(200, kNoneId, 2024, 5, VARIANT_TRUE), S_OK);
    EXPECT_EQ(state_->Ustaw(200, kNoneId, 2024, 6, VARIANT_TRUE), S_OK);
    EXPECT_EQ(state_->Ustaw(300, 1, 2024, 6, VARIANT_TRUE), S_OK);
    // The missing client is stored as the number kNoneId, not as NULL, and each month has its own
    // row, even for a one-off task.
    EXPECT_EQ(office_.rows("qzd_ZadanieStan", "qzs_IdZadanie, qzs_Miesiac"),
              "200|-2147483648|2024|5|-1|\n200|-2147483648|2024|6|-1|\n300|1|2024|6|-1|\n");
    EXPECT_EQ(processStates(), "");

    // A client's delete takes its done occurrences along.
    office_.exec("DELETE FROM qkh__Kontrahent WHERE qkh_Id = 1");
    EXPECT_EQ(office_.rows("qzd_ZadanieStan", "qzs_IdZadanie, qzs_Miesiac"),
              "200|-2147483648|2024|5|-1|\n200|-2147483648|2024|6|-1|\n");
}

TEST_F(TaskStates, RefusesUnknownTasksAndMonths)
{
    EXPECT_EQ(state_->Ustaw(999, 1, 2024, 1, VARIANT_TRUE), E_INVALIDARG);
    EXPECT_EQ(state_->Ustaw(100, 1, 2024, 13, VARIANT_TRUE), E_INVALIDARG);
    // Starts as true to show that a refused Podaj still clears its output.
    VARIANT_BOOL value = VARIANT_TRUE;
    EXPECT_EQ(state_->Podaj(100, 1, 2024, 0, &value), E_INVALIDARG);
    EXPECT_EQ(value, VARIANT_FALSE);
    auto fresh = com::makeObject<CCoZadanieStan>();
    EXPECT_EQ(fresh->Ustaw(100, 1, 2024, 1, VARIANT_TRUE), E_POINTER);
    // Refused calls leave no trace: neither a row nor a notification.
    EXPECT_EQ(office_.rows("qzd_ZadanieStan", "qzs_Rok"), "");
    EXPECT_TRUE(office_.host.app.notifications.empty());
}

TEST_F(TaskStates, TheListShowsAUserOnlyHisClientsNobodysAndTasksWithoutClients)
{
    office_.exec("INSERT INTO qzd__Zadanie (qzd_Id, qzd_Tytul, qzd_Typ, qzd_TerminWykonania) "
                 "VALUES (400, 'Bez klienta', 1, '2024-03-10 09:00')");
    const auto connection = office_.office.connect();
    // The span ends at the last second of March, so task 200, due on the 31st at noon, is inside.
    // The other three values narrow nothing here.
    const TaskListQuery all{OleDateTime(2024, 3, 1), OleDateTime(2024, 3, 31, 23, 59, 59), kAnyId, kNoneId, kNoneId};
    std::string text;
    for (const auto& row : readTaskRows(connection, all))
        text += std::to_string(row.taskId) + ":" + row.client + " ";
    // A task gives one row for each client, or a single row with an empty client when it has none.
    // Tasks 100 and 300 are due in January but monthly, so they occur in March too.
    EXPECT_EQ(text, "100:Alfa Sp. z o.o. 100:Beta 'Łódź' S.A. 100:Gamma 100% s.c. 200:Gamma 100% s.c. "
                    "300: 400: ");

    auto restricted = all;
    // The two limits work together: the user's limit drops client 2, and performer 2 leaves only
    // task 100, since 200 and 300 belong to performer 1 and 400 has no performer.
    restricted.restrictToUser = 2;
    restricted.performer = 2;
    text.clear();
    for (const auto& row : readTaskRows(connection, restricted))
        text += std::to_string(row.taskId) + ":" + std::to_string(row.clientId) + " ";
    EXPECT_EQ(text, "100:1 100:3 ");
}

} // namespace
} // namespace qx::entara
