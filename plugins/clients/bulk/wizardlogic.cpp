/*
 * Turns what the user entered on the wizard pages into the engine's run settings, and derives from
 * those the next page, the client list's condition and the order of the run. Each save function
 * makes its checks in turn and returns the message of the first one that fails, or an empty text.
 * Some values are already in the engine when a later check fails, so the settings count as
 * complete only after an empty result. The page jumps read what earlier saves left in the engine,
 * so a page has to be saved before the next one is asked for.
 */
#include "plugins/clients/bulk/wizardlogic.h"

#include "platform/base/format.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/tables.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace qx::entara {

namespace {

constexpr std::array<const char*, 12> kMonths{"styczeń", "luty",     "marzec",   "kwiecień", "maj",      "czerwiec",
                                              "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
constexpr std::array<const char*, 4> kQuarters{"I kwartał", "II kwartał", "III kwartał", "IV kwartał"};

// These numbers are compared with the periodKind of the declaration types, so they can't be
// renumbered here alone.
enum PeriodKind { pkMonthly = 0, pkYearly = 1, pkQuarterly = 2 };

long periodKind(long row)
{
    // A row without a declaration type counts as monthly, so saving it asks for a month.
    const auto* type = declarationType(static_cast<int>(row));
    return type ? type->periodKind : pkMonthly;
}

long programFlags(long row)
{
    // A row without a type gives 0, which matches no entry of kParts and so leads to an empty
    // program condition.
    const auto* type = declarationType(static_cast<int>(row));
    return type ? static_cast<long>(type->clientKinds) : 0;
}

// The bookkeeping and payroll forms a set of program flags stands for.
std::string programCondition(long allowed)
{
    struct Part {
        long mask, flags;
        const char* condition;
    };
    // Mask 10 takes bits 2 and 8 (bookkeeping form), mask 20 takes bits 4 and 16 (payroll form),
    // and at most one entry per mask can match. With allowed = 6, 6 & 10 is 2 and 6 & 20 is 4,
    // which gives "(qkh_FormaKsieg IN (1,2) OR qkh_FormaKdrPl=1)".
    static constexpr Part kParts[] = {
        {10, 10, "qkh_FormaKsieg IN (1,2,3)"}, {10, 2, "qkh_FormaKsieg IN (1,2)"}, {10, 8, "qkh_FormaKsieg=3"},
        {20, 20, "qkh_FormaKdrPl IN (2,1)"},   {20, 16, "qkh_FormaKdrPl=2"},       {20, 4, "qkh_FormaKdrPl=1"},
    };
    std::string bookkeeping, payroll;
    for (const auto& part : kParts)
        if ((allowed & part.mask) == part.flags)
            (part.mask == 10 ? bookkeeping : payroll) = part.condition;
    // The parentheses matter once the text is combined with other conditions, because AND binds
    // tighter than OR in SQL.
    if (!bookkeeping.empty() && !payroll.empty())
        return "(" + bookkeeping + " OR " + payroll + ")";
    return bookkeeping.empty() ? payroll : bookkeeping;
}

// An empty part stands for a whole year: "Rok 2024" as against "marzec 2024".
std::string periodText(const std::string& part, long year)
{
    return part.empty() ? "Rok " + std::to_string(year) : part + " " + std::to_string(year);
}

constexpr const char* kChooseYear = "Proszę wybrać rok.";
constexpr const char* kChooseMonth = "Proszę wybrać miesiąc.";
constexpr const char* kChooseOperation = "Proszę wybrać operację.";

} // namespace

std::vector<int> WizardPages(WizardKind kind)
{
    switch (kind) {
    case WizardKind::taxes: return {wpDeclarations, wpPrinter, wpClients, wpRun};
    case WizardKind::zus: return {wpZus, wpClients, wpRun};
    case WizardKind::ledger: return {wpLedger, wpPrinter, wpClients, wpRun};
    case WizardKind::parameters: return {wpParameters, wpPersonnel, wpLogin, wpClients, wpRun};
    }
    return {};
}

int NextWizardPage(WizardKind kind, int page, const CAkcja& engine)
{
    // Without a printing task the printer page has nothing to ask, so it is skipped;
    // PreviousWizardPage must make the same jump backwards.
    if (page == wpDeclarations && !(engine.m_nCzynnosci & (daPrint | daPrintTransfers)))
        return wpClients;
    // The personnel page belongs to one row only, and the login page only to a choice that set
    // m_bOpcja in SavePersonnelSettings. Plain list order would show both to everyone.
    if (page == wpParameters)
        return engine.m_nOperacja == kRowPersonnel ? wpPersonnel : wpClients;
    if (page == wpPersonnel)
        return engine.m_bOpcja ? wpLogin : wpClients;
    const auto pages = WizardPages(kind);
    const auto at = std::find(pages.begin(), pages.end(), page);
    // Gives -1 both for the last page and for a page that is not in this wizard's list.
    return at == pages.end() || at + 1 == pages.end() ? -1 : *(at + 1);
}

int PreviousWizardPage(WizardKind kind, int page, const CAkcja& engine)
{
    // The forward jumps all land on the client page, so this is the only page whose way back
    // depends on the settings. A new jump in NextWizardPage needs its counterpart here.
    if (page == wpClients) {
        if (engine.m_nOperacja == kRowPersonnel)
            return engine.m_bOpcja ? wpLogin : wpPersonnel;
        if (engine.m_nRodzaj == okParameters || engine.m_nRodzaj == okPersonnel)
            return wpParameters;
        if (engine.m_nRodzaj == okTaxes && !(engine.m_nCzynnosci & (daPrint | daPrintTransfers)))
            return wpDeclarations;
    }
    const auto pages = WizardPages(kind);
    const auto at = std::find(pages.begin(), pages.end(), page);
    return at == pages.end() || at == pages.begin() ? -1 : *(at - 1);
}

std::string ClientListWhere(std::string where, long allowedPrograms, std::int32_t restrictedUser)
{
    // 31 has all the tested bits set and means no restriction. Passing it to programCondition
    // would still yield a condition, and clients with neither a listed bookkeeping form nor a
    // listed payroll form would drop out.
    if (allowedPrograms != 31)
        AppendWhere(where, programCondition(allowedPrograms));
    AppendWhere(where, GetUserClientsWhere(restrictedUser));
    return where;
}

std::string MonthName(long month) { return month >= 1 && month <= 12 ? kMonths[std::size_t(month - 1)] : ""; }

std::string QuarterName(long firstMonth)
{
    // Integer division maps three months to one quarter: 4, 5 and 6 all give index 1, "II
    // kwartał". The range check keeps the index within 0 to 3.
    return firstMonth >= 1 && firstMonth <= 12 ? kQuarters[std::size_t((firstMonth - 1) / 3)] : "";
}

std::string SaveDeclarationSettings(CAkcja& engine, const DeclarationSettings& settings)
{
    if (settings.row == kNoneLong)
        return "Proszę wybrać typ deklaracji.";
    // The row and its programs are stored before the period is checked, so they change even when
    // the year or month is then refused.
    engine.m_nOperacja = settings.row;
    engine.m_nDozwoloneProgramy = programFlags(settings.row);
    if (settings.year <= 0)
        return kChooseYear;
    const long kind = periodKind(settings.row);
    std::string part;
    if (kind == pkMonthly) {
        if (settings.month <= 0)
            return kChooseMonth;
        part = MonthName(settings.month);
    } else if (kind == pkQuarterly) {
        if (settings.quarter <= 0)
            return "Proszę wybrać kwartał.";
        part = QuarterName(settings.quarter);
    }
    engine.m_strOpis = periodText(part, settings.year);
    engine.m_nRok = settings.year;
    // A quarterly run keeps the first month of its quarter here, so the second quarter is stored
    // as 4. A yearly one keeps the hidden month, which was not checked and may be 0.
    engine.m_nMiesiac = kind == pkQuarterly ? settings.quarter : settings.month;
    engine.m_nCzynnosci = (settings.calculate ? daCalculate : 0) | (settings.print ? daPrint : 0) |
                          (settings.printTransfers ? daPrintTransfers : 0);
    // The form's validity is tested on the first day of the period. A yearly row with month 0 is
    // raised to January, since there is no month 0 to build a date from.
    const com::OleDateTime first(static_cast<int>(engine.m_nRok), static_cast<int>(std::max(1L, engine.m_nMiesiac)), 1);
    if (!declarationValidFor(static_cast<int>(settings.row), first))
        return "Wybrany okres przekracza datę obowiązywania wzorca deklaracji.";
    if (engine.m_nCzynnosci == 0)
        return kChooseOperation;
    return {};
}

std::string SaveZusSettings(CAkcja& engine, const ZusSettings& settings)
{
    if (settings.year <= 0)
        return kChooseYear;
    if (settings.month <= 0)
        return kChooseMonth;
    engine.m_strOpis = MonthName(settings.month) + " " + std::to_string(settings.year);
    engine.m_nRok = settings.year;
    engine.m_nMiesiac = settings.month;
    engine.m_nCzynnosci = (settings.calculate ? daCalculate : 0) | (settings.exportFiles ? daExport : 0);
    if (engine.m_nCzynnosci == 0)
        return kChooseOperation;
    // The folder is required only for an export; a run that just calculates passes with an empty
    // one.
    if (settings.exportFiles && settings.folder.empty())
        return "Proszę wybrać folder.";
    engine.m_strSciezkaEksportu = settings.folder;
    return {};
}

std::string SaveLedgerSettings(CAkcja& engine, const LedgerSettings& settings)
{
    if (settings.year <= 0)
        return kChooseYear;
    if (settings.month <= 0)
        return kChooseMonth;
    engine.m_strOpis = MonthName(settings.month) + " " + std::to_string(settings.year);
    engine.m_nRok = settings.year;
    engine.m_nMiesiac = settings.month;
    engine.m_aWydrukiKPiR = settings.printouts;
    if (std::all_of(settings.printouts.begin(), settings.printouts.end(), [](long on) { return on == 0; }))
        return kChooseOperation;
    const auto& p = settings.printouts;
    // One VAT printout is enough to take the client programs of row 11 instead of row 13, even if
    // the book is printed too: {1,0,1,0,0,0} has p[1] = 0 but p[2] = 1 and so uses row 11.
    const bool vat = p[1] || p[2] || p[4] || p[5];
    engine.m_nDozwoloneProgramy = programFlags(vat ? 11 : 13);
    return {};
}

std::string SavePrinterSettings(CAkcja& engine, const std::string& printer, const std::string& copies)
{
    engine.m_strDrukarka = printer;
    long value = 0;
    const auto [end, error] = std::from_chars(copies.data(), copies.data() + copies.size(), value);
    // The whole text must be a number: "5 " or "2x" stops before the end and is refused, as is a
    // value too large for long. "-3" does parse and is left to the range check below.
    if (copies.empty() || error != std::errc() || end != copies.data() + copies.size())
        return "Proszę wprowadzić liczbę całkowitą.";
    if (value < 1 || value > 100)
        return "Proszę wprowadzić liczbę całkowitą z przedziału 1 i 100.";
    engine.m_nKopie = value;
    return {};
}

std::string SaveParameterSet(CAkcja& engine, long row)
{
    engine.m_nOperacja = row;
    const auto* type = declarationType(static_cast<int>(row));
    if (!type || (type->category != dcParameters && type->category != dcPersonnel))
        return "Proszę wybrać parametr.";
    // The category of the type becomes the kind of the run, which PreviousWizardPage later reads
    // to return from the client page to the parameters page.
    engine.m_nRodzaj = type->category;
    engine.m_nDozwoloneProgramy = static_cast<long>(type->clientKinds);
    return {};
}

std::string SavePersonnelSettings(CAkcja& engine, const std::vector<long>& users, long matching)
{
    if (users.empty())
        return "Proszę wybrać użytkownika.";
    engine.m_aIdentyfikatory = users;
    // Choosing user 1 is what brings up the login page; see NextWizardPage.
    engine.m_bOpcja = std::find(users.begin(), users.end(), 1L) != users.end();
    // The range test relies on the matching modes being consecutive values from umIdentifier to
    // umIdentifierAndName.
    if (matching < umIdentifier || matching > umIdentifierAndName)
        return "Proszę wybrać sposób identyfikacji.";
    engine.m_nTrybPrzenoszenia = matching;
    return {};
}

std::string SaveLoginSettings(CAkcja& engine, const std::string& user, const std::string& password)
{
    if (user.empty())
        return "Proszę podać nazwę użytkownika.";
    engine.m_strUzytkownik = user;
    engine.m_strHaslo = password;
    return {};
}

bool IsIdInArray(long id, const std::vector<long>& ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::vector<long> RunOrder(std::vector<ListedClient> listed, const std::vector<long>& ticked)
{
    // The sort is stable, so clients with equal forms keep their order in the list. Rows 5 (2,1),
    // 7 (1,2) and 9 (1,1) sort to 9, 7, 5; with 5 and 7 ticked the run takes 7, then 5.
    std::stable_sort(listed.begin(), listed.end(), [](const ListedClient& a, const ListedClient& b) {
        return std::tie(a.bookkeeping, a.payroll) < std::tie(b.bookkeeping, b.payroll);
    });
    std::vector<long> order;
    for (const auto& client : listed)
        if (IsIdInArray(client.id, ticked))
            order.push_back(client.id);
    return order;
}

} // namespace qx::entara
