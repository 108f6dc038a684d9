// The operation wizards' decisions: the client list's condition, the settings pages' checks and
// the order of the pages.

#include "bulk_test_support.h"

#include "plugins/clients/bulk/wizardlogic.h"
#include "plugins/clients/common/helpers.h"

#include <gtest/gtest.h>

namespace qx::entara::testing {
namespace {

// The mask is a set of bits: 2 asks for bookkeeping forms 1 and 2, 8 for form 3, 4 for payroll
// form 1 and 16 for payroll form 2. So 10 = 2 + 8 gives forms 1, 2 and 3, and 2 + 16 joins the two
// columns with a bracketed OR. All five bits together (31) narrow nothing, nor does 1 alone.
TEST(ClientListWhere, ProgramMaskChoosesTheFormsOfTheList)
{
    const struct {
        long programs;
        const char* where;
    } cases[] = {
        {10, "qkh_FormaKsieg IN (1,2,3)"},
        {2, "qkh_FormaKsieg IN (1,2)"},
        {8, "qkh_FormaKsieg=3"},
        {20, "qkh_FormaKdrPl IN (2,1)"},
        {16, "qkh_FormaKdrPl=2"},
        {4, "qkh_FormaKdrPl=1"},
        {31, ""},
        {2 + 16, "(qkh_FormaKsieg IN (1,2) OR qkh_FormaKdrPl=2)"},
        {1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClientListWhere(GetGroupFeatureWhere(kAnyId, kAnyId), c.programs, kNoneId), c.where) << c.programs;
    // A missing group asks for NULL, a given feature for a row in qkh_Cecha, and a given user also
    // lets in the clients that have no user.
    EXPECT_EQ(ClientListWhere(GetGroupFeatureWhere(kNoneId, 3), 8, 5),
              "qkh_IdGrupa IS NULL AND qkh_Id IN(SELECT DISTINCT qck_IdKontrahent FROM qkh_Cecha WHERE qck_IdCecha=3) "
              "AND qkh_FormaKsieg=3 AND (qkh_IdUzytkownik=5 OR qkh_IdUzytkownik IS NULL)");
    // A missing feature asks for clients without a feature row, while kNoneId as the user adds no
    // condition.
    EXPECT_EQ(ClientListWhere(GetGroupFeatureWhere(2, kNoneId), 31, kNoneId),
              "qkh_IdGrupa=2 AND qkh_Id NOT IN(SELECT DISTINCT qck_IdKontrahent FROM qkh_Cecha)");
}

class WizardSettingsTest : public ::testing::Test {
protected:
    BulkDatabase db;
    // Declared after db, because it is built from db's host and has to be destroyed before it.
    CAkcja engine{db.host.instance()};
};

TEST_F(WizardSettingsTest, DeclarationPeriodMustBeWithinTheFormsValidity)
{
    // The values are the table row, the year, the month, the first month of the quarter and the
    // calculate box. Row 3 accepts December 2006 but refuses January 2007.
    DeclarationSettings pit5{3, 2007, 1, 0, true};
    EXPECT_EQ(SaveDeclarationSettings(engine, pit5), "Wybrany okres przekracza datę obowiązywania wzorca deklaracji.");
    pit5.year = 2006;
    pit5.month = 12;
    EXPECT_EQ(SaveDeclarationSettings(engine, pit5), "");
    EXPECT_EQ(engine.m_strOpis, "grudzień 2006");
    EXPECT_EQ(engine.m_nDozwoloneProgramy, 10);

    // Quarterly and yearly rows; rows without a validity date are never refused.
    EXPECT_EQ(SaveDeclarationSettings(engine, {1, 2030, 2, 7, false, true}), "");
    // Row 1 is quarterly, so the quarter's first month, 7, is stored and the month 2 is passed
    // over.
    EXPECT_EQ(engine.m_nMiesiac, 7);
    EXPECT_EQ(engine.m_strOpis, "III kwartał 2030");
    EXPECT_EQ(SaveDeclarationSettings(engine, {6, 2006, 5, 0, true}), "");
    EXPECT_EQ(engine.m_strOpis, "Rok 2006");
    EXPECT_EQ(engine.m_nMiesiac, 5) << "the hidden month of a yearly declaration";

    EXPECT_EQ(SaveDeclarationSettings(engine, {kNoneLong, 2006, 1}), "Proszę wybrać typ deklaracji.");
    EXPECT_EQ(SaveDeclarationSettings(engine, {0, 2006, 1}), "Proszę wybrać operację.");
    EXPECT_EQ(SaveDeclarationSettings(engine, {1, 2006, 1, 0, true}), "Proszę wybrać kwartał.");
}

TEST_F(WizardSettingsTest, OtherPagesCheckTheirValues)
{
    EXPECT_EQ(SaveZusSettings(engine, {2006, 3, false, true, ""}), "Proszę wybrać folder.");
    EXPECT_EQ(SaveZusSettings(engine, {2006, 3, true, false, ""}), "") << "no folder without export";
    EXPECT_EQ(SaveLedgerSettings(engine, {2006, 3, {1, 0, 0, 1, 0, 0}}), "");
    EXPECT_EQ(engine.m_nDozwoloneProgramy, 2);
    // The third flag widens the mask from 2 to 10 = 2 + 8, so clients with bookkeeping form 3 join
    // the list.
    EXPECT_EQ(SaveLedgerSettings(engine, {2006, 3, {1, 0, 1, 0, 0, 0}}), "");
    EXPECT_EQ(engine.m_nDozwoloneProgramy, 10);
    EXPECT_EQ(SaveLedgerSettings(engine, {2006, 3, {}}), "Proszę wybrać operację.");
    for (const char* copies : {"0", "101", "x", ""})
        EXPECT_NE(SavePrinterSettings(engine, "PDF", copies), "") << copies;
    EXPECT_EQ(SavePrinterSettings(engine, "PDF", "100"), "");
    EXPECT_EQ(engine.m_nKopie, 100);
    EXPECT_EQ(SaveParameterSet(engine, 10), "Proszę wybrać parametr.");
    // Row 24 also turns the kind of run from parameters to personnel.
    EXPECT_EQ(SaveParameterSet(engine, 24), "");
    EXPECT_EQ(engine.m_nRodzaj, okPersonnel);
    EXPECT_EQ(SavePersonnelSettings(engine, {}, 3), "Proszę wybrać użytkownika.");
    EXPECT_EQ(SavePersonnelSettings(engine, {4, 1}, 2), "");
    EXPECT_TRUE(engine.m_bOpcja);
    EXPECT_EQ(SaveLoginSettings(engine, "", "x"), "Proszę podać nazwę użytkownika.");
}

TEST_F(WizardSettingsTest, PagesFollowTheChosenSettings)
{
    // Goes forward from the first page until -1, then back from the last page; both ways must name
    // the same pages under the same engine settings.
    const auto walk = [&](WizardKind kind) {
        std::vector<int> seen{WizardPages(kind).front()};
        while (NextWizardPage(kind, seen.back(), engine) != -1)
            seen.push_back(NextWizardPage(kind, seen.back(), engine));
        std::vector<int> back{seen.back()};
        while (PreviousWizardPage(kind, back.back(), engine) != -1)
            back.push_back(PreviousWizardPage(kind, back.back(), engine));
        EXPECT_EQ(std::vector<int>(back.rbegin(), back.rend()), seen) << "back retraces the way";
        return seen;
    };
    engine.m_nRodzaj = okTaxes;
    engine.m_nCzynnosci = daCalculate;
    EXPECT_EQ(walk(WizardKind::taxes), (std::vector<int>{wpDeclarations, wpClients, wpRun}));
    engine.m_nCzynnosci = daCalculate | daPrintTransfers;
    EXPECT_EQ(walk(WizardKind::taxes), (std::vector<int>{wpDeclarations, wpPrinter, wpClients, wpRun}));
    engine.m_nRodzaj = okParameters;
    engine.m_nOperacja = 19;
    EXPECT_EQ(walk(WizardKind::parameters), (std::vector<int>{wpParameters, wpClients, wpRun}));
    engine.m_nRodzaj = okPersonnel;
    engine.m_nOperacja = kRowPersonnel;
    EXPECT_EQ(walk(WizardKind::parameters), (std::vector<int>{wpParameters, wpPersonnel, wpClients, wpRun}));
    // The flag alone puts the login page between the personnel page and the clients.
    engine.m_bOpcja = true;
    EXPECT_EQ(walk(WizardKind::parameters), (std::vector<int>{wpParameters, wpPersonnel, wpLogin, wpClients, wpRun}));
}

TEST(RunOrder, ClientsRunByFormsWhateverOrderTheyWereTicked)
{
    // Each entry holds the identifier, the bookkeeping form and the payroll form. Ordered by the
    // two forms, 3 (1,0) comes before 2 (1,2), then 1 (3,0) and 4 (3,2); client 5 is listed but
    // not ticked.
    const std::vector<ListedClient> listed{{1, 3, 0}, {2, 1, 2}, {3, 1, 0}, {4, 3, 2}, {5, 0, 1}};
    EXPECT_EQ(RunOrder(listed, {4, 3, 2, 1, 9}), (std::vector<long>{3, 2, 1, 4}))
        << "a ticked client no longer listed is left out";
}

} // namespace
} // namespace qx::entara::testing
