#pragma once
// Ready-made fillers of combo and list boxes from the dictionaries of a sibling program's company
// database (its people, payroll, stock, trade, fixed assets, bookkeeping, declarations and devices),
// the functions that open some of those dictionaries for callers that read them themselves, and the
// list of the workstation's printers. Each filler empties the box (unless said otherwise), adds one
// item per row with the row's identifier as item data and, when its flags ask, the entries
// "(brak)" (no value, NO_IDENT) and "(dowolna)"/"(dowolny)"/"(wszystkie)"/"(wszyscy)" (any value,
// ANY_IDENT). Flags are true when non-zero. A filler answers 1 when its rows went in, else 0; the
// cause of a failure goes to the log. Values a filler puts into its query are always bound.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/listcontrol.h"
#include "platform/com/variant.h"

#include <string>
#include <vector>

struct IFlgInstance;

namespace qx::controls {

// ---- dictionaries opened for the caller: client-side, static, read-only recordsets

// The program users, with uz_NazwiskoImie and uz_ImieNazwisko, by surname and first name.
QV_EXPORT HRESULT PracownicyPodmiotuGetRS(ConnectionPtr connection, RecordsetPtr& recordset);
QV_EXPORT HRESULT KategoriaGetRS(ConnectionPtr connection, RecordsetPtr& recordset);
QV_EXPORT HRESULT KategoriaDokumentuGetRS(ConnectionPtr connection, RecordsetPtr& recordset);
// Flat-rate tax rates, the highest first.
QV_EXPORT HRESULT StawkiRyczaltuGetRS(ConnectionPtr connection, RecordsetPtr& recordset);
// The currencies: E_INVALIDARG without a connection; a query that fails raises its COM error, and so
// do the currency fillers that read through them.
QV_EXPORT HRESULT WalutyGetRS(ConnectionPtr connection, RecordsetPtr& recordset);
QV_EXPORT HRESULT WalutyNazwaGetRS(ConnectionPtr connection, RecordsetPtr& recordset);
// The employees of a contractor; E_INVALIDARG for a contractor id of 0 or below.
QV_EXPORT HRESULT PracownicyKontrahentaGetRS(long contractorId, ConnectionPtr connection, RecordsetPtr& recordset);
// The VAT registers of a kind, in their order.
QV_EXPORT HRESULT EwidVATGetRS(ConnectionPtr connection, RecordsetPtr& recordset, long registerKind);

// ---- people, payroll and personnel

// The caller's bank accounts (rb_Id, rb_Numer) from their first row; a null recordset raises
// E_POINTER, and a failing move to the first row its own COM error.
QV_EXPORT int CB_FillRachunki(CFlgDataExchange& dx, UINT id, RecordsetPtr recordset);
QV_EXPORT int CB_FillStawkiAkordowe(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillStawkiAkordowe(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillZestawyAkordowe(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillZestawyAkordowe(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillStawkiProwizyjne(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillStawkiProwizyjne(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillLicznikiNumeracji(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillLicznikiNumeracji(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillUmowaCPZestParam(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int LB_FillUmowaCPZestParam(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
// "(brak)" after the codes.
QV_EXPORT int CB_FillKodPracyOSzczegChar(ConnectionPtr connection, CFlgDataExchange& dx, int id, int unused = 0);
QV_EXPORT int LB_FillKodPracyOSzczegChar(ConnectionPtr connection, CFlgDataExchange& dx, int id, int unused = 0);
// "(brak)" above the templates.
QV_EXPORT int CB_FillDefinicjeLP(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// "(dowolny)", then "(brak)", then the departments.
QV_EXPORT int CB_FillDzialy(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int LB_FillDzialy(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int CB_FillStanowiska(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
// "(brak)", then "(dowolna)", then the features (the goods features' list box: "(dowolna)" first).
QV_EXPORT int CB_FillCechaKontrahenta(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int LB_FillCechaKontrahenta(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int CB_FillCechaTowaru(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int LB_FillCechaTowaru(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int CB_FillKalendarz(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
// The program users as "first name surname" when asked, else "surname first name".
QV_EXPORT int CB_FillPracownicyPodmiotu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int firstNameFirst);
QV_EXPORT int LB_FillPracownicyPodmiotu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int firstNameFirst);
// The same from the host's parameter 165 (the active users); the host's recordset keeps its
// position. A null instance, or a host without the parameter, raises E_POINTER.
QV_EXPORT int CB_FillPracownicyPodmiotuCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, int firstNameFirst);
QV_EXPORT int LB_FillPracownicyPodmiotuCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, int firstNameFirst);
QV_EXPORT int CB_FillWaluty(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillWaluty(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// "name (symbol)".
QV_EXPORT int CB_FillWalutyNazwa(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajInstytucji(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// The categories with "(dowolna)" above "(brak)" on top when asked; the first item is selected.
QV_EXPORT int CB_FillKategoria(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny,
                               int unused = 0);
QV_EXPORT int LB_FillKategoria(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny,
                               int unused = 0);
QV_EXPORT int CB_FillKategoriaDokumentu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny,
                                        int unused = 0);
QV_EXPORT int LB_FillKategoriaDokumentu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny,
                                        int unused = 0);
// The same from the host's parameter 159; a null instance, or a host without it, raises E_POINTER.
QV_EXPORT int CB_FillKategoriaCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int LB_FillKategoriaCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int CB_FillKategoriaZestawien(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillOpis(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// "make registration", the vehicles in use only when asked.
QV_EXPORT int CB_FillPojazd(ConnectionPtr connection, CFlgDataExchange& dx, int id, int inUseOnly);
QV_EXPORT int LB_FillPojazd(ConnectionPtr connection, CFlgDataExchange& dx, int id, int inUseOnly);
QV_EXPORT int CB_FillTrasaPrzejazdu(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillCelPrzejazdu(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// "surname first name"; "(wszyscy)" on top after a good fill when asked.
QV_EXPORT int LB_FillWspolnik(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAll, int activeOnly,
                              int unused = 0);
QV_EXPORT int LB_FillPracownik(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAll, int unused = 0);
QV_EXPORT int CB_FillPracownik(ConnectionPtr connection, CFlgDataExchange& dx, int id, int activeOnly);
QV_EXPORT int CB_FillStanCywilny(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillWojewodztwo(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int CB_FillPanstwo(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int CB_FillUprawnienie(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int CB_FillBadanie(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int CB_FillKursBHP(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int CB_FillGrupaPrac(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int LB_FillGrupaPrac(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
// Coded dictionaries: "code - description".
QV_EXPORT int CB_FillPrawoDoEmRe(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillStopienNiepelnosprawnosci(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillStopienNiezdolnosci(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillWyksztalcenie(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillKodSwiadczenia(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillKodPrzyczynyWyrejestrowania(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillOddzialNFZ(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// "(brak)" first, also when the dictionary cannot be read.
QV_EXPORT int CB_FillPokrewienstwo(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// The tax offices; every institution.
QV_EXPORT int CB_FillUS(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillInstytucje(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int CB_FillTypIdentyfikatora(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTytulUbezpieczenia(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// "(brak)" after the professions.
QV_EXPORT int CB_FillZawod(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// Each reason for ending a contract once, item data 0.
QV_EXPORT int CB_FillPowodRozwiazania(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// "code - name"; the list box's items carry no identifier.
QV_EXPORT int CB_FillSolvPrzycznaRozwiazaniaUmowy(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int LB_FillSolvPrzycznaRozwiazaniaUmowy(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int CB_FillSzablonyRachunkow(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillSzablonyUmowCP(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// Appends without emptying the box.
QV_EXPORT void CB_FillOpisyAbsencji(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// Active components first, then the inactive ones as "(nieaktywny) name".
QV_EXPORT int CB_FillSkladnikiPlacowe(ConnectionPtr connection, CFlgDataExchange& dx, int id);

// ---- stock, trade, cash, fixed assets and bookkeeping

QV_EXPORT int LB_FillMagazyn(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// "(dowolny)" on top when asked: ANY_IDENT here, NO_IDENT in the Null form.
QV_EXPORT int CB_FillMagazyn(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAny);
QV_EXPORT int CB_FillMagazynNull(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAny);
QV_EXPORT int LB_FillKasa(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillKasa(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajHomeBankingu(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillStawkiRyczaltu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int CB_FillStawkiRyczaltu(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int CB_FillTypWplaty(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// Every kind, or the reminders only.
QV_EXPORT int CB_FillTypWindykacji(ConnectionPtr connection, CFlgDataExchange& dx, int id, int allKinds);
// "number - name".
QV_EXPORT int CB_FillRodzajOdliczenia(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajObnizki(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// "(dowolna)" above "(brak)" on top when asked; the promotion forms give "(dowolna)" NO_IDENT.
QV_EXPORT int LB_FillGrupaTowaru(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int CB_FillGrupaTowaru(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int CB_FillGrupaTowaru4Promocja(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAny);
QV_EXPORT int LB_FillGrupaKontrahenta(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int CB_FillGrupaKontrahenta(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone, int addAny);
QV_EXPORT int CB_FillGrupaKontrahenta4Promocja(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addAny);
// "(wszystkie)", then "name (inventory number)".
QV_EXPORT int LB_FillST(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillMPK(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// Each user of the asset operations once, item data 0.
QV_EXPORT int CB_FillUzytkownicyST(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// The list box always begins with "(wszystkie)".
QV_EXPORT int LB_FillRejestryKs(ConnectionPtr connection, CFlgDataExchange& dx, UINT id);
QV_EXPORT int CB_FillRejestryKs(ConnectionPtr connection, CFlgDataExchange& dx, UINT id);
QV_EXPORT int CB_FillWalutaBank(ConnectionPtr connection, CFlgDataExchange& dx, UINT id);
QV_EXPORT int LB_FillWalutaBank(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, int addAny);
QV_EXPORT int CB_FillKartotekiPowiazane(ConnectionPtr connection, CFlgDataExchange& dx, UINT id);
QV_EXPORT int CB_FillStawkiVAT(ConnectionPtr connection, CFlgDataExchange& dx, UINT id);
// "code - name", the code as the item data.
QV_EXPORT int CB_FillKodRodzajuTransakcji(ConnectionPtr connection, CFlgDataExchange& dx, UINT id);
QV_EXPORT int CB_FillKrajPochodzenia(ConnectionPtr connection, CFlgDataExchange& dx, int id, int addNone);
QV_EXPORT int CB_FillUrzadCelny(ConnectionPtr connection, CFlgDataExchange& dx, int id);
// Each description of decree entries, stamps and import schemes once, item data 0.
QV_EXPORT int CB_FillOpisyPozycji(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillCtxGrupy(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTrescOperacji(ConnectionPtr connection, CFlgDataExchange& dx, int id);

// ---- company, declarations, devices and documents

// The employees of a contractor by surname; "first name surname" when asked. 0 for a contractor
// id of 0 or below, the box untouched.
QV_EXPORT int LB_FillPracownicyKontrahenta(long contractorId, ConnectionPtr connection, CFlgDataExchange& dx, int id,
                                           int firstNameFirst);
QV_EXPORT int CB_FillPracownicyKontrahenta(long contractorId, ConnectionPtr connection, CFlgDataExchange& dx, int id,
                                           int firstNameFirst);
// A contractor that is no 32-bit integer (none yet) empties the box and answers 1.
QV_EXPORT int CB_FillPracownicyKontrahenta(const com::Variant& contractor, ConnectionPtr connection,
                                           CFlgDataExchange& dx, int id, int firstNameFirst);
// "(brak)" on top after a good fill when asked.
QV_EXPORT int LB_FillEwidVAT(ConnectionPtr connection, CFlgDataExchange& dx, int id, long registerKind, int addNone);
QV_EXPORT int CB_FillEwidVAT(ConnectionPtr connection, CFlgDataExchange& dx, int id, long registerKind, int addNone);
// Each declaration once, of the programs of the mask (0 or below: every program), only the
// standard templates when asked.
QV_EXPORT int CB_FillWzorceDeklaracji(ConnectionPtr connection, CFlgDataExchange& dx, int id, long programs,
                                      int standardOnly);
QV_EXPORT int LB_FillWzorceDeklaracji(ConnectionPtr connection, CFlgDataExchange& dx, int id, long programs,
                                      int standardOnly);
// The versions of one declaration (null: of all), the newest first, as
// "name(base version) (valid from - valid to)".
QV_EXPORT int CB_FillWersjeDeklaracji(ConnectionPtr connection, CFlgDataExchange& dx, int id, const char* declaration,
                                      long programs, int standardOnly);
// The fiscal printers and cash registers of this workstation and of the network, "name (computer)".
// The current register stays listed when deleted; without any register the box is left as it was
// and the answer is 0.
QV_EXPORT int CB_FillDrukarkiFiskalne(ConnectionPtr connection, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillKasyFiskalne(ConnectionPtr connection, CFlgDataExchange& dx, int id, const com::Variant& current);
// "(brak)" on top, then the headers of the kind.
QV_EXPORT int CB_FillNaglowkiWydrukow(ConnectionPtr connection, CFlgDataExchange& dx, int id, long headerKind);
QV_EXPORT int LB_FillSzablonyUmowOPrace(ConnectionPtr connection, CFlgDataExchange& dx, int id, long contractKind);
// The company's cash desks and accounts but the one excluded; an employee's accounts.
QV_EXPORT int CB_FillPdmKasyGotowkowe(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, long excluded);
QV_EXPORT int CB_FillPdmRachunkiBankowe(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, long excluded);
QV_EXPORT int CB_FillPracRachunkiBankowe(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, long employee,
                                         int addNone);
// The active pay components of kind 22 and the given component kind.
QV_EXPORT int CB_FillSkladnikNaliczeniePotracenie(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, long kind);
QV_EXPORT int LB_FillSkladnikNaliczeniePotracenie(ConnectionPtr connection, CFlgDataExchange& dx, UINT id, long kind);
// The report variants of the profit and loss account and of the cash flow.
QV_EXPORT int CB_FillWariantRZS(ConnectionPtr connection, CFlgDataExchange& dx, UINT id);
QV_EXPORT int CB_FillWariantPP(ConnectionPtr connection, CFlgDataExchange& dx, UINT id);
// The kinds of numbering and of document text; their numbers are the company database's own and
// go into the query unchanged.
enum tagTypNumeru : long {};
enum tagTypTresciDokumentu : long {};
// These four append: "(brak)" first when asked, then the rows; the caller empties the box.
QV_EXPORT int LB_FillFormatNumeracji(ConnectionPtr connection, CFlgDataExchange& dx, int id,
                                     tagTypNumeru numberKind, int addNone);
QV_EXPORT int CB_FillFormatNumeracji(ConnectionPtr connection, CFlgDataExchange& dx, int id,
                                     tagTypNumeru numberKind, int addNone);
QV_EXPORT int LB_FillTrescDokumentu(ConnectionPtr connection, CFlgDataExchange& dx, int id,
                                    tagTypTresciDokumentu documentKind, int addNone);
// With `selectDefault` the last text marked as the default is selected.
QV_EXPORT int CB_FillTrescDokumentu(ConnectionPtr connection, CFlgDataExchange& dx, int id,
                                    tagTypTresciDokumentu documentKind, int addNone, int selectDefault);
// The active partners, and the current one (NULL: none) also when inactive.
QV_EXPORT int CB_FillWspolnik(ConnectionPtr connection, CFlgDataExchange& dx, int id, const com::Variant& current);
// Puts the vehicle, "make registration", on top of the combo box; 0 when there is no such vehicle.
QV_EXPORT int CB_FillPojazdInsert(ConnectionPtr connection, CFlgDataExchange& dx, int id, long vehicle);

// ---- printers

struct PrinterList {
    std::vector<std::string> names;
    std::string defaultName;
};
// The printers the workstation's printing system knows, and its default one.
QV_EXPORT PrinterList WorkstationPrinters();
// Empties the box and lists the printers, from the last to the first as the printing system gives
// them; the default one is selected, or the first when it is not listed. No printer gives an empty
// box and 1.
QV_EXPORT int LB_CB_FillPrintersList(ListKind kind, CFlgDataExchange& dx, int id, const PrinterList& printers);
// The same with the workstation's printers, done to the box by its messages of those four roles
// (CB_RESETCONTENT, CB_INSERTSTRING, CB_FINDSTRINGEXACT, CB_SETCURSEL or the list box's).
QV_EXPORT int LB_CB_FillPrintersList(UINT resetMessage, UINT insertMessage, UINT findExactMessage,
                                     UINT setSelectionMessage, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillPrintersList(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillPrintersList(CFlgDataExchange& dx, int id);

} // namespace qx::controls
