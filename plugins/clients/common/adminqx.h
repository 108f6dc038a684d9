#pragma once
// The administration object of the sibling programs' company databases: logs on to a server,
// lists, opens, archives and restores the company databases of the sibling programs. The plug-in
// creates it by class; sim/admin holds the stand-in that serves it on PostgreSQL.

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
};

} // namespace qx::entara
