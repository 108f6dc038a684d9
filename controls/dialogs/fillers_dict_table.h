/*
 * Describes each dictionary list as a row of constants in kFillers and gives callers the small
 * helpers that use such a row. A caller picks its row with member() at compile time, then passes
 * it with the connection, the box and the arguments to run(), which gives them to the fillers'
 * engine. The caller may also take just the recordset with open(). The flags and binds in a row
 * are positions in that argument list, counted from 0, so a caller's argument order and its row
 * must change together. With binds {0, 0, 1}, the first argument fills two placeholders and the
 * second fills the third, while -1 marks an unused slot. Where a row has a second query, both must
 * return the columns its display and idField name.
 */
#pragma once
// The dictionary fillers that are plain rows of data: their queries, columns, extra entries and
// flags. Arguments are numbered as the exported functions take them after the box.

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/fillers_engine.h"

#include <initializer_list>

namespace qx::controls::dictfill {


using enum ExtraPlace;
// The two box kinds under the prefixes of the exported names: in kFillers a row called CB_ carries
// CB and one called LB_ carries LB. Nothing ties the name to the kind at compile time, so a row
// copied from its twin needs both changed.
constexpr ListKind CB = ListKind::combo;
constexpr ListKind LB = ListKind::list;

// Display made of a single text column. It has to stay constexpr, as do the other builders here,
// because kFillers is a constexpr table built from their results.
constexpr FillerDisplay one(const char* column)
{
    // The format uses message inserts: the digit after % picks the column, counted from 1, and the
    // part between exclamation marks is its printf type. So %1 takes the first name in the braces,
    // and ls prints it as a wide string.
    return {"%1!ls!", {column}};
}

// Display of a short code followed by its description, for columns that are both text. A row whose
// first column is a number, such as CB_FillRodzajOdliczenia, spells out its own format with !ld!
// instead, because ls would take the number for a string.
constexpr FillerDisplay codeAndText(const char* code, const char* text)
{
    // The order of the names in the braces decides which insert each one fills: a code of 01 and a
    // text of Basic show as "01 - Basic". Swapping the two arguments still compiles and merely
    // turns the text round.
    return {"%1!ls! - %2!ls!", {code, text}};
}

// Extra entries, switched on by the argument `flag` (-1: always).
constexpr FillerExtra brak(ExtraPlace place, int flag = -1)
{
    // NO_IDENT is the entry's data, by which a caller tells this choice from a record. The flag is
    // a position in the filler's arguments: CB_FillKategoria has brak(top, 0) and any(TXT_DOWOLNA,
    // top, 1), so its first argument governs this entry and its second the other. A row that
    // leaves the flag out gets -1.
    return {place, TXT_BRAK, NO_IDENT, flag};
}

// The wording is a parameter here, unlike in brak(), because the rows use different texts such as
// TXT_DOWOLNY, TXT_DOWOLNA and TXT_WSZYSTKIE. The data is normally ANY_IDENT. CB_FillMagazynNull
// and the two 4Promocja rows pass NO_IDENT instead, which makes their entry carry the same data as
// one from brak(). A row should not combine the two, since their entries could then not be told
// apart by data.
constexpr FillerExtra any(const char* text, ExtraPlace place, int flag = -1, std::int32_t data = ANY_IDENT)
{
    // The braces follow the member order of FillerExtra, where data comes before the flag, while
    // the parameters take the flag first so that it can be given without the data. Both convert to
    // integers, so exchanging them by mistake would compile.
    return {place, text, data, flag};
}

// Builds both name orders in the query, so that a row needs just one column for either display:
// uz_NazwiskoImie by default and uz_ImieNazwisko for its displayFlag. The btrim drops the blank
// left over when one part is an empty string, but a NULL part makes the whole joined text NULL.
// The sort is by surname in both cases, even when first names are shown first. The cached rows in
// kUsersCached rely on the same column names.
inline constexpr const char* kPracownicyPodmiotu =
    "SELECT uz_Id, btrim(uz_Nazwisko || ' ' || uz_Imie) AS uz_NazwiskoImie, "
    "btrim(uz_Imie || ' ' || uz_Nazwisko) AS uz_ImieNazwisko FROM pd_Uzytkownik ORDER BY uz_Nazwisko, uz_Imie";
// Shared by the combo and the list filler of categories. The cached fillers read kat_ID and
// kat_Nazwa too, from the host's rows, so a renamed column here has to be followed in
// kCategoriesCached.
inline constexpr const char* kKategoria = "SELECT kat_ID, kat_Nazwa FROM sl_Kategoria ORDER BY kat_Nazwa";
// Same shape as kKategoria but over another table, so an id from one of these lists means nothing
// in the other.
inline constexpr const char* kKategoriaDokumentu = "SELECT kd_Id, kd_Nazwa FROM sl_KategoriaDokumentu ORDER BY kd_Nazwa";
// Sorts by str_Wartosc, highest first, though that column is not selected. That is legal in a
// plain SELECT but would be refused if DISTINCT were added without selecting the column too.
inline constexpr const char* kStawkiRyczaltu = "SELECT str_Id, str_Nazwa FROM prz__StawkaRyczaltu ORDER BY str_Wartosc DESC";
// Without an ORDER BY the database promises no order for these rows, so no caller may count on a
// certain currency coming first.
inline constexpr const char* kWaluty = "SELECT wl_Id, wl_Symbol FROM sl_Waluta";
// Selects the symbol besides the name because CB_FillWalutyNazwa shows both: a name of euro with
// the symbol EUR reads "euro (EUR)". As with kWaluty, the order of the rows is not fixed.
inline constexpr const char* kWalutyNazwa = "SELECT wl_Id, wl_Nazwa, wl_Symbol FROM sl_Waluta";
// The placeholder takes argument 0, the contractor, while argument 1 chooses which name comes
// first on display. In fillContractorEmployees the rows come from PracownicyKontrahentaGetRS and
// are then shown through the same table row, so that recordset has to offer pk_ID, pk_Imie and
// pk_Nazwisko as well.
inline constexpr const char* kPracownicyKontrahenta =
    "SELECT pk_ID, pk_Imie, pk_Nazwisko FROM kh_Pracownik WHERE pk_IdKh = ? ORDER BY pk_Nazwisko, pk_Imie";
// Argument 0 is bound to te_Rodzaj and argument 1 is the flag of the extra entry, so callers pass
// the two in that order. The list follows te_Pozycja, which is used for sorting and not returned.
inline constexpr const char* kEwidVAT = "SELECT te_Id, te_Nazwa FROM sl_TypEwidVAT WHERE te_Rodzaj = ? ORDER BY te_Pozycja";
// LB_FillPracownik uses just this query, and its argument 0 governs the extra entry.
// CB_FillPracownik pairs it with kPracownikAktywny, and there argument 0 chooses between the
// queries. The same position thus means different things in the two rows.
inline constexpr const char* kPracownik = "SELECT pr_Id, pr_Imie, pr_Nazwisko FROM pr_Pracownik ORDER BY pr_Nazwisko, pr_Imie";
// Must return the same columns as kPracownik, because CB_FillPracownik reads either result with
// one idField and one display. A row whose pr_Aktywny is NULL is left out, as the comparison with
// 1 is then not true.
inline constexpr const char* kPracownikAktywny =
    "SELECT pr_Id, pr_Imie, pr_Nazwisko FROM pr_Pracownik WHERE pr_Aktywny = 1 ORDER BY pr_Nazwisko, pr_Imie";
// Serves a combo and a list that differ in their extra entries: the combo row has just the brak()
// entry, while the list row also has an any() entry on argument 1.
inline constexpr const char* kGrupaPrac = "SELECT grp_Id, grp_Nazwa FROM sl_GrupaPrac ORDER BY grp_Nazwa";
// With SELECT * the rows depend on the table's own column names, and the fillers read gpru_Kod and
// gpru_Nazwa from it. Their display lists the name first but prints %2 before %1, so a code of 7
// and a name of Other show as "7 - Other". Reordering the columns in the braces without the format
// would turn that round.
inline constexpr const char* kPrzyczynaRozwiazania = "SELECT * FROM sl_SolvPrzyczynaRozwUmowy";
// Used by three rows, and keeps just the warehouses with mag_Status 1. CB_FillMagazyn and
// CB_FillMagazynNull differ only in the data of their extra entry, ANY_IDENT against NO_IDENT, so
// a caller must compare the selection with the value of the filler it used.
inline constexpr const char* kMagazyn = "SELECT mag_Id, mag_Symbol, mag_Nazwa FROM sl_Magazyn WHERE mag_Status = 1";
// Takes each row of the table, with no status filter and no fixed order. CB_FillPdmKasyGotowkowe
// does not use it, since it has to leave out the one register whose id it is given.
inline constexpr const char* kKasa = "SELECT ks_Id, ks_Symbol, ks_Nazwa FROM dks_Kasa";
// Used by three rows whose argument 0 differs in meaning. For LB_FillGrupaTowaru and
// CB_FillGrupaTowaru it governs the brak() entry and argument 1 the any() entry, while for
// CB_FillGrupaTowaru4Promocja it governs an any() entry that carries NO_IDENT.
inline constexpr const char* kGrupaTowaru = "SELECT grt_Id, grt_Nazwa FROM sl_GrupaTw ORDER BY grt_Nazwa";
// Mirrors kGrupaTowaru for contractors, including the 4Promocja row with its single extra entry on
// argument 0. A change to the arguments of one family is easily missed in the other.
inline constexpr const char* kGrupaKontrahenta = "SELECT grk_Id, grk_Nazwa FROM sl_GrupaKh ORDER BY grk_Nazwa";
// Sorted by symbol because the display starts with the symbol, so the rows arrive in the order in
// which they read. The list row adds its TXT_WSZYSTKIE entry without a flag, while the combo row
// has no extra entry.
inline constexpr const char* kRejestryKs = "SELECT rks_Id, rks_Symbol, rks_Nazwa FROM sl_RejestrKsiegowy ORDER BY rks_Symbol";
// The fillers find wbn_Id and wbn_Nazwa by name in whatever the table returns. Further columns do
// no harm, but renaming either of these two breaks the fill at run time, not at compile time.
inline constexpr const char* kWalutaBank = "SELECT * FROM sl_WalutaBank";
// Argument 0 is a bit mask of programs, and a declaration is kept when it shares a bit with
// dw_Programy. For a mask of 4, a value of 6 gives 6 & 4 = 4 and stays, while 3 gives 0 and is
// dropped. DISTINCT folds the rows of a declaration's several versions into one name, which is why
// no id is selected and the fillers using it have no idField.
inline constexpr const char* kWzorceDeklaracji =
    "SELECT DISTINCT dw_DeklNazwa FROM dekl_Wersja WHERE (dw_Programy & ?) > 0 AND dw_Standard IS NOT NULL "
    "ORDER BY dw_DeklNazwa";
// Narrower than kWzorceDeklaracji: a row with dw_Standard 0 passes the NOT NULL test there but
// fails here. It has the same single placeholder and the same column, as it must, because a filler
// has one set of binds and one display for both queries.
inline constexpr const char* kWzorceDeklaracjiStandard =
    "SELECT DISTINCT dw_DeklNazwa FROM dekl_Wersja WHERE (dw_Programy & ?) > 0 AND dw_Standard = 1 ORDER BY dw_DeklNazwa";
// Argument 0 is bound to sp_Rodzaj, while the other two conditions are fixed in the text. Inactive
// components are left out here, whereas CB_FillSkladnikiPlacowe lists them too, with a prefix
// before the name.
inline constexpr const char* kSkladnikNaliczenie =
    "SELECT * FROM plb_Skladnik WHERE sp_Aktywny > 0 AND sp_Typ = 22 AND sp_Rodzaj = ?";
// Argument 0 picks the number type and argument 1 governs the extra entry. The query sets no
// order.
inline constexpr const char* kFormatNumeracji = "SELECT fn_Id, fn_Nazwa FROM sl_FormatNumeracji WHERE fn_TypNumeru = ?";
// td_Domyslna is not displayed, but CB_FillTrescDokumentu goes through the same recordset again
// after the fill to select the text marked as default. Removing the column as unused would break
// that step. With no ORDER BY, it is not fixed which text wins there when several carry the mark.
inline constexpr const char* kTrescDokumentu =
    "SELECT td_Id, td_Opis, td_Domyslna FROM sl_SolvTrescDok WHERE td_TypDokumentu = ?";

// Shared by the list and the combo of employees. Surname comes first to agree with the ORDER BY
// pr_Nazwisko, pr_Imie of both queries, so the lines read in the order they are sorted.
inline constexpr FillerDisplay kSurnameFirst{"%1!ls! %2!ls!", {"pr_Nazwisko", "pr_Imie"}};
// The same layout for the pw_ columns, used by LB_FillWspolnik and CB_FillWspolnik. It is kept
// apart from kSurnameFirst because a display names its columns, and the prefixes differ.
inline constexpr FillerDisplay kPartnerSurnameFirst{"%1!ls! %2!ls!", {"pw_Nazwisko", "pw_Imie"}};

// Arguments are numbered as the exported functions take them after the box.
inline constexpr DictionaryFiller kFillers[] = {
    // -- people, payroll and personnel
    {.name = "CB_FillStawkiAkordowe", .box = CB, .sql = "SELECT sa_Id, sa_Nazwa FROM sl_StawkaAkordowa",
     .idField = "sa_Id", .display = one("sa_Nazwa"), .emptiesOnFailure = true},
    {.name = "LB_FillStawkiAkordowe", .box = LB, .sql = "SELECT sa_Id, sa_Nazwa FROM sl_StawkaAkordowa",
     .idField = "sa_Id", .display = one("sa_Nazwa"), .emptiesOnFailure = true},
    {.name = "CB_FillZestawyAkordowe", .box = CB, .sql = "SELECT za_Id, za_Nazwa FROM sl_ZestawAkordowy",
     .idField = "za_Id", .display = one("za_Nazwa"), .emptiesOnFailure = true},
    {.name = "LB_FillZestawyAkordowe", .box = LB, .sql = "SELECT za_Id, za_Nazwa FROM sl_ZestawAkordowy",
     .idField = "za_Id", .display = one("za_Nazwa"), .emptiesOnFailure = true},
    {.name = "CB_FillStawkiProwizyjne", .box = CB, .sql = "SELECT sp_Id, sp_Nazwa FROM sl_StawkaProwizyjna",
     .idField = "sp_Id", .display = one("sp_Nazwa"), .emptiesOnFailure = true},
    {.name = "LB_FillStawkiProwizyjne", .box = LB, .sql = "SELECT sp_Id, sp_Nazwa FROM sl_StawkaProwizyjna",
     .idField = "sp_Id", .display = one("sp_Nazwa"), .emptiesOnFailure = true},
    {.name = "CB_FillLicznikiNumeracji", .box = CB, .sql = "SELECT ln_Id, ln_Nazwa FROM sl_LicznikNumeracji",
     .idField = "ln_Id", .display = one("ln_Nazwa"), .emptiesOnFailure = true},
    {.name = "LB_FillLicznikiNumeracji", .box = LB, .sql = "SELECT ln_Id, ln_Nazwa FROM sl_LicznikNumeracji",
     .idField = "ln_Id", .display = one("ln_Nazwa"), .emptiesOnFailure = true},
    {.name = "CB_FillUmowaCPZestParam", .box = CB, .sql = "SELECT upz_Id, upz_Nazwa FROM plb_UmowaCP_Parametry_Zestaw",
     .idField = "upz_Id", .display = one("upz_Nazwa"), .extras = {brak(first, 0)}},
    {.name = "LB_FillUmowaCPZestParam", .box = LB, .sql = "SELECT upz_Id, upz_Nazwa FROM plb_UmowaCP_Parametry_Zestaw",
     .idField = "upz_Id", .display = one("upz_Nazwa"), .extras = {brak(first, 0)}},
    {.name = "CB_FillKodPracyOSzczegChar", .box = CB, .sql = "SELECT pch_Id, pch_Tresc FROM sl_PracaSzczegolnyCharakter",
     .idField = "pch_Id", .display = one("pch_Tresc"), .extras = {brak(end)}, .extrasWhen = ExtraWhen::filled},
    {.name = "LB_FillKodPracyOSzczegChar", .box = LB, .sql = "SELECT pch_Id, pch_Tresc FROM sl_PracaSzczegolnyCharakter",
     .idField = "pch_Id", .display = one("pch_Tresc"), .extras = {brak(end)}, .extrasWhen = ExtraWhen::filled},
    {.name = "CB_FillDefinicjeLP", .box = CB, .sql = "SELECT slp_Id, slp_Nazwa FROM plb_SzablonLP", .idField = "slp_Id",
     .display = one("slp_Nazwa"), .extras = {brak(top)}},
    {.name = "CB_FillDzialy", .box = CB, .sql = "SELECT dzi_Id, dzi_Nazwa FROM sl_Dzial", .idField = "dzi_Id",
     .display = one("dzi_Nazwa"), .extras = {any(TXT_DOWOLNY, first, 1), brak(first, 0)}},
    {.name = "LB_FillDzialy", .box = LB, .sql = "SELECT dzi_Id, dzi_Nazwa FROM sl_Dzial", .idField = "dzi_Id",
     .display = one("dzi_Nazwa"), .extras = {any(TXT_DOWOLNY, first, 1), brak(first, 0)}},
    {.name = "CB_FillStanowiska", .box = CB, .sql = "SELECT stn_Id, stn_Nazwa FROM sl_Stanowisko", .idField = "stn_Id",
     .display = one("stn_Nazwa"), .extras = {brak(first, 0)}},
    {.name = "CB_FillCechaKontrahenta", .box = CB, .sql = "SELECT ckh_Id, ckh_Nazwa FROM sl_CechaKh ORDER BY ckh_Nazwa",
     .idField = "ckh_Id", .display = one("ckh_Nazwa"), .extras = {brak(first, 0), any(TXT_DOWOLNA, first, 1)}},
    {.name = "LB_FillCechaKontrahenta", .box = LB, .sql = "SELECT ckh_Id, ckh_Nazwa FROM sl_CechaKh ORDER BY ckh_Nazwa",
     .idField = "ckh_Id", .display = one("ckh_Nazwa"), .extras = {brak(first, 0), any(TXT_DOWOLNA, first, 1)}},
    {.name = "CB_FillCechaTowaru", .box = CB, .sql = "SELECT ctw_Id, ctw_Nazwa FROM sl_CechaTw ORDER BY ctw_Nazwa",
     .idField = "ctw_Id", .display = one("ctw_Nazwa"), .extras = {brak(first, 0), any(TXT_DOWOLNA, first, 1)}},
    {.name = "LB_FillCechaTowaru", .box = LB, .sql = "SELECT ctw_Id, ctw_Nazwa FROM sl_CechaTw ORDER BY ctw_Nazwa",
     .idField = "ctw_Id", .display = one("ctw_Nazwa"), .extras = {any(TXT_DOWOLNA, first, 1), brak(first, 0)}},
    {.name = "CB_FillKalendarz", .box = CB, .sql = "SELECT slk_Id, slk_Nazwa FROM sl_Kalendarz", .idField = "slk_Id",
     .display = one("slk_Nazwa"), .extras = {brak(first, 0), any(TXT_DOWOLNA, first, 1)}},
    {.name = "CB_FillPracownicyPodmiotu", .box = CB, .sql = kPracownicyPodmiotu, .idField = "uz_ID",
     .display = one("uz_NazwiskoImie"), .displayIfFlag = one("uz_ImieNazwisko"), .displayFlag = 0},
    {.name = "LB_FillPracownicyPodmiotu", .box = LB, .sql = kPracownicyPodmiotu, .idField = "uz_ID",
     .display = one("uz_NazwiskoImie"), .displayIfFlag = one("uz_ImieNazwisko"), .displayFlag = 0},
    {.name = "CB_FillWaluty", .box = CB, .sql = kWaluty, .idField = "wl_Id", .display = one("wl_Symbol")},
    {.name = "LB_FillWaluty", .box = LB, .sql = kWaluty, .idField = "wl_Id", .display = one("wl_Symbol")},
    {.name = "CB_FillWalutyNazwa", .box = CB, .sql = kWalutyNazwa, .idField = "wl_Id",
     .display = {"%1!ls! (%2!ls!)", {"wl_Nazwa", "wl_Symbol"}}},
    {.name = "CB_FillRodzajInstytucji", .box = CB, .sql = "SELECT ir_Id, ir_Nazwa FROM is_RodzajInstytucji ORDER BY ir_Id",
     .idField = "ir_Id", .display = one("ir_Nazwa")},
    {.name = "CB_FillKategoria", .box = CB, .sql = kKategoria, .idField = "kat_ID", .display = one("kat_Nazwa"),
     .extras = {brak(top, 0), any(TXT_DOWOLNA, top, 1)}, .selectFirst = true},
    {.name = "LB_FillKategoria", .box = LB, .sql = kKategoria, .idField = "kat_ID", .display = one("kat_Nazwa"),
     .extras = {brak(top, 0), any(TXT_DOWOLNA, top, 1)}, .selectFirst = true},
    {.name = "CB_FillKategoriaDokumentu", .box = CB, .sql = kKategoriaDokumentu, .idField = "kd_Id",
     .display = one("kd_Nazwa"), .extras = {brak(top, 0), any(TXT_DOWOLNA, top, 1)}, .selectFirst = true},
    {.name = "LB_FillKategoriaDokumentu", .box = LB, .sql = kKategoriaDokumentu, .idField = "kd_Id",
     .display = one("kd_Nazwa"), .extras = {brak(top, 0), any(TXT_DOWOLNA, top, 1)}, .selectFirst = true},
    {.name = "CB_FillKategoriaZestawien", .box = CB, .sql = "SELECT * FROM sl_KategoriaZestawien ORDER BY kz_Nazwa",
     .idField = "kz_Id", .display = one("kz_Nazwa")},
    {.name = "CB_FillOpis", .box = CB, .sql = "SELECT sop_Id, sop_Opis FROM sl_Opis ORDER BY sop_Opis",
     .idField = "sop_ID", .display = one("sop_Opis")},
    {.name = "CB_FillPojazd", .box = CB,
     .sql = "SELECT poj_Id, poj_Marka, poj_NrRej FROM poj_Pojazd ORDER BY poj_Marka, poj_NrRej",
     .sqlIfFlag = "SELECT poj_Id, poj_Marka, poj_NrRej FROM poj_Pojazd WHERE poj_Uzywany = 1 ORDER BY poj_Marka, poj_NrRej",
     .sqlFlag = 0, .idField = "poj_Id", .display = {"%1!ls! %2!ls!", {"poj_Marka", "poj_NrRej"}}},
    {.name = "LB_FillPojazd", .box = LB,
     .sql = "SELECT poj_Id, poj_Marka, poj_NrRej FROM poj_Pojazd ORDER BY poj_Marka, poj_NrRej",
     .sqlIfFlag = "SELECT poj_Id, poj_Marka, poj_NrRej FROM poj_Pojazd WHERE poj_Uzywany = 1 ORDER BY poj_Marka, poj_NrRej",
     .sqlFlag = 0, .idField = "poj_Id", .display = {"%1!ls! %2!ls!", {"poj_Marka", "poj_NrRej"}}},
    {.name = "CB_FillTrasaPrzejazdu", .box = CB, .sql = "SELECT sptr_Id, sptr_Trasa FROM sl_PojTrasa ORDER BY sptr_Trasa",
     .idField = "sptr_Id", .display = one("sptr_Trasa")},
    {.name = "CB_FillCelPrzejazdu", .box = CB, .sql = "SELECT spc_Id, spc_Cel FROM sl_PojCel ORDER BY spc_Cel",
     .idField = "spc_Id", .display = one("spc_Cel")},
    {.name = "LB_FillWspolnik", .box = LB,
     .sql = "SELECT pw_Id, pw_Imie, pw_Nazwisko FROM pd_Wspolnik ORDER BY pw_Nazwisko, pw_Imie",
     .sqlIfFlag = "SELECT pw_Id, pw_Imie, pw_Nazwisko FROM pd_Wspolnik WHERE pw_Aktywny = 1 ORDER BY pw_Nazwisko, pw_Imie",
     .sqlFlag = 1, .idField = "pw_Id", .display = kPartnerSurnameFirst, .extras = {any(TXT_WSZYSCY, top, 0)},
     .extrasWhen = ExtraWhen::filled},
    {.name = "LB_FillPracownik", .box = LB, .sql = kPracownik, .idField = "pr_Id", .display = kSurnameFirst,
     .extras = {any(TXT_WSZYSTKIE, top, 0)}, .extrasWhen = ExtraWhen::filled},
    {.name = "CB_FillPracownik", .box = CB, .sql = kPracownik, .sqlIfFlag = kPracownikAktywny, .sqlFlag = 0,
     .idField = "pr_Id", .display = kSurnameFirst},
    {.name = "CB_FillStanCywilny", .box = CB, .sql = "SELECT sc_Id, sc_Stan FROM sl_StanCywilny ORDER BY sc_Stan",
     .idField = "sc_Id", .display = one("sc_Stan")},
    {.name = "CB_FillWojewodztwo", .box = CB, .sql = "SELECT woj_Id, woj_Nazwa FROM sl_Wojewodztwo ORDER BY woj_Nazwa",
     .idField = "woj_Id", .display = one("woj_Nazwa"), .extras = {brak(top, 0)}, .extrasWhen = ExtraWhen::always},
    {.name = "CB_FillPanstwo", .box = CB, .sql = "SELECT pa_Id, pa_Nazwa FROM sl_Panstwo ORDER BY pa_Nazwa",
     .idField = "pa_Id", .display = one("pa_Nazwa"), .extras = {brak(top, 0)}, .extrasWhen = ExtraWhen::always},
    {.name = "CB_FillUprawnienie", .box = CB, .sql = "SELECT upr_Id, upr_Nazwa FROM sl_Uprawnienie ORDER BY upr_Nazwa",
     .idField = "upr_Id", .display = one("upr_Nazwa"), .extras = {brak(top, 0)}, .extrasWhen = ExtraWhen::always},
    {.name = "CB_FillBadanie", .box = CB, .sql = "SELECT bo_Id, bo_Nazwa FROM sl_BadanieOkresowe ORDER BY bo_Nazwa",
     .idField = "bo_Id", .display = one("bo_Nazwa"), .extras = {brak(top, 0)}, .extrasWhen = ExtraWhen::always},
    {.name = "CB_FillKursBHP", .box = CB, .sql = "SELECT kbhp_Id, kbhp_Nazwa FROM sl_KursBHP ORDER BY kbhp_Nazwa",
     .idField = "kbhp_Id", .display = one("kbhp_Nazwa"), .extras = {brak(top, 0)}, .extrasWhen = ExtraWhen::always},
    {.name = "CB_FillGrupaPrac", .box = CB, .sql = kGrupaPrac, .idField = "grp_Id", .display = one("grp_Nazwa"),
     .extras = {brak(top, 0)}, .extrasWhen = ExtraWhen::always},
    {.name = "LB_FillGrupaPrac", .box = LB, .sql = kGrupaPrac, .idField = "grp_Id", .display = one("grp_Nazwa"),
     .extras = {brak(top, 0), any(TXT_DOWOLNA, top, 1)}, .extrasWhen = ExtraWhen::always},
    {.name = "CB_FillPrawoDoEmRe", .box = CB,
     .sql = "SELECT pde_Id, pde_Kod, pde_Opis FROM sl_PrawoDoEmerytury ORDER BY pde_Kod", .idField = "pde_Id",
     .display = codeAndText("pde_Kod", "pde_Opis")},
    {.name = "CB_FillStopienNiepelnosprawnosci", .box = CB,
     .sql = "SELECT stn_Id, stn_Kod, stn_Opis FROM sl_StopienNiepelnosprawnosci ORDER BY stn_Kod", .idField = "stn_Id",
     .display = codeAndText("stn_Kod", "stn_Opis")},
    {.name = "CB_FillStopienNiezdolnosci", .box = CB,
     .sql = "SELECT stnp_Id, stnp_Kod, stnp_Opis FROM sl_StopienNiezdolnosciDoPracy ORDER BY stnp_Kod",
     .idField = "stnp_Id", .display = codeAndText("stnp_Kod", "stnp_Opis")},
    {.name = "CB_FillWyksztalcenie", .box = CB,
     .sql = "SELECT wyk_Id, wyk_Kod, wyk_Opis FROM sl_Wyksztalcenie ORDER BY wyk_Kod", .idField = "wyk_Id",
     .display = codeAndText("wyk_Kod", "wyk_Opis")},
    {.name = "CB_FillKodSwiadczenia", .box = CB,
     .sql = "SELECT ksw_Id, ksw_Kod, ksw_Opis FROM sl_KodSwiadczenia ORDER BY ksw_Kod", .idField = "ksw_Id",
     .display = codeAndText("ksw_Kod", "ksw_Opis")},
    {.name = "CB_FillKodPrzyczynyWyrejestrowania", .box = CB,
     .sql = "SELECT kpw_Id, kpw_Kod, kpw_Opis FROM sl_KodPrzyczynyWyrejestrowania ORDER BY kpw_Kod",
     .idField = "kpw_Id", .display = codeAndText("kpw_Kod", "kpw_Opis")},
    {.name = "CB_FillOddzialNFZ", .box = CB,
     .sql = "SELECT onfz_Id, onfz_Kod, onfz_Opis FROM sl_OddzialNFZ ORDER BY onfz_Kod", .idField = "onfz_Id",
     .display = codeAndText("onfz_Kod", "onfz_Opis")},
    {.name = "CB_FillPokrewienstwo", .box = CB,
     .sql = "SELECT pokr_Id, pokr_Kod, pokr_Opis FROM sl_Pokrewienstwo ORDER BY pokr_Kod", .idField = "pokr_Id",
     .display = codeAndText("pokr_Kod", "pokr_Opis"), .extras = {brak(first)}, .prepareFirst = true},
    {.name = "CB_FillUS", .box = CB,
     .sql = "SELECT is_Id, adr_Nazwa FROM is__Instytucja a INNER JOIN adr__Ewid b ON a.is_Id = b.adr_IdObiektu "
            "WHERE a.is_Rodzaj = 1 AND b.adr_TypAdresu = 5 ORDER BY adr_Nazwa",
     .idField = "is_Id", .display = one("adr_Nazwa")},
    {.name = "CB_FillInstytucje", .box = CB,
     .sql = "SELECT is_Id, adr_Nazwa FROM is__Instytucja a INNER JOIN adr__Ewid b ON a.is_Id = b.adr_IdObiektu "
            "WHERE b.adr_TypAdresu = 5 ORDER BY adr_Nazwa",
     .idField = "is_Id", .display = one("adr_Nazwa"), .extras = {brak(top, 0)}, .extrasWhen = ExtraWhen::always},
    {.name = "CB_FillTypIdentyfikatora", .box = CB,
     .sql = "SELECT tid_Id, tid_Kod, tid_Nazwa FROM sl_TypIdentyfikatora ORDER BY tid_Kod", .idField = "tid_Id",
     .display = codeAndText("tid_Kod", "tid_Nazwa")},
    {.name = "CB_FillTytulUbezpieczenia", .box = CB,
     .sql = "SELECT tu_Id, tu_Kod, tu_Opis FROM sl_TytulUbezpieczenia ORDER BY tu_Kod", .idField = "tu_Id",
     .display = codeAndText("tu_Kod", "tu_Opis")},
    {.name = "CB_FillZawod", .box = CB,
     .sql = "SELECT zw_Id, zw_Kod || ' - ' || zw_Opis AS zw_Nazwa FROM sl_Zawod ORDER BY zw_Kod", .idField = "zw_Id",
     .display = one("zw_Nazwa"), .extras = {brak(end)}, .extrasWhen = ExtraWhen::filled},
    {.name = "CB_FillPowodRozwiazania", .box = CB,
     .sql = "SELECT DISTINCT ucp_PowodRozwiazania AS um_PowodRozwiazania FROM pl_UmowaCP WHERE ucp_PowodRozwiazania <> '' "
            "UNION SELECT DISTINCT up_PowodRozwiazania AS um_PowodRozwiazania FROM pl_UmowaOPrace "
            "WHERE up_PowodRozwiazania <> '' ORDER BY um_PowodRozwiazania",
     .display = one("um_PowodRozwiazania")},
    {.name = "CB_FillSolvPrzycznaRozwiazaniaUmowy", .box = CB, .sql = kPrzyczynaRozwiazania, .idField = "gpru_Id",
     .display = {"%2!ls! - %1!ls!", {"gpru_Nazwa", "gpru_Kod"}}, .extras = {brak(top, 0)},
     .extrasWhen = ExtraWhen::filled},
    {.name = "LB_FillSolvPrzycznaRozwiazaniaUmowy", .box = LB, .sql = kPrzyczynaRozwiazania,
     .display = {"%2!ls! - %1!ls!", {"gpru_Nazwa", "gpru_Kod"}}, .extras = {brak(top, 0)},
     .extrasWhen = ExtraWhen::filled},
    {.name = "CB_FillSzablonyRachunkow", .box = CB, .sql = "SELECT sr_Id, sr_Nazwa FROM sl_SzablonRachunku ORDER BY sr_Nazwa",
     .idField = "sr_Id", .display = one("sr_Nazwa")},
    {.name = "LB_FillSzablonyUmowCP", .box = LB,
     .sql = "SELECT sucp_Id, sucp_Nazwa FROM sl_SzablonUmowyCP ORDER BY sucp_Nazwa", .idField = "sucp_Id",
     .display = one("sucp_Nazwa")},
    {.name = "CB_FillOpisyAbsencji", .box = CB, .sql = "SELECT oa_Id, oa_Nazwa FROM sl_OpisAbsencji ORDER BY oa_Nazwa",
     .idField = "oa_Id", .display = one("oa_Nazwa"), .appends = true},
    {.name = "CB_FillSkladnikiPlacowe", .box = CB,
     .sql = "SELECT sp_Id, CASE WHEN sp_Aktywny > 0 THEN sp_Nazwa ELSE '(nieaktywny) ' || sp_Nazwa END AS sp_Nazwa "
            "FROM plb_Skladnik ORDER BY sp_Aktywny DESC, sp_Nazwa ASC",
     .idField = "sp_Id", .display = one("sp_Nazwa")},

    // -- stock, trade, cash, fixed assets and bookkeeping
    {.name = "LB_FillMagazyn", .box = LB, .sql = kMagazyn, .idField = "mag_Id",
     .display = codeAndText("mag_Symbol", "mag_Nazwa")},
    {.name = "CB_FillMagazyn", .box = CB, .sql = kMagazyn, .idField = "mag_Id",
     .display = codeAndText("mag_Symbol", "mag_Nazwa"), .extras = {any(TXT_DOWOLNY, top, 0)}},
    {.name = "CB_FillMagazynNull", .box = CB, .sql = kMagazyn, .idField = "mag_Id",
     .display = codeAndText("mag_Symbol", "mag_Nazwa"), .extras = {any(TXT_DOWOLNY, top, 0, NO_IDENT)}},
    {.name = "LB_FillKasa", .box = LB, .sql = kKasa, .idField = "ks_Id", .display = codeAndText("ks_Symbol", "ks_Nazwa")},
    {.name = "CB_FillKasa", .box = CB, .sql = kKasa, .idField = "ks_Id", .display = codeAndText("ks_Symbol", "ks_Nazwa")},
    {.name = "CB_FillRodzajHomeBankingu", .box = CB, .sql = "SELECT hb_Id, hb_Nazwa FROM dks_HomeBanking ORDER BY hb_Nazwa",
     .idField = "hb_Id", .display = one("hb_Nazwa")},
    {.name = "LB_FillStawkiRyczaltu", .box = LB, .sql = kStawkiRyczaltu, .idField = "str_ID", .display = one("str_Nazwa"),
     .extras = {brak(top, 0)}, .extrasWhen = ExtraWhen::filled},
    {.name = "CB_FillStawkiRyczaltu", .box = CB, .sql = kStawkiRyczaltu, .idField = "str_ID", .display = one("str_Nazwa"),
     .extras = {brak(top, 0)}, .extrasWhen = ExtraWhen::filled},
    {.name = "CB_FillTypWplaty", .box = CB,
     .sql = "SELECT wpt_Id, wpt_Symbol, wpt_Nazwa FROM sl_TypWplaty ORDER BY wpt_Symbol", .idField = "wpt_Id",
     .display = codeAndText("wpt_Symbol", "wpt_Nazwa")},
    {.name = "CB_FillTypWindykacji", .box = CB,
     .sql = "SELECT wt_Id, wt_Nazwa FROM nz_TypZdarzeniaWindykacyjnego WHERE wt_Ponaglenie > 0",
     .sqlIfFlag = "SELECT wt_Id, wt_Nazwa FROM nz_TypZdarzeniaWindykacyjnego", .sqlFlag = 0, .idField = "wt_Id",
     .display = one("wt_Nazwa")},
    {.name = "CB_FillRodzajOdliczenia", .box = CB, .sql = "SELECT * FROM sl_RodzajOdliczenia ORDER BY rod_Numer",
     .idField = "rod_Id", .display = {"%1!ld! - %2!ls!", {"rod_Numer", "rod_Nazwa"}}},
    {.name = "CB_FillRodzajObnizki", .box = CB, .sql = "SELECT * FROM sl_RodzajObnizki ORDER BY rob_Numer",
     .idField = "rob_Id", .display = {"%1!ld! - %2!ls!", {"rob_Numer", "rob_Nazwa"}}},
    {.name = "LB_FillGrupaTowaru", .box = LB, .sql = kGrupaTowaru, .idField = "grt_Id", .display = one("grt_Nazwa"),
     .extras = {brak(top, 0), any(TXT_DOWOLNA, top, 1)}},
    {.name = "CB_FillGrupaTowaru", .box = CB, .sql = kGrupaTowaru, .idField = "grt_Id", .display = one("grt_Nazwa"),
     .extras = {brak(top, 0), any(TXT_DOWOLNA, top, 1)}},
    {.name = "CB_FillGrupaTowaru4Promocja", .box = CB, .sql = kGrupaTowaru, .idField = "grt_Id",
     .display = one("grt_Nazwa"), .extras = {any(TXT_DOWOLNA, top, 0, NO_IDENT)}},
    {.name = "LB_FillGrupaKontrahenta", .box = LB, .sql = kGrupaKontrahenta, .idField = "grk_Id",
     .display = one("grk_Nazwa"), .extras = {brak(top, 0), any(TXT_DOWOLNA, top, 1)}},
    {.name = "CB_FillGrupaKontrahenta", .box = CB, .sql = kGrupaKontrahenta, .idField = "grk_Id",
     .display = one("grk_Nazwa"), .extras = {brak(top, 0), any(TXT_DOWOLNA, top, 1)}},
    {.name = "CB_FillGrupaKontrahenta4Promocja", .box = CB, .sql = kGrupaKontrahenta, .idField = "grk_Id",
     .display = one("grk_Nazwa"), .extras = {any(TXT_DOWOLNA, top, 0, NO_IDENT)}},
    {.name = "LB_FillST", .box = LB, .sql = "SELECT st_Id, st_Nazwa, st_NrInw FROM st_SrodekTrwaly ORDER BY st_Nazwa",
     .idField = "st_Id", .display = {"%1!ls! (%2!ls!)", {"st_Nazwa", "st_NrInw"}}, .extras = {any(TXT_WSZYSTKIE, top)}},
    {.name = "CB_FillMPK", .box = CB, .sql = "SELECT stm_Id, stm_Nazwa FROM st_MPK ORDER BY stm_Nazwa",
     .idField = "stm_Id", .display = one("stm_Nazwa")},
    {.name = "CB_FillUzytkownicyST", .box = CB,
     .sql = "SELECT DISTINCT sto_Uzytkownik FROM st_Operacja WHERE sto_Uzytkownik <> '' ORDER BY sto_Uzytkownik",
     .display = one("sto_Uzytkownik")},
    {.name = "LB_FillRejestryKs", .box = LB, .sql = kRejestryKs, .idField = "rks_Id",
     .display = codeAndText("rks_Symbol", "rks_Nazwa"), .extras = {any(TXT_WSZYSTKIE, top)},
     .extrasWhen = ExtraWhen::always},
    {.name = "CB_FillRejestryKs", .box = CB, .sql = kRejestryKs, .idField = "rks_Id",
     .display = codeAndText("rks_Symbol", "rks_Nazwa")},
    {.name = "CB_FillWalutaBank", .box = CB, .sql = kWalutaBank, .idField = "wbn_Id", .display = one("wbn_Nazwa")},
    {.name = "LB_FillWalutaBank", .box = LB, .sql = kWalutaBank, .idField = "wbn_Id", .display = one("wbn_Nazwa"),
     .extras = {any(TXT_DOWOLNY, top, 0)}, .extrasWhen = ExtraWhen::always},
    {.name = "CB_FillKartotekiPowiazane", .box = CB, .sql = "SELECT * FROM pk_Kartoteka", .idField = "kw_Id",
     .display = one("kw_Nazwa")},
    {.name = "CB_FillStawkiVAT", .box = CB, .sql = "SELECT vat_Id, vat_Nazwa FROM sl_StawkaVAT ORDER BY vat_Pozycja",
     .idField = "vat_Id", .display = one("vat_Nazwa")},
    {.name = "CB_FillKodRodzajuTransakcji", .box = CB, .sql = "SELECT krt_Kod, krt_Nazwa FROM sl_KodRodzajuTransakcji",
     .idField = "krt_Kod", .display = {"%1!ld! - %2!ls!", {"krt_Kod", "krt_Nazwa"}}},
    {.name = "CB_FillKrajPochodzenia", .box = CB,
     .sql = "SELECT krp_Id, krp_Kod, krp_Nazwa FROM sl_KrajPochodzenia ORDER BY krp_Nazwa", .idField = "krp_Id",
     .display = codeAndText("krp_Kod", "krp_Nazwa"), .extras = {brak(top, 0)}, .extrasWhen = ExtraWhen::always},
    {.name = "CB_FillUrzadCelny", .box = CB, .sql = "SELECT suc_Id, suc_Kod, suc_Opis FROM sl_UrzadCelny ORDER BY suc_Opis",
     .idField = "suc_Id", .display = codeAndText("suc_Kod", "suc_Opis")},
    {.name = "CB_FillOpisyPozycji", .box = CB,
     .sql = "SELECT DISTINCT dko_Opis FROM dkr_Pozycja WHERE dko_Opis <> ''\n"
            "UNION\nSELECT DISTINCT dkpp_Opis FROM dkr_PieczecKsiegowaPozycja WHERE dkpp_Opis <> ''\n"
            "UNION\nSELECT DISTINCT sid_OpisUzytkownika FROM im_SchematImportuPozDekretu WHERE sid_OpisUzytkownika <> ''\n",
     .display = one("dko_Opis"), .emptiesOnFailure = true},
    {.name = "LB_FillCtxGrupy", .box = LB, .sql = "SELECT ctg_Id, ctg_Nazwa FROM ctx_Grupa ORDER BY ctg_Nazwa",
     .idField = "ctg_Id", .display = one("ctg_Nazwa")},
    {.name = "CB_FillTrescOperacji", .box = CB, .sql = "SELECT sltr_Id, sltr_Tresc FROM sl_Tresc ORDER BY sltr_Tresc",
     .idField = "sltr_Id", .display = one("sltr_Tresc"), .emptiesOnFailure = true},

    // -- company, declarations, devices and documents
    {.name = "LB_FillPracownicyKontrahenta", .box = LB, .sql = kPracownicyKontrahenta, .binds = {0, -1, -1},
     .idField = "pk_ID", .display = {"%1!ls! %2!ls!", {"pk_Nazwisko", "pk_Imie"}},
     .displayIfFlag = {"%1!ls! %2!ls!", {"pk_Imie", "pk_Nazwisko"}}, .displayFlag = 1},
    {.name = "CB_FillPracownicyKontrahenta", .box = CB, .sql = kPracownicyKontrahenta, .binds = {0, -1, -1},
     .idField = "pk_ID", .display = {"%1!ls! %2!ls!", {"pk_Nazwisko", "pk_Imie"}},
     .displayIfFlag = {"%1!ls! %2!ls!", {"pk_Imie", "pk_Nazwisko"}}, .displayFlag = 1},
    {.name = "LB_FillEwidVAT", .box = LB, .sql = kEwidVAT, .binds = {0, -1, -1}, .idField = "te_ID",
     .display = one("te_Nazwa"), .extras = {brak(top, 1)}, .extrasWhen = ExtraWhen::filled},
    {.name = "CB_FillEwidVAT", .box = CB, .sql = kEwidVAT, .binds = {0, -1, -1}, .idField = "te_ID",
     .display = one("te_Nazwa"), .extras = {brak(top, 1)}, .extrasWhen = ExtraWhen::filled},
    {.name = "CB_FillWzorceDeklaracji", .box = CB, .sql = kWzorceDeklaracji, .sqlIfFlag = kWzorceDeklaracjiStandard,
     .sqlFlag = 1, .binds = {0, -1, -1}, .display = one("dw_DeklNazwa")},
    {.name = "LB_FillWzorceDeklaracji", .box = LB, .sql = kWzorceDeklaracji, .sqlIfFlag = kWzorceDeklaracjiStandard,
     .sqlFlag = 1, .binds = {0, -1, -1}, .display = one("dw_DeklNazwa")},
    {.name = "CB_FillWersjeDeklaracji", .box = CB,
     .sql = "SELECT dw_Id, dw_DeklNazwa, dw_Wersja, dw_WersjaOryg, dw_WaznaOd, dw_WaznaDo FROM dekl_Wersja "
            "WHERE (CAST(? AS varchar) IS NULL OR dw_DeklNazwa = ?) AND (dw_Programy & ?) > 0 "
            "AND dw_Standard IS NOT NULL ORDER BY dw_Wersja DESC",
     .sqlIfFlag = "SELECT dw_Id, dw_DeklNazwa, dw_Wersja, dw_WersjaOryg, dw_WaznaOd, dw_WaznaDo FROM dekl_Wersja "
                  "WHERE (CAST(? AS varchar) IS NULL OR dw_DeklNazwa = ?) AND (dw_Programy & ?) > 0 "
                  "AND dw_Standard = 1 ORDER BY dw_Wersja DESC",
     .sqlFlag = 2, .binds = {0, 0, 1}, .idField = "dw_Id",
     .display = {"%1!ls!(%2!ld!) (%3!ls! - %4!ls!)", {"dw_DeklNazwa", "dw_WersjaOryg", "dw_WaznaOd", "dw_WaznaDo"}}},
    {.name = "CB_FillDrukarkiFiskalne", .box = CB,
     .sql = "SELECT k.uko_Id, k.uko_Nazwa, k.uko_Komputer FROM uf_Sterownik s\n"
            "JOIN uf_Urzadzenie u ON s.ust_Id = u.uur_IdSterownik\n"
            "JOIN uf_Konfiguracja k ON u.uur_Id = k.uko_IdUrzadzenie\n"
            "WHERE k.uko_Usunieta != 1 AND s.ust_Typ = 2\nAND (s.ust_Stanowisko = ? OR k.uko_Siec = 1)",
     .binds = {0, -1, -1}, .idField = "uko_id", .display = {"%1!ls! (%2!ls!)", {"uko_Nazwa", "uko_Komputer"}}},
    {.name = "CB_FillKasyFiskalne", .box = CB,
     .sql = "SELECT k.uko_Id, k.uko_Nazwa, k.uko_Komputer FROM uf_Sterownik s\n"
            "JOIN uf_Urzadzenie u ON s.ust_Id = u.uur_IdSterownik\n"
            "JOIN uf_Konfiguracja k ON u.uur_Id = k.uko_IdUrzadzenie\n"
            "WHERE (k.uko_Usunieta != 1 OR k.uko_Id = ?) AND s.ust_Typ = 1\n"
            "AND (s.ust_Stanowisko = ? OR k.uko_Siec = 1)",
     .binds = {0, 1, -1}, .idField = "uko_id", .display = {"%1!ls! (%2!ls!)", {"uko_Nazwa", "uko_Komputer"}}},
    {.name = "CB_FillNaglowkiWydrukow", .box = CB,
     .sql = "SELECT wngl_Id, wngl_Nazwa FROM wy_Naglowek WHERE wngl_TypNaglowka = ?", .binds = {0, -1, -1},
     .idField = "wngl_id", .display = one("wngl_Nazwa"), .extras = {brak(top)}},
    {.name = "LB_FillSzablonyUmowOPrace", .box = LB,
     .sql = "SELECT sup_Id, sup_Nazwa FROM sl_SzablonUmowyOPrace WHERE sup_Rodzaj = ? ORDER BY sup_Nazwa",
     .binds = {0, -1, -1}, .idField = "sup_Id", .display = one("sup_Nazwa")},
    {.name = "CB_FillPdmKasyGotowkowe", .box = CB, .sql = "SELECT ks_Id, ks_Symbol, ks_Nazwa FROM dks_Kasa WHERE ks_Id <> ?",
     .binds = {0, -1, -1}, .idField = "ks_Id", .display = {"%1!ls! %2!ls!", {"ks_Symbol", "ks_Nazwa"}},
     .emptiesOnFailure = true},
    {.name = "CB_FillPdmRachunkiBankowe", .box = CB,
     .sql = "SELECT rb_Id, rb_Numer, rb_Nazwa FROM rb__RachBankowy WHERE rb_TypObiektu = 0 AND rb_Status = 'N' "
            "AND rb_Id <> ?",
     .binds = {0, -1, -1}, .idField = "rb_Id", .display = {"%1!ls! %2!ls!", {"rb_Nazwa", "rb_Numer"}},
     .emptiesOnFailure = true},
    {.name = "CB_FillPracRachunkiBankowe", .box = CB,
     .sql = "SELECT rb_Id, rb_Nazwa, rb_Numer FROM rb__RachBankowy WHERE rb_TypObiektu = 2 AND rb_Status <> 'U' "
            "AND rb_IdObiektu = ?",
     .binds = {0, -1, -1}, .idField = "rb_Id", .display = {"%1!ls! %2!ls!", {"rb_Nazwa", "rb_Numer"}},
     .extras = {brak(top, 1)}, .extrasWhen = ExtraWhen::filled, .emptiesOnFailure = true},
    {.name = "CB_FillSkladnikNaliczeniePotracenie", .box = CB, .sql = kSkladnikNaliczenie, .binds = {0, -1, -1},
     .idField = "sp_Id", .display = one("sp_Nazwa"), .emptiesOnFailure = true},
    {.name = "LB_FillSkladnikNaliczeniePotracenie", .box = LB, .sql = kSkladnikNaliczenie, .binds = {0, -1, -1},
     .idField = "sp_Id", .display = one("sp_Nazwa"), .emptiesOnFailure = true},
    {.name = "CB_FillWariantRZS", .box = CB, .sql = "SELECT sf_Id, sf_Nazwa FROM sf_Sprawozdanie WHERE sf_Typ = 2",
     .idField = "sf_Id", .display = one("sf_Nazwa")},
    {.name = "CB_FillWariantPP", .box = CB, .sql = "SELECT sf_Id, sf_Nazwa FROM sf_Sprawozdanie WHERE sf_Typ = 3",
     .idField = "sf_Id", .display = one("sf_Nazwa")},
    {.name = "LB_FillFormatNumeracji", .box = LB, .sql = kFormatNumeracji, .binds = {0, -1, -1}, .idField = "fn_Id",
     .display = one("fn_Nazwa"), .extras = {brak(first, 1)}, .appends = true, .prepareFirst = true},
    {.name = "CB_FillFormatNumeracji", .box = CB, .sql = kFormatNumeracji, .binds = {0, -1, -1}, .idField = "fn_Id",
     .display = one("fn_Nazwa"), .extras = {brak(first, 1)}, .appends = true, .prepareFirst = true},
    {.name = "LB_FillTrescDokumentu", .box = LB, .sql = kTrescDokumentu, .binds = {0, -1, -1}, .idField = "td_Id",
     .display = one("td_Opis"), .extras = {brak(first, 1)}, .appends = true, .prepareFirst = true},
    {.name = "CB_FillTrescDokumentu", .box = CB, .sql = kTrescDokumentu, .binds = {0, -1, -1}, .idField = "td_Id",
     .display = one("td_Opis"), .extras = {brak(first, 1)}, .appends = true, .prepareFirst = true},
    {.name = "CB_FillWspolnik", .box = CB,
     .sql = "SELECT pw_Id, pw_Imie, pw_Nazwisko FROM pd_Wspolnik WHERE pw_Aktywny = 1 OR pw_Id = ? "
            "ORDER BY pw_Nazwisko, pw_Imie",
     .binds = {0, -1, -1}, .idField = "pw_Id", .display = kPartnerSurnameFirst},
};

// The row of an exported name; a name without a row does not compile.
consteval const DictionaryFiller& member(std::string_view name)
{
    // The search runs entirely in the compiler, so the length of the table costs a caller nothing
    // at run time. The first match wins, which means a second row with the same name would be
    // ignored without any message. The reference returned stays valid for the whole program, since
    // kFillers has static storage.
    for (const DictionaryFiller& filler : kFillers)
        if (filler.name == name)
            return filler;
    // Never thrown at run time: a consteval call that reaches a throw is not a constant
    // expression, so the compiler rejects it. A misspelt name therefore stops the build at the
    // line that calls member().
    throw "no dictionary filler of that name";
}


// Wraps a long as a 32-bit integer variant, the width at which this code also reads ids back,
// through VT_I4.
inline com::Variant number(long value)
{
    // The cast names the exact type, so the variant's constructor is not chosen by how wide long
    // is on the platform. The value has to fit in 32 bits, because higher bits would be cut off.
    return com::Variant(static_cast<std::int32_t>(value));
}

// Opens the row's query and fills the box in one call, for fillers that need nothing in between.
// The arguments must stand in the order the row's flags and binds expect, as in
// CB_FillDrukarkiFiskalne, where the workstation name is argument 0. A row that uses no arguments
// can leave the list out.
inline int run(const DictionaryFiller& filler, const ConnectionPtr& connection, CFlgDataExchange& dx, int id,
        std::initializer_list<com::Variant> args = {})
{
    // The arguments are handed on by pointer and count. The array behind a braced list lives until
    // the caller's full expression ends, so it outlasts this call.
    return RunDictionaryFiller(filler, connection, dx, id, FillerArgs(args.begin(), args.size()));
}

// Overload for callers that hold the control's id as a UINT. Since int and UINT are both accepted,
// an id of type long fits neither better and makes the call ambiguous, so such a caller has to
// cast first.
inline int run(const DictionaryFiller& filler, const ConnectionPtr& connection, CFlgDataExchange& dx, UINT id,
        std::initializer_list<com::Variant> args = {})
{
    // The cast to int selects the other overload. Without it this function would call itself
    // without end.
    return run(filler, connection, dx, static_cast<int>(id), args);
}

// Runs just the query and leaves the box alone, for a filler that has to look at the rows itself.
// The failure of the query comes back as an HRESULT, so test it with FAILED before touching the
// recordset.
inline HRESULT open(const DictionaryFiller& filler, const ConnectionPtr& connection, RecordsetPtr& recordset,
             std::initializer_list<com::Variant> args = {})
{
    // Pass the same arguments again when the rows go on to FillDictionaryRows, as
    // CB_FillKasyFiskalne and CB_FillTrescDokumentu do with their args array. The display and the
    // extra entries are governed by positions in the same list as the query's binds.
    return OpenFillerQuery(filler, connection, recordset, FillerArgs(args.begin(), args.size()));
}

// A program mask of 0 or below stands for every program.
inline com::Variant programMask(long programs)
{
    // The declaration queries test (dw_Programy & ?) > 0, and a mask of 0 would match no row at
    // all. 0x7FFFFFFF sets the 31 bits below the sign, so it meets any positive dw_Programy: a
    // value of 8 gives 8 and is kept. A declaration whose dw_Programy is 0 stays out even then. It
    // is also the largest value that number() can carry unchanged.
    return number(programs > 0 ? programs : 0x7FFFFFFF);
}

} // namespace qx::controls::dictfill
