/*
 * Translates between tag numbers, names and descriptions, tells which inputs a tag needs and what
 * sort of value it stands for, and turns UTF-8 text into an RTF fragment. One constant table
 * answers the questions about tags: numbers go through row(), which checks the range, and names
 * are searched from the first row on. The class questions add a bit test in hasClass(). The text
 * conversion does not use the table: it escapes ASCII itself and hands other characters to
 * appendUnicode(), which takes the substitute byte from fallback(). No state changes between
 * calls, so they need no order.
 */
#include "controls/core/rtftags.h"

#include "platform/base/textcase.h"
#include "platform/base/utf8.h"

#include <array>

namespace qx::controls::Tags {

namespace {

// Bits that one row can combine: tag 16 holds period | table, 2 + 8 = 10, and tag 164 holds period
// | amount, 2 + 4 = 6. A new class needs the next free bit, 32; a value such as 3 would answer as
// day and period at once.
enum TagClass : unsigned { none = 0, day = 1, period = 2, amount = 4, table = 8, text = 16 };

// A row's place gives its tag number, so inserting, removing or moving rows must go together with
// the same change in TagRTF. The array takes its size from TagOstatni: a row too many does not
// compile, but a row too few does, and leaves null pointers as the name and description of the
// last tag.
struct TagRow {
    const char* name;
    const char* description;
    // TagClass bits joined with |, or zero for a tag in no class. The type is unsigned because
    // joining two values of the unscoped enumeration gives a plain integer, which does not convert
    // back without a cast.
    unsigned classes;
};

// Row i describes tag i + 1.
constexpr std::array<TagRow, TagOstatni> tags{{
    {"Param::Dzien", "parametr data", day}, // 1
    {"Param::Okres::Od", "parametr data początku okresu", period}, // 2
    {"Param::Okres::Do", "parametr data końca okresu", period}, // 3
    {"Param::Tekst1", "parametr tekstowy 1", text}, // 4
    {"Param::Tekst2", "parametr tekstowy 2", text}, // 5
    {"UP::Nr", "numer umowy", none}, // 6
    {"UP::Rodzaj", "rodzaj umowy", none}, // 7
    {"UP::DataOd", "data początku zatrudnienia", none}, // 8
    {"UP::DataOdCiagUmow", "data początku ciągu umów", none}, // 9
    {"UP::DataDo", "data końca zatrudnienia", none}, // 10
    {"UP::DataDoRozwiazanie", "mniejsza z dat: zatrudnienie do, data rozwiązania umowy", none}, // 11
    {"UP::Okres", "okres, na jaki zawarto umowę", none}, // 12
    {"UP::Rozwiazanie::Data", "data rozwiązania umowy", none}, // 13
    {"UP::Rozwiazanie::Przyczyna", "przyczyna rozwiązania umowy", none}, // 14
    {"UP::KalendNaDzien", "kalendarz (na dzień)", day}, // 15
    {"UP::KalendZaOkres", "kalendarz i wymiar czasu pracy (lista za okres)", period | table}, // 16
    {"Prac::KalendZaOkres", "tabela: kalendarz i wymiar czasu pracy (lista za okres obowiązywania ciągu umów)", period | table}, // 17
    {"Kalend::DataOd", "element tabeli: data rozpoczęcia obowiązywania", none}, // 18
    {"Kalend::Nazwa", "element tabeli: nazwa", none}, // 19
    {"Kalend::Wymiar", "element tabeli: wymiar", none}, // 20
    {"UP::WymiarNaDzien", "wymiar czasu pracy (na dzień) ", day}, // 21
    {"UP::StanowiskoNaDzien", "stanowisko (na dzień)", day}, // 22
    {"UP::StanowiskoDzialZaOkres", "tabela: stanowisko (lista za okres)", period | table}, // 23
    {"Prac::StanowiskoDzialZaOkres", "tabela: stanowisko i dział  (lista za okres obowiązywania ciągu umów)", period | table}, // 24
    {"StanowiskoDzial::DataOd", "element tabeli: stanowisko/dział: początek okresu", none}, // 25
    {"Stanowisko::Nazwa", "element tabeli: stanowisko: nazwa", none}, // 26
    {"Dzial::Nazwa", "element tabeli: dział: nazwa", none}, // 27
    {"UP::DzialNaDzien", "dział (na dzień)", day}, // 28
    {"UP::SkladnikiNaDzien", "tabela: składniki przy umowie (w dniu zatrudnienia)", day | table}, // 29
    {"Skladnik::Nazwa", "element tabeli: nazwa", none}, // 30
    {"Skladnik::Wartosc", "element tabeli: wartość", amount}, // 31
    {"Prac::Nazwisko", "nazwisko", none}, // 32
    {"Prac::NazwiskoRodowe", "nazwisko rodowe", none}, // 33
    {"Prac::Imie", "imię", none}, // 34
    {"Prac::ImieDrugie", "drugie imię", none}, // 35
    {"Prac::DataUrodzenia", "data urodzenia", none}, // 36
    {"Prac::MiejsceUrodzenia", "miejsce urodzenia", none}, // 37
    {"Prac::ImieOjca", "imię ojca", none}, // 38
    {"Prac::ImieMatki", "imię matki", none}, // 39
    {"Prac::NazwiskoRodoweMatki", "nazwisko rodowe matki", none}, // 40
    {"Prac::Plec", "płeć", none}, // 41
    {"Prac::StanCywilny", "stan cywilny", none}, // 42
    {"Prac::Obywatelstwo", "obywatelstwo", none}, // 43
    {"Prac::Narodowosc", "narodowość", none}, // 44
    {"Prac::Grupa", "grupa", none}, // 45
    {"Prac::AdresZamieszkania::Ulica", "adres zamieszkania: ulica", none}, // 46
    {"Prac::AdresZamieszkania::NrDomuLokalu", "adres zamieszkania: numer domu i lokalu", none}, // 47
    {"Prac::AdresZamieszkania::Miasto", "adres zamieszkania: miejscowość", none}, // 48
    {"Prac::AdresZamieszkania::Kod", "adres zamieszkania: kod pocztowy", none}, // 49
    {"Prac::AdresZamieszkania::Poczta", "adres zamieszkania: poczta", none}, // 50
    {"Prac::AdresZamieszkania::Gmina", "adres zamieszkania: gmina", none}, // 51
    {"Prac::AdresZamieszkania::Powiat", "adres zamieszkania: powiat", none}, // 52
    {"Prac::AdresZamieszkania::Panstwo", "adres zamieszkania: państwo", none}, // 53
    {"Prac::AdresZameldowania::Ulica", "adres zameldowania: ulica", none}, // 54
    {"Prac::AdresZameldowania::NrDomuLokalu", "adres zameldowania: numer domu i lokalu", none}, // 55
    {"Prac::AdresZameldowania::Miasto", "adres zameldowania: miejscowość", none}, // 56
    {"Prac::AdresZameldowania::Kod", "adres zameldowania: kod pocztowy", none}, // 57
    {"Prac::AdresZameldowania::Poczta", "adres zameldowania: poczta", none}, // 58
    {"Prac::AdresZameldowania::Gmina", "adres zameldowania: gmina", none}, // 59
    {"Prac::AdresZameldowania::Powiat", "adres zameldowania: powiat", none}, // 60
    {"Prac::AdresZameldowania::Panstwo", "adres zameldowania: państwo", none}, // 61
    {"Prac::AdresKoresp::Ulica", "adres do korespondencji: ulica", none}, // 62
    {"Prac::AdresKoresp::NrDomuLokalu", "adres do korespondencji: numer domu i lokalu", none}, // 63
    {"Prac::AdresKoresp::Miasto", "adres do korespondencji: miejscowość", none}, // 64
    {"Prac::AdresKoresp::Kod", "adres do korespondencji: kod pocztowy", none}, // 65
    {"Prac::AdresKoresp::Poczta", "adres do korespondencji: poczta", none}, // 66
    {"Prac::AdresKoresp::Gmina", "adres do korespondencji: gmina", none}, // 67
    {"Prac::AdresKoresp::Powiat", "adres do korespondencji: powiat", none}, // 68
    {"Prac::AdresKoresp::Panstwo", "adres do korespondencji: państwo", none}, // 69
    {"Prac::Telefon", "telefon", none}, // 70
    {"Prac::Email", "adres e-mail", none}, // 71
    {"Prac::WWW", "strona WWW", none}, // 72
    {"Prac::DokumTozsam::Rodzaj", "rodzaj dokumentu tożsamości", none}, // 73
    {"Prac::DokumTozsam::Nr", "numer dokumentu tożsamości", none}, // 74
    {"Prac::FilarZUS", "otwarty fundusz emerytalny (II filar)", none}, // 75
    {"Prac::PESEL", "numer PESEL", none}, // 76
    {"Prac::NIP", "numer NIP", none}, // 77
    {"Prac::RachunekBankowy::NrKonta", "numer konta", none}, // 78
    {"Prac::RachunekBankowy::Bank", "nazwa banku", none}, // 79
    {"UCP::Nr", "numer umowy cywilnoprawnej", none}, // 80
    {"UCP::RodzajUmowy", "rodzaj umowy cywilnoprawnej", none}, // 81
    {"UCP::Rodzaj", "typ umowy cywilnoprawnej", none}, // 82
    {"UCP::DataOd", "data początku umowy cywilnoprawnej", none}, // 83
    {"UCP::DataDo", "data końca umowy cywilnoprawnej", none}, // 84
    {"UCP::Okres", "okres obowiązywania umowy cywilnoprawnej", none}, // 85
    {"UCP::Rozwiazanie::Data", "data rozwiązania umowy cywilnoprawnej", none}, // 86
    {"UCP::Rozwiazanie::Przyczyna", "przyczyna rozwiązania umowy cywilnoprawnej", none}, // 87
    {"UCP::Tytul", "tytuł umowy cywilnoprawnej", none}, // 88
    {"UCP::Szczegoly", "szczegóły umowy cywilnoprawnej", none}, // 89
    {"UCP::Kwota", "kwota na umowie", amount}, // 90
    {"ECP::GodzPrzepracowane", "godziny przepracowane (suma za okres)", period}, // 91
    {"ECP::GodzZwykle", "godziny zwykłe (suma za okres)", period}, // 92
    {"ECP::GodzZwykle::Nocne", "godziny zwykłe nocne (suma za okres)", period}, // 93
    {"ECP::GodzNadl::Platne", "godziny nadliczbowe płatne (suma za okres)", period}, // 94
    {"ECP::GodzNadl::Platne::Nocne", "godziny nadliczbowe płatne nocne (suma za okres)", period}, // 95
    {"ECP::GodzNadl::DoRozliczenia", "godziny nadliczbowe do rozliczenia (suma za okres)", period}, // 96
    {"ECP::GodzAbsen::DoPotracenia", "godziny nieobecności do potrącenia (suma za okres)", period}, // 97
    {"ECP::GodzAbsen::DoRozliczenia", "godziny nieobecności do rozliczenia (suma za okres)", period}, // 98
    {"ECP::Choroba::Dni", "dni choroby (suma za okres)", period}, // 99
    {"ECP::Choroba::DniRokZwoln", "dni choroby (suma w roku zwolnienia)", none}, // 100
    {"ECP::UrlopWypocz::Dni", "dni urlopu wypoczynkowego (suma za okres)", period}, // 101
    {"ECP::UrlopWypocz::DniRokZwoln", "dni urlopu wypoczynkowego (suma w roku zwolnienia)", none}, // 102
    {"ECP::UrlopWypocz::DniNaZadanie", "dni urlopu na żądanie (suma za okres)", period}, // 103
    {"ECP::UrlopWypocz::DniNaZadanieRokZwoln", "dni urlopu na żądanie (suma w roku zwolnienia)", none}, // 104
    {"ECP::UrlopWychow::Dni", "dni urlopu wychowawczego (suma za okres)", period}, // 105
    {"ECP::UrlopWychow::Okresy", "tabela: okresy urlopu wychowawczego (lista okresów urlopu z okresu ciągu umów)", period | table}, // 106
    {"ECP::DataOd", "element tabeli: okres urlopu wychowawczego: początek", none}, // 107
    {"ECP::DataDo", "element tabeli: okres urlopu wychowawczego: koniec", none}, // 108
    {"ECP::UrlopMacierzynski::DniRokZwoln", "dni urlopu macierzyńskiego (suma w roku zwolnienia)", none}, // 109
    {"ECP::UrlopBezplatny::Dni", "dni urlopu bezpłatnego (suma za okres)", period}, // 110
    {"ECP::OpiekaDziecko::DniRokZwoln", "dni opieki nad dzieckiem (suma w roku zwolnienia)", none}, // 111
    {"ECP::Opieka::DniRokZwoln", "dni opieki nad członkiem rodziny (suma w roku zwolnienia)", none}, // 112
    {"ECP::NieobNieuspr::DniRokZwoln", "dni nieobecności nieusprawiedliwionej (suma w roku zwolnienia)", none}, // 113
    {"ECP::Wojsko::Okresy", "okresy służby wojskowej (lista okresów służby z okresu ciągu umów)", period}, // 114
    {"ECP::ChorobaUCP::DniRokZwoln", "dni choroby przy umowach cywilnoprawnych (suma w roku zwolnienia)", none}, // 115
    {"ECP::UrlopMacierzynskiUCP::DniRokZwoln", "dni urlopu macierzyńskiego przy umowach cywilnoprawnych (suma w roku zwolnienia)", none}, // 116
    {"Rach::Nr", "numer rachunku", none}, // 117
    {"Rach::Data", "data rachunku", none}, // 118
    {"Rach::Kwota", "kwota rachunku", amount}, // 119
    {"Rach::ZasilekChorobowy", "zasiłek chorobowy", amount}, // 120
    {"Rach::ZasilekMacierzynski", "zasiłek macierzyński", amount}, // 121
    {"Rach::ZasilekOpiekunczy", "zasiłek opiekuńczy", amount}, // 122
    {"Rach::ZasilekRodzinny", "zasiłek rodzinny", amount}, // 123
    {"Rach::DodatekRodzinny", "dodatek rodzinny", amount}, // 124
    {"Rach::ZasilekPielegnacyjny", "zasiłek pielęgnacyjny", amount}, // 125
    {"Rach::ZasilekPogrzebowy", "zasiłek pogrzebowy", amount}, // 126
    {"Rach::ZasilekPorodowy", "zasiłek porodowy", amount}, // 127
    {"Rach::SwiadczenieRehabilitacyjne", "świadczenie rehabilitacyjne", amount}, // 128
    {"Rach::Akord", "wynagrodzenie akordowe", amount}, // 129
    {"Rach::Prowizja", "prowizja", amount}, // 130
    {"Rach::PodstSkladkiEmerytRent", "podstawa składek emerytalnej i rentowej", amount}, // 131
    {"Rach::PodstSkladkiChorobWypad", "podstawa składek chorobowej i wypadkowej", amount}, // 132
    {"Rach::SkladkaEmerytIPracodawcy", "składka emerytalna (I filar) finansowana przez pracodawcę", amount}, // 133
    {"Rach::SkladkaEmerytIPracownika", "składka emerytalna (I filar) finansowana przez pracownika", amount}, // 134
    {"Rach::SkladkaEmerytIIPracownika", "składka emerytalna (II filar) finansowana przez pracownika", amount}, // 135
    {"Rach::SkladkaRentPracodawcy", "składka rentowa finansowana przez pracodawcę", amount}, // 136
    {"Rach::SkladkaRentPracownika", "składka rentowa finansowana przez pracownika", amount}, // 137
    {"Rach::SkladkaChorobowa", "składka chorobowa", amount}, // 138
    {"Rach::SkladkaWypadkowa", "składka wypadkowa", amount}, // 139
    {"Rach::PodstawaSkladekEmerytBudzet", "podstawa składek emerytalnej i rentowej finansowanych z budżetu", amount}, // 140
    {"Rach::PodstawaSkladkiZdrowotnejBudzet", "podstawa składki zdrowotnej finansowanej z budżetu", amount}, // 141
    {"Rach::SkladkaEmerytBudzet", "składka emerytalna finansowana z budżetu", amount}, // 142
    {"Rach::SkladkaRentowaBudzet", "składka rentowa finansowana z budżetu", amount}, // 143
    {"Rach::SkladkaUbezpZdrowBudzet", "składka na ubezpieczenie zdrowotne finansowana z budżetu", amount}, // 144
    {"Rach::SkladkaFP", "składka na Fundusz Pracy", amount}, // 145
    {"Rach::SkladkaFGSP", "składka na Fundusz Gwarantowanych Świadczeń Pracowniczych", amount}, // 146
    {"Rach::BruttoMale", "brutto małe", amount}, // 147
    {"Rach::Brutto", "brutto", amount}, // 148
    {"Rach::BruttoUmowa", "brutto z umowy", amount}, // 149
    {"Rach::BruttoZUS", "brutto będące podstawą składek ZUS", amount}, // 150
    {"Rach::KosztyUzyskPrzych::Procent", "koszty uzyskania przychodu: procent", amount}, // 151
    {"Rach::KosztyUzyskPrzych::Kwota", "koszty uzyskania przychodu: kwota", amount}, // 152
    {"Rach::Podatek::Podstawa", "podstawa opodatkowania", amount}, // 153
    {"Rach::Podatek::Procent", "stawka podatku (procent)", amount}, // 154
    {"Rach::Podatek::Kwota", "kwota podatku", amount}, // 155
    {"Rach::Podatek::Zaliczka", "zaliczka na podatek", amount}, // 156
    {"Rach::SkladkaZdrowotna::OdliczanaOdPodatku", "składka zdrowotna odliczana od podatku", amount}, // 157
    {"Rach::SkladkaZdrowotna::NieOdliczanaOdPodatku", "składka zdrowotna nieodliczana od podatku", amount}, // 158
    {"Rach::Netto", "netto", amount}, // 159
    {"Rach::Potracenia", "potrącenia", amount}, // 160
    {"Rach::KwotaDoWyplaty", "kwota do wypłaty", amount}, // 161
    {"Rach::ObciazeniePracodawcy", "obciążenie pracodawcy", amount}, // 162
    {"Rach::ZUSPracownika", "składki ZUS pracownika", amount}, // 163
    {"Place::BruttoDuze", "brutto duże (suma za okres)", period | amount}, // 164
    {"Place::BruttoMale", "brutto małe (suma za okres)", period | amount}, // 165
    {"Place::KosztyUzysk", "koszty uzyskania przychodu (suma za okres)", period | amount}, // 166
    {"Place::PodstOpodatkowania", "podstawa opodatkowania (suma za okres)", period | amount}, // 167
    {"Place::Podatek", "podatek (suma za okres)", period | amount}, // 168
    {"Place::UlgaPodatkowa", "ulga podatkowa (suma za okres)", period | amount}, // 169
    {"Place::ZaliczkaObliczona", "zaliczka obliczona (suma za okres)", period | amount}, // 170
    {"Place::ZaliczkaNaPodatek", "zaliczka na podatek (suma za okres)", period | amount}, // 171
    {"Place::Netto", "netto (suma za okres)", period | amount}, // 172
    {"Place::SkladkaNaUbezpZdrow::Podstawa", "podstawa składki na ubezpieczenie zdrowotne (suma za okres)", period | amount}, // 173
    {"Place::SkladkaNaUbezpZdrow::OdliczanaOdPodatku", "składka na ubezpieczenie zdrowotne odliczana od podatku (suma za okres)", period | amount}, // 174
    {"Place::SkladkaNaUbezpZdrow::NieOdliczanaOdPodatku", "składka na ubezpieczenie zdrowotne nieodliczana od podatku (suma za okres)", period | amount}, // 175
    {"Place::SkladkaNaUbezpZdrow::Budzet", "składka na ubezpieczenie zdrowotne finansowana z budżetu (suma za okres)", period | amount}, // 176
    {"Place::PodstSkladkiEmerytRentowej", "podstawa składek emerytalnej i rentowej (suma za okres)", period | amount}, // 177
    {"Place::PodstSkladkiChorobWypadk", "podstawa składek chorobowej i wypadkowej (suma za okres)", period | amount}, // 178
    {"Place::PodstSkladekEmerytRentowychBudzet", "podstawa składek emerytalnej i rentowej finansowanych z budżetu (suma za okres)", period | amount}, // 179
    {"Place::PodstSkladkiZdrowotnejBudzet", "podstawa składki zdrowotnej finansowanej z budżetu (suma za okres)", period | amount}, // 180
    {"Place::SkladkaEmerytIPracodawcy", "składka emerytalna (I filar) finansowana przez pracodawcę (suma za okres)", period | amount}, // 181
    {"Place::SkladkaEmerytIPracownika", "składka emerytalna (I filar) finansowana przez pracownika (suma za okres)", period | amount}, // 182
    {"Place::SkladkaEmerytIIPracownika", "składka emerytalna (II filar) finansowana przez pracownika (suma za okres)", period | amount}, // 183
    {"Place::SkladkaRentowaPracodawcy", "składka rentowa finansowana przez pracodawcę (suma za okres)", period | amount}, // 184
    {"Place::SkladkaRentowaPracownika", "składka rentowa finansowana przez pracownika (suma za okres)", period | amount}, // 185
    {"Place::SkladkaChorobowa", "składka chorobowa (suma za okres)", period | amount}, // 186
    {"Place::SkladkaWypadkowa", "składka wypadkowa (suma za okres)", period | amount}, // 187
    {"Place::SkladkaEmerytBudzet", "składka emerytalna finansowana z budżetu (suma za okres)", period | amount}, // 188
    {"Place::SkladkaRentowaBudzet", "składka rentowa finansowana z budżetu (suma za okres)", period | amount}, // 189
    {"Place::SkladkaFP", "składka na Fundusz Pracy (suma za okres)", period | amount}, // 190
    {"Place::SkladkaFGSP", "składka na Fundusz Gwarantowanych Świadczeń Pracowniczych (suma za okres)", period | amount}, // 191
    {"Place::KwotaDoWyplaty", "kwota do wypłaty (suma za okres)", period | amount}, // 192
    {"Place::ObciążeniePracodawcy", "obciążenie pracodawcy (suma za okres)", period | amount}, // 193
    {"Podmiot::Nazwa", "nazwa firmy", none}, // 194
    {"Podmiot::NIP", "NIP firmy", none}, // 195
    {"Podmiot::PelnaNazwa", "pełna nazwa firmy", none}, // 196
    {"Podmiot::REGON", "REGON firmy", none}, // 197
    {"Podmiot::EKD", "kod EKD firmy", none}, // 198
    {"Podmiot::Adres::Ulica", "adres firmy: ulica", none}, // 199
    {"Podmiot::Adres::NrDomuLokalu", "adres firmy: numer domu i lokalu", none}, // 200
    {"Podmiot::Adres::Miasto", "adres firmy: miejscowość", none}, // 201
    {"Podmiot::Adres::Kod", "adres firmy: kod pocztowy", none}, // 202
    {"Podmiot::Adres::Poczta", "adres firmy: poczta", none}, // 203
    {"Akordy::UP::WartoscZaOkres", "wartość dla umów o pracę (suma za okres)", amount}, // 204
    {"Akordy::UCP::WartoscZaOkres", "wartość dla umów cywilnoprawnych (suma za okres)", amount}, // 205
    {"Prowizje::UP::WartoscZaOkres", "wartość dla umów o pracę (suma za okres)", amount}, // 206
    {"Prowizje::UCP::WartoscZaOkres", "wartość dla umów cywilnoprawnych (suma za okres)", amount}, // 207
}};

// The range check for lookups by number. Tags count from 1 and the array from 0, so tag 1 is
// tags[0], and 0 would index before the start. A number outside the range gives null, which a
// caller has to test before it reads the row.
const TagRow* row(TagRTF tag) { return tag >= 1 && tag <= TagOstatni ? &tags[tag - 1] : nullptr; }

// Tests one bit of the tag's row. Tag 29 holds day | table, 1 + 8 = 9: asked for table, 9 & 8 is 8
// and the answer is true; asked for period, 9 & 2 is 0 and the answer is false.
bool hasClass(TagRTF tag, TagClass wanted)
{
    const TagRow* r = row(tag);
    // The null test has to come first: a number outside the table belongs to no class, and && then
    // keeps the row from being read.
    return r && (r->classes & wanted) != 0;
}

// RTF readers without Unicode show the fallback: the plain letter for Polish ones, except the capital
// Ź and Ż, which fall back to their own windows-1250 bytes.
constexpr std::array<std::pair<char32_t, char>, 18> polishFallbacks{{
    {U'ą', 'a'}, {U'ć', 'c'}, {U'ę', 'e'}, {U'ł', 'l'}, {U'ń', 'n'}, {U'ó', 'o'}, {U'ś', 's'}, {U'ź', 'z'}, {U'ż', 'z'},
    {U'Ą', 'A'}, {U'Ć', 'C'}, {U'Ę', 'E'}, {U'Ł', 'L'}, {U'Ń', 'N'}, {U'Ó', 'O'}, {U'Ś', 'S'}, {U'Ź', '\x8F'}, {U'Ż', '\xAF'},
}};

char fallback(char32_t codePoint)
{
    // Capitals have pairs of their own, so no case conversion is involved: ł gives l and Ł gives
    // L. The bytes for Ź and Ż lie above 0x7F, so a finished text that contains them is not valid
    // UTF-8 and must be handled as plain bytes.
    for (const auto& [letter, plain] : polishFallbacks)
        if (letter == codePoint)
            return plain;
    return '?';
}

// \uN takes a signed 16-bit number; characters beyond the BMP go as a surrogate pair.
void appendUnicode(std::string& out, char32_t codePoint)
{
    // The function calls itself once for each half and goes no deeper, since the halves lie
    // between 0xD800 and 0xDFFF, below this limit. The return keeps the whole code point from
    // being written once more, cut to 16 bits.
    if (codePoint > 0xFFFF) {
        // Taking off 0x10000 leaves 20 bits, the upper ten for the first half and the lower ten
        // for the second. U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives
        // 0xD83D, then 0xDE00. The high half has to be written first.
        const char32_t offset = codePoint - 0x10000;
        appendUnicode(out, 0xD800 + (offset >> 10));
        appendUnicode(out, 0xDC00 + (offset & 0x3FF));
        return;
    }
    out += "\\u" + std::to_string(static_cast<std::int16_t>(codePoint)) + fallback(codePoint);
}

} // namespace

// Gives null for a number outside the table, so the result needs a test before it is used as text.
// Otherwise it points to a string literal, which lives as long as the program and must not be
// freed.
const char* Tag2String(TagRTF tag)
{
    const TagRow* r = row(tag);
    return r ? r->name : nullptr;
}

// Unlike Tag2String, gives an empty text and not null for a number outside the table, so the
// result can be used as text without a test.
const char* Tag2StringOpis(TagRTF tag)
{
    const TagRow* r = row(tag);
    return r ? r->description : "";
}

// The reverse of Tag2String, by a linear search that ignores case. Each call may walk the whole
// table, which counts when many names are converted. A null pointer and an unknown name both give
// TagBrak, so the caller cannot tell them apart.
TagRTF String2Tag(const char* name)
{
    if (!name)
        return TagBrak;
    // The index counts from 0 and the tags from 1: UP::Nr stands at index 5 and gives tag 6. The
    // first match ends the search, so if two rows shared a name, the later one could not be found
    // by it.
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (base::equalNoCase(tags[i].name, name))
            return static_cast<TagRTF>(i + 1);
    return TagBrak;
}

// Holds for Param::Dzien itself as well as for tags such as 21. A day does not exclude other
// classes: tag 29 answers true here and in TagTabelkowy.
bool TagWymagaDnia(TagRTF tag) { return hasClass(tag, day); }
// Both ends of the period, tags 2 and 3, carry the bit themselves. Tag 99, the days of illness in
// a period, has it, while tag 100, the same for the year of dismissal, does not.
bool TagWymagaOkresu(TagRTF tag) { return hasClass(tag, period); }
// Percentages count as amounts too: tags 151 and 154 answer true like the sums of money.
bool TagJestKwota(TagRTF tag) { return hasClass(tag, amount); }
// Marks the tag of a whole table, not those of its elements: tag 23 answers true, the element tags
// 25 to 27 false.
bool TagTabelkowy(TagRTF tag) { return hasClass(tag, table); }
// Only tags 4 and 5 carry this bit, the two whose names TagParamTekst1 and TagParamTekst2 return.
bool TagWymagaWartosciTekstowej(TagRTF tag) { return hasClass(tag, text); }

// Index 3 is tag 4, and index 4 in the next function is tag 5. Both read the array directly and
// not through row(), so the indexes must follow if rows are inserted before them.
const char* TagParamTekst1() { return tags[3].name; }
const char* TagParamTekst2() { return tags[4].name; }
// A printf-style pattern, not a finished text: its one %s has to be filled in first. With
// UP::SkladnikiNaDzien it becomes <<foreach(UP::SkladnikiNaDzien)>>. The closing text below has no
// placeholder and is used as it stands.
const char* TagOtwierajacyTabele() { return "<<foreach(%s)>>"; }
const char* TagZamykajacyTabele() { return "<<end>>"; }

void RTFOkString(std::string_view text, std::string& out)
{
    // This assigns and does not append, so the earlier content of out is lost. For the same reason
    // text must not be a view into out: it would be overwritten before it is read.
    out = "\\ud{";
    // The loop has no step of its own. It relies on decodeUtf8 to move pos past what it has read,
    // also when that gives no character; with pos standing still it would not end.
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t codePoint = base::decodeUtf8(text, pos).value_or(U'\uFFFD');
        // Below 0x80 a code point is a single byte and can be copied. Above that, the cast to char
        // further down would drop the high bits: ł, 0x142, would turn into 0x42, the letter B.
        if (codePoint >= 0x80) {
            appendUnicode(out, codePoint);
            continue;
        }
        if (codePoint == '\\' || codePoint == '{' || codePoint == '}')
            out += '\\';
        out += static_cast<char>(codePoint);
    }
    out += '}';
}

} // namespace qx::controls::Tags
