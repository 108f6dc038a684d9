// A process with its states: the checks before saving, the states' order (renumbering, moving), the
// state dialog's add and cancel, the uniqueness of names and actions within a process, the in-use
// check before a state goes, and the action labels.

#include "dellora_test_support.h"

#include "plugins/dictionaries/common/operations.h"

#include <gtest/gtest.h>

#include <functional>

namespace qx::dellora::testing {
namespace {

using qx::com::Variant;

// A process whose state dialog is a script: it fills the current state row and answers.
class ScriptedProcess : public CCoQvSlAtrybuty {
public:
    // Without a script it answers like a cancelled dialog. With one, the script receives the
    // object's own states recordset, not a copy, so what it writes goes into the row being edited.
    int RunStateDialog(QWidget*) override { return script ? script(*Rows(kStany)) : IDCANCEL; }
    // Stays in force until replaced, so a test sets it anew before each AddState that should
    // behave differently.
    std::function<int(qx::ado::Recordset&)> script;
};

// A state named `name` bound to the action (type, operation); kNoChoice leaves it unbound.
std::function<int(qx::ado::Recordset&)> state(const char* name, long type = kNoChoice, long operation = kNoChoice)
{
    // The capture copies the pointer and not the text, so the name must outlive the script; a
    // literal does.
    return [=](qx::ado::Recordset& rows) {
        rows.fields()["qst_Nazwa"].setValue(name);
        // kNoChoice is stored as NULL and not as a number, because 0 is a real action type: type 0
        // with operation 1 is the VAT-7 calculation.
        rows.fields()["qst_AkcjaTyp"].setValue(type == kNoChoice ? Variant::null() : Variant(static_cast<std::int32_t>(type)));
        rows.fields()["qst_AkcjaPodtyp"].setValue(operation == kNoChoice ? Variant::null()
                                                                         : Variant(static_cast<std::int32_t>(operation)));
        // Writes the fields to the row before the answer is given, as the caller goes on with the
        // row once it sees IDOK.
        rows.update();
        return IDOK;
    };
}

// The framework builds a new object for each test, so each one has its own OfficeFixture and sees
// no rows from another. The process is there only in tests that call storeProcess.
class ProcessTest : public ::testing::Test {
protected:
    // Process 1 "VAT" with the states 11 "Naliczony" (2), 12 "Wydrukowany" (5), 13 "Wysłany" (9).
    void storeProcess()
    {
        // The positions 2, 5 and 9 have gaps on purpose of the numbering check: saving must turn
        // them into 1, 2 and 3, which rows already numbered 1 to 3 could not show.
        db.exec("INSERT INTO qsl_Atrybut VALUES (1, 'VAT', 0);"
                "INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa, qst_Pozycja) VALUES"
                " (11, 1, 'Naliczony', 2), (12, 1, 'Wydrukowany', 5), (13, 1, 'Wysłany', 9);"
                "INSERT INTO pd_Identyfikator VALUES ('qsl_AtrybutStan', 100), ('qsl_Atrybut', 100);");
    }
    // Returns the process loaded and in editing. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value; a failure here is reported and the test goes on.
    qx::com::ComPtr<qx::com::ComObject<ScriptedProcess>> editProcess()
    {
        auto process = qx::com::makeObject<ScriptedProcess>();
        EXPECT_EQ(process->Load(db.factory(), Variant(std::int32_t{1})), S_OK);
        EXPECT_EQ(process->Edit(), S_OK);
        return process;
    }
    // The states' names in the order of the object's recordset.
    static std::string order(CCoQvSlAtrybuty& process)
    {
        std::string names;
        // Sorting and walking a clone leaves the current row of the process's own recordset where
        // it was.
        const auto rows = process.Rows(kStany)->clone();
        rows->setSort("qst_Pozycja");
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) names += rows->fields()["qst_Nazwa"].value().toText() + ";";
        return names;
    }
    // Asks the database and not the object, so it shows what Save has really written, as in
    // "Naliczony=1;Wydrukowany=2".
    std::string storedStates() const
    {
        return db.value("SELECT string_agg(qst_Nazwa || '=' || qst_Pozycja, ';' ORDER BY qst_Pozycja) "
                        "FROM qsl_AtrybutStan WHERE qst_IdAtrybut = 1");
    }

    OfficeFixture db;
};

TEST_F(ProcessTest, SavingNumbersTheStatesInTheirOrder)
{
    storeProcess();
    auto process = editProcess();
    EXPECT_EQ(order(*process), "Naliczony;Wydrukowany;Wysłany;");
    ASSERT_EQ(process->Validate(), S_OK);
    ASSERT_EQ(process->Save(), S_OK);
    process->EndEdit();
    EXPECT_EQ(storedStates(), "Naliczony=1;Wydrukowany=2;Wysłany=3");
}

TEST_F(ProcessTest, MovingPastEitherEndChangesNothingAndAMoveSwaps)
{
    storeProcess();
    auto process = editProcess();
    // S_FALSE counts as success for the SUCCEEDED macro, so a caller that wants to know whether a
    // state moved has to compare with S_OK.
    EXPECT_EQ(process->MoveStateUp(11), S_FALSE);
    EXPECT_EQ(process->MoveStateDown(13), S_FALSE);
    EXPECT_EQ(process->MoveStateUp(99), S_FALSE) << "no such state";
    EXPECT_EQ(order(*process), "Naliczony;Wydrukowany;Wysłany;");
    EXPECT_EQ(process->MoveStateDown(11), S_OK);
    EXPECT_EQ(order(*process), "Wydrukowany;Naliczony;Wysłany;");
    // State 11 has just gone to the middle, so moving 13 up swaps it with 11 and not with 12.
    EXPECT_EQ(process->MoveStateUp(13), S_OK);
    EXPECT_EQ(order(*process), "Wydrukowany;Wysłany;Naliczony;");
    ASSERT_EQ(process->Validate(), S_OK);
    ASSERT_EQ(process->Save(), S_OK);
    process->EndEdit();
    EXPECT_EQ(storedStates(), "Wydrukowany=1;Wysłany=2;Naliczony=3");
}

TEST_F(ProcessTest, NewProcessNeedsNamePeriodAndAState)
{
    auto process = qx::com::makeObject<ScriptedProcess>();
    ASSERT_EQ(process->New(db.factory(), Variant()), S_OK);
    // The period is emptied explicitly, so the check for a missing period is met whatever New has
    // put there.
    SetColumn(*process, kAtrybut, "qat_Okres", Variant::null());
    EXPECT_EQ(process->Validate(), E_FAIL);
    // Validate does not stop at the first failure: one call reports the name, the period and the
    // missing state, in this order.
    EXPECT_EQ(errorTexts(*process), "Proszę podać nazwę. | Proszę wybrać okresowość. | Proszę dodać pozycję.");

    // The errors collect in the object; clearing them means that any text printed later comes from
    // the second check.
    process->Errors()->clear();
    SetColumn(*process, kAtrybut, "qat_Nazwa", Variant("Deklaracja VAT"));
    SetColumn(*process, kAtrybut, "qat_Okres", Variant(std::int32_t{2}));
    Variant key;
    process->script = nullptr;
    EXPECT_EQ(process->AddState(&key), S_FALSE) << "a cancelled state dialog adds nothing";
    // The count shows that a cancelled dialog leaves no half-made row behind among the states.
    EXPECT_EQ(process->Rows(kStany)->recordCount(), 0);
    process->script = state("Złożona", 0, 2);
    ASSERT_EQ(process->AddState(&key), S_OK);
    process->script = state("Zapłacona");
    ASSERT_EQ(process->AddState(&key), S_OK);
    ASSERT_EQ(process->Validate(), S_OK) << errorTexts(*process);
    ASSERT_EQ(process->Save(), S_OK);
    // Each state reads name=position/type/operation with "-" for NULL, so "Złożona=1/0/2" is first
    // and bound to type 0, operation 2, while "Zapłacona" is unbound.
    EXPECT_EQ(db.value("SELECT string_agg(qst_Nazwa || '=' || qst_Pozycja || '/' || coalesce(qst_AkcjaTyp::text, '-') "
                       "|| '/' || coalesce(qst_AkcjaPodtyp::text, '-'), ';' ORDER BY qst_Pozycja) FROM qsl_AtrybutStan"),
              "Złożona=1/0/2;Zapłacona=2/-/-");
}

TEST_F(ProcessTest, NamesAndActionsAreUniqueWithinAProcessOnly)
{
    storeProcess();
    // State 21 of process 2 shares its name with state 12 and holds the action (0, 2); state 11
    // gets (0, 1). This tells a clash within the process from one outside it.
    db.exec("INSERT INTO qsl_Atrybut VALUES (2, 'PIT', 0);"
            "INSERT INTO qsl_AtrybutStan VALUES (21, 2, 'Wydrukowany', 1, 0, 2);"
            "UPDATE qsl_AtrybutStan SET qst_AkcjaTyp = 0, qst_AkcjaPodtyp = 1 WHERE qst_Id = 11;");
    auto process = editProcess();
    // The first argument is the state to leave out of the comparison. No state here has the id 0,
    // so with 0 all of them are compared; letter case does not count.
    EXPECT_TRUE(process->IsStateNameTaken(13, "WYDRUKOWANY"));
    EXPECT_TRUE(process->IsStateNameTaken(0, "wysłany"));
    EXPECT_FALSE(process->IsStateNameTaken(12, "Wydrukowany")) << "the state's own name";
    EXPECT_TRUE(process->IsActionTaken(12, 0, 1));
    EXPECT_FALSE(process->IsActionTaken(11, 0, 1)) << "the state's own action";
    EXPECT_FALSE(process->IsActionTaken(12, 0, 2)) << "bound in another process only";
    EXPECT_FALSE(process->IsActionTaken(12, kNoChoice, kNoChoice)) << "no action never collides";
}

TEST_F(ProcessTest, StateThatAClientRecordedIsNotDeleted)
{
    storeProcess();
    db.exec(kClientTables);
    // Only state 12 is recorded for a client, so 13 serves as the counter-case that may go.
    db.exec("INSERT INTO qkh_AtrybutStan (qas_Rok, qas_Miesiac, qas_IdKontrahent, qas_IdAtrybut, qas_IdStan)"
            " VALUES (2026, 11, 1, 1, 12);");
    auto process = editProcess();
    EXPECT_EQ(process->DeleteState(12), kRecordInUse);
    EXPECT_EQ(process->DeleteState(13), S_OK);
    EXPECT_EQ(order(*process), "Naliczony;Wydrukowany;");
    process->EndEdit();
    // A new object asks for the whole deletion after the editing has ended. State 13 was removed
    // without a Save, and the recorded state 12 is what holds the process.
    auto whole = qx::com::makeObject<ScriptedProcess>();
    EXPECT_EQ(whole->Delete(db.factory(), Variant(std::int32_t{1})), kRecordInUse) << "a process in use stays too";
}

// A client that follows the process, with no state recorded yet, keeps it and its states: the
// database's reference refuses the whole deletion, the states' cascade included.
TEST_F(ProcessTest, ProcessThatAClientFollowsIsNotDeleted)
{
    storeProcess();
    db.exec(kClientTables);
    // Only the link between client and process is stored, with no row in qkh_AtrybutStan, so a
    // check of recorded states alone would find nothing.
    db.exec("INSERT INTO qkh_Atrybut (qak_Id, qak_IdKontrahent, qak_IdAtrybut) VALUES (1, 1, 1);");
    auto process = qx::com::makeObject<ScriptedProcess>();
    EXPECT_EQ(process->Delete(db.factory(), Variant(std::int32_t{1})), kRecordInUse);
    EXPECT_EQ(db.value("SELECT count(*) FROM qsl_Atrybut"), "1");
    // All three states remain, so the refused deletion has not taken them part of the way.
    EXPECT_EQ(db.value("SELECT count(*) FROM qsl_AtrybutStan"), "3");
}

TEST(ActionLabel, NamesTheOperationsRowAndItsAction)
{
    struct Case {
        long type;
        long action;
        const char* label;
    };
    // The last two cases have an unknown half: type 25 gives no name and action 3 no action, yet
    // the separator " - " stays in the label.
    const Case cases[] = {
        {0, 1, "Deklaracja VAT-7/VAT-7K - Naliczenie"},
        {10, 8, "Deklaracje ZUS - Eksport"},
        {9, 4, "Deklaracja PIT-4 - Wydruk polecenia przelewu"},
        {13, 2, "Książka przychodów i rozchodów - Wydruk"},
        {25, 2, " - Wydruk"},
        {0, 3, "Deklaracja VAT-7/VAT-7K - "},
    };
    for (const Case& c : cases) EXPECT_EQ(ActionLabel(c.type, c.action), c.label) << c.type << "/" << c.action;
}

TEST_F(ProcessTest, LoadedStatesCarryTheirLabels)
{
    storeProcess();
    db.exec("UPDATE qsl_AtrybutStan SET qst_AkcjaTyp = 11, qst_AkcjaPodtyp = 2 WHERE qst_Id = 12;");
    auto process = editProcess();
    std::string labels;
    const auto rows = process->Rows(kStany)->clone();
    rows->setSort("qst_Pozycja");
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) labels += rows->fields()["qst_Akcja"].value().toText() + ";";
    // Only state 12 is bound, so the first and third labels are empty. An unbound state gets an
    // empty text, not a bare separator.
    EXPECT_EQ(labels, ";Ewidencja VAT sprzedaży - Wydruk;;");
}

} // namespace
} // namespace qx::dellora::testing
