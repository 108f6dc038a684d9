#pragma once
// The automation of the sibling accounting programs, as the bulk operations drive them: a starter
// that is told the program user, the company database and the program, and starts the program; the
// program's application object that opens companies and closes; the program's own interface with
// its module provider; and the modules (tax declarations, ZUS declarations, ledger printouts,
// personnel, parameters, company data). The programs are outside the system; sim/programs serves
// these classes on PostgreSQL. Every failing call sets error information.

#include "platform/com/object.h"
#include "platform/com/variant.h"

namespace qx::entara {

inline constexpr CLSID CLSID_StarterQX = base::guid("{F8605331-7454-4A45-98DB-A69EBB3D2947}");

// Program codes the starter takes.
enum StarterProgramCode : long {
    kCodeDravo = 1,
    kCodeTammer = 2,
    kCodeKelvex = 3,
    kCodeSolvane = 4,
    kCodeBrisel = 5,
};

// Start modes: a program for the user (its window, it outlives the caller) or for automation.
inline constexpr long kStartForUser = 2;
inline constexpr long kStartForAutomation = 6;
// A program that makes a new company's database (the starter's database is the company's name), and
// a payroll program that adds its part to the database the starter's last such run made. Both run on
// their own; the caller asks IProgramRunQX whether they still run.
inline constexpr long kStartToCreateCompany = 26;
inline constexpr long kStartToAddPayroll = 18;

struct IProgramQX;
struct IProgramRunQX;

// In the order of the platform's dual interface.
struct IStarterQX : IUnknown {
    static constexpr IID iid = base::guid("{A60CB276-B0FB-498E-8885-33B01B4525E9}");

    virtual HRESULT get_Program(long* code) = 0;
    virtual HRESULT put_Program(long code) = 0;
    virtual HRESULT put_Serwer(const char* server) = 0;
    virtual HRESULT put_Baza(const char* database) = 0;
    virtual HRESULT put_SQLUzytkownik(const char* login) = 0;
    virtual HRESULT put_SQLHaslo(const char* password) = 0;
    // kStartForUser or kStartForAutomation: the program's application object.
    virtual HRESULT Uruchom(long mode, IProgramQX** program) = 0;
    virtual HRESULT put_Uzytkownik(const char* user) = 0;
    virtual HRESULT put_Haslo(const char* password) = 0;
    // 1 the operating-system log-in, 0 the SQL login and password.
    virtual HRESULT put_AutWindows(long windowsAuth) = 0;
    // `reserved` 0 and kStartToCreateCompany or kStartToAddPayroll: the run, which IProgramQX::Zamknij
    // stops.
    virtual HRESULT Start(long reserved, long mode, IProgramRunQX** run) = 0;
};

// The running program.
struct IProgramQX : IUnknown {
    static constexpr IID iid = base::guid("{0E1B3B63-4B92-4A8B-8F0D-5B3F0AF1C7D2}");

    // Opens the company the starter describes; the program's user and kind stay.
    virtual HRESULT OtworzPodmiot(IStarterQX* starter) = 0;
    virtual HRESULT Zamknij(long* ignored) = 0;
};

// The automation of a program a run started: its objects by identifier.
struct IAutomatyzacjaQX : IUnknown {
    static constexpr IID iid = base::guid("{CE24664A-0285-4F64-B1A5-7C8CAA148039}");

    virtual HRESULT PodajObiekt(REFGUID object, IUnknown** result) = 0;
};

// The company a run works on, identifier kFirmaProgramuQX.
inline constexpr GUID kFirmaProgramuQX = base::guid("{1167791E-6020-44F8-B271-FE409915F76F}");
struct IFirmaProgramuQX : IUnknown {
    static constexpr IID iid = base::guid("{4677802D-5061-4B11-B932-FFD2BC5B9136}");

    // The company's database, the one the run made or added to.
    virtual HRESULT get_NazwaBazy(com::Bstr* database) = 0;
};

// A run of kStartToCreateCompany or kStartToAddPayroll; its IProgramQX::Zamknij stops it.
struct IProgramRunQX : IUnknown {
    static constexpr IID iid = base::guid("{F86219C4-E1C0-47A7-BC55-3C0D03761F3D}");

    // Answers at once.
    virtual HRESULT get_Dziala(VARIANT_BOOL* running) = 0;
    // After the end: 0 when the run did its work.
    virtual HRESULT get_Wynik(long* result) = 0;
    virtual HRESULT get_Automatyzacja(IAutomatyzacjaQX** automation) = 0;
};

struct IModulyQX : IUnknown {
    static constexpr IID iid = base::guid("{7D0B6C0E-2C1A-4D83-A1B4-39C4F5E0A8D3}");

    // The module of the identifier, answering that identifier.
    virtual HRESULT PodajObiekt(REFGUID module, IUnknown** object) = 0;
};

// Each program answers its own interface; all five hand out the module provider.
template <unsigned char Kind>
struct IProgramInterfaceQX : IUnknown {
    static constexpr IID iid{0x3A5C2E10u + Kind, 0x91B4, 0x4C0E, {0x8D, 0x21, 0x6F, 0x0A, 0x5E, 0x33, 0xC4, Kind}};

    virtual HRESULT get_Moduly(IModulyQX** modules) = 0;
};
using IDravoQX = IProgramInterfaceQX<1>;
using ITammerQX = IProgramInterfaceQX<2>;
using IBriselQX = IProgramInterfaceQX<4>;
using IKelvexQX = IProgramInterfaceQX<8>;
using ISolvaneQX = IProgramInterfaceQX<16>;

// The working period of the bookkeeping programs (Kelvex and Tammer).
struct IOkresQX : IUnknown {
    static constexpr IID iid = base::guid("{5B8E1A2C-7C34-4E0F-B6A9-0D2E4F6A8C15}");

    virtual HRESULT UstawOkres(DATE firstDay) = 0;
};

struct IDeklaracjeQX : IUnknown {
    static constexpr IID iid = base::guid("{68CA57B4-F41A-4309-8421-FCDE7C5CCC9B}");

    virtual HRESULT Nalicz(const char* code, DATE period, long* done, long* notDone) = 0;
    virtual HRESULT Drukuj(const char* code, DATE period, const char* printer, long copies, long* done,
                           long* notDone) = 0;
    virtual HRESULT DrukujPrzelewy(const char* code, DATE period, const char* printer, long* done,
                                   long* notDone) = 0;
};

struct IDeklaracjaZUSQX : IUnknown {
    static constexpr IID iid = base::guid("{C3F2D7A8-1E4B-4F6C-9A0D-8B5E2C7F1A36}");

    virtual HRESULT Eksportuj(const char* path) = 0;
    virtual HRESULT Zakoncz() = 0;
};

struct IDeklaracjeZUSQX : IUnknown {
    static constexpr IID iid = base::guid("{ED45F935-334E-4B4A-B8DC-7079A06D4BB5}");

    // The number of the month's declarations (VT_I4).
    virtual HRESULT Liczba(DATE period, com::Variant* count) = 0;
    virtual HRESULT Nowa(DATE period, IUnknown** declaration) = 0;
    // The month's declaration of the number (1-based, VT_I4) the last Liczba counted.
    virtual HRESULT Pozycja(const com::Variant& number, IUnknown** declaration) = 0;
};

struct IWydrukiKsiegoweQX : IUnknown {
    static constexpr IID iid = base::guid("{E5528F51-846E-4A5D-83C1-7A3D9B5A4B5A}");

    virtual HRESULT EwidencjaVATSprzedazy(long range, DATE from, DATE to, const char* printer, long copies) = 0;
    virtual HRESULT EwidencjaVATZakupu(long range, DATE from, DATE to, const char* printer, long copies) = 0;
    virtual HRESULT KsiegaPrzychodow(DATE from, DATE to, const char* printer, long copies) = 0;
    virtual HRESULT PodsumowanieVATSprzedazy(DATE from, DATE to, const char* printer, long copies) = 0;
    virtual HRESULT PodsumowanieVATZakupu(DATE from, DATE to, const char* printer, long copies) = 0;
    virtual HRESULT PodsumowanieKsiegi(long year, const char* printer, long copies) = 0;
};

// A program user of the company.
struct IUzytkownikQX : IUnknown {
    static constexpr IID iid = base::guid("{2F6A9D14-83B7-4C25-A1E0-6D9B3C8E5F47}");

    virtual HRESULT get_Imie(com::Variant* value) = 0;
    virtual HRESULT put_Imie(const com::Variant& value) = 0;
    virtual HRESULT get_Nazwisko(com::Variant* value) = 0;
    virtual HRESULT put_Nazwisko(const com::Variant& value) = 0;
    virtual HRESULT get_Identyfikator(com::Variant* value) = 0;
    virtual HRESULT put_Identyfikator(const com::Variant& value) = 0;
    // The office's scrambled text, kept as it comes.
    virtual HRESULT put_Haslo(const com::Variant& value) = 0;
    virtual HRESULT put_Status(const com::Variant& value) = 0;
    // Rows (IdUzytkownik, upr_Id, CzyJestUprawnienie): the rights the user has in the program.
    virtual HRESULT put_Uprawnienia(IDispatch* recordset) = 0;
    virtual HRESULT Zapisz() = 0;
};

struct IPersonelQX : IUnknown {
    static constexpr IID iid = base::guid("{6DBA0382-5A2E-4A87-A752-1A792C95723D}");

    // By identifier, or by "Surname First" / "Surname"; fails when nobody answers the key.
    virtual HRESULT Znajdz(const char* key, IUzytkownikQX** user) = 0;
    // A new user, stored by its Zapisz.
    virtual HRESULT Dodaj(const char* identifier, IUzytkownikQX** user) = 0;
};

// One parameter set: its values read and written in order (1-based).
struct IZestawParametrowQX : IUnknown {
    static constexpr IID iid = base::guid("{9E4C7B21-5D3A-4F8E-B0C6-1A7D2E9F3B58}");

    virtual HRESULT get_Liczba(long* count) = 0;
    virtual HRESULT get_Wartosc(long index, com::Variant* value) = 0;
    virtual HRESULT put_Wartosc(long index, const com::Variant& value) = 0;
    // 0 when the user confirmed the window.
    virtual HRESULT OknoEdycji(long options, long* result) = 0;
    virtual HRESULT Zapisz() = 0;
};

// One text printout of a program: its nine settings, read in order (1-based).
struct IWydrukTekstowyQX : IUnknown {
    static constexpr IID iid = base::guid("{896A8EA5-7B7C-41C3-9860-1E9656EB0798}");

    virtual HRESULT get_Ustawienie(long index, com::Variant* value) = 0;
};
inline constexpr long kTextPrintoutSettings = 9;

// The text printouts of a program, by key; a key without a printout fails.
struct IWydrukiTekstoweQX : IUnknown {
    static constexpr IID iid = base::guid("{9036A98E-9256-4C03-8C7F-92835824AACB}");

    virtual HRESULT Element(const com::Variant& key, IWydrukTekstowyQX** printout) = 0;
};

// The parameters of one program: the set of a row of the operations table (17 to 23), and the
// text printouts that the set of row 17 chooses among. The object answers this identifier and its
// program's own (kParametry...).
struct IParametryQX : IUnknown {
    static constexpr IID iid = base::guid("{B71F3E08-2C9D-4A56-8E13-5F0A7C4D9B62}");

    virtual HRESULT Zestaw(long row, IZestawParametrowQX** set) = 0;
    virtual HRESULT WydrukiTekstowe(IWydrukiTekstoweQX** printouts) = 0;
};
inline constexpr GUID kParametryKelvex = base::guid("{714D8948-315F-4EAC-BAE5-470B374FAA21}");
inline constexpr GUID kParametryTammer = base::guid("{0C6C931B-AFD1-42B6-9231-9F9A0296DDF5}");
inline constexpr GUID kParametrySolvane = base::guid("{76DCD711-970C-4902-978C-796457F7839B}");
inline constexpr GUID kParametryBrisel = base::guid("{8A165287-3DCA-4BCF-ADCA-9201F0A99CB6}");

// The company's own data.
struct IDaneFirmyQX : IUnknown {
    static constexpr IID iid = base::guid("{4E2B8C6A-0F5D-4A71-9C3E-7B1D5A9F2E64}");

    // 0 when the window was confirmed.
    virtual HRESULT OknoEdycji(long options, long* result) = 0;
};

} // namespace qx::entara
