#pragma once
// What the operation wizards decide apart from their windows: the condition of the client list,
// the checks and stores of the settings pages, the period texts and the order of the pages.

#include "plugins/clients/bulk/akcja.h"

#include <string>
#include <vector>

namespace qx::entara {

// The pages of the wizards, by their dialog numbers.
enum WizardPage : int {
    wpDeclarations = 1051,
    wpZus = 1052,
    wpLedger = 1053,
    wpClients = 1054,
    wpRun = 1060,
    wpParameters = 1071,
    wpPersonnel = 1075,
    wpLogin = 1076,
    wpPrinter = 1077,
};

enum class WizardKind { taxes, zus, ledger, parameters };

// The pages of a wizard in their order; the jumps below skip some.
std::vector<int> WizardPages(WizardKind kind);
// The page after / before `page` for the engine's settings; -1 after the last.
int NextWizardPage(WizardKind kind, int page, const CAkcja& engine);
int PreviousWizardPage(WizardKind kind, int page, const CAkcja& engine);

// The condition of the client list: the filter's, then the programs the run concerns and the user
// restriction.
std::string ClientListWhere(std::string filterWhere, long allowedPrograms, std::int32_t restrictedUser);

// "styczeń" … "grudzień"; "I kwartał" … "IV kwartał" by the quarter's first month.
std::string MonthName(long month);
std::string QuarterName(long firstMonth);

// The first error of a page, empty when its values were stored into the engine.
struct DeclarationSettings {
    long row = kNoneLong;
    long year = 0;
    long month = 0;   // monthly and yearly rows (the hidden month of a yearly one)
    long quarter = 0; // first month of the quarter, quarterly rows
    bool calculate = false, print = false, printTransfers = false;
};
std::string SaveDeclarationSettings(CAkcja& engine, const DeclarationSettings& settings);

struct ZusSettings {
    long year = 0, month = 0;
    bool calculate = false, exportFiles = false;
    std::string folder;
};
std::string SaveZusSettings(CAkcja& engine, const ZusSettings& settings);

struct LedgerSettings {
    long year = 0, month = 0;
    std::array<long, 6> printouts{}; // book, VAT sales, VAT purchases, book summary, sales summary, purchases summary
};
std::string SaveLedgerSettings(CAkcja& engine, const LedgerSettings& settings);

std::string SavePrinterSettings(CAkcja& engine, const std::string& printer, const std::string& copies);
std::string SaveParameterSet(CAkcja& engine, long row);
std::string SavePersonnelSettings(CAkcja& engine, const std::vector<long>& users, long matching);
std::string SaveLoginSettings(CAkcja& engine, const std::string& user, const std::string& password);

// Whether the identifier is among the identifiers.
bool IsIdInArray(long id, const std::vector<long>& ids);

// The ticked clients in the order of the run: by bookkeeping form, then payroll form, of the list's
// rows (identifier, bookkeeping form, payroll form); clients not in the list are left out.
struct ListedClient {
    long id;
    long bookkeeping;
    long payroll;
};
std::vector<long> RunOrder(std::vector<ListedClient> listed, const std::vector<long>& ticked);

} // namespace qx::entara
