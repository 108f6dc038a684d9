#pragma once
// The administration object of the sibling programs' platform: logs on to a server, lists, opens,
// archives and restores the company databases of the sibling programs, and names the platform's
// version, which the main program checks before its log-in. Its users create it by class; sim/admin
// holds the stand-in that serves it on PostgreSQL.

#include "platform/com/object.h"
#include "platform/com/variant.h"

namespace qx::entara {

inline constexpr CLSID CLSID_AdminQX = base::guid("{653DCDBC-4CF9-4A04-A1D3-8F41619FDB15}");

// One company database.
struct IFirmaQX : IUnknown {
    static constexpr IID iid = base::guid("{9843CB47-EBE7-4CB0-8813-7A7CF43872BA}");

    // Eleven texts in this order, then the two forms (the codes of the client record).
    virtual HRESULT get_Nazwa(com::Bstr* value) = 0;
    virtual HRESULT get_NazwaPelna(com::Bstr* value) = 0;
    virtual HRESULT get_NIP(com::Bstr* value) = 0;
    virtual HRESULT get_Adres(com::Bstr* value) = 0;
    virtual HRESULT get_Miejscowosc(com::Bstr* value) = 0;
    virtual HRESULT get_Kod(com::Bstr* value) = 0;
    virtual HRESULT get_Wojewodztwo(com::Bstr* value) = 0;
    virtual HRESULT get_Panstwo(com::Bstr* value) = 0;
    virtual HRESULT get_UrzadSkarbowy(com::Bstr* value) = 0;
    virtual HRESULT get_Telefon(com::Bstr* value) = 0;
    virtual HRESULT get_EMail(com::Bstr* value) = 0;
    virtual HRESULT get_FormaKsieg(long* value) = 0;
    virtual HRESULT get_FormaKdrPl(long* value) = 0;
    virtual HRESULT get_NazwaBazy(com::Bstr* value) = 0;
    // A date when the database was ever archived, else empty.
    virtual HRESULT get_DataArchiwum(com::Variant* value) = 0;
    virtual HRESULT get_Wersja(com::Bstr* value) = 0;
    // True for an accounting office's own database.
    virtual HRESULT get_BiuroRachunkowe(VARIANT_BOOL* value) = 0;
    // S_OK when the archive was made.
    virtual HRESULT Archiwizuj(const char* userName) = 0;
};

// The company databases of the server, by database name.
struct IFirmyQX : IUnknown {
    static constexpr IID iid = base::guid("{6508DC50-1E8C-42BF-9473-82D2BD4BF09F}");

    // Fails when the database cannot be reached or is no sibling program's company database.
    virtual HRESULT Otworz(const char* database, IFirmaQX** company) = 0;
    // The database from an archive the user chooses: S_OK restored; S_FALSE the user gave up and
    // the database is as it was; another success code when a restore failed and the user was told.
    virtual HRESULT Odtworz(const char* database) = 0;
};

// The list of the server's company databases, 1-based.
struct IListaFirmQX : IUnknown {
    static constexpr IID iid = base::guid("{61B8C53A-7E8C-4E54-B882-FFB233289F0F}");

    virtual HRESULT get_Count(long* count) = 0;
    virtual HRESULT get_Item(long index, IFirmaQX** company) = 0;
};

struct IAdminQX : IUnknown {
    static constexpr IID iid = base::guid("{F7F1E121-F880-462C-ACA8-54DB084A529E}");

    // Written before any other use; the password in plain form.
    virtual HRESULT put_Serwer(const char* server) = 0;
    virtual HRESULT put_Uzytkownik(const char* user) = 0;
    virtual HRESULT put_Haslo(const char* password) = 0;
    virtual HRESULT put_AutWindows(long windowsAuth) = 0;
    virtual HRESULT get_Firmy(IFirmyQX** companies) = 0;
    virtual HRESULT get_ListaFirm(IListaFirmQX** list) = 0;
    // The installed platform's version, "1.92.03" and the like; needs no log-on.
    virtual HRESULT get_Wersja(com::Bstr* version) = 0;
};

// Outcomes of the company-database object that callers act on.
inline constexpr HRESULT E_QX_NO_TIMEPOINT = static_cast<HRESULT>(0x80041324u);   // the database holds none
inline constexpr HRESULT E_QX_DATABASE_GONE = static_cast<HRESULT>(0x80041328u);  // no such database, or not reachable
inline constexpr HRESULT E_QX_SERVER_REFUSED = static_cast<HRESULT>(0x80041329u); // server down or log-in refused

// Events of a conversion: the first two are not used.
struct IKonwersjaZdarzenie : IUnknown {
    static constexpr IID iid = base::guid("{2079B4BC-DAA4-4D98-BBB8-C7A2F4E8FE45}");

    virtual HRESULT Zdarzenie1() = 0;
    virtual HRESULT Zdarzenie2() = 0;
    virtual HRESULT Postep(long percent) = 0;
    virtual HRESULT Komunikat(const char* text) = 0;
};

// One company database as the administration keeps it: its time point (the moment the office last
// worked on it) and its conversion to the current version of its program. A source of
// IKonwersjaZdarzenie.
struct IBazaQX : IUnknown {
    static constexpr IID iid = base::guid("{C1E0D7B6-38F4-4A2D-9E5B-7A46F0C2D913}");

    // E_QX_NO_TIMEPOINT when the database holds none.
    virtual HRESULT get_PunktCzasowy(DATE* time) = 0;
    virtual HRESULT put_PunktCzasowy(DATE time) = 0;
    // Exactly S_OK when the database was converted.
    virtual HRESULT Konwertuj() = 0;
    // Stops a conversion in progress (from another thread); S_FALSE when none runs.
    virtual HRESULT Zatrzymaj() = 0;
};

// The company databases of the server by database name; the collection of get_Firmy answers it.
struct IBazyQX : IUnknown {
    static constexpr IID iid = base::guid("{8F3A6D20-B54C-4E91-A7D8-1C9E5B0F2A47}");

    // E_QX_DATABASE_GONE or E_QX_SERVER_REFUSED when the database cannot be reached.
    virtual HRESULT get_Item(const char* database, IBazaQX** item) = 0;
};

} // namespace qx::entara
