#pragma once
// The engine of the bulk operations: the settings of one run (operation, actions, period, printer,
// chosen clients), the record of the client being worked on, one sibling program kept running and
// moved from company to company, the time points of the company databases and the process states an
// action is bound to. Every operation answers an HRESULT and leaves the last result and a message
// for the user in the engine. One engine per wizard or per command of a client view; it runs on the
// thread of its owner.

#include "interfaces/host.h"
#include "platform/com/com_error.h"
#include "plugins/clients/bulk/siblingqx.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace qx::ado {
class Fields;
class Recordset;
} // namespace qx::ado

namespace qx::entara {

inline constexpr long kNoneLong = std::numeric_limits<std::int32_t>::min();
// No sibling program was started yet.
inline constexpr HRESULT E_NO_PROGRAM_STARTED = static_cast<HRESULT>(0x8004131Bu);
// A row the engine asked for is not there.
inline constexpr HRESULT E_NO_CURRENT_RECORD = static_cast<HRESULT>(0x80040F2Fu);

// Operation kinds of a run.
enum OperationKind : long { okTaxes = 1, okZus = 2, okLedger = 3, okParameters = 4, okPersonnel = 5 };
// Actions of the declaration runs.
inline constexpr long daCalculate = 1;
inline constexpr long daPrint = 2;
inline constexpr long daPrintTransfers = 4;
inline constexpr long daExport = 8;
// Rows of the operations table the engine names.
inline constexpr long kRowZus = 10;
inline constexpr long kRowPersonnel = 24;
// The ledger printouts' rows, in the order a run prints them.
inline constexpr std::array<long, 6> kLedgerRowsInRunOrder{13, 16, 11, 14, 12, 15};

// How an office user is recognised in a client's company.
enum UserMatching : long { umIdentifier = 1, umName = 2, umIdentifierAndName = 3 };

// The display name of a program flag (1, 2, 4, 8, 16); empty for another value.
std::string ProgramName(long flag);
// The flag of highest priority among `flags` (8, 2, 16, 4, 1), or 0.
long PreferredProgram(long flags);
// The name key of a user: "Surname First", or the surname alone without a first name.
std::string UserNameKey(const std::string& surname, const std::string& firstName);

class CAkcja {
public:
    // Throws com::ComError when the starter of the sibling programs cannot be created.
    explicit CAkcja(IFlgInstance* instance);
    ~CAkcja();
    CAkcja(const CAkcja&) = delete;
    CAkcja& operator=(const CAkcja&) = delete;

    // The client record.
    HRESULT WczytajKlienta(long idKh);
    HRESULT PodajNazweKlienta(long idKh, std::string& nazwa);
    // S_FALSE when no process state is bound to the action.
    HRESULT UstawStanyProcesow(long idKh, long nAkcjaTyp, long nAkcjaPodtyp);
    // Time points: a new one into the company and the office; the office's against the company's
    // (S_OK agree, E_FAIL disagree, else the read's failure).
    HRESULT UstawPunktCzasowy(long idKh);
    HRESULT SprawdzPunktyCzasowe(long idKh);

    // The sibling program.
    HRESULT PrzygotujStarter(long nFlagi);
    HRESULT PobierzModuly();
    HRESULT UruchomProgram(long idKh, long nFlaga);
    HRESULT PrzelaczPodmiot();
    HRESULT StartujProgram();
    HRESULT PrzygotujKlienta(long idKh);
    HRESULT ZamknijProgram();

    // The steps.
    HRESULT WykonajDeklaracje(long idKh, long nCzynnosc);
    HRESULT WykonajDeklaracjeSkarbowe(long idKh, long nCzynnosc);
    HRESULT WykonajDeklaracjeZUS(long idKh, long nCzynnosc);
    HRESULT WykonajWydrukKPiR(long idKh, long nWiersz);
    HRESULT PrzeniesParametry(long idKh, bool bZapis);
    HRESULT PobierzParametry(long idKh);
    HRESULT ZapiszParametry(long idKh);
    // `rights` may be null; the user's row is the current row of `users`.
    HRESULT PrzeniesUzytkownika(long idKh, ado::Recordset* users, IDispatch* rights);
    // 1 when a right was refused (the tip was shown at `window`).
    HRESULT OtworzDaneKlienta(long idKh, QWidget* window);

    // Messages.
    void ZapiszBlad(const com::ComError& error);
    std::string PodajKomunikat();
    std::string NazwaProgramu(long nFlaga) const { return ProgramName(nFlaga); }
    std::string TekstZProgramem(const std::string& tekst) const { return tekst + NazwaProgramu(m_nProgram); }
    static std::string NazwaOperacji(long nWiersz);
    const std::string& PodajUzytkownika() const { return m_strUzytkownik; }
    // The chosen clients of a run, in its order, and the users a personnel run transfers.
    void UsunKlientow() { m_aKlienci.clear(); }
    void DodajKlienta(long idKh) { m_aKlienci.push_back(idKh); }
    long LiczbaKlientow() const { return static_cast<long>(m_aKlienci.size()); }
    long LiczbaUzytkownikow() const { return static_cast<long>(m_aIdentyfikatory.size()); }
    const std::string& PodajHaslo() const { return m_strHaslo; }

    // The loaded client.
    long m_idKlienta = kNoneLong;
    std::string m_strNazwaPelna;
    std::string m_strBaza;
    std::string m_strSerwer;
    std::string m_strSQLUzytkownik;
    std::string m_strSQLHaslo;
    bool m_bAutWindows = true;
    long m_nFormaKsieg = 0;
    long m_nFormaKdrPl = 0;
    long m_nProgramyKlienta = 0;

    // The sibling program.
    long m_idKlientaOtwartego = kNoneLong;
    long m_nProgram = 0;
    bool m_bZamknijProgram = true;
    com::ComPtr<IStarterQX> m_spStarter;
    com::ComPtr<IProgramQX> m_spProgram;
    com::ComPtr<IKelvexQX> m_spKelvex;
    com::ComPtr<ITammerQX> m_spTammer;
    com::ComPtr<ISolvaneQX> m_spSolvane;
    com::ComPtr<IBriselQX> m_spBrisel;
    com::ComPtr<IDravoQX> m_spDravo;
    com::ComPtr<IDeklaracjeQX> m_spDeklaracje;
    com::ComPtr<IWydrukiKsiegoweQX> m_spWydrukiKsiegowe;
    com::ComPtr<IDeklaracjeZUSQX> m_spDeklaracjeZUS;
    com::ComPtr<IPersonelQX> m_spPersonel;

    // The run.
    long m_idUzytkownika = kNoneLong;
    HRESULT m_hrWynik = E_NO_PROGRAM_STARTED;
    std::string m_strKomunikat;
    // The model of a parameter set, copied by value: never objects of the program it came from.
    std::array<com::Variant, 20> m_aWartosci{};
    std::vector<long> m_aKlienci;
    com::ComPtr<IFlgInstance> m_spInstance;
    long m_nOperacja = kNoneLong;
    long m_nCzynnosci = 0;
    long m_nRodzaj = 0;
    long m_nRok = 2006;
    long m_nMiesiac = 1;
    long m_nKwartal = 1;
    long m_nDozwoloneProgramy = 31;
    std::string m_strOpis;
    std::string m_strUzytkownik;
    std::string m_strHaslo;
    std::string m_strSciezkaEksportu;
    std::array<long, 6> m_aWydrukiKPiR{};
    std::vector<long> m_aIdentyfikatory;
    long m_nTrybPrzenoszenia = umIdentifierAndName;
    bool m_bOpcja = false;
    std::string m_strDrukarka;
    long m_nKopie = 1;

private:
    com::ComPtr<IModulyQX> ModulyProgramu() const;
    void ReleaseModules();
    // Common start of a step: the client open in its program; then the step's module, if missing:
    HRESULT StepStart(long idKh);
    HRESULT ModuleMissing();
    // A step run in `module` of the client's program, its failure recorded.
    template <class Module, class Body>
    HRESULT ModuleStep(long idKh, const com::ComPtr<Module>& module, Body&& body);
    // After a step: when it succeeded, the process states bound to the action (given `bStany`) and a
    // new time point; the step's result is kept.
    HRESULT StepDone(long idKh, long nAkcjaTyp, long nAkcjaPodtyp, bool bStany);
    DATE PeriodStart() const;
    DATE PeriodEnd() const;
    // The result text of `result`; a failure's own description goes to the error log.
    std::string ResultText(HRESULT result) const;
    template <class Body>
    HRESULT Recorded(Body&& body);
};

} // namespace qx::entara
