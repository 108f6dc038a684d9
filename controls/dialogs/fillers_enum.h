#pragma once
// Fillers of combo and list boxes from fixed enumerations of the accounting domain: every item a
// Polish text with its identifier as the item data, the value the data stores. The fillers of the
// first group empty the box first, those of the second append to what it holds. A filler answers 1,
// or 0 when the box is missing.

#include "controls/core/export.h"
#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/fill.h"

namespace qx::controls {

// The VAT transaction kinds of sales and of purchases.
QV_EXPORT extern const LBEntry g_pstTransakcjeVATSp[7];
QV_EXPORT extern const LBEntry g_pstTransakcjeVATZak[5];

QV_EXPORT int CB_FillStatusRozrachunku(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillStatusRozrachunku(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajKursuWaluty(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillRodzajKursuWaluty(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillStatusOpBankowej(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillStatusOpBankowej(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillPojazdUzywanyJako(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillOperator(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSposobOdlVAT(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajZakVATFilter(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillRodzajZakVATFilter(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajRR(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajKsiegowosci(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajeDostawcow(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypRabatuDlaPozycji(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillStatusTowaru(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillStatusyDkr(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillPochodzenieDkr(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypyWzorcaDkr(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillPowiazanieDkrVAT(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillKontrolaBilansowania(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypySplat(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSposobKontroliZapisu(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSposobRozliczaniaRozrachunku(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillAutomatyczneWprowadzanieRorachunkow(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillWariantRZS(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillWariantPP(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypDokDoDekr(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTypRozrachunku(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTypRozrachunkuRoznice(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillMalyPojazd(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillMalyPojazd_EksPoj(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillFormaPrawna(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillJezyki(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTypKontroliNIP(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypKontroliNIP(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTypStawkiAkordowejProwizyjnej(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypStawkiAkordowejProwizyjnej(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSposobRozliczeniaAkorduProwizyji(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillSposobRozliczeniaAkorduProwizyji(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTypyTresciDokumentow(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypyTresciDokumentow(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTypyNumeru(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypyNumeru(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTypyUmowyCP(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypyUmowyCP(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTypUmowy(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypUmowy(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillMetodaWyliczania(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillMetodaWyliczania(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillMetodaEdycjiNumeru(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillMetodaEdycjiNumeru(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillMetodaEdycjiNazwy(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillMetodaEdycjiNazwy(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillFormaPrzelewu(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillFormaPrzelewu(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_Fill_TypUmowy_wg_Pit8B_11(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_Fill_TypUmowy_wg_Pit8B_11(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_Fill_KoretktaDatyWystawieniaRachunku(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_Fill_DzienTygodnia(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_Fill_DzienMiesiaca(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_Fill_DzienWyplaty(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_Fill_TypNaliczeniaPotracenia(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_Fill_DzienPrzekazaniaSkladekZUS(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSortowanieWydrukuSposob(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSortowanieWydrukuPole(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillStatusyDokumentowSpZak(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillStatusyDokumentowWydPrz(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillStatusyDokumentowMM(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillStatusyDokumentowZK(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRaportZus(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillKUP(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillOdliczanieUlgi(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillNaliczaniePodatku(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillStatusUmowy(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillKolumnyKs(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_Fill_McRozliczanyRachunkiem(CFlgDataExchange& dx, int id);
// The kinds of interest; the amount-based one only when allowed.
QV_EXPORT int CB_FillTypOdsetkow(CFlgDataExchange& dx, int id, int allowAmount);
QV_EXPORT int LB_FillTypOdsetkow(CFlgDataExchange& dx, int id, int allowAmount);
// The kinds of a payer; employees only when allowed.
QV_EXPORT int CB_FillTypyFirm(int allowEmployees, CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypyFirm(int allowEmployees, CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajZakVAT(CFlgDataExchange& dx, int id, int allowAll);
QV_EXPORT int LB_FillKpirRodzaje(CFlgDataExchange& dx, int id, int allowAny);
QV_EXPORT int LB_FillKpirZrodla(CFlgDataExchange& dx, int id, int allowAny);
QV_EXPORT int LB_FillPrzRodzaje(CFlgDataExchange& dx, int id, int allowAny);
QV_EXPORT int LB_FillRodzajTowaru(CFlgDataExchange& dx, int id, int withoutServices);
QV_EXPORT int CB_FillMiesiacOdliczenia(CFlgDataExchange& dx, int id, long unused);
// The source programs but the one `excluded` points at (null: all).
QV_EXPORT int LB_FillProgramZrodlowy(CFlgDataExchange& dx, int id, const long* excluded);
QV_EXPORT int CB_FillTransakcjeVATSp(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTransakcjeVATZak(CFlgDataExchange& dx, int id);
// With "(dowolna)" on top when asked.
QV_EXPORT int CB_FillTransakcjeVATSpSub(CFlgDataExchange& dx, int id, int addAny);
QV_EXPORT int CB_FillTransakcjeVATZakSub(CFlgDataExchange& dx, int id, int addAny);
// These three put their marker on top of the rows.
QV_EXPORT int LB_FillTypRozrachunku(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypRozrachunkuRoznice(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillPodtypRozrachunku(CFlgDataExchange& dx, int id);
// The sort orders of variant 0, 1 or 2; any other variant leaves the box as it was and answers 0.
QV_EXPORT int CB_FillEwidVATSortowanie(CFlgDataExchange& dx, int id, long variant);
// "(wszystkie)" first when asked.
QV_EXPORT int CB_FillRodzajUmowyPrac(CFlgDataExchange& dx, int id, int addAll);
QV_EXPORT int LB_FillRodzajUmowyPrac(CFlgDataExchange& dx, int id, int addAll);
QV_EXPORT int CB_FillRodzajUmowyCP(CFlgDataExchange& dx, int id, int addAll);
QV_EXPORT int LB_FillRodzajUmowyCP(CFlgDataExchange& dx, int id, int addAll);
// The revenue and the cost columns when asked, then "Inne (kol. 16)".
QV_EXPORT int CB_FillSiKolumnaKPIR(CFlgDataExchange& dx, int id, int revenue, int costs);
QV_EXPORT void CB_FillRodzajeAbsencji(CFlgDataExchange& dx, int id);
QV_EXPORT void CB_FillRodzajeAbsencjiTylkoUC(CFlgDataExchange& dx, int id);

// ---- these append to what the box holds

QV_EXPORT int CB_FillInfoPrzekrPodstPrzekazal(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillOOSposobyOdliczania(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillOOSposobyOdliczaniaFilter(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillOdDoRodzaje(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSposobPodzialuKwoty(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajCeny(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSposobLiczeniaVAT(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillKontrolaWartosciDokumentu(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillProgiKontroliWartosci(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSposobSortowaniaPozycji(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajeWNIP(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillRodzajeWNIP(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSposobyNabyciaST(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillPlec(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajTelefonu(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRodzajUbezp(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillStatusyST(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypOperST(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillRodzajeOkresowOperST(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillRodzajeST(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillRozpoczecieAM(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSpPlatnyPrzez(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSpRodzaj(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSpCykl(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSpZmiennosc(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillEcpNocne(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillEcpNadliczbowe(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillEcpSwiateczne(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillSpSkladnikNadliczboweObejmuje(CFlgDataExchange& dx, int id);
QV_EXPORT int CB_FillTypPojazdu(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillTypPojazdu(CFlgDataExchange& dx, int id);
// The period kinds of document lists (GetDokOkresFormat), in groups parted by empty rows.
QV_EXPORT int LB_FillOkresyDokumentow(CFlgDataExchange& dx, int id);
QV_EXPORT int LB_FillRodzajeST_Ex(CFlgDataExchange& dx, int id);
// The declining-balance method only when allowed.
QV_EXPORT int CB_FillMetodyAM(CFlgDataExchange& dx, int id, int allowDeclining);
QV_EXPORT int LB_FillTypyAbsencji(CFlgDataExchange& dx, int id);
// Puts "Zapłacono przelewem" and "Kredyt kupiecki" above what the box holds.
QV_EXPORT int LB_FillKredytKupiecki(CFlgDataExchange& dx, int id);
// Every payroll component type.
QV_EXPORT int LB_FillTypySkladnika(CFlgDataExchange& dx, int id);
// The types offered for a component; a current type that is not offered (or the record type 22,
// unless `othersWithRecordType`) is then the only item.
QV_EXPORT int CB_FillTypySkladnikaPlusAktualny(CFlgDataExchange& dx, int id, long current, int othersWithRecordType);

} // namespace qx::controls
