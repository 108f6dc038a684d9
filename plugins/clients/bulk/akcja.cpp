/*
 * Runs bulk actions on one client after another by driving the program that serves the client.
 * WczytajKlienta loads the connection data, PrzygotujStarter hands it to a starter, and
 * StartujProgram or PrzelaczPodmiot opens the company and fetches the module the operation needs.
 * Action methods open the client through StepStart before they use a module. The steps share
 * m_hrWynik and m_strKomunikat as result and message, so a helper called in between can overwrite
 * them. Time points stored both with the company and in the office show later whether the two
 * still match.
 */
#include "plugins/clients/bulk/akcja.h"

#include "interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/base/format.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "plugins/clients/bulk/bazastatus.h"
#include "plugins/clients/bulk/outsidecalls.h"
#include "plugins/clients/bulk/timepoints.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/storedpassword.h"
#include "plugins/clients/common/tables.h"
#include "plugins/clients/common/variantvalues.h"
#include "plugins/clients/processes/iatrybutstan.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <chrono>

namespace qx::entara {

using com::Bstr;
using com::ComError;
using com::ComPtr;
using com::OleDateTime;
using com::Variant;

namespace {

// The flags are single bits, so one number can hold the set of programs that serve a client, as 10
// = 8 + 2. starterCode goes to the starter, and parameters is the id by which the program's
// provider is asked for its parameter module.
struct ProgramFlag {
    long flag;
    const char* name;
    long starterCode;
    GUID parameters;
};
// In the order of priority when a client is served by several programs.
constexpr ProgramFlag kProgramFlags[] = {
    {8, "Kelvex QX", kCodeKelvex, kParametryKelvex},   {2, "Tammer QX", kCodeTammer, kParametryTammer},
    {16, "Solvane QX", kCodeSolvane, kParametrySolvane}, {4, "Brisel QX", kCodeBrisel, kParametryBrisel},
    {1, "Dravo QX", kCodeDravo, GUID{}},
};

// Matches one exact flag, so a set such as 10 gives null, as does 0. PreferredProgram first
// reduces a set to one flag.
const ProgramFlag* programFlag(long flag)
{
    for (const auto& entry : kProgramFlags)
        if (entry.flag == flag)
            return &entry;
    return nullptr;
}

// Parameter sets: the programs that offer the row, in the order tried, and the number of values.
struct ParameterSet {
    // Compared with m_nOperacja. The programs are flags of kProgramFlags, and PrzeniesParametry
    // uses the entry of such a flag without a null check, so a flag listed here must exist there
    // too.
    long row;
    std::initializer_list<long> programs;
    long values;
};
// Row 20, for example, is offered by program 2 alone and has two values. Row 17 needs
// kTextPrintoutSettings further slots of m_aWartosci after its eight, so a new row must be checked
// against the size of that array.
const ParameterSet kParameterSets[] = {
    {17, {8, 2, 16}, 8},    {18, {8, 2, 16, 4}, 13}, {19, {8, 2, 16, 4}, 13}, {20, {2}, 2},
    {21, {16}, 9},          {22, {16}, 7},           {23, {16}, 14},
};
// The text printouts' row, and its value that keys the chosen printout (1-based).
constexpr long kTextPrintoutsRow = 17;
// Counted from 1, so the key is found at index 4 of m_aWartosci.
constexpr std::size_t kTextPrintoutKey = 5;

// Message formats of the tax-declaration actions, filled with done and all.
struct ActionFormat {
    long action;
    const char* format;
};
// The texts start with a space because they are appended to the text of the result. Each %ld takes
// a long, the type of the two counts passed in. An action without a row here adds nothing.
constexpr ActionFormat kActionFormats[] = {
    {daCalculate, " Naliczono %ld z %ld deklaracji."},
    {daPrint, " Wydrukowano %ld z %ld deklaracji."},
    {daPrintTransfers, " Wydrukowano %ld z %ld przelewów."},
};

constexpr const char* kStartFailed = "Błąd uruchomienia podmiotu";
// OtworzDaneKlienta needs both rights and checks them in this order.
constexpr long kRightCompanyDataInProgram = 1007;
constexpr long kRightCompanyData = 1002;

// The same id names the object asked of the provider and the interface queried from it. A failed
// call raises, while a success without an object gives a null module, which callers have to test
// for.
template <class Module>
ComPtr<Module> moduleOf(IModulyQX* provider, REFGUID id)
{
    ComPtr<IUnknown> object;
    raiseFailure(provider->PodajObiekt(id, object.put()));
    ComPtr<Module> module;
    if (object)
        raiseFailure(object->QueryInterface(id, module.putVoid()));
    return module;
}

// When the comparison gives no answer, the values count as different, so PrzeniesUzytkownika
// refuses a doubtful match instead of accepting it.
bool sameValue(const Variant& a, const Variant& b) { return com::exactlyEqual(a, b).value_or(false); }

// The office's main window is held disabled while a program starts, so nothing reaches the office.
class ModalOwner {
public:
    // There may be no active window; then nothing is disabled and the destructor has nothing to
    // restore.
    ModalOwner() : m_window(QApplication::activeWindow())
    {
        if (m_window)
            m_window->setEnabled(false);
    }
    // Runs also when the start throws, so the window cannot stay disabled after a failure.
    ~ModalOwner()
    {
        if (m_window) {
            m_window->setEnabled(true);
            m_window->activateWindow();
        }
    }
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;

private:
    QWidget* m_window;
};

} // namespace

// An unknown flag or a set of several gives an empty name.
std::string ProgramName(long flag)
{
    const auto* entry = programFlag(flag);
    return entry ? entry->name : "";
}

// The order of the table decides, not the size of the flag: 24 = 16 + 8 gives 8, and 18 = 16 + 2
// gives 2. If no known flag is set the result is 0, for which programFlag gives null.
long PreferredProgram(long flags)
{
    for (const auto& entry : kProgramFlags)
        if (flags & entry.flag)
            return entry.flag;
    return 0;
}

// Surname first, then a space and the first name. Without a first name there is no trailing space,
// which would spoil the lookup in PrzeniesUzytkownika.
std::string UserNameKey(const std::string& surname, const std::string& firstName)
{
    return firstName.empty() ? surname : surname + " " + firstName;
}

CAkcja::CAkcja(IFlgInstance* instance) : m_spInstance(instance)
{
    m_spStarter = CreateStarter();
    // Without a working period, a log-in or the rights, the run keeps its defaults.
    try {
        // Both are read into locals first, so a failure of the second call cannot leave a new year
        // beside an old month.
        const auto period = m_spInstance.as<IQvOkres>();
        long year = m_nRok, month = m_nMiesiac;
        raiseFailure(period->GetRok(&year));
        raiseFailure(period->GetMiesiac(&month));
        m_nRok = year;
        m_nMiesiac = month;
    } catch (const ComError&) {
    }
    // Month 7 gives 6 / 3 + 1 = 3, and month 12 gives 11 / 3 + 1 = 4. It stands after the try, so
    // that it fits the default month as well.
    m_nKwartal = (m_nMiesiac - 1) / 3 + 1;
    try {
        const auto login = m_spInstance.as<IFlgLoginInfo>();
        // Neither is kept unless both can be read. A null string becomes an empty one.
        Bstr name, password;
        raiseFailure(login->get_UserName(&name));
        raiseFailure(login->get_UserPassword(&password));
        m_strUzytkownik = name.c_str() ? name.c_str() : "";
        m_strHaslo = password.c_str() ? password.c_str() : "";
        // The user's id is recorded only if he lacks the right to all clients; otherwise
        // m_idUzytkownika keeps its default.
        if (FAILED(m_spInstance->CheckRight(kRightAllClients, nullptr))) {
            long id = kNoneLong;
            raiseFailure(login->get_UserId(&id));
            m_idUzytkownika = id;
        }
    } catch (const ComError&) {
    }
}

CAkcja::~CAkcja()
{
    // UruchomProgram clears this flag, so a program opened for the user stays open after the run.
    if (m_bZamknijProgram)
        ZamknijProgram();
}

// Runs a body and turns a thrown failure into m_hrWynik and m_strKomunikat, so that callers can go
// by return values. What the body returns passes through without being stored, so a body that
// returns a failure itself must set the two members it wants kept. Calls may nest: the inner one
// stops the exception, and the outer body sees only a result it has to test.
template <class Body>
HRESULT CAkcja::Recorded(Body&& body)
{
    try {
        return body();
    } catch (const ComError& e) {
        ZapiszBlad(e);
    } catch (const base::Error& e) {
        ZapiszBlad(ComError(e.hr()));
        // Set after ZapiszBlad, which would otherwise replace the error's own words with the
        // general text of the code.
        m_strKomunikat = e.what();
    }
    return m_hrWynik;
}

// Loads the connection data, the accounting forms and the programs of one client. The other
// methods call it only when m_idKlienta differs from the client asked for, so the members act as a
// cache of the last client.
HRESULT CAkcja::WczytajKlienta(long idKh)
{
    return com::guarded([&]() -> HRESULT {
        const auto rows = flg::boundCommand(interfaces::RequireOfficeConnection(m_spInstance.get()),
                                            "SELECT qkh_NazwaPelna,qkh_BazaPodmiotu,qkh_Serwer,qkh_SQLAutWindows,"
                                            "qkh_SQLUzytkownik,qkh_SQLHaslo,qkh_FormaKsieg,qkh_FormaKdrPl "
                                            "FROM qkh__Kontrahent WHERE qkh_Id=?",
                                            {Variant(static_cast<std::int32_t>(idKh))})
                              ->execute();
        if (rows->eof())
            return E_NO_CURRENT_RECORD;
        auto& fields = rows->fields();
        m_strNazwaPelna = textOrEmpty(fields["qkh_NazwaPelna"].value());
        m_strBaza = textOrEmpty(fields["qkh_BazaPodmiotu"].value());
        m_strSerwer = textOrEmpty(fields["qkh_Serwer"].value());
        const Variant windows = fields["qkh_SQLAutWindows"].value();
        // NULL or a value of another type counts as a log-in with user name and password.
        m_bAutWindows = windows.vt() == VT_BOOL && windows.get<VT_BOOL>() != VARIANT_FALSE;
        // With Windows authentication the stored log-in is left out, so it cannot reach the
        // starter or the time-point calls.
        m_strSQLUzytkownik = m_bAutWindows ? "" : textOrEmpty(fields["qkh_SQLUzytkownik"].value());
        m_strSQLHaslo = m_bAutWindows ? "" : DecodeStoredPassword(textOrEmpty(fields["qkh_SQLHaslo"].value()));
        // NULL counts as form 0. Other values are converted, so the column need not hold a
        // four-byte integer.
        const auto form = [&](const char* column) {
            const Variant value = fields[column].value();
            return value.isNull() ? 0L : static_cast<long>(value.converted(VT_I4).get<VT_I4>());
        };
        m_nFormaKsieg = form("qkh_FormaKsieg");
        m_nFormaKdrPl = form("qkh_FormaKdrPl");
        // The programs implied by the two forms, narrowed to those allowed in this run: 24 = 16 +
        // 8 with 20 = 16 + 4 allowed leaves 16. If nothing is left, PrzygotujStarter refuses the
        // client for want of a program.
        m_nProgramyKlienta =
            static_cast<long>(GetClientKindFlags(static_cast<int>(m_nFormaKsieg), static_cast<int>(m_nFormaKdrPl))) &
            m_nDozwoloneProgramy;
        // Set last, so that a load which throws halfway does not mark this client as loaded.
        m_idKlienta = idKh;
        return S_OK;
    });
}

HRESULT CAkcja::PodajNazweKlienta(long idKh, std::string& nazwa)
{
    if (m_idKlienta != idKh) {
        const HRESULT hr = WczytajKlienta(idKh);
        if (FAILED(hr))
            return hr;
    }
    nazwa = m_strNazwaPelna;
    return S_OK;
}

// Sets the process states tied to an action type and subtype, for the client and the working
// month. S_FALSE means that none are tied. The first failure ends the loop, and states set before
// it stay set.
HRESULT CAkcja::UstawStanyProcesow(long idKh, long nAkcjaTyp, long nAkcjaPodtyp)
{
    return com::guarded([&]() -> HRESULT {
        const auto rows = flg::boundCommand(interfaces::RequireOfficeConnection(m_spInstance.get()),
                                            "SELECT qst_Id,qst_IdAtrybut FROM qsl_AtrybutStan "
                                            "WHERE qst_AkcjaTyp=? AND qst_AkcjaPodtyp=?",
                                            {Variant(static_cast<std::int32_t>(nAkcjaTyp)),
                                             Variant(static_cast<std::int32_t>(nAkcjaPodtyp))})
                              ->execute();
        if (rows->eof())
            return S_FALSE;
        const auto states = ComPtr<IAtrybutStan>::create(kAtrybutStan.clsid);
        raiseFailure(states->Init(m_spInstance.get()));
        for (; !rows->eof(); rows->moveNext()) {
            const Variant state = rows->fields()[0L].value(), process = rows->fields()[1L].value();
            // A row with a NULL or oddly typed id is passed over, and the rest still go through.
            if (state.vt() != VT_I4 || process.vt() != VT_I4)
                continue;
            const HRESULT hr = states->Ustaw(m_nRok, m_nMiesiac, idKh, process.get<VT_I4>(), state.get<VT_I4>(), 0);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    });
}

HRESULT CAkcja::UstawPunktCzasowy(long idKh)
{
    if (m_idKlienta != idKh) {
        const HRESULT hr = WczytajKlienta(idKh);
        if (FAILED(hr))
            return hr;
    }
    return com::guarded([&]() -> HRESULT {
        auto status = com::makeObject<CCoBazaStatus>();
        status->Init(m_spInstance.get());
        // One moment is used for both sides. SprawdzPunktyCzasowe compares them for exact
        // equality, so reading the clock twice would make them differ.
        const DATE now = CurrentTimePoint();
        m_hrWynik = status->UstawPunktCzasowyQX(m_strSerwer.c_str(), m_bAutWindows ? VARIANT_TRUE : VARIANT_FALSE,
                                                m_strSQLUzytkownik.c_str(), m_strSQLHaslo.c_str(), m_strBaza.c_str(),
                                                now);
        // The office takes the new date only after the company's database has accepted it;
        // otherwise the client is marked as failed.
        if (SUCCEEDED(m_hrWynik))
            status->UstawStatusDate(idKh, kStatusAgrees, now);
        else
            status->UstawStatus(idKh, kStatusFailed);
        return m_hrWynik;
    });
}

// Compares the company's time point with the office's and brings the stored status up to date.
// Equal points give S_OK, and different ones give E_FAIL with a message, on which PrzygotujKlienta
// stops before it opens anything. The call overwrites m_hrWynik, so a caller that still needs the
// old value must save it.
HRESULT CAkcja::SprawdzPunktyCzasowe(long idKh)
{
    if (m_idKlienta != idKh) {
        const HRESULT hr = WczytajKlienta(idKh);
        if (FAILED(hr))
            return hr;
    }
    return com::guarded([&]() -> HRESULT {
        auto status = com::makeObject<CCoBazaStatus>();
        status->Init(m_spInstance.get());
        long stored = kNoneLong;
        DATE office = 0;
        const HRESULT read = status->PobierzStatusDate(idKh, &stored, &office);
        if (FAILED(read))
            return read;
        DATE company = 0;
        m_hrWynik = status->PobierzPunktCzasowyQX(m_strSerwer.c_str(), m_bAutWindows ? VARIANT_TRUE : VARIANT_FALSE,
                                                  m_strSQLUzytkownik.c_str(), m_strSQLHaslo.c_str(), m_strBaza.c_str(),
                                                  &company);
        // A missing time point is not treated as a failed connection. It goes on to the
        // comparison, where company is still 0 unless the call wrote to it. Other failures end
        // here.
        if (FAILED(m_hrWynik) && m_hrWynik != E_TIMEPOINT_MISSING) {
            m_strKomunikat = ResultText(m_hrWynik);
            // Here and below the status is written only when it changes, which spares needless
            // writes.
            if (stored != kStatusFailed)
                status->UstawStatus(idKh, kStatusFailed);
            return m_hrWynik;
        }
        // Drops the error information that a missing time point may have left, so it is not taken
        // for that of a later failure.
        com::takeErrorInfo();
        if (company == office) {
            if (stored != kStatusAgrees)
                status->UstawStatus(idKh, kStatusAgrees);
            return S_OK;
        }
        if (stored != kStatusDiffers)
            status->UstawStatus(idKh, kStatusDiffers);
        m_strKomunikat = "Niezgodne punkty czasowe.";
        return E_FAIL;
    });
}

// Builds a new starter from the loaded client and keeps it only after every setting has been
// accepted, together with the flag of the chosen program. If a setting fails, the earlier starter
// and m_nProgram stay as they were. If no starter can be created, the earlier one is dropped too.
HRESULT CAkcja::PrzygotujStarter(long nFlagi)
{
    return Recorded([&]() -> HRESULT {
        const auto starter = CreateStarter();
        if (!starter) {
            m_spStarter.reset();
            raiseFailure(E_POINTER);
        }
        raiseFailure(starter->put_Uzytkownik(PodajUzytkownika().c_str()));
        raiseFailure(starter->put_Haslo(PodajHaslo().c_str()));
        raiseFailure(starter->put_Serwer(m_strSerwer.c_str()));
        raiseFailure(starter->put_Baza(m_strBaza.c_str()));
        raiseFailure(starter->put_AutWindows(m_bAutWindows ? 1 : 0));
        raiseFailure(starter->put_SQLUzytkownik(m_bAutWindows ? "" : m_strSQLUzytkownik.c_str()));
        raiseFailure(starter->put_SQLHaslo(m_bAutWindows ? "" : m_strSQLHaslo.c_str()));
        // nFlagi may be one flag or a set, from which the first by priority is taken. An empty set
        // gives no program, and the message is set here because nothing is thrown that would bring
        // one.
        const auto* chosen = programFlag(PreferredProgram(nFlagi));
        if (!chosen) {
            m_strKomunikat = "Nieprawidłowy podmiot";
            return E_FAIL;
        }
        raiseFailure(starter->put_Program(chosen->starterCode));
        m_nProgram = chosen->flag;
        m_spStarter = starter;
        return S_OK;
    });
}

// The typed program pointers go together with the modules, since ModulyProgramu expects at most
// one of them to be set.
void CAkcja::ReleaseModules()
{
    m_spKelvex.reset();
    m_spTammer.reset();
    m_spSolvane.reset();
    m_spBrisel.reset();
    m_spDravo.reset();
    m_spDeklaracje.reset();
    m_spWydrukiKsiegowe.reset();
    m_spDeklaracjeZUS.reset();
    m_spPersonel.reset();
}

// Takes the provider from whichever typed program pointer is set and gives null when none is.
// PobierzModuly sets only one at a time, so the order of these calls does not decide anything.
com::ComPtr<IModulyQX> CAkcja::ModulyProgramu() const
{
    ComPtr<IModulyQX> provider;
    const auto from = [&](auto& program) {
        if (program && !provider)
            raiseFailure(program->get_Moduly(provider.put()));
    };
    from(m_spKelvex);
    from(m_spTammer);
    from(m_spSolvane);
    from(m_spBrisel);
    from(m_spDravo);
    return provider;
}

// Sets the typed pointer of the running program and fetches the module that the operation needs.
// It is called after each successful start or switch, so that no module is kept from the company
// opened before.
HRESULT CAkcja::PobierzModuly()
{
    if (!m_spProgram)
        return E_FAIL;
    return Recorded([&]() -> HRESULT {
        ReleaseModules();
        // The modules come from the program that runs, whatever other programs serve the client.
        switch (m_nProgram) {
        case 8: m_spKelvex = m_spProgram.as<IKelvexQX>(); break;
        case 2: m_spTammer = m_spProgram.as<ITammerQX>(); break;
        case 16: m_spSolvane = m_spProgram.as<ISolvaneQX>(); break;
        case 4: m_spBrisel = m_spProgram.as<IBriselQX>(); break;
        case 1: m_spDravo = m_spProgram.as<IDravoQX>(); break;
        // An unknown program number leaves the modules null, and a step that needs one then ends
        // in ModuleMissing.
        default: return S_OK;
        }
        const auto provider = ModulyProgramu();
        const bool bookkeeping = m_nProgram == 8 || m_nProgram == 2;
        const bool payroll = m_nProgram == 16 || m_nProgram == 4;
        // At most one branch runs. Program 1 is in neither group, so only the personnel module can
        // come from it. The kind of operation is tested before the row, so the personnel row
        // counts only when no earlier branch applies.
        if ((bookkeeping || payroll) && m_nRodzaj == okTaxes)
            m_spDeklaracje = moduleOf<IDeklaracjeQX>(provider.get(), IDeklaracjeQX::iid);
        else if (bookkeeping && m_nRodzaj == okLedger)
            m_spWydrukiKsiegowe = moduleOf<IWydrukiKsiegoweQX>(provider.get(), IWydrukiKsiegoweQX::iid);
        else if (payroll && m_nRodzaj == okZus)
            m_spDeklaracjeZUS = moduleOf<IDeklaracjeZUSQX>(provider.get(), IDeklaracjeZUSQX::iid);
        else if (m_nOperacja == kRowPersonnel)
            m_spPersonel = moduleOf<IPersonelQX>(provider.get(), IPersonelQX::iid);
        return S_OK;
    });
}

// Opens the client's company for the user to work in, unlike StartujProgram, which starts a
// program for the bulk steps.
HRESULT CAkcja::UruchomProgram(long idKh, long nFlaga)
{
    if (m_idKlienta != idKh) {
        const HRESULT hr = WczytajKlienta(idKh);
        if (FAILED(hr))
            return hr;
    }
    return Recorded([&]() -> HRESULT {
        // PrzygotujStarter stops its own exceptions and reports by result, so a failure is thrown
        // again here to leave the body and be recorded.
        const HRESULT prepared = PrzygotujStarter(nFlaga);
        if (FAILED(prepared))
            throw ComError(prepared);
        m_spProgram.reset();
        m_hrWynik = m_spStarter->Uruchom(kStartForUser, m_spProgram.put());
        raiseFailure(m_hrWynik);
        // From here on the program is the user's, and the destructor must not close it.
        m_bZamknijProgram = false;
        SprawdzPunktyCzasowe(idKh);
        return m_hrWynik;
    });
}

// Starts the program with the starter prepared beforehand; a null starter gives E_POINTER. The old
// program pointer is released first.
HRESULT CAkcja::StartujProgram()
{
    return Recorded([&]() -> HRESULT {
        {
            // The inner block gives the office window back as soon as the start returns, before
            // the modules are fetched.
            ModalOwner owner;
            m_spProgram.reset();
            m_hrWynik = m_spStarter ? m_spStarter->Uruchom(kStartForAutomation, m_spProgram.put()) : E_POINTER;
        }
        m_strKomunikat = ResultText(m_hrWynik);
        // PobierzModuly records a raised failure in m_hrWynik itself, so its return value can be
        // ignored and the line after it returns either outcome.
        if (SUCCEEDED(m_hrWynik))
            PobierzModuly();
        return m_hrWynik;
    });
}

// Opens another client's company in the program that already runs, which saves a restart.
// PrzygotujStarter must have been called for that client first, because its starter is what
// OtworzPodmiot receives.
HRESULT CAkcja::PrzelaczPodmiot()
{
    if (m_hrWynik == E_NO_PROGRAM_STARTED)
        return m_hrWynik;
    if (!m_spProgram) {
        // A failure already recorded is kept, since it tells more than the general code would.
        if (SUCCEEDED(m_hrWynik))
            m_hrWynik = E_NO_PROGRAM_STARTED;
        return m_hrWynik;
    }
    return Recorded([&]() -> HRESULT {
        m_hrWynik = m_spProgram->OtworzPodmiot(m_spStarter.get());
        m_strKomunikat = ResultText(m_hrWynik);
        if (SUCCEEDED(m_hrWynik))
            PobierzModuly();
        return m_hrWynik;
    });
}

// Closes the program and forgets the open client and the program number, so that the next
// PrzygotujKlienta starts one anew. If closing fails, both stay recorded. Without a program it
// still succeeds.
HRESULT CAkcja::ZamknijProgram()
{
    if (m_spProgram) {
        long ignored = 0;
        const HRESULT hr = m_spProgram->Zamknij(&ignored);
        if (FAILED(hr))
            return hr;
    }
    m_idKlientaOtwartego = kNoneLong;
    m_nProgram = 0;
    return S_OK;
}

// Loads the client if needed, checks the time points, and then switches the running program to his
// company or starts another. A client whose time points differ is turned away before any program
// is touched.
HRESULT CAkcja::PrzygotujKlienta(long idKh)
{
    if (m_idKlienta != idKh) {
        const HRESULT hr = WczytajKlienta(idKh);
        if (FAILED(hr))
            return hr;
    }
    const HRESULT checked = SprawdzPunktyCzasowe(idKh);
    if (FAILED(checked))
        return checked;
    if (m_idKlientaOtwartego == idKh)
        return m_hrWynik;
    return Recorded([&]() -> HRESULT {
        HRESULT hr;
        // A running program that also serves this client is kept even if another has priority.
        // With 2 running and a client served by 10 = 8 + 2, 2 & 10 is not zero and the company is
        // switched. For a client served by 16 alone, 2 & 16 is zero, so the program is closed and
        // a new one started.
        if ((m_nProgram & m_nProgramyKlienta) && m_hrWynik != E_NO_PROGRAM_STARTED && m_spProgram) {
            // Only the running program's flag is passed; the client's whole set would let priority
            // choose a different program.
            hr = PrzygotujStarter(m_nProgram);
            if (FAILED(hr))
                return hr;
            hr = PrzelaczPodmiot();
        } else {
            ZamknijProgram();
            hr = PrzygotujStarter(m_nProgramyKlienta);
            if (FAILED(hr))
                return hr;
            hr = StartujProgram();
        }
        m_hrWynik = hr;
        // Recorded only on success, so a client that could not be opened is tried again at the
        // next step.
        if (SUCCEEDED(hr))
            m_idKlientaOtwartego = idKh;
        return m_hrWynik;
    });
}

// Old error information is cleared first, so that it cannot be mistaken for this step's. A client
// already open is not prepared again, so several operations on him share one start and one check
// of the time points.
HRESULT CAkcja::StepStart(long idKh)
{
    com::takeErrorInfo();
    return m_idKlientaOtwartego == idKh ? S_OK : PrzygotujKlienta(idKh);
}

HRESULT CAkcja::ModuleMissing()
{
    m_strKomunikat = kStartFailed;
    return E_FAIL;
}

// The module comes in as a reference to the member, not as a copy. StepStart may open the client
// and fill that member, and the test below must see the new pointer; a copy would hold the value
// from before the client was opened.
template <class Module, class Body>
HRESULT CAkcja::ModuleStep(long idKh, const com::ComPtr<Module>& module, Body&& body)
{
    const HRESULT start = StepStart(idKh);
    if (FAILED(start))
        return start;
    // Opening the client gave the program's modules.
    if (!module)
        return ModuleMissing();
    return Recorded(std::forward<Body>(body));
}

// Ends a step with its bookkeeping. A failed step changes neither the process states nor the time
// points. After a success the states are set if bStany asks for it, and both time points move to
// the present.
HRESULT CAkcja::StepDone(long idKh, long nAkcjaTyp, long nAkcjaPodtyp, bool bStany)
{
    if (FAILED(m_hrWynik))
        return m_hrWynik;
    // UstawPunktCzasowy puts its own result in m_hrWynik, so the step's result is saved here and
    // restored afterwards.
    const HRESULT result = m_hrWynik;
    if (bStany)
        UstawStanyProcesow(idKh, nAkcjaTyp, nAkcjaPodtyp);
    UstawPunktCzasowy(idKh);
    m_hrWynik = result;
    return m_hrWynik;
}

DATE CAkcja::PeriodStart() const
{
    return OleDateTime(static_cast<int>(m_nRok), static_cast<int>(m_nMiesiac), 1).value();
}

DATE CAkcja::PeriodEnd() const
{
    using namespace std::chrono;
    // Finds the last day of the month with leap years counted, so February 2024 ends on the 29th.
    // The full ::std::chrono::last is needed because the variable called last is already in scope
    // within its own initialiser and hides the constant.
    const year_month_day_last last{year{static_cast<int>(m_nRok)} / month{static_cast<unsigned>(m_nMiesiac)} / ::std::chrono::last};
    return OleDateTime(static_cast<int>(m_nRok), static_cast<int>(m_nMiesiac), static_cast<int>(unsigned(last.day())))
        .value();
}

HRESULT CAkcja::WykonajDeklaracje(long idKh, long nCzynnosc)
{
    return m_nRodzaj == okZus ? WykonajDeklaracjeZUS(idKh, nCzynnosc) : WykonajDeklaracjeSkarbowe(idKh, nCzynnosc);
}

// Calculates or prints the declarations of the working month, or prints their transfers, through
// the tax module. The module reports how many were done and how many were not, and both the
// message and the process states depend on these counts.
HRESULT CAkcja::WykonajDeklaracjeSkarbowe(long idKh, long nCzynnosc)
{
    return ModuleStep(idKh, m_spDeklaracje, [&]() -> HRESULT {
        // Stays E_FAIL for an action outside the switch, so StepDone then touches neither states
        // nor time points.
        m_hrWynik = E_FAIL;
        const std::string code = NazwaOperacji(m_nOperacja);
        const DATE period = PeriodStart();
        long done = 0, notDone = 0;
        switch (nCzynnosc) {
        case daCalculate:
            // The program's own working period is moved to the same month before the calculation.
            // m_spTammer is set only while that program runs, so the test of the client's flags
            // cannot reach a program that is not running.
            if (m_nProgram == 8 && m_spKelvex)
                raiseFailure(m_spKelvex.as<IOkresQX>()->UstawOkres(period));
            else if ((m_nProgramyKlienta & 2) && m_spTammer)
                raiseFailure(m_spTammer.as<IOkresQX>()->UstawOkres(period));
            m_hrWynik = m_spDeklaracje->Nalicz(code.c_str(), period, &done, &notDone);
            break;
        case daPrint:
            m_hrWynik = m_spDeklaracje->Drukuj(code.c_str(), period, m_strDrukarka.c_str(), m_nKopie, &done, &notDone);
            break;
        case daPrintTransfers:
            m_hrWynik = m_spDeklaracje->DrukujPrzelewy(code.c_str(), period, m_strDrukarka.c_str(), &done, &notDone);
            break;
        default:
            break;
        }
        // A call may succeed and still leave declarations undone. With 3 done and 1 not, the
        // calculation gives the failure text followed by " Naliczono 3 z 4 deklaracji.", while
        // m_hrWynik stays S_OK.
        if (m_hrWynik == S_OK)
            m_strKomunikat = done == 0 || notDone > 0 ? GetResultText(E_FAIL) : GetResultText(S_OK);
        else
            m_strKomunikat = ResultText(m_hrWynik);
        for (const auto& [action, format] : kActionFormats)
            if (action == nCzynnosc)
                m_strKomunikat += base::format(format, done, done + notDone);
        // The process states move only if nothing was left undone, whereas the time points are
        // renewed after any successful call.
        return StepDone(idKh, m_nOperacja, nCzynnosc, notDone == 0);
    });
}

// Creates the declaration of the working month or exports an existing one. The number of
// declarations already there decides first whether the action is possible; if not, a message of
// its own is set and the result stays E_FAIL.
HRESULT CAkcja::WykonajDeklaracjeZUS(long idKh, long nCzynnosc)
{
    return ModuleStep(idKh, m_spDeklaracjeZUS, [&]() -> HRESULT {
        m_hrWynik = E_FAIL;
        // An empty message further down means that no special reason was given, so an old text
        // must not remain here.
        m_strKomunikat.clear();
        const DATE period = PeriodStart();
        Variant counted;
        raiseFailure(m_spDeklaracjeZUS->Liczba(period, &counted));
        const long count = counted.converted(VT_I4).get<VT_I4>();
        ComPtr<IUnknown> object;
        if (nCzynnosc == daCalculate) {
            if (count > 0) {
                m_strKomunikat = "Deklaracja za wybrany miesiąc już istnieje.";
            } else {
                raiseFailure(m_spDeklaracjeZUS->Nowa(period, object.put()));
                if (const auto declaration = object.tryAs<IDeklaracjaZUSQX>())
                    m_hrWynik = declaration->Zakoncz();
            }
        } else if (nCzynnosc == daExport) {
            if (count <= 0) {
                m_strKomunikat = "Deklaracja za wybrany miesiąc nie istnieje.";
            } else {
                // The count doubles as the position, so with three declarations item 3 is
                // exported.
                raiseFailure(m_spDeklaracjeZUS->Pozycja(Variant(static_cast<std::int32_t>(count)), object.put()));
                if (const auto declaration = object.tryAs<IDeklaracjaZUSQX>()) {
                    m_hrWynik = declaration->Eksportuj(m_strSciezkaEksportu.c_str());
                    // Zakoncz follows only a successful export, or its result would hide the
                    // export's failure.
                    if (SUCCEEDED(m_hrWynik))
                        m_hrWynik = declaration->Zakoncz();
                }
            }
        }
        if (m_strKomunikat.empty())
            m_strKomunikat = ResultText(m_hrWynik);
        return StepDone(idKh, m_nOperacja, nCzynnosc, true);
    });
}

HRESULT CAkcja::WykonajWydrukKPiR(long idKh, long nWiersz)
{
    return ModuleStep(idKh, m_spWydrukiKsiegowe, [&]() -> HRESULT {
        constexpr long kWholeRegister = -1;
        const DATE from = PeriodStart(), to = PeriodEnd();
        const char* printer = m_strDrukarka.c_str();
        auto& module = *m_spWydrukiKsiegowe;
        // Rows 11 to 15 cover the working month from its first day to its last, while row 16 takes
        // just the year. The row also serves as the action type by which StepDone looks up the
        // process states.
        switch (nWiersz) {
        case 11: m_hrWynik = module.EwidencjaVATSprzedazy(kWholeRegister, from, to, printer, m_nKopie); break;
        case 12: m_hrWynik = module.EwidencjaVATZakupu(kWholeRegister, from, to, printer, m_nKopie); break;
        case 13: m_hrWynik = module.KsiegaPrzychodow(from, to, printer, m_nKopie); break;
        case 14: m_hrWynik = module.PodsumowanieVATSprzedazy(from, to, printer, m_nKopie); break;
        case 15: m_hrWynik = module.PodsumowanieVATZakupu(from, to, printer, m_nKopie); break;
        case 16: m_hrWynik = module.PodsumowanieKsiegi(m_nRok, printer, m_nKopie); break;
        default: break;
        }
        m_strKomunikat = ResultText(m_hrWynik);
        return StepDone(idKh, nWiersz, daPrint, true);
    });
}

// Moves the parameters of the chosen row between the running program and m_aWartosci. With bZapis
// the held values are written and saved; without it the program's edit window opens, and the
// values are read once it is confirmed. If the program does not offer the row, the result stays
// E_FAIL.
HRESULT CAkcja::PrzeniesParametry(long idKh, bool bZapis)
{
    const HRESULT start = StepStart(idKh);
    if (FAILED(start))
        return start;
    return Recorded([&]() -> HRESULT {
        m_hrWynik = E_FAIL;
        const ParameterSet* set = nullptr;
        for (const auto& entry : kParameterSets)
            if (entry.row == m_nOperacja)
                set = &entry;
        ComPtr<IZestawParametrowQX> values;
        // The set of text printouts names, by its value 5, the printout whose settings follow its own.
        ComPtr<IWydrukiTekstoweQX> printouts;
        if (set) {
            for (long flag : set->programs) {
                // Only the running program is asked. With program 16 running, row 20 finds
                // nothing, since only program 2 offers it.
                if (flag != m_nProgram)
                    continue;
                const auto provider = ModulyProgramu();
                if (!provider)
                    break;
                const auto parameters = moduleOf<IParametryQX>(provider.get(), programFlag(flag)->parameters);
                if (!parameters)
                    break;
                raiseFailure(parameters->Zestaw(m_nOperacja, values.put()));
                if (set->row == kTextPrintoutsRow)
                    raiseFailure(parameters->WydrukiTekstowe(printouts.put()));
                break;
            }
        }
        // Row 17 counts as offered only if its printouts were found too, because the settings
        // below are read from them.
        const bool offered = values && (set->row != kTextPrintoutsRow || printouts);
        if (offered && bZapis) {
            // The program numbers values from 1 and the array from 0. Only the set's own values
            // are written, not the printout settings stored behind them.
            for (long k = 1; k <= set->values; ++k)
                raiseFailure(values->put_Wartosc(k, m_aWartosci[static_cast<std::size_t>(k - 1)]));
            m_hrWynik = values->Zapisz();
            raiseFailure(m_hrWynik);
        } else if (offered) {
            // Counts as a failure until the window reports something else. Only 0 leads to
            // reading; any other answer becomes the result and leaves m_aWartosci unchanged.
            long confirmed = -1;
            raiseFailure(values->OknoEdycji(0, &confirmed));
            m_hrWynik = confirmed;
            if (confirmed == 0) {
                // Values are kept as the program gives them, references to its objects too; those read
                // before a failure stay read.
                for (long k = 1; k <= set->values; ++k)
                    raiseFailure(values->get_Wartosc(k, &m_aWartosci[static_cast<std::size_t>(k - 1)]));
                if (printouts) {
                    ComPtr<IWydrukTekstowyQX> printout;
                    raiseFailure(printouts->Element(m_aWartosci[kTextPrintoutKey - 1], printout.put()));
                    // The settings are stored behind the set's values: for row 17 the first lands
                    // at index 8 + 1 - 1 = 8, after the values at 0 to 7.
                    for (long k = 1; k <= kTextPrintoutSettings; ++k)
                        raiseFailure(
                            printout->get_Ustawienie(k, &m_aWartosci[static_cast<std::size_t>(set->values + k - 1)]));
                }
            }
        }
        m_strKomunikat = ResultText(m_hrWynik);
        return m_hrWynik;
    });
}

// After S_OK the program stays open with the client. Any other result closes it, including an edit
// window that was not confirmed.
HRESULT CAkcja::PobierzParametry(long idKh)
{
    const HRESULT hr = PrzeniesParametry(idKh, false);
    if (hr != S_OK)
        ZamknijProgram();
    return hr;
}

HRESULT CAkcja::ZapiszParametry(long idKh) { return PrzeniesParametry(idKh, true); }

// Copies the current row of users into the client's program, and rights too if given. The mode
// decides what identifies a user: the identifier, the name, or both. The recordset must stand on a
// row and is not moved here, so stepping through the users is left to the caller.
HRESULT CAkcja::PrzeniesUzytkownika(long idKh, ado::Recordset* users, IDispatch* rights)
{
    if (!users || users->eof() || users->bof())
        return E_INVALIDARG;
    return ModuleStep(idKh, m_spPersonel, [&]() -> HRESULT {
        // The refusals below only set a message and return, so this is the result they leave
        // behind.
        m_hrWynik = E_FAIL;
        auto& fields = users->fields();
        const Variant identifier = fields["quz_Identyfikator"].value();
        const Variant surname = fields["quz_Nazwisko"].value();
        const Variant firstName = fields["quz_Imie"].value();
        const std::string nameKey = UserNameKey(textOrEmpty(surname), textOrEmpty(firstName));
        // Odd modes look the user up by identifier first, the others by the name key.
        const bool byIdentifier = m_nTrybPrzenoszenia % 2 == 1;
        const auto find = [&](const std::string& key) {
            ComPtr<IUzytkownikQX> found;
            if (FAILED(m_spPersonel->Znajdz(key.c_str(), found.put())))
                found.reset();
            com::takeErrorInfo(); // not found is no failure here
            return found;
        };
        const auto refuse = [&](const char* message) {
            m_strKomunikat = message;
            return E_FAIL;
        };
        ComPtr<IUzytkownikQX> user = find(byIdentifier ? textOrEmpty(identifier) : nameKey);
        if (user) {
            // In the two single-key modes the key that found the user stays and the other data is
            // updated. In the remaining mode the surname and first name must already agree, and a
            // refusal comes before anything on the user is changed.
            if (m_nTrybPrzenoszenia == umIdentifier) {
                raiseFailure(user->put_Nazwisko(surname));
                raiseFailure(user->put_Imie(firstName));
            } else if (m_nTrybPrzenoszenia == umName) {
                raiseFailure(user->put_Identyfikator(identifier));
            } else {
                Variant theirs;
                raiseFailure(user->get_Nazwisko(&theirs));
                if (!sameValue(theirs, surname))
                    return refuse("Użytkownik o podanym identyfikatorze ma inne nazwisko.");
                raiseFailure(user->get_Imie(&theirs));
                if (!sameValue(theirs, firstName))
                    return refuse("Użytkownik o podanym identyfikatorze ma inne imię.");
            }
        } else if (m_nTrybPrzenoszenia == umIdentifierAndName && (user = find(nameKey))) {
            // The identifier was not found but the name was, so the user is accepted only if his
            // identifier equals the office's.
            Variant theirs;
            raiseFailure(user->get_Identyfikator(&theirs));
            if (!sameValue(theirs, identifier))
                return refuse("Użytkownik o podanej nazwie ma inny identyfikator.");
        } else {
            // Nobody matched by the keys of this mode, so a new user is added and gets all three
            // identifying fields.
            raiseFailure(m_spPersonel->Dodaj(textOrEmpty(identifier).c_str(), user.put()));
            raiseFailure(user->put_Identyfikator(identifier));
            raiseFailure(user->put_Nazwisko(surname));
            raiseFailure(user->put_Imie(firstName));
        }
        raiseFailure(user->put_Haslo(fields["quz_Haslo"].value()));
        raiseFailure(user->put_Status(fields["quz_Status"].value()));
        const Variant officeId = fields["quz_Id"].value();
        // The head of the office keeps the rights the client's company gives it.
        if (rights && !(officeId.vt() == VT_I4 && officeId.get<VT_I4>() == 1))
            raiseFailure(user->put_Uprawnienia(rights));
        // The values above are set on the user object one by one; saving comes last so that it
        // covers them all.
        m_hrWynik = user->Zapisz();
        m_strKomunikat = ResultText(m_hrWynik);
        return m_hrWynik;
    });
}

// Opens the client's company, shows the program's window with the company data, and closes the
// program after the window returns.
HRESULT CAkcja::OtworzDaneKlienta(long idKh, QWidget* window)
{
    // The rights are checked before anything starts. The first one denied is shown to the user,
    // and S_FALSE says that nothing was done without counting as a failure.
    for (long right : {kRightCompanyDataInProgram, kRightCompanyData})
        if (FAILED(m_spInstance->CheckRight(right, nullptr))) {
            m_spInstance->ShowRightDenied(right, window);
            return S_FALSE;
        }
    const HRESULT start = StepStart(idKh);
    if (FAILED(start))
        return start;
    return Recorded([&]() -> HRESULT {
        m_hrWynik = E_FAIL;
        const auto provider = ModulyProgramu();
        ComPtr<IUnknown> object;
        // A provider that fails says why; only a missing program or object is a failed start.
        if (provider)
            raiseFailure(provider->PodajObiekt(IDaneFirmyQX::iid, object.put()));
        if (!object) {
            m_strKomunikat = kStartFailed;
            return E_FAIL;
        }
        long windowResult = E_FAIL;
        raiseFailure(object.as<IDaneFirmyQX>()->OknoEdycji(0, &windowResult));
        m_hrWynik = static_cast<HRESULT>(windowResult);
        m_strKomunikat = ResultText(m_hrWynik);
        // After a successful edit both time points are set to the same new moment, so that the
        // next check finds them equal. The outcome of that update becomes the result of the whole
        // action.
        if (SUCCEEDED(m_hrWynik)) {
            m_hrWynik = UstawPunktCzasowy(idKh);
            m_strKomunikat = ResultText(m_hrWynik);
        }
        ZamknijProgram();
        return m_hrWynik;
    });
}

// Replaces any earlier message, so a text of its own must be set after this call.
void CAkcja::ZapiszBlad(const ComError& error)
{
    m_hrWynik = error.error();
    m_strKomunikat = GetResultText(m_hrWynik);
}

std::string CAkcja::ResultText(HRESULT result) const
{
    // The text of the code stands for the failure; the failing object's error information goes with
    // it, so that no later failure takes it for its own.
    if (FAILED(result))
        com::takeErrorInfo();
    return GetResultText(result);
}

std::string CAkcja::PodajKomunikat()
{
    // A message set by a step has precedence; the text of the result is only filled in where none
    // was set, and is then kept.
    if (m_strKomunikat.empty())
        m_strKomunikat = GetResultText(m_hrWynik);
    return m_strKomunikat;
}

std::string CAkcja::NazwaOperacji(long nWiersz) { return declarationTypeCode(static_cast<int>(nWiersz)); }

} // namespace qx::entara
