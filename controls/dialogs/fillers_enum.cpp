// The fillers of fixed enumerations: each puts a constant table of texts with their identifiers into
// a combo or list box, the identifier as the item data.
#include "controls/dialogs/fillers_enum.h"

#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/listcontrol.h"

#include <iterator>
#include <optional>
#include <span>

namespace qx::controls {

namespace {

// Whether the box is cleared before the rows go in. A filler that appends leaves the clearing to
// its caller; called twice on the same box, it lists its rows twice.
enum class Emptying { empties, appends };

// The common path of the fixed tables: it turns the span, the emptying and the optional identifier
// into the plain arguments of CB_Fill or LB_Fill and hands their result back. leftOut names one
// identifier to skip; without it the whole table is passed on with nothing excluded. An identifier
// of 0 can be left out too, as "none" is nullopt and not 0.
int fillEnumeration(ListKind kind, CFlgDataExchange& dx, int id, std::span<const LBEntry> rows, Emptying emptying,
                    std::optional<std::int32_t> leftOut = std::nullopt)
{
    const int reset = emptying == Emptying::empties ? 1 : 0;
    // The pointer leads into this call's own copy of leftOut, which lives until the fill returns;
    // the count passed beside it is 1 with an identifier and 0 with the null pointer.
    const std::int32_t* excluded = leftOut ? &*leftOut : nullptr;
    const int count = static_cast<int>(rows.size());
    return kind == ListKind::combo ? CB_Fill(dx, id, rows.data(), count, reset, excluded, leftOut ? 1 : 0)
                                   : LB_Fill(dx, id, rows.data(), count, reset, excluded, leftOut ? 1 : 0);
}

// The identifier a flag argument leaves out when it is clear.
std::optional<std::int32_t> leftOutUnless(int flag, std::int32_t id)
{
    // A non-zero flag leaves nothing out. With flag 0 and id 3 the answer is 3, and
    // fillEnumeration drops the row with that identifier.
    return flag ? std::nullopt : std::optional<std::int32_t>(id);
}

// "(wszystkie)" first when asked, then the rows.
int fillWithAllFirst(ListKind kind, CFlgDataExchange& dx, int id, std::span<const LBEntry> rows, int addAll)
{
    // The box is emptied here and not by fillEnumeration: the entry for all has to stand above the
    // rows, and an emptying fill after it would remove it.
    const bool emptied = kind == ListKind::combo ? CB_ResetContent(dx, static_cast<UINT>(id))
                                                 : LB_ResetContent(dx, static_cast<UINT>(id));
    // Nothing is added to a box that could not be emptied.
    if (!emptied)
        return 0;
    // The result of adding this entry is not looked at; the answer is that of the rows alone.
    if (addAll)
        kind == ListKind::combo ? CB_AddEmpty(dx, id, TXT_WSZYSTKIE, ANY_IDENT) : LB_AddEmpty(dx, id, TXT_WSZYSTKIE, ANY_IDENT);
    return fillEnumeration(kind, dx, id, rows, Emptying::appends);
}

// Identifier 3 is the row that CB_FillTypOdsetkow and LB_FillTypOdsetkow leave out when
// allowAmount is 0; renumbering it means changing both calls.
constexpr LBEntry kTypOdsetkow[] = {{1, "ustawowe"}, {2, "własne"}, {3, "kwotowe"}};
// Identifier 2, the employee row, is written as a number into CB_FillTypyFirm and LB_FillTypyFirm
// as the one to leave out.
constexpr LBEntry kTypyFirm[] = {{1, "Kontrahenta"}, {2, "Pracownika"}, {3, "Instytucji"}};
constexpr LBEntry kStatusRozrachunku[] = {{1, "ściągalny"}, {2, "nieściągalny"}};
// The count starts at 0 here, while kStatusRozrachunku starts at 1: item data 0 is a real choice
// and cannot serve as a mark for nothing selected.
constexpr LBEntry kRodzajKursuWaluty[] = {{0, "zakupu"}, {1, "średni"}, {2, "sprzedaży"}};
constexpr LBEntry kStatusOpBankowej[] = {{1, "do uzgodnienia"}, {2, "uzgodniona"}, {3, "niezgodna"}};
constexpr LBEntry kPojazdUzywanyJako[] = {{0, "Pojazd firmowy"}, {1, "Pojazd pracownika"}, {2, "Pojazd wspólnika"}};
// The table order is not that of the identifiers: the first row carries 2 and the second carries
// 1. A caller has to go by the item data, never by the position.
constexpr LBEntry kOperator[] = {{2, "większa niż"}, {1, "równa"}, {3, "mniejsza niż"}};
// Identifier 0 is the row for all kinds, left out by CB_FillRodzajZakVAT when allowAll is 0; the
// filter table kRodzajZakVATFilter keeps the same numbers and adds -2.
constexpr LBEntry kRodzajZakVAT[] = {{0, "Wszystkie"}, {1, "Inwestycyjne"}, {2, "Zaopatrzeniowe"}, {3, "Kosztowe"}};
constexpr LBEntry kSposobOdlVAT[] = {{0, "całkowite"}, {1, "proporcjonalne"}, {2, "bez odliczenia"}};
constexpr LBEntry kInfoPrzekrPodstPrzekazal[] = {
    {0, "0 - Limit nie został przekroczony"}, {1, "1 - Ubezpieczony"}, {2, "2 - Płatnik składek"}, {3, "3 - ZUS"}
};
// LB_FillKpirRodzaje leaves out the row whose identifier equals ANY_IDENT, so the -2 written here
// has to agree with that constant for allowAny to work.
constexpr LBEntry kKpirRodzaje[] = {
    {-2, TXT_WSZYSTKIE}, {0, "przychód"}, {1, "sprzedaż nieudokumentowana"}, {2, "wydatek"}
};
// The identifiers have gaps (nothing for 1, 2, 4, 5 and 6), so they cannot be computed from the
// position: the fourth row carries 7. The -2 row is the one allowAny switches.
constexpr LBEntry kKpirZrodla[] = {
    {-2, TXT_DOWOLNY}, {0, "(niezwiązany)"}, {3, "związany z ewidencjami VAT"},
    {7, "związany z eksploatacją pojazdów"}, {8, "związany z remanentami"}, {9, "związany z amortyzacją"},
    {10, "związany ze składkami wspólników"}
};
// The first three rows of kKpirRodzaje, without the expense; a change of those texts or numbers
// belongs in both tables.
constexpr LBEntry kPrzRodzaje[] = {{-2, TXT_WSZYSTKIE}, {0, "przychód"}, {1, "sprzedaż nieudokumentowana"}};
// Two rows speak of everything and differ by number: -2 is the filter's own entry for any kind, 0
// is the kind that kRodzajZakVAT lists as "Wszystkie".
constexpr LBEntry kRodzajZakVATFilter[] = {
    {-2, TXT_DOWOLNY}, {0, "wszystkie"}, {1, "inwestycyjne"}, {2, "zaopatrzeniowe"}, {3, "kosztowe"}
};
constexpr LBEntry kOOSposobyOdliczania[] = {{0, "miesięcznie"}, {1, "rocznie"}};
// kOOSposobyOdliczania with the entry for all in front; the numbers 0 and 1 mean the same in both.
constexpr LBEntry kOOSposobyOdliczaniaFilter[] = {{-2, TXT_WSZYSTKIE}, {0, "miesięcznie"}, {1, "rocznie"}};
constexpr LBEntry kOdDoRodzaje[] = {{-2, TXT_WSZYSTKIE}, {0, "odliczenie"}, {1, "doliczenie"}};
constexpr LBEntry kSposobPodzialuKwoty[] = {{0, "cała dla każdego wspólnika"}, {1, "proporcjonalnie według udziałów"}};
// The net price comes first although its number is 1, so position and identifier are opposite: the
// first row gives 1, the second gives 0.
constexpr LBEntry kRodzajCeny[] = {{1, "netto"}, {0, "brutto"}};
// A list of one: the box offers a single method, with 0 as its identifier.
constexpr LBEntry kSposobLiczeniaVAT[] = {{0, "od sum obrotów w poszczególnych stawkach"}};
constexpr LBEntry kKontrolaWartosciDokumentu[] = {{0, "(wyłączona)"}, {1, "ostrzeżenie"}, {2, "blokada zapisu"}};
constexpr LBEntry kProgiKontroliWartosci[] = {
    {0, "wartość netto mniejsza niż"}, {1, "wartość brutto mniejsza niż"}, {2, "wartość netto w stawce mniejsza niż"}
};
constexpr LBEntry kSposobSortowaniaPozycji[] = {
    {0, "(brak sortowania)"}, {1, "wg nazwy towaru"}, {2, "wg symbolu towaru"}
};
constexpr LBEntry kRodzajRR[] = {{0, "nie dotyczy"}, {1, "zwrot VAT"}, {2, "bez zwrotu VAT"}};
// The first identifier is the smallest 32-bit signed value, which sets it apart from the small
// positive numbers of the real choices. Compare it as a signed number: as unsigned it reads
// 2147483648.
constexpr LBEntry kRodzajKsiegowosci[] = {
    {-2147483648, "(nieokreślona)"}, {1, "Księga przychodów i rozchodów"}, {2, "Podatek zryczałtowany"}
};
constexpr LBEntry kRodzajeDostawcow[] = {{0, "Domyślny dostawca"}};
constexpr LBEntry kTypRabatuDlaPozycji[] = {{0, "kontrahenta"}, {1, "towaru"}};
constexpr LBEntry kRodzajeWNIP[] = {
    {0, "koszty zakończonych prac rozwojowych"}, {1, "wartość firmy"}, {2, "inne wartości niematerialne i prawne"},
    {3, "zaliczki na wartości niematerialne i prawne"}
};
constexpr LBEntry kSposobyNabyciaST[] = {
    {0, "zakup"}, {1, "wytworzenie"}, {2, "dzierżawa"}, {3, "nieodpłatne przyjecie"}, {4, "aport"},
    {5, "ujawnienie nadwyżki"}
};
constexpr LBEntry kStatusTowaru[] = {{-2, TXT_DOWOLNY}, {0, "aktywny"}, {1, "nieaktywny"}};
// The identifiers double from row to row (1, 2, 4, 8) instead of counting up.
// kRodzajTowaruBezUslug repeats the table without 2, so a new kind has to be added to both unless
// it is a service.
constexpr LBEntry kRodzajTowaru[] = {{-2, TXT_WSZYSTKIE}, {1, "towar"}, {2, "usługa"}, {4, "opakowanie"}, {8, "komplet"}};
constexpr LBEntry kRodzajTowaruBezUslug[] = {{-2, TXT_WSZYSTKIE}, {1, "towar"}, {4, "opakowanie"}, {8, "komplet"}};
// There is no row for 2: the numbers go from 1 to 3.
constexpr LBEntry kStatusyDkr[] = {{-2, TXT_WSZYSTKIE}, {1, "niezaksięgowane"}, {3, "zaksięgowane"}};
// The row with identifier 7 stands ahead of 5, and 6 is not listed.
constexpr LBEntry kPochodzenieDkr[] = {
    {-2, TXT_DOWOLNE}, {0, "dekrety wprowadzone ręcznie"}, {1, "dokumenty Dravu QX"},
    {2, "operacje na środkach trwałych"}, {3, "dokumenty kasowe"}, {4, "operacje bankowe"},
    {7, "dokumenty kompensacyjne"}, {5, "dokumenty płacowe"}
};
constexpr LBEntry kTypyWzorcaDkr[] = {
    {-2, TXT_WSZYSTKIE}, {0, "wzorzec - konta bez kwot"}, {1, "wzorzec - konta z kwotami"}
};
constexpr LBEntry kPowiazanieDkrVAT[] = {{0, "(brak)"}, {3, "sprzedaż"}, {6, "zakup"}};
// The identifier is the number of months to move forward, 0 for the current one and 6 at most, so
// it can be added to the month as it is.
constexpr LBEntry kMiesiacOdliczenia[] = {
    {0, "(bieżący)"}, {1, "następny (+1 miesiąc)"}, {2, "następny (+2 miesiące)"}, {3, "następny (+3 miesiące)"},
    {4, "następny (+4 miesiące)"}, {5, "następny (+5 miesięcy)"}, {6, "następny (+6 miesięcy)"}
};
constexpr LBEntry kKontrolaBilansowania[] = {
    {0, "bilansowanie całości dekretu"}, {1, "bilansowanie grup i całości dekretu"}
};
// LB_FillProgramZrodlowy can leave one of these out by number: a caller passing 8 gets the list
// without the row numbered 8.
constexpr LBEntry kProgramZrodlowy[] = {
    {-2, TXT_DOWOLNY}, {19, "tylko Kelvex"}, {8, "tylko Dravo"}, {20, "tylko Solvane"}
};
// 41 and 42 are the numbers the two repayments have in kTypRozrachunku as well.
constexpr LBEntry kTypySplat[] = {{-2, TXT_DOWOLNY}, {41, "spłaty należności"}, {42, "spłaty zobowiązań"}};
// Compared with g_pstTransakcjeVATSp this table has no rows 10 and 11 (tax due on purchases) and
// has row 4, the export of services. The shared numbers 0, 1, 2, 3 and 12 name the same
// transactions in both.
constexpr LBEntry kTransakcjeVATSpSub[] = {
    {0, "sprzedaż krajowa - S"}, {2, "wewnątrzwspólnotowa dostawa towarów - WDT"},
    {1, "eksport towarów (poza UE) - EX"}, {3, "transakcja trójstronna (dostawa) - WTTD"}, {4, "eksport usług - EXU"},
    {12, "sprzedaż poza terytorium kraju - SPTK"}
};
// The same five identifiers as g_pstTransakcjeVATZak, with the last two rows in the other order.
constexpr LBEntry kTransakcjeVATZakSub[] = {
    {0, "zakup krajowy - Z"}, {2, "wewnątrzwspólnotowe nabycie towarów - WNT"}, {1, "import towarów (spoza UE) - IM"},
    {3, "transakcja trójstronna (nabycie) - WTTN"}, {4, "import usług - IMU"}
};
constexpr LBEntry kSposobKontroliZapisu[] = {{0, "nie kontroluj"}, {1, "ostrzegaj"}, {2, "blokuj zapis"}};
constexpr LBEntry kSposobRozliczaniaRozrachunku[] = {
    {0, "wyłączone"}, {1, "wg daty powstania"}, {2, "wg terminu płatności"}, {3, "wg kwoty"}, {4, "wg transakcji"}
};
constexpr LBEntry kAutomatyczneWprowadzanieRorachunkow[] = {{1, "utwórz w tle"}, {2, "utwórz i pokaż"}};
// 32 stands ahead of 31 here, and 42 ahead of 41 in kWariantPP. An identifier has its meaning
// within one table only: 41 is "metoda bezpośrednia" there and "spłata należności" in
// kTypRozrachunku.
constexpr LBEntry kWariantRZS[] = {{32, "porównawczy"}, {31, "kalkulacyjny"}};
constexpr LBEntry kWariantPP[] = {{42, "metoda pośrednia"}, {41, "metoda bezpośrednia"}};
// The kinds of one document family have consecutive numbers: 131072 to 131075 are the four FS
// rows, 65536 to 65538 the three FZ rows. Numbers such as 3932170 need more than 16 bits, so the
// item data must not be cut short. The second row, -1, is a choice of its own here and not a
// divider as in kPodtypRozrachunku.
constexpr LBEntry kTypDokDoDekr[] = {
    {-2, TXT_WSZYSTKIE}, {-1, "(wszystkie wg zdefiniowanych schematów)"}, {131072, "FS Faktura sprzedaży"},
    {131073, "FSd Faktura sprzedaży detaliczna"}, {131074, "FSz Faktura sprzedaży zbiorcza"},
    {131075, "FSzal Faktura sprzedaży zaliczkowa"}, {65536, "FZ Faktura zakupu"}, {65537, "FZr Faktura zakupu RR"},
    {65538, "FZz Faktura zakupu zbiorcza"}, {262144, "RS Rachunek sprzedaży"}, {196608, "RZ Rachunek zakupu"},
    {393216, "KFS Korekta faktury sprzedaży"}, {393217, "KFSn Korekta faktury sprzedaży do nieistniejącego"},
    {327680, "KFZ Korekta faktury zakupu"}, {327681, "KFZn Korekta faktury zakupu do nieistniejącego"},
    {1376256, "PA Paragon"}, {1376258, "PAi Paragon imienny"}, {1376257, "PAf Paragon fiskalny"},
    {1376259, "PAk Paragon odebrany z kasy"}, {917504, "ZW Zwrot"}, {917505, "ZW Zwrot do nieistniejącego"},
    {786432, "PW Przyjęcie wewnętrzne"}, {655360, "PZ Przyjęcie zewnętrzne"},
    {655361, "PZa Przyjęcie zewnętrzne automatyczne"}, {655362, "PZv Przyjęcie zewnętrzne związane z zakupem"},
    {851968, "RW Rozchód wewnętrzny"}, {720896, "WZ Wydanie zewnętrzne"},
    {720897, "WZa Wydanie zewnętrzne automatyczne"}, {720898, "WZv Wydanie zewnętrzne związane ze sprzedażą"},
    {589824, "MM Przesunięcie międzymagazynowe"}, {2293760, "ZPZ Zwrot przyjęcia zewnętrznego"},
    {2359296, "ZWZ Zwrot wydania zewnętrznego"}, {17, "Kasa przyjmie"}, {18, "Kasa wyda"}, {19, "Wpłata na konto"},
    {20, "Wypłata z konta"}, {106, "Lista płac"}, {111, "Składki z listy płac"}, {545, "Zaliczka z listy płac"},
    {104, "Rachunek do umowy"}, {112, "Składki z rachunku do umowy"}, {547, "Zaliczka z rachunku do umowy"},
    {3932161, "OT Przyjęcie środka trwałego"}, {3932163, "AM Amortyzacja środka trwałego"},
    {3932164, "MO Modernizacja środka trwałego"}, {3932168, "LT Likwidacja środka trwałego"},
    {3932169, "SP Sprzedaż środka trwałego"}, {3932170, "NP Nieodpłatne przekazanie środka trwałego"},
    {81, "Składki wspólników"}
};
constexpr LBEntry kTypRozrachunku[] = {
    {39, "należność"}, {40, "zobowiązanie"}, {41, "spłata należności"}, {42, "spłata zobowiązania"}
};
// The four rows of kTypRozrachunku under the same numbers, then the two exchange differences, 45
// and 46; no row has 43 or 44.
constexpr LBEntry kTypRozrachunkuRoznice[] = {
    {39, "należność"}, {40, "zobowiązanie"}, {41, "spłata należności"}, {42, "spłata zobowiązania"},
    {45, "dodatnia różnica kursowa"}, {46, "ujemna różnica kursowa"}
};
// The rows of empty text divide the list into groups, and their -1 is no subtype. The variants
// without PA are numbered five above their counterparts: 1 and 6, 2 and 7, 3 and 8, 4 and 9, while
// 5 stands for the whole of that second group.
constexpr LBEntry kPodtypRozrachunku[] = {
    {5, "(wszystkie bez PA)"}, {-1, ""}, {1, "zwykłe"}, {2, "cesyjne"}, {3, "cesyjne - karta"},
    {4, "cesyjne - kredyt"}, {-1, ""}, {6, "zwykłe bez PA"}, {7, "cesyjne bez PA"}, {8, "cesyjne - karta bez PA"},
    {9, "cesyjne - kredyt bez PA"}
};
// The row order is 0, 2, 3, 1. kMalyPojazdEksPoj offers the rows 0 and 2 alone, with the same
// texts.
constexpr LBEntry kMalyPojazd[] = {
    {0, "nie dotyczy"}, {2, "zakup paliwa nie podlegający odliczeniu"}, {3, "zakup pojazdu z 60% odliczeniem"},
    {1, "zakup pojazdu z 50% odliczeniem"}
};
constexpr LBEntry kMalyPojazdEksPoj[] = {{0, "nie dotyczy"}, {2, "zakup paliwa nie podlegający odliczeniu"}};
// By variant: 0, 1 and 2.
constexpr LBEntry kEwidVATSortowanie0[] = {{0, "wg numeru dokumentu"}, {2, "wg numeru księgowego"}};
// A number means the same ordering in the three variants while its position moves: 2 is the second
// row in variants 0 and 1, and in variant 2 the second row is 1.
constexpr LBEntry kEwidVATSortowanie1[] = {{0, "wg numeru dokumentu "}, {2, "wg numeru księgowego"}, {1, "wg kolejności wprowadzania"}};
constexpr LBEntry kEwidVATSortowanie2[] = {{0, "wg numeru dokumentu "}, {1, "wg kolejności wprowadzania"}};
constexpr LBEntry kFormaPrawna[] = {
    {0, "Jednoosobowa działalność gospodarcza"}, {1, "Spółka cywilna"}, {2, "Spółka jawna"},
    {3, "Spółka komandytowa"}, {4, "Spółka partnerska"}, {5, "Spółka z o.o."}, {6, "Spółka akcyjna"},
    {7, "Spółdzielnia"}, {8, "Przedsiębiorstwo państwowe"}
};
constexpr LBEntry kJezyki[] = {{21, "polski"}, {9, "angielski"}, {7, "niemiecki"}};
constexpr LBEntry kTypKontroliNIP[] = {
    {0, "brak kontroli"}, {1, "kontrola pełna - wszyscy kontrahenci, wszystkie numery"},
    {2, "kontrola częściowa - wszystkie numery poza pustym"},
    {3, "kontrola częściowa - wszystkie numery poza detalicznymi"}
};
constexpr LBEntry kTypStawkiAkordowejProwizyjnej[] = {{0, "liniowa"}, {1, "progresywna"}};
constexpr LBEntry kSposobRozliczeniaAkorduProwizyji[] = {{0, "automatyczne"}, {1, "ręczne"}};
constexpr LBEntry kTypyTresciDokumentow[] = {
    {1, "dokumenty związane z ewidencją pracowników"}, {2, "umowa o pracę"}, {3, "dokumenty do umowy o pracę"},
    {4, "umowa cywilnoprawna"}, {5, "dokumenty do umowy cywilnoprawnej"}, {6, "rachunki do umowy"}
};
// The bill of the civil-law contract, 4, stands next to its contract, 2, and ahead of the payroll,
// 3.
constexpr LBEntry kTypyNumeru[] = {
    {1, "umowa o pracę"}, {2, "umowa cywilnoprawna"}, {4, "rachunek do umowy cywilnoprawnej"}, {3, "lista płac"}
};
constexpr LBEntry kTypyUmowyCP[] = {{1, "umowa o dzieło"}, {2, "umowa zlecenia"}, {3, "kontrakt menedżerski"}};
constexpr LBEntry kTypUmowy[] = {{1, "umowa o pracę"}, {2, "umowa cywilnoprawna"}};
constexpr LBEntry kMetodaWyliczania[] = {{1, "procentowo"}, {2, "kwotowo"}};
constexpr LBEntry kMetodaEdycjiNumeru[] = {
    {0, "Ustaw numer ręcznie"}, {1, "Ustaw numeracje automatyczną"}, {2, "Pokaż przewidywany numer"}
};
constexpr LBEntry kMetodaEdycjiNazwy[] = {
    {0, "Ustaw nazwę ręcznie"}, {1, "Ustaw nazwę automatyczną"}, {2, "Pokaż przewidywaną nazwę"}
};
// Identifier 1, the transfer of the whole amount, comes last; 0 is the choice of no transfer.
constexpr LBEntry kFormaPrzelewu[] = {
    {0, "nie przelewaj"}, {2, "przelewaj kwotę"}, {3, "przelewaj procent"}, {1, "przelewaj całość"}
};
constexpr LBEntry kTypUmowywgPit8B11[] = {
    {1, "przychody z osobiście wykonywanej działalności"},
    {2, "czynności związane z pełnieniem obowiązków społecznych"},
    {3, "udział w organach stanowiących osób prawnych"}, {4, "kontrakt menedżerski"},
    {5, "prawa autorskie i inne prawa"}, {6, "inne źródła"}
};
constexpr LBEntry kKoretktaDatyWystawieniaRachunku[] = {
    {0, "nie koryguj"}, {1, "następny dzień roboczy"}, {2, "poprzedni dzień roboczy"}
};
// Monday comes first in the table while the numbers start the week on Sunday: positions 0 to 5
// carry position + 2, and position 6 carries 1. Wednesday is position 2 and identifier 4.
constexpr LBEntry kDzienTygodnia[] = {
    {2, "poniedziałek"}, {3, "wtorek"}, {4, "środa"}, {5, "czwartek"}, {6, "piątek"}, {7, "sobota"}, {1, "niedziela"}
};
// From 1 on the identifier is the day itself. Days stop at 28, the last one that February has in
// any year; 0 stands for the last day of whatever month it is.
constexpr LBEntry kDzienMiesiaca[] = {
    {0, "ostatni"}, {1, "(1) pierwszy"}, {2, "(2) drugi"}, {3, "(3) trzeci"}, {4, "(4) czwarty"}, {5, "(5) piąty"},
    {6, "(6) szósty"}, {7, "(7) siódmy"}, {8, "(8) ósmy"}, {9, "(9) dziewiąty"}, {10, "(10) dziesiąty"},
    {11, "(11) jedenasty"}, {12, "(12) dwunasty"}, {13, "(13) trzynasty"}, {14, "(14) czternasty"},
    {15, "(15) piętnasty"}, {16, "(16) szesnasty"}, {17, "(17) siedemnasty"}, {18, "(18) osiemnasty"},
    {19, "(19) dziewięnasty"}, {20, "(20) dwudziesty"}, {21, "(21) dwudziesty pierwszy"},
    {22, "(22) dwudziesty drugi"}, {23, "(23) dwudziesty trzeci"}, {24, "(24) dwudziesty czwarty"},
    {25, "(25) dwudziesty piąty"}, {26, "(26) dwudziesty szósty"}, {27, "(27) dwudziesty siódmy"},
    {28, "(28) dwudziesty ósmy"}
};
// Three number ranges share the list: 1 to 28 are days of the month, 101 to 110 are 100 + the day
// of the following month (105 is its fifth day), and 0 and 32 are the last day and the one before
// it. 32 lies above any calendar day, so it cannot be taken for one.
constexpr LBEntry kDzienWyplaty[] = {
    {0, "ostatni dzień miesiąca"}, {32, "przedostatni dzień miesiąca"}, {1, "(1) pierwszy dzień miesiąca"},
    {2, "(2) drugi dzień miesiąca"}, {3, "(3) trzeci dzień miesiąca"}, {4, "(4) czwarty dzień miesiąca"},
    {5, "(5) piąty dzień miesiąca"}, {6, "(6) szósty dzień miesiąca"}, {7, "(7) siódmy dzień miesiąca"},
    {8, "(8) ósmy dzień miesiąca"}, {9, "(9) dziewiąty dzień miesiąca"}, {10, "(10) dziesiąty dzień miesiąca"},
    {11, "(11) jedenasty dzień miesiąca"}, {12, "(12) dwunasty dzień miesiąca"},
    {13, "(13) trzynasty dzień miesiąca"}, {14, "(14) czternasty dzień miesiąca"},
    {15, "(15) piętnasty dzień miesiąca"}, {16, "(16) szesnasty dzień miesiąca"},
    {17, "(17) siedemnasty dzień miesiąca"}, {18, "(18) osiemnasty dzień miesiąca"},
    {19, "(19) dziewięnasty dzień miesiąca"}, {20, "(20) dwudziesty dzień miesiąca"},
    {21, "(21) dwudziesty pierwszy dzień miesiąca"}, {22, "(22) dwudziesty drugi dzień miesiąca"},
    {23, "(23) dwudziesty trzeci dzień miesiąca"}, {24, "(24) dwudziesty czwarty dzień miesiąca"},
    {25, "(25) dwudziesty piąty dzień miesiąca"}, {26, "(26) dwudziesty szósty dzień miesiąca"},
    {27, "(27) dwudziesty siódmy dzień miesiąca"}, {28, "(28) dwudziesty ósmy dzień miesiąca"},
    {101, "(2 1) pierwszy dzień następnego miesiąca"}, {102, "(2 2) drugi dzień następnego miesiąca"},
    {103, "(2 3) trzeci dzień następnego miesiąca"}, {104, "(2 4) czwarty dzień następnego miesiąca"},
    {105, "(2 5) piąty dzień następnego miesiąca"}, {106, "(2 6) szósty dzień następnego miesiąca"},
    {107, "(2 7) siódmy dzień następnego miesiąca"}, {108, "(2 8) ósmy dzień następnego miesiąca"},
    {109, "(2 9) dziewiąty dzień następnego miesiąca"}, {110, "(2 10) dziesiąty dzień następnego miesiąca"}
};
constexpr LBEntry kTypNaliczeniaPotracenia[] = {{0, "naliczenie"}, {1, "potrącenie"}};
// Numbered as in kDzienWyplaty, 100 + the day of the following month: 115 is the fifteenth. The
// blank before the 5 lines the one-digit day up with the two-digit ones and also puts it first if
// the texts are sorted.
constexpr LBEntry kDzienPrzekazaniaSkladekZUS[] = {
    {105, " 5 ( 5 dzień następnego miesiąca)"}, {110, "10 (10 dzień następnego miesiąca)"},
    {115, "15 (15 dzień następnego miesiąca)"}
};
constexpr LBEntry kSortowanieWydrukuSposob[] = {{0, "rosnąco"}, {1, "malejąco"}};
constexpr LBEntry kSortowanieWydrukuPole[] = {{0, "Nazwa"}, {1, "Symbol"}};
// Three tables give 1 and 3 the same meaning and differ in the rest: this one also has 0 to
// withdraw the stock effect, kStatusyDokumentowWydPrz has neither 0 nor 4, and
// kStatusyDokumentowMM adds 4 for an effect in the source warehouse only.
constexpr LBEntry kStatusyDokumentowSpZak[] = {
    {1, "Wywołaj skutek magazynowy"}, {0, "Wycofaj skutek magazynowy"}, {3, "Odłóż skutek magazynowy"}
};
constexpr LBEntry kStatusyDokumentowWydPrz[] = {{1, "Wywołaj skutek magazynowy"}, {3, "Odłóż skutek magazynowy"}};
constexpr LBEntry kStatusyDokumentowMM[] = {
    {1, "Wywołaj skutek magazynowy"}, {4, "Wywołaj skutek tylko na magazynie źródłowym"},
    {3, "Odłóż skutek magazynowy"}
};
// The reservation choices have numbers of their own, 7 and 6, which do not overlap with the 0, 1,
// 3 and 4 of the tables above.
constexpr LBEntry kStatusyDokumentowZK[] = {{7, "Rezerwuj stany magazynowe"}, {6, "Nie rezerwuj stanów magazynowych"}};
// The row for the larger engine comes first with 1; 0 is the smaller one and not an empty choice.
constexpr LBEntry kTypPojazdu[] = {{1, "powyżej 900 cm3"}, {0, "poniżej 900 cm3"}};
constexpr LBEntry kPlec[] = {{1, "kobieta"}, {2, "mężczyzna"}};
constexpr LBEntry kRodzajTelefonu[] = {{1, "służbowy"}, {2, "domowy"}, {3, "komórkowy"}};
constexpr LBEntry kRodzajUbezp[] = {{1, "stary ZUS"}, {2, "I filar"}, {3, "I i II filar"}};
// None is 0 and comes last, so the first row is RCA with 1.
constexpr LBEntry kRaportZus[] = {{1, "RCA"}, {2, "RZA"}, {0, "żaden"}};
constexpr LBEntry kKUP[] = {{0, "nie odliczać"}, {1, "odliczać"}, {2, "odliczać powiększone"}};
// Yes is 1 and stands first, no is 0; kNaliczaniePodatku is laid out the same way. Position and
// value are therefore opposite in both.
constexpr LBEntry kOdliczanieUlgi[] = {{1, "odliczać"}, {0, "nie odliczać"}};
constexpr LBEntry kNaliczaniePodatku[] = {{1, "naliczać"}, {0, "nie naliczać"}};
// No row for all contracts here: fillWithAllFirst adds it when the caller asks. Numbers 1 and 2
// mean the same in kRodzajUmowyCP, which has no trial period.
constexpr LBEntry kRodzajUmowyPrac[] = {{1, "na czas nieokreślony"}, {2, "na czas określony"}, {3, "na okres próbny"}};
constexpr LBEntry kRodzajUmowyCP[] = {{1, "na czas nieokreślony"}, {2, "na czas określony"}};
constexpr LBEntry kStatusUmowy[] = {{-2, TXT_WSZYSTKIE}, {1, "aktualne na dzisiaj"}, {0, "nieaktualne na dzisiaj"}};
// Used twice: alone by CB_FillKolumnyKs and as the cost part of CB_FillSiKolumnaKPIR, next to 7, 8
// and 16. A new number has to stay clear of those three.
constexpr LBEntry kKolumnyKs[] = {
    {10, "Zakupy towarów handlowych"}, {11, "Koszty uboczne zakupu"}, {12, "Koszty reprezentacji i reklamy"},
    {13, "Wynagrodzenia"}, {14, "Pozostałe wydatki"}
};
constexpr LBEntry kStatusyST[] = {
    {-2, TXT_WSZYSTKIE}, {0, "wpisane do ewidencji"}, {1, "przyjęte do użytkowania"},
    {2, "zlikwidowane/sprzedane/przekazane"}
};
constexpr LBEntry kTypOperST[] = {
    {-2, TXT_WSZYSTKIE}, {1, "przyjęcie"}, {2, "amortyzacja z HA"}, {3, "amortyzacja"}, {4, "modernizacja"},
    {6, "zmiana sposobu amortyzacji"}, {7, "przesunięcie"}, {8, "likwidacja"}, {9, "sprzedaż"},
    {10, "nieodpłatne przekazanie"}
};
constexpr LBEntry kRodzajeOkresowOperST[] = {
    {0, "okresu nieokreślonego"}, {3, "bieżącego roku amortyzacji"}, {4, "poprzedniego roku amortyzacji"}
};
constexpr LBEntry kRodzajeST[] = {{-2, TXT_WSZYSTKIE}, {0, "środek trwały"}, {1, "wartość niematerialna i prawna"}};
constexpr LBEntry kRozpoczecieAM[] = {{0, "miesiąca przyjęcia"}, {1, "następnego miesiąca"}};
// Texts and numbers agree with kRodzajeAbsencji, so 8 means "Opieka" in either list; only the
// selection and the order differ.
constexpr LBEntry kRodzajeAbsencjiTylkoUC[] = {{0, "Choroba"}, {8, "Opieka"}, {2, "Urlop macierzyński"}};
constexpr LBEntry kSpPlatnyPrzez[] = {{0, "pracodawca"}, {1, "ZUS"}};
// 0 and 1 mean the same as in kTypNaliczeniaPotracenia; 2 is added for a parameter.
constexpr LBEntry kSpRodzaj[] = {{0, "naliczenie"}, {1, "potrącenie"}, {2, "parametr"}};
constexpr LBEntry kSpCykl[] = {{0, "miesięczny"}, {1, "dzienny"}, {2, "godzinowy"}};
constexpr LBEntry kSpZmiennosc[] = {{0, "stały"}, {1, "zmienny"}};
constexpr LBEntry kEcpNocne[] = {{0, "stawki godzinowej pracownika"}, {1, "płacy minimalnej"}};
constexpr LBEntry kEcpNadliczbowe[] = {
    {0, "zgodnie ze stawką za dni wolne"}, {1, "jak w dni robocze, jeśli dla pracownika są robocze"}
};
constexpr LBEntry kEcpSwiateczne[] = {
    {0, "zgodnie ze stawką za dni świąteczne"}, {1, "jak w dni robocze, jeśli dla pracownika są robocze"}
};
constexpr LBEntry kSpSkladnikNadliczboweObejmuje[] = {{0, "stawkę oraz dodatek"}, {1, "tylko dodatek"}};
// The identifier counts months backwards, 2 being two months ago, where that of kMiesiacOdliczenia
// counts them forwards; the two must not be handled by the same sum.
constexpr LBEntry kMcRozliczanyRachunkiem[] = {
    {0, "bieżący"}, {1, "poprzedni (-1 miesiąc)"}, {2, "poprzedni (-2 miesiące)"}
};

constexpr LBEntry kKolumnyPrzychodowKPIR[] = {{7, "Sprzedaż towarów i usług"}, {8, "Pozostałe przychody"}};
// Rows of empty text part the groups; their item data is no identifier.
constexpr LBEntry kOkresyDokumentow[] = {
    {0, TXT_NIEOKRESLONY}, {0, ""}, {2, "niezablokowany"}, {0, ""}, {11, "bieżący dzień"}, {0, ""},
    {12, "bieżący tydzień"}, {13, "bieżący miesiąc"}, {14, "bieżący kwartał"}, {15, "bieżący rok"}, {0, ""},
    {16, "ostatnie 7 dni"}, {17, "ostatnie 30 dni"}, {0, ""}, {20, "dowolny miesiąc"}, {18, "dowolny okres"}};
// The numbers follow other numberings. 10 to 18 are 10 + the first asset group of the row: groups
// 3 to 6 give 13, group 7 gives 17. 20 to 23 are 20 + the identifier in kRodzajeWNIP: 21 is
// "wartość firmy", which is 1 there. The -1 rows of empty text are dividers, and 0 and 1 cover a
// whole kind as in kRodzajeST.
constexpr LBEntry kRodzajeSTEx[] = {
    {-2, TXT_WSZYSTKIE}, {-1, ""}, {0, "środki trwałe"}, {1, "wartości niematerialne i prawne"}, {-1, ""},
    {10, "środki trwałe - grunty (grupa 0)"},
    {11, "środki trwałe - budynki, lokale i obiekty inż. ląd. i wod. (grupy 1 i 2)"},
    {13, "środki trwałe - urządzenia techniczne i maszyny (grupy 3, 4, 5 i 6)"},
    {17, "środki trwałe - środki transportu (grupa 7)"}, {18, "środki trwałe - inne środki trwałe (grupy 8 i 9)"},
    {-1, ""}, {20, "WNiP - koszty zakończonych prac rozwojowych"}, {21, "WNiP - wartość firmy"},
    {22, "WNiP - inne wartości niematerialne i prawne"}, {23, "WNiP - zaliczki na wartości niematerialne i prawne"}};
// Identifier 1 is the one CB_FillMetodyAM leaves out when allowDeclining is 0.
constexpr LBEntry kMetodyAM[] = {{0, "liniowa"}, {1, "degresywna"}, {2, "natychmiastowa"}};
// The absence kinds; the identifier is the position.
constexpr LBEntry kRodzajeAbsencji[] = {
    {0, "Choroba"}, {1, "Urlop wypoczynkowy"}, {2, "Urlop macierzyński"}, {3, "Urlop wychowawczy"},
    {4, "Urlop bezpłatny"}, {5, "Zwolnienie okolicznościowe płatne"}, {6, "Zwolnienie płatne"},
    {7, "Opieka nad dzieckiem"}, {8, "Opieka"}, {9, "Nieobecność nieusprawiedliwiona"}, {10, "Poszukiwanie pracy"},
    {11, "Nieobecność usprawiedliwiona płatna"}, {12, "Nieobecność usprawiedliwiona niepłatna"}, {13, "Służba wojskowa"}};

// The payroll component types; the identifier is the position, and only some are offered for a
// new component.
struct ComponentType {
    const char* text;
    // Read by CB_FillTypySkladnikaPlusAktualny alone; LB_FillTypySkladnika lists the types
    // whatever it says.
    bool offered;
};
// Add new types at the end: a row put in between would shift the identifiers of those after it,
// and CB_FillTypySkladnikaPlusAktualny names the last one by its number, 22. Eight of the 23 are
// offered: 0 to 5, 7 and 22.
constexpr ComponentType kTypySkladnika[] = {
    {"zwykły", true}, {"zasiłek rodzinny", true}, {"dodatek do zasiłku rodzinnego", true},
    {"zasiłek pielęgnacyjny", true}, {"zasiłek wyrównawczy", true}, {"świadczenie rehabilitacyjne", true},
    {"potrącenie automatyczne", false}, {"składka na PPE", true}, {"składka na PPE - zwolniona", false},
    {"składka na PPE - opodatkowana", false}, {"składka na PPE - potrącenie", false},
    {"uzupełnienie do płacy minimalnej", false}, {"wynagrodzenie chorobowe", false}, {"zasiłek chorobowy", false},
    {"zasiłek opiekuńczy", false}, {"zasiłek macierzyński", false}, {"wynagrodzenie urlopowe", false},
    {"dodatek za godziny nadliczbowe", false}, {"dodatek za godziny nocne", false}, {"ekwiwalent za urlop", false},
    {"akord", false}, {"prowizja", false}, {"naliczenie/potrącenie ewidencyjne", true}};

} // namespace

// The length in brackets counts for the filler: a shorter list would leave zeroed rows at the end,
// which the span made of the array would still pass on, so the 7 must follow the rows. Rows 10 and
// 11, purchases that bring tax due, are listed among the sales here.
const LBEntry g_pstTransakcjeVATSp[7] = {
    {0, "sprzedaż krajowa - S"}, {2, "wewnątrzwspólnotowa dostawa towarów - WDT"},
    {1, "eksport towarów (poza UE) - EX"}, {3, "transakcja trójstronna (dostawa)- WTTD"},
    {10, "wewnątrzwspólnotowe nabycie towarów (podatek należny) - WNTn"},
    {11, "import usług (podatek należny) - IMUn"}, {12, "sprzedaż poza terytorium kraju - SPTK"}};
// The 5 has to follow the rows in the same way. The import of services, 4, comes ahead of the
// triangular transaction, 3.
const LBEntry g_pstTransakcjeVATZak[5] = {
    {0, "zakup krajowy - Z"}, {2, "wewnątrzwspólnotowe nabycie towarów - WNT"}, {1, "import towarów (spoza UE) - IM"},
    {4, "import usług - IMU"}, {3, "transakcja trójstronna (nabycie) - WTTN"}};

// The plain form of a filler: one table and one kind of box, emptied first so that a repeated call
// gives the same list. The answer is that of CB_Fill or LB_Fill, unchanged.
int CB_FillStatusRozrachunku(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kStatusRozrachunku, Emptying::empties);
}

int LB_FillStatusRozrachunku(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kStatusRozrachunku, Emptying::empties);
}

int CB_FillRodzajKursuWaluty(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRodzajKursuWaluty, Emptying::empties);
}

int LB_FillRodzajKursuWaluty(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kRodzajKursuWaluty, Emptying::empties);
}

int CB_FillStatusOpBankowej(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kStatusOpBankowej, Emptying::empties);
}

int LB_FillStatusOpBankowej(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kStatusOpBankowej, Emptying::empties);
}

int CB_FillPojazdUzywanyJako(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kPojazdUzywanyJako, Emptying::empties);
}

int CB_FillOperator(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kOperator, Emptying::empties);
}

int CB_FillSposobOdlVAT(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSposobOdlVAT, Emptying::empties);
}

// Appends: the four rows go in after whatever the combo holds, so the caller starts with an empty
// box or with a first entry of its own.
int CB_FillInfoPrzekrPodstPrzekazal(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kInfoPrzekrPodstPrzekazal, Emptying::appends);
}

int CB_FillRodzajZakVATFilter(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRodzajZakVATFilter, Emptying::empties);
}

int LB_FillRodzajZakVATFilter(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kRodzajZakVATFilter, Emptying::empties);
}

int CB_FillOOSposobyOdliczania(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kOOSposobyOdliczania, Emptying::appends);
}

int LB_FillOOSposobyOdliczaniaFilter(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kOOSposobyOdliczaniaFilter, Emptying::appends);
}

int LB_FillOdDoRodzaje(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kOdDoRodzaje, Emptying::appends);
}

int CB_FillSposobPodzialuKwoty(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSposobPodzialuKwoty, Emptying::appends);
}

int CB_FillRodzajCeny(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRodzajCeny, Emptying::appends);
}

int CB_FillSposobLiczeniaVAT(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSposobLiczeniaVAT, Emptying::appends);
}

int CB_FillKontrolaWartosciDokumentu(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kKontrolaWartosciDokumentu, Emptying::appends);
}

int CB_FillProgiKontroliWartosci(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kProgiKontroliWartosci, Emptying::appends);
}

int CB_FillSposobSortowaniaPozycji(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSposobSortowaniaPozycji, Emptying::appends);
}

int CB_FillRodzajRR(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRodzajRR, Emptying::empties);
}

int CB_FillRodzajKsiegowosci(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRodzajKsiegowosci, Emptying::empties);
}

int CB_FillRodzajeDostawcow(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRodzajeDostawcow, Emptying::empties);
}

int LB_FillTypRabatuDlaPozycji(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypRabatuDlaPozycji, Emptying::empties);
}

int CB_FillRodzajeWNIP(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRodzajeWNIP, Emptying::appends);
}

int LB_FillRodzajeWNIP(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kRodzajeWNIP, Emptying::appends);
}

int CB_FillSposobyNabyciaST(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSposobyNabyciaST, Emptying::appends);
}

int LB_FillStatusTowaru(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kStatusTowaru, Emptying::empties);
}

int LB_FillStatusyDkr(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kStatusyDkr, Emptying::empties);
}

int LB_FillPochodzenieDkr(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kPochodzenieDkr, Emptying::empties);
}

int LB_FillTypyWzorcaDkr(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypyWzorcaDkr, Emptying::empties);
}

int CB_FillPowiazanieDkrVAT(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kPowiazanieDkrVAT, Emptying::empties);
}

int CB_FillKontrolaBilansowania(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kKontrolaBilansowania, Emptying::empties);
}

int LB_FillTypySplat(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypySplat, Emptying::empties);
}

int CB_FillSposobKontroliZapisu(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSposobKontroliZapisu, Emptying::empties);
}

int CB_FillSposobRozliczaniaRozrachunku(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSposobRozliczaniaRozrachunku, Emptying::empties);
}

int CB_FillAutomatyczneWprowadzanieRorachunkow(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kAutomatyczneWprowadzanieRorachunkow, Emptying::empties);
}

int CB_FillWariantRZS(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kWariantRZS, Emptying::empties);
}

int CB_FillWariantPP(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kWariantPP, Emptying::empties);
}

int LB_FillTypDokDoDekr(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypDokDoDekr, Emptying::empties);
}

int CB_FillTypRozrachunku(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypRozrachunku, Emptying::empties);
}

int CB_FillTypRozrachunkuRoznice(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypRozrachunkuRoznice, Emptying::empties);
}

int CB_FillMalyPojazd(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kMalyPojazd, Emptying::empties);
}

int CB_FillMalyPojazd_EksPoj(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kMalyPojazdEksPoj, Emptying::empties);
}

int CB_FillFormaPrawna(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kFormaPrawna, Emptying::empties);
}

int CB_FillJezyki(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kJezyki, Emptying::empties);
}

int CB_FillTypKontroliNIP(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypKontroliNIP, Emptying::empties);
}

int LB_FillTypKontroliNIP(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypKontroliNIP, Emptying::empties);
}

int CB_FillTypStawkiAkordowejProwizyjnej(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypStawkiAkordowejProwizyjnej, Emptying::empties);
}

int LB_FillTypStawkiAkordowejProwizyjnej(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypStawkiAkordowejProwizyjnej, Emptying::empties);
}

int CB_FillSposobRozliczeniaAkorduProwizyji(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSposobRozliczeniaAkorduProwizyji, Emptying::empties);
}

int LB_FillSposobRozliczeniaAkorduProwizyji(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kSposobRozliczeniaAkorduProwizyji, Emptying::empties);
}

int CB_FillTypyTresciDokumentow(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypyTresciDokumentow, Emptying::empties);
}

int LB_FillTypyTresciDokumentow(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypyTresciDokumentow, Emptying::empties);
}

int CB_FillTypyNumeru(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypyNumeru, Emptying::empties);
}

int LB_FillTypyNumeru(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypyNumeru, Emptying::empties);
}

int CB_FillTypyUmowyCP(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypyUmowyCP, Emptying::empties);
}

int LB_FillTypyUmowyCP(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypyUmowyCP, Emptying::empties);
}

int CB_FillTypUmowy(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypUmowy, Emptying::empties);
}

int LB_FillTypUmowy(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypUmowy, Emptying::empties);
}

int CB_FillMetodaWyliczania(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kMetodaWyliczania, Emptying::empties);
}

int LB_FillMetodaWyliczania(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kMetodaWyliczania, Emptying::empties);
}

int CB_FillMetodaEdycjiNumeru(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kMetodaEdycjiNumeru, Emptying::empties);
}

int LB_FillMetodaEdycjiNumeru(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kMetodaEdycjiNumeru, Emptying::empties);
}

int CB_FillMetodaEdycjiNazwy(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kMetodaEdycjiNazwy, Emptying::empties);
}

int LB_FillMetodaEdycjiNazwy(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kMetodaEdycjiNazwy, Emptying::empties);
}

int CB_FillFormaPrzelewu(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kFormaPrzelewu, Emptying::empties);
}

int LB_FillFormaPrzelewu(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kFormaPrzelewu, Emptying::empties);
}

int CB_Fill_TypUmowy_wg_Pit8B_11(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypUmowywgPit8B11, Emptying::empties);
}

int LB_Fill_TypUmowy_wg_Pit8B_11(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypUmowywgPit8B11, Emptying::empties);
}

int CB_Fill_KoretktaDatyWystawieniaRachunku(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kKoretktaDatyWystawieniaRachunku, Emptying::empties);
}

int CB_Fill_DzienTygodnia(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kDzienTygodnia, Emptying::empties);
}

int CB_Fill_DzienMiesiaca(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kDzienMiesiaca, Emptying::empties);
}

int CB_Fill_DzienWyplaty(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kDzienWyplaty, Emptying::empties);
}

int CB_Fill_TypNaliczeniaPotracenia(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypNaliczeniaPotracenia, Emptying::empties);
}

int CB_Fill_DzienPrzekazaniaSkladekZUS(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kDzienPrzekazaniaSkladekZUS, Emptying::empties);
}

int CB_FillSortowanieWydrukuSposob(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSortowanieWydrukuSposob, Emptying::empties);
}

int CB_FillSortowanieWydrukuPole(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSortowanieWydrukuPole, Emptying::empties);
}

int CB_FillStatusyDokumentowSpZak(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kStatusyDokumentowSpZak, Emptying::empties);
}

int CB_FillStatusyDokumentowWydPrz(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kStatusyDokumentowWydPrz, Emptying::empties);
}

int CB_FillStatusyDokumentowMM(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kStatusyDokumentowMM, Emptying::empties);
}

int CB_FillStatusyDokumentowZK(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kStatusyDokumentowZK, Emptying::empties);
}

// Appends, like the phone and insurance fillers after it; CB_FillRaportZus goes back to emptying.
int CB_FillPlec(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kPlec, Emptying::appends);
}

int CB_FillRodzajTelefonu(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRodzajTelefonu, Emptying::appends);
}

int CB_FillRodzajUbezp(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRodzajUbezp, Emptying::appends);
}

int CB_FillRaportZus(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRaportZus, Emptying::empties);
}

int CB_FillKUP(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kKUP, Emptying::empties);
}

int CB_FillOdliczanieUlgi(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kOdliczanieUlgi, Emptying::empties);
}

int CB_FillNaliczaniePodatku(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kNaliczaniePodatku, Emptying::empties);
}

int LB_FillStatusUmowy(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kStatusUmowy, Emptying::empties);
}

int CB_FillKolumnyKs(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kKolumnyKs, Emptying::empties);
}

// Appends although its table starts with the entry for all, so a second call would list that entry
// twice.
int LB_FillStatusyST(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kStatusyST, Emptying::appends);
}

int LB_FillTypOperST(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypOperST, Emptying::appends);
}

int LB_FillRodzajeOkresowOperST(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kRodzajeOkresowOperST, Emptying::appends);
}

int LB_FillRodzajeST(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kRodzajeST, Emptying::appends);
}

// From here to CB_FillSpSkladnikNadliczboweObejmuje the combos are filled without emptying: a
// dialog that refills one has to clear it first.
int CB_FillRozpoczecieAM(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kRozpoczecieAM, Emptying::appends);
}

int CB_FillSpPlatnyPrzez(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSpPlatnyPrzez, Emptying::appends);
}

int CB_FillSpRodzaj(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSpRodzaj, Emptying::appends);
}

int CB_FillSpCykl(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSpCykl, Emptying::appends);
}

int CB_FillSpZmiennosc(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSpZmiennosc, Emptying::appends);
}

int CB_FillEcpNocne(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kEcpNocne, Emptying::appends);
}

int CB_FillEcpNadliczbowe(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kEcpNadliczbowe, Emptying::appends);
}

int CB_FillEcpSwiateczne(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kEcpSwiateczne, Emptying::appends);
}

int CB_FillSpSkladnikNadliczboweObejmuje(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kSpSkladnikNadliczboweObejmuje, Emptying::appends);
}

int CB_Fill_McRozliczanyRachunkiem(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kMcRozliczanyRachunkiem, Emptying::empties);
}

// ---- members with an argument or steps of their own

int CB_FillTypOdsetkow(CFlgDataExchange& dx, int id, int allowAmount)
{
    // With allowAmount 0 the combo gets rows 1 and 2 without row 3; the remaining rows keep their
    // identifiers.
    return fillEnumeration(ListKind::combo, dx, id, kTypOdsetkow, Emptying::empties, leftOutUnless(allowAmount, 3));
}

int LB_FillTypOdsetkow(CFlgDataExchange& dx, int id, int allowAmount)
{
    return fillEnumeration(ListKind::list, dx, id, kTypOdsetkow, Emptying::empties, leftOutUnless(allowAmount, 3));
}

// The flag comes first and the control last, the other way round from CB_FillTypOdsetkow. Both are
// int, so the compiler accepts them swapped.
int CB_FillTypyFirm(int allowEmployees, CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypyFirm, Emptying::empties, leftOutUnless(allowEmployees, 2));
}

int LB_FillTypyFirm(int allowEmployees, CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypyFirm, Emptying::empties, leftOutUnless(allowEmployees, 2));
}

// Clearing allowAll drops the row with identifier 0, so 1 to 3 stay: the case where an excluded 0
// has to differ from nothing excluded.
int CB_FillRodzajZakVAT(CFlgDataExchange& dx, int id, int allowAll)
{
    return fillEnumeration(ListKind::combo, dx, id, kRodzajZakVAT, Emptying::empties, leftOutUnless(allowAll, 0));
}

// With allowAny 0 the ANY_IDENT row is left out, and the user has to choose a definite kind: 0, 1
// or 2.
int LB_FillKpirRodzaje(CFlgDataExchange& dx, int id, int allowAny)
{
    return fillEnumeration(ListKind::list, dx, id, kKpirRodzaje, Emptying::empties, leftOutUnless(allowAny, ANY_IDENT));
}

int LB_FillKpirZrodla(CFlgDataExchange& dx, int id, int allowAny)
{
    return fillEnumeration(ListKind::list, dx, id, kKpirZrodla, Emptying::empties, leftOutUnless(allowAny, ANY_IDENT));
}

int LB_FillPrzRodzaje(CFlgDataExchange& dx, int id, int allowAny)
{
    return fillEnumeration(ListKind::list, dx, id, kPrzRodzaje, Emptying::empties, leftOutUnless(allowAny, ANY_IDENT));
}

// The flag picks a whole table instead of leaving one identifier out through leftOutUnless; 2 is
// missing from the second table, the other rows are equal.
int LB_FillRodzajTowaru(CFlgDataExchange& dx, int id, int withoutServices)
{
    // Both branches are spelled as spans because the arrays differ in length, and so in type.
    const std::span<const LBEntry> rows = withoutServices ? std::span<const LBEntry>(kRodzajTowaruBezUslug)
                                                          : std::span<const LBEntry>(kRodzajTowaru);
    return fillEnumeration(ListKind::list, dx, id, rows, Emptying::empties);
}

int CB_FillMiesiacOdliczenia(CFlgDataExchange& dx, int id, long)
{
    return fillEnumeration(ListKind::combo, dx, id, kMiesiacOdliczenia, Emptying::empties);
}

int LB_FillProgramZrodlowy(CFlgDataExchange& dx, int id, const long* excluded)
{
    // A null pointer leaves nothing out, so no number has to be set aside to say "none". The value
    // is brought to 32 bits, the width that fillEnumeration takes.
    const std::optional<std::int32_t> leftOut =
        excluded ? std::optional<std::int32_t>(static_cast<std::int32_t>(*excluded)) : std::nullopt;
    return fillEnumeration(ListKind::list, dx, id, kProgramZrodlowy, Emptying::empties, leftOut);
}

// Lists the shared table with the tax due on purchases (10 and 11), which
// CB_FillTransakcjeVATSpSub does not offer.
int CB_FillTransakcjeVATSp(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, g_pstTransakcjeVATSp, Emptying::empties);
}

int CB_FillTransakcjeVATZak(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, g_pstTransakcjeVATZak, Emptying::empties);
}

int CB_FillTransakcjeVATSpSub(CFlgDataExchange& dx, int id, int addAny)
{
    // The fill empties the box, so the entry for any goes in afterwards, at position 0 and above
    // the rows. A failed fill answers 0 and adds nothing; with addAny the answer is that of the
    // insertion.
    const int filled = fillEnumeration(ListKind::combo, dx, id, kTransakcjeVATSpSub, Emptying::empties);
    return filled && addAny ? CB_Insert(dx, id, 0, TXT_DOWOLNA, static_cast<std::uint32_t>(ANY_IDENT)) : filled;
}

int CB_FillTransakcjeVATZakSub(CFlgDataExchange& dx, int id, int addAny)
{
    // Same order as in CB_FillTransakcjeVATSpSub: rows first, then the entry on top of them.
    const int filled = fillEnumeration(ListKind::combo, dx, id, kTransakcjeVATZakSub, Emptying::empties);
    return filled && addAny ? CB_Insert(dx, id, 0, TXT_DOWOLNA, static_cast<std::uint32_t>(ANY_IDENT)) : filled;
}

int LB_FillTypRozrachunku(CFlgDataExchange& dx, int id)
{
    // The result of the fill is dropped: the entry for any is tried in either case, and the answer
    // tells about that entry alone.
    fillEnumeration(ListKind::list, dx, id, kTypRozrachunku, Emptying::empties);
    return LB_Insert(dx, id, 0, TXT_DOWOLNY, static_cast<std::uint32_t>(ANY_IDENT));
}

int LB_FillTypRozrachunkuRoznice(CFlgDataExchange& dx, int id)
{
    fillEnumeration(ListKind::list, dx, id, kTypRozrachunkuRoznice, Emptying::empties);
    return LB_Insert(dx, id, 0, TXT_DOWOLNY, static_cast<std::uint32_t>(ANY_IDENT));
}

// The list then opens with two entries of wide meaning: the inserted one at position 0 and
// "(wszystkie bez PA)", 5, from the table.
int LB_FillPodtypRozrachunku(CFlgDataExchange& dx, int id)
{
    fillEnumeration(ListKind::list, dx, id, kPodtypRozrachunku, Emptying::empties);
    return LB_Insert(dx, id, 0, TXT_WSZYSTKIE, static_cast<std::uint32_t>(ANY_IDENT));
}

// A variant other than 0, 1 and 2 answers 0 and leaves the box as it was, not even emptied.
int CB_FillEwidVATSortowanie(CFlgDataExchange& dx, int id, long variant)
{
    switch (variant) {
    case 0: return fillEnumeration(ListKind::combo, dx, id, kEwidVATSortowanie0, Emptying::empties);
    case 1: return fillEnumeration(ListKind::combo, dx, id, kEwidVATSortowanie1, Emptying::empties);
    case 2: return fillEnumeration(ListKind::combo, dx, id, kEwidVATSortowanie2, Emptying::empties);
    default: return 0;
    }
}

int CB_FillTypPojazdu(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::combo, dx, id, kTypPojazdu, Emptying::appends);
}

int LB_FillTypPojazdu(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kTypPojazdu, Emptying::appends);
}

// addAll decides on the first entry only; the box is emptied in either case.
int CB_FillRodzajUmowyPrac(CFlgDataExchange& dx, int id, int addAll)
{
    return fillWithAllFirst(ListKind::combo, dx, id, kRodzajUmowyPrac, addAll);
}

int LB_FillRodzajUmowyPrac(CFlgDataExchange& dx, int id, int addAll)
{
    return fillWithAllFirst(ListKind::list, dx, id, kRodzajUmowyPrac, addAll);
}

int CB_FillRodzajUmowyCP(CFlgDataExchange& dx, int id, int addAll)
{
    return fillWithAllFirst(ListKind::combo, dx, id, kRodzajUmowyCP, addAll);
}

int LB_FillRodzajUmowyCP(CFlgDataExchange& dx, int id, int addAll)
{
    return fillWithAllFirst(ListKind::list, dx, id, kRodzajUmowyCP, addAll);
}

int CB_FillSiKolumnaKPIR(CFlgDataExchange& dx, int id, int revenue, int costs)
{
    // Emptied once here, as the two tables that follow are appended one after the other.
    if (!CB_ResetContent(dx, static_cast<UINT>(id)))
        return 0;
    // With revenue alone the combo holds 7, 8 and 16; with costs alone 10 to 14 and 16; with
    // neither flag just 16.
    if (revenue)
        fillEnumeration(ListKind::combo, dx, id, kKolumnyPrzychodowKPIR, Emptying::appends);
    if (costs)
        fillEnumeration(ListKind::combo, dx, id, kKolumnyKs, Emptying::appends);
    // Goes in whatever the flags say, and its result is the answer of the whole call.
    return CB_Add(dx, id, "Inne (kol. 16)", 16);
}

int LB_FillOkresyDokumentow(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kOkresyDokumentow, Emptying::appends);
}

int LB_FillRodzajeST_Ex(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kRodzajeSTEx, Emptying::appends);
}

// Appends, so the caller clears the box; with allowDeclining 0 the methods 0 and 2 are left.
int CB_FillMetodyAM(CFlgDataExchange& dx, int id, int allowDeclining)
{
    return fillEnumeration(ListKind::combo, dx, id, kMetodyAM, Emptying::appends, leftOutUnless(allowDeclining, 1));
}

// Gives no answer, unlike LB_FillTypyAbsencji, which puts the same table into a list without
// emptying it.
void CB_FillRodzajeAbsencji(CFlgDataExchange& dx, int id)
{
    fillEnumeration(ListKind::combo, dx, id, kRodzajeAbsencji, Emptying::empties);
}

void CB_FillRodzajeAbsencjiTylkoUC(CFlgDataExchange& dx, int id)
{
    fillEnumeration(ListKind::combo, dx, id, kRodzajeAbsencjiTylkoUC, Emptying::empties);
}

int LB_FillTypyAbsencji(CFlgDataExchange& dx, int id)
{
    return fillEnumeration(ListKind::list, dx, id, kRodzajeAbsencji, Emptying::appends);
}

int LB_FillKredytKupiecki(CFlgDataExchange& dx, int id)
{
    // Both entries go in at position 0, so the later one, 1, ends above 0. The second is tried
    // only if the first went in, and what the list held before moves below them.
    return LB_Insert(dx, id, 0, "Kredyt kupiecki", 0) && LB_Insert(dx, id, 0, "Zapłacono przelewem", 1) ? 1 : 0;
}

int LB_FillTypySkladnika(CFlgDataExchange& dx, int id)
{
    // The results of the single additions are not collected, so the control is checked beforehand:
    // an answer of 1 means that the list exists.
    if (!ListControl::list(dx.Control(id)).valid())
        return 0;
    // The position goes in as the item data and `offered` is not consulted, so the list also shows
    // the types closed to new components.
    for (std::size_t type = 0; type < std::size(kTypySkladnika); ++type)
        LB_Add(dx, id, kTypySkladnika[type].text, static_cast<std::uint32_t>(type));
    return 1;
}

// Offers the types open to new components and sees to it that the record's own type can be chosen.
// current 0 gives the eight offered rows; current 12, which is not offered, gives a box with 12
// alone; a current below 0 or above 22 adds nothing to the offered rows. The box is not emptied at
// the start, so what it held stays unless the record's type ends up as the only choice.
int CB_FillTypySkladnikaPlusAktualny(CFlgDataExchange& dx, int id, long current, int othersWithRecordType)
{
    bool currentListed = false;
    // 22 is the last row of kTypySkladnika. A record of that type gets no other choices while
    // othersWithRecordType is 0: the loop is skipped, nothing is listed and the block below puts
    // 22 in by itself.
    if (othersWithRecordType || current != 22)
        for (std::size_t type = 0; type < std::size(kTypySkladnika); ++type)
            if (kTypySkladnika[type].offered) {
                CB_Add(dx, id, kTypySkladnika[type].text, static_cast<std::uint32_t>(type));
                // Compared as long, so a negative current matches no position.
                currentListed = currentListed || static_cast<long>(type) == current;
            }
    // A type no longer offered stays the only choice of a record that has it.
    if (!currentListed && current >= 0 && static_cast<std::size_t>(current) < std::size(kTypySkladnika)) {
        // Removes the offered types added a moment ago; without it they would stand beside the
        // record's own type.
        CB_ResetContent(dx, static_cast<UINT>(id));
        CB_Insert(dx, id, 0, kTypySkladnika[current].text, static_cast<std::uint32_t>(current));
    }
    // Tells whether the combo exists, not whether the rows went in.
    return ListControl::combo(dx.Control(id)).valid() ? 1 : 0;
}

} // namespace qx::controls
